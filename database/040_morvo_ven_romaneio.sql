-- Load lists (romaneios), their orders and items, the shipped lots, the releases of a
-- load above the vehicle's capacity and the notification queue they feed.
-- Tables another file made are extended, never redefined.

-- Configuration and employee rights read by shipping.
ALTER TABLE morvo.config_morvo
  ADD COLUMN IF NOT EXISTS arquivo_balanca_expedicao     varchar(255),
  ADD COLUMN IF NOT EXISTS utiliza_validacao_carga_exped numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS versao_controle_estoque       numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS forma_faturamento             varchar(1) DEFAULT 'R';

ALTER TABLE morvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS id_entidade                    numeric(10),
  ADD COLUMN IF NOT EXISTS alterar_nota_saida             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS permite_encerrar_romaneio_exp  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS permite_estorno_fech_expedicao numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS permite_liberar_carga_exp      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS permite_inf_qtde_ganchos_roman numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS permite_inf_qtde_pallet_roman  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS codbar_manual_expedicao        numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS permite_estorno_expedicao      numeric(1) DEFAULT 0;

-- The companies each database user may work with.
CREATE TABLE IF NOT EXISTS morvo.usuario_empresa (
  usuario        varchar(30) NOT NULL,
  codigo_empresa numeric(4)  NOT NULL,
  PRIMARY KEY (usuario, codigo_empresa)
);

-- 1 when the logged-in user may work with the company, else 0.
CREATE OR REPLACE FUNCTION morvo.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM morvo.usuario_empresa u
                            WHERE u.usuario = session_user AND u.codigo_empresa = p_codigo_empresa)
              THEN 1 ELSE 0 END::numeric
$$;

-- The digits of a text as a number (null when it has none).
CREATE OR REPLACE FUNCTION morvo.so_numero(p_texto text) RETURNS numeric
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT nullif(regexp_replace(coalesce(p_texto, ''), '[^0-9]', '', 'g'), '')::numeric
$$;

CREATE TABLE IF NOT EXISTS morvo.auto_texto (
  id_auto_texto numeric(10) PRIMARY KEY,
  descricao     varchar(100),
  assunto       varchar(250),
  mensagem      varchar(4000)
);

CREATE TABLE IF NOT EXISTS morvo.processo_notificacao (
  id_processo_notificacao numeric(10) PRIMARY KEY,
  descricao               varchar(100),
  remetente_default       varchar(250)
);

CREATE SEQUENCE IF NOT EXISTS morvo.sq_notificacao;
CREATE TABLE IF NOT EXISTS morvo.notificacao (
  id_notificacao          numeric(12) PRIMARY KEY,
  id_processo_notificacao numeric(10) REFERENCES morvo.processo_notificacao,
  data_criacao            oracle.date,
  usuario_criacao         varchar(30),
  tipo                    varchar(1),
  remetente               varchar(250),
  destinatario            varchar(1000),
  assunto                 varchar(250),
  mensagem                varchar(4000),
  enviado                 numeric(1) DEFAULT 0,
  tabela                  varchar(60),
  chave                   varchar(100),
  codigo_empresa          numeric(4)
);

CREATE TABLE IF NOT EXISTS morvo_fin.regiao_venda (
  sequencial_regiao_venda numeric(10) PRIMARY KEY,
  nome                    varchar(100)
);

CREATE TABLE IF NOT EXISTS morvo_fin.representante (
  codigo_representante numeric(10) PRIMARY KEY,
  nome                 varchar(100),
  nome_fantasia        varchar(60)
);

CREATE TABLE IF NOT EXISTS morvo_fin.cliente (
  codigo_cliente numeric(10) PRIMARY KEY,
  razao_social   varchar(100),
  nome_fantasia  varchar(60),
  cgc            varchar(18)
);

CREATE TABLE IF NOT EXISTS morvo_pec.pesagem (
  id_pesagem   numeric(12) PRIMARY KEY,
  placa        varchar(10),
  tara         numeric(12,3),
  peso_bruto   numeric(12,3),
  peso_liquido numeric(12,3)
);

CREATE TABLE IF NOT EXISTS morvo_fro.equipamento (
  codigo_equipamento numeric(10) PRIMARY KEY,
  descricao          varchar(100),
  numero_placa       varchar(10),
  capacidade_carga   numeric(12,3)
);

CREATE TABLE IF NOT EXISTS morvo_ven.transportadora (
  sequencial_transportadora numeric(10) PRIMARY KEY,
  razao_social              varchar(100)
);

