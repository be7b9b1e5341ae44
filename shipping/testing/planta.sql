-- The shipping station's test plant: one company, one station with its reader
-- and scales, one load list (700, with its child 701) and its orders, items,
-- products, compositions, stock boxes and barcode layouts. Every test starts
-- from these rows; the builders of planta.h add more.
INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc) VALUES
  (1, 'Frigorífico Morvo Ltda', 'Morvo', '12.345.678/0001-90');
INSERT INTO morvo.config_morvo (id_config_morvo, ordem_carregamento_romaneio, versao_controle_estoque,
                                forma_faturamento, fixar_tara_expedicao, filtra_tipo_embarque_expedicao)
  VALUES (1, 0, 1, 'R', 0, 0);
INSERT INTO morvo.usuario_empresa (usuario, codigo_empresa) VALUES ('MORVO_TESTE', 1), ('MORVO_TESTE2', 1);
INSERT INTO morvo_rh.funcionario (id_funcionario, nome, username, permite_expedicao_manual,
                                  encerrar_item_expedicao, codbar_manual_expedicao) VALUES
  (1, 'Ana', 'MORVO_TESTE', 1, 1, 1),
  (2, 'Rui', 'MORVO_TESTE2', 0, 0, 0);

-- The station: a keyboard reader and two scales, the serial one its default.
INSERT INTO morvo_pcp.balanca (id_balanca, nome_modelo_balanca, rotina) VALUES (1, 'Toledo', 'T'), (2, 'Genérica', 'G');
INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, tipo_leitor, porta_leitor,
                                         enviar_feedback_leitor_serial, porta_impressora_1)
  VALUES (1, 'ESTACAO-TESTE', 1, 'L', NULL, 0, 'LPT1');
INSERT INTO morvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca,
                                              descricao_balanca, padrao, porta, ip, ip_porta) VALUES
  (1, 1, 1, 'Balança da doca', 1, 'COM3', NULL, NULL),
  (2, 1, 2, 'Balança de rede', 0, NULL, '127.0.0.1', 4001);

-- Stores: the company's shipping and return stores, and a third party's.
INSERT INTO morvo_ven.entidade (id_entidade, nome, nome_fantasia, cpf_cnpj) VALUES
  (901, 'Supermercados Boa Compra Ltda', 'Boa Compra', '11222333000144'),
  (902, 'Açougue São Jorge Ltda', 'São Jorge', '22333444000155'),
  (903, 'Morvo Filial Sul', 'Morvo Sul', '12345678000190');
INSERT INTO morvo_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa, devolucao, id_entidade,
                                    id_endereco_almox_terceiro) VALUES
  (10, 'Câmara de expedição', 1, 0, NULL, NULL),
  (11, 'Devoluções', 1, 1, NULL, NULL),
  (30, 'Armazém São Jorge', 1, 0, 902, 3001);
INSERT INTO morvo_fin.cliente (codigo_cliente, id_entidade, cgc, razao_social, nome_fantasia) VALUES
  (1001, 901, '11.222.333/0001-44', 'Supermercados Boa Compra Ltda', 'Boa Compra'),
  (1002, 902, '22.333.444/0001-55', 'Açougue São Jorge Ltda', 'São Jorge'),
  (1003, 903, '12345678000190', 'Morvo Filial Sul', 'Morvo Sul');
INSERT INTO morvo_fin.representante (codigo_representante, nome, nome_fantasia) VALUES
  (1, 'Carlos Pereira Representações', 'Carlão');
INSERT INTO morvo_ven.categoria_pedido (id_categoria_pedido, descricao, remessa_armazenagem, gera_consistencia_entrada)
  VALUES (1, 'Venda', 0, 0), (2, 'Transferência', 0, 1), (3, 'Remessa para armazenagem', 1, 0);

-- Products: lines, weights, compositions on two levels, substitutes, EAN.
INSERT INTO morvo_ven.linha_produto (id_linha_produto, descricao, local_embarque, origem, origem_linha_tendal) VALUES
  (1, 'Cortes', 1, 'P', NULL), (2, 'Tendal', 2, 'T', 'T');
INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto, peso_liquido,
                               peso_bruto, permite_peso_padrao, romaneio_composicao, tipo_classificacao,
                               dias_validade, embalagem_individual, embalagem_coletiva) VALUES
  (101, '101', 'Picanha resfriada', 1, 20, 1.5, 0, 0, NULL, 30, 0.4, 0.6),
  (102, '102', 'Costela em peça', 1, 10, 1.2, 1, 0, NULL, 30, 0, 0.5),
  (103, '103', 'Quarto traseiro', 2, 80, 3, 0, 0, 'CCO', 10, 0, 0),
  (110, '110', 'Kit churrasco', 1, 12, 0.5, 0, 1, NULL, 20, 0, 0.5),
  (111, '111', 'Maminha', 1, 2, 0, 0, 0, NULL, 20, 0, 0),
  (112, '112', 'Fraldinha em kit', 1, 3, 0, 0, 0, NULL, 20, 0, 0),
  (113, '113', 'Fraldinha peça', 1, 1.5, 0, 0, 0, NULL, 20, 0, 0),
  (114, '114', 'Maminha similar', 1, 2, 0, 0, 0, NULL, 20, 0, 0),
  (120, '120', 'Capote dianteiro', 1, 40, 2, 0, 0, NULL, 15, 0, 0),
  (121, '121', 'Acém', 1, 20, 0, 0, 0, NULL, 15, 0, 0),
  (122, '122', 'Peito', 1, 20, 0, 0, 0, NULL, 15, 0, 0);
INSERT INTO morvo_ven.produto_ean (sequencial_produto, codigo_ean) VALUES (101, '7891234567895');
INSERT INTO morvo_ven.composicao (id_composicao, sequencial_produto, sequencial_produto_composicao,
                                  codigo_almoxarifado, quantidade, percentual_peso) VALUES
  (1, 110, 111, 10, 2, 40), (2, 110, 112, 10, 1, 60), (3, 112, 113, 10, 2, 100),
  (4, 120, 121, 10, 1, 50), (5, 120, 122, 10, 1, 50);
INSERT INTO morvo_ven.grupo_produto (id_grupo_produto, sequencial_produto, produto_substituido) VALUES (1, 111, 114);

-- The load list, its master's truck weighing and the vehicle.
INSERT INTO morvo_pec.pesagem (id_pesagem, codigo_empresa, placa, tara, peso_bruto, peso_liquido) VALUES
  (501, 1, 'ABC 1D23', 9800, NULL, NULL);
INSERT INTO morvo_fro.equipamento (codigo_equipamento, descricao, numero_placa, capacidade_carga) VALUES
  (1, 'Caminhão baú refrigerado', 'abc-1d23', 12000);
INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, sequencial_romaneio_mestre, data, placa_veiculo,
                                local_expedicao, expedido, id_pesagem) VALUES
  (700, 1, NULL, current_date::timestamp, 'ABC1D23', 'L', 0, 501),
  (701, 1, 700, current_date::timestamp, 'ABC1D23', 'L', 0, NULL);

-- Orders: open, not open, a re-delivery, cancelled, blocked at SEFAZ, with a
-- return note, and one of the child load list.
INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio,
                              codigo_representante, id_categoria_pedido, situacao, situacao_sefaz_expedicao,
                              situacao_sefaz_remessa, expedido, reentrega, ordem_carregamento, observacao,
                              local_expedicao) VALUES
  (7001, 'P-7001', 1, 1001, 700, 1, 1, 'A', 'H', NULL, 0, 0, 2, 'Entregar pela manhã', 'L'),
  (7002, 'P-7002', 1, 1002, 700, 1, 1, 'A', 'H', NULL, 0, 0, 1, NULL, 'L'),
  (7003, 'P-7003', 1, 1001, 700, 1, 1, 'F', NULL, NULL, 0, 0, 3, NULL, 'L'),
  (7004, 'P-7004', 1, 1001, 700, 1, 1, 'A', NULL, NULL, 0, 1, 4, 'Reentrega', 'L'),
  (7005, 'P-7005', 1, 1001, 700, 1, 1, 'C', NULL, NULL, 0, 0, 5, 'Cancelado', 'L'),
  (7006, 'P-7006', 1, 1002, 700, 1, 1, 'A', 'B', NULL, 0, 0, 6, 'Bloqueado na SEFAZ', 'M'),
  (7101, 'P-7101', 1, 1001, 701, 1, 1, 'A', NULL, NULL, 0, 0, 1, NULL, 'L');
INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido) VALUES
  (801, 1, 5501, '1', 7002);
INSERT INTO morvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, codigo_cliente,
                                    situacao, sequencial_nota_saida) VALUES
  (802, 1, 901, '1', 1002, 'A', 801);

