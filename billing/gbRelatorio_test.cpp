// The collection's text report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/billing_test_support.h"
#include "billing/gbCobranca.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"

namespace billing::testing {
namespace {

// Checks the plain-text report of a collection line by line, with expected text written out in
// full so that labels, padding and number formats are pinned exactly. Linhas turns a collection
// into report lines, and Bloco builds on it: it puts one title in a new collection and cuts off
// the nine header lines, leaving the title's own block. The table-driven tests change a few
// fields, build the report and compare either the whole block or one slice of it. The last test
// covers the failure path, where a bank that cannot be found stops the report with an exception.
// The fixture registers the banks first, since bank names and digits are looked up while the
// report is built.
const std::string kIgual(80, '=');
const std::string kTraco(80, '-');

class Relatorio : public ::testing::Test {
 protected:
  // Runs before each test, so the registration is repeated within one process.
  // AFullTitleWithItsPartiesAndInstructions depends on it for the name and digit of bank 341.
  void SetUp() override { RegistrarBancos(); }
};

// The lines come back by value, so the tests hold nothing that belongs to the report object.
std::vector<std::string> Linhas(const TgbCobranca& cobranca) { return cobranca.Relatorio()->Lines(); }

TEST_F(Relatorio, TheHeaderAlone) {
  // Apart from the file name, this pins the defaults of a new collection: number 0, CNAB400 and
  // Retorno. An unset date is day zero, which prints as 30/12/1899 and not as a blank.
  TgbCobranca cobranca;
  cobranca.NomeArquivo = "cobranca.ret";
  EXPECT_EQ(Linhas(cobranca),
            (std::vector<std::string>{kIgual, "", "Nome do arquivo  : cobranca.ret", "Número do arquivo: 0",
                                      "Data do arquivo  : 30/12/1899", "Layout do arquivo: CNAB400",
                                      "Tipo de movimento: Retorno", "", kIgual}));
  const struct {
    TLayoutArquivo layout;
    TTipoMovimento movimento;
    // Held as the raw day number, so 0 can stand for the unset date beside encoded ones. The
    // fraction is the time of day: the first case prints 14:07:09, while a whole number of days
    // prints the date alone.
    double data;
    const char* linha_data;
    const char* linha_layout;
    const char* linha_movimento;
  } casos[] = {
      {laCNAB240, tmRemessa, rtl::EncodeDateTime(2026, 3, 5, 14, 7, 9).value, "Data do arquivo  : 05/03/2026 14:07:09",
       "Layout do arquivo: CNAB240", "Tipo de movimento: Remessa"},
      {laOutro, tmRemessaTeste, rtl::EncodeDate(2026, 3, 5).value, "Data do arquivo  : 05/03/2026",
       "Layout do arquivo: Outro", "Tipo de movimento: Remessa - Teste"},
      {laCNAB400, tmRetornoTeste, 0, "Data do arquivo  : 30/12/1899", "Layout do arquivo: CNAB400",
       "Tipo de movimento: Retorno - Teste"},
      {laCNAB400, tmOutro, 0, "Data do arquivo  : 30/12/1899", "Layout do arquivo: CNAB400",
       "Tipo de movimento: Outro"},
  };
  // One collection is reused, so each pass sets all four fields again and nothing carries over
  // from the previous case.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linha_movimento);
    cobranca.LayoutArquivo = c.layout;
    cobranca.TipoMovimento = c.movimento;
    cobranca.DataArquivo = rtl::DateTime{c.data};
    cobranca.NumeroArquivo = 42;
    const std::vector<std::string> l = Linhas(cobranca);
    // Stops the test before the indexing below could run past a shorter report. It also pins the
    // nine header lines that Bloco skips.
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[3], "Número do arquivo: 42");
    EXPECT_EQ(l[4], c.linha_data);
    EXPECT_EQ(l[5], c.linha_layout);
    EXPECT_EQ(l[6], c.linha_movimento);
  }
}

