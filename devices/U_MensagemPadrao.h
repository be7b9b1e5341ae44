// The large operator message of the plant floor: a centred, always-on-top
// window with the text in big red letters and, when asked, the error
// sound, for an operator who stands away from the screen.
//
// User-interface thread only (the label thread reaches MensagemPadrao
// through a call run there).
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/form.h"
#include "platform/ui/media_player.h"
#include "platform/ui/std_controls.h"

class TF_MensagemPadrao : public ui::Form {
 public:
  explicit TF_MensagemPadrao(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_MensagemPadrao"; }

  ui::Panel* pnlMsg;
  ui::Label* lblMsg;
  ui::Button* btnOk;
  ui::Button* btnSim;
  ui::Button* btnNao;
  ui::MediaPlayer* PlayerErro;

  // Play the error sound when shown.
  bool DisparaSomErro = false;

  void FormShow(ui::Component* sender);
};

// Shows the message modally with only "Ok", the text trimmed of blanks and
// line breaks at `tamanhoFonte`, with the error sound when `somErro`; the
// window goes when it closes.
void MensagemPadrao(std::string_view texto, int tamanhoFonte, bool somErro);
