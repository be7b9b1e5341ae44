// The small dialog in which the operator types the text that justifies the
// ticked inconsistencies: one memo of at most 200 characters, emptied every
// time the dialog shows; OK closes it with the OK result.
#pragma once

#include <string_view>

#include "forms/base/C_Filter5.h"
#include "platform/ui/edits.h"

class TF_Recepcao_Produto_Justificar : public TFilter5 {
 public:
  explicit TF_Recepcao_Produto_Justificar(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Recepcao_Produto_Justificar"; }

  ui::Memo* Memo1;

  void FormShow(ui::Component* sender);
};

extern ui::Ref<TF_Recepcao_Produto_Justificar> F_Recepcao_Produto_Justificar;
