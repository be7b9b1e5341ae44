#include "forms/base/U_PesquisaGlobal.h"

ui::Ref<TF_PesquisaGlobal> F_PesquisaGlobal;

TF_PesquisaGlobal::TF_PesquisaGlobal(ui::Component* owner) : ui::Form(owner) {
  SetName("F_PesquisaGlobal");
  Caption = "Pesquisa ";
}
