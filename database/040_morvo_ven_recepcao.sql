-- Product reception: the header, its received boxes and materials, and what the
-- reception list and its header checks read.

-- Entities are found by their code; the plant's companies each user may see.
ALTER TABLE morvo_ven.entidade ADD COLUMN codigo_entidade numeric(10) UNIQUE;
UPDATE morvo_ven.entidade SET codigo_entidade = id_entidade;

CREATE TABLE morvo.usuario_empresa (
  usuario        varchar(30) NOT NULL,
  codigo_empresa numeric(4) NOT NULL,
  PRIMARY KEY (usuario, codigo_empresa)
);

-- 1 when the session's user may see the company, else 0.
CREATE FUNCTION morvo.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
  LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM morvo.usuario_empresa u
                            WHERE u.usuario = session_user AND u.codigo_empresa = p_codigo_empresa)
              THEN 1 ELSE 0 END::numeric $$;

ALTER TABLE morvo.config_morvo
  ADD COLUMN codigo_pais_empresa     numeric(5),
  ADD COLUMN versao_controle_estoque numeric(2) DEFAULT 1,
  ADD COLUMN devolucao_saida_boletim numeric(1) DEFAULT 0,
  ADD COLUMN tipo_documento_recepcao varchar(1) DEFAULT 'N';

ALTER TABLE morvo_rh.funcionario
  ADD COLUMN imprime_recepcao_produto      numeric(1) DEFAULT 1 NOT NULL,
  ADD COLUMN peso_manual                   numeric(1) DEFAULT 0 NOT NULL,
  ADD COLUMN permitir_pesagem_recepcao_aut numeric(1) DEFAULT 0 NOT NULL,
  ADD COLUMN permite_estornar_recepcao     numeric(1) DEFAULT 0 NOT NULL;

CREATE TABLE morvo_fin.cliente (
  codigo_cliente numeric(10) PRIMARY KEY,
  id_entidade    numeric(10) REFERENCES morvo_ven.entidade,
  cgc            varchar(18),
  razao_social   varchar(100),
  nome_fantasia  varchar(60)
);

CREATE TABLE morvo_mat.fornecedor (
  codigo_fornecedor numeric(10) PRIMARY KEY,
  id_entidade       numeric(10) REFERENCES morvo_ven.entidade,
  sif               numeric(6)
);

CREATE TABLE morvo_pec.pecuarista (
  id_pecuarista     numeric(10) PRIMARY KEY,
  codigo_pecuarista numeric(10),
  id_entidade       numeric(10) REFERENCES morvo_ven.entidade
);

CREATE TABLE morvo_ven.motivo_devolucao_venda (
  codigo_motivo_devolucao_venda numeric(6) PRIMARY KEY,
  descricao                     varchar(100)
);

-- The order number is text: shipping reads its digits (MORVO.SO_NUMERO).
CREATE TABLE morvo_ven.pedido (
  sequencial_pedido numeric(12) PRIMARY KEY,
  numero_pedido     varchar(20),
  codigo_empresa    numeric(4),
  codigo_cliente    numeric(10)
);

CREATE TABLE morvo_ven.item_pedido (
  sequencial_item_pedido numeric(12) PRIMARY KEY,
  sequencial_pedido      numeric(12) NOT NULL REFERENCES morvo_ven.pedido
);

CREATE TABLE morvo_ven.item_pedido_lote (
  id_item_pedido_lote    numeric(12) PRIMARY KEY,
  sequencial_item_pedido numeric(12) NOT NULL REFERENCES morvo_ven.item_pedido,
  id_lote_entrada        numeric(12)
);

CREATE TABLE morvo_ven.transportadora (
  sequencial_transportadora numeric(10) PRIMARY KEY,
  id_entidade               numeric(10) REFERENCES morvo_ven.entidade,
  razao_social              varchar(100)
);

CREATE TABLE morvo_mat.almoxarifado (
  codigo_almoxarifado numeric(6) PRIMARY KEY,
  descricao           varchar(100)
);

CREATE TABLE morvo_ven.destino_recepcao_produto (
  id_destino_recepcao_produto numeric(10) PRIMARY KEY,
  codigo_destino              numeric(6),
  descricao                   varchar(100)
);

