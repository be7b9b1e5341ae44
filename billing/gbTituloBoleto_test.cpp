// The fillers read back from the layouts they fill.
#include <gtest/gtest.h>

#include <cmath>

#include "billing/billing_test_support.h"
#include "billing/gbTituloBoleto_test_support.h"
#include "platform/report/testing/lsan_suppressions.h"

namespace {

using billing::testing::BoletoTest;
using billing::testing::ErroDe;
using billing::testing::PreencheTitulo;

// A bank without slip formatting of its own, so the working texts reach the
// slip as the filler made them.
class BancoSemFormato : public TgbRegrasBanco {
 public:
  // The mask names the same three operations that the class overrides below, so the two lists have
  // to change together.
  BancoSemFormato()
      : TgbRegrasBanco(Bit(obGetNomeBanco) | Bit(obCalcularDigitoNossoNumero) | Bit(obGetCampoLivreCodigoBarra)) {}
  std::string GetNomeBanco() override { return "BANCO SEM FORMATO"; }
  // This fixed digit is where the "-7" in expected numbers such as 12345678-7 comes from.
  std::string CalcularDigitoNossoNumero(TgbTitulo&) override { return "7"; }
  // The free field of a boleto's bar code has twenty-five positions, so the stub must return
  // exactly that many digits for the code to come out at its full length.
  std::string GetCampoLivreCodigoBarra(TgbTitulo&) override { return "1234567890123456789012345"; }
};

// Fixture for reading a filled layout back by component name. A test changes a prepared title, has
// TesteDeBoleto build and fill the layout, then compares captions, memo lines, visibility and
// positions. Names ending in 3 belong to the compensation form, and names without a digit mostly
// to the payer's receipt.
class Preenchimento : public BoletoTest {
 protected:
  // The base class registers the regular banks first; the stub is then added under 980, the code
  // used where a test wants no bank formatting in the way.
  void SetUp() override {
    BoletoTest::SetUp();
    RegistrarClasseBanco<BancoSemFormato>("980");
  }
  // Labels carry one caption and memos carry lines, and the layout finds them through different
  // lookups. Hence the two readers.
  std::string Texto(const TBoletoLayout& b, const std::string& nome) { return b.Rotulo(nome).caption; }
  std::string Memo(const TBoletoLayout& b, const std::string& nome) { return b.Texto(nome).lines; }
};

TEST_F(Preenchimento, AnEmptyOrZeroNossoNumeroIsRefusedBeforeAnythingIsFilled) {
  struct Caso {
    const char* nosso;
    const char* erro;
  };
  // The "1" row is the control: a single non-zero digit passes, so it is the value zero that is
  // refused and not a short number.
  for (Caso c :
       {Caso{"0", "Nosso Número em branco ou Inválido (0)!"}, Caso{"000", "Nosso Número em branco ou Inválido (000)!"},
        Caso{"", "Nosso Número em branco ou Inválido ()!"}, Caso{"1", "(no error)"}}) {
    SCOPED_TRACE(c.nosso);
    // One code for each branch of CriarBoletoPreenchido, since each branch calls its own filler
    // and each of them must refuse the number.
    for (const char* codigo : {"980", "104", "021", "399"}) {
      TgbTitulo t;
      PreencheTitulo(t, codigo);
      t.NossoNumero = c.nosso;
      // Bank 399 reaches the unregistered layout only with registration 0. With 1 it would take
      // the general layout, and the fourth filler would go untested.
      t.CobrancaRegistrada = std::string(codigo) == "399" ? 0 : 1;
      // ErroDe turns the outcome into text: the exception's message, or "(no error)" when nothing
      // was thrown, so both outcomes fit in one table.
      EXPECT_EQ(ErroDe([&] { TesteDeBoleto::Preenchido(t); }), c.erro) << codigo;
    }
  }
}

TEST_F(Preenchimento, TheLayoutFollowsTheBankAndTheRegistration) {
  struct Caso {
    const char* codigo;
    int registrada;
    const char* layout;
  };
  // Registration changes the layout for 399 alone. 104 is listed with both values and keeps its
  // own layout, and 237 stays on the general one although it is unregistered.
  for (Caso c : {Caso{"399", 0, "TBoletoSemRegistro"}, Caso{"399", 1, "TBoleto"}, Caso{"104", 1, "TBoleto104"},
                 Caso{"104", 0, "TBoleto104"}, Caso{"021", 1, "TBoleto021"}, Caso{"237", 0, "TBoleto"},
                 Caso{"341", 1, "TBoleto"}}) {
    SCOPED_TRACE(std::string(c.codigo) + "/" + std::to_string(c.registrada));
    TgbTitulo t;
    PreencheTitulo(t, c.codigo);
    t.CobrancaRegistrada = c.registrada;
    // The report's name tells which layout class was made, although the pointer returned is to the
    // common base.
    EXPECT_EQ(TesteDeBoleto::Preenchido(t)->QuickRep.name, c.layout);
  }
}

TEST_F(Preenchimento, TheGeneralLayoutsFieldsShowTheTitle) {
  TgbTitulo t;
  PreencheTitulo(t, "980");
  // The delivery receipt and the registration card are optional bands. They are switched on here
  // because the table below also reads labels of the receipt.
  t.ImprimeComprovanteEntrega = aSim;
  t.ImprimeFichaRegistro = tSim;
  // Asks for the check digit after the bank's number, which turns 12345678 into 12345678-7 in the
  // rows below.
  t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
  t.DescontoAbatimento = rtl::Currency::FromDouble(10);
  // The charged amount agrees with the other figures, 1234.56 - 10.00 = 1224.56, but it is set by
  // hand here and not worked out from them.
  t.ValorCobrado = rtl::Currency::FromDouble(1224.56);
  auto b = TesteDeBoleto::Preenchido(t);
  // The leading blank and the double blank belong to the expected title. The payer's name keeps
  // its own case here, while txtSacadoNome3 below expects capitals.
  EXPECT_EQ(b->QuickRep.title, " Cobrança - NF4711  BANCO SEM FORMATO - Sacado: Açougue São João");
  struct Campo {
    const char* nome;
    const char* texto;
  };
  // Raw values from PreencheTitulo come back formatted: 98765432000110 as 98.765.432/0001-10,
  // postcode 01310100 as 01310-100, 1234.56 as 1.234,56. The fine fields expect an empty text and
  // not 0,00, as the title has no such amount.
  for (Campo c :
       std::vector<Campo>{{"txtNossoNumero", "12345678-7"},
                          {"txtNossoNumero2", "12345678-7"},
                          {"txtNossoNumero3", "12345678-7"},
                          {"txtNossoNumeroEntrega", "12345678-7"},
                          {"txtCodigoBaixa3", "12345678-7"},
                          {"txtAgenciaCodigoCedente3", "1234/1234567"},
                          {"txtDataVencimento3", "03/06/2026"},
                          {"txtDataProcessamento3", "04/05/2026"},
                          {"txtDataProcessamentoEntrega", "04/05/2026"},
                          {"txtValorDocumento3", "1.234,56"},
                          {"txtValorDescontoAbatimento3", "10,00"},
                          {"txtValorCobrado3", "1.224,56"},
                          {"txtValorMoraMultaB3", ""},
                          {"txtValorMoraMulta3", ""},
                          {"txtEspecieMoeda3", "R$"},
                          {"txtAceite3", "N"},
                          {"txtNomeBanco3", "BANCO SEM FORMATO"},
                          {"lblLocalPagamento3",
                           "Local de Pagamento (Pagável preferencialmente em qualquer Agência BANCO SEM FORMATO)"},
                          {"txtLocalPagamento3", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"},
                          {"txtNomeCedente3", "FRIGORÍFICO BREVANDEL LTDA"},
                          {"txtSacadoNome3", "AÇOUGUE SÃO JOÃO"},
                          {"txtSacadoCPFCGC3", "CNPJ: 98.765.432/0001-10"},
                          {"txtSacadoRuaNumeroComplemento3", "AVENIDA BRASIL, 2000   LOJA 3"},
                          {"txtSacadoCEPBairroCidadeEstado3", "01310-100    BELA VISTA    SÃO PAULO    SP"},
                          {"lblInstrucoes3",
                           "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                           "beneficiário.)"},
                          {"lblReciboSacado", "Recibo do Pagador"},
                          {"txtLinhaDigitavel", ""}}) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Texto(*b, c.nome), c.texto);
  }
  // By default the receipt's digit line is both emptied and hidden. The line on the compensation
  // form is the one that gets filled.
  EXPECT_FALSE(b->Componente("txtLinhaDigitavel")->visible);
  EXPECT_FALSE(b->Componente("lblReciboPagador")->visible);
  // The typed line has 47 digits, three dots and four blanks, which makes 54 characters. Checking
  // the length avoids repeating the digits, which depend on the bank's rules.
  EXPECT_EQ(Texto(*b, "txtLinhaDigitavel3").size(), 54u);
  // Here it is enough that the filler made a bar picture. Whether the bars can be read is checked
  // by the output tests, which decode them.
  EXPECT_NE(b->Figura("imgCodigoBarras3").picture, nullptr);
  EXPECT_EQ(Memo(*b, "txtInstrucoes3"), "Não receber após 30 dias do vencimento");
}

