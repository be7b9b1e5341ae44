-- The station's closing of an order item by hand, its reversal mode and the import of
-- the file an outside warehouse sends of the boxes it shipped.

-- Why shipped boxes are taken back; only active ones are offered.
CREATE TABLE IF NOT EXISTS morvo_ven.motivo_estorno_expedicao (
  id_motivo_estorno_expedicao numeric(10) PRIMARY KEY,
  descricao                   varchar(100) NOT NULL,
  ativo                       numeric(1) DEFAULT 1
);

-- An export order's container may switch the shipping tolerance off for its items.
ALTER TABLE morvo_ven.container_produto
  ADD COLUMN IF NOT EXISTS desativar_tolerancia_expedicao numeric(1) DEFAULT 0;
CREATE INDEX IF NOT EXISTS container_produto_item ON morvo_ven.container_produto (sequencial_item_pedido);

-- The storage-remittance booking a stock box left for the outside warehouse on.
ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS item_pedido_lote_armazenagem numeric(12);
CREATE INDEX IF NOT EXISTS lote_entrada_armazenagem ON morvo_pcp.lote_entrada (item_pedido_lote_armazenagem);

-- 2: the booking's transfer was undone.
ALTER TABLE morvo_ven.item_pedido_lote
  ADD COLUMN IF NOT EXISTS status_transferencia numeric(1);
