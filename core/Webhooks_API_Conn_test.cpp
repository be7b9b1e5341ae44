// The webhook connection against a real HTTPS server on loopback (a CA made
// by the test) and a fresh database: each road of RequestJson with its result,
// its raised message and its log rows; the log on the connection's own
// session; the resolution of earlier pending attempts.
#include "core/Webhooks_API_Conn.h"
#include "platform/ui/edits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/U_DataModule_Library.h"
#include "core/core_test_support.h"
#include "core/library.h"
#include "platform/data/query.h"
#include "platform/net/errors.h"
#include "platform/net/testing/https_server.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using net::testing::HttpsServer;
using net::testing::JsonReply;
using net::testing::ServerCertificate;
using net::testing::ServerReply;
using net::testing::ServerRequest;

// SetUp stores kServico both as the name and as the service path of resource 10, so lookups by
// either column end at the same row. Resource 11 has a name and a path that differ, and tests that
// must tell the two columns apart use that one.
constexpr const char* kApi = "QuorvineWebhooks";
constexpr const char* kServico = "RecebimentoProdutos";
constexpr const char* kUsuario = "morvo";
// Stored with blanks around it, which the connection trims.
constexpr const char* kSenha = "Sx9-senha.da.API";
// Compared whole, accents and punctuation included. Three roads end in it: an answer without the
// two expected words, an answer that has the words but is no JSON object, and an operation for
// which there is no HTTP method.
constexpr const char* kForaDoPadrao =
    "Atenção Json fora do padrão esperado pelo Quorvine ERP! Campos esperados: status e message, por favor "
    "verifique!";

