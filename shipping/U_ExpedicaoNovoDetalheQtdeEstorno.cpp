/*
 * Asks how many boxes a reversal takes back and for which motive. The constructor builds the
 * controls and ties the motive list to its query; FormShow opens that query and preselects a row.
 * Enter and the OK button both end in SpeedButton2Click, which reads Quantidade() and Motivo() and
 * goes on to the base class only when both pass. totalPermitidoEstorno has to be set before OK,
 * since its default of 0 refuses every positive quantity.
 */
#include "shipping/U_ExpedicaoNovoDetalheQtdeEstorno.h"

#include <cmath>

#include "core/library.h"
#include "platform/ui/dialogs.h"

ui::Ref<TF_ExpedicaoNovoDetalheQtdeEstorno> F_ExpedicaoNovoDetalheQtdeEstorno;

TF_ExpedicaoNovoDetalheQtdeEstorno::TF_ExpedicaoNovoDetalheQtdeEstorno(ui::Component* owner)
    : TFilter5(owner), Q_MotivoEstorno(core::Databases()) {
  SetName("F_ExpedicaoNovoDetalheQtdeEstorno");
  Caption = "Quantidade para Estorno";
  Width = 330;
  Height = 150;
  lblQuantidadeEstorno = ui::New<ui::Label>(this, "lblQuantidadeEstorno", this);
  lblQuantidadeEstorno->Caption = "Quantidade Estorno";
  edtQuantidadeEstorno = ui::New<ui::NumEdit>(this, "edtQuantidadeEstorno", this);
  edtQuantidadeEstorno->Decimals = 0;
  edtQuantidadeEstorno->AllowNegative = false;
  lblMotivoEstorno = ui::New<ui::Label>(this, "lblMotivoEstorno", this);
  lblMotivoEstorno->Caption = "Motivo";
  cmbMotivoEstorno = ui::New<ui::DBLookupComboBox>(this, "cmbMotivoEstorno", this);

  Q_MotivoEstorno.SetName("Q_MotivoEstorno");
  Q_MotivoEstorno.SetDatabaseName(core::kDataBase);
  Q_MotivoEstorno.SQL().Add(
      "SELECT /*PRG #7843*/ M.ID_MOTIVO_ESTORNO_EXPEDICAO, M.DESCRICAO "
      "FROM MORVO_VEN.MOTIVO_ESTORNO_EXPEDICAO M WHERE M.ATIVO = 1 ORDER BY M.ID_MOTIVO_ESTORNO_EXPEDICAO");
  DS_MotivoEstorno.SetDataSet(&Q_MotivoEstorno);
  cmbMotivoEstorno->SetListSource(&DS_MotivoEstorno);
  cmbMotivoEstorno->KeyField = "ID_MOTIVO_ESTORNO_EXPEDICAO";
  cmbMotivoEstorno->ListField = "DESCRICAO";

  // FormShow overrides nothing in the base class, so without this hook the motive query would stay
  // closed and the list empty.
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_ExpedicaoNovoDetalheQtdeEstorno::~TF_ExpedicaoNovoDetalheQtdeEstorno() {
  // The query and the data source are members and go as soon as this body ends, so the combo box
  // and the source let go of them first.
  cmbMotivoEstorno->SetListSource(nullptr);
  DS_MotivoEstorno.SetDataSet(nullptr);
}

int TF_ExpedicaoNovoDetalheQtdeEstorno::Quantidade() const {
  return static_cast<int>(std::lround(edtQuantidadeEstorno->Value()));
}

int TF_ExpedicaoNovoDetalheQtdeEstorno::Motivo() const {
  const rtl::Variant motivo = cmbMotivoEstorno->KeyValue();
  // An empty choice becomes 0, which SpeedButton2Click refuses along with any id below 1.
  return motivo.IsNullOrEmpty() ? 0 : static_cast<int>(std::lround(motivo.AsDouble()));
}

void TF_ExpedicaoNovoDetalheQtdeEstorno::FormShow(ui::Component*) {
  // Closing first makes each showing read the motives again instead of keeping the rows of an
  // earlier one.
  Q_MotivoEstorno.Close();
  Q_MotivoEstorno.Open();
  // The first row has the lowest active id. Without active motives the key is null, Motivo() gives
  // 0 and OK is refused.
  cmbMotivoEstorno->SetKeyValue(Q_MotivoEstorno.IsEmpty()
                                    ? rtl::Variant::Null()
                                    : Q_MotivoEstorno.FieldByName("ID_MOTIVO_ESTORNO_EXPEDICAO").Value());
  if (edtQuantidadeEstorno->CanFocus()) edtQuantidadeEstorno->SetFocus();
}

void TF_ExpedicaoNovoDetalheQtdeEstorno::FormKeyPress(ui::Component*, char32_t& key) {
  // Enter anywhere is OK, checks and all.
  if (key != '\r') return;
  // The key is used up here so that the focused control does not handle the same Enter as well.
  key = 0;
  SpeedButton2Click(SpeedButton2);
}

void TF_ExpedicaoNovoDetalheQtdeEstorno::SpeedButton2Click(ui::Component* sender) {
  auto recusa = [this](const char* texto) {
    ui::MessageDlg(texto, ui::MsgDlgType::Information, ui::mbOK);
    if (edtQuantidadeEstorno->CanFocus()) edtQuantidadeEstorno->SetFocus();
  };
  const int quantidade = Quantidade();
  // With a limit of 5, 6 stops here, 0 stops at the next check and 5 passes both.
  if (quantidade > totalPermitidoEstorno)
    return recusa("A Quantidade Informada Excede a quantidade Total de Etiquetas expedidas!");
  if (quantidade <= 0) return recusa("A Quantidade Informada deve ser maior que zero!");
  if (Motivo() <= 0) return recusa("Motivo do estorno não informado!");
  TFilter5::SpeedButton2Click(sender);
}
