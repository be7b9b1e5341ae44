#include "shipping/U_ExpedicaoNovo.h"

ui::Ref<TF_ExpedicaoNovo> F_ExpedicaoNovo;

TF_ExpedicaoNovo::TF_ExpedicaoNovo(ui::Component* owner) : ui::Form(owner) {
  SetName("F_ExpedicaoNovo");
  Caption = "Expedição";
  BorderIcons = ui::biSystemMenu | ui::biMinimize | ui::biMaximize;
}
