-- The checks after a load run of :doors shipping doors with :loads load lists each,
-- every :reverse-th closing reversed (0: none), :shared 1 when two doors share each load
-- list (whose second order's item is weighed at its closing door, 1 + n % 2 boxes for
-- its n-th load list): one line per check, "ok: what" or "FAIL: what (the count of rows that break it)".
\pset tuples_only on
\pset format unaligned
CREATE TEMP VIEW carga AS
  SELECT r.*, trunc((r.sequencial_romaneio - 5000) / 100)::int AS porta,
         (r.sequencial_romaneio - 5000)::int % 100 AS n,
         :reverse > 0 AND (r.sequencial_romaneio - 5000)::int % 100 % greatest(:reverse, 1) = 0 AS estornada
    FROM morvo_ven.romaneio r
   WHERE r.sequencial_romaneio > 5100 AND r.sequencial_romaneio < 15000;
CREATE TEMP VIEW item_carga AS
  SELECT i.*, c.sequencial_romaneio, c.porta, c.estornada
    FROM morvo_ven.item_pedido i JOIN morvo_ven.pedido p USING (sequencial_pedido) JOIN carga c USING (sequencial_romaneio);
CREATE TEMP VIEW lote_carga AS
  SELECT l.*, i.sequencial_romaneio, i.porta FROM morvo_ven.item_pedido_lote l JOIN item_carga i USING (sequencial_item_pedido);
-- The accepted documents of the load lists, in the order they were written.
CREATE TEMP VIEW documento AS
  SELECT g.chave::numeric AS sequencial_romaneio, g.id_integracao_log, g.json_envio::json AS corpo
    FROM morvo_mat.integracao_log g JOIN morvo_mat.integracao_recurso rr USING (id_integracao_recurso)
   WHERE rr.nome_recurso = 'Expedicao' AND g.situacao = 'Integração Concluida';

CREATE TEMP TABLE verificacao (ordem serial, descricao text, falhas bigint);
INSERT INTO verificacao (descricao, falhas)
SELECT 'every door closed each of its load lists, sealed, its start and end logged once',
       abs((SELECT count(*) FROM carga) - :loads * (:doors - :shared * div(:doors, 2)))
       + (SELECT count(*) FROM carga c
           WHERE c.numero_lacre IS DISTINCT FROM 'L-' || c.sequencial_romaneio
              OR (SELECT count(*) FILTER (WHERE g.data_termino IS NOT NULL) FROM morvo_ven.romaneio_log g
                   WHERE g.sequencial_romaneio = c.sequencial_romaneio) <> 1
              OR (SELECT count(*) FROM morvo_ven.romaneio_log g WHERE g.sequencial_romaneio = c.sequencial_romaneio) <> 1)
UNION ALL
SELECT 'every order item closed (EXPEDIDO 1)',
       (SELECT count(*) FROM item_carga WHERE expedido IS DISTINCT FROM 1)
UNION ALL
SELECT 'every label read gave one item lot: each of the door''s boxes booked once, to its load list',
       (SELECT count(*) FROM morvo_pcp.lote_entrada le
         WHERE le.numero_caixa LIKE '7_______' AND le.id_lote_entrada >= 70000000
           AND (SELECT count(*) FROM lote_carga l
                 WHERE l.numero_caixa = le.numero_caixa
                   AND l.sequencial_romaneio = 5000 + 100 * (CASE WHEN :shared = 1 THEN trunc((substr(le.numero_caixa, 2, 2)::numeric + 1) / 2) * 2 - 1
                                                                  ELSE substr(le.numero_caixa, 2, 2)::int END)
                                               + substr(le.numero_caixa, 4, 3)::int) <> 1)
UNION ALL
SELECT 'every item lot is of a box row, shipped and linked to that lot',
       (SELECT count(*) FROM lote_carga l LEFT JOIN morvo_pcp.lote_entrada le ON le.numero_caixa = l.numero_caixa
         WHERE le.expedido IS DISTINCT FROM 1 OR le.id_item_pedido_lote IS DISTINCT FROM l.id_item_pedido_lote)
UNION ALL
SELECT 'box numbers unique among the item lots',
       (SELECT count(*) - count(DISTINCT numero_caixa) FROM morvo_ven.item_pedido_lote)
UNION ALL
SELECT 'item lot ids (sequence) unique and above the demo''s own',
       (SELECT count(*) - count(DISTINCT id_item_pedido_lote) + count(*) FILTER (WHERE id_item_pedido_lote <= 100)
          FROM lote_carga)
