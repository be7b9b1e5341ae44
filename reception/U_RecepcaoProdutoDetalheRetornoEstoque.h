// TF_RecepcaoProdutoDetalheRetornoEstoque: the record editor of a stock
// return. Boxes that left on an invoice (or a retail coupon of it) come back,
// read from their labels or weighed, checked against that invoice, recorded
// one row per label, labelled and palletised. A sibling of the reception
// detail window with a smaller road of its own: it shares the barcode
// module, the box-number rule and the palletizing frame, and speaks through
// the large operator message.
//
// One class over several files: the members of each concern stand in a
// section below, their bodies in U_RecepcaoProdutoDetalheRetornoEstoque_<concern>.cpp.
// User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/library.h"
#include "devices/Rotinas.h"
#include "devices/U_RotinaBalanca.h"
#include "forms/base/C_DetailGrid5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/media_player.h"
#include "platform/ui/serial_port.h"
#include "platform/ui/std_controls.h"
#include "reception/CodigoBarras.h"

class TF_Recepcao_Produto;
class TF_FramePaletizar;
class TGeraEtiquetaTesteira;

class TF_RecepcaoProdutoDetalheRetornoEstoque : public TF_DetailGrid5 {
 public:
  // `lista` owns the window and the header row it edits; it must outlive it.
  TF_RecepcaoProdutoDetalheRetornoEstoque(ui::Component* owner, TF_Recepcao_Produto* lista);
  ~TF_RecepcaoProdutoDetalheRetornoEstoque() override;
  std::string_view ClassName() const override { return "TF_RecepcaoProdutoDetalheRetornoEstoque"; }

  // ---- Window state ----
  bool vPermiteEnderecarCamara = false;
  bool vLoginManual = false;
  bool vUtilizaGancheira = false;
  bool vNovaPesagem = false;
  bool vInformouCaixa = false;
  bool vPesagemAtiva = false;
  bool vPesagemLiberada = false;
  double vPesoMinimoProduto = 0;
  double vApuracaoEstoque = 0;
  double vQuantidadePecaGancheira = 1;
  double vArredondaPesoGancheira = 0;
  double vNovoProduto = 0;
  double vPesoCarretilha = 0, vPesoGancheira = 0;
  double vPesoGancheiraLancado = 0;
  double vTaraCaixa = 0, vTaraEmbalagem = 0, vTaraTotalUnd = 0;
  double vIdLinhaProducao = 0;
  double vSequencialProdutoComposto = 0;
  double vIdLayoutEtiqueta = 0;
  rtl::Variant vCodigoPesagemAntigo;
  std::string vDadosEntrada;
  std::string vTaraRecepcao;
  std::unique_ptr<TBalanca> objBalanca;
  TGeraEtiquetaTesteira* vGeraEtiqueta = nullptr;
  long double vPesoGravar = 0, vPesoItem = 0;
  rtl::DateTime vDataAbate{};
  int16_t vContadorPesagens = 0;
  TParametrizacaoPeriferico parametroPeriferico;
  bool vAtivo = false;

