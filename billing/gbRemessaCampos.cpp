/*
 * Turns titles into fixed-width bank records and turns the lines of a bank's return back into
 * titles. On the way out, a layout's field list drives the writer: each field takes its text from
 * a source function or a constant and is appended padded to its form. On the way in, a reader
 * wraps one line, cuts fields by character position and throws, naming line and field, when a
 * number or date does not hold. The trailer check comes before the detail loop, because the index
 * it returns is where that loop stops. Nothing is shared between calls beyond the constant trailer
 * layout.
 */
#include "billing/gbRemessaCampos.h"

#include <fmt/format.h>

#include <iterator>
#include <utility>

#include "billing/gbCobranca.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace gbcob {

const TgbContaBancaria& ContaDe(const ContextoRegistro& c) { return c.titulo.Cedente.ContaBancaria; }
const TgbEndereco& EnderecoSacadoDe(const ContextoRegistro& c) { return c.titulo.Sacado.Endereco; }
std::string SequenciaDe(const ContextoRegistro& c) { return std::to_string(c.sequencia); }

namespace {
// The fields adjoin and fill the record: 1, then 2 to 394, then 395 to 400. Sequence 12 comes out
// as "000012".
constexpr Campo kTrailer400[] = {
    {1, 1, Forma::Pronto, "9"},
    {2, 393, Forma::EsquerdaBranco, ""},
    {395, 6, Forma::Direita0, "", SequenciaDe},
};
}  // namespace
const LayoutRegistro kLayoutTrailer400{"trailer 400", 400, kTrailer400};

// Fields are only ever appended, so each lands where the one before it ended; `inicio` serves just
// the refusal message. A layout must therefore list its fields in order, without gaps or overlaps,
// with lengths adding up to `largura`.
std::string MontarRegistro(const LayoutRegistro& layout, const ContextoRegistro& contexto) {
  std::string registro;
  // The slack is for accented characters, which take more than one byte while counting as one
  // position.
  registro.reserve(static_cast<size_t>(layout.largura) + 16);
  for (const Campo& campo : layout.campos) {
    const size_t n = static_cast<size_t>(campo.tamanho);
    // This test comes before the form is looked at, so a ready field with an empty constant
    // becomes blanks instead of a width refusal. A source that returns an empty text does not come
    // this way; its form handles it.
    if (!campo.fonte && campo.constante[0] == '\0') {
      // Pure filler: the form's character, without a trip through the normaliser.
      const bool zeros = campo.forma == Forma::Direita0 || campo.forma == Forma::EsquerdaZero;
      registro.append(n, zeros ? '0' : ' ');
      continue;
    }
    const std::string valor = campo.fonte ? campo.fonte(contexto) : std::string(campo.constante);
    switch (campo.forma) {
      case Forma::Direita0:
        NormalizarTextoEm(registro, valor, campo.tamanho, false, '0');
        break;
      case Forma::EsquerdaBranco:
        NormalizarTextoEm(registro, valor, campo.tamanho, true, ' ');
        break;
      case Forma::EsquerdaZero:
        NormalizarTextoEm(registro, valor, campo.tamanho, true, '0');
        break;
      case Forma::DireitaBranco:
        NormalizarTextoEm(registro, valor, campo.tamanho, false, ' ');
        break;
      case Forma::Pronto:
        if (rtl::Length(valor) != n) {
          throw rtl::Exception(fmt::format("O campo {}-{} do registro {} saiu com {} posições", campo.inicio,
                                           campo.inicio + campo.tamanho - 1, layout.nome, rtl::Length(valor)));
        }
        registro += valor;
        break;
    }
  }
  return registro;
}

namespace {

// `valor` in decimal, zero-padded after its sign to `largura` characters, as
// "{:0{}d}" writes it; by hand, since a file writes several for every title.
void AnexaDigitos(std::string& s, int valor, int largura) {
  if (largura < 0) {
    s += fmt::format("{:0{}d}", valor, largura);  // the library's refusal
    return;
  }
  // Room for the ten digits of a 32-bit value; the sign goes straight to `s`.
  char algarismos[12];
  char* p = std::end(algarismos);
  // Negating as unsigned keeps the most negative int defined, where `-valor` would overflow.
  unsigned u = valor < 0 ? 0u - static_cast<unsigned>(valor) : static_cast<unsigned>(valor);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  // The sign counts towards the width: -5 at width 4 gives n = 2, so "-", two zeros and "5" make
  // "-005". A number wider than `largura` is written whole, not cut.
  const int n = static_cast<int>(std::end(algarismos) - p) + (valor < 0);
  if (valor < 0) s += '-';
  if (largura > n) s.append(static_cast<size_t>(largura - n), '0');
  s.append(p, std::end(algarismos));
}

}  // namespace

