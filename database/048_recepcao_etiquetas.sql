-- Box labels at reception: the plant's own labels checked against the boxes a
-- document announces, and suppliers' labels read by the supplier's layout.

-- The expected boxes of a document: an order's, with their pieces.
ALTER TABLE morvo_ven.consistencia_item_recepcao
  ADD COLUMN IF NOT EXISTS sequencial_pedido numeric(12),
  ADD COLUMN IF NOT EXISTS quantidade        numeric(12, 3);

-- The items of an entry invoice, each into its warehouse.
ALTER TABLE morvo_mat.nota_entrada ADD COLUMN IF NOT EXISTS data_emissao oracle.date;
CREATE TABLE IF NOT EXISTS morvo_mat.item_entrada (
  sequencial_item_entrada numeric(12) PRIMARY KEY,
  sequencial_nota_entrada numeric(12) NOT NULL REFERENCES morvo_mat.nota_entrada,
  codigo_material         numeric(10),
  codigo_almoxarifado     numeric(6),
  quantidade              numeric(12, 3)
);

-- A supplier's own code of a material.
CREATE TABLE IF NOT EXISTS morvo_mat.material_fornecedor (
  codigo_fornecedor          numeric(10) NOT NULL REFERENCES morvo_mat.fornecedor,
  codigo_material            numeric(10) NOT NULL,
  codigo_material_fornecedor numeric(20) NOT NULL,
  PRIMARY KEY (codigo_fornecedor, codigo_material_fornecedor)
);
CREATE OR REPLACE VIEW morvo_mat.v_material_fornecedor AS
  SELECT m.codigo_fornecedor, m.codigo_material, m.codigo_material_fornecedor, f.id_entidade, e.codigo_entidade
    FROM morvo_mat.material_fornecedor m
    JOIN morvo_mat.fornecedor f ON f.codigo_fornecedor = m.codigo_fornecedor
    JOIN morvo_ven.entidade e ON e.id_entidade = f.id_entidade;

-- A supplier's label layout, one per label length, and its fields.
CREATE TABLE IF NOT EXISTS morvo_mat.codbar_fornecedor (
  id_codbar_fornecedor         numeric(10) PRIMARY KEY,
  codigo_fornecedor            numeric(10) NOT NULL REFERENCES morvo_mat.fornecedor,
  tamanho_codbar               numeric(4) NOT NULL,
  permite_leitura_etq_repetida numeric(1) DEFAULT 0
);
-- TIPO: "C" read from the label, "M" confirmed by the operator, "D" CASO_NULO.
-- FORMATO: a date's letters (D day, M month, any other a year digit) or a
-- number's decimals.
CREATE TABLE IF NOT EXISTS morvo_mat.codbar_fornecedor_campo (
  id_codbar_fornecedor_campo numeric(10) PRIMARY KEY,
  id_codbar_fornecedor       numeric(10) NOT NULL REFERENCES morvo_mat.codbar_fornecedor,
  campo                      varchar(30) NOT NULL,
  posicao                    numeric(4),
  tamanho                    numeric(4),
  tipo                       varchar(1),
  formato                    varchar(20),
  caso_nulo                  varchar(60),
  calcula_campo              numeric(1) DEFAULT 0
);

-- A tracked piece by its slaughter sequence and side.
ALTER TABLE morvo_pcp.recepcao_item_rastreado
  ADD COLUMN IF NOT EXISTS sequencia_abate numeric(10),
  ADD COLUMN IF NOT EXISTS banda           numeric(1);
