-- Every object of the system's schemas to the application role, whichever file made it,
-- and to nobody else (150_role_password.sql); keep this file last.
DO $$
DECLARE
  s name;
BEGIN
  FOR s IN SELECT nspname FROM pg_catalog.pg_namespace
            WHERE nspname LIKE 'morvo%' AND nspname NOT IN ('morvo_cofre', 'morvo_sql') LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO "MORVO_USER"', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO "MORVO_USER"', s);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO "MORVO_USER"', s);
    EXECUTE format('REVOKE EXECUTE ON ALL ROUTINES IN SCHEMA %I FROM PUBLIC', s);
    EXECUTE format('GRANT EXECUTE ON ALL ROUTINES IN SCHEMA %I TO "MORVO_USER"', s);
  END LOOP;
END $$;

-- Routines made later (by the system's updates, by tests) follow the same rule.
ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON ROUTINES FROM PUBLIC;
ALTER DEFAULT PRIVILEGES GRANT EXECUTE ON ROUTINES TO "MORVO_USER";

GRANT SELECT ON public.all_users TO "MORVO_USER";

-- What a session needs before it has the role: enabling it, and the host's hand-over
-- rows, which are the session's own (010_morvo.sql). The hand-over is the plant's login
-- users' only ("MORVO_ACESSO", scripts/db-load): a right on it is also a right to lock
-- it, and a lock there would stop every host from starting.
GRANT USAGE ON SCHEMA morvo TO PUBLIC;
GRANT EXECUTE ON FUNCTION morvo.habilita_papel(text, text) TO PUBLIC;
REVOKE ALL ON morvo.morvo_session FROM PUBLIC;
GRANT EXECUTE ON FUNCTION morvo.morvo_session_linhas(), morvo.morvo_session_grava() TO "MORVO_ACESSO";
GRANT SELECT, INSERT, DELETE ON morvo.morvo_session TO "MORVO_ACESSO";