std::string DataDDMMAA(rtl::DateTime data) {
  if (data.value == 0) return "000000";
  int a, m, d;
  rtl::DecodeDate(data, a, m, d);
  std::string s;
  AnexaDigitos(s, d, 2);
  AnexaDigitos(s, m, 2);
  // Only the last two digits of the year go out: 2024 becomes "24".
  AnexaDigitos(s, a % 100, 2);
  return s;
}

std::string DataDDMMAAAA(rtl::DateTime data) {
  if (data.value == 0) return "00000000";
  int a, m, d;
  rtl::DecodeDate(data, a, m, d);
  std::string s;
  AnexaDigitos(s, d, 2);
  AnexaDigitos(s, m, 2);
  AnexaDigitos(s, a, 4);
  return s;
}

// Milliseconds are decoded but left out. Unlike the dates there is no test for an unset value.
std::string HoraHHMMSS(rtl::DateTime data) {
  int h, n, s, ms;
  rtl::DecodeTime(data, h, n, s, ms);
  std::string t;
  AnexaDigitos(t, h, 2);
  AnexaDigitos(t, n, 2);
  AnexaDigitos(t, s, 2);
  return t;
}

// The scaled amount counts ten-thousandths, so a cent is 100 of them. Division truncates towards
// zero and the remainder keeps the sign, hence the two tests: 12350 gives 123 remainder 50, so
// 124; -12350 gives -124.
int64_t CentavosDe(rtl::Currency valor) {
  const int64_t escalado = valor.Scaled();
  int64_t centavos = escalado / 100;
  const int64_t resto = escalado % 100;
  if (resto >= 50) ++centavos;
  if (resto <= -50) --centavos;
  return centavos;
}

std::string Centavos(rtl::Currency valor, int largura, const TgbTitulo& titulo) {
  const int64_t centavos = CentavosDe(valor);
  std::string texto = std::to_string(centavos);
  // The sign is tested after rounding, so -0.0040 becomes 0 cents and passes. The width test also
  // protects the unsigned subtraction below from wrapping. 1234.56 at width 13 gives
  // "0000000123456".
  if (centavos < 0 || texto.size() > static_cast<size_t>(largura)) {
    throw rtl::Exception(fmt::format("Valor {} não cabe em {} posições do arquivo - Nosso número: {} / Seu número: {}",
                                     rtl::FormatFloat("#,##0.00", valor.ToDouble()), largura, titulo.NossoNumero,
                                     titulo.SeuNumero));
  }
  texto.insert(0, static_cast<size_t>(largura) - texto.size(), '0');
  return texto;
}

std::string InscricaoDoisDigitos(TTipoInscricao tipo) {
  switch (tipo) {
    case tiPessoaFisica:
      return "01";
    case tiPessoaJuridica:
      return "02";
    default:
      return "03";
  }
}

// Empty parts are not skipped: without a complement the text ends in a blank.
std::string RuaNumeroComplemento(const TgbEndereco& endereco) {
  return endereco.Rua + " " + endereco.Numero + " " + endereco.Complemento;
}

void OcorrenciaInvalida(const TgbTitulo& titulo) {
  throw rtl::Exception(fmt::format("Ocorrência inválida em remessa - Nosso número: {} / Seu número: {}",
                                   titulo.NossoNumero, titulo.SeuNumero));
}

// The reader keeps views of the line and the file name, not copies, so both must outlive it. For a
// line with non-ASCII characters it records where each character starts: "aéb" in UTF-8 gives
// offsets 0, 1, 3 and a width of 3.
RegistroLido::RegistroLido(std::string_view linha, int numero, std::string_view arquivo)
    : linha_(linha), largura_(linha.size()), numero_(numero), arquivo_(arquivo) {
  bool ascii = true;
  for (char c : linha)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  if (ascii) return;
  for (size_t i = 0; i < linha.size();) {
    size_t len;
    rtl::DecodeChar(linha, i, len);
    inicios_.push_back(static_cast<uint32_t>(i));
    i += len;
  }
  largura_ = inicios_.size();
}

