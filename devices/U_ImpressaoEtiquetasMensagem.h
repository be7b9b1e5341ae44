// The borderless banner with Yes/No/OK that the pallet addressing and the
// reversal windows fill and show themselves, with the error sound at every
// showing. Made by its user (owner: the user's window) and kept for the
// user's lifetime. User-interface thread only.
#pragma once

#include <string_view>

#include "platform/ui/form.h"
#include "platform/ui/media_player.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"

class TF_ImpressaoEtiquetasMensagem : public ui::Form {
 public:
  explicit TF_ImpressaoEtiquetasMensagem(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_ImpressaoEtiquetasMensagem"; }

  ui::Panel* Panel1;
  ui::Label* Label1;
  ui::SpeedButton* SpeedButton2;  // "&Sim"
  ui::SpeedButton* SpeedButton3;  // "&Não"
  ui::SpeedButton* SpeedButton1;  // "&OK"
  ui::MediaPlayer* PlayerErro;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* No2;  // hidden, short-cut Esc: "&Não" even while its button is hidden

  // The button pressed: 6 "&Sim", 7 "&Não" (or Esc), 1 "&OK".
  int resultado = 0;

  void FormShow(ui::Component* sender);
  void SpeedButton2Click(ui::Component* sender);
  void SpeedButton3Click(ui::Component* sender);
  void SpeedButton1Click(ui::Component* sender);
};
