-- Demo receptions of several types, open, closed, finished and printed, with what
-- they point to.

INSERT INTO morvo.usuario_empresa (usuario, codigo_empresa) VALUES ('MORVO_DEMO', 1), ('MORVO_DEMO', 2);
UPDATE morvo.config_morvo SET codigo_pais_empresa = 1058, versao_controle_estoque = 1,
       devolucao_saida_boletim = 0, tipo_documento_recepcao = 'N';

INSERT INTO morvo_ven.parametros (codigo_empresa) VALUES (1), (2);
INSERT INTO morvo_pcp.parametros (codigo_empresa) VALUES (1), (2);
INSERT INTO morvo_mat.nota_entrada_parametros (codigo_empresa, mascara_numero_documento, recepcao_fisica)
  VALUES (1, '000000', 'O'), (2, '000000', 'O');
INSERT INTO morvo_mat.almoxarifado VALUES (1, 'Câmara de resfriados'), (2, 'Estoque de embalagens');
INSERT INTO morvo_ven.transportadora VALUES (2, 1003, 'Distribuidora Campo Verde Ltda');
INSERT INTO morvo_ven.categoria_recepcao_produto VALUES (1, 10, 'Dianteiro', 0), (2, 20, 'Traseiro', 1);
INSERT INTO morvo_ven.romaneio VALUES (5001, 2);
INSERT INTO morvo_ven.produto VALUES (1, 1010, 'Costela bovina'), (2, 1020, 'Picanha bovina');
INSERT INTO morvo_ven.produto_ean VALUES (1, '7891234000010'), (2, '7891234000027');

INSERT INTO morvo_ven.recepcao_produto
  (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao, tipo_recepcao, forma_entrada,
   numero_nota_entrada, numero_romaneio, tipo_documento, codigo_almoxarifado, data_encerramento,
   usuario_encerramento, hora_inicio, usuario_inicio, origem, impresso, data_fim_processo)
VALUES
  (1, 1, 1001, '1', current_date::timestamp - interval '2 days', 'E', 'L', 1501, NULL, 'N', 1, NULL, NULL, localtimestamp(0) - interval '2 days', 'MORVO_DEMO', 'M', 0, NULL),
  (2, 1, 1002, '1', current_date::timestamp - interval '5 days', 'E', 'B', 1502, NULL, 'N', 1, localtimestamp(0) - interval '4 days', 'MORVO_DEMO', localtimestamp(0) - interval '5 days', 'MORVO_DEMO', 'M', 0, NULL),
  (3, 1, 1002, '1', current_date::timestamp - interval '9 days', 'E', 'M', 1503, NULL, 'N', 1, localtimestamp(0) - interval '8 days', 'MORVO_DEMO', localtimestamp(0) - interval '9 days', 'MORVO_DEMO', 'A', 1, NULL),
  (4, 1, 1003, '1', current_date::timestamp - interval '20 days', 'E', 'L', 1504, NULL, 'N', 1, localtimestamp(0) - interval '19 days', 'MORVO_DEMO', localtimestamp(0) - interval '20 days', 'MORVO_DEMO', 'M', 1, localtimestamp(0) - interval '15 days'),
  (5, 1, 1003, NULL, current_date::timestamp, 'C', 'P', NULL, NULL, 'P', 1, NULL, NULL, localtimestamp(0), 'MORVO_DEMO', 'M', 0, NULL),
  (6, 1, 1001, NULL, current_date::timestamp - interval '1 days', 'X', 'L', NULL, 5001, 'R', 1, NULL, NULL, localtimestamp(0) - interval '1 days', 'MORVO_DEMO', 'M', 0, NULL),
  (7, 1, 1002, '2', current_date::timestamp - interval '3 days', 'A', 'A', 1601, NULL, 'N', 1, localtimestamp(0) - interval '2 days', 'MORVO_DEMO', localtimestamp(0) - interval '3 days', 'MORVO_DEMO', 'M', 0, NULL),
  (8, 2, 1001, '1', current_date::timestamp, 'E', 'L', 1701, NULL, 'N', 1, NULL, NULL, localtimestamp(0), 'MORVO_DEMO', 'M', 0, NULL);
DO $$ BEGIN PERFORM setval('morvo_ven.sq_recepcao_produto', 100); END $$;

INSERT INTO morvo_ven.item_recepcao_produto
  (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, numero_caixa, codigo_almoxarifado,
   quantidade, peso, forma_entrada, usuario, nome_terminal)
VALUES
  (1, 1, 1, '000000001', 1, 1, 18.4, 'L', 'MORVO_DEMO', 'BALANCA01'),
  (2, 1, 2, '000000002', 1, 1, 12.1, 'L', 'MORVO_DEMO', 'BALANCA01'),
  (3, 2, 1, '000000003', 1, 1, 19.0, 'B', 'MORVO_DEMO', 'BALANCA01');
DO $$ BEGIN PERFORM setval('morvo_ven.sq_item_recepcao_produto', 100); END $$;