UNION ALL
SELECT 'every weighing gave one item lot and one new box row of it (1 + n % 2 a load list, at its closing door)',
       (SELECT count(*) FROM carga c
         WHERE (SELECT count(*) FROM lote_carga l WHERE l.sequencial_romaneio = c.sequencial_romaneio
                   AND l.sequencial_item_pedido = (c.sequencial_romaneio * 10 + 2) * 10 + 1) <> 1 + c.n % 2)
       + (SELECT count(*) FROM lote_carga l
           WHERE l.sequencial_item_pedido % 100 = 21
             AND (l.quantidade IS DISTINCT FROM 1
                  OR (SELECT count(*) FROM morvo_pcp.lote_entrada le
                       WHERE le.numero_caixa = l.numero_caixa AND le.sequencial_produto = 302 AND le.quantidade = 1
                         AND le.peso = l.peso AND le.id_item_pedido_lote = l.id_item_pedido_lote) <> 1))
       + (SELECT count(*) FROM morvo_pcp.lote_entrada le
           WHERE le.sequencial_produto = 302
             AND NOT EXISTS (SELECT FROM lote_carga l WHERE l.id_item_pedido_lote = le.id_item_pedido_lote))
UNION ALL
SELECT 'box numbers unique among all box rows (the docks'' and the doors'' new boxes share one numbering)',
       (SELECT count(*) - count(DISTINCT numero_caixa) FROM morvo_pcp.lote_entrada)
UNION ALL
SELECT 'each booking at its own door (a weighed box at its load list''s closing door)',
       (SELECT count(*) FROM lote_carga l
         WHERE l.nome_terminal IS DISTINCT FROM
               format('PORTA-%s', CASE WHEN l.sequencial_item_pedido % 100 = 21 THEN lpad(l.porta::text, 2, '0')
                                       ELSE substr(l.numero_caixa, 2, 2) END))
UNION ALL
SELECT 'each order item''s shipped quantity and weight equal the sums of its item lots',
       (SELECT count(*) FROM item_carga i
          CROSS JOIN LATERAL (SELECT coalesce(sum(l.quantidade), 0) AS quantidade, coalesce(sum(l.peso), 0) AS peso
                                FROM morvo_ven.item_pedido_lote l
                               WHERE l.sequencial_item_pedido = i.sequencial_item_pedido) s
         WHERE i.quantidade_expedido IS DISTINCT FROM s.quantidade OR i.quantidade_peso IS DISTINCT FROM s.peso)
UNION ALL
SELECT 'each reversed load list: one box taken off with its user, quantity and motive; no other taken off',
       (SELECT count(*) FROM carga c
         WHERE (SELECT count(*) FROM morvo_ven.item_pedido_lote_estorno e JOIN item_carga i USING (sequencial_item_pedido)
                 WHERE i.sequencial_romaneio = c.sequencial_romaneio AND e.usuario = 'MORVO_DEMO' AND e.quantidade = 1
                   AND e.id_motivo_estorno_expedicao = 1) <> CASE WHEN c.estornada THEN 1 ELSE 0 END)
UNION ALL
SELECT 'every closed load list has one accepted document per operation: insert (insert, delete, insert when reversed)',
       (SELECT count(*) FROM carga c
         WHERE (SELECT string_agg(d.corpo ->> 'operacao', ',' ORDER BY d.id_integracao_log) FROM documento d
                 WHERE d.sequencial_romaneio = c.sequencial_romaneio)
               IS DISTINCT FROM CASE WHEN c.estornada THEN 'insert,delete,insert' ELSE 'insert' END)
UNION ALL
SELECT 'each last document''s items carry the sums of their item lots',
       (SELECT count(*) FROM carga c
          JOIN LATERAL (SELECT d.corpo FROM documento d WHERE d.sequencial_romaneio = c.sequencial_romaneio
                         ORDER BY d.id_integracao_log DESC LIMIT 1) d ON true
         WHERE (SELECT sum((it ->> 'quantidade')::numeric) || '/' || sum((it ->> 'peso')::numeric)
                  FROM json_array_elements(d.corpo -> 'dados' -> 'pedidos') pe, json_array_elements(pe -> 'itens') it)
               IS DISTINCT FROM
               (SELECT count(l.*) || '/' || trim_scale(coalesce(sum(l.peso), 0)) FROM lote_carga l
                 WHERE l.sequencial_romaneio = c.sequencial_romaneio))
UNION ALL
SELECT 'every booking timed once, at its own door',
       (SELECT count(*) FROM lote_carga l LEFT JOIN plant_load.caixa_expedida t USING (id_item_pedido_lote)
         WHERE t.estacao IS DISTINCT FROM l.nome_terminal)
UNION ALL
SELECT 'no session left in a transaction',
       (SELECT count(*) FROM pg_stat_activity
         WHERE datname = current_database() AND pid <> pg_backend_pid() AND xact_start IS NOT NULL)
       + (SELECT count(*) FROM pg_prepared_xacts);

SELECT CASE WHEN falhas = 0 THEN 'ok: ' || descricao ELSE 'FAIL: ' || descricao || ' (' || falhas || ')' END
  FROM verificacao ORDER BY ordem;
