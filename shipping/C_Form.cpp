/*
 * Builds the plain window's exit button and pop-up menu and ties its events to virtual handlers.
 * The keyboard and the button share one way out, ending in B_SairClick.
 */
#include "shipping/C_Form.h"

#include "forms/base/Bases5.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"

TF_Single_Form::TF_Single_Form(ui::Component* owner) : TF_Global_Form(owner) {
  SetName("F_Single_Form");
  BorderStyle = ui::BorderStyle::Sizeable;
  BorderIcons = ui::biSystemMenu | ui::biMinimize;
  KeyPreview = true;

  B_Sair = CriaBotao(this, "B_Sair", ToolBar1, "&Sair", "Cerra la pantalla");
  B_Sair->Font.Color = ui::colors::Navy;
  B_Sair->Font.Style = ui::FontStyle::Bold;

  PopupMenu3 = ui::New<ui::PopupMenu>(this, "PopupMenu3");
  Sair1 = CriaItem(this, PopupMenu3, "Sair1", "&Salir", ui::VK_ESCAPE);
  SetPopupMenu(PopupMenu3);

  // Each event goes through a lambda that calls a virtual method, so a descendant's override runs
  // although the tie is made in this constructor.
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
  Sair1->OnClick = [this](ui::Component* s) { Sair1Click(s); };
}

void TF_Single_Form::FormCreate(ui::Component*) { ui::Application::Current().ProcessMessages(); }

void TF_Single_Form::FormShow(ui::Component*) {}

void TF_Single_Form::FormDestroy(ui::Component*) {}

void TF_Single_Form::FormKeyPress(ui::Component*, char32_t& key) { EnterAvanca(*this, key, false); }

void TF_Single_Form::B_SairClick(ui::Component* sender) {
  TF_Global_Form::B_SairClick(sender);
  Close();
}

// Clicks the button instead of calling B_SairClick, so whatever OnClick the button then has is run
// too.
void TF_Single_Form::Sair1Click(ui::Component*) { B_Sair->Click(); }
