-- A load list for the sanitary certificate: two orders of company 1 to different
-- customers, invoiced, each with batches under the company's S.I.F. (1234) and one
-- bought from another plant (5678), which the certificate leaves unstamped.

UPDATE morvo_fis.empresa
   SET cidade = 'Chapecó', uf = 'SC', sif = 1234, estabelecimento_origem = 'S.I.F. 1234 - Chapecó'
 WHERE codigo_empresa = 1;
UPDATE morvo.config_morvo SET calculo_faturamento = 'METODO_A';
UPDATE morvo_fin.cliente SET cidade = 'Curitiba', uf = 'PR' WHERE codigo_cliente = 1001;
UPDATE morvo_fin.cliente SET cidade = 'Joinville', uf = 'SC' WHERE codigo_cliente = 1002;
UPDATE morvo_ven.produto SET comestivel = 1, natureza_volume = 'CAIXAS' WHERE sequencial_produto IN (101, 102);

INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, placa_carreta,
                                numero_lacre, hora_lacre) VALUES
  (970, 1, current_date::timestamp, 'ABC1D23', 'XYZ9876', 'L-000970', '14:30');
INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                              sequencial_romaneio, observacao_certificado) VALUES
  (9701, 'C-9701', 1, 1001, 970, 'Produto mantido entre 0 e 4 graus.'),
  (9702, 'C-9702', 1, 1002, 970, NULL);
INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido,
                                  situacao, data_emissao, marca) VALUES
  (97011, 1, 41001, '1', 9701, 'I', current_date::timestamp, 'MORVO'),
  (97021, 1, 41002, '1', 9702, 'G', current_date::timestamp, 'MORVO');
INSERT INTO morvo_ven.item_saida_produto (sequencial_item_saida_produto, sequencial_nota_saida,
                                          sequencial_produto, quantidade, peso) VALUES
  (970111, 97011, 101, 40, 1030.25), (970112, 97011, 102, 12, 310.4), (970211, 97021, 101, 25, 640.8);
INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES
  (970111, 9701, 101), (970112, 9701, 102), (970211, 9702, 101);
INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa) VALUES
  (970001, 970111, 970001), (970002, 970111, 970002), (970003, 970112, 970003), (970004, 970211, 970004),
  (970005, 970211, 970005);
INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, codigo_sif,
                                    id_item_pedido_lote) VALUES
  (970001, 1, '970001', '1234', 970001), (970002, 1, '970002', '5678', 970002),
  (970003, 1, '970003', '1234', 970003), (970004, 1, '970004', '1234', 970004),
  (970005, 1, '970005', '5678', 970005);
