-- Demo data: two companies, a few entities, the demo user's employee row and rights,
-- the configuration row and the webhook service on this machine.

INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, logotipo) VALUES
  (1, 'Frigorífico Morvo Ltda', 'Morvo Carnes', '12.345.678/0001-90',
   decode('424df600000000000000360000002800000008000000080000000100180000000000c0000000130b0000130b00000000000000000000285aa0285aa0ffffffffffff285aa0285aa0ffffffffffff285aa0ffffffffffff285aa0285aa0ffffffffffff285aa0ffffffffffff285aa0285aa0ffffffffffff285aa0285aa0ffffff285aa0285aa0ffffffffffff285aa0285aa0ffffff285aa0285aa0ffffffffffff285aa0285aa0ffffffffffff285aa0ffffffffffff285aa0285aa0ffffffffffff285aa0ffffffffffff285aa0285aa0ffffffffffff285aa0285aa0ffffff285aa0285aa0ffffffffffff285aa0285aa0ffffff', 'hex')),
  (2, 'Morvo Alimentos do Sul S.A.', 'Morvo Sul', '98.765.432/0001-10', NULL);

INSERT INTO morvo_ven.entidade (id_entidade, nome, nome_fantasia, cpf_cnpj, ativa) VALUES
  (1001, 'Supermercados Boa Compra Ltda', 'Boa Compra', '11.222.333/0001-44', 1),
  (1002, 'Açougue São Jorge Ltda', 'São Jorge', '22.333.444/0001-55', 1),
  (1003, 'Distribuidora Campo Verde Ltda', 'Campo Verde', '33.444.555/0001-66', 1),
  (1004, 'Comercial Antiga Ltda', 'Antiga', '44.555.666/0001-77', 0);

INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1);

INSERT INTO morvo_rh.funcionario
  (id_funcionario, nome, username, liberar_expedicao, permite_cliente_dev_romaneio) VALUES
  (1, 'Usuário de Demonstração', 'MORVO_DEMO', 1, 1);

INSERT INTO morvo.direito_usuario (usuario, no_insert, no_update, no_delete) VALUES
  ('MORVO_DEMO', 0, 0, 0);

INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao) VALUES
  (1, 'Etiqueta de caixa padrão');

-- The webhook service runs beside the demo; set its credentials here when it asks for them.
INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES
  (1, 'QuorvineWebhooks', 'https://localhost:8443/webhooks/', 'morvo', NULL);

INSERT INTO morvo_mat.integracao_recurso
  (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure, habilitado) VALUES
  (1, 1, 'RecebimentoProdutos', 'RecebimentoProdutos', 1);

-- The box label of the ZPL engine at its three resolutions.
UPDATE morvo_ven.layout_exp
   SET novo_layout = 1,
       sql = 'SELECT :ID_CAIXA CAIXA, ''Peça bovina'' PRODUTO, 12.5 PESO FROM DUAL',
       layout_etiqueta =
         '^XA^CI28^FO20,20^A0N,30,30^FD<<PRODUTO>>^FS^FO20,60^A0N,30,30^FD<<PESO>> kg^FS^FO20,100^BCN,60^FD<<CAIXA>>^FS^XZ',
       layout_etiqueta_300dpi =
         '^XA^CI28^FO30,30^A0N,45,45^FD<<PRODUTO>>^FS^FO30,90^A0N,45,45^FD<<PESO>> kg^FS^FO30,150^BCN,90^FD<<CAIXA>>^FS^XZ',
       layout_etiqueta_600dpi =
         '^XA^CI28^FO60,60^A0N,90,90^FD<<PRODUTO>>^FS^FO60,180^A0N,90,90^FD<<PESO>> kg^FS^FO60,300^BCN,180^FD<<CAIXA>>^FS^XZ'
 WHERE id_layout_exp = 1;

-- The plant's logo for the box label, as a GRF package.
INSERT INTO morvo_pcp.pacote_grf (id_pacote_grf, descricao) VALUES (1, 'Logotipo da planta');
INSERT INTO morvo_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES
  (1, 1, 'LOGO.GRF', '~DGR:LOGO.GRF,00016,002,FFFF8001800180018001800180018001FFFF');
INSERT INTO morvo_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES (1, 1);
