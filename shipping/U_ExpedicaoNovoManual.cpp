/*
 * Turns what an operator types or scans in the manual window into one delivery for the station.
 * The exit handlers normalise the box number and load product, weight and date. B_OKClick calls
 * MontaEntrega, which validates the input and settles the label text, then passes the result to
 * EntregaEstacao and clears the fields. The mode is read from the station form: reversal, pallet
 * reading or normal dispatch, the last split by CaixaManual and the product's origin. codbar keeps
 * the barcode between events, and empty means not read yet. rtl::Abort stops a step after its
 * message was shown.
 */
#include "shipping/U_ExpedicaoNovoManual.h"

#include <cmath>
#include <memory>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/Rotinas.h"
#include "forms/base/Bases5.h"
#include "forms/base/U_PesquisaGlobal2.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

// The text begins with that letter (the box and barcode fields are upper case).
bool Comeca(char letra, std::string_view texto) { return !texto.empty() && texto.front() == letra; }

// `digitos` written with leading zeros to `largura`; false when wider.
bool Zeros(std::string_view digitos, size_t largura, std::string& saida) {
  // Appends to saida instead of replacing it, so a label can be built piece by piece: 45 at width
  // 5 adds 00045. A text that is too wide is refused, never cut, and leaves saida as it was.
  if (digitos.size() > largura) return false;
  saida += std::string(largura - digitos.size(), '0');
  saida += digitos;
  return true;
}

// A text of digits without its leading zeros ("0" for none).
std::string SemZeros(std::string_view texto) {
  const size_t i = texto.find_first_not_of('0');
  return i == std::string_view::npos ? "0" : std::string(texto.substr(i));
}

// Weights are decimal to the gram: the product by 100 or 1000 is snapped
// to a millionth before it is rounded, so 12.345 kg stays 1234.5.
double EscalaPeso(double peso, double fator) { return std::round(peso * fator * 1e6) / 1e6; }

std::string TextoInteiro(double valor) { return rtl::FormatFloat("0", valor); }

// The edit may hold 11 digits while the short layout takes 8, so the leading zeros go first and
// each layout fills up again: 00000000123 becomes 123. A number starting with R is kept whole.
std::string Caixa(const EtiquetaManual& e) {
  return Comeca('R', rtl::Trim(e.numero_caixa)) ? rtl::Trim(e.numero_caixa) : SemZeros(rtl::Trim(e.numero_caixa));
}

}  // namespace

// Builds one of two layouts, chosen by whether imprime_empresa is filled. The first value that
// does not fit puts its name in campo and the text is emptied at the end, so the caller gets
// either a complete text or the name of a field, never a partial label.
EtiquetaMontada MontaEtiquetaManual(const EtiquetaManual& e) {
  EtiquetaMontada m;
  const std::string caixa = Caixa(e);
  const bool caixa_r = Comeca('R', caixa);
  const std::string produto = SemZeros(rtl::Trim(e.codigo_produto));
  std::string& t = m.texto;
  // Long layout: box in 11 digits, product part, grams in 7, then 3, six date digits and 00.
  // Without an EAN and with a numeric box that makes 40 characters. Box 123, product 45 and 12.345
  // kg begin as 00000000123, 0000000000450 and 0012345, written without a break.
  if (!e.imprime_empresa.empty()) {
    if (caixa_r) {
      t += caixa;
    } else if (!Zeros(caixa, 11, t)) {
      m.campo = "Número Caixa";
    }
    if (m.campo.empty()) {
      // An EAN goes in as given, neither filled up nor measured. Without one, eight zeros, the
      // product in 4 digits and a closing 0 make 13 characters, so product 12345 is refused here
      // although the short layout has room for it.
      if (!e.codigo_ean.empty()) {
        t += e.codigo_ean;
      } else {
        t += "00000000";
        if (!Zeros(produto, 4, t)) m.campo = "Código Produto";
        t += "0";
      }
    }
    if (m.campo.empty() && !Zeros(TextoInteiro(std::round(EscalaPeso(e.peso, 1000))), 7, t)) m.campo = "Peso";
    if (m.campo.empty()) t += "3" + rtl::FormatDateTime("yymmdd", e.data_producao) + "00";
  } else {
    // Short layout: box in 8 digits, weight in hundredths in 4, a 0 and the product in 5, 18
    // characters with a numeric box. Box 123, 12.345 kg and product 45 give 00000123, 1234, 0 and
    // 00045, as 1234.5 goes to the even 1234. Four digits end at 99.99 kg, so 100 kg is reported
    // as Peso.
    if (caixa_r) {
      t += caixa;
    } else if (!Zeros(caixa, 8, t)) {
      m.campo = "Número Caixa";
    }
    // Halves go to the even hundredth, as the station's layout was written.
    if (m.campo.empty() && !Zeros(TextoInteiro(std::nearbyint(EscalaPeso(e.peso, 100))), 4, t)) m.campo = "Peso";
    if (m.campo.empty()) {
      t += "0";
      if (!Zeros(produto, 5, t)) m.campo = "Código Produto";
    }
  }
  if (!m.campo.empty()) t.clear();
  return m;
}

