-- A load list for the transit guides: one order of company 1 of inedible products
-- only, invoiced, with a batch under the company's S.I.F. (1234) and one bought from
-- another plant (5678), which the guide leaves unstamped.

INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, comestivel, natureza_volume) VALUES
  (104, '104', 'Farinha de osso', 0, 'SACOS');

INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, placa_carreta,
                                numero_lacre, hora_lacre) VALUES
  (971, 1, current_date::timestamp, 'DEF4G56', NULL, 'L-000971', '16:00');
INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                              sequencial_romaneio, observacao_certificado) VALUES
  (9711, 'C-9711', 1, 1002, 971, 'Produto não comestível.');
INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido,
                                  situacao, data_emissao, marca) VALUES
  (97111, 1, 41011, '1', 9711, 'I', current_date::timestamp, 'MORVO');
INSERT INTO morvo_ven.item_saida_produto (sequencial_item_saida_produto, sequencial_nota_saida,
                                          sequencial_produto, quantidade, peso) VALUES
  (971111, 97111, 104, 30, 1500);
INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES
  (971111, 9711, 104);
INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa) VALUES
  (971001, 971111, 971001), (971002, 971111, 971002);
INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, codigo_sif,
                                    id_item_pedido_lote) VALUES
  (971001, 1, '971001', '1234', 971001), (971002, 1, '971002', '5678', 971002);