// The result is a view into the line. On a 400-character line, Campo(395, 10) yields the last six
// characters, and a start beyond the end yields an empty view.
std::string_view RegistroLido::Campo(int inicio, int tamanho) const {
  if (inicio < 1 || tamanho <= 0 || static_cast<size_t>(inicio) > largura_) return {};
  const size_t de = static_cast<size_t>(inicio - 1);
  const size_t ate = std::min(largura_, de + static_cast<size_t>(tamanho));
  if (inicios_.empty()) return linha_.substr(de, ate - de);
  // The last character has no following offset, so the field then ends with the line. In "aéb",
  // Campo(2, 1) runs from byte 1 to byte 3.
  const size_t fim = ate < largura_ ? inicios_[ate] : linha_.size();
  return linha_.substr(inicios_[de], fim - inicios_[de]);
}

char RegistroLido::Posicao(int inicio) const {
  const std::string_view c = Campo(inicio, 1);
  return c.size() == 1 ? c[0] : '\0';
}

void RegistroLido::Recusar(const std::string& motivo) const {
  throw rtl::Exception(arquivo_.empty() ? fmt::format("Linha {} do retorno: {}", numero_, motivo)
                                        : fmt::format("Linha {} do retorno {}: {}", numero_, arquivo_, motivo));
}

// Quotes the field as it stands in the line, so a refusal after trimming still shows the blanks.
void RegistroLido::RecusarCampo(int inicio, int tamanho, const char* nome, std::string_view problema) const {
  Recusar(fmt::format("o campo {} (posições {}-{}) \"{}\" {}", nome, inicio, inicio + tamanho - 1,
                      Campo(inicio, tamanho), problema));
}

void RegistroLido::ConferirLargura(int largura) const {
  if (Largura() != largura)
    Recusar(fmt::format("o registro tem {} posições, e o layout pede {}", Largura(), largura));
}

// `campo` is the text to convert, perhaps trimmed or a slice of the field; `inicio` and `tamanho`
// only place the refusal. An empty text is refused, not read as 0.
int64_t RegistroLido::Digitos(std::string_view campo, int inicio, int tamanho, const char* nome) const {
  // Fields are at most 15 digits wide: the number always fits.
  if (campo.empty() || campo.size() > 17) RecusarCampo(inicio, tamanho, nome, "não é um número");
  int64_t n = 0;
  for (char c : campo) {
    if (c < '0' || c > '9') RecusarCampo(inicio, tamanho, nome, "não é um número só de dígitos");
    n = n * 10 + (c - '0');
  }
  return n;
}

rtl::Currency RegistroLido::Valor(int inicio, int tamanho, const char* nome) const {
  // The digits are cents and the scale is ten-thousandths, hence the factor of 100:
  // "0000000123456" becomes 1234.56.
  return rtl::Currency::FromScaled(Digitos(Campo(inicio, tamanho), inicio, tamanho, nome) * 100);
}

rtl::Currency RegistroLido::ValorAparado(int inicio, int tamanho, const char* nome) const {
  const std::string aparado = rtl::Trim(Campo(inicio, tamanho));
  if (aparado.empty()) return rtl::Currency();
  return rtl::Currency::FromScaled(Digitos(aparado, inicio, tamanho, nome) * 100);
}

// The cast to int has no range check, so keep the fields to nine digits.
int RegistroLido::Inteiro(int inicio, int tamanho, const char* nome) const {
  return static_cast<int>(Digitos(Campo(inicio, tamanho), inicio, tamanho, nome));
}

// A wholly blank field trims to an empty text, which Digitos refuses; ValorAparado, by contrast,
// reads it as zero.
int RegistroLido::InteiroAparado(int inicio, int tamanho, const char* nome) const {
  return static_cast<int>(Digitos(rtl::Trim(Campo(inicio, tamanho)), inicio, tamanho, nome));
}

rtl::DateTime RegistroLido::Data(int inicio, int largura_ano, const char* nome) const {
  const int tamanho = 4 + largura_ano;
  const std::string_view campo = Campo(inicio, tamanho);
  const int64_t n = Digitos(campo, inicio, tamanho, nome);
  // Tested before the zero case, so a field cut short by the end of the line, such as "000", is
  // refused instead of passing for an unset date. Digitos has already ensured plain digits, so
  // bytes and characters agree in the slices below.
  if (static_cast<int>(campo.size()) != tamanho) RecusarCampo(inicio, tamanho, nome, "não é uma data");
  if (n == 0) return {};
  const int dia = static_cast<int>(Digitos(campo.substr(0, 2), inicio, tamanho, nome));
  const int mes = static_cast<int>(Digitos(campo.substr(2, 2), inicio, tamanho, nome));
  int ano = static_cast<int>(Digitos(campo.substr(4), inicio, tamanho, nome));
  // 70 becomes 1970 and 69 becomes 2069.
  if (largura_ano == 2) ano += ano > 69 ? 1900 : 2000;
  rtl::DateTime data;
  if (!rtl::TryEncodeDate(ano, mes, dia, data)) RecusarCampo(inicio, tamanho, nome, "não é uma data");
  return data;
}

