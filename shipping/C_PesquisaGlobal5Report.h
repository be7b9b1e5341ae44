// The second library's shared lookup window, with single or multiple selection.
//
// Made at load into `F_PesquisaGlobal5Report`, owned by the library's application object,
// and freed by LibExit. This is the window as the load sequence needs it;
// its own contents come with the window itself.
#pragma once

#include <string_view>

#include "platform/ui/form.h"

class TF_PesquisaGlobal5Report : public ui::Form {
 public:
  explicit TF_PesquisaGlobal5Report(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_PesquisaGlobal5Report"; }
};

extern ui::Ref<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
