-- What the shipping station shares on the production side: boxes in stock and
-- their blocking history, lot parameters, production tables, pallets, the
-- user's production lines and the station parameters of production.
-- Tables of earlier files are extended, never redefined.

ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS expedido            numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS sequencial_pedido   numeric(12),
  ADD COLUMN IF NOT EXISTS origem_etiqueta     varchar(1),
  ADD COLUMN IF NOT EXISTS id_registro_abate   numeric(12);
CREATE INDEX IF NOT EXISTS lote_entrada_numero_caixa ON morvo_pcp.lote_entrada (numero_caixa);
CREATE INDEX IF NOT EXISTS lote_entrada_produto ON morvo_pcp.lote_entrada (sequencial_produto, codigo_almoxarifado);

-- Lot parameters: left-over lots and whether they may be shipped.
CREATE TABLE IF NOT EXISTS morvo_pcp.parametro_lote (
  id_parametro_lote     numeric(10) PRIMARY KEY
);
ALTER TABLE morvo_pcp.parametro_lote
  ADD COLUMN IF NOT EXISTS descricao             varchar(100),
  ADD COLUMN IF NOT EXISTS sobra_producao        numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS permiti_expedir_sobra numeric(1) DEFAULT 0;

-- Production orders (tables) and their items: origin ("T" tendal), contract
-- and sales order.
CREATE TABLE IF NOT EXISTS morvo_pcp.tabela_pcp (
  id_tabela_pcp  numeric(12) PRIMARY KEY
);
ALTER TABLE morvo_pcp.tabela_pcp
  ADD COLUMN IF NOT EXISTS origem         varchar(1),
  ADD COLUMN IF NOT EXISTS id_contrato    numeric(12),
  ADD COLUMN IF NOT EXISTS id_ordem_venda numeric(12);
CREATE TABLE IF NOT EXISTS morvo_pcp.item_tabela_pcp (
  id_item_tabela_pcp numeric(12) PRIMARY KEY,
  id_tabela_pcp      numeric(12) NOT NULL REFERENCES morvo_pcp.tabela_pcp
);
ALTER TABLE morvo_pcp.item_tabela_pcp
  ADD COLUMN IF NOT EXISTS id_ordem_venda numeric(12);

-- Blocks and releases of a box; the row with the latest DATA_OPERACAO decides.
CREATE SEQUENCE morvo_pcp.sq_hist_bloqueio_lote_entrada;
CREATE TABLE morvo_pcp.hist_bloqueio_lote_entrada (
  id_hist_bloqueio_lote_entrada numeric(12) PRIMARY KEY,
  id_lote_entrada               numeric(12) NOT NULL,
  data_operacao                 oracle.date NOT NULL,
  bloqueado                     numeric(1) NOT NULL,
  usuario                       varchar(30),
  motivo                        varchar(400)
);
CREATE INDEX hist_bloqueio_lote_entrada_lote
  ON morvo_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, data_operacao);

-- Pallets of boxes.
CREATE SEQUENCE IF NOT EXISTS morvo_pcp.sq_pallet;
CREATE TABLE IF NOT EXISTS morvo_pcp.pallet (
  id_pallet      numeric(12) PRIMARY KEY
);
ALTER TABLE morvo_pcp.pallet
  ADD COLUMN IF NOT EXISTS codigo_empresa numeric(4),
  ADD COLUMN IF NOT EXISTS numero_pallet  varchar(30),
  ADD COLUMN IF NOT EXISTS peso           numeric(12,3),
  ADD COLUMN IF NOT EXISTS expedido       numeric(1) DEFAULT 0;

-- Production lines: activity and stores; the users who may work on each.
ALTER TABLE morvo_pcp.linha_producao
  ADD COLUMN IF NOT EXISTS ativo                    numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS almoxarifado_materia     numeric(6),
  ADD COLUMN IF NOT EXISTS almoxarifado_producao    numeric(6),
  ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric(10);
