-- The application role guards the system's rights, as Oracle's password-protected role does.
--
-- Every right on the system's tables, sequences and routines goes to "MORVO_USER" alone
-- (990_grants.sql). No login user is a member of it, so none inherits those rights and a
-- plain SET ROLE "MORVO_USER" is refused. A plant user is a member of "MORVO_ACESSO", which
-- carries no right of its own: it only says who may enable the role.
--
-- morvo.habilita_papel(role, password) runs with the rights of morvo_porteiro, which holds
-- the role WITH ADMIN OPTION and nothing else. It checks the password against the salted
-- hash in morvo_cofre.senha_papel (the only copy the database keeps) and then grants the
-- role to the session's user inside the caller's transaction, noting it in
-- morvo_cofre.papel_habilitado. A deferred trigger there revokes the grant when that
-- transaction commits, and a rollback takes the grant with it, so no other session ever
-- sees the membership. The caller runs SET ROLE in between; the role then stays in effect
-- for the session, and leaving it (SET ROLE NONE) needs the password again to come back:
--   BEGIN; SELECT morvo.habilita_papel('MORVO_USER', pw); SET ROLE "MORVO_USER"; COMMIT;
-- platform/db runs exactly this for Oracle's SET ROLE x IDENTIFIED BY pw.
--
-- The roles are cluster-wide and made by scripts/db-load.

CREATE TABLE morvo_cofre.senha_papel (
  papel     varchar(128) PRIMARY KEY,
  hash      text NOT NULL,
  concessao varchar(128) NOT NULL DEFAULT 'MORVO_ACESSO'  -- whose members may enable it
);
REVOKE ALL ON morvo_cofre.senha_papel FROM PUBLIC;

CREATE TABLE morvo_cofre.papel_habilitado (
  papel   name NOT NULL,
  usuario name NOT NULL
);
REVOKE ALL ON morvo_cofre.papel_habilitado FROM PUBLIC;

GRANT USAGE ON SCHEMA morvo_cofre TO morvo_porteiro;
GRANT SELECT ON morvo_cofre.senha_papel TO morvo_porteiro;
GRANT SELECT, INSERT, DELETE ON morvo_cofre.papel_habilitado TO morvo_porteiro;

-- True when the password is the role's and the user who logged in may enable it; the role is
-- then the session user's until the transaction ends.
CREATE FUNCTION morvo.habilita_papel(role text, password text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  ok boolean;
BEGIN
  SELECT s.hash = public.crypt(password, s.hash) INTO ok
    FROM morvo_cofre.senha_papel s
   WHERE s.papel = role
     AND pg_catalog.pg_has_role(session_user, s.concessao, 'MEMBER');
  IF NOT coalesce(ok, false) THEN
    RETURN false;
  END IF;
  IF NOT pg_catalog.pg_has_role(session_user, role, 'MEMBER') THEN
    EXECUTE format('GRANT %I TO %I', role, session_user);
    INSERT INTO morvo_cofre.papel_habilitado (papel, usuario) VALUES (role, session_user);
  END IF;
  RETURN true;
END
$$;
ALTER FUNCTION morvo.habilita_papel(text, text) OWNER TO morvo_porteiro;
REVOKE ALL ON FUNCTION morvo.habilita_papel(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION morvo.habilita_papel(text, text) TO PUBLIC;

CREATE FUNCTION morvo_cofre.revoga_papel() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  EXECUTE format('REVOKE %I FROM %I', NEW.papel, NEW.usuario);
  DELETE FROM morvo_cofre.papel_habilitado WHERE papel = NEW.papel AND usuario = NEW.usuario;
  RETURN NULL;
END
$$;
ALTER FUNCTION morvo_cofre.revoga_papel() OWNER TO morvo_porteiro;
REVOKE ALL ON FUNCTION morvo_cofre.revoga_papel() FROM PUBLIC;

CREATE CONSTRAINT TRIGGER revoga_ao_fim AFTER INSERT ON morvo_cofre.papel_habilitado
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION morvo_cofre.revoga_papel();
