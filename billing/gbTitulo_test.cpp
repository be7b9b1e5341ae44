/*
 * Checks what Assign carries over in the billing classes, along with how codes are trimmed or
 * padded, a new title's defaults and its release by an owner. Most copy tests are tables of Campo
 * rows, built by the helper templates from a CAMPO accessor and run by ConfereAssign. For one row
 * at a time it makes a source and a target, gives them different values, assigns, and reads both
 * back as text. The nested rows show that a container applies its parts' own copy rules, so a
 * field that an account keeps is also kept when a party or a title is assigned.
 */
#include "billing/gbTitulo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// One field of a class for the Assign tables: Poe gives it a value made of
// n, Le reads it as text, and Copia says whether Assign takes the source's.
template <class T>
struct Campo {
  const char* nome;
  // ConfereAssign passes 1 for the source and 2 for the target, so the two numbers must give
  // values that Le reads as different text.
  std::function<void(T&, int)> Poe;
  std::function<std::string(const T&)> Le;
  bool Copia;
};

// Gives "v1" and "v2". Two characters is the longest text that Estado keeps whole; with a longer
// prefix the digit would be cut off there and source and target would read the same.
std::string V(int n) { return "v" + std::to_string(n); }

// The field's name and an accessor to it, for the row helpers below.
// clang-format off
#define CAMPO(campo) #campo, [](auto& x) -> auto& { return x.campo; }
// clang-format on

template <class T, class A>
Campo<T> Texto(const char* nome, A a, bool copia) {
  // The accessor is a generic lambda, so the same one writes through T& and reads through const
  // T&. It is captured by value because the row outlives this call.
  return {nome, [a](T& x, int n) { a(x) = V(n); }, [a](const T& x) { return std::string(a(x)); }, copia};
}
template <class T, class A>
Campo<T> Numero(const char* nome, A a, bool copia) {
  // The member receives 1 or 2 by plain assignment, so its type must be able to hold both as
  // different values. A bool cannot, which is why Cedente7posicoes has a row of its own.
  return {nome, [a](T& x, int n) { a(x) = n; }, [a](const T& x) { return std::to_string(a(x)); }, copia};
}
// The first two values of the enumeration.
template <class T, class A>
Campo<T> Enumeracao(const char* nome, A a, bool copia) {
  // Counts from zero: n = 1 gives the enumerator of value 0 and n = 2 that of value 1. The
  // accessor returns a reference, so the reference is stripped to get the enumeration type for the
  // cast.
  return {nome, [a](T& x, int n) { a(x) = static_cast<std::remove_reference_t<decltype(a(x))>>(n - 1); },
          [a](const T& x) { return std::string(NomeValor(a(x))); }, copia};
}
template <class T, class A>
Campo<T> Data(const char* nome, A a, bool copia) {
  // The values are 40001.0 and 40002.0, whole numbers that stay distinct in the six decimals
  // std::to_string prints.
  return {nome, [a](T& x, int n) { a(x) = rtl::DateTime{40000.0 + n}; },
          [a](const T& x) { return std::to_string(a(x).value); }, copia};
}
template <class T, class A>
Campo<T> Valor(const char* nome, A a, bool copia) {
  // Scaled amounts 12345 and 24690, set as integers so that no floating-point rounding enters the
  // comparison.
  return {nome, [a](T& x, int n) { a(x) = rtl::Currency::FromScaled(12345 * n); },
          [a](const T& x) { return a(x).ToString(); }, copia};
}

// Source and target each get their own value; after Assign the target holds
// the source's value where the class copies the field and its own elsewhere.
template <class T>
void ConfereAssign(const std::vector<Campo<T>>& campos, const std::function<std::unique_ptr<T>()>& cria) {
  // A fresh pair for each row keeps the fields independent: the rest of both objects still holds
  // its defaults, so a failure points at the field named in the trace.
  for (const auto& c : campos) {
    SCOPED_TRACE(c.nome);
    auto origem = cria();
    auto alvo = cria();
    c.Poe(*origem, 1);
    c.Poe(*alvo, 2);
    const std::string da_origem = c.Le(*origem);
    const std::string do_alvo = c.Le(*alvo);
    // Guards the row itself. If both sides read alike, the check after Assign would pass whether
    // or not the field was copied. Being an ASSERT, it ends the whole table at the first such row.
    ASSERT_NE(da_origem, do_alvo);
    alvo->Assign(*origem);
    // With "v1" in the source and "v2" in the target, a copied field must now read "v1" and a kept
    // one "v2". A field that Assign merely cleared fails either way.
    EXPECT_EQ(c.Le(*alvo), c.Copia ? da_origem : do_alvo);
    // Assign must leave its source as it was.
    EXPECT_EQ(c.Le(*origem), da_origem);
  }
}

