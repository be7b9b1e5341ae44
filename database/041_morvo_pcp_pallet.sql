-- Pallets of received boxes, the cold-room addresses they are stored on, and what the
-- palletizing frame and the addressing window read.

-- Cold rooms: the code the operator types, its number and whether it is in use.
ALTER TABLE morvo_mat.camara
  ADD COLUMN IF NOT EXISTS codigo_camara numeric(10),
  ADD COLUMN IF NOT EXISTS numero_camara numeric(10),
  ADD COLUMN IF NOT EXISTS ativo         numeric(1) DEFAULT 1;

-- Warehouses belong to a company.
ALTER TABLE morvo_mat.almoxarifado
  ADD COLUMN IF NOT EXISTS codigo_empresa numeric(4);

-- Stock addresses in the cold rooms. Type 'U' holds one pallet, 'C' up to numero_posicoes,
-- 'L' any number; alocado 1 once it holds what its type allows; situacao 'B' blocked.
CREATE TABLE morvo_mat.endereco_almoxarifado (
  id_endereco_almoxarifado  numeric(10) PRIMARY KEY,
  busca                     varchar(20) NOT NULL,
  descricao                 varchar(100),
  id_camara                 numeric(10) REFERENCES morvo_mat.camara,
  codigo_almoxarifado       numeric(6) REFERENCES morvo_mat.almoxarifado,
  ativo                     numeric(1) DEFAULT 1 NOT NULL,
  tipo_endereco             varchar(1) DEFAULT 'U' NOT NULL CHECK (tipo_endereco IN ('U', 'L', 'C')),
  numero_posicoes           numeric(4) DEFAULT 1,
  alocado                   numeric(1) DEFAULT 0 NOT NULL,
  permite_misturar_produtos numeric(1) DEFAULT 1 NOT NULL,
  situacao                  varchar(1)
);
CREATE INDEX endereco_almoxarifado_busca ON morvo_mat.endereco_almoxarifado (busca);
CREATE INDEX endereco_almoxarifado_camara ON morvo_mat.endereco_almoxarifado (id_camara);

CREATE TABLE morvo_mat.motivo_bloqueio_endereco (
  id_motivo_bloqueio_endereco numeric(10) PRIMARY KEY,
  descricao                   varchar(100)
);

-- Blockings ('B') and releases of an address.
CREATE SEQUENCE morvo_mat.sq_historico_bloqueio_endereco;
CREATE TABLE morvo_mat.historico_bloqueio_endereco (
  id_historico_bloqueio_endereco numeric(12) PRIMARY KEY
                                 DEFAULT nextval('morvo_mat.sq_historico_bloqueio_endereco'),
  id_endereco_almoxarifado       numeric(10) NOT NULL REFERENCES morvo_mat.endereco_almoxarifado,
  id_motivo_bloqueio_endereco    numeric(10) REFERENCES morvo_mat.motivo_bloqueio_endereco,
  tipo                           varchar(1) NOT NULL,
  data                           oracle.date DEFAULT oracle.sysdate(),
  usuario                        varchar(30),
  observacao                     varchar(400)
);
CREATE INDEX historico_bloqueio_endereco_endereco
  ON morvo_mat.historico_bloqueio_endereco (id_endereco_almoxarifado, data);

-- Sales contracts a pallet may be reserved for.
CREATE TABLE morvo_pcp.contrato (
  id_contrato numeric(12) PRIMARY KEY,
  descricao   varchar(100)
);

-- Pallets. situacao: 'A' open, 'I' incomplete (boxes still being added), 'C' complete,
-- 'E' closed; tipo: 'N' one product, 'M' mixed (no product); origem: 'E' stocking,
-- 'R' reception, 'P' production.
CREATE SEQUENCE morvo_pcp.sq_pallet;
CREATE TABLE morvo_pcp.pallet (
  id_pallet                numeric(12) PRIMARY KEY,
  sequencial_produto       numeric(10) REFERENCES morvo_ven.produto,
  data_abertura            oracle.date,
  usuario_abertura         varchar(30),
  situacao                 varchar(1) DEFAULT 'I' NOT NULL,
  codigo_almoxarifado      numeric(6),
  codigo_cliente           numeric(10) REFERENCES morvo_fin.cliente,
  id_camara                numeric(10) REFERENCES morvo_mat.camara,
  id_ordem_venda           numeric(12),
  desmontar_automatico     numeric(1),
  id_destino_abate         numeric(10),
  tipo                     varchar(1) DEFAULT 'N' NOT NULL,
  tara_pallet              numeric(12, 3) DEFAULT 0,
  tara_rack                numeric(12, 3) DEFAULT 0,
  tara_strech              numeric(12, 3) DEFAULT 0,
  tara_cantoneira          numeric(12, 3) DEFAULT 0,
  id_recepcao_produto      numeric(12) REFERENCES morvo_ven.recepcao_produto,
  id_lote_devolucao        numeric(12),
  origem                   varchar(1),
  nome_terminal            varchar(100),
  id_endereco_almoxarifado numeric(10) REFERENCES morvo_mat.endereco_almoxarifado,
  id_contrato              numeric(12) REFERENCES morvo_pcp.contrato
);
CREATE INDEX pallet_produto ON morvo_pcp.pallet (sequencial_produto, origem, situacao);
CREATE INDEX pallet_recepcao ON morvo_pcp.pallet (id_recepcao_produto);
CREATE INDEX pallet_endereco ON morvo_pcp.pallet (id_endereco_almoxarifado);

CREATE INDEX IF NOT EXISTS lote_entrada_pallet ON morvo_pcp.lote_entrada (id_pallet);

