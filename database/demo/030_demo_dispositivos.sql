-- Demo devices: the station ESTACAO-DEMO of company 1 with a Toledo-style serial scale on
-- COM3 (its default), a scale on TCP, a serial barcode reader on COM4 and an RFID antenna.

INSERT INTO morvo_pcp.balanca
  (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem) VALUES
  (1, 'Genérica', 'G', 0, NULL, NULL),
  (2, 'Toledo', 'F', 0, NULL, NULL);

INSERT INTO morvo_pcp.antena_rfid
  (id_antena_rfid, descricao, tipo_comunicacao, modelo_leitor, codigo_antena, tempo_leitura, delimitador_rfid,
   tamanho_tag, ip, porta) VALUES
  (1, 'Antena da recepção', 'T', 1, 1, 500, '#', 30, '127.0.0.1', 6000);

INSERT INTO morvo_pcp.parametro_balanca
  (id_parametro_balanca, estacao, codigo_empresa, balanca, porta, sleep, caracter_estab, caracter_zerada,
   utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, tamanho_string, numero_decimais, inicio_string,
   fim_string, posicoes_peso, posicoes_estab, quantidade_verificacao_peso, variacao_verificacao_peso, bits_segundos,
   bits_dados, bits_parada, paridade, controle_fluxo, porta_leitor, tipo_leitor, string_inicio_leitor,
   string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor,
   controle_fluxo_leitor, enviar_feedback_leitor_serial, usa_spool_impressao_etiqueta, terminal_sem_porta_serial,
   utiliza_rfid, id_antena_rfid, porta_impressora_1, resolucao_impressora_zebra) VALUES
  (1, 'ESTACAO-DEMO', 1, 'GENERICA', 'COM3', 0, 'E', 'O', 1, 1, 6, 3, 2, 13, 3, 2, 3, 0, 9600, 8, 1, 'Nenhum',
   'Nenhum', 'COM4', 'S', '', chr(13) || chr(10), 9600, 8, 1, 'Nenhum', 'Nenhum', 0, 0, 0, 1, 1, 'LPT1', '203');

INSERT INTO morvo_pcp.parametro_balanca_item
  (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, padrao, comunicacao, ip, ip_porta,
   detectar_porta_serial, tamanho_buffer, porta, protocolo_captura_peso) VALUES
  (1, 1, 1, 'Balança da mesa (serial)', 1, 'S', NULL, NULL, 1, 12, 'COM3', 0),
  (2, 1, 1, 'Balança do piso (TCP)', 0, 'I', '127.0.0.1', 4001, 0, 12, NULL, 0);

DO $$ BEGIN PERFORM setval('morvo_pcp.sq_parametro_balanca', 1); END $$;
DO $$ BEGIN PERFORM setval('morvo_pcp.sq_parametro_balanca_item', 2); END $$;
