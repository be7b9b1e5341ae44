-- Slaughter parameters and destinations as the shipping station reads them.
CREATE TABLE morvo_pec.parametros (
  codigo_empresa numeric(4) PRIMARY KEY,
  habilitado_ue  numeric(1) DEFAULT 0
);

ALTER TABLE morvo_pec.destino_abate
  ADD COLUMN IF NOT EXISTS sigla varchar(10);

-- Slaughter lots and the destinations they were disqualified from.
CREATE TABLE morvo_pec.desclassificacao_destino_abate (
  id_lote_abate    numeric(12) NOT NULL,
  id_destino_abate numeric(10) NOT NULL,
  motivo           varchar(200),
  PRIMARY KEY (id_lote_abate, id_destino_abate)
);

-- Why a slaughter lot may not go to a destination; null when it may.
-- p_id_animal 0 asks for the lot as a whole.
CREATE OR REPLACE FUNCTION morvo_pec.desclassifica_destino_abate(
  p_id_lote_abate double precision, p_id_animal double precision, p_id_destino_abate double precision)
RETURNS varchar
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_motivo varchar;
BEGIN
  SELECT d.motivo INTO v_motivo
    FROM morvo_pec.desclassificacao_destino_abate d
   WHERE d.id_lote_abate = p_id_lote_abate::numeric
     AND d.id_destino_abate = p_id_destino_abate::numeric;
  RETURN v_motivo;
END $$;
