-- Compositions and product lines come from 052; the weighing reads these too.
ALTER TABLE morvo_ven.composicao ADD COLUMN IF NOT EXISTS baixa_estoque numeric(1) DEFAULT 0;
-- Lines of bought-in products and of bone-in meat.
ALTER TABLE morvo_ven.linha_produto
  ADD COLUMN IF NOT EXISTS produto_terceiro numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS carne_com_osso   numeric(1) DEFAULT 0;

-- A raw-material weighing of a reception: one row per confirmation.
CREATE FUNCTION morvo_ven.pkg_item_recepcao_material__incluir(
  p_id_recepcao_produto double precision, p_codigo_material double precision, p_peso double precision,
  p_quantidade double precision, p_forma_entrada text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF p_codigo_material IS NULL OR p_codigo_material <= 0 THEN
    RAISE EXCEPTION 'Material não informado.';
  END IF;
  IF p_peso IS NULL OR p_peso <= 0 THEN
    RAISE EXCEPTION 'Peso do material deve ser maior que zero.';
  END IF;
  INSERT INTO morvo_ven.item_recepcao_material (id_item_recepcao_material, id_recepcao_produto, codigo_material,
                                                peso, quantidade, forma_entrada)
  VALUES (nextval('morvo_ven.sq_item_recepcao_material'), p_id_recepcao_produto::numeric,
          p_codigo_material::numeric, round(p_peso::numeric, 3), coalesce(p_quantidade, 0)::numeric,
          p_forma_entrada);
END $$;
