-- Recording a received box: hooks, label languages, product lines and the
-- products that may share a pallet, packagings, and the box row the database
-- writes for every received item.

-- A hook carries several pieces of one product and has a row and a label of its own.
CREATE SEQUENCE morvo_pcp.sq_gancheira;
CREATE TABLE morvo_pcp.gancheira (
  id_gancheira             numeric(12) PRIMARY KEY,
  sequencial_produto       numeric(10),
  id_endereco_almoxarifado numeric(12),
  id_linha_producao        numeric(10),
  data_criacao             oracle.date,
  usuario_criacao          varchar(30),
  data_desmontagem         oracle.date,
  usuario_desmontagem      varchar(30)
);

-- Languages of the box labels.
CREATE TABLE morvo_pcp.idioma (
  id_idioma numeric(4) PRIMARY KEY,
  descricao varchar(60)
);

-- Product lines as the labels and pallets see them: ORIGEM "T" tendal, "E"/"I"
-- industrialised; VALIDA_PALLETIZACAO_EXPEDICAO 1 puts boxes on the automatic pallet.
CREATE TABLE morvo_ven.linha (
  sequencial_linha              numeric(10) PRIMARY KEY,
  descricao                     varchar(100),
  origem                        varchar(1),
  valida_palletizacao_expedicao numeric(1) DEFAULT 0
);

-- A child product may go on a pallet of its parent.
CREATE TABLE morvo_ven.produto_similar_pallet (
  sequencial_produto       numeric(10) NOT NULL,
  sequencial_produto_filho numeric(10) NOT NULL,
  PRIMARY KEY (sequencial_produto_filho, sequencial_produto)
);

CREATE TABLE IF NOT EXISTS morvo_ven.embalagem (
  id_embalagem numeric(10) PRIMARY KEY,
  descricao    varchar(60),
  peso         numeric(12,3) DEFAULT 0
);

-- SEM_CODIGO_BARRAS 1: the product's boxes get no box row and no box label.
ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS sequencial_linha    numeric(10),
  ADD COLUMN IF NOT EXISTS sem_codigo_barras   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS produto_utiliza_rfid numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_embalagem        numeric(10);

ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS id_item_pedido_lote numeric(12),
  ADD COLUMN IF NOT EXISTS id_gancheira        numeric(12);
CREATE INDEX IF NOT EXISTS lote_entrada_item_recepcao ON morvo_pcp.lote_entrada (id_item_recepcao_produto);
CREATE INDEX IF NOT EXISTS item_recepcao_produto_caixa
  ON morvo_ven.item_recepcao_produto (id_recepcao_produto, sequencial_produto, numero_caixa);

ALTER TABLE morvo_ven.consistencia_item_recepcao
  ADD COLUMN IF NOT EXISTS numero_caixa varchar(60);

-- The storage address of a reception destination, where its hooks hang.
ALTER TABLE morvo_ven.destino_recepcao_produto
  ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric(12);
CREATE OR REPLACE VIEW morvo_ven.v_destino_recepcao_produto_mat AS
  SELECT d.id_destino_recepcao_produto, d.codigo_destino, d.descricao, d.ativo, d.id_camara,
         d.id_endereco_almoxarifado
    FROM morvo_ven.destino_recepcao_produto d;

-- Label layouts belong to a company (the layout field of the detail window
-- offers the company's active ones).
ALTER TABLE morvo_ven.layout_exp ADD COLUMN IF NOT EXISTS codigo_empresa numeric(4);