TF_ExpedicaoNovoManual::TF_ExpedicaoNovoManual(ui::Component* owner)
    : TFilter(owner),
      Q_Parametro_Estocagem(core::Databases()),
      Q_VerificaCaixa(core::Databases()),
      Q_NumeroCaixa(core::Databases()),
      Q_Produto(core::Databases()) {
  SetName("F_ExpedicaoNovoManual");
  Caption = "Expedição Manual";
  Width = 420;
  Height = 300;

  auto rotulo = [this](const char* nome, const char* texto) {
    auto* l = ui::New<ui::Label>(this, nome, this);
    l->Caption = texto;
    return l;
  };
  Label1 = rotulo("Label1", "Número Caixa");
  edNumeroCaixa = ui::New<ui::Edit>(this, "edNumeroCaixa", this);
  edNumeroCaixa->CharCase = ui::CharCase::Upper;
  btnCaixa = ui::New<ui::SpeedButton>(this, "btnCaixa", this);
  Label2 = rotulo("Label2", "Código Produto");
  edCodigoProduto = ui::New<ui::Edit>(this, "edCodigoProduto", this);
  Label3 = rotulo("Label3", "Peso");
  edPeso = ui::New<ui::NumEdit>(this, "edPeso", this);
  edPeso->Decimals = 3;
  Label4 = rotulo("Label4", "Data Produção");
  edDataProducao = ui::New<ui::DateEdit>(this, "edDataProducao", this);
  Label5 = rotulo("Label5", "Quantidade");
  edQuantidade = ui::New<ui::NumEdit>(this, "edQuantidade", this);
  edQuantidade->Decimals = 0;
  edQuantidade->SetValue(1);
  lblCodBar = rotulo("lblCodBar", "Código Barra");
  edCodBar = ui::New<ui::Edit>(this, "edCodBar", this);
  edCodBar->CharCase = ui::CharCase::Upper;
  rgOrigemProduto = ui::New<ui::RadioGroup>(this, "rgOrigemProduto", this);
  rgOrigemProduto->Caption = "Origem Produto";
  rgOrigemProduto->Columns = 2;
  rgOrigemProduto->Items().Add("Próprio");
  rgOrigemProduto->Items().Add("Terceiro");
  // Set before OnClick is attached further down, so this first choice does not run
  // rgOrigemProdutoClick.
  rgOrigemProduto->ItemIndex = 0;
  rgOrigemProduto->Visible = false;
  PopupMenu3 = ui::New<ui::PopupMenu>(this, "PopupMenu3");
  Sair1 = CriaItem(this, PopupMenu3, "Sair1", "&Sair", ui::VK_ESCAPE);
  Inserir1 = CriaItem(this, PopupMenu3, "Inserir1", "Inserir", ui::VK_INSERT);
  SetPopupMenu(PopupMenu3);

  for (data::Query* q : {&Q_Parametro_Estocagem, &Q_VerificaCaixa, &Q_NumeroCaixa, &Q_Produto})
    q->SetDatabaseName(core::kDataBase);
  Q_Parametro_Estocagem.SQL().Add(
      "SELECT UTILIZA_ESTOCAGEM_PRODUCAO FROM MORVO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // A row means that the box lies on a shelf and its shelf item is not yet tied to a dispatched
  // lot.
  Q_VerificaCaixa.SQL().Add("SELECT 1 FROM MORVO_PCP.PRATELEIRA P");
  Q_VerificaCaixa.SQL().Add("  JOIN MORVO_PCP.ITEM_PRATELEIRA IP ON IP.ID_PRATELEIRA = P.ID_PRATELEIRA");
  Q_VerificaCaixa.SQL().Add("  JOIN MORVO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IP.ID_LOTE_ENTRADA");
  Q_VerificaCaixa.SQL().Add(" WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA AND IP.ID_ITEM_PEDIDO_LOTE IS NULL");
  // Finds the order and load list on which a box went out, newest booking first. The NOT EXISTS
  // part is needed because several stock lots can carry one number: while one of them is neither
  // shipped nor cancelled, the box does not count as dispatched.
  Q_NumeroCaixa.SQL().Add("SELECT PE.SEQUENCIAL_PEDIDO, PE.SEQUENCIAL_ROMANEIO");
  Q_NumeroCaixa.SQL().Add("  FROM MORVO_VEN.ITEM_PEDIDO_LOTE L");
  Q_NumeroCaixa.SQL().Add("  JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO");
  Q_NumeroCaixa.SQL().Add("  JOIN MORVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO");
  Q_NumeroCaixa.SQL().Add("  JOIN MORVO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA");
  Q_NumeroCaixa.SQL().Add(" WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA AND L.ID_ITEM_RECEPCAO_PRODUTO IS NULL");
  Q_NumeroCaixa.SQL().Add("   AND LE.EXPEDIDO = 1 AND PE.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Q_NumeroCaixa.SQL().Add(
      "   AND NOT EXISTS (SELECT 1 FROM MORVO_PCP.LOTE_ENTRADA V WHERE V.NUMERO_CAIXA = LE.NUMERO_CAIXA");
  Q_NumeroCaixa.SQL().Add("                      AND V.EXPEDIDO = 0 AND NVL(V.CANCELADO, 0) = 0)");
  Q_NumeroCaixa.SQL().Add(" ORDER BY L.ID_ITEM_PEDIDO_LOTE DESC");
  Q_Produto.SQL().Add("SELECT 1 FROM MORVO_VEN.ITEM_PEDIDO_LOTE L");
  Q_Produto.SQL().Add("  JOIN MORVO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA");
  Q_Produto.SQL().Add("  JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO");
  Q_Produto.SQL().Add(" WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA");
  Q_Produto.SQL().Add("   AND P.MOVIMENTACAO_PRODUCAO = 'A' AND P.FORMA_MOVIMENTACAO = 'S'");

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  Sair1->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
  Inserir1->OnClick = [this](ui::Component* s) { B_OKClick(s); };
  edNumeroCaixa->OnExit = [this](ui::Component* s) { edNumeroCaixaExit(s); };
  edNumeroCaixa->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) {
    edNumeroCaixaKeyDown(s, k, sh);
  };
  btnCaixa->OnClick = [this](ui::Component* s) { btnCaixaClick(s); };
  edCodigoProduto->OnExit = [this](ui::Component* s) { edCodigoProdutoExit(s); };
  edCodBar->OnExit = [this](ui::Component* s) { edCodBarExit(s); };
  edCodBar->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { edCodBarKeyDown(s, k, sh); };
  edDataProducao->OnExit = [this](ui::Component* s) { edDataProducaoExit(s); };
  rgOrigemProduto->OnClick = [this](ui::Component* s) { rgOrigemProdutoClick(s); };
}

