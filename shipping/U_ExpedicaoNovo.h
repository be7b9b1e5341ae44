// The load-list window of shipping, which the host opens through
// Ex_F_ExpedicaoNovo: made by each call into `F_ExpedicaoNovo`, owned by the
// library's application object; closing it only hides it. This is the
// window as the host protocol needs it; the load lists come with the
// window's own work.
#pragma once

#include <string_view>

#include "platform/ui/form.h"

class TF_ExpedicaoNovo : public ui::Form {
 public:
  explicit TF_ExpedicaoNovo(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_ExpedicaoNovo"; }
};

extern ui::Ref<TF_ExpedicaoNovo> F_ExpedicaoNovo;
