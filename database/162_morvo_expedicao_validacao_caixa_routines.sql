-- Routines the reversal of a shipped box calls.

-- Books a lot back into stock: one movement row. The 20th argument tells
-- where the movement comes from (1: a weighing at the station).
CREATE OR REPLACE FUNCTION morvo_pcp.pkg_lote_entrada__incluir_conta_corrente(
  p_data oracle.date, p_especie_movimento varchar, p_id_lote_entrada double precision, p_peso double precision,
  p_sequencial_produto double precision, p_tipo_movimento double precision, p_numero_caixa varchar,
  p_valor1 double precision, p_valor2 double precision, p_valor3 double precision,
  p_codigo_empresa double precision, p_id_parametro_lote double precision, p_quantidade double precision,
  p_id_linha_producao double precision, p_codigo_almoxarifado double precision,
  p_valor4 double precision, p_valor5 double precision, p_operacao varchar, p_observacao varchar,
  p_origem double precision DEFAULT 0)
RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  INSERT INTO morvo_pcp.conta_corrente_lote_entrada
    (data, especie_movimento, id_lote_entrada, peso, sequencial_produto, tipo_movimento, numero_caixa,
     codigo_empresa, id_parametro_lote, quantidade, id_linha_producao, codigo_almoxarifado, operacao, origem)
  VALUES (p_data, p_especie_movimento, p_id_lote_entrada, p_peso, p_sequencial_produto, p_tipo_movimento,
          p_numero_caixa, p_codigo_empresa, p_id_parametro_lote, p_quantidade, p_id_linha_producao,
          p_codigo_almoxarifado, p_operacao, p_origem);
END $$;

-- Undoes the automatic quartering of one side of a carcass: its quarter
-- rows made at shipping are marked reversed.
CREATE OR REPLACE FUNCTION morvo_pcp.pkg_quarteio__estornar_quarteio_automatico(
  p_id_registro_abate double precision, p_banda double precision)
RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  UPDATE morvo_pcp.quarteio
     SET data_estorno = oracle.sysdate(), usuario_estorno = session_user
   WHERE id_registro_abate = p_id_registro_abate
     AND (p_banda IS NULL OR banda = p_banda)
     AND data_estorno IS NULL;
END $$;
