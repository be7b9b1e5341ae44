-- Stoppages of loading and their reasons; the shipping report's families,
-- groups, criteria and departure dates.

CREATE SEQUENCE morvo_pcp.sq_motivo_paralisacao;
CREATE TABLE morvo_pcp.motivo_paralisacao (
  id_motivo_paralisacao numeric(10) PRIMARY KEY,
  descricao_motivo      varchar(100),
  observacao            varchar(200)
);

-- Open while DATA_FINAL is null; the next validated box of the load list closes it.
CREATE SEQUENCE morvo_pcp.sq_paralisacao;
CREATE TABLE morvo_pcp.paralisacao (
  id_paralisacao        numeric(12) PRIMARY KEY,
  id_motivo_paralisacao numeric(10) NOT NULL REFERENCES morvo_pcp.motivo_paralisacao,
  sequencial_romaneio   numeric(12) NOT NULL,
  data_inicial          oracle.date NOT NULL,
  usuario               varchar(30),
  data_final            oracle.date
);
CREATE INDEX paralisacao_romaneio ON morvo_pcp.paralisacao (sequencial_romaneio);

-- Product families and groups of the materials ("P": a product's material).
CREATE TABLE morvo_mat.familia (
  codigo_familia numeric(6) PRIMARY KEY,
  nome           varchar(100)
);
CREATE TABLE morvo_mat.grupo (
  codigo_grupo   numeric(6) PRIMARY KEY,
  codigo_familia numeric(6) REFERENCES morvo_mat.familia,
  nome           varchar(100)
);
ALTER TABLE morvo_mat.material
  ADD COLUMN IF NOT EXISTS codigo_familia numeric(6),
  ADD COLUMN IF NOT EXISTS codigo_grupo   numeric(6),
  ADD COLUMN IF NOT EXISTS tipo_material  varchar(1);

-- Shipping criteria of an order item: dates ("P", "V"), carcass class ("C"), lot.
CREATE TABLE morvo_pec.qualidade_carcaca (
  id_qualidade_carcaca numeric(6) PRIMARY KEY,
  descricao            varchar(100)
);
CREATE TABLE morvo_pec.classificacao_pesagem (
  id_classificacao_pesagem numeric(6) PRIMARY KEY,
  descricao                varchar(100)
);
CREATE TABLE morvo_ven.criterio_expedicao (
  id_criterio_expedicao    numeric(12) PRIMARY KEY,
  sequencial_item_pedido   numeric(12) NOT NULL,
  data_inicial             oracle.date,
  data_final               oracle.date,
  quantidade               numeric(12,3),
  usuario                  varchar(30),
  automatico               numeric(1) DEFAULT 0,
  numero_lote              varchar(30),
  criterio                 varchar(1),
  id_qualidade_carcaca     numeric(6),
  id_classificacao_pesagem numeric(6)
);
CREATE INDEX criterio_expedicao_item ON morvo_ven.criterio_expedicao (sequencial_item_pedido);

-- A cancelled item carries a label; the truck's gross weighing its date;
-- the representative its place.
ALTER TABLE morvo_ven.item_pedido ADD COLUMN IF NOT EXISTS rotulo varchar(1);
ALTER TABLE morvo_pec.pesagem ADD COLUMN IF NOT EXISTS data_peso_bruto oracle.date;
ALTER TABLE morvo_fin.representante
  ADD COLUMN IF NOT EXISTS cidade varchar(60),
  ADD COLUMN IF NOT EXISTS uf     varchar(2);

-- The electronic invoices of the outbound invoices.
CREATE TABLE IF NOT EXISTS morvo_nfe.nfe (
  id_nfe                numeric(12) PRIMARY KEY,
  sequencial_nota_saida numeric(12),
  data_autorizacao      oracle.date,
  data_contingencia     oracle.date
);

-- PKG_ROMANEIO.CONCATENA_AGENTE: the representatives of the load list's
-- orders, by name, each once, joined by " / ".
CREATE OR REPLACE FUNCTION morvo_ven.pkg_romaneio__concatena_agente(p_romaneio double precision)
RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT string_agg(nome, ' / ' ORDER BY nome)::varchar
    FROM (SELECT DISTINCT r.nome
            FROM morvo_ven.pedido p
            JOIN morvo_fin.representante r ON r.codigo_representante = p.codigo_representante
           WHERE p.sequencial_romaneio = p_romaneio::numeric
             AND coalesce(p.situacao, ' ') NOT IN ('E', 'C')) n
$$;

-- Manual shipping: how boxes are named, outside producers' products, what a
-- shipped box keeps of its production and reception.
ALTER TABLE morvo.config_morvo ADD COLUMN IF NOT EXISTS numero_caixa_expedicao_manual numeric(1) DEFAULT 0;
ALTER TABLE morvo_ven.parametros ADD COLUMN IF NOT EXISTS expede_produto_terceiro numeric(1) DEFAULT 0;
ALTER TABLE morvo_ven.item_pedido_lote
  ADD COLUMN IF NOT EXISTS id_item_recepcao_produto numeric(12),
  ADD COLUMN IF NOT EXISTS data_producao            oracle.date;
ALTER TABLE morvo_pcp.item_prateleira ADD COLUMN IF NOT EXISTS id_item_pedido_lote numeric(12);
ALTER TABLE morvo_ven.produto_ean ADD COLUMN IF NOT EXISTS codigo_empresa numeric(4);

-- Quarterings of a slaughter record's side: the piece's stock lot; undone
-- when DATA_ESTORNO is set. (Made here for the manual window's traceability
-- labels; the shipping quartering extends it.) A box weighed at a
-- traceability station without reading its carcass label has a row with no
-- slaughter record.
CREATE TABLE IF NOT EXISTS morvo_pcp.quarteio (
  id_quarteio       numeric(12) PRIMARY KEY,
  id_registro_abate numeric(14),
  tipo_peca         numeric(2),
  banda             numeric(2),
  id_lote_entrada   numeric(12),
  data_estorno      oracle.date
);
CREATE INDEX IF NOT EXISTS quarteio_registro ON morvo_pcp.quarteio (id_registro_abate);