TEST_F(Preenchimento, TheInstructionLinesFollowTheBankAndTheSwitches) {
  struct Caso {
    const char* codigo;
    const char* correspondente;
    int gera;
    const char* linhas;
  };
  // Four generated lines, fed by the values set in the loop: the protest date, the rebate with the
  // due date of 3 June, the discount with its own date of 1 June, and the interest per day.
  const char* geradas =
      "Protestar em 10/06/2026\nConceder abatimento de R$ 5,00 para pagamento até 03/06/2026\n"
      "Conceder desconto de R$ 2,50 para pagamento até 01/06/2026\nCobrar juros de R$ 0,30 por dia de atraso";
  const std::string titulo = "Não receber após 30 dias do vencimento";
  // Text added for correspondent 320. It uses the unaccented company name, the tax number as bare
  // digits and the separate address parts, not the one-line address.
  const std::string cessao =
      "Titulo cedido fiduciariamente, não pagar diretamente a Frigorifico Brevandel Ltda\n"
      "Frigorifico Brevandel Ltda CNPJ: 12345678000199\nRua do Matadouro, 100 - 74000000 Centro Goiânia GO";
  // The rows pair the generator switch with banks that order or word the lines differently. 980
  // with 320 and the switch at 0 shows that the cession text does not depend on the generated
  // lines.
  for (Caso c : std::vector<Caso>{{"980", "", 0, ""},
                                  {"980", "", 1, ""},
                                  {"329", "", 1, ""},
                                  {"980", "320", 0, ""},
                                  {"104", "320", 1, ""},
                                  {"021", "320", 1, ""},
                                  {"399", "320", 1, ""}}) {
    SCOPED_TRACE(std::string(c.codigo) + "/" + c.correspondente + "/" + std::to_string(c.gera));
    TgbTitulo t;
    PreencheTitulo(t, c.codigo);
    t.Cedente.ContaBancaria.BancoCorrespondente = c.correspondente;
    t.GeraObsevacaoPadraoVariaveis = c.gera;
    t.DataProtesto = rtl::EncodeDate(2026, 6, 10);
    t.ValorAbatimento = rtl::Currency::FromDouble(5);
    t.ValorDesconto = rtl::Currency::FromDouble(2.5);
    t.DataDesconto = rtl::EncodeDate(2026, 6, 1);
    t.ValorMoraJuros = rtl::Currency::FromDouble(0.3);
    // Takes 399 to the unregistered filler, whose wording differs from that of the other layouts.
    if (std::string(c.codigo) == "399") t.CobrancaRegistrada = 0;
    auto b = TesteDeBoleto::Preenchido(t);
    // The expected text is put together in the order the fillers use. Bank 329 shows the title's
    // own instructions first and the generated lines after them; the other banks in the table do
    // the reverse.
    std::string esperado;
    const std::string cod = c.codigo, corr = c.correspondente;
    // For 399 the blank before the second "para pagamento" is taken out, so the discount line is
    // expected as "R$ 2,50para pagamento até 01/06/2026". The rebate line, dated 03/06, keeps its
    // blank.
    if (c.gera == 0)
      esperado = titulo;
    else if (cod == "329")
      esperado = titulo + "\n" + geradas;
    else if (cod == "399")
      esperado =
          std::string(geradas).replace(std::string(geradas).find(" para pagamento até 01"), 1, "") + "\n" + titulo;
    else
      esperado = std::string(geradas) + "\n" + titulo;
    // With correspondent 320 the unregistered slip leaves out the cession sentence and joins the
    // name to "CNPJ" without a blank. 021 gets no extra text at all.
    if (corr == "320" && cod == "399")
      esperado +=
          "\nFrigorifico Brevandel LtdaCNPJ: 12345678000199\nRua do Matadouro, 100 - 74000000 Centro Goiânia GO";
    else if (corr == "320" && cod != "021")
      esperado += "\n" + cessao;
    // The receipt and the compensation form must carry the same instructions, so one expected text
    // serves both memos.
    for (const char* memo : {"txtInstrucoes", "txtInstrucoes3"}) EXPECT_EQ(Memo(*b, memo), esperado) << memo;
  }
}

