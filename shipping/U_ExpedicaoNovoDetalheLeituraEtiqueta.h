// TF_ExpedicaoNovoDetalheLeituraEtiqueta ("Etiquetas Lidas"): the labels of
// the pieces of one weighing, read one by one before the weight is
// recorded. The station makes it once when its window is made (owned by
// nobody, in `F_ExpedicaoNovoDetalheLeituraEtiqueta`) and frees it when its
// window closes; for each multiple read it empties Q_Etq, sets the expected
// count and the product, passes the first label in and shows it without
// waiting. The weighing then walks Q_Etq.
//
// The components and the list are made here; the handlers live in
// U_ExpedicaoNovoDetalheLeituraEtiqueta_Leitura.cpp (the dialog's flow) and
// _Validacao.cpp (the check of one label). The dialog is not modal: it
// closes with ModalResult mrOk or mrCancel, and the station stays live
// behind it.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

class TF_ExpedicaoNovoDetalheLeituraEtiqueta : public ui::Form {
 public:
  explicit TF_ExpedicaoNovoDetalheLeituraEtiqueta(ui::Component* owner);
  ~TF_ExpedicaoNovoDetalheLeituraEtiqueta() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoDetalheLeituraEtiqueta"; }

  ui::ToolBar* ToolBar1;
  ui::SpeedButton* SpeedButton2;  // "&OK"
  ui::SpeedButton* SpeedButton1;  // "&Cancela"
  ui::Label* lblCodBarManual;
  ui::Edit* edtCodBarManual;  // "Etiqueta Manual"
  ui::CheckBox* cbCodBarManual;
  ui::CheckBox* ckbImprimirEtiquetaParaCadaPeca;
  ui::DBGrid* DBGrid1;
  ui::Panel* Panel1;
  ui::Label* lblQuantidadePecas;
  ui::NumEdit* edtQuantidadePecas;  // "Peças<F8>"
  ui::Label* lblTituloLidas;
  ui::Label* lblLidas;
  ui::Label* lblTituloRestantes;
  ui::Label* lblRestantes;

  // The labels read, one row per accepted label, in reading order.
  data::MemDataSet Q_Etq;
  data::DataSource DS_Etq;

  double qtd_registros = 0;
  std::string CodigoProduto;
  std::string numero_rastreabilidade;

  bool validaEtiqueta(std::string_view vCodigoBarras);
  void AtualizaResumoEtiquetas();
  void FormCreate(ui::Component* sender);
  void FormShow(ui::Component* sender);
  void FormActivate(ui::Component* sender);
  void FormCloseQuery(ui::Component* sender, bool& can_close);
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void cbCodBarManualClick(ui::Component* sender);
  void edtCodBarManualExit(ui::Component* sender);
  void edtQuantidadePecasExit(ui::Component* sender);
  void SpeedButton2Click(ui::Component* sender);
  void SpeedButton1Click(ui::Component* sender);
  void Q_EtqAfterPost(data::DataSet& dataset);

 private:
  // Binds the handlers (U_ExpedicaoNovoDetalheLeituraEtiqueta_Leitura.cpp).
  void LigaLeitura();
  // The label as the last accepted check left it (a traceability label
  // completed), the one the list keeps.
  std::string etiqueta_validada;
  // The carcass-piece checks of a traceability label (steps after the
  // box road), with their messages; false when refused.
  bool ValidaEtiquetaRastreabilidade(std::string& etiqueta);
  // Filled by the check of a traceability label and copied into the list.
  double id_registro_abate = 0, id_endereco_almox = 0, id_carcaca_pesagem = 0, tipo_movimento_entrada = 0,
         tipo_movimento_saida = 0, codigo_almox = 0;
  int banda = 0, tipo_peca = 0, id_item_recepcao_produto = 0;
};

extern ui::Ref<TF_ExpedicaoNovoDetalheLeituraEtiqueta> F_ExpedicaoNovoDetalheLeituraEtiqueta;
