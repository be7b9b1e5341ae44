// TF_Recepcao_Produto_Estornar ("Recepção Produto Estornar"): takes a box,
// or every box of a hook, out of the reception again. The label comes from
// the station's serial reader (packets ending at CR LF, port settings in
// ".\PORT.INI"), is typed (with "Manual"), or is the box of the detail
// window's last RFID tag, polled every 1000 ms. A box is shown and checked;
// the confirmation (F5) deletes the reception item in one transaction of the
// shared session, frees its RFID tag, dismantles its hook, undoes the export
// booking of a type-"X" reception and reopens or refuses its pallet. A hook
// is reversed all or nothing.
//
// Made per use by the detail window (or the stock-return window), shown
// modally and released; `detalhe` and `lista` must outlive it. Messages go
// to the banner TF_ImpressaoEtiquetasMensagem, which the window makes with
// itself and frees with itself. Labels reach SQL only as bound values.
// User-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "devices/Rotinas.h"
#include "forms/base/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/media_player.h"
#include "platform/ui/serial_port.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"

class TF_ImpressaoEtiquetasMensagem;
class TF_Recepcao_Produto;
class TF_Recepcao_Produto_Detalhe;

class TF_Recepcao_Produto_Estornar : public TF_Single_Form5 {
 public:
  TF_Recepcao_Produto_Estornar(ui::Component* owner, TF_Recepcao_Produto_Detalhe* detalhe, TF_Recepcao_Produto* lista);
  ~TF_Recepcao_Produto_Estornar() override;
  std::string_view ClassName() const override { return "TF_Recepcao_Produto_Estornar"; }

  // Window state.
  TParametrizacaoPeriferico parametroPeriferico;
  std::string dadosEntrada;  // the last text of the serial reader
  std::string numero_caixa;
  double idRecepcaoProduto = 0;
  bool lendo_gancheira = false;  // a hook was accepted: its boxes are to be reversed
  bool consultou = false;        // the last box read passed the checks
  std::string UltimaTagLocal;    // the last RFID tag handled here

  // Components, in creation order.
  ui::SpeedButton* btnOk;          // "<F5> &OK"
  ui::SpeedButton* btnCancel;      // "<F4> &Cancel"
  ui::SpeedButton* btnConfigurar;  // "<F8> Configurar"
  ui::Panel* pnlLeitura;
  ui::Label* lblEtiqueta;
  ui::Edit* edtNumeroCaixa;
  ui::Button* btnExecutar;  // "<F9>"
  ui::CheckBox* cbLeituraManual;
  ui::Label* lblRecepcao;
  ui::DBText* txtRecepcao;
  ui::GroupBox* gbDetalhes;
  // Each detail value beside its caption.
  ui::Label* lblDescricao;
  ui::DBText* txtDescricao;
  ui::Label* lblNumeroLote;
  ui::DBText* txtNumeroLote;
  ui::Label* lblDataProducao;
  ui::DBText* txtDataProducao;
  ui::Label* lblQuantidade;
  ui::DBText* txtQuantidade;
  ui::Label* lblNumeroCaixa;
  ui::DBText* txtNumeroCaixa;
  ui::Label* lblPesoBruto;
  ui::DBText* txtPesoBruto;
  ui::Label* lblTara;
  ui::DBText* txtTara;
  ui::Label* lblPesoLiquido;
  ui::DBText* txtPesoLiquido;
  ui::MediaPlayer* PlayerOK;
  ui::SerialPort* ComPortLeitor;
  ui::DataPacket* ComDataPacket2;
  ui::Timer* TimerRFID;
  data::Query Q_LoteEntrada;
  data::Query Q_Gancheira;
  data::Query Q_EtiquetaGancheira;
  data::Query Q_VerificaEtqGancheira;
  data::Query Q_ExcluiItem;
  data::DataSource DS_Detalhes;  // the box or the hook query being shown

  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  void FormDestroy(ui::Component* sender) override;
  void FormKeyPress(ui::Component* sender, char32_t& key) override;
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void cbLeituraManualClick(ui::Component* sender);
  void btnConfigurarClick(ui::Component* sender);
  void ComPortLeitorAfterOpen(ui::Component* sender);
  // One packet of the serial reader: its layout looked up by its length,
  // then the box number taken out and looked up.
  void ComDataPacket2Packet(ui::Component* sender, const std::string& packet);
  void btnExecutarClick(ui::Component* sender);
  void btnOkClick(ui::Component* sender);
  void btnCancelClick(ui::Component* sender);
  void TimerRFIDTimer(ui::Component* sender);

  // The box of that number, checked against the reception: true when it may
  // be reversed (OK enabled). A refusal shows its banner and changes nothing.
  bool ConsultaCaixa(const std::string& numero, double id_recepcao);
  // The hook of a label "G" + id: true when found.
  bool ConsultaGancheira(const std::string& texto);
  // Reverses the box on Q_LoteEntrada's current row inside the caller's
  // transaction: true when it was deleted; false after the pallet rule's No
  // or refusal, or after a database error (its message shown).
  bool EstornaCaixa(double id_gancheira);
  void LimpaLeitura();
  // The box number of dadosEntrada by its layout (the box-number rule) into
  // the label field, then executed; a hook label is executed as it is.
  void ExtraiNumeroCaixa();
  void PausaLeitor();
  void RetomaLeitor();
  void TocaSomOk();

  TF_ImpressaoEtiquetasMensagem* Banner() const { return banner_; }

 private:
  bool Rfid() const;
  // Starts the RFID timer when stopped, emptying the detail window's tag.
  void RearmaRFID();
  void AbreLeitor();
  // Refused: focus back, OK disabled, the RFID timer re-armed.
  void Recusa();
  // The banner with only its OK button, the text as Panel1's caption.
  void MostraBanner(const std::string& texto, int fonte = 14);
  // The session user may reverse received boxes.
  bool PermiteEstornar();

  TF_Recepcao_Produto_Detalhe* detalhe_;
  TF_Recepcao_Produto* lista_;
  TF_ImpressaoEtiquetasMensagem* banner_ = nullptr;
};

extern ui::Ref<TF_Recepcao_Produto_Estornar> F_Recepcao_Produto_Estornar;
