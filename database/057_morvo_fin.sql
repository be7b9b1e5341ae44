-- Customers as the shipping station reads them.
ALTER TABLE morvo_fin.cliente
  ADD COLUMN IF NOT EXISTS layout_etq_cliente_expedicao numeric(10);
