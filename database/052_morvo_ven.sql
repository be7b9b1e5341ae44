-- What the shipping station shares: orders and their items, the boxes booked on
-- them and the items' log, products with their lines, compositions and
-- substitutes, the sales parameters, and the session's quartering work rows.
-- Tables of earlier files are extended, never redefined.

ALTER TABLE morvo_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS remessa_armazenagem         numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS retorno_benef_terceiro      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS almoxarifado_exp_carne_osso numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado         numeric(6),
  ADD COLUMN IF NOT EXISTS gera_consistencia_entrada   numeric(1) DEFAULT 0;

ALTER TABLE morvo_ven.pedido
  ADD COLUMN IF NOT EXISTS reentrega          numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ordem_carregamento numeric(6),
  ADD COLUMN IF NOT EXISTS observacao         varchar(4000),
  ADD COLUMN IF NOT EXISTS local_expedicao    varchar(1) DEFAULT 'L',
  ADD COLUMN IF NOT EXISTS fechado            numeric(1) DEFAULT 0;

-- Lines of products: where their items are embarked and where they come from.
CREATE TABLE morvo_ven.linha_produto (
  id_linha_produto    numeric(10) PRIMARY KEY,
  descricao           varchar(100),
  local_embarque      numeric(2),
  origem              varchar(1),
  origem_linha_tendal varchar(1)
);

ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS id_linha_produto              numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_material               numeric(10),
  ADD COLUMN IF NOT EXISTS peso_liquido                  numeric(12,3),
  ADD COLUMN IF NOT EXISTS peso_bruto                    numeric(12,3),
  ADD COLUMN IF NOT EXISTS permite_peso_padrao           numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS romaneio_composicao           numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tipo_peca                     numeric(2),
  ADD COLUMN IF NOT EXISTS apuracao_quantidade_expedida  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS quantidade_embalagem          numeric(10,3),
  ADD COLUMN IF NOT EXISTS embalagem_individual          numeric(12,3),
  ADD COLUMN IF NOT EXISTS embalagem_coletiva            numeric(12,3),
  ADD COLUMN IF NOT EXISTS especie_volume                varchar(20),
  ADD COLUMN IF NOT EXISTS tipo_classificacao            varchar(5),
  ADD COLUMN IF NOT EXISTS utiliza_gancheira             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tara_gancheira                numeric(12,3),
  ADD COLUMN IF NOT EXISTS tara_carretilha               numeric(12,3),
  ADD COLUMN IF NOT EXISTS permite_tendal                numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS percentual_limite_peso        numeric(7,3),
  ADD COLUMN IF NOT EXISTS exige_expedir_todas_etiquetas numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS multiplas_etq_expedicao       numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS dias_validade                 numeric(6),
  ADD COLUMN IF NOT EXISTS sexo                          varchar(1),
  ADD COLUMN IF NOT EXISTS emitir_etiqueta               numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS movimentacao_producao         varchar(1),
  ADD COLUMN IF NOT EXISTS forma_movimentacao            varchar(1);
CREATE UNIQUE INDEX IF NOT EXISTS produto_codigo ON morvo_ven.produto (codigo_produto);

-- Parts of a composed product, per store: QUANTIDADE pieces of the part.
CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_composicao;
CREATE TABLE morvo_ven.composicao (
  id_composicao                  numeric(12) PRIMARY KEY,
  sequencial_produto             numeric(10) NOT NULL,
  sequencial_produto_composicao  numeric(10) NOT NULL,
  codigo_almoxarifado            numeric(6) NOT NULL,
  quantidade                     numeric(10,3) DEFAULT 1,
  percentual_peso                numeric(7,3)
);
CREATE INDEX composicao_produto ON morvo_ven.composicao (sequencial_produto, codigo_almoxarifado);
CREATE INDEX composicao_parte ON morvo_ven.composicao (sequencial_produto_composicao);

-- Substitutes: SEQUENCIAL_PRODUTO may be shipped for PRODUTO_SUBSTITUIDO.
CREATE TABLE morvo_ven.grupo_produto (
  id_grupo_produto    numeric(12) PRIMARY KEY,
  sequencial_produto  numeric(10) NOT NULL,
  produto_substituido numeric(10) NOT NULL
);
CREATE INDEX grupo_produto_produto ON morvo_ven.grupo_produto (sequencial_produto);

-- Sales orders of export.
ALTER TABLE morvo_ven.ordem_venda ADD COLUMN IF NOT EXISTS descricao varchar(200);

