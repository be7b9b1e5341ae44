// TF_Recepcao_Produto_Quantidade_Etiqueta ("Informe a Quantidade de
// Etiquetas...."): how many items of the standard weight to record, then
// records them one after the other through the opener's recording. Made per
// use, shown modally and released by its opener.
#pragma once

#include <string_view>

#include "forms/base/C_Filter5.h"
#include "platform/data/query.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"

// What the opener lends the dialog: its recording of one item (true when the
// item was recorded and its label generated; an abort ends the loop) and its
// "Detalhes" action.
class TGeradorEtiquetas {
 public:
  virtual ~TGeradorEtiquetas() = default;
  virtual bool GravaItem() = 0;
  virtual void Detalhes() = 0;
};

class TF_Recepcao_Produto_Quantidade_Etiqueta : public TFilter5 {
 public:
  // `empresa` is the list's company, for its maximum of multiple labels.
  TF_Recepcao_Produto_Quantidade_Etiqueta(ui::Component* owner, TGeradorEtiquetas* gerador,
                                          const rtl::Variant& empresa);
  std::string_view ClassName() const override { return "TF_Recepcao_Produto_Quantidade_Etiqueta"; }

  ui::SpeedButton* SpeedButton3;  // "&Detalhe"
  ui::Label* Label1;
  ui::Edit* nedQtdEtq;
  ui::Gauge* Gauge1;
  ui::StatusBar* BarEtiquetas;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Ok1;
  ui::MenuItem* Cancela1;
  data::Query Q_Parametros;

  void FormShow(ui::Component* sender);
  void nedQtdEtqExit(ui::Component* sender);
  void SpeedButton2Click(ui::Component* sender) override;  // "&Imprimir"
  void SpeedButton1Click(ui::Component* sender) override;  // "&Cancela"
  void SpeedButton3Click(ui::Component* sender);

 private:
  int Maximo() const;
  // The quantity as a whole number; another text raises a conversion error.
  int Quantidade() const;
  void VerificaMaximo(int quantidade);

  TGeradorEtiquetas* gerador_;
  rtl::Variant empresa_;
};

extern ui::Ref<TF_Recepcao_Produto_Quantidade_Etiqueta> F_Recepcao_Produto_Quantidade_Etiqueta;
