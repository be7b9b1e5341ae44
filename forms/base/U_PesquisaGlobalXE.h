// Lookup window XE: lookup 5 over an in-memory copy of its query's rows.
//
// Made at load into `F_PesquisaGlobalXE`, owned by the library's application object,
// and freed by LibExit. This is the window as the load sequence needs it;
// its own contents come with the window itself.
#pragma once

#include <string_view>

#include "platform/ui/form.h"

class TF_PesquisaGlobalXE : public ui::Form {
 public:
  explicit TF_PesquisaGlobalXE(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_PesquisaGlobalXE"; }
};

extern ui::Ref<TF_PesquisaGlobalXE> F_PesquisaGlobalXE;
