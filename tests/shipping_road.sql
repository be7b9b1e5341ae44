-- The shipping road's plant, on top of the station's test plant and its
-- slaughtered animal (shipping/testing/carcaca.h, whose side A is quartered
-- here and whose store address is the line's): load list
-- 900 released for shipping with two orders. Order A (9001) takes stock boxes
-- of Picanha read by their 40-character labels; order B (9002) takes a
-- hanging-line product weighed at the station and a carcass side quartered
-- at shipping. Station ESTACAO-TESTE reads on a serial reader (COM4), weighs
-- on its serial scale (COM3) and prints its labels on "TSPRN".
UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM4', porta_impressora_1 = 'TSPRN',
                                       bits_segundos_leitor = 9600, bits_dados_leitor = 8, bits_parada_leitor = 1,
                                       paridade_leitor = 'Nenhum', controle_fluxo_leitor = 'Nenhum'
 WHERE estacao = 'ESTACAO-TESTE';

-- The operator closes load lists; the supervisor (Rui) closes items and
-- reverses boxes.
UPDATE morvo_rh.funcionario SET permite_encerrar_romaneio_exp = 1, permite_estorno_expedicao = 1,
                                permite_estorno_fech_expedicao = 1, alterar_nota_saida = 1
 WHERE username = 'MORVO_TESTE';
UPDATE morvo_rh.funcionario SET encerrar_item_expedicao = 1, permite_estorno_expedicao = 1,
                                permite_encerrar_romaneio_exp = 1
 WHERE username = 'MORVO_TESTE2';

-- Weights the station accepts.
UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto = 101;
UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, peso_limite_expedicao = 200, peso_minimo_expedicao = 0;

-- The load list's header: its sales region and the carrier the closing names.
INSERT INTO morvo_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (1, 'Capital');
INSERT INTO morvo_ven.entidade (id_entidade, nome, ativa) VALUES (950, 'Transportes Rápido Sul Ltda', 1);
INSERT INTO morvo_ven.transportadora (sequencial_transportadora, razao_social, id_entidade)
  VALUES (1, 'Transportes Rápido Sul Ltda', 950);
UPDATE morvo_pec.pesagem SET data_criacao = current_date WHERE id_pesagem = 501;
INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, local_expedicao, expedido,
                                id_pesagem, sequencial_regiao_venda, quantidade_gancho, quantidade_pallet, uf_placa,
                                marca_veiculo)
  VALUES (900, 1, current_date::timestamp, 'ABC1D23', 'L', 1, 501, 1, 0, 0, 'SP', 'VOLVO');
INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio,
                              codigo_representante, id_categoria_pedido, situacao, expedido, reentrega,
                              ordem_carregamento, local_expedicao, fechado) VALUES
  (9001, 'P-9001', 1, 1001, 900, 1, 1, 'A', 0, 0, 1, 'L', 1),
  (9002, 'P-9002', 1, 1002, 900, 1, 1, 'A', 0, 0, 2, 'L', 1);
INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, codigo_produto,
                                   tipo_unidade_medida, quantidade, quantidade_original, quantidade_corte,
                                   quantidade_expedido, quantidade_peso, expedido, modo_embarque) VALUES
  (90011, 9001, 101, '101', 'P', 100, 100, 0, 0, 0, 0, 'L'),
  (90021, 9002, 103, '103', 'P', 200, 200, 0, 0, 0, 0, 'L');

-- Order A's stock boxes.
INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
                                    quantidade, codigo_almoxarifado, data_producao, data_validade, expedido,
                                    cancelado) VALUES
  (21, 1, '00000000021', 101, 20.5, 1, 10, current_date - 2, current_date + 28, 0, 0),
  (22, 1, '00000000022', 101, 19.8, 1, 10, current_date - 2, current_date + 28, 0, 0),
  (23, 1, '00000000023', 101, 21.1, 1, 10, current_date - 1, current_date + 29, 0, 0);

-- The taxpayer check runs for every list with orders; these customers are
-- not looked up at the registry.
UPDATE morvo_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 0;

