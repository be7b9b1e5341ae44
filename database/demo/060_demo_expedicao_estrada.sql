-- The shipping road of the demo: load list 950 released for shipping at station
-- EXPEDICAO-01 (a serial reader on COM4, a serial scale on COM3, labels on LPT1), with
-- order 9501 of stock boxes of Picanha read by their labels and order 9502 of a
-- hanging-line product. The station's labels are the plant's own 40-character ones (box
-- number 8 and company code 3, EAN, weight), as the reception road reads them; the
-- station names a box by the label's box number.
UPDATE morvo.config_morvo SET ordem_carregamento_romaneio = 0, versao_controle_estoque = 1, forma_faturamento = 'R',
                              fixar_tara_expedicao = 0, filtra_tipo_embarque_expedicao = 0;
-- The demo user ships, closes items and load lists, reverses boxes and closings; it is
-- also the approver the closing asks for.
UPDATE morvo_rh.funcionario
   SET permite_expedicao_manual = 1, encerrar_item_expedicao = 1, codbar_manual_expedicao = 1,
       permite_estorno_expedicao = 1, permite_encerrar_romaneio_exp = 1, permite_estorno_fech_expedicao = 1,
       alterar_nota_saida = 1
 WHERE username = 'MORVO_DEMO';

INSERT INTO morvo_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa, devolucao)
  VALUES (10, 'Câmara de expedição', 1, 0);
INSERT INTO morvo_ven.categoria_pedido (id_categoria_pedido, descricao, remessa_armazenagem, gera_consistencia_entrada,
                                        consulta_sit_cliente_sefaz)
  VALUES (1, 'Venda', 0, 0, 0);
INSERT INTO morvo_ven.linha_produto (id_linha_produto, descricao, local_embarque, origem, origem_linha_tendal) VALUES
  (1, 'Cortes', 1, 'P', NULL), (2, 'Tendal', 2, 'T', 'T');
INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto, peso_liquido,
                               peso_bruto, permite_peso_padrao, romaneio_composicao, dias_validade,
                               embalagem_individual, embalagem_coletiva) VALUES
  (301, '301', 'Picanha resfriada em caixa', 1, 20, 25, 0, 0, 30, 0.4, 0.6),
  (302, '302', 'Quarto traseiro', 2, 80, 3, 0, 0, 10, 0, 0);
INSERT INTO morvo_ven.produto_ean (sequencial_produto, codigo_ean) VALUES (301, '7891234000301');
UPDATE morvo_ven.parametros SET tipo_expedicao = 'C', peso_maximo_expedicao = 100, peso_limite_expedicao = 200,
                                peso_minimo_expedicao = 0, almoxarifado_padrao = 10
 WHERE codigo_empresa = 1;
UPDATE morvo_pcp.parametros SET tara_carretilha = 1.2, tara_gancheira = 0.8, hora_inicio_dia = '05:00'
 WHERE codigo_empresa = 1;
INSERT INTO morvo_ven.parametro_exportacao (codigo_empresa, percent_tolerancia_expedicao, peso_tolerancia_expedicao,
                                            tipo_tolerancia_expedicao) VALUES (1, 2, 0, 'P');
INSERT INTO morvo_pcp.linha_producao (id_linha_producao, descricao, codigo_empresa, codigo_fabrica, tipo_processo,
                                      ativo, almoxarifado_materia, almoxarifado_producao, id_endereco_almoxarifado)
  VALUES (1, 'Tendal 1', 1, '001', 'T', 1, 10, 10, 1);
INSERT INTO morvo_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES ('MORVO_DEMO', 1);

-- A read box is named by its box number alone (the label's first eight digits) once its
-- label is cut.
INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao)
  VALUES (3, 8, 'Número da caixa');
INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos)
  VALUES (31, 3, 'NUMERO_CAIXA', 1, 8);

-- The station.
INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, tipo_leitor, porta_leitor,
                                         bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor,
                                         paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial,
                                         porta_impressora_1)
  VALUES (3, 'EXPEDICAO-01', 1, 'S', 'COM4', 9600, 8, 1, 'Nenhum', 'Nenhum', 0, 'LPT1');
INSERT INTO morvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca,
                                              descricao_balanca, padrao, porta)
  VALUES (11, 3, 1, 'Balança da doca', 1, 'COM3');
-- The station's scale is a generic one: STX, "E" when stable, seven digits of grams,
-- ETX; a stable frame after an empty platform is a weighing.
UPDATE morvo_pcp.parametro_balanca_item
   SET id_balanca = 1, comunicacao = 'S', detectar_porta_serial = 0, inicio_string = 2, fim_string = 3,
       caracter_estab = 'E', utiliza_estabilizacao_balanca = 1, posicoes_estab = 2, posicoes_peso = 3,
       tamanho_string = 7, numero_decimais = 3, quantidade_verificacao_peso = 3, tamanho_buffer = 0
 WHERE id_parametro_balanca_item = 11;
DO $$
BEGIN
  PERFORM setval('morvo_pcp.sq_parametro_balanca', 3);
  PERFORM setval('morvo_pcp.sq_parametro_balanca_item', 11);
END $$;

-- The closing's document goes to the webhook service too.
INSERT INTO morvo_mat.integracao_recurso
  (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure, habilitado) VALUES
  (2, 1, 'Expedicao', 'expedicao', 1);
