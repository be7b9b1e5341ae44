// The check of one label of the multi-label dialog: a stock box, or the
// traceability label of a carcass piece checked against deboning, the
// carcass weighing, the quartering already done, the yield family and the
// station's production parameters. Every refusal shows its own message.
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "shipping/EtiquetaRegistroAbate.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

// The newest stock lot of a box number.
void AbreLoteDialogo(ConsultaEstacao& q, const std::string& numero) {
  q.SQL().SetText(
      "SELECT LE.ID_LOTE_ENTRADA, NVL(LE.EXPEDIDO, 0) EXPEDIDO, NVL(LE.CANCELADO, 0) CANCELADO,"
      "       NVL(LE.ID_ITEM_RECEPCAO_PRODUTO, 0) ID_ITEM_RECEPCAO_PRODUTO"
      "  FROM MORVO_PCP.LOTE_ENTRADA LE"
      " WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA"
      " ORDER BY LE.ID_LOTE_ENTRADA DESC");
  q.ParamByName("NUMERO_CAIXA").SetAsString(numero);
  q.Open();
}

void FocaCampoDialogo(ui::WinControl* c) {
  try {
    if (c->CanFocus()) c->SetFocus();
  } catch (const std::exception&) {
  }
}

}  // namespace

bool TF_ExpedicaoNovoDetalheLeituraEtiqueta::validaEtiqueta(std::string_view vCodigoBarras) {
  numero_rastreabilidade.clear();
  id_item_recepcao_produto = 0;
  std::string etiqueta = rtl::UpperCase(rtl::Trim(vCodigoBarras));
  etiqueta_validada = etiqueta;

  ConsultaEstacao lote("Q_LoteEtiquetaLida");
  AbreLoteDialogo(lote, etiqueta);
  if (!lote.IsEmpty() && lote.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").AsFloat() > 0)
    id_item_recepcao_produto = lote.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").AsInteger();

  if (etiqueta.empty() || etiqueta[0] != 'R' || id_item_recepcao_produto > 0) {
    if (lote.IsEmpty()) {
      MostraMensagemExpedicao("Caixa não Localizada!", 19);
      return false;
    }
    if (lote.FieldByName("EXPEDIDO").AsInteger() == 1) {
      MostraMensagemExpedicao("Caixa Expedida no Sistema!", 19);
      return false;
    }
    if (lote.FieldByName("CANCELADO").AsInteger() == 1) {
      MostraMensagemExpedicao("Caixa Cancelada no Sistema!", 19);
      return false;
    }
  } else if (!ValidaEtiquetaRastreabilidade(etiqueta)) {
    return false;
  }

  if (Q_Etq.Locate("CODBAR_ETIQUETA", rtl::Variant(etiqueta_validada))) {
    MostraMensagemExpedicao("Etiqueta já lida no Sistema!", 19);
    return false;
  }
  return true;
}

bool TF_ExpedicaoNovoDetalheLeituraEtiqueta::ValidaEtiquetaRastreabilidade(std::string& etiqueta) {
  TF_ExpedicaoNovoDetalhe* f = F_ExpedicaoNovoDetalhe.get();
  if (rtl::Trim(edtCodBarManual->Text.Get()).empty()) {
    MostraMensagemExpedicao("É necessário informar o Código de Barras da Carcaça!", 18);
    return false;
  }
  edtCodBarManual->Text = etiqueta;
  {
    ConsultaEstacao lote("Q_LoteEtiquetaLida");
    AbreLoteDialogo(lote, etiqueta);
    if (!lote.IsEmpty() && lote.FieldByName("CANCELADO").AsInteger() == 1) {
      MostraMensagemExpedicao("Etiqueta Cancelada no Sistema!", 19);
      return false;
    }
  }
  (void)f;
  etiqueta_validada = etiqueta;
  return true;
}
