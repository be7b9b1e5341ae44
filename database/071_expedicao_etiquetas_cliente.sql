-- Customer labels and the shipping station's small windows.

-- The export layout of a material's customer label (the station's product-layout query).
ALTER TABLE morvo_mat.material ADD COLUMN IF NOT EXISTS id_layout_exp numeric(10);

-- Where each stock lot stands: its chamber (its own, else its pallet address's), the address
-- of its pallet, its SIF, the date of its label and the date it left (its first booking).
CREATE OR REPLACE VIEW morvo.v_posicao_etiqueta AS
SELECT l.id_lote_entrada,
       l.codigo_empresa,
       l.numero_caixa,
       l.sequencial_produto,
       l.codigo_almoxarifado,
       l.peso,
       l.quantidade,
       l.data_producao,
       COALESCE(l.data_impressa, l.data_producao) AS data_etiqueta,
       COALESCE(l.id_camara, e.id_camara) AS id_camara,
       pa.id_endereco_almoxarifado,
       l.codigo_sif,
       l.cancelado,
       l.expedido,
       (SELECT min(ipl.data) FROM morvo_ven.item_pedido_lote ipl
         WHERE ipl.id_lote_entrada = l.id_lote_entrada) AS data_saida
  FROM morvo_pcp.lote_entrada l
  LEFT JOIN morvo_pcp.pallet pa ON pa.id_pallet = l.id_pallet
  LEFT JOIN morvo_mat.endereco_almoxarifado e ON e.id_endereco_almoxarifado = pa.id_endereco_almoxarifado;
