// Label files of the export layouts: the select list a layout's fields make,
// the label file "etiqueta.txt" written from the formatting query, its
// sending to the label printer, the layout's language and the reprint of the
// user's last box. The labels written at a weighing and at the relabel of a
// read box are in U_ExpedicaoNovoDetalhe_EtiquetaCaixa.cpp.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/U_Erro.h"
#include "core/U_Morvo.h"
#include "devices/U_EtiquetaZPL.h"
#include "platform/io/port_output.h"
#include "platform/io/printing.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

// A column of the data query by its own name, quoted as a name.
std::string ColunaComoNome(const data::Field& c) {
  // An embedded quote is doubled, so a column named A"B comes out as "A""B" and cannot end the
  // quoted name early.
  std::string out = "\"";
  for (char ch : c.FieldName()) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

// A null number counts as 0, so a field without a size or a record order still gives digits for
// the select list.
int InteiroDoCampo(const data::Field& f) { return f.IsNull() ? 0 : f.AsInteger(); }

}  // namespace

void TF_ExpedicaoNovoDetalhe::LigaEtiquetaLayout() {
  B_UltimaEtiqueta->OnClick = [this](ui::Component* s) { B_UltimaEtiquetaClick(s); };
}

// The path follows the process's working folder at the moment of the call. Writer, sender and
// remover each ask for it again, so they mean the same file only while that folder stays the same.
std::string TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta() {
  return (std::filesystem::current_path() / "etiqueta.txt").string();
}

// Gives 0 both for a layout without a language and for an id that finds no layout, so a caller
// cannot tell the two apart.
double TF_ExpedicaoNovoDetalhe::IdiomaLayout(double id_layout) {
  const rtl::Variant v = BuscaValor("MORVO_VEN.LAYOUT_EXP", "ID_IDIOMA", "ID_LAYOUT_EXP", "", rtl::Variant(id_layout));
  return v.IsNull() ? 0 : v.AsDouble();
}

// Looks the columns up once, so the loop over the rows reads the current row through the same
// fields. Build it only after Q_Campos is open. FORMATO is the one column that may be missing
// here, which is why it is kept as a pointer.
TF_ExpedicaoNovoDetalhe::CamposLayout::CamposLayout(const data::DataSet& d)
    : campos(d),
      tipo(d.FieldByName("TIPO")),
      tamanho(d.FieldByName("TAMANHO")),
      registro(d.FieldByName("ORDEM_REGISTRO")),
      conteudo(d.FieldByName("CONTEUDO")),
      formato(d.FindField("FORMATO")) {}

// Looks the columns up again on each call, for callers that add a single field; MontaCamposLayout
// keeps one CamposLayout for all its rows.
bool TF_ExpedicaoNovoDetalhe::MontaColunaLayout() { return MontaColunaLayout(CamposLayout(Q_Campos)); }

