-- Companies and accounting.

CREATE TABLE morvo_fis.empresa (
  codigo_empresa numeric(4) PRIMARY KEY,
  razao_social   varchar(100) NOT NULL,
  nome_fantasia  varchar(60),
  cgc            varchar(18),
  logotipo       bytea
);

-- Inconsistencies an accounting run left, listed to the user and then cleared.
CREATE SEQUENCE morvo_fis.sq_inconsistencia_contabilizacao;
CREATE TABLE morvo_fis.inconsistencia_contabilizacao (
  id_inconsistencia_contabilizacao numeric(12)
    DEFAULT nextval('morvo_fis.sq_inconsistencia_contabilizacao') PRIMARY KEY,
  codigo_empresa numeric(4),
  data           oracle.date,
  chave          varchar(100),
  especie        varchar(30),
  documento      varchar(60),
  descricao_erro varchar(4000)
);