// Each row: the bank and its correspondent, what the bank box and the
// place-of-payment caption show on the compensation form.
TEST_F(Preenchimento, TheBankBoxAndThePlaceOfPaymentFollowTheBank) {
  struct Caso {
    const char* codigo;
    const char* correspondente;
    const char* codigo_banco;
    const char* legenda;
    double fonte_local;
    const char* nome_cedente;
  };
  const std::string nome = "FRIGORÍFICO BREVANDEL LTDA";
  // 237 appears twice because the correspondent alone changes its box, from 237-2 to 237-4, and
  // 707 also adds a second name to the beneficiary. 001 is the row with the smaller
  // place-of-payment font.
  for (Caso c : std::vector<Caso>{
           {"237", "229", "237-2", "Local de Pagamento", 8, ""},
           {"237", "707", "237-4", "Local de Pagamento", 8, " / BANCO DAYCOVAL S.A"},
           {"001", "", "001-9", "Local de Pagamento", 7, ""},
           {"329", "", "329-8", "Local de Pagamento", 8, ""},
           {"748", "", "748-X", "Local de Pagamento (Pagável preferencialmente em qualquer Agência SICREDI)", 8, ""},
           {"422", "", "422-7", "Local de Pagamento (Pagável preferencialmente em qualquer Agência Banco Safra)", 8,
            ""},
           {"341", "", "341-7", "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)", 8, ""},
           {"980", "637", "980-", "", 8, "      CNPJ: 12345678000199"},
       }) {
    SCOPED_TRACE(std::string(c.codigo) + "/" + c.correspondente);
    TgbTitulo t;
    PreencheTitulo(t, c.codigo);
    t.Cedente.ContaBancaria.BancoCorrespondente = c.correspondente;
    // The delivery receipt is needed because its bank code, and for 707 its beneficiary name, are
    // read below.
    t.ImprimeComprovanteEntrega = aSim;
    auto b = TesteDeBoleto::Preenchido(t);
    const std::string codigo = Texto(*b, "txtCodigoBanco3");
    // Compares as many characters as the row gives. "237-2" therefore fixes the digit, while
    // "980-" accepts whatever digit follows the dash.
    EXPECT_EQ(codigo.substr(0, std::string(c.codigo_banco).size()), c.codigo_banco);
    // An empty caption in the row means that the text is not fixed there. The check after it still
    // requires the form and the receipt to agree.
    if (*c.legenda) {
      EXPECT_EQ(Texto(*b, "lblLocalPagamento3"), c.legenda);
    }
    EXPECT_EQ(Texto(*b, "lblLocalPagamento3"), Texto(*b, "lblLocalPagamento"));
    EXPECT_DOUBLE_EQ(b->Rotulo("txtLocalPagamento3").font.size, c.fonte_local);
    EXPECT_EQ(Texto(*b, "txtNomeCedente3"), nome + c.nome_cedente);
    if (std::string(c.correspondente) == "707") {
      EXPECT_EQ(Texto(*b, "txtNomeCedenteEntrega"), nome + " / BANCO DAYCOVAL S.A");
    }
    EXPECT_EQ(Texto(*b, "txtCodigoBancoEntrega"), codigo);
  }
}

