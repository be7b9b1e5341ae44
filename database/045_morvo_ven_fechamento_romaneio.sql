-- The closing of a load list: its header (carrier, vehicle, driver, seals, weighing,
-- CT-e order, sanitary certificates), the checks of that header, and the closing of
-- its shipping and of the load with their reversals.
-- Tables another file made are extended, never redefined.

ALTER TABLE morvo.config_morvo
  ADD COLUMN IF NOT EXISTS codigo_funcao_motorista numeric(6);

ALTER TABLE morvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS codigo_funcao numeric(6);
-- The employee's code as the header names it: its id.
ALTER TABLE morvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS codigo_funcionario numeric(10) GENERATED ALWAYS AS (id_funcionario) STORED;

ALTER TABLE morvo_ven.entidade
  ADD COLUMN IF NOT EXISTS tipo_entidade varchar(1);

CREATE TABLE IF NOT EXISTS morvo_fis.pais (
  id_pais     numeric(6) PRIMARY KEY,
  codigo_pais numeric(5),
  nome        varchar(60)
);
ALTER TABLE morvo_fis.empresa
  ADD COLUMN IF NOT EXISTS id_pais numeric(6);

-- The freight modes of the electronic invoice; layout 4.00 added 3 and 4.
CREATE TABLE IF NOT EXISTS morvo_fis.modalidade_frete_nfe (
  codigo_modalidade_frete numeric(2) PRIMARY KEY,
  descricao               varchar(150)
);
INSERT INTO morvo_fis.modalidade_frete_nfe (codigo_modalidade_frete, descricao) VALUES
  (0, 'Contratação do Frete por conta do Remetente (CIF)'),
  (1, 'Contratação do Frete por conta do Destinatário (FOB)'),
  (2, 'Contratação do Frete por conta de Terceiros'),
  (3, 'Transporte Próprio por conta do Remetente'),
  (4, 'Transporte Próprio por conta do Destinatário'),
  (9, 'Sem Ocorrência de Transporte')
  ON CONFLICT DO NOTHING;

CREATE TABLE IF NOT EXISTS morvo_mat.estado (
  uf   varchar(2) PRIMARY KEY,
  nome varchar(60)
);
INSERT INTO morvo_mat.estado (uf, nome) VALUES
  ('.', 'Não informado'), ('AC', 'Acre'), ('AL', 'Alagoas'), ('AM', 'Amazonas'), ('AP', 'Amapá'),
  ('BA', 'Bahia'), ('CE', 'Ceará'), ('DF', 'Distrito Federal'), ('ES', 'Espírito Santo'), ('GO', 'Goiás'),
  ('MA', 'Maranhão'), ('MG', 'Minas Gerais'), ('MS', 'Mato Grosso do Sul'), ('MT', 'Mato Grosso'),
  ('PA', 'Pará'), ('PB', 'Paraíba'), ('PE', 'Pernambuco'), ('PI', 'Piauí'), ('PR', 'Paraná'),
  ('RJ', 'Rio de Janeiro'), ('RN', 'Rio Grande do Norte'), ('RO', 'Rondônia'), ('RR', 'Roraima'),
  ('RS', 'Rio Grande do Sul'), ('SC', 'Santa Catarina'), ('SE', 'Sergipe'), ('SP', 'São Paulo'),
  ('TO', 'Tocantins'), ('EX', 'Exterior')
  ON CONFLICT DO NOTHING;

ALTER TABLE morvo_ven.parametros
  ADD COLUMN IF NOT EXISTS sequencial_transportadora     numeric(10),
  ADD COLUMN IF NOT EXISTS utiliza_controle_csn          numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS versao_xml_nfe                varchar(10),
  ADD COLUMN IF NOT EXISTS permite_pesagem_mult_romaneio numeric(1) DEFAULT 0;

-- The station's shipping tolerances live here too: the same columns wherever it is made.
CREATE TABLE IF NOT EXISTS morvo_ven.parametro_exportacao (
  codigo_empresa               numeric(4) PRIMARY KEY,
  percent_tolerancia_expedicao numeric(7,3),
  peso_tolerancia_expedicao    numeric(12,3),
  tipo_tolerancia_expedicao    varchar(1)
);
ALTER TABLE morvo_ven.parametro_exportacao
  ADD COLUMN IF NOT EXISTS mascara_certificado_sanitario varchar(60),
  ADD COLUMN IF NOT EXISTS mascara_numero_container      varchar(60);

