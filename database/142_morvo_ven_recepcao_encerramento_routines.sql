-- PKG_HISTORICO_RECEPCAO_PRODUTO: the inconsistencies of a reception and their
-- justification.

-- The differences of a reception as they stand now: for a stock return ('N') the boxes
-- shipped on the returned invoice against the boxes received (missing, extra, another
-- weight); for the other types the boxes the transfer document announced against the
-- boxes received (missing, extra). Boxes match by their number.
CREATE FUNCTION morvo_ven.pkg_historico_recepcao_produto__diferencas(p_id_recepcao_produto numeric)
RETURNS TABLE (id_item_recepcao_produto numeric, id_consistencia_item_recepcao numeric, id_item_pedido_lote numeric)
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  WITH rp AS (
    SELECT * FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto = p_id_recepcao_produto
  ), recebidas AS (
    SELECT i.id_item_recepcao_produto, i.numero_caixa, i.peso
      FROM morvo_ven.item_recepcao_produto i JOIN rp ON rp.id_recepcao_produto = i.id_recepcao_produto
  ), expedidas AS (
    SELECT ipl.id_item_pedido_lote, le.numero_caixa, ipl.peso
      FROM rp
      JOIN morvo_mat.nota_saida ns ON ns.sequencial_nota_saida = rp.sequencial_nota_saida
      JOIN morvo_ven.item_pedido ip ON ip.sequencial_pedido = ns.sequencial_pedido
      JOIN morvo_ven.item_pedido_lote ipl ON ipl.sequencial_item_pedido = ip.sequencial_item_pedido
      LEFT JOIN morvo_pcp.lote_entrada le ON le.id_lote_entrada = ipl.id_lote_entrada
     WHERE rp.tipo_recepcao = 'N'
  ), anunciadas AS (
    SELECT c.id_consistencia_item_recepcao, c.numero_caixa
      FROM rp JOIN morvo_ven.consistencia_item_recepcao c
        ON (c.sequencial_romaneio = rp.numero_romaneio
            OR (c.numero_nota_saida = rp.numero_nota_entrada AND coalesce(c.serie, '') = coalesce(rp.serie, '')))
       AND (c.codigo_empresa_destino IS NULL OR c.codigo_empresa_destino = rp.codigo_empresa)
     WHERE rp.tipo_recepcao <> 'N'
  )
  SELECT r.id_item_recepcao_produto, NULL::numeric, e.id_item_pedido_lote
    FROM recebidas r FULL JOIN expedidas e ON e.numero_caixa = r.numero_caixa
   WHERE EXISTS (SELECT 1 FROM rp WHERE rp.tipo_recepcao = 'N')
     AND (r.id_item_recepcao_produto IS NULL OR e.id_item_pedido_lote IS NULL
          OR coalesce(r.peso, 0) <> coalesce(e.peso, 0))
  UNION ALL
  SELECT r.id_item_recepcao_produto, a.id_consistencia_item_recepcao, NULL::numeric
    FROM recebidas r FULL JOIN anunciadas a ON a.numero_caixa = r.numero_caixa
   WHERE EXISTS (SELECT 1 FROM rp WHERE rp.tipo_recepcao <> 'N')
     AND (r.id_item_recepcao_produto IS NULL OR a.id_consistencia_item_recepcao IS NULL)
$$;

