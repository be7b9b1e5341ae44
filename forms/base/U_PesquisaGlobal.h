// Lookup window 1: the caller's SQL filtered by a search word.
//
// Made at load into `F_PesquisaGlobal`, owned by the library's application object,
// and freed by LibExit. This is the window as the load sequence needs it;
// its own contents come with the window itself.
#pragma once

#include <string_view>

#include "platform/ui/form.h"

class TF_PesquisaGlobal : public ui::Form {
 public:
  explicit TF_PesquisaGlobal(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_PesquisaGlobal"; }
};

extern ui::Ref<TF_PesquisaGlobal> F_PesquisaGlobal;
