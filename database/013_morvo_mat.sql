-- Integrations with outside systems: their APIs, resources and the log of every attempt.

CREATE TABLE morvo_mat.integracao_api (
  id_integracao_api numeric(10) PRIMARY KEY,
  nome    varchar(100) NOT NULL,
  url     varchar(500),
  usuario varchar(100),
  senha   varchar(100)
);

CREATE TABLE morvo_mat.integracao_recurso (
  id_integracao_recurso numeric(10) PRIMARY KEY,
  id_integracao_api     numeric(10) NOT NULL REFERENCES morvo_mat.integracao_api,
  nome_recurso          varchar(100) NOT NULL,
  -- for webhooks: the service path after the API's URL
  stored_procedure      varchar(200),
  frequencia            numeric(10),
  id_job                numeric(10),
  ponteiro_integracao   oracle.date,
  ultima_mensagem       varchar(100),
  resolve_automatico    numeric(1) DEFAULT 0,
  habilitado            numeric(1) DEFAULT 1
);
CREATE INDEX integracao_recurso_api ON morvo_mat.integracao_recurso (id_integracao_api);

CREATE SEQUENCE morvo_mat.sq_integracao_log;
CREATE TABLE morvo_mat.integracao_log (
  id_integracao_log     numeric(12) PRIMARY KEY,
  id_integracao_recurso numeric(10) REFERENCES morvo_mat.integracao_recurso,
  timestamp_log         oracle.date,
  identificador         varchar(100),
  chave                 varchar(100),
  situacao              varchar(100),
  json_envio            text,
  json_retorno          text,
  mensagem_retorno      text,
  resolve_integracao    numeric(1) DEFAULT 0,
  id_resolve_integracao numeric(12)
);
CREATE INDEX integracao_log_recurso ON morvo_mat.integracao_log (id_integracao_recurso, chave);
