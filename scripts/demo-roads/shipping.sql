-- What the shipping road wrote: load list 950.
\echo '-- the load list'
SELECT r.sequencial_romaneio AS load_list, r.numero_lacre AS seal, g.data_inicio IS NOT NULL AS started,
       g.data_termino IS NOT NULL AS closed, g.usuario_termino AS closed_by
  FROM morvo_ven.romaneio r LEFT JOIN morvo_ven.romaneio_log g USING (sequencial_romaneio)
 WHERE r.sequencial_romaneio = 950;

\echo '-- bookings'
SELECT l.numero_caixa AS box, p.numero_pedido AS "order", l.sequencial_item_pedido AS item, l.peso AS weight,
       l.quantidade AS pieces, l.nome_terminal AS station
  FROM morvo_ven.item_pedido_lote l
  JOIN morvo_ven.item_pedido i USING (sequencial_item_pedido)
  JOIN morvo_ven.pedido p USING (sequencial_pedido)
 WHERE p.sequencial_romaneio = 950
 ORDER BY l.numero_caixa;

\echo '-- items'
SELECT i.sequencial_item_pedido AS item, i.expedido AS closed,
       (SELECT count(*) FROM morvo_ven.item_pedido_log g
         WHERE g.sequencial_item_pedido = i.sequencial_item_pedido AND g.descricao LIKE '(ENCERRAMENTO)%') AS closings
  FROM morvo_ven.item_pedido i JOIN morvo_ven.pedido p USING (sequencial_pedido)
 WHERE p.sequencial_romaneio = 950 ORDER BY 1;

\echo '-- summary'
\pset tuples_only on
\pset format unaligned
SELECT 'bookings: ' || count(*) || ' boxes, ' || coalesce(sum(l.peso), 0) || ' kg'
  FROM morvo_ven.item_pedido_lote l JOIN morvo_ven.item_pedido i USING (sequencial_item_pedido)
  JOIN morvo_ven.pedido p USING (sequencial_pedido) WHERE p.sequencial_romaneio = 950;
SELECT 'load list ' || r.sequencial_romaneio || ': '
       || CASE WHEN r.numero_lacre IS NULL THEN 'not closed' ELSE 'closed, seal ' || r.numero_lacre END
  FROM morvo_ven.romaneio r WHERE r.sequencial_romaneio = 950;