// Appends the current field of Q_Campos to TempSQL as one padded column. The result is true for a
// "V" field, whose text comes from the data, and false for fixed text; MontaCamposLayout stores it
// as the flag LinhasEtiqueta later goes by.
bool TF_ExpedicaoNovoDetalhe::MontaColunaLayout(const CamposLayout& campos) {
  const std::string tipo = rtl::Trim(campos.tipo.AsString());
  const std::string tamanho = std::to_string(InteiroDoCampo(campos.tamanho));
  const std::string registro = std::to_string(InteiroDoCampo(campos.registro));
  const std::string conteudo = campos.conteudo.AsString();
  // An empty TempSQL marks the start of a list, so it must be cleared before another layout is
  // built.
  const bool primeiro = TempSQL.empty();
  const bool fixo = tipo != "V";
  // The column's parts, all found before the text grows: a failed lookup
  // leaves it as it was.
  const char* antes = "RPAD(";  // up to the value
  std::string valor;             // the value or the column, quoted
  std::string depois = ", ";     // what follows it up to the size
  std::string grupo = registro;
  if (fixo) {
    valor = rtl::QuotedStr(conteudo);
  } else {
    // Only a column of the data query itself reaches the text.
    const data::Field& c = Q_SQL.FieldByName(rtl::Trim(conteudo));
    // Without a FORMATO column the lookup by name runs here, so its error comes up only for a "V"
    // field and never for a layout of fixed texts.
    const std::string formato =
        rtl::QuotedStr((campos.formato ? *campos.formato : campos.campos.FieldByName("FORMATO")).AsString());
    const data::FieldType t = c.DataType();
    valor = ColunaComoNome(c);
    // The last argument of TO_CHAR makes the comma the decimal sign whatever the session uses:
    // 12.345 under '0000D000' gives "0012,345". TRIM removes the blank TO_CHAR leaves for the
    // sign, which would otherwise take one place of the padded size.
    if (data::IsIntegerType(t) || data::IsFloatType(t) || data::IsExactType(t)) {
      antes = "RPAD(TRIM(TO_CHAR(";
      depois = ", " + formato + ", 'NLS_NUMERIC_CHARACTERS='',.''')), ";
    } else if (data::IsDateTimeType(t)) {
      // The alias of a date that is not first uses the running counter instead of the record: with
      // campo at 42 it becomes X42, and the change of alias makes LinhasEtiqueta start a new line
      // there.
      antes = "RPAD(TO_CHAR(";
      depois = " , " + formato + "), ";
      // A later date field is a group of its own.
      if (!primeiro) grupo = rtl::FloatToStr(campo);
    } else if (!data::IsStringType(t)) {
      // A column of another type, such as a binary one, leaves before TempSQL grows.
      // MontaCamposLayout sees the unchanged length and stores no flag for it.
      return !fixo;
    }
  }
  if (primeiro)
    TempSQL = "SELECT /*PRG #7843*/ ";
  else
    TempSQL += fixo ? ", \r" : ", ";
  // Fixed text AB of size 5 in record 1 ends up as RPAD('AB', 5) AS X1. RPAD also cuts, so a value
  // longer than its size loses its end.
  TempSQL += antes;
  TempSQL += valor;
  TempSQL += depois;
  TempSQL += tamanho;
  TempSQL += ") AS X";
  TempSQL += grupo;
  return !fixo;
}

// Appends the fields of one layout to TempSQL in the order Q_Campos gives them. An error from a
// field's lookup goes on to the caller with TempSQL partly filled; EscreveArquivoEtiqueta clears
// it then.
void TF_ExpedicaoNovoDetalhe::MontaCamposLayout(double id_layout) {
  Q_Campos.Close();
  Q_Campos.ParamByName("id_layout_exp").SetAsFloat(id_layout);
  Q_Campos.Open();
  // ValoresLayout and TempSQL grow together, flag i belonging to column i of the select list, so
  // both have to start afresh at the same time.
  if (TempSQL.empty()) ValoresLayout.clear();
  std::optional<CamposLayout> campos;
  for (Q_Campos.First(); !Q_Campos.Eof(); Q_Campos.Next()) {
    if (!campos) campos.emplace(Q_Campos);
    // The length tells whether the field added a column. A flag stored for a skipped field would
    // shift the flags of the columns after it, and values would be taken for template text.
    const size_t antes = TempSQL.size();
    const bool valor = MontaColunaLayout(*campos);
    if (TempSQL.size() != antes) ValoresLayout.push_back(valor);
    // Skipped fields count as well, so the number in a date's alias follows the field's place in
    // the layout and not its place in the select list.
    campo += 1;
  }
}

// Joins neighbouring columns of the same alias into one line and starts a new line where the alias
// changes. Columns X1, X1, X2 holding "a ", "b" and " c " give "a b" and "c". Without rows the
// result is empty.
std::string TF_ExpedicaoNovoDetalhe::LinhasEtiqueta(data::DataSet& formatacao,
                                                    const std::function<void(std::string&)>& ajusta,
                                                    const std::vector<bool>& valores) {
  std::string linhas, texto, anterior, fim;
  bool primeiro = true;
  MontagemZPL montagem;
  // A flagged column goes in as a value and the others as template, which keeps data apart from
  // the label's own commands. A column beyond the end of the flags counts as template, so a call
  // without flags treats all columns that way.
  auto toma = [&](int i, const data::Field& f) {
    if (static_cast<size_t>(i) < valores.size() && valores[static_cast<size_t>(i)])
      montagem.Valor(f.AsString(), texto);
    else
      montagem.Modelo(f.AsString(), texto);
  };
  // The text and the group carry over from one row to the next.
  for (formatacao.First(); !formatacao.Eof(); formatacao.Next()) {
    for (int i = 0; i < formatacao.FieldCount(); ++i) {
      const data::Field& f = formatacao.Fields(i);
      const std::string& nome = f.FieldName();
      // Only the part before an underscore names the group: X1 and X1_1 belong to the same line.
      const std::string grupo = nome.substr(0, nome.find('_'));
      // The very first column sets the group itself, otherwise the output would begin with a blank
      // line.
      if (primeiro) {
        anterior = grupo;
        primeiro = false;
      }
      if (grupo != anterior) {
        linhas += rtl::Trim(texto) + "\r\n";
        // The line end goes through the same assembler so that it sees the text in full order;
        // what lands in fim is not used, as linhas gets its own line end.
        montagem.Modelo("\r\n", fim);
        texto.clear();
      }
      toma(i, f);
      // The callback receives the whole line gathered so far, not just the column added last.
      if (ajusta) ajusta(texto);
      anterior = grupo;
    }
    // The row's last line has no change of alias after it and is written here. The text is not
    // cleared: rows "r1" and "r2" of a single group give "r1" and then "r1r2".
    linhas += rtl::Trim(texto) + "\r\n";
    montagem.Modelo("\r\n", fim);
  }
  return linhas;
}

