-- The box row of a received item: written in the item's own transaction, so the
-- window reads it right after the insert; deleting the item undoes it. A product
-- marked "Sem Código de Barras" gets none. The expected box of that number in the
-- document's consistency rows is marked received by the item.
CREATE FUNCTION morvo_ven.item_recepcao_produto_caixa() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  v_empresa numeric;
BEGIN
  IF TG_OP = 'DELETE' THEN
    DELETE FROM morvo_pcp.lote_entrada WHERE id_item_recepcao_produto = OLD.id_item_recepcao_produto;
    UPDATE morvo_ven.consistencia_item_recepcao SET id_item_recepcao_produto = NULL
     WHERE id_item_recepcao_produto = OLD.id_item_recepcao_produto;
    RETURN OLD;
  END IF;

  SELECT codigo_empresa INTO v_empresa FROM morvo_ven.recepcao_produto
   WHERE id_recepcao_produto = NEW.id_recepcao_produto;

  IF NOT EXISTS (SELECT 1 FROM morvo_ven.produto
                  WHERE sequencial_produto = NEW.sequencial_produto AND coalesce(sem_codigo_barras, 0) = 1) THEN
    INSERT INTO morvo_pcp.lote_entrada
      (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, quantidade, data_producao,
       data_validade, data_abate, tara_embalagem, tara_caixa, tara_total, id_idioma, id_pallet, codigo_almoxarifado,
       id_gancheira, id_item_recepcao_produto, expedido, cancelado)
    VALUES
      (nextval('morvo_pcp.sq_lote_entrada'), v_empresa, NEW.numero_caixa, NEW.sequencial_produto, NEW.peso,
       NEW.quantidade, NEW.data_producao, NEW.data_validade, NEW.data_abate, NEW.tara_embalagem, NEW.tara_caixa,
       NEW.tara_total, NEW.id_idioma, NEW.id_pallet, NEW.codigo_almoxarifado, NEW.id_gancheira,
       NEW.id_item_recepcao_produto, 0, 0);
  END IF;

  UPDATE morvo_ven.consistencia_item_recepcao SET id_item_recepcao_produto = NEW.id_item_recepcao_produto
   WHERE numero_caixa = NEW.numero_caixa AND id_item_recepcao_produto IS NULL
     AND (codigo_empresa_destino = v_empresa OR codigo_empresa_destino IS NULL);
  RETURN NEW;
END;
$$;

CREATE TRIGGER item_recepcao_produto_caixa
  AFTER INSERT OR DELETE ON morvo_ven.item_recepcao_produto
  FOR EACH ROW EXECUTE FUNCTION morvo_ven.item_recepcao_produto_caixa();

-- The weight of a product with its packings for some pieces and boxes:
-- net weight + pieces x the individual packing + boxes x the collective one.
-- With a net weight of 0 it is the tare of those pieces and boxes.
CREATE OR REPLACE FUNCTION morvo_ven.peso_bruto_produto(p_sequencial_produto double precision,
                                                        p_peso_liquido double precision,
                                                        p_quantidade_pecas double precision,
                                                        p_quantidade_caixas double precision)
RETURNS double precision
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT coalesce(p_peso_liquido, 0)
         + coalesce(p_quantidade_pecas, 0) * coalesce(p.embalagem_individual, 0)
         + coalesce(p_quantidade_caixas, 0) * coalesce(p.embalagem_coletiva, 0)
    FROM morvo_ven.produto p WHERE p.sequencial_produto = p_sequencial_produto::numeric
$$;
