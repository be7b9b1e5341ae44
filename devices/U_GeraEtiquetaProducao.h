// Label jobs: one request for box labels (TEtiqueta) carried out on a thread
// of its own (TGeraEtiquetaTesteira) that frees itself when done. Windows and
// the caller's queries are touched only through calls run on the
// user-interface thread while the job waits; jobs that print to a port or a
// file take the library's label lock for their whole run, so they never
// interleave on a printer. The job's statements run on the shared session,
// which serialises each call.
//
// LibExit asks running jobs to stop before their next label and waits for
// them, serving their calls on the user-interface thread meanwhile.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/thread.h"
#include "platform/rtl/variant.h"

class TParametrosEtiquetaList;
namespace data {
class Query;
}
namespace ui {
class Gauge;
class Panel;
class StatusBar;
class Timer;
}  // namespace ui

// The pieces of a box that come from one slaughter lot.
class TLoteAbate {
 public:
  virtual ~TLoteAbate() = default;
  rtl::Variant idLoteAbate;
  rtl::Variant quantidadePeca;
};

// The caller's list of slaughter lots, one entry (text, object) per lot; the
// job frees the objects and the list.
struct TListaLoteAbate {
  std::vector<std::pair<std::string, std::unique_ptr<TLoteAbate>>> itens;
};

// A label request. Start from a cleared record and set what is used; the job
// keeps its own copy. References are the caller's and must outlive the job.
struct TEtiqueta {
  ui::Gauge* BarraProgressao = nullptr;
  ui::StatusBar* BarraStatus = nullptr;
  data::Query* Q_Rastreabilidade = nullptr;
  data::Query* Q_Resumo = nullptr;
  data::Query* Q_BuscaPallet = nullptr;
  data::Query* Q_SaldoProducao = nullptr;
  int32_t iteracaoEtiquetas = 0;
  bool geraLoteEntrada = false;
  bool geraProducaoAutomatica = false;
  bool validaTesteira = false;
  bool seta2ViaImpressa = false;
  rtl::Variant idMotivoSegundaVia;
  bool validaPcPrdRastreabilidade = false;
  bool atualizaPrateleira = false;
  bool usaSpoolImpressora = false;
  bool imprimeTesteira = false;
  bool utilizaRendimento = false;
  bool OrdemProducaoGenerica = false;
  bool retornoValidacaoTesteira = false;
  int32_t qtdEtiquetas = 0;
  bool validaQtdMinima = false;
  int32_t qtdPcMinima = 0;
  bool validaQtdMaxima = false;
  int32_t qtdPcMaxima = 0;
  bool validaPesoMinimoMaximo = false;
  double pesoMinimo = 0;
  double pesoMaximo = 0;
  bool ImprimePallet = false;
  double PreEtiquetaID = 0;
  double PreEtiquetaQtdePecas = 0;
  std::string PreEtiquetasLeitura;
  rtl::Variant idLoteEntradaGerado;
  std::string origemProcessoLinha;
  std::string operacaoProcessoTela;
  double sequencialProduto = 0;
  std::string codigoProduto;
  std::string unidadeMedidaProduto;
  std::string tipoPrateleira;
  std::string portaImpressora;
  int32_t qtdPC = 0;
  bool validaTara = false;
  double tara = 0;
  double taraEmbalagem = 0;
  double taraCaixa = 0;
  bool validaPeso = false;
  double pesoLiquido = 0;
  double pesoBruto = 0;
  rtl::DateTime dataProducao;
  rtl::DateTime dataImpressa;
  bool validarDataValidade = false;
  rtl::DateTime dataValidade;
  rtl::Variant dataAbate;
  rtl::Variant dataCongelamento;
  rtl::Variant sexo;
  int32_t producao = 0;
  int32_t reimpressao = 0;
  int32_t reprocessamento = 0;
  int32_t reclassificacao = 0;
  double tipoMovimento = 0;
  std::string especieMovimento;
  std::string numeroCaixa;  // "ISENTO" in any case: a label without box number
  std::string codigoSif;
  double numeroLote = 0;
  double idParametroLote = 0;
  rtl::Variant idLocalProducao;
  rtl::Variant tipoEmbalagem;
  rtl::Variant idOrdemVenda;
  rtl::Variant idTabelaPcp;
  rtl::Variant idItemTabelaPcp;
  rtl::Variant idLoteAnteriorRep;
  std::string cracha;
  rtl::Variant idCarcacaPesagem;
  rtl::Variant idLoteEntrada;
  int32_t banda = 0;
  double idLinhaProducao = 0;
  rtl::Variant codigoEmpresa;
  bool validaIdiomaProduto = false;
  rtl::Variant idIdioma;
  double idLayoutImpressao = 0;
  double idLayoutImpressaoSecundaria = 0;
  bool imprimeCodigoFabricaCodBar = false;
  std::string codigoFabricaCodBar;
  std::string sqlFixaImpressao;
  rtl::Variant codigoCliente;
  rtl::Variant codigoProdutoSimilar;
  rtl::Variant sequencialProdutoSimilar;
  rtl::Variant idPallet;
  rtl::Variant idGancheira;
  int16_t atualizaLoteAbate = 0;
  std::string nomeTerminal;
  TListaLoteAbate* listaLoteAbate = nullptr;
  double pesoPadraoReal = 0;
  bool utilizaProcessoProducao = false;
  double idProcesso = 0;
  std::string agruparProcesso;
  ui::Panel* pnlConfirmaPesagem = nullptr;
  ui::Timer* TimerConfirmaPesagem = nullptr;
  double qtdeVara = 0;
  double idRecipienteIndustrial = 0;
  double taraTotalVara = 0;
  double pesoRecipiente = 0;
  data::Query* Q_EtiquetaInterna = nullptr;
  std::string rastreabilidade;
  data::Query* Q_ParametrosAdicionais = nullptr;
  bool etiquetaInterna = false;
  bool atualizarQuantidadeEtiquetasInternasImpressas = false;
  std::string dataBaseName;  // empty: the shared session
  bool setaImpressaoClassificacaoFinalRastreabilidade = false;
  std::string codigoBarrasEtiquetaInterna;
  rtl::Variant idRecepcaoOrigem;
  rtl::Variant idRastreioOrigem;
  bool etiquetaRetornoMateriaPrima = false;
  double pesoRetornoMateriaPrima = 0;
  double qtdeEtiquetaRetorno = 0;
};

