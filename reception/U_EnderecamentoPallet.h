// TF_EnderecamentoPallet ("Endereçamento Pallets"): puts finished pallets on
// cold-room addresses (entry) or takes them off (exit). The operator picks
// the operation, gives the cold room and the address (typed, looked up or
// read from their labels "C<id>" and "E<id>"), then reads pallet labels
// "P<id>"; every pallet read is checked and at once the whole list is
// allocated or released through morvo_pcp.pkg_pallet in one transaction.
//
// Labels come from the station's serial reader (ComPort3, packets ending at
// CR LF), a keyboard reader typing into EdtCodBar, or the input boxes.
// Messages go to the banner TF_ImpressaoEtiquetasMensagem, which the window
// makes when none exists and frees with itself. Codes read or typed reach
// SQL only as bound values. User-interface thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "devices/Rotinas.h"
#include "forms/base/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/serial_port.h"
#include "platform/ui/std_controls.h"

class TF_ImpressaoEtiquetasMensagem;

class TF_EnderecamentoPallet : public TF_Single_Form5 {
 public:
  explicit TF_EnderecamentoPallet(ui::Component* owner);
  ~TF_EnderecamentoPallet() override;
  std::string_view ClassName() const override { return "TF_EnderecamentoPallet"; }

  // Where the controls stand (built in code).
  void DispoeJanela();
  // Toolbar, besides the base's B_Sair.
  ui::SpeedButton* b_consulta;
  ui::SpeedButton* SpeedButton3;
  ui::SpeedButton* B_CodBarManual;

  ui::Panel* pnlLeft;
  ui::Panel* pnlOperacao;
  ui::RadioGroup* rgOperacao;  // "Entrada" (E) / "Saída" (S)
  ui::Button* b_confirma;

  ui::Panel* pnlConfirmacao;
  ui::Panel* pnlCamara;
  ui::NumEdit* nEdtCamara;
  ui::SpeedButton* b_Camara;
  ui::Label* lblCamara;
  ui::Panel* pnlEndereco;
  ui::NumEdit* nEdtEndereco;
  ui::SpeedButton* b_endereco;
  ui::Label* lblEndereco;
  ui::Button* cxB_Confirma;
  ui::Panel* pnlDestino;

  ui::Panel* pnlCodBar;
  ui::Label* lblCodBar;
  ui::Edit* EdtCodBar;

  ui::DBGrid* grdEndPallet;
  data::Query Q_EnderecamentoPallet;
  data::DataSource DS_EnderecamentoPallet;

  ui::SerialPort* ComPort3;
  ui::DataPacket* ComDataPacketLeitor;
  data::Query Q_Parametros;
  data::Query Q_BuscaPallet;

  // Fields.
  std::string DadosEntrada;         // the label being processed
  std::vector<double> clausula_in;  // the pallets read for the address, in reading order
  double ultimo_pallet_lido = 0;
  TParametrizacaoPeriferico parametroPeriferico;
  rtl::Variant V_ID_CAMARA;
  rtl::Variant V_ID_ENDERECO;
  double V_ID_DESTINO_ABATE_ENDERECO = 0;  // 0: the address has no market
  double v_old_camara = 0, v_new_camara = 0, v_old_endereco = 0, v_new_endereco = 0;
  std::string sqlEnderecamentoPallet;  // the grid query as designed

  // Window steps and handlers, in the order an operator meets them.
  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  void FormDestroy(ui::Component* sender) override;
  virtual void FormClose(ui::Component* sender, ui::CloseAction& action);
  virtual void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void rgOperacaoClick(ui::Component* sender);
  void nEdtCamaraEnter(ui::Component* sender);
  void nEdtCamaraExit(ui::Component* sender);
  void b_CamaraClick(ui::Component* sender);
  void nEdtEnderecoEnter(ui::Component* sender);
  void nEdtEnderecoExit(ui::Component* sender);
  void b_enderecoClick(ui::Component* sender);
  void EditKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void EdtCodBarExit(ui::Component* sender);
  void B_CodBarManualClick(ui::Component* sender);
  void SpeedButton3Click(ui::Component* sender);
  void B_ConsultaClick(ui::Component* sender);
  void ComDataPacketLeitorPacket(ui::Component* sender, const std::string& packet);
  // A label read or typed, as every input hands it over.
  void ProcessarEntrada(const std::string& texto);
  void b_confirmaClick(ui::Component* sender);

  // The checks and steps the handlers share.
  bool ValidarMisturaProdutos(double pallet, double id_endereco, double id_camara);
  // Ends the current action silently (rtl::EAbort) when the address is blocked.
  void VerificarEnderecoBloqueado(const std::string& modo, double id_endereco);
  // Shows the message, clears the edit and ends the current action silently.
  [[noreturn]] void RejeitarEndereco(ui::NumEdit* edit, const std::string& mensagem, const std::string& modo);
  void ProcessarLeituraPallet();
  void AtualizarGradePallets();
  void ReiniciarLeitura();
  void IniciarProcessamentoLeitor();
  void FinalizarProcessamentoLeitor();

  // Banner messages: the text in Label1, or the text as Panel1's caption.
  void BannerTexto(const std::string& texto, int fonte = 0);
  void BannerLegenda(const std::string& texto, int fonte = 0);

  TF_ImpressaoEtiquetasMensagem* Banner() const { return banner_; }

 private:
  bool InformaCamara() const;
  bool Entrada() const;
  void AbrirLeitor();
  void MostraBanner(const std::string& rotulo, const std::string& legenda, int fonte);

  TF_ImpressaoEtiquetasMensagem* banner_ = nullptr;
};

extern ui::Ref<TF_EnderecamentoPallet> F_EnderecamentoPallet;

// A label of the window as it is told apart: "C<id>" a cold room, "E<id>"
// an address, "P<number>" a pallet; blanks around it do not count.
struct TLeituraEnderecamento {
  enum class Tipo {
    Vazia,         // blanks only
    Camara,        // "C...", the id of the letters' rest
    Endereco,      // "E...", likewise
    Pallet,        // "P" and digits
    NaoNumerico,   // "P" and anything but digits
    ForaDoPadrao,  // any other first character
  };
  Tipo tipo = Tipo::Vazia;
  std::string texto;  // the label without the blanks around it
  // The number the label names: a whole number of up to 15 digits, else -1
  // (no row has it).
  double id = -1;
  // For the messages: the pallet's number as read (Pallet, NaoNumerico) or
  // the first character (ForaDoPadrao).
  std::string lido;
};
TLeituraEnderecamento LeEtiquetaEnderecamento(std::string_view texto);
