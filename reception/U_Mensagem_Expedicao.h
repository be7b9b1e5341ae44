// The large operator message of the reception windows: the text in big red
// type with the error sound, and two status bars that describe the last
// label read (its code, product, net weight and production date, and four
// quantities). The label details are stored once for the whole program and
// kept from one message to the next until they are stored again.
//
// User-interface thread only; the window is modal and stays on top.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/query.h"
#include "platform/ui/form.h"
#include "platform/ui/media_player.h"
#include "platform/ui/std_controls.h"

class TF_Mensagem_Expedicao : public ui::Form {
 public:
  explicit TF_Mensagem_Expedicao(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Mensagem_Expedicao"; }

  ui::Panel* PanelMsg;
  ui::Label* lblMensagem;
  ui::StatusBar* BarProduto;
  ui::StatusBar* BarQuantidade;
  ui::MediaPlayer* PlayerErro;
  // The fields of the barcode layout of a code length; an empty column name
  // selects every field.
  data::Query Q_ParametoCodigoBarras;
  data::Query Q_LocalizaProduto;
  uint8_t ID = 0;

  void LocalizaParametros(double campo_chave, std::string_view coluna_relacionada);
  // Fills the status bars from the stored label details. A database error
  // while the code or product is found leaves every panel as it was; a
  // failing weight or date shows zero or a blank date.
  void PreencheDadosEtiqueta();

  void FormShow(ui::Component* sender);
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
};

// Replaces the stored label details. Nothing is shown.
void DefinirDadosMensagemExpedicao(std::string_view etiqueta, std::string_view formato_quantidade, double pedida,
                                   double expedida, double minima, double maxima);
// Shows `texto` at `tamanho_fonte` with the stored details and the error
// sound; returns when the operator pressed Enter.
void MensagemExpedicao(std::string_view texto, int tamanho_fonte);

// The layout query of the large message, shared with the detail window:
// closes `q`, binds the code length and the column name, opens it.
void AbreParametroCodigoBarras(data::Query& q, double campo_chave, std::string_view coluna_relacionada);
// Prepares `q` (SQL and database) as that layout query.
void PreparaParametroCodigoBarras(data::Query& q);
