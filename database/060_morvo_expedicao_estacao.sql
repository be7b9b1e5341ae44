-- What the shipping station needs when it is shown and while it weighs:
-- packagings with their weight, and the lot parameters of a company by
-- origin and operation.
ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS id_embalagem numeric(10) REFERENCES morvo_ven.embalagem;

ALTER TABLE morvo_pcp.parametro_lote
  ADD COLUMN IF NOT EXISTS codigo_empresa numeric(4),
  ADD COLUMN IF NOT EXISTS origem         varchar(1),
  ADD COLUMN IF NOT EXISTS operacao       varchar(2);
