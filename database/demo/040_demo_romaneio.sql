-- Demo load lists of company 1, dated from today back, one in each situation, with
-- their orders, items and shipped lots, a truck weighing, a vehicle and the release's
-- notification settings.

INSERT INTO morvo.usuario_empresa (usuario, codigo_empresa) VALUES
  ('MORVO_DEMO', 1), ('MORVO_DEMO', 2), ('MORVO_TESTE', 1), ('MORVO_TESTE', 2)
  ON CONFLICT DO NOTHING;

UPDATE morvo.config_morvo
   SET versao_controle_estoque = 1, forma_faturamento = 'R', utiliza_validacao_carga_exped = 1;

INSERT INTO morvo.auto_texto (id_auto_texto, descricao, assunto, mensagem) VALUES
  (7, 'Carga acima da capacidade', 'Liberação de carga acima da capacidade',
   'Placa <PLACA_VEICULO>: capacidade <CAPACIDADE_CARGA_VEICULO> kg, carregado <PESO_ROMANEIO> kg, '
   || 'restante <DIFERENCA_PESO_ROMANEIO> kg, tara <TARA_VEICULO> kg. Motivo: <MOTIVO_LIBERACAO>');
INSERT INTO morvo.processo_notificacao (id_processo_notificacao, descricao, remetente_default) VALUES
  (5, 'Divergências de carga da expedição', 'expedicao@morvo.example');

INSERT INTO morvo_ven.parametros (codigo_empresa, tipo_expedicao, id_auto_texto_exped_logistica,
                                  email_dest_exped_logistica, percentual_tolerancia_carga) VALUES
  (1, 'C', 7, 'logistica@morvo.example', 5),
  (2, 'C', 0, NULL, 0)
  ON CONFLICT (codigo_empresa) DO UPDATE SET
    tipo_expedicao = EXCLUDED.tipo_expedicao,
    id_auto_texto_exped_logistica = EXCLUDED.id_auto_texto_exped_logistica,
    email_dest_exped_logistica = EXCLUDED.email_dest_exped_logistica,
    percentual_tolerancia_carga = EXCLUDED.percentual_tolerancia_carga;

INSERT INTO morvo_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES
  (1, 'Capital'), (2, 'Interior');
INSERT INTO morvo_fin.representante (codigo_representante, nome, nome_fantasia) VALUES
  (1, 'Carlos Pereira Representações', 'Carlão'), (2, 'Ana Souza Vendas', 'Ana');
INSERT INTO morvo_fin.cliente (codigo_cliente, razao_social, nome_fantasia, cgc) VALUES
  (1001, 'Supermercados Boa Compra Ltda', 'Boa Compra', '11222333000144'),
  (1002, 'Açougue São Jorge Ltda', 'São Jorge', '22333444000155'),
  (1003, 'Distribuidora Campo Verde Ltda', 'Campo Verde', '33444555000166');
INSERT INTO morvo_ven.transportadora (sequencial_transportadora, razao_social) VALUES
  (1, 'Transportes Rápido Sul Ltda');
INSERT INTO morvo_ven.setor_entrega (id_setor_entrega, codigo_setor_entrega, descricao_setor_entrega) VALUES
  (1, 'D1', 'Doca 1');
INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
  (101, '101', 'Picanha resfriada'), (102, '102', 'Costela congelada'), (103, '103', 'Fraldinha resfriada');
INSERT INTO morvo_pec.pesagem (id_pesagem, placa, tara, peso_bruto, peso_liquido) VALUES
  (501, 'ABC-1D23', 9800, 21300, 11500),
  (502, 'XYZ9876', 7000, NULL, NULL);
INSERT INTO morvo_fro.equipamento (codigo_equipamento, descricao, numero_placa, capacidade_carga) VALUES
  (1, 'Caminhão baú refrigerado', 'abc 1d23', 12000);