// EVP_EncodeBlock writes a terminating NUL after the text and returns the length without it, hence
// the extra byte and the final resize. For the 22 bytes of user, colon and password the buffer is
// 4 * ((22 + 2) / 3) + 1 = 33 bytes, and 32 remain.
std::string Base64(const std::string& text) {
  std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// One row of integracao_log as Log() reads it back through the admin session, so a test sees what
// was really committed and not what the connection still holds in its cached updates.
struct LinhaLog {
  int64_t id = 0;
  int64_t id_recurso = 0;
  std::string timestamp;
  std::string identificador;
  std::string chave;
  std::string situacao;
  std::string json_envio;
  std::string json_retorno;
  std::string mensagem;
  // The column holds 1 while the attempt waits for a later success and 0 once nothing is left to
  // resolve. The default -1 is neither, so a value that was not read cannot pass for a real one.
  int resolve = -1;
  std::string id_resolve;  // "" for null
};

// Fixture for the tests that need the database: a fresh HTTPS server and the two APIs with their
// resources for each test. Log(), Recurso() and ErroDoEnvio() are the views through which the
// tests look at the outcome of a send.
class ConexaoTest : public core::testing::HostSessionTest {
 protected:
  // The COMMIT matters: the connection under test logs in with a session of its own, and
  // PostgreSQL shows one session nothing that another has left uncommitted.
  void SetUp() override {
    HostSessionTest::SetUp();
    WriteRows(ConnectionRows(""));
    Sync();
    HostExec("COMMIT");
    // The URL ends in a slash, and user and password are stored with blanks around them, so an
    // ordinary send already covers the joining of the path and the trimming. API 2 has no URL: its
    // resource 20 exists but must count as not enabled.
    Exec(fmt::format(
        "INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES\n"
        "  (1, 'QuorvineWebhooks', '{}', ' {} ', '  {}  '),\n"
        "  (2, 'OutraSemUrl', NULL, 'x', 'y');\n"
        "INSERT INTO morvo_mat.integracao_recurso\n"
        "  (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES\n"
        "  (10, 1, 'RecebimentoProdutos', 'RecebimentoProdutos'),\n"
        "  (11, 1, 'Expedicao', 'expedicao/v2'),\n"
        "  (20, 2, 'Romaneio', 'romaneio');",
        servidor.Url("/webhooks/"), kUsuario, kSenha));
  }

  // The settings directory exists only in tests that called Settings(); the empty string marks the
  // others, which have nothing to remove.
  void TearDown() override {
    HostSessionTest::TearDown();
    if (!settings_dir_.empty()) std::filesystem::remove_all(settings_dir_);
  }

  // Gives only the CA of the test server. The answer limit stays 0, so it comes from the settings
  // file or, without an entry there, is 1 MiB.
  OpcoesConexao Opcoes() const { return OpcoesConexao{servidor.CaFile()}; }

  void SetUrl(const std::string& url) {
    Exec(fmt::format("UPDATE morvo_mat.integracao_api SET url = '{}' WHERE id_integracao_api = 1", url));
  }

  // Ordered by id, so the position in the vector is the order of writing. Tests rely on that when
  // they take log[0] for the first attempt and the last element for the latest.
  std::vector<LinhaLog> Log() {
    db::Result r = Admin().Execute(
        "SELECT id_integracao_log, id_integracao_recurso, TO_CHAR(timestamp_log, 'DD/MM/YYYY HH24:MI:SS') ts,\n"
        "       identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno,\n"
        "       resolve_integracao, id_resolve_integracao\n"
        "  FROM morvo_mat.integracao_log ORDER BY id_integracao_log");
    std::vector<LinhaLog> out;
    for (const auto& row : r.rows) {
      LinhaLog l;
      l.id = row[0].AsInt64();
      l.id_recurso = row[1].AsInt64();
      l.timestamp = row[2].AsString();
      l.identificador = row[3].AsString();
      l.chave = row[4].AsString();
      l.situacao = row[5].AsString();
      l.json_envio = row[6].AsString();
      l.json_retorno = row[7].AsString();
      l.mensagem = row[8].AsString();
      l.resolve = row[9].AsInteger();
      l.id_resolve = row[10].IsNull() ? "" : row[10].AsString();
      out.push_back(l);
    }
    return out;
  }

  // Pointer and last status in one text, for example "01/03/2024 08:00:00 Integração OK". In
  // PostgreSQL || yields null when one side is null, so a resource that no attempt has touched
  // reads as "" and not as a lone blank.
  std::string Recurso(int id) {
    return Scalar(fmt::format(
        "SELECT TO_CHAR(ponteiro_integracao, 'DD/MM/YYYY HH24:MI:SS') || ' ' || ultima_mensagem\n"
        "  FROM morvo_mat.integracao_recurso WHERE id_integracao_recurso = {}",
        id));
  }

  // A private settings file of this test, pointed at by MORVO_SETTINGS.
  std::string Settings(const std::string& text) {
    // The process id keeps test processes that run at the same time apart. Within one process the
    // path stays the same: a second call overwrites the file, and the next TConexao is expected to
    // work with the new content.
    const std::string dir = ::testing::TempDir() + "conexao_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    settings_dir_ = dir;
    const std::string path = dir + "/settings.ini";
    std::ofstream(path) << text;
    chmod(path.c_str(), 0600);
    setenv("MORVO_SETTINGS", path.c_str(), 1);
    return path;
  }

  // ordered_json keeps the members in the order of insertion, so doc.dump() gives the same text
  // here, in the request body and in json_envio, and the tests can compare them as strings. The
  // accented words show whether UTF-8 survives the way.
  static nlohmann::ordered_json Documento(const std::string& operacao = "insert") {
    nlohmann::ordered_json doc;
    doc["documento"] = kServico;
    doc["operacao"] = operacao;
    doc["id_integracao"] = "4711";
    doc["dados"] = nlohmann::ordered_json::array({{{"descricao", "Recepção de suínos"}, {"peso", 1250.5}}});
    return doc;
  }

  // The message RequestJson raises for the document, "no error" when none.
  std::string ErroDoEnvio() {
    // A new connection per call, so a handler or settings file put in place just before takes
    // effect. Only rtl::Exception is turned into text; another exception type would leave the
    // method and fail the test.
    TConexao conexao(Opcoes());
    int status = 0;
    try {
      conexao.RequestJson(kApi, "I", kServico, "4711", Documento(), status, "I", "N");
    } catch (const rtl::Exception& e) {
      return e.what();
    }
    return "no error";
  }

  // GoogleTest builds a new fixture for each test, so Requests() starts empty every time. Being a
  // member, the server already listens when SetUp asks for its URL.
  HttpsServer servidor;

 private:
  std::string settings_dir_;
};

// ---------------------------------------------------------------------------
// The roads of RequestJson, each with its result, raised message and rows.

TEST_F(ConexaoTest, EachRoadOfTheAnswerGivesItsResultItsErrorAndItsLogRows) {
  // Its certificate is not signed by the CA that Opcoes() hands over, so the last case must fail
  // in the TLS handshake. The refused address points to a port where nobody listens and must fail
  // earlier, at the connect.
  HttpsServer falso({}, ServerCertificate::Rogue);
  const std::string recusada = "https://127.0.0.1:" + std::to_string(net::testing::RefusedPort()) + "/webhooks";
  // Stands for the error object of whatever message was raised.
  const std::string kObjetoDoErro = "<error object of the raised message>";

  // An expected log row, reduced to the columns that differ between the roads. The columns that
  // are equal in every case are checked in the loop below.
  struct Linha {
    const char* situacao;
    std::string json_retorno;
    std::string mensagem;
    int resolve;
  };
  struct Caso {
    const char* nome;
    std::optional<ServerReply> resposta;  // none: no server answers
    std::string url;                      // "" the test server's
    const char* modo;                     // AJsonRetorno
    std::string resultado;                // when nothing is raised
    std::optional<std::string> erro;      // the message raised; "" any
    int status;                           // AStatusCode afterwards; -7 untouched
    std::vector<Linha> linhas;
  };
  // Two cases answer with the member "mensagem" and still expect this text with "message" in the
  // log, and one of them also as the result. The word therefore has to be replaced before the
  // answer is logged, read or returned.
  const std::string ok_message = R"({"status":"OK","message":"Recebimento 4711 gravado"})";
  const std::string rejeitada = R"({"status":"ERRO","message":"Produto 12 sem cadastro"})";
  // Has no status member, yet the word "status" occurs inside a value. That is enough for the
  // check on the two words, which looks at the text; the object is then read, found to have no
  // status, and returned whole.
  const std::string sem_status = R"({"message":"gravado","detalhe":"status ignorado"})";
  // Two rows mean the failure was found only after the HTTP 200 had been logged: first a concluded
  // row, then a pending one for the raised error. "<html>pronto</html>" lacks both words and fails
  // before the first row, so it leaves one. "status: message" passes the word check, is logged as
  // concluded, and only then turns out to be no JSON object. For 403 and 500 the body is the
  // result, but the row's texts stay empty.
  const Caso casos[] = {
      {"OK with mensagem, answer mode N",
       JsonReply(200, R"({"status":"OK","mensagem":"Recebimento 4711 gravado"})"),
       "", "N", "OK", std::nullopt, 200,
       {{"Integração Concluida", ok_message, ok_message, 0}}},
      {"OK, any other answer mode returns the whole answer",
       JsonReply(200, R"({"status":"OK","mensagem":"Recebimento 4711 gravado"})"),
       "", "S", ok_message, std::nullopt, 200,
       {{"Integração Concluida", ok_message, ok_message, 0}}},
      {"an object without status returns the answer",
       JsonReply(200, sem_status), "", "N", sem_status, std::nullopt, 200,
       {{"Integração Concluida", sem_status, sem_status, 0}}},
      {"status other than OK is logged twice and raises its message",
       JsonReply(200, rejeitada), "", "N", "", std::string("Produto 12 sem cadastro"), 200,
       {{"Integração Concluida", rejeitada, rejeitada, 0},
        {"Integração Pendente (Cliente)", TConexao::RetornaJsonErro("Produto 12 sem cadastro"),
         TConexao::RetornaJsonErro("Produto 12 sem cadastro"), 1}}},
      {"not JSON raises the fixed message, classified as 404",
       ServerReply{200, "", {{"Content-Type", "text/html"}}, "<html>pronto</html>"},
       "", "N", "", std::string(kForaDoPadrao), 200,
       {{"Integração Pendente (Cliente)", "<html>pronto</html>", kForaDoPadrao, 1}}},
      {"both words but no object behind them",
       ServerReply{200, "", {}, "status: message"}, "", "N", "", std::string(kForaDoPadrao), 200,
       {{"Integração Concluida", "status: message", "status: message", 0},
        {"Integração Pendente (Cliente)", "status: message", kForaDoPadrao, 1}}},
      {"403 with an empty body",
       ServerReply{403, "", {}, ""}, "", "N", TConexao::RetornaJsonErro("403 : Permissão negada"), std::nullopt,
       403, {{"Integração Pendente (Cliente)", "", "", 1}}},
      {"403 with a body returns the body",
       ServerReply{403, "", {}, "usuario sem acesso"}, "", "N", "usuario sem acesso", std::nullopt, 403,
       {{"Integração Pendente (Cliente)", "", "", 1}}},
      {"500 returns the body and raises nothing",
       ServerReply{500, "", {}, "falha no banco"}, "", "N", "falha no banco", std::nullopt, 500,
       {{"Integração Pendente (Servidor)", "", "", 1}}},
      {"a refused port",
       std::nullopt, recusada, "N", "", std::string("Socket Error # 10061\r\nConnection refused."), -7,
       {{"Conexão Recusada (Servidor não está online)", kObjetoDoErro, kObjetoDoErro, 1}}},
      {"a certificate our CA did not sign",
       std::nullopt, falso.Url("/webhooks"), "N", "", std::string(), -7,
       {{"Integração Pendente (Cliente)", kObjetoDoErro, kObjetoDoErro, 1}}},
  };

  const nlohmann::ordered_json doc = Documento();
  // The header carries the password in Base64, which a search for the plain password would miss,
  // so the rows are searched for this form too.
  const std::string credencial = Base64(std::string(kUsuario) + ":" + kSenha);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The cases share one key, and a pending row left by one case would be resolved by the next
    // success, besides spoiling the row count.
    Exec("DELETE FROM morvo_mat.integracao_log");
    SetUrl(caso.url.empty() ? servidor.Url("/webhooks/") : caso.url);
    // The server's list of requests grows over the whole loop, so a case is judged by the
    // difference and not by the total.
    const size_t pedidos_antes = servidor.Requests().size();
    if (caso.resposta) {
      const ServerReply resposta = *caso.resposta;
      servidor.SetHandler([resposta](const ServerRequest&) { return resposta; });
    }

    TConexao conexao(Opcoes());
    // -7 is neither an HTTP status nor a socket error, so finding it afterwards proves that
    // RequestJson did not touch the variable because no answer came.
    int status = -7;
    std::string resultado;
    std::string erro;
    bool levantou = false;
    try {
      resultado = conexao.RequestJson(kApi, "I", kServico, "4711", doc, status, "I", caso.modo);
    } catch (const rtl::Exception& e) {
      levantou = true;
      erro = e.Message();
    }

    EXPECT_EQ(levantou, caso.erro.has_value()) << erro;
    // An empty expected text means that something must be raised but its wording is not fixed. The
    // rogue certificate uses this, since the message is not one the test states itself.
    if (caso.erro && !caso.erro->empty()) {
      EXPECT_EQ(erro, *caso.erro);
    }
    if (!caso.erro) {
      EXPECT_EQ(resultado, caso.resultado);
    }
    EXPECT_EQ(status, caso.status);
    // One request per send, with no silent second try, and none at all for the two cases whose URL
    // leads elsewhere.
    EXPECT_EQ(servidor.Requests().size() - pedidos_antes, caso.resposta ? 1u : 0u);

    const std::vector<LinhaLog> log = Log();
    // ASSERT and not EXPECT, because the loop below reads caso.linhas with the index of the log
    // row; with unequal sizes it would run past the end.
    ASSERT_EQ(log.size(), caso.linhas.size());
    for (size_t i = 0; i < log.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i + 1));
      const Linha& esperada = caso.linhas[i];
      // Built from the message actually caught, so the certificate case can demand that the row
      // holds exactly the error that was raised without knowing its text beforehand.
      const std::string objeto = TConexao::RetornaJsonErro(erro);
      EXPECT_EQ(log[i].situacao, esperada.situacao);
      EXPECT_EQ(log[i].json_retorno, esperada.json_retorno == kObjetoDoErro ? objeto : esperada.json_retorno);
      EXPECT_EQ(log[i].mensagem, esperada.mensagem == kObjetoDoErro ? objeto : esperada.mensagem);
      EXPECT_EQ(log[i].resolve, esperada.resolve);
      EXPECT_EQ(log[i].id_recurso, 10);
      EXPECT_EQ(log[i].identificador, "INCLUSÃO");
      EXPECT_EQ(log[i].chave, "4711");
      EXPECT_EQ(log[i].json_envio, doc.dump());
      // The fixture's clock stands still until a test advances it, so the time written to the row
      // is known to the second.
      EXPECT_EQ(log[i].timestamp, "01/03/2024 08:00:00");
      EXPECT_EQ(log[i].id_resolve, "");
      // The API's password goes nowhere but the Authorization header.
      for (const std::string* text : {&log[i].json_envio, &log[i].json_retorno, &log[i].mensagem}) {
        EXPECT_THAT(*text, Not(HasSubstr(kSenha)));
        EXPECT_THAT(*text, Not(HasSubstr(credencial)));
      }
    }
    EXPECT_THAT(erro, Not(HasSubstr(kSenha)));
    EXPECT_THAT(resultado, Not(HasSubstr(kSenha)));
  }
}