// Acts only when the main form exists and has a scale file set; otherwise the button stays as it
// is.
void TF_ExpedicaoNovoDetalhe::DesligaArquivoBalanca() {
  if (!F_ExpedicaoNovo || F_ExpedicaoNovo->arquivo_balanca.empty()) return;
  b_Liga->Enabled = false;
  b_Liga->StateOn = false;
}

// Needs Q_SQL open on the label's data and Q_Arquivos on the layout, whose description goes into
// the error message. The result tells whether the data query had a row, and the reprint deletes
// the file when it had none.
bool TF_ExpedicaoNovoDetalhe::EscreveArquivoEtiqueta(double id_layout, std::string_view sem_campos,
                                                     const std::vector<std::pair<std::string, rtl::Variant>>& valores,
                                                     bool aborta) {
  const std::string arquivo = ArquivoEtiqueta();
  // Opening empties the file at once, so lines of an earlier label cannot remain behind those of
  // this one.
  std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
  if (!saida) throw rtl::Exception("Não foi possível criar o arquivo " + arquivo);
  TempSQL.clear();
  try {
    MontaCamposLayout(id_layout);
  } catch (...) {
    saida.close();
    // With an error code the removal cannot throw, so the caller still gets the exception that
    // stopped the layout.
    std::error_code e;
    std::filesystem::remove(arquivo, e);
    TempSQL.clear();
    throw;
  }
  const std::string dados = Q_SQL.SQL().Text();
  Q_SQL2.Close();
  // The formatting query wraps the data query as its inner select. A layout that gave no column
  // uses the caller's sem_campos as its whole select list.
  Q_SQL2.SQL().SetText((TempSQL.empty() ? std::string(sem_campos) : TempSQL + "  ") + " FROM (" + dados + ")");
  TempSQL.clear();
  // Mostly the data row's own values; the rest as the data query had them.
  data::Params& ps = Q_SQL2.Params();
  // The inner query brings its parameters along, so they have to be bound a second time. Three
  // passes follow, each overwriting the one before: the data query's parameters, the data row's
  // columns, the caller's valores.
  for (int i = 0; i < ps.Count(); ++i) {
    data::Param& p = ps[i];
    if (data::Param* d = Q_SQL.Params().FindParam(p.Name())) p.SetValue(d->Value());
  }
  if (!Q_SQL.IsEmpty()) {
    // The box number comes from the column ETIQUETA, as the names differ; the names in the list
    // below match on both sides and are skipped where either side lacks them.
    if (data::Param* p = ps.FindParam("NUMERO_CAIXA")) p->SetValue(Q_SQL.FieldByName("ETIQUETA").Value());
    for (const char* nome : {"DATA_PRODUCAO", "PESO", "NUMERO_LOTE", "DATA_VALIDADE", "QUANTIDADE", "CODIGO_PRODUTO",
                             "TARA_CAIXA", "SEQUENCIAL_PRODUTO", "CLIENTE"})
      if (data::Param* p = ps.FindParam(nome))
        if (const data::Field* c = Q_SQL.FindField(nome)) p->SetValue(c->Value());
  }
  for (const auto& [nome, valor] : valores)
    if (data::Param* p = ps.FindParam(nome)) p->SetValue(valor);
  try {
    Q_SQL2.Open();
  } catch (const std::exception&) {
    // Without aborta the database error goes on unchanged. With it the operator gets the layout's
    // name, the scale button may be switched off, and the silent abort stops the callers too.
    if (!aborta) throw;
    saida.close();
    ui::MessageDlg(
        "Erro ao formatar campo do arquivo! Verifique Lay-Out de "
        "Exportação : " +
            Q_Arquivos.FieldByName("DESCRICAO").AsString() + "'!'",
        ui::MsgDlgType::Error, ui::mbOK);
    DesligaArquivoBalanca();
    rtl::Abort();
  }
  saida << rtl::Utf8ToCp1252(LinhasEtiqueta(Q_SQL2, nullptr, ValoresLayout));
  // Closing before the check matters: buffered text may reach the disk only here, and a full disk
  // would show up no earlier.
  saida.close();
  if (!saida) throw rtl::Exception("Não foi possível gravar o arquivo " + arquivo);
  return !Q_SQL.IsEmpty();
}

