/*
 * Runs a modal message window whose two status bars decode a barcode label. One static record
 * holds the label details: DefinirDadosMensagemExpedicao replaces it, and MensagemExpedicao later
 * has PreencheDadosEtiqueta read it before the sound plays and ShowModal blocks. Decoding is
 * driven by layout rows in the database: the label's length picks the layout and a column name
 * picks the field, which yields a start position and a digit count. A single query object is
 * reopened for each field, so a value has to be taken from it before the next LocalizaParametros
 * call.
 */
#include "reception/U_Mensagem_Expedicao.h"

#include <cmath>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/SomErro.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"

namespace {

// DefinirDadosMensagemExpedicao fills this by position, so reordering the four quantities here
// would silently swap them on the panels.
struct DadosEtiqueta {
  std::string etiqueta;
  std::string formato;
  double pedida = 0, expedida = 0, minima = 0, maxima = 0;
};
// Built on the first call, so a message shown before any details are stored sees an empty label
// and zero quantities.
DadosEtiqueta& Dados() {
  static DadosEtiqueta dados;
  return dados;
}

// A LIKE pattern that matches `texto` literally: "%" and "_" of a label are
// characters of the code, not wildcards.
std::string Literal(std::string_view texto) {
  std::string s;
  for (char c : texto) {
    // The backslash needs escaping too, because the product query names it as its ESCAPE
    // character: 7891%00 becomes 7891\%00.
    if (c == '\\' || c == '%' || c == '_') s += '\\';
    s += c;
  }
  return s;
}

// Falls back to `padrao` instead of throwing when the text is blank or not a number: "AA" with a
// default of 1 gives 1.
int InteiroOu(std::string_view texto, int padrao) {
  int64_t v = 0;
  return rtl::TryStrToInt(rtl::Trim(texto), v) ? static_cast<int>(v) : padrao;
}

// A two-digit year within the hundred years that begin fifty years back.
int AnoCompleto(int ano) {
  if (ano >= 100) return ano;
  int atual = 0, m = 0, d = 0;
  rtl::DecodeDate(rtl::Date(), atual, m, d);
  const int inicio = atual - 50;
  // With 2024 as the current year the window starts at 1974: 24 first becomes 1924, which is too
  // early, and moves to 2024, while 80 becomes 1980 and stays.
  int completo = inicio / 100 * 100 + ano;
  if (completo < inicio) completo += 100;
  return completo;
}

}  // namespace

void PreparaParametroCodigoBarras(data::Query& q) {
  q.SetDatabase(nullptr);
  q.SetDatabaseName(core::kDataBase);
  // Clearing first lets a query that already holds text be prepared again without its lines piling
  // up.
  q.SQL().Clear();
  q.SQL().Add("SELECT I.COLUNA_RELACIONADA, I.POSICAO, I.QTD_DIGITOS");
  q.SQL().Add("  FROM MORVO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I");
  q.SQL().Add(
      "  JOIN MORVO_PCP.PARAMETRO_CODIGO_BARRAS P ON P.ID_PARAMETRO_CODIGO_BARRAS = I.ID_PARAMETRO_CODIGO_BARRAS");
  q.SQL().Add(" WHERE P.CAMPO_CHAVE = :CAMPO_CHAVE");
  q.SQL().Add("   AND (I.COLUNA_RELACIONADA = :COLUNA_RELACIONADA OR :COLUNA_RELACIONADA IS NULL)");
  q.SQL().Add(" ORDER BY I.POSICAO");
}

// The parameters exist only in the SQL set by PreparaParametroCodigoBarras, so that must have run
// on `q` first. `campo_chave` is the length of the label.
void AbreParametroCodigoBarras(data::Query& q, double campo_chave, std::string_view coluna_relacionada) {
  q.Close();
  q.ParamByName("CAMPO_CHAVE").SetValue(campo_chave);
  // Oracle's empty text is null: it selects every column.
  q.ParamByName("COLUNA_RELACIONADA")
      .SetValue(coluna_relacionada.empty() ? rtl::Variant::Null() : rtl::Variant(std::string(coluna_relacionada)));
  q.Open();
}

void DefinirDadosMensagemExpedicao(std::string_view etiqueta, std::string_view formato_quantidade, double pedida,
                                   double expedida, double minima, double maxima) {
  // Both texts are copied into the record, so the caller's buffers need not outlive the call.
  Dados() = DadosEtiqueta{std::string(etiqueta), std::string(formato_quantidade), pedida, expedida, minima, maxima};
}

