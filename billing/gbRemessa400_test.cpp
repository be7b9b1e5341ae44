// Banks 341 and 653: the remittance written record by record, and returns.
#include "billing/gbRemessa400.h"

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

// The beneficiary both titles share, with a name longer than its field.
void Cedente(TgbTitulo& t, const char* banco) {
  // 39 characters against a field of 30: the header shows FRIGORIFICO SAO JOAO DA BOA VI, accents
  // folded and the rest cut.
  t.Cedente.Nome = "Frigorífico São João da Boa Vista Ltda.";
  t.Cedente.TipoInscricao = tiPessoaJuridica;
  t.Cedente.NumeroCPFCGC = "12345678000195";
  t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
  // Two digits for a field of four, so the records must show 0057; the account and its digit fill
  // their fields exactly.
  t.Cedente.ContaBancaria.CodigoAgencia = "57";
  t.Cedente.ContaBancaria.NumeroConta = "12345";
  t.Cedente.ContaBancaria.DigitoConta = "7";
}

// Two titles with hostile text: accents, "º", "?", lower case, long names.
void DoisTitulos(TgbCobranca& cobranca, const char* banco) {
  cobranca.DataArquivo = rtl::EncodeDateTime(2026, 3, 5, 8, 30, 0);
  // Neither the header table nor the detail table has a field for this number, so changing it
  // would leave the expected records as they are.
  cobranca.NumeroArquivo = 12;
  TgbTitulo um;
  Cedente(um, banco);
  // Seventeen characters in a field of 25. Letters become unaccented capitals, while º and ? each
  // become one blank, so nothing after them shifts: PEDIDO N, two blanks, 1234/C, one blank and
  // then eight of padding.
  um.SeuNumero = "pedido nº 1234/ç?";
  um.NossoNumero = "1234567";
  um.Carteira = "109";
  um.TipoOcorrencia = toRemessaRegistrar;
  um.NumeroDocumento = "nf-000123456789";
  um.DataVencimento = rtl::EncodeDate(2026, 4, 10);
  // FromScaled counts ten-thousandths, so 12345600 is 1234.56 and is written in cents as 123456,
  // zero-filled to 13 digits. The amounts below test the rounding on the way to cents: 4150 is
  // 41.5 cents and becomes 42, 100050 is 1000.5 cents and becomes 1001.
  um.ValorDocumento = rtl::Currency::FromScaled(12345600);
  um.EspecieDocumento = edDuplicataMercantil;
  um.AceiteDocumento = adSim;
  um.DataDocumento = rtl::EncodeDate(2026, 3, 1);
  um.ValorMoraJuros = rtl::Currency::FromScaled(4150);  // 0.415: half a cent up
  um.DataDesconto = rtl::EncodeDate(2026, 4, 5);
  um.ValorDesconto = rtl::Currency::FromScaled(100050);  // 10.005
  um.ValorAbatimento = rtl::Currency::FromScaled(55000);
  um.Sacado.TipoInscricao = tiPessoaFisica;
  um.Sacado.NumeroCPFCGC = "12345678909";
  um.Sacado.Nome = "José da Conceição Gonçalves de Albuquerque";
  um.Sacado.Endereco.Rua = "Rua Dr. Antônio Brandão";
  um.Sacado.Endereco.Numero = "1.234";
  um.Sacado.Endereco.Complemento = "apto 12º";
  um.Sacado.Endereco.Bairro = "Jardim Paulistano";
  um.Sacado.Endereco.CEP = "1234567";
  um.Sacado.Endereco.Cidade = "São José dos Campos";
  um.Sacado.Endereco.Estado = "sp";
  cobranca.Titulos.Add(um);

  // What this title leaves unset shows how an empty value is written: no own number, street or
  // city gives blanks, no document or discount date gives 000000, and a missing CEP or amount
  // gives zeros.
  TgbTitulo dois;
  Cedente(dois, banco);
  // Replaces the company type set by Cedente, so the two titles differ at positions 2-3: 02 for
  // tiPessoaJuridica and 03 for tiOutro.
  dois.Cedente.TipoInscricao = tiOutro;
  dois.NossoNumero = "99999999999";
  dois.Carteira = "1";
  dois.TipoOcorrencia = toRemessaProtestar;
  dois.NumeroDocumento = "12";
  dois.DataVencimento = rtl::EncodeDate(2026, 12, 31);
  dois.ValorDocumento = rtl::Currency::FromScaled(100);
  dois.EspecieDocumento = edRecibo;
  dois.AceiteDocumento = adNao;
  dois.ValorIOF = rtl::Currency::FromScaled(12345);
  dois.Sacado.TipoInscricao = tiPessoaJuridica;
  dois.Sacado.NumeroCPFCGC = "98765432000110";
  dois.Sacado.Nome = "açougue ?bom preço?";
  cobranca.Titulos.Add(dois);
}

