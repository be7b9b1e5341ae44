-- The rebuilt report statement of the medium certificates: invoices of the chosen
-- orders, one row per product and composition entry. A product certified under
-- several descriptions lists them in COMPOSICAO_CERTIFICADO, each with its share of
-- the weight (percent) and a factor on the quantity.

CREATE TABLE IF NOT EXISTS morvo_ven.composicao_certificado (
  id_composicao_certificado numeric(12) PRIMARY KEY,
  sequencial_produto        numeric(10) NOT NULL,
  descricao                 varchar(100),
  quantidade                numeric(12,4),
  percentual                numeric(7,3)
);
CREATE INDEX IF NOT EXISTS composicao_certificado_produto
  ON morvo_ven.composicao_certificado (sequencial_produto);

ALTER TABLE morvo_fis.empresa
  ADD COLUMN IF NOT EXISTS cidade                 varchar(60),
  ADD COLUMN IF NOT EXISTS uf                     varchar(2),
  ADD COLUMN IF NOT EXISTS endereco               varchar(100),
  ADD COLUMN IF NOT EXISTS numero                 varchar(10),
  ADD COLUMN IF NOT EXISTS estabelecimento_origem varchar(100);

ALTER TABLE morvo_fin.cliente
  ADD COLUMN IF NOT EXISTS cidade   varchar(60),
  ADD COLUMN IF NOT EXISTS uf       varchar(2),
  ADD COLUMN IF NOT EXISTS endereco varchar(100),
  ADD COLUMN IF NOT EXISTS numero   varchar(10);

ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS descricao_certificado varchar(100),
  ADD COLUMN IF NOT EXISTS descricao_faturamento varchar(100),
  ADD COLUMN IF NOT EXISTS especie_volume        varchar(30),
  ADD COLUMN IF NOT EXISTS sif                   numeric(10);

ALTER TABLE morvo_mat.nota_saida
  ADD COLUMN IF NOT EXISTS codigo_cliente      numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_romaneio numeric(12),
  ADD COLUMN IF NOT EXISTS situacao            varchar(1),
  ADD COLUMN IF NOT EXISTS data_emissao        oracle.date,
  ADD COLUMN IF NOT EXISTS marca               varchar(60);
CREATE INDEX IF NOT EXISTS nota_saida_pedido ON morvo_mat.nota_saida (sequencial_pedido);

ALTER TABLE morvo_ven.romaneio
  ADD COLUMN IF NOT EXISTS codigo_veiculo numeric(10),
  ADD COLUMN IF NOT EXISTS data_saida     oracle.date,
  ADD COLUMN IF NOT EXISTS placa_veiculo  varchar(10),
  ADD COLUMN IF NOT EXISTS numero_lacre   varchar(60);

ALTER TABLE morvo_ven.pedido
  ADD COLUMN IF NOT EXISTS sequencial_romaneio    numeric(10),
  ADD COLUMN IF NOT EXISTS observacao_certificado varchar(2000);
