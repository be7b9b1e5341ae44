// The error window: the library's handler of unhandled exceptions once
// DBSync has installed it. For now it shows the raw message in an error box
// through the application's driver; turning the message into the text the
// database's error package makes of it comes with the window itself.
#pragma once

#include <exception>
#include <string_view>

#include "platform/ui/form.h"

class TF_Erro : public ui::Form {
 public:
  explicit TF_Erro(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Erro"; }

  // The application object's exception handler.
  void Translate(ui::Component* sender, const std::exception& e);
};

// Made at load, freed by LibExit.
extern ui::Ref<TF_Erro> F_Erro;
