// TF_Single_Form5: the plain window with a "Sair" button, base of the
// system's plain windows (and of TF_Consult_Form5).
//
// Esc is the short-cut of Sair1 on the window's pop-up menu, which clicks
// B_Sair: a descendant that rebinds B_Sair or overrides B_SairClick also
// decides what Esc does. Key preview is on, so FormKeyPress sees Enter
// before the controls: a data grid goes to its next column (the first
// after the last) and still gets the key, a memo keeps it for a new line,
// any other control hands the focus on in tab order.
//
// Handlers are virtual; a descendant's override calls the base's first.
// Its texts follow the library's language dispatcher from the moment the
// window is made (ui::Create); a descendant that changes a translated text
// adds its own row for it to siLang_F_Single_Form5 (later rows win).
#pragma once

#include <string_view>

#include "forms/base/C_Global_Form5.h"
#include "platform/ui/menus.h"
#include "platform/ui/translation.h"

class TF_Single_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Single_Form5(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Single_Form5"; }

  ui::PopupMenu* PopupMenu3;
  ui::MenuItem* Sair1;
  ui::SpeedButton* B_Sair;
  ui::TextTable* siLang_F_Single_Form5;

  // Lets what waits in the application's queue run first.
  virtual void FormCreate(ui::Component* sender);
  // Empty: the inherited steps of descendants.
  virtual void FormShow(ui::Component* sender);
  virtual void FormDestroy(ui::Component* sender);
  virtual void FormKeyPress(ui::Component* sender, char32_t& key);
  virtual void B_SairClick(ui::Component* sender);  // closes the window
  virtual void Sair1Click(ui::Component* sender);   // clicks B_Sair

  // Puts the texts of the dispatcher's language in, then the create event.
  void AfterConstruction() override;

 private:
  bool idioma_ligado_ = false;
};