CREATE TABLE morvo_mat.nota_saida (
  sequencial_nota_saida numeric(12) PRIMARY KEY,
  codigo_empresa        numeric(4),
  nota_saida            numeric(12),
  serie                 varchar(5),
  sequencial_pedido     numeric(12) REFERENCES morvo_ven.pedido
);

CREATE TABLE morvo_pec.destino_abate (
  id_destino_abate numeric(10) PRIMARY KEY,
  procedencia      varchar(100)
);

CREATE TABLE morvo_ven.categoria_recepcao_produto (
  id_categoria_recepcao_produto numeric(10) PRIMARY KEY,
  codigo_categoria              numeric(6) UNIQUE,
  descricao                     varchar(100),
  classificar_por_faixa_peso    numeric(1) DEFAULT 0 NOT NULL
);

-- Truck-scale tickets; DATA_CRIACAO is the day the ticket was made, without time.
CREATE TABLE morvo_pec.pesagem (
  id_pesagem     numeric(12) PRIMARY KEY,
  codigo_empresa numeric(4),
  placa          varchar(10),
  data_criacao   oracle.date,
  tara           numeric(12,3),
  peso_bruto     numeric(12,3),
  peso_liquido   numeric(12,3)
);
-- The reception looks tickets up between two midnights: the day is kept without its time.
CREATE FUNCTION morvo_pec.pesagem_dia() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.data_criacao := date_trunc('day', NEW.data_criacao::timestamp);
  RETURN NEW;
END $$;
CREATE TRIGGER pesagem_dia BEFORE INSERT OR UPDATE OF data_criacao ON morvo_pec.pesagem
  FOR EACH ROW EXECUTE FUNCTION morvo_pec.pesagem_dia();

CREATE TABLE morvo_mat.nota_entrada_parametros (
  codigo_empresa           numeric(4) PRIMARY KEY,
  mascara_numero_documento varchar(30),
  recepcao_fisica          varchar(1)
);

CREATE TABLE morvo_mat.categoria_nota_entrada (
  codigo_categoria_nota_entrada numeric(6) PRIMARY KEY,
  possui_recepcao_fisica        numeric(1) DEFAULT 0 NOT NULL
);

CREATE TABLE morvo_mat.nota_entrada (
  sequencial_nota_entrada       numeric(12) PRIMARY KEY,
  codigo_empresa                numeric(4),
  nota_entrada                  numeric(12),
  serie                         varchar(5),
  codigo_fornecedor             numeric(10),
  codigo_cliente                numeric(10),
  codigo_categoria_nota_entrada numeric(6) REFERENCES morvo_mat.categoria_nota_entrada,
  situacao                      varchar(1),
  data_entrada                  oracle.date
);

CREATE TABLE morvo_ven.romaneio (
  sequencial_romaneio numeric(12) PRIMARY KEY,
  codigo_empresa      numeric(4) NOT NULL
);

-- What the sending plant shipped, to be matched by the receiving plant.
CREATE TABLE morvo_ven.consistencia_item_recepcao (
  id_consistencia_item_recepcao numeric(12) PRIMARY KEY,
  sequencial_romaneio           numeric(12),
  numero_nota_saida             numeric(12),
  numero_documento              varchar(20),
  serie                         varchar(5),
  codigo_empresa_origem         numeric(4),
  codigo_empresa_destino        numeric(4),
  id_item_recepcao_produto      numeric(12)
);

CREATE TABLE morvo_ven.importacao_produto_item (
  id_importacao_produto_item numeric(12) PRIMARY KEY,
  numero_documento           varchar(20),
  serie                      varchar(5)
);

