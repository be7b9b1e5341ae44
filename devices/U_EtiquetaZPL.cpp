/*
 * Prints ZPL labels from layouts kept in the database. ImprimirEtiquetaZPL loads a layout, picks
 * its template by printer resolution, binds the caller's parameters to the data query, then fills
 * a copy of the template for each row, sends it and marks the layout as used. Filling goes through
 * SubstituirCampoZPL, whose MontagemZPL feeds template and value characters, in output order, to
 * one LeituraZPL, so a value is judged by the command state where it lands. EnviarParaImpressora
 * chooses between a raw CUPS job, a text device and a port. SaldoItemRastreado stands apart and
 * computes the balance of a tracked receipt item.
 */
#include "devices/U_EtiquetaZPL.h"

#include <cctype>
#include <memory>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "core/settings.h"
#include "platform/data/query.h"
#include "platform/io/port_output.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

// The list owns Value from here on, so the caller must not delete it. The result is the new
// entry's index, 0 for the first.
int TParametrosEtiquetaList::Add(PParametrosEtiqueta Value) {
  itens_.emplace_back(Value);
  return Count() - 1;
}

PParametrosEtiqueta TParametrosEtiquetaList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) throw rtl::Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return itens_[static_cast<size_t>(Index)].get();
}

// Linear search that ignores case; with duplicate names the first one added wins. Null means
// absent, which ImprimirEtiquetaZPL tests before it binds anything.
PParametrosEtiqueta TParametrosEtiquetaList::GetParam(std::string_view ParamName) const {
  for (const auto& p : itens_)
    if (rtl::SameText(p->nome, ParamName)) return p.get();
  return nullptr;
}

io::CupsClient ServidorImpressao() { return io::CupsClient(core::PrintServerSetting()); }

namespace {

// The station's printer resolution; "1" when the station has no row or no
// code (a null code is the station without a setting, not a new code).
std::string ResolucaoDaEstacao() {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("SELECT RESOLUCAO_IMPRESSORA_ZEBRA FROM MORVO_PCP.PARAMETRO_BALANCA");
  q.SQL().Add(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ESTACAO = :ESTACAO");
  q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
  q.ParamByName("ESTACAO").SetAsString(NomeTerminal());
  q.Open();
  if (q.IsEmpty() || q.Fields(0).IsNull()) return "1";
  return rtl::Trim(q.Fields(0).AsString());
}

struct Resolucao {
  const char* codigo;
  const char* coluna;
  const char* dpi;
};
// Maps a resolution code to the template column and to the dpi shown in messages: "2" reads
// LAYOUT_ETIQUETA_300DPI and reports 300. A new code needs its column in the layout SELECT too.
constexpr Resolucao kResolucoes[] = {
    {"1", "LAYOUT_ETIQUETA", "203"},
    {"2", "LAYOUT_ETIQUETA_300DPI", "300"},
    {"3", "LAYOUT_ETIQUETA_600DPI", "600"},
};

}  // namespace

// What a ZPL printer makes of a label so far: its two command prefixes,
// whether the text is a field's data and the field's hexadecimal indicator.
class LeituraZPL {
 public:
  // Whether `c`, here, would start a command or a hexadecimal escape, or
  // finish one the label left open (its name or its one-character setting).
  bool Especial(char c) const {
    return Aberto() || c == '^' || c == '~' || c == formato_ || c == controle_ || (DadoHex() && c == hex_);
  }
  // Open means that the next character belongs to a command, as its prefix letter, its name or its
  // setting, whatever that character is.
  bool Aberto() const { return estado_ != Estado::Texto; }
  bool DadoHex() const { return estado_ == Estado::Texto && dado_ && hex_ != 0; }
  char Hex() const { return hex_; }