TF_ExpedicaoNovoManual::~TF_ExpedicaoNovoManual() = default;

// These four read the station's windows at each call and keep no copy, so a change there takes
// effect at once. Both windows must exist while this one is in use.
bool TF_ExpedicaoNovoManual::Estorno() const { return F_ExpedicaoNovoDetalhe->Estorno; }
bool TF_ExpedicaoNovoManual::LendoPallets() const { return F_ExpedicaoNovoDetalhe->cbLeituraDePallets->Checked(); }
int TF_ExpedicaoNovoManual::VersaoEstoque() const { return F_ExpedicaoNovo->versao_controle_estoque; }
int TF_ExpedicaoNovoManual::Empresa() const { return F_ExpedicaoNovo->combo_empresas->KeyValue().AsInteger(); }

void TF_ExpedicaoNovoManual::Mensagem(std::string_view texto, int fonte, bool quebra) {
  MostraMensagemExpedicao(texto, fonte, quebra);
}

// Inside the class this name hides the file's helper for box numbers, which takes an
// EtiquetaManual; member code that writes Caixa gets this error dialog.
void TF_ExpedicaoNovoManual::Caixa(std::string_view texto) {
  ui::MessageDlgCaption(".:: Advertência ::.", texto, ui::MsgDlgType::Error, ui::mbOK);
}

// Gives 123 as 00000123, or as 00000000123 when Imprime_Empresa is filled. A number with more
// significant digits than the width comes back trimmed but otherwise unchanged, so no digit is
// lost.
std::string TF_ExpedicaoNovoManual::FormataCaixa(std::string_view numero) const {
  std::string saida;
  const std::string digitos = SemZeros(rtl::Trim(numero));
  if (!Zeros(digitos, Imprime_Empresa.empty() ? 8 : 11, saida)) return std::string(rtl::Trim(numero));
  return saida;
}

// These settings are read once, at creation, and a missing value counts as 0. Imprime_Empresa
// serves as a switch as well: company 7 gives 007 when the parameter is 1, and otherwise it stays
// empty, which selects the short layout and the 8-digit box numbers.
void TF_ExpedicaoNovoManual::FormCreate(ui::Component*) {
  edQuantidade->Enabled = false;
  const rtl::Variant caixa = LeConfiguracao("NUMERO_CAIXA_EXPEDICAO_MANUAL");
  CaixaManual = caixa.IsNullOrEmpty() ? 0 : caixa.AsInteger();
  const rtl::Variant empresa = EmpresaAtual();
  const rtl::Variant terceiro =
      BuscaValor("MORVO_VEN.PARAMETROS", "EXPEDE_PRODUTO_TERCEIRO", "CODIGO_EMPRESA", "", empresa);
  ExpedeProdutoTerceiro = terceiro.IsNullOrEmpty() ? 0 : terceiro.AsInteger();
  const rtl::Variant imprime =
      BuscaValor("MORVO_PCP.PARAMETRO_NUMERO_ETIQUETA", "IMPRIME_EMPRESA", "CODIGO_EMPRESA", "", empresa);
  Imprime_Empresa = !imprime.IsNullOrEmpty() && imprime.AsInteger() == 1 ? rtl::FormatFloat("000", empresa.AsDouble())
                                                                         : std::string();
}

void TF_ExpedicaoNovoManual::QuantidadeInicial() {
  edQuantidade->SetValue(
      F_ExpedicaoNovoDetalhe->rbEmbarqueLeitor->Checked() ? 1 : F_ExpedicaoNovoDetalhe->NumEdit4->Value());
}

void TF_ExpedicaoNovoManual::FormShow(ui::Component*) {
  btnCaixa->Visible = Estorno();
  codbar.clear();
  // A reversal needs only the box, since the other fields are loaded from its booking. The early
  // return skips the origin and quantity set-up of the dispatch modes.
  if (Estorno()) {
    rgOrigemProduto->Visible = false;
    edPeso->Enabled = false;
    edCodigoProduto->Enabled = false;
    edQuantidade->Enabled = false;
    btnCaixa->Visible = true;
    edDataProducao->SetDate(rtl::DateOf(DataHoraServidor()));
    edNumeroCaixa->SetFocus();
    return;
  }
  // In pallet reading the barcode is the whole input, so the box, product, quantity, weight and
  // date fields are locked.
  const bool livres = !LendoPallets();
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{edNumeroCaixa, edCodigoProduto, edQuantidade, edPeso, edDataProducao})
    c->Enabled = livres;
  if (LendoPallets()) {
    rgOrigemProduto->Visible = false;
  } else {
    if (ExpedeProdutoTerceiro == 1) {
      rgOrigemProduto->Visible = true;
      rgOrigemProduto->SetFocus();
    } else {
      rgOrigemProduto->Visible = false;
      if (CaixaManual == 1)
        edNumeroCaixa->SetFocus();
      else
        edCodigoProduto->SetFocus();
    }
    // Comes after the origin choice on purpose: it narrows the fields enabled above, and its
    // SetFocus is the one that lasts. With CaixaManual set, product, quantity and weight come from
    // the stock lot of the typed box and are locked.
    if (CaixaManual != 0) {
      lblCodBar->Visible = true;
      edCodBar->Visible = true;
      edNumeroCaixa->Enabled = true;
      edCodigoProduto->Enabled = false;
      edQuantidade->Enabled = false;
      edPeso->Enabled = false;
      edNumeroCaixa->SetFocus();
    } else {
      lblCodBar->Visible = false;
      edCodBar->Visible = false;
      edNumeroCaixa->Enabled = false;
      edQuantidade->Enabled = true;
      edDataProducao->SetDate(rtl::DateOf(DataHoraServidor()));
      // Called directly to obtain a number: with CaixaManual at 0 and an empty field the handler
      // ends in GeraNumeroCaixa. A number that is still there is checked and kept.
      edNumeroCaixaExit(edNumeroCaixa);
      edCodigoProduto->SetFocus();
    }
  }
  QuantidadeInicial();
}

