#include "shipping/C_PesquisaGlobal5Report.h"

ui::Ref<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(ui::Component* owner) : ui::Form(owner) {
  SetName("F_PesquisaGlobal5Report");
  Caption = "Pesquisa ";
}
