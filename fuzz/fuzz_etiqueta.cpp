// The label job's data: a field of an older label layout (kind, format,
// size, content, blanks, record, fixed) as the column it adds to the label
// query over a data query whose columns the first bytes pick; and a Unicode
// field's hexadecimal text as the label gets it. Checks: a constant is one
// string literal of exactly its text, a value names exactly its column as a
// quoted name, the format is one literal of exactly its text, and nothing of
// the field opens a bind, a comment or a second statement; the Unicode text
// is UTF-8 and never longer than its characters allow.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "fuzz/fuzz_input.h"
#include "platform/data/query.h"
#include "platform/db/errors.h"
#include "platform/db/sql_lexer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace {

struct Coluna {
  const char* nome;
  data::FieldType tipo;
};
// Names as a data query may give them, quotes and blanks included.
const Coluna kColunas[] = {
    {"PESO_LIQUIDO", data::FieldType::Float},     {"QUANTIDADE", data::FieldType::Integer},
    {"DATA_VALIDADE", data::FieldType::DateTime}, {"DESCRICAO", data::FieldType::String},
    {"OBS\"; --", data::FieldType::Memo},         {"nome cliente", data::FieldType::WideString},
    {"ATIVO", data::FieldType::Boolean},          {"CODIGO_BARRAS", data::FieldType::FixedChar},
};

std::vector<db::Token> Tokens(const std::string& sql) {
  try {
    return db::TokenizeSql(sql, true);
  } catch (const db::SqlError&) {
    std::abort();  // an unterminated literal or name: the field broke out
  }
}

void Campo(fuzz::Input& in) {
  const uint8_t modo = in.Byte();
  static const char* kTipos[] = {"V", "U", "C", "", "v"};
  const std::string tipo = kTipos[in.Byte() % 5];
  const bool elimina = modo & 1, fixo = modo & 2, coluna_conhecida = modo & 4;
  const int tamanho = static_cast<int8_t>(in.Byte());
  const int registro = static_cast<int8_t>(in.Byte());
  const uint8_t escolha = in.Byte();
  const std::string formato(in.Take(in.Byte() % 32));
  std::string conteudo(in.Rest());
  if (coluna_conhecida) conteudo = kColunas[escolha % std::size(kColunas)].nome;

  data::Query dados;
  for (const Coluna& c : kColunas) dados.AddField(c.nome, c.tipo);
  const bool valor = tipo == "V" || tipo == "U";
  data::Field* campo = valor ? dados.FindField(conteudo) : nullptr;

  bool unicode = true;
  std::string entrada;
  try {
    entrada = CampoLayoutSQL(dados, tipo, formato, tamanho, conteudo, elimina, registro, fixo, unicode);
  } catch (const rtl::Exception&) {
    if (!valor || campo) std::abort();  // only a value field naming no column is refused
    return;
  }
  if (valor && !campo) std::abort();
  if (unicode != (tipo == "U")) std::abort();
  if (entrada.empty()) {
    // Only a value whose column has no type the label formats gives nothing.
    if (!valor || campo->DataType() != data::FieldType::Boolean) std::abort();
    return;
  }
  const std::string alias = "AS X" + std::to_string(registro) + (tipo == "U" ? "UNICODE" : "");
  if (entrada.size() < alias.size() || entrada.compare(entrada.size() - alias.size(), alias.size(), alias) != 0)
    std::abort();

  int literais_do_conteudo = 0, literais_do_formato = 0, nomes = 0;
  for (const db::Token& t : Tokens(entrada)) {
    switch (t.kind) {
      case db::TokenKind::Bind:
      case db::TokenKind::LineComment:
      case db::TokenKind::BlockComment:
        std::abort();
      case db::TokenKind::Symbol:
        if (t.text == ";") std::abort();
        break;
      case db::TokenKind::String: {
        const std::string texto = db::UnquoteString(t.text);
        if (!valor && texto == conteudo) ++literais_do_conteudo;
        if (valor && texto == formato) ++literais_do_formato;
        break;
      }
      case db::TokenKind::QuotedIdent:
        if (!valor || db::UnquoteIdent(t.text) != campo->FieldName()) std::abort();
        ++nomes;
        break;
      default:
        break;
    }
  }
  if (!valor && literais_do_conteudo != 1) std::abort();
  if (valor && nomes != 1) std::abort();
  const bool formatado =
      valor && campo->DataType() != data::FieldType::String && campo->DataType() != data::FieldType::Memo &&
      campo->DataType() != data::FieldType::FixedChar && campo->DataType() != data::FieldType::WideString;
  if (formatado && literais_do_formato < 1) std::abort();
}

void Unicode(fuzz::Input& in) {
  const std::string_view hex = in.Rest();
  const std::string texto = HexParaTexto(hex);
  if (!rtl::IsValidUtf8(texto)) std::abort();
  // Two bytes a UTF-16 unit, at most three bytes of UTF-8 each.
  if (texto.size() > 3 * (hex.size() / 4)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  if (in.Byte() & 1)
    Unicode(in);
  else
    Campo(in);
  return 0;
}