template <class T>
std::unique_ptr<T> Novo() {
  // Default-constructed, with no owner passed, so the unique_ptr is what frees the object.
  return std::make_unique<T>();
}

TEST(TgbEndereco, AssignCopiesAllEight) {
  using T = TgbEndereco;
  // T is spelled out because it cannot be deduced from a braced list of rows, nor from the
  // function template Novo.
  ConfereAssign<T>({Texto<T>(CAMPO(Rua), true), Texto<T>(CAMPO(Numero), true), Texto<T>(CAMPO(Complemento), true),
                    Texto<T>(CAMPO(Bairro), true), Texto<T>(CAMPO(Cidade), true), Texto<T>(CAMPO(Estado), true),
                    Texto<T>(CAMPO(CEP), true), Texto<T>(CAMPO(EMail), true)},
                   Novo<T>);
}

TEST(TgbEndereco, EstadoKeepsTwoCharactersAndCepEight) {
  struct Caso {
    const char* valor;
    const char* estado;
    const char* cep;
  };
  // The accented case has nine characters but seventeen bytes in UTF-8. A cut by bytes would leave
  // Estado with "Ã" and CEP with "ÃÉÍÓ", while the shorter and plain cases could not tell the two
  // ways apart.
  const Caso casos[] = {
      {"SPX", "SP", "SPX"},
      {"123456789", "12", "12345678"},
      {"ÃÉÍÓÚÇÂÊ9", "ÃÉ", "ÃÉÍÓÚÇÂÊ"},  // characters, not bytes
      {"", "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    TgbEndereco e;
    // Estado is assigned from a std::string and CEP from a C string, so both forms of assignment
    // are exercised.
    e.Estado = std::string(c.valor);
    e.CEP = c.valor;
    EXPECT_EQ(e.Estado.Texto(), c.estado);
    EXPECT_EQ(e.CEP.Texto(), c.cep);
  }
}

TEST(TgbBanco, CodigoIsNormalisedToThreeDigitsAndDigitoFollowsIt) {
  struct Caso {
    const char* escrito;
    const char* codigo;
    const char* digito;
  };
  // Short codes are padded with zeros, long ones keep their last three digits, surrounding blanks
  // are dropped, and zero counts as no code, leaving the digit empty too. The expected digits fit
  // a modulus-11 sum with weights 4, 3, 2: 341 gives 12 + 12 + 2 = 26, remainder 4, and 11 - 4 =
  // 7. For 104 the result is 10, which is expected as "0".
  const Caso casos[] = {
      {"1", "001", "9"}, {"341", "341", "7"}, {"1234", "234", "8"}, {" 33 ", "033", "7"}, {"0", "", ""},
      {"000", "", ""},   {"", "", ""},        {"237", "237", "2"},  {"104", "104", "0"},
  };
  for (const auto& c : casos) {
    // The quotes make the blanks and the empty input visible in a failure message.
    SCOPED_TRACE(std::string("'") + c.escrito + "'");
    TgbBanco b;
    // Starts from a real code, so the cases that expect "" prove that the setter clears the old
    // code and digit instead of ignoring the input.
    b.SetCodigo("999");
    b.SetCodigo(c.escrito);
    EXPECT_EQ(b.Codigo(), c.codigo);
    EXPECT_EQ(b.Digito(), c.digito);
  }
}

TEST(TgbBanco, AssignWritesTheCodeThroughTheSetter) {
  TgbBanco origem, alvo;
  origem.SetCodigo("41");
  alvo.SetCodigo("237");
  alvo.Assign(origem);
  EXPECT_EQ(alvo.Codigo(), "041");
  // The target still holds "041" here, so the second Assign shows that an empty code replaces a
  // filled one.
  origem.SetCodigo("000");
  alvo.Assign(origem);
  EXPECT_EQ(alvo.Codigo(), "");
}

TEST(TgbContaBancaria, AssignCopiesTheAccountButNotTheCorrespondentNorThePrintSwitches) {
  using T = TgbContaBancaria;
  // The Banco row is written out because the code goes through SetCodigo and Codigo, not a plain
  // member. It uses 101 and 102, which already have three digits and so come back unchanged.
  ConfereAssign<T>(
      {
          {"Banco", [](T& x, int n) { x.Banco.SetCodigo(std::to_string(100 + n)); },
           [](const T& x) { return x.Banco.Codigo(); }, true},
          Texto<T>(CAMPO(CodigoAgencia), true),
          Texto<T>(CAMPO(DigitoAgencia), true),
          Texto<T>(CAMPO(PostoAgencia), true),
          Texto<T>(CAMPO(NumeroConta), true),
          Texto<T>(CAMPO(DigitoConta), true),
          Texto<T>(CAMPO(BancoCorrespondente), false),
          Texto<T>(CAMPO(CodigoAgenciaCorrespondente), false),
          Texto<T>(CAMPO(DigitoAgenciaCorrespondente), false),
          Texto<T>(CAMPO(NumeroContaCorrespondente), false),
          Texto<T>(CAMPO(DigitoContaCorrespondente), false),
          Texto<T>(CAMPO(CIP), false),
          Texto<T>(CAMPO(NomeCliente), true),
          Texto<T>(CAMPO(TipoConta), true),
          Texto<T>(CAMPO(UsoBanco), true),
          Texto<T>(CAMPO(TipoContrato), true),
          Texto<T>(CAMPO(NumeroContrato), true),
          Texto<T>(CAMPO(DigitoContrato), true),
          Numero<T>(CAMPO(ImprimirDigitoBoleto), false),
          Numero<T>(CAMPO(NossoNumeroRegraPadrao), false),
          Texto<T>(CAMPO(BoletoResponsabilidade), false),
      },
      Novo<T>);
}

// The rows a party and a beneficiary share.
template <class T>
std::vector<Campo<T>> CamposDaPessoa() {
  // The dotted rows reach into the address and the account. CIP and ImprimirDigitoBoleto are
  // expected to stay, as in the account's own test; a party that copied its account member by
  // member would overwrite them and fail here.
  return {
      Enumeracao<T>(CAMPO(TipoInscricao), true),
      Texto<T>(CAMPO(NumeroCPFCGC), true),
      Texto<T>(CAMPO(Nome), true),
      Texto<T>(CAMPO(EnderecoCedente), true),
      Texto<T>(CAMPO(RazaoSocial), true),
      Texto<T>(CAMPO(Endereco.Cidade), true),
      Texto<T>(CAMPO(Endereco.Estado), true),
      Texto<T>(CAMPO(ContaBancaria.NumeroConta), true),
      Texto<T>(CAMPO(ContaBancaria.CIP), false),
      Numero<T>(CAMPO(ContaBancaria.ImprimirDigitoBoleto), false),
  };
}

TEST(TgbPessoa, AssignCopiesTheScalarsAndAssignsAddressAndAccount) {
  ConfereAssign<TgbPessoa>(CamposDaPessoa<TgbPessoa>(), Novo<TgbPessoa>);
}

TEST(TgbCedente, AssignKeepsTheCompanyIdentificationAndBankCode) {
  using T = TgbCedente;
  auto campos = CamposDaPessoa<T>();
  // Cedente7posicoes maps 1 to true and 2 to false by comparison, since assigning the numbers
  // directly would make both true and trip the check for different values.
  for (auto c : {Texto<T>(CAMPO(CodigoConvenio), true), Texto<T>(CAMPO(IdentificacaoEmpresa), false),
                 Texto<T>(CAMPO(CodigoEmpresaBanco), false), Texto<T>(CAMPO(CodigoCedente), true),
                 Texto<T>(CAMPO(DigitoCodigoCedente), true), Texto<T>(CAMPO(LinhaDigitavelRecibPagador), true),
                 Campo<T>{"Cedente7posicoes", [](T&x, int n) { x.Cedente7posicoes = n == 1; },
                          [](const T&x) { return std::string(x.Cedente7posicoes ? "true" : "false"); }, true}})
    campos.push_back(c);
  ConfereAssign<T>(campos, Novo<T>);
}

TEST(TgbCedente, AssignFromAPlainPartyCopiesThePartysFields) {
  TgbPessoa pessoa;
  pessoa.Nome = "FRIGORIFICO";
  TgbCedente cedente;
  cedente.CodigoCedente = "123";
  // The source has no CodigoCedente to give, so the beneficiary takes the party's name and keeps
  // its own "123".
  cedente.Assign(pessoa);
  EXPECT_EQ(cedente.Nome, "FRIGORIFICO");
  EXPECT_EQ(cedente.CodigoCedente, "123");
}

TEST(TgbTitulo, ANewTitleHasTheDefaults) {
  TgbTitulo t;
  EXPECT_EQ(t.ClassName(), "TgbTitulo");
  EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
  EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
  EXPECT_EQ(t.AceiteDocumento, adNao);
  EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
  EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
  EXPECT_EQ(t.EspecieDocumento, edRecibo);
  EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
  EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
  EXPECT_EQ(t.CobrancaRegistrada, 1);
  EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, 0);
  // The loops go through pointers to the title's own members, so dates, amounts and texts are each
  // checked against one shared default: 0, a default Currency and "".
  for (const rtl::DateTime* d :
       {&t.DataProcessamento, &t.DataDocumento, &t.DataVencimento, &t.DataOcorrencia, &t.DataCredito, &t.DataAbatimento,
        &t.DataDesconto, &t.DataMoraJuros, &t.DataProtesto, &t.DataBaixa})
    EXPECT_EQ(d->value, 0);
  for (const rtl::Currency* v :
       {&t.ValorDocumento, &t.ValorDespesaCobranca, &t.ValorAbatimento, &t.ValorDesconto, &t.ValorMoraJuros,
        &t.ValorIOF, &t.ValorOutrasDespesas, &t.ValorOutrosCreditos, &t.DescontoAbatimento, &t.ValorCobrado})
    EXPECT_EQ(*v, rtl::Currency());
  for (const std::string* s : {&t.OcorrenciaOriginal, &t.MotivoRejeicaoComando, &t.SeuNumero, &t.NossoNumero,
                               &t.NumeroDocumento, &t.Carteira, &t.Parcela, &t.DataJuliana, &t.ChaveASBACE})
    EXPECT_EQ(*s, "");
  EXPECT_EQ(t.Instrucoes.Count(), 0);
  // These reach through the nested objects, which must be usable as soon as the title is
  // constructed.
  EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaFisica);
  EXPECT_FALSE(t.Cedente.Cedente7posicoes);
  EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "");
  EXPECT_EQ(t.Sacado.ContaBancaria.ImprimirDigitoBoleto, 0);
}

