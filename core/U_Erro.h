// The error window: the library's handler of unhandled exceptions once
// DBSync has installed it (the application's OnException calls Translate).
//
// An ordinary message is shown as the text the database's error package
// makes of it; the raw message stays behind as technical detail that the
// operator can copy. A message that holds "CTB_ONLINE" comes from the
// accounting run: its inconsistencies are recorded, listed in
// TF_ProcessarContabilizacaoInconsistencia when there are any, and cleared.
//
// One instance, F_Erro, made at load and freed by LibExit; shown modally
// once per exception and hidden again. User-interface thread only.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"

class TF_Erro : public ui::Form {
 public:
  explicit TF_Erro(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Erro"; }

  ui::Image* Image1;  // the background, over the whole window
  ui::Image* Image2;  // the icon above the text
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Copiarinformaestcnicas1;
  ui::MenuItem* Fechar1;  // short-cut Enter
  ui::Memo* Memo1;
  ui::SpeedButton* SpeedButton1;

  // The application object's exception handler. An ordinary message: the
  // translated text in Memo1 and the window shown modally; when the message
  // cannot be translated (a lost connection, say) the raw message is shown
  // instead. A "CTB_ONLINE" message: see the header's comment; an error while
  // the inconsistency window is made, opened or shown still clears the
  // inconsistencies and then goes on to the caller. Database errors of the
  // recording and clearing blocks go on to the caller as well.
  void Translate(ui::Component* sender, const std::exception& e);

  // Closes the window with the result OK (SpeedButton1 and "Fechar").
  void SpeedButton1Click(ui::Component* sender);
  // The displayed text and the raw message to the application's clipboard.
  void Copiarinformaestcnicas1Click(ui::Component* sender);

  // The raw message of the last exception shown.
  const std::string& MensagemTecnica() const { return sMensagemTecnica; }

  // The error package's words for a raw message; the raw message when the
  // session cannot translate it.
  std::string TraduzMensagem(const std::string& mensagem);

 private:
  void TrataInconsistenciaContabil();

  std::string sMensagemTecnica;
};

// Made at load, freed by LibExit.
extern ui::Ref<TF_Erro> F_Erro;
