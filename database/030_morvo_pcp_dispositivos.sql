-- The station's devices: scale models, per-workstation device parameters and their scales,
-- the RFID antennas and the tags they read, and the few rows the tags are linked to.

-- Scale models and the frame routine that reads them.
CREATE TABLE morvo_pcp.balanca (
  id_balanca                 numeric(10) PRIMARY KEY,
  nome_modelo_balanca        varchar(60),
  rotina                     varchar(1),
  forma_envio_peso           numeric(2),
  posicao_inicio_seq_pesagem numeric(4),
  tamanho_seq_pesagem        numeric(4)
);

-- RFID antennas; tipo_comunicacao 'T' is TCP.
CREATE TABLE morvo_pcp.antena_rfid (
  id_antena_rfid   numeric(10) PRIMARY KEY,
  descricao        varchar(60),
  tipo_comunicacao varchar(1),
  modelo_leitor    numeric(2),
  codigo_antena    numeric(4),
  tempo_leitura    numeric(10),
  delimitador_rfid varchar(10),
  tamanho_tag      numeric(6),
  ip               varchar(60),
  porta            numeric(5)
);

-- One row per station (its name as the workstation reports it) and company: the readers,
-- pH reader, classifier, printer ports, RFID and spooler, and the default scale settings.
CREATE SEQUENCE morvo_pcp.sq_parametro_balanca;
CREATE TABLE morvo_pcp.parametro_balanca (
  id_parametro_balanca          numeric(10) PRIMARY KEY,
  estacao                       varchar(100) NOT NULL,
  codigo_empresa                numeric(4) NOT NULL,
  balanca                       varchar(60),
  armazena_buffer               numeric(1),
  porta                         varchar(20),
  sleep                         numeric(6),
  caracter_estab                varchar(10),
  caracter_zerada               varchar(10),
  mascara_string_peso           varchar(30),
  utiliza_estabilizacao_balanca numeric(1),
  utiliza_estabilizacao_balancao numeric(1),
  tamanho_string                numeric(4),
  numero_decimais               numeric(2),
  inicio_string                 numeric(3),
  fim_string                    numeric(3),
  posicoes_peso                 numeric(4),
  posicoes_estab                numeric(4),
  quantidade_verificacao_peso   numeric(4),
  variacao_verificacao_peso     numeric(10,3),
  bits_segundos                 numeric(7),
  bits_dados                    numeric(1),
  bits_parada                   numeric(2,1),
  paridade                      varchar(20),
  controle_fluxo                varchar(20),
  intervalo_peso                numeric(6),
  casas_decimais_arredonda_peso numeric(2),
  porta_leitor                  varchar(20),
  tipo_leitor                   varchar(1),
  string_inicio_leitor          varchar(20),
  string_fim_leitor             varchar(20),
  bits_segundos_leitor          numeric(7),
  bits_dados_leitor             numeric(1),
  bits_parada_leitor            numeric(2,1),
  paridade_leitor               varchar(20),
  controle_fluxo_leitor         varchar(20),
  enviar_feedback_leitor_serial numeric(1),
  ativa_leitor_2                numeric(1),
  porta_leitor_2                varchar(20),
  tipo_leitor_2                 varchar(1),
  string_inicio_leitor_2        varchar(20),
  string_fim_leitor_2           varchar(20),
  bits_segundos_leitor_2        numeric(7),
  bits_dados_leitor_2           numeric(1),
  bits_parada_leitor_2          numeric(2,1),
  paridade_leitor_2             varchar(20),
  controle_fluxo_leitor_2       varchar(20),
  env_feedback_leitor_serial_2  numeric(1),
  tamanho_string_leitor_2       numeric(4),
  porta_leitor_ph               varchar(20),
  tipo_leitor_ph                varchar(1),
  bits_segundos_leitor_ph       numeric(7),
  bits_dados_leitor_ph          numeric(1),
  bits_parada_leitor_ph         numeric(2,1),
  paridade_leitor_ph            varchar(20),
  controle_fluxo_leitor_ph      varchar(20),
  utiliza_leitor_ph             numeric(1),
  string_inicio_leitor_ph       varchar(20),
  string_fim_leitor_ph          varchar(20),
  tamanho_medicao_ph            numeric(4),
  posicao_inicio_medicao_ph     numeric(4),
  numero_decimais_medicao_ph    numeric(2),
  tamanho_string_leitor_ph      numeric(4),
  usa_spool_impressao_etiqueta  numeric(1),
  terminal_sem_porta_serial     numeric(1),
  utiliza_rfid                  numeric(1),
  id_antena_rfid                numeric(10) REFERENCES morvo_pcp.antena_rfid,
  equip_clas_utiliza            numeric(1),
  equip_clas_confirmacao_auto   numeric(1),
  equip_clas_carc_ini_str       varchar(20),
  equip_clas_carc_fim_str       varchar(20),
  equip_clas_porta              varchar(20),
  equip_clas_bits_segundos      numeric(7),
  equip_clas_bits_dados         numeric(1),
  equip_clas_bits_parada        numeric(2,1),
  equip_clas_paridade           varchar(20),
  equip_clas_controle_fluxo     varchar(20),
  equip_clas_inicio_toucinho    numeric(4),
  equip_clas_tamanho_toucinho   numeric(4),
  equip_clas_inicio_lombo       numeric(4),
  equip_clas_tamanho_lombo      numeric(4),
  equip_clas_inicio_pcm         numeric(4),
  equip_clas_tamanho_pcm        numeric(4),
  trocar_prod_balanca_zerada    numeric(1),
  porta_impressora_1            varchar(100),
  porta_impressora_2            varchar(100),
  resolucao_impressora_zebra    varchar(10),
  terminal_dif                  numeric(1),
  UNIQUE (estacao, codigo_empresa)
);