-- Writes the reception's differences into its history: a difference that is gone leaves
-- the history, a new one comes in unjustified, one that is still there keeps its row
-- and its justification.
CREATE FUNCTION morvo_ven.pkg_historico_recepcao_produto__gera_historico_recepcao(p_id_recepcao_produto numeric)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS historico_diferencas (
    id_item_recepcao_produto numeric, id_consistencia_item_recepcao numeric, id_item_pedido_lote numeric
  ) ON COMMIT DROP;
  DELETE FROM historico_diferencas;
  INSERT INTO historico_diferencas
    SELECT * FROM morvo_ven.pkg_historico_recepcao_produto__diferencas(p_id_recepcao_produto);

  DELETE FROM morvo_ven.historico_recepcao_produto h
   WHERE h.id_recepcao_produto = p_id_recepcao_produto
     AND NOT EXISTS (SELECT 1 FROM historico_diferencas d
                      WHERE d.id_item_recepcao_produto IS NOT DISTINCT FROM h.id_item_recepcao_produto
                        AND d.id_consistencia_item_recepcao IS NOT DISTINCT FROM h.id_consistencia_item_recepcao
                        AND d.id_item_pedido_lote IS NOT DISTINCT FROM h.id_item_pedido_lote);

  INSERT INTO morvo_ven.historico_recepcao_produto
    (id_historico_recepcao_produto, id_recepcao_produto, id_item_recepcao_produto,
     id_consistencia_item_recepcao, id_item_pedido_lote, justificado)
  SELECT nextval('morvo_ven.sq_historico_recepcao_produto'), p_id_recepcao_produto, d.id_item_recepcao_produto,
         d.id_consistencia_item_recepcao, d.id_item_pedido_lote, 0
    FROM historico_diferencas d
   WHERE NOT EXISTS (SELECT 1 FROM morvo_ven.historico_recepcao_produto h
                      WHERE h.id_recepcao_produto = p_id_recepcao_produto
                        AND d.id_item_recepcao_produto IS NOT DISTINCT FROM h.id_item_recepcao_produto
                        AND d.id_consistencia_item_recepcao IS NOT DISTINCT FROM h.id_consistencia_item_recepcao
                        AND d.id_item_pedido_lote IS NOT DISTINCT FROM h.id_item_pedido_lote);
  DELETE FROM historico_diferencas;
END $$;