ALTER TABLE morvo_ven.transportadora
  ADD COLUMN IF NOT EXISTS cgc                           varchar(18),
  ADD COLUMN IF NOT EXISTS gerar_conhecimento_transporte numeric(1) DEFAULT 0;

ALTER TABLE morvo_ven.pedido
  ADD COLUMN IF NOT EXISTS data_chegada    oracle.date,
  ADD COLUMN IF NOT EXISTS data_faturamento oracle.date;

ALTER TABLE morvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS valor_unitario numeric(14,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rotulo         varchar(30);

-- Marked while the order's similar-order link stands.
ALTER TABLE morvo_ven.item_pedido_lote
  ADD COLUMN IF NOT EXISTS pedido_similar numeric(1) DEFAULT 0;

ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS tipo_classificacao  varchar(5),
  ADD COLUMN IF NOT EXISTS peso_bruto          numeric(12,3),
  ADD COLUMN IF NOT EXISTS tipo_unidade_medida varchar(1);

CREATE TABLE IF NOT EXISTS morvo_ven.container (
  sequencial_pedido numeric(12) NOT NULL,
  numero_container  varchar(60) NOT NULL,
  PRIMARY KEY (sequencial_pedido, numero_container)
);

-- The national sanitary certificates (CSN) of a load list.
CREATE SEQUENCE IF NOT EXISTS morvo_ven.sq_romaneio_certificado;
CREATE TABLE IF NOT EXISTS morvo_ven.romaneio_certificado (
  id_romaneio_certificado        numeric(12) PRIMARY KEY,
  sequencial_romaneio            numeric(10) NOT NULL,
  certificado_sanitario_nacional varchar(60) NOT NULL
);
CREATE INDEX IF NOT EXISTS romaneio_certificado_romaneio
  ON morvo_ven.romaneio_certificado (sequencial_romaneio);

ALTER TABLE morvo_fro.equipamento
  ADD COLUMN IF NOT EXISTS ativo_inativo        varchar(1) DEFAULT 'A',
  ADD COLUMN IF NOT EXISTS condicao_equipamento varchar(1),
  ADD COLUMN IF NOT EXISTS uf_placa             varchar(2);

-- A vehicle's default driver.
CREATE TABLE IF NOT EXISTS morvo_ven.parametro_equipamento (
  codigo_equipamento numeric(10) PRIMARY KEY,
  codigo_motorista   numeric(10)
);

-- A vehicle as the lists show it: its description and its plate.
CREATE OR REPLACE FUNCTION morvo_fro.descricao_equipamento(p_codigo_equipamento numeric) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT e.descricao || CASE WHEN e.numero_placa IS NOT NULL THEN ' - ' || e.numero_placa ELSE '' END
    FROM morvo_fro.equipamento e
   WHERE e.codigo_equipamento = p_codigo_equipamento
$$;

ALTER TABLE morvo_pec.categoria_pesagem
  ADD COLUMN IF NOT EXISTS confere_faturamento numeric(1) DEFAULT 1;

ALTER TABLE morvo_pec.pesagem
  ADD COLUMN IF NOT EXISTS id_categoria_pesagem      numeric(10),
  ADD COLUMN IF NOT EXISTS cancelado                 numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS uf_placa                  varchar(2),
  ADD COLUMN IF NOT EXISTS observacao                varchar(250),
  ADD COLUMN IF NOT EXISTS data_peso_tara            oracle.date,
  ADD COLUMN IF NOT EXISTS data_peso_bruto           oracle.date,
  ADD COLUMN IF NOT EXISTS peso_bruto_conferencia    numeric(12,3),
  ADD COLUMN IF NOT EXISTS data_conferencia_bruto    oracle.date,
  ADD COLUMN IF NOT EXISTS usuario_conferencia_bruto varchar(30);

-- The audit of a load list's truck weighing; SITUACAO "F" is a closed audit.
CREATE TABLE IF NOT EXISTS morvo_pec.pesagem_auditoria (
  id_pesagem_auditoria numeric(12) PRIMARY KEY,
  sequencial_romaneio  numeric(10),
  id_pesagem           numeric(12),
  situacao             varchar(1)
);
CREATE INDEX IF NOT EXISTS pesagem_auditoria_romaneio ON morvo_pec.pesagem_auditoria (sequencial_romaneio);

-- Transport-document (CT-e) orders of a carrier; SITUACAO P pending, A open, F closed, C cancelled.
CREATE TABLE IF NOT EXISTS morvo_fis.cte_pedido (
  id_cte_pedido   numeric(12) PRIMARY KEY,
  codigo_empresa  numeric(4),
  data_emissao    oracle.date,
  id_emitente     numeric(10),
  id_remetente    numeric(10),
  situacao        varchar(1) DEFAULT 'P',
  valor_pedido    numeric(14,2) DEFAULT 0,
  valor_utilizado numeric(14,2) DEFAULT 0
);

-- The open balance of a CT-e order (0 when it does not exist).
CREATE OR REPLACE FUNCTION morvo_fis.pkg_cte_pedido__saldo_pedido_cte(p_id_cte_pedido double precision)
RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT coalesce((SELECT coalesce(c.valor_pedido, 0) - coalesce(c.valor_utilizado, 0)
                     FROM morvo_fis.cte_pedido c
                    WHERE c.id_cte_pedido = p_id_cte_pedido::numeric), 0)
$$;

-- PKG_ROMANEIO: the end of a load list's shipping and its undoing. Neither commits.
CREATE OR REPLACE FUNCTION morvo_ven.pkg_romaneio__marca_expedido(p_romaneio double precision, p_expedido numeric)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM morvo_ven.romaneio WHERE sequencial_romaneio = p_romaneio::numeric) THEN
    RAISE EXCEPTION 'Romaneio % não cadastrado.', p_romaneio;
  END IF;
  UPDATE morvo_ven.item_pedido i SET expedido = p_expedido
    FROM morvo_ven.pedido p
   WHERE p.sequencial_pedido = i.sequencial_pedido
     AND p.sequencial_romaneio = p_romaneio::numeric AND p.situacao <> 'C';
  UPDATE morvo_ven.pedido SET expedido = p_expedido
   WHERE sequencial_romaneio = p_romaneio::numeric AND situacao <> 'C';
