-- New boxes of a weighing at the shipping station: what their entry lots and
-- quartering rows carry, and the company's SIF printed on them.

CREATE SEQUENCE IF NOT EXISTS morvo_pcp.sq_quarteio;

-- A quartering row made at shipping: where the piece is stored, what was
-- weighed and by whom.
ALTER TABLE morvo_pcp.quarteio
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado      numeric(10),
  ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_produto       numeric(10),
  ADD COLUMN IF NOT EXISTS id_carcaca_pesagem       numeric(12),
  ADD COLUMN IF NOT EXISTS data_movimentacao        oracle.date,
  ADD COLUMN IF NOT EXISTS peso                     numeric(12,3),
  ADD COLUMN IF NOT EXISTS tara                     numeric(12,3),
  ADD COLUMN IF NOT EXISTS usuario_criacao          varchar(30),
  ADD COLUMN IF NOT EXISTS id_linha_producao        numeric(10),
  ADD COLUMN IF NOT EXISTS forma_pesagem            varchar(1),
  ADD COLUMN IF NOT EXISTS sequencial_pedido        numeric(12),
  ADD COLUMN IF NOT EXISTS historico_estoque        varchar(100),
  ADD COLUMN IF NOT EXISTS nome_terminal            varchar(100);
CREATE INDEX IF NOT EXISTS quarteio_lote_entrada ON morvo_pcp.quarteio (id_lote_entrada);
-- A weighing whose carcass label was not read records its row without an
-- animal (a database loaded before this allowed none).
ALTER TABLE morvo_pcp.quarteio ALTER COLUMN id_registro_abate DROP NOT NULL;

-- An entry lot made at shipping: its address and that it came from a
-- weighing (its origin is origem_etiqueta, "E" for the station's own).
ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric(10),
  ADD COLUMN IF NOT EXISTS quarteio                 numeric(1),
  ADD COLUMN IF NOT EXISTS expedicao                numeric(1);

-- The company's inspection number, printed on its boxes.
ALTER TABLE morvo_fis.empresa ADD COLUMN IF NOT EXISTS sif numeric(10);