-- Items of the open order: by weight, by unit, composed, capote, tendal.
INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, codigo_produto,
                                   tipo_unidade_medida, quantidade, quantidade_original, quantidade_corte,
                                   quantidade_expedido, quantidade_peso, expedido, modo_embarque) VALUES
  (70011, 7001, 101, '101', 'P', 100, 100, 0, 0, 0, 0, 'L'),
  (70012, 7001, 102, '102', 'U', 10, 10, 0, 0, 0, 0, 'L'),
  (70013, 7001, 110, '110', 'U', 5, 5, 0, 0, 0, 0, 'L'),
  (70014, 7001, 120, '120', 'P', 80, 80, 0, 0, 0, 0, 'L'),
  (70015, 7001, 103, '103', 'P', 200, 200, 0, 0, 0, 0, 'L'),
  (70021, 7002, 101, '101', 'P', 50, 50, 0, 0, 0, 0, 'L'),
  (71011, 7101, 101, '101', 'P', 40, 40, 0, 0, 0, 0, 'L');

-- Stock boxes of the shipping store, printed on three days.
INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
                                    quantidade, codigo_almoxarifado, data_producao, data_validade, expedido,
                                    cancelado) VALUES
  (1, 1, '00000000001', 101, 20.5, 1, 10, current_date - 5, current_date + 25, 0, 0),
  (2, 1, '00000000002', 101, 19.8, 1, 10, current_date - 3, current_date + 27, 0, 0),
  (3, 1, '00000000003', 101, 21.1, 1, 10, current_date - 1, current_date + 29, 0, 0),
  (4, 1, '00000000004', 111, 2.1, 1, 10, current_date - 2, current_date + 18, 0, 0),
  (5, 1, '00000000005', 113, 1.4, 1, 10, current_date - 2, current_date + 18, 0, 0);
-- Boxes the database numbers itself (a received item's box row) come after the plant's.
SELECT setval('morvo_pcp.sq_lote_entrada', 100000);

-- Barcode layouts: a 40-character label with an 11-digit box number.
INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) VALUES
  (1, 40, 'Etiqueta de caixa de 40 posições');
INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos) VALUES
  (1, 1, 'NUMERO_CAIXA', 1, 11), (2, 1, 'CODIGO_FABRICA', 12, 3), (3, 1, 'CODIGO_PRODUTO', 15, 6),
  (4, 1, 'PESO_LIQUIDO', 21, 6), (5, 1, 'NUMERO_DECIMAIS', 27, 1), (6, 1, 'DATA_PRODUCAO', 28, 6),
  (7, 1, 'EAN13', 34, 7);
INSERT INTO morvo_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa)
  VALUES (1, '00000000000', 0);
INSERT INTO morvo_pcp.pallet (id_pallet, codigo_empresa, numero_pallet, peso, expedido) VALUES (1, 1, 'P1', 0, 0);

-- Parameters of the company and the user's production lines.
INSERT INTO morvo_ven.parametros (codigo_empresa, tipo_expedicao, imprime_peso_bruto_romaneio, incluir_devolucao_peps,
                                  impressao_etiqueta_automatico, utiliza_remessa_armazenagem,
                                  imprime_etq_cliente_expedicao, almoxarifado_devolucao, almoxarifado_padrao)
  VALUES (1, 'C', 1, 0, 1, 1, 'N', 11, 10);
INSERT INTO morvo_pcp.parametros (codigo_empresa, tara_carretilha, tara_gancheira, hora_inicio_dia,
                                  utiliza_quarteio_expedicao) VALUES (1, 1.2, 0.8, '05:00', 1);
INSERT INTO morvo_pec.parametros (codigo_empresa, habilitado_ue) VALUES (1, 1);
INSERT INTO morvo_ven.parametro_exportacao (codigo_empresa, percent_tolerancia_expedicao, peso_tolerancia_expedicao,
                                            tipo_tolerancia_expedicao) VALUES (1, 2, 0, 'P');
INSERT INTO morvo_pcp.linha_producao (id_linha_producao, descricao, codigo_empresa, codigo_fabrica, tipo_processo,
                                      ativo, almoxarifado_materia, almoxarifado_producao, id_endereco_almoxarifado)
  VALUES (1, 'Tendal 1', 1, '001', 'T', 1, 10, 10, 1), (2, 'Tendal antigo', 1, '002', 'T', 0, 10, 10, 1),
         (3, 'Desossa', 1, '003', 'D', 1, 10, 10, 1);
INSERT INTO morvo_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES
  ('MORVO_TESTE', 1), ('MORVO_TESTE', 2), ('MORVO_TESTE', 3);