  // Advances by one output character. For "^FH^FD", the second '^' arrives in ParametroHex, sets
  // the indicator to '_' and then still starts FD as a prefix, leaving hexadecimal field data
  // open.
  void Ler(char c) {
    switch (estado_) {
      case Estado::Prefixo:
        // The cast matters: toupper is undefined for a negative char, which accented bytes can be.
        letra_ = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        estado_ = Estado::Nome;
        return;
      case Estado::Nome:
        Comando(letra_, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        return;
      case Estado::ParametroHex:
        estado_ = Estado::Texto;
        if (c != formato_ && c != controle_) {
          hex_ = c;
          return;
        }
        // No indicator was given, so '_' applies. The break, unlike the returns around it, lets
        // the same character be read below as a prefix.
        hex_ = '_';
        break;
      case Estado::ParametroFormato:
        formato_ = c;
        estado_ = Estado::Texto;
        return;
      case Estado::ParametroControle:
        controle_ = c;
        estado_ = Estado::Texto;
        return;
      case Estado::Texto:
        break;
    }
    if (c == formato_) {
      dado_ = false;
      formatoAtual_ = true;
      estado_ = Estado::Prefixo;
    } else if (c == controle_) {
      // Unlike the format prefix, this one leaves dado_ alone, so field data continues after a
      // control command.
      formatoAtual_ = false;
      estado_ = Estado::Prefixo;
    }
  }

 private:
  enum class Estado { Texto, Prefixo, Nome, ParametroHex, ParametroFormato, ParametroControle };

  void Comando(char a, char b) {
    estado_ = Estado::Texto;
    // The prefix changes CC and CT count under either prefix; the field commands below count only
    // under the format prefix.
    if (a == 'C' && b == 'C') {
      estado_ = Estado::ParametroFormato;
    } else if (a == 'C' && b == 'T') {
      estado_ = Estado::ParametroControle;
    } else if (formatoAtual_ && a == 'F' && b == 'S') {
      hex_ = 0;
    } else if (formatoAtual_ && a == 'F' && (b == 'D' || b == 'V')) {
      dado_ = true;
    } else if (formatoAtual_ && a == 'F' && b == 'H') {
      estado_ = Estado::ParametroHex;
    }
  }

  Estado estado_ = Estado::Texto;
  char formato_ = '^', controle_ = '~';
  char hex_ = 0;  // the field's ^FH indicator; 0 without one
  char letra_ = 0;
  bool formatoAtual_ = true;
  bool dado_ = false;
};


MontagemZPL::MontagemZPL() : leitura_(std::make_unique<LeituraZPL>()) {}
// Defined here because unique_ptr needs the complete LeituraZPL to destroy it.
MontagemZPL::~MontagemZPL() = default;

// Template text is copied unchanged, but must still be read: the state it leaves decides how the
// next Valor is written. Calls must therefore follow output order.
void MontagemZPL::Modelo(std::string_view texto, std::string& saida) {
  saida.append(texto);
  for (char c : texto) leitura_->Ler(c);
}

// Writes a value so that it cannot start or finish a command. Under ^FH_ a '^' becomes "_5E"; in
// plain field data "A^B" becomes "A B".
void MontagemZPL::Valor(std::string_view valor, std::string& saida) {
  auto escreve = [&](char c) {
    saida += c;
    leitura_->Ler(c);
  };
  // Char by char, each judged where it lands.
  for (char c : valor) {
    if (!leitura_->Especial(c)) {
      escreve(c);
    } else if (leitura_->DadoHex()) {
      static constexpr char kDigitos[] = "0123456789ABCDEF";
      // Unsigned, so that bytes above 0x7F give digit indexes from 0 to 15 instead of negative
      // ones.
      const auto u = static_cast<unsigned char>(c);
      for (char h : {leitura_->Hex(), kDigitos[u >> 4], kDigitos[u & 15]}) escreve(h);
    } else if (leitura_->Aberto() || !leitura_->Especial(' ')) {
      escreve(' ');
    }
  }
}

std::string SubstituirCampoZPL(std::string_view etiqueta, std::string_view marca, std::string_view valor) {
  if (marca.empty()) return std::string(etiqueta);
  // Case folding keeps byte lengths: offsets in the folded copies are
  // offsets in the label.
  const std::string palheiro = rtl::AnsiUpperCase(etiqueta), agulha = rtl::AnsiUpperCase(marca);
  MontagemZPL montagem;
  std::string saida;
  saida.reserve(etiqueta.size() + valor.size());
  size_t i = 0;
  // With the label "^FD<<NOME>>^FS" and the mark "<<NOME>>", at is 3 and i becomes 11, so "^FS" is
  // the tail. The search runs on the original label, so a mark inside the inserted value is not
  // expanded by this call.
  for (size_t at = palheiro.find(agulha); at != std::string::npos; at = palheiro.find(agulha, i)) {
    montagem.Modelo(etiqueta.substr(i, at - i), saida);
    montagem.Valor(valor, saida);
    i = at + marca.size();
  }
  montagem.Modelo(etiqueta.substr(i), saida);
  return saida;
}

bool ImprimirEtiquetaZPL(TParametrosEtiquetaList* parametros, std::string_view portaImpressora,
                         std::string_view sqlDados, double idLayout, std::string_view resolucao) {
  const std::string id = rtl::FloatToStr(idLayout);
  // An explicit resolution wins; the station's setting is queried only when the caller passes
  // none.
  const std::string r = resolucao.empty() ? ResolucaoDaEstacao() : std::string(resolucao);

  data::Query layout(core::Databases());
  layout.SetDatabaseName(core::kDataBase);
  layout.SQL().Add("SELECT SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300DPI, LAYOUT_ETIQUETA_600DPI");
  layout.SQL().Add("  FROM MORVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP AND NOVO_LAYOUT = 1");
  layout.ParamByName("ID_LAYOUT_EXP").SetAsFloat(idLayout);
  layout.Open();
  if (layout.IsEmpty()) throw rtl::Exception("Layout Etiqueta (" + id + ") não localizado. Por favor verifique.");
  const std::string sqlLayout = layout.FieldByName("SQL").AsString();
  if (rtl::Trim(sqlLayout).empty())
    throw rtl::Exception("O campo Comando SQL do Layout Etiqueta (" + id + ") está vazio. Por favor verifique.");
  const Resolucao* escolhida = nullptr;
  for (const Resolucao& c : kResolucoes)
    if (r == c.codigo) escolhida = &c;
  // Any other code would print empty labels and still mark the layout used.
  if (!escolhida)
    throw rtl::Exception("Resolução de impressora (" + r + ") não prevista para o Layout Etiqueta (" + id +
                         "). Por favor verifique.");
  const std::string modelo = layout.FieldByName(escolhida->coluna).AsString();
  if (rtl::Trim(modelo).empty())
    throw rtl::Exception("O campo Código ZPL " + std::string(escolhida->dpi) + " dpi do Layout Etiqueta (" + id +
                         ") está vazio. Por favor verifique.");

  data::Query dados(core::Databases());
  dados.SetDatabaseName(core::kDataBase);
  // The caller's SQL replaces the layout's, yet the layout's own SQL must be filled in even then,
  // since the check above has already run.
  dados.SQL().SetText(sqlDados.empty() ? std::string_view(sqlLayout) : sqlDados);
  data::Params& params = dados.Params();
  // Every parameter name is checked before any is bound. A null list is accepted only when the SQL
  // has no parameters, and the loop below can use GetParam's result without a test.
  for (int i = 0; i < params.Count(); ++i)
    if (!parametros || !parametros->GetParam(params[i].Name()))
      throw rtl::Exception("Parâmetro (" + params[i].Name() + ") informado no SQL do Layout de Etiqueta (" + id +
                           ") não previsto na Rotina de Impressão");
  for (int i = 0; i < params.Count(); ++i) {
    data::Param& p = params[i];
    PParametrosEtiqueta e = parametros->GetParam(p.Name());
    try {
      p.SetDataType(e->tipoDados);
      p.SetValue(e->valor);
      p.BindValue();
    } catch (const std::exception&) {
      throw rtl::Exception("Atenção Problemas no parâmetro " + p.Name() + " com valor " + e->valor.AsString() +
                           " e tipo de dados " + std::to_string(static_cast<int>(e->tipoDados)));
    }
  }
  dados.Open();
  bool unicode = false;
  for (; !dados.Eof(); dados.Next()) {
    // Each row starts from the untouched template, since replacing consumes the marks.
    std::string etiqueta = modelo;
    for (int c = 0; c < dados.FieldCount(); ++c) {
      const data::Field& campo = dados.Fields(c);
      // Recognised only as the column's name is written, replaced in any case.
      const std::string marca = "<<" + campo.DisplayName() + ">>";
      // A value never brings printer commands of its own.
      if (etiqueta.find(marca) != std::string::npos) etiqueta = SubstituirCampoZPL(etiqueta, marca, campo.AsString());
      // "<<UNICODE X>>" does not contain "<<X>>", so the plain replacement above leaves this mark
      // in place.
      const std::string marcaUnicode = "<<UNICODE " + campo.DisplayName() + ">>";
      if (etiqueta.find(marcaUnicode) != std::string::npos) {
        etiqueta = SubstituirCampoZPL(etiqueta, marcaUnicode, HexParaTexto(campo.AsString()));
        unicode = true;
      }
    }
    EnviarParaImpressora(etiqueta, portaImpressora, unicode);
    // Marked only after the send returns: a failed send throws first, though labels of earlier
    // rows have already gone out.
    SetaDataUtilizacaoLayout(core::kDataBase, idLayout);
  }
  return true;
}

void EnviarParaImpressora(std::string_view texto, std::string_view portaImpressora, bool) {
  // A blank label is skipped without touching the printer and is not an error.
  if (rtl::Trim(texto).empty()) return;
  try {
    // "GENERIC" matches in any case, "TSPRN" only in capitals; any other text is opened as a port
    // name.
    if (rtl::UpperCase(portaImpressora) == "GENERIC") {
      ImprimirSpoolerRaw("Generic", texto);
    } else if (portaImpressora == "TSPRN") {
      io::PrinterTextDevice impressora(ServidorImpressao());
      impressora.WriteLine(texto);
      impressora.Close();
    } else {
      io::PortOutput porta;
      porta.Open(portaImpressora);
      porta.Write(texto);
      porta.Write("\r\n");
      porta.Close();
    }
  } catch (const std::exception&) {
    // One message naming the port replaces the cause, including the text of a missing printer from
    // ImprimirSpoolerRaw.
    throw rtl::Exception("Problemas ao abrir conexão com a porta " + std::string(portaImpressora) + " da impressora !");
  }
}

void ImprimirSpoolerRaw(std::string_view parteNome, std::string_view texto) {
  io::CupsClient cups = ServidorImpressao();
  const std::string parte = rtl::AnsiUpperCase(parteNome);
  std::string impressora;
  // The first installed printer whose name contains the part, ignoring case, is taken, so the
  // order of the CUPS list decides between several matches.
  for (const std::string& nome : cups.Printers())
    if (rtl::AnsiUpperCase(nome).find(parte) != std::string::npos) {
      impressora = nome;
      break;
    }
  // Never the printer that happens to be current: raw ZPL on an office
  // printer, or a label counted as printed that never was.
  if (impressora.empty())
    throw rtl::Exception("Nenhuma impressora instalada tem \"" + std::string(parteNome) + "\" no nome");
  cups.SubmitBytes(impressora, "Spooler Document Name", io::kRawFormat, texto);
}

TRastreioOrigem SaldoItemRastreado(double idRastreio) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("SELECT r.id_recepcao_produto, r.data_recepcao, i.id_recepcao_item_rastreado,");
  // A lot with a receipt item counts as received. Without one, it counts as produced if it has
  // id_tabela_pcp and no return item; otherwise it adds to neither sum.
  q.SQL().Add("       SUM(CASE WHEN l.id_item_recepcao_produto IS NOT NULL THEN l.peso ELSE 0 END) RECEBIDO,");
  q.SQL().Add("       SUM(CASE WHEN l.id_item_recepcao_produto IS NULL AND l.id_tabela_pcp IS NOT NULL");
  q.SQL().Add("                 AND l.id_item_lote_devolucao IS NULL THEN l.peso ELSE 0 END) PRODUZIDO,");
  q.SQL().Add("       pr.codigo_unidade_medida");
  q.SQL().Add("  FROM MORVO_PCP.RECEPCAO_ITEM_RASTREADO i");
  q.SQL().Add("  JOIN MORVO_VEN.RECEPCAO_PRODUTO r ON r.id_recepcao_produto = i.id_recepcao_produto");
  q.SQL().Add("  JOIN MORVO_VEN.PRODUTO pr ON pr.sequencial_produto = i.sequencial_produto");
  q.SQL().Add("  JOIN MORVO_PCP.LOTE_ENTRADA l ON l.id_rastreio_origem = i.id_recepcao_item_rastreado");
  q.SQL().Add(" WHERE i.id_recepcao_item_rastreado = :ID AND NVL(i.ignorar_recepcao, 0) = 0");
  q.SQL().Add(
      " GROUP BY r.id_recepcao_produto, r.data_recepcao, i.id_recepcao_item_rastreado, pr.codigo_unidade_medida");
  q.ParamByName("ID").SetAsFloat(idRastreio);
  q.Open();
  TRastreioOrigem o;
  // The joins are inner, so an item without lots, like an unknown or ignored one, yields the
  // default result.
  if (q.IsEmpty()) return o;
  // Fields are read by position, so these indexes must follow the SELECT order.
  o.idOrdemRecebimento = q.Fields(0).AsFloat();
  if (!q.Fields(1).IsNull()) o.dataRecebimento = q.Fields(1).AsDateTime();
  o.idRastreioOrigem = q.Fields(2).AsFloat();
  o.pesoRecepcionado = q.Fields(3).IsNull() ? 0 : q.Fields(3).AsFloat();
  o.pesoProduzido = q.Fields(4).IsNull() ? 0 : q.Fields(4).AsFloat();
  // With 100 received and 60 produced, 40 remain; the result goes negative when more was produced
  // than received.
  o.saldoProduzir = o.pesoRecepcionado - o.pesoProduzido;
  o.unidadeMedida = q.Fields(5).AsString();
  return o;
}
