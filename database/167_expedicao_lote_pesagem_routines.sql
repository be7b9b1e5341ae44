-- Routines the recording of a new box at the shipping station calls.

-- The automatic quartering of one side of a carcass, once one of its pieces
-- was weighed at shipping (quartering row p_id_quarteio): the side's other
-- pieces (1 hind quarter, 2 tip, 3 fore quarter) without a live row get one
-- of origin 'A', without a lot of their own. estornar_quarteio_automatico
-- undoes it. A row without a slaughter record (no carcass label read)
-- names no side: nothing to quarter.
CREATE OR REPLACE FUNCTION morvo_pcp.pkg_quarteio__gerar_quarteio_automatico(
  p_id_registro_abate double precision, p_banda double precision, p_id_quarteio double precision,
  p_sequencial_produto double precision)
RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  q morvo_pcp.quarteio%ROWTYPE;
BEGIN
  IF p_id_registro_abate IS NULL THEN
    RETURN;
  END IF;
  SELECT * INTO q FROM morvo_pcp.quarteio WHERE id_quarteio = p_id_quarteio;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Quarteio % não encontrado!', p_id_quarteio::numeric USING ERRCODE = 'P0001';
  END IF;
  INSERT INTO morvo_pcp.quarteio
    (id_quarteio, id_registro_abate, tipo_peca, banda, origem, codigo_almoxarifado, id_endereco_almoxarifado,
     id_carcaca_pesagem, data_movimentacao, usuario_criacao, id_linha_producao, sequencial_pedido, nome_terminal)
  SELECT nextval('morvo_pcp.sq_quarteio'), p_id_registro_abate, t.tipo, p_banda, 'A', q.codigo_almoxarifado,
         q.id_endereco_almoxarifado, q.id_carcaca_pesagem, oracle.sysdate(), q.usuario_criacao,
         q.id_linha_producao, q.sequencial_pedido, q.nome_terminal
    FROM (VALUES (1), (2), (3)) t(tipo)
   WHERE NOT EXISTS (SELECT 1 FROM morvo_pcp.quarteio o
                      WHERE o.id_registro_abate = p_id_registro_abate
                        AND o.banda IS NOT DISTINCT FROM p_banda::numeric
                        AND o.tipo_peca = t.tipo
                        AND o.data_estorno IS NULL)
   ORDER BY t.tipo;
END $$;