-- A read box is named by its box number alone once its label is cut.
INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao)
  VALUES (60, 11, 'Número da caixa');
INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos)
  VALUES (61, 60, 'NUMERO_CAIXA', 1, 11);

-- The plant's own load lists belong to another day: the list shows this one.
UPDATE morvo_ven.romaneio SET data = current_date - 400 WHERE sequencial_romaneio IN (700, 701);

-- Why a shipped box comes back.
INSERT INTO morvo_ven.motivo_estorno_expedicao (id_motivo_estorno_expedicao, descricao, ativo)
  VALUES (1, 'Caixa avariada', 1);

-- The day's hanging-line lot the scale weighs into.
INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, origem, operacao)
  VALUES (801, 55, 'Tendal', 1, 'T', 'PR');
UPDATE morvo_ven.linha_produto SET origem = 'T';

-- Scale mode: the station's serial scale is a generic one (STX, "E" when stable, seven
-- digits of grams, ETX; a stable frame after an empty platform is a weighing);
-- production movements, eight-digit box numbers; the station's own
-- barcode (box 8, factory, product, net grams, decimals, production date, "00") and the
-- export layout of the box label (the barcode between ^XA and ^XZ).
UPDATE morvo_pcp.parametro_balanca_item
   SET id_balanca = 2, comunicacao = 'S', detectar_porta_serial = 0, inicio_string = 2, fim_string = 3,
       caracter_estab = 'E', utiliza_estabilizacao_balanca = 1, posicoes_estab = 2, posicoes_peso = 3,
       tamanho_string = 7, numero_decimais = 3, quantidade_verificacao_peso = 3, tamanho_buffer = 0
 WHERE id_parametro_balanca_item = 1;
UPDATE morvo_pcp.parametros SET producao = 1, estorno_entrada = 2, layout_quarteio = 80;
UPDATE morvo_pcp.parametro_numero_etiqueta SET formato_numero_caixa = NULL, imprime_empresa = 0;
UPDATE morvo_ven.produto SET codigo_barra = '000103', peso_bruto = 200 WHERE sequencial_produto = 103;
INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao)
  VALUES (2, 33, 'Etiqueta da estação'), (3, 8, 'Caixa rastreada');
INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos) VALUES
  (21, 2, 'NUMERO_CAIXA', 1, 8), (22, 2, 'CODIGO_FABRICA', 9, 3), (23, 2, 'CODIGO_PRODUTO', 12, 6),
  (24, 2, 'PESO_LIQUIDO', 18, 7), (25, 2, 'NUMERO_DECIMAIS', 25, 1), (26, 2, 'DATA_PRODUCAO', 26, 6),
  (31, 3, 'NUMERO_CAIXA', 1, 8);
INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo, id_idioma) VALUES (80, 'Caixa', 1, 3);
INSERT INTO morvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES
  (801, 80, 1), (802, 80, 2), (803, 80, 3);
INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo)
  VALUES (8011, 801, 1, 'F', NULL, 3, '^XA'), (8021, 802, 1, 'V', NULL, 40, 'CODIGO_BARRA'),
         (8031, 803, 1, 'F', NULL, 3, '^XZ');
UPDATE morvo_mat.material SET id_layout_exp = 80 WHERE codigo_material = 900;

-- The carcass side of order B: the animal's side A of hind quarters (103),
-- weighed at the slaughter and kept in the cold room, quartered at shipping
-- on this traceability station. The side may hang, so the read-label switch
-- starts unticked. Its code is read as the box number of a 16-character
-- traceability label.
UPDATE morvo_ven.produto SET permite_tendal = 1 WHERE sequencial_produto = 103;
INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao)
  VALUES (4, 16, 'Código de rastreabilidade');
INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos)
  VALUES (41, 4, 'NUMERO_CAIXA', 1, 16);
INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, sequencial_produto,
                                    codigo_almoxarifado, peso, quantidade, expedido, liberado, data_producao)
  VALUES (5100, 'R0000012345678A1', 1, 103, 10, 125, 1, 0, 1, current_date - 2);
