-- Sales: entities (customers and suppliers) and export label layouts.

CREATE TABLE morvo_ven.entidade (
  id_entidade   numeric(10) PRIMARY KEY,
  nome          varchar(100) NOT NULL,
  nome_fantasia varchar(60),
  cpf_cnpj      varchar(18),
  ativa         numeric(1) DEFAULT 1 NOT NULL
);

CREATE TABLE morvo_ven.layout_exp (
  id_layout_exp   numeric(10) PRIMARY KEY,
  descricao       varchar(100),
  data_utilizacao oracle.date
);
