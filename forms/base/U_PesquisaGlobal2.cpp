#include "forms/base/U_PesquisaGlobal2.h"

ui::Ref<TF_PesquisaGlobal2> F_PesquisaGlobal2;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(ui::Component* owner) : ui::Form(owner) {
  SetName("F_PesquisaGlobal2");
}
