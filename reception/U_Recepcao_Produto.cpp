#include "reception/U_Recepcao_Produto.h"

#include "core/U_Login.h"

ui::Ref<TF_Recepcao_Produto> F_Recepcao_Produto;

TF_Recepcao_Produto::TF_Recepcao_Produto(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Recepcao_Produto");
  Caption = "Recepção de Produto";
  B_Sair = ui::New<ui::Button>(this, "B_Sair", this);
  B_Sair->Caption = "&Sair";
  B_Sair->OnClick = [this](ui::Component* sender) { B_SairClick(sender); };
  // The password dialog lives below reception; it reports a successful check
  // into the list window through this hook.
  LoginConectouRecepcao = [] { return F_Recepcao_Produto ? &F_Recepcao_Produto->vLoginConectou : nullptr; };
}

void TF_Recepcao_Produto::B_SairClick(ui::Component* /*sender*/) { Close(); }
