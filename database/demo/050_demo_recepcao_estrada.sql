-- The reception road the demo plays: company 1 receives a transfer from its branch
-- (company 2) on invoice 2207, series 1, four boxes announced (three of Costela, one of
-- Picanha). Station RECEPCAO-01 has a serial reader (COM4), a serial generic scale (COM3)
-- and its label printer on LPT1; scripts/demo maps the three to its simulated devices.

-- The branch as the sending entity.
INSERT INTO morvo_ven.entidade (id_entidade, codigo_entidade, nome, nome_fantasia, cpf_cnpj, ativa)
  VALUES (1005, 1005, 'Morvo Alimentos do Sul S.A.', 'Morvo Sul', '98.765.432/0001-10', 1);

-- Box labels and pallet labels as ZPL, through the reception's layouts.
INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo, codigo_empresa)
  VALUES
  (7, 'Caixa recepção', 1,
   'SELECT L.NUMERO_CAIXA, L.PESO FROM MORVO_PCP.LOTE_ENTRADA L WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA',
   '^XA^FO40,40^A0N,40,40^FDCAIXA <<NUMERO_CAIXA>>^FS^FO40,100^A0N,30,30^FD<<PESO>> kg^FS^XZ', 1, 1),
  (9, 'Pallet homogêneo', 1,
   'SELECT P.ID_PALLET, P.SITUACAO FROM MORVO_PCP.PALLET P WHERE P.ID_PALLET = :ID_PALLET',
   '^XA^FO40,40^A0N,50,50^FDPALLET <<ID_PALLET>>^FS^XZ', 1, 1);
INSERT INTO morvo_pcp.idioma (id_idioma, descricao) VALUES (1, 'Português');
UPDATE morvo_ven.parametros SET id_layout_testeira_recepcao = 7, tara_recepcao = 'P' WHERE codigo_empresa = 1;
UPDATE morvo_pcp.parametros SET tara_gancheira = 0, layout_pallet_homogeneo = 9 WHERE codigo_empresa = 1;
-- Box numbers carry the company code.
INSERT INTO morvo_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) VALUES (1, 1);
DO $$ BEGIN PERFORM setval('morvo_pcp.sq_numero_caixa', 4100); END $$;

UPDATE morvo_mat.almoxarifado SET codigo_empresa = 1 WHERE codigo_almoxarifado = 1;
INSERT INTO morvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, ativo,
                                                id_endereco_almoxarifado)
  VALUES (3, 3, 'Estoque', 1, 77);

-- The two demo products with their stock material, packing tares and pallets of three boxes.
INSERT INTO morvo_mat.material (codigo_material, descricao, nome, codigo_almoxarifado) VALUES
  (700, 'Costela bovina', 'Costela', 1), (701, 'Picanha bovina', 'Picanha', 1);
INSERT INTO morvo_mat.estoque VALUES (1, 700, 1), (1, 701, 1);
UPDATE morvo_ven.produto SET codigo_material = 700, embalagem_individual = 0.2, embalagem_coletiva = 0.5,
       quantidade_caixa_pallet = 3 WHERE sequencial_produto = 1;
UPDATE morvo_ven.produto SET codigo_material = 701, embalagem_individual = 0.1, embalagem_coletiva = 0.4,
       quantidade_caixa_pallet = 3 WHERE sequencial_produto = 2;

-- Own labels: box number (8) and company (3), EAN, weight (7, 3 decimals), the decimals
-- digit, the date and "01"; the serial reader keeps the closing "A" (41 characters), a
-- typed or composed label loses it (40).
INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) VALUES
  (1, 40, 'Etiqueta própria'), (2, 41, 'Etiqueta própria pelo leitor serial');
INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos)
  SELECT l * 10 + n, l, c, p, d
    FROM (VALUES (1), (2)) AS layouts (l),
         (VALUES (1, 'NUMERO_CAIXA', 1, 8), (2, 'CODIGO_FABRICA', 9, 3), (3, 'EAN13', 12, 13),
                 (4, 'PESO_LIQUIDO', 25, 7), (5, 'NUMERO_DECIMAIS', 32, 1)) AS campos (n, c, p, d);

-- The station.
INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, balanca, porta, bits_segundos,
                                         bits_dados, bits_parada, paridade, controle_fluxo, porta_leitor, tipo_leitor,
                                         bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor,
                                         controle_fluxo_leitor, utiliza_rfid, porta_impressora_1,
                                         inicio_string, fim_string)
  VALUES (2, 'RECEPCAO-01', 1, 'generica', 'COM3', 9600, 8, 1, 'Nenhum', 'Nenhum', 'COM4', 'S', 9600, 8, 1, 'Nenhum',
          'Nenhum', 0, 'LPT1', 2, 3);
-- A generic frame: STX, "E" when stable, 7 weight digits with 3 decimals, ETX; four equal
-- stable frames confirm a weighing.
INSERT INTO morvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, descricao_balanca,
                                              padrao, porta, comunicacao, detectar_porta_serial, inicio_string,
                                              fim_string, caracter_estab, utiliza_estabilizacao_balanca,
                                              posicoes_estab, posicoes_peso, tamanho_string, numero_decimais,
                                              quantidade_verificacao_peso, tamanho_buffer)
  VALUES (10, 2, 'Mesa da recepção', 1, 'COM3', 'S', 0, 2, 3, 'E', 1, 1, 2, 7, 3, 3, 0);
DO $$
BEGIN
  PERFORM setval('morvo_pcp.sq_parametro_balanca', 2);
  PERFORM setval('morvo_pcp.sq_parametro_balanca_item', 10);
END $$;

-- The demo user may confirm weighings automatically.
UPDATE morvo_rh.funcionario SET peso_manual = 0, permitir_pesagem_recepcao_aut = 1 WHERE username = 'MORVO_DEMO';

-- The transfer invoice's four boxes.
INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida, numero_documento,
                                                  serie, codigo_empresa_origem, codigo_empresa_destino,
                                                  sequencial_produto, numero_caixa, peso, quantidade)
  VALUES (91, 2207, '2207', '1', 2, 1, 1, '00000301002', 12.345, 1),
         (92, 2207, '2207', '1', 2, 1, 1, '00000302002', 11.870, 1),
         (93, 2207, '2207', '1', 2, 1, 1, '00000303002', 12.010, 1),
         (94, 2207, '2207', '1', 2, 1, 2, '00000304002', 8.450, 2);
