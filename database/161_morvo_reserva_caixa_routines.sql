-- Routines the booking of a read box calls.

-- An order item's shipped quantity (count or pieces for unit items) and weight from its
-- booked rows; with p_marca 1 its boxes' stock lots are marked shipped as those rows.
CREATE OR REPLACE FUNCTION morvo_ven.pkg_item_pedido_lote__atualiza_item_pedido(p_item double precision, p_marca double precision DEFAULT 0)
RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  -- The item's row first, in a statement of its own: a station booking to the same item
  -- waits here, and the sums below (a new statement, a new snapshot) then count its lots.
  -- NO KEY: each booking's own lot already holds a key-share lock on the row (its foreign
  -- key), which a plain FOR UPDATE would wait on, two stations then waiting on each other.
  PERFORM 1 FROM morvo_ven.item_pedido WHERE sequencial_item_pedido = p_item FOR NO KEY UPDATE;
  UPDATE morvo_ven.item_pedido i
     SET quantidade_expedido = coalesce((SELECT sum(l.quantidade) FROM morvo_ven.item_pedido_lote l
                                          WHERE l.sequencial_item_pedido = i.sequencial_item_pedido), 0),
         quantidade_peso = coalesce((SELECT sum(l.peso) FROM morvo_ven.item_pedido_lote l
                                      WHERE l.sequencial_item_pedido = i.sequencial_item_pedido), 0)
   WHERE i.sequencial_item_pedido = p_item;
  IF coalesce(p_marca, 0) = 1 THEN
    UPDATE morvo_pcp.lote_entrada le
       SET expedido = 1, id_item_pedido_lote = l.id_item_pedido_lote
      FROM morvo_ven.item_pedido_lote l
     WHERE l.sequencial_item_pedido = p_item
       AND le.numero_caixa = l.numero_caixa
       AND coalesce(le.expedido, 0) = 0
       AND coalesce(le.cancelado, 0) = 0;
  END IF;
END $$;

-- Takes a pallet apart: its boxes leave it and it is closed.
CREATE OR REPLACE FUNCTION morvo_pcp.pkg_pallet__desmontar_pallet(p_id_pallet double precision, p_expedicao double precision DEFAULT 0)
RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM morvo_pcp.pallet WHERE id_pallet = p_id_pallet) THEN
    RAISE EXCEPTION 'Pallet % não encontrado.', p_id_pallet;
  END IF;
  UPDATE morvo_pcp.lote_entrada SET id_pallet = NULL WHERE id_pallet = p_id_pallet;
  UPDATE morvo_pcp.pallet SET situacao = 'E' WHERE id_pallet = p_id_pallet;
END $$;

-- Replication mode of the session: rows written in it are not sent to other plants.
CREATE OR REPLACE FUNCTION morvo.pkg_rpl__enable_replication_mode() RETURNS void
  LANGUAGE sql AS $$ SELECT set_config('morvo.replicacao', '1', false) $$;
CREATE OR REPLACE FUNCTION morvo.pkg_rpl__disable_replication_mode() RETURNS void
  LANGUAGE sql AS $$ SELECT set_config('morvo.replicacao', '0', false) $$;