CREATE TABLE IF NOT EXISTS morvo_ven.setor_entrega (
  id_setor_entrega        numeric(10) PRIMARY KEY,
  codigo_setor_entrega    varchar(10),
  descricao_setor_entrega varchar(100)
);

CREATE TABLE IF NOT EXISTS morvo_ven.produto (
  sequencial_produto numeric(10) PRIMARY KEY,
  codigo_produto     varchar(20)
);
ALTER TABLE morvo_ven.produto ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS morvo_ven.categoria_pedido (
  id_categoria_pedido numeric(10) PRIMARY KEY,
  descricao           varchar(100)
);

CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_entidade_email;
CREATE TABLE IF NOT EXISTS morvo_ven.entidade_email (
  id_entidade_email numeric(10) PRIMARY KEY,
  id_entidade       numeric(10) NOT NULL,
  email             varchar(250)
);
CREATE INDEX IF NOT EXISTS entidade_email_entidade ON morvo_ven.entidade_email (id_entidade);

CREATE TABLE IF NOT EXISTS morvo_ven.parametros (
  codigo_empresa numeric(4) PRIMARY KEY
);
ALTER TABLE morvo_ven.parametros
  ADD COLUMN IF NOT EXISTS tipo_expedicao                 varchar(1),
  ADD COLUMN IF NOT EXISTS utiliza_peso_minimo            numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tipo_balanca_expedicao         varchar(20),
  ADD COLUMN IF NOT EXISTS impressao_etiqueta_automatico  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS sleep_toledo                   numeric(6),
  ADD COLUMN IF NOT EXISTS imprime_peso_bruto_romaneio    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS solicita_placa_expedicao       numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS diretorio_arquivo_armazenagem  varchar(255),
  ADD COLUMN IF NOT EXISTS utiliza_remessa_armazenagem    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS imprimir_data_abate_etiqueta   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS incluir_devolucao_peps         numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS utiliza_selo_fiscal            numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS confirma_peso_expedicao_tendal numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_auto_texto_exped_logistica  numeric(10),
  ADD COLUMN IF NOT EXISTS desabilitar_pesagem_balancao   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS email_dest_exped_logistica     varchar(1000),
  ADD COLUMN IF NOT EXISTS percentual_tolerancia_carga    numeric(7,3) DEFAULT 0;

CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_romaneio;
CREATE TABLE IF NOT EXISTS morvo_ven.romaneio (
  sequencial_romaneio        numeric(10) PRIMARY KEY,
  codigo_empresa             numeric(4) NOT NULL,
  sequencial_romaneio_mestre numeric(10),
  situacao_romaneio          varchar(1) DEFAULT 'A',
  local_expedicao            varchar(1) DEFAULT 'L',
  expedido                   numeric(1) DEFAULT 0,
  sequencial_transportadora  numeric(10),
  data                       oracle.date,
  observacoes                varchar(4000),
  exportacao                 numeric(1) DEFAULT 0,
  data_saida                 oracle.date,
  frete                      varchar(1),
  valor_frete                numeric(14,2),
  embarcacao                 varchar(100),
  data_remessa               oracle.date,
  placa_veiculo              varchar(10),
  tipo_transporte            varchar(1),
  codigo_motorista           numeric(10),
  codigo_entregador          numeric(10),
  codigo_entregador2         numeric(10),
  sequencial_regiao_venda    numeric(10),
  numero_lacre               varchar(60),
  horario_lacre              oracle.date,
  numero_certificado         varchar(60),
  quantidade_gancho          numeric(8),
  quantidade_gancheira       numeric(8),
  id_pesagem                 numeric(12),
  uf_placa                   varchar(2),
  marca_veiculo              varchar(60),
  numero_container           varchar(60),
  numero_lacre_agencia       varchar(60),
  placa_carreta              varchar(10),
  placa_carreta2             varchar(10),
  carregamento               varchar(60),
  id_setor_entrega           numeric(10),
  quantidade_pallet          numeric(8),
  id_cte_pedido              numeric(12),
  codigo_veiculo             numeric(10),
  selo_fiscal_numero         varchar(30),
  selo_fiscal_digito         varchar(5),
  selo_fiscal_serie          varchar(10),
  lacre_navio                varchar(60),
  lacre_inspecao             varchar(60),
  codigo_modalidade_frete    numeric(2)
);
CREATE INDEX IF NOT EXISTS romaneio_empresa_data ON morvo_ven.romaneio (codigo_empresa, data);
CREATE INDEX IF NOT EXISTS romaneio_mestre ON morvo_ven.romaneio (sequencial_romaneio_mestre);

CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_pedido;
CREATE TABLE IF NOT EXISTS morvo_ven.pedido (
  sequencial_pedido        numeric(12) PRIMARY KEY,
  codigo_empresa           numeric(4),
  numero_pedido            varchar(20),
  sequencial_romaneio      numeric(10),
  codigo_cliente           numeric(10),
  codigo_representante     numeric(10),
  id_categoria_pedido      numeric(10),
  situacao                 varchar(1) DEFAULT 'A',
  situacao_sintegra        varchar(1),
  situacao_sefaz_expedicao varchar(1),
  situacao_sefaz_remessa   varchar(1),
  expedido                 numeric(1) DEFAULT 0
);
CREATE INDEX IF NOT EXISTS pedido_romaneio ON morvo_ven.pedido (sequencial_romaneio);

CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_item_pedido;
CREATE TABLE IF NOT EXISTS morvo_ven.item_pedido (
  sequencial_item_pedido numeric(12) PRIMARY KEY,
  sequencial_pedido      numeric(12) NOT NULL,
  codigo_produto         varchar(20),
  quantidade             numeric(12,3),
  quantidade_expedido    numeric(12,3) DEFAULT 0,
  quantidade_peso        numeric(12,3) DEFAULT 0,
  expedido               numeric(1) DEFAULT 0
);
CREATE INDEX IF NOT EXISTS item_pedido_pedido ON morvo_ven.item_pedido (sequencial_pedido);

CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_item_pedido_lote;
CREATE TABLE IF NOT EXISTS morvo_ven.item_pedido_lote (
  id_item_pedido_lote    numeric(12) PRIMARY KEY,
  sequencial_item_pedido numeric(12) NOT NULL,
  numero_caixa           numeric(14),
  quantidade             numeric(12,3),
  peso                   numeric(12,3)
);
CREATE INDEX IF NOT EXISTS item_pedido_lote_item ON morvo_ven.item_pedido_lote (sequencial_item_pedido);

CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_romaneio_log;
CREATE TABLE IF NOT EXISTS morvo_ven.romaneio_log (
  id_romaneio_log     numeric(12) PRIMARY KEY,
  sequencial_romaneio numeric(10) NOT NULL,
  data_inicio              oracle.date,
  usuario_inicio           varchar(30),
  data_termino             oracle.date,
  usuario_termino          varchar(30),
  data_desfazer_termino    oracle.date,
  usuario_desfazer_termino varchar(30)
);
CREATE INDEX IF NOT EXISTS romaneio_log_romaneio ON morvo_ven.romaneio_log (sequencial_romaneio);

CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_log_permissao_carga_exp;
CREATE TABLE IF NOT EXISTS morvo_ven.log_permissao_carga_exp (
  id_log_permissao_carga_exp numeric(12) PRIMARY KEY,
  id_pesagem                 numeric(12),
  sequencial_romaneio        numeric(10),
  usuario                    varchar(30),
  data_liberacao             oracle.date,
  motivo_liberacao           varchar(4000)
);
CREATE INDEX IF NOT EXISTS log_permissao_carga_exp_romaneio
  ON morvo_ven.log_permissao_carga_exp (sequencial_romaneio, id_pesagem);

-- The load list with the names its header shows.
CREATE OR REPLACE VIEW morvo_ven.v_romaneio AS
SELECT r.*,
       t.razao_social  AS razao_social_transportadora,
       m.nome          AS motorista_nome,
       e1.nome         AS entregador_nome,
       e2.nome         AS entregador_nome2,
       v.descricao     AS veiculo_descricao,
       rv.nome         AS regiao_nome
  FROM morvo_ven.romaneio r
  LEFT JOIN morvo_ven.transportadora t ON t.sequencial_transportadora = r.sequencial_transportadora
  LEFT JOIN morvo_rh.funcionario m ON m.id_funcionario = r.codigo_motorista
  LEFT JOIN morvo_rh.funcionario e1 ON e1.id_funcionario = r.codigo_entregador
  LEFT JOIN morvo_rh.funcionario e2 ON e2.id_funcionario = r.codigo_entregador2
  LEFT JOIN morvo_fro.equipamento v ON v.codigo_equipamento = r.codigo_veiculo
  LEFT JOIN morvo_fin.regiao_venda rv ON rv.sequencial_regiao_venda = r.sequencial_regiao_venda;