-- 101 pending, 102 in process, 103 concluded and sealed with its weighing, 104 all orders
-- cancelled, 105 an order refused by the tax registry, 106 a child of 103, 107 at the last
-- second of today, 108 with an order of unknown tax state, 109 shipped by hand.
INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, sequencial_romaneio_mestre, data,
                                observacoes, placa_veiculo, sequencial_regiao_venda, local_expedicao,
                                expedido, numero_lacre, data_saida, id_pesagem, sequencial_transportadora,
                                valor_frete, id_setor_entrega, quantidade_gancho, quantidade_pallet,
                                codigo_veiculo) VALUES
  (101, 1, NULL, (current_date - 1)::timestamp, 'Entrega pela manhã', 'ABC1D23', 1, 'L', 1, NULL, NULL, NULL,
   NULL, NULL, 1, 0, 0, 1),
  (102, 1, NULL, (current_date - 2)::timestamp, NULL, 'XYZ9876', 2, 'L', 1, NULL, NULL, 502, NULL, NULL,
   NULL, 4, 2, NULL),
  (103, 1, NULL, (current_date - 3)::timestamp, 'Carga fechada', 'ABC1D23', 1, 'L', 1, 'LC-2231',
   (current_date - 3)::timestamp + interval '17 hours', 501, 1, 850.5, 1, 10, 6, 1),
  (104, 1, NULL, (current_date - 4)::timestamp, 'Pedidos cancelados', NULL, 2, 'L', 0, NULL, NULL, NULL,
   NULL, NULL, NULL, 0, 0, NULL),
  (105, 1, NULL, (current_date - 5)::timestamp, 'Bloqueado no Sintegra', NULL, 1, 'L', 0, NULL, NULL,
   NULL, NULL, NULL, NULL, 0, 0, NULL),
  (106, 1, 103, (current_date - 3)::timestamp, 'Complemento da 103', 'ABC1D23', 1, 'L', 1, NULL, NULL,
   NULL, NULL, NULL, NULL, 0, 0, NULL),
  (107, 1, NULL, current_date::timestamp + interval '23:59:59', 'Última da noite', NULL, 1, 'L', 0, NULL,
   NULL, NULL, NULL, NULL, NULL, 0, 0, NULL),
  (108, 1, NULL, (current_date - 6)::timestamp, NULL, NULL, 2, 'L', 0, NULL, NULL, NULL, NULL, NULL, NULL,
   0, 0, NULL),
  (109, 1, NULL, (current_date - 7)::timestamp, 'Expedição manual', NULL, 2, 'M', 0, NULL, NULL, NULL,
   NULL, NULL, NULL, 0, 0, NULL);

INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, sequencial_romaneio,
                              codigo_cliente, codigo_representante, situacao, situacao_sintegra, expedido) VALUES
  (1011, 1, '000451', 101, 1001, 1, 'A', 'H', 0),
  (1021, 1, '000452', 102, 1002, 2, 'A', 'H', 0),
  (1031, 1, '000453', 103, 1001, 1, 'A', 'H', 1),
  (1032, 1, '000454', 103, 1003, 1, 'C', 'H', 0),
  (1041, 1, '000455', 104, 1002, 2, 'C', 'H', 0),
  (1051, 1, '000456', 105, 1003, 1, 'A', 'N', 0),
  (1061, 1, '000457', 106, 1001, 1, 'A', 'H', 0),
  (1071, 1, '000458', 107, 1002, 2, 'A', 'H', 0),
  (1081, 1, '000459', 108, 1003, 2, 'A', NULL, 0),
  (1091, 1, '000460', 109, 1001, 2, 'A', 'H', 0);

INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade,
                                   quantidade_expedido, quantidade_peso, expedido) VALUES
  (10111, 1011, '101', 20, 0, 0, 0),
  (10211, 1021, '102', 30, 12, 310.4, 0),
  (10311, 1031, '101', 40, 40, 1030.25, 1),
  (10312, 1031, '103', 10, 10, 250, 1),
  (10321, 1032, '102', 5, 0, 0, 0),
  (10411, 1041, '101', 8, 0, 0, 0),
  (10511, 1051, '103', 6, 0, 0, 0),
  (10611, 1061, '102', 15, 6, 10800, 0),
  (10711, 1071, '101', 12, 0, 0, 0),
  (10811, 1081, '103', 9, 0, 0, 0),
  (10911, 1091, '102', 3, 0, 0, 0);

INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa,
                                        quantidade, peso) VALUES
  (1, 10211, 900001, 12, 310.4),
  (2, 10311, 900002, 40, 1030.25),
  (3, 10312, 900003, 10, 250),
  (4, 10611, 900004, 6, 10800);
