// The confirmation of a stable weighing (B_Confirma, also clicked by F5 and
// by automatic weighing): the refusals before anything is written, the
// route, and the recording of the new boxes, each with its entry lot (and
// its quartering when a carcass is traced), label and booking, in one
// transaction per confirmation. Whatever happens, the window is left ready
// for the next weighing.
#include <exception>
#include <memory>
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/ConfirmaPesagem.h"
#include "shipping/EtiquetaRegistroAbate.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoDetalheEtiquetaRastreabilidade.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

using Estacao = TF_ExpedicaoNovoDetalhe;
using shipping::RecusaConfirma;

// A closed data set counts as empty, so the three readers below can be called before their query
// is open.
bool TemLinhasConfirma(const data::DataSet& d) { return d.Active() && !d.IsEmpty(); }

// No rows, no such column and a NULL all read as 0. A switch compared with 1 is therefore off
// unless the database says otherwise, but a test for 0 cannot tell a stored 0 from missing data.
int InteiroDeConfirma(const data::DataSet& d, const char* coluna) {
  if (!TemLinhasConfirma(d)) return 0;
  const data::Field* c = d.FindField(coluna);
  return c && !c->IsNull() ? c->AsInteger() : 0;
}

// Missing rows or a missing column count as null too, so a refusal built on this also fires when
// the parameters were not loaded.
bool NuloEmConfirma(const data::DataSet& d, const char* coluna) {
  if (!TemLinhasConfirma(d)) return true;
  const data::Field* c = d.FindField(coluna);
  return !c || c->IsNull();
}

std::string TextoDeConfirma(const data::DataSet& d, const char* coluna) {
  if (!TemLinhasConfirma(d)) return "";
  const data::Field* c = d.FindField(coluna);
  return c && !c->IsNull() ? c->AsString() : "";
}

int VersaoConfirma() { return F_ExpedicaoNovo ? F_ExpedicaoNovo->versao_controle_estoque : 1; }

// The reader kind of the station's parameters.
std::string TipoLeitorConfirma() {
  return F_ExpedicaoNovo ? rtl::Trim(TextoDeConfirma(F_ExpedicaoNovo->Q_ParametroBalanca, "tipo_leitor")) : "";
}

bool ComecaComConfirma(const std::string& texto, char c) { return !texto.empty() && texto[0] == c; }

bool ExigeTodasEtiquetasConfirma(const Estacao& f) { return InteiroDeConfirma(f.Q_DetalhesProduto, "EXIGE_EXPEDIR_TODAS_ETIQUETAS") == 1; }
bool ProdutoSemEtiquetaConfirma(const Estacao& f) { return InteiroDeConfirma(f.Q_DetalhesProduto, "PRODUTO_SEM_ETIQUETA") == 1; }

void FocaConfirma(ui::WinControl* c) {
  if (c->CanFocus()) c->SetFocus();
}

// The carcass field is cleared and focused only at a traceability station
// whose reader is the keyboard's and whose manual switch stays on, hidden.
bool LimpaCarcacaConfirma(const Estacao& f) {
  return f.panel_rastreabilidade->Visible && f.CheckBoxManual->Checked && !f.CheckBoxManual->Visible &&
         TipoLeitorConfirma() == "L";
}

// A station with its own `operador.mostra` gets the text there; the shared message window is the
// fallback.
void MensagemConfirma(Estacao& f, const std::string& texto, int fonte, bool quebra) {
  if (f.operador.mostra)
    f.operador.mostra(texto, fonte, quebra);
  else
    MostraMensagemExpedicao(texto, fonte, quebra);
}

// The session's rows of the animal's labels window. A killed session has
// none left to empty; the error that killed it is the one to report.
void EsvaziaQuarteioTmp(bool durante_erro) {
  try {
    ConsultaEstacao q("Q_EsvaziaQuarteioTmp");
    q.ExecSQL();
  } catch (...) {
    if (!durante_erro) throw;
  }
}

// What is pending when a recording ends: kept when the booking took the
// box, undone otherwise. `gravou` stays as the booking left it.
void TerminaGravacao(Estacao& f) {
  data::Database* base = f.Q_Itens.GetDatabase();
  // With nothing pending there is nothing to decide, so a recording that was already committed or
  // rolled back passes through here unchanged.
  if (!base || !base->InTransaction()) return;
  if (f.v_expediu_quarteio)
    base->Commit();
  else
    base->Rollback();
}

// Called from destructors while an exception may be unwinding, where a second exception getting
// out would end the program; hence noexcept and the catch-all.
void DesfazGravacao(Estacao& f) noexcept {
  try {
    data::Database* base = f.Q_Itens.GetDatabase();
    if (base && base->InTransaction()) base->Rollback();
  } catch (...) {
    // The session may be gone; the first error is the one that counts.
  }
}

