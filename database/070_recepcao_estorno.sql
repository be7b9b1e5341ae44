-- Taking received boxes out again: what the reversal shows of a box's
-- production order item (whether its label prints the production date, and
-- the date it prints instead).
ALTER TABLE morvo_pcp.item_tabela_pcp
  ADD COLUMN IF NOT EXISTS imprime_data_producao numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS data_etiqueta         oracle.date;
