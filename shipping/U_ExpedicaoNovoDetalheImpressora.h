// TF_ExpedicaoNovoDetalheImpressora ("Impressora"): the station's label
// printer port. It edits the load-list window's porta_impressora as the
// operator picks, and on closing keeps it in "PORT.INI" of the temporary
// folder, where the load-list window reads it when it is shown.
#pragma once

#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/ui/edits.h"

class TF_ExpedicaoNovoDetalheImpressora : public TF_Single_Form5 {
 public:
  explicit TF_ExpedicaoNovoDetalheImpressora(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoDetalheImpressora"; }

  ui::ComboBox* ComboBox1;

  void FormShow(ui::Component* sender) override;
  void FormClose(ui::Component* sender, ui::CloseAction& action);
  void ComboBox1Change(ui::Component* sender);
};

extern ui::Ref<TF_ExpedicaoNovoDetalheImpressora> F_ExpedicaoNovoDetalheImpressora;
