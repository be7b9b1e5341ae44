-- What a label job records besides the box row: slaughter-lot links, shelf
-- positions, internal labels, automatic production, the stock account; and
-- what its checks read: production orders and their items, lots, products,
-- the yield chain, deboning and carcass weighings, slaughter lots and returns.

CREATE SEQUENCE morvo_pcp.sq_lote_entrada_lote_abate;
CREATE TABLE morvo_pcp.lote_entrada_lote_abate (
  id_lote_entrada_lote_abate numeric(12) PRIMARY KEY,
  id_lote_entrada            numeric(12) NOT NULL,
  id_lote_abate              numeric(12) NOT NULL,
  quantidade_peca            numeric(10),
  UNIQUE (id_lote_entrada, id_lote_abate)
);

-- Shelves (a product's, or loose when sequencial_produto is null) and their
-- positions; a position holds one box or none.
CREATE TABLE morvo_pcp.prateleira (
  id_prateleira      numeric(10) PRIMARY KEY,
  numero_prateleira  numeric(6),
  corredor           numeric(6),
  sequencial_produto numeric(10)
);
CREATE TABLE morvo_pcp.item_prateleira (
  id_item_prateleira numeric(12) PRIMARY KEY,
  id_prateleira      numeric(10) NOT NULL REFERENCES morvo_pcp.prateleira,
  ordem              numeric(6),
  id_lote_entrada    numeric(12)
);
CREATE INDEX item_prateleira_lote ON morvo_pcp.item_prateleira (id_lote_entrada);

CREATE TABLE morvo_pcp.etiqueta_interna (
  id_etiqueta_interna numeric(12) PRIMARY KEY,
  id_lote_entrada     numeric(12)
);

CREATE SEQUENCE morvo_pcp.sq_producao_automatica;
CREATE TABLE morvo_pcp.producao_automatica (
  id_producao_automatica numeric(12) PRIMARY KEY,
  id_linha_producao      numeric(10),
  id_pre_etiqueta        numeric(12),
  id_lote_entrada        numeric(12),
  data_producao          oracle.date,
  data_criacao           oracle.date,
  usuario_criacao        varchar(30),
  string_plc             varchar(400),
  mensagem_erro          varchar(400),
  id_tabela_pcp          numeric(12),
  origem_automatica      numeric(1)
);

-- The stock account of boxes: one row per movement.
CREATE SEQUENCE morvo_pcp.sq_conta_corrente_lote;
CREATE TABLE morvo_pcp.conta_corrente_lote (
  id_conta_corrente_lote numeric(14) PRIMARY KEY,
  id_lote_entrada        numeric(12),
  id_documento_1         numeric(14),
  id_documento_2         numeric(14),
  id_documento_3         numeric(14),
  id_documento_4         numeric(14),
  id_documento_5         numeric(14),
  sequencial_produto     numeric(10),
  codigo_almoxarifado    numeric(6),
  numero_caixa           varchar(60),
  data_producao          oracle.date,
  peso                   numeric(12,3),
  id_lote_origem         numeric(12),
  tipo_movimento         numeric(4),
  especie_movimento      varchar(10),
  observacao             varchar(400),
  entrada_saida          varchar(1),
  quantidade             numeric(10),
  data_criacao           oracle.date DEFAULT oracle.sysdate(),
  usuario_criacao        varchar(30)
);
CREATE INDEX conta_corrente_lote_lote ON morvo_pcp.conta_corrente_lote (id_lote_entrada);

-- Production orders, their items ('A' active, 'P' paused, 'C' concluded) and
-- the production runs of an order.
CREATE TABLE morvo_pcp.tabela_pcp (
  id_tabela_pcp     numeric(12) PRIMARY KEY,
  id_linha_producao numeric(10),
  data_programacao  oracle.date,
  codigo_empresa    numeric(4)
);
CREATE TABLE morvo_pcp.item_tabela_pcp (
  id_item_tabela_pcp            numeric(12) PRIMARY KEY,
  id_tabela_pcp                 numeric(12) NOT NULL REFERENCES morvo_pcp.tabela_pcp,
  sequencial_produto            numeric(10),
  id_ordem_venda                numeric(12),
  situacao                      varchar(1) DEFAULT 'A',
  quantidade_produzida          numeric(12,3) DEFAULT 0,
  quantidade_produzir           numeric(12,3),
  tolerancia                    numeric(6,2),
  fator_rastreabilidade_desossa numeric(10,4)
);
CREATE TABLE morvo_pcp.ordem_producao (
  id_ordem_producao numeric(12) PRIMARY KEY,
  id_tabela_pcp     numeric(12),
  id_linha_producao numeric(10)
);
-- The hours of an order: its state is the latest row's.
CREATE TABLE morvo_pcp.historico_horas_tabela_pcp (
  id_historico_horas_tabela_pcp numeric(12) PRIMARY KEY,
  id_tabela_pcp                 numeric(12) NOT NULL,
  data_hora                     oracle.date,
  situacao                      varchar(60)
);

CREATE TABLE morvo_pcp.parametro_lote (
  id_parametro_lote numeric(10) PRIMARY KEY,
  numero_lote       numeric(10)
);

-- Products: their descriptions per language and the yield chain (group,
-- family, the family's raw materials, the material's products).
ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS id_grupo            numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(6),
  ADD COLUMN IF NOT EXISTS tipo_peca           numeric(2),
  ADD COLUMN IF NOT EXISTS codigo_material     numeric(10);
CREATE TABLE morvo_ven.produto_pcp (
  sequencial_produto numeric(10) NOT NULL,
  id_idioma          numeric(4) NOT NULL,
  descricao          varchar(200),
  PRIMARY KEY (sequencial_produto, id_idioma)
);
CREATE TABLE morvo_pcp.familia (
  id_familia numeric(10) PRIMARY KEY,
  descricao  varchar(100)
);
CREATE TABLE morvo_pcp.grupo (
  id_grupo   numeric(10) PRIMARY KEY,
  id_familia numeric(10),
  descricao  varchar(100)
);
CREATE TABLE morvo_mat.material (
  codigo_material     numeric(10) PRIMARY KEY,
  descricao           varchar(100),
  codigo_almoxarifado numeric(6)
);
CREATE TABLE morvo_pcp.familia_materia_prima (
  id_familia      numeric(10) NOT NULL,
  codigo_material numeric(10) NOT NULL
);
-- The raw materials (products) a group is made of.
CREATE TABLE morvo_pcp.grupo_materia_prima (
  id_grupo           numeric(10) NOT NULL,
  sequencial_produto numeric(10) NOT NULL
);
-- What a product's pieces are composed with: groups listed for a product,
-- and products listed for a group.
CREATE TABLE morvo_pcp.familia_composicao_produto (
  id_familia_composicao_produto numeric(12) PRIMARY KEY,
  sequencial_produto            numeric(10),
  id_grupo_composicao           numeric(10),
  id_grupo                      numeric(10),
  sequencial_produto_composicao numeric(10)
);
CREATE TABLE morvo_mat.parametro_materiais (
  codigo_empresa       numeric(4) PRIMARY KEY,
  dias_futuros_estoque numeric(4)
);

-- Deboning weighings of a production run, and the weights returned from it.
CREATE TABLE morvo_pec.pesagem_desossa (
  id_pesagem_desossa numeric(12) PRIMARY KEY,
  id_ordem_producao  numeric(12),
  sequencial_produto numeric(10),
  peso               numeric(12,3)
);
CREATE TABLE morvo_pec.entrada_desossa_retorno (
  id_entrada_desossa_retorno numeric(12) PRIMARY KEY,
  id_ordem_producao          numeric(12),
  peso_retorno               numeric(12,3)
);

-- Cattle purchases, their slaughter lots, the animals' slaughter records and
-- their carcass weighings.
CREATE TABLE morvo_pec.ordem_compra_gado (
  id_ordem_compra_gado numeric(12) PRIMARY KEY,
  codigo_empresa       numeric(4),
  data_abate           oracle.date
);
CREATE TABLE morvo_pec.lote_abate (
  id_lote_abate        numeric(12) PRIMARY KEY,
  id_ordem_compra_gado numeric(12)
);
CREATE TABLE morvo_pec.registro_abate (
  id_registro_abate       numeric(12) PRIMARY KEY,
  id_lote_abate           numeric(12),
  codigo_empresa          numeric(4),
  cracha                  varchar(20),
  data_abate              oracle.date,
  resultado_classificacao varchar(2),
  imprimiu                numeric(1),
  segunda_via             numeric(1),
  usuario_segunda_via     varchar(30)
);
CREATE TABLE morvo_pec.carcaca_pesagem (
  id_carcaca_pesagem numeric(12) PRIMARY KEY,
  id_registro_abate  numeric(12),
  id_item_tabela_pcp numeric(12),
  peso               numeric(12,3)
);

CREATE TABLE morvo_ven.ordem_venda (
  id_ordem_venda   numeric(12) PRIMARY KEY,
  id_destino_abate numeric(10)
);

-- The return piece type per product, in a company's production parameters.
CREATE TABLE morvo_pcp.parametros_produto_retorno (
  id_parametros_produto_retorno numeric(10) PRIMARY KEY,
  id_parametros                 numeric(10),
  sequencial_produto            numeric(10),
  tipo_peca_retorno             numeric(2)
);
