-- Stock returns: the outgoing invoice a box came back from (its situation,
-- kind, date, value, customer and retail coupon) and the coupon's boxes.
ALTER TABLE morvo_mat.nota_saida
  ADD COLUMN IF NOT EXISTS situacao       varchar(1),
  ADD COLUMN IF NOT EXISTS especie        varchar(10),
  ADD COLUMN IF NOT EXISTS data_saida     oracle.date,
  ADD COLUMN IF NOT EXISTS valor_total    numeric(15, 2),
  ADD COLUMN IF NOT EXISTS codigo_cliente numeric(10),
  ADD COLUMN IF NOT EXISTS id_cupom       numeric(12);

CREATE TABLE IF NOT EXISTS morvo_pdv.cupom (
  id_cupom      numeric(12) PRIMARY KEY,
  codigo_empresa numeric(4),
  data_emissao  oracle.date
);

CREATE TABLE IF NOT EXISTS morvo_pdv.cupom_item (
  id_cupom_item   numeric(12) PRIMARY KEY,
  id_cupom        numeric(12) NOT NULL REFERENCES morvo_pdv.cupom,
  id_lote_entrada numeric(12)
);
