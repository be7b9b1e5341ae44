-- Certificate and transit-guide printing: the invoiced product lines of a load list's
-- orders, the plant's inspection number (S.I.F.) and print settings. A shipped batch
-- records the type and number of the document it left with, so a recall traces it.

ALTER TABLE morvo.config_morvo ADD COLUMN IF NOT EXISTS calculo_faturamento varchar(20);

ALTER TABLE morvo_fis.empresa
  ADD COLUMN IF NOT EXISTS cidade                 varchar(60),
  ADD COLUMN IF NOT EXISTS uf                     varchar(2),
  ADD COLUMN IF NOT EXISTS sif                    numeric(10),
  ADD COLUMN IF NOT EXISTS estabelecimento_origem varchar(100);

ALTER TABLE morvo_fin.cliente
  ADD COLUMN IF NOT EXISTS cidade varchar(60),
  ADD COLUMN IF NOT EXISTS uf     varchar(2);

ALTER TABLE morvo_ven.romaneio
  ADD COLUMN IF NOT EXISTS placa_veiculo varchar(10),
  ADD COLUMN IF NOT EXISTS placa_carreta varchar(10),
  ADD COLUMN IF NOT EXISTS numero_lacre  varchar(60),
  ADD COLUMN IF NOT EXISTS hora_lacre    varchar(8);

ALTER TABLE morvo_ven.pedido
  ADD COLUMN IF NOT EXISTS sequencial_romaneio     numeric(10),
  ADD COLUMN IF NOT EXISTS observacao_certificado  varchar(2000);

ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS descricao       varchar(100),
  ADD COLUMN IF NOT EXISTS comestivel      numeric(1),
  ADD COLUMN IF NOT EXISTS natureza_volume varchar(30),
  ADD COLUMN IF NOT EXISTS embalagem       varchar(30);

ALTER TABLE morvo_ven.item_pedido ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10);

-- situacao: 'G' and 'I' mark issued invoices, the only ones a certificate prints.
ALTER TABLE morvo_mat.nota_saida
  ADD COLUMN IF NOT EXISTS situacao     varchar(1),
  ADD COLUMN IF NOT EXISTS data_emissao oracle.date,
  ADD COLUMN IF NOT EXISTS marca        varchar(60);

CREATE TABLE IF NOT EXISTS morvo_ven.item_saida_produto (
  sequencial_item_saida_produto numeric(12) PRIMARY KEY,
  sequencial_nota_saida         numeric(12) NOT NULL REFERENCES morvo_mat.nota_saida,
  sequencial_produto            numeric(10) NOT NULL,
  quantidade                    numeric(12,2),
  peso                          numeric(12,3)
);
CREATE INDEX IF NOT EXISTS item_saida_produto_nota ON morvo_ven.item_saida_produto (sequencial_nota_saida);

ALTER TABLE morvo_ven.parametros
  ADD COLUMN IF NOT EXISTS imprime_dados_certificado numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS soma_frete_nota           numeric(1) DEFAULT 0;

-- codigo_sif and the document columns are filled only for batches under the plant's
-- own inspection number.
ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS codigo_sif          varchar(20),
  ADD COLUMN IF NOT EXISTS id_item_pedido_lote numeric(12),
  ADD COLUMN IF NOT EXISTS tipo_documento      varchar(1),
  ADD COLUMN IF NOT EXISTS numero_documento    numeric(10);
CREATE INDEX IF NOT EXISTS lote_entrada_item_pedido_lote ON morvo_pcp.lote_entrada (id_item_pedido_lote);

-- The company's latest invoice date, null before its first invoice; a certificate
-- printed without a typed date takes it.
CREATE FUNCTION morvo_ven.pkg_nota_saida__data_faturamento(p_codigo_empresa numeric)
RETURNS oracle.date
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT max(n.data_emissao) FROM morvo_mat.nota_saida n WHERE n.codigo_empresa = p_codigo_empresa
$$;
