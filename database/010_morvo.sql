-- Shared tables of schema MORVO.

-- Parameters the host hands to a plug-in on its own session (rows named "*BDE*<name>").
-- The host writes them before any role is set, so every user may use the table.
CREATE TABLE morvo.morvo_session (
  name    varchar(100) NOT NULL,
  c_value varchar(4000),
  n_value numeric
);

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
