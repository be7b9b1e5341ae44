/*
 * Builds the login form on top of TFilter5 and routes its two buttons and two menu items to a pair
 * of virtual handlers. Mouse and keyboard thus end in the same method, which a derived dialog can
 * override.
 */
#include "core/C_Login.h"

#include "forms/base/Bases5.h"
#include "platform/ui/keys.h"

TCF_Login::TCF_Login(ui::Component* owner) : TFilter5(owner) {
  SetName("CF_Login");
  Caption = "Login";
  BorderStyle = ui::BorderStyle::Dialog;
  Position = ui::FormPosition::ScreenCenter;

  Image1 = ui::New<ui::Image>(this, "Image1");
  Image1->SetParent(this);
  Label1 = ui::New<ui::Label>(this, "Label1");
  Label1->SetParent(this);
  Label1->Caption = "Digite o nome e a Senha do Usuário";
  Label2 = ui::New<ui::Label>(this, "Label2");
  Label2->SetParent(this);
  Label2->Caption = "Usuário";
  Label3 = ui::New<ui::Label>(this, "Label3");
  Label3->SetParent(this);
  Label3->Caption = "Senha";

  Edit1 = ui::New<ui::Edit>(this, "Edit1");
  Edit1->SetParent(this);
  Edit1->TabOrder = 0;
  Edit2 = ui::New<ui::Edit>(this, "Edit2");
  Edit2->SetParent(this);
  Edit2->TabOrder = 1;
  Edit2->PasswordChar = U'*';
  Edit2->CharCase = ui::CharCase::Lower;
  // Set after both edits exist, since each label needs the pointer of the edit it leads to.
  Label2->SetFocusControl(Edit1);
  Label3->SetFocusControl(Edit2);

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Ok1 = CriaItem(this, PopupMenu1, "Ok1", "&Ok", ui::MakeShortCut(ui::VK_RETURN, 0));
  Cancel1 = CriaItem(this, PopupMenu1, "Cancel1", "&Cancel", ui::MakeShortCut(ui::VK_ESCAPE, 0));
  SetPopupMenu(PopupMenu1);

  // The base constructor must already have made the buttons. The lambda makes a virtual call at
  // click time, so a derived override runs even though the binding is made in this constructor.
  SpeedButton2->OnClick = [this](ui::Component* s) { B_OkClick(s); };
  SpeedButton1->OnClick = [this](ui::Component* s) { B_CancelClick(s); };
  Ok1->OnClick = [this](ui::Component* s) { B_OkClick(s); };
  Cancel1->OnClick = [this](ui::Component* s) { B_CancelClick(s); };
}

void TCF_Login::B_OkClick(ui::Component*) {}

void TCF_Login::B_CancelClick(ui::Component*) {}
