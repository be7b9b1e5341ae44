-- The reception detail window: what its header fields, its lookups, its special
-- receptions and its station devices read.

ALTER TABLE morvo_ven.parametros
  ADD COLUMN IF NOT EXISTS solicita_pecuarista_recepcao numeric(1) DEFAULT 0;

ALTER TABLE morvo_pcp.parametros
  ADD COLUMN IF NOT EXISTS quantidade_max_etiq_multipla numeric(6) DEFAULT 0;

ALTER TABLE morvo_pcp.parametro_balanca
  ADD COLUMN IF NOT EXISTS permite_enderecar_camara numeric(1) DEFAULT 0;

ALTER TABLE morvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS obriga_numero_caixa_recepcao numeric(1) DEFAULT 0;

ALTER TABLE morvo_ven.recepcao_produto
  ADD COLUMN IF NOT EXISTS id_ordem_transferencia numeric(12);

-- The slaughter day of a tracked piece received.
ALTER TABLE morvo_pcp.recepcao_item_rastreado ADD COLUMN IF NOT EXISTS data_abate oracle.date;

-- Entities and their roles (1 supplier, 3 customer ...).
CREATE TABLE morvo_ven.tipo_entidade (
  codigo_tipo_entidade numeric(4) PRIMARY KEY,
  descricao            varchar(60)
);
CREATE TABLE morvo_ven.relacionamento_entidade (
  id_entidade          numeric(10) NOT NULL REFERENCES morvo_ven.entidade,
  codigo_tipo_entidade numeric(4) NOT NULL REFERENCES morvo_ven.tipo_entidade,
  PRIMARY KEY (id_entidade, codigo_tipo_entidade)
);
ALTER TABLE morvo_ven.entidade ADD COLUMN IF NOT EXISTS nome_fantasia varchar(60);
CREATE OR REPLACE VIEW morvo_ven.v_entidade AS
  SELECT e.id_entidade, e.codigo_entidade, e.nome razao_social, e.nome_fantasia, e.cpf_cnpj, e.ativa
    FROM morvo_ven.entidade e;

-- A storage warehouse of an entity; FORMA_INTEGRACAO "A": returns come by file.
CREATE TABLE morvo_ven.armazem_exportacao (
  id_armazem_exportacao       numeric(10) PRIMARY KEY,
  id_entidade                 numeric(10) NOT NULL REFERENCES morvo_ven.entidade,
  forma_integracao            varchar(1),
  id_layout_integracao_ret_rf numeric(10)
);

-- Layouts of imported files: one record per layout, its fields by position (1-based).
CREATE TABLE morvo_ven.layout_imp_registro (
  id_layout_imp_registro numeric(10) PRIMARY KEY,
  id_layout_imp          numeric(10) NOT NULL
);
CREATE TABLE morvo_ven.layout_imp_campo (
  id_layout_imp_campo    numeric(10) PRIMARY KEY,
  id_layout_imp_registro numeric(10) NOT NULL REFERENCES morvo_ven.layout_imp_registro,
  nome                   varchar(60) NOT NULL,
  posicao_inicial        numeric(6) NOT NULL,
  tamanho                numeric(6) NOT NULL
);

ALTER TABLE morvo_ven.pedido
  ADD COLUMN IF NOT EXISTS data_emissao     oracle.date,
  ADD COLUMN IF NOT EXISTS data_faturamento oracle.date;


ALTER TABLE morvo_pec.destino_abate
  ADD COLUMN IF NOT EXISTS sigla        varchar(10),
  ADD COLUMN IF NOT EXISTS descricao    varchar(100),
  ADD COLUMN IF NOT EXISTS ativo        numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS tipo_destino varchar(1);

-- Export sales contracts.
ALTER TABLE morvo_ven.ordem_venda
  ADD COLUMN IF NOT EXISTS numero_referencia_frigorifico varchar(30),
  ADD COLUMN IF NOT EXISTS numero_referencia_cliente     varchar(30),
  ADD COLUMN IF NOT EXISTS descricao                     varchar(200),
  ADD COLUMN IF NOT EXISTS id_destino_abate              numeric(10);

