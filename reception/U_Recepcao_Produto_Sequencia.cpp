// The traceability dialog of a tracked piece.
#include "reception/U_Recepcao_Produto_Sequencia.h"

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

// Asks for the sequence, side and slaughter date of one piece in a modal form. FormShow picks the
// starting date, Enter walks from the sequence to the side, and Enter on the side or the date ends
// the dialog with mrOk. FormClose then hands the date back through detalhe_, which must still
// exist whenever this form is shown.
ui::Ref<TF_Recepcao_Produto_Sequencia> F_Recepcao_Produto_Sequencia;

TF_Recepcao_Produto_Sequencia::TF_Recepcao_Produto_Sequencia(ui::Component* owner, TF_Recepcao_Produto_Detalhe* detalhe)
    : ui::Form(owner), detalhe_(detalhe) {
  SetName("F_Recepcao_Produto_Sequencia");
  Caption = "Rastreabilidade";
  Label1 = ui::New<ui::Label>(this, "Label1", this);
  Label1->Caption = "Sequência";
  Edit_Sequencia = ui::New<ui::Edit>(this, "Edit_Sequencia", this);
  Label2 = ui::New<ui::Label>(this, "Label2", this);
  Label2->Caption = "Banda";
  Edit_Banda = ui::New<ui::Edit>(this, "Edit_Banda", this);
  Edit_Banda->Text = "1";
  Label3 = ui::New<ui::Label>(this, "Label3", this);
  Label3->Caption = "Data de Abate";
  cxDataAbate = ui::New<ui::DateEdit>(this, "cxDataAbate", this);
  for (ui::WinControl* c : std::initializer_list<ui::WinControl*>{Edit_Sequencia, Edit_Banda, cxDataAbate})
    c->Color = ui::colors::Yellow;

  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  Edit_Banda->OnExit = [this](ui::Component* s) { Edit_BandaExit(s); };
  Edit_Sequencia->OnKeyDown = [this](ui::Component*, uint16_t& key, ui::ShiftState) {
    if (key != ui::VK_RETURN) return;
    key = 0;
    Edit_Banda->SetFocus();
  };
  // Shared by the side and the date. Enter does not move the focus, so the side's OnExit has not
  // run yet; calling it here lets its abort leave the handler before ModalResult is set.
  auto confirma = [this](ui::Component*, uint16_t& key, ui::ShiftState) {
    if (key != ui::VK_RETURN) return;
    key = 0;
    // Leaving the side checks it first.
    if (ActiveControl() == Edit_Banda) Edit_BandaExit(Edit_Banda);
    ModalResult = ui::mrOk;
  };
  Edit_Banda->OnKeyDown = confirma;
  cxDataAbate->OnKeyDown = confirma;
}

void TF_Recepcao_Produto_Sequencia::FormShow(ui::Component*) {
  // An unset v_dataAbate takes the earliest date already recorded for this reception. Failing
  // that, the field shows the server's day, which reaches v_dataAbate only at close.
  if (detalhe_->v_dataAbate == rtl::DateTime{}) {
    reception::Consulta q(
        "SELECT /*PRG #315*/ MIN(R.DATA_ABATE) FROM MORVO_PCP.RECEPCAO_ITEM_RASTREADO R "
        "WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
    const data::Query& cabecalho = F_Recepcao_Produto->MainTable;
    // A closed header binds null, which matches no row; MIN then gives a null that the test below
    // skips.
    q.ParamByName("ID_RECEPCAO_PRODUTO")
        .SetValue(cabecalho.Active() ? cabecalho.FieldByName("ID_RECEPCAO_PRODUTO").Value() : rtl::Variant::Null());
    q.Open();
    if (!q.IsEmpty() && !q.Fields(0).IsNull()) detalhe_->v_dataAbate = q.Fields(0).AsDateTime();
  }
  if (detalhe_->v_dataAbate != rtl::DateTime{})
    cxDataAbate->SetDate(detalhe_->v_dataAbate);
  else
    cxDataAbate->SetDate(rtl::DateOf(DataHoraServidor()));
}

void TF_Recepcao_Produto_Sequencia::FormClose(ui::Component*, ui::CloseAction&) {
  // A cleared date field leaves the previous v_dataAbate as it was.
  if (!cxDataAbate->IsEmpty()) detalhe_->v_dataAbate = cxDataAbate->Date();
}

void TF_Recepcao_Produto_Sequencia::Edit_BandaExit(ui::Component*) {
  const std::string banda = Edit_Banda->Text();
  if (banda == "1" || banda == "2") return;
  ui::MessageDlg("Valor inválido! Informar 1 = 'A' ou 2 = 'B'.", ui::MsgDlgType::Error, ui::mbOK);
  // The focus goes back first, since nothing after Abort runs.
  Edit_Banda->SetFocus();
  rtl::Abort();
}