void TF_ExpedicaoNovoManual::rgOrigemProdutoClick(ui::Component*) {
  if (rgOrigemProduto->ItemIndex() == 0) {
    const bool caixa = CaixaManual == 1;
    lblCodBar->Visible = caixa;
    edCodBar->Visible = caixa;
    edCodBar->Enabled = caixa;
    edNumeroCaixa->Enabled = caixa;
    edCodigoProduto->Enabled = !caixa;
    edQuantidade->Enabled = !caixa;
    edPeso->Enabled = !caixa;
    // This takes a value from the sequence each time the own-product option is clicked without
    // manual boxes, even if no label follows.
    if (!caixa) GeraNumeroCaixa();
    if (edNumeroCaixa->Enabled()) edNumeroCaixa->SetFocus();
    QuantidadeInicial();
  } else {
    // A third-party box is not typed. MontaEntrega looks it up later by product and weight, so the
    // old number is removed and those two fields are opened.
    edNumeroCaixa->Enabled = false;
    edNumeroCaixa->Text = "";
    lblCodBar->Visible = false;
    edCodBar->Visible = false;
    edCodigoProduto->Enabled = true;
    edQuantidade->Enabled = true;
    edPeso->Enabled = true;
    edCodigoProduto->SetFocus();
    edDataProducao->SetDate(rtl::DateOf(DataHoraServidor()));
  }
  edCodBar->Text = "";
}

// Blank input becomes 00000000 and 45 becomes 00000045. Text with other characters, or with more
// than eight significant digits, stays as typed. The third-party flag is refreshed in each case.
void TF_ExpedicaoNovoManual::edCodigoProdutoExit(ui::Component*) {
  std::string produto = rtl::Trim(edCodigoProduto->Text());
  if (produto.empty()) produto = "0";
  std::string oito;
  if (SomenteNumeros(produto) && Zeros(SemZeros(produto), 8, oito)) edCodigoProduto->Text = oito;
  vProdutoTerceiroManual = ProdutoTerceiro(produto);
}

// True when dropping the non-digits changes nothing. An empty text is not ruled out here, so the
// callers test for it themselves.
bool TF_ExpedicaoNovoManual::SomenteNumeros(std::string_view texto) { return SomenteDigitos(texto) == texto; }

// Boxes of such products keep their number exactly as typed: edNumeroCaixaExit and MontaEntrega
// both ask this before they fill a number with zeros.
bool TF_ExpedicaoNovoManual::CaixaProdutoSemEtiqueta(std::string_view numero_caixa) {
  Q_Produto.Close();
  Q_Produto.ParamByName("NUMERO_CAIXA").SetAsString(std::string(numero_caixa));
  Q_Produto.Open();
  return !Q_Produto.IsEmpty();
}

// Normalises first, then checks the reception, then loads, because the queries compare
// NUMERO_CAIXA as text and 123 would not find 00000123. An empty field gets a new number only in
// dispatch with CaixaManual other than 1.
void TF_ExpedicaoNovoManual::edNumeroCaixaExit(ui::Component*) {
  const std::string caixa = rtl::Trim(edNumeroCaixa->Text());
  if (!caixa.empty()) {
    // Numbers starting with G or R, and all numbers under stock version 2, skip the digit test and
    // the zero filling.
    if (!Comeca('G', caixa) && !Comeca('R', caixa) && VersaoEstoque() != 2) {
      if (!SomenteNumeros(caixa)) {
        Mensagem("Número de caixa inválido! Por favor verifique!", 16);
        edNumeroCaixa->SetFocus();
        rtl::Abort();
      }
      edNumeroCaixa->Text = CaixaProdutoSemEtiqueta(caixa) ? caixa : FormataCaixa(caixa);
    }
    ValidaCaixaExpedidaRecepcao(rtl::Trim(edNumeroCaixa->Text()));
  }
  const bool preenchida = !rtl::Trim(edNumeroCaixa->Text()).empty();
  if (Estorno()) {
    if (preenchida && !Comeca('G', rtl::Trim(edNumeroCaixa->Text()))) CarregaCaixaExpedida();
  } else if (CaixaManual == 1) {
    if (preenchida) CarregaCaixaProducao();
  } else if (!preenchida) {
    GeraNumeroCaixa();
  }
}

void TF_ExpedicaoNovoManual::edNumeroCaixaKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_F3) btnCaixa->Click();
}

// Returns quietly when no reception of type X holds the box. Otherwise it empties both input
// fields and aborts, so nothing after the call runs, whether the window is dispatching or
// reversing.
void TF_ExpedicaoNovoManual::ValidaCaixaExpedidaRecepcao(std::string_view numero_caixa) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("SELECT 1 FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I");
  q.SQL().Add("  JOIN MORVO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO");
  q.SQL().Add(" WHERE I.NUMERO_CAIXA = :NUMERO_CAIXA AND R.TIPO_RECEPCAO = 'X'");
  q.ParamByName("NUMERO_CAIXA").SetAsString(std::string(numero_caixa));
  q.Open();
  if (q.IsEmpty()) return;
  Mensagem("Etiqueta expedida automaticamente pela Recepção de Produtos, não é possivel estorna-la pela Expedição!",
           15, true);
  edNumeroCaixa->Text = "";
  edCodBar->Text = "";
  rtl::Abort();
}

// Shared by the reversal and production look-ups so that both fill the fields alike. The quantity
// is passed in because the production query has no such column.
void TF_ExpedicaoNovoManual::PreencheCaixa(data::Query& caixa, double quantidade) {
  std::string oito;
  Zeros(SemZeros(caixa.FieldByName("CODIGO_PRODUTO").AsString()), 8, oito);
  edCodigoProduto->Text = oito;
  edPeso->SetValue(caixa.FieldByName("PESO").AsFloat());
  edDataProducao->SetDate(caixa.FieldByName("DATA_PRODUCAO").AsDateTime());
  edQuantidade->SetValue(quantidade);
}

