-- Every object of the system's schemas to the application role, whichever file made it;
-- keep this file last.
DO $$
DECLARE
  s name;
BEGIN
  FOR s IN SELECT nspname FROM pg_catalog.pg_namespace
            WHERE nspname LIKE 'morvo%' AND nspname <> 'morvo_cofre' LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO "MORVO_USER"', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO "MORVO_USER"', s);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO "MORVO_USER"', s);
    EXECUTE format('GRANT EXECUTE ON ALL ROUTINES IN SCHEMA %I TO "MORVO_USER"', s);
  END LOOP;
END $$;

GRANT SELECT ON public.all_users TO "MORVO_USER";

-- The host writes the session parameters before it sets any role.
GRANT USAGE ON SCHEMA morvo TO PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.morvo_session TO PUBLIC;
