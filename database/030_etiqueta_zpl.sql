-- Label layouts of the ZPL engine: a layout marked as new holds the query of
-- its data and one template per printer resolution.
ALTER TABLE morvo_ven.layout_exp
  ADD COLUMN novo_layout            numeric(1) DEFAULT 0,
  ADD COLUMN sql                    text,
  ADD COLUMN layout_etiqueta        text,
  ADD COLUMN layout_etiqueta_300dpi text,
  ADD COLUMN layout_etiqueta_600dpi text;