// Loads the newest booking of the box, as one number can have been booked more than once.
void TF_ExpedicaoNovoManual::CarregaCaixaExpedida() {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  // The booking names its box itself; it leaves the row's stock lot empty.
  q.SQL().Add("SELECT P.CODIGO_PRODUTO, L.PESO, L.DATA_PRODUCAO, L.QUANTIDADE");
  q.SQL().Add("  FROM MORVO_VEN.ITEM_PEDIDO_LOTE L");
  q.SQL().Add("  JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO");
  q.SQL().Add("  JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = NVL(L.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PRODUTO)");
  q.SQL().Add(" WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA");
  q.SQL().Add(" ORDER BY L.ID_ITEM_PEDIDO_LOTE DESC");
  q.ParamByName("NUMERO_CAIXA").SetAsString(rtl::Trim(edNumeroCaixa->Text()));
  q.Open();
  if (!q.IsEmpty()) {
    PreencheCaixa(q, q.FieldByName("QUANTIDADE").AsFloat());
  } else {
    Mensagem("Número de caixa não encontrado !", 28);
  }
  // Reached after a successful load too, so code placed behind a call of this method does not run.
  // edCodBarExit catches this abort; from edNumeroCaixaExit it goes on to the caller.
  rtl::Abort();
}

// Only reports and does not abort; both callers set the focus and abort themselves. The text in
// senao is used when the box has no dispatch to name.
void TF_ExpedicaoNovoManual::MensagemCaixaExpedida(std::string_view numero_caixa, std::string_view senao,
                                                   int fonte_senao) {
  Q_NumeroCaixa.Close();
  Q_NumeroCaixa.ParamByName("NUMERO_CAIXA").SetAsString(std::string(numero_caixa));
  Q_NumeroCaixa.ParamByName("CODIGO_EMPRESA").SetAsInteger(Empresa());
  Q_NumeroCaixa.Open();
  if (!Q_NumeroCaixa.IsEmpty())
    Mensagem("Esta etiqueta já foi expedida no Pedido: " + Q_NumeroCaixa.FieldByName("SEQUENCIAL_PEDIDO").AsString() +
                 ", Romaneio: " + Q_NumeroCaixa.FieldByName("SEQUENCIAL_ROMANEIO").AsString() + "!",
             16);
  else
    Mensagem(senao, fonte_senao);
}

// Accepts a lot that is neither shipped nor cancelled and returns normally with quantity 1. Every
// other box ends in a message and an abort, unlike the reversal loader, which aborts on success as
// well.
void TF_ExpedicaoNovoManual::CarregaCaixaProducao() {
  const std::string caixa = rtl::Trim(edNumeroCaixa->Text());
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("SELECT P.CODIGO_PRODUTO, LE.PESO, LE.DATA_PRODUCAO FROM MORVO_PCP.LOTE_ENTRADA LE");
  q.SQL().Add("  JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO");
  q.SQL().Add(" WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA AND LE.EXPEDIDO = 0 AND NVL(LE.CANCELADO, 0) = 0");
  q.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
  q.Open();
  if (!q.IsEmpty()) {
    PreencheCaixa(q, 1);
    return;
  }
  int cancelada = 0;
  try {
    const rtl::Variant v =
        BuscaValor("MORVO_PCP.LOTE_ENTRADA", "NVL(CANCELADO, 0)", "NUMERO_CAIXA", "", rtl::Variant(caixa));
    cancelada = v.IsNullOrEmpty() ? 0 : v.AsInteger();
  } catch (const rtl::Exception&) {
    cancelada = 0;  // a failing look-up counts as not cancelled
  }
  // Cancellation is tested before dispatch, so a number with both states is reported as cancelled.
  // The dispatch text comes next and the not-found text last.
  if (cancelada == 1)
    Mensagem("A caixa " + caixa + " está cancelada!", 20);
  else
    MensagemCaixaExpedida(caixa, "Etiqueta não encontrada na produção!", 20);
  edNumeroCaixa->SetFocus();
  rtl::Abort();
}

// Always writes 11 digits, whatever the layout: value 123 shows as 00000000123, and the short
// label later takes it as 00000123. The sequence value is used up even if the operator leaves
// without sending.
void TF_ExpedicaoNovoManual::GeraNumeroCaixa() {
  std::string onze;
  Zeros(TextoInteiro(ProximoValorSequencia("MORVO_PCP.SQ_NUMERO_CAIXA")), 11, onze);
  edNumeroCaixa->Text = onze;
  QuantidadeInicial();
  edCodigoProduto->SelectAll();
  if (edCodigoProduto->Enabled() && edCodigoProduto->Visible()) edCodigoProduto->SetFocus();
}

