-- Oracle's one-row table takes "UPDATE DUAL SET DUMMY = DUMMY", which the older
-- list window uses as a modify statement that writes nothing while it refreshes a
-- row. orafce's DUAL is a view: this trigger takes the update, changes nothing and
-- counts its one row, as Oracle does.
CREATE FUNCTION morvo_sql.dual_sem_escrita() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  RETURN NEW;
END
$$;

CREATE TRIGGER dual_sem_escrita INSTEAD OF UPDATE ON oracle.dual
  FOR EACH ROW EXECUTE FUNCTION morvo_sql.dual_sem_escrita();

GRANT UPDATE (dummy) ON oracle.dual TO "MORVO_USER";