-- Justifies the history rows whose ids are in key list 1 with the text.
CREATE FUNCTION morvo_ven.pkg_historico_recepcao_produto__justificar(p_justificativa text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  UPDATE morvo_ven.historico_recepcao_produto h
     SET justificado = 1, justificativa = p_justificativa, data_justificativa = oracle.sysdate()
   WHERE h.id_historico_recepcao_produto IN (SELECT c.numero FROM morvo.clausula_in c WHERE c.chave = 1);
END $$;

-- Every history row of the reception back to unjustified.
CREATE FUNCTION morvo_ven.pkg_historico_recepcao_produto__desfazer_justificar(p_id_recepcao_produto numeric)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  UPDATE morvo_ven.historico_recepcao_produto h
     SET justificado = 0, justificativa = NULL, data_justificativa = NULL
   WHERE h.id_recepcao_produto = p_id_recepcao_produto;
END $$;

-- The text without the line breaks at its end.
CREATE FUNCTION morvo.retira_enter_final(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT regexp_replace(p_texto, '[\r\n]+$', '')
$$;

-- The warehouse's description; null for an unknown warehouse.
CREATE FUNCTION morvo_mat.descricao_almoxarifado(p_codigo_almoxarifado numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT a.descricao::text FROM morvo_mat.almoxarifado a WHERE a.codigo_almoxarifado = p_codigo_almoxarifado
$$;

-- PKG_RECEPCAO_PRODUTO -----------------------------------------------------------------

-- The items of the company's entry invoices received in the period (or by the one
-- reception given), each against what its receptions received: boxes and weight of the
-- material's product, or of the material itself. The differences are received minus
-- invoiced; a weight outside the item's tolerance is a divergence.
CREATE FUNCTION morvo_ven.pkg_recepcao_produto__ppl_divergencia_recepcao(
  p_codigo_empresa numeric, p_id_recepcao_produto numeric, p_data_inicial timestamp, p_data_final timestamp)
RETURNS TABLE (
  sequencial_nota_entrada numeric, nota_entrada numeric, serie text, id_recepcao_produto numeric,
  codigo_forn_cli numeric, tipo text, codigo_produto text, sequencial_produto numeric,
  codigo_produto_filho text, codigo_material numeric, codigo_material_filho numeric,
  codigo_almoxarifado numeric, descricao_material text, tolerancia numeric, qtde_nota numeric,
  peso_nota numeric, qtde_recepcao numeric, peso_recepcao numeric, ajuste_entrada numeric,
  ajuste_saida numeric, qtde_nf_complemento numeric, peso_nf_complemento numeric,
  qtde_nf_devolucao numeric, peso_nf_devolucao numeric, diferenca_peso numeric, diferenca_qtde numeric,
  diferenca_ajuste_manual numeric, como_resolver text, qtde_refaturamento numeric,
  peso_refaturamento numeric, divergencia text)
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  WITH linhas AS (
    SELECT ne.sequencial_nota_entrada, ne.nota_entrada, ne.serie::text serie, rp.id_recepcao_produto,
           coalesce(ne.codigo_fornecedor, ne.codigo_cliente) codigo_forn_cli,
           CASE WHEN ne.codigo_fornecedor IS NOT NULL THEN 'F' ELSE 'C' END tipo,
           pr.codigo_produto::text codigo_produto, m.sequencial_produto, m.codigo_material,
           ine.codigo_almoxarifado, m.nome::text descricao_material, coalesce(ine.tolerancia, 0) tolerancia,
           coalesce(ine.quantidade, 0) qtde_nota, coalesce(ine.peso, 0) peso_nota,
           CASE WHEN m.sequencial_produto IS NOT NULL THEN
             (SELECT count(*) FROM morvo_ven.item_recepcao_produto i
               WHERE i.id_recepcao_produto = rp.id_recepcao_produto AND i.sequencial_produto = m.sequencial_produto)
           ELSE
             (SELECT coalesce(sum(im.quantidade), 0) FROM morvo_ven.item_recepcao_material im
               WHERE im.id_recepcao_produto = rp.id_recepcao_produto AND im.codigo_material = m.codigo_material)
           END::numeric qtde_recepcao,
           CASE WHEN m.sequencial_produto IS NOT NULL THEN
             (SELECT coalesce(sum(i.peso), 0) FROM morvo_ven.item_recepcao_produto i
               WHERE i.id_recepcao_produto = rp.id_recepcao_produto AND i.sequencial_produto = m.sequencial_produto)
           ELSE
             (SELECT coalesce(sum(im.peso), 0) FROM morvo_ven.item_recepcao_material im
               WHERE im.id_recepcao_produto = rp.id_recepcao_produto AND im.codigo_material = m.codigo_material)
           END::numeric peso_recepcao
      FROM morvo_mat.nota_entrada ne
      JOIN morvo_mat.item_nota_entrada ine ON ine.sequencial_nota_entrada = ne.sequencial_nota_entrada
      JOIN morvo_mat.material m ON m.codigo_material = ine.codigo_material
      LEFT JOIN morvo_ven.produto pr ON pr.sequencial_produto = m.sequencial_produto
      JOIN morvo_ven.recepcao_produto rp
        ON rp.codigo_empresa = ne.codigo_empresa
       AND (rp.sequencial_nota_entrada = ne.sequencial_nota_entrada
            OR (rp.sequencial_nota_entrada IS NULL AND rp.numero_nota_entrada = ne.nota_entrada
                AND coalesce(rp.serie, '') = coalesce(ne.serie, '')))
     WHERE ne.codigo_empresa = p_codigo_empresa
       AND (p_id_recepcao_produto IS NULL OR rp.id_recepcao_produto = p_id_recepcao_produto)
       AND rp.data_recepcao::timestamp >= date_trunc('day', p_data_inicial)
       AND rp.data_recepcao::timestamp < date_trunc('day', p_data_final) + interval '1 day'
  )
  SELECT l.sequencial_nota_entrada, l.nota_entrada, l.serie, l.id_recepcao_produto, l.codigo_forn_cli, l.tipo,
         l.codigo_produto, l.sequencial_produto, NULL::text, l.codigo_material, NULL::numeric,
         l.codigo_almoxarifado, l.descricao_material, l.tolerancia, l.qtde_nota, l.peso_nota, l.qtde_recepcao,
         l.peso_recepcao, 0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric,
         l.peso_recepcao - l.peso_nota, l.qtde_recepcao - l.qtde_nota, 0::numeric,
         CASE WHEN fora THEN
           CASE WHEN l.peso_recepcao > l.peso_nota THEN 'Emitir nota fiscal complementar'
                ELSE 'Emitir nota fiscal de devolução' END
         ELSE '' END,
         0::numeric, 0::numeric,
         CASE WHEN fora THEN
           'Diferença de ' || trim(to_char(l.peso_recepcao - l.peso_nota, 'FM999999990.0000')) ||
           ' kg fora da tolerância de ' || trim(to_char(l.tolerancia, 'FM990.00')) || '%'
         ELSE '' END
    FROM linhas l,
         LATERAL (SELECT abs(l.peso_recepcao - l.peso_nota) > abs(l.peso_nota) * l.tolerancia / 100 AS fora) f
$$;
