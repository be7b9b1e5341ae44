-- PKG_SALDO_ESTOQUE ---------------------------------------------------------------------

-- The sale block of a box: 0 free, 1 in a room not for sale, 2 not yet released.
CREATE OR REPLACE FUNCTION morvo_mat.pkg_saldo_estoque__valida_bloqueio_producao(
  p_codigo_empresa double precision, p_codigo_material double precision, p_numero_caixa text)
RETURNS numeric LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT coalesce((SELECT b.bloqueio FROM morvo_mat.bloqueio_venda_caixa b
                    WHERE b.codigo_empresa = p_codigo_empresa::numeric
                      AND b.codigo_material = p_codigo_material::numeric
                      AND b.numero_caixa = p_numero_caixa), 0)
$$;

-- PKG_PRODUTO ---------------------------------------------------------------------------

-- The components of a product in a store (rows without a store count for every
-- store); with p_todos_niveis 1 the components of composed components as well.
CREATE OR REPLACE FUNCTION morvo_ven.pkg_produto__ppl_composicao(
  p_sequencial_produto double precision, p_codigo_almoxarifado double precision,
  p_todos_niveis double precision)
RETURNS TABLE (sequencial_produto_principal numeric, sequencial_produto numeric, quantidade numeric, nivel integer)
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  WITH RECURSIVE partes AS (
    SELECT c.sequencial_produto principal, c.sequencial_produto_composicao parte, c.quantidade, 1 nivel
      FROM morvo_ven.composicao c
     WHERE c.sequencial_produto = p_sequencial_produto::numeric
       AND (c.codigo_almoxarifado IS NULL OR p_codigo_almoxarifado IS NULL
            OR c.codigo_almoxarifado = p_codigo_almoxarifado::numeric)
    UNION ALL
    SELECT c.sequencial_produto, c.sequencial_produto_composicao, c.quantidade, p.nivel + 1
      FROM partes p
      JOIN morvo_ven.composicao c ON c.sequencial_produto = p.parte
     WHERE coalesce(p_todos_niveis, 0) = 1 AND p.nivel < 10
       AND (c.codigo_almoxarifado IS NULL OR p_codigo_almoxarifado IS NULL
            OR c.codigo_almoxarifado = p_codigo_almoxarifado::numeric)
  )
  SELECT principal, parte, quantidade, nivel FROM partes
$$;