// Gives 0 when printing is off or the text was sent, and otherwise a system error number. Printer
// and port failures are shown to the operator and returned, not thrown.
int TF_ExpedicaoNovoDetalhe::EnviaArquivoImpressora(std::string_view arquivo, std::string_view porta) {
  if (vNaoImprimirEtiqueta) return 0;
  const std::string nome(arquivo);
  errno = 0;
  if (access(nome.c_str(), F_OK) == 0) {
    errno = 0;
    std::string texto;
    std::ifstream in(nome, std::ios::binary);
    if (!in) {
      const int erro = errno;
      MostraMensagemExpedicao("Problemas ao acessar o arquivo de impressão \"" + nome + "\"!", 18);
      return erro;
    }
    std::string linha;
    // The lines are joined without their ends: "^XA", "^FDCaixa" and "^XZ" go out as
    // "^XA^FDCaixa^XZ" with one line end after it. A file of empty lines leaves nothing to send.
    while (std::getline(in, linha)) {
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      texto += linha;
    }
    if (in.bad()) {
      const int erro = errno;
      MostraMensagemExpedicao("Problemas ao ler o arquivo de impressão \"" + nome + "\"!", 18);
      return erro;
    }
    if (!texto.empty()) {
      const std::string p(porta);
      int erro = 0;
      try {
        // TSPRN stands for the print server's default printer; another name is opened as a port.
        if (p == "TSPRN") {
          io::PrinterTextDevice impressora(ServidorImpressao(), "etiqueta");
          impressora.WriteLine(texto);
          impressora.Close();
        } else {
          io::PortOutput saida;
          saida.Open(p);
          // A failed write still closes the output (the object does on
          // leaving).
          saida.Write(texto + "\r\n");
          saida.Close();
        }
        erro = 0;
      } catch (const io::PortError& falha) {
        // A refused name leaves no system error of its own.
        erro = errno != 0 ? errno : EINVAL;
        switch (falha.Step()) {
          case io::PortStep::Naming:
            MostraMensagemExpedicao("Problemas ao abrir conexão com a porta " + p + " da impressora !", 18);
            break;
          case io::PortStep::Opening:
            MostraMensagemExpedicao("Problemas ao abrir a porta " + p + " da impressora !", 18);
            break;
          case io::PortStep::Writing:
            MostraMensagemExpedicao("Problemas ao enviar dados para a impressora !", 18);
            break;
          case io::PortStep::Closing:
            MostraMensagemExpedicao("Problemas ao fechar a conexão com a impressora !", 18);
            break;
        }
      } catch (const io::PrintError& falha) {
        erro = errno;
        // The default printer takes the whole text when the job closes.
        switch (falha.Step()) {
          case io::PrintStep::Open:
          case io::PrintStep::CreateJob:
            MostraMensagemExpedicao("Problemas ao abrir a porta " + p + " da impressora !", 18);
            break;
          case io::PrintStep::Transfer:
            MostraMensagemExpedicao("Problemas ao enviar dados para a impressora !", 18);
            break;
          case io::PrintStep::Schedule:
            MostraMensagemExpedicao("Problemas ao fechar a conexão com a impressora !", 18);
            break;
        }
      }
      return erro;
    }
  }
  // For a missing file this is the error access left, returned without a message.
  return errno;
}

namespace {

using Valores = std::vector<std::pair<std::string, rtl::Variant>>;

// Without an open order the label's order columns are bound as null instead of failing, so a label
// can be made with no order selected.
rtl::Variant DoPedido(const TF_ExpedicaoNovoDetalhe& f, const char* coluna) {
  const data::DataSet& p = f.Q_Pedidos;
  if (!p.Active() || p.IsEmpty()) return rtl::Variant::Null();
  return p.FieldByName(coluna).Value();
}

}  // namespace

