-- What the station's box-label validation reads: third-party stores, storage
-- remittances, product requisitions, laboratory analyses, returns, SIF
-- restrictions, lot blocks, shelf places, FIFO releases and campaigns,
-- pallet logs, destination-market requirements and the reversal history.

ALTER TABLE morvo_mat.almoxarifado ADD COLUMN IF NOT EXISTS terceiros numeric(1) DEFAULT 0;
ALTER TABLE morvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS id_item_pedido_lote_remessa numeric(12),
  ADD COLUMN IF NOT EXISTS procedencia numeric(10);

-- Product requisitions that consume stock boxes.
CREATE TABLE IF NOT EXISTS morvo_mat.requisicao_produto (
  id_requisicao_produto numeric(12) PRIMARY KEY,
  documento varchar(30),
  data_requisicao oracle.date
);
CREATE TABLE IF NOT EXISTS morvo_mat.item_requisicao_produto (
  id_requisicao_produto numeric(12) NOT NULL REFERENCES morvo_mat.requisicao_produto,
  id_lote_entrada numeric(12) NOT NULL,
  PRIMARY KEY (id_requisicao_produto, id_lote_entrada)
);

-- The sales order of an order's container, through its invoice.
CREATE TABLE IF NOT EXISTS morvo_ven.invoice (
  id_invoice numeric(12) PRIMARY KEY,
  id_ordem_venda numeric(12)
);
ALTER TABLE morvo_ven.container ADD COLUMN IF NOT EXISTS id_invoice numeric(12);

-- Laboratory analyses of production orders, by destination.
CREATE TABLE IF NOT EXISTS morvo_pcp.analise_tipo (
  id_analise_tipo numeric(10) PRIMARY KEY,
  descricao varchar(100)
);
CREATE TABLE IF NOT EXISTS morvo_pcp.analise_tipo_destino (
  id_analise_tipo numeric(10) NOT NULL REFERENCES morvo_pcp.analise_tipo,
  id_destino_abate numeric(10) NOT NULL,
  PRIMARY KEY (id_analise_tipo, id_destino_abate)
);
CREATE TABLE IF NOT EXISTS morvo_pcp.analise_laboratorial (
  id_analise_laboratorial numeric(12) PRIMARY KEY,
  id_analise_tipo numeric(10) REFERENCES morvo_pcp.analise_tipo,
  resultado varchar(1)  -- P in process, N not released, L released
);
CREATE TABLE IF NOT EXISTS morvo_pcp.analise_laboratorial_op (
  id_analise_laboratorial numeric(12) NOT NULL REFERENCES morvo_pcp.analise_laboratorial,
  id_tabela_pcp numeric(12) NOT NULL,
  PRIMARY KEY (id_analise_laboratorial, id_tabela_pcp)
);

-- Customer returns in process.
CREATE TABLE IF NOT EXISTS morvo_ven.lote_devolucao (
  id_lote_devolucao numeric(12) PRIMARY KEY,
  data_fim_processo oracle.date
);
CREATE TABLE IF NOT EXISTS morvo_ven.item_lote_devolucao (
  id_item_lote_devolucao numeric(12) PRIMARY KEY,
  id_lote_devolucao numeric(12) REFERENCES morvo_ven.lote_devolucao
);

-- SIF restrictions of a customer's product lines, and their releases.
CREATE TABLE IF NOT EXISTS morvo_ven.linha_cliente (
  id_linha_cliente numeric(10) PRIMARY KEY,
  codigo_cliente numeric(10),
  sequencial_linha numeric(10)
);
CREATE TABLE IF NOT EXISTS morvo_ven.restricao_sif_cliente (
  id_restricao_sif_cliente numeric(10) PRIMARY KEY,
  id_linha_cliente numeric(10) REFERENCES morvo_ven.linha_cliente,
  codigo_sif varchar(20)
);
CREATE TABLE IF NOT EXISTS morvo_ven.liberacao_sif (
  id_liberacao_sif numeric(10) PRIMARY KEY,
  sequencial_pedido numeric(12),
  sequencial_produto numeric(10)
);

-- Lot blocks: the sector and the reason of each block row.
CREATE TABLE IF NOT EXISTS morvo_pcp.setor_bloqueio (
  id_setor_bloqueio numeric(10) PRIMARY KEY,
  descricao varchar(100)
);
CREATE TABLE IF NOT EXISTS morvo_pcp.motivo_bloqueio_lote (
  id_motivo_bloqueio_lote numeric(10) PRIMARY KEY,
  descricao varchar(100)
);
ALTER TABLE morvo_pcp.hist_bloqueio_lote_entrada
  ADD COLUMN IF NOT EXISTS id_setor_bloqueio numeric(10),
  ADD COLUMN IF NOT EXISTS id_motivo_bloqueio_lote numeric(10);
