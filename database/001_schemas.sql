-- The management system's schemas. Oracle's unquoted upper-case names fold to these.
CREATE SCHEMA morvo;
CREATE SCHEMA morvo_ven;
CREATE SCHEMA morvo_pcp;
CREATE SCHEMA morvo_mat;
CREATE SCHEMA morvo_pec;
CREATE SCHEMA morvo_fis;
CREATE SCHEMA morvo_fin;
CREATE SCHEMA morvo_rh;
CREATE SCHEMA morvo_pdv;
CREATE SCHEMA morvo_nfe;
CREATE SCHEMA morvo_fro;

-- Secrets of the database itself (role password hashes): granted to nobody.
CREATE SCHEMA morvo_cofre;
REVOKE ALL ON SCHEMA morvo_cofre FROM PUBLIC;

-- Oracle's dictionary view of the database users, for the lookups the system makes.
-- PostgreSQL does not record when a role was created.
CREATE VIEW public.all_users AS
SELECT r.rolname::varchar(128) AS username,
       r.oid::bigint::numeric AS user_id,
       NULL::oracle.date AS created
  FROM pg_catalog.pg_roles r
 WHERE r.rolcanlogin;
