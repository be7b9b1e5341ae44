/*
 * Drives SoapClient end to end against HTTPS servers that the tests script, and checks both sides
 * of a call: the value or exception that reaches the caller and the requests the server noted. A
 * test sets the handler first, since it must be in place when Invoke connects, then builds a
 * client through the fixture's helper and makes the call. A client with a WSDL location sends a
 * GET before its POST, so a handler that serves both picks its reply by the request's method.
 */
#include "platform/net/soap_client.h"

#include <gtest/gtest.h>

#include "platform/net/errors.h"
#include "platform/net/soap_test_contract.h"
#include "platform/net/testing/https_server.h"

namespace net {
namespace {

using namespace net::testing;

// The out parameter total is 2 and the result 1.5, the two numbers the tests look for. The test of
// the limits cuts this text at "<m:total>", so that tag must stay spelled as it is.
const std::string kContaAnswer = TestEnvelope(
    "<m:ContaResponse xmlns:m=\"urn:teste-pedidos\"><m:total>2</m:total><m:return>1.5</m:return>"
    "</m:ContaResponse>");

// Bodies that are not XML go out under the same text/xml header, so the errors the tests expect
// come from the body or the status and not from the content type.
ServerReply Xml(int status, std::string body) {
  ServerReply reply;
  reply.status = status;
  reply.headers.emplace_back("Content-Type", "text/xml; charset=utf-8");
  reply.body = std::move(body);
  return reply;
}

// gtest makes a new fixture for each test, so no registration or handler carries over. Clients are
// locals of a test body and go before `registries`, which they refer to.
class SoapClientTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestContract(registries); }

  // Trusts the fixture server's CA file, without which verification would fail. An empty `url`
  // leaves the client without an address, for tests that set a WSDL or want the call to fail.
  SoapClient Client(const std::string& url) {
    ClientOptions options;
    options.ca_bundle = server.CaFile();
    options.connect_timeout_ms = 2000;
    options.timeout_ms = 2000;
    SoapClient c(registries, IPedidos(), options);
    c.SetUrl(url);
    return c;
  }
  // The default text is a marker that the error tests search for in messages. The second value is
  // the slot of the out parameter; it is dropped with `args`, so a test that wants it calls Invoke
  // itself.
  SoapValue Conta(SoapClient& c, const std::string& cliente = "segredo-do-cliente") {
    std::vector<SoapValue> args = SoapValues(SoapValue(cliente), SoapValue());
    return c.Invoke("Conta", args);
  }

  SoapRegistries registries;
  HttpsServer server;
};

TEST_F(SoapClientTest, ACallPostsTheEnvelopeWithItsActionAndReadsTheAnswer) {
  server.SetHandler([](const ServerRequest&) { return Xml(200, kContaAnswer); });
  SoapClient c = Client(server.Url("/soap/IPedidos"));
  std::vector<SoapValue> args = SoapValues(SoapValue("Frigorífico"), SoapValue());
  EXPECT_DOUBLE_EQ(c.Invoke("Conta", args).Double(), 1.5);
  EXPECT_EQ(args[1].Integer(), 2);

  const std::vector<ServerRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/soap/IPedidos");
  EXPECT_EQ(requests[0].Header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"urn:teste-pedidos/Conta\"");
  // Exact bytes: the parameter's element has no prefix or attribute, and the accented letter
  // stands as it is and not as a character reference.
  EXPECT_NE(requests[0].body.find("<cliente>Frigorífico</cliente>"), std::string::npos);
}

TEST_F(SoapClientTest, WithoutARegisteredActionNoHeaderIsSent) {
  server.SetHandler(
      [](const ServerRequest&) { return Xml(200, TestEnvelope("<m:NadaResponse xmlns:m=\"urn:teste-itens\"/>")); });
  ClientOptions options;
  options.ca_bundle = server.CaFile();
  // Built by hand, as Client() is tied to IPedidos, which registers an action.
  SoapClient c(registries, IItens(), options);
  c.SetUrl(server.Url("/"));
  std::vector<SoapValue> none;
  EXPECT_TRUE(c.Invoke("Nada", none).IsNull());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("SOAPAction"), "");
}

TEST_F(SoapClientTest, FaultsBadAnswersAndLostConnectionsAreClearErrors) {
  struct Case {
    const char* name;
    ServerReply reply;
    std::string message;  // part of the error's text
  };
  // A fault string wins over the status, be it 500 or 200; without a fault envelope the status
  // line is the message. "<html>Proxy error" comes with 200, so only its body can reveal it.
  const Case cases[] = {
      {"fault with 500",
       Xml(500, TestEnvelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Hash inválido</faultstring>"
                             "</soap:Fault>")),
       "Hash inválido"},
      {"fault with 200",
       Xml(200, TestEnvelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Falhou</faultstring>"
                             "</soap:Fault>")),
       "Falhou"},
      {"not XML", Xml(200, "<html>Proxy error"), "the answer is not XML"},
      {"500 without a fault", Xml(500, "Internal error"), "HTTP/1.1 500 Internal Server Error"},
      {"404", Xml(404, ""), "HTTP/1.1 404 Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetHandler([&](const ServerRequest&) { return c.reply; });
    SoapClient client = Client(server.Url("/"));
    try {
      Conta(client);
      // Notes the failure and lets the remaining cases run.
      ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find("segredo-do-cliente"), std::string::npos);
    }
  }

  // A good answer that breaks off must count as a lost connection and not be read in part.
  server.SetHandler([](const ServerRequest&) {
    ServerReply r = Xml(200, kContaAnswer);
    r.cut_short = true;
    return r;
  });
  SoapClient cut = Client(server.Url("/"));
  EXPECT_THROW(Conta(cut), TransportError);

  SilentServer silent;
  SoapClient stalled = Client(silent.Url("/"));
  // Shorter than the helper's 2000 ms, since this call has to run into the limit.
  stalled.Options().connect_timeout_ms = 200;
  stalled.Options().timeout_ms = 300;
  EXPECT_THROW(Conta(stalled), TransportError);

  SoapClient refused = Client("https://127.0.0.1:" + std::to_string(RefusedPort()) + "/");
  EXPECT_THROW(Conta(refused), SocketError);

  // The client still holds the CA file of the fixture's server, which does not vouch for this
  // certificate.
  HttpsServer rogue({}, ServerCertificate::Rogue);
  SoapClient untrusted = Client(rogue.Url("/"));
  EXPECT_THROW(Conta(untrusted), TlsError);
}