// The title's block: the report's lines after the nine of the header.
std::vector<std::string> Bloco(const TgbTitulo& titulo) {
  TgbCobranca cobranca;
  cobranca.Titulos.Add(titulo);
  // A copy keeps its own switch for the digit (Assign leaves it).
  cobranca.Titulos[0]->Cedente.ContaBancaria.ImprimirDigitoBoleto = titulo.Cedente.ContaBancaria.ImprimirDigitoBoleto;
  std::vector<std::string> l = Linhas(cobranca);
  // Starts at the tenth line. With fewer than nine lines this iterator would be invalid, so a
  // change to the header's length has to be made here too.
  return std::vector<std::string>(l.begin() + 9, l.end());
}

TEST_F(Relatorio, ATitleWithItsDefaults) {
  // Both parties of an empty title print this same line: an empty name, then the CPF mask applied
  // to an empty number. The expected block also shows that unset dates and zero amounts other than
  // the document value produce no line.
  const std::string pessoa = " Nome / CPF      :  / " + AplicarMascara(kMascaraCPF, "");
  EXPECT_EQ(Bloco(TgbTitulo()),
            (std::vector<std::string>{"", "Tipo ocorrência  : Registrar o título no banco", "Valor documento  : 0,00",
                                      "CEDENTE", pessoa, "SACADO", pessoa, "", kTraco}));
}

TEST_F(Relatorio, TheBranchesOfATitleBlock) {
  const rtl::DateTime dia = rtl::EncodeDate(2026, 4, 10);
  // A currency holds ten-thousandths, so cents are multiplied by 100: 150 cents become 15000,
  // printed as 1,50. Nothing is captured, which is what allows the conversion to a function
  // pointer later.
  const auto valor = [](int64_t centavos) { return rtl::Currency::FromScaled(centavos * 100); };
  const struct {
    const char* nome;
    // A plain function pointer lets differently written lambdas share one table. Their "auto v"
    // parameter is deduced from this signature, so all of them must stay free of captures.
    void (*mudar)(TgbTitulo&, rtl::DateTime, rtl::Currency (*)(int64_t));
    std::vector<std::string> linhas;  // between "Valor documento" and "CEDENTE"
  } casos[] = {
      {"a discount without a date",
       [](TgbTitulo& t, rtl::DateTime, auto v) { t.ValorDesconto = v(150); },
       {"Valor desconto   : 1,50"}},
      {"a discount until a date",
       [](TgbTitulo& t, rtl::DateTime d, auto v) {
         t.ValorDesconto = v(150);
         // Setting the date changes the wording, not only the number of lines: the amount moves
         // from "Valor desconto" to "Vr. desconto/dia", below the limit date.
         t.DataDesconto = d;
       },
       {"Desconto até     : 10/04/2026", "Vr. desconto/dia : 1,50"}},
      {"interest without a date",
       [](TgbTitulo& t, rtl::DateTime, auto v) { t.ValorMoraJuros = v(123456); },
       {"Valor mora/juros : 1.234,56"}},
      {"interest from a date",
       [](TgbTitulo& t, rtl::DateTime d, auto v) {
         t.ValorMoraJuros = v(10);
         t.DataMoraJuros = d;
       },
       {"Juros a partir de: 10/04/2026", "Valor juros/dia  : 0,10"}},
      {"no interest at all below zero",
       [](TgbTitulo& t, rtl::DateTime d, auto v) {
         // The date is set as well, to show that a negative amount suppresses both the date line
         // and the amount line.
         t.ValorMoraJuros = v(-10);
         t.DataMoraJuros = d;
       },
       {}},
      {"the credit",
       [](TgbTitulo& t, rtl::DateTime d, auto v) {
         // The credit line needs this date. Its amount is worked out from the others: 100,00 -
         // 2,50 + 1,00 = 98,50.
         t.DataCredito = d;
         t.ValorDocumento = v(10000);
         t.ValorDespesaCobranca = v(250);
         t.ValorMoraJuros = v(100);
       },
       {"Despesa cobrança : 2,50", "Valor mora/juros : 1,00", "Valor do crédito : 98,50"}},
      // Every term of the credit, each with a value of its own.
      {"the credit less rebate, discount and other expenses, plus other credits",
       [](TgbTitulo& t, rtl::DateTime d, auto v) {
         t.DataCredito = d;
         t.ValorDocumento = v(10000);
         t.ValorDespesaCobranca = v(250);
         t.ValorAbatimento = v(300);
         t.ValorDesconto = v(100);
         t.ValorMoraJuros = v(100);
         t.ValorOutrosCreditos = v(50);
         // Distinct amounts make a dropped or wrongly signed term visible: 100,00 - 2,50 - 3,00 -
         // 1,00 + 1,00 + 0,50 - 0,25 = 94,75. Other expenses have no line of their own in the
         // expected text, so the credit is where they show.
         t.ValorOutrasDespesas = v(25);
       },
       {"Despesa cobrança : 2,50", "Valor abatimento : 3,00", "Valor desconto   : 1,00", "Valor mora/juros : 1,00",
        "Outros acréscimos: 0,50", "Valor do crédito : 94,75"}},
      {"rebate, other credits, IOF, protest and write-off",
       [](TgbTitulo& t, rtl::DateTime d, auto v) {
         t.DataAbatimento = d;
         t.ValorAbatimento = v(1);
         t.ValorOutrosCreditos = v(2);
         t.ValorIOF = v(3);
         // Dates add in whole days: 10/04 plus 10 is 20/04, and plus 20 below is 30/04.
         t.DataProtesto = d + 10;
         t.DataBaixa = d + 20;
       },
       {"Abatimento até   : 10/04/2026", "Valor abatimento : 0,01", "Outros acréscimos: 0,02",
        "Valor IOF        : 0,03", "Protestar em     : 20/04/2026", "Baixar em        : 30/04/2026"}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TgbTitulo titulo;
    // The unary plus turns the lambda into the function pointer that mudar expects.
    caso.mudar(titulo, dia, +valor);
    std::vector<std::string> l = Bloco(titulo);
    // The slice is found by its neighbours and not by index, because the number of optional lines
    // differs between cases.
    auto de = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.starts_with("Valor documento"); });
    auto ate = std::find(l.begin(), l.end(), "CEDENTE");
    ASSERT_NE(de, l.end());
    EXPECT_EQ(std::vector<std::string>(de + 1, ate), caso.linhas);
  }
}

