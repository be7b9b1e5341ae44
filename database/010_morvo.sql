-- Shared tables of schema MORVO.

-- Parameters the host hands to a plug-in on its own session (rows named "*BDE*<name>").
-- They hold the user's password, so they live in a temporary table of the session that
-- wrote them: no other session sees or plants rows there, and they never reach the WAL
-- or the data files. morvo.morvo_session is the name both sides use; its rows are those
-- of the calling session's pg_temp.morvo_session, made at the first insert. A host may
-- write them before it sets any role, so the plant's login users may use the view
-- (990_grants.sql); another of them can at most lock it, which the hand-over's lock
-- time-out turns into an error. A role outside them has no right on it, so no lock.
CREATE FUNCTION morvo.morvo_session_linhas()
RETURNS TABLE (name varchar(100), c_value varchar(4000), n_value numeric)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF to_regclass('pg_temp.morvo_session') IS NOT NULL THEN
    RETURN QUERY SELECT s.name, s.c_value, s.n_value FROM pg_temp.morvo_session s;
  END IF;
END
$$;

CREATE VIEW morvo.morvo_session AS SELECT * FROM morvo.morvo_session_linhas();

CREATE FUNCTION morvo.morvo_session_grava() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    IF to_regclass('pg_temp.morvo_session') IS NULL THEN
      CREATE TEMP TABLE morvo_session (
        name    varchar(100) NOT NULL,
        c_value varchar(4000),
        n_value numeric
      );
      -- Written before or after the role is set, read with or without it.
      EXECUTE format('GRANT SELECT, INSERT, DELETE ON pg_temp.morvo_session TO %I, %I',
                     session_user, 'MORVO_USER');
    END IF;
    INSERT INTO pg_temp.morvo_session VALUES (NEW.name, NEW.c_value, NEW.n_value);
    RETURN NEW;
  END IF;
  IF to_regclass('pg_temp.morvo_session') IS NOT NULL THEN
    DELETE FROM pg_temp.morvo_session s
     WHERE s.name = OLD.name AND s.c_value IS NOT DISTINCT FROM OLD.c_value
       AND s.n_value IS NOT DISTINCT FROM OLD.n_value;
  END IF;
  RETURN OLD;
END
$$;

CREATE TRIGGER morvo_session_grava INSTEAD OF INSERT OR DELETE ON morvo.morvo_session
  FOR EACH ROW EXECUTE FUNCTION morvo.morvo_session_grava();

-- The system's configuration: one row, one column per setting.
-- Later code adds the columns it reads.
CREATE TABLE morvo.config_morvo (
  id_config_morvo numeric(1) DEFAULT 1 PRIMARY KEY CHECK (id_config_morvo = 1)
);

-- Key lists for "IN (SELECT ... FROM MORVO.CLAUSULA_IN WHERE CHAVE = n)" conditions: a row
-- holds one value of list CHAVE in the column that fits its type.
CREATE TABLE morvo.clausula_in (
  chave    numeric(10) NOT NULL,
  numero   numeric,
  data     oracle.date,
  caracter varchar(4000)
);
CREATE INDEX clausula_in_chave ON morvo.clausula_in (chave);

-- Every label text read at a station, when the company logs them.
CREATE SEQUENCE morvo.sq_log_leitura_etiqueta;
CREATE TABLE morvo.log_leitura_etiqueta (
  id_log_leitura_etiqueta numeric(12) PRIMARY KEY,
  usuario  varchar(30),
  data     oracle.date,
  terminal varchar(100),
  codbar   varchar(4000),
  chave    varchar(100),
  processo varchar(20)
);

-- What a database user may not do in the maintenance windows (1 forbids).
-- A user without a row may do everything.
CREATE TABLE morvo.direito_usuario (
  usuario   varchar(30) PRIMARY KEY,
  no_insert numeric(1) DEFAULT 0 NOT NULL,
  no_update numeric(1) DEFAULT 0 NOT NULL,
  no_delete numeric(1) DEFAULT 0 NOT NULL
);