// The base URL loses at most one trailing slash before "/" and the service are added. "/webhooks/"
// and "/webhooks" both give "/webhooks/RecebimentoProdutos", while "/webhooks//" keeps one slash
// and gives "/webhooks//RecebimentoProdutos".
TEST_F(ConexaoTest, TheRequestCarriesTheDocumentToTheUrlWithOneSlashAndTheFixedHeaders) {
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  struct Caso {
    const char* url;  // after the server's address
    const char* operacao;
    const char* metodo;
    const char* caminho;
  };
  const Caso casos[] = {
      {"/webhooks/", "I", "POST", "/webhooks/RecebimentoProdutos"},
      {"/webhooks", "I", "POST", "/webhooks/RecebimentoProdutos"},
      {"/webhooks//", "I", "POST", "/webhooks//RecebimentoProdutos"},  // one slash only is dropped
      {"/webhooks/", "U", "PUT", "/webhooks/RecebimentoProdutos"},
      {"/webhooks/", "D", "DELETE", "/webhooks/RecebimentoProdutos"},
  };
  const nlohmann::ordered_json doc = Documento();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.url) + " " + caso.operacao);
    SetUrl(servidor.Url(caso.url));
    TConexao conexao(Opcoes());
    int status = 0;
    EXPECT_EQ(conexao.RequestJson(kApi, caso.operacao, kServico, "4711", doc, status, "I", "N"), "OK");
    EXPECT_EQ(status, 200);
    const ServerRequest pedido = servidor.Requests().back();
    EXPECT_EQ(pedido.method, caso.metodo);
    EXPECT_EQ(pedido.path, caso.caminho);
    EXPECT_EQ(pedido.body, doc.dump());
    EXPECT_THAT(pedido.body, HasSubstr("Recepção de suínos"));  // UTF-8 as it stands
    EXPECT_EQ(pedido.Header("Authorization"), "Basic " + Base64(std::string(kUsuario) + ":" + kSenha));
    EXPECT_EQ(pedido.Header("Content-Type"), "application/json");
    EXPECT_EQ(pedido.Header("Content-Encoding"), "UTF-8");
    EXPECT_EQ(pedido.Header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(pedido.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  }
}

