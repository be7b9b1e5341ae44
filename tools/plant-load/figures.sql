-- The figures of a load run of :stations docks lasting :wall seconds: docks, boxes,
-- boxes per second over the run, the p50/p95/p99 (ms) of recording one box (its
-- transaction's start to its commit) and of the interval between a dock's successive
-- box commits within one reception (what the dock's operator waits per box).
-- With :up 1 only the boxes begun once every dock was up (had begun its first box):
-- what the docks meet at work, without the hosts' start.
WITH todos_de_pe AS (
  SELECT max(primeira) AS desde FROM (SELECT min(inicio) AS primeira FROM plant_load.caixa_gravada GROUP BY estacao) p
), caixa AS (
  SELECT extract(epoch FROM gravada - inicio) * 1000 AS gravacao,
         extract(epoch FROM gravada - lag(gravada) OVER (PARTITION BY estacao, id_recepcao_produto ORDER BY gravada))
           * 1000 AS intervalo,
         inicio
    FROM plant_load.caixa_gravada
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
