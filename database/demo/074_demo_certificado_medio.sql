-- The medium certificates' statement on the demo load list 970: each invoice's customer
-- and load list, the truck and its departure, the products as certified; the ribs are
-- certified as two cuts sharing their weight.

UPDATE morvo_mat.nota_saida SET codigo_cliente = 1001, sequencial_romaneio = 970 WHERE sequencial_nota_saida = 97011;
UPDATE morvo_mat.nota_saida SET codigo_cliente = 1002, sequencial_romaneio = 970 WHERE sequencial_nota_saida = 97021;
UPDATE morvo_ven.romaneio
   SET codigo_veiculo = 1, data_saida = current_date + interval '14 hours 30 minutes'
 WHERE sequencial_romaneio = 970;
UPDATE morvo_ven.produto SET descricao_certificado = 'PICANHA BOVINA RESFRIADA', especie_volume = 'CAIXAS'
 WHERE sequencial_produto = 101;
UPDATE morvo_ven.produto SET descricao_certificado = 'COSTELA BOVINA CONGELADA', especie_volume = 'CAIXAS'
 WHERE sequencial_produto = 102;
INSERT INTO morvo_ven.composicao_certificado (id_composicao_certificado, sequencial_produto, descricao, quantidade,
                                              percentual) VALUES
  (970001, 102, 'COSTELA BOVINA CONGELADA - JANELA', NULL, 60),
  (970002, 102, 'COSTELA BOVINA CONGELADA - PONTA', NULL, 40);