-- What a pallet holds and how its label is laid out.
ALTER TABLE morvo_ven.produto
  ADD COLUMN IF NOT EXISTS quantidade_caixa_pallet numeric(6);

ALTER TABLE morvo_pcp.parametros
  ADD COLUMN IF NOT EXISTS layout_pallet_homogeneo      numeric(10),
  ADD COLUMN IF NOT EXISTS desmontar_pallet_ler_etq_exp numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS imp_etiqueta_montagem_pallet numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS informa_camara_enderecamento numeric(1) DEFAULT 0;

-- PKG_PALLET ----------------------------------------------------------------------------

-- Marks the address occupied once it holds what its type allows, free otherwise.
CREATE FUNCTION morvo_pcp.pkg_pallet__atualiza_ocupacao(p_id_endereco_almoxarifado numeric)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  UPDATE morvo_mat.endereco_almoxarifado e
     SET alocado = CASE
           WHEN e.tipo_endereco = 'U'
                AND EXISTS (SELECT 1 FROM morvo_pcp.pallet p
                             WHERE p.id_endereco_almoxarifado = e.id_endereco_almoxarifado) THEN 1
           WHEN e.tipo_endereco = 'C'
                AND (SELECT count(*) FROM morvo_pcp.pallet p
                      WHERE p.id_endereco_almoxarifado = e.id_endereco_almoxarifado)
                    >= coalesce(e.numero_posicoes, 1) THEN 1
           ELSE 0 END
   WHERE e.id_endereco_almoxarifado = p_id_endereco_almoxarifado;
END $$;

-- Locks the pallet's row and gives its address (null when it has none); an unknown pallet
-- is an error.
CREATE FUNCTION morvo_pcp.pkg_pallet__trava_pallet(p_id_pallet numeric)
RETURNS numeric
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  endereco numeric;
BEGIN
  SELECT id_endereco_almoxarifado INTO endereco
    FROM morvo_pcp.pallet WHERE id_pallet = p_id_pallet FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Pallet % não encontrado.', p_id_pallet;
  END IF;
  RETURN endereco;
END $$;

-- Puts the pallet and its cold room (the address's when none is given) on the address. A
-- pallet already there changes nothing; one on another address leaves that one first. An
-- address that already holds what its type allows takes no other pallet.
CREATE FUNCTION morvo_pcp.pkg_pallet__alocar_pallet(
  p_id_pallet double precision, p_id_endereco_almoxarifado double precision, p_id_camara double precision)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  anterior numeric;
  camara_endereco numeric;
  tipo varchar(1);
  posicoes numeric;
  ocupadas numeric;
BEGIN
  anterior := morvo_pcp.pkg_pallet__trava_pallet(p_id_pallet::numeric);
  SELECT id_camara, tipo_endereco, coalesce(numero_posicoes, 1) INTO camara_endereco, tipo, posicoes
    FROM morvo_mat.endereco_almoxarifado
   WHERE id_endereco_almoxarifado = p_id_endereco_almoxarifado::numeric FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Endereço % não encontrado.', p_id_endereco_almoxarifado::numeric;
  END IF;
  IF anterior IS NOT DISTINCT FROM p_id_endereco_almoxarifado::numeric THEN
    RETURN;
  END IF;
  SELECT count(*) INTO ocupadas FROM morvo_pcp.pallet
   WHERE id_endereco_almoxarifado = p_id_endereco_almoxarifado::numeric;
  IF (tipo = 'U' AND ocupadas >= 1) OR (tipo = 'C' AND ocupadas >= posicoes) THEN
    RAISE EXCEPTION 'Endereço % sem posição livre para o Pallet %.',
      p_id_endereco_almoxarifado::numeric, p_id_pallet::numeric;
  END IF;
  UPDATE morvo_pcp.pallet
     SET id_endereco_almoxarifado = p_id_endereco_almoxarifado::numeric,
         id_camara = coalesce(nullif(p_id_camara::numeric, 0), camara_endereco)
   WHERE id_pallet = p_id_pallet::numeric;
  IF anterior IS NOT NULL THEN
    PERFORM morvo_pcp.pkg_pallet__atualiza_ocupacao(anterior);
  END IF;
  PERFORM morvo_pcp.pkg_pallet__atualiza_ocupacao(p_id_endereco_almoxarifado::numeric);
END $$;

-- Takes the pallet off its address (and cold room) and frees the address.
CREATE FUNCTION morvo_pcp.pkg_pallet__desalocar_pallet(p_id_pallet double precision)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  anterior numeric;
BEGIN
  anterior := morvo_pcp.pkg_pallet__trava_pallet(p_id_pallet::numeric);
  UPDATE morvo_pcp.pallet
     SET id_endereco_almoxarifado = NULL, id_camara = NULL
   WHERE id_pallet = p_id_pallet::numeric;
  IF anterior IS NOT NULL THEN
    PERFORM morvo_pcp.pkg_pallet__atualiza_ocupacao(anterior);
  END IF;
END $$;

-- Puts a box row on a pallet, in the cold room given (the box keeps its own when none is).
CREATE FUNCTION morvo_pcp.pkg_pallet__adiciona_caixa_pallet(
  p_id_pallet double precision, p_id_camara double precision, p_id_lote_entrada double precision)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  PERFORM morvo_pcp.pkg_pallet__trava_pallet(p_id_pallet::numeric);
  UPDATE morvo_pcp.lote_entrada
     SET id_pallet = p_id_pallet::numeric,
         id_camara = coalesce(p_id_camara::numeric, id_camara)
   WHERE id_lote_entrada = p_id_lote_entrada::numeric;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Caixa % não encontrada.', p_id_lote_entrada::numeric;
  END IF;
END $$;
