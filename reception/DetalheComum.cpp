/*
 * Saves hook rows through cached updates, decides whether boxes are palletized, and copies
 * settings and box data into scale and label objects. A window calls PreparaGancheira once for its
 * query and then GravaGancheira for each row it has appended. EtiquetaUnica and EtiquetaDaCaixa
 * fill different fields of a label, so a caller needs both but may call them in either order.
 */
#include "reception/DetalheComum.h"

#include "platform/rtl/text.h"

namespace reception {

// The statements are added to the lists and not assigned, so a second call on the same pair would
// append each text again.
void PreparaGancheira(data::Query& gancheira, data::UpdateSql& atualizacao) {
  gancheira.SetCachedUpdates(true);
  atualizacao.SetName("Upd_InserirGancheira");
  atualizacao.InsertSQL().Add(
      "INSERT INTO MORVO_PCP.GANCHEIRA (ID_GANCHEIRA, SEQUENCIAL_PRODUTO, ID_ENDERECO_ALMOXARIFADO, "
      "ID_LINHA_PRODUCAO, DATA_CRIACAO, USUARIO_CRIACAO, DATA_DESMONTAGEM, USUARIO_DESMONTAGEM) VALUES "
      "(:ID_GANCHEIRA, :SEQUENCIAL_PRODUTO, :ID_ENDERECO_ALMOXARIFADO, :ID_LINHA_PRODUCAO, :DATA_CRIACAO, "
      ":USUARIO_CRIACAO, :DATA_DESMONTAGEM, :USUARIO_DESMONTAGEM)");
  // The key and the creation date and user are left out of the SET list, so an edit keeps them.
  // The OLD_ parameter is the key as the row was read.
  atualizacao.ModifySQL().Add(
      "UPDATE MORVO_PCP.GANCHEIRA SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO, "
      "ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO, ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO, "
      "DATA_DESMONTAGEM = :DATA_DESMONTAGEM, USUARIO_DESMONTAGEM = :USUARIO_DESMONTAGEM "
      "WHERE ID_GANCHEIRA = :OLD_ID_GANCHEIRA");
  atualizacao.DeleteSQL().Add("DELETE FROM MORVO_PCP.GANCHEIRA WHERE ID_GANCHEIRA = :OLD_ID_GANCHEIRA");
  // The query receives the address of `atualizacao`, which therefore has to live as long as the
  // query applies updates.
  gancheira.SetUpdateObject(&atualizacao);
}

void GravaGancheira(data::Query& gancheira) {
  gancheira.Post();
  try {
    // Post only places the row in the cache; this call sends it to the database.
    gancheira.ApplyUpdates();
  } catch (...) {
    gancheira.CancelUpdates();
    throw;
  }
  // Empties the cache of the applied row, so the next hook's ApplyUpdates does not send it again.
  gancheira.CommitUpdates();
}

bool PaletizaNaLinha(bool automatico, data::Query& parametros, data::Query& linha) {
  if (!automatico) return false;
  const data::Field& pallet = parametros.FieldByName("ID_PALLET_RECEPCAO_PRODUTO");
  // The emptiness of `linha` is tested before its field is read. A pallet of blanks counts as
  // none.
  return !pallet.IsNull() && !rtl::Trim(pallet.AsString()).empty() && !linha.IsEmpty() &&
         linha.FieldByName("VALIDA_PALLETIZACAO_EXPEDICAO").AsInteger() == 1;
}

void ConfiguraBalancaGenerica(TBalanca& b, const TParametrizacaoPeriferico& p) {
  b.PosicaoCaracterEstabilizacao = static_cast<int16_t>(p.PosicoesInicioEstab);
  b.CaracterPesoEstavel = p.CaracterEstab;
  b.PosicaoInicioPeso = static_cast<int16_t>(p.PosicoesInicioPeso);
  b.TamanhoPeso = static_cast<int16_t>(p.TamanhoString);
  b.CasasDecimaisPeso = static_cast<int16_t>(p.NumeroDecimais);
  b.UtilizaEstabilizacaoBalanca = static_cast<int16_t>(p.UtilizaEstabilizacaoBalanca);
  b.QuantidadeVerificacoesPeso = static_cast<int16_t>(p.QuantidadeVerificacaoPeso);
}

void EtiquetaDaCaixa(TEtiqueta& etq, data::Query& caixa, double layout) {
  etq.idLoteEntrada = caixa.FieldByName("ID_LOTE_ENTRADA").Value();
  etq.numeroCaixa = caixa.FieldByName("NUMERO_CAIXA").AsString();
  etq.idLayoutImpressao = layout;
  etq.idIdioma = caixa.FieldByName("ID_IDIOMA").Value();
}

void EtiquetaUnica(TEtiqueta& etq, const rtl::Variant& empresa, const std::string& porta, bool spool) {
  etq.BarraProgressao = nullptr;
  etq.BarraStatus = nullptr;
  etq.geraLoteEntrada = false;
  etq.validaTesteira = false;
  etq.atualizaPrateleira = false;
  etq.codigoEmpresa = empresa;
  etq.portaImpressora = porta;
  etq.usaSpoolImpressora = spool;
  etq.qtdEtiquetas = 1;
}

}  // namespace reception
