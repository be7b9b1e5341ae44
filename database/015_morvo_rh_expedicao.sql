-- The right a supervisor needs to release the closing of an order item at the
-- shipping station (1 allows; null reads as not allowed).

ALTER TABLE morvo_rh.funcionario ADD COLUMN IF NOT EXISTS encerrar_item_expedicao numeric(1) DEFAULT 0;