// The four records, slice by slice from the layout's tables; `banco` and
// `nome` are positions 77-94 of the header, the bank's own.
std::vector<std::string> QuatroRegistros(const std::string& banco, const std::string& nome) {
  // Each operand is one slice of the record, spelled out instead of taken from kHeader, so a wrong
  // position or width in that table shows up as a difference. The first operand is wrapped in
  // std::string because two string literals cannot be added with +. The name and account slices
  // come from the first title.
  const std::string header = std::string("01REMESSA01")                     // 1-11
                             + "COBRANCA" + B(7)                            // 12-26 left, blank
                             + "0057"                                       // 27-30 agency
                             + "00"                                         // 31-32
                             + "12345"                                      // 33-37 account
                             + "7"                                          // 38 account digit
                             + B(8)                                         // 39-46
                             + "FRIGORIFICO SAO JOAO DA BOA VI"             // 47-76 name cut to 30
                             + banco                                        // 77-79
                             + nome                                         // 80-94 printed name cut to 15
                             + "050326"                                     // 95-100 file date
                             + B(294)                                       // 101-394
                             + "000001";                                    // 395-400
  const std::string um = std::string("1")                                   // 1
                         + "02"                                             // 2-3 company
                         + "12345678000195"                                 // 4-17
                         + "0057"                                           // 18-21
                         + "00"                                             // 22-23
                         + "12345"                                          // 24-28
                         + "7"                                              // 29
                         + B(8)                                             // 30-37
                         + "PEDIDO N  1234/C " + B(8)                       // 38-62 º and ? blanked, ç folded
                         + "01234567"                                       // 63-70 nosso numero
                         + Z0(13)                                           // 71-83
                         + "109"                                            // 84-86 wallet
                         + B(21)                                            // 87-107
                         + "I"                                              // 108
                         + "01"                                             // 109-110 register
                         + "NF-0001234"                                     // 111-120 document cut to 10
                         + "100426"                                         // 121-126 due date
                         + "0000000123456"                                  // 127-139 1234.56
                         + banco                                            // 140-142
                         + Z0(5)                                            // 143-147
                         + "01"                                             // 148-149 duplicata mercantil
                         + "A"                                              // 150 accepted
                         + "010326"                                         // 151-156 document date
                         + B(4)                                             // 157-160
                         + "0000000000042"                                  // 161-173 interest 0.415
                         + "050426"                                         // 174-179 discount date
                         + "0000000001001"                                  // 180-192 discount 10.005
                         + Z0(13)                                           // 193-205 IOF
                         + "0000000000550"                                  // 206-218 rebate 5.50
                         + "01"                                             // 219-220 person
                         + "00012345678909"                                 // 221-234
                         + "JOSE DA CONCEICAO GONCALVES DE"                 // 235-264 cut to 30
                         + B(10)                                            // 265-274
                         + "RUA DR. ANTONIO BRANDAO 1.234 APTO 12 " + B(2)  // 275-314
                         + "JARDIM PAULI"                                   // 315-326
                         + "12345670"                                       // 327-334 CEP of 7, zero on the right
                         + "SAO JOSE DOS CA"                                // 335-349
                         + "SP"                                             // 350-351
                         + B(43)                                            // 352-394
                         + "000002";                                        // 395-400
  const std::string dois = std::string("1")                                 // 1
                           + "03"                                           // 2-3 another kind
                           + "12345678000195"                               // 4-17
                           + "0057" + "00" + "12345" + "7"                  // 18-29
                           + B(8)                                           // 30-37
                           + B(25)                                          // 38-62 no own number
                           + "99999999"                                     // 63-70 the last eight
                           + Z0(13)                                         // 71-83
                           + "001"                                          // 84-86
                           + B(21)                                          // 87-107
                           + "I"                                            // 108
                           + "09"                                           // 109-110 protest
                           + "12" + B(8)                                    // 111-120
                           + "311226"                                       // 121-126
                           + "0000000000001"                                // 127-139 0.01
                           + banco                                          // 140-142
                           + Z0(5)                                          // 143-147
                           + "05"                                           // 148-149 receipt
                           + "N"                                            // 150
                           + "000000"                                       // 151-156 no document date
                           + B(4)                                           // 157-160
                           + Z0(13)                                         // 161-173
                           + "000000"                                       // 174-179 no discount date
                           + Z0(13)                                         // 180-192
                           + "0000000000123"                                // 193-205 IOF 1.2345
                           + Z0(13)                                         // 206-218
                           + "02"                                           // 219-220 company
                           + "98765432000110"                               // 221-234
                           + "ACOUGUE  BOM PRECO " + B(11)                  // 235-264
                           + B(10)                                          // 265-274
                           + B(40)                                          // 275-314 no address
                           + B(12)                                          // 315-326
                           + "00000000"                                     // 327-334
                           + B(15)                                          // 335-349
                           + B(2)                                           // 350-351
                           + B(43)                                          // 352-394
                           + "000003";                                      // 395-400
  // 1 + 393 + 6 = 400 positions. The number is the count of titles plus header and trailer: 2 + 2
  // = 4.
  const std::string trailer = "9" + B(393) + "000004";
  return {header, um, dois, trailer};
}

