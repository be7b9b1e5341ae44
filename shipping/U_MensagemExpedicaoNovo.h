// The shipping station's operator messages: one large window, always on
// top, shown modally with the error sound (and five bell characters to a
// serial barcode reader that asks for feedback), either a plain message in
// big red letters closed with Enter or one of eight fixed questions whose
// answer the caller turns into its next step. Two status bars show the code
// read with its product, weight and date, and the quantities of the current
// order item, as last stored by DefineDadosMensagemExpedicao.
//
// Every function makes its own window, shows it modally and releases it
// before it returns, also when an error leaves it. User-interface thread
// only. The station (F_ExpedicaoNovoDetalhe) and the load-list window
// (F_ExpedicaoNovo) are read when they exist; without them the bars keep
// their bare captions and no feedback is sent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/form.h"
#include "platform/ui/media_player.h"
#include "platform/ui/std_controls.h"

class TF_MensagemExpedicaoNovo : public ui::Form {
 public:
  explicit TF_MensagemExpedicaoNovo(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_MensagemExpedicaoNovo"; }

  ui::Panel* PanelMsg;
  ui::Label* Label14;
  ui::Panel* pnlDetalhes;
  ui::Button* btnDetalhesEtiqueta;
  ui::Panel* PanelMsgOpcao;
  ui::Label* lblMsgOpcao;  // its heading: weight or quantity
  ui::Button* btnOpcao1;
  ui::Button* btnOpcao2;
  ui::Button* btnOpcao3;
  ui::Panel* PanelMsgEncerrar;
  ui::Button* btnContinuar;
  ui::Button* btnEncerrar;
  ui::Panel* PanelMsgTroca;
  ui::Button* btnTrocaCancelar;
  ui::Button* btnTrocaSubstituir;
  ui::Panel* PanelMsgLiberacao;
  ui::Button* btnLiberacaoCancelar;
  ui::Button* btnLiberacaoLiberar;
  ui::Panel* PanelOpcaoPeso;
  ui::Button* btnPesoNaoAceitaContinua;
  ui::Button* btnPesoNaoAceitaEncerra;
  ui::Button* btnPesoAceitaContinua;
  ui::Panel* PanelMsgDiferenca;
  ui::Button* btnRetorna;
  ui::Panel* PanelOpcaoCargaMaxima;
  ui::Button* btnVoltar;
  ui::Button* btnLiberarCarga;
  ui::Panel* pnlPanelMsgImportaArquivo;
  ui::Button* btnExibirRelatorio;
  ui::Button* btnCancelarOperacao;
  ui::StatusBar* BarProduto;
  ui::StatusBar* BarQuantidade;
  ui::MediaPlayer* PlayerErro;

  // The message kind, 1 to 8 (0 for the import question): which control
  // takes the focus when the window shows.
  uint8_t ID = 0;

  void CliqueOpcao(ui::Component* sender);
  void FormShow(ui::Component* sender);
  // The FIFO detail window, modal over this one.
  void btnDetalhesEtiquetaClick(ui::Component* sender);
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  // Sound, then reader feedback; nothing of it fails the message.
  void TocaAlertaErro();
  void EnviaFeedbackLeitor();
  // Never raises: a value that cannot be read leaves its bare caption.
  void PreencheBarrasMensagem();
};

// The details the status bars show, until they are stored again.
void DefineDadosMensagemExpedicao(std::string_view codigo_lido, std::string_view formato_quantidade,
                                  double quantidade_pedida, double quantidade_expedida, double quantidade_minima,
                                  double quantidade_maxima);
// The plain message: one centred line, or word-wrapped text (`quebra`);
// `detalhes` shows the "&Detalhes" strip. 180 pixels high, 250 with either.
void MostraMensagemExpedicao(std::string_view texto, int tamanho_fonte, bool quebra = false, bool detalhes = false);
// 0 "Não aceita o produto e Continua ?", 1 "... e Encerra ?", 2 "Aceita ...".
uint8_t MensagemLimiteMaximo(bool peso);
bool MensagemEncerrarItem();
bool MensagemTrocaProduto();
bool MensagemLiberacao();
// 0 refuse and go on, 1 refuse and close the item (offered only with
// EXIBE_OPCAO_NAO_ACEITA_ENCERRA 1), 3 accept.
uint8_t MensagemOpcaoPeso();
bool MensagemDiferencaProduto();
// 0 back, 3 release the load.
uint8_t MensagemCargaMaxima();
// 3 show the error report, 1 cancel.
uint8_t MensagemImportaArquivo();

// The folder of the station's sound files (setting PASTA_SONS of
// [expedicao], "c:\work\" when absent), a Windows folder the path map maps.
std::string PastaSonsExpedicao();
