-- The shipping doors of a load run, on top of the demo database: :doors doors
-- (PORTA-01 ...), each a copy of the demo's station EXPEDICAO-01 (serial reader COM4,
-- serial scale COM3, labels on LPT1), and for each door :loads load lists released for
-- shipping, one order of one item of the demo's boxed product 301 and three stock boxes
-- of it in the shipping store, as the demo road's load list 950.
-- Load list 5000 + 100 * door + n, dated 30 + door days ago (so that each door's list
-- window, filtered to its own day, shows its own load lists and none of the demo's);
-- order = load list * 10 + 1, item = order * 10 + 1; box number 7DDNNNBB (door, load
-- list, box), also the box row's id.
-- With :shared = 1 the doors work in pairs on the pair's load lists: doors 2j-1 and 2j
-- both book boxes to the same order item (each its own boxes), and the odd door closes.
-- Each load list has a second order (load list * 10 + 2, its item order * 10 + 1, as the
-- demo's order 9502) of the demo's hanging-line product 302,
-- weighed at the door that closes the list: each weighing makes a new box of it in the
-- day's line lot 55 and prints its label (the station's barcode between ^XA and ^XZ) on
-- the door's printer. 1000 kg ordered and the product's gross weight 25 kg: a weighing
-- of 25-50 kg stays inside the bands and far below the item's lower limit (975 kg), so no
-- door is asked about a weight limit.
INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, tipo_leitor, porta_leitor,
                                         bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor,
                                         paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial,
                                         porta_impressora_1)
  SELECT 200 + d, format('PORTA-%s', lpad(d::text, 2, '0')), codigo_empresa, tipo_leitor, porta_leitor,
         bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,
         enviar_feedback_leitor_serial, porta_impressora_1
    FROM morvo_pcp.parametro_balanca, generate_series(1, :doors) d
   WHERE estacao = 'EXPEDICAO-01';
-- The door's serial scale is a generic one, as the docks': STX, "E" when stable, seven
-- digits of grams, ETX; a stable frame after an empty platform is a weighing.
INSERT INTO morvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca,
                                              descricao_balanca, padrao, porta, comunicacao, detectar_porta_serial,
                                              inicio_string, fim_string, caracter_estab,
                                              utiliza_estabilizacao_balanca, posicoes_estab, posicoes_peso,
                                              tamanho_string, numero_decimais, quantidade_verificacao_peso,
                                              tamanho_buffer)
  SELECT 2000 + d, 200 + d, 1, descricao_balanca, padrao, porta, 'S', 0, 2, 3, 'E', 1, 2, 3, 7, 3, 3, 0
    FROM morvo_pcp.parametro_balanca_item, generate_series(1, :doors) d
   WHERE id_parametro_balanca_item = 11;

-- Scale mode's rows (the day's hanging-line lot, production movements, the station's
-- barcode, the box label's layout, the hanging line's address, product 302 on its
-- material) are the demo plant's own (database/demo/060_demo_expedicao_estrada.sql).

-- The load lists of each door (of each pair's odd door when shared).
CREATE TEMP TABLE carga AS
  SELECT d AS porta, n, 5000 + 100 * d + n AS romaneio
    FROM generate_series(1, :doors) d, generate_series(1, :loads) n
   WHERE :shared = 0 OR d % 2 = 1;
INSERT INTO morvo_pec.pesagem (id_pesagem, codigo_empresa, placa, tara, data_criacao)
  SELECT romaneio, 1, 'ABC-1D23', 9100, current_date FROM carga;
INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, local_expedicao, expedido,
                                id_pesagem, sequencial_regiao_venda, quantidade_gancho, quantidade_pallet, uf_placa,
                                marca_veiculo)
  SELECT romaneio, 1, (current_date - 30 - porta)::timestamp, 'ABC1D23', 'L', 1, romaneio, 1, 0, 0, 'SP', 'VOLVO'
    FROM carga;
INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio,
                              codigo_representante, id_categoria_pedido, situacao, situacao_sintegra, expedido,
                              reentrega, ordem_carregamento, local_expedicao, fechado)
  SELECT romaneio * 10 + o, 'P-' || romaneio || '-' || o, 1, 1000 + o, romaneio, 1, 1, 'A', 'H', 0, 0, o, 'L', 1
    FROM carga, generate_series(1, 2) o;
INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, codigo_produto,
                                   tipo_unidade_medida, quantidade, quantidade_original, quantidade_corte,
                                   quantidade_expedido, quantidade_peso, expedido, modo_embarque)
  SELECT (romaneio * 10 + o) * 10 + 1, romaneio * 10 + o, p, p::text, 'P', 1000, 1000, 0, 0, 0, 0, 'L'
    FROM carga, (VALUES (1, 301), (2, 302)) item (o, p);
-- Each door's own stock boxes for each of its load lists (a shared list's second door
-- reads boxes of its own for the pair's list).
INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
                                    quantidade, codigo_almoxarifado, data_producao, data_validade, expedido,
                                    cancelado)
  SELECT c.caixa::numeric, 1, c.caixa, 301, c.peso, 1, 10, current_date - 2, current_date + 28, 0, 0
    FROM (SELECT '7' || lpad(d::text, 2, '0') || lpad(n::text, 3, '0') || lpad(b::text, 2, '0') AS caixa, p.peso
            FROM generate_series(1, :doors) d, generate_series(1, :loads) n,
                 (VALUES (1, 20.5), (2, 19.8), (3, 21.1)) p (b, peso)) c;

-- When each box's booking began and was committed, for the figures: a deferred
-- trigger runs at the commit of the transaction that wrote the item lot.
CREATE SCHEMA IF NOT EXISTS plant_load;
CREATE TABLE plant_load.caixa_expedida (
  id_item_pedido_lote    numeric(12) PRIMARY KEY,
  sequencial_item_pedido numeric(12),
  estacao                text,
  inicio                 timestamptz,
  gravada                timestamptz
);
CREATE FUNCTION plant_load.marca_expedida() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
  SET search_path = pg_catalog AS $$
BEGIN
  INSERT INTO plant_load.caixa_expedida
    VALUES (NEW.id_item_pedido_lote, NEW.sequencial_item_pedido, NEW.nome_terminal, transaction_timestamp(),
            clock_timestamp());
  RETURN NULL;
END $$;
CREATE CONSTRAINT TRIGGER plant_load_caixa_expedida AFTER INSERT ON morvo_ven.item_pedido_lote
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION plant_load.marca_expedida();
