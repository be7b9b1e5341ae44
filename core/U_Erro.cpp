#include "core/U_Erro.h"

#include "platform/ui/dialogs.h"

ui::Ref<TF_Erro> F_Erro;

TF_Erro::TF_Erro(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Erro");
  Caption = "Mensagem";
}

void TF_Erro::Translate(ui::Component* /*sender*/, const std::exception& e) {
  ui::MessageDlg(e.what(), ui::MsgDlgType::Error, ui::mbOK);
}
