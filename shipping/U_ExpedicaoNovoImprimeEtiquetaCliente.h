// TF_ExpedicaoNovoImprimeEtiquetaCliente ("Impressão Etiquetas Cliente"):
// reprints customer labels of the station's current order: a count of 1 to
// 999 and, when the layout's query asks for a box number, the box, which
// must be booked on that order. "&Carregar GRF" opens the picture packages
// of the layouts concerned. Made by the station's "E&tiqueta Cliente".
#pragma once

#include <string_view>

#include "forms/base/C_Filter5.h"
#include "platform/data/query.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"

class TF_ExpedicaoNovoImprimeEtiquetaCliente : public TFilter5 {
 public:
  explicit TF_ExpedicaoNovoImprimeEtiquetaCliente(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoImprimeEtiquetaCliente"; }

  ui::SpeedButton* btnCarregarGRF;
  ui::Label* lblCodigoCliente;
  ui::Edit* edtCodigoCliente;
  ui::Label* lblNomeFantasia;
  ui::Edit* edtNomeFantasia;
  ui::Label* lblPedido;
  ui::Edit* edtPedido;
  ui::Label* lblQuantidadeEtiqueta;
  ui::SpinEdit* snQuantidadeEtiqueta;
  ui::Label* lbl_numEtiqueta;
  ui::Edit* edtNumeroEtiqueta;

  // The number field and its label, together.
  void MostraNumeroEtiqueta(bool visivel);

  void FormShow(ui::Component* sender);
  void SpeedButton2Click(ui::Component* sender) override;
  void btnCarregarGRFClick(ui::Component* sender);
};

extern ui::Ref<TF_ExpedicaoNovoImprimeEtiquetaCliente> F_ExpedicaoNovoImprimeEtiquetaCliente;