std::string TF_ExpedicaoNovoDetalhe::CodigoFabrica() {
  if (Q_LinhaProducao.IsEmpty()) return "";
  return rtl::Trim(Q_LinhaProducao.FieldByName("CODIGO_FABRICA").AsString());
}

// Eight digits of box number followed by three of factory code: "1234" with factory "7" gives
// "00001234007". An empty factory code raises a conversion error, so ReimprimeUltimaEtiqueta tests
// for it first.
std::string TF_ExpedicaoNovoDetalhe::NumeroCaixaEtiqueta(std::string_view numero) {
  const std::string fabrica = CodigoFabrica();
  double n = 0, codigo = 0;
  if (!rtl::TryStrToFloat(rtl::Trim(numero), n))
    throw rtl::EConvertError("'" + std::string(numero) + "' is not a valid floating point value");
  if (!rtl::TryStrToFloat(fabrica, codigo))
    throw rtl::EConvertError("'" + fabrica + "' is not a valid floating point value");
  return rtl::FormatFloat("00000000", n) + rtl::FormatFloat("000", codigo);
}

// On success Q_Arquivos is left open on the product's layout, ready for the caller's loop. On
// false it is not touched and the operator has already been told.
bool TF_ExpedicaoNovoDetalhe::LayoutProdutoAtivo(std::string_view codigo_produto, std::string_view inativo) {
  Q_Layout.Close();
  Q_Layout.ParamByName("codigo_produto").SetAsString(std::string(codigo_produto));
  Q_Layout.Open();
  const data::Field& ativo = Q_Layout.FieldByName("LAYOUT_ATIVO");
  // A product without a layout, a null flag and a zero flag all count as inactive.
  if (Q_Layout.IsEmpty() || ativo.IsNull() || ativo.AsInteger() == 0) {
    MostraMensagemExpedicao("O Layout (" + Q_Layout.FieldByName("ID_LAYOUT_EXP").AsString() +
                                ") parametrizado no Material, " + std::string(inativo) +
                                " \"Inativo\", alterar o Layout no cadastro de Materiais!",
                            20, true);
    return false;
  }
  Q_Arquivos.Close();
  Q_Arquivos.ParamByName("id_layout_exp").SetAsFloat(Q_Layout.FieldByName("ID_LAYOUT_EXP").AsFloat());
  Q_Arquivos.Open();
  return true;
}

void TF_ExpedicaoNovoDetalhe::MensagemCodigoFabrica() {
  MostraMensagemExpedicao(
      "\r\nÉ necessário parametrizar o Código de Fábrica no Cadastro de Linha "
      "de Produção (Linha: " +
          (Q_LinhaProducao.IsEmpty() ? std::string() : Q_LinhaProducao.FieldByName("DESCRICAO").AsString()) + ")! ",
      20, true);
}

// Must run before EscreveArquivoEtiqueta, which takes both the text and the row of Q_SQL. Values
// whose parameter the label query lacks are passed over, so one list serves differing queries.
void TF_ExpedicaoNovoDetalhe::AbreDadosEtiqueta(const std::vector<std::pair<std::string, rtl::Variant>>& valores) {
  Q_SQL.Close();
  // The company's own label query as it stands; its parameters bound where it
  // has them.
  Q_SQL.SQL().SetText(Q_CarneComOsso.SQL().Text());
  for (const auto& [nome, valor] : valores)
    if (data::Param* p = Q_SQL.Params().FindParam(nome)) p->SetValue(valor);
  Q_SQL.Open();
}