// A transaction that is already open is joined, not started a second time.
void IniciaTransacao(Estacao& f) {
  data::Database* base = f.Q_Itens.GetDatabase();
  if (base && !base->InTransaction()) base->StartTransaction();
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::LigaConfirma() {
  B_Confirma->OnClick = [this](ui::Component* s) { B_ConfirmaClick(s); };
}

// Appends one future box to the list, which is created on first use. GravaRastreabilidade passes a
// net weight of 0 here and fills in the real one once the weighing has been split.
void TF_ExpedicaoNovoDetalhe::AdicionaEtiquetaRastreabilidade(std::string_view codigoProduto,
                                                               std::string_view numeroEtiqueta,
                                                               double sequencialProduto, double percentualComposicao,
                                                               double pesoLiquido) {
  auto entrada = std::make_unique<TProdutoGancheira>();
  entrada->sequencialProduto = sequencialProduto;
  entrada->codigoProduto = std::string(codigoProduto);
  entrada->numeroEtiqueta = std::string(numeroEtiqueta);
  entrada->percentualComposicao = percentualComposicao;
  entrada->pesoLiquido = pesoLiquido;
  if (!ListaEtiquetaRastreabilidade)
    ListaEtiquetaRastreabilidade = std::make_unique<std::vector<std::unique_ptr<TProdutoGancheira>>>();
  // The list is the owner from here on; `vPProdutoGancheira` merely points into it, so it must not
  // outlive the entry.
  ListaEtiquetaRastreabilidade->push_back(std::move(entrada));
}

// Puts the slaughter date of the carcass in the production date field. The code is trimmed and
// upper-cased first, so " r0000000012345B3 " is read as record 12345. A code without the R prefix,
// an unreadable one, an unknown record or a NULL date leaves the field as it was.
void TF_ExpedicaoNovoDetalhe::CarregaDataAbateCarcaca(std::string_view codigo) {
  const std::string texto = rtl::AnsiUpperCase(rtl::Trim(std::string(codigo)));
  if (!gravarDataabateLoteEntrada || !ComecaComConfirma(texto, 'R')) return;
  const auto etiqueta = shipping::LeEtiquetaRegistroAbate(texto);
  if (!etiqueta) return;
  ConsultaEstacao q("Q_DataAbateCarcaca");
  // Bound as a 64-bit value because record ids can exceed 32 bits, such as 999999999999.
  q.ParamByName("ID_REGISTRO_ABATE").SetAsLargeInt(etiqueta->id_registro_abate);
  q.Open();
  if (q.IsEmpty() || q.FieldByName("DATA_ABATE").IsNull()) return;
  AdrockDateTimeEdit1->SetDate(q.FieldByName("DATA_ABATE").AsDateTime());
}

namespace {

// One confirmation, step by step. A refusal shows its message, undoes what
// is pending and ends with the silent abort; the caller's guard then leaves
// the window ready for the next weighing.
class ConfirmacaoPesagem {
 public:
  explicit ConfirmacaoPesagem(Estacao& f) : f_(f) {}

  // False when the confirmation ends before the end of a recording (the
  // button was already disabled).
  bool Executa();

 private:
  [[noreturn]] void Recusa(RecusaConfirma recusa, const std::function<void()>& antes_de_desfazer = nullptr);
  // Read from the window at each call, so it is valid only after step 4 of Executa has set the
  // stabilized net weight.
  double Liquido() const { return f_.peso_liquido_estabilizado; }
  void Rastreabilidade();
  void GravaRastreabilidade();
  void GravaSimples();
  void LeituraEspecial();
  // The six labels of the animal, read in their own window with the
  // station's serial reader closed meanwhile.
  bool LeEtiquetasDoAnimal(std::string& ultima);

  Estacao& f_;
  // Set at the start of the traceability route and read again by GravaRastreabilidade, which it
  // makes read the six labels before the box is recorded.
  bool exige_todas_ = false;
  // Tells FimGravacao that the exception passing through it is a refusal, already rolled back, and
  // not an error.
  bool recusou_ = false;
};

// Does not return: it ends in the exception thrown by rtl::Abort. `antes_de_desfazer` runs after
// the message and before the rollback, which suits work such as putting the focus on the field to
// be corrected.
void ConfirmacaoPesagem::Recusa(RecusaConfirma recusa, const std::function<void()>& antes_de_desfazer) {
  const shipping::RecusaPesagem& r = shipping::Recusa(recusa);
  MensagemConfirma(f_, shipping::MensagemRecusa(recusa), r.tamanho, r.quebra);
  f_.DesligaArquivoBalanca();
  f_.CodBarra.clear();
  if (r.campo_carcaca && LimpaCarcacaConfirma(f_)) {
    f_.Edit_Carcaca->Text = "";
    FocaConfirma(f_.Edit_Carcaca);
  }
  if (antes_de_desfazer) antes_de_desfazer();
  f_.FinalizaTransacao(false);
  // Set after the rollback on purpose. If FinalizaTransacao threw, the flag would still be false
  // and FimGravacao would treat the way out as an error and roll back itself.
  recusou_ = true;
  rtl::Abort();
}

bool ConfirmacaoPesagem::Executa() {
  Estacao& f = f_;
  // 1.
  if (f.EditCodBarra->Focused() && f.EditCodBarra->OnExit) f.EditCodBarra->OnExit(f.EditCodBarra);
  // Confirming by key leaves the focus where it is, so the exit handler of a field still being
  // edited is run by hand. Without this the steps below would work from the state before its code
  // was taken in.
  if (f.Edit_Carcaca->Focused() && f.Edit_Carcaca->OnExit) f.Edit_Carcaca->OnExit(f.Edit_Carcaca);
  const std::string leitor = TipoLeitorConfirma();
  // 2.
  if (f.CheckBox_LerEtiqueta->Checked && rtl::Trim(f.Edit_Carcaca->Text.Get()).empty() &&
      rtl::Trim(f.EditCodBarra->Text.Get()).empty() && f.NumEdit4->Value() == 1 && !f.vLendoPalletTendal &&
      f.panel_rastreabilidade->Visible && leitor == "L")
    Recusa(RecusaConfirma::SemCodigo);
  // 3. (A blank code passes here and is refused on the traceability route, 17.4.)
  if (VersaoConfirma() == 2 && f.CodBarra.empty() && !ProdutoSemEtiquetaConfirma(f)) Recusa(RecusaConfirma::SemCodigo);
  // 4.
  if (InteiroDeConfirma(f.Q_Parametro_Venda, "DESAB_ESTABILIZACAO_PESAGEM") == 1 && !f.cbPesaAutomatico->Checked) {
    // With stabilization switched off, the weights come from the captions on the screen. A gross
    // caption that does not parse keeps the stored gross weight, and a net that cannot be read
    // falls back to the gross.
    double liquido = 0, bruto = 0;
    const bool le_bruto = rtl::TryStrToFloat(f.Label22->Caption.Get(), bruto);
    if (le_bruto) f.peso_bruto_estabilizado = bruto;
    f.peso_liquido_estabilizado =
        le_bruto && rtl::TryStrToFloat(f.Label24->Caption.Get(), liquido) ? liquido : f.peso_bruto_estabilizado;
  } else {
    // For example, a gross of 13.345 with a tare of 1 gives a net of 12.345.
    f.peso_liquido_estabilizado = f.peso_bruto_estabilizado - f.valorTara;
  }
  // 5.
  f.id_quarteio_pesagem = 0;
  // Quartering comes before the lookup of step 6, which refuses a non-blank code that leads to no
  // box.
  if (!f.CodBarra.empty()) f.GeraQuarteioExpedicao(f.CodBarra);
  // 6.
  if (!ComecaComConfirma(rtl::Trim(f.CodBarra), 'G')) {
    // LocalizaCodigoBarras hands back a query through this pointer. The unique_ptr takes it over
    // at once, so it is freed even when the refusal below throws.
    data::Query* bruto = nullptr;
    f.LocalizaCodigoBarras(bruto);
    const std::unique_ptr<data::Query> caixa(bruto);
    // A blank code is let through: it means that nothing was read, not that the read was wrong.
    if (caixa->IsEmpty() && !rtl::Trim(f.CodBarra).empty()) Recusa(RecusaConfirma::CodigoInvalido);
    f.origemOp = caixa->IsEmpty() ? "" : TextoDeConfirma(*caixa, "ORIGEM_OP");
  }
  // 7.
  if (NuloEmConfirma(f.Q_Parametros, "PRODUCAO")) {
    f.etiqueta_lida = false;
    Recusa(RecusaConfirma::SemMovimentoProducao);
  }
  f.tipo_movimento_entrada = f.Q_Parametros.FieldByName("PRODUCAO").AsFloat();
  // Stays false while the confirmation runs; the guard in B_ConfirmaClick sets it back to true on
  // every way out, the early return just below included.
  f.pesagemAtiva = false;
  // 8.
  if (!f.B_Confirma->Enabled) return false;
  // 9.
  f.pesandoGancheira = ComecaComConfirma(rtl::Trim(f.CodBarra), 'G');
  // 10.
  if (TextoDeConfirma(f.Q_Pedidos, "SITUACAO_SEFAZ_EXPEDICAO") == "B") Recusa(RecusaConfirma::SefazCliente);
  if (TextoDeConfirma(f.Q_Pedidos, "SITUACAO_SEFAZ_REMESSA") == "B") Recusa(RecusaConfirma::SefazRemessa);
  // The row check is needed because InteiroDeConfirma also gives 0 for an empty data set, which
  // would then be reported as an open order.
  if (TemLinhasConfirma(f.Q_Pedidos) && InteiroDeConfirma(f.Q_Pedidos, "FECHADO") == 0) Recusa(RecusaConfirma::PedidoAberto);
  // 11.
  if (f.AdrockDateTimeEdit1->Focused()) {
    // Moving the focus away and back makes the date field go through its exit, so a date still
    // being typed is taken in before step 12 reads it.
    FocaConfirma(f.NumEdit3);
    FocaConfirma(f.AdrockDateTimeEdit1);
  }
  // Done before the date check, so that a slaughter date found for the carcass can fill a field
  // step 12 would refuse as blank.
  if (f.gravarDataabateLoteEntrada && f.panel_rastreabilidade->Visible)
    f.CarregaDataAbateCarcaca(f.Edit_Carcaca->Text.Get());
  // 12.
  if (f.AdrockDateTimeEdit1->Visible) {
    // Text that is no date raises EConvertError and is turned into the zero date, so blank and
    // malformed input end in the same refusal. A hidden field is not checked.
    rtl::DateTime data{};
    try {
      data = f.AdrockDateTimeEdit1->Date();
    } catch (const rtl::EConvertError&) {
      data = {};
    }
    if (data.value <= 0)
      Recusa(RecusaConfirma::SemDataProducao, [&f] {
        f.AdrockDateTimeEdit1->SelectAll();
        FocaConfirma(f.AdrockDateTimeEdit1);
      });
  }
  // 13.
  f.BufferString.clear();
  f.imprimiuEtiqueta = false;
  f.xquantidade = f.NumEdit4->Value();
  // Recalculated right before step 14, so the refusal of a zero tare judges the tare as the fields
  // now give it, not the one from an earlier weighing.
  f.CalculaValorTara();
  f.Nova_Pesagem = false;
  f.nPeso1 = f.nPeso2 = f.nPeso3 = 0;
  f.v_dataAbateEtiqueta = {};
  // 14.
  if (f.valorTara == 0) Recusa(RecusaConfirma::SemTara);
  if (f.tara_produto < 0) Recusa(RecusaConfirma::TaraProdutoNegativa);
  // The order of these checks decides which message appears when several things are missing:
  // without lot and weight, the operator is told about the lot first.
  if (f.NumEdit1->Value() == 0) Recusa(RecusaConfirma::SemLote);
  if (f.NumEdit3->Value() == 0) Recusa(RecusaConfirma::SemProduto);
  if (f.NumEdit4->Value() == 0) Recusa(RecusaConfirma::SemQuantidade);
  if (f.peso_bruto_estabilizado <= 0) Recusa(RecusaConfirma::SemPeso);
  // 15.
  f.etiqueta_lida = true;
  f.gerou_quarteio = false;
  // From here on the code in the carcass field replaces the one looked up in step 6. It is
  // upper-cased because the traceability route recognizes a carcass by a capital R.
  if (f.panel_rastreabilidade->Visible && !rtl::Trim(f.Edit_Carcaca->Text.Get()).empty())
    f.CodBarra = rtl::AnsiUpperCase(rtl::Trim(f.Edit_Carcaca->Text.Get()));
  // 16.
  shipping::CondicoesRota c;
  c.estorno = f.Estorno;
  c.modo_balanca = f.rbEmbarqueBalanca->Checked;
  c.utiliza_etiqueta_rast = InteiroDeConfirma(f.Q_Parametro_Venda, "UTILIZA_ETIQUETA_RAST") == 1;
  c.painel_visivel = f.panel_rastreabilidade->Visible;
  c.versao2 = VersaoConfirma() == 2;
  c.confirma_peso = f.v_confirma_peso_expedicao == 1;
  // The panel question is passed as a function, not as a value, so ExibePainelRastreabilidade runs
  // only if the routing calls it.
  switch (shipping::RotaDaConfirmacao(c, [&f] { return f.ExibePainelRastreabilidade(); })) {
    case shipping::RotaConfirma::Rastreabilidade:
      Rastreabilidade();
      break;
    // This route makes no new box and opens no transaction here; the weighing goes straight to the
    // label routine.
    case shipping::RotaConfirma::EtiquetaLida:
      f.ImprimeEtiquetaPesagem("");
      break;
    case shipping::RotaConfirma::Simples:
      GravaSimples();
      break;
  }
  // Also reached when a route returned early without recording anything; the guard then still does
  // step 22.
  return true;
}

// 17.
void ConfirmacaoPesagem::Rastreabilidade() {
  Estacao& f = f_;
  exige_todas_ = ExigeTodasEtiquetasConfirma(f);
  const bool versao2 = VersaoConfirma() == 2;
  const bool registro = ComecaComConfirma(rtl::Trim(f.CodBarra), 'R');
  // 17.1
  if (f.nedtFatorPesagem->Value() > 1) Recusa(RecusaConfirma::FatorAcimaDeUm, [&f] { FocaConfirma(f.nedtFatorPesagem); });
  // 17.2
  const bool especial = f.multiplas_etiquetas || f.vLendoPalletTendal || f.pesandoGancheira;
  // The carcass check is skipped for products read as a whole animal, for special reads, in
  // version 2, and under chilling-loss control when the code is no carcass. With
  // `utiliza_quebra_frio` at 1, "00000000076" skips it, while "R0000012345678A1" is validated if
  // none of the other conditions holds.
  if (!f.LeuProdutoCompostoBalanca && !exige_todas_ && !especial && !(f.utiliza_quebra_frio == 1 && !registro) &&
      !versao2) {
    // Cleared first, so that a number left from earlier cannot send step 17.7 down its branch
    // without a new box.
    f.numero_caixa_rastreabilidade.clear();
    f.ValidaEtiquetaCarcaca();
  }
  // 17.3
  if (!f.etiqueta_lida && !f.LeuProdutoCompostoBalanca && !exige_todas_) return;
  // 17.4
  if (versao2 && InteiroDeConfirma(f.Q_DetalhesProduto, "PERMITE_TENDAL") == 0 && !ProdutoSemEtiquetaConfirma(f) &&
      rtl::Trim(f.CodBarra).empty())
    Recusa(RecusaConfirma::SemCodigoComEtiqueta);
  // 17.5, 17.6
  if ((f.utiliza_quebra_frio == 1 && (!registro || versao2) && f.origemOp == "T") || especial) {
    LeituraEspecial();
    return;
  }
  // 17.7
  if (!f.numero_caixa_rastreabilidade.empty()) {
    f.gerou_quarteio = true;
    f.ImprimeEtiquetaPesagem("");
    return;
  }
  // 17.8
  GravaRastreabilidade();
}

// 19.
void ConfirmacaoPesagem::LeituraEspecial() {
  Estacao& f = f_;
  // A box that hangs on a rack is refused by its own label; the rack is weighed as a whole through
  // its G code.
  if (f.CaixaPertenceGancheira(rtl::Trim(f.CodBarra))) {
    f.etiqueta_lida = false;
    Recusa(RecusaConfirma::CaixaDeGancheira);
  }
  f.gerou_quarteio = true;
  // A copy, so that a called routine which clears or changes `CodBarra` does not alter the code it
  // was given.
  const std::string codigo = f.CodBarra;
  // The first flag that holds wins: pallet, then rack, then several labels. The net weight goes to
  // boxes that already exist. A pallet with stock weights 10, 10 and 20 and a net of 41 gives
  // 10.250, 10.250 and 20.500; a rack of two boxes with a net of 12 gives 6.000 each; three labels
  // with a net of 30 give 10.000 each.
  if (f.vLendoPalletTendal)
    f.PesaPalletTendal(Liquido());
  else if (f.pesandoGancheira)
    f.lerEtiquetaGancheira(codigo, Liquido());
  else if (f.multiplas_etiquetas)
    f.lerMultiplasEtiquetas(codigo, Liquido());
  else {
    f.numero_caixa_rastreabilidade = codigo;
    f.peso = Liquido();
    f.ImprimeEtiquetaPesagem("");
  }
}

// The end of a recording on every way out. Normally (or after a refusal,
// which has rolled back already) what is pending is kept when the booking
// took the box; an error undoes it and goes on. The session's rows of the
// animal's labels are emptied either way: left behind, they would refuse the
// next animal and lend it this one's slaughter record.
class FimGravacao {
 public:
  FimGravacao(Estacao& f, bool simples, const bool& recusou) : f_(f), simples_(simples), recusou_(recusou) {}
  FimGravacao(const FimGravacao&) = delete;
  FimGravacao& operator=(const FimGravacao&) = delete;
  // Destructors are noexcept by default, so without noexcept(false) a failing commit would end the
  // program instead of reaching the caller.
  ~FimGravacao() noexcept(false) {
    // Comparing with the count taken at construction shows whether an exception started inside the
    // recording. A refusal is also an exception but has already rolled back, so it is left out.
    const bool erro = std::uncaught_exceptions() > excecoes_ && !recusou_;
    if (simples_) f_.origemOp.clear();
    if (erro) {
      f_.gerou_quarteio = false;
      DesfazGravacao(f_);
    }
    try {
      if (!erro) {
        // The carcass field is emptied only when the booking took the box and the commit went
        // through; otherwise its code stays for another try.
        const bool manter = f_.v_expediu_quarteio;
        TerminaGravacao(f_);
        if (manter && f_.panel_rastreabilidade->Visible) f_.Edit_Carcaca->Text = "";
      }
      if (!simples_) {
        // Left set, these flags would make the next weighing count as a special read.
        f_.LendoMultiplasEtiquetas = false;
        f_.vLendoPalletTendal = false;
      }
    } catch (...) {
      // An exception being handled no longer counts as uncaught, so equal counts mean that nothing
      // else is unwinding and the failure may go on. During a refusal or an error it is dropped in
      // favour of the first exception.
      if (std::uncaught_exceptions() == excecoes_) throw;
    }
    EsvaziaQuarteioTmp(std::uncaught_exceptions() > excecoes_);
  }

 private:
  Estacao& f_;
  bool simples_;
  const bool& recusou_;  // the way out is one of the confirmation's own refusals
  int excecoes_ = std::uncaught_exceptions();
};

// 18.
void ConfirmacaoPesagem::GravaRastreabilidade() {
  Estacao& f = f_;
  // 18.1
  f.gerou_quarteio = false;
  // Must be false before the transaction opens: TerminaGravacao commits on this flag alone, so an
  // early return below rolls back unless a called routine has set it.
  f.v_expediu_quarteio = false;
  f.AbreParametroNumeroEtiqueta();
  f.vEmpresaEtiqueta = f.CodigoFabrica();
  // Entries left in the list would each become a box in the loop below.
  f.LimparListaEtiquetaRastreabilidade(*f.ListaEtiquetaRastreabilidade);
  // 18.2
  if (f.vComposicaoCapote) {
    // A capote gives one entry for each line of the composition, with its own box number and share
    // of the weight; any other product gives a single entry of 100 percent.
    data::Query& q = f.Q_Composicao;
    for (q.First(); !q.Eof(); q.Next())
      f.AdicionaEtiquetaRastreabilidade(q.FieldByName("CODIGO_PRODUTO").AsString(), f.NumeroCaixaNovo(),
                                        q.FieldByName("SEQUENCIAL_PRODUTO").AsFloat(),
                                        q.FieldByName("PERCENTUAL_PESO").AsFloat(), 0);
  } else {
    f.AdicionaEtiquetaRastreabilidade(rtl::FormatFloat("0", f.NumEdit3->Value()), f.NumeroCaixaNovo(),
                                      f.Q_DetalhesProduto.FieldByName("SEQUENCIAL_PRODUTO").AsFloat(), 100, 0);
  }
  // 18.3
  IniciaTransacao(f);
  // Created right after the transaction opens, so that every way out below passes through it. It
  // takes `recusou_` by reference because a refusal sets the flag later.
  FimGravacao fim(f, false, recusou_);
  // 18.4
  f.GravaComposicaoSemEtiqueta();
  // 18.5
  if (TemLinhasConfirma(f.Q_ComposicaoSemEtiqueta)) return;
  if (exige_todas_) {
    std::string ultima;
    if (!LeEtiquetasDoAnimal(ultima)) return;
    // The last label read stands for the whole animal in the validation. The code and the carcass
    // field are emptied afterwards, so neither is taken for a box read in the rest of the
    // recording.
    f.CodBarra = ultima;
    f.ValidaEtiquetaCarcaca();
    f.CodBarra.clear();
    f.Edit_Carcaca->Text = "";
    // A refused animal has been rolled back: nothing more to record.
    if (!f.etiqueta_lida) return;
  }
  if (!f.ResolveAlmoxarifado()) {
    f.etiqueta_lida = false;
    Recusa(RecusaConfirma::EnderecoInvalido);
  }
  // Returns without a refusal of its own; the guard then settles the transaction.
  if (!f.validaTaraProduto(f.NumEdit2->Value())) return;
  auto& lista = *f.ListaEtiquetaRastreabilidade;
  std::vector<double> percentuais;
  for (const auto& e : lista) percentuais.push_back(e->percentualComposicao);
  // The weights come back in the order of the percentages, hence of the list. A net of 10.0005
  // split 60/40 gives 4.000, which is 4.0002 cut to grams, and the remaining 6.0005, so the parts
  // still add up to the net.
  const std::vector<double> pesos = shipping::PartesRastreabilidade(Liquido(), percentuais);
  const bool sem_etiqueta = ProdutoSemEtiquetaConfirma(f);
  const bool quarteio = f.CheckBox_LerEtiqueta->Checked || exige_todas_;
  // Runs from the last entry to the first. The test comes before the decrement, so the unsigned
  // index stops at 0 and an empty list does nothing.
  for (size_t i = lista.size(); i-- > 0;) {
    TProdutoGancheira& e = *lista[i];
    // Borrowed from the list for the routines called below and reset after the loop. On an early
    // return, emptying the list in step 24 resets it.
    f.vPProdutoGancheira = &e;
    if (f.vComposicaoCapote) f.B_Confirma->Enabled = true;
    TF_ExpedicaoNovoDetalhe::CaixaNova caixa;
    caixa.numero_caixa = e.numeroEtiqueta;
    caixa.sequencial_produto = e.sequencialProduto;
    caixa.peso = pesos[i];
    caixa.quantidade = f.xquantidade;
    caixa.tara_total = f.tara_produto;
    caixa.composto = f.LeuProdutoCompostoBalanca && !f.vComposicaoCapote;
    // A capote line writes no quartering row, so this and `composto` both leave the composition
    // out.
    caixa.insere_quarteio = !f.vComposicaoCapote;
    caixa.forma_quarteio = quarteio;
    e.pesoLiquido = pesos[i];
    f.numero_caixa_rastreabilidade = e.numeroEtiqueta;
    if (!f.GravaCaixaNova(caixa)) return;
    f.gerou_quarteio = true;
    // A product without labels has its weight checked against the limits here instead of going
    // through the label routine.
    if (sem_etiqueta) {
      f.ValidaPesoProdutoSemEtiqueta(e.codigoProduto, e.numeroEtiqueta,
                                     f.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), pesos[i], f.xquantidade,
                                     f.codigo_almox, f.AdrockDateTimeEdit1->Date());
      // A ticked but hidden switch does not count.
      if (f.cbImprimeEtiquetaCliente->Checked && f.cbImprimeEtiquetaCliente->Visible)
        f.ImprimirEtiquetaCliente(TextoDeConfirma(f.Q_Pedidos, "CODIGO_CLIENTE"), TextoDeConfirma(f.Q_Pedidos, "NOME_FANTASIA"), "1",
                                  f.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(),
                                  f.AdrockDateTimeEdit1->Date(), TextoDeConfirma(f.Q_Itens, "CODIGO_PRODUTO"), e.numeroEtiqueta,
                                  f.NumEdit2->Value(), static_cast<int>(caixa.id_lote_entrada), f.NumEdit4->Value());
    } else {
      // The label routine numbers the label with numero_caixa_rastreabilidade
      // while the traceability panel shows; the all-labels check of step 16
      // hides it, and without this box's number the label would get a fresh
      // one that no lot has.
      f.ImprimeEtiquetaPesagem(f.panel_rastreabilidade->Visible ? std::string() : e.numeroEtiqueta, true);
    }
  }
  f.vPProdutoGancheira = nullptr;
}

bool ConfirmacaoPesagem::LeEtiquetasDoAnimal(std::string& ultima) {
  Estacao& f = f_;
  const bool serial = TipoLeitorConfirma() == "S";
  // The window's own reader takes the labels; the station's comes back after
  // it, however it closed.
  struct Leitor {
    Estacao& f;
    bool serial;
    ~Leitor() {
      if (serial && !f.ComPortLeitor->Connected()) f.abrirConexaoLeitor(*f.ComPortLeitor, *f.ComDataPacket1);
    }
  } leitor{f, serial};
  // The window opens a reader of its own while it is up, so the station must let go of its serial
  // port first. `leitor` opens it again even when the window throws.
  if (serial) f.ComPortLeitor->Close();
  // Emptied before reading as well, so that rows of an earlier animal cannot count towards this
  // one's six. A failure here is reported, as no other error is under way.
  EsvaziaQuarteioTmp(false);
  bool concluida = false;
  {
    struct Janela {
      TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade* w;
      ~Janela() { ui::Component::Free(w); }
    } janela{ui::Create<TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade>(&f)};
    janela.w->ShowModal();
    // Both results are copied out before the inner block ends, because `janela` frees the window
    // there.
    concluida = janela.w->leituraEtiquetasRastreabilidadeConcluida();
    ultima = janela.w->ultimaEtiquetaRastreabilidadeLida();
  }
  if (!concluida) {
    // By now the window is gone, so the message does not appear over it; the station's reader
    // comes back as the refusal unwinds.
    f.etiqueta_lida = false;
    Recusa(RecusaConfirma::EtiquetasIncompletas);
  }
  return true;
}

// 20.
void ConfirmacaoPesagem::GravaSimples() {
  Estacao& f = f_;
  // 20.1
  if (NuloEmConfirma(f.Q_LinhaProducao, "ID_ENDERECO_ALMOXARIFADO")) {
    f.etiqueta_lida = false;
    Recusa(RecusaConfirma::LinhaSemEndereco);
  }
  f.id_endereco_almox = f.Q_LinhaProducao.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsInteger();
  // Zeroed so that the store of an earlier weighing cannot stand in for this line's address.
  f.codigo_almox = 0;
  if (!f.ResolveAlmoxarifado()) Recusa(RecusaConfirma::EnderecoInvalido);
  // 20.2
  if (NuloEmConfirma(f.Q_Parametros, "PRODUCAO")) Recusa(RecusaConfirma::SemMovimentoProducao);
  // The movements are checked before the transaction of the recording is opened.
  if (NuloEmConfirma(f.Q_Parametros, "ESTORNO_ENTRADA")) Recusa(RecusaConfirma::SemMovimentoEstorno);
  f.tipo_movimento_entrada = f.Q_Parametros.FieldByName("PRODUCAO").AsFloat();
  f.tipo_movimento_saida = f.Q_Parametros.FieldByName("ESTORNO_ENTRADA").AsFloat();
  // 20.3
  f.gerou_quarteio = false;
  f.v_expediu_quarteio = false;
  f.AbreParametroNumeroEtiqueta();
  f.vEmpresaEtiqueta = f.CodigoFabrica();
  IniciaTransacao(f);
  f.vNaoImprimirEtiqueta = false;
  // Passing true makes the guard clear `origemOp` and leave the pallet and multiple-label flags
  // alone.
  FimGravacao fim(f, true, recusou_);
  // 20.4
  f.GravaComposicaoSemEtiqueta();
  if (TemLinhasConfirma(f.Q_ComposicaoSemEtiqueta)) return;
  // Drawn once and used for both the lot and the label, so the printed number is the recorded one.
  f.numero_caixa_rastreabilidade = f.NumeroCaixaNovo();
  TF_ExpedicaoNovoDetalhe::CaixaNova caixa;
  caixa.numero_caixa = f.numero_caixa_rastreabilidade;
  caixa.sequencial_produto = f.Q_DetalhesProduto.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
  caixa.peso = Liquido();
  caixa.quantidade = f.xquantidade;
  caixa.tara_total = f.tara_produto;
  caixa.composto = f.LeuProdutoCompostoBalanca;
  // The plain route asks for no quartering row.
  caixa.insere_quarteio = false;
  caixa.forma_quarteio = f.CheckBox_LerEtiqueta->Checked;
  if (!f.GravaCaixaNova(caixa)) return;
  f.gerou_quarteio = true;
  f.ImprimeEtiquetaPesagem(f.numero_caixa_rastreabilidade, true);
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::B_ConfirmaClick(ui::Component*) {
  // 23 and 24 on every way out, 22 too when the confirmation ran to its end
  // (a refusal has done its own carcass-field step already); an error in
  // them never hides the first one.
  struct Fim {
    Estacao& f;
    // Stays false when Executa throws, which is how step 22 is skipped after a refusal or an
    // error.
    bool fim_gravacao = false;
    int excecoes = std::uncaught_exceptions();
    ~Fim() noexcept(false) {
      const bool erro = std::uncaught_exceptions() > excecoes;
      try {
        Encerra();
      } catch (...) {
        // A refusal counts as an error here too: its abort is still unwinding, and a second
        // exception leaving this destructor would end the program.
        if (!erro) throw;
      }
    }
    void Encerra() {
      const std::string leitor = TipoLeitorConfirma();
      // 22.
      if (fim_gravacao) {
        f.contador = 0;
        f.habilita_botao = 0;
        if (LimpaCarcacaConfirma(f)) {
          f.Edit_Carcaca->Text = "";
          FocaConfirma(f.Edit_Carcaca);
        }
        if (VersaoConfirma() == 2 && f.EditCodBarra->Enabled) f.EditCodBarra->Text = "";
        if (f.metodo != "METODO_C" && leitor != "L") FocaConfirma(f.NumEdit3);
      }
      // 23.
      f.B_Confirma->Enabled = false;
      f.LedConfirma->Lit = false;
      // The same condition as in step 4. An unreadable caption falls back to the stored gross
      // weight, so zeroing it makes step 14 refuse the next confirmation instead of reusing this
      // load.
      if (InteiroDeConfirma(f.Q_Parametro_Venda, "DESAB_ESTABILIZACAO_PESAGEM") == 1 && !f.cbPesaAutomatico->Checked) {
        f.peso_bruto_estabilizado = 0;
        f.peso_liquido_estabilizado = 0;
      }
      // 24.
      f.pesagemAtiva = true;
      f.numero_caixa_rastreabilidade.clear();
      f.CodBarra.clear();
      f.EditCodBarra->Text = "";
      if (f.ListaEtiquetaRastreabilidade) f.LimparListaEtiquetaRastreabilidade(*f.ListaEtiquetaRastreabilidade);
      f.LeuTag = false;
      f.id_quarteio_pesagem = 0;
      // Nothing of this confirmation stays pending past it: every route
      // that books has committed by now.
      DesfazGravacao(f);
      // Comes after the rollback, which would otherwise undo anything written here along with the
      // pending work.
      f.RegravaLiberacoes();
      if (f.GB_Composicao->Visible) {
        f.MostraProdutoComposicao();
      } else if (TemLinhasConfirma(f.Q_Itens)) {
        // Puts the selected item's product back in the field and runs the field's exit by hand,
        // since setting the value in code does not count as leaving it.
        f.NumEdit3->SetValue(f.Q_Itens.FieldByName("CODIGO_PRODUTO").AsFloat());
        f.NumEdit3Exit(f.NumEdit3);
      }
      if (f.EditCodBarra->CanFocus())
        f.EditCodBarra->SetFocus();
      else
        FocaConfirma(f.Edit_Carcaca);
      if (TemLinhasConfirma(f.Q_ComposicaoSemEtiqueta)) {
        // The key is kept before the items are opened again, so that the operator's row can be
        // found afterwards.
        const rtl::Variant item = f.Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value();
        f.AbreItensPedido();
        f.Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", item);
      }
    }
  } fim{*this};
  // Declared after `fim`, so it is destroyed first and the clean-up runs once the confirmation is
  // over.
  ConfirmacaoPesagem confirmacao(*this);
  fim.fim_gravacao = confirmacao.Executa();
}
