/*
 * Reads values out of box labels by the positions and lengths a Layout gives. PreparaCodigo comes
 * first: it tidies the typed text and tells whether it is the plant's own label, and of which
 * length. For such a label MotivoEtiquetaPropria checks the layout, and then the readers take the
 * fields through Busca and rtl::Copy. The functions share no state, so each result depends on the
 * arguments and, for numbers and dates, on the rtl format settings.
 */
#include "reception/CodigoBarras.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace codigo_barras {

namespace {

bool SoDigitos(std::string_view s) {
  // An empty text must fail here, because NumeroDecimais hands whatever passes to std::stoi, which
  // throws on "".
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int Par(std::string_view s) {
  int64_t v = 0;
  return rtl::TryStrToInt(rtl::Trim(s), v) ? static_cast<int>(v) : 1;
}

std::string TextoPar(int v) { return std::to_string(v); }

// A required field of the own label: its row, position and length.
struct Exigido {
  const char* coluna;
  // 0 asks just that the row exist; its position and length are then left alone.
  int posicao;
  int digitos;
};

std::string Colocado(const Layout& layout, const Exigido& e, std::string_view errado) {
  const Campo* c = layout.Busca(e.coluna);
  // A missing row is reported before the position 0 exemption, so even an unchecked field must
  // have its row.
  if (!c) return fmt::format("É necessário parametrizar a coluna {}.", e.coluna);
  if (e.posicao == 0) return {};  // not checked
  if (c->posicao != e.posicao || c->qtdDigitos != e.digitos) return std::string(errado);
  return {};
}

}  // namespace

// The pointer leads into campos, so it holds only while the layout lives and its rows are not
// changed.
const Campo* Layout::Busca(std::string_view coluna) const {
  for (const Campo& c : campos)
    if (c.coluna == coluna) return &c;
  return nullptr;
}

bool Layout::Presente(std::string_view coluna) const {
  const Campo* c = Busca(coluna);
  return c && c->posicao > 0 && c->qtdDigitos > 0;
}

std::string Trecho(const Layout& layout, std::string_view codigo, std::string_view coluna) {
  const Campo* c = layout.Busca(coluna);
  if (!c || c->posicao <= 0) return {};
  return rtl::Copy(rtl::Trim(codigo), c->posicao, c->qtdDigitos);
}

int NumeroDecimais(const Layout& layout, std::string_view codigo) {
  const Campo* c = layout.Busca("NUMERO_DECIMAIS");
  if (!c || c->posicao <= 0) return 3;
  // A row without a usable length still reads one character. If the code ends before the position,
  // the text is empty and the result is 0 decimals, not 3.
  const std::string d = rtl::Copy(rtl::Trim(codigo), c->posicao, c->qtdDigitos > 0 ? c->qtdDigitos : 1);
  return SoDigitos(d) ? std::stoi(d) : 0;
}

double ValorDecimal(const Layout& layout, std::string_view codigo, std::string_view coluna) {
  // With weight characters "0012345" and 3 decimals this gives 12345 / 1000 = 12.345.
  const double v = rtl::StrToFloat(Trecho(layout, codigo, coluna));
  return v / std::pow(10.0, NumeroDecimais(layout, codigo));
}

double Quantidade(const Layout& layout, std::string_view codigo) {
  return rtl::StrToFloat(Trecho(layout, codigo, "QUANTIDADE"));
}

std::optional<rtl::DateTime> DataProducao(const Layout& layout, std::string_view codigo) {
  const Campo* c = layout.Busca("DATA_PRODUCAO");
  if (!c || c->posicao <= 0) return std::nullopt;
  const std::string t = rtl::Trim(codigo);
  // With a 64-bit long, adding 2 and 4 to a position near INT_MAX does not overflow.
  const long posicao = c->posicao;
  const int ano = Par(rtl::Copy(t, posicao, 2));
  const int mes = Par(rtl::Copy(t, posicao + 2, 2));
  const int dia = Par(rtl::Copy(t, posicao + 4, 2));
  // The text is put in day/month/year order: "240105" becomes "5/1/24". Month 13 is a number, so
  // Par keeps it and the conversion refuses it.
  return rtl::StrToDate(TextoPar(dia) + "/" + TextoPar(mes) + "/" + TextoPar(ano));
}

int DigitosNumeroCaixa(const Layout& layout, bool imprimeEmpresa) {
  const Campo* caixa = layout.Busca("NUMERO_CAIXA");
  // Summed in 64 bits so that two huge lengths cannot wrap before the clamp.
  int64_t n = caixa ? caixa->qtdDigitos : 0;
  if (imprimeEmpresa)
    if (const Campo* fabrica = layout.Busca("CODIGO_FABRICA")) n += fabrica->qtdDigitos;
  // Lengths out of all reason still ask for more digits than any code has.
  return static_cast<int>(std::clamp<int64_t>(n, INT_MIN, INT_MAX));
}

std::string NumeroCaixa(const Layout& layout, std::string_view codigo, bool imprimeEmpresa) {
  const Campo* caixa = layout.Busca("NUMERO_CAIXA");
  if (!caixa) return {};
  // The factory code is taken as following the box number directly; its own position is not looked
  // at. Lengths 8 and 3 from position 1 read characters 1 to 11.
  return rtl::Copy(rtl::Trim(codigo), caixa->posicao, DigitosNumeroCaixa(layout, imprimeEmpresa));
}

CodigoPreparado PreparaCodigo(std::string_view texto) {
  CodigoPreparado r;
  r.codigo = rtl::Trim(texto);
  const size_t n = r.codigo.size();
  // Positions are 1-based as in the layouts, and the length test comes first so that a short code
  // is not read past its end.
  const auto a = [&](size_t pos) { return n >= pos && r.codigo[pos - 1] == 'A'; };
  if ((n == 38 || n == 41) && (a(38) || a(41))) {
    r.propria = true;
    r.comprimento = n == 38 ? 37 : 40;
    r.codigo.resize(r.comprimento);
  } else if (n != 38 && n != 41 && n > 0 && r.codigo.back() == 'A') {
    r.codigo.pop_back();
  }
  // Spaces go last, so the 38 or 41 count includes inner ones; comprimento stays 37 or 40 even
  // when the code gets shorter here.
  r.codigo = rtl::StringReplace(r.codigo, " ", "", rtl::rfReplaceAll);
  return r;
}

std::string MotivoEtiquetaPropria(const Layout& layout, int L, bool imprimeEmpresa) {
  if (layout.Vazio())
    return fmt::format(
        "É necessário parametrizar o Código de Barras de {0} posições no Parâmetros de Código de Barra!\n\r"
        "Código de Barras lido com {0} posições.\n\r"
        "Verifique se o produto possui Código de Barras com 13 posições.",
        L);
  const bool de40 = L == 40;
  const bool fabrica = de40 && imprimeEmpresa && layout.Busca("CODIGO_FABRICA");
  // The box number has 8 digits at length 37, and at 40 when a factory code follows it; otherwise
  // it fills all 11 places itself.
  const bool oito = !de40 || fabrica;
  // Without the company code the 40-character box number is not checked.
  const int caixaPosicao = de40 && !imprimeEmpresa ? 0 : 1;
  const std::string caixaErrada =
      fmt::format("O campo NUMERO_CAIXA dever ter posição inicial 1 com {} dígitos.", oito ? 8 : 11);
  // Fields lie end to end: at 37, 8 box digits put EAN13 at 9, its 13 digits put the weight at 22,
  // and 7 more put the decimals at 29. At 40 the first block is 11 long, which moves the others by
  // 3.
  const Exigido exigidos[] = {
      {"NUMERO_CAIXA", caixaPosicao, oito ? 8 : 11},
      {"EAN13", de40 ? 12 : 9, 13},
      {"PESO_LIQUIDO", de40 ? 25 : 22, 7},
      {"NUMERO_DECIMAIS", de40 ? 32 : 29, 1},
  };
  // The first field that fails gives the reason, so the order of the table decides which message
  // is shown.
  for (const Exigido& e : exigidos) {
    const std::string errado = e.posicao == 0 ? std::string()
                               : std::string_view(e.coluna) == "NUMERO_CAIXA"
                                   ? caixaErrada
                                   : fmt::format("O campo {} dever ter posição inicial {} com {} dígito{}.", e.coluna,
                                                 e.posicao, e.digitos, e.digitos == 1 ? "" : "s");
    std::string motivo = Colocado(layout, e, errado);
    if (!motivo.empty()) return motivo;
  }
  return {};
}

std::string MensagemEtiquetaPropriaInvalida(int L, std::string_view motivo) {
  return fmt::format("Parâmetro de Código de Barras de {} posições inválido!\r{}", L, motivo);
}

bool TestaReal(std::string_view linha) {
  // Only a truly empty text passes unread; one of blanks is trimmed to nothing and fails as a
  // number.
  if (linha.empty()) return true;
  double v = 0;
  return rtl::TryStrToFloat(rtl::Trim(linha), v);
}

double Redonda(double valor) {
  const double inteiro = std::trunc(valor);
  // The 0.0001 lifts exact halves off the tie: 2.25 gives 2.5001, rounded to 3, so 2.3, where
  // half-to-even would give 2.2.
  return inteiro + static_cast<double>(rtl::Round((valor - inteiro) * 10 + 0.0001)) / 10;
}

}  // namespace codigo_barras