class Arquivos400 : public ArquivosCobranca {};

// Runs the public path for both banks: GerarRemessa writes a file at NomeArquivo, and the test
// reads it back and compares it first as lines and then as bytes. The expected records of the two
// passes differ only at positions 77-94 of the header and 140-142 of the details.
TEST_F(Arquivos400, TwoTitlesGiveExactlyTheirFourRecords) {
  // Both names are exactly 15 characters, the width of positions 80-94. The one of 653 ends in a
  // space because the cut falls right after INDUSVAL.
  const struct {
    const char* banco;
    const char* nome;
  } bancos[] = {{"341", "BANCO ITAU S.A."}, {"653", "BANCO INDUSVAL "}};
  for (const auto& b : bancos) {
    SCOPED_TRACE(b.banco);
    TgbCobranca cobranca;
    cobranca.NomeArquivo = Caminho(std::string(b.banco) + ".rem");
    DoisTitulos(cobranca, b.banco);
    ASSERT_TRUE(cobranca.GerarRemessa());
    const std::vector<std::string> esperados = QuatroRegistros(b.banco, b.nome);
    // Checks the expected text before the generated one: a miscounted B(n) or Z0(n) stops here
    // instead of looking like a wrong layout.
    for (const std::string& r : esperados) ASSERT_EQ(r.size(), 400u);
    data::StringList lidas;
    lidas.LoadFromFile(cobranca.NomeArquivo);
    ASSERT_EQ(lidas.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lidas[i], esperados[static_cast<size_t>(i)]) << "record " << i + 1;
    // Windows-1252 bytes (all ASCII once normalised), CRLF after every line.
    EXPECT_EQ(Bytes(std::string(b.banco) + ".rem"), ComCrLf(esperados));
    EXPECT_EQ(cobranca.TipoMovimento, tmRemessa);
  }
}

// Each case starts from two valid titles and breaks one value, so the message can have one cause.
// The count of lines shows how far writing got: the header alone is 1, the header and the first
// title 2. A record that fails while it is being built is not added, which is why the negative
// rebate of the first title leaves 1.
TEST_F(Arquivos400, RemittanceRefusals) {
  const struct {
    const char* nome;
    const char* banco_das_regras;
    void (*mudar)(TgbCobranca&);
    const char* erro;
    int linhas;  // written before the refusal
  } casos[] = {
      {"a title of bank 104 in a 341 file", "341",
       [](TgbCobranca& c) { c.Titulos[1]->Cedente.ContaBancaria.Banco.SetCodigo("104"); },
       "Titulo não pertence ao banco 341 - Banco Itaú S.A.", 2},
      {"bank 653 names itself", "653",
       [](TgbCobranca& c) { c.Titulos[0]->Cedente.ContaBancaria.Banco.SetCodigo("341"); },
       "Titulo não pertence ao banco 653 - Banco Indusval S. A. - Voiter", 1},
      {"an occurrence without a code", "341",
       [](TgbCobranca& c) { c.Titulos[1]->TipoOcorrencia = toRemessaConcederDesconto; },
       "Ocorrência inválida em remessa - Nosso número: 99999999999 / Seu número: ", 2},
      {"a return occurrence", "341", [](TgbCobranca& c) { c.Titulos[0]->TipoOcorrencia = toRetornoLiquidado; },
       "Ocorrência inválida em remessa - Nosso número: 1234567 / Seu número: pedido nº 1234/ç?", 1},
      {"a negative amount", "341",
       [](TgbCobranca& c) { c.Titulos[0]->ValorAbatimento = rtl::Currency::FromScaled(-10000); },
       "Valor -1,00 não cabe em 13 posições do arquivo - Nosso número: 1234567 / Seu número: pedido nº 1234/ç?", 1},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TgbCobranca cobranca;
    DoisTitulos(cobranca, caso.banco_das_regras);
    caso.mudar(cobranca);
    data::StringList remessa;
    // The rules are picked by the bank given here and not by the titles, which lets a title of one
    // bank meet the rules of another. The list in memory also keeps the lines written before the
    // exception.
    EXPECT_EQ(ErroDe([&] { GerarRemessaDe(caso.banco_das_regras, cobranca, remessa); }), caso.erro);
    EXPECT_EQ(remessa.Count(), caso.linhas);
  }
}

