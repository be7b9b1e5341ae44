-- Carcass labels and quartering at shipping: what the station reads of the
-- slaughter, carcass, deboning and yield tables, and what its quartering
-- writes.

-- The company's side pattern of traceability codes ("A" letters, "N" digits).
ALTER TABLE morvo_pcp.parametros
  ADD COLUMN IF NOT EXISTS validar_padrao_etq_rastreab numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS padrao_etq_rastreab         varchar(1);

-- A hind-quarter product.
ALTER TABLE morvo_ven.produto ADD COLUMN IF NOT EXISTS quarto_traseiro numeric(1) DEFAULT 0;

-- The piece type a yield family stands for (1 hind, 2 tip, 3 fore quarter).
ALTER TABLE morvo_pcp.familia ADD COLUMN IF NOT EXISTS referencia_rastreabilidade numeric(2);

-- The quartering row's lot a deboning weighing read.
ALTER TABLE morvo_pec.pesagem_desossa ADD COLUMN IF NOT EXISTS id_lote_entrada numeric(12);
CREATE INDEX IF NOT EXISTS pesagem_desossa_lote ON morvo_pec.pesagem_desossa (id_lote_entrada);

-- Species and slaughter lines.
CREATE TABLE IF NOT EXISTS morvo_pec.especie (
  id_especie         numeric(6) PRIMARY KEY,
  descricao          varchar(60),
  sequencial_produto numeric(10)  -- the carcass product of the species
);
CREATE TABLE IF NOT EXISTS morvo_pec.linha_abate (
  id_linha_abate numeric(10) PRIMARY KEY,
  descricao      varchar(60)
);

-- The animal: sex, species, disqualification; its carcass weighing: the
-- warehouse it went to and the slaughter line of each side.
ALTER TABLE morvo_pec.registro_abate
  ADD COLUMN IF NOT EXISTS sexo            varchar(1),
  ADD COLUMN IF NOT EXISTS id_especie      numeric(6),
  ADD COLUMN IF NOT EXISTS desclassificado numeric(1) DEFAULT 0;
ALTER TABLE morvo_pec.carcaca_pesagem
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(6),
  ADD COLUMN IF NOT EXISTS id_linha_abate_a    numeric(10),
  ADD COLUMN IF NOT EXISTS id_linha_abate_b    numeric(10);
CREATE INDEX IF NOT EXISTS carcaca_pesagem_registro ON morvo_pec.carcaca_pesagem (id_registro_abate);

-- A slaughter for another firm ("T") and the owner of its animals, whose
-- warehouse is the one related to that entity.
ALTER TABLE morvo_pec.ordem_compra_gado
  ADD COLUMN IF NOT EXISTS tipo_abate               varchar(1),
  ADD COLUMN IF NOT EXISTS id_entidade_proprietario numeric(10);
ALTER TABLE morvo_mat.almoxarifado ADD COLUMN IF NOT EXISTS id_entidade_relacionada numeric(10);

-- An hours row of a production order ends when its state ends.
ALTER TABLE morvo_pcp.historico_horas_tabela_pcp ADD COLUMN IF NOT EXISTS data_hora_fim oracle.date;

-- Which species and which slaughter lines a quartering product may be made of
-- (no line rows: any line).
CREATE TABLE IF NOT EXISTS morvo_pcp.parametro_quarteio_especie (
  id_parametro_quarteio_especie numeric(10) PRIMARY KEY,
  sequencial_produto            numeric(10) NOT NULL,
  id_especie                    numeric(6) NOT NULL
);
CREATE INDEX IF NOT EXISTS parametro_quarteio_especie_produto
  ON morvo_pcp.parametro_quarteio_especie (sequencial_produto);
CREATE TABLE IF NOT EXISTS morvo_pcp.parametro_quarteio_linha (
  id_parametro_quarteio_linha numeric(10) PRIMARY KEY,
  sequencial_produto          numeric(10) NOT NULL,
  id_linha_abate              numeric(10) NOT NULL
);
CREATE INDEX IF NOT EXISTS parametro_quarteio_linha_produto ON morvo_pcp.parametro_quarteio_linha (sequencial_produto);

-- The quartering row as the shipping station writes it.
CREATE SEQUENCE IF NOT EXISTS morvo_pcp.sq_quarteio;
ALTER TABLE morvo_pcp.quarteio
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado      numeric(10),
  ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_produto       numeric(10),
  ADD COLUMN IF NOT EXISTS id_item_recepcao_produto numeric(12),
  ADD COLUMN IF NOT EXISTS id_carcaca_pesagem       numeric(12),
  ADD COLUMN IF NOT EXISTS historico_estoque        varchar(100),
  ADD COLUMN IF NOT EXISTS id_lote_saida            numeric(12),
  ADD COLUMN IF NOT EXISTS data_abate               oracle.date,
  ADD COLUMN IF NOT EXISTS id_tabela_pcp            numeric(12),
  ADD COLUMN IF NOT EXISTS id_parametro_lote        numeric(10),
  ADD COLUMN IF NOT EXISTS id_item_tabela_pcp       numeric(12),
  ADD COLUMN IF NOT EXISTS id_gancheira             numeric(12),
  ADD COLUMN IF NOT EXISTS quantidade_gancheira     numeric(6),
  ADD COLUMN IF NOT EXISTS peso                     numeric(12,3),
  ADD COLUMN IF NOT EXISTS tara                     numeric(12,3),
  ADD COLUMN IF NOT EXISTS id_linha_producao        numeric(10),
  ADD COLUMN IF NOT EXISTS numero_caixa             varchar(60),
  ADD COLUMN IF NOT EXISTS forma_pesagem            varchar(1),
  ADD COLUMN IF NOT EXISTS data_movimentacao        oracle.date,
  ADD COLUMN IF NOT EXISTS usuario_criacao          varchar(30),
  ADD COLUMN IF NOT EXISTS nome_terminal            varchar(100);
CREATE INDEX IF NOT EXISTS quarteio_lote_entrada ON morvo_pcp.quarteio (id_lote_entrada);

-- The entry lot of a quartering.
ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS quarteio                 numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS corte_menor              numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS quarteio_sem_corte_menor numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric(10);
