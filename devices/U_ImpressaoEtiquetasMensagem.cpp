/*
 * Builds a borderless window in code, with a text, three buttons and a hidden menu item, and turns
 * the operator's answer into two values. The constructor creates the controls and ties their
 * clicks to the handlers; each click handler stores a number in resultado and sets ModalResult,
 * which ends the modal showing. Nothing here resets resultado or chooses which buttons are seen,
 * so the code that shows the window has to do both beforehand.
 */
#include "devices/U_ImpressaoEtiquetasMensagem.h"

#include "devices/SomErro.h"
#include "forms/base/Bases5.h"
#include "platform/ui/keys.h"

namespace {

constexpr ui::Color kVermelhoEscuro = 0xBF0000;  // 191, 0, 0

}  // namespace

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(ui::Component* owner) : ui::Form(owner) {
  SetName("F_ImpressaoEtiquetasMensagem");
  BorderStyle = ui::BorderStyle::None;
  BorderIcons = 0;
  Position = ui::FormPosition::ScreenCenter;
  Width = 721;
  Height = 130;

  Panel1 = ui::New<ui::Panel>(this, "Panel1", this);
  Panel1->Align = ui::Align::Client;
  Panel1->BevelInner = ui::BevelCut::Lowered;
  Panel1->Color = ui::colors::Menu;
  Panel1->Caption = "";
  Panel1->Font.Name = "Times New Roman";
  Panel1->Font.Style = ui::FontStyle::Bold;
  Panel1->Font.Size = 20;  // 27 pixels high
  Panel1->Font.Color = kVermelhoEscuro;

  Label1 = ui::New<ui::Label>(this, "Label1", Panel1);
  Label1->Left = 22;
  Label1->Top = 8;
  Label1->Width = 677;
  Label1->Height = 77;
  Label1->AutoSize = false;
  Label1->Alignment = ui::Alignment::Center;
  Label1->WordWrap = true;
  Label1->Transparent = true;
  Label1->Font.Name = "Times New Roman";
  Label1->Font.Style = ui::FontStyle::Bold;
  Label1->Font.Size = 18;  // 24 pixels high
  Label1->Font.Color = kVermelhoEscuro;

  // The buttons share one row. "&Sim" covers 214 to 351 and "&Não" 370 to 507, a pair centred on
  // 360.5, half the width of 721. "&OK" covers 292 to 429 around the same middle and so overlaps
  // both: show either the pair or "&OK".
  auto botao = [this](const char* nome, const char* titulo, int left) {
    auto* b = ui::New<ui::SpeedButton>(this, nome, Panel1);
    b->Caption = titulo;
    b->Left = left;
    b->Top = 92;
    b->Width = 137;
    b->Height = 28;
    b->Font.Name = "Times New Roman";
    b->Font.Size = 14;  // 19 pixels high
    return b;
  };
  SpeedButton2 = botao("SpeedButton2", "&Sim", 214);
  SpeedButton3 = botao("SpeedButton3", "&Não", 370);
  SpeedButton1 = botao("SpeedButton1", "&OK", 292);

  PlayerErro = ui::New<ui::MediaPlayer>(this, "PlayerErro", Panel1);
  PlayerErro->Visible = false;
  PlayerErro->FileName = "C:\\Work\\Erro.wav";

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  No2 = CriaItem(this, PopupMenu1, "No2", "&Não", ui::VK_ESCAPE);
  No2->Visible = false;
  SetPopupMenu(PopupMenu1);

  OnShow = [this](ui::Component* s) { FormShow(s); };
  SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
  SpeedButton3->OnClick = [this](ui::Component* s) { SpeedButton3Click(s); };
  // Esc and the button share one handler, so both leave the same resultado and ModalResult.
  No2->OnClick = [this](ui::Component* s) { SpeedButton3Click(s); };
  SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
}

void TF_ImpressaoEtiquetasMensagem::FormShow(ui::Component*) { TocaSomErro(*PlayerErro); }

// Closes with mrOk just as "&OK" does, so only resultado, 6 against 1, tells the two answers
// apart.
void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click(ui::Component*) {
  SetActiveControl(nullptr);
  resultado = 6;
  ModalResult = ui::mrOk;
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click(ui::Component*) {
  SetActiveControl(nullptr);
  resultado = 7;
  ModalResult = ui::mrCancel;
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton1Click(ui::Component*) {
  resultado = 1;
  ModalResult = ui::mrOk;
}