TEST_F(ConexaoTest, TheLogTakesTheKindOfTheLogOperationNotOfTheSentOne) {
  // Shipping reverses with "D" in the log while it posts with "I".
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  TConexao conexao(Opcoes());
  int status = 0;
  // Three arguments disagree on purpose: "I" chooses POST, "D" chooses the kind written to the
  // log, and the key "9" differs from the id inside the document. The outcome shows which argument
  // feeds which place.
  EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "9", Documento("delete"), status, "D", "N"), "OK");
  EXPECT_EQ(servidor.Requests().back().method, "POST");
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].identificador, "EXCLUSÃO");
}

// RetornaMetodoHttp gives "" for "X", so there is nothing to send with. The call still ends like
// an answer without the expected words: the fixed message is raised, one pending row is written,
// and the status code is left alone.
TEST_F(ConexaoTest, AnOperationOtherThanIUDSendsNothingAndIsOutOfThePattern) {
  TConexao conexao(Opcoes());
  int status = -7;
  try {
    conexao.RequestJson(kApi, "X", kServico, "4711", Documento(), status, "I", "N");
    FAIL() << "nothing raised";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), kForaDoPadrao);
  }
  EXPECT_TRUE(servidor.Requests().empty());
  EXPECT_EQ(status, -7);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].situacao, "Integração Pendente (Cliente)");
}

// This road returns instead of raising, so a caller has to look into the result to notice it. A
// missing API row and a row whose URL is null are treated alike, and the status code keeps its old
// value.
TEST_F(ConexaoTest, WithoutAUrlNothingIsSentOrLoggedAndTheErrorObjectIsTheResult) {
  struct Caso {
    const char* nome;
    const char* api;
  };
  for (const Caso& caso : {Caso{"no such API", "OutraApi"}, Caso{"an API without URL", "OutraSemUrl"}}) {
    SCOPED_TRACE(caso.nome);
    TConexao conexao(Opcoes());
    int status = -7;
    EXPECT_EQ(conexao.RequestJson(caso.api, "I", "romaneio", "1", Documento(), status, "I", "N"),
              R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})");
    EXPECT_EQ(status, -7);
  }
  EXPECT_TRUE(servidor.Requests().empty());
  EXPECT_TRUE(Log().empty());
}

// A plain-HTTP address: the error names the API and the resource, one failed
// row is logged, and nothing reaches the address.
TEST_F(ConexaoTest, AnAddressThatIsNotHttpsSendsNothingAndIsLoggedAsFailed) {
  // A bare listener stands in for the plain address. Port 0 from the zeroed structure lets the
  // kernel choose a free one, which getsockname then reports. The socket has to listen, since
  // otherwise a wrongly made connection would be refused and leave no trace, and it must not
  // block, so that the accept at the end returns at once.
  const int escuta = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(escuta, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tamanho = sizeof endereco;
  ASSERT_EQ(bind(escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
  ASSERT_EQ(listen(escuta, 4), 0);
  ASSERT_EQ(getsockname(escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho), 0);
  const std::string erro =
      "O endereço da API QuorvineWebhooks para o recurso RecebimentoProdutos não é HTTPS: nada foi enviado.";
  // Upper case "HTTP" checks that the scheme is judged without regard to case, and "ftp" that the
  // rule asks for https and does not merely exclude http.
  for (const char* esquema : {"http", "HTTP", "ftp"}) {
    SCOPED_TRACE(esquema);
    Exec("DELETE FROM morvo_mat.integracao_log");
    SetUrl(fmt::format("{}://127.0.0.1:{}/webhooks", esquema, ntohs(endereco.sin_port)));
    TConexao conexao(Opcoes());
    int status = -7;
    try {
      conexao.RequestJson(kApi, "I", kServico, "4711", Documento(), status, "I", "N");
      ADD_FAILURE() << "sent";
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), erro);
    }
    EXPECT_EQ(status, -7);
    const std::vector<LinhaLog> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].id_recurso, 10);
    EXPECT_EQ(log[0].situacao, "Integração Pendente (Cliente)");
    EXPECT_EQ(log[0].json_retorno, TConexao::RetornaJsonErro(erro));
    EXPECT_EQ(log[0].resolve, 1);
    EXPECT_EQ(log[0].json_retorno.find(kSenha), std::string::npos);
  }
  // A connection made during one of the three rounds would still wait in the listen queue, so a
  // single accept after the loop covers them all. On a non-blocking socket an empty queue gives -1
  // immediately.
  EXPECT_LT(accept(escuta, nullptr, nullptr), 0) << "a connection reached the plain address";
  close(escuta);
}

// The log finds its resource by the service as text: "_" stands for itself.
TEST_F(ConexaoTest, AServiceWithAnUnderscoreMatchesNoOtherService) {
  // As a LIKE pattern "Romaneio_V1" would match the path "RomaneioXV1", because "_" stands for any
  // one character there. The row's name does equal the service sent, so the empty log also shows
  // that the log goes by the service path and not by the name.
  Exec("INSERT INTO morvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,\n"
       "  stored_procedure) VALUES (12, 1, 'Romaneio_V1', 'RomaneioXV1')");
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  TConexao conexao(Opcoes());
  int status = 0;
  EXPECT_EQ(conexao.RequestJson(kApi, "I", "Romaneio_V1", "1", Documento(), status, "I", "N"), "OK");
  ASSERT_EQ(servidor.Requests().size(), 1u);
  EXPECT_TRUE(Log().empty());  // RomaneioXV1 is another service
}

// A service nobody registered is no obstacle to sending: the path is built from the argument
// itself. The only consequence is that no row is written, and nothing is raised about it.
TEST_F(ConexaoTest, WithoutAResourceRowTheSendGoesOnUnlogged) {
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  TConexao conexao(Opcoes());
  int status = 0;
  EXPECT_EQ(conexao.RequestJson(kApi, "I", "ServicoSemRecurso", "1", Documento(), status, "I", "N"), "OK");
  ASSERT_EQ(servidor.Requests().size(), 1u);
  EXPECT_EQ(servidor.Requests()[0].path, "/webhooks/ServicoSemRecurso");
  EXPECT_TRUE(Log().empty());
}

// ---------------------------------------------------------------------------
// The log and its resolution.