rtl::DateTime RegistroLido::DataDDMMAA(int inicio, const char* nome) const { return Data(inicio, 2, nome); }
rtl::DateTime RegistroLido::DataDDMMAAAA(int inicio, const char* nome) const { return Data(inicio, 4, nome); }

// The match is exact, with no trimming: "1 " gives tiOutro.
TTipoInscricao LerInscricao(std::string_view campo) {
  if (campo == "1" || campo == "01") return tiPessoaFisica;
  if (campo == "2" || campo == "02") return tiPessoaJuridica;
  return tiOutro;
}

int ConferirTrailer(const TgbCobranca& cobranca, const data::StringList& retorno, bool cnab240) {
  // An empty list starts at -1 and falls through to the refusal. The search stops at index 0, so
  // the first line is never taken for the trailer.
  int ultima = retorno.Count() - 1;
  while (ultima > 0 && rtl::Trim(retorno[ultima]).empty()) --ultima;
  if (ultima > 0) {
    const RegistroLido trailer(retorno[ultima], ultima + 1, cobranca.NomeArquivo);
    // The record type is tested before the width: a last line of another type means an incomplete
    // file, while a trailer of the wrong length gets the width refusal. The index returned is
    // 0-based, the line number in messages 1-based.
    if (trailer.Posicao(cnab240 ? 8 : 1) == '9') {
      trailer.ConferirLargura(cnab240 ? 240 : 400);
      return ultima;
    }
  }
  throw rtl::Exception(cobranca.NomeArquivo + " está incompleto: falta o registro trailer");
}

void RetornoDeOutroBanco(std::string_view codigo, std::string_view nome) {
  throw rtl::Exception(fmt::format("Este não é um retorno de cobrança do banco {} - {}", codigo, nome));
}

void LerDetalhes400(TgbCobranca& cobranca, const data::StringList& retorno, int trailer, std::string_view banco,
                    const std::string& cedente, const std::function<void(const RegistroLido&, TgbTitulo&)>& proprios) {
  // Starts after the header at index 0 and stops short of the trailer.
  for (int i = 1; i < trailer; ++i) {
    const RegistroLido linha(retorno[i], i + 1, cobranca.NomeArquivo);
    // Other record types are passed over before the width check, so their length does not matter.
    if (linha.Posicao(1) != '1') continue;
    linha.ConferirLargura(400);
    // Every field of a line is set, so a fresh title per line is the
    // layouts' working title; the list takes it over, uncopied.
    ui::Owned<TgbTitulo> titulo(new TgbTitulo(nullptr));
    titulo->Cedente.TipoInscricao = LerInscricao(linha.Campo(2, 2));
    titulo->Cedente.NumeroCPFCGC = linha.Campo(4, 14);
    titulo->Cedente.ContaBancaria.Banco.SetCodigo(banco);
    titulo->Cedente.Nome = cedente;
    titulo->SeuNumero = linha.Campo(38, 25);
    titulo->ValorDocumento = linha.Valor(153, 13, "ValorDocumento");
    titulo->ValorDespesaCobranca = linha.Valor(176, 13, "ValorDespesaCobranca");
    titulo->ValorIOF = linha.Valor(215, 13, "ValorIOF");
    titulo->ValorAbatimento = linha.Valor(228, 13, "ValorAbatimento");
    titulo->ValorDesconto = linha.Valor(241, 13, "ValorDesconto");
    titulo->ValorMoraJuros = linha.Valor(267, 13, "ValorMoraJuros");
    // The one common amount that may be blank; blanks in the others refuse the line.
    titulo->ValorOutrosCreditos = linha.ValorAparado(280, 13, "ValorOutrosCreditos");
    titulo->Sacado.Nome = linha.Campo(325, 30);
    // Runs after the common fields, so a bank's reader can replace them. If it throws, this title
    // is not added, though those of earlier lines already are. `linha` lasts for this pass only.
    proprios(linha, *titulo);
    cobranca.Titulos.AddNovo(std::move(titulo));
  }
}

// Counts lines without looking at them; a file of blank lines passes here and is refused by
// ConferirTrailer.
void ConferirRetornoNaoVazio(const data::StringList& retorno) {
  if (retorno.Count() == 0) throw rtl::Exception("O retorno está vazio. Não há dados para processar");
}

}  // namespace gbcob
