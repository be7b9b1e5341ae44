/*
 * Runs the dispatch functions against fake rules classes and checks messages, results and object
 * lifetimes. Code 990 offers nothing, 991 offers everything, 992 offers everything but throws, 993
 * offers the bank name alone, and 989 stays unregistered. The fixture registers the fakes before
 * each test and zeroes two shared counters, which the fakes raise in their constructor and
 * destructor and TearDown compares. The registry outlives each test, so the tests rely on a
 * repeated registration changing nothing.
 */
#include "billing/gbRegistroBancos.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "billing/billing_test_support.h"
#include "billing/gbCobranca.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"
#include "platform/rtl/exceptions.h"

namespace {

using billing::testing::ErroDe;

// Test-only rules: they offer the operations of `Oferecidas`, answer with
// fixed texts or fail when `Falha`, and count their objects.
struct Contagem {
  // The counters sit outside the template because each instantiation of RegrasDeTeste would
  // otherwise get its own pair, and the tests need one total.
  static inline int criados = 0;
  static inline int destruidos = 0;
};

// The behaviour is chosen by template arguments because a factory is a plain function pointer that
// calls new T: it can't carry constructor arguments.
template <TgbRegrasBanco::Operacoes Oferecidas, bool Falha>
class RegrasDeTeste : public TgbRegrasBanco {
 public:
  RegrasDeTeste() : TgbRegrasBanco(Oferecidas) { ++Contagem::criados; }
  ~RegrasDeTeste() override { ++Contagem::destruidos; }

  std::string GetNomeBanco() override { return Responde("BANCO DE TESTE"); }
  // Echoing the title's number proves that the caller's title reached the rules: "42" comes back
  // as "D42".
  std::string CalcularDigitoNossoNumero(TgbTitulo& t) override { return Responde("D" + t.NossoNumero); }
  std::string GetCampoLivreCodigoBarra(TgbTitulo&) override { return Responde("0000000000000000000000000"); }
  void FormatarBoleto(TgbTitulo&, std::string& agencia, std::string& nosso, std::string& carteira, std::string& especie,
                      std::string& uso) override {
    // Responde comes first, so a failing instance throws before any of the five texts is assigned.
    agencia = Responde("1234/56789-0");
    nosso = "00012-3";
    carteira = "RG";
    especie = "DM";
    // The empty text has a purpose: it must replace whatever the caller had in uso.
    uso = "";
  }
  bool GerarRemessa(TgbCobranca&, data::StringList& remessa) override {
    remessa.Add(Responde("01REMESSA"));
    return true;
  }
  bool LerRetorno(TgbCobranca& cobranca, const data::StringList& retorno) override {
    // The line count is stored in the collection so that a test can see that both arguments
    // arrived.
    cobranca.NumeroArquivo = retorno.Count();
    // Responde is called for its possible throw; when it returns, the comparison is true.
    return Responde("") == "";
  }

 private:
  static std::string Responde(std::string texto) {
    // EConvertError is a type the dispatch does not raise itself, so meeting it in a test shows
    // the error came from the rules.
    if (Falha) throw rtl::EConvertError("falha nas regras de teste");
    return texto;
  }
};

// The test hook: registers the test-only rules under codes no bank uses.
void RegistrarRegrasDeTeste() {
  // A mask of 0 makes Oferece false for each operation, so the class is found but refused, the
  // second of the two failure cases.
  RegistrarClasseBanco<RegrasDeTeste<0, false>>("990");
  RegistrarClasseBanco<RegrasDeTeste<TgbRegrasBanco::kTodas, false>>("991");
  RegistrarClasseBanco<RegrasDeTeste<TgbRegrasBanco::kTodas, true>>("992");
  // Bit(obGetNomeBanco) is 1u << 0 = 1, while kTodas is (1u << 6) - 1 = 63.
  RegistrarClasseBanco<RegrasDeTeste<TgbRegrasBanco::Bit(obGetNomeBanco), false>>("993");
}

class Despacho : public ::testing::Test {
 protected:
  void SetUp() override {
    RegistrarRegrasDeTeste();
    // The counters are process-wide, so counts from an earlier test have to be cleared.
    // Registration stores factories and builds no object, so it adds nothing to them.
    Contagem::criados = Contagem::destruidos = 0;
  }
  // Runs after each test of the fixture, so a rules object left alive fails the test that made it.
  void TearDown() override { EXPECT_EQ(Contagem::criados, Contagem::destruidos); }