END $$;

CREATE OR REPLACE FUNCTION morvo_ven.pkg_romaneio__encerrar_expedicao_romaneio(p_romaneio double precision)
RETURNS void
LANGUAGE sql SET search_path = pg_catalog AS $$
  SELECT morvo_ven.pkg_romaneio__marca_expedido(p_romaneio, 1)
$$;

CREATE OR REPLACE FUNCTION morvo_ven.pkg_romaneio__desfaz_encerr_exped_romaneio(p_romaneio double precision)
RETURNS void
LANGUAGE sql SET search_path = pg_catalog AS $$
  SELECT morvo_ven.pkg_romaneio__marca_expedido(p_romaneio, 0)
$$;

-- PKG_ITEM_PEDIDO_LOTE: the similar-order link of an order's shipped lots. Neither commits.
CREATE OR REPLACE FUNCTION morvo_ven.pkg_item_pedido_lote__marca_pedido_similar(p_pedido double precision,
                                                                                p_marca numeric)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM morvo_ven.pedido WHERE sequencial_pedido = p_pedido::numeric) THEN
    RAISE EXCEPTION 'Pedido % não cadastrado.', p_pedido;
  END IF;
  UPDATE morvo_ven.item_pedido_lote l SET pedido_similar = p_marca
    FROM morvo_ven.item_pedido i
   WHERE i.sequencial_item_pedido = l.sequencial_item_pedido AND i.sequencial_pedido = p_pedido::numeric;
END $$;

CREATE OR REPLACE FUNCTION morvo_ven.pkg_item_pedido_lote__atualiza_pedido_similar(p_pedido double precision)
RETURNS void
LANGUAGE sql SET search_path = pg_catalog AS $$
  SELECT morvo_ven.pkg_item_pedido_lote__marca_pedido_similar(p_pedido, 1)
$$;

CREATE OR REPLACE FUNCTION morvo_ven.pkg_item_pedido_lote__desfazer_pedido_similar(p_pedido double precision)
RETURNS void
LANGUAGE sql SET search_path = pg_catalog AS $$
  SELECT morvo_ven.pkg_item_pedido_lote__marca_pedido_similar(p_pedido, 0)
$$;
