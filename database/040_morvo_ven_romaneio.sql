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

ALTER TABLE morvo_fin.cliente
  ADD COLUMN IF NOT EXISTS razao_social   varchar(100),
  ADD COLUMN IF NOT EXISTS nome_fantasia  varchar(60);

CREATE TABLE IF NOT EXISTS morvo_fro.equipamento (
  codigo_equipamento numeric(10) PRIMARY KEY,
  descricao          varchar(100),
  numero_placa       varchar(10),
  capacidade_carga   numeric(12,3)
);

CREATE TABLE IF NOT EXISTS morvo_ven.setor_entrega (
  id_setor_entrega        numeric(10) PRIMARY KEY,
  codigo_setor_entrega    varchar(10),
  descricao_setor_entrega varchar(100)
);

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
ALTER TABLE morvo_ven.romaneio
  ADD COLUMN IF NOT EXISTS sequencial_romaneio_mestre numeric(10),
  ADD COLUMN IF NOT EXISTS situacao_romaneio          varchar(1) DEFAULT 'A',
  ADD COLUMN IF NOT EXISTS local_expedicao            varchar(1) DEFAULT 'L',
  ADD COLUMN IF NOT EXISTS expedido                   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS sequencial_transportadora  numeric(10),
  ADD COLUMN IF NOT EXISTS data                       oracle.date,
  ADD COLUMN IF NOT EXISTS observacoes                varchar(4000),
  ADD COLUMN IF NOT EXISTS exportacao                 numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS data_saida                 oracle.date,
  ADD COLUMN IF NOT EXISTS frete                      varchar(1),
  ADD COLUMN IF NOT EXISTS valor_frete                numeric(14,2),
  ADD COLUMN IF NOT EXISTS embarcacao                 varchar(100),
  ADD COLUMN IF NOT EXISTS data_remessa               oracle.date,
  ADD COLUMN IF NOT EXISTS placa_veiculo              varchar(10),
  ADD COLUMN IF NOT EXISTS tipo_transporte            varchar(2),
  ADD COLUMN IF NOT EXISTS codigo_motorista           numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_entregador          numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_entregador2         numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda    numeric(10),
  ADD COLUMN IF NOT EXISTS numero_lacre               varchar(60),
  ADD COLUMN IF NOT EXISTS horario_lacre              oracle.date,
  ADD COLUMN IF NOT EXISTS numero_certificado         varchar(60),
  ADD COLUMN IF NOT EXISTS quantidade_gancho          numeric(8),
  ADD COLUMN IF NOT EXISTS quantidade_gancheira       numeric(8),
  ADD COLUMN IF NOT EXISTS id_pesagem                 numeric(12),
  ADD COLUMN IF NOT EXISTS uf_placa                   varchar(2),
  ADD COLUMN IF NOT EXISTS marca_veiculo              varchar(60),
  ADD COLUMN IF NOT EXISTS numero_container           varchar(60),
  ADD COLUMN IF NOT EXISTS numero_lacre_agencia       varchar(60),
  ADD COLUMN IF NOT EXISTS placa_carreta              varchar(10),
  ADD COLUMN IF NOT EXISTS placa_carreta2             varchar(10),
  ADD COLUMN IF NOT EXISTS carregamento               varchar(60),
  ADD COLUMN IF NOT EXISTS id_setor_entrega           numeric(10),
  ADD COLUMN IF NOT EXISTS quantidade_pallet          numeric(8),
  ADD COLUMN IF NOT EXISTS id_cte_pedido              numeric(12),
  ADD COLUMN IF NOT EXISTS codigo_veiculo             numeric(10),
  ADD COLUMN IF NOT EXISTS selo_fiscal_numero         varchar(30),
  ADD COLUMN IF NOT EXISTS selo_fiscal_digito         varchar(5),
  ADD COLUMN IF NOT EXISTS selo_fiscal_serie          varchar(10),
  ADD COLUMN IF NOT EXISTS lacre_navio                varchar(60),
  ADD COLUMN IF NOT EXISTS lacre_inspecao             varchar(60),
  ADD COLUMN IF NOT EXISTS codigo_modalidade_frete    numeric(2);
CREATE INDEX IF NOT EXISTS romaneio_empresa_data ON morvo_ven.romaneio (codigo_empresa, data);
CREATE INDEX IF NOT EXISTS romaneio_mestre ON morvo_ven.romaneio (sequencial_romaneio_mestre);

CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_pedido;
ALTER TABLE morvo_ven.pedido
  ADD COLUMN IF NOT EXISTS sequencial_romaneio      numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_representante     numeric(10),
  ADD COLUMN IF NOT EXISTS id_categoria_pedido      numeric(10),
  ADD COLUMN IF NOT EXISTS situacao                 varchar(1) DEFAULT 'A',
  ADD COLUMN IF NOT EXISTS situacao_sintegra        varchar(1),
  ADD COLUMN IF NOT EXISTS situacao_sefaz_expedicao varchar(1),
  ADD COLUMN IF NOT EXISTS situacao_sefaz_remessa   varchar(1),
  ADD COLUMN IF NOT EXISTS expedido                 numeric(1) DEFAULT 0;
CREATE INDEX IF NOT EXISTS pedido_romaneio ON morvo_ven.pedido (sequencial_romaneio);

CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_item_pedido;
ALTER TABLE morvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS codigo_produto         varchar(20),
  ADD COLUMN IF NOT EXISTS quantidade             numeric(12,3),
  ADD COLUMN IF NOT EXISTS quantidade_expedido    numeric(12,3) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS quantidade_peso        numeric(12,3) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS expedido               numeric(1) DEFAULT 0;
CREATE INDEX IF NOT EXISTS item_pedido_pedido ON morvo_ven.item_pedido (sequencial_pedido);

CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_item_pedido_lote;
-- A box number is the label's text: leading zeros and traceability parts are kept.
ALTER TABLE morvo_ven.item_pedido_lote
  ADD COLUMN IF NOT EXISTS numero_caixa           varchar(60),
  ADD COLUMN IF NOT EXISTS quantidade             numeric(12,3),
  ADD COLUMN IF NOT EXISTS peso                   numeric(12,3);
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