CREATE TABLE IF NOT EXISTS morvo_pec.categoria_pesagem (
  id_categoria_pesagem numeric(10) PRIMARY KEY,
  descricao            varchar(100)
);
ALTER TABLE morvo_pec.pesagem
  ADD COLUMN IF NOT EXISTS uf_placa             varchar(2),
  ADD COLUMN IF NOT EXISTS data_tara            oracle.date,
  ADD COLUMN IF NOT EXISTS observacao           varchar(2000),
  ADD COLUMN IF NOT EXISTS id_categoria_pesagem numeric(10) REFERENCES morvo_pec.categoria_pesagem,
  ADD COLUMN IF NOT EXISTS cancelado            numeric(1) DEFAULT 0;

-- The boxes a transfer sends, with the traceability of tracked pieces and their pallet.
ALTER TABLE morvo_ven.consistencia_item_recepcao
  ADD COLUMN IF NOT EXISTS numero_caixa    varchar(60),
  ADD COLUMN IF NOT EXISTS id_pallet       numeric(12),
  ADD COLUMN IF NOT EXISTS data_producao   oracle.date,
  ADD COLUMN IF NOT EXISTS sequencia_abate numeric(10),
  ADD COLUMN IF NOT EXISTS data_abate      oracle.date,
  ADD COLUMN IF NOT EXISTS id_especie      numeric(6),
  ADD COLUMN IF NOT EXISTS sexo            varchar(1),
  ADD COLUMN IF NOT EXISTS id_idade        numeric(6),
  ADD COLUMN IF NOT EXISTS dia             numeric(4),
  ADD COLUMN IF NOT EXISTS banda           numeric(2);
CREATE INDEX consistencia_item_recepcao_caixa ON morvo_ven.consistencia_item_recepcao (numero_caixa);

CREATE TABLE morvo_mat.ordem_compra (
  ordem_compra      numeric(12) PRIMARY KEY,
  ano               numeric(4) NOT NULL,
  numero            numeric(10) NOT NULL,
  codigo_fornecedor numeric(10),
  aprovado          varchar(1),
  data_baixa        oracle.date,
  data_emissao      oracle.date
);

ALTER TABLE morvo_mat.nota_entrada ADD COLUMN IF NOT EXISTS valor numeric(14, 2);

-- Warehouses belong to a company; a deactivated one is out of the view.
ALTER TABLE morvo_mat.almoxarifado
  ADD COLUMN IF NOT EXISTS codigo_empresa numeric(4),
  ADD COLUMN IF NOT EXISTS ativo          numeric(1) DEFAULT 1;
CREATE VIEW morvo_mat.v_almoxarifado AS
  SELECT a.codigo_almoxarifado, a.descricao nome, a.codigo_empresa
    FROM morvo_mat.almoxarifado a WHERE COALESCE(a.ativo, 1) = 1;

-- Reception destinations, with the cold room of those that address one.
ALTER TABLE morvo_ven.destino_recepcao_produto
  ADD COLUMN IF NOT EXISTS ativo     numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS id_camara numeric(10);
CREATE VIEW morvo_ven.v_destino_recepcao_produto_mat AS
  SELECT d.id_destino_recepcao_produto, d.codigo_destino, d.descricao, d.ativo, d.id_camara
    FROM morvo_ven.destino_recepcao_produto d;

-- Export reception of a triangular transfer: the boxes shipped on the local export
-- order become reception items; undoing removes them. The flag set by
-- set_recepcao_triangular lives for the transaction and tells the next call it comes
-- from the reception.
CREATE FUNCTION morvo_ven.pkg_item_pedido_lote__set_recepcao_triangular(p_valor numeric) RETURNS void
  LANGUAGE sql AS $$ SELECT set_config('morvo.recepcao_triangular', p_valor::text, true) $$;

CREATE FUNCTION morvo_ven.pkg_recepcao_produto__fazer_recepcao_exportacao(p_id_recepcao_produto numeric)
  RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  r morvo_ven.recepcao_produto%ROWTYPE;