CREATE OR REPLACE VIEW morvo_pcp.v_hist_bloqueio_lote_entrada AS
  SELECT h.id_hist_bloqueio_lote_entrada, h.id_lote_entrada, h.data_operacao, h.bloqueado, h.usuario,
         'Operação não permitida! Esse produto foi bloqueado pelo Setor: ' || s.id_setor_bloqueio || '-' ||
           s.descricao || '! Pelo motivo: ' || m.id_motivo_bloqueio_lote || '-' || m.descricao || '! Verifique!'
           mensagem_erro
    FROM morvo_pcp.hist_bloqueio_lote_entrada h
    JOIN morvo_pcp.setor_bloqueio s ON s.id_setor_bloqueio = h.id_setor_bloqueio
    JOIN morvo_pcp.motivo_bloqueio_lote m ON m.id_motivo_bloqueio_lote = h.id_motivo_bloqueio_lote;

-- Shelf places: level of a position.
ALTER TABLE morvo_pcp.item_prateleira ADD COLUMN IF NOT EXISTS nivel numeric(4);

-- Boxes reversed at reception.
CREATE TABLE IF NOT EXISTS morvo_pcp.lote_entrada_estorno (
  id_lote_entrada numeric(12),
  numero_caixa varchar(60),
  data_estorno oracle.date,
  usuario_estorno varchar(30)
);

-- Customers: FIFO exemption and expired product.
ALTER TABLE morvo_fin.cliente
  ADD COLUMN IF NOT EXISTS isenta_peps numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS permite_expedir_prod_vencido numeric(1) DEFAULT 0;
CREATE TABLE IF NOT EXISTS morvo_ven.liberacao_vencidos (
  id_liberacao_vencidos numeric(12) PRIMARY KEY,
  sequencial_pedido numeric(12),
  sequencial_produto numeric(10),
  usuario_liberacao varchar(30),
  data_liberacao oracle.date
);

-- FIFO: per line and company, releases per order, campaigns.
ALTER TABLE morvo_ven.linha
  ADD COLUMN IF NOT EXISTS valida_producao_expedicao numeric(1),
  ADD COLUMN IF NOT EXISTS habilita_peps numeric(1),
  ADD COLUMN IF NOT EXISTS dias_alerta_peps numeric(4),
  ADD COLUMN IF NOT EXISTS dias_bloqueio_peps numeric(4);
ALTER TABLE morvo_ven.parametros
  ADD COLUMN IF NOT EXISTS habilita_peps numeric(1),
  ADD COLUMN IF NOT EXISTS valida_palletizacao_expedicao numeric(1);
CREATE TABLE IF NOT EXISTS morvo_ven.liberacao_peps (
  id_liberacao_peps numeric(12) PRIMARY KEY,
  sequencial_pedido numeric(12),
  sequencial_produto numeric(10),
  usuario varchar(30),
  data oracle.date
);
ALTER TABLE morvo_ven.item_pedido ADD COLUMN IF NOT EXISTS id_campanha_fifo numeric(10);
CREATE TABLE IF NOT EXISTS morvo_pcp.item_campanha_fifo (
  id_item_campanha_fifo numeric(10) PRIMARY KEY,
  id_campanha_fifo numeric(10) NOT NULL REFERENCES morvo_pcp.campanha_fifo,
  sequencial_produto numeric(10) NOT NULL,
  quantidade numeric(12, 3),     -- boxes available to the campaign
  tipo_faixa varchar(1),          -- F by validity, P by production, C any
  data_inicial oracle.date,
  data_final oracle.date
);

-- Pallet history of a box: 1 put on, 2 taken off, 3 pallet taken apart.
CREATE TABLE IF NOT EXISTS morvo_pcp.pallet_log (
  id_pallet_log numeric(12) PRIMARY KEY,
  id_pallet numeric(12),
  id_lote_entrada numeric(12),
  operacao numeric(1),
  data oracle.date
);

-- Destination markets: requirements, allowed origins, anomaly reasons.
ALTER TABLE morvo_pec.destino_abate
  ADD COLUMN IF NOT EXISTS ph numeric(1),
  ADD COLUMN IF NOT EXISTS tempo_maturacao numeric(1),
  ADD COLUMN IF NOT EXISTS qtde_tempo_maturacao numeric(6, 2),
  ADD COLUMN IF NOT EXISTS classificado_abate numeric(1),
  ADD COLUMN IF NOT EXISTS exigencia_cronologia numeric(1),
  ADD COLUMN IF NOT EXISTS mes_minino_cronologia numeric(4),
  ADD COLUMN IF NOT EXISTS mes_maximo_cronologia numeric(4),
  ADD COLUMN IF NOT EXISTS minimo_ph numeric(5, 2),
  ADD COLUMN IF NOT EXISTS limite_ph numeric(5, 2),
  ADD COLUMN IF NOT EXISTS minimo_ph_maturado numeric(5, 2),
  ADD COLUMN IF NOT EXISTS limite_ph_maturado numeric(5, 2);
