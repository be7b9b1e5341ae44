-- Cities and postal codes, filled from the postal-code service's answers when missing.

CREATE SEQUENCE morvo_fin.sq_cidade;

CREATE TABLE morvo_fin.cidade (
  id_cidade             numeric(10) PRIMARY KEY,
  codigo                numeric(10) NOT NULL,
  descricao             varchar(100) NOT NULL,
  uf                    varchar(2) NOT NULL,
  -- the municipality's IBGE code
  codigo_municipio_ibge numeric(7)
);
CREATE INDEX cidade_uf_descricao ON morvo_fin.cidade (uf, descricao);

CREATE TABLE morvo_fin.cep (
  -- as 99999-999
  cep           varchar(9) PRIMARY KEY,
  logradouro    varchar(200),
  codigo_cidade numeric(10) NOT NULL REFERENCES morvo_fin.cidade (id_cidade),
  bairro        varchar(100)
);