TEST_F(ConexaoTest, EveryCodeIsClassifiedByTheTable) {
  struct Caso {
    int codigo;
    const char* situacao;
    const char* ultima;
    int resolve;
  };
  // The values sit on the edges of the ranges: 200 to 299 is concluded, 300 to 414 pending on the
  // client's side, 500 to 511 pending on the server's side, and 10061 alone means refused.
  // Everything between or beyond, such as 415, 499 or 10060, is unknown but still has to be
  // resolved.
  const Caso casos[] = {
      {200, "Integração Concluida", "Integração OK", 0},
      {299, "Integração Concluida", "Integração OK", 0},
      {300, "Integração Pendente (Cliente)", "Integração com pendências", 1},
      {404, "Integração Pendente (Cliente)", "Integração com pendências", 1},
      {414, "Integração Pendente (Cliente)", "Integração com pendências", 1},
      {500, "Integração Pendente (Servidor)", "Integração com pendências", 1},
      {511, "Integração Pendente (Servidor)", "Integração com pendências", 1},
      {10061, "Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1},
      {199, "ERRO DESCONHECIDO", "Integração com pendências", 1},
      {415, "ERRO DESCONHECIDO", "Integração com pendências", 1},
      {499, "ERRO DESCONHECIDO", "Integração com pendências", 1},
      {512, "ERRO DESCONHECIDO", "Integração com pendências", 1},
      {10060, "ERRO DESCONHECIDO", "Integração com pendências", 1},
      {0, "ERRO DESCONHECIDO", "Integração com pendências", 1},
  };
  TConexao conexao(Opcoes());
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    // Needed for the check on the resource, not just for the count. The pointer and last status
    // move only when no earlier attempt with the same key is pending. With the row of code 300
    // still there, code 10061 would leave "Integração com pendências" in place of "Não Houve
    // Integração".
    Exec("DELETE FROM morvo_mat.integracao_log");
    conexao.GravaLogIntegracao(kServico, "POST", "", kApi, "", "corpo", "{}", "chave", caso.codigo);
    const std::vector<LinhaLog> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].situacao, caso.situacao);
    EXPECT_EQ(log[0].resolve, caso.resolve);
    EXPECT_EQ(Recurso(10), std::string("01/03/2024 08:00:00 ") + caso.ultima);
  }
}

TEST_F(ConexaoTest, TheIdentifierAndTheMessageOfALogRow) {
  struct Caso {
    const char* identificador;
    const char* metodo;
    const char* mensagem;
    const char* identificador_gravado;
    const char* mensagem_gravada;
  };
  // The kind of operation is appended to the identifier given, after a blank: "Doc 5" with PUT
  // becomes "Doc 5 ALTERAÇÃO", and an empty identifier leaves the kind alone without a leading
  // blank. The body becomes the message only when no message is given.
  const Caso casos[] = {
      {"", "POST", "", "INCLUSÃO", "corpo recebido"},
      {"Doc 5", "PUT", "", "Doc 5 ALTERAÇÃO", "corpo recebido"},
      {"", "DELETE", "outra mensagem", "EXCLUSÃO", "outra mensagem"},
  };
  TConexao conexao(Opcoes());
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.identificador_gravado);
    Exec("DELETE FROM morvo_mat.integracao_log");
    // Written in capitals while the table holds "expedicao/v2", so the path must be matched
    // without regard to case.
    conexao.GravaLogIntegracao("EXPEDICAO/V2", caso.metodo, caso.mensagem, kApi, caso.identificador,
                               "corpo recebido", "{\"a\":1}", "k1", 200);
    const std::vector<LinhaLog> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].id_recurso, 11) << "found through the resource's service path";
    EXPECT_EQ(log[0].identificador, caso.identificador_gravado);
    EXPECT_EQ(log[0].mensagem, caso.mensagem_gravada);
    EXPECT_EQ(log[0].json_retorno, "corpo recebido");
    EXPECT_EQ(log[0].json_envio, "{\"a\":1}");
  }
}

TEST_F(ConexaoTest, ASuccessAfterTwoFailuresResolvesBothAndLeavesThePointer) {
  int respostas = 0;
  servidor.SetHandler([&respostas](const ServerRequest&) {
    // The counter lives outside the handler because the three sends use three connections: answers
    // 1 and 2 are failures, answer 3 is the success.
    return ++respostas <= 2 ? ServerReply{500, "", {}, "fora do ar"}
                            : JsonReply(200, R"({"status":"OK","message":"ok"})");
  });
  // Pending attempts of another key and of another operation stay pending.
  TConexao outra(Opcoes());
  outra.GravaLogIntegracao(kServico, "POST", "", kApi, "", "x", "{}", "4712", 500);
  outra.GravaLogIntegracao(kServico, "DELETE", "", kApi, "", "x", "{}", "4711", 500);
  // The two rows written directly above have already moved the pointer. Clearing it makes the next
  // check prove that the first failure of key 4711 moved it again, since no earlier attempt with
  // that identifier and key was pending.
  Exec("UPDATE morvo_mat.integracao_recurso SET ponteiro_integracao = NULL, ultima_mensagem = NULL");

  const nlohmann::ordered_json doc = Documento();
  int status = 0;
  {
    TConexao conexao(Opcoes());
    EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "4711", doc, status, "I", "N"), "fora do ar");
  }
  EXPECT_EQ(Recurso(10), "01/03/2024 08:00:00 Integração com pendências") << "the first attempt moves the pointer";
  clock.Advance(60 * 1000);
  {
    TConexao conexao(Opcoes());
    EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "4711", doc, status, "I", "N"), "fora do ar");
  }
  clock.Advance(60 * 1000);
  {
    TConexao conexao(Opcoes());
    EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "4711", doc, status, "I", "N"), "OK");
  }

  const std::vector<LinhaLog> log = Log();
  ASSERT_EQ(log.size(), 5u);
  // The success is the fifth row, after the two written directly and the two failures. Its id is
  // what both resolved rows must refer to.
  const std::string sucesso = std::to_string(log[4].id);
  EXPECT_EQ(log[0].chave, "4712");
  EXPECT_EQ(log[0].resolve, 1);
  EXPECT_EQ(log[1].identificador, "EXCLUSÃO");
  EXPECT_EQ(log[1].resolve, 1);
  // Resolving changes only the flag and the reference. The situation text stays "Integração
  // Pendente (Servidor)", so code that looks for open attempts has to go by resolve_integracao and
  // not by the text.
  for (int i : {2, 3}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].situacao, "Integração Pendente (Servidor)");
    EXPECT_EQ(log[i].resolve, 0);
    EXPECT_EQ(log[i].id_resolve, sucesso);
  }
  EXPECT_EQ(log[3].timestamp, "01/03/2024 08:01:00");
  EXPECT_EQ(log[4].situacao, "Integração Concluida");
  EXPECT_EQ(log[4].resolve, 0);
  EXPECT_EQ(log[4].id_resolve, "");
  EXPECT_EQ(log[4].timestamp, "01/03/2024 08:02:00");
  // Still the time and status of the first failure. The second failure at 08:01 and the success at
  // 08:02 each found an earlier pending attempt, and in that case the resource row is left as it
  // is.
  EXPECT_EQ(Recurso(10), "01/03/2024 08:00:00 Integração com pendências");
}

