-- The station's own box labels: the export layout of a product's material,
-- what the default label data reads of the product, the company and the
-- configuration, and the user of a booked box (the last-label reprint).
ALTER TABLE morvo_mat.material
  ADD COLUMN IF NOT EXISTS id_layout_exp numeric(10);

ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS codigo_barra         varchar(30),
  ADD COLUMN IF NOT EXISTS registro_rotulo      varchar(60),
  ADD COLUMN IF NOT EXISTS descricao_ministerio varchar(200),
  ADD COLUMN IF NOT EXISTS descricao_etiqueta   varchar(200);

ALTER TABLE morvo_fis.empresa
  ADD COLUMN IF NOT EXISTS endereco           varchar(100),
  ADD COLUMN IF NOT EXISTS numero             varchar(20),
  ADD COLUMN IF NOT EXISTS bairro             varchar(60),
  ADD COLUMN IF NOT EXISTS cidade             varchar(60),
  ADD COLUMN IF NOT EXISTS uf                 varchar(2),
  ADD COLUMN IF NOT EXISTS inscricao_estadual varchar(20),
  ADD COLUMN IF NOT EXISTS fone               varchar(20),
  ADD COLUMN IF NOT EXISTS fax                varchar(20);

ALTER TABLE morvo.config_morvo
  ADD COLUMN IF NOT EXISTS sif numeric(6);

-- A booked box records who booked it, as the reprint of the user's last box reads it.
ALTER TABLE morvo_ven.item_pedido_lote
  ALTER COLUMN usuario SET DEFAULT CAST(session_user AS text);