TF_Mensagem_Expedicao::TF_Mensagem_Expedicao(ui::Component* owner)
    : ui::Form(owner), Q_ParametoCodigoBarras(core::Databases()), Q_LocalizaProduto(core::Databases()) {
  SetName("F_Mensagem_Expedicao");
  Caption = "Mensagem";
  BorderStyle = ui::BorderStyle::Dialog;
  BorderIcons = 0;
  FormStyle = ui::FormStyle::StayOnTop;
  Position = ui::FormPosition::ScreenCenter;
  // Lets the form see keys before the focused control does; FormKeyDown depends on it.
  KeyPreview = true;
  Width = 710;

  PanelMsg = ui::New<ui::Panel>(this, "PanelMsg", this);
  PanelMsg->Align = ui::Align::Client;
  PanelMsg->BevelInner = ui::BevelCut::Lowered;
  PanelMsg->Font.Name = "Times New Roman";
  PanelMsg->Font.Style = ui::FontStyle::Bold;
  PanelMsg->Font.Color = ui::colors::Red;
  PanelMsg->Font.Size = 20;  // 27 pixels high
  lblMensagem = ui::New<ui::Label>(this, "lblMensagem", PanelMsg);
  lblMensagem->Align = ui::Align::Client;
  lblMensagem->Alignment = ui::Alignment::Center;
  lblMensagem->WordWrap = true;
  lblMensagem->Transparent = true;
  lblMensagem->Font.Name = "Times New Roman";
  lblMensagem->Font.Style = ui::FontStyle::Bold;
  lblMensagem->Font.Color = ui::colors::Red;

  // Each sample text creates one panel, so the lists below fix how many panels exist.
  // PreencheDadosEtiqueta writes indexes 0 to 3 of both bars.
  auto barra = [this](std::string_view nome, std::initializer_list<const char*> textos) {
    auto* b = ui::New<ui::StatusBar>(this, nome, this);
    b->Align = ui::Align::Bottom;
    for (const char* t : textos) {
      ui::StatusPanel& p = b->AddPanel();
      p.Width = 180;
      p.Text = t;
    }
    return b;
  };
  // Of bottom-aligned bars, the one made last sits lowest.
  BarProduto =
      barra("BarProduto", {" Código : 12345678901", " Produto : 123", " Peso : 0000,000", " Data : 00/00/0000"});
  BarQuantidade = barra("BarQuantidade", {" Quantia Pedida : 0000,000", " Quantia Expedida : 0000,000",
                                          " Quantia Mínima : 0000,000", " Quantia Máxima : 0000,000"});

  PlayerErro = ui::New<ui::MediaPlayer>(this, "PlayerErro", this);
  PlayerErro->Visible = false;
  PlayerErro->FileName = "C:\\Work\\Erro.wav";

  PreparaParametroCodigoBarras(Q_ParametoCodigoBarras);
  Q_ParametoCodigoBarras.SetName("Q_ParametoCodigoBarras");
  Q_LocalizaProduto.SetName("Q_LocalizaProduto");
  Q_LocalizaProduto.SetDatabaseName(core::kDataBase);
  Q_LocalizaProduto.SQL().Add("SELECT P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO");
  Q_LocalizaProduto.SQL().Add("  FROM MORVO_VEN.PRODUTO P");
  Q_LocalizaProduto.SQL().Add("  JOIN MORVO_VEN.PRODUTO_EAN E ON E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO");
  // Must name the same escape character that Literal inserts.
  Q_LocalizaProduto.SQL().Add(" WHERE E.CODIGO_EAN LIKE :CODIGO_BARRA ESCAPE '\\'");

  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { FormKeyDown(s, k, sh); };
}

void TF_Mensagem_Expedicao::LocalizaParametros(double campo_chave, std::string_view coluna_relacionada) {
  AbreParametroCodigoBarras(Q_ParametoCodigoBarras, campo_chave, coluna_relacionada);
}