  TgbTitulo titulo_;
  TgbCobranca cobranca_;
  data::StringList linhas_;
};

// A caller of the dispatch, with its two messages for the codes 989 (no
// rules) and 990 (rules that offer nothing).
struct Chamador {
  const char* nome;
  std::function<void(std::string_view codigo)> chama;
  const char* sem_banco;
  const char* sem_operacao;
};

TEST_F(Despacho, EachCallerHasItsMissingBankAndMissingOperationMessage) {
  const Chamador chamadores[] = {
      {"bank name", [&](std::string_view k) { NomeBancoDe(k); }, "O banco 989 não está disponível",
       "O nome do banco 990 não está disponível"},
      {"nosso-numero digit", [&](std::string_view k) { CalcularDigitoNossoNumeroDe(k, titulo_); },
       "Os boletos para o banco 989 não estão disponíveis",
       "O cálculo do dígito do nosso número para o banco 990 não está disponível"},
      {"bar code", [&](std::string_view k) { CampoLivreCodigoBarraDe(k, titulo_); },
       "Os boletos para o banco 989 não estão disponíveis",
       "A geração de código de barras para títulos do banco 990 não está disponível"},
      {"remittance file", [&](std::string_view k) { GerarRemessaDe(k, cobranca_, linhas_); },
       "Processamento de arquivos remessa / retorno para o banco 989 não está disponível",
       "A geração de arquivo remessa para o banco 990 não está disponível"},
      {"return file", [&](std::string_view k) { LerRetornoDe(k, cobranca_, linhas_); },
       "Processamento de arquivos remessa / retorno para o banco 989 não está disponível",
       "O processamento de arquivo retorno do banco 990 não está disponível"},
  };
  for (const auto& ch : chamadores) {
    SCOPED_TRACE(ch.nome);
    // With no factory for 989 no object is built, so the first message comes from the lookup
    // alone.
    EXPECT_EQ(ErroDe([&] { ch.chama("989"); }), ch.sem_banco);
    EXPECT_EQ(Contagem::criados, Contagem::destruidos);
    // For 990 an object is built, asked through Oferece and refused, so this is the call that
    // exercises the release during unwinding.
    EXPECT_EQ(ErroDe([&] { ch.chama("990"); }), ch.sem_operacao);
    EXPECT_EQ(Contagem::criados, Contagem::destruidos);  // released before the error
    // A class offering only the bank name lacks every other operation.
    if (std::string_view(ch.nome) != "bank name") {
      // The bank name row is left out because 993 does offer that operation and would succeed. The
      // exact text is not compared, just that an error was raised.
      EXPECT_NE(ErroDe([&] { ch.chama("993"); }), "(no error)");
    }
  }
  // No call in the loop got as far as an operation, so the shared list and the collection must be
  // as they were at the start.
  EXPECT_EQ(linhas_.Count(), 0);
  EXPECT_EQ(cobranca_.NumeroArquivo, 0);
}

TEST_F(Despacho, CallsTheOperationOnAFreshRulesObject) {
  titulo_.NossoNumero = "42";
  EXPECT_EQ(NomeBancoDe("991"), "BANCO DE TESTE");
  EXPECT_EQ(CalcularDigitoNossoNumeroDe("991", titulo_), "D42");
  EXPECT_EQ(CampoLivreCodigoBarraDe("991", titulo_), "0000000000000000000000000");
  // especie and uso start with text to show that they are overwritten; uso ends empty, which is
  // why the joined string ends in a bar.
  std::string agencia, nosso, carteira, especie = "DS", uso = "X";
  EXPECT_TRUE(FormatarBoletoDe("991", titulo_, agencia, nosso, carteira, especie, uso));
  EXPECT_EQ(agencia + "|" + nosso + "|" + carteira + "|" + especie + "|" + uso, "1234/56789-0|00012-3|RG|DM|");
  EXPECT_TRUE(GerarRemessaDe("991", cobranca_, linhas_));
  // Text() closes each line with CR LF, the last one included.
  EXPECT_EQ(linhas_.Text(), "01REMESSA\r\n");
  data::StringList retorno;
  retorno.Add("02RETORNO");
  EXPECT_TRUE(LerRetornoDe("991", cobranca_, retorno));
  // The return list holds one line, and the fake stores that count.
  EXPECT_EQ(cobranca_.NumeroArquivo, 1);
  // Six dispatch calls give six objects: none is kept for reuse between calls.
  EXPECT_EQ(Contagem::criados, 6);
  EXPECT_EQ(Contagem::destruidos, 6);
}

TEST_F(Despacho, ACodeIsNormalisedButTheReturnFilesIsTakenAsItStands) {
  EXPECT_EQ(ErroDe([] { NomeBancoDe(""); }), "O banco 000 não está disponível");
  EXPECT_EQ(ErroDe([] { NomeBancoDe("9"); }), "O banco 009 não está disponível");
  // The blanks are dropped before the lookup, so this finds the class registered for 991.
  EXPECT_EQ(NomeBancoDe(" 991 "), "BANCO DE TESTE");
  EXPECT_EQ(ErroDe([&] { LerRetornoDe("999", cobranca_, linhas_); }),
            "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");
  // Two blanks stand before 91 in the expected text: one belongs to the message, the other to the
  // code, which is neither trimmed nor padded.
  EXPECT_EQ(ErroDe([&] { LerRetornoDe(" 91", cobranca_, linhas_); }),
            "Processamento de arquivos remessa / retorno para o banco  91 não está disponível");
}

TEST_F(Despacho, TgbBancoNomeAsksTheRegistry) {
  TgbBanco banco;
  // A TgbBanco whose code was not set ends up asking for 000.
  EXPECT_EQ(ErroDe([&] { banco.Nome(); }), "O banco 000 não está disponível");
  banco.SetCodigo("991");
  EXPECT_EQ(banco.Nome(), "BANCO DE TESTE");
  banco.SetCodigo("990");
  EXPECT_EQ(ErroDe([&] { banco.Nome(); }), "O nome do banco 990 não está disponível");
}

TEST_F(Despacho, AnErrorInsideAnOperationPassesThroughAfterTheObjectGoes) {
  std::string a, n, c, e, u;
  // The order must follow TgbOperacaoBanco, because the loop casts the index to it to name the
  // failing call.
  const std::function<void()> chamadas[] = {
      [] { NomeBancoDe("992"); },
      [&] { CalcularDigitoNossoNumeroDe("992", titulo_); },
      [&] { CampoLivreCodigoBarraDe("992", titulo_); },
      [&] { FormatarBoletoDe("992", titulo_, a, n, c, e, u); },
      [&] { GerarRemessaDe("992", cobranca_, linhas_); },
      [&] { LerRetornoDe("992", cobranca_, linhas_); },
  };
  for (size_t i = 0; i < std::size(chamadas); ++i) {
    SCOPED_TRACE(NomeOperacao(static_cast<TgbOperacaoBanco>(i)));
    // Unchanged: the very error type and text the rules raised.
    EXPECT_THROW(
        {
          try {
            chamadas[i]();
          } catch (const rtl::EConvertError& erro) {
            EXPECT_STREQ(erro.what(), "falha nas regras de teste");
            // The inner handler checks the text, and the rethrow lets EXPECT_THROW check the type.
            throw;
          }
        },
        rtl::EConvertError);
    // The counters are not reset inside the loop, so after call i exactly i + 1 objects have been
    // made, one for each call.
    EXPECT_EQ(Contagem::criados, static_cast<int>(i) + 1);
    EXPECT_EQ(Contagem::destruidos, Contagem::criados);
  }
}

TEST_F(Despacho, FormatarBoletoIsSkippedSilentlyWithoutRulesOrTheOperation) {
  struct Caso {
    const char* codigo;
    bool formatou;
    const char* agencia;
  };
  // 989 fails for want of a class, 990 and 993 for want of the operation; 991 is the one that
  // formats.
  const Caso casos[] = {
      {"989", false, "AG"}, {"990", false, "AG"}, {"993", false, "AG"}, {"991", true, "1234/56789-0"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    // Recognisable starting texts reveal a write on the paths that return false.
    std::string agencia = "AG", nosso = "NN", carteira = "CA", especie = "ES", uso = "US";
    EXPECT_EQ(FormatarBoletoDe(caso.codigo, titulo_, agencia, nosso, carteira, especie, uso), caso.formatou);
    EXPECT_EQ(agencia, caso.agencia);
    EXPECT_EQ(nosso, caso.formatou ? "00012-3" : "NN");
  }
}

TEST_F(Despacho, ANameRegisteredAgainKeepsItsFirstClass) {
  TgbFabricaRegras primeira = ProcurarClasseBanco("TgbBanco991");
  ASSERT_NE(primeira, nullptr);
  // This instantiation has a factory of its own; had it replaced the first, the pointer would
  // differ and NomeBancoDe would throw.
  RegistrarClasseBanco<RegrasDeTeste<0, true>>("991");
  RegistrarRegrasDeTeste();
  EXPECT_EQ(ProcurarClasseBanco("TgbBanco991"), primeira);
  EXPECT_EQ(NomeBancoDe("991"), "BANCO DE TESTE");
  EXPECT_EQ(ProcurarClasseBanco("TgbBanco989"), nullptr);
  EXPECT_EQ(ProcurarClasseBanco("991"), nullptr);  // by the class name only
}

TEST(NomeOperacao, NamesTheSixOperations) {
  const char* nomes[] = {
      "GetNomeBanco", "CalcularDigitoNossoNumero", "GetCampoLivreCodigoBarra", "FormatarBoleto", "GerarRemessa",
      "LerRetorno"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // The index is cast to the enum, so a name out of step with the enum order fails here.
    EXPECT_EQ(NomeOperacao(static_cast<TgbOperacaoBanco>(i)), nomes[i]);
  }
  EXPECT_EQ(NomeClasseBanco("341"), "TgbBanco341");
}

}  // namespace
