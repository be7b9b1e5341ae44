-- Booking a read box at the shipping station: what the booked row records, the stock
-- lot's link to it, and the order items that lie in an export container.

ALTER TABLE morvo_ven.item_pedido_lote
  ADD COLUMN IF NOT EXISTS id_lote                    varchar(60),
  ADD COLUMN IF NOT EXISTS data_producao              oracle.date,
  ADD COLUMN IF NOT EXISTS importado                  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS data_movimentacao          oracle.date,
  ADD COLUMN IF NOT EXISTS nome_terminal              varchar(100),
  ADD COLUMN IF NOT EXISTS id_item_pedido_lote_capote numeric(12),
  ADD COLUMN IF NOT EXISTS tara                       numeric(12, 3),
  ADD COLUMN IF NOT EXISTS id_registro_abate_capote   numeric(12),
  ADD COLUMN IF NOT EXISTS id_item_prateleira         numeric(12);
CREATE INDEX IF NOT EXISTS item_pedido_lote_caixa ON morvo_ven.item_pedido_lote (numero_caixa);

-- The booked row a stock lot was shipped as, and the weight confirmed at shipping.
ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS id_item_pedido_lote numeric(12),
  ADD COLUMN IF NOT EXISTS peso_expedido       numeric(12, 3),
  ADD COLUMN IF NOT EXISTS peso_base_quebra    numeric(12, 3);

-- Order items packed into a container of an export order.
CREATE TABLE IF NOT EXISTS morvo_ven.container_produto (
  sequencial_pedido      numeric(12) NOT NULL,
  numero_container       varchar(60) NOT NULL,
  sequencial_item_pedido numeric(12) NOT NULL,
  PRIMARY KEY (sequencial_pedido, numero_container, sequencial_item_pedido)
);

-- What an order item asks of the boxes shipped on it.
ALTER TABLE morvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS permite_carregar_producao_dia numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS desativar_contrato            numeric(1) DEFAULT 0;

-- Shipping criteria of an order item: by production date ('P'), validity date ('V') or
-- lot ('L'), each row with the boxes it allows.
CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_criterio_expedicao;

-- A product's own shipping weight limits, on the gross ('B') or the net ('L') weight.
ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS validar_limite_peso numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tipo_limite_peso    varchar(1),
  ADD COLUMN IF NOT EXISTS peso_exped_minimo   numeric(12, 3),
  ADD COLUMN IF NOT EXISTS peso_exped_maximo   numeric(12, 3);

ALTER TABLE morvo_ven.parametros
  ADD COLUMN IF NOT EXISTS peso_minimo_expedicao numeric(6, 2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS peso_maximo_expedicao numeric(6, 2) DEFAULT 0;
