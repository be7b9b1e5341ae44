-- Manual shipping: a product line of outside producers (made with the
-- station's tables, which load after this piece's own).
ALTER TABLE morvo_ven.linha_produto ADD COLUMN IF NOT EXISTS produto_terceiro numeric(1) DEFAULT 0;
