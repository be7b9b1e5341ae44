// Bank 104: the 240-position files, the 400-position ones, and the choice.
#include "billing/gbRemessa104.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/billing_test_support.h"
#include "billing/gbCobranca.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbRemessa_test_support.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace billing::testing {
namespace {

// Columns count from 1, as bank layouts number them, so Pos(r, 1, 3) is the bank code at the start
// of a record.
std::string Pos(const std::string& linha, int inicio, int tamanho) { return rtl::Copy(linha, inicio, tamanho); }

// The base title of the remittance tests. The interest, discount, protest and write-off settings
// stay untouched here, so a record made from it shows the codes for "none", and each table row has
// one thing to change.
void TituloCaixa(TgbTitulo& t) {
  t.Cedente.Nome = "Frigorífico Caixa";
  t.Cedente.TipoInscricao = tiPessoaJuridica;
  t.Cedente.NumeroCPFCGC = "12345678000195";
  t.Cedente.CodigoCedente = "123456";
  TgbContaBancaria& conta = t.Cedente.ContaBancaria;
  conta.Banco.SetCodigo("104");
  conta.CodigoAgencia = "1234";
  conta.DigitoAgencia = "5";
  conta.NumeroConta = "5678";
  conta.DigitoConta = "9";
  // Seventeen digits, more than either layout has room for: the 240 record sends the last eleven,
  // 00000000123, and the 400 record the last ten, 0000000123. A change here moves the expected
  // text in both, and in the refusal messages that quote the number.
  t.NossoNumero = "14000000000000123";
  t.SeuNumero = "SEU1";
  t.DataVencimento = rtl::EncodeDate(2026, 4, 10);
  t.DataDocumento = rtl::EncodeDate(2026, 3, 1);
  // FromScaled counts ten-thousandths, so 12345600 is 1234.56. The files carry cents, which makes
  // it 123456 padded with zeros.
  t.ValorDocumento = rtl::Currency::FromScaled(12345600);
  // With no CPF or CNPJ given, the kind of registration is the part that reaches the file: segment
  // Q shows it as the 9 in column 18. The accents and lower case in the names check the conversion
  // to plain capitals.
  t.Sacado.TipoInscricao = tiOutro;
  t.Sacado.Nome = "Açougue Bom Preço";
}

class Arquivos104 : public ArquivosCobranca {};

// Goes the whole way through GerarRemessa to a file on disk, then reads it back. The six records
// are file header, batch header, segments P and Q, batch trailer and file trailer, and r is
// indexed in that order below.
TEST_F(Arquivos104, OneTitleGivesSixRecordsOf240) {
  TgbCobranca cobranca;
  cobranca.LayoutArquivo = laCNAB240;
  cobranca.TipoMovimento = tmRemessaTeste;
  cobranca.DataArquivo = rtl::EncodeDateTime(2026, 3, 5, 14, 7, 9);
  cobranca.NumeroArquivo = 42;
  cobranca.NomeArquivo = Caminho("104.rem");
  TgbTitulo titulo;
  TituloCaixa(titulo);
  cobranca.Titulos.Add(titulo);
  ASSERT_TRUE(cobranca.GerarRemessa());
  EXPECT_EQ(cobranca.TipoMovimento, tmRemessaTeste);
  data::StringList r;
  r.LoadFromFile(cobranca.NomeArquivo);
  ASSERT_EQ(r.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rtl::Length(r[i]), 240u) << i;
  // The bytes are compared as well, because loading into a string list splits the lines and would
  // hide a wrong or missing line ending.
  EXPECT_EQ(Bytes("104.rem"), ComCrLf(r.Lines()));

  const std::string& arquivo = r[0];
  EXPECT_EQ(Pos(arquivo, 1, 17), "10400000" + B(9));
  // 18 company, 19-32 CNPJ, 33-48 code, 49-52, 53-57 agency, 58 its digit,
  // 59-70 account, 71 its digit, 72 the agency-account digit of 01234 + 000000005678.
  EXPECT_EQ(Pos(arquivo, 18, 55),
            "2"
            "12345678000195"
            "0000000000123456" +
                B(4) +
                "01234"
                "5"
                "000000005678"
                "9"
                "9");
  EXPECT_EQ(Pos(arquivo, 73, 30), "FRIGORIFICO CAIXA" + B(13));
  EXPECT_EQ(Pos(arquivo, 103, 30), "CAIXA ECONOMICA FEDERAL" + B(7));
  // 143 remittance, 144-151 date, 152-157 time, 158-163 number, 164-166, 167-171.
  EXPECT_EQ(Pos(arquivo, 143, 29),
            "1"
            "05032026"
            "140709"
            "000042"
            "030"
            "00000");
  // The test marker comes from TipoMovimento being tmRemessaTeste, set before the file was made.
  EXPECT_EQ(Pos(arquivo, 192, 20), "REMESSA-TESTE" + B(7));

  const std::string& lote = r[1];
  EXPECT_EQ(Pos(lote, 1, 17), "10400011R0100020 ");
  // The batch header gives the CNPJ fifteen positions where the file header gives fourteen.
  // Everything after it therefore sits one column further right, and the slice is 56 long instead
  // of 55.
  EXPECT_EQ(Pos(lote, 18, 56),
            "2"
            "012345678000195"
            "0000000000123456" +
                B(4) +
                "01234"
                "5"
                "000000005678"
                "9"
                "9");
  // The file number takes eight digits here, in 184-191, against six in the file header, and the
  // file's date follows it in 192-199.
  EXPECT_EQ(Pos(lote, 184, 16),
            "00000042"
            "05032026");

  const std::string& p = r[2];
  // Batch 0001, record type 3, then a sequence within the batch: P is 00001 and its Q is 00002.
  // The closing 01 is the movement code that a title with no TipoOcorrencia set gets.
  EXPECT_EQ(Pos(p, 1, 17), "1040001300001P 01");
  EXPECT_EQ(Pos(p, 47, 16),
            "00000000123"
            "111"
            "22");  // nosso numero's last 11, the client issues
  EXPECT_EQ(Pos(p, 63, 11), "0000000SEU1");
  // Due date in 78-85, then the value in cents over fifteen positions: 1234.56 becomes
  // 000000000123456.
  EXPECT_EQ(Pos(p, 78, 23),
            "10042026"
            "000000000123456");
  EXPECT_EQ(Pos(p, 107, 11),
            "17"
            "N"
            "01032026");  // receipt, not accepted
  // Two blocks of the same shape, a code, a date of eight and an amount of fifteen: interest in
  // 118-141 and discount in 142-165. Absent interest is coded 4 while an absent discount is coded
  // 0, so the two can't share one default.
  EXPECT_EQ(Pos(p, 118, 48), "4" + Z0(8) + Z0(15) + "0" + Z0(8) + Z0(15));
  // No protest is 3 with 00 days in 221-223, and no write-off is 2 with 000 days in 224-227. The
  // 09 after them is in 228-229.
  EXPECT_EQ(Pos(p, 221, 9),
            "3"
            "00"
            "2"
            "000"
            "09");
  const std::string& q = r[3];
  EXPECT_EQ(Pos(q, 1, 18), "1040001300002Q 019");
  EXPECT_EQ(Pos(q, 34, 40), "ACOUGUE BOM PRECO" + B(23));
  // The batch trailer counts the batch's own records with both ends included: header, P, Q and
  // trailer make 000004.
  EXPECT_EQ(Pos(r[4], 1, 29), "10400015" + B(9) + "000004" + Z0(6));
  // The file trailer uses batch number 9999 and counts one batch and six records, its own line and
  // the file header among them.
  EXPECT_EQ(Pos(r[5], 1, 29), "10499999" + B(9) +
                                  "000001"
                                  "000006");
}

// Each row changes one thing in a fresh base title and checks one slice of segment P, so a failure
// points to a single field. The contrast with refusals matters: a document kind without a code
// falls back to 99, whereas an occurrence without one stops the file.
TEST_F(Arquivos104, SegmentPCodes) {
  // Has to stay equal to the due date in TituloCaixa. The rows build their dates from it, while
  // the record's day counts are measured from the title's own due date.
  const rtl::DateTime vencimento = rtl::EncodeDate(2026, 4, 10);
  const struct {
    const char* nome;
    void (*mudar)(TgbTitulo&, rtl::DateTime);
    // First column, counted from 1, and width. The expected text must be exactly that wide, for
    // instance 1 + 8 + 15 = 24 for an interest or discount block.
    int inicio, tamanho;
    std::string esperado;
  } casos[] = {
      {"no interest, whatever its date", [](TgbTitulo& t, rtl::DateTime v) { t.DataMoraJuros = v + 1; }, 118, 24,
       "4" + Z0(8) + Z0(15)},
      {"interest from a date",
       [](TgbTitulo& t, rtl::DateTime v) {
         // 1.2345 has more decimals than the file can hold, and it goes out as 123 cents.
         t.ValorMoraJuros = rtl::Currency::FromScaled(12345);
         t.DataMoraJuros = v + 1;
       },
       118, 24,
       "1"
       "11042026"
       "000000000000123"},
      {"interest without a date",
       [](TgbTitulo& t, rtl::DateTime) { t.ValorMoraJuros = rtl::Currency::FromScaled(10000); }, 118, 24,
       "1" + Z0(8) + "000000000000100"},
      {"a discount without a date",
       [](TgbTitulo& t, rtl::DateTime) { t.ValorDesconto = rtl::Currency::FromScaled(50000); }, 142, 24,
       "1" + Z0(8) + "000000000000500"},
      {"a discount until a date",
       [](TgbTitulo& t, rtl::DateTime v) {
         t.ValorDesconto = rtl::Currency::FromScaled(50000);
         // Five days before 10 April 2026, hence 05042026. The row above leaves the date out and
         // gets eight zeros with the same code 1.
         t.DataDesconto = v - 5;
       },
       142, 24,
       "1"
       "05042026"
       "000000000000500"},
      {"protest 10 days after", [](TgbTitulo& t, rtl::DateTime v) { t.DataProtesto = v + 10; }, 221, 7,
       "1"
       "10"
       "2"
       "000"},
      {"protest 99 days after", [](TgbTitulo& t, rtl::DateTime v) { t.DataProtesto = v + 99; }, 221, 3,
       "1"
       "99"},
      {"protest on the due date", [](TgbTitulo& t, rtl::DateTime v) { t.DataProtesto = v; }, 221, 3,
       "3"
       "00"},
      {"write-off 999 days after", [](TgbTitulo& t, rtl::DateTime v) { t.DataBaixa = v + 999; }, 224, 4,
       "1"
       "999"},
      {"the bank issues again", [](TgbTitulo& t, rtl::DateTime) { t.EmissaoBoleto = ebBancoReemite; }, 61, 2, "41"},
      {"the bank issues", [](TgbTitulo& t, rtl::DateTime) { t.EmissaoBoleto = ebBancoEmite; }, 61, 2, "11"},
      {"the bank does not issue again", [](TgbTitulo& t, rtl::DateTime) { t.EmissaoBoleto = ebBancoNaoReemite; }, 61, 2,
       "52"},
      {"accepted", [](TgbTitulo& t, rtl::DateTime) { t.AceiteDocumento = adSim; }, 109, 1, "A"},
      {"a duplicata mercantil", [](TgbTitulo& t, rtl::DateTime) { t.EspecieDocumento = edDuplicataMercantil; }, 107, 2,
       "02"},
      {"a kind without a code", [](TgbTitulo& t, rtl::DateTime) { t.EspecieDocumento = edWarrant; }, 107, 2, "99"},
      {"granting a discount", [](TgbTitulo& t, rtl::DateTime) { t.TipoOcorrencia = toRemessaConcederDesconto; }, 16, 2,
       "07"},
      {"the payer's name and address",
       [](TgbTitulo& t, rtl::DateTime) { t.TipoOcorrencia = toRemessaAlterarNomeEnderecoSacado; }, 16, 2, "31"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TgbCobranca cobranca;
    cobranca.LayoutArquivo = laCNAB240;
    TgbTitulo titulo;
    TituloCaixa(titulo);
    caso.mudar(titulo, vencimento);
    cobranca.Titulos.Add(titulo);
    data::StringList remessa;
    // Asks bank 104 directly and collects the records in a list, so no file is involved.
    ASSERT_TRUE(GerarRemessaDe("104", cobranca, remessa));
    // Index 2 is segment P, after the file header and the batch header. For protest, 221 holds the
    // code and 222-223 the days, so 99 is the largest count that fits; a protest date equal to the
    // due date gives 3 and 00, the same as no protest. The write-off has three digits in 225-227
    // and so reaches 999.
    EXPECT_EQ(Pos(remessa[2], caso.inicio, caso.tamanho), caso.esperado);
  }
}

// The day counts here are beyond what their fields can hold, 105 for two digits and 1234 for
// three. They must stop the remittance with a message, since a shortened number would give the
// bank a different deadline.
TEST_F(Arquivos104, RefusalsOf240LeaveNoFile) {
  const struct {
    const char* nome;
    void (*mudar)(TgbCobranca&);
    const char* erro;
  } casos[] = {
      {"protest 105 days after",
       [](TgbCobranca& c) { c.Titulos[0]->DataProtesto = c.Titulos[0]->DataVencimento + 105; },
       "Prazo de protesto de 105 dias excede 99 dias - Nosso número: 14000000000000123 / Seu número: SEU1"},
      {"write-off 1234 days after",
       [](TgbCobranca& c) { c.Titulos[0]->DataBaixa = c.Titulos[0]->DataVencimento + 1234; },
       "Prazo de baixa de 1234 dias excede 999 dias - Nosso número: 14000000000000123 / Seu número: SEU1"},
      {"an occurrence without a code", [](TgbCobranca& c) { c.Titulos[0]->TipoOcorrencia = toRemessaDebitarEmConta; },
       "Ocorrência inválida em remessa - Nosso número: 14000000000000123 / Seu número: SEU1"},
      {"a later title of another bank",
       [](TgbCobranca& c) {
         TgbTitulo outro;
         TituloCaixa(outro);
         // A number of its own, so the message shows that the second title was the one refused and
         // not the valid first one.
         outro.NossoNumero = "77";
         outro.Cedente.ContaBancaria.Banco.SetCodigo("341");
         c.Titulos.Add(outro);
       },
       "O título (Nosso Número: 77) não pertence ao banco 104 (Caixa Econ. Federal)"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TgbCobranca cobranca;
    cobranca.LayoutArquivo = laCNAB240;
    cobranca.NomeArquivo = Caminho("104.rem");
    TgbTitulo titulo;
    TituloCaixa(titulo);
    cobranca.Titulos.Add(titulo);
    // Applied after the title is added, because the rows work on the collection itself, either
    // through Titulos[0] or by adding another title.
    caso.mudar(cobranca);
    EXPECT_EQ(ErroDe([&] { cobranca.GerarRemessa(); }), caso.erro);
    // NomeArquivo was set, so a file begun before the refusal would show up here.
    EXPECT_TRUE(Arquivos().empty());
  }
  // The collection asks the first title's bank; asked directly, 104 refuses it.
  TgbCobranca outra;
  outra.LayoutArquivo = laCNAB240;
  TgbTitulo titulo;
  TituloCaixa(titulo);
  titulo.Cedente.ContaBancaria.Banco.SetCodigo("237");
  outra.Titulos.Add(titulo);
  data::StringList remessa;
  EXPECT_EQ(ErroDe([&] { GerarRemessaDe("104", outra, remessa); }),
            "O título (Nosso Número: 14000000000000123) não pertence ao banco 104 (Caixa Econ. Federal)");
  // The refusal comes before any record is put in the list, so the caller isn't left holding half
  // a remittance.
  EXPECT_EQ(remessa.Count(), 0);
  // An empty collection has no first title to name a bank, so 104 is asked directly here too. It
  // answers with an error and not with a file made of headers and trailers.
  TgbCobranca vazia;
  vazia.LayoutArquivo = laCNAB240;
  EXPECT_EQ(ErroDe([&] { GerarRemessaDe("104", vazia, remessa); }), "Não há títulos para gerar remessa");
}

// In this layout the occurrence, document kind and acceptance are fixed texts, and interest isn't
// sent. The title is given other values for all four, so the checks would fail if any of them
// began to be taken from the title.
TEST_F(Arquivos104, The400LayoutHasItsConstants) {
  TgbCobranca cobranca;
  cobranca.DataArquivo = rtl::EncodeDate(2026, 3, 5);
  cobranca.NumeroArquivo = 42;
  TgbTitulo titulo;
  TituloCaixa(titulo);
  titulo.Instrucoes.Assign({"FIRST", "SECOND"});
  titulo.Carteira = "1";
  titulo.TipoOcorrencia = toRemessaBaixar;
  titulo.EspecieDocumento = edCheque;
  titulo.AceiteDocumento = adSim;
  titulo.ValorMoraJuros = rtl::Currency::FromScaled(10000);
  cobranca.Titulos.Add(titulo);
  ASSERT_EQ(cobranca.LayoutArquivo, laCNAB400);  // the default
  data::StringList r;
  ASSERT_TRUE(GerarRemessaDe("104", cobranca, r));
  ASSERT_EQ(r.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rtl::Length(r[i]), 400u) << i;
    // The last six columns number the records from 1. The five fixed zeros are enough while there
    // are fewer than ten records.
    EXPECT_EQ(Pos(r[i], 395, 6), "00000" + std::to_string(i + 1));
  }
  // Narrower fields than in the 240 layout: the agency has four digits in 27-30 with no check
  // digit after it, and the account has eleven in 31-41, with its digit in 42.
  EXPECT_EQ(Pos(r[0], 1, 46), "01REMESSA01COBRANCA" + B(7) +
                                  "1234"
                                  "00000005678"
                                  "9" +
                                  B(4));
  // Bank code in 77-79, its name cut to fifteen positions in 80-94, and the date with a two-digit
  // year in 95-100.
  EXPECT_EQ(Pos(r[0], 77, 24),
            "104"
            "C ECON FEDERAL "
            "050326");
  EXPECT_EQ(Pos(r[0], 390, 5), "00042");
  const std::string& d = r[1];
  // Record type 1, then the kind of registration in two digits, 02, where the 240 layout uses a
  // single 2.
  EXPECT_EQ(Pos(d, 1, 37),
            "102"
            "12345678000195"
            "1234"
            "00000005678"
            "9" +
                B(2) + "00");
  // 63-72 the nosso numero's last ten, 73 bank 104's digit of its 17.
  EXPECT_EQ(Pos(d, 63, 11),
            "0000000123"
            "1");
  // The instruction lines share one field of thirty with two blanks between them: 5 + 2 + 6 is 13,
  // and 17 blanks fill the rest.
  EXPECT_EQ(Pos(d, 77, 30), "FIRST  SECOND" + B(17));
  // Wallet, then the constant occurrence, kind and acceptance.
  EXPECT_EQ(Pos(d, 107, 4),
            "01"
            "01");
  EXPECT_EQ(Pos(d, 148, 3),
            "09"
            "N");
  EXPECT_EQ(Pos(d, 161, 58), Z0(58));  // interest, discount and the rest not sent
  EXPECT_EQ(Pos(d, 390, 5),
            "0000"
            "1");
  EXPECT_EQ(r[2], "9" + B(393) + "000003");
  // The digit in column 73 has to agree with what the title itself calculates over the full
  // seventeen digits, though the record carries ten of them.
  EXPECT_EQ(titulo.CalcularDigitoNossoNumero(), "1");

  cobranca.LayoutArquivo = laOutro;
  // A layout that is neither 240 nor 400 is answered with false, not with an error as the refusals
  // are, so callers have to look at the result.
  EXPECT_FALSE(GerarRemessaDe("104", cobranca, r));
}

// A 240 return laid out field by field.
std::string Linha240(const std::vector<std::pair<int, std::string>>& campos) { return Registro(240, campos); }
// Column 143 holds 2 for a return, where a remittance has 1. The blanks around the name check that
// it is trimmed. No file date or number is set here; the reader test gets both from the batch
// header.
std::string HeaderArquivo240() {
  return Linha240({{1, "104"},
                   {4, "0000"},
                   {8, "0"},
                   {18, "2"},
                   {19, "12345678000195"},
                   {33, "0000000000123456"},
                   {53, "01234"},
                   {58, "5"},
                   {59, "000000005678"},
                   {71, "9"},
                   {73, "  FRIGORIFICO  "},
                   {143, "2"}});
}
// T01 in 9-11 marks a batch of collection returns. The number has leading blanks on purpose: it
// must still read as 42.
std::string HeaderLote240() {
  return Linha240({{1, "104"}, {8, "1"}, {9, "T01"}, {184, "  000042"}, {192, "05032026"}});
}
// The first half of a returned title: identity, due date, value, payer, fee and reasons. The
// default movement, 06, is a settlement. The fee of 250 cents is 2.50, which the tests write as
// FromScaled(25000).
std::string T(const std::string& nosso, const std::string& movimento = "06") {
  return Linha240({{1, "104"},
                   {8, "3"},
                   {14, "T"},
                   {16, movimento},
                   {47, nosso},
                   {59, "SEU00000001"},
                   {74, "10042026"},
                   {82, "000000000123456"},
                   {133, "1"},
                   {134, "000012345678909"},
                   {149, "  JOSE PAGADOR  "},
                   {199, "000000000000250"},
                   {214, "AB"}});
}
// The second half of a title: the amounts and the credit date. The interest must be given in all
// its fifteen positions, 18-32, in cents. The other amounts differ from one another, so two
// swapped fields would be noticed. One has leading blanks and one is wholly blank.
std::string U(const std::string& juros) {
  return Linha240({{1, "104"},
                   {8, "3"},
                   {14, "U"},
                   {18, juros},
                   {33, "000000000000200"},
                   {48, "000000000000300"},
                   {63, "000000000000400"},
                   {108, "            500"},
                   {123, B(15)},
                   {146, "12042026"}});
}
// A detail record with nothing but its letter, for segments such as Y and R that the reader has to
// pass over.
std::string Segmento(char letra) { return Linha240({{1, "104"}, {8, "3"}, {14, std::string(1, letra)}}); }
std::string TrailerLote240() { return Linha240({{1, "104"}, {8, "5"}}); }
std::string TrailerArquivo240() { return Linha240({{1, "104"}, {4, "9999"}, {8, "9"}}); }

TEST_F(Arquivos104, A240ReturnGivesOneTitlePerPair) {
  // Covers the ways records can follow each other: a segment between two pairs, a second batch, a
  // T followed by something other than its U, and an empty last line. The interest of 99.00 in
  // title 2 is there to be noticed if it leaks into title 3.
  const std::vector<std::string> linhas = {
      HeaderArquivo240(),    HeaderLote240(),       T("0000000001"),
      U("000000000000100"),  Segmento('Y'),         T("0000000002"),
      U("000000000009900"),  TrailerLote240(),      HeaderLote240(),
      T("0000000003", "17"),  // no U: carries nothing of the title before it
      Segmento('R'),         T("0000000004", "99"), U("000000000000001"),
      TrailerLote240(),      TrailerArquivo240(),   "",
  };
  Gravar("104.ret", ComCrLf(linhas));
  TgbCobranca cobranca;
  cobranca.NomeArquivo = Caminho("104.ret");
  // The collection is given a file name and nothing about bank or layout. It ends with laCNAB240
  // although its default is laCNAB400, so the layout comes from the file.
  ASSERT_TRUE(cobranca.LerRetorno());
  EXPECT_EQ(cobranca.LayoutArquivo, laCNAB240);
  EXPECT_EQ(Iso(cobranca.DataArquivo), "2026-03-05");
  EXPECT_EQ(cobranca.NumeroArquivo, 42);
  ASSERT_EQ(cobranca.Titulos.Count(), 4);
  const TgbTitulo& um = *cobranca.Titulos[0];
  EXPECT_EQ(um.NossoNumero, "0000000001");
  EXPECT_EQ(um.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(um.SeuNumero, "SEU00000001");
  EXPECT_EQ(Iso(um.DataVencimento), "2026-04-10");
  EXPECT_EQ(um.ValorDocumento, rtl::Currency::FromScaled(12345600));
  EXPECT_EQ(um.Cedente.TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(um.Cedente.NumeroCPFCGC, "12345678000195");
  // Codes, agency, account and document numbers keep their leading zeros, as the record has them.
  // Comparing them with a title typed in without padding, such as 123456, needs the zeros dealt
  // with first.
  EXPECT_EQ(um.Cedente.CodigoCedente, "0000000000123456");
  EXPECT_EQ(um.Cedente.Nome, "FRIGORIFICO");
  EXPECT_EQ(um.Cedente.ContaBancaria.Banco.Codigo(), "104");
  EXPECT_EQ(um.Cedente.ContaBancaria.CodigoAgencia, "01234");
  EXPECT_EQ(um.Cedente.ContaBancaria.DigitoAgencia, "5");
  EXPECT_EQ(um.Cedente.ContaBancaria.NumeroConta, "000000005678");
  EXPECT_EQ(um.Cedente.ContaBancaria.DigitoConta, "9");
  EXPECT_EQ(um.Sacado.TipoInscricao, tiPessoaFisica);
  EXPECT_EQ(um.Sacado.NumeroCPFCGC, "000012345678909");
  EXPECT_EQ(um.Sacado.Nome, "JOSE PAGADOR");
  EXPECT_EQ(um.ValorDespesaCobranca, rtl::Currency::FromScaled(25000));
  // Kept at its full ten positions, trailing blanks included, unlike the names, which are trimmed.
  EXPECT_EQ(um.MotivoRejeicaoComando, "AB" + B(8));
  EXPECT_EQ(um.ValorMoraJuros, rtl::Currency::FromScaled(10000));
  EXPECT_EQ(um.ValorDesconto, rtl::Currency::FromScaled(20000));
  EXPECT_EQ(um.ValorAbatimento, rtl::Currency::FromScaled(30000));
  EXPECT_EQ(um.ValorIOF, rtl::Currency::FromScaled(40000));
  EXPECT_EQ(um.ValorOutrasDespesas, rtl::Currency::FromScaled(50000));
  // A wholly blank amount reads as zero, and the one before it, blanks and then 500, reads as
  // 5.00. Blanks aren't accepted everywhere: a blank due date is refused, as ReturnRefusals shows.
  EXPECT_EQ(um.ValorOutrosCreditos, rtl::Currency());
  EXPECT_EQ(Iso(um.DataCredito), "2026-04-12");

  EXPECT_EQ(cobranca.Titulos[1]->ValorMoraJuros, rtl::Currency::FromScaled(990000));
  // A T without its U still makes a title. Its amounts and credit date must be zero and not those
  // of the U read last, which belonged to title 2.
  const TgbTitulo& sem_u = *cobranca.Titulos[2];
  EXPECT_EQ(sem_u.NossoNumero, "0000000003");
  EXPECT_EQ(sem_u.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(sem_u.ValorMoraJuros, rtl::Currency());
  EXPECT_EQ(sem_u.ValorDesconto, rtl::Currency());
  EXPECT_EQ(sem_u.ValorIOF, rtl::Currency());
  EXPECT_EQ(sem_u.DataCredito.value, 0);
  EXPECT_EQ(cobranca.Titulos[3]->TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(cobranca.Titulos[3]->ValorMoraJuros, rtl::Currency::FromScaled(100));
}

// Several codes may lead to one occurrence, as 03 and 30 do, and a code outside the list, such as
// 01 or 99, becomes toRetornoOutrasOcorrencias instead of an error.
TEST_F(Arquivos104, MovementCodesOfThe240Return) {
  const struct {
    const char* codigo;
    TTipoOcorrencia ocorrencia;
  } casos[] = {
      {"02", toRetornoRegistroConfirmado},
      {"03", toRetornoRegistroRecusado},
      {"30", toRetornoRegistroRecusado},
      {"06", toRetornoLiquidado},
      {"17", toRetornoLiquidado},
      {"09", toRetornoBaixado},
      {"12", toRetornoRecebimentoInstrucaoConcederAbatimento},
      {"13", toRetornoRecebimentoInstrucaoCancelarAbatimento},
      {"14", toRetornoRecebimentoInstrucaoAlterarVencimento},
      {"19", toRetornoRecebimentoInstrucaoProtestar},
      {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
      {"23", toRetornoEncaminhadoACartorio},
      {"24", toRetornoRetiradoDeCartorio},
      {"25", toRetornoProtestado},
      {"26", toRetornoComandoRecusado},
      {"27", toRetornoRecebimentoInstrucaoAlterarDados},
      {"28", toRetornoDebitoTarifas},
      {"36", toRetornoRecebimentoInstrucaoConcederDesconto},
      {"37", toRetornoRecebimentoInstrucaoCancelarDesconto},
      {"43", toRetornoProtestoOuSustacaoEstornado},
      {"44", toRetornoBaixaOuLiquidacaoEstornada},
      {"45", toRetornoDadosAlterados},
      {"01", toRetornoOutrasOcorrencias},
      {"99", toRetornoOutrasOcorrencias},
  };
  data::StringList retorno;
  retorno.Add(HeaderArquivo240());
  retorno.Add(HeaderLote240());
  // Every T has the same nosso numero and no U, so this also shows that repeated numbers aren't
  // merged: the titles stay one per T and in file order, which the index below relies on.
  for (const auto& c : casos) retorno.Add(T("1", c.codigo));
  retorno.Add(TrailerLote240());
  retorno.Add(TrailerArquivo240());
  TgbCobranca cobranca;
  ASSERT_TRUE(LerRetornoDe("104", cobranca, retorno));
  ASSERT_EQ(cobranca.Titulos.Count(), static_cast<int>(std::size(casos)));
  for (size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].codigo);
    EXPECT_EQ(cobranca.Titulos[static_cast<int>(i)]->TipoOcorrencia, casos[i].ocorrencia);
  }
}

std::string Header400(const std::string& data) {
  return Registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "CAIXA CEDENTE"}, {77, "104"}, {95, data}, {390, "  007"}});
}
// The return has its three-digit occurrence in 80-82. Amounts take thirteen positions, in cents,
// and the blank one at 280 must be accepted like the zeros. The credit date at 294 has a two-digit
// year.
std::string Detalhe400(const std::string& ocorrencia) {
  const std::string z13 = Z0(13);
  return Registro(400, {{1, "1"},
                        {2, "02"},
                        {4, "12345678000195"},
                        {18, "1234"},
                        {22, "00000005678"},
                        {33, "9"},
                        {38, "SEU"},
                        {63, "0000000123"},
                        {80, ocorrencia},
                        {107, "01"},
                        {153, "0000000123456"},
                        {176, "0000000000250"},
                        {215, z13},
                        {228, z13},
                        {241, z13},
                        {267, z13},
                        {280, B(13)},
                        {294, "150369"},
                        {325, "PAGADOR"}});
}

TEST_F(Arquivos104, A400ReturnOfBank104) {
  data::StringList retorno;
  retorno.Assign({Header400("150370"), Detalhe400("099"), Detalhe400("007"), "9" + B(399)});
  TgbCobranca cobranca;
  // Set to the wrong layout first: the length of the records decides, and reading must put
  // laCNAB400 in its place.
  cobranca.LayoutArquivo = laCNAB240;
  ASSERT_TRUE(LerRetornoDe("104", cobranca, retorno));
  EXPECT_EQ(cobranca.LayoutArquivo, laCNAB400);
  // With two-digit years, 70 is read as 1970 and 69, in the credit date below, as 2069. The two
  // dates pin both sides of that boundary.
  EXPECT_EQ(Iso(cobranca.DataArquivo), "1970-03-15");
  EXPECT_EQ(cobranca.NumeroArquivo, 7);
  ASSERT_EQ(cobranca.Titulos.Count(), 2);
  const TgbTitulo& t = *cobranca.Titulos[0];
  EXPECT_EQ(t.TipoOcorrencia, toRetornoRegistroRecusado);
  // The whole three-digit code is kept as the reason too, whether the title was refused, 099, or
  // merely altered, 007.
  EXPECT_EQ(t.MotivoRejeicaoComando, "099");
  EXPECT_EQ(cobranca.Titulos[1]->TipoOcorrencia, toRetornoDadosAlterados);
  EXPECT_EQ(cobranca.Titulos[1]->MotivoRejeicaoComando, "007");
  EXPECT_EQ(Iso(t.DataCredito), "2069-03-15");
  EXPECT_EQ(t.Cedente.Nome, "CAIXA CEDENTE");
  EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "104");
  EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "1234");
  EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "00000005678");
  EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, "9");
  EXPECT_EQ(t.NossoNumero, "0000000123");
  EXPECT_EQ(t.Carteira, "01");
  EXPECT_EQ(t.ValorDocumento, rtl::Currency::FromScaled(12345600));
  EXPECT_EQ(t.ValorDespesaCobranca, rtl::Currency::FromScaled(25000));
  // The payer's name keeps its blanks up to thirty positions here, while the 240 reader trims it.
  EXPECT_EQ(t.Sacado.Nome, "PAGADOR" + B(23));

  const struct {
    const char* codigo;
    TTipoOcorrencia ocorrencia;
  } codigos[] = {
      {"001", toRetornoRegistroConfirmado},
      {"002", toRetornoBaixado},
      {"023", toRetornoBaixado},
      {"024", toRetornoBaixado},
      {"003", toRetornoAbatimentoConcedido},
      {"004", toRetornoAbatimentoCancelado},
      {"005", toRetornoVencimentoAlterado},
      {"006", toRetornoDadosAlterados},
      {"012", toRetornoDadosAlterados},
      {"030", toRetornoDadosAlterados},
      {"020", toRetornoTituloEmSer},
      {"021", toRetornoLiquidado},
      {"022", toRetornoLiquidado},
      {"025", toRetornoProtestado},
      {"026", toRetornoEncaminhadoACartorio},
      {"027", toRetornoProtestoSustado},
      {"028", toRetornoProtestoOuSustacaoEstornado},
      {"029", toRetornoProtestoOuSustacaoEstornado},
      {"031", toRetornoDebitoTarifas},
      {"032", toRetornoDebitoTarifas},
      {"033", toRetornoBaixaOuLiquidacaoEstornada},
      {"013", toRetornoOutrasOcorrencias},
      {"098", toRetornoOutrasOcorrencias},
  };
  retorno.Assign({Header400("150370")});
  for (const auto& c : codigos) retorno.Add(Detalhe400(c.codigo));
  retorno.Add("9" + B(399));
  ASSERT_TRUE(LerRetornoDe("104", cobranca, retorno));
  // The same collection was read into before and held two titles. An exact count shows that a new
  // reading replaces them and doesn't add to them.
  ASSERT_EQ(cobranca.Titulos.Count(), static_cast<int>(std::size(codigos)));
  for (size_t i = 0; i < std::size(codigos); ++i) {
    SCOPED_TRACE(codigos[i].codigo);
    EXPECT_EQ(cobranca.Titulos[static_cast<int>(i)]->TipoOcorrencia, codigos[i].ocorrencia);
  }
}