ALTER TABLE morvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS sequencial_produto    numeric(10),
  ADD COLUMN IF NOT EXISTS tipo_unidade_medida   varchar(1) DEFAULT 'P',
  ADD COLUMN IF NOT EXISTS quantidade_original   numeric(12,3),
  ADD COLUMN IF NOT EXISTS quantidade_corte      numeric(12,3) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS modo_embarque         varchar(1) DEFAULT 'L',
  ADD COLUMN IF NOT EXISTS peso_minimo_expedicao numeric(12,3),
  ADD COLUMN IF NOT EXISTS id_contrato           numeric(12),
  ADD COLUMN IF NOT EXISTS id_tabela_pcp         numeric(12),
  ADD COLUMN IF NOT EXISTS id_ordem_venda        numeric(12),
  ADD COLUMN IF NOT EXISTS id_destino_abate      numeric(10),
  ADD COLUMN IF NOT EXISTS data_validade         oracle.date;

-- A booked box: the product shipped (a part or substitute for composed items),
-- its store and the time and user of the booking.
ALTER TABLE morvo_ven.item_pedido_lote
  ADD COLUMN IF NOT EXISTS sequencial_produto  numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(6),
  ADD COLUMN IF NOT EXISTS data                oracle.date,
  ADD COLUMN IF NOT EXISTS usuario             varchar(30);
CREATE INDEX IF NOT EXISTS item_pedido_lote_lote ON morvo_ven.item_pedido_lote (id_lote_entrada);

-- Every change of an item's shipping state; LIBERACAO 1 marks a release.
CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_item_pedido_log;
CREATE TABLE morvo_ven.item_pedido_log (
  id_item_pedido_log     numeric(12) PRIMARY KEY,
  sequencial_item_pedido numeric(12) NOT NULL,
  data                   oracle.date,
  username               varchar(30),
  descricao              varchar(4000),
  liberacao              numeric(1) DEFAULT 0
);
-- Named by the station's release reset as an optimiser hint.
CREATE INDEX ven0778_0004 ON morvo_ven.item_pedido_log (sequencial_item_pedido, liberacao);

-- Station parameters of the sales side, beside the load-list window's.
ALTER TABLE morvo_ven.parametros
  ADD COLUMN IF NOT EXISTS exibe_opcao_nao_aceita_encerra numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS peso_minimo_expedicao          numeric(12,3),
  ADD COLUMN IF NOT EXISTS peso_maximo_expedicao          numeric(12,3),
  ADD COLUMN IF NOT EXISTS peso_limite_expedicao          numeric(12,3),
  ADD COLUMN IF NOT EXISTS trava_data_validade_expedicao  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS limite_dias_entrega            numeric(6),
  ADD COLUMN IF NOT EXISTS validar_producao_expedicao     numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS dias_alerta_peps               numeric(6),
  ADD COLUMN IF NOT EXISTS dias_bloqueio_peps             numeric(6),
  ADD COLUMN IF NOT EXISTS validar_sexo_produto_expedicao numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desab_estabilizacao_pesagem    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS almoxarifado_devolucao         numeric(6),
  ADD COLUMN IF NOT EXISTS almoxarifado_padrao            numeric(6),
  ADD COLUMN IF NOT EXISTS manter_marcado_f4_expedicao    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS expedir_com_uma_dev_pendente   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS layout_cliente_carne_osso      numeric(10),
  ADD COLUMN IF NOT EXISTS utiliza_layout_carne_osso_exp  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS utiliza_etiqueta_rast          numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS layout_etq_cliente_expedicao   numeric(10),
  ADD COLUMN IF NOT EXISTS imprime_etq_cliente_expedicao  varchar(1) DEFAULT 'N',
  ADD COLUMN IF NOT EXISTS solicita_data_abate            numeric(1) DEFAULT 0;

ALTER TABLE morvo_ven.layout_exp
  ADD COLUMN IF NOT EXISTS ativo      numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS novo_layout numeric(1) DEFAULT 0;

-- Export tolerance of an order item's closing.
ALTER TABLE morvo_ven.parametro_exportacao
  ADD COLUMN IF NOT EXISTS percent_tolerancia_expedicao numeric(7,3),
  ADD COLUMN IF NOT EXISTS peso_tolerancia_expedicao    numeric(12,3),
  ADD COLUMN IF NOT EXISTS tipo_tolerancia_expedicao    varchar(1);

-- Tendal products of a company whose weight needs no confirmation.
CREATE TABLE morvo_ven.parametro_expedicao_tendal (
  codigo_empresa numeric(4) NOT NULL,
  codigo_produto varchar(20) NOT NULL,
  PRIMARY KEY (codigo_empresa, codigo_produto)
);

