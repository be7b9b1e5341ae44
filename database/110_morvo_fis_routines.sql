-- PKG_INCONSISTENCIA_CONTABIL: the accounting run's inconsistencies.

-- The accounting run of this database writes its inconsistencies straight into
-- MORVO_FIS.INCONSISTENCIA_CONTABILIZACAO, so nothing is left to move here.
CREATE FUNCTION morvo_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  RETURN;
END $$;

-- Forgets the inconsistencies once the user has seen them.
CREATE FUNCTION morvo_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  DELETE FROM morvo_fis.inconsistencia_contabilizacao;
END $$;