TEST_F(Preenchimento, AnUnregisteredItauSlipLeavesTheWalletAndTheValueRowsEmpty) {
  // Both registrations run through the same checks, so a field that stayed empty for a registered
  // slip would fail as well.
  for (int registrada : {0, 1}) {
    SCOPED_TRACE(registrada);
    TgbTitulo t;
    PreencheTitulo(t, "341");
    t.CobrancaRegistrada = registrada;
    // The amounts are set in both passes. Empty rows can then come only from the missing
    // registration and not from amounts that were never given.
    t.DescontoAbatimento = rtl::Currency::FromDouble(10);
    t.ValorCobrado = rtl::Currency::FromDouble(20);
    t.ValorOutrosCreditos = rtl::Currency::FromDouble(30);
    auto b = TesteDeBoleto::Preenchido(t);
    for (const char* nome : {"txtCarteira3", "txtValorDescontoAbatimento3", "txtValorCobrado3", "txtValorMoraMultaB3",
                             "lblOutrasDeducoes3", "lblOutrosAcrescimos3", "txtCarteira"})
      EXPECT_EQ(Texto(*b, nome).empty(), registrada == 0) << nome;
    // The loop above tells only empty from filled; this fixes the wording of one caption.
    EXPECT_EQ(Texto(*b, "lblOutrosAcrescimos3"), registrada ? "(+) Outros Acréscimos" : "");
  }
}

