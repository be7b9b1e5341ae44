// Lookup window 2: a search field and operator over a query's columns.
//
// Made at load into `F_PesquisaGlobal2`, owned by the library's application object,
// and freed by LibExit. This is the window as the load sequence needs it;
// its own contents come with the window itself.
#pragma once

#include <string_view>

#include "platform/ui/form.h"

class TF_PesquisaGlobal2 : public ui::Form {
 public:
  explicit TF_PesquisaGlobal2(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_PesquisaGlobal2"; }
};

extern ui::Ref<TF_PesquisaGlobal2> F_PesquisaGlobal2;