// Takes P123 as well as 123. An empty or non-numeric id, and any error on the way, give false, so
// the caller needs only one refusal.
bool TF_ExpedicaoNovoManual::ExistePallet(std::string_view codigo) {
  try {
    std::string id(rtl::Trim(codigo));
    if (Comeca('P', id)) id.erase(0, 1);
    if (id.empty() || !SomenteNumeros(id)) return false;
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add("SELECT 1 FROM MORVO_PCP.PALLET WHERE ID_PALLET = :ID_PALLET");
    q.ParamByName("ID_PALLET").SetAsFloat(rtl::StrToFloat(id));
    q.Open();
    return !q.IsEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

// The zeros added for display are removed before the comparison, 00000045 searching for 45. An
// unknown product, or one without a line, counts as 0.
int TF_ExpedicaoNovoManual::ProdutoTerceiro(std::string_view codigo_produto) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("SELECT NVL(L.PRODUTO_TERCEIRO, 0) FROM MORVO_VEN.PRODUTO P");
  q.SQL().Add("  JOIN MORVO_VEN.LINHA_PRODUTO L ON L.ID_LINHA_PRODUTO = P.ID_LINHA_PRODUTO");
  q.SQL().Add(" WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
  q.ParamByName("CODIGO_PRODUTO").SetAsString(SemZeros(rtl::Trim(codigo_produto)));
  q.Open();
  return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

bool TF_ExpedicaoNovoManual::LinhaProdutoTerceiro(std::string_view codigo_produto) {
  return ProdutoTerceiro(codigo_produto) == 1;
}

// The weight must equal the lot's exactly, and among equal lots the one produced last is taken.
// Without a match the method aborts, so the zeros set at the start never reach the delivery. Stock
// version 2 keeps the number as stored.
void TF_ExpedicaoNovoManual::LocalizaCaixaTerceiro(std::string_view codigo_produto, std::string& numero_caixa,
                                                   double peso) {
  numero_caixa = Imprime_Empresa.empty() ? "00000000" : "00000000000";
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("SELECT LE.NUMERO_CAIXA FROM MORVO_PCP.LOTE_ENTRADA LE");
  q.SQL().Add("  JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO");
  q.SQL().Add(" WHERE LE.EXPEDIDO = 0 AND NVL(LE.CANCELADO, 0) = 0");
  q.SQL().Add("   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND LE.PESO = :PESO");
  q.SQL().Add(" ORDER BY LE.DATA_PRODUCAO DESC");
  q.ParamByName("CODIGO_PRODUTO").SetAsString(SemZeros(rtl::Trim(codigo_produto)));
  q.ParamByName("PESO").SetAsFloat(peso);
  q.Open();
  if (q.IsEmpty()) {
    Caixa("Caixa do produto " + std::string(codigo_produto) + " não encontrada! Tente informar outro peso.");
    rtl::Abort();
  }
  const std::string achada = q.Fields(0).AsString();
  numero_caixa = VersaoEstoque() == 2 ? achada : FormataCaixa(achada);
}

void TF_ExpedicaoNovoManual::edCodBarExit(ui::Component*) {
  codbar = rtl::AnsiUpperCase(rtl::Trim(edCodBar->Text()));
  // A slaughter-record label names the box of its live quartering; the
  // record id is 13 digits, so it is read as a 64-bit number.
  if (Comeca('R', codbar) && !F_ExpedicaoNovoDetalhe->ProcessoEtiqueta && codbar.size() >= 16 &&
      SomenteNumeros(codbar.substr(1, 13))) {
    // The code is R, 13 digits, a band letter and a piece digit, hence the minimum of 16
    // characters. R0000000012345A3 asks for record 12345, band 1 and piece 3; B gives band 2 and
    // any other letter 0. With no row the scanned code stays in codbar.
    data::Query& quarteio = F_ExpedicaoNovoDetalhe->Q_RegistroQuarteio;
    quarteio.Close();
    quarteio.ParamByName("ID_REGISTRO_ABATE").SetAsLargeInt(rtl::StrToInt(codbar.substr(1, 13)));
    quarteio.ParamByName("TIPO_PECA").SetAsInteger(codbar[15] - '0');
    quarteio.ParamByName("BANDA").SetAsInteger(codbar[14] == 'A' ? 1 : codbar[14] == 'B' ? 2 : 0);
    quarteio.Open();
    if (!quarteio.IsEmpty()) codbar = quarteio.FieldByName("NUMERO_CAIXA").AsString();
  }
  if (codbar.empty()) return;
  // Pallet codes have no box to cut out, so the method stops here; MontaEntrega checks later that
  // the pallet exists.
  if (LendoPallets()) {
    if (!Comeca('P', codbar)) Mensagem("Código de barra inválido para Pallets!", 25);
    return;
  }
  // The layout is chosen by the length of the code alone, measured after a quartering label was
  // replaced by its box number. The rows land in a query of the station form, which is shared with
  // this window.
  const int tamanho = static_cast<int>(rtl::Length(codbar));
  F_ExpedicaoNovoDetalhe->LocalizaParametros("", tamanho);
  data::Query& layout = F_ExpedicaoNovoDetalhe->Q_ParametoCodigoBarras;
  if (layout.IsEmpty()) {
    Mensagem("Padrão de Código de barra não cadastrado (" + std::to_string(tamanho) + " posições)!", 25);
    rtl::Abort();
  }
  // One pass picks up both columns in whatever order the rows come. A column missing from the
  // layout leaves its values at 0.
  int posicao = 0, digitos = 0, fabrica = 0;
  for (layout.First(); !layout.Eof(); layout.Next()) {
    const std::string coluna = rtl::AnsiUpperCase(layout.FieldByName("COLUNA_RELACIONADA").AsString());
    if (coluna == "NUMERO_CAIXA") {
      posicao = layout.FieldByName("POSICAO").AsInteger();
      digitos = layout.FieldByName("QTD_DIGITOS").AsInteger();
    } else if (coluna == "CODIGO_FABRICA") {
      fabrica = layout.FieldByName("QTD_DIGITOS").AsInteger();
    }
  }
  // The factory code follows the box number and belongs to it.
  if (!Imprime_Empresa.empty()) digitos += fabrica;
  // Catches the aborts of the look-ups, the one after a successful reversal load included, so
  // leaving the barcode field does not fail. The missing-layout abort above lies outside and does
  // pass on.
  try {
    edNumeroCaixa->Text = rtl::Copy(codbar, posicao, digitos);
    ValidaCaixaExpedidaRecepcao(rtl::Trim(edNumeroCaixa->Text()));
    if (Estorno())
      CarregaCaixaExpedida();
    else
      CarregaCaixaProducao();
  } catch (...) {
    // The fields keep what was filled before the error.
  }
}

void TF_ExpedicaoNovoManual::edCodBarKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  // Enter sends a pallet at once, since no other field is needed. For other codes the look-up
  // waits until the field is left.
  if (key == ui::VK_RETURN && LendoPallets()) B_OK->Click();
}

// The date is the last field, so leaving it sends the box without a click. With no weight or
// quantity nothing is sent and the number is dropped instead.
void TF_ExpedicaoNovoManual::edDataProducaoExit(ui::Component*) {
  if (Estorno()) return;
  if (edPeso->Value() <= 0 || edQuantidade->Value() <= 0)
    edNumeroCaixa->Text = "";
  else
    B_OKClick(B_OK);
  // An open weight field means typed entry. Both paths above leave the box field empty, so the
  // exit handler can supply the next number before the focus returns to the weight.
  if (edPeso->Enabled()) {
    edNumeroCaixaExit(edNumeroCaixa);
    edPeso->SetFocus();
  }
}

// Lists the current order's boxes except those of type X receptions, which
// ValidaCaixaExpedidaRecepcao would refuse anyway.
void TF_ExpedicaoNovoManual::btnCaixaClick(ui::Component*) {
  edNumeroCaixa->SetFocus();
  const rtl::Variant caixa = F_PesquisaGlobal2->Open(
      "SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\", L.NUMERO_CAIXA \"Número Caixa\","
      " L.PESO \"Peso\", L.DATA_PRODUCAO \"Data Produção\""
      " FROM MORVO_VEN.ITEM_PEDIDO_LOTE L"
      " JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO"
      " JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = NVL(L.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PRODUTO)"
      " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
      " AND NOT EXISTS (SELECT 1 FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO IR"
      " JOIN MORVO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO"
      " WHERE IR.NUMERO_CAIXA = L.NUMERO_CAIXA AND R.TIPO_RECEPCAO = 'X')"
      " ORDER BY P.CODIGO_PRODUTO, L.NUMERO_CAIXA",
      {{"SEQUENCIAL_PEDIDO", F_ExpedicaoNovoDetalhe->Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value()}}, 3, 2, 1,
      pgWordSearch);
  // A null result leaves the fields alone. A chosen number goes through the same exit handler as a
  // typed one, so it gets the same checks and loading.
  if (caixa.IsNull()) return;
  edNumeroCaixa->Text = caixa.AsString();
  edNumeroCaixaExit(edNumeroCaixa);
}

// Order matters: the barcode is decoded first, then the mode's own checks run, and the G rule
// comes last because it replaces the label of any mode. Each abort leaves before a delivery is
// returned.
EntregaManual TF_ExpedicaoNovoManual::MontaEntrega() {
  EntregaManual entrega;
  // Covers a confirmation given before the barcode field was left. It must come before the box
  // number is read, because decoding may fill that field.
  if (codbar.empty()) edCodBarExit(edCodBar);
  const std::string caixa = rtl::Trim(edNumeroCaixa->Text());

  // Applies to dispatch under stock version 1 only. An open lot from a reception with an original
  // product must not go out by this window.
  if (!Comeca('R', caixa) && !Estorno() && VersaoEstoque() == 1) {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add("SELECT 1 FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I");
    q.SQL().Add("  JOIN MORVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO");
    q.SQL().Add(" WHERE I.SEQUENCIAL_PRODUTO_ORIGEM IS NOT NULL AND LE.NUMERO_CAIXA = :NUMERO_CAIXA");
    q.SQL().Add("   AND LE.EXPEDIDO = 0 AND NVL(LE.CANCELADO, 0) = 0");
    q.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
    q.Open();
    if (!q.IsEmpty()) {
      Caixa(
          "Operação não permitida! Esta etiqueta não é permitida para o modo manual, pois foi feita uma recepção de "
          "terceiro com produto composto.");
      edCodBar->SetFocus();
      rtl::Abort();
    }
  }

  if (Estorno()) {
    if (!Comeca('G', caixa)) {
      std::string numero = caixa;
      if (!(VersaoEstoque() == 2 || Comeca('R', caixa) || CaixaProdutoSemEtiqueta(caixa))) {
        std::string formatado;
        // Searches in the width the number was stored with: 11 with the company printed, 8 with
        // manual boxes, and otherwise the 11 written by GeraNumeroCaixa. If it does not fit, the
        // typed number is used.
        Zeros(SemZeros(caixa), !Imprime_Empresa.empty() ? 11 : CaixaManual != 0 ? 8 : 11, formatado);
        numero = formatado.empty() ? caixa : formatado;
      }
      data::Query q(core::Databases());
      q.SetDatabaseName(core::kDataBase);
      // The label the box was booked with, which the station reads again.
      q.SQL().Add("SELECT L.ID_LOTE FROM MORVO_VEN.ITEM_PEDIDO_LOTE L");
      q.SQL().Add(" WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA ORDER BY L.ID_ITEM_PEDIDO_LOTE DESC");
      q.ParamByName("NUMERO_CAIXA").SetAsString(numero);
      q.Open();
      // The newest booking decides. Without one the label stays empty and the delivery still goes
      // on to the station.
      entrega.etiqueta = q.IsEmpty() ? std::string() : q.Fields(0).AsString();
    }
  } else if (LendoPallets()) {
    if (!ExistePallet(codbar)) {
      Caixa("Pallet não encontrado com o Código de Barras informado !");
      edCodBar->SetFocus();
      rtl::Abort();
    }
    entrega.etiqueta = rtl::Trim(codbar);
  } else {
    // An editable field is emptied for correction and the step aborts. A locked field cannot be
    // corrected by the operator, so the quantity is set to 1 and the work continues.
    if (edQuantidade->Value() < 1) {
      Mensagem("Quantidade inválida !", 28);
      if (edQuantidade->Enabled() && edQuantidade->Visible()) {
        edQuantidade->Text = "";
        edQuantidade->SetFocus();
        rtl::Abort();
      }
      edQuantidade->SetValue(1);
    }
    // The line is checked before the stock search, so an own product gets its own message instead
    // of a hint to try another weight.
    if (rgOrigemProduto->ItemIndex() == 1 && ExpedeProdutoTerceiro != 0) {
      if (!LinhaProdutoTerceiro(edCodigoProduto->Text())) {
        Caixa("Produto informado não pertence a uma linha de Produtos de Terceiro!");
        edCodigoProduto->SetFocus();
        rtl::Abort();
      }
      std::string numero;
      LocalizaCaixaTerceiro(edCodigoProduto->Text(), numero, edPeso->Value());
      edNumeroCaixa->Text = numero;
    } else if (CaixaManual == 1) {
      // Repeated although the exit handlers have loaded the box, since edCodBarExit swallows its
      // failures. Here the abort gets through and a shipped, cancelled or unknown box is stopped.
      CarregaCaixaProducao();
    } else {
      const std::string atual = rtl::Trim(edNumeroCaixa->Text());
      // The number shown since the window opened is reused if it is numeric and not zero.
      // Otherwise a new one is drawn: 00000000 shrinks to 0 and counts as none.
      if (atual.empty() || !SomenteNumeros(atual) || SemZeros(atual) == "0") {
        std::string onze;
        Zeros(TextoInteiro(ProximoValorSequencia("MORVO_PCP.SQ_NUMERO_CAIXA")), 11, onze);
        edNumeroCaixa->Text = onze;
      }
    }

    Q_Parametro_Estocagem.Close();
    Q_Parametro_Estocagem.ParamByName("CODIGO_EMPRESA").SetAsInteger(EmpresaAtual().AsInteger());
    Q_Parametro_Estocagem.Open();
    if (!Q_Parametro_Estocagem.IsEmpty() && Q_Parametro_Estocagem.Fields(0).AsInteger() == 1) {
      data::Query prateleira(core::Databases());
      prateleira.SetDatabaseName(core::kDataBase);
      prateleira.SQL().Add("SELECT 1 FROM MORVO_PCP.PRATELEIRA PR");
      prateleira.SQL().Add("  JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO");
      prateleira.SQL().Add(" WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
      prateleira.ParamByName("CODIGO_PRODUTO").SetAsString(SemZeros(rtl::Trim(edCodigoProduto->Text())));
      prateleira.Open();
      // Products without a shelf pass unchecked even when the company uses shelving. For the
      // others the box must be on a shelf and not yet dispatched.
      if (!prateleira.IsEmpty()) {
        Q_VerificaCaixa.Close();
        Q_VerificaCaixa.ParamByName("NUMERO_CAIXA").SetAsString(rtl::Trim(edNumeroCaixa->Text()));
        Q_VerificaCaixa.Open();
        if (Q_VerificaCaixa.IsEmpty()) {
          MensagemCaixaExpedida(rtl::Trim(edNumeroCaixa->Text()), "Número da Etiqueta Inválido !", 20);
          if (edNumeroCaixa->Enabled() && edNumeroCaixa->Visible())
            edNumeroCaixa->SetFocus();
          else
            edCodigoProduto->SetFocus();
          rtl::Abort();
        }
      }
    }

    // A scanned code is passed on as read, or as the box number found for a quartering label. Only
    // typed entries get a label built from the fields.
    if (!rtl::Trim(edCodBar->Text()).empty()) {
      entrega.etiqueta = rtl::Trim(codbar);
    } else {
      EtiquetaManual e;
      e.imprime_empresa = Imprime_Empresa;
      e.numero_caixa = edNumeroCaixa->Text();
      e.codigo_produto = rtl::Trim(edCodigoProduto->Text());
      e.peso = edPeso->Value();
      e.data_producao = edDataProducao->Date();
      // Only the long layout uses the EAN. If no row exists, codigo_ean stays empty and
      // MontaEtiquetaManual falls back to the zero-filled product code.
      if (!Imprime_Empresa.empty()) {
        data::Query ean(core::Databases());
        ean.SetDatabaseName(core::kDataBase);
        ean.SQL().Add("SELECT TRIM(E.CODIGO_EAN) FROM MORVO_VEN.PRODUTO_EAN E");
        ean.SQL().Add("  JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO");
        ean.SQL().Add(" WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
        ean.ParamByName("CODIGO_PRODUTO").SetAsString(SemZeros(e.codigo_produto));
        ean.ParamByName("CODIGO_EMPRESA").SetAsInteger(EmpresaAtual().AsInteger());
        ean.Open();
        if (!ean.IsEmpty()) e.codigo_ean = ean.Fields(0).AsString();
      }
      const EtiquetaMontada montada = MontaEtiquetaManual(e);
      if (!montada.campo.empty()) {
        Mensagem("O valor de \"" + montada.campo + "\" não cabe na etiqueta! Por favor verifique!", 20);
        rtl::Abort();
      }
      entrega.etiqueta = montada.texto;
    }
  }
  // A box starting with G is its own label and overrides what was found above. B_OKClick also
  // reads this flag and then leaves the station's quantity alone.
  entrega.gancheira = Comeca('G', rtl::Trim(edNumeroCaixa->Text()));
  if (entrega.gancheira) entrega.etiqueta = rtl::Trim(edNumeroCaixa->Text());
  entrega.quantidade = edQuantidade->Value();
  return entrega;
}

void TF_ExpedicaoNovoManual::B_OKClick(ui::Component*) {
  const EntregaManual entrega = MontaEntrega();
  // Tested before the station's quantity or the fields change. MontaEntrega has run by then, so a
  // sequence number may already be used.
  if (!EntregaEstacao) throw rtl::Exception("A expedição manual não está ligada à leitura da estação.");
  // Set before the hand-over so that the station finds the quantity while it handles the delivery.
  // If EntregaEstacao throws, the clearing below is skipped and the entry stays on screen.
  if (!entrega.gancheira) F_ExpedicaoNovoDetalhe->xquantidade = entrega.quantidade;
  EntregaEstacao(entrega);
  // A weight of 0 keeps edDataProducaoExit from sending the same box again when the date is left
  // once more. Clearing codbar marks the next code as unread.
  edPeso->SetValue(0);
  edCodBar->Text = "";
  edNumeroCaixa->Text = "";
  codbar.clear();
  if (edNumeroCaixa->Visible() && edNumeroCaixa->Enabled()) edNumeroCaixa->SetFocus();
}
