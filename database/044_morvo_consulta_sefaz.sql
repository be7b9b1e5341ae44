-- The taxpayer-registry query through the company's invoice gateway, the customer check
-- of a load list before shipping and the checks of the start of shipping (truck weighing
-- items, fleet tolerances, production parameters). Tables another file made are extended,
-- never redefined.

-- The invoice gateway of each company. The password stays here: it is never shown.
CREATE TABLE IF NOT EXISTS morvo_nfe.parametros (
  codigo_empresa numeric(4) PRIMARY KEY,
  edoc_host      varchar(255),
  edoc_porta     numeric(6),
  edoc_grupo     varchar(60),
  edoc_usuario   varchar(60),
  edoc_senha     varchar(100)
);

-- Registry answers, reused for a day by every workstation.
CREATE TABLE IF NOT EXISTS morvo.cache_cadastro (
  cnpj varchar(18) NOT NULL,
  uf   varchar(2) NOT NULL,
  xml  varchar(4000),
  data oracle.date DEFAULT morvo_sql.sysdate() NOT NULL
);
CREATE INDEX IF NOT EXISTS cache_cadastro_cnpj_uf ON morvo.cache_cadastro (cnpj, uf);

ALTER TABLE morvo_fin.cliente
  ADD COLUMN IF NOT EXISTS uf                 varchar(2),
  ADD COLUMN IF NOT EXISTS tipo_pessoa        varchar(1) DEFAULT 'J',
  ADD COLUMN IF NOT EXISTS inscricao_estadual varchar(20);

CREATE SEQUENCE IF NOT EXISTS morvo_fin.sq_ocorrencia_cliente;
CREATE TABLE IF NOT EXISTS morvo_fin.ocorrencia_cliente (
  sequencial_ocorrencia_cliente numeric(12) PRIMARY KEY,
  codigo_cliente                numeric(10) NOT NULL,
  data                          oracle.date,
  tipo_consulta                 varchar(1),
  tipo_ocorrencia               numeric(2),
  historico                     varchar(4000),
  data_criacao                  oracle.date,
  usuario                       varchar(30),
  nome_arquivo                  varchar(100),
  arquivo                       text
);
CREATE INDEX IF NOT EXISTS ocorrencia_cliente_cliente ON morvo_fin.ocorrencia_cliente (codigo_cliente);

CREATE SEQUENCE IF NOT EXISTS morvo_fin.sq_historico_bloqueio_cliente;
CREATE TABLE IF NOT EXISTS morvo_fin.historico_bloqueio_cliente (
  id_historico_bloqueio numeric(12) PRIMARY KEY,
  data                  oracle.date,
  motivo                varchar(250),
  tipo                  varchar(1),
  codigo_cliente        numeric(10) NOT NULL,
  usuario               varchar(30),
  tipo_motivo           numeric(2)
);
CREATE INDEX IF NOT EXISTS historico_bloqueio_cliente_cliente
  ON morvo_fin.historico_bloqueio_cliente (codigo_cliente, data);

-- Which orders of a category are checked in the registry, make a remittance note or
-- need the truck weighed.
ALTER TABLE morvo_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS consulta_sit_cliente_sefaz numeric(1),
  ADD COLUMN IF NOT EXISTS gerar_nota_remessa         numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS obriga_conferencia_pesagem numeric(1) DEFAULT 0;

ALTER TABLE morvo_ven.pedido
  ADD COLUMN IF NOT EXISTS codigo_cliente_remessa numeric(10),
  ADD COLUMN IF NOT EXISTS local_expedicao        varchar(1) DEFAULT 'L';

-- Truck-scale tickets: cancelled ones, and the entry and exit weights of each pass with
-- the justification of a weight out of tolerance.
ALTER TABLE morvo_pec.pesagem
  ADD COLUMN IF NOT EXISTS cancelado numeric(1) DEFAULT 0;

CREATE TABLE IF NOT EXISTS morvo_pec.pesagem_item (
  id_pesagem_item       numeric(12) PRIMARY KEY,
  id_pesagem            numeric(12) NOT NULL,
  peso_entrada          numeric(12,3),
  peso_saida            numeric(12,3),
  justificativa         varchar(4000),
  usuario_justificativa varchar(30),
  data_justificativa    oracle.date
);
CREATE INDEX IF NOT EXISTS pesagem_item_pesagem ON morvo_pec.pesagem_item (id_pesagem);

-- Fleet types with their own truck-scale tolerances (0 or null: the company's).
CREATE TABLE IF NOT EXISTS morvo_fro.tipo_frota (
  codigo_tipo                numeric(6) PRIMARY KEY,
  descricao                  varchar(100),
  peso_maximo_frota_balancao numeric(12,3),
  peso_minimo_frota_balancao numeric(12,3)
);

ALTER TABLE morvo_fro.equipamento
  ADD COLUMN IF NOT EXISTS codigo_tipo numeric(6);

ALTER TABLE morvo_ven.parametros
  ADD COLUMN IF NOT EXISTS peso_maximo_balancao numeric(12,3),
  ADD COLUMN IF NOT EXISTS peso_minimo_balancao numeric(12,3);

-- The stock movements of shipping, its reversal and the weight-loss adjustments.
ALTER TABLE morvo_pcp.parametros
  ADD COLUMN IF NOT EXISTS expedicao                     numeric(6),
  ADD COLUMN IF NOT EXISTS estorno_expedicao             numeric(6),
  ADD COLUMN IF NOT EXISTS tp_mov_expedicao_ajuste_saida numeric(6),
  ADD COLUMN IF NOT EXISTS tp_mov_expedicao_ajuste_entda numeric(6);

ALTER TABLE morvo.config_morvo
  ADD COLUMN IF NOT EXISTS estoque_on_line          numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS solicita_senha_expedicao numeric(1) DEFAULT 0;

-- May release a load list whose customers the registry could not be asked about.
ALTER TABLE morvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS libera_pedido_sem_sintegra numeric(1) DEFAULT 0;