-- The header names the carrier of an active entity.
INSERT INTO morvo_ven.entidade (id_entidade, nome, ativa) VALUES (1950, 'Transportes Rápido Sul Ltda', 1);
UPDATE morvo_ven.transportadora SET id_entidade = 1950 WHERE sequencial_transportadora = 1;
INSERT INTO morvo_ven.motivo_estorno_expedicao (id_motivo_estorno_expedicao, descricao, ativo)
  VALUES (1, 'Caixa avariada', 1);

-- The load list, its truck weighing (the demo's truck) and its two orders.
INSERT INTO morvo_pec.pesagem (id_pesagem, codigo_empresa, placa, tara, data_criacao)
  VALUES (503, 1, 'ABC-1D23', 9100, current_date);
INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, local_expedicao, expedido,
                                id_pesagem, sequencial_regiao_venda, quantidade_gancho, quantidade_pallet, uf_placa,
                                marca_veiculo)
  VALUES (950, 1, current_date::timestamp, 'ABC1D23', 'L', 1, 503, 1, 0, 0, 'SP', 'VOLVO');
INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio,
                              codigo_representante, id_categoria_pedido, situacao, situacao_sintegra, expedido,
                              reentrega, ordem_carregamento, local_expedicao, fechado) VALUES
  (9501, 'P-9501', 1, 1001, 950, 1, 1, 'A', 'H', 0, 0, 1, 'L', 1),
  (9502, 'P-9502', 1, 1002, 950, 1, 1, 'A', 'H', 0, 0, 2, 'L', 1);
INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, codigo_produto,
                                   tipo_unidade_medida, quantidade, quantidade_original, quantidade_corte,
                                   quantidade_expedido, quantidade_peso, expedido, modo_embarque) VALUES
  (95011, 9501, 301, '301', 'P', 100, 100, 0, 0, 0, 0, 'L'),
  (95021, 9502, 302, '302', 'P', 200, 200, 0, 0, 0, 0, 'L');
-- Order 9501's stock boxes.
INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
                                    quantidade, codigo_almoxarifado, data_producao, data_validade, expedido,
                                    cancelado) VALUES
  (9501, 1, '00009501', 301, 20.5, 1, 10, current_date - 2, current_date + 28, 0, 0),
  (9502, 1, '00009502', 301, 19.8, 1, 10, current_date - 2, current_date + 28, 0, 0),
  (9503, 1, '00009503', 301, 21.1, 1, 10, current_date - 1, current_date + 29, 0, 0);
-- The demo's load lists keep item lots numbered by hand: the station's come after them.
DO $$ BEGIN PERFORM setval('morvo_ven.sq_item_pedido_lote', 100); END $$;

-- Scale mode at the station (without a lot it does not start): the day's hanging-line
-- lot, production movements, the
-- station's own barcode (box 8, factory, product, net grams, decimals, production date,
-- "00") and the box label's export layout of product 302's material.
INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, origem, operacao)
  VALUES (801, 55, 'Tendal', 1, 'T', 'PR');
UPDATE morvo_pcp.parametros SET producao = 1, estorno_entrada = 2, layout_quarteio = 80;
-- A weighed box is then named by its number (the company's code and eight digits).
INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao)
  VALUES (210, 33, 'Etiqueta da estação'), (211, 11, 'Número da caixa pesada');
INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos) VALUES
  (2101, 210, 'NUMERO_CAIXA', 1, 8), (2102, 210, 'CODIGO_FABRICA', 9, 3), (2103, 210, 'CODIGO_PRODUTO', 12, 6),
  (2104, 210, 'PESO_LIQUIDO', 18, 7), (2105, 210, 'NUMERO_DECIMAIS', 25, 1), (2106, 210, 'DATA_PRODUCAO', 26, 6),
  (2111, 211, 'NUMERO_CAIXA', 1, 11);
INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo, id_idioma) VALUES (80, 'Caixa', 1, 1);
INSERT INTO morvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES
  (801, 80, 1), (802, 80, 2), (803, 80, 3);
INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo)
  VALUES (8011, 801, 1, 'F', NULL, 3, '^XA'), (8021, 802, 1, 'V', NULL, 40, 'CODIGO_BARRA'),
         (8031, 803, 1, 'F', NULL, 3, '^XZ');
-- The hanging line's store address (the demo's line names address 1), in the shipping store.
INSERT INTO morvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, descricao, codigo_almoxarifado)
  VALUES (1, 'E1', 'Doca', 10);
INSERT INTO morvo_mat.material (codigo_material, descricao, nome, codigo_almoxarifado, id_layout_exp)
  VALUES (702, 'Quarto traseiro', 'Quarto traseiro', 10, 80);
INSERT INTO morvo_mat.estoque (codigo_almoxarifado, codigo_material) VALUES (10, 702);
-- Scale mode looks up the product the list's first order shows before the operator types
-- the weighed one: the boxed product's line is a hanging line's too (as in the road
-- test's plant), so that look-up asks nothing.
UPDATE morvo_ven.linha_produto SET origem = 'T' WHERE id_linha_produto = 1;
-- The side may hang (the read-label switch starts unticked) and hangs on a trolley (its
-- tare, the plant's 1.2 kg).
UPDATE morvo_ven.produto SET codigo_material = 702, codigo_barra = '000302', peso_bruto = 25, permite_tendal = 1,
                             tipo_classificacao = 'CCO'
 WHERE sequencial_produto = 302;