// Expects Q_UltimaEtiqueta open on the box to print again, and makes and sends one file for each
// row of Q_Arquivos.
void TF_ExpedicaoNovoDetalhe::ReimprimeUltimaEtiqueta() {
  const data::DataSet& u = Q_UltimaEtiqueta;
  if (!LayoutProdutoAtivo(u.FieldByName("CODIGO_PRODUTO").AsString(), "encontrasse")) return;
  for (Q_Arquivos.First(); !Q_Arquivos.Eof(); Q_Arquivos.Next()) {
    const std::string fabrica = CodigoFabrica();
    if (fabrica.empty()) {
      MensagemCodigoFabrica();
      break;
    }
    bool dados = true;
    try {
      // Under version 2 the stored number is used as it stands. Otherwise it is built again from
      // its numeric value: "00000000001" at factory "001" becomes "00000001001".
      numero_etiqueta = F_ExpedicaoNovo->versao_controle_estoque == 2
                            ? u.FieldByName("NUMERO_CAIXA").AsString()
                            : NumeroCaixaEtiqueta(u.FieldByName("NUMERO_CAIXA").AsString());
      const double peso_caixa = u.FieldByName("PESO").AsFloat();
      // Box values come from the stored row, but the lot is the one now on the screen. The gross
      // weight is the stored weight plus TARA_TOTAL.
      const Valores v = {
          {"NUMERO_CAIXA", rtl::Variant(numero_etiqueta)},
          {"CODIGO_EMPRESA", EmpresaAtual()},
          {"DATA_PRODUCAO", u.FieldByName("DATA_PRODUCAO").Value()},
          {"DATA_VALIDADE", u.FieldByName("DATA_VALIDADE").Value()},
          {"PESO", rtl::Variant(peso_caixa)},
          {"NUMERO_LOTE", rtl::Variant(NumEdit1->Value())},
          {"QUANTIDADE", u.FieldByName("QUANTIDADE").Value()},
          {"CODIGO_PRODUTO", u.FieldByName("CODIGO_PRODUTO").Value()},
          {"TARA_EMBALAGEM", u.FieldByName("TARA_EMBALAGEM").Value()},
          {"TARA_CAIXA", u.FieldByName("TARA_CAIXA").Value()},
          {"PESO_BRUTO", rtl::Variant(peso_caixa + u.FieldByName("TARA_TOTAL").AsFloat())},
          {"PESO_LIQUIDO", rtl::Variant(peso_caixa)},
          {"SEQUENCIAL_PRODUTO", u.FieldByName("SEQUENCIAL_PRODUTO").Value()},
          {"CLIENTE", DoPedido(*this, "CODIGO_CLIENTE")},
          {"CODIGO_FABRICA", rtl::Variant(fabrica)},
          {"PRODUTO_SIMILAR", rtl::Variant(0)},
          {"SEQUENCIAL_PRODUTO_SIMILAR", rtl::Variant(0)},
          {"ORDEM_CARREGAMENTO", DoPedido(*this, "ORDEM_CARREGAMENTO")},
      };
      AbreDadosEtiqueta(v);
      // The packaging tare is taken from the row AbreDadosEtiqueta has just opened, and being in
      // valores it replaces the value bound earlier.
      dados = EscreveArquivoEtiqueta(
          Q_Arquivos.FieldByName("ID_LAYOUT_EXP").AsFloat(), "SELECT /*PRG #7843*/ NULL LINHA",
          {{"TARA_EMBALAGEM", Q_SQL.IsEmpty() ? rtl::Variant::Null() : Q_SQL.FieldByName("PESO_EMBALAGEM").Value()}},
          true);
      EnviaArquivoImpressora(ArquivoEtiqueta(), F_ExpedicaoNovo->porta_impressora);
    } catch (const rtl::EAbort&) {
      // An abort has already shown its message, so it must pass the handler below, which would
      // show two more.
      throw;
    } catch (const std::exception& e) {
      MostraMensagemExpedicao("Não foi possível ler o código de barras: " + CodBarra, 28, true);
      ui::MessageDlg(std::string("Mensagem Técnica: ") + e.what(), ui::MsgDlgType::Error, ui::mbOK);
    }
    if (!dados) {
      std::error_code e;
      std::filesystem::remove(ArquivoEtiqueta(), e);
    }
  }
}

// Tare and lot are tested before the query runs, so a refusal for either leaves Q_UltimaEtiqueta
// as it was.
void TF_ExpedicaoNovoDetalhe::B_UltimaEtiquetaClick(ui::Component*) {
  if (!B_UltimaEtiqueta->Enabled) return;
  // Each refusal also switches off the scale button, where a scale file is set, and drops the
  // barcode read so far.
  auto recusa = [this](const char* texto) {
    MostraMensagemExpedicao(texto, 28);
    DesligaArquivoBalanca();
    CodBarra.clear();
  };
  if (NumEdit2->Value() == 0) return recusa("Informe a Tara !");
  if (NumEdit1->Value() == 0) return recusa("Informe o Lote !");
  Q_UltimaEtiqueta.Close();
  Q_UltimaEtiqueta.ParamByName("codigo_empresa").SetAsInteger(EmpresaAtual().AsInteger());
  Q_UltimaEtiqueta.ParamByName("usuario").SetAsString(UsuarioAtual());
  Q_UltimaEtiqueta.Open();
  if (Q_UltimaEtiqueta.IsEmpty()) return recusa("Etiqueta Inexistente !");
  ReimprimeUltimaEtiqueta();
}
