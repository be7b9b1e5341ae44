-- Stores as the shipping station reads them: their company, the customer
-- entity a third party's store belongs to and its address, the return store.
ALTER TABLE morvo_mat.almoxarifado
  ADD COLUMN IF NOT EXISTS codigo_empresa             numeric(4),
  ADD COLUMN IF NOT EXISTS id_entidade                numeric(10),
  ADD COLUMN IF NOT EXISTS id_endereco_almox_terceiro numeric(10),
  ADD COLUMN IF NOT EXISTS devolucao                  numeric(1) DEFAULT 0;
CREATE INDEX IF NOT EXISTS almoxarifado_empresa ON morvo_mat.almoxarifado (codigo_empresa);

-- A return note names the outbound invoice it returns.
ALTER TABLE morvo_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS sequencial_nota_saida numeric(12);
CREATE INDEX IF NOT EXISTS nota_entrada_nota_saida ON morvo_mat.nota_entrada (sequencial_nota_saida);
