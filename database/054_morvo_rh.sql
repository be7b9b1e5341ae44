-- Rights of the shipping station's user (1 allows).
ALTER TABLE morvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS permite_expedicao_manual numeric(1) DEFAULT 0;
