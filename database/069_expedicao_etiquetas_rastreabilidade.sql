-- The multi-label dialog and the traceability labels of one animal.

-- A product whose pieces, shipped on one weighing, each get a customer label.
ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS multiplas_etq_expedicao_imp numeric(1) DEFAULT 0;

-- The labels of one animal read before its weighing: the piece's name beside
-- its record, piece and side (a row is the three of them).
ALTER TABLE morvo_ven.item_pedido_lote_quarteio_tmp
  ADD COLUMN IF NOT EXISTS descricao_tipo_peca varchar(20);
