-- PKG_LAYOUT_EXP: export label layouts.

-- Records that a label layout was used now.
CREATE FUNCTION morvo_ven.pkg_layout_exp__setar_data_utilizacao(p_id_layout_exp double precision)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  UPDATE morvo_ven.layout_exp
     SET data_utilizacao = oracle.sysdate()
   WHERE id_layout_exp = p_id_layout_exp::numeric;
END $$;
