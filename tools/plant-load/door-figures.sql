-- The figures of a load run of :stations doors lasting :wall seconds: doors, boxes
-- booked, boxes per second over the run, the p50/p95/p99 (ms) of booking one box (its
-- transaction's start to its commit) and of the interval between a door's successive
-- bookings to one order item (what the door's operator waits per box). With :weighed 1
-- only the boxes weighed at the doors (their own booking: a new box row, its label).
-- With :up 1 only the boxes begun once every door was up (had begun its first booking).
WITH todos_de_pe AS (
  SELECT max(primeira) AS desde FROM (SELECT min(inicio) AS primeira FROM plant_load.caixa_expedida GROUP BY estacao) p
), caixa AS (
  SELECT extract(epoch FROM gravada - inicio) * 1000 AS gravacao,
         extract(epoch FROM gravada - lag(gravada) OVER (PARTITION BY estacao, sequencial_item_pedido ORDER BY gravada))
           * 1000 AS intervalo,
         inicio
    FROM plant_load.caixa_expedida
   WHERE :weighed = 0 OR sequencial_item_pedido % 100 = 21
)
SELECT :stations, count(*), round(count(*) / :wall::numeric, 1),
       round(percentile_cont(0.50) WITHIN GROUP (ORDER BY gravacao)::numeric, 1),
       round(percentile_cont(0.95) WITHIN GROUP (ORDER BY gravacao)::numeric, 1),
       round(percentile_cont(0.99) WITHIN GROUP (ORDER BY gravacao)::numeric, 1),
       round(percentile_cont(0.50) WITHIN GROUP (ORDER BY intervalo)::numeric, 1),
       round(percentile_cont(0.95) WITHIN GROUP (ORDER BY intervalo)::numeric, 1),
       round(percentile_cont(0.99) WITHIN GROUP (ORDER BY intervalo)::numeric, 1)
  FROM caixa, todos_de_pe
 WHERE :up = 0 OR inicio >= desde;
