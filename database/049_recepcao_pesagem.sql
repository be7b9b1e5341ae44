-- Weighing received products and raw materials: weight-range categories,
-- compositions, product lines, materials with their stock and block history.

-- Products whose standard weight is applied automatically ("A"), their
-- production tare and billing description.
ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS tipo_peso_padrao      varchar(1),
  ADD COLUMN IF NOT EXISTS tara_producao         numeric(12,3),
  ADD COLUMN IF NOT EXISTS descricao_faturamento varchar(100);

-- A category classified by weight range: the product of each range up to PESO_ATE.
CREATE SEQUENCE morvo_ven.sq_categoria_recepcao_faixa_peso;
CREATE TABLE morvo_ven.categoria_recepcao_faixa_peso (
  id_categoria_recepcao_faixa_peso numeric(12) PRIMARY KEY,
  id_categoria_recepcao_produto    numeric(10) NOT NULL REFERENCES morvo_ven.categoria_recepcao_produto,
  sequencial_produto               numeric(10) NOT NULL,
  peso_ate                         numeric(12,3) NOT NULL
);
CREATE INDEX categoria_faixa_peso ON morvo_ven.categoria_recepcao_faixa_peso (id_categoria_recepcao_produto, peso_ate);

ALTER TABLE morvo_mat.material
  ADD COLUMN IF NOT EXISTS nome       varchar(100),
  ADD COLUMN IF NOT EXISTS peso_bruto numeric(12,3);

-- Stock of a material in a warehouse; ATIVO 0 closes the warehouse for it.
CREATE TABLE morvo_mat.estoque (
  codigo_almoxarifado numeric(6) NOT NULL,
  codigo_material     numeric(10) NOT NULL,
  ativo               numeric(1) DEFAULT 1,
  PRIMARY KEY (codigo_almoxarifado, codigo_material)
);

-- Blocks ("B") and releases of a material; the latest row tells.
CREATE SEQUENCE morvo_mat.sq_historico_bloqueio_material;
CREATE TABLE morvo_mat.historico_bloqueio_material (
  id_historico_bloqueio_material numeric(12) PRIMARY KEY,
  codigo_material                numeric(10) NOT NULL,
  data                           oracle.date NOT NULL,
  tipo                           varchar(1) NOT NULL
);
CREATE INDEX historico_bloqueio_material_data ON morvo_mat.historico_bloqueio_material (codigo_material, data);

-- An EAN of one company; none: every company's.
ALTER TABLE morvo_ven.produto_ean ADD COLUMN IF NOT EXISTS codigo_empresa numeric(4);

-- The company's reception tare is a letter: "P" the product's tare, "B" no tare field.
ALTER TABLE morvo_ven.parametros
  ALTER COLUMN tara_recepcao DROP DEFAULT,
  ALTER COLUMN tara_recepcao TYPE varchar(1)
    USING CASE WHEN tara_recepcao = 0 THEN NULL ELSE tara_recepcao::text END;
