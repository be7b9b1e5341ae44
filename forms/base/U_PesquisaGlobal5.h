// Lookup window 5: a search field and operator over a query's columns.
//
// Made at load into `F_PesquisaGlobal5`, owned by the library's application object,
// and freed by LibExit. This is the window as the load sequence needs it;
// its own contents come with the window itself.
#pragma once

#include <string_view>

#include "platform/ui/form.h"

class TF_PesquisaGlobal5 : public ui::Form {
 public:
  explicit TF_PesquisaGlobal5(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_PesquisaGlobal5"; }
};

extern ui::Ref<TF_PesquisaGlobal5> F_PesquisaGlobal5;