  // ---- Controls (U_RecepcaoProdutoDetalheRetornoEstoque.cpp) ----
  ui::Panel* pnlDadosRecepcao;
  ui::DBText* txtCodigo;
  ui::DBText* txtTipoRecepcao;
  ui::DBDateEdit* edtDataRecepcao;
  ui::DBEdit* edtEntidade;
  ui::SpeedButton* btnEntidade;
  ui::DBText* txtEntidade;
  ui::DBEdit* edtNumeroDocumento;
  ui::SpeedButton* btnNumeroDocumento;
  ui::Label* lblSerie;
  ui::DBRadioGroup* rgFormaEntrada;
  ui::DBEdit* edtAlmoxarifado;
  ui::SpeedButton* btnAlmoxarifado;
  ui::DBText* txtAlmoxarifado;
  ui::DBEdit* edtDestino;
  ui::SpeedButton* btnDestino;
  ui::DBText* txtDestino;
  ui::DBMemo* memObservacao;
  ui::Panel* pnlControles;
  ui::CheckBox* ckbPesagemAutomatica;
  ui::CheckBox* ckbGancheira;
  ui::SpinEdit* spnGancheira;
  ui::CheckBox* ckbImprimeEtiqueta;
  ui::CheckBox* cbPaletizar;
  ui::NumEdit* edtSif;
  ui::Panel* pnlImpressora;
  ui::Edit* edtIdioma;
  ui::SpeedButton* btnIdioma;
  ui::Label* txtIdioma;
  ui::ComboBox* cmbPortaImpressora;
  ui::Panel* pnlModeloBalanca;
  ui::DBLookupComboBox* cmbBalanca;
  ui::GroupBox* gbPesagem;
  ui::Edit* edtNumeroCaixa;
  ui::SpeedButton* btnNumeroCaixa;
  ui::NumEdit* edtProduto;
  ui::SpeedButton* btnProduto;
  ui::Label* txtProduto;
  ui::Label* lblTara;
  ui::NumEdit* edtTara;
  ui::NumEdit* edtPesoBruto;
  ui::Label* lblPecas;
  ui::NumEdit* edtPecas;
  ui::Label* lblDataValidade;
  ui::DateEdit* edtDataValidade;
  ui::Label* lblDataAbate;
  ui::DateEdit* edtDataAbate;
  ui::Label* lblNumeroLote;
  ui::Edit* edtNumeroLote;
  ui::Label* lblGrupo;
  ui::Label* txtGrupo;
  ui::Label* lblFamilia;
  ui::Label* txtFamilia;
  ui::Panel* LedProduto;
  ui::SpeedButton* btnPesagem;
  ui::Label* txtPesoLiquido;
  ui::Panel* pnlTopoCodBar;
  ui::Edit* edtCodBar;
  ui::GroupBox* gbProdutos;
  ui::DBGrid* grdProdutos;
  // The grid's footer sums: weight (",#0.000"), pieces and boxes (",#0").
  ui::Label* txtTotalPeso;
  ui::Label* txtTotalPecas;
  ui::Label* txtTotalCaixas;
  ui::Panel* pnlPaletizar;
  TF_FramePaletizar* F_FramePaletizar1;
  ui::SpeedButton* b_Detalhe;
  ui::SpeedButton* btnEstornar;
  ui::SerialPort* ComPortLeitor;
  ui::DataPacket* ComDataPacketLeitor;
  ui::SerialPort* ComPortBalanca;
  ui::DataPacket* ComDataPacketBalanca;
  ui::MediaPlayer* PlayerOK;

  data::Query qryBalanca;
  data::DataSource dsBalanca;
  data::Query Q_ParametrosProducao;
  data::Query Q_ItemRecepcaoProduto;
  data::DataSource DS_ItemRecepcaoProduto;
  data::Query Q_ParametoCodigoBarras;
  data::Query Q_LocalizaCaixa;
  data::Query Q_LocalizaProduto;
  data::Query Q_AddItemRecepcao;
  data::Query Q_Tara;
  data::Query Q_LinhaProduto;
  data::Query Q_InserirGancheira;
  data::UpdateSql Upd_InserirGancheira;
  data::Query Q_CaixaRecepcionada;
  data::Query Q_ProdutoComOsso;

  // ---- Header, show and close (U_RecepcaoProdutoDetalheRetornoEstoque_Cabecalho.cpp) ----
  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  void FormClose(ui::Component* sender, ui::CloseAction& action) override;
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  // The station's parameters for the scale item of qryBalanca, the generic
  // frame settings, the scale port and its packet's start and stop strings.
  void CarregaParametrosBalanca();
  void ConfiguraBalancaGenerica();
  void PreparaLeitor();
  void cmbBalancaExit(ui::Component* sender);
  void edtNumeroDocumentoExit(ui::Component* sender);
  void edtEntidadeExit(ui::Component* sender);
  void edtAlmoxarifadoExit(ui::Component* sender);
  void edtDestinoExit(ui::Component* sender);
  void edtIdiomaExit(ui::Component* sender);
  void FormaEntrada();
  void MostrarCamposPesagem();
  void AbreItensRecepcao();
  void Q_ItemRecepcaoProdutoAfterScroll(data::DataSet& dataset);
  // The lookup buttons: one table of rows offered, result and target.
  void Pesquisa(ui::SpeedButton* botao);
  // F3 in a field with a lookup clicks its button.
  void TeclaPesquisa(ui::SpeedButton* botao, uint16_t key);
  bool Editando() const;
  double Empresa() const;
  std::string Cabecalho(std::string_view coluna) const;
  int ParametroLista(std::string_view coluna) const;

