#include "forms/base/U_PesquisaGlobal5.h"

ui::Ref<TF_PesquisaGlobal5> F_PesquisaGlobal5;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(ui::Component* owner) : ui::Form(owner) {
  SetName("F_PesquisaGlobal5");
  Caption = "Pesquisa ";
}