TEST_F(Arquivos400, EveryOccurrenceAndKindWritten) {
  const struct {
    TTipoOcorrencia ocorrencia;
    const char* codigo;
  } ocorrencias[] = {
      {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},
      {toRemessaConcederAbatimento, "04"}, {toRemessaCancelarAbatimento, "05"},
      {toRemessaAlterarVencimento, "06"},  {toRemessaAlterarNumeroControle, "08"},
      {toRemessaProtestar, "09"},          {toRemessaCancelarInstrucaoProtesto, "18"},
      {toRemessaDispensarJuros, "47"},
  };
  // Kinds that share a code each have a row, because one missing from the switch would fall to 99.
  // The last three rows, edCheque, edOutros and edWarrant, do take that default.
  const struct {
    TEspecieDocumento especie;
    const char* codigo;
  } especies[] = {
      {edDuplicataMercantil, "01"},
      {edDuplicataMercantialIndicacao, "01"},
      {edNotaPromissoria, "02"},
      {edNotaPromissoriaRural, "02"},
      {edNotaSeguro, "03"},
      {edMensalidadeEscolar, "04"},
      {edRecibo, "05"},
      {edContrato, "06"},
      {edCosseguros, "07"},
      {edDuplicataServico, "08"},
      {edDuplicataServicoIndicacao, "08"},
      {edLetraCambio, "09"},
      {edNotaDebito, "13"},
      {edCheque, "99"},
      {edOutros, "99"},
      {edWarrant, "99"},
  };
  TgbCobranca cobranca;
  // One title is changed and added again and again; the expectations below hold only if Add stores
  // its own copy each time, since otherwise the lines would all show the last values.
  TgbTitulo titulo;
  Cedente(titulo, "341");
  for (const auto& o : ocorrencias) {
    titulo.TipoOcorrencia = o.ocorrencia;
    cobranca.Titulos.Add(titulo);
  }
  titulo.TipoOcorrencia = toRemessaRegistrar;
  for (const auto& e : especies) {
    titulo.EspecieDocumento = e.especie;
    cobranca.Titulos.Add(titulo);
  }
  data::StringList remessa;
  ASSERT_TRUE(GerarRemessaDe("341", cobranca, remessa));
  // Index 0 is the header. The same counter runs through both loops, so their order must match the
  // order in which the titles were added; after 25 steps it is 26, the index of the trailer.
  int linha = 1;
  for (const auto& o : ocorrencias) {
    SCOPED_TRACE(NomeValor(o.ocorrencia));
    EXPECT_EQ(rtl::Copy(remessa[linha++], 109, 2), o.codigo);
  }
  for (const auto& e : especies) {
    SCOPED_TRACE(NomeValor(e.especie));
    EXPECT_EQ(rtl::Copy(remessa[linha++], 148, 2), e.codigo);
  }
  EXPECT_EQ(rtl::Copy(remessa[linha], 395, 6), "000027");
}