-- The scales of a station; padrao 1 marks its default scale. Null settings fall back to the
-- station's (or, for the sequence settings, to the model's).
CREATE SEQUENCE morvo_pcp.sq_parametro_balanca_item;
CREATE TABLE morvo_pcp.parametro_balanca_item (
  id_parametro_balanca_item     numeric(10) PRIMARY KEY,
  id_parametro_balanca          numeric(10) NOT NULL REFERENCES morvo_pcp.parametro_balanca,
  id_balanca                    numeric(10) REFERENCES morvo_pcp.balanca,
  descricao_balanca             varchar(100),
  padrao                        numeric(1),
  comunicacao                   varchar(1),
  ip                            varchar(60),
  ip_porta                      numeric(5),
  detectar_porta_serial         numeric(1),
  tamanho_buffer                numeric(4),
  comando_leitura_balanca       numeric(4),
  protocolo_captura_peso        numeric(2),
  armazena_buffer               numeric(1),
  porta                         varchar(20),
  sleep                         numeric(6),
  caracter_estab                varchar(10),
  caracter_zerada               varchar(10),
  mascara_string_peso           varchar(30),
  utiliza_estabilizacao_balanca numeric(1),
  tamanho_string                numeric(4),
  numero_decimais               numeric(2),
  inicio_string                 numeric(3),
  fim_string                    numeric(3),
  posicoes_peso                 numeric(4),
  posicoes_estab                numeric(4),
  quantidade_verificacao_peso   numeric(4),
  variacao_verificacao_peso     numeric(10,3),
  bits_segundos                 numeric(7),
  bits_dados                    numeric(1),
  bits_parada                   numeric(2,1),
  paridade                      varchar(20),
  controle_fluxo                varchar(20),
  intervalo_peso                numeric(6),
  casas_decimais_arredonda_peso numeric(2),
  forma_envio_peso              numeric(2),
  posicao_inicio_seq_pesagem    numeric(4),
  tamanho_seq_pesagem           numeric(4)
);
CREATE INDEX parametro_balanca_item_estacao ON morvo_pcp.parametro_balanca_item (id_parametro_balanca);

-- Cold rooms.
CREATE TABLE morvo_mat.camara (
  id_camara      numeric(10) PRIMARY KEY,
  codigo_empresa numeric(4),
  descricao      varchar(100)
);

-- Boxes in stock (the columns the device code reads; the reception adds its own).
CREATE TABLE morvo_pcp.lote_entrada (
  id_lote_entrada numeric(12) PRIMARY KEY,
  codigo_empresa  numeric(4),
  numero_caixa    varchar(60),
  id_camara       numeric(10) REFERENCES morvo_mat.camara
);

-- Openings of a cold room and the slaughter records stored in it.
CREATE TABLE morvo_pec.historico_abertura_camara (
  id_historico_abertura_camara numeric(12) PRIMARY KEY,
  id_camara                    numeric(10) REFERENCES morvo_mat.camara,
  data_abertura                oracle.date
);
CREATE TABLE morvo_pec.historico_abertura_camara_item (
  id_historico_abertura_camara_item numeric(12) PRIMARY KEY,
  id_historico_abertura_camara      numeric(12) NOT NULL REFERENCES morvo_pec.historico_abertura_camara,
  id_registro_abate                 numeric(12)
);
CREATE INDEX historico_abertura_camara_item_abate
  ON morvo_pec.historico_abertura_camara_item (id_registro_abate);

-- RFID tags and what each is linked to: a slaughter record (with its side), a box or a
-- carcass weighing.
CREATE SEQUENCE morvo_pcp.sq_tag_rfid;
CREATE TABLE morvo_pcp.tag_rfid (
  id_tag_rfid        numeric(12) PRIMARY KEY,
  codigo_empresa     numeric(4),
  rfid               varchar(200) NOT NULL,
  identificacao      varchar(30),
  usuario            varchar(30),
  data_operacao      oracle.date,
  id_registro_abate  numeric(12),
  banda              numeric(1),
  id_lote_entrada    numeric(12),
  id_carcaca_pesagem numeric(12)
);
CREATE INDEX tag_rfid_rfid ON morvo_pcp.tag_rfid (rfid, codigo_empresa);

-- Whether stock is generated at slaughter ('A').
ALTER TABLE morvo.config_morvo ADD COLUMN IF NOT EXISTS gerar_estoque_abate varchar(1);
