// TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor ("Etiqueta do Fornecedor"):
// what a supplier's label does not carry, asked of the operator. The caller
// fills the seven fields, enables those the label left missing with
// habilitaEdts, shows the dialog modally, then reads Confirmado and the
// fields. Made for one label, owned by the detail window, released after it.
#pragma once

#include <string>
#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"

class TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor : public TF_Single_Form5 {
 public:
  // `codigo_entidade` is the reception header's entity: the product lookup
  // lists the products mapped to its supplier codes.
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor(ui::Component* owner, std::string codigo_entidade);
  std::string_view ClassName() const override { return "TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor"; }

  ui::Label* Label1;
  ui::Edit* edtProduto;
  ui::Label* lblProduto;
  ui::SpeedButton* B_Produto;
  ui::Label* Label2;
  ui::DateEdit* edtDataProducao;
  ui::SpeedButton* B_DataProducao;
  ui::Label* Label3;
  ui::DateEdit* edtDataValidade;
  ui::SpeedButton* B_DataValidade;
  ui::Label* Label4;
  ui::NumEdit* edtPesoLiquido;
  ui::SpeedButton* B_PesoLiquido;
  ui::Label* Label5;
  ui::NumEdit* edtPesoBruto;
  ui::SpeedButton* B_PesoBruto;
  ui::Label* Label6;
  ui::NumEdit* edtQuantidade;
  ui::SpeedButton* B_Quantidade;
  ui::Label* Label7;
  ui::NumEdit* edtTaraTotal;
  ui::SpeedButton* B_TaraTotal;
  ui::SpeedButton* B_Ok;

  // The operator confirmed the values with OK.
  bool Confirmado = false;

  // Each field and its button enabled exactly when its flag is set; an
  // enabled field light yellow, a disabled one the button face.
  void habilitaEdts(bool pEdtProduto, bool pEdtDataProducao, bool pEdtDataValidade, bool pEdtPesoLiquido,
                    bool pEdtPesoBruto, bool pEdtQuantidade, bool pEdtTara);

  void FormShow(ui::Component* sender) override;
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void B_ProdutoClick(ui::Component* sender);
  // An unknown product: warning, focus, abort.
  void edtProdutoExit(ui::Component* sender);
  // The enabled fields checked in order; the first failure keeps the dialog.
  void B_OkClick(ui::Component* sender);
  void B_SairClick(ui::Component* sender) override;

 private:
  std::string codigo_entidade_;
  // The product's description; false when there is no such product.
  bool Descricao(const std::string& codigo, std::string& descricao);
};

extern ui::Ref<TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor> F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor;