BEGIN
  IF COALESCE(current_setting('morvo.recepcao_triangular', true), '0') <> '1' THEN
    RAISE EXCEPTION 'Recepção de exportação fora da recepção triangular.';
  END IF;
  SELECT * INTO r FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto = p_id_recepcao_produto;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Recepção % não encontrada.', p_id_recepcao_produto;
  END IF;
  IF r.sequencial_pedido_export_local IS NULL THEN
    RAISE EXCEPTION 'Informe o pedido de exportação local da recepção %.', p_id_recepcao_produto;
  END IF;
  INSERT INTO morvo_ven.item_recepcao_produto
    (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, numero_caixa, codigo_almoxarifado,
     quantidade, peso, forma_entrada, usuario, data_producao, id_destino_recepcao_produto, numero_nota_entrada)
  SELECT nextval('morvo_ven.sq_item_recepcao_produto'), r.id_recepcao_produto, l.sequencial_produto,
         ipl.numero_caixa::text, r.codigo_almoxarifado, COALESCE(l.quantidade, 1), l.peso, r.forma_entrada,
         session_user, l.data_producao, r.id_destino_recepcao_produto, r.numero_nota_entrada
    FROM morvo_ven.item_pedido_lote ipl
    JOIN morvo_ven.item_pedido ip ON ip.sequencial_item_pedido = ipl.sequencial_item_pedido
    LEFT JOIN morvo_pcp.lote_entrada l ON l.id_lote_entrada = ipl.id_lote_entrada
   WHERE ip.sequencial_pedido = r.sequencial_pedido_export_local
     AND ipl.numero_caixa IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM morvo_ven.item_recepcao_produto i
                       JOIN morvo_ven.recepcao_produto rp ON rp.id_recepcao_produto = i.id_recepcao_produto
                      WHERE i.numero_caixa = ipl.numero_caixa::text
                        AND rp.sequencial_pedido_export_local = r.sequencial_pedido_export_local);
  PERFORM set_config('morvo.recepcao_triangular', '0', true);
END $$;

CREATE FUNCTION morvo_ven.pkg_recepcao_produto__desfazer_recepcao_exportacao(p_id_recepcao_produto numeric)
  RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM morvo_ven.item_recepcao_produto i
   USING morvo_ven.recepcao_produto r, morvo_ven.item_pedido_lote ipl, morvo_ven.item_pedido ip
   WHERE i.id_recepcao_produto = p_id_recepcao_produto
     AND r.id_recepcao_produto = i.id_recepcao_produto
     AND ip.sequencial_item_pedido = ipl.sequencial_item_pedido
     AND ip.sequencial_pedido = r.sequencial_pedido_export_local
     AND ipl.numero_caixa::text = i.numero_caixa;
END $$;

-- A box read in a storage return that the warehouse's consistency rows do not hold yet
-- gets one, addressed to the receiving company.
CREATE FUNCTION morvo_ven.pkg_recepcao_produto__gerar_consistencia_armazenagem(p_id_recepcao_produto numeric,
                                                                               p_numero_caixa text)
  RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  r morvo_ven.recepcao_produto%ROWTYPE;
BEGIN
  SELECT * INTO r FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto = p_id_recepcao_produto;
  IF NOT FOUND OR p_numero_caixa IS NULL OR p_numero_caixa = '' THEN
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM morvo_ven.consistencia_item_recepcao c
              WHERE c.numero_caixa = p_numero_caixa AND c.id_item_recepcao_produto IS NULL
                AND c.codigo_empresa_destino = r.codigo_empresa) THEN
    RETURN;
  END IF;
  INSERT INTO morvo_ven.consistencia_item_recepcao
    (id_consistencia_item_recepcao, numero_caixa, numero_documento, serie, codigo_empresa_origem,
     codigo_empresa_destino)
  VALUES ((SELECT COALESCE(max(id_consistencia_item_recepcao), 0) + 1 FROM morvo_ven.consistencia_item_recepcao),
          p_numero_caixa, r.numero_nota_entrada::text, r.serie, r.codigo_empresa, r.codigo_empresa);
END $$;