TEST_F(Relatorio, AFullTitleWithItsPartiesAndInstructions) {
  TgbTitulo t;
  t.TipoOcorrencia = toRetornoLiquidado;
  // The surrounding blanks are kept in the printed reason, whereas those around the beneficiary
  // code, agency and account below are trimmed.
  t.MotivoRejeicaoComando = " A1 ";
  t.SeuNumero = "SEU 1";
  t.NossoNumero = "12345678";
  t.Carteira = "109";
  t.NumeroDocumento = "NF 10";
  t.DataDocumento = rtl::EncodeDate(2026, 3, 1);
  t.DataVencimento = rtl::EncodeDate(2026, 4, 10);
  t.DataOcorrencia = rtl::EncodeDate(2026, 4, 11);
  t.DataCredito = rtl::EncodeDate(2026, 4, 12);
  // In ten-thousandths this is 123.456,78. No expense, discount or interest is set, so the credit
  // equals the document value.
  t.ValorDocumento = rtl::Currency::FromScaled(1234567800);
  TgbCedente& c = t.Cedente;
  c.Nome = "FRIGORIFICO";
  c.TipoInscricao = tiPessoaJuridica;
  c.NumeroCPFCGC = "12345678000195";
  c.CodigoCedente = " 12345 ";
  c.DigitoCodigoCedente = "7";
  c.Endereco.Rua = "RUA A";
  c.Endereco.Numero = "10";
  c.Endereco.Bairro = "CENTRO";
  c.Endereco.Cidade = "SAO PAULO";
  c.Endereco.Estado = "SP";
  c.Endereco.CEP = "01234567";
  c.ContaBancaria.Banco.SetCodigo("341");
  c.ContaBancaria.CodigoAgencia = " 0057";
  c.ContaBancaria.NumeroConta = "12345 ";
  c.ContaBancaria.DigitoConta = "7";
  // Turns on the digit after the title's number: the block expects "12345678-0", although the
  // title itself supplies no digit.
  c.ContaBancaria.ImprimirDigitoBoleto = 1;
  // Neither a CPF nor a CNPJ, so the label becomes "Inscrição" and the number prints without a
  // mask.
  t.Sacado.TipoInscricao = tiOutro;
  t.Sacado.Nome = "PAGADOR";
  t.Sacado.NumeroCPFCGC = "X-1";
  // The three instructions end up in a single element of the report, each followed by a line
  // break, the last one included.
  t.Instrucoes.Assign({"Não receber após o vencimento", "Multa de 2%", "Juros de 1% ao mês"});
  EXPECT_EQ(Bloco(t),
            (std::vector<std::string>{"",
                                      "Tipo ocorrência  : O título foi liquidado",
                                      "Motivo rejeição  :  A1 ",
                                      "Seu número       : SEU 1",
                                      "Nosso número     : 12345678-0",
                                      "Carteira         : 109",
                                      "Número documento : NF 10",
                                      "Data documento   : 01/03/2026",
                                      "Data vencimento  : 10/04/2026",
                                      "Data ocorrência  : 11/04/2026",
                                      "Data crédito     : 12/04/2026",
                                      "Valor documento  : 123.456,78",
                                      "Valor do crédito : 123.456,78",
                                      "CEDENTE",
                                      " Nome / CNPJ     : FRIGORIFICO / 12.345.678/0001-95",
                                      " Endereço        : RUA A 10  - CENTRO - SAO PAULO - SP - 01234-567",
                                      " Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 0057 / 12345-7",
                                      " Código cedente  : 12345-7",
                                      "SACADO",
                                      " Nome / Inscrição: PAGADOR / X-1",
                                      "<INSTRUÇÕES>     :",
                                      "Não receber após o vencimento\r\nMulta de 2%\r\nJuros de 1% ao mês\r\n",
                                      "",
                                      kTraco}));
}

