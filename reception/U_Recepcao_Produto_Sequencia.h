// TF_Recepcao_Produto_Sequencia ("Rastreabilidade"): the slaughter sequence,
// the side and the slaughter date of a tracked piece, asked before it is
// weighed. Made once by the detail window and kept, so the last values stay;
// the date chosen goes back into the detail window's v_dataAbate at every
// close.
#pragma once

#include <string_view>

#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

class TF_Recepcao_Produto_Detalhe;

class TF_Recepcao_Produto_Sequencia : public ui::Form {
 public:
  TF_Recepcao_Produto_Sequencia(ui::Component* owner, TF_Recepcao_Produto_Detalhe* detalhe);
  std::string_view ClassName() const override { return "TF_Recepcao_Produto_Sequencia"; }

  ui::Label* Label1;
  ui::Edit* Edit_Sequencia;
  ui::Label* Label2;
  ui::Edit* Edit_Banda;
  ui::Label* Label3;
  ui::DateEdit* cxDataAbate;

  void FormShow(ui::Component* sender);
  void FormClose(ui::Component* sender, ui::CloseAction& action);
  void Edit_BandaExit(ui::Component* sender);

 private:
  TF_Recepcao_Produto_Detalhe* detalhe_;
};

extern ui::Ref<TF_Recepcao_Produto_Sequencia> F_Recepcao_Produto_Sequencia;
