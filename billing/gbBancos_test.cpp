/*
 * Checks the registered bank rules from outside: names, remittance and return handling, check
 * digits, free field, 44-digit code, typed line and the texts printed on the slip. A test
 * describes its title as one string of name=value pairs, which PreencherTitulo turns into fields,
 * and then calls the bank by its code. The fixture registers the banks and installs a fixed clock
 * before each test, because some slip texts depend on the current year. Expected values are
 * literals in tables, and SCOPED_TRACE names the row in a failure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "billing/billing_test_support.h"
#include "billing/gbBancos_test_casos.h"
#include "billing/gbCob399.h"
#include "billing/gbCobCodBar.h"
#include "billing/gbCobranca.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/ui_test_support.h"

namespace billing::testing {

namespace {

// Reads the digits at fixed positions 0, 5 and 8, so "2026-03-04" becomes 2026, 3 and 4; the
// separators are not checked. A text shorter than five characters makes substr throw
// std::out_of_range, so callers skip an empty date.
rtl::DateTime Data(std::string_view aaaa_mm_dd) {
  return rtl::EncodeDate(static_cast<int>(rtl::StrToInt(aaaa_mm_dd.substr(0, 4))),
                         static_cast<int>(rtl::StrToInt(aaaa_mm_dd.substr(5, 2))),
                         static_cast<int>(rtl::StrToInt(aaaa_mm_dd.substr(8, 2))));
}

// "1234.5" as a currency, exactly (up to four decimals).
rtl::Currency Valor(std::string_view texto) {
  // Without a point, npos makes the substr below take the whole text as the integer part, and the
  // decimals start out empty.
  const size_t ponto = texto.find('.');
  const std::string inteiro(texto.substr(0, ponto));
  std::string decimais = ponto == std::string_view::npos ? std::string() : std::string(texto.substr(ponto + 1));
  // Pads or cuts the decimals to four places, the scale of the currency: "5" becomes "5000" and
  // "005" becomes "0050". Digits beyond the fourth are dropped, not rounded.
  decimais.resize(4, '0');
  // Works in integers, so no binary fraction creeps in: "10.005" gives 10 * 10000 + 50 = 100050.
  return rtl::Currency::FromScaled(rtl::StrToInt(inteiro) * 10000 + rtl::StrToInt(decimais));
}

}  // namespace

// Sets the bank and then the fields named in `campos`, written as "name=value;name=value". Fields
// that are not named keep what the title already holds, so a second call on the same title adds to
// the first. When a name occurs twice the later value wins, which lets a test append overrides to
// a common base string. It stands outside the unnamed namespaces and so has external linkage.
void PreencherTitulo(TgbTitulo& titulo, std::string_view banco, std::string_view campos) {
  TgbCedente& cedente = titulo.Cedente;
  TgbContaBancaria& conta = cedente.ContaBancaria;
  conta.Banco.SetCodigo(banco);
  size_t inicio = 0;
  while (inicio < campos.size()) {
    size_t fim = campos.find(';', inicio);
    // The last pair has no semicolon after it, so it runs to the end of the text.
    if (fim == std::string_view::npos) fim = campos.size();
    const std::string_view par = campos.substr(inicio, fim - inicio);
    // Steps over the separator. After the last pair this lies beyond the end and stops the loop; a
    // trailing semicolon stops it too, without yielding an empty pair.
    inicio = fim + 1;
    const size_t igual = par.find('=');
    const std::string_view nome = par.substr(0, igual);
    // The value is taken as written, blanks included. Tests rely on that to show which banks trim
    // " U " and which print it raw.
    const std::string valor(par.substr(igual + 1));
    // Names are matched exactly. An unknown one is reported as a non-fatal failure, so a misspelt
    // field cannot pass unnoticed as a default value.
    if (nome == "Agencia")
      conta.CodigoAgencia = valor;
    else if (nome == "DigAgencia")
      conta.DigitoAgencia = valor;
    else if (nome == "Posto")
      conta.PostoAgencia = valor;
    else if (nome == "Conta")
      conta.NumeroConta = valor;
    else if (nome == "DigConta")
      conta.DigitoConta = valor;
    else if (nome == "TipoConta")
      conta.TipoConta = valor;
    else if (nome == "Carteira")
      titulo.Carteira = valor;
    else if (nome == "Nosso")
      titulo.NossoNumero = valor;
    else if (nome == "Cedente")
      cedente.CodigoCedente = valor;
    else if (nome == "DigCedente")
      cedente.DigitoCodigoCedente = valor;
    else if (nome == "Convenio")
      cedente.CodigoConvenio = valor;
    else if (nome == "EmpresaBanco")
      cedente.CodigoEmpresaBanco = valor;
    else if (nome == "Cedente7")
      cedente.Cedente7posicoes = valor == "1";
    else if (nome == "Correspondente")
      conta.BancoCorrespondente = valor;
    else if (nome == "AgCorrespondente")
      conta.CodigoAgenciaCorrespondente = valor;
    else if (nome == "TipoContrato")
      conta.TipoContrato = valor;
    else if (nome == "NumContrato")
      conta.NumeroContrato = valor;
    else if (nome == "DigContrato")
      conta.DigitoContrato = valor;
    else if (nome == "Parcela")
      titulo.Parcela = valor;
    else if (nome == "DataJuliana")
      titulo.DataJuliana = valor;
    else if (nome == "Registrada")
      titulo.CobrancaRegistrada = static_cast<int32_t>(rtl::StrToInt(valor));
    else if (nome == "Vencimento")
      titulo.DataVencimento = Data(valor);
    else if (nome == "Valor")
      titulo.ValorDocumento = Valor(valor);
    else if (nome == "UsoBanco")
      conta.UsoBanco = valor;
    else if (nome == "Imprimir")
      conta.ImprimirDigitoBoleto = static_cast<int32_t>(rtl::StrToInt(valor));
    else if (nome == "RegraPadrao")
      conta.NossoNumeroRegraPadrao = static_cast<int32_t>(rtl::StrToInt(valor));
    else
      ADD_FAILURE() << "unknown title field " << nome;
  }
}

namespace {

// The banks' rules registered as at load, on a clock in 2026.
class RegrasBancos : public ::testing::Test {
 protected:
  // Runs before each test, so no test depends on the registrations of another.
  void SetUp() override { RegistrarBancos(); }

  // The time the rules read as now. A test can move it with SetNow, as the bank 237 one does
  // around New Year.
  rtl::VirtualClock relogio_{rtl::EncodeDateTime(2026, 6, 15, 10, 0, 0)};
  // Holds a pointer to relogio_, so it must be declared after it: members are built in order and
  // destroyed in reverse, and the clock outlives the scope.
  ui::testing::DefaultClockScope escopo_{&relogio_};
};

// How a bank answers the two file calls: kNada returns false, kRecusa raises a "não está
// disponível" error, and kArquivos runs the bank's own checks on the data.
enum Arquivos { kNada, kRecusa, kArquivos };

// Gives each bank the same collection, holding one title of bank 001, and the same one-line return
// file. Besides the answer it checks that the call left the file name, file number and lists as
// they were, apart from the title clearing noted below.
TEST_F(RegrasBancos, TableANamesAndWhatTheFilesDo) {
  struct Linha {
    const char* codigo;
    const char* nome;
    Arquivos arquivos;
  };
  // Names are compared to the letter: the leading blank of bank 212 is part of the expected value.
  // The refusal messages are built from this column too, so a changed name also changes those
  // texts.
  const Linha tabela[] = {
      {"707", "DAYCOVAL", kNada},
      {"237", "BRADESCO S.A.", kNada},
      {"001", "Banco do Brasil SA", kRecusa},
      {"004", "BANCO DO NORDESTE", kRecusa},
      {"275", "Banco Real S.A.", kRecusa},
      {"356", "Banco Real ABN AMRO", kRecusa},
      {"033", "Santander", kRecusa},
      {"341", "Banco Itaú S.A.", kArquivos},
      {"453", "BANCO RURAL", kRecusa},
      {"422", "Banco Safra", kRecusa},
      {"399", "HSBC", kRecusa},
      {"479", "Bank Boston", kRecusa},
      {"409", "UNIBANCO", kRecusa},
      {"347", "SUDAMERIS", kRecusa},
      {"653", "Banco Indusval S. A. - Voiter", kArquivos},
      {"745", "CITIBANK", kRecusa},
      {"748", "SICREDI", kNada},
      {"756", "SICOOB", kNada},
      {"104", "Caixa Econ. Federal", kArquivos},
      {"246", "ABC do Brasil", kRecusa},
      {"212", " Banco Original S/A", kRecusa},
      {"643", "Banco Pine S/A", kRecusa},
      {"224", "BANCO FIBRA", kNada},
      {"021", "BANESTES", kRecusa},
      {"604", "BANCO INDUSTRIAL DO BRASIL", kRecusa},
      {"329", "QI SCD", kNada},
      {"457", "UY3", kNada},
      {"094", "Banco FINAXIS", kNada},
  };
  for (const Linha& l : tabela) {
    SCOPED_TRACE(l.codigo);
    TgbBanco banco;
    banco.SetCodigo(l.codigo);
    EXPECT_EQ(banco.Nome(), l.nome);

    TgbCobranca cobranca;
    cobranca.NomeArquivo = "cobranca.rem";
    cobranca.NumeroArquivo = 7;
    // For the banks that process files this title belongs to someone else, and that is what stops
    // their remittance. No kArquivos row is bank 001, so the mismatch holds for each of them.
    TgbTitulo de_outro_banco;
    de_outro_banco.Cedente.ContaBancaria.Banco.SetCodigo("001");
    cobranca.Titulos.Add(de_outro_banco);
    data::StringList remessa, retorno;
    // Nine characters, the length bank 104 reports in its "Tamanho de registro inválido: 9".
    retorno.Add("02RETORNO");
    // The number of titles expected after the calls. It stays 1 unless the bank empties the
    // collection before it rejects the return file.
    int titulos_depois = 1;
    const std::string codigo = l.codigo;
    const std::string nome = l.nome;
    switch (l.arquivos) {
      case kNada:
        EXPECT_FALSE(GerarRemessaDe(codigo, cobranca, remessa));
        EXPECT_FALSE(LerRetornoDe(codigo, cobranca, retorno));
        break;
      case kRecusa:
        EXPECT_EQ(ErroDe([&] { GerarRemessaDe(codigo, cobranca, remessa); }),
                  "Geração de arquivo remessa não está disponível para o banco " + codigo + " - " + nome);
        EXPECT_EQ(ErroDe([&] { LerRetornoDe(codigo, cobranca, retorno); }),
                  "Processamento de arquivo retorno não está disponível para o banco " + codigo + " - " + nome);
        break;
      case kArquivos:
        // The files' own checks answer: the header is written before the
        // title of another bank stops the remittance.
        EXPECT_EQ(ErroDe([&] { GerarRemessaDe(codigo, cobranca, remessa); }),
                  "Titulo não pertence ao banco " + codigo + " - " + nome);
        // One line is already in the list when the error is raised: a failed remittance does not
        // roll back its output. The list is cleared here so that the shared check after the switch
        // can expect it empty for every kind of bank.
        EXPECT_EQ(remessa.Count(), 1);
        remessa.Clear();
        EXPECT_EQ(ErroDe([&] { LerRetornoDe(codigo, cobranca, retorno); }),
                  codigo == "104" ? "Tamanho de registro inválido: 9"
                                  : "cobranca.rem não é um arquivo de retorno de cobrança");
        // 341 and 653 clear the titles before looking at the file.
        titulos_depois = codigo == "104" ? 1 : 0;
        break;
    }
    // Nothing is written, read or changed.
    EXPECT_EQ(remessa.Count(), 0);
    EXPECT_EQ(retorno.Count(), 1);
    EXPECT_EQ(cobranca.NomeArquivo, "cobranca.rem");
    EXPECT_EQ(cobranca.NumeroArquivo, 7);
    EXPECT_EQ(cobranca.Titulos.Count(), titulos_depois);
    // The slip texts are there for every bank.
    TgbTitulo titulo;
    // The title is blank, so this only shows that each bank has a slip formatter; the texts
    // themselves are compared in Table C.
    std::string a, n, c, e, u;
    EXPECT_TRUE(FormatarBoletoDe(codigo, titulo, a, n, c, e, u));
  }
  // Bank 229 has no registered class, so asking for its name raises an error and does not return
  // an empty text.
  EXPECT_EQ(ErroDe([] { NomeBancoDe("229"); }), "O banco 229 não está disponível");
}

// Runs each row of kCasosBancos through the whole chain: the digit of the nosso numero, the bank's
// free field, the code and the typed line. Checking each stage separately shows which one a change
// has broken, since later values contain earlier ones.
TEST_F(RegrasBancos, TableBCheckDigitFreeFieldCodeAndTypedLine) {
  for (const CasoBanco& caso : kCasosBancos) {
    SCOPED_TRACE(std::string(caso.banco) + " " + caso.campos);
    TgbTitulo titulo;
    PreencherTitulo(titulo, caso.banco, caso.campos);
    EXPECT_EQ(titulo.DigitoNossoNumero(), caso.dv);
    EXPECT_EQ(CampoLivreCodigoBarraDe(caso.banco, titulo), caso.campo_livre);
    // The caller owns the returned object. The typed line is asked of this same object, so it is
    // derived from the code just compared.
    const std::unique_ptr<TgbCobCodBar> codigo = titulo.CodigoBarra();
    EXPECT_EQ(codigo->Codigo, caso.codigo);
    EXPECT_EQ(codigo->LinhaDigitavel(), caso.linha);
  }
}

// Guards the coverage of the case table, not the rules: a bank whose rows miss one of the nine
// digits fails here.
TEST_F(RegrasBancos, EveryBankHasRowsForEveryGeneralCheckDigit) {
  // The table itself: each bank's rows reach the general digits 1 to 9.
  const char* codigos[] = {"707", "237", "001", "004", "275", "356", "033", "341", "453", "422",
                           "399", "479", "409", "347", "653", "745", "748", "756", "104", "246",
                           "212", "643", "224", "021", "604", "329", "457", "094"};
  for (const char* codigo : codigos) {
    SCOPED_TRACE(codigo);
    std::string digitos;
    // Index 4 holds the general digit, after three digits of bank and one of currency. Each
    // distinct digit is collected once, however many rows share it.
    for (const CasoBanco& caso : kCasosBancos)
      if (std::string_view(caso.banco) == codigo && digitos.find(caso.codigo[4]) == std::string::npos)
        digitos += caso.codigo[4];
    // Rows may come in any order, so the digits are sorted before comparing. Equality with
    // "123456789" shows both that no digit is missing and that 0 does not occur.
    std::sort(digitos.begin(), digitos.end());
    EXPECT_EQ(digitos, "123456789");
  }
}

// A letter or sign in a field that enters a check digit must raise an error, not be skipped or
// counted as zero. The message names the offending character in upper case: the 756 row passes
// "30b9" and expects 'B'.
TEST_F(RegrasBancos, ANonDigitReachingACheckDigitFailsTheCall) {
  const struct {
    const char* banco;
    const char* campos;
    const char* erro;
  } casos[] = {
      {"341", "Agencia=0057;Conta=12345;Carteira=109;Nosso=1234567A", "'A' is not a valid integer value"},
      {"237", "Agencia=3381;Carteira=X9;Nosso=1", "'X' is not a valid integer value"},
      {"756", "Agencia=30b9;Cedente=123;Nosso=1", "'B' is not a valid integer value"},
      {"399", "Registrada=0;Nosso=1-345", "'-' is not a valid integer value"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.banco);
    TgbTitulo titulo;
    PreencherTitulo(titulo, caso.banco, caso.campos);
    EXPECT_EQ(ErroDe([&] { titulo.DigitoNossoNumero(); }), caso.erro);
    // Building the code fails with the same message as the digit alone, so no code comes back for
    // such a title.
    EXPECT_EQ(ErroDe([&] { titulo.CodigoBarra(); }), caso.erro);
  }
}

// The slip texts of Table C for one title that every bank reads: the caller
// passes "ACC0", "NN0", "CA0", "ES0" and "US0"; what stays is untouched.
TEST_F(RegrasBancos, TableCSlipTexts) {
  // One bank's expected texts. The columns follow the order of the five text arguments of
  // FormatarBoletoDe.
  struct Linha {
    const char* codigo;
    const char* agencia_cedente;
    const char* nosso_numero;
    const char* carteira;
    const char* especie;
    const char* uso;
  };
  // Rows show each bank's padding and trimming. Bank 237 pads agency 123 to 0123, wallet 9 to 09
  // and nosso numero 4567 to eleven digits. For the bank's use text "  USO  ", 707 keeps the
  // blanks, 001 trims them, and 748 trims and fills with zeros to seven characters.
  const Linha tabela[] = {
      {"707", "0123-4/0000321-8", "01234/009/0000004567-7", "009", "DM", "  USO  "},
      {"237", "0123-4/0000321-8", "09/00000004567-8", "09", "DM", "  USO  "},
      {"001", "0123-4/00000321-8", "00000004567", "09", "DM", "USO"},
      {"004", "0123-4/0000321-8", "0004567-5", "09", "DM", "USO"},
      {"275", "0123/0098765-3", "000000000004567-0", "9", "", "USO"},
      {"356", "0123/0098765-0", "0004567", "09", "DM", "USO"},
      {"033", "0123/0000321", "0004567-5", "009", "DM", "USO"},
      {"341", "0123/00321-8", "009/00004567-4", "009", "DM", "USO"},
      {"453", "0123 01.0098765-3", "0004567-2", "CV", "DM", "0000000USO"},
      {"422", "00123/00000321-8", "00004567-5", "09", "DM", "USO"},
      {"399", "0123/98765-03", "0000004567-5", "CA0", "", "USO"},
      {"479", "123/00321", "          4567-5", "9  ", "DM", "USO"},
      {"409", " 123-4/000321-8", "1/00000045675/1", "9  ", "DM", "USO"},
      {"347", "0123.0000321.9", "0000000004567", "9 ", "01", "USO"},
      {"653", "0123/000000321-8", "00004567", "009", "DM", "USO"},
      {"745", "0123/000000055", "0000004567-5", "CA0", "DM", "USO"},
      {"748", "0123.05.00321", "45/000067-4", "009", "DM", "0000USO"},
      {"756", "0123/0003218", "0004567", "9", "DM", "USO"},
      {"104", "0123/000321-8", "00000000000004567-5", "9 ", "DM", "USO"},
      {"246", "00123/000003218", "01234/009/0000004567-7", "009", "DM", "USO"},
      {"212", "00123/000003218", "01234/009/0000004567-7", "009", "DM", "USO"},
      {"643", "0123/0000321", "0123/009/00000045677", "009", "DM", "  USO  "},
      {"224", "0123/0000003218", "0123/009/0000004567-7", "009", "DM", "  USO  "},
      {"021", "0123/00000000321-8", "00004567-56", "09", "DM", "USO"},
      {"604", "01234/000003218", "01234/009/0000004567-7", "009", "DM", "USO"},
      {"329", "0123-4/0000321-8", "00000004567-8", "009", "DM", "0000USO"},
      {"457", "0123-4/0000321-8", "09/00000004567-8", "09", "DM", "  USO  "},
      {"094", "0123-4/0000321-8", "0000004567-6", "09", "DM", "0000USO"},
  };
  for (const Linha& l : tabela) {
    SCOPED_TRACE(l.codigo);
    TgbTitulo titulo;
    // Account 98765, beneficiary 00321 and agreement 55 differ, so a row reveals which of them a
    // bank prints: 341 shows 00321-8, 275 shows 0098765-3 and 745 shows 000000055.
    PreencherTitulo(titulo, l.codigo,
                    "Agencia=123;DigAgencia=4;Posto=05;Conta=98765;DigConta=3;TipoConta=1;Carteira=9;Nosso=4567;"
                    "Cedente=00321;DigCedente=8;Convenio= 55 ;UsoBanco=  USO  ;EmpresaBanco=77;TipoContrato=1;"
                    "NumContrato=22;DigContrato=5;Parcela=1;Vencimento=2026-03-04");
    titulo.EspecieDocumento = edDuplicataMercantil;
    std::string a = "ACC0", n = "NN0", c = "CA0", e = "ES0", u = "US0";
    // A false result ends the whole test, since comparing texts nobody filled would only add
    // misleading failures.
    ASSERT_TRUE(FormatarBoletoDe(l.codigo, titulo, a, n, c, e, u));
    EXPECT_EQ(a, l.agencia_cedente);
    EXPECT_EQ(n, l.nosso_numero);
    EXPECT_EQ(c, l.carteira);
    EXPECT_EQ(e, l.especie);
    EXPECT_EQ(u, l.uso);
  }
}

// The five slip texts, starting with the markers of Table C. A marker that survives the call means
// the bank did not write that field, whereas an empty field means it wrote an empty text.
struct TextosBoleto {
  std::string a = "ACC0", n = "NN0", c = "CA0", e = "ES0", u = "US0";
  // Joins the fields so that one comparison covers all five. An emptied field shows as nothing
  // between two bars: "ACC0|NN0|CA0||US0" has only its fourth text cleared.
  std::string Junto() const { return a + "|" + n + "|" + c + "|" + e + "|" + u; }
};

// Formats a title that has only the given fields set. It uses EXPECT_TRUE because ASSERT_TRUE
// needs a function returning void, so after a failure the markers are still returned and compared.
TextosBoleto Formatar(std::string_view banco, std::string_view campos) {
  TgbTitulo titulo;
  PreencherTitulo(titulo, banco, campos);
  TextosBoleto t;
  EXPECT_TRUE(FormatarBoletoDe(banco, titulo, t.a, t.n, t.c, t.e, t.u));
  return t;
}

// Covers how the correspondent bank and RegraPadrao select the layout of the nosso numero for bank
// 237. Dates one second apart show that the year comes from the clock and not from the title,
// which has no due date here.
TEST_F(RegrasBancos, Bank237SlipVariantsWithTheClockOn31DecemberAnd1January) {
  struct Linha {
    const char* nome;
    rtl::DateTime agora;
    const char* campos;
    const char* textos;
  };
  const rtl::DateTime dezembro = rtl::EncodeDateTime(2025, 12, 31, 23, 59, 59);
  const rtl::DateTime janeiro = rtl::EncodeDateTime(2026, 1, 1, 0, 0, 0);
  // Shared by the rows, each of which appends its own fields. The last row's Cedente=123456789
  // comes later in the text and so replaces 7654321.
  const char* base = "Agencia=3381;DigAgencia=2;Carteira=9;Nosso=12345678;Cedente=7654321;DigCedente=0;Conta=12345;";
  // In the 422 rows the number is built up: year 25, then 12345678, then its own digit 9, giving
  // 25123456789 with DV 1. One second later the year is 26 and the DV becomes 7. With no bank's
  // use text these rows print CIP130, while a given " X " is printed trimmed.
  const Linha tabela[] = {
      // Wallet:3 / first four of the nosso numero / nosso numero:7 - DV; bank's use:7 when set.
      {"no correspondent, rule 1", dezembro, "RegraPadrao=1;UsoBanco= 12 ",
       "3381-2/7654321-0|009/1234/2345678-8|009|DM|0000012"},
      {"no correspondent, rule 1, bank's use empty", janeiro,
       "RegraPadrao=1;UsoBanco=  ", "3381-2/7654321-0|009/1234/2345678-8|009|DM|US0"},
      // Wallet:2 / year:2 + nosso numero:8 + its 422 digit - DV, the year and DV on the clock.
      {"correspondent 422 on 31 December", dezembro, "Correspondente=422",
       "3381-2/7654321-0|09/25123456789-1|09|DM|CIP130"},
      {"correspondent 422 on 1 January", janeiro, "Correspondente=422;UsoBanco= X ",
       "3381-2/7654321-0|09/26123456789-7|09|DM|X"},
      // Wallet:2 / nosso numero:11 - DV; bank's use raw.
      {"no correspondent, rule 0", janeiro, "RegraPadrao=0;UsoBanco= U ",
       "3381-2/7654321-0|09/00012345678-8|09|DM| U "},
      {"correspondent 001, rule 1", janeiro, "Correspondente=001;RegraPadrao=1",
       "3381-2/7654321-0|09/00012345678-8|09|DM|"},
      // A beneficiary code longer than 7 keeps its length.
      {"long beneficiary code", janeiro, "Cedente=123456789", "3381-2/123456789-0|09/00012345678-8|09|DM|"},
  };
  for (const Linha& l : tabela) {
    SCOPED_TRACE(l.nome);
    // The clock must be moved before formatting, as the year is read during the call.
    relogio_.SetNow(l.agora);
    EXPECT_EQ(Formatar("237", std::string(base) + l.campos).Junto(), l.textos);
  }
}

// Bank 104 has its own abbreviations for document kinds. Kinds with no abbreviation print an empty
// text.
TEST_F(RegrasBancos, Bank104DocumentKinds) {
  // Indexed by the numeric value of TEspecieDocumento, so a kind added to or moved within the
  // enumeration needs the same change here.
  const char* textos[kTotalTEspecieDocumento] = {
      "",   "AP",  "CH",  "",    "",    "",   "",   "",    "",   "DM", "DMI", "DR", "DS", "DSI", "FAT", "LC",
      "ME", "NCC", "NCE", "NCI", "NCR", "ND", "NP", "NPR", "NS", "",   "PC",  "RC", "TM", "TS",  ""};
  for (int i = 0; i < kTotalTEspecieDocumento; ++i) {
    const auto especie = static_cast<TEspecieDocumento>(i);
    SCOPED_TRACE(NomeValor(especie));
    TgbTitulo titulo;
    PreencherTitulo(titulo, "104", "Agencia=1234;Cedente=1234567;DigCedente=8;Nosso=14000000000000123;Carteira=R");
    titulo.EspecieDocumento = especie;
    // Starts `e` with a marker, so a kind without an abbreviation is seen to be overwritten with
    // an empty text and not merely left alone.
    std::string a, n, c, e = "ES0", u;
    FormatarBoletoDe("104", titulo, a, n, c, e, u);
    EXPECT_EQ(e, textos[i]);
    // Without Cedente7 only the last six digits of beneficiary 1234567 are printed, giving
    // 234567-8. Wallet R is padded to two characters.
    EXPECT_EQ(a + "|" + n + "|" + c, "1234/234567-8|14000000000000123-1|R ");
  }
  // With Cedente7 set to 1 the beneficiary keeps its seven digits. The document kind is not set
  // here, and the title's default prints as RC.
  EXPECT_EQ(Formatar("104", "Agencia=1234;Cedente=1234567;DigCedente=8;Cedente7=1;Nosso=1").Junto(),
            "1234/1234567-8|00000000000000001-9|  |RC|");
}

// Bank 399 fills the agency, number and bank's use texts only when CobrancaRegistrada is exactly
// 1. It does not write the wallet in any of these cases.
TEST_F(RegrasBancos, Bank399SlipTextsOnlyForARegisteredCollection) {
  const char* base = "Agencia=0265;Conta=12345;DigConta=6;Nosso=1234567890;UsoBanco= U ;";
  // Unregistered and CobrancaRegistrada 2: only the kind, emptied.
  EXPECT_EQ(Formatar("399", std::string(base) + "Registrada=0").Junto(), "ACC0|NN0|CA0||US0");
  EXPECT_EQ(Formatar("399", std::string(base) + "Registrada=2").Junto(), "ACC0|NN0|CA0||US0");
  // Without a correspondent the account digit is padded to two places: 12345 and 6 print as
  // 12345-06.
  EXPECT_EQ(Formatar("399", std::string(base) + "Registrada=1").Junto(), "0265/12345-06|1234567890-3|CA0||U");
  // With correspondent 637 account and digit make seven digits together, so 12345 and 6 print as
  // 012345-6. The two-digit 67 below leaves no room for a zero and prints as 12345-67.
  EXPECT_EQ(Formatar("399", std::string(base) + "Registrada=1;Correspondente=637").Junto(),
            "0265/012345-6|1234567890-3|CA0||U");
  EXPECT_EQ(Formatar("399", std::string(base) + "Registrada=1;Correspondente=637;DigConta=67").Junto(),
            "0265/12345-67|1234567890-3|CA0||U");
  // With CobrancaRegistrada 2 the digit and free field follow the registered rules.
  TgbTitulo dois, um;
  // Two titles that differ only in CobrancaRegistrada. The slip texts treat 2 as unregistered, but
  // the calculations treat it like 1, so the two uses must not be merged into one test for 1.
  PreencherTitulo(dois, "399", std::string(base) + "Registrada=2");
  PreencherTitulo(um, "399", std::string(base) + "Registrada=1");
  EXPECT_EQ(dois.DigitoNossoNumero(), um.DigitoNossoNumero());
  EXPECT_EQ(CampoLivreCodigoBarraDe("399", dois), CampoLivreCodigoBarraDe("399", um));
}

TEST_F(RegrasBancos, Bank756PrintsTheDigitOnlyWhenAsked) {
  const char* base = "Agencia=0001;Cedente=000000123;DigCedente=0;Nosso=1;Carteira=1;";
  // The number printed is the same in both cases; Imprimir only decides whether "-2" follows it.
  // Beneficiary and digit are joined and cut to their last seven digits, 0001230.
  EXPECT_EQ(Formatar("756", std::string(base) + "Imprimir=0").Junto(), "0001/0001230|0000001|1|DM|");
  EXPECT_EQ(Formatar("756", std::string(base) + "Imprimir=1").Junto(), "0001/0001230|0000001-2|1|DM|");
  // Bank 001 the same, with its agreement-length nosso numero.
  EXPECT_EQ(Formatar("001", "Agencia=1;Cedente=2;Nosso=3;Convenio=1234567;Imprimir=1").Junto(),
            "0001-/00000002-|00000000000000003-5|00|DM|");
}

// The result is the day of the year times 10 plus the last digit of the year. 25 May 2009 is day
// 120 + 25 = 145, hence 1459; the last day of leap year 2020 is day 366, hence 3660.
TEST_F(RegrasBancos, Bank399DataJulianoIsTheDayOfTheYearAndTheYearsLastDigit) {
  const struct {
    rtl::DateTime data;
    int32_t esperado;
  } casos[] = {
      {rtl::EncodeDate(2009, 5, 25), 1459},  {rtl::EncodeDateTime(2009, 5, 25, 23, 30, 0), 1459},
      {rtl::EncodeDate(2020, 1, 1), 10},     {rtl::EncodeDate(2020, 12, 31), 3660},
      {rtl::EncodeDate(2021, 12, 31), 3651},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(rtl::DateToStr(caso.data));
    // The second 2009 row has the time 23:30 and expects the same 1459, so a time of day must not
    // round the date up to the next day.
    EXPECT_EQ(TgbBanco399().DataJuliano(caso.data), caso.esperado);
  }
}

// The code's due-date field and its value field.
TEST_F(RegrasBancos, TheFactorFieldRestartsAt1000AndAnUnsetDateIs0000) {
  // The field counts days and has four digits. After 9999 on 21 February 2025 it goes back to
  // 1000, not 0000, so each later cycle has 9000 values and 14 October 2049 is 1000 again. 0000 is
  // kept for a title without a due date.
  const struct {
    const char* vencimento;
    const char* campo;
  } casos[] = {
      {"2000-07-03", "1000"}, {"2000-07-02", "0999"}, {"2025-02-21", "9999"}, {"2025-02-22", "1000"},
      {"2025-02-23", "1001"}, {"2049-10-13", "9999"}, {"2049-10-14", "1000"}, {"", "0000"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.vencimento);
    TgbTitulo titulo;
    PreencherTitulo(titulo, "341", "Agencia=0057;Conta=12345;Carteira=109;Nosso=12345678;Valor=10");
    // An empty entry leaves the title's date unset; handing it to Data would throw.
    if (*caso.vencimento) titulo.DataVencimento = Data(caso.vencimento);
    // The four digits start at index 5, after bank, currency and general digit.
    EXPECT_EQ(titulo.CodigoBarra()->Codigo.substr(5, 4), caso.campo);
  }
}

// Halves of a cent round up: 10.005 is 1000.5 cents and gives 1001, while 10.0049 gives 1000. The
// field is padded to ten digits but not cut, so a larger amount lengthens the code and is refused.
TEST_F(RegrasBancos, TheValueFieldRoundsToWholeCentsAndA45DigitCodeIsRefused) {
  const struct {
    const char* valor;
    const char* campo;
  } casos[] = {
      {"0", "0000000000"},
      {"100", "0000010000"},
      {"10.005", "0000001001"},
      {"10.0049", "0000001000"},
      {"0.0050", "0000000001"},
      {"99999999.99", "9999999999"},
      {"99999999.9949", "9999999999"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.valor);
    TgbTitulo titulo;
    PreencherTitulo(titulo, "341",
                    std::string("Agencia=0057;Conta=12345;Carteira=109;Nosso=12345678;Valor=") + caso.valor);
    EXPECT_EQ(titulo.CodigoBarra()->Codigo.substr(9, 10), caso.campo);
  }
  // 99999999.995 rounds up to 10000000000 cents, eleven digits, just like 100000000. The 399 row
  // overflows in the free field instead: 12345 with digit 678 is one digit more than the seven
  // that account and digit fill there.
  const struct {
    const char* banco;
    const char* campos;
    const char* erro;
  } recusas[] = {
      {"341", "Agencia=0057;Conta=12345;Carteira=109;Nosso=12345678;Valor=100000000",
       "O código de barras do título (Nosso Número: 12345678) tem 45 dígitos em vez de 44"},
      {"341", "Agencia=0057;Conta=12345;Carteira=109;Nosso=12345678;Valor=99999999.995",
       "O código de barras do título (Nosso Número: 12345678) tem 45 dígitos em vez de 44"},
      {"399", "Agencia=0265;Conta=12345;DigConta=678;Correspondente=637;Nosso=77;Valor=1",
       "O código de barras do título (Nosso Número: 77) tem 45 dígitos em vez de 44"},
  };
  for (const auto& r : recusas) {
    SCOPED_TRACE(r.erro);
    TgbTitulo titulo;
    PreencherTitulo(titulo, r.banco, r.campos);
    EXPECT_EQ(ErroDe([&] { titulo.CodigoBarra(); }), r.erro);
  }
  // A code a caller sets keeps its length: the derived values take it as it falls.
  TgbCobCodBar curto;
  // Length is checked when a title builds its code, not when a caller assigns one. Four digits
  // give 5 elements each, 20 in all, between a start of 4 and a stop of 3.
  curto.Codigo = "3419";
  EXPECT_EQ(curto.PadraoBarras().size(), 4u + 20u + 3u);
}

// A title of bank 229 fails under the name 237, although the fixture does register 237. That
// message therefore does not prove that 237 itself is missing.
TEST_F(RegrasBancos, A229TitleSays237AndFailsItsLookUp) {
  TgbTitulo titulo;
  PreencherTitulo(titulo, "229", "Agencia=3381;Carteira=09;Nosso=1;Valor=1");
  EXPECT_EQ(ErroDe([&] { titulo.CodigoBarra(); }), "Os boletos para o banco 237 não estão disponíveis");
  EXPECT_EQ(ErroDe([&] { titulo.DigitoNossoNumero(); }), "Os boletos para o banco 237 não estão disponíveis");
  // With no fields given only the bank code changes; the values set for 229 stay in the title.
  // Bank 989 is reported under its own number.
  PreencherTitulo(titulo, "989", "");
  EXPECT_EQ(ErroDe([&] { titulo.CodigoBarra(); }), "Os boletos para o banco 989 não estão disponíveis");
}

// Building the code also writes to the title: ChaveASBACE receives the free field for bank 021 and
// is emptied for the others tried here.
TEST_F(RegrasBancos, ChaveASBACEHoldsBank021sFreeFieldAndIsClearedForAnyOther) {
  TgbTitulo titulo;
  PreencherTitulo(titulo, "021", "Conta=0001234567;DigConta=8;Nosso=4;Valor=1;Vencimento=2025-05-20");
  titulo.ChaveASBACE = "antes";
  const std::string campo = CampoLivreCodigoBarraDe("021", titulo);
  // Reads as nosso numero 00000004, then account and digit 00012345678, then 4, the bank code 021
  // and two closing digits 18: 25 digits in all.
  EXPECT_EQ(campo, "0000000400012345678402118");
  titulo.CodigoBarra();
  EXPECT_EQ(titulo.ChaveASBACE, campo);
  for (const char* outro : {"237", "341", "104"}) {
    SCOPED_TRACE(outro);
    titulo.Cedente.ContaBancaria.Banco.SetCodigo(outro);
    // Set again on each pass, otherwise the second and third bank would find the key already empty
    // and prove nothing.
    titulo.ChaveASBACE = "antes";
    titulo.CodigoBarra();
    EXPECT_EQ(titulo.ChaveASBACE, "");
  }
}

TEST_F(RegrasBancos, TheGeneralCheckDigitIsNeverZero) {
  // Bank 001's edge case: the sum leaves the remainder 1, so the digit is 1.
  TgbTitulo titulo;
  // Zeros everywhere except the bank, the factor 1000 and the value 10000 cents, so few digits
  // contribute to the sum and the expected code can be checked by hand.
  PreencherTitulo(titulo, "001",
                  "Nosso=0;Agencia=0;Cedente=0;Carteira=0;Convenio=1234567;Valor=100;Vencimento=2000-07-03");
  const auto codigo = titulo.CodigoBarra();
  EXPECT_EQ(codigo->Codigo,
            "0019"
            "1"
            "1000"
            "0000010000"
            "0000000000000000000000000");
  // The free field fills the first three groups after the leading 0019, each group closing with
  // its own digit. Then come the general digit 1 and, in one group, the factor 1000 and the value
  // 0000010000.
  EXPECT_EQ(codigo->LinhaDigitavel(), "00190.00009 00000.000000 00000.000000 1 10000000010000");
}

}  // namespace

}  // namespace billing::testing