TEST(TgbTitulo, AssignCopiesWhatTheTitleListsAndKeepsTheJulianDateAndAsbaceKey) {
  using T = TgbTitulo;
  // Title fields are mixed with samples from its nested parties. IdentificacaoEmpresa and
  // BancoCorrespondente stay because the beneficiary and its account keep them, DataJuliana and
  // ChaveASBACE because the title does.
  ConfereAssign<T>(
      {
          Enumeracao<T>(CAMPO(TipoOcorrencia), true),
          Texto<T>(CAMPO(OcorrenciaOriginal), true),
          Texto<T>(CAMPO(MotivoRejeicaoComando), true),
          Texto<T>(CAMPO(LocalPagamento), true),
          Texto<T>(CAMPO(Cedente.CodigoCedente), true),
          Texto<T>(CAMPO(Cedente.IdentificacaoEmpresa), false),
          Texto<T>(CAMPO(Cedente.ContaBancaria.BancoCorrespondente), false),
          Texto<T>(CAMPO(Cedente.Endereco.CEP), true),
          Texto<T>(CAMPO(Sacado.Nome), true),
          Texto<T>(CAMPO(Sacado.Endereco.Rua), true),
          Texto<T>(CAMPO(SacadoAvalista.NumeroCPFCGC), true),
          Texto<T>(CAMPO(SeuNumero), true),
          Texto<T>(CAMPO(NossoNumero), true),
          Texto<T>(CAMPO(NumeroDocumento), true),
          Texto<T>(CAMPO(Carteira), true),
          Enumeracao<T>(CAMPO(AceiteDocumento), true),
          Enumeracao<T>(CAMPO(ImprimeComprovanteEntrega), true),
          Enumeracao<T>(CAMPO(ImprimeFichaRegistro), true),
          Enumeracao<T>(CAMPO(EspecieDocumento), true),
          Data<T>(CAMPO(DataProcessamento), true),
          Data<T>(CAMPO(DataDocumento), true),
          Data<T>(CAMPO(DataVencimento), true),
          Data<T>(CAMPO(DataOcorrencia), true),
          Data<T>(CAMPO(DataCredito), true),
          Data<T>(CAMPO(DataAbatimento), true),
          Data<T>(CAMPO(DataDesconto), true),
          Data<T>(CAMPO(DataMoraJuros), true),
          Data<T>(CAMPO(DataProtesto), true),
          Data<T>(CAMPO(DataBaixa), true),
          Valor<T>(CAMPO(ValorDocumento), true),
          Valor<T>(CAMPO(ValorDespesaCobranca), true),
          Valor<T>(CAMPO(ValorAbatimento), true),
          Valor<T>(CAMPO(ValorDesconto), true),
          Valor<T>(CAMPO(ValorMoraJuros), true),
          Valor<T>(CAMPO(ValorIOF), true),
          Valor<T>(CAMPO(ValorOutrasDespesas), true),
          Valor<T>(CAMPO(ValorOutrosCreditos), true),
          {"Instrucoes",
           [](T& x, int n) {
             // The first line differs between source and target and the second is the same, so
             // comparing the joined text covers the list's whole content and order.
             x.Instrucoes.Assign(std::vector<std::string>{V(n), "linha"});
           },
           [](const T& x) { return x.Instrucoes.Text(); }, true},
          Enumeracao<T>(CAMPO(EmissaoBoleto), true),
          Valor<T>(CAMPO(DescontoAbatimento), true),
          Valor<T>(CAMPO(ValorCobrado), true),
          Texto<T>(CAMPO(Parcela), true),
          Numero<T>(CAMPO(TipoIdentificadorBoleto), true),
          Numero<T>(CAMPO(CobrancaRegistrada), true),
          Texto<T>(CAMPO(DataJuliana), false),
          Texto<T>(CAMPO(ChaveASBACE), false),
          Numero<T>(CAMPO(GeraObsevacaoPadraoVariaveis), true),
      },
      Novo<T>);
}

TEST(TgbTitulo, AssignCopiesValuesNeverSubObjects) {
  TgbTitulo origem, alvo;
  origem.Instrucoes.Add("PROTESTAR APOS 5 DIAS");
  alvo.Assign(origem);
  // The source is changed after the copy. The target must keep its one instruction and the empty
  // name it received, which would fail if the two titles shared a list or a party.
  origem.Instrucoes.Clear();
  origem.Sacado.Nome = "OUTRO";
  EXPECT_EQ(alvo.Instrucoes.Count(), 1);
  EXPECT_EQ(alvo.Sacado.Nome, "");
  EXPECT_NE(&alvo.Sacado, &origem.Sacado);
}

TEST(TgbTitulo, AnOwnerFreesItsTitles) {
  auto dono = std::make_unique<ui::Component>(nullptr);
  // The title is handed to its owner at construction, so the test must not delete it. Destroying
  // the owner frees it, and the Ref then tests false instead of dangling.
  ui::Ref<TgbTitulo> titulo = new TgbTitulo(dono.get());
  EXPECT_EQ(dono->ComponentCount(), 1);
  dono.reset();
  EXPECT_FALSE(titulo);
}

}  // namespace
