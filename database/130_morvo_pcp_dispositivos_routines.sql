-- PKG_PARAMETRO_BALANCA_ITEM: the scales of a station.

-- Stores the serial port on which the scale item's scale was found.
CREATE FUNCTION morvo_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca(
  p_id_parametro_balanca_item double precision, p_porta text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  UPDATE morvo_pcp.parametro_balanca_item
     SET porta = p_porta
   WHERE id_parametro_balanca_item = p_id_parametro_balanca_item::numeric;
END $$;
