-- GRF picture packages: pictures that label templates refer to, sent to a
-- printer before it prints with a layout; each sending is logged.
CREATE TABLE morvo_pcp.pacote_grf (
  id_pacote_grf numeric(10) PRIMARY KEY,
  descricao     varchar(100) NOT NULL
);

CREATE TABLE morvo_pcp.arquivos_grf (
  id_arquivos_grf numeric(10) PRIMARY KEY,
  id_pacote_grf   numeric(10) NOT NULL REFERENCES morvo_pcp.pacote_grf,
  nome_arquivo    varchar(100) NOT NULL,
  arquivo         text
);

-- The packages a label layout needs.
CREATE TABLE morvo_ven.layout_exp_grf (
  id_layout_exp numeric(10) NOT NULL REFERENCES morvo_ven.layout_exp,
  id_pacote_grf numeric(10) NOT NULL REFERENCES morvo_pcp.pacote_grf,
  PRIMARY KEY (id_layout_exp, id_pacote_grf)
);

CREATE SEQUENCE morvo_pcp.sq_arquivos_grf_impressao;
CREATE TABLE morvo_pcp.arquivos_grf_impressao (
  id_arquivos_grf_impressao numeric(12) PRIMARY KEY,
  id_arquivos_grf           numeric(10),
  descricao_pacote          varchar(100),
  nome_arquivo              varchar(100),
  data_impressao            oracle.date,
  usuario_impressao         varchar(30),
  estacao_trabalho          varchar(100),
  porta_impressao           varchar(255)
);
