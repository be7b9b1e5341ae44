-- What the reception road wrote: the transfer received on invoice 2207 from entity 1005.
CREATE TEMP VIEW recepcao AS
  SELECT * FROM morvo_ven.recepcao_produto WHERE id_entidade = 1005 AND numero_nota_entrada = 2207;

\echo '-- the reception'
SELECT r.id_recepcao_produto AS reception, r.tipo_recepcao AS type, r.tipo_documento AS document,
       r.forma_entrada AS entry_form, r.numero_nota_entrada AS invoice, r.serie AS series,
       r.data_encerramento IS NOT NULL AS closed, r.usuario_encerramento AS closed_by
  FROM recepcao r;

\echo '-- items and their box rows'
SELECT i.numero_caixa AS box, p.codigo_produto AS product, i.quantidade AS pieces, i.peso AS weight,
       i.id_pallet AS pallet, l.id_pallet AS box_row_pallet
  FROM morvo_ven.item_recepcao_produto i
  JOIN recepcao r USING (id_recepcao_produto)
  JOIN morvo_ven.produto p USING (sequencial_produto)
  LEFT JOIN morvo_pcp.lote_entrada l USING (numero_caixa)
 ORDER BY i.id_item_recepcao_produto;

\echo '-- pallets'
SELECT a.id_pallet AS pallet, p.codigo_produto AS product, a.situacao AS state,
       (SELECT count(*) FROM morvo_pcp.lote_entrada l WHERE l.id_pallet = a.id_pallet) AS boxes
  FROM morvo_pcp.pallet a JOIN morvo_ven.produto p USING (sequencial_produto)
 WHERE a.id_recepcao_produto IN (SELECT id_recepcao_produto FROM recepcao) OR a.id_pallet IN
       (SELECT i.id_pallet FROM morvo_ven.item_recepcao_produto i JOIN recepcao USING (id_recepcao_produto))
 ORDER BY a.id_pallet;

\echo '-- the closing document'
SELECT g.situacao AS attempt FROM morvo_mat.integracao_log g
 WHERE g.chave IN (SELECT id_recepcao_produto::text FROM recepcao) ORDER BY g.id_integracao_log;

\echo '-- summary'
\pset tuples_only on
\pset format unaligned
SELECT 'boxes: ' || count(*) || ' items, ' || count(l.numero_caixa) || ' box rows'
  FROM morvo_ven.item_recepcao_produto i JOIN recepcao USING (id_recepcao_produto)
  LEFT JOIN morvo_pcp.lote_entrada l USING (numero_caixa);
SELECT 'pallets: ' || count(*) || ', ' || count(*) FILTER (WHERE situacao = 'C') || ' closed'
  FROM morvo_pcp.pallet
 WHERE id_pallet IN (SELECT i.id_pallet FROM morvo_ven.item_recepcao_produto i JOIN recepcao USING (id_recepcao_produto));
SELECT 'reception ' || id_recepcao_produto || ': '
       || CASE WHEN data_encerramento IS NULL THEN 'open' ELSE 'closed by ' || usuario_encerramento END
  FROM recepcao;