TEST_F(Relatorio, OccurrenceTexts) {
  // The last three rows show that occurrences without a text of their own share one fallback,
  // which differs from the text for toRetornoOutrasOcorrencias.
  const struct {
    TTipoOcorrencia ocorrencia;
    const char* texto;
  } casos[] = {
      {toRemessaBaixar, "Baixar o título no banco"},
      {toRemessaAlterarNomeEnderecoSacado, "Alterar nome e endereço do sacado"},
      {toRemessaOutrasOcorrencias, "Outras ocorrências de remessa"},
      {toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, "Recebimento instrução para alterar endereço do sacado"},
      {toRetornoRecebimentoInstrucaoDispensarJuros, "Recebimento de instrucão para dispensar juros"},
      {toRetornoDebitoTarifas, "Débito de tarifas"},
      {toRetornoOutrasOcorrencias, "Outra ocorrência de retorno"},
      {toRemessaAlterarNumeroControle, "Outra ocorrência não identificada"},
      {toRetornoLiquidadoEmCartorio, "Outra ocorrência não identificada"},
      {toRetornoAcertoDepositaria, "Outra ocorrência não identificada"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(NomeValor(c.ocorrencia));
    TgbTitulo t;
    t.TipoOcorrencia = c.ocorrencia;
    // Element 0 of the block is the blank separator, so the occurrence is at index 1.
    EXPECT_EQ(Bloco(t)[1], std::string("Tipo ocorrência  : ") + c.texto);
  }
}

TEST_F(Relatorio, AMissingBankFailsTheWholeReport) {
  TgbCobranca cobranca;
  // A valid title goes first, so the failure comes from the second one and shows that no partial
  // report is accepted.
  cobranca.Titulos.Add(TgbTitulo());
  TgbTitulo sem_banco;
  // Only the payer's account names the unknown bank, so this reaches the lookup for that party.
  sem_banco.Sacado.ContaBancaria.Banco.SetCodigo("999");
  cobranca.Titulos.Add(sem_banco);
  EXPECT_EQ(ErroDe([&] { cobranca.GerarRelatorio(); }), "O banco 999 não está disponível");

  TgbTitulo digito;
  digito.NossoNumero = "1";
  digito.Cedente.ContaBancaria.Banco.SetCodigo("998");
  // The earlier title would fail first with its own message, so the list is emptied before the
  // digit case.
  cobranca.Titulos.Clear();
  cobranca.Titulos.Add(digito);
  // With the switch on, the number's digit is needed, and the message is the one about bank slips,
  // not the one about an unavailable bank.
  cobranca.Titulos[0]->Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
  EXPECT_EQ(ErroDe([&] { cobranca.GerarRelatorio(); }), "Os boletos para o banco 998 não estão disponíveis");
}

}  // namespace
}  // namespace billing::testing