// The code and product lookups run outside the try blocks, so their errors reach the caller;
// weight and date each recover on their own.
void TF_Mensagem_Expedicao::PreencheDadosEtiqueta() {
  const DadosEtiqueta& dados = Dados();
  const std::string& T = dados.etiqueta;
  const double L = static_cast<double>(rtl::Length(T));
  const std::string t = rtl::Trim(T);
  // Zero means that the layout lacks the column, since real positions start at 1.
  auto posicao = [this] {
    return Q_ParametoCodigoBarras.IsEmpty() ? 0 : Q_ParametoCodigoBarras.FieldByName("POSICAO").AsInteger();
  };
  auto digitos = [this] {
    return Q_ParametoCodigoBarras.IsEmpty() ? 0 : Q_ParametoCodigoBarras.FieldByName("QTD_DIGITOS").AsInteger();
  };
  // Reads the position and digit count when called, so it cuts whichever field was located last.
  auto corte = [&] { return rtl::Copy(t, posicao(), digitos()); };

  LocalizaParametros(L, "EAN13");
  const std::string codigo = posicao() == 0 ? std::string() : corte();
  std::string produto;
  // An empty label would turn into the pattern "%", which matches every EAN, so the search is
  // skipped.
  if (!T.empty()) {
    const std::string base = Literal(codigo.empty() ? T : codigo);
    // The ending match is tried first and wins: 2345678901234 finds 12345678901234 before
    // 23456789012349. Without a code in the layout, the whole label is searched.
    for (const std::string& padrao : {"%" + base, base + "%"}) {
      Q_LocalizaProduto.Close();
      Q_LocalizaProduto.ParamByName("CODIGO_BARRA").SetValue(padrao);
      Q_LocalizaProduto.Open();
      if (!Q_LocalizaProduto.IsEmpty()) {
        produto = Q_LocalizaProduto.FieldByName("CODIGO_PRODUTO").AsString();
        break;
      }
    }
    Q_LocalizaProduto.Close();
  }
  BarProduto->Panels(0).Text = " Código : " + codigo;
  BarProduto->Panels(1).Text = " Produto : " + produto;

  double peso = 0;
  try {
    LocalizaParametros(L, "NUMERO_DECIMAIS");
    // The decimals must be read before the query is reopened for the weight. With 3 decimals
    // 012345 gives 12.345; with no such column two are assumed, so 12345 gives 123.45.
    const int decimais = posicao() != 0 ? InteiroOu(corte(), 0) : 2;
    LocalizaParametros(L, "PESO_LIQUIDO");
    peso = rtl::StrToFloat(corte()) / static_cast<float>(std::pow(10.0f, static_cast<float>(decimais)));
  } catch (const std::exception&) {
    peso = 0;
  }
  BarProduto->Panels(2).Text = " Peso : " + rtl::FormatFloat(",0.000", peso);

  try {
    LocalizaParametros(L, "DATA_PRODUCAO");
    rtl::DateTime data;
    const int p = posicao();
    if (p != 0) {
      // Only the start position counts here; the six digits are taken as YYMMDD. 240315 gives
      // 15/03/2024, and 24AA05 falls back to January, but month 13 makes EncodeDate throw and
      // leaves the date blank.
      const int ano = InteiroOu(rtl::Copy(t, p, 2), 1);
      const int mes = InteiroOu(rtl::Copy(t, p + 2, 2), 1);
      const int dia = InteiroOu(rtl::Copy(t, p + 4, 2), 1);
      data = rtl::EncodeDate(AnoCompleto(ano), mes, dia);
    } else {
      data = DataHoraServidor();
    }
    BarProduto->Panels(3).Text = " Data : " + rtl::FormatDateTime("dd/mm/yyyy", data);
  } catch (const std::exception&) {
    BarProduto->Panels(3).Text = " Data :   /  /    ";
  }

  // Labels and quantities are parallel arrays in panel order; change both together.
  static constexpr const char* kRotulos[] = {
      " Quantia Pedida : ", " Quantia Expedida : ", " Quantia Mínima : ", " Quantia Máxima : "};
  const double quantias[] = {dados.pedida, dados.expedida, dados.minima, dados.maxima};
  for (int i = 0; i < 4; ++i)
    BarQuantidade->Panels(i).Text = kRotulos[i] + rtl::FormatFloat(dados.formato, quantias[i]);
}

void TF_Mensagem_Expedicao::FormShow(ui::Component*) { SetActiveControl(PanelMsg); }

void TF_Mensagem_Expedicao::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  // Only Enter closes: an operator at the scale must not wave it away.
  if (key == ui::VK_RETURN) {
    // A zeroed key counts as handled. Setting ModalResult ends ShowModal; Escape is swallowed
    // without setting it, so the window stays open.
    key = 0;
    ModalResult = ui::mrOk;
  } else if (key == ui::VK_ESCAPE) {
    key = 0;
  }
}

void MensagemExpedicao(std::string_view texto, int tamanho_fonte) {
  auto* janela = ui::Create<TF_Mensagem_Expedicao>(&ui::Application::Current());
  // Frees the window on every way out, including an exception from the sound or from ShowModal.
  struct Libera {
    TF_Mensagem_Expedicao* j;
    ~Libera() { j->Free(); }
  } libera{janela};
  janela->ID = 1;
  janela->Height = 180;
  janela->lblMensagem->Font.Size = tamanho_fonte;
  janela->lblMensagem->Caption = std::string(texto);
  janela->lblMensagem->Visible = true;
  janela->PanelMsg->Caption = "";
  janela->PanelMsg->Visible = true;
  try {
    janela->PreencheDadosEtiqueta();
  } catch (const std::exception&) {
    // The message matters more than the label it describes.
  }
  // Has to come before ShowModal, which does not return until the operator closes the window.
  TocaSomErro(*janela->PlayerErro);
  janela->ShowModal();
}
