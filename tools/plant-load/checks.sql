-- The checks after a load run of :stations docks with :receptions receptions each: one
-- line per check, "ok: what" or "FAIL: what (the count of rows that break it)".
\pset tuples_only on
\pset format unaligned
CREATE TEMP VIEW recepcao_doca AS
  SELECT r.*, trunc((r.numero_nota_entrada - 10000) / 100)::int AS doca
    FROM morvo_ven.recepcao_produto r
   WHERE r.id_entidade = 1005 AND r.numero_nota_entrada > 10000;
CREATE TEMP VIEW item_doca AS
  SELECT i.*, r.doca FROM morvo_ven.item_recepcao_produto i JOIN recepcao_doca r USING (id_recepcao_produto);

CREATE TEMP TABLE verificacao (ordem serial, descricao text, falhas bigint);
INSERT INTO verificacao (descricao, falhas)
-- Each dock's road as played: its receptions closed, four boxes read (the label read
-- twice refused) and two weighed in each.
SELECT 'every dock closed each of its receptions',
       abs(count(*) FILTER (WHERE data_encerramento IS NOT NULL) - :stations * :receptions)
       + count(*) FILTER (WHERE data_encerramento IS NULL)
  FROM recepcao_doca
UNION ALL
SELECT 'every label read or weighing gave one item row (6 per reception)',
       (SELECT count(*) FROM (SELECT r.id_recepcao_produto FROM recepcao_doca r LEFT JOIN item_doca i USING (id_recepcao_produto)
                               GROUP BY 1 HAVING count(i.id_item_recepcao_produto) <> 6) x)
UNION ALL
SELECT 'every item row has exactly one box row',
       (SELECT count(*) FROM item_doca i
         WHERE (SELECT count(*) FROM morvo_pcp.lote_entrada l WHERE l.id_item_recepcao_produto = i.id_item_recepcao_produto) <> 1)
UNION ALL
SELECT 'every box row belongs to an item',
       (SELECT count(*) FROM morvo_pcp.lote_entrada l
         WHERE l.id_item_recepcao_produto IS NOT NULL
           AND NOT EXISTS (SELECT 1 FROM morvo_ven.item_recepcao_produto i WHERE i.id_item_recepcao_produto = l.id_item_recepcao_produto))
UNION ALL
SELECT 'box numbers unique (items)',
       (SELECT count(*) - count(DISTINCT numero_caixa) FROM morvo_ven.item_recepcao_produto)
UNION ALL
SELECT 'box numbers unique (box rows)',
       (SELECT count(*) - count(DISTINCT numero_caixa) FROM morvo_pcp.lote_entrada)
UNION ALL
SELECT 'weighed box numbers unique and from the sequence',
       (SELECT count(*) - count(DISTINCT numero_caixa) + count(*) FILTER (WHERE numero_caixa NOT LIKE '0000%001')
          FROM item_doca WHERE forma_entrada = 'B')
UNION ALL
SELECT 'pallet numbers unique',
       (SELECT count(*) - count(DISTINCT id_pallet) FROM morvo_pcp.pallet)
UNION ALL
SELECT 'box row ids (sequence) unique',
       (SELECT count(*) - count(DISTINCT id_lote_entrada) FROM morvo_pcp.lote_entrada)
UNION ALL
SELECT 'reception ids (sequence) unique',
       (SELECT count(*) - count(DISTINCT id_recepcao_produto) FROM morvo_ven.recepcao_produto)
UNION ALL
SELECT 'no pallet over its capacity',
       (SELECT count(*) FROM morvo_pcp.pallet p JOIN morvo_ven.produto pr USING (sequencial_produto)
         WHERE (SELECT count(*) FROM morvo_pcp.lote_entrada l WHERE l.id_pallet = p.id_pallet) > pr.quantidade_caixa_pallet)
UNION ALL
SELECT 'every box on its item''s pallet, a pallet of its own reception and product',
       (SELECT count(*) FROM item_doca i JOIN morvo_pcp.lote_entrada l USING (id_item_recepcao_produto)
          LEFT JOIN morvo_pcp.pallet p ON p.id_pallet = i.id_pallet
         WHERE l.id_pallet IS DISTINCT FROM i.id_pallet OR p.id_recepcao_produto IS DISTINCT FROM i.id_recepcao_produto
            OR p.sequencial_produto IS DISTINCT FROM i.sequencial_produto)
UNION ALL
SELECT 'every full pallet closed, no other pallet closed',
       (SELECT count(*) FROM morvo_pcp.pallet p JOIN morvo_ven.produto pr USING (sequencial_produto)
         WHERE ((SELECT count(*) FROM morvo_pcp.lote_entrada l WHERE l.id_pallet = p.id_pallet) = pr.quantidade_caixa_pallet)
               <> (p.situacao = 'C'))
UNION ALL
SELECT 'every closed reception has exactly one accepted webhook document',
       (SELECT count(*) FROM recepcao_doca r
         WHERE r.data_encerramento IS NOT NULL
           AND (SELECT count(*) FROM morvo_mat.integracao_log g
                 WHERE g.chave = r.id_recepcao_produto::text AND g.situacao = 'Integração Concluida') <> 1)
UNION ALL
SELECT 'no webhook document for a reception not closed',
       (SELECT count(*) FROM recepcao_doca r JOIN morvo_mat.integracao_log g ON g.chave = r.id_recepcao_produto::text
         WHERE r.data_encerramento IS NULL)
UNION ALL
SELECT 'every box timed once, at its own dock',
       (SELECT count(*) FROM item_doca i LEFT JOIN plant_load.caixa_gravada c USING (id_item_recepcao_produto)
         WHERE c.estacao IS DISTINCT FROM format('DOCA-%s', lpad(i.doca::text, 2, '0'))
            OR i.nome_terminal IS DISTINCT FROM c.estacao)
UNION ALL
SELECT 'no session left in a transaction',
       (SELECT count(*) FROM pg_stat_activity
         WHERE datname = current_database() AND pid <> pg_backend_pid() AND xact_start IS NOT NULL)
       + (SELECT count(*) FROM pg_prepared_xacts);

SELECT CASE WHEN falhas = 0 THEN 'ok: ' || descricao ELSE 'FAIL: ' || descricao || ' (' || falhas || ')' END
  FROM verificacao ORDER BY ordem;
