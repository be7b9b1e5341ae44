-- Closing a reception: the history of its inconsistencies, what the closing checks and
-- the reception's reports read.

-- One row per difference between the boxes announced (or shipped, for a stock return)
-- and the boxes received; unjustified while JUSTIFICADO = 0.
CREATE SEQUENCE morvo_ven.sq_historico_recepcao_produto;
ALTER TABLE morvo_ven.historico_recepcao_produto
  ADD COLUMN IF NOT EXISTS id_item_recepcao_produto      numeric(12),
  ADD COLUMN IF NOT EXISTS id_consistencia_item_recepcao numeric(12),
  ADD COLUMN IF NOT EXISTS id_item_pedido_lote           numeric(12),
  ADD COLUMN IF NOT EXISTS justificativa                 varchar(200),
  ADD COLUMN IF NOT EXISTS data_justificativa            oracle.date;
CREATE INDEX historico_recepcao_produto_recepcao ON morvo_ven.historico_recepcao_produto (id_recepcao_produto);

-- The boxes a transfer document announces.
ALTER TABLE morvo_ven.consistencia_item_recepcao
  ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
  ADD COLUMN IF NOT EXISTS numero_caixa       varchar(60),
  ADD COLUMN IF NOT EXISTS data_producao      oracle.date,
  ADD COLUMN IF NOT EXISTS peso               numeric(12, 3);

-- The boxes shipped on an order: their product and weight.
ALTER TABLE morvo_ven.item_pedido ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10);
ALTER TABLE morvo_ven.item_pedido_lote ADD COLUMN IF NOT EXISTS peso numeric(12, 3);
ALTER TABLE morvo_pcp.lote_entrada ADD COLUMN IF NOT EXISTS data_producao oracle.date;

-- A label read without all its data, to be completed later.
ALTER TABLE morvo_ven.item_recepcao_produto ADD COLUMN IF NOT EXISTS incompleta numeric(1) DEFAULT 0;

ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS utiliza_atualizacao_etq_recp numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS peso_liquido                 numeric(12, 3),
  ADD COLUMN IF NOT EXISTS especie_volume               varchar(30);

-- Raw materials (the reception's material rows point here).
ALTER TABLE morvo_mat.material
  ADD COLUMN IF NOT EXISTS nome                  varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida varchar(6),
  ADD COLUMN IF NOT EXISTS peso_liquido          numeric(12, 3),
  ADD COLUMN IF NOT EXISTS sequencial_produto    numeric(10);

-- The items of an entry invoice, compared with what was received.
CREATE TABLE IF NOT EXISTS morvo_mat.item_nota_entrada (
  sequencial_item_nota_entrada numeric(12) PRIMARY KEY,
  sequencial_nota_entrada      numeric(12) NOT NULL REFERENCES morvo_mat.nota_entrada,
  codigo_material              numeric(10),
  codigo_almoxarifado          numeric(6),
  quantidade                   numeric(12, 3),
  peso                         numeric(12, 4),
  tolerancia                   numeric(7, 4) DEFAULT 0
);
CREATE INDEX IF NOT EXISTS item_nota_entrada_nota ON morvo_mat.item_nota_entrada (sequencial_nota_entrada);
