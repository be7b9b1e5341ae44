// TF_ExpedicaoNovoManual: manual shipping at the station. The operator
// names a box by its number or a barcode, or gives product, weight, date
// and quantity of a box without label; in reversal mode a shipped box. The
// window checks what it can, completes the rest from the database, builds
// a label of the station's own layout when none was read and hands it to
// the station's reading road; it stays open for the next box.
//
// The station's manual button makes it (owned by the station, into
// `F_ExpedicaoNovoManual`), shows it modally and frees it; it reads and
// writes the station through `F_ExpedicaoNovoDetalhe` and the load-list
// window through `F_ExpedicaoNovo`, which must both exist.
//
// The hand-over goes through `EntregaEstacao`, which the opener binds to
// the station's manual read and hook read. Without it a confirmation is
// refused with an error and nothing is handed over.
//
// User-interface thread only; every query runs on "Data_Base".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/query.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "shipping/C_Filter.h"

// The values of a label the window builds for a box read without one.
struct EtiquetaManual {
  std::string imprime_empresa;  // not empty: the long layout (40 characters)
  std::string numero_caixa;     // an "R" box goes in as typed
  std::string codigo_produto;   // digits
  std::string codigo_ean;       // the product's EAN, trimmed; empty: none
  double peso = 0;              // kg
  rtl::DateTime data_producao{};
};

// The label text, or the name of the value that does not fit its width in
// `campo` (nothing built): leading zeros keep every digit, so a wider value
// would change the label's length and another layout would cut it.
struct EtiquetaMontada {
  std::string texto;
  std::string campo;  // empty when the label was built
};
EtiquetaMontada MontaEtiquetaManual(const EtiquetaManual& e);

// What a confirmation hands to the station.
struct EntregaManual {
  bool gancheira = false;  // a hook label ("G"): the hook road, weight 0
  std::string etiqueta;
  double quantidade = 1;
};

class TF_ExpedicaoNovoManual : public TFilter {
 public:
  explicit TF_ExpedicaoNovoManual(ui::Component* owner);
  ~TF_ExpedicaoNovoManual() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoManual"; }

  ui::Label* Label1;  // "Número Caixa"
  ui::Edit* edNumeroCaixa;
  ui::SpeedButton* btnCaixa;
  ui::Label* Label2;  // "Código Produto"
  ui::Edit* edCodigoProduto;
  ui::Label* Label3;  // "Peso"
  ui::NumEdit* edPeso;
  ui::Label* Label4;  // "Data Produção"
  ui::DateEdit* edDataProducao;
  ui::Label* Label5;  // "Quantidade"
  ui::NumEdit* edQuantidade;
  ui::Label* lblCodBar;  // "Código Barra"
  ui::Edit* edCodBar;
  ui::RadioGroup* rgOrigemProduto;  // "Próprio", "Terceiro"
  ui::PopupMenu* PopupMenu3;
  ui::MenuItem* Sair1;
  ui::MenuItem* Inserir1;

  data::Query Q_Parametro_Estocagem;
  data::Query Q_VerificaCaixa;
  data::Query Q_NumeroCaixa;
  data::Query Q_Produto;

  // The station's reading roads; bound by the opener.
  std::function<void(const EntregaManual&)> EntregaEstacao;

  virtual void FormCreate(ui::Component* sender);
  virtual void FormShow(ui::Component* sender);
  // Confirms the entry and stays open (also Insert).
  void B_OKClick(ui::Component* sender) override;
  void edNumeroCaixaExit(ui::Component* sender);
  void edNumeroCaixaKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void btnCaixaClick(ui::Component* sender);
  void edCodigoProdutoExit(ui::Component* sender);
  void edCodBarExit(ui::Component* sender);
  void edCodBarKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void edDataProducaoExit(ui::Component* sender);
  void rgOrigemProdutoClick(ui::Component* sender);

  // Steps 1 to 5 of a confirmation: what it would hand over; a refusal
  // shows its message and ends with the silent abort.
  EntregaManual MontaEntrega();

  int CaixaManualLido() const { return CaixaManual; }
  const std::string& ImprimeEmpresa() const { return Imprime_Empresa; }
  const std::string& CodBarLido() const { return codbar; }

 private:
  bool ExistePallet(std::string_view codigo);
  void LocalizaCaixaTerceiro(std::string_view codigo_produto, std::string& numero_caixa, double peso);
  bool LinhaProdutoTerceiro(std::string_view codigo_produto);
  // NVL(PRODUTO_TERCEIRO, 0) of the product's line; 0 without one.
  int ProdutoTerceiro(std::string_view codigo_produto);
  // Product (8 digits), weight and production date of the box's row.
  void PreencheCaixa(data::Query& caixa, double quantidade);
  void CarregaCaixaExpedida();
  void CarregaCaixaProducao();
  void GeraNumeroCaixa();
  static bool SomenteNumeros(std::string_view texto);
  bool CaixaProdutoSemEtiqueta(std::string_view numero_caixa);
  void ValidaCaixaExpedidaRecepcao(std::string_view numero_caixa);
  // The station's operator message window (its sound, the bell to a serial
  // reader, the font size given, wrapped on `quebra`); the caller then ends
  // as the rule says.
  void Mensagem(std::string_view texto, int fonte, bool quebra = false);
  // The error box ".:: Advertência ::.".
  void Caixa(std::string_view texto);
  bool Estorno() const;
  bool LendoPallets() const;
  int VersaoEstoque() const;
  int Empresa() const;
  void QuantidadeInicial();
  // The box as the database holds it: 11 digits with the company, else 8.
  std::string FormataCaixa(std::string_view numero) const;
  // The box "já foi expedida" message, or `senao` when it was not shipped.
  void MensagemCaixaExpedida(std::string_view numero_caixa, std::string_view senao, int fonte_senao);

  int CaixaManual = 0;
  int ExpedeProdutoTerceiro = 0;
  std::string Imprime_Empresa;
  std::string codbar;
};

extern ui::Ref<TF_ExpedicaoNovoManual> F_ExpedicaoNovoManual;
extern int vProdutoTerceiroManual;