TEST_F(Arquivos104, ReturnRefusals) {
  std::string sem_retorno = HeaderArquivo240();
  // These three variants change a header in place and keep it 240 long: 142 + 1 + 97, 3 + 237 and
  // 7 + 1 + 232. Any other length would be refused for its size before the altered field was
  // looked at.
  sem_retorno = rtl::Copy(sem_retorno, 1, 142) + "1" + rtl::Copy(sem_retorno, 144, 97);
  std::string de_outro_banco = "237" + rtl::Copy(HeaderArquivo240(), 4, 237);
  std::string sem_header = rtl::Copy(HeaderArquivo240(), 1, 7) + "1" + rtl::Copy(HeaderArquivo240(), 9, 232);
  const struct {
    const char* nome;
    std::vector<std::string> linhas;
    const char* erro;
    // The layout the collection is left with after the refusal. With no line it keeps its default,
    // an unknown length gives laOutro, and otherwise the length has already settled it before the
    // contents are refused.
    TLayoutArquivo layout;
  } casos[] = {
      {"no line", {}, "O retorno está vazio. Não há dados para processar", laCNAB400},
      {"399 characters", {B(399), "", ""}, "Tamanho de registro inválido: 399", laOutro},
      {"no return code at 143",
       {sem_retorno, HeaderLote240(), TrailerArquivo240()},
       "104.ret não é um arquivo de retorno de cobrança com layout CNAB240",
       laCNAB240},
      {"another bank",
       {de_outro_banco, HeaderLote240(), TrailerArquivo240()},
       "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal",
       laCNAB240},
      {"no file header",
       {sem_header, HeaderLote240(), TrailerArquivo240()},
       "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240",
       laCNAB240},
      {"no T01 batch",
       {HeaderArquivo240(), HeaderArquivo240(), TrailerArquivo240()},
       "Este não é um lote de retorno de cobrança",
       laCNAB240},
      {"cut before its trailer",
       {HeaderArquivo240(), HeaderLote240(), T("1"), U(Z0(15)), TrailerLote240(), ""},
       "104.ret está incompleto: falta o registro trailer",
       laCNAB240},
      {"400 positions, another bank",
       {"02RETORNO01COBRANCA" + B(57) + "341" + B(321), "1", "9"},
       "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal",
       laCNAB400},
      {"400 positions, not a return",
       {"02REMESSA01COBRANCA" + B(381), "1", "9"},
       "104.ret não é um arquivo de retorno de cobrança com layout CNAB400",
       laCNAB400},
      {"400 positions, cut",
       {Header400("010126"), Detalhe400("001")},
       "104.ret está incompleto: falta o registro trailer",
       laCNAB400},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TgbCobranca cobranca;
    // Serves the messages alone; the lines come from the list and no such file is written.
    cobranca.NomeArquivo = "104.ret";
    data::StringList retorno;
    retorno.Assign(caso.linhas);
    EXPECT_EQ(ErroDe([&] { LerRetornoDe("104", cobranca, retorno); }), caso.erro);
    EXPECT_EQ(cobranca.LayoutArquivo, caso.layout);
    // This holds even for the files cut before their trailer, which contain good titles:
    // completeness is checked before any title is added.
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
  }

  // Records and numbers of the 240 layout as the bank writes them: the
  // refusal names the line and the field, and no title after it is read.
  const struct {
    const char* nome;
    std::string segmento_t, segmento_u;  // of the second title
    const char* erro;
  } segmentos[] = {
      {"a T of 239", T("2").substr(0, 239), U(Z0(15)),
       "Linha 5 do retorno 104.ret: o registro tem 239 posições, e o layout pede 240"},
      {"a U of 241", T("2"), U(Z0(15)) + " ", "Linha 6 do retorno 104.ret: o registro tem 241 posições, e o layout pede 240"},
      {"a signed interest", T("2"), U("       -1234,56"),
       "Linha 6 do retorno 104.ret: o campo ValorMoraJuros (posições 18-32) \"       -1234,56\" não é um número só de "
       "dígitos"},
      {"a blank due date", rtl::Copy(T("2"), 1, 73) + B(8) + rtl::Copy(T("2"), 82, 159), U(Z0(15)),
       "Linha 5 do retorno 104.ret: o campo DataVencimento (posições 74-81) \"        \" não é um número só de "
       "dígitos"},
  };
  for (const auto& caso : segmentos) {
    SCOPED_TRACE(caso.nome);
    TgbCobranca cobranca;
    cobranca.NomeArquivo = "104.ret";
    data::StringList retorno;
    retorno.Assign({HeaderArquivo240(), HeaderLote240(), T("1"), U(Z0(15)), caso.segmento_t, caso.segmento_u, T("3"),
                    U(Z0(15)), TrailerLote240(), TrailerArquivo240()});
    EXPECT_EQ(ErroDe([&] { LerRetornoDe("104", cobranca, retorno); }), caso.erro);
    // The first title stays, because these errors are met while reading. The second isn't added
    // even when its T was good and its U is the one refused, and the third isn't reached. A caller
    // that catches the error still holds a partial collection.
    EXPECT_EQ(cobranca.Titulos.Count(), 1);
  }
}

}  // namespace
}  // namespace billing::testing
