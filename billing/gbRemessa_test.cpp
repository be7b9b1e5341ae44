// The collection's dispatch of remittance and return files, on real files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "billing/billing_test_support.h"
#include "billing/gbCobranca.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbRemessa_test_support.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"

namespace billing::testing {
namespace {

// Gives these tests a suite name of their own; the temporary folder, the 2026 clock and the bank
// registration come from the base fixture.
class DespachoArquivos : public ArquivosCobranca {};

// Offering an operation does not mean it succeeds: 001 is in this list, yet the tests below show
// it refusing both remittances and returns.
TEST_F(DespachoArquivos, EveryRegisteredCodeAnswersAllSixOperations) {
  const char* codigos[] = {"707", "237", "001", "004", "275", "356", "033", "341", "453", "422",
                           "399", "479", "409", "347", "653", "745", "748", "756", "104", "246",
                           "212", "643", "224", "021", "604", "329", "457", "094"};
  for (const char* codigo : codigos) {
    SCOPED_TRACE(codigo);
    const TgbFabricaRegras fabrica = ProcurarClasseBanco(NomeClasseBanco(codigo));
    // Stops the test here, since the next line calls the factory and a null one would crash.
    ASSERT_NE(fabrica, nullptr);
    const std::unique_ptr<TgbRegrasBanco> regras = fabrica();
    // Steps through the enum by value, so it depends on the operations being numbered
    // consecutively from obGetNomeBanco to obLerRetorno.
    for (int op = obGetNomeBanco; op <= obLerRetorno; ++op)
      EXPECT_TRUE(regras->Oferece(static_cast<TgbOperacaoBanco>(op)))
          << NomeOperacao(static_cast<TgbOperacaoBanco>(op));
  }
}

// A valid 400-position return header of the bank.
std::string HeaderRetorno400(const std::string& banco) {
  // The marker fills positions 1-19, the bank code 77-79 and the date 95-100 (5 March 2026). The
  // rest stays blank.
  return Registro(400, {{1, "02RETORNO01COBRANCA"}, {77, banco}, {95, "050326"}, {109, "1"}});
}

// The expected layout and movement show how far LerRetorno got. The layout follows the width of
// the first line, and 241 characters give laOutro. The movement becomes tmRetorno once the header
// is accepted, even if the bank is then not found or refuses. Fewer than three lines answer false
// with no error and change neither.
TEST_F(DespachoArquivos, ReturnFilesRecognisedByTheirFirstLine) {
  // Right width, but position 143 holds 1 where a return has 2.
  std::string sem_retorno_240 = Registro(240, {{1, "104"}, {143, "1"}});
  const struct {
    const char* nome;
    const char* bytes;  // null: no file at all
    std::vector<std::string> linhas;
    bool resultado;
    std::string erro;  // "(no error)" when it returns
    TLayoutArquivo layout;
    TTipoMovimento movimento;
  } casos[] = {
      {"a missing file", nullptr, {}, false, "O arquivo {} não foi localizado", laCNAB240, tmRetornoTeste},
      {"two lines", "", {HeaderRetorno400("341"), "9"}, false, "(no error)", laCNAB240, tmRetornoTeste},
      {"241 characters",
       "",
       {B(241), B(240), B(240)},
       false,
       "{} não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400",
       laOutro,
       tmRetornoTeste},
      {"no 2 at position 143",
       "",
       {sem_retorno_240, "", ""},
       false,
       "{} não é um arquivo de retorno de cobrança com layout CNAB240",
       laCNAB240,
       tmRetornoTeste},
      {"no 02RETORNO01COBRANCA",
       "",
       {"02REMESSA01COBRANCA" + B(381), "", ""},
       false,
       "{} não é um arquivo de retorno de cobrança com layout CNAB400",
       laCNAB400,
       tmRetornoTeste},
      {"a bank code with a blank",
       "",
       {HeaderRetorno400(" 41"), "", "9"},
       false,
       "Processamento de arquivos remessa / retorno para o banco  41 não está disponível",
       laCNAB400,
       tmRetorno},
      {"a bank without rules",
       "",
       {HeaderRetorno400("999"), "", "9"},
       false,
       "Processamento de arquivos remessa / retorno para o banco 999 não está disponível",
       laCNAB400,
       tmRetorno},
      {"a bank whose reader answers false", "", {HeaderRetorno400("237"), "", "9"}, true, "(no error)", laCNAB400, tmRetorno},
      {"a bank that refuses returns",
       "",
       {HeaderRetorno400("001"), "", "9"},
       false,
       "Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil SA",
       laCNAB400,
       tmRetorno},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string arquivo = Caminho("retorno.ret");
    // The cases share one file name, so the previous file is removed to keep a case without a file
    // independent of its place in the table.
    std::filesystem::remove(arquivo);
    // bytes only says whether a file is written; its content comes from linhas.
    if (caso.bytes) Gravar("retorno.ret", ComCrLf(caso.linhas));
    TgbCobranca cobranca;
    cobranca.NomeArquivo = arquivo;
    cobranca.LayoutArquivo = laCNAB240;
    // Starts from a movement that LerRetorno does not set for these files, so a change to
    // tmRetorno can be seen.
    cobranca.TipoMovimento = tmRetornoTeste;
    // One title is put in so that the count of zero below proves the collection was cleared.
    cobranca.Titulos.Add(TgbTitulo());
    bool resultado = false;
    const std::string erro = ErroDe([&] { resultado = cobranca.LerRetorno(); });
    // The folder name changes with each run, so {} in the expected text stands for the path.
    EXPECT_EQ(erro, rtl::StringReplace(caso.erro, "{}", arquivo, 0));
    // Stays false when the call raises. For 237 it is true although the bank's own reader answers
    // false: that answer is not passed on.
    EXPECT_EQ(resultado, caso.resultado);
    // The titles go before any check.
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    EXPECT_EQ(cobranca.LayoutArquivo, caso.layout);
    EXPECT_EQ(cobranca.TipoMovimento, caso.movimento);
  }
}

TEST_F(DespachoArquivos, AReturnGoesToTheBankItsHeaderNames) {
  // A 653 file is read by 653's rules, which name 653 in what they read.
  Gravar("653.ret", ComCrLf({HeaderRetorno400("653"),
                             Registro(400, {{1, "1"},
                                            {2, "02"},
                                            {4, "1"},
                                            {18, "1"},
                                            {24, "1"},
                                            {29, "1"},
                                            {63, "1"},
                                            {83, "1"},
                                            {109, "06"},
                                            {153, "0000000000100"},
                                            {176, "0000000000000"},
                                            {215, "0000000000000"},
                                            {228, "0000000000000"},
                                            {241, "0000000000000"},
                                            {267, "0000000000000"},
                                            {296, "000000"}}),
                             "9" + B(399)}));
  TgbCobranca cobranca;
  cobranca.NomeArquivo = Caminho("653.ret");
  // The header and the "9" line produce no titles, so the single detail line must give exactly
  // one. Both checks stop the test because the lines after them index the first title.
  ASSERT_TRUE(cobranca.LerRetorno());
  ASSERT_EQ(cobranca.Titulos.Count(), 1);
  EXPECT_EQ(cobranca.Titulos[0]->Cedente.ContaBancaria.Banco.Codigo(), "653");
  // The amount at position 153 is 100 cents, that is 1.00, which is 10000 in the currency's
  // ten-thousandths.
  EXPECT_EQ(cobranca.Titulos[0]->ValorDocumento, rtl::Currency::FromScaled(10000));
}

// Adds a title with little more than its bank. SeuNumero stays empty, which is why an error
// message further down ends right after "Seu número: ".
void TituloDe(TgbCobranca& cobranca, const char* banco) {
  TgbTitulo t;
  t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
  t.Cedente.Nome = "CEDENTE";
  t.NossoNumero = "1";
  cobranca.Titulos.Add(t);
}

// A remittance can fail by raising an error or by quietly answering false, and neither may leave a
// file. In the mixed collection the error names 341, the bank of the first title.
TEST_F(DespachoArquivos, RemittancesThatWriteNoFile) {
  const struct {
    const char* nome;
    std::vector<const char*> bancos;
    TLayoutArquivo layout;
    const char* erro;
  } casos[] = {
      {"no titles", {}, laCNAB400, "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"},
      {"rules that answer false", {"237"}, laCNAB400, "(no error)"},
      {"bank 104 with another layout", {"104"}, laOutro, "(no error)"},
      {"a 341 collection holding a 104 title",
       {"341", "104"},
       laCNAB400,
       "Titulo não pertence ao banco 341 - Banco Itaú S.A."},
      {"a bank without rules",
       {"999"},
       laCNAB400,
       "Processamento de arquivos remessa / retorno para o banco 999 não está disponível"},
      {"a bank that refuses remittances",
       {"001"},
       laCNAB400,
       "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TgbCobranca cobranca;
    cobranca.NomeArquivo = Caminho("remessa.rem");
    cobranca.LayoutArquivo = caso.layout;
    cobranca.TipoMovimento = tmRetornoTeste;
    for (const char* banco : caso.bancos) TituloDe(cobranca, banco);
    bool resultado = false;
    EXPECT_EQ(ErroDe([&] { resultado = cobranca.GerarRemessa(); }), caso.erro);
    EXPECT_FALSE(resultado);
    // The folder is new for this test, so this also catches a partial or temporary file under
    // another name.
    EXPECT_TRUE(Arquivos().empty());
    // Unlike LerRetorno, a failed remittance keeps the titles, so the caller can correct them and
    // try again.
    EXPECT_EQ(cobranca.Titulos.Count(), static_cast<int>(caso.bancos.size()));
    // Only the check for titles comes before the movement is set.
    EXPECT_EQ(cobranca.TipoMovimento, caso.bancos.empty() ? tmRetornoTeste : tmRemessa);
  }
}

TEST_F(DespachoArquivos, AnEarlierRemittanceStaysWhenTheNextOneFails) {
  const std::string anterior = "a remittance sent yesterday\r\n";
  Gravar("remessa.rem", anterior);
  TgbCobranca cobranca;
  cobranca.NomeArquivo = Caminho("remessa.rem");
  cobranca.TipoMovimento = tmRemessaTeste;
  // Enough titles to make the file far larger than the limit set below: 202 lines of even 240
  // characters are over 48,000 bytes.
  for (int i = 0; i < 200; ++i) TituloDe(cobranca, "341");

  // The writer raises at the last title.
  cobranca.Titulos[199]->TipoOcorrencia = toRetornoLiquidado;
  EXPECT_EQ(ErroDe([&] { cobranca.GerarRemessa(); }),
            "Ocorrência inválida em remessa - Nosso número: 1 / Seu número: ");
  EXPECT_EQ(Bytes("remessa.rem"), anterior);
  // A test remittance keeps its movement, while the previous test saw a return movement replaced
  // by tmRemessa.
  EXPECT_EQ(cobranca.TipoMovimento, tmRemessaTeste);

  // The save fails: the file-size limit stops the write with EFBIG.
  cobranca.Titulos[199]->TipoOcorrencia = toRemessaRegistrar;
  struct rlimit antes {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
  // code can report.
  auto sinal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit baixo = antes;
  // Only the soft limit goes down; with the hard limit unchanged, the process may raise it again
  // without privileges.
  baixo.rlim_cur = 8192;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &baixo), 0);
  const std::string erro = ErroDe([&] { cobranca.GerarRemessa(); });
  // The limit covers the whole process, so it is lifted before any check runs, and before the
  // signal handler returns, so that no write can meet the limit with the default action in place.
  setrlimit(RLIMIT_FSIZE, &antes);
  std::signal(SIGXFSZ, sinal);
  EXPECT_EQ(erro, "Cannot create file \"" + cobranca.NomeArquivo + "\". File too large");
  EXPECT_EQ(Bytes("remessa.rem"), anterior);
  // A failed save must leave neither a changed file nor a temporary one beside it.
  EXPECT_EQ(Arquivos(), std::vector<std::string>{"remessa.rem"});

  // And a save that works replaces it whole.
  ASSERT_TRUE(cobranca.GerarRemessa());
  data::StringList escrito;
  escrito.LoadFromFile(cobranca.NomeArquivo);
  // One record for each of the 200 titles, plus header and trailer. The earlier text is gone, not
  // added to.
  EXPECT_EQ(escrito.Count(), 202);
  EXPECT_EQ(Arquivos(), std::vector<std::string>{"remessa.rem"});
}

}  // namespace
}  // namespace billing::testing