-- The company's reception parameters (1 turns a parameter on).
CREATE TABLE morvo_ven.parametros (
  codigo_empresa                 numeric(4) PRIMARY KEY,
  solicita_placa_recepcao        numeric(1) DEFAULT 0,
  palletiza_automatico_recepcao  numeric(1) DEFAULT 0,
  id_pallet_recepcao_produto     numeric(10),
  id_layout_testeira_recepcao    numeric(10),
  id_layout_tendal_recepcao      numeric(10),
  utiliza_data_abate_recepcao    numeric(1) DEFAULT 0,
  utiliza_data_validade_recepcao numeric(1) DEFAULT 0,
  utiliza_numero_lote_recepcao   numeric(1) DEFAULT 0,
  obriga_data_validade_recepcao  numeric(1) DEFAULT 0,
  obriga_numero_lote_recepcao    numeric(1) DEFAULT 0,
  obriga_sif_compra_produtos     numeric(1) DEFAULT 0,
  solicita_sif_compra_produtos   numeric(1) DEFAULT 0,
  utiliza_leitura_etq_fornecedor numeric(1) DEFAULT 0,
  tara_recepcao                  numeric(1) DEFAULT 0,
  arredonda_peso_gancheira       numeric(1) DEFAULT 0,
  confirmar_peso_transferencia   numeric(1) DEFAULT 0,
  obrig_inf_transp_recepcao      numeric(1) DEFAULT 0,
  utiliza_almox_padrao_recepcao  numeric(1) DEFAULT 0,
  almoxarifado_padrao_recepcao   numeric(6),
  valida_doc_rec_transf_produto  numeric(1) DEFAULT 0,
  utiliza_transf_prod_rastreado  numeric(1) DEFAULT 0,
  ativa_controle_log_etiqueta    numeric(1) DEFAULT 0,
  exige_recepcao_cancelamento    numeric(1) DEFAULT 0,
  obrigatorio_ordem_compra       numeric(1) DEFAULT 0,
  obrigatorio_documento          numeric(1) DEFAULT 0
);

ALTER TABLE morvo_pcp.parametro_numero_etiqueta ALTER COLUMN imprime_empresa SET DEFAULT 0;

-- The plant's production parameters the detail window reads.
CREATE TABLE morvo_pcp.parametros (
  codigo_empresa      numeric(4) PRIMARY KEY,
  tara_carretilha     numeric(12, 3) DEFAULT 0,
  tara_gancheira      numeric(12, 3) DEFAULT 0,
  mensagem_automatica numeric(1) DEFAULT 0,
  layout_gancheira    numeric(10)
);

CREATE TABLE morvo_ven.produto_ean (
  sequencial_produto numeric(10) REFERENCES morvo_ven.produto,
  codigo_ean         varchar(20)
);

-- The reception header: one row per reception.
CREATE SEQUENCE morvo_ven.sq_recepcao_produto;
ALTER TABLE morvo_ven.recepcao_produto
  ADD COLUMN IF NOT EXISTS codigo_empresa                numeric(4),
  ADD COLUMN IF NOT EXISTS id_entidade                   numeric(10) REFERENCES morvo_ven.entidade,
  ADD COLUMN IF NOT EXISTS serie                         varchar(5),
  ADD COLUMN IF NOT EXISTS tipo_recepcao                 varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_motivo_devolucao_venda numeric(6),
  ADD COLUMN IF NOT EXISTS forma_entrada                 varchar(1),
  ADD COLUMN IF NOT EXISTS sequencial_pedido             numeric(12),
  ADD COLUMN IF NOT EXISTS ano_ordem_compra              numeric(4),
  ADD COLUMN IF NOT EXISTS numero_ordem_compra           numeric(10),
  ADD COLUMN IF NOT EXISTS numero_nota_entrada           numeric(12),
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada       numeric(12),
  ADD COLUMN IF NOT EXISTS data_encerramento             oracle.date,
  ADD COLUMN IF NOT EXISTS usuario_encerramento          varchar(30),
  ADD COLUMN IF NOT EXISTS data_desfaz_encerramento      oracle.date,
  ADD COLUMN IF NOT EXISTS usuario_desfaz_encerramento   varchar(30),
  ADD COLUMN IF NOT EXISTS hora_inicio                   oracle.date,
  ADD COLUMN IF NOT EXISTS usuario_inicio                varchar(30),
  ADD COLUMN IF NOT EXISTS sequencial_transportadora     numeric(10),
  ADD COLUMN IF NOT EXISTS placa_veiculo                 varchar(10),
  ADD COLUMN IF NOT EXISTS numero_romaneio               numeric(12),
  ADD COLUMN IF NOT EXISTS tipo_documento                varchar(1),
  ADD COLUMN IF NOT EXISTS observacao                    varchar(2000),
  ADD COLUMN IF NOT EXISTS sequencial_pedido_exportacao  numeric(12),
  ADD COLUMN IF NOT EXISTS sequencial_pedido_export_local numeric(12),
  ADD COLUMN IF NOT EXISTS id_ordem_venda                numeric(12),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado           numeric(6),
  ADD COLUMN IF NOT EXISTS id_destino_recepcao_produto   numeric(10),
  ADD COLUMN IF NOT EXISTS id_pecuarista                 numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_nota_saida         numeric(12),
  ADD COLUMN IF NOT EXISTS id_pesagem                    numeric(12),
  ADD COLUMN IF NOT EXISTS id_destino_abate              numeric(10),
  ADD COLUMN IF NOT EXISTS certificado_sanitario         varchar(30),
  ADD COLUMN IF NOT EXISTS sequencial_pedido_venda       numeric(12),
  ADD COLUMN IF NOT EXISTS id_categoria_recepcao_produto numeric(10),
  ADD COLUMN IF NOT EXISTS origem                        varchar(1),
  ADD COLUMN IF NOT EXISTS impresso                      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS data_fim_processo             oracle.date;