TEST_F(Preenchimento, TheGuarantorTheAddressLineAndThePayersNumber) {
  struct Caso {
    const char* avalista;
    const char* endereco;
    TTipoInscricao tipo;
    const char* inscricao;
  };
  // The first row has no guarantor, no address line and a payer of type tiOutro, whose number is
  // expected as bare digits. The second has all three and a formatted CPF.
  for (Caso c : {Caso{"", "", tiOutro, "98765432000110"},
                 Caso{"Banco Fomento", "Rua A, 1", tiPessoaFisica, "CPF: 987.654.320-00"}}) {
    SCOPED_TRACE(c.avalista);
    TgbTitulo t;
    PreencheTitulo(t, "980");
    t.SacadoAvalista.Nome = c.avalista;
    // The guarantor's number and type are set even when the name is blank, which shows that a
    // blank name clears the caption and the number too. With a name, fourteen digits give a CNPJ
    // label although the type says tiPessoaFisica.
    t.SacadoAvalista.NumeroCPFCGC = "11222333000181";
    t.SacadoAvalista.TipoInscricao = tiPessoaFisica;
    t.Cedente.EnderecoCedente = c.endereco;
    t.Sacado.TipoInscricao = c.tipo;
    // A CPF has eleven digits, so the fourteen-digit number from PreencheTitulo is replaced:
    // 98765432000 becomes 987.654.320-00.
    if (c.tipo == tiPessoaFisica) t.Sacado.NumeroCPFCGC = "98765432000";
    auto b = TesteDeBoleto::Preenchido(t);
    const bool com = *c.avalista;
    for (const char* s : {"", "3"}) {
      EXPECT_EQ(Texto(*b, std::string("lblSacadoAvalista") + s), com ? "Sacador / Avalista " : "");
      EXPECT_EQ(Texto(*b, std::string("txtSacadoAvalistaNome") + s), com ? "BANCO FOMENTO" : "");
      EXPECT_EQ(Texto(*b, std::string("txtSacadoAvalistaCPFCGC") + s), com ? "CNPJ: 11.222.333/0001-81" : "");
      EXPECT_EQ(Texto(*b, std::string("txtSacadoCPFCGC") + s), c.inscricao);
    }
    // Positions of the name, the address line and the caption, per band.
    struct Pos {
      const char* s;
      int nome_top, nome_left, endereco_top, legenda_top;
    };
    const bool endereco = *c.endereco;
    // With an address line the receipt's name moves up from 71 to 61 and right from 8 to 48, and
    // its caption goes from 61 to 63. The address line keeps its place at 74 either way, only
    // shown or hidden.
    for (Pos p : endereco ? std::vector<Pos>{{"", 61, 48, 74, 63}, {"3", 63, 48, 76, 65}}
                          : std::vector<Pos>{{"", 71, 8, 74, 61}, {"3", 72, 8, 76, 61}}) {
      // Components store millimetres, while the table holds pixels at 96 per inch. 61 pixels are
      // about 16.14 mm, and rounding brings that back to 61 where cutting off the fraction could
      // give 60.
      auto px = [](double mm) { return static_cast<int>(std::lround(mm * 96 / 25.4)); };
      const std::string s = p.s;
      EXPECT_EQ(px(b->Componente("txtNomeCedente" + s)->top), p.nome_top);
      EXPECT_EQ(px(b->Componente("txtNomeCedente" + s)->left), p.nome_left);
      EXPECT_EQ(px(b->Componente("txtEnderecoCedente" + s)->top), p.endereco_top);
      EXPECT_EQ(px(b->Componente("lblNomeCedente" + s)->top), p.legenda_top);
      EXPECT_EQ(b->Componente("txtEnderecoCedente" + s)->visible, endereco);
      EXPECT_EQ(Texto(*b, "txtEnderecoCedente" + s), c.endereco);
    }
    // Hidden and sent to the back of its band.
    if (!endereco) {
      // Printables runs from back to front, so the first entry is the rearmost one.
      EXPECT_EQ(b->bandDetalhe->Printables().front()->name, "txtEnderecoCedente3");
    }
  }
}