TEST_F(ConexaoTest, AFirstAttemptThatSucceedsMovesThePointerToOk) {
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  // Ninety minutes after the fixture's 08:00, so the 09:30 expected below can only come from this
  // attempt.
  clock.Advance(90 * 60 * 1000);
  TConexao conexao(Opcoes());
  int status = 0;
  EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "4711", Documento(), status, "I", "N"), "OK");
  EXPECT_EQ(Recurso(10), "01/03/2024 09:30:00 Integração OK");
  EXPECT_EQ(Recurso(11), "") << "other resources keep theirs";
}

// An answer too long, or one that never ends, stops at the limit: the error
// says so, one failed row is logged, and no more than the limit was kept (a
// client that read on would have met the end of the 64 MiB and called the
// text out of the pattern instead).
TEST_F(ConexaoTest, AnAnswerPastTheLimitEndsTheRequestAtTheLimit) {
  struct Caso {
    const char* nome;
    long long filler;
  };
  const Caso casos[] = {{"64 MiB", 64LL * 1024 * 1024}, {"never ends", -1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM morvo_mat.integracao_log");
    // The reply opens a JSON object that carries both expected words and then pours filler into
    // the open string. A client that merely cut the text at the limit would report an answer out
    // of the pattern, which is a different message from the one expected here.
    servidor.SetHandler([&c](const ServerRequest&) {
      ServerReply r = JsonReply(200, R"({"status":"OK","message":")");
      r.filler_bytes = c.filler;
      return r;
    });
    EXPECT_EQ(ErroDoEnvio(), "The answer is larger than 1048576 bytes; it was not read to its end");
    const std::vector<LinhaLog> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].situacao, "Integração Pendente (Cliente)");
    EXPECT_EQ(log[0].resolve, 1);
    EXPECT_THAT(log[0].json_retorno, HasSubstr("larger than 1048576 bytes"));
  }
  // The limit is a setting.
  Settings("[database]\nROLE_PASSWORD=" + RolePassword() + "\n[webhooks]\nMAX_ANSWER_BYTES=40\n");
  // This answer is 64 bytes long and the limit just set is 40. The role password has to be in that
  // settings file as well, because the connection needs it to enable its role before it can send
  // anything.
  servidor.SetHandler([](const ServerRequest&) {
    return JsonReply(200, R"({"status":"OK","message":"uma resposta mais longa que o limite"})");
  });
  EXPECT_EQ(ErroDoEnvio(), "The answer is larger than 40 bytes; it was not read to its end");
}

TEST_F(ConexaoTest, AnAnswerThatIsNotUtf8IsOutOfThePattern) {
  servidor.SetHandler(
      [](const ServerRequest&) { return JsonReply(200, "{\"status\":\"OK\",\"message\":\"\xff\xfe\"}"); });
  EXPECT_THAT(ErroDoEnvio(), HasSubstr("Atenção Json fora do padrão esperado"));
  const std::vector<LinhaLog> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].situacao, "Integração Pendente (Cliente)");
  // The two invalid bytes are stored as two U+FFFD characters, so the text fits a UTF-8 column.
  // Both words are present and yet there is only one row, which means the encoding is checked
  // before the answer is logged as concluded.
  EXPECT_EQ(log[0].json_retorno, "{\"status\":\"OK\",\"message\":\"\xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

// The row of a success cannot be written: nothing points to an id that was
// never written, no row makes the delivered document look unsent, and the
// operator reads that it was delivered and only the log failed.
TEST_F(ConexaoTest, ASuccessWhoseLogRowFailsIsNeverLoggedAsPending) {
  int respostas = 0;
  servidor.SetHandler([&respostas](const ServerRequest&) {
    return ++respostas <= 1 ? ServerReply{500, "", {}, "fora do ar"}
                            : JsonReply(200, R"({"status":"OK","message":"ok"})");
  });
  const nlohmann::ordered_json doc = Documento();
  int status = 0;
  {
    TConexao conexao(Opcoes());
    EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "4711", doc, status, "I", "N"), "fora do ar");
  }
  // The trigger refuses only concluded rows and lets pending ones through. If the connection fell
  // back to writing the delivered document as pending, that row would therefore be stored and the
  // count below would show it.
  Exec(R"(
    CREATE FUNCTION morvo_mat.recusa_log() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
      IF NEW.situacao = 'Integração Concluida' THEN RAISE EXCEPTION 'disco cheio'; END IF;
      RETURN NEW;
    END $$;
    CREATE TRIGGER recusa_log BEFORE INSERT ON morvo_mat.integracao_log
      FOR EACH ROW EXECUTE FUNCTION morvo_mat.recusa_log();)");
  driver->ExpectMessage(ui::MsgDlgType::Warning,
                        "O documento 4711 foi entregue ao serviço QuorvineWebhooks, mas não foi possível gravar o log "
                        "da integração: não o envie de novo.");
  {
    TConexao conexao(Opcoes());
    // The lost row does not change what the sender gets: the service took the document, so the
    // result is "OK" and the code 200. Raising here could lead the sender to post the same
    // document twice.
    EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "4711", doc, status, "I", "N"), "OK");
    EXPECT_EQ(status, 200);
  }
  driver->Finish();
  // Counts rows that refer to a resolving attempt which does not exist. The earlier failure must
  // not be marked as resolved by an id whose own row was refused, so the resolution and the insert
  // have to stand or fall together.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_mat.integracao_log l WHERE l.id_resolve_integracao IS NOT NULL "
                   "AND NOT EXISTS (SELECT 1 FROM morvo_mat.integracao_log r "
                   "WHERE r.id_integracao_log = l.id_resolve_integracao)"),
            "0");
  const std::vector<LinhaLog> log = Log();
  ASSERT_EQ(log.size(), 1u) << "no row for the delivery that could not be logged";
  EXPECT_EQ(log[0].situacao, "Integração Pendente (Servidor)");

  // A document the service refused stays pending, its first row lost or not.
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"Erro","message":"recusado"})"); });
  // HTTP 200 makes the first row a concluded one, which the trigger refuses, and that failure is
  // what gets raised instead of "recusado". The pending row for the error passes the trigger and
  // becomes the second row of the log.
  EXPECT_EQ(ErroDoEnvio(), "Não foi possível gravar o log da integração.");
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[1].situacao, "Integração Pendente (Cliente)");
}