CREATE TABLE IF NOT EXISTS morvo_pec.destino_abate_procedencia (
  id_destino_abate numeric(10) NOT NULL,
  id_destino_procedencia numeric(10) NOT NULL,
  permitir numeric(1) DEFAULT 1,
  exige_classificacao_chile numeric(1) DEFAULT 0,
  classificacoes_permitidas varchar(200),
  PRIMARY KEY (id_destino_abate, id_destino_procedencia)
);
CREATE TABLE IF NOT EXISTS morvo_pec.classe_idade (
  id_classe_idade numeric(10) PRIMARY KEY,
  idade_minima numeric(4),
  idade_maxima numeric(4)
);
ALTER TABLE morvo_pec.registro_abate
  ADD COLUMN IF NOT EXISTS procedencia_final numeric(10),
  ADD COLUMN IF NOT EXISTS id_classe_idade numeric(10),
  ADD COLUMN IF NOT EXISTS classificacao_chile_a varchar(10),
  ADD COLUMN IF NOT EXISTS classificacao_chile_b varchar(10);
ALTER TABLE morvo_pec.lote_abate ADD COLUMN IF NOT EXISTS id_destino_abate numeric(10);
-- Chilling-room records of a carcass.
CREATE TABLE IF NOT EXISTS morvo_pec.registro_abate_camara (
  id_registro_abate_camara numeric(12) PRIMARY KEY,
  id_registro_abate numeric(12) NOT NULL,
  numero_camara numeric(6),
  descricao_camara varchar(60),
  data_fechamento oracle.date,
  data_abertura oracle.date,
  maturacao numeric(1) DEFAULT 0,
  resultado_classificacao varchar(2),
  valor_ph numeric(5, 2)
);
CREATE TABLE IF NOT EXISTS morvo_pec.motivo_anomalia (
  id_motivo_anomalia numeric(10) PRIMARY KEY,
  descricao varchar(100)
);
CREATE TABLE IF NOT EXISTS morvo_pec.destino_abate_anomalia (
  id_destino_abate numeric(10) NOT NULL,
  id_motivo_anomalia numeric(10) NOT NULL REFERENCES morvo_pec.motivo_anomalia,
  desclassifica numeric(1) DEFAULT 0,
  PRIMARY KEY (id_destino_abate, id_motivo_anomalia)
);
CREATE TABLE IF NOT EXISTS morvo_pec.historico_anomalia (
  id_historico_anomalia numeric(12) PRIMARY KEY,
  id_registro_abate numeric(12) NOT NULL,
  id_motivo_anomalia numeric(10) NOT NULL REFERENCES morvo_pec.motivo_anomalia
);

-- Quartering rows: their origin and who reversed them.
ALTER TABLE morvo_pcp.quarteio
  ADD COLUMN IF NOT EXISTS origem varchar(1),
  ADD COLUMN IF NOT EXISTS usuario_estorno varchar(30);

-- The reversal history of shipped boxes.
CREATE TABLE IF NOT EXISTS morvo_ven.item_pedido_lote_estorno (
  id_item_pedido_lote_estorno numeric(12) PRIMARY KEY,
  id_item_pedido_lote numeric(12),
  sequencial_item_pedido numeric(12),
  id_lote_entrada numeric(12),
  numero_caixa varchar(60),
  quantidade_caixa numeric(12, 3),
  peso numeric(12, 3),
  sequencial_produto numeric(10),
  id_lote varchar(60),
  data_movimentacao oracle.date,
  usuario varchar(30),
  data oracle.date,
  quantidade numeric(12, 3),
  id_motivo_estorno_expedicao numeric(10)
);
CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_item_pedido_lote_estorno;

-- Stock movements of a lot booked back into stock.
CREATE TABLE IF NOT EXISTS morvo_pcp.conta_corrente_lote_entrada (
  id_conta_corrente_lote_entrada bigserial PRIMARY KEY,
  data oracle.date,
  especie_movimento varchar(10),
  id_lote_entrada numeric(12),
  peso numeric(12, 3),
  sequencial_produto numeric(10),
  tipo_movimento numeric(4),
  numero_caixa varchar(60),
  codigo_empresa numeric(4),
  id_parametro_lote numeric(10),
  quantidade numeric(10),
  id_linha_producao numeric(10),
  codigo_almoxarifado numeric(10),
  operacao varchar(1),
  origem numeric(1)
);