// The library's label lock: a critical section padded to 128 bytes.
class TFixCriticalSection : public rtl::CriticalSection {
 public:
  std::array<uint8_t, 128 - sizeof(rtl::CriticalSection)> FDummy{};
};

class TGeraEtiquetaTesteira : public rtl::Thread {
 public:
  // Starts a job on its own copy of `etq`; the job frees itself when it
  // ends, so the pointer is only a token. An internal-label job prints one
  // label that states `qtdEtiquetas`.
  static TGeraEtiquetaTesteira* CriarEtq(const TEtiqueta& etq, bool etqInterna);
  ~TGeraEtiquetaTesteira() override;

  bool processoTerminado() const { return FprocessoTerminado; }
  void setProcessoTerminado(bool v) { FprocessoTerminado = v; }

  TLoteAbate* loteAbate = nullptr;  // not used

 protected:
  TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna);
  void Execute() override;

  TEtiqueta etiqueta;
  std::string dataBaseNameThread;
  std::atomic<bool> FprocessoTerminado{false};

 private:
  void Passada();  // the labels, from the first to the last
  std::string GerarNumeroCaixa();
  // The second-copy mark on the rows of the box number; returns each row's
  // key and the mark it had.
  std::vector<std::pair<rtl::Variant, rtl::Variant>> MarcarSegundaVia();
  void GravarSegundaVia();
  void RestaurarSegundaVia(const std::vector<std::pair<rtl::Variant, rtl::Variant>>& marcas);
  bool ImprimirEtiqueta(bool secundaria);
  void ParametrosDaEtiqueta(bool novo, const std::string& sql, TParametrosEtiquetaList& lista);
  bool ImprimirComMotor(double idLayout, const std::string& sqlLayout);
  bool ImprimirArquivo(double idLayout);
  void MontarCampoLayout(std::string& select, data::Query& dados, const std::string& tipo, const std::string& formato,
                         int tamanho, const std::string& conteudo, bool eliminaEspaco, int registro, bool fixo);
  bool EnviarArquivoPorta(const std::string& arquivo, const std::string& porta);
  int EnviarArquivoSpooler(const std::string& arquivo, const std::string& impressora);
  void CancelarEtiqueta(const std::string& motivo);
  void MostrarMensagem();
  void Mensagem(const std::string& texto, int tamanhoFonte);  // sets the three fields, then shows
  void Progresso();
  void ConfirmarPesagem();

  bool validouEtq = false;
  bool etiquetaImpressa = false;
  bool Impressaodll = false;
  std::string mensagemSincronizada;
  int32_t tamanhoFonteMsg = 0;
  bool disparaSomErro = false;
  int32_t quantidadeEtiquetasInternas = 0;
  // Jobs that record boxes are refused at their start, so cancelling a label
  // has nothing to undo; the first motive is kept.
  std::string motivoCancelamento;
};

// The library's label lock (made at load).
TFixCriticalSection& TravaEtiqueta();
// The jobs still running.
int TrabalhosEtiquetaEmAndamento();
// Waits, on the user-interface thread and serving the jobs' calls there,
// until at most `restantes` jobs are still running.
void AguardarTrabalhosEtiqueta(int restantes = 0);
// Asks every running job to stop before its next label.
void PararTrabalhosEtiqueta();

// One field of an older label layout as a column of the label query over
// `dados` (constant text, or a column of `dados` formatted by its type; kinds
// "V" and "U"), named X<registro>; empty when the field gives nothing. A
// value field naming no column of `dados` raises an error. `unicode` tells a
// kind "U" field.
std::string CampoLayoutSQL(data::Query& dados, const std::string& tipo, const std::string& formato, int tamanho,
                           const std::string& conteudo, bool elimina, int registro, bool fixo, bool& unicode);