// The shared session is lost while the document is on its way: the row of
// what reached the service is written all the same, on the own session.
TEST_F(ConexaoTest, ASharedSessionLostDuringThePostLeavesTheRowOfTheDelivery) {
  const int compartilhada = PQbackendPID(handle.get());
  servidor.SetHandler([&](const ServerRequest&) {
    // Runs inside the handler, when the request has arrived and the answer has not yet gone out.
    // The second argument makes PostgreSQL wait up to 5000 ms for the session to end, so it is
    // gone before the client reads "OK".
    Exec(fmt::format("SELECT pg_terminate_backend({}, 5000)", compartilhada));
    return JsonReply(200, R"({"status":"OK","message":"ok"})");
  });
  TConexao conexao(Opcoes());
  int status = 0;
  EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "4711", Documento(), status, "I", "N"), "OK");
  EXPECT_EQ(status, 200);
  ASSERT_EQ(Scalar(fmt::format("SELECT count(*) FROM pg_stat_activity WHERE pid = {}", compartilhada)), "0");
  const std::vector<LinhaLog> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].situacao, "Integração Concluida");
  EXPECT_EQ(log[0].resolve, 0);
  EXPECT_EQ(log[0].chave, "4711");
}

// ---------------------------------------------------------------------------
// The own session.

TEST_F(ConexaoTest, TheOwnSessionHasTheRoleAndItsRowsOutliveTheSharedRollback) {
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  TConexao conexao(Opcoes());
  ASSERT_TRUE(conexao.Conexao.Connected());
  // Different server processes mean different sessions, and without that the rollback further down
  // would take the log row with it.
  EXPECT_NE(PQbackendPID(conexao.Conexao.Handle()), PQbackendPID(handle.get()));
  {
    data::Query q(conexao.Conexao);
    q.SQL().SetText("SELECT CURRENT_USER U, USER S FROM DUAL");
    q.Open();
    // SET ROLE changes CURRENT_USER but not the login, so the two names differ only when
    // ConexaoAfterConnect has run on this session.
    EXPECT_EQ(q.FieldByName("U").AsString(), "MORVO_USER");
    EXPECT_EQ(q.FieldByName("S").AsString(), "MORVO_TESTE");
  }

  data::Database& compartilhada = Database1();
  // The row 99 gives the shared transaction something to lose. Its absence after the rollback
  // proves that the rollback took effect, which makes the surviving log row meaningful.
  compartilhada.StartTransaction();
  {
    data::Query q(compartilhada);
    q.SQL().SetText(
        "INSERT INTO MORVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO)\n"
        "VALUES (99, 1, 'Temporario')");
    q.ExecSQL();
  }
  int status = 0;
  EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "4711", Documento(), status, "I", "N"), "OK");
  compartilhada.Rollback();

  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_mat.integracao_recurso WHERE id_integracao_recurso = 99"), "0");
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].situacao, "Integração Concluida");
  EXPECT_EQ(Recurso(10), "01/03/2024 08:00:00 Integração OK");
}

TEST_F(ConexaoTest, ALostOwnConnectionIsOpenedAgain) {
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  TConexao conexao(Opcoes());
  const int antes = PQbackendPID(conexao.Conexao.Handle());
  // Ends the own session behind the object's back. The object learns of it only at the next
  // statement, inside RequestJson, and has to connect and enable the role again there without the
  // caller noticing.
  Exec(fmt::format("SELECT pg_terminate_backend({}, 5000)", antes));
  int status = 0;
  EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "4711", Documento(), status, "I", "N"), "OK");
  EXPECT_NE(PQbackendPID(conexao.Conexao.Handle()), antes);
  EXPECT_EQ(Log().size(), 1u);
}

TEST_F(ConexaoTest, AFailedConnectionAtCreationGoesToTheErrorWindowAndTheObjectLivesOn) {
  // The role password setting is wrong: the connection is dropped.
  Settings("[database]\nROLE_PASSWORD=ERRADA1234\n");
  std::string exibida;
  // Registered before the object is created, because the constructor itself connects and the error
  // window opens within it. The handler reads the text first and then closes the window with
  // Enter.
  driver->OnForm("F_Erro", [&](ui::Operator& op) {
    exibida = op.Find<ui::Memo>("Memo1").Text();
    op.Press(ui::VK_RETURN);
  });
  {
    TConexao conexao(Opcoes());
    driver->Finish();
    EXPECT_EQ(exibida, "missing or invalid password for role 'MORVO_USER'");
    EXPECT_FALSE(conexao.Conexao.Connected());
  }

  // The login is refused: the database's own error, and again on use.
  Settings("[database]\nROLE_PASSWORD=" + RolePassword() + "\n");
  std::vector<std::string> erros;
  // From here on the errors are collected in a list and no window opens, so the test can count
  // them.
  core::App().OnException = [&erros](ui::Component*, const std::exception& e) { erros.push_back(e.what()); };
  // The shared session stays logged in through its existing handle while its PASSWORD parameter
  // becomes wrong. TConexao copies the parameters, so only its own login is refused.
  Database1().SetHandle(nullptr);
  Database1().Params().SetValue("PASSWORD", "SenhaErrada77");
  Database1().SetHandle(handle.get());
  TConexao conexao(Opcoes());
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_THAT(erros[0], HasSubstr("password authentication failed"));
  EXPECT_THAT(erros[0], Not(HasSubstr("SenhaErrada77")));
  EXPECT_FALSE(conexao.Conexao.Connected());
  EXPECT_TRUE(conexao.RecursoHabilitado(kApi, kServico)) << "the shared session still answers";
  int status = -7;
  // The address of the API is read on the own session, so the send fails before there is anywhere
  // to post to. The empty request list confirms it.
  EXPECT_THROW(conexao.RequestJson(kApi, "I", kServico, "4711", Documento(), status, "I", "N"),
               rtl::EDatabaseError);
  EXPECT_TRUE(servidor.Requests().empty());
}

