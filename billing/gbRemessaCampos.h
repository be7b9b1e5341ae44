// What the remittance writers and return readers share: records described
// as lists of fields (start, length, form, constant or source), the values
// the fields carry (dates, cents, inscription kinds, the payer's street), the
// reading of one return line by character positions, and the checks every
// reader makes of a return file's first and last lines.
//
// A record's fields are written in list order; each field's source gets the
// record's context. Texts go through NormalizarTexto by the field's form; a
// ready field must come out exactly as wide as the field, else the record
// is refused with an rtl::Exception (a record never shifts). Positions are
// 1-based and count characters.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "billing/gbTipos.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

namespace data {
class StringList;
}
class TgbCobranca;
class TgbTitulo;
class TgbEndereco;
class TgbContaBancaria;

namespace gbcob {

enum class Forma {
  Direita0,        // right, zero: the last characters kept
  EsquerdaBranco,  // left, blank: the first characters kept
  EsquerdaZero,    // left, zero on the right
  DireitaBranco,   // right, blank
  Pronto,          // as the source or constant gives it, exactly the field's width
};

// What a record is written from. Headers and trailers get the first title.
struct ContextoRegistro {
  const TgbCobranca& cobranca;
  TgbTitulo& titulo;
  int sequencia = 0;   // the record's sequence number
  int quantidade = 0;  // the titles of the file
  // Codes a writer maps (and checks) before the record is written.
  const char* ocorrencia = "";
  const char* especie = "";
  const char* emissao = "";
};

using FonteCampo = std::string (*)(const ContextoRegistro&);

struct Campo {
  int inicio;
  int tamanho;
  Forma forma;
  const char* constante;  // the text when there is no source; "" is pure filler
  FonteCampo fonte = nullptr;
};

struct LayoutRegistro {
  const char* nome;
  int largura;  // 400 or 240
  std::span<const Campo> campos;
};

// What the sources read most: the title's account and the payer's address.
const TgbContaBancaria& ContaDe(const ContextoRegistro& c);
const TgbEndereco& EnderecoSacadoDe(const ContextoRegistro& c);
std::string SequenciaDe(const ContextoRegistro& c);

// The 400-position trailer every bank writes: "9", blanks, the sequence.
extern const LayoutRegistro kLayoutTrailer400;

// The record of the layout for the context. Throws rtl::Exception "O campo
// %d-%d do registro %s saiu com %d posições" for a ready field of another
// width, and whatever a source raises.
std::string MontarRegistro(const LayoutRegistro& layout, const ContextoRegistro& contexto);

// Dates of the files; an unset date (0) is all zeros.
std::string DataDDMMAA(rtl::DateTime data);
std::string DataDDMMAAAA(rtl::DateTime data);
std::string HoraHHMMSS(rtl::DateTime data);

// The amount in whole cents, half away from zero, exactly.
int64_t CentavosDe(rtl::Currency valor);
// Those cents on `largura` digits with zeros on the left. Throws
// rtl::Exception "Valor %s não cabe em %d posições do arquivo - Nosso
// número: %s / Seu número: %s" for a negative amount or one too wide.
std::string Centavos(rtl::Currency valor, int largura, const TgbTitulo& titulo);

// "01", "02", "03" for a natural person, a company, another kind.
std::string InscricaoDoisDigitos(TTipoInscricao tipo);
// Street, number and complement with one blank between each.
std::string RuaNumeroComplemento(const TgbEndereco& endereco);
// "Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s".
[[noreturn]] void OcorrenciaInvalida(const TgbTitulo& titulo);

// One return line read by character positions: line `numero` of the file
// `arquivo`, both named by every refusal. A refusal is an rtl::Exception
// "Linha %d do retorno %s: ..." naming the record's width or the field, its
// positions and what it holds.
class RegistroLido {
 public:
  explicit RegistroLido(std::string_view linha, int numero = 0, std::string_view arquivo = {});
  // Characters inicio..inicio+tamanho-1 (1-based); shorter past the end.
  std::string_view Campo(int inicio, int tamanho) const;
  char Posicao(int inicio) const;  // the character, or '\0' when not an ASCII one
  int Largura() const { return static_cast<int>(largura_); }

  // Refuses a record that is not exactly as wide as its layout's.
  void ConferirLargura(int largura) const;
  // Numeric fields hold digits alone, as the banks write them: a sign, a
  // separator or a blank refuses the line. Amounts are the number / 100.
  rtl::Currency Valor(int inicio, int tamanho, const char* nome) const;
  // Trimmed first; a blank field is 0.
  rtl::Currency ValorAparado(int inicio, int tamanho, const char* nome) const;
  int Inteiro(int inicio, int tamanho, const char* nome) const;
  int InteiroAparado(int inicio, int tamanho, const char* nome) const;
  // ddmmyy, a year above 69 being 19yy and any other 20yy; ddmmyyyy. All
  // zeros is the unset date 0; a date that does not exist is refused.
  rtl::DateTime DataDDMMAA(int inicio, const char* nome) const;
  rtl::DateTime DataDDMMAAAA(int inicio, const char* nome) const;

 private:
  [[noreturn]] void Recusar(const std::string& motivo) const;
  [[noreturn]] void RecusarCampo(int inicio, int tamanho, const char* nome, std::string_view problema) const;
  int64_t Digitos(std::string_view campo, int inicio, int tamanho, const char* nome) const;
  rtl::DateTime Data(int inicio, int largura_ano, const char* nome) const;

  std::string_view linha_;
  std::vector<uint32_t> inicios_;  // byte offsets of the characters; empty for ASCII
  size_t largura_;
  int numero_;
  std::string_view arquivo_;
};

// "1"/"01" a natural person, "2"/"02" a company, anything else tiOutro.
TTipoInscricao LerInscricao(std::string_view campo);

// The index of the return file's trailer: its last line not blank, which
// must carry "9" at position 1 (400 positions) or record type 9 at position
// 8 (240). Throws rtl::Exception NomeArquivo + " está incompleto: falta o
// registro trailer" otherwise, and refuses a trailer of another width.
int ConferirTrailer(const TgbCobranca& cobranca, const data::StringList& retorno, bool cnab240);
// "Este não é um retorno de cobrança do banco %s - %s", code and printed name.
[[noreturn]] void RetornoDeOutroBanco(std::string_view codigo, std::string_view nome);
// Reads each detail line ("1" at position 1) before the trailer's index into
// a new title that joins the collection: first the fields every 400 return
// carries in the same places (the beneficiary's kind and number, the header's
// bank code and beneficiary name, SeuNumero, the document value, the fee, the
// IOF, rebate, discount, interest and other-credit amounts, the payer's
// name), then the bank's own through `proprios`.
void LerDetalhes400(TgbCobranca& cobranca, const data::StringList& retorno, int trailer, std::string_view banco,
                    const std::string& cedente, const std::function<void(const RegistroLido&, TgbTitulo&)>& proprios);
// "O retorno está vazio. Não há dados para processar" when there is no line.
void ConferirRetornoNaoVazio(const data::StringList& retorno);

}  // namespace gbcob
