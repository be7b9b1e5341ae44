// The plant's own box labels: a layout (the fields' rows, as the barcode
// settings give them) from the first bytes, then the typed code. Checks:
// only a conversion error leaves a reader; a field's text is a piece of the
// trimmed code within its digits, and nothing without a row; the box number
// is within the box-number rule's digits; a code made ready has no blanks and
// an own label its 37 or 40 characters; the own-label check passes only a
// layout with the four fields where the plant prints them, and its reason
// text is UTF-8.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "reception/CodigoBarras.h"

namespace {

namespace cb = codigo_barras;

const char* const kColunas[] = {"NUMERO_CAIXA", "EAN13",          "PESO_LIQUIDO", "NUMERO_DECIMAIS", "DATA_PRODUCAO",
                                "QUANTIDADE",   "CODIGO_FABRICA", "PESO_BRUTO",   "TARA_TOTAL",      "DATA_VALIDADE"};
constexpr size_t kNColunas = sizeof(kColunas) / sizeof(kColunas[0]);

// Small numbers most of the time, any int now and then.
int Numero(fuzz::Input& in, bool largo) { return largo ? in.Int32() : static_cast<int8_t>(in.Byte()); }

bool PedacoDe(const std::string& parte, const std::string& todo) { return todo.find(parte) != std::string::npos; }

// A reader that may refuse the code with a conversion error and nothing else.
template <class F>
void SoConversao(F&& f) {
  try {
    f();
  } catch (const rtl::EConvertError&) {
  }
}

void Trecho(const cb::Layout& layout, const std::string& codigo, const std::string& trim, const char* coluna) {
  const std::string t = cb::Trecho(layout, codigo, coluna);
  const cb::Campo* c = layout.Busca(coluna);
  if (!c || c->posicao <= 0) {
    if (!t.empty()) std::abort();
    return;
  }
  if (static_cast<long>(rtl::Length(t)) > std::max(c->qtdDigitos, 0)) std::abort();
  if (!PedacoDe(t, trim)) std::abort();
}

bool Colocado(const cb::Layout& l, const char* coluna, int posicao, int digitos) {
  const cb::Campo* c = l.Busca(coluna);
  return c && c->posicao == posicao && c->qtdDigitos == digitos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t modo = in.Byte();
  const bool imprimeEmpresa = modo & 1;
  const bool largo = modo & 2;
  const int comprimento = modo & 4 ? 40 : 37;
  cb::Layout layout;
  const int campos = in.Byte() % 12;
  for (int i = 0; i < campos; ++i) {
    cb::Campo c;
    c.coluna = kColunas[in.Byte() % kNColunas];
    c.posicao = Numero(in, largo);
    c.qtdDigitos = Numero(in, largo);
    layout.campos.push_back(c);
  }
  const std::string codigo(in.Rest());
  const std::string trim = rtl::Trim(codigo);

  for (const char* coluna : kColunas) Trecho(layout, codigo, trim, coluna);

  // The box number: the rule's digits from its position.
  const std::string caixa = cb::NumeroCaixa(layout, codigo, imprimeEmpresa);
  if (!layout.Busca("NUMERO_CAIXA") && !caixa.empty()) std::abort();
  if (static_cast<long>(rtl::Length(caixa)) > std::max(cb::DigitosNumeroCaixa(layout, imprimeEmpresa), 0)) std::abort();
  if (!PedacoDe(caixa, trim)) std::abort();

  // The decimals: 3 without a row, else what the digits say (the caller
  // refuses a layout whose decimals do not fit a number).
  bool decimais = true;
  try {
    const int d = cb::NumeroDecimais(layout, codigo);
    const cb::Campo* c = layout.Busca("NUMERO_DECIMAIS");
    if ((!c || c->posicao <= 0) && d != 3) std::abort();
    if (d < 0) std::abort();
  } catch (const std::out_of_range&) {
    decimais = false;
  }
  if (decimais) {
    for (const char* coluna : {"PESO_LIQUIDO", "PESO_BRUTO", "TARA_TOTAL"})
      SoConversao([&] {
        if (std::isnan(cb::ValorDecimal(layout, codigo, coluna))) std::abort();
      });
  }
  SoConversao([&] {
    if (std::isnan(cb::Quantidade(layout, codigo))) std::abort();
  });
  SoConversao([&] {
    const cb::Campo* c = layout.Busca("DATA_PRODUCAO");
    if (cb::DataProducao(layout, codigo).has_value() != (c && c->posicao > 0)) std::abort();
  });
  cb::TestaReal(codigo);

  // A code made ready for the lookup.
  const cb::CodigoPreparado p = cb::PreparaCodigo(codigo);
  if (p.codigo.find(' ') != std::string::npos) std::abort();
  if (p.propria != (p.comprimento != 0)) std::abort();
  if (p.propria && (p.comprimento != 37 && p.comprimento != 40)) std::abort();
  if (p.propria && p.codigo.size() > static_cast<size_t>(p.comprimento)) std::abort();
  if (!p.propria && p.codigo.size() > trim.size()) std::abort();

  // The own-label check.
  const std::string motivo = cb::MotivoEtiquetaPropria(layout, comprimento, imprimeEmpresa);
  if (!rtl::IsValidUtf8(motivo)) std::abort();
  if (layout.Vazio() && motivo.empty()) std::abort();
  if (motivo.empty()) {
    const bool de40 = comprimento == 40;
    if (!Colocado(layout, "EAN13", de40 ? 12 : 9, 13) || !Colocado(layout, "PESO_LIQUIDO", de40 ? 25 : 22, 7) ||
        !Colocado(layout, "NUMERO_DECIMAIS", de40 ? 32 : 29, 1) || !layout.Busca("NUMERO_CAIXA"))
      std::abort();
  }
  const std::string mensagem = cb::MensagemEtiquetaPropriaInvalida(comprimento, motivo);
  if (!rtl::IsValidUtf8(mensagem) || !PedacoDe(motivo, mensagem)) std::abort();
  return 0;
}