-- Quartering at shipping keeps its work rows here until it deletes them: each
-- session sees and writes only its own, across its commits.
-- The key of the calling session, made at its first use: its process and the
-- time of that use, so that a later session on the same process is another.
-- It is a setting of the session, undone with the transaction that made it
-- (and with it the rows written under it).
CREATE OR REPLACE FUNCTION morvo.id_sessao() RETURNS text
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog AS $$
DECLARE
  v text := current_setting('morvo.id_sessao', true);
BEGIN
  IF v IS NULL OR v = '' THEN
    v := pg_backend_pid()::text || '@' || extract(epoch FROM clock_timestamp())::text;
    PERFORM set_config('morvo.id_sessao', v, false);
  END IF;
  RETURN v;
END $$;
GRANT EXECUTE ON FUNCTION morvo.id_sessao() TO PUBLIC;
CREATE TABLE morvo_ven.item_pedido_lote_quarteio_tmp (
  sessao                 text DEFAULT morvo.id_sessao() NOT NULL,
  sequencial_item_pedido numeric(12),
  id_lote_entrada        numeric(12),
  id_registro_abate      numeric(12),
  sequencial_produto     numeric(10),
  numero_caixa           varchar(60),
  peso                   numeric(12,3),
  quantidade             numeric(12,3),
  banda                  numeric(2),
  tipo_peca              numeric(2)
);
CREATE INDEX item_pedido_lote_quarteio_tmp_sessao ON morvo_ven.item_pedido_lote_quarteio_tmp (sessao);
ALTER TABLE morvo_ven.item_pedido_lote_quarteio_tmp ENABLE ROW LEVEL SECURITY;
ALTER TABLE morvo_ven.item_pedido_lote_quarteio_tmp FORCE ROW LEVEL SECURITY;
CREATE POLICY sessao_propria ON morvo_ven.item_pedido_lote_quarteio_tmp
  USING (sessao = morvo.id_sessao()) WITH CHECK (sessao = morvo.id_sessao());

-- The key lists of MORVO.CLAUSULA_IN are each session's own, like the work table above:
-- stations filling the same list at once (a reception's justification, the GRF packages
-- of every detail window, the FIFO campaign's boxes) neither see nor clear each other's.
ALTER TABLE morvo.clausula_in ADD COLUMN IF NOT EXISTS sessao text DEFAULT morvo.id_sessao() NOT NULL;
CREATE INDEX IF NOT EXISTS clausula_in_sessao_chave ON morvo.clausula_in (sessao, chave);
ALTER TABLE morvo.clausula_in ENABLE ROW LEVEL SECURITY;
ALTER TABLE morvo.clausula_in FORCE ROW LEVEL SECURITY;
CREATE POLICY sessao_propria ON morvo.clausula_in
  USING (sessao = morvo.id_sessao()) WITH CHECK (sessao = morvo.id_sessao());

-- The gross weight of a product: its own, else net weight plus its packings.
CREATE OR REPLACE FUNCTION morvo_ven.peso_bruto_produto(p_sequencial_produto double precision,
                                                        p_quantidade double precision DEFAULT 0)
RETURNS double precision
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  r record;
BEGIN
  SELECT p.peso_bruto, p.peso_liquido, p.embalagem_individual, p.embalagem_coletiva INTO r
    FROM morvo_ven.produto p WHERE p.sequencial_produto = p_sequencial_produto::numeric;
  IF NOT FOUND THEN
    RETURN 0;
  END IF;
  IF coalesce(p_quantidade, 0) <= 0 THEN
    -- The packing's own weight: the tare of one box.
    RETURN coalesce(r.embalagem_individual, 0) + coalesce(r.embalagem_coletiva, 0);
  END IF;
  RETURN p_quantidade * (coalesce(r.embalagem_individual, 0) + coalesce(r.embalagem_coletiva, 0));
END $$;

-- The gross weight shipped on an order item: the booked net weight plus the
-- packing of each booked box.
CREATE OR REPLACE FUNCTION morvo_ven.peso_bruto_produto_expedido(p_sequencial_item_pedido double precision)
RETURNS double precision
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v double precision;
BEGIN
  SELECT coalesce(sum(coalesce(l.peso, 0)
                      + coalesce(p.embalagem_individual, 0) + coalesce(p.embalagem_coletiva, 0)), 0)
    INTO v
    FROM morvo_ven.item_pedido_lote l
    JOIN morvo_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido
    LEFT JOIN morvo_ven.produto p ON p.sequencial_produto = coalesce(l.sequencial_produto, i.sequencial_produto)
   WHERE l.sequencial_item_pedido = p_sequencial_item_pedido::numeric;
  RETURN v;
END $$;
