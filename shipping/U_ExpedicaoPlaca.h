// TF_ExpedicaoPlaca ("Placa"): the truck's plate before shipping starts, to
// find the truck weighing of the load list. The load-list window creates it
// as its owner into F_ExpedicaoPlaca, sets sequencial_romaneio (and may fill
// MaskEdit1), shows it modally, reads pesagem_ok and id_pesagem and releases
// it.
//
// A usable weighing: of that plate (the text as typed, bound), made within
// the last three days, with a tare and no gross weight yet, not cancelled,
// and bound to no load list or to this one; the first made wins, of several
// made together the highest id.
#pragma once

#include <string_view>

#include "platform/rtl/variant.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"
#include "shipping/C_Filter.h"

class TF_ExpedicaoPlaca : public TFilter {
 public:
  explicit TF_ExpedicaoPlaca(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_ExpedicaoPlaca"; }

  ui::Label* Label1;  // "Digite a Placa do Veículo:"
  ui::MaskEdit* MaskEdit1;

  bool pesagem_ok = false;
  rtl::Variant sequencial_romaneio;
  rtl::Variant id_pesagem;
  bool cancelou = false;

  void B_OKClick(ui::Component* sender) override;
  void B_CancelaClick(ui::Component* sender) override;
  // Enter moves nowhere here: MaskEdit1's Enter is OK.
  void FormKeyPress(ui::Component* sender, char32_t& key) override;
  virtual void MaskEdit1KeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
};

extern ui::Ref<TF_ExpedicaoPlaca> F_ExpedicaoPlaca;