TEST_F(SoapClientTest, TheAddressComesFromThePortOfTheServiceInTheWsdl) {
  const std::string endpoint = server.Url("/soap/IPedidos");
  // The WSDL puts two wrong addresses ahead of the right one: a port of another service, then
  // another port of the right service. Taking the first address, or the first port of the named
  // service, would give a different URL.
  server.SetHandler([&](const ServerRequest& q) {
    if (q.method == "GET")
      return Xml(200,
                 "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                 "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><service name=\"Outro\"><port name=\"P\">"
                 "<soap:address location=\"https://127.0.0.1:1/errado\"/></port></service>"
                 "<service name=\"IPedidosservice\"><port name=\"Outra\"><soap:address location=\"https://x/\"/></port>"
                 "<port name=\"IPedidosPort\"><soap:address location=\"" +
                     endpoint +
                     "\"/></port></service>"
                     "</definitions>");
    return Xml(200, kContaAnswer);
  });
  SoapClient c = Client("");
  c.SetWsdlLocation(server.Url("/wsdl/IPedidos"), "IPedidosservice", "IPedidosPort");
  EXPECT_DOUBLE_EQ(Conta(c).Double(), 1.5);
  EXPECT_EQ(c.Url(), endpoint);
  const std::vector<ServerRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/wsdl/IPedidos");
  EXPECT_EQ(requests[1].path, "/soap/IPedidos");

  // The first text parses but holds no service, the second does not parse; both give the same
  // error type.
  EXPECT_THROW(WsdlPortAddress("<definitions/>", "IPedidosservice", "IPedidosPort"), SoapError);
  EXPECT_THROW(WsdlPortAddress("not xml", "a", "b"), SoapError);
  SoapClient none = Client("");
  EXPECT_THROW(Conta(none), rtl::Exception);
}

TEST_F(SoapClientTest, AWsdlAddressIsTakenOnlyOverHttps) {
  // Plain http, another scheme, and a path with no scheme at all.
  for (const char* location : {"http://127.0.0.1:1/soap", "ftp://127.0.0.1/x", "/soap/IPedidos"}) {
    SCOPED_TRACE(location);
    server.SetHandler([&](const ServerRequest& q) {
      if (q.method == "GET")
        return Xml(200, std::string("<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                                    "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\">"
                                    "<service name=\"IPedidosservice\"><port name=\"IPedidosPort\">"
                                    "<soap:address location=\"") +
                            location + "\"/></port></service></definitions>");
      return Xml(200, kContaAnswer);
    });
    SoapClient c = Client("");
    c.SetWsdlLocation(server.Url("/wsdl/IPedidos"), "IPedidosservice", "IPedidosPort");
    try {
      Conta(c);
      ADD_FAILURE() << "called";
    } catch (const SoapError& e) {
      EXPECT_NE(e.Message().find("which is not https"), std::string::npos) << e.Message();
    }
    // A refused address is not kept, so the URL stays as empty as it was set.
    EXPECT_EQ(c.Url(), "");
    const std::vector<ServerRequest> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().method, "GET");  // nothing was posted
  }
}

TEST_F(SoapClientTest, EveryAnswerIsBoundedTheWsdlsToo) {
  // An envelope opened and never closed: everything before the total. The filler then follows a
  // valid start, so it is the size that ends the call.
  const std::string envelope = kContaAnswer.substr(0, kContaAnswer.find("<m:total>"));
  struct Case {
    const char* name;
    size_t limit;  // of the options; 0: none set
    bool wsdl;
    size_t taken;  // the limit in force
  };
  const Case cases[] = {
      {"no limit set: the default", 0, false, kDefaultAnswerLimit},
      {"a limit set", 5000, false, 5000},
      {"the WSDL, no limit set", 0, true, kDefaultAnswerLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetHandler([&](const ServerRequest&) {
      ServerReply r = Xml(200, envelope);
      r.filler_bytes = -1;  // never ends
      return r;
    });
    SoapClient client = Client(server.Url("/"));
    // Ten times the helper's time, so that the byte limit and not the time-out stops the endless
    // body.
    client.Options().timeout_ms = 20000;
    client.Options().max_body_bytes = c.limit;
    // The location is set after a URL and takes precedence over it, as the GET expected below
    // shows.
    if (c.wsdl) client.SetWsdlLocation(server.Url("/wsdl"), "IPedidosservice", "IPedidosPort");
    EXPECT_EQ(client.AnswerLimit(), c.taken);
    try {
      Conta(client);
      ADD_FAILURE() << "the answer was taken";
    } catch (const AnswerTooLarge& e) {
      EXPECT_NE(e.Message().find(std::to_string(c.taken) + " bytes"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(server.Requests().back().method, c.wsdl ? "GET" : "POST");
  }
}

}  // namespace
}  // namespace net
