-- What a label job reads and writes: production lines with their factory
-- code, the box-number setting per company, the box row's columns, second
-- copies and the layouts of older labels described field by field.
CREATE TABLE morvo_pcp.linha_producao (
  id_linha_producao numeric(10) PRIMARY KEY,
  descricao         varchar(100),
  codigo_empresa    numeric(4),
  codigo_fabrica    varchar(10),
  tipo_processo     varchar(1)
);

CREATE TABLE morvo_pcp.parametro_numero_etiqueta (
  codigo_empresa       numeric(4) PRIMARY KEY,
  formato_numero_caixa varchar(30),
  imprime_empresa      numeric(1)
);

CREATE SEQUENCE morvo_pcp.sq_numero_caixa;
CREATE SEQUENCE morvo_pcp.sq_lote_entrada;

ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS data_producao             oracle.date,
  ADD COLUMN IF NOT EXISTS sequencial_produto        numeric(10),
  ADD COLUMN IF NOT EXISTS peso                      numeric(12,3),
  ADD COLUMN IF NOT EXISTS tipo_movimento            numeric(4),
  ADD COLUMN IF NOT EXISTS especie_movimento         varchar(10),
  ADD COLUMN IF NOT EXISTS id_parametro_lote         numeric(10),
  ADD COLUMN IF NOT EXISTS data_validade             oracle.date,
  ADD COLUMN IF NOT EXISTS quantidade                numeric(10),
  ADD COLUMN IF NOT EXISTS tipo_embalagem            numeric(10),
  ADD COLUMN IF NOT EXISTS tara_total                numeric(12,3),
  ADD COLUMN IF NOT EXISTS reimpressao               numeric(4),
  ADD COLUMN IF NOT EXISTS producao                  numeric(1),
  ADD COLUMN IF NOT EXISTS reprocessamento           numeric(1),
  ADD COLUMN IF NOT EXISTS tara_embalagem            numeric(12,3),
  ADD COLUMN IF NOT EXISTS tara_caixa                numeric(12,3),
  ADD COLUMN IF NOT EXISTS id_tabela_pcp             numeric(12),
  ADD COLUMN IF NOT EXISTS id_idioma                 numeric(4),
  ADD COLUMN IF NOT EXISTS id_item_tabela_pcp        numeric(12),
  ADD COLUMN IF NOT EXISTS data_impressa             oracle.date,
  ADD COLUMN IF NOT EXISTS data_abate                oracle.date,
  ADD COLUMN IF NOT EXISTS id_lote_anterior          numeric(12),
  ADD COLUMN IF NOT EXISTS data_congelamento         oracle.date,
  ADD COLUMN IF NOT EXISTS sexo                      varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_sif                varchar(20),
  ADD COLUMN IF NOT EXISTS id_local_producao         numeric(10),
  ADD COLUMN IF NOT EXISTS id_linha_producao         numeric(10),
  ADD COLUMN IF NOT EXISTS id_ordem_venda            numeric(12),
  ADD COLUMN IF NOT EXISTS id_pallet                 numeric(12),
  ADD COLUMN IF NOT EXISTS nome_terminal             varchar(100),
  ADD COLUMN IF NOT EXISTS peso_padrao_real          numeric(12,3),
  ADD COLUMN IF NOT EXISTS id_processo               numeric(12),
  ADD COLUMN IF NOT EXISTS agruparprocesso           varchar(60),
  ADD COLUMN IF NOT EXISTS utiliza_processo_producao numeric(1),
  ADD COLUMN IF NOT EXISTS qtde_vara                 numeric(10,3),
  ADD COLUMN IF NOT EXISTS id_recipiente_industrial  numeric(12),
  ADD COLUMN IF NOT EXISTS tara_total_vara           numeric(12,3),
  ADD COLUMN IF NOT EXISTS peso_recipiente           numeric(12,3),
  ADD COLUMN IF NOT EXISTS id_recepcao_origem        numeric(12),
  ADD COLUMN IF NOT EXISTS id_rastreio_origem        numeric(12),
  ADD COLUMN IF NOT EXISTS id_item_recepcao_produto  numeric(12),
  ADD COLUMN IF NOT EXISTS id_item_lote_devolucao    numeric(12),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado       numeric(10),
  ADD COLUMN IF NOT EXISTS segunda_via               numeric(1),
  ADD COLUMN IF NOT EXISTS cancelado                 numeric(1);

-- One row per second copy printed.
CREATE TABLE morvo_pcp.segunda_via (
  id_lote_entrada       numeric(12),
  id_motivo_segunda_via numeric(10),
  estacao               varchar(100),
  data_segunda_via      oracle.date DEFAULT oracle.sysdate()
);

-- Older label layouts: registers (one line each) of fields.
ALTER TABLE morvo_ven.layout_exp
  ADD COLUMN IF NOT EXISTS prefixo   varchar(20),
  ADD COLUMN IF NOT EXISTS extensao  varchar(10),
  ADD COLUMN IF NOT EXISTS tipo      varchar(10),
  ADD COLUMN IF NOT EXISTS id_idioma numeric(4),
  ADD COLUMN IF NOT EXISTS ativo     numeric(1) DEFAULT 1;

CREATE TABLE morvo_ven.layout_exp_registro (
  id_layout_exp_registro numeric(10) PRIMARY KEY,
  id_layout_exp          numeric(10) NOT NULL REFERENCES morvo_ven.layout_exp,
  ordem                  numeric(4),
  fixo                   numeric(1)
);

CREATE TABLE morvo_ven.layout_exp_campo (
  id_layout_exp_campo    numeric(10) PRIMARY KEY,
  id_layout_exp_registro numeric(10) NOT NULL REFERENCES morvo_ven.layout_exp_registro,
  ordem                  numeric(4),
  tipo                   varchar(1),
  formato                varchar(60),
  tamanho                numeric(4),
  conteudo               varchar(400),
  nome                   varchar(60),
  elimina_espaco_vazio   numeric(1)
);

-- Products and receptions as the balance of a traced received item reads them.
CREATE TABLE IF NOT EXISTS morvo_ven.produto (
  sequencial_produto numeric(10) PRIMARY KEY,
  codigo_produto     varchar(20)
);
ALTER TABLE morvo_ven.produto ADD COLUMN IF NOT EXISTS descricao varchar(100);
ALTER TABLE morvo_ven.produto ADD COLUMN IF NOT EXISTS codigo_unidade_medida varchar(6);

CREATE TABLE IF NOT EXISTS morvo_ven.recepcao_produto (
  id_recepcao_produto numeric(12) PRIMARY KEY
);
ALTER TABLE morvo_ven.recepcao_produto ADD COLUMN IF NOT EXISTS data_recepcao oracle.date;

CREATE TABLE IF NOT EXISTS morvo_pcp.recepcao_item_rastreado (
  id_recepcao_item_rastreado numeric(12) PRIMARY KEY,
  id_recepcao_produto        numeric(12),
  sequencial_produto         numeric(10),
  ignorar_recepcao           numeric(1)
);