TEST_F(Preenchimento, CaixaBanestesAndTheUnregisteredSlipDifferWhereTheirLayoutsDo) {
  {
    TgbTitulo t;
    PreencheTitulo(t, "104");
    t.ImprimeComprovanteEntrega = aSim;
    auto b = TesteDeBoleto::Preenchido(t);
    // The digit is asked of the bank object, so the test checks that the three boxes agree with it
    // without fixing its value.
    const std::string codigo = "104-" + t.Cedente.ContaBancaria.Banco.Digito();
    for (const char* s : {"txtCodigoBancoEntrega", "txtCodigoBanco", "txtCodigoBanco3"})
      EXPECT_EQ(Texto(*b, s), codigo);
    for (const char* s : {"lblLocalPagamentoEntrega", "lblLocalPagamento", "lblLocalPagamento3"})
      EXPECT_EQ(Texto(*b, s), "Local de Pagamento");
    // This layout shows the digit line in a second place, and both must carry the same digits.
    EXPECT_EQ(Texto(*b, "txtLinhaDigitavel4"), Texto(*b, "txtLinhaDigitavel3"));
    EXPECT_FALSE(b->Existe("txtCIP3"));
    EXPECT_EQ(Memo(*b, "QRMemo1"),
              "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
              "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
              "Ouvidoria: 0800 725 7474    www.caixa.gov.br");
  }
  {
    TgbTitulo t;
    PreencheTitulo(t, "021");
    t.Cedente.LinhaDigitavelRecibPagador = "0";
    auto b = TesteDeBoleto::Preenchido(t);
    for (const char* s : {"txtChaveASBACE1", "txtChaveASBACE2", "txtChaveASBACE3"})
      EXPECT_EQ(Texto(*b, s), "CHAVE ASBACE: " + t.ChaveASBACE);
    // PreencheTitulo does not set this value, so the filler must have put it into the title.
    // Without the length check, the three comparisons above would also pass on an empty text.
    EXPECT_EQ(t.ChaveASBACE.size(), 25u);
    // The beneficiary's address is shown on the receipt but hidden on the compensation form in
    // this layout.
    EXPECT_FALSE(b->Componente("txtEnderecoCedente3")->visible);
    EXPECT_TRUE(b->Componente("txtEnderecoCedente")->visible);
    EXPECT_EQ(Texto(*b, "lblLocalPagamento3"),
              "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)");
  }
  for (int registrada : {0, 1}) {
    SCOPED_TRACE(registrada);
    TgbTitulo t;
    PreencheTitulo(t, "399");
    t.CobrancaRegistrada = registrada;
    // The check digit is asked for on purpose: the unregistered slip below still expects 12345678
    // with no digit after it.
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    t.Parcela = "2/3";
    auto b = TesteDeBoleto::Preenchido(t);
    const bool vazio = registrada == 0;
    for (const char* s : {"txtEspecieDocumento3", "txtAceite3", "txtDataProcessamento3", "txtCodigoBaixa3"})
      EXPECT_EQ(Texto(*b, s).empty(), vazio) << s;
    // The unregistered form shows the beneficiary code without the agency, 1234567 and not
    // 1234/1234567, and its report title has no leading blank.
    if (vazio) {
      EXPECT_EQ(Texto(*b, "txtNossoNumero3"), "12345678");
      EXPECT_EQ(Texto(*b, "txtParcela3"), "2/3");
      EXPECT_EQ(Texto(*b, "txtAgenciaCodigoCedente3"), "1234567");
      EXPECT_EQ(b->QuickRep.title, "Cobrança - NF4711 - HSBC - Sacado: Açougue São João");
    }
  }
}

}  // namespace