  // ---- Box entry, weighing and reads (U_RecepcaoProdutoDetalheRetornoEstoque_Pesagem.cpp) ----
  bool validaCaixa(int16_t FormaEntrada, const std::string& NumeroCaixa);
  bool verificaGancheira();
  void LeituraPesoGenerica(const std::string& texto);
  void ConfirmaPesagemAutomatica();
  bool ExecutaPesagem();
  bool AlmoxarifadoInativo();
  bool ProcessaCodigoBarras(const std::string& codigo);
  void LocalizaParametroCodigoBarras(std::string_view coluna, double comprimento);
  codigo_barras::Layout LayoutCodigoBarras(double comprimento);
  void AtivaBalanca(bool ativar);
  void ReativaBalanca();
  void FechaBalanca(ui::Component* porta);
  void AtualizaStatusBalanca();
  void PausaLeitor();
  void RetomaLeitor();
  void FocaCodigoBarras();
  void PreparaNovaLeitura(double idItem);
  void TocaSomOk();
  bool RecepcaoEncerrada(double id);
  void edtNumeroCaixaExit(ui::Component* sender);
  void edtProdutoExit(ui::Component* sender);
  void ComDataPacketBalancaPacket(ui::Component* sender, const std::string& str);
  void edtPesoBrutoEnter(ui::Component* sender);
  void edtPesoBrutoExit(ui::Component* sender);
  void edtPesoBrutoKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void edtPesoBrutoChange(ui::Component* sender);
  void btnPesagemClick(ui::Component* sender);
  void ComDataPacketLeitorPacket(ui::Component* sender, const std::string& str);
  void edtCodBarExit(ui::Component* sender);
  void b_DetalheClick(ui::Component* sender);
  void btnEstornarClick(ui::Component* sender);
  // The composed own-label code of a weighed box (without the final "A").
  static std::string CodigoPesagem(const std::string& numeroCaixa, bool prefixo, const std::string& ean, double pesoKg,
                                   rtl::DateTime dataRecepcao);
  // The weight of one piece of a hook: three decimals (halves to even) or one.
  static double PesoPeca(double peso, int pecas, bool umaDecimal);
  // The weight to record from a net reading: 0 outside (1, 300).
  static double PesoGravar(double liquido);

  // ---- Recording a returned box (U_RecepcaoProdutoDetalheRetornoEstoque_Gravacao.cpp) ----
  bool GravaCaixaRetorno();
  double CalculaTaraProduto(const std::string& codigoProduto);
  void AbreLinhaProduto(double sequencial_produto);
  bool PaletizaAutomatico(double sequencial_produto);
  double ProximoNumeroCaixa();
  double CriaGancheira(double sequencial_produto);

  // ---- Labels and pallets (U_RecepcaoProdutoDetalheRetornoEstoque_Etiquetas.cpp) ----
  bool DefineLayoutEtiqueta(double sequencial_produto);
  void ImprimeEtiquetaCaixa(double idGancheira, long double idItem);
  void ckbImprimeEtiquetaClick(ui::Component* sender);
  void cbPaletizarClick(ui::Component* sender);
  void cmbPortaImpressoraChange(ui::Component* sender);
  void PreparaFrame();
  // After a row on a pallet: a full pallet not yet "C" is closed and labelled.
  void FechaPalletCompleto(double sequencial_produto, double idPallet);
  double ProdutoAtual() const;

 private:
  TF_Recepcao_Produto* lista_;
};

// Set by the window at every showing: the company code ("000") when the
// company prints it on box numbers, else empty.
extern std::string PrefixoEmpresaCaixa;
extern ui::Ref<TF_RecepcaoProdutoDetalheRetornoEstoque> F_RecepcaoProdutoDetalheRetornoEstoque;