CREATE TABLE morvo_pcp.usuario_linha_producao (
  usuario           varchar(30) NOT NULL,
  id_linha_producao numeric(10) NOT NULL REFERENCES morvo_pcp.linha_producao,
  PRIMARY KEY (usuario, id_linha_producao)
);

-- Station parameters of production.
ALTER TABLE morvo_pcp.parametros
  ADD COLUMN IF NOT EXISTS producao                      numeric(6),
  ADD COLUMN IF NOT EXISTS miudos                        numeric(6),
  ADD COLUMN IF NOT EXISTS desossa                       numeric(6),
  ADD COLUMN IF NOT EXISTS sql_codigo_barras             varchar(4000),
  ADD COLUMN IF NOT EXISTS utiliza_estocagem_producao    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS utiliza_estocagem_miudos      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tipo_mov_quarteio_entrada     numeric(4),
  ADD COLUMN IF NOT EXISTS tipo_mov_quarteio_saida       numeric(4),
  ADD COLUMN IF NOT EXISTS layout_quarteio               numeric(10),
  ADD COLUMN IF NOT EXISTS estorno_entrada               numeric(4),
  ADD COLUMN IF NOT EXISTS imprime_etiq_estoque_quartos  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS hora_inicio_dia               varchar(5),
  ADD COLUMN IF NOT EXISTS sql_carne_com_osso            varchar(4000),
  ADD COLUMN IF NOT EXISTS utiliza_quebra_frio_expedicao numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS utiliza_quarteio_expedicao    numeric(1) DEFAULT 0;

-- Movement types and the species of their related entry movement.
CREATE TABLE morvo_pcp.tipo_movimento (
  tipo_movimento            numeric(4) PRIMARY KEY,
  descricao                 varchar(100),
  especie_movimento         varchar(10),
  tipo_movimento_relacionado numeric(4)
);

-- Boxes of the first-in, first-out campaigns of a product in a company's stores:
-- key list 97 holds the boxes of the campaign asked for, or, for campaign 0, the
-- boxes of every campaign in force today, which plain first-in, first-out leaves
-- to their campaigns.
CREATE TABLE morvo_pcp.campanha_fifo (
  id_campanha_fifo numeric(10) PRIMARY KEY,
  codigo_empresa   numeric(4),
  descricao        varchar(100),
  data_inicio      oracle.date,
  data_fim         oracle.date
);
CREATE TABLE morvo_pcp.campanha_fifo_lote (
  id_campanha_fifo numeric(10) NOT NULL REFERENCES morvo_pcp.campanha_fifo,
  id_lote_entrada  numeric(12) NOT NULL,
  PRIMARY KEY (id_campanha_fifo, id_lote_entrada)
);

CREATE OR REPLACE FUNCTION morvo_pcp.pkg_lote_entrada__etiquetas_campanha_fifo(
  p_codigo_empresa double precision, p_codigo_produto varchar, p_id_campanha_fifo double precision)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  DELETE FROM morvo.clausula_in WHERE chave = 97;
  INSERT INTO morvo.clausula_in (chave, numero)
  SELECT DISTINCT 97, l.id_lote_entrada
    FROM morvo_pcp.campanha_fifo_lote c
    JOIN morvo_pcp.campanha_fifo f ON f.id_campanha_fifo = c.id_campanha_fifo
    JOIN morvo_pcp.lote_entrada l ON l.id_lote_entrada = c.id_lote_entrada
    JOIN morvo_ven.produto p ON p.sequencial_produto = l.sequencial_produto
   WHERE f.codigo_empresa = p_codigo_empresa::numeric
     AND p.codigo_produto = p_codigo_produto
     AND CASE WHEN coalesce(p_id_campanha_fifo, 0) > 0 THEN c.id_campanha_fifo = p_id_campanha_fifo::numeric
              ELSE (f.data_inicio IS NULL OR f.data_inicio::date <= current_date)
                   AND (f.data_fim IS NULL OR f.data_fim::date >= current_date) END;
END $$;
