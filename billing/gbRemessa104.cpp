// Bank 104's remittance and return files: the 240-position layout and the
// 400-position one, and the choice between them.
#include "billing/gbRemessa104.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "billing/gbCob104.h"
#include "billing/gbCobCampos.h"
#include "billing/gbCobranca.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

using namespace gbcob;

namespace {

// Writes remittance files for bank 104 and reads its return files, in records of 240 or 400
// positions. For writing, constant tables describe each record field by field, and MontarRegistro
// combines a table with a context made of the collection, one title, a sequence number and the
// title count. For reading, the header is checked first, then the trailer is located, and the
// lines between them become titles in the collection. GerarRemessa picks the format from the
// collection's LayoutArquivo, while LerRetorno picks it from the length of the first line and
// stores the choice there. Readers empty the title list before parsing, and broken rules are
// reported by exceptions.
constexpr const char* kCodigo = "104";
// Used in error messages only. The names written into the files are separate literals in the
// header tables, as is the bank code in the 240 tables, so changing these two constants does not
// change those fields.
constexpr const char* kNome = "Caixa Econ. Federal";

// A field's source: an expression of the record's context `c`.
#define DE(expr) [](const ContextoRegistro& c) -> std::string { return expr; }

std::string InscricaoCedente(TTipoInscricao tipo) {
  // Anything that is neither a person nor a company becomes "3" here but "9" for the payer below,
  // which is why the two functions are not merged.
  return tipo == tiPessoaFisica ? "1" : tipo == tiPessoaJuridica ? "2" : "3";
}
std::string InscricaoSacado(TTipoInscricao tipo) {
  return tipo == tiPessoaFisica ? "1" : tipo == tiPessoaJuridica ? "2" : "9";
}

// The agency-account digit written after the account.
std::string DigitoAgenciaConta(const ContextoRegistro& c) {
  // Covers the agency at 5 positions and the account at 12, the same widths that the 240 tables
  // give those fields. The separate digits of agency and account take no part in it. The 400
  // tables have no field for this digit.
  return DigitoModulo11(Z(ContaDe(c).CodigoAgencia, 5) + Z(ContaDe(c).NumeroConta, 12), 9);
}

// Zero and negative amounts both count as no interest. Segment P asks this for the code, the date
// and the amount, so the three fields agree: an amount of -0,10 gives code "4", a zero date and a
// zero amount.
bool ComJuros(const TgbTitulo& t) { return t.ValorMoraJuros > rtl::Currency(); }
// Guards the discount's code, date and amount in the same way, with "0" as the code for none.
bool ComDesconto(const TgbTitulo& t) { return t.ValorDesconto > rtl::Currency(); }

// Whole days from the due date to a later protest or write-off date; 0 when
// the date is unset or not later. A count wider than the field is refused:
// cut to its last digits it would tell the bank another day.
int Prazo(const TgbTitulo& t, rtl::DateTime data, int maximo, const char* que) {
  // The unset date is ruled out first; after that, a date on or before the due date counts as no
  // term at all.
  if (data.value == 0 || !(data > t.DataVencimento)) return 0;
  // Dates are day counts with the time as a fraction, so a due date of 10/04 and a protest on
  // 20/04 at noon differ by 10.5 and give 10 days.
  const double dias = std::trunc(data - t.DataVencimento);
  // Tested while the value is still a double, so a huge difference is refused before it is
  // narrowed to int. With a maximum of 99, a term of 120 days throws and is not written as "20".
  if (dias > maximo) {
    throw rtl::Exception(fmt::format("Prazo de {} de {} dias excede {} dias - Nosso número: {} / Seu número: {}", que,
                                     static_cast<int64_t>(dias), maximo, t.NossoNumero, t.SeuNumero));
  }
  return static_cast<int>(dias);
}
// Uses the same date test as Prazo. Segment P picks both the protest code and the day count with
// it, so the two fields take the same branch.
bool Protesta(const TgbTitulo& t) { return t.DataProtesto.value != 0 && t.DataProtesto > t.DataVencimento; }
bool Baixa(const TgbTitulo& t) { return t.DataBaixa.value != 0 && t.DataBaixa > t.DataVencimento; }
// The format sets only a minimum width. The maximum of 99 is what keeps the result at two
// characters, as 999 keeps the write-off term at three.
std::string DiasProtesto(const TgbTitulo& t) { return fmt::format("{:02d}", Prazo(t, t.DataProtesto, 99, "protesto")); }
std::string DiasBaixa(const TgbTitulo& t) { return fmt::format("{:03d}", Prazo(t, t.DataBaixa, 999, "baixa")); }

// 240 positions.

constexpr Campo kHeaderArquivo240[] = {
    {1, 3, Forma::Pronto, "104"},
    {4, 4, Forma::Pronto, "0000"},
    {8, 1, Forma::Pronto, "0"},
    {9, 9, Forma::EsquerdaBranco, ""},
    {18, 1, Forma::Pronto, "", DE(InscricaoCedente(c.titulo.Cedente.TipoInscricao))},
    {19, 14, Forma::Direita0, "", DE(c.titulo.Cedente.NumeroCPFCGC)},
    {33, 16, Forma::Direita0, "", DE(c.titulo.Cedente.CodigoCedente)},
    {49, 4, Forma::EsquerdaBranco, ""},
    {53, 5, Forma::Direita0, "", DE(ContaDe(c).CodigoAgencia)},
    {58, 1, Forma::Direita0, "", DE(ContaDe(c).DigitoAgencia)},
    {59, 12, Forma::Direita0, "", DE(ContaDe(c).NumeroConta)},
    {71, 1, Forma::Direita0, "", DE(ContaDe(c).DigitoConta)},
    {72, 1, Forma::Pronto, "", DE(DigitoAgenciaConta(c))},
    {73, 30, Forma::EsquerdaBranco, "", DE(c.titulo.Cedente.Nome)},
    {103, 30, Forma::EsquerdaBranco, "CAIXA ECONOMICA FEDERAL"},
    {133, 10, Forma::EsquerdaBranco, ""},
    {143, 1, Forma::Pronto, "1"},
    {144, 8, Forma::Pronto, "", DE(DataDDMMAAAA(c.cobranca.DataArquivo))},
    {152, 6, Forma::Pronto, "", DE(HoraHHMMSS(c.cobranca.DataArquivo))},
    {158, 6, Forma::Direita0, "", DE(std::to_string(c.cobranca.NumeroArquivo))},
    {164, 3, Forma::Pronto, "030"},
    {167, 5, Forma::Pronto, "00000"},
    {172, 20, Forma::EsquerdaBranco, ""},
    {192, 20, Forma::EsquerdaBranco, "", DE(c.cobranca.TipoMovimento == tmRemessaTeste ? "REMESSA-TESTE" : "")},
    {212, 29, Forma::EsquerdaBranco, ""},
};

// Each row gives a start, a width, a form, a constant and sometimes a source, and starts where the
// one before it ends, the last one closing at position 240. The document number takes 15 positions
// here against 14 in the file header, so the agency and account fields sit one position further
// right. Widening a field means moving every row after it.
constexpr Campo kHeaderLote240[] = {
    {1, 3, Forma::Pronto, "104"},
    {4, 4, Forma::Pronto, "0001"},
    {8, 1, Forma::Pronto, "1"},
    {9, 1, Forma::Pronto, "R"},
    {10, 2, Forma::Pronto, "01"},
    {12, 2, Forma::Pronto, "00"},
    {14, 3, Forma::Pronto, "020"},
    {17, 1, Forma::EsquerdaBranco, ""},
    {18, 1, Forma::Pronto, "", DE(InscricaoCedente(c.titulo.Cedente.TipoInscricao))},
    {19, 15, Forma::Direita0, "", DE(c.titulo.Cedente.NumeroCPFCGC)},
    {34, 16, Forma::Direita0, "", DE(c.titulo.Cedente.CodigoCedente)},
    {50, 4, Forma::EsquerdaBranco, ""},
    {54, 5, Forma::Direita0, "", DE(ContaDe(c).CodigoAgencia)},
    {59, 1, Forma::Direita0, "", DE(ContaDe(c).DigitoAgencia)},
    {60, 12, Forma::Direita0, "", DE(ContaDe(c).NumeroConta)},
    {72, 1, Forma::Direita0, "", DE(ContaDe(c).DigitoConta)},
    {73, 1, Forma::Pronto, "", DE(DigitoAgenciaConta(c))},
    {74, 30, Forma::EsquerdaBranco, "", DE(c.titulo.Cedente.Nome)},
    {104, 80, Forma::EsquerdaBranco, ""},
    {184, 8, Forma::Direita0, "", DE(std::to_string(c.cobranca.NumeroArquivo))},
    {192, 8, Forma::Pronto, "", DE(DataDDMMAAAA(c.cobranca.DataArquivo))},
    {200, 41, Forma::EsquerdaBranco, ""},
};

// First of the two records written for each title. The occurrence, emission and document kind come
// from the context, not the title, so GerarRemessaCNAB240 has to fill them before this table is
// used. The title's SeuNumero goes out twice, at position 63 in 11 positions and at 196 in 25.
constexpr Campo kSegmentoP[] = {
    {1, 3, Forma::Pronto, "104"},
    {4, 4, Forma::Pronto, "0001"},
    {8, 1, Forma::Pronto, "3"},
    {9, 5, Forma::Direita0, "", SequenciaDe},
    {14, 1, Forma::Pronto, "P"},
    {15, 1, Forma::EsquerdaBranco, ""},
    {16, 2, Forma::Pronto, "", DE(c.ocorrencia)},
    {18, 5, Forma::Direita0, "", DE(ContaDe(c).CodigoAgencia)},
    {23, 1, Forma::Direita0, "", DE(ContaDe(c).DigitoAgencia)},
    {24, 12, Forma::Direita0, "", DE(ContaDe(c).NumeroConta)},
    {36, 1, Forma::Direita0, "", DE(ContaDe(c).DigitoConta)},
    {37, 1, Forma::Pronto, "", DE(DigitoAgenciaConta(c))},
    {38, 9, Forma::EsquerdaBranco, ""},
    {47, 11, Forma::Direita0, "", DE(c.titulo.NossoNumero)},
    {58, 3, Forma::Pronto, "111"},
    {61, 2, Forma::Pronto, "", DE(c.emissao)},
    {63, 11, Forma::Direita0, "", DE(c.titulo.SeuNumero)},
    {74, 4, Forma::EsquerdaBranco, ""},
    {78, 8, Forma::Pronto, "", DE(DataDDMMAAAA(c.titulo.DataVencimento))},
    {86, 15, Forma::Pronto, "", DE(Centavos(c.titulo.ValorDocumento, 15, c.titulo))},
    {101, 5, Forma::Pronto, "00000"},
    {106, 1, Forma::EsquerdaBranco, ""},
    {107, 2, Forma::Pronto, "", DE(c.especie)},
    {109, 1, Forma::Pronto, "", DE(c.titulo.AceiteDocumento == adSim ? "A" : "N")},
    {110, 8, Forma::Pronto, "", DE(DataDDMMAAAA(c.titulo.DataDocumento))},
    {118, 1, Forma::Pronto, "", DE(ComJuros(c.titulo) ? "1" : "4")},
    {119, 8, Forma::Pronto, "", DE(ComJuros(c.titulo) ? DataDDMMAAAA(c.titulo.DataMoraJuros) : "00000000")},
    {127, 15, Forma::Pronto, "",
     DE(ComJuros(c.titulo) ? Centavos(c.titulo.ValorMoraJuros, 15, c.titulo) : std::string(15, '0'))},
    {142, 1, Forma::Pronto, "", DE(ComDesconto(c.titulo) ? "1" : "0")},
    {143, 8, Forma::Pronto, "", DE(ComDesconto(c.titulo) ? DataDDMMAAAA(c.titulo.DataDesconto) : "00000000")},
    {151, 15, Forma::Pronto, "",
     DE(ComDesconto(c.titulo) ? Centavos(c.titulo.ValorDesconto, 15, c.titulo) : std::string(15, '0'))},
    {166, 15, Forma::Pronto, "", DE(Centavos(c.titulo.ValorIOF, 15, c.titulo))},
    {181, 15, Forma::Pronto, "", DE(Centavos(c.titulo.ValorAbatimento, 15, c.titulo))},
    {196, 25, Forma::EsquerdaBranco, "", DE(c.titulo.SeuNumero)},
    {221, 1, Forma::Pronto, "", DE(Protesta(c.titulo) ? "1" : "3")},
    {222, 2, Forma::Pronto, "", DE(Protesta(c.titulo) ? DiasProtesto(c.titulo) : "00")},
    {224, 1, Forma::Pronto, "", DE(Baixa(c.titulo) ? "1" : "2")},
    {225, 3, Forma::Pronto, "", DE(Baixa(c.titulo) ? DiasBaixa(c.titulo) : "000")},
    {228, 2, Forma::Pronto, "09"},
    {230, 11, Forma::EsquerdaBranco, ""},
};

// Second record of the title, holding the payer. It is assembled from the same context as segment
// P with only the sequence moved on, so both carry the same movement code. The address is taken
// through EnderecoSacadoDe in each of its fields, which keeps street, district, postcode, city and
// state from one source.
constexpr Campo kSegmentoQ[] = {
    {1, 3, Forma::Pronto, "104"},
    {4, 4, Forma::Pronto, "0001"},
    {8, 1, Forma::Pronto, "3"},
    {9, 5, Forma::Direita0, "", SequenciaDe},
    {14, 1, Forma::Pronto, "Q"},
    {15, 1, Forma::EsquerdaBranco, ""},
    {16, 2, Forma::Pronto, "", DE(c.ocorrencia)},
    {18, 1, Forma::Pronto, "", DE(InscricaoSacado(c.titulo.Sacado.TipoInscricao))},
    {19, 15, Forma::Direita0, "", DE(c.titulo.Sacado.NumeroCPFCGC)},
    {34, 40, Forma::EsquerdaBranco, "", DE(c.titulo.Sacado.Nome)},
    {74, 40, Forma::EsquerdaBranco, "", DE(RuaNumeroComplemento(EnderecoSacadoDe(c)))},
    {114, 15, Forma::EsquerdaBranco, "", DE(EnderecoSacadoDe(c).Bairro)},
    {129, 8, Forma::EsquerdaZero, "", DE(EnderecoSacadoDe(c).CEP)},
    {137, 15, Forma::EsquerdaBranco, "", DE(EnderecoSacadoDe(c).Cidade)},
    {152, 2, Forma::DireitaBranco, "", DE(EnderecoSacadoDe(c).Estado)},
    {154, 1, Forma::Pronto, "0"},
    {155, 15, Forma::Direita0, ""},
    {170, 71, Forma::EsquerdaBranco, ""},
};

// The count at position 18 covers the whole batch: two segments for each title, plus the batch
// header and this trailer. Three titles give 2 * 3 + 2 = 8. The remaining numeric fields have no
// source, so no totals are computed.
constexpr Campo kTrailerLote240[] = {
    {1, 3, Forma::Pronto, "104"},
    {4, 4, Forma::Pronto, "0001"},
    {8, 1, Forma::Pronto, "5"},
    {9, 9, Forma::EsquerdaBranco, ""},
    {18, 6, Forma::Direita0, "", DE(std::to_string(2 * c.quantidade + 2))},
    {24, 6, Forma::Direita0, ""},
    {30, 17, Forma::Direita0, ""},
    {47, 23, Forma::EsquerdaBranco, ""},
    {70, 6, Forma::Direita0, ""},
    {76, 17, Forma::Direita0, ""},
    {93, 148, Forma::EsquerdaBranco, ""},
};

// The batch count is fixed at one because the writer produces a single batch. The record count
// adds the file header and this trailer to the batch's own lines, so three titles give 2 * 3 + 4 =
// 10. A further segment for each title would change the factor in both trailers.
constexpr Campo kTrailerArquivo240[] = {
    {1, 3, Forma::Pronto, "104"},         {4, 4, Forma::Pronto, "9999"},
    {8, 1, Forma::Pronto, "9"},           {9, 9, Forma::EsquerdaBranco, ""},
    {18, 6, Forma::Pronto, "000001"},     {24, 6, Forma::Direita0, "", DE(std::to_string(2 * c.quantidade + 4))},
    {30, 211, Forma::EsquerdaBranco, ""},
};

// 400 positions.

constexpr Campo kHeader400[] = {
    {1, 11, Forma::Pronto, "01REMESSA01"},
    {12, 15, Forma::EsquerdaBranco, "COBRANCA"},
    {27, 4, Forma::Direita0, "", DE(ContaDe(c).CodigoAgencia)},
    {31, 11, Forma::Direita0, "", DE(ContaDe(c).NumeroConta)},
    {42, 1, Forma::EsquerdaBranco, "", DE(ContaDe(c).DigitoConta)},
    {43, 4, Forma::EsquerdaBranco, ""},
    {47, 30, Forma::EsquerdaBranco, "", DE(c.titulo.Cedente.Nome)},
    {77, 3, Forma::Direita0, "", DE(ContaDe(c).Banco.Codigo())},
    {80, 15, Forma::EsquerdaBranco, "C ECON FEDERAL"},
    {95, 6, Forma::Pronto, "", DE(DataDDMMAA(c.cobranca.DataArquivo))},
    {101, 289, Forma::EsquerdaBranco, ""},
    {390, 5, Forma::Direita0, "", DE(std::to_string(c.cobranca.NumeroArquivo))},
    {395, 6, Forma::Pronto, "000001"},
};

// The instructions as one text, each line break two blanks.
std::string InstrucoesEmLinha(const TgbTitulo& t) {
  // A line break left inside a field would split the record into two lines of the file.
  // "A\r\nB\r\n" becomes "A  B  ", which feeds the 30-position field at 77 of the 400 detail.
  return rtl::StringReplace(t.Instrucoes.Text(), "\r\n", "  ", rtl::rfReplaceAll);
}

// One line for each title, with the payer in the same record and not in a second segment. It reads
// no occurrence, emission or kind from the context, so GerarRemessaCNAB400 leaves those unset. The
// sequence in the last field counts lines of the whole file, header included.
constexpr Campo kDetalhe400[] = {
    {1, 1, Forma::Pronto, "1"},
    {2, 2, Forma::Pronto, "", DE(InscricaoDoisDigitos(c.titulo.Cedente.TipoInscricao))},
    {4, 14, Forma::Direita0, "", DE(c.titulo.Cedente.NumeroCPFCGC)},
    {18, 4, Forma::Direita0, "", DE(ContaDe(c).CodigoAgencia)},
    {22, 11, Forma::Direita0, "", DE(ContaDe(c).NumeroConta)},
    {33, 1, Forma::EsquerdaBranco, "", DE(ContaDe(c).DigitoConta)},
    {34, 2, Forma::EsquerdaBranco, ""},
    {36, 2, Forma::Pronto, "00"},
    {38, 25, Forma::EsquerdaBranco, "", DE(c.titulo.SeuNumero)},
    {63, 10, Forma::Direita0, "", DE(c.titulo.NossoNumero)},
    {73, 1, Forma::Pronto, "", DE(TgbBanco104().CalcularDigitoNossoNumero(c.titulo))},
    {74, 3, Forma::EsquerdaBranco, ""},
    {77, 30, Forma::EsquerdaBranco, "", DE(InstrucoesEmLinha(c.titulo))},
    {107, 2, Forma::Direita0, "", DE(c.titulo.Carteira)},
    {109, 2, Forma::Pronto, "01"},
    {111, 10, Forma::EsquerdaBranco, "", DE(c.titulo.SeuNumero)},
    {121, 6, Forma::Pronto, "", DE(DataDDMMAA(c.titulo.DataVencimento))},
    {127, 13, Forma::Pronto, "", DE(Centavos(c.titulo.ValorDocumento, 13, c.titulo))},
    {140, 3, Forma::Direita0, "", DE(ContaDe(c).Banco.Codigo())},
    {143, 5, Forma::Pronto, "00000"},
    {148, 2, Forma::Pronto, "09"},
    {150, 1, Forma::Pronto, "N"},
    {151, 6, Forma::Pronto, "", DE(DataDDMMAA(c.titulo.DataDocumento))},
    {157, 4, Forma::EsquerdaBranco, ""},
    {161, 13, Forma::Direita0, ""},
    {174, 6, Forma::Direita0, ""},
    {180, 39, Forma::Direita0, ""},
    {219, 2, Forma::Pronto, "", DE(InscricaoDoisDigitos(c.titulo.Sacado.TipoInscricao))},
    {221, 14, Forma::Direita0, "", DE(c.titulo.Sacado.NumeroCPFCGC)},
    {235, 40, Forma::EsquerdaBranco, "", DE(c.titulo.Sacado.Nome)},
    {275, 40, Forma::EsquerdaBranco, "", DE(RuaNumeroComplemento(EnderecoSacadoDe(c)))},
    {315, 12, Forma::EsquerdaBranco, "", DE(EnderecoSacadoDe(c).Bairro)},
    {327, 8, Forma::EsquerdaZero, "", DE(EnderecoSacadoDe(c).CEP)},
    {335, 15, Forma::EsquerdaBranco, "", DE(EnderecoSacadoDe(c).Cidade)},
    {350, 2, Forma::DireitaBranco, "", DE(EnderecoSacadoDe(c).Estado)},
    {352, 6, Forma::Direita0, ""},
    {358, 10, Forma::Direita0, ""},
    {368, 22, Forma::EsquerdaBranco, ""},
    {390, 4, Forma::Pronto, "0000"},
    {394, 1, Forma::Pronto, "1"},
    {395, 6, Forma::Direita0, "", SequenciaDe},
};

#undef DE

// These objects tie each table to a descriptive name and to the record's total width. They are
// used by the writers and also returned by LayoutsRemessa104, so a new record has to be added in
// both places.
const LayoutRegistro kLayoutHeaderArquivo240{"header de arquivo 240", 240, kHeaderArquivo240};
const LayoutRegistro kLayoutHeaderLote240{"header de lote 240", 240, kHeaderLote240};
const LayoutRegistro kLayoutSegmentoP{"segmento P 240", 240, kSegmentoP};
const LayoutRegistro kLayoutSegmentoQ{"segmento Q 240", 240, kSegmentoQ};
const LayoutRegistro kLayoutTrailerLote240{"trailer de lote 240", 240, kTrailerLote240};
const LayoutRegistro kLayoutTrailerArquivo240{"trailer de arquivo 240", 240, kTrailerArquivo240};
// Only the header and the detail of the 400 format are defined here; its trailer,
// kLayoutTrailer400, is declared elsewhere and used as it is.
const LayoutRegistro kLayoutHeader400{"header 400 da Caixa", 400, kHeader400};
const LayoutRegistro kLayoutDetalhe400{"detalhe 400 da Caixa", 400, kDetalhe400};

// Returns null for an occurrence that has no code in the 240 remittance, including those that
// belong to returns. The writer must test for that before using the result. Waiving interest and
// changing the payer's name or address share the code "31".
const char* CodigoMovimento(TTipoOcorrencia ocorrencia) {
  switch (ocorrencia) {
    case toRemessaRegistrar:
      return "01";
    case toRemessaBaixar:
      return "02";
    case toRemessaConcederAbatimento:
      return "04";
    case toRemessaCancelarAbatimento:
      return "05";
    case toRemessaAlterarVencimento:
      return "06";
    case toRemessaConcederDesconto:
      return "07";
    case toRemessaCancelarDesconto:
      return "08";
    case toRemessaProtestar:
      return "09";
    case toRemessaCancelarInstrucaoProtesto:
      return "10";
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado:
      return "31";
    default:
      return nullptr;
  }
}

const char* CodigoEmissao(TEmissaoBoleto emissao) {
  // There is no default, so a compiler can warn when an enumerator is added without a code. A
  // value outside the enumeration falls through to the null below, which the writer turns into an
  // exception.
  switch (emissao) {
    case ebBancoEmite:
      return "11";
    case ebClienteEmite:
      return "22";
    case ebBancoReemite:
      return "41";
    case ebBancoNaoReemite:
      return "52";
  }
  return nullptr;
}

const char* CodigoEspecie240(TEspecieDocumento especie) {
  switch (especie) {
    case edCheque:
      return "01";
    case edDuplicataMercantil:
      return "02";
    case edDuplicataMercantialIndicacao:
      return "03";
    case edDuplicataServico:
      return "04";
    case edDuplicataServicoIndicacao:
      return "05";
    case edDuplicataRural:
      return "06";
    case edLetraCambio:
      return "07";
    case edNotaCreditoComercial:
      return "08";
    case edNotaCreditoExportacao:
      return "09";
    case edNotaCreditoIndustrial:
      return "10";
    case edNotaCreditoRural:
      return "11";
    case edNotaPromissoria:
      return "12";
    case edNotaPromissoriaRural:
      return "13";
    case edTriplicataMercantil:
      return "14";
    case edTriplicataServico:
      return "15";
    case edNotaSeguro:
      return "16";
    case edRecibo:
      return "17";
    case edFatura:
      return "18";
    case edNotaDebito:
      return "19";
    case edApoliceSeguro:
      return "20";
    case edMensalidadeEscolar:
      return "21";
    case edParcelaConsorcio:
      return "22";
    default:
      // Unlike the movement and emission codes, an unlisted kind is not an error: it goes out as
      // "99", so the caller needs no null test.
      return "99";
  }
}

// Works on the parsed number, so "06" in the file arrives as 6. Several codes can lead to one
// occurrence, such as 6 and 17 for a settled title, so the original code cannot be recovered from
// the result. Codes not listed become toRetornoOutrasOcorrencias and do not fail the reading.
TTipoOcorrencia OcorrenciaLida240(int codigo) {
  switch (codigo) {
    case 2:
      return toRetornoRegistroConfirmado;
    case 3:
    case 30:
      return toRetornoRegistroRecusado;
    case 6:
    case 17:
      return toRetornoLiquidado;
    case 9:
      return toRetornoBaixado;
    case 12:
      return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13:
      return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14:
      return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19:
      return toRetornoRecebimentoInstrucaoProtestar;
    case 20:
      return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23:
      return toRetornoEncaminhadoACartorio;
    case 24:
      return toRetornoRetiradoDeCartorio;
    case 25:
      return toRetornoProtestado;
    case 26:
      return toRetornoComandoRecusado;
    case 27:
      return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28:
      return toRetornoDebitoTarifas;
    case 36:
      return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37:
      return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43:
      return toRetornoProtestoOuSustacaoEstornado;
    case 44:
      return toRetornoBaixaOuLiquidacaoEstornada;
    case 45:
      return toRetornoDadosAlterados;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

// The 400 format has its own numbering, so the two tables cannot be exchanged: 2 is a confirmed
// registration in the 240 file but a write-off here.
TTipoOcorrencia OcorrenciaLida400(int codigo) {
  // Handles the run from 6 to 12 before the switch. Code 30 gives the same result but lies outside
  // the run, so it has its own case.
  if (codigo >= 6 && codigo <= 12) return toRetornoDadosAlterados;
  switch (codigo) {
    case 1:
      return toRetornoRegistroConfirmado;
    case 2:
    case 23:
    case 24:
      return toRetornoBaixado;
    case 3:
      return toRetornoAbatimentoConcedido;
    case 4:
      return toRetornoAbatimentoCancelado;
    case 5:
      return toRetornoVencimentoAlterado;
    case 30:
      return toRetornoDadosAlterados;
    case 20:
      return toRetornoTituloEmSer;
    case 21:
    case 22:
      return toRetornoLiquidado;
    case 25:
      return toRetornoProtestado;
    case 26:
      return toRetornoEncaminhadoACartorio;
    case 27:
      return toRetornoProtestoSustado;
    case 28:
    case 29:
      return toRetornoProtestoOuSustacaoEstornado;
    case 31:
    case 32:
      return toRetornoDebitoTarifas;
    case 33:
      return toRetornoBaixaOuLiquidacaoEstornada;
    case 99:
      return toRetornoRegistroRecusado;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

// Called for the first title before any header is built, and again for each title in the loop, so
// a collection with mixed banks is refused. The message carries the title's number so that the
// culprit can be found.
void ConferirBanco240(const TgbTitulo& titulo) {
  if (Z(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3) != kCodigo) {
    throw rtl::Exception(
        fmt::format("O título (Nosso Número: {}) não pertence ao banco {} ({})", titulo.NossoNumero, kCodigo, kNome));
  }
}

// The attribute is a promise to the compiler, so RetornoDeOutroBanco must leave by an exception;
// coming back from it would be undefined behaviour.
[[noreturn]] void OutroBanco() { RetornoDeOutroBanco(kCodigo, kNome); }

// What a 240 return's file header says of the beneficiary and its account.
struct Cabecalho240 {
  // Filled by position in LerRetornoCNAB240. The eight members after this one are all strings, so
  // changing their order without changing the initialiser would still compile and would swap
  // values.
  TTipoInscricao inscricao;
  std::string cpf_cnpj, codigo_cedente, agencia, digito_agencia, conta, digito_conta, nome, banco;
};

}  // namespace

// The result tells whether this bank can write the chosen layout; problems with the titles
// themselves are thrown by the two writers.
bool TgbBanco104::GerarRemessa(TgbCobranca& ACobranca, data::StringList& Remessa) {
  switch (ACobranca.LayoutArquivo) {
    case laCNAB240:
      return GerarRemessaCNAB240(ACobranca, Remessa);
    case laCNAB400:
      return GerarRemessaCNAB400(ACobranca, Remessa);
    default:
      // Reached with laOutro, and the list is left untouched. TgbCobranca::GerarRemessa then
      // returns false as well and saves no file.
      return false;
  }
}

bool TgbBanco104::LerRetorno(TgbCobranca& ACobranca, const data::StringList& Retorno) {
  // Must come first, because the next line reads the first element.
  ConferirRetornoNaoVazio(Retorno);
  // The layout already stored in the collection is ignored and replaced by what the file shows, so
  // a collection set to CNAB400 can still read a 240 return.
  const size_t largura = rtl::Length(Retorno[0]);
  if (largura == 240) {
    ACobranca.LayoutArquivo = laCNAB240;
    return LerRetornoCNAB240(ACobranca, Retorno);
  }
  if (largura == 400) {
    ACobranca.LayoutArquivo = laCNAB400;
    return LerRetornoCNAB400(ACobranca, Retorno);
  }
  // Recorded before the throw, so the collection does not keep a layout that the file lacks.
  ACobranca.LayoutArquivo = laOutro;
  throw rtl::Exception(fmt::format("Tamanho de registro inválido: {}", largura));
}

bool TgbBanco104::GerarRemessaCNAB240(TgbCobranca& ACobranca, data::StringList& Remessa) {
  Remessa.Clear();
  TgbTituloList& titulos = ACobranca.Titulos;
  const int n = titulos.Count();
  // Both headers and both trailers take the beneficiary from the first title, so an empty
  // collection cannot be written.
  if (n == 0) throw rtl::Exception("Não há títulos para gerar remessa");
  ConferirBanco240(*titulos[0]);
  // The two headers get sequence 0, as their tables have no sequence field. The count n is passed
  // to all records, though only the trailers use it.
  Remessa.Add(MontarRegistro(kLayoutHeaderArquivo240, {ACobranca, *titulos[0], 0, n}));
  Remessa.Add(MontarRegistro(kLayoutHeaderLote240, {ACobranca, *titulos[0], 0, n}));
  for (int k = 0; k < n; ++k) {
    TgbTitulo& titulo = *titulos[k];
    // A failure from here on leaves the records built so far in the list. The collection's
    // GerarRemessa works on a local list and saves it only after success, so no partial file
    // results.
    ConferirBanco240(titulo);
    const char* movimento = CodigoMovimento(titulo.TipoOcorrencia);
    // A null movement must not reach the context, so the title is refused before its records are
    // assembled.
    if (!movimento) OcorrenciaInvalida(titulo);
    const char* emissao = CodigoEmissao(titulo.EmissaoBoleto);
    if (!emissao) {
      throw rtl::Exception(
          fmt::format("Identificação inválida de emissão de boleto em remessa - Nosso número: {} / Seu número: {}",
                      titulo.NossoNumero, titulo.SeuNumero));
    }
    // Each title takes two consecutive numbers: the first gets 1 and 2, the second 3 and 4. The
    // numbering counts segments only and leaves the headers out.
    ContextoRegistro contexto{ACobranca, titulo, 2 * k + 1, n};
    contexto.ocorrencia = movimento;
    contexto.emissao = emissao;
    contexto.especie = CodigoEspecie240(titulo.EspecieDocumento);
    Remessa.Add(MontarRegistro(kLayoutSegmentoP, contexto));
    contexto.sequencia = 2 * k + 2;
    Remessa.Add(MontarRegistro(kLayoutSegmentoQ, contexto));
  }
  // The batch closes before the file does, mirroring the order of the headers.
  Remessa.Add(MontarRegistro(kLayoutTrailerLote240, {ACobranca, *titulos[0], 0, n}));
  Remessa.Add(MontarRegistro(kLayoutTrailerArquivo240, {ACobranca, *titulos[0], 0, n}));
  return true;
}

bool TgbBanco104::LerRetornoCNAB240(TgbCobranca& ACobranca, const data::StringList& Retorno) {
  // Emptied before any check, so a refused file does not leave titles from an earlier reading
  // behind.
  ACobranca.Titulos.Clear();
  ConferirRetornoNaoVazio(Retorno);
  const RegistroLido header(Retorno[0], 1, ACobranca.NomeArquivo);
  // LerRetorno has already chosen this method by the same width; the test covers a direct call,
  // which would otherwise read fields at wrong positions.
  if (header.Largura() != 240) {
    ACobranca.LayoutArquivo = laOutro;
    throw rtl::Exception(
        fmt::format("Tamanho de registro diferente de 240 bytes. Tamanho = {} bytes", header.Largura()));
  }
  ACobranca.LayoutArquivo = laCNAB240;
  // The remittance header writes "1" at this position, so this is what keeps a file produced by
  // the writer from being read as a return.
  if (header.Posicao(143) != '2')
    throw rtl::Exception(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
  if (header.Campo(1, 3) != kCodigo) OutroBanco();
  if (header.Posicao(8) != '0')
    throw rtl::Exception("Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");
  // Copied into strings of its own because these values are needed for each title later on. The
  // order follows the members of Cabecalho240.
  const Cabecalho240 cab{
      LerInscricao(header.Campo(18, 1)), std::string(header.Campo(19, 14)), std::string(header.Campo(33, 16)),
      std::string(header.Campo(53, 5)),  std::string(header.Campo(58, 1)),  std::string(header.Campo(59, 12)),
      std::string(header.Campo(71, 1)),  rtl::Trim(header.Campo(73, 30)),   std::string(header.Campo(1, 3))};

  // A file with only one line gives an empty view here, which avoids indexing a second line that
  // does not exist.
  const RegistroLido lote(Retorno.Count() > 1 ? std::string_view(Retorno[1]) : std::string_view(), 2,
                          ACobranca.NomeArquivo);
  // Tested ahead of the width, so a second line that is not a return batch is reported as such and
  // not as a line of the wrong length.
  if (lote.Campo(9, 3) != "T01") throw rtl::Exception("Este não é um lote de retorno de cobrança");
  lote.ConferirLargura(240);
  // Date and number are taken from the batch header, at the positions where kHeaderLote240 writes
  // them, and not from the file header.
  ACobranca.DataArquivo = lote.DataDDMMAAAA(192, "DataArquivo");
  ACobranca.NumeroArquivo = lote.InteiroAparado(184, 8, "NumeroArquivo");
  // The index returned bounds the loop below. It is obtained before any title is read, so a file
  // refused for its trailer adds nothing to the collection.
  const int trailer = ConferirTrailer(ACobranca, Retorno, true);

  // Segments other than T and U (optional ones, a further batch's header and
  // trailer) and blank lines add nothing; every pass moves on at least a line.
  auto segmento = [&](int i, char letra) {
    // The index moves on after a T, so it can already stand on the trailer when the U is looked
    // for. Without this test the trailer would be examined as a segment.
    if (i >= trailer) return false;
    const RegistroLido linha(Retorno[i]);
    // Position 8 tells a detail from a header or trailer, and only then does the letter at 14 mean
    // a segment. The written segments P and Q use the same two positions.
    return linha.Posicao(8) == '3' && linha.Posicao(14) == letra;
  };
  // Starts after the two headers and has no increment of its own, since a pass may use up one line
  // or two. The lines T, U, T, T, U give three titles, the middle one without the values of a U.
  for (int i = 2; i < trailer;) {
    if (!segmento(i, 'T') && !segmento(i, 'U')) {
      ++i;
      continue;
    }
    // Each pass starts from a fresh title, so a T without its U carries
    // nothing of the title before it.
    ui::Owned<TgbTitulo> titulo(new TgbTitulo(nullptr));
    if (segmento(i, 'T')) {
      const RegistroLido t(Retorno[i], i + 1, ACobranca.NomeArquivo);
      t.ConferirLargura(240);
      titulo->TipoOcorrencia = OcorrenciaLida240(t.Inteiro(16, 2, "TipoOcorrencia"));
      titulo->NossoNumero = t.Campo(47, 10);
      titulo->SeuNumero = t.Campo(59, 11);
      titulo->DataVencimento = t.DataDDMMAAAA(74, "DataVencimento");
      titulo->ValorDocumento = t.Valor(82, 15, "ValorDocumento");
      TgbCedente& cedente = titulo->Cedente;
      // The beneficiary and its account are copied from the file header into each title; the T
      // record is not consulted for them.
      cedente.TipoInscricao = cab.inscricao;
      cedente.NumeroCPFCGC = cab.cpf_cnpj;
      cedente.CodigoCedente = cab.codigo_cedente;
      cedente.Nome = cab.nome;
      TgbContaBancaria& conta = cedente.ContaBancaria;
      conta.Banco.SetCodigo(cab.banco);
      conta.CodigoAgencia = cab.agencia;
      conta.DigitoAgencia = cab.digito_agencia;
      conta.NumeroConta = cab.conta;
      conta.DigitoConta = cab.digito_conta;
      titulo->Sacado.TipoInscricao = LerInscricao(t.Campo(133, 1));
      titulo->Sacado.NumeroCPFCGC = t.Campo(134, 15);
      titulo->Sacado.Nome = rtl::Trim(t.Campo(149, 40));
      titulo->ValorDespesaCobranca = t.Valor(199, 15, "ValorDespesaCobranca");
      titulo->MotivoRejeicaoComando = t.Campo(214, 10);
      ++i;
    }
    // Looks at the line after the T, or at the same line when the pass began on a U. A U on its
    // own still yields a title, holding just the amounts and the credit date read here.
    if (segmento(i, 'U')) {
      const RegistroLido u(Retorno[i], i + 1, ACobranca.NomeArquivo);
      u.ConferirLargura(240);
      titulo->ValorMoraJuros = u.Valor(18, 15, "ValorMoraJuros");
      titulo->ValorDesconto = u.Valor(33, 15, "ValorDesconto");
      titulo->ValorAbatimento = u.Valor(48, 15, "ValorAbatimento");
      titulo->ValorIOF = u.Valor(63, 15, "ValorIOF");
      titulo->ValorOutrasDespesas = u.ValorAparado(108, 15, "ValorOutrasDespesas");
      titulo->ValorOutrosCreditos = u.ValorAparado(123, 15, "ValorOutrosCreditos");
      titulo->DataCredito = u.DataDDMMAAAA(146, "DataCredito");
      ++i;
    }
    // Ownership passes to the collection only once both segments have been read. If a field throws
    // earlier, the unfinished title is destroyed, while the titles already added stay in the list.
    ACobranca.Titulos.AddNovo(std::move(titulo));
  }
  return true;
}

bool TgbBanco104::GerarRemessaCNAB400(TgbCobranca& ACobranca, data::StringList& Remessa) {
  Remessa.Clear();
  TgbTituloList& titulos = ACobranca.Titulos;
  const int n = titulos.Count();
  // A header needs its first title; the collection never asks without one.
  if (n == 0) throw rtl::Exception("Não há títulos para gerar remessa");
  Remessa.Add(MontarRegistro(kLayoutHeader400, {ACobranca, *titulos[0], 1, n}));
  for (int i = 0; i < n; ++i) {
    TgbTitulo& titulo = *titulos[i];
    if (Z(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3) != kCodigo)
      throw rtl::Exception(fmt::format("Titulo não pertence ao banco {} - {}", kCodigo, kNome));
    // Sequence numbers run through the whole file: with three titles the details are 2, 3 and 4,
    // and the trailer gets n + 2 = 5. Inserting another kind of record would shift both formulas.
    Remessa.Add(MontarRegistro(kLayoutDetalhe400, {ACobranca, titulo, i + 2, n}));
  }
  Remessa.Add(MontarRegistro(kLayoutTrailer400, {ACobranca, *titulos[0], n + 2, n}));
  return true;
}

bool TgbBanco104::LerRetornoCNAB400(TgbCobranca& ACobranca, const data::StringList& Retorno) {
  ACobranca.Titulos.Clear();
  ConferirRetornoNaoVazio(Retorno);
  const RegistroLido header(Retorno[0], 1, ACobranca.NomeArquivo);
  // Repeats the width test of LerRetorno for direct calls, and corrects the stored layout before
  // throwing.
  if (header.Largura() != 400) {
    ACobranca.LayoutArquivo = laOutro;
    throw rtl::Exception(
        fmt::format("Tamanho de registro diferente de 400 bytes. Tamanho = {} bytes", header.Largura()));
  }
  ACobranca.LayoutArquivo = laCNAB400;
  if (header.Campo(1, 19) != "02RETORNO01COBRANCA")
    throw rtl::Exception(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
  // Only a view, not a copy. It stays valid while LerDetalhes400 uses it because both the header
  // object and the list outlive that call.
  const std::string_view banco = header.Campo(77, 3);
  if (banco != kCodigo) OutroBanco();
  const std::string cedente = rtl::Trim(header.Campo(47, 30));
  ACobranca.DataArquivo = header.DataDDMMAA(95, "DataArquivo");
  ACobranca.NumeroArquivo = header.InteiroAparado(390, 5, "NumeroArquivo");
  // Comes before the details for the same reason as in the 240 reader: its result is the limit
  // passed to them.
  const int trailer = ConferirTrailer(ACobranca, Retorno, false);

  // The walk over the lines is delegated, and this lambda supplies the fields whose positions are
  // specific to this bank. It captures nothing, so whatever it needs must come from the line or
  // the title it is handed.
  LerDetalhes400(ACobranca, Retorno, trailer, banco, cedente, [](const RegistroLido& linha, TgbTitulo& titulo) {
    TgbContaBancaria& conta = titulo.Cedente.ContaBancaria;
    titulo.NossoNumero = linha.Campo(63, 10);
    conta.CodigoAgencia = linha.Campo(18, 4);
    conta.NumeroConta = linha.Campo(22, 11);
    conta.DigitoConta = linha.Campo(33, 1);
    titulo.TipoOcorrencia = OcorrenciaLida400(linha.Inteiro(80, 3, "TipoOcorrencia"));
    titulo.MotivoRejeicaoComando = linha.Campo(80, 3);
    titulo.Carteira = linha.Campo(107, 2);
    titulo.DataCredito = linha.DataDDMMAA(294, "DataCredito");
  });
  return true;
}

std::vector<LayoutRegistro> gbcob::LayoutsRemessa104() {
  // Listed in the order in which the records are written, the six of the 240 format first and then
  // the three of the 400 format. The vector is returned by value, so a caller can change its list
  // without touching the constants used by the writers.
  return {kLayoutHeaderArquivo240,  kLayoutHeaderLote240, kLayoutSegmentoP,  kLayoutSegmentoQ, kLayoutTrailerLote240,
          kLayoutTrailerArquivo240, kLayoutHeader400,     kLayoutDetalhe400, kLayoutTrailer400};
}