// A return of bank 341 laid out field by field; each detail's extra fields
// overwrite the defaults.
std::string HeaderRetorno(const std::string& banco, const std::string& data) {
  // Registro places each text at its 1-based position in a line of 400. The blanks around the name
  // and around 42 make the reader trim both fields.
  return Registro(400, {{1, "02RETORNO01COBRANCA"},
                        {47, "  FRIGORIFICO RETORNO  "},
                        {77, banco},
                        {95, data},
                        {109, " 42  "},
                        {395, "000001"}});
}
// Gives a valid detail when called without arguments, so a test names only the field it is about.
// The positions are those of the return, which differ from the remittance: the wallet starts at 83
// here and at 84 there.
std::string DetalheRetorno(std::initializer_list<std::pair<int, std::string>> extra = {}) {
  const std::string z13 = Z0(13);
  std::vector<std::pair<int, std::string>> campos = {
      {1, "1"},        {2, "02"},        {4, "12345678000195"},
      {18, "0057"},    {24, "12345"},    {29, "7"},
      {38, "SEU"},     {63, "01234567"}, {83, "109"},
      {109, "06"},     {153, z13},       {174, "01"},
      {176, z13},      {215, z13},       {228, z13},
      {241, z13},      {267, z13},       {280, z13},
      {296, "000000"}, {325, "PAGADOR"},
  };
  // Appended after the defaults because a later entry overwrites an earlier one at the same
  // position. To replace a default completely the extra text must be as wide as it, as B(13) is
  // for a blank amount.
  for (const auto& e : extra) campos.push_back(e);
  return Registro(400, campos);
}
// The sequence stays 000009 whatever the number of lines, and a file of three lines is still read,
// so the reader does not compare it with the line count.
std::string Trailer400() { return "9" + B(393) + "000009"; }

// Reads a file from disk and checks the values against their slices. Two lines between the
// details, one starting with X and one empty, must be passed over without an error even though
// they are far from 400 positions; a width error is for lines that start with 1.
TEST_F(Arquivos400, AReturnFillsTheCollectionAndItsTitles) {
  // The first detail carries distinct amounts, such as 1, 2 and 3 cents at 215, 228 and 241, so
  // two swapped positions cannot pass. The second one is about fallbacks: type 07, occurrence 99
  // and a blank amount.
  const std::vector<std::string> linhas = {
      HeaderRetorno("341", "010170"),
      DetalheRetorno({{2, "01"},
                      {38, "  meu número com acento é"},
                      {109, "08"},
                      {153, "0000000123456"},
                      {174, "  "},
                      {176, "0000000000250"},
                      {215, "0000000000001"},
                      {228, "0000000000002"},
                      {241, "0000000000003"},
                      {267, "0000000000100"},
                      {280, "          150"},
                      {296, "311269"},
                      {325, "  José Pagador"}}),
      "X  a line that is no detail",
      "",
      DetalheRetorno({{2, "07"}, {109, "99"}, {174, "13"}, {280, B(13)}}),
      Trailer400(),
  };
  // Positions count characters, and Windows-1252 uses one byte for each, so the ú in SeuNumero
  // does not move the fields after it; in UTF-8 it would take two bytes. SeuNumero is expected
  // back with its accents, so LerRetorno has to decode the file.
  Gravar("341.ret", rtl::Utf8ToCp1252(ComCrLf(linhas)));  // as a bank writes it
  TgbCobranca cobranca;
  cobranca.NomeArquivo = Caminho("341.ret");
  // A title from before the read; the count of 2 below shows that it was removed and not kept
  // beside the new ones.
  cobranca.Titulos.Add(TgbTitulo());
  ASSERT_TRUE(cobranca.LerRetorno());
  EXPECT_EQ(cobranca.LayoutArquivo, laCNAB400);
  EXPECT_EQ(cobranca.TipoMovimento, tmRetorno);
  // 010170 is 1970, while the credit date 311269 below is 2069: the century of a two-digit year
  // turns between 69 and 70.
  EXPECT_EQ(Iso(cobranca.DataArquivo), "1970-01-01");
  EXPECT_EQ(cobranca.NumeroArquivo, 42);
  ASSERT_EQ(cobranca.Titulos.Count(), 2);

  const TgbTitulo& t = *cobranca.Titulos[0];
  EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaFisica);
  EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000195");
  // DetalheRetorno sets no bank number; this one comes from 77-79 of the header, as the
  // beneficiary's name does from 47-76.
  EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "341");
  EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "0057");
  EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "12345");
  EXPECT_EQ(t.Cedente.CodigoCedente, "12345");
  EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, "7");
  EXPECT_EQ(t.Cedente.DigitoCodigoCedente, "7");
  EXPECT_EQ(t.Cedente.Nome, "FRIGORIFICO RETORNO");
  EXPECT_EQ(t.SeuNumero, "  meu número com acento é");  // unchanged, 25 characters
  EXPECT_EQ(t.NossoNumero, "01234567");
  EXPECT_EQ(t.Carteira, "109");
  EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(t.ValorDocumento, rtl::Currency::FromScaled(12345600));
  EXPECT_EQ(t.EspecieDocumento, edOutros);
  EXPECT_EQ(t.ValorDespesaCobranca, rtl::Currency::FromScaled(25000));
  EXPECT_EQ(t.ValorIOF, rtl::Currency::FromScaled(100));
  EXPECT_EQ(t.ValorAbatimento, rtl::Currency::FromScaled(200));
  EXPECT_EQ(t.ValorDesconto, rtl::Currency::FromScaled(300));
  EXPECT_EQ(t.ValorMoraJuros, rtl::Currency::FromScaled(10000));
  // Read from ten blanks and 150: leading blanks are accepted in an amount, though a sign or a
  // comma is refused in ReturnRefusals.
  EXPECT_EQ(t.ValorOutrosCreditos, rtl::Currency::FromScaled(15000));
  EXPECT_EQ(Iso(t.DataCredito), "2069-12-31");
  EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
  // Unlike the beneficiary's name, the payer's is kept untrimmed: the 14 characters given and 16
  // blanks make the 30 of the field.
  EXPECT_EQ(t.Sacado.Nome, "  José Pagador" + B(16));

  const TgbTitulo& u = *cobranca.Titulos[1];
  EXPECT_EQ(u.Cedente.TipoInscricao, tiOutro);
  EXPECT_EQ(u.TipoOcorrencia, toRetornoOutrasOcorrencias);
  EXPECT_EQ(u.EspecieDocumento, edNotaDebito);
  EXPECT_EQ(u.ValorOutrosCreditos, rtl::Currency());  // blank reads as nothing
  EXPECT_EQ(u.DataCredito.value, 0);                  // all zeros: no date
}

