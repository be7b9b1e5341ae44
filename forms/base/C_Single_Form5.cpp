/*
 * Builds the plain window with its exit button and ties the form's events to virtual methods. Esc
 * takes the way of the menu item, the button's click and then Close; Enter goes from the form's
 * key handler to EnterAvanca. The constructor only fills the translation table, and
 * AfterConstruction joins it to the library's dispatcher.
 */
#include "forms/base/C_Single_Form5.h"

#include "forms/base/Bases5.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/grid.h"

TF_Single_Form5::TF_Single_Form5(ui::Component* owner) : TF_Global_Form5(owner) {
  SetName("F_Single_Form5");
  BorderStyle = ui::BorderStyle::Sizeable;
  BorderIcons = ui::biSystemMenu | ui::biMinimize;
  KeyPreview = true;

  PopupMenu3 = ui::New<ui::PopupMenu>(this, "PopupMenu3");
  Sair1 = CriaItem(this, PopupMenu3, "Sair1", "&Sair", ui::VK_ESCAPE);
  SetPopupMenu(PopupMenu3);

  B_Sair = CriaBotao(this, "B_Sair", ToolBar1, "&Sair", "Fechar a tela");

  siLang_F_Single_Form5 = ui::New<ui::TextTable>(this, "siLang_F_Single_Form5");
  // The texts stand in the order Portuguese, Spanish, English, and each row has to keep it.
  siLang_F_Single_Form5->AddText("B_Sair", "Caption", {"&Sair", "&Salir", "E&xit"});
  siLang_F_Single_Form5->AddText("B_Sair", "Hint", {"Fechar a tela", "Cerrar la pantalla", "Close the screen"});
  siLang_F_Single_Form5->AddText("Sair1", "Caption", {"&Sair", "&Salir", "E&xit"});

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
  Sair1->OnClick = [this](ui::Component* s) { Sair1Click(s); };
}

void TF_Single_Form5::AfterConstruction() {
  // The flag keeps a repeated call from joining the dispatcher twice.
  if (!idioma_ligado_) {
    idioma_ligado_ = true;
    siLang_F_Single_Form5->SetDispatcher(DispatcherDaBiblioteca());
  }
  // Comes after the texts, so that create handlers already find them translated.
  TF_Global_Form5::AfterConstruction();
}

void TF_Single_Form5::FormCreate(ui::Component*) { ui::Application::Current().ProcessMessages(); }

void TF_Single_Form5::FormShow(ui::Component*) {}

void TF_Single_Form5::FormDestroy(ui::Component*) {}

void TF_Single_Form5::FormKeyPress(ui::Component*, char32_t& key) {
  EnterAvanca(*this, key, true);
}

void TF_Single_Form5::B_SairClick(ui::Component*) { Close(); }

void TF_Single_Form5::Sair1Click(ui::Component*) { B_Sair->Click(); }
