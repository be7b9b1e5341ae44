// The label-quantity dialog of the standard-weight entry.
#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"

#include <charconv>

#include "core/library.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"

ui::Ref<TF_Recepcao_Produto_Quantidade_Etiqueta> F_Recepcao_Produto_Quantidade_Etiqueta;

namespace {

constexpr const char* kFalha = "Falha ao gerar as etiquetas!";
constexpr const char* kSucesso = "Etiquetas geradas com sucesso!";

}  // namespace

// The dialog keeps gerador as a plain pointer and never deletes it, so that object must outlive
// the dialog.
TF_Recepcao_Produto_Quantidade_Etiqueta::TF_Recepcao_Produto_Quantidade_Etiqueta(ui::Component* owner,
                                                                                 TGeradorEtiquetas* gerador,
                                                                                 const rtl::Variant& empresa)
    : TFilter5(owner), Q_Parametros(core::Databases()), gerador_(gerador), empresa_(empresa) {
  SetName("F_Recepcao_Produto_Quantidade_Etiqueta");
  Caption = "Informe a Quantidade de Etiquetas....";
  SpeedButton2->Caption = "&Imprimir";
  SpeedButton1->Caption = "&Cancela";
  SpeedButton3 = CriaBotao(this, "SpeedButton3", ToolBar1, "&Detalhe", "");
  SpeedButton3->OnClick = [this](ui::Component* s) { SpeedButton3Click(s); };
  Label1 = ui::New<ui::Label>(this, "Label1", this);
  Label1->Caption = "Quantidade";
  nedQtdEtq = ui::New<ui::Edit>(this, "nedQtdEtq", this);
  nedQtdEtq->OnExit = [this](ui::Component* s) { nedQtdEtqExit(s); };
  Gauge1 = ui::New<ui::Gauge>(this, "Gauge1", this);
  BarEtiquetas = ui::New<ui::StatusBar>(this, "BarEtiquetas", this);
  BarEtiquetas->SimplePanel = true;
  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  // Ok1 and Cancela1 tie Enter and Escape to the same handlers as the two buttons; they are hidden
  // because they exist for their keys, not as menu entries.
  Ok1 = CriaItem(this, PopupMenu1, "Ok1", "Imprimir", ui::VK_RETURN);
  Ok1->Visible = false;
  Ok1->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
  Cancela1 = CriaItem(this, PopupMenu1, "Cancela1", "Cancela", ui::VK_ESCAPE);
  Cancela1->Visible = false;
  Cancela1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
  SetPopupMenu(PopupMenu1);
  OnShow = [this](ui::Component* s) { FormShow(s); };

  Q_Parametros.SetDatabaseName(core::kDataBase);
  // A null maximum becomes 0, which VerificaMaximo takes as no limit.
  Q_Parametros.SQL().Add(
      "SELECT /*PRG #315*/ NVL(P.QUANTIDADE_MAX_ETIQ_MULTIPLA, 0) QUANTIDADE_MAX_ETIQ_MULTIPLA "
      "FROM MORVO_PCP.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

// Also returns 0 while the query is closed or when the company has no row in PARAMETROS, so those
// cases set no limit either.
int TF_Recepcao_Produto_Quantidade_Etiqueta::Maximo() const {
  if (!Q_Parametros.Active() || Q_Parametros.IsEmpty()) return 0;
  return Q_Parametros.FieldByName("QUANTIDADE_MAX_ETIQ_MULTIPLA").AsInteger();
}

int TF_Recepcao_Produto_Quantidade_Etiqueta::Quantidade() const {
  const std::string texto = nedQtdEtq->Text();
  int n = 0;
  // The conversion must consume the whole text: "12" gives 12, while "12a", " 12", an empty field
  // or a number too large for an int raises the error. "-3" does convert.
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size())
    throw rtl::EConvertError("'" + texto + "' is not a valid integer value");
  return n;
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::VerificaMaximo(int quantidade) {
  const int maximo = Maximo();
  // With a maximum of 50, a quantity of 50 passes and 51 gets the warning.
  if (maximo == 0 || quantidade <= maximo) return;
  ui::MessageDlg("A quantidade máxima de etiquetas múltiplas não pode exceder o valor de " + std::to_string(maximo) +
                     "!\rEste parâmetro está definido na guia Etiquetas.",
                 ui::MsgDlgType::Warning, ui::mbOK);
  if (nedQtdEtq->CanFocus()) nedQtdEtq->SetFocus();
  // The abort leaves the caller as well, so SpeedButton2Click does not reach its recording loop
  // with a quantity above the maximum.
  rtl::Abort();
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::FormShow(ui::Component*) {
  Gauge1->Progress = 0;
  SpeedButton1->Enabled = true;
  // Closed and reopened on each show, so the limit is read again for empresa_; a limit other than
  // 0 is then proposed as the quantity.
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(empresa_);
  Q_Parametros.Open();
  if (Maximo() != 0) nedQtdEtq->Text = std::to_string(Maximo());
}

// Text that is not a whole number passes here without a message; Quantidade raises the error for
// it when the operator prints.
void TF_Recepcao_Produto_Quantidade_Etiqueta::nedQtdEtqExit(ui::Component*) {
  const std::string texto = nedQtdEtq->Text();
  int n = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  if (erro == std::errc() && fim == texto.data() + texto.size()) VerificaMaximo(n);
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::SpeedButton2Click(ui::Component*) {
  Gauge1->Progress = 0;
  // "&Imprimir" never leaves the field: the number and its maximum are
  // checked here, before any label.
  const int n = Quantidade();
  VerificaMaximo(n);
  Gauge1->MinValue = 0;
  Gauge1->MaxValue = n;
  // The gauge moves before the item is recorded: if the third of five fails, it stays at 3 with
  // two items recorded and the failure text showing. A quantity of zero or less runs no pass.
  // Nothing here closes the dialog, so another quantity can follow.
  for (int i = 1; i <= n; ++i) {
    Gauge1->Progress = i;
    if (!gerador_->GravaItem()) {
      BarEtiquetas->SimpleText = kFalha;
      break;
    }
    BarEtiquetas->SimpleText = kSucesso;
  }
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::SpeedButton1Click(ui::Component* sender) {
  TFilter5::SpeedButton1Click(sender);
  Close();
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::SpeedButton3Click(ui::Component*) { gerador_->Detalhes(); }