CREATE INDEX recepcao_produto_empresa ON morvo_ven.recepcao_produto (codigo_empresa, tipo_recepcao);

CREATE TABLE morvo_ven.historico_recepcao_produto (
  id_historico_recepcao_produto numeric(12) PRIMARY KEY,
  id_recepcao_produto           numeric(12) REFERENCES morvo_ven.recepcao_produto ON DELETE CASCADE,
  justificado                   numeric(1) DEFAULT 0 NOT NULL
);

-- Received boxes.
CREATE SEQUENCE morvo_ven.sq_item_recepcao_produto;
CREATE TABLE morvo_ven.item_recepcao_produto (
  id_item_recepcao_produto   numeric(12) PRIMARY KEY,
  id_recepcao_produto        numeric(12) NOT NULL REFERENCES morvo_ven.recepcao_produto,
  sequencial_produto         numeric(10) REFERENCES morvo_ven.produto,
  numero_caixa               varchar(60),
  codigo_almoxarifado        numeric(6),
  quantidade                 numeric(12, 3),
  peso                       numeric(12, 3),
  forma_entrada              varchar(1),
  usuario                    varchar(30),
  data_producao              oracle.date,
  id_destino_recepcao_produto numeric(10),
  tara_embalagem             numeric(12, 3),
  tara_caixa                 numeric(12, 3),
  tara_total                 numeric(12, 3),
  id_idioma                  numeric(6),
  sequencia_rastreabilidade  numeric(10),
  banda                      numeric(2),
  id_recepcao_item_rastreado numeric(12),
  sequencial_produto_origem  numeric(10),
  data_abate                 oracle.date,
  data_validade              oracle.date,
  numero_lote                varchar(60),
  id_gancheira               numeric(12),
  quantidade_gancheira       numeric(6),
  sif                        numeric(6),
  etiqueta_fornecedor        varchar(200),
  id_pallet                  numeric(12),
  numero_nota_entrada        numeric(12),
  nome_terminal              varchar(100)
);
CREATE INDEX item_recepcao_produto_recepcao ON morvo_ven.item_recepcao_produto (id_recepcao_produto);

ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS id_item_recepcao_produto numeric(12),
  ADD COLUMN IF NOT EXISTS id_tabela_pcp            numeric(12),
  ADD COLUMN IF NOT EXISTS liberado                 numeric(1) DEFAULT 1;

-- Raw materials received.
CREATE SEQUENCE morvo_ven.sq_item_recepcao_material;
CREATE TABLE morvo_ven.item_recepcao_material (
  id_item_recepcao_material numeric(12) PRIMARY KEY,
  id_recepcao_produto       numeric(12) NOT NULL REFERENCES morvo_ven.recepcao_produto,
  codigo_material           numeric(10),
  peso                      numeric(12, 3),
  quantidade                numeric(12, 3),
  forma_entrada             varchar(1)
);

-- Barcode layouts: one per code length, with the position of each field.
CREATE TABLE morvo_pcp.parametro_codigo_barras (
  id_parametro_codigo_barras numeric(10) PRIMARY KEY,
  campo_chave                numeric(4) NOT NULL,
  descricao                  varchar(100)
);
CREATE TABLE morvo_pcp.item_parametro_codigo_barras (
  id_item_parametro_codigo_barras numeric(10) PRIMARY KEY,
  id_parametro_codigo_barras      numeric(10) NOT NULL REFERENCES morvo_pcp.parametro_codigo_barras,
  coluna_relacionada              varchar(60) NOT NULL,
  posicao                         numeric(4) DEFAULT 0 NOT NULL,
  qtd_digitos                     numeric(4) DEFAULT 0 NOT NULL
);