TEST_F(ConexaoTest, TheCaComesFromTheSettingsFileWhenNotGivenAndVerificationStaysOn) {
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  int status = 0;
  Settings("[database]\nROLE_PASSWORD=" + RolePassword() + "\n[webhooks]\nCA_BUNDLE=" + servidor.CaFile() + "\n");
  {
    // Built without options, so the CA path has to come from the settings file just written. An
    // arquivo_ca in the options would take precedence and hide the setting.
    TConexao conexao;
    EXPECT_EQ(conexao.RequestJson(kApi, "I", kServico, "4711", Documento(), status, "I", "N"), "OK");
  }
  // Without it only the system's store is trusted, which knows nothing of the test CA.
  Settings("[database]\nROLE_PASSWORD=" + RolePassword() + "\n");
  {
    TConexao conexao;
    EXPECT_THROW(conexao.RequestJson(kApi, "I", kServico, "4711", Documento(), status, "I", "N"), rtl::Exception);
  }
  // Only the first send counts. The second ended in the handshake, before a request with the
  // credentials in its header could be transmitted.
  EXPECT_EQ(servidor.Requests().size(), 1u);
}

// ---------------------------------------------------------------------------
// The lookups on the shared session and the plain routines.

TEST_F(ConexaoTest, ResourceLookupsOnTheSharedSession) {
  TConexao conexao(Opcoes());
  struct Habilitado {
    const char* api;
    const char* recurso;
    bool esperado;
  };
  // The API may be given by a part of its name, but the resource must match in full. Quotes, "%"
  // and "_" are ordinary characters in both, so a text that would be a condition in SQL simply
  // names no resource.
  const Habilitado habilitados[] = {
      {"QuorvineWebhooks", "RecebimentoProdutos", true},
      {"quorvinewebhooks", "RECEBIMENTOPRODUTOS", true},
      {"Webhooks", "RecebimentoProdutos", true},  // the API's name contains it
      {"QuorvineWebhooksX", "RecebimentoProdutos", false},
      {"QuorvineWebhooks", "Recebimento", false},  // the resource's name must be equal
      {"OutraSemUrl", "Romaneio", false},           // no URL
      {"QuorvineWebhooks", "Romaneio", false},      // another API's resource
      {"QuorvineWebhooks", "x' OR '1'='1", false},
      {"%", "RecebimentoProdutos", false},  // names are text, not patterns
      {"Quorvine_ebhooks", "RecebimentoProdutos", false},
  };
  for (const Habilitado& h : habilitados) {
    SCOPED_TRACE(std::string(h.api) + " " + h.recurso);
    EXPECT_EQ(conexao.RecursoHabilitado(h.api, h.recurso), h.esperado);
  }

  struct Nome {
    const char* api;
    const char* entrada;
    const char* servico;  // RetornaNomeServico
    const char* recurso;  // RetornaNomeRecurso
  };
  // Each entry goes through both lookups, once as a resource name and once as a service path, and
  // a miss returns the entry unchanged. "EXPEDICAO/V2" is no name and comes back as it is, but it
  // matches the path of resource 11 and gives "Expedicao". For the API without URL "Romaneio" does
  // not become "romaneio", so its resource is not considered.
  const Nome nomes[] = {
      {"QuorvineWebhooks", "Expedicao", "expedicao/v2", "Expedicao"},
      {"QuorvineWebhooks", "EXPEDICAO", "expedicao/v2", "EXPEDICAO"},
      {"QuorvineWebhooks", "EXPEDICAO/V2", "EXPEDICAO/V2", "Expedicao"},
      {"QuorvineWebhooks", "RecebimentoProdutos", "RecebimentoProdutos", "RecebimentoProdutos"},
      {"QuorvineWebhooks", "Nada", "Nada", "Nada"},
      {"OutraSemUrl", "Romaneio", "Romaneio", "Romaneio"},
      {"Quorvine%", "Expedicao", "Expedicao", "Expedicao"},
  };
  for (const Nome& n : nomes) {
    SCOPED_TRACE(std::string(n.api) + " " + n.entrada);
    EXPECT_EQ(conexao.RetornaNomeServico(n.api, n.entrada), n.servico);
    EXPECT_EQ(conexao.RetornaNomeRecurso(n.api, n.entrada), n.recurso);
  }
}

TEST_F(ConexaoTest, ProximoSequencialReadsTheSequenceOrSaysItDoesNotExist) {
  TConexao conexao(Opcoes());
  // The starting value depends on what the database has already drawn, so only the step to the
  // next one is checked. The second call, with blanks and capitals, must reach the same sequence.
  const int64_t primeiro = conexao.ProximoSequencial("morvo_mat.sq_integracao_log");
  EXPECT_EQ(conexao.ProximoSequencial(" MORVO_MAT.SQ_INTEGRACAO_LOG "), primeiro + 1);
  struct Caso {
    const char* nome;
    const char* mensagem;
  };
  // A table instead of a sequence, a text with a second statement and an empty name get the same
  // answer as an unknown name. The message repeats the name as given, hence the two blanks in a
  // row for the empty one.
  const Caso casos[] = {
      {"morvo_mat.sq_nao_existe", "Sequence morvo_mat.sq_nao_existe não existe!"},
      {"morvo_mat.integracao_log", "Sequence morvo_mat.integracao_log não existe!"},
      {"dual; DROP TABLE x", "Sequence dual; DROP TABLE x não existe!"},
      {"", "Sequence  não existe!"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    try {
      conexao.ProximoSequencial(caso.nome);
      ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), caso.mensagem);
    }
  }
}

// No fixture, because these routines are static and need neither database nor server. Only a
// capital first letter counts: "Inclui" is an insert, while "d" is not a delete. For "", "X" and
// "d" the two routines part ways, as the word falls back to "update" but the method stays empty,
// so such an operation cannot be sent.
TEST(ConexaoRotinas, OperationWordsAndMethodsByTheFirstLetter) {
  struct Caso {
    const char* entrada;
    const char* operacao;
    const char* metodo;
  };
  const Caso casos[] = {
      {"I", "insert", "POST"},   {"U", "update", "PUT"},  {"D", "delete", "DELETE"},
      {"Inclui", "insert", "POST"}, {"", "update", ""},  {"X", "update", ""},
      {"d", "update", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.entrada);
    EXPECT_EQ(TConexao::RetornaOperacao(caso.entrada), caso.operacao);
    EXPECT_EQ(TConexao::RetornaMetodoHttp(caso.entrada), caso.metodo);
  }
  // The expected text is a raw literal, so its backslashes are real characters: quotes and line
  // ends in the message are escaped, not removed, and the result remains valid JSON on one line.
  EXPECT_EQ(TConexao::RetornaJsonErro("a \"b\"\r\n"), R"({"errorCode":"404","status":"Erro","message":"a \"b\"\r\n"})");
}

}  // namespace
