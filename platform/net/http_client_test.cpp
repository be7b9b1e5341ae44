/*
 * Checks HttpClient end to end against HTTPS test servers: what goes out on the wire, what comes
 * back in the Response, and which exception each kind of failure raises. The usual path is to
 * install a handler on the fixture's server, send through a client that trusts that server's CA,
 * then compare the Response and the requests the server recorded. The failure tests use a refused
 * port, a second server with another certificate, or one that stays silent.
 */
#include "platform/net/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "platform/net/errors.h"
#include "platform/net/json.h"
#include "platform/net/testing/https_server.h"

namespace net {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::HttpsServer;
using testing::JsonReply;
using testing::ServerCertificate;
using testing::ServerReply;
using testing::ServerRequest;

constexpr const char* kPassword = "Pw-7qZ!senha-da-api";

// Returns a marker text rather than failing, so that a bad header shows up in the caller's
// comparison.
std::string DecodeBase64(const std::string& text) {
  // Decoding writes three bytes for every four characters, so a buffer as long as the input is
  // always large enough.
  std::string out(text.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return "<not base64>";
  // EVP_DecodeBlock counts the padding as output bytes.
  const size_t padding = text.size() - text.find_last_not_of('=') - 1;
  // For "Zm9vYg==" the decoder reports 6 bytes and the padding is 2, which leaves the 4 bytes of
  // "foob".
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

// GoogleTest builds a new fixture for each test, so the server's list of recorded requests starts
// empty and tests may count it exactly.
class HttpClientTest : public ::testing::Test {
 protected:
  // Without the server's CA file the handshake would fail, as the system store does not know that
  // CA. The 10 s limit also ends a stuck request well before the default 60 s.
  HttpClient Client(const HttpsServer& server) {
    ClientOptions options;
    options.ca_bundle = server.CaFile();
    options.connect_timeout_ms = 5000;
    options.timeout_ms = 10000;
    return HttpClient(options);
  }

  // The server is used only to build the address; a test may replace url, headers or credentials
  // on the result before sending.
  Request Post(const HttpsServer& server, std::string path, std::string body) {
    Request request;
    request.method = Method::Post;
    request.url = server.Url(path);
    request.content_type = "application/json";
    request.body = std::move(body);
    return request;
  }

  HttpsServer server_;
};

TEST_F(HttpClientTest, PostsJsonAndReadsTheAnswer) {
  server_.SetHandler([](const ServerRequest&) {
    return JsonReply(200, R"({"status":"OK","mensagem":"Recebimento gravado às 10h"})");
  });
  // dump() throws on text that is not valid UTF-8, so the accented literals depend on this source
  // being saved and compiled as UTF-8.
  const Json document = {{"operacao", "insert"}, {"descricao", "Recepção de suínos"}};
  Request request = Post(server_, "/webhooks/RecebimentoProdutos", document.dump());
  request.headers = {{"Accept", "text/html,*/*;q=0.8"}, {"Content-Encoding", "UTF-8"}};

  // Starting from the fixture's options keeps the CA file and the timeouts; a fresh ClientOptions
  // would lose the trust in the test server.
  ClientOptions options = Client(server_).Options();
  options.user_agent = "Mozilla/3.0 (compatible; Indy Library)";
  const Response response = HttpClient(options).Send(request);

  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.status_line, "HTTP/1.1 200 OK");
  EXPECT_EQ(response.reason, "OK");
  EXPECT_TRUE(response.Ok());
  // The lower-case name is deliberate: header lookup has to ignore letter case.
  EXPECT_EQ(response.Header("content-type"), "application/json");
  const std::optional<Json> answer = TryParseJson(response.body);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ((*answer)["status"], "OK");
  EXPECT_EQ((*answer)["mensagem"], "Recebimento gravado às 10h");

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const ServerRequest& got = requests[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/webhooks/RecebimentoProdutos");
  EXPECT_EQ(got.Header("Content-Type"), "application/json");
  EXPECT_EQ(got.Header("Content-Encoding"), "UTF-8");
  EXPECT_EQ(got.Header("Accept"), "text/html,*/*;q=0.8");
  EXPECT_EQ(got.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  // BuildHeaders adds a bare "Expect:" line, which makes libcurl leave the header out instead of
  // asking for a 100 Continue on larger bodies.
  EXPECT_EQ(got.Header("Expect"), "");
  EXPECT_EQ(got.Header("Authorization"), "");
  // An empty optional never equals a document, so a body that is not JSON fails here as well as
  // one with other content.
  ASSERT_EQ(TryParseJson(got.body), document);
}

TEST_F(HttpClientTest, EachMethodSendsItsVerbAndBody) {
  struct Row {
    Method method;
    std::string body;
    const char* verb;
  };
  const Row rows[] = {
      {Method::Get, "", "GET"},
      {Method::Post, R"({"a":1})", "POST"},
      {Method::Put, R"({"a":2})", "PUT"},
      {Method::Delete, R"({"a":3})", "DELETE"},
      {Method::Post, "", "POST"},  // an empty body still goes out as Content-Length 0
  };
  for (const Row& row : rows) {
    // The parentheses matter: " " + row.body makes a std::string first, whereas row.verb + " "
    // would try to add two pointers and not compile.
    SCOPED_TRACE(row.verb + (" " + row.body));
    Request request;
    request.method = row.method;
    request.url = server_.Url("/recurso?id=7");
    request.body = row.body;
    EXPECT_EQ(Client(server_).Send(request).status, 200);

    // The server is shared by all rows and its list keeps growing, so the last entry is the one
    // this row sent.
    const ServerRequest got = server_.Requests().back();
    EXPECT_EQ(got.method, row.verb);
    EXPECT_EQ(got.path, "/recurso?id=7");
    EXPECT_EQ(got.body, row.body);
    if (row.method != Method::Get) {
      // For {"a":1} this expects "7"; for the empty POST it expects "0", so the header must be
      // present even without a body.
      EXPECT_EQ(got.Header("Content-Length"), std::to_string(row.body.size()));
      EXPECT_EQ(got.Header("Content-Type"), "") << "no form type made up for the body";
    }
  }
}

TEST_F(HttpClientTest, BasicAuthenticationGoesInTheFirstRequest) {
  Request request = Post(server_, "/x", "{}");
  request.basic_auth = BasicAuth{"integracao", kPassword};
  EXPECT_EQ(Client(server_).Send(request).status, 200);

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u) << "no round trip for a challenge";
  const std::string header = requests[0].Header("Authorization");
  ASSERT_THAT(header, ::testing::StartsWith("Basic "));
  // Skips the six characters of "Basic " and decodes the rest, which must be user, colon and
  // password.
  EXPECT_EQ(DecodeBase64(header.substr(6)), std::string("integracao:") + kPassword);
  EXPECT_THAT(requests[0].path, Not(HasSubstr(kPassword)));
}

TEST_F(HttpClientTest, ErrorStatusesComeBackWithTheirBody) {
  struct Row {
    int status;
    const char* content_type;
    std::string body;
    const char* status_line;
  };
  const Row rows[] = {
      {403, "", "", "HTTP/1.1 403 Forbidden"},
      {500, "application/json", R"({"status":"Erro","message":"falha no banco"})", "HTTP/1.1 500 Internal Server Error"},
      {404, "text/plain", "not here", "HTTP/1.1 404 Not Found"},
      {302, "", "", "HTTP/1.1 302 Found"},  // not followed
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status_line);
    // The row is captured by reference, which holds because the rows array outlives every Send
    // that can call this handler.
    server_.SetHandler([&row](const ServerRequest&) {
      ServerReply reply{row.status, "", {}, row.body};
      // Tests the first character: an empty content type begins with the terminating zero, so no
      // header is added.
      if (*row.content_type) reply.headers.emplace_back("Content-Type", row.content_type);
      // Following this address would give a failed connection or another answer instead of the 302
      // that the row expects.
      if (row.status == 302) reply.headers.emplace_back("Location", "https://127.0.0.1:1/elsewhere");
      return reply;
    });
    const Response response = Client(server_).Send(Post(server_, "/x", "{}"));
    EXPECT_EQ(response.status, row.status);
    EXPECT_EQ(response.status_line, row.status_line);
    EXPECT_EQ(response.body, row.body);
    EXPECT_FALSE(response.Ok());

    // RaiseForStatus starts at 400, so the 302 is neither Ok() nor an error to raise.
    if (row.status >= 400) {
      try {
        response.RaiseForStatus();
        ADD_FAILURE() << "no HttpError";
      } catch (const HttpError& e) {
        EXPECT_EQ(e.Status(), row.status);
        EXPECT_EQ(e.Message(), row.status_line);
        EXPECT_EQ(e.Body(), row.body);
      }
    } else {
      EXPECT_NO_THROW(response.RaiseForStatus());
    }
  }
  // One request for each of the four rows; a retry after an error status would raise the count.
  EXPECT_EQ(server_.Requests().size(), 4u);
}

TEST_F(HttpClientTest, NonJsonAnswerPassesThroughAsText) {
  const std::string page = "<html><body>Serviço em manutenção</body></html>";
  server_.SetHandler([&page](const ServerRequest&) {
    return ServerReply{200, "", {{"Content-Type", "text/html; charset=utf-8"}}, page};
  });
  const Response response = Client(server_).Send(Post(server_, "/x", "{}"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, page);
  EXPECT_EQ(response.Header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_FALSE(TryParseJson(response.body).has_value());
}

TEST_F(HttpClientTest, ABodyPastTheLimitStopsTheRequestThere) {
  struct Case {
    const char* name;
    std::string body;
    long long filler;
    bool refused;
  };
  // OnBody refuses a piece larger than the room left. With a limit of 1000, a body of 1000 bytes
  // fills the room exactly however it is split, while the 1001st byte no longer fits.
  const Case cases[] = {
      {"exactly the limit", std::string(1000, 'a'), 0, false},
      {"one byte more", std::string(1001, 'a'), 0, true},
      {"much more, written as it is taken", "", 50LL * 1024 * 1024, true},
      {"never ends", "", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.SetHandler([&c](const ServerRequest&) {
      ServerReply r{200, "", {}, c.body};
      r.filler_bytes = c.filler;
      return r;
    });
    HttpClient client = Client(server_);
    client.Options().max_body_bytes = 1000;
    if (!c.refused) {
      EXPECT_EQ(client.Send(Post(server_, "/x", "{}")).body, c.body);
      continue;
    }
    // If the limit did not act, the endless body would run into the 10 s timeout, whose
    // SocketError is not caught here and would fail the test.
    try {
      client.Send(Post(server_, "/x", "{}"));
      ADD_FAILURE() << "no error";
    } catch (const AnswerTooLarge& e) {
      EXPECT_STREQ(e.what(), "The answer is larger than 1000 bytes; it was not read to its end");
    }
  }
}

TEST_F(HttpClientTest, RefusedConnectionGivesSocketError10061) {
  Request request;
  request.method = Method::Post;
  request.url = "https://127.0.0.1:" + std::to_string(testing::RefusedPort()) + "/x";
  try {
    Client(server_).Send(request);
    FAIL() << "no error";
  } catch (const SocketError& e) {
    // The number must be Winsock's even where the system reports its own, such as errno 111 on
    // Linux.
    EXPECT_EQ(e.Code(), kSocketConnectionRefused);
    EXPECT_STREQ(e.what(), "Socket Error # 10061\r\nConnection refused.");
  }
}

TEST_F(HttpClientTest, CertificateTheClientDoesNotTrustIsRefused) {
  HttpsServer rogue({}, ServerCertificate::Rogue);
  struct Row {
    const char* name;
    std::string url;
    std::string ca_bundle;
  };
  const Row rows[] = {
      {"self-signed, not by our CA", rogue.Url("/x"), rogue.CaFile()},
      {"our CA unknown to the system store", server_.Url("/x"), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientOptions options;
    options.ca_bundle = row.ca_bundle;
    Request request;
    request.url = row.url;
    // EXPECT_THROW sees only the type, so the inner handler checks the message and then rethrows
    // the same exception for the macro to catch.
    EXPECT_THROW(
        {
          try {
            HttpClient(options).Send(request);
          } catch (const TlsError& e) {
            EXPECT_THAT(e.Message(), HasSubstr("certificate"));
            throw;
          }
        },
        TlsError);
  }
  // The handshake fails before any HTTP is sent, so neither server may have recorded a request.
  EXPECT_TRUE(rogue.Requests().empty());
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutWith10060) {
  testing::SilentServer silent;
  ClientOptions options;
  // Only the limit on the whole request is shortened; the connect limit stays at 15 s, so it is
  // the 200 ms that expire.
  options.timeout_ms = 200;
  Request request;
  request.method = Method::Post;
  request.url = silent.Url("/x");
  request.basic_auth = BasicAuth{"integracao", kPassword};
  try {
    HttpClient(options).Send(request);
    FAIL() << "no error";
  } catch (const SocketError& e) {
    EXPECT_EQ(e.Code(), kSocketTimedOut);
    EXPECT_STREQ(e.what(), "Socket Error # 10060\r\nConnection timed out.");
  }
}

TEST_F(HttpClientTest, PasswordAppearsInNoErrorText) {
  HttpsServer rogue({}, ServerCertificate::Rogue);
  server_.SetHandler([](const ServerRequest& r) {
    // A careless service that echoes what it got.
    return ServerReply{401, "", {}, "denied: " + r.Header("Authorization")};
  });
  struct Row {
    const char* name;
    std::string url;
    Headers headers;
  };
  // The rows fail at different stages: connecting, TLS, the answer's status, the header check
  // before sending, and address parsing. In the last one the password is part of the URL itself,
  // and "[::1" lacks its closing bracket.
  const Row rows[] = {
      {"refused", "https://127.0.0.1:" + std::to_string(testing::RefusedPort()) + "/x", {}},
      {"untrusted certificate", rogue.Url("/x"), {}},
      {"error status", server_.Url("/x"), {}},
      {"bad header", server_.Url("/x"), {{"X-Chave", "a\r\nX-Injected: 1"}}},
      {"bad address", std::string("https://integracao:") + kPassword + "@[::1/x", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Request request = Post(server_, "", "{}");
    request.url = row.url;
    request.headers = row.headers;
    request.basic_auth = BasicAuth{"integracao", kPassword};
    std::string text;
    try {
      // Send returns the 401 normally, so RaiseForStatus is needed to get an error. Its text is
      // the status line alone, which leaves out the echoed body.
      Client(server_).Send(request).RaiseForStatus();
    } catch (const std::exception& e) {
      text = e.what();
    }
    // Without this check a row that threw nothing would pass, since an empty text holds no
    // password either.
    EXPECT_FALSE(text.empty()) << "an error was expected";
    EXPECT_THAT(text, Not(HasSubstr(kPassword)));
  }
  // The line break never reached the server as a header of its own.
  for (const ServerRequest& r : server_.Requests()) EXPECT_EQ(r.Header("X-Injected"), "");
}

}  // namespace
}  // namespace net
