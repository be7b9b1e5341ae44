-- Configuration read by the shipping station.
ALTER TABLE morvo.config_morvo
  ADD COLUMN IF NOT EXISTS calculo_faturamento            varchar(20),
  ADD COLUMN IF NOT EXISTS ordem_carregamento_romaneio    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS contrato_exportacao            varchar(20),
  ADD COLUMN IF NOT EXISTS imprimir_etq_quarteio          numeric(1),
  ADD COLUMN IF NOT EXISTS fixar_tara_expedicao           numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS filtra_tipo_embarque_expedicao numeric(1) DEFAULT 0;
