-- The station's reading roads: pallets and hooks read whole, the sale block
-- of a box, and the parameters that steer a read.

-- A box's block and the pallet it was shipped on.
ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS bloqueado numeric(1),
  ADD COLUMN IF NOT EXISTS id_pallet_expedicao numeric(12);
CREATE INDEX IF NOT EXISTS lote_entrada_pallet ON morvo_pcp.lote_entrada (id_pallet);
CREATE INDEX IF NOT EXISTS lote_entrada_gancheira ON morvo_pcp.lote_entrada (id_gancheira);

-- Where a quartering came from (H, P and Q are the plant's own).
ALTER TABLE morvo_pcp.quarteio ADD COLUMN IF NOT EXISTS origem varchar(1);

-- The company's shipping store, whose compositions the item choice reads.
ALTER TABLE morvo_ven.parametros ADD COLUMN IF NOT EXISTS codigo_almoxarifado_expedicao numeric(10);

-- The block message of a lot inside a pallet.
CREATE OR REPLACE VIEW morvo_pcp.v_hist_bloqueio_lote_entrada AS
  SELECT h.id_hist_bloqueio_lote_entrada, h.id_lote_entrada, h.data_operacao, h.bloqueado, h.usuario,
         'Operação não permitida! Esse produto foi bloqueado pelo Setor: ' || s.id_setor_bloqueio || '-' ||
           s.descricao || '! Pelo motivo: ' || m.id_motivo_bloqueio_lote || '-' || m.descricao || '! Verifique!'
           mensagem_erro,
         'Operação não permitida! Existem etiquetas bloqueadas pelo Setor: ' || s.id_setor_bloqueio || '-' ||
           s.descricao || '! Pelo motivo: ' || m.id_motivo_bloqueio_lote || '-' || m.descricao ||
           ' dentro deste Pallet! Verifique!' mensagem_erro_pallet
    FROM morvo_pcp.hist_bloqueio_lote_entrada h
    JOIN morvo_pcp.setor_bloqueio s ON s.id_setor_bloqueio = h.id_setor_bloqueio
    JOIN morvo_pcp.motivo_bloqueio_lote m ON m.id_motivo_bloqueio_lote = h.id_motivo_bloqueio_lote;

-- Sale blocks of a box of a material: 1 its cold room is not for sale, 2 its
-- production has not yet reached its release time.
CREATE TABLE IF NOT EXISTS morvo_mat.bloqueio_venda_caixa (
  codigo_empresa  numeric(4) NOT NULL,
  codigo_material numeric(10) NOT NULL,
  numero_caixa    varchar(60) NOT NULL,
  bloqueio        numeric(1) NOT NULL CHECK (bloqueio IN (0, 1, 2)),
  PRIMARY KEY (codigo_empresa, codigo_material, numero_caixa)
);