// Every case of OcorrenciaLida and EspecieLida has a row, and a few codes without a case check the
// fallbacks: 01, 47 and 99 for occurrences, 10, 99 and blanks for kinds. A code added to either
// switch needs a row here to be covered.
TEST_F(Arquivos400, OccurrenceAndKindMapsOfTheReturn) {
  const struct {
    const char* codigo;
    TTipoOcorrencia ocorrencia;
  } ocorrencias[] = {
      {"02", toRetornoRegistroConfirmado},
      {"03", toRetornoRegistroRecusado},
      {"06", toRetornoLiquidado},
      {"08", toRetornoLiquidado},
      {"09", toRetornoBaixado},
      {"11", toRetornoTituloEmSer},
      {"12", toRetornoAbatimentoConcedido},
      {"13", toRetornoAbatimentoCancelado},
      {"14", toRetornoVencimentoAlterado},
      {"16", toRetornoComandoRecusado},
      {"17", toRetornoComandoRecusado},
      {"19", toRetornoRecebimentoInstrucaoProtestar},
      {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
      {"23", toRetornoEncaminhadoACartorio},
      {"32", toRetornoProtestado},
      {"34", toRetornoDespesasProtesto},
      {"45", toRetornoDespesasProtesto},
      {"35", toRetornoDespesasSustacaoProtesto},
      {"46", toRetornoDespesasSustacaoProtesto},
      {"26", toRetornoDebitoTarifas},
      {"27", toRetornoDebitoTarifas},
      {"28", toRetornoDebitoTarifas},
      {"29", toRetornoDebitoTarifas},
      {"30", toRetornoDebitoTarifas},
      {"33", toRetornoDebitoTarifas},
      {"36", toRetornoDebitoTarifas},
      {"37", toRetornoDebitoTarifas},
      {"38", toRetornoDebitoTarifas},
      {"39", toRetornoDebitoTarifas},
      {"40", toRetornoDebitoTarifas},
      {"41", toRetornoDebitoTarifas},
      {"42", toRetornoDebitoTarifas},
      {"43", toRetornoDebitoTarifas},
      {"44", toRetornoDebitoTarifas},
      {"48", toRetornoDebitoTarifas},
      {"51", toRetornoDebitoTarifas},
      {"52", toRetornoDebitoTarifas},
      {"53", toRetornoDebitoTarifas},
      {"54", toRetornoDebitoTarifas},
      {"55", toRetornoDebitoTarifas},
      {"56", toRetornoDebitoTarifas},
      {"01", toRetornoOutrasOcorrencias},
      {"47", toRetornoOutrasOcorrencias},
      {"99", toRetornoOutrasOcorrencias},
  };
  const struct {
    const char* codigo;
    TEspecieDocumento especie;
  } especies[] = {
      {"01", edDuplicataMercantil},
      {"02", edNotaPromissoria},
      {"03", edNotaSeguro},
      {"04", edMensalidadeEscolar},
      {"05", edRecibo},
      {"06", edContrato},
      {"07", edCosseguros},
      {"08", edDuplicataServico},
      {"09", edLetraCambio},
      {"13", edNotaDebito},
      {"10", edOutros},
      {"99", edOutros},
      {"  ", edOutros},
  };
  std::vector<std::string> linhas = {HeaderRetorno("341", "050326")};
  for (const auto& o : ocorrencias) linhas.push_back(DetalheRetorno({{109, o.codigo}}));
  for (const auto& e : especies) linhas.push_back(DetalheRetorno({{174, e.codigo}}));
  linhas.push_back(Trailer400());
  Gravar("mapas.ret", ComCrLf(linhas));
  TgbCobranca cobranca;
  cobranca.NomeArquivo = Caminho("mapas.ret");
  ASSERT_TRUE(cobranca.LerRetorno());
  // Stops the test on a wrong count, because the loops index the titles by row and a dropped line
  // would shift the comparisons after it.
  ASSERT_EQ(cobranca.Titulos.Count(), static_cast<int>(std::size(ocorrencias) + std::size(especies)));
  // Runs on through both loops, in the order the details were written: 44 occurrences fill titles
  // 0 to 43, so the first kind is title 44.
  int i = 0;
  for (const auto& o : ocorrencias) {
    SCOPED_TRACE(o.codigo);
    EXPECT_EQ(cobranca.Titulos[i++]->TipoOcorrencia, o.ocorrencia);
  }
  for (const auto& e : especies) {
    SCOPED_TRACE(e.codigo);
    EXPECT_EQ(cobranca.Titulos[i++]->EspecieDocumento, e.especie);
  }
}

TEST_F(Arquivos400, ReturnRefusals) {
  const struct {
    const char* nome;
    const char* regras;
    std::vector<std::string> linhas;
    // Field messages give the name, the positions and the raw text: a field at 153 with width 13
    // appears as 153-165.
    const char* erro;
    int titulos;  // read before the error
  } casos[] = {
      {"a 653 file read by 341",
       "341",
       {HeaderRetorno("653", "050326"), DetalheRetorno(), Trailer400()},
       "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A.",
       0},
      {"a 341 file read by 653",
       "653",
       {HeaderRetorno("341", "050326"), DetalheRetorno(), Trailer400()},
       "Este não é um retorno de cobrança do banco 653 - Banco Indusval S. A. - Voiter",
       0},
      {"no return header",
       "341",
       {"02REMESSA01COBRANCA" + B(381), DetalheRetorno(), Trailer400()},
       "ret.ret não é um arquivo de retorno de cobrança",
       0},
      {"cut before its trailer",
       "341",
       {HeaderRetorno("341", "050326"), DetalheRetorno(), DetalheRetorno()},
       "ret.ret está incompleto: falta o registro trailer",
       0},
      {"cut, with blank lines after",
       "341",
       {HeaderRetorno("341", "050326"), DetalheRetorno(), DetalheRetorno(), "", "   "},
       "ret.ret está incompleto: falta o registro trailer",
       0},
      {"an amount that is no number",
       "341",
       {HeaderRetorno("341", "050326"), DetalheRetorno(), DetalheRetorno({{153, "00000001234x5"}}), Trailer400()},
       "Linha 3 do retorno ret.ret: o campo ValorDocumento (posições 153-165) \"00000001234x5\" não é um número só "
       "de dígitos",
       1},
      // A refusal reads no title after it.
      {"a signed amount with a comma",
       "341",
       {HeaderRetorno("341", "050326"), DetalheRetorno(), DetalheRetorno({{153, "      -123,45"}}), DetalheRetorno(),
        Trailer400()},
       "Linha 3 do retorno ret.ret: o campo ValorDocumento (posições 153-165) \"      -123,45\" não é um número só "
       "de dígitos",
       1},
      {"a comma in the interest",
       "653",
       {HeaderRetorno("653", "050326"), DetalheRetorno({{267, "00000000012,5"}}), DetalheRetorno(), Trailer400()},
       "Linha 2 do retorno ret.ret: o campo ValorMoraJuros (posições 267-279) \"00000000012,5\" não é um número só "
       "de dígitos",
       0},
      {"a sign in the other credits",
       "341",
       {HeaderRetorno("341", "050326"), DetalheRetorno({{280, "         -150"}}), Trailer400()},
       "Linha 2 do retorno ret.ret: o campo ValorOutrosCreditos (posições 280-292) \"         -150\" não é um "
       "número só de dígitos",
       0},
      {"a blank occurrence",
       "341",
       {HeaderRetorno("341", "050326"), DetalheRetorno({{109, "  "}}), Trailer400()},
       "Linha 2 do retorno ret.ret: o campo TipoOcorrencia (posições 109-110) \"  \" não é um número só de dígitos",
       0},
      {"an impossible credit date",
       "341",
       {HeaderRetorno("341", "050326"), DetalheRetorno({{296, "320126"}}), Trailer400()},
       "Linha 2 do retorno ret.ret: o campo DataCredito (posições 296-301) \"320126\" não é uma data",
       0},
      {"a detail of 399 characters",
       "341",
       {HeaderRetorno("341", "050326"), DetalheRetorno(), DetalheRetorno().substr(0, 399), DetalheRetorno(),
        Trailer400()},
       "Linha 3 do retorno ret.ret: o registro tem 399 posições, e o layout pede 400",
       1},
      {"a detail of 403 characters",
       "341",
       {HeaderRetorno("341", "050326"), DetalheRetorno() + "123", Trailer400()},
       "Linha 2 do retorno ret.ret: o registro tem 403 posições, e o layout pede 400",
       0},
      {"a short detail",
       "653",
       {HeaderRetorno("653", "050326"), "1021234567800019", Trailer400()},
       "Linha 2 do retorno ret.ret: o registro tem 16 posições, e o layout pede 400",
       0},
      {"a short trailer",
       "341",
       {HeaderRetorno("341", "050326"), DetalheRetorno(), "9"},
       "Linha 3 do retorno ret.ret: o registro tem 1 posições, e o layout pede 400",
       0},
      {"a header of 401 characters",
       "341",
       {HeaderRetorno("341", "050326") + " ", DetalheRetorno(), Trailer400()},
       "Linha 1 do retorno ret.ret: o registro tem 401 posições, e o layout pede 400",
       0},
      {"a header date that is no date",
       "341",
       {HeaderRetorno("341", "05-326"), DetalheRetorno(), Trailer400()},
       "Linha 1 do retorno ret.ret: o campo DataArquivo (posições 95-100) \"05-326\" não é um número só de dígitos",
       0},
      {"an empty return", "341", {}, "O retorno está vazio. Não há dados para processar", 0},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TgbCobranca cobranca;
    // Serves the messages alone; the lines come from memory and no file of this name is opened.
    cobranca.NomeArquivo = "ret.ret";
    // Even the earliest refusal, that of an empty return, must leave 0 titles, so this one has to
    // be gone before the checks run.
    cobranca.Titulos.Add(TgbTitulo());
    data::StringList retorno;
    retorno.Assign(caso.linhas);
    EXPECT_EQ(ErroDe([&] { LerRetornoDe(caso.regras, cobranca, retorno); }), caso.erro);
    // The title whose line failed is not counted, so a half-read title does not stay in the
    // collection.
    EXPECT_EQ(cobranca.Titulos.Count(), caso.titulos);
  }
}

// The counterpart of the refused case with blank lines after a cut: there no trailer precedes the
// blanks, while here one does, so the file is complete. The empty lines are neither measured
// against 400 positions nor turned into titles.
TEST_F(Arquivos400, TrailingBlankLinesAfterTheTrailerAreAccepted) {
  data::StringList retorno;
  retorno.Assign({HeaderRetorno("341", "311269"), DetalheRetorno(), Trailer400(), "", ""});
  TgbCobranca cobranca;
  ASSERT_TRUE(LerRetornoDe("341", cobranca, retorno));
  EXPECT_EQ(cobranca.Titulos.Count(), 1);
  EXPECT_EQ(Iso(cobranca.DataArquivo), "2069-12-31");
}

}  // namespace
}  // namespace billing::testing
