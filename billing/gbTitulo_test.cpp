#include "billing/gbTitulo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One field of a class for the Assign tables: Poe gives it a value made of
// n, Le reads it as text, and Copia says whether Assign takes the source's.
template <class T>
struct Campo {
  const char* nome;
  std::function<void(T&, int)> Poe;
  std::function<std::string(const T&)> Le;
  bool Copia;
};

std::string V(int n) { return "v" + std::to_string(n); }

#define TEXTO(T, campo, copia) \
  Campo<T> { #campo, [](T& x, int n) { x.campo = V(n); }, [](const T& x) { return std::string(x.campo); }, copia }
#define NUMERO(T, campo, copia)                                                  \
  Campo<T> {                                                                     \
    #campo, [](T& x, int n) { x.campo = n; }, [](const T& x) { return std::to_string(x.campo); }, copia \
  }
#define ENUMERACAO(T, campo, copia)                                                                    \
  Campo<T> {                                                                                           \
    #campo, [](T& x, int n) { x.campo = static_cast<decltype(x.campo)>(n - 1); },                          \
        [](const T& x) { return std::string(NomeValor(x.campo)); }, copia                              \
  }
#define DATA(T, campo, copia)                                                              \
  Campo<T> {                                                                               \
    #campo, [](T& x, int n) { x.campo = rtl::DateTime{40000.0 + n}; },                     \
        [](const T& x) { return std::to_string(x.campo.value); }, copia                    \
  }
#define VALOR(T, campo, copia)                                                         \
  Campo<T> {                                                                           \
    #campo, [](T& x, int n) { x.campo = rtl::Currency::FromScaled(12345 * n); },       \
        [](const T& x) { return x.campo.ToString(); }, copia                           \
  }

// Source and target each get their own value; after Assign the target holds
// the source's value where the class copies the field and its own elsewhere.
template <class T>
void ConfereAssign(const std::vector<Campo<T>>& campos, const std::function<std::unique_ptr<T>()>& cria) {
  for (const auto& c : campos) {
    SCOPED_TRACE(c.nome);
    auto origem = cria();
    auto alvo = cria();
    c.Poe(*origem, 1);
    c.Poe(*alvo, 2);
    const std::string da_origem = c.Le(*origem);
    const std::string do_alvo = c.Le(*alvo);
    ASSERT_NE(da_origem, do_alvo);
    alvo->Assign(*origem);
    EXPECT_EQ(c.Le(*alvo), c.Copia ? da_origem : do_alvo);
    EXPECT_EQ(c.Le(*origem), da_origem);
  }
}

template <class T>
std::unique_ptr<T> Novo() {
  return std::make_unique<T>();
}

TEST(TgbEndereco, AssignCopiesAllEight) {
  using T = TgbEndereco;
  ConfereAssign<T>({TEXTO(T, Rua, true), TEXTO(T, Numero, true), TEXTO(T, Complemento, true),
                    TEXTO(T, Bairro, true), TEXTO(T, Cidade, true), TEXTO(T, Estado, true), TEXTO(T, CEP, true),
                    TEXTO(T, EMail, true)},
                   Novo<T>);
}

TEST(TgbEndereco, EstadoKeepsTwoCharactersAndCepEight) {
  struct Caso {
    const char* valor;
    const char* estado;
    const char* cep;
  };
  const Caso casos[] = {
      {"SPX", "SP", "SPX"},
      {"123456789", "12", "12345678"},
      {"ÃÉÍÓÚÇÂÊ9", "ÃÉ", "ÃÉÍÓÚÇÂÊ"},  // characters, not bytes
      {"", "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    TgbEndereco e;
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
  const Caso casos[] = {
      {"1", "001", "9"},      {"341", "341", "7"}, {"1234", "234", "8"}, {" 33 ", "033", "7"},
      {"0", "", ""},          {"000", "", ""},     {"", "", ""},         {"237", "237", "2"},
      {"104", "104", "0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string("'") + c.escrito + "'");
    TgbBanco b;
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
  origem.SetCodigo("000");
  alvo.Assign(origem);
  EXPECT_EQ(alvo.Codigo(), "");
}

TEST(TgbContaBancaria, AssignCopiesTheAccountButNotTheCorrespondentNorThePrintSwitches) {
  using T = TgbContaBancaria;
  ConfereAssign<T>(
      {
          {"Banco", [](T& x, int n) { x.Banco.SetCodigo(std::to_string(100 + n)); },
           [](const T& x) { return x.Banco.Codigo(); }, true},
          TEXTO(T, CodigoAgencia, true),
          TEXTO(T, DigitoAgencia, true),
          TEXTO(T, PostoAgencia, true),
          TEXTO(T, NumeroConta, true),
          TEXTO(T, DigitoConta, true),
          TEXTO(T, BancoCorrespondente, false),
          TEXTO(T, CodigoAgenciaCorrespondente, false),
          TEXTO(T, DigitoAgenciaCorrespondente, false),
          TEXTO(T, NumeroContaCorrespondente, false),
          TEXTO(T, DigitoContaCorrespondente, false),
          TEXTO(T, CIP, false),
          TEXTO(T, NomeCliente, true),
          TEXTO(T, TipoConta, true),
          TEXTO(T, UsoBanco, true),
          TEXTO(T, TipoContrato, true),
          TEXTO(T, NumeroContrato, true),
          TEXTO(T, DigitoContrato, true),
          NUMERO(T, ImprimirDigitoBoleto, false),
          NUMERO(T, NossoNumeroRegraPadrao, false),
          TEXTO(T, BoletoResponsabilidade, false),
      },
      Novo<T>);
}

// The rows a party and a beneficiary share.
template <class T>
std::vector<Campo<T>> CamposDaPessoa() {
  return {
      ENUMERACAO(T, TipoInscricao, true),
      TEXTO(T, NumeroCPFCGC, true),
      TEXTO(T, Nome, true),
      TEXTO(T, EnderecoCedente, true),
      TEXTO(T, RazaoSocial, true),
      TEXTO(T, Endereco.Cidade, true),
      TEXTO(T, Endereco.Estado, true),
      TEXTO(T, ContaBancaria.NumeroConta, true),
      TEXTO(T, ContaBancaria.CIP, false),
      NUMERO(T, ContaBancaria.ImprimirDigitoBoleto, false),
  };
}

TEST(TgbPessoa, AssignCopiesTheScalarsAndAssignsAddressAndAccount) {
  ConfereAssign<TgbPessoa>(CamposDaPessoa<TgbPessoa>(), Novo<TgbPessoa>);
}

TEST(TgbCedente, AssignKeepsTheCompanyIdentificationAndBankCode) {
  using T = TgbCedente;
  auto campos = CamposDaPessoa<T>();
  for (auto c : {TEXTO(T, CodigoConvenio, true), TEXTO(T, IdentificacaoEmpresa, false),
                 TEXTO(T, CodigoEmpresaBanco, false), TEXTO(T, CodigoCedente, true),
                 TEXTO(T, DigitoCodigoCedente, true), TEXTO(T, LinhaDigitavelRecibPagador, true),
                 Campo<T>{"Cedente7posicoes", [](T& x, int n) { x.Cedente7posicoes = n == 1; },
                          [](const T& x) { return std::string(x.Cedente7posicoes ? "true" : "false"); }, true}})
    campos.push_back(c);
  ConfereAssign<T>(campos, Novo<T>);
}

TEST(TgbCedente, AssignFromAPlainPartyCopiesThePartysFields) {
  TgbPessoa pessoa;
  pessoa.Nome = "FRIGORIFICO";
  TgbCedente cedente;
  cedente.CodigoCedente = "123";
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
  for (const rtl::DateTime* d : {&t.DataProcessamento, &t.DataDocumento, &t.DataVencimento, &t.DataOcorrencia,
                                 &t.DataCredito, &t.DataAbatimento, &t.DataDesconto, &t.DataMoraJuros,
                                 &t.DataProtesto, &t.DataBaixa})
    EXPECT_EQ(d->value, 0);
  for (const rtl::Currency* v : {&t.ValorDocumento, &t.ValorDespesaCobranca, &t.ValorAbatimento, &t.ValorDesconto,
                                 &t.ValorMoraJuros, &t.ValorIOF, &t.ValorOutrasDespesas, &t.ValorOutrosCreditos,
                                 &t.DescontoAbatimento, &t.ValorCobrado})
    EXPECT_EQ(*v, rtl::Currency());
  for (const std::string* s : {&t.OcorrenciaOriginal, &t.MotivoRejeicaoComando, &t.SeuNumero, &t.NossoNumero,
                               &t.NumeroDocumento, &t.Carteira, &t.Parcela, &t.DataJuliana, &t.ChaveASBACE})
    EXPECT_EQ(*s, "");
  EXPECT_EQ(t.Instrucoes.Count(), 0);
  EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaFisica);
  EXPECT_FALSE(t.Cedente.Cedente7posicoes);
  EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "");
  EXPECT_EQ(t.Sacado.ContaBancaria.ImprimirDigitoBoleto, 0);
}

TEST(TgbTitulo, AssignCopiesWhatTheTitleListsAndKeepsTheJulianDateAndAsbaceKey) {
  using T = TgbTitulo;
  ConfereAssign<T>(
      {
          ENUMERACAO(T, TipoOcorrencia, true),
          TEXTO(T, OcorrenciaOriginal, true),
          TEXTO(T, MotivoRejeicaoComando, true),
          TEXTO(T, LocalPagamento, true),
          TEXTO(T, Cedente.CodigoCedente, true),
          TEXTO(T, Cedente.IdentificacaoEmpresa, false),
          TEXTO(T, Cedente.ContaBancaria.BancoCorrespondente, false),
          TEXTO(T, Cedente.Endereco.CEP, true),
          TEXTO(T, Sacado.Nome, true),
          TEXTO(T, Sacado.Endereco.Rua, true),
          TEXTO(T, SacadoAvalista.NumeroCPFCGC, true),
          TEXTO(T, SeuNumero, true),
          TEXTO(T, NossoNumero, true),
          TEXTO(T, NumeroDocumento, true),
          TEXTO(T, Carteira, true),
          ENUMERACAO(T, AceiteDocumento, true),
          ENUMERACAO(T, ImprimeComprovanteEntrega, true),
          ENUMERACAO(T, ImprimeFichaRegistro, true),
          ENUMERACAO(T, EspecieDocumento, true),
          DATA(T, DataProcessamento, true),
          DATA(T, DataDocumento, true),
          DATA(T, DataVencimento, true),
          DATA(T, DataOcorrencia, true),
          DATA(T, DataCredito, true),
          DATA(T, DataAbatimento, true),
          DATA(T, DataDesconto, true),
          DATA(T, DataMoraJuros, true),
          DATA(T, DataProtesto, true),
          DATA(T, DataBaixa, true),
          VALOR(T, ValorDocumento, true),
          VALOR(T, ValorDespesaCobranca, true),
          VALOR(T, ValorAbatimento, true),
          VALOR(T, ValorDesconto, true),
          VALOR(T, ValorMoraJuros, true),
          VALOR(T, ValorIOF, true),
          VALOR(T, ValorOutrasDespesas, true),
          VALOR(T, ValorOutrosCreditos, true),
          {"Instrucoes", [](T& x, int n) { x.Instrucoes.Assign(std::vector<std::string>{V(n), "linha"}); },
           [](const T& x) { return x.Instrucoes.Text(); }, true},
          ENUMERACAO(T, EmissaoBoleto, true),
          VALOR(T, DescontoAbatimento, true),
          VALOR(T, ValorCobrado, true),
          TEXTO(T, Parcela, true),
          NUMERO(T, TipoIdentificadorBoleto, true),
          NUMERO(T, CobrancaRegistrada, true),
          TEXTO(T, DataJuliana, false),
          TEXTO(T, ChaveASBACE, false),
          NUMERO(T, GeraObsevacaoPadraoVariaveis, true),
      },
      Novo<T>);
}

TEST(TgbTitulo, AssignCopiesValuesNeverSubObjects) {
  TgbTitulo origem, alvo;
  origem.Instrucoes.Add("PROTESTAR APOS 5 DIAS");
  alvo.Assign(origem);
  origem.Instrucoes.Clear();
  origem.Sacado.Nome = "OUTRO";
  EXPECT_EQ(alvo.Instrucoes.Count(), 1);
  EXPECT_EQ(alvo.Sacado.Nome, "");
  EXPECT_NE(&alvo.Sacado, &origem.Sacado);
}

TEST(TgbTitulo, AnOwnerFreesItsTitles) {
  auto dono = std::make_unique<ui::Component>(nullptr);
  ui::Ref<TgbTitulo> titulo = new TgbTitulo(dono.get());
  EXPECT_EQ(dono->ComponentCount(), 1);
  dono.reset();
  EXPECT_FALSE(titulo);
}

}  // namespace
