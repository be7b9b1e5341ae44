-- The plant of a load run, on top of the demo database: :stations reception docks
-- (DOCA-01 ...), each a copy of the demo's station RECEPCAO-01 (serial reader COM4,
-- serial scale COM3, label printer on LPT1), and for each dock :receptions transfer
-- invoices from the branch, four announced boxes each, as the demo road's invoice 2207.
-- Invoice 10000 + 100 * dock + n; the announced boxes' numbers are DDNNNNBB (dock,
-- reception, box) with the branch's factory code 002.
INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, balanca, porta, bits_segundos,
                                         bits_dados, bits_parada, paridade, controle_fluxo, porta_leitor, tipo_leitor,
                                         bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor,
                                         controle_fluxo_leitor, utiliza_rfid, porta_impressora_1,
                                         inicio_string, fim_string)
  SELECT 100 + d, format('DOCA-%s', lpad(d::text, 2, '0')), codigo_empresa, balanca, porta, bits_segundos, bits_dados,
         bits_parada, paridade, controle_fluxo, porta_leitor, tipo_leitor, bits_segundos_leitor, bits_dados_leitor,
         bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, utiliza_rfid, porta_impressora_1, inicio_string,
         fim_string
    FROM morvo_pcp.parametro_balanca, generate_series(1, :stations) d
   WHERE estacao = 'RECEPCAO-01';
INSERT INTO morvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, descricao_balanca,
                                              padrao, porta, comunicacao, detectar_porta_serial, inicio_string,
                                              fim_string, caracter_estab, utiliza_estabilizacao_balanca,
                                              posicoes_estab, posicoes_peso, tamanho_string, numero_decimais,
                                              quantidade_verificacao_peso, tamanho_buffer)
  SELECT 1000 + d, 100 + d, descricao_balanca, padrao, porta, comunicacao, detectar_porta_serial, inicio_string,
         fim_string, caracter_estab, utiliza_estabilizacao_balanca, posicoes_estab, posicoes_peso, tamanho_string,
         numero_decimais, quantidade_verificacao_peso, tamanho_buffer
    FROM morvo_pcp.parametro_balanca_item, generate_series(1, :stations) d
   WHERE id_parametro_balanca_item = 10;

CREATE TEMP TABLE caixa_anunciada (caixa int, produto numeric, peso numeric, quantidade numeric);
INSERT INTO caixa_anunciada VALUES (1, 1, 12.345, 1), (2, 1, 11.870, 1), (3, 1, 12.010, 1), (4, 2, 8.450, 2);
INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida, numero_documento,
                                                  serie, codigo_empresa_origem, codigo_empresa_destino,
                                                  sequencial_produto, numero_caixa, peso, quantidade)
  SELECT 100000 + (d * 10000 + n) * 10 + c.caixa, 10000 + 100 * d + n, (10000 + 100 * d + n)::text, '1', 2, 1,
         c.produto, lpad(d::text, 2, '0') || lpad(n::text, 4, '0') || lpad(c.caixa::text, 2, '0') || '002', c.peso,
         c.quantidade
    FROM generate_series(1, :stations) d, generate_series(1, :receptions) n, caixa_anunciada c;

-- When each box's recording began and was committed, for the figures: a deferred
-- trigger runs at the commit of the transaction that wrote the item.
CREATE SCHEMA plant_load;
CREATE TABLE plant_load.caixa_gravada (
  id_item_recepcao_produto numeric(12) PRIMARY KEY,
  id_recepcao_produto      numeric(12),
  estacao                  text,
  inicio                   timestamptz,
  gravada                  timestamptz
);
CREATE FUNCTION plant_load.marca_caixa() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
  SET search_path = pg_catalog AS $$
BEGIN
  INSERT INTO plant_load.caixa_gravada
    VALUES (NEW.id_item_recepcao_produto, NEW.id_recepcao_produto, NEW.nome_terminal, transaction_timestamp(),
            clock_timestamp());
  RETURN NULL;
END $$;
CREATE CONSTRAINT TRIGGER plant_load_caixa_gravada AFTER INSERT ON morvo_ven.item_recepcao_produto
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION plant_load.marca_caixa();
