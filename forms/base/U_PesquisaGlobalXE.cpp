#include "forms/base/U_PesquisaGlobalXE.h"

ui::Ref<TF_PesquisaGlobalXE> F_PesquisaGlobalXE;

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(ui::Component* owner) : ui::Form(owner) {
  SetName("F_PesquisaGlobalXE");
}
