-- Columns of tables made by later files (loaded after 033) that the label
-- job's checks read.
ALTER TABLE morvo_mat.almoxarifado ADD COLUMN IF NOT EXISTS codigo_empresa numeric(4);
ALTER TABLE morvo_pec.destino_abate
  ADD COLUMN IF NOT EXISTS modelo_rastreabilidade varchar(1),
  ADD COLUMN IF NOT EXISTS mercado_interno        numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_destino           varchar(1);
ALTER TABLE morvo_pcp.parametros ADD COLUMN IF NOT EXISTS id_parametros numeric(10);

-- PKG_LOTE_ENTRADA --------------------------------------------------------------------
-- Its variables are session state (settings "morvo_pcp.pkg_lote_entrada.<name>"), set by
-- the client's blocks; these read them. v_cancelando_impressao is 1 while a label job
-- deletes the box row of a label it could not finish, v_motivo_nao_impressao says why.

CREATE FUNCTION morvo_pcp.pkg_lote_entrada__v_cancelando_impressao() RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT coalesce(nullif(current_setting('morvo_pcp.pkg_lote_entrada.v_cancelando_impressao', true), '')::numeric, 0)
$$;

CREATE FUNCTION morvo_pcp.pkg_lote_entrada__v_motivo_nao_impressao() RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT nullif(current_setting('morvo_pcp.pkg_lote_entrada.v_motivo_nao_impressao', true), '')
$$;

-- PKG_CONTA_CORRENTE_LOTE -------------------------------------------------------------

-- One movement of a box's stock account, dated now, by the session's user.
CREATE FUNCTION morvo_pcp.pkg_conta_corrente_lote__incluir(
  p_id_lote_entrada numeric, p_id_documento_1 numeric, p_id_documento_2 numeric, p_id_documento_3 numeric,
  p_id_documento_4 numeric, p_id_documento_5 numeric, p_sequencial_produto numeric,
  p_codigo_almoxarifado numeric, p_numero_caixa text, p_data_producao oracle.date, p_peso numeric,
  p_id_lote_origem numeric, p_tipo_movimento numeric, p_especie_movimento text, p_observacao text,
  p_entrada_saida text, p_quantidade numeric) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF p_id_lote_entrada IS NULL THEN
    RAISE EXCEPTION 'ORA-20001: Lote de entrada não informado!';
  END IF;
  INSERT INTO morvo_pcp.conta_corrente_lote
    (id_conta_corrente_lote, id_lote_entrada, id_documento_1, id_documento_2, id_documento_3, id_documento_4,
     id_documento_5, sequencial_produto, codigo_almoxarifado, numero_caixa, data_producao, peso, id_lote_origem,
     tipo_movimento, especie_movimento, observacao, entrada_saida, quantidade, data_criacao, usuario_criacao)
  VALUES
    (nextval('morvo_pcp.sq_conta_corrente_lote'), p_id_lote_entrada, p_id_documento_1, p_id_documento_2,
     p_id_documento_3, p_id_documento_4, p_id_documento_5, p_sequencial_produto, p_codigo_almoxarifado,
     p_numero_caixa, p_data_producao, p_peso, p_id_lote_origem, p_tipo_movimento, p_especie_movimento,
     p_observacao, p_entrada_saida, p_quantidade, oracle.sysdate(), session_user);
END $$;

-- PKG_HISTORICO_HORAS_TABELA_PCP ------------------------------------------------------

-- The state of a production order: its latest hours row's ("Iniciada" once started),
-- "Não Iniciada" when it has none.
CREATE FUNCTION morvo_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(p_id_tabela_pcp numeric)
RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT coalesce((SELECT h.situacao FROM morvo_pcp.historico_horas_tabela_pcp h
                    WHERE h.id_tabela_pcp = p_id_tabela_pcp
                    ORDER BY h.data_hora DESC, h.id_historico_horas_tabela_pcp DESC LIMIT 1),
                  'Não Iniciada')
$$;
