-- The application role's password. Oracle checks "SET ROLE x IDENTIFIED BY pw" itself;
-- here the client asks morvo.check_role_password first. The database keeps only a salted
-- hash, which scripts/db-load writes from the setting, in a table no user can read.

CREATE TABLE morvo_cofre.senha_papel (
  papel varchar(128) PRIMARY KEY,
  hash  text NOT NULL
);
REVOKE ALL ON morvo_cofre.senha_papel FROM PUBLIC;

-- True when the password is the role's and the user who logged in may set the role.
CREATE FUNCTION morvo.check_role_password(role text, password text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce((
    SELECT s.hash = public.crypt($2, s.hash)
      FROM morvo_cofre.senha_papel s
      JOIN pg_catalog.pg_roles r ON r.rolname = s.papel
     WHERE s.papel = $1
       AND pg_catalog.pg_has_role(session_user, r.oid, 'MEMBER')), false)
$$;
REVOKE ALL ON FUNCTION morvo.check_role_password(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION morvo.check_role_password(text, text) TO PUBLIC;
