/*
 * Builds the dialog's tool bar, texts and event bindings, and ends its modal run through
 * ModalResult. The bound lambdas call virtual handlers, so a descendant's override runs without
 * being bound again.
 */
#include "forms/base/C_Filter5.h"

#include "forms/base/Bases5.h"
#include "platform/ui/driver.h"
#include "platform/ui/grid.h"

TFilter5::TFilter5(ui::Component* owner) : ui::Form(owner) {
  SetName("Filter5");
  Caption = "Filter5";
  KeyPreview = true;
  const PainelFerramentas p = CriaPainelFerramentas(this, 67, 25);
  Panel_ToolBar = p.Panel_ToolBar;
  Bevel_Panel = p.Bevel_Panel;
  Panel_TopToolBar = p.Panel_TopToolBar;
  ToolBar1 = p.ToolBar1;
  SpeedButton2 = CriaBotao(this, "SpeedButton2", ToolBar1, "&OK", "");
  SpeedButton1 = CriaBotao(this, "SpeedButton1", ToolBar1, "&Cancela", "");

  siLang_Filter5 = ui::New<ui::TextTable>(this, "siLang_Filter5");
  siLang_Filter5->AddText("SpeedButton2", "Caption", {"&OK", "&OK", "&OK"});
  siLang_Filter5->AddText("SpeedButton1", "Caption", {"&Cancela", "&Cancela", "&Cancel"});

  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
  SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
}

void TFilter5::AfterConstruction() {
  // The flag keeps a second call from attaching the dispatcher again; the base's step still runs
  // on each call.
  if (!idioma_ligado_) {
    idioma_ligado_ = true;
    siLang_Filter5->SetDispatcher(DispatcherDaBiblioteca());
  }
  ui::Form::AfterConstruction();
}

void TFilter5::FormKeyPress(ui::Component*, char32_t& key) {
  if (key != '\r') return;
  ui::WinControl* ativo = ActiveControl();
  if (!ativo) return;
  if (auto* grade = dynamic_cast<ui::DataGrid*>(ativo)) {
    ProximaColuna(*grade);
    return;
  }
  // Cleared before the move, so that Enter does not reach the control even when SelectNext throws.
  // The grid branch above leaves key as it was.
  key = 0;
  try {
    SelectNext(ativo, true, true);
  } catch (const std::exception&) {
    // A field that refuses to be left keeps the focus; Enter says nothing.
  }
}

void TFilter5::SpeedButton2Click(ui::Component*) {
  // Must come before ModalResult: an exit handler that throws here leaves the result unset.
  SetActiveControl(nullptr);
  ModalResult = ui::mrOk;
}

void TFilter5::SpeedButton1Click(ui::Component*) {
  SetActiveControl(nullptr);
  ModalResult = ui::mrCancel;
}
