-- Employees, with the permissions a user is asked for at the station (1 allows).

CREATE TABLE morvo_rh.funcionario (
  id_funcionario               numeric(10) PRIMARY KEY,
  nome                         varchar(100) NOT NULL,
  -- the database user, as Oracle names it (upper case)
  username                     varchar(30) UNIQUE,
  liberar_expedicao            numeric(1) DEFAULT 0 NOT NULL,
  permite_cliente_dev_romaneio numeric(1) DEFAULT 0 NOT NULL
);
