/*
 * Checks the postal-code contract from its registration up to real calls. The first test compares
 * the descriptors with a written-out list, using a registry of its own. The fixture tests go
 * through GetIKelvorCep, with the global registry, a private settings file and a loopback HTTPS
 * server whose handler plays the service. They cover the choice of address, var and out
 * parameters, refusals and oversized answers. The last test talks to a separate SOAP server and
 * bypasses the settings.
 */
#include "shipping/postal/WS_CEP.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator interface (g++ ships no header for it).
extern "C" {
// Declared by hand, with the signatures of the sanitizer's runtime, and used by PicoDeMemoria
// below.
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "core/settings.h"
#include "platform/net/errors.h"
#include "platform/net/testing/https_server.h"
#include "shipping/postal/testing/cep_peer.h"

namespace {

TEST(WS_CEP, TheContractsRegistrations) {
  net::SoapRegistries r;
  RegistraWS_CEP(r);
  const net::InterfaceEntry* e = r.FindInterface(IKelvorCep::Info());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->namespace_uri, "urn:U_Kelvor-IKelvorCep");
  EXPECT_EQ(e->encoding, "utf-8");
  EXPECT_EQ(e->options, net::InvokeOptions::Rpc);
  EXPECT_EQ(e->SoapAction("ConsultaCep"), "urn:U_Kelvor-IKelvorCep#ConsultaCep");
  EXPECT_EQ(e->SoapAction("ConsultaEndereco"), "urn:U_Kelvor-IKelvorCep#ConsultaEndereco");

  struct Operation {
    const char* name;
    std::vector<std::string> params;
    bool result;
  };
  // Compared by index with the contract's table, so a new operation has to be added at the same
  // position in both. AS_Execute is the one entry without a result.
  const Operation slots[] = {
      {"AS_ApplyUpdates", {"ProviderName", "Delta", "MaxErrors", "OwnerData", "ErrorCount"}, true},
      {"AS_GetRecords", {"ProviderName", "Count", "Options", "CommandText", "Params", "OwnerData", "RecsOut"}, true},
      {"AS_DataRequest", {"ProviderName", "Data"}, true},
      {"AS_GetProviderNames", {}, true},
      {"AS_GetParams", {"ProviderName", "OwnerData"}, true},
      {"AS_RowRequest", {"ProviderName", "Row", "RequestType", "OwnerData"}, true},
      {"AS_Execute", {"ProviderName", "CommandText", "Params", "OwnerData"}, false},
      {"ConsultaCep", {"pHashAut", "cep", "pInfo"}, true},
      {"ConsultaEndereco", {"pHashAut", "endereco", "bairro", "nome_munic", "uf", "limit", "pInfo"}, true},
  };
  const auto& methods = IKelvorCep::Info().methods;
  // Fatal on purpose: the loop below indexes slots by the size of methods and would run past its
  // end if the sizes differed.
  ASSERT_EQ(methods.size(), std::size(slots));
  for (size_t i = 0; i < methods.size(); ++i) {
    SCOPED_TRACE(slots[i].name);
    EXPECT_EQ(methods[i].name, slots[i].name);
    std::vector<std::string> names;
    for (const net::SoapParam& p : methods[i].params) names.push_back(p.name);
    EXPECT_EQ(names, slots[i].params);
    EXPECT_EQ(methods[i].result != nullptr, slots[i].result);
  }
  // ConsultaCep's result type is held as a function, so it is called here to get at the
  // descriptor.
  EXPECT_EQ(IKelvorCep::Info().Method("ConsultaCep").result().kind, net::SoapKind::Array);

  struct Type {
    const char* xml_name;
    const net::SoapType* type;
  };
  for (const Type& t : {Type{"CepStruct", &CepStruct::Info()}, Type{"CepStructArray", &CepStructArrayInfo()}}) {
    SCOPED_TRACE(t.xml_name);
    const net::TypeEntry* found = r.FindType("urn:ActionWebService", t.xml_name);
    ASSERT_NE(found, nullptr);
    // Compares addresses: the registry must hand back the very descriptor that was registered, not
    // an equal one.
    EXPECT_EQ(found->type, t.type);
  }
  std::vector<std::string> members;
  for (const net::SoapMember& m : CepStruct::Info().Members()) members.push_back(m.name);
  // The order matters as much as the names, because CepStruct's getters read the members by index.
  EXPECT_EQ(members, (std::vector<std::string>{"cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"}));

  // A second load's registration leaves the same entries.
  RegistraWS_CEP(r);
  EXPECT_EQ(r.InterfaceCount(), 1u);
  EXPECT_EQ(r.TypeCount(), 2u);
}

// The contract registered as at load, and a private settings file.
class GetIKelvorCepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown clears the global registries, so each test has to register the contract again.
    RegistraWS_CEP();
    // A folder of our own: a settings file in a folder others may write is refused.
    dir_ = ::testing::TempDir() + "cep_settings_XXXXXX";
    // mkdtemp replaces the X's in place, which is why it gets the string's own buffer; afterwards
    // dir_ holds the real path.
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    settings_ = dir_ + "/settings.ini";
  }
  void TearDown() override {
    unsetenv(core::kSettingsVariable);
    std::remove(settings_.c_str());
    // rmdir removes only an empty folder, so the settings file has to go first.
    rmdir(dir_.c_str());
    net::Registries().Clear();
  }
  // Truncates, so a test can call it again with other values, as the loop over the limit cases
  // does. The text in `more` follows the [cep] keys and can therefore open a section of its own.
  void Settings(const std::string& host, const std::string& ca, const std::string& more = "") {
    std::ofstream(settings_, std::ios::trunc)
        << "[cep]\nHOST=" << host << "\nHASH_AUT=h-123\nINFO=teste\nCA_BUNDLE=" << ca << "\nTIMEOUT_MS=3000\n"
        << more;
    chmod(settings_.c_str(), 0600);
    setenv(core::kSettingsVariable, settings_.c_str(), 1);
  }

  std::string dir_;
  std::string settings_;
};

// A valid answer with no records. The limit test cuts it at "<return/>", so that exact text must
// stay in it.
const char kVazio[] =
    "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
    "<m:ConsultaCepResponse xmlns:m=\"urn:U_Kelvor-IKelvorCep\"><return/></m:ConsultaCepResponse></soap:Body>"
    "</soap:Envelope>";

TEST_F(GetIKelvorCepTest, UrlModeAndWsdlModeOnTheConfiguredHost) {
  // The WSDL must contain the server's own address, which is known only once the server exists.
  // The handler therefore captures this string by reference, and it is filled before the first
  // request is made.
  std::string server_url;
  net::testing::HttpsServer server([&](const net::testing::ServerRequest& q) {
    net::testing::ServerReply reply;
    // A GET asks for the WSDL; anything else is taken as a call and gets the empty answer.
    reply.body = q.method == "GET"
                     ? "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                       "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><service name=\"IKelvorCepservice\">"
                       "<port name=\"IKelvorCepPort\"><soap:address location=\"" +
                           server_url + "/outro/caminho\"/></port></service></definitions>"
                     : kVazio;
    return reply;
  });
  server_url = server.Url();
  // The slash at the end exercises the trimming in GetIKelvorCep; left in, it would show up as a
  // doubled slash in the paths checked below.
  Settings(server.Url() + "/", server.CaFile());

  EXPECT_TRUE(GetIKelvorCep()->ConsultaCep("h", "01001000", "i").empty());
  std::shared_ptr<IKelvorCep> wsdl = GetIKelvorCep(true);
  EXPECT_EQ(wsdl->RIO().WsdlLocation(), server.Url("/WS/ConsultaCepWS.dll/wsdl/IKelvorCep"));
  EXPECT_TRUE(wsdl->ConsultaCep("h", "01001000", "i").empty());
  const auto requests = server.Requests();
  // One post in URL mode, then a GET for the WSDL and a post to the address found in it. Making
  // the WSDL client sends nothing by itself, or the count would be higher.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].path, "/WS/ConsultaCepWS.dll/soap/IKelvorCep");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].path, "/WS/ConsultaCepWS.dll/wsdl/IKelvorCep");
  EXPECT_EQ(requests[2].path, "/outro/caminho");

  // A client given and an address given: used as they are.
  auto rio = std::make_shared<net::SoapClient>(net::Registries(), IKelvorCep::Info());
  // GetIKelvorCep fills in options only for a client it makes itself, so a client passed in needs
  // its CA file set here.
  rio->Options().ca_bundle = server.CaFile();
  std::shared_ptr<IKelvorCep> dado = GetIKelvorCep(false, server.Url("/direto"), rio);
  EXPECT_EQ(&dado->RIO(), rio.get());
  EXPECT_TRUE(dado->ConsultaCep("h", "1", "i").empty());
  EXPECT_EQ(server.Requests().back().path, "/direto");
}

TEST_F(GetIKelvorCepTest, AProviderOperationCarriesItsVarAndOutParameters) {
  net::testing::HttpsServer server([](const net::testing::ServerRequest&) {
    net::testing::ServerReply reply;
    reply.body =
        "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
        "<soap:Body><m:AS_ApplyUpdatesResponse xmlns:m=\"urn:U_Kelvor-IKelvorCep\">"
        "<return xsi:type=\"xsd:string\">ok</return><OwnerData xsi:type=\"xsd:int\">8</OwnerData>"
        "<ErrorCount xsi:type=\"xsd:int\">2</ErrorCount></m:AS_ApplyUpdatesResponse></soap:Body></soap:Envelope>";
    return reply;
  });
  Settings(server.Url(), server.CaFile());
  rtl::Variant owner(int32_t{7});
  // Starts at -1 because a null count would read as 0; the expected 2 can come only from the
  // answer.
  int errors = -1;
  EXPECT_EQ(GetIKelvorCep()->AS_ApplyUpdates("P", rtl::Variant("delta"), 3, owner, errors).AsString(), "ok");
  EXPECT_EQ(owner.AsInteger(), 8);
  EXPECT_EQ(errors, 2);
  const std::string sent = server.Requests().at(0).body;
  // ErrorCount is an out parameter and is not sent: the operation's element closes right after
  // OwnerData, which carries the caller's 7.
  EXPECT_NE(sent.find("<Delta xsi:type=\"xsd:string\">delta</Delta><MaxErrors xsi:type=\"xsd:int\">3</MaxErrors>"
                      "<OwnerData xsi:type=\"xsd:int\">7</OwnerData></NS1:AS_ApplyUpdates>"),
            std::string::npos)
      << sent;
  EXPECT_EQ(server.Requests().at(0).Header("SOAPAction"), "\"urn:U_Kelvor-IKelvorCep#AS_ApplyUpdates\"");
}

TEST_F(GetIKelvorCepTest, RefusesWhatCannotWork) {
  Settings("http://127.0.0.1:1", "");
  try {
    GetIKelvorCep();
    ADD_FAILURE() << "an http address was taken";
  } catch (const rtl::Exception& e) {
    EXPECT_NE(e.Message().find("must be an https address"), std::string::npos);
  }
  unsetenv(core::kSettingsVariable);
  // With the variable unset no settings are found, and the required keys are missing.
  EXPECT_THROW(GetIKelvorCep(), rtl::Exception);

  net::Registries().Clear();  // a library that never registered the contract
  // The settings variable is still unset here, yet the message is about the interface. This pins
  // the order of the checks: registration first, then settings.
  try {
    GetIKelvorCep(false, "https://127.0.0.1:1/");
    ADD_FAILURE() << "an unregistered interface was obtained";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "the interface IKelvorCep is not registered");
  }
}

#if defined(__SANITIZE_ADDRESS__)
// The most heap the process held at once since Start, from the allocator's
// own hooks (installed once; they cannot be taken out again).
class PicoDeMemoria {
 public:
  static void Start() {
    // The static runs the installation once, however often Start is called; the comma expression
    // merely gives it a value to store.
    static const bool installed = (__sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree), true);
    (void)installed;
    // The counter begins when the hooks are installed, and freeing older blocks can even take it
    // below zero. Only the difference from this base means anything.
    base_ = agora_.load();
    pico_ = base_;
  }
  static long long Growth() { return pico_.load() - base_; }

 private:
  static void OnMalloc(const volatile void*, size_t n) {
    // The atomic addition returns the new total, so each thread compares its own result with the
    // peak.
    const long long now = agora_ += static_cast<long long>(n);
    long long p = pico_.load();
    // Raises the peak only if the new total is higher. When another thread got in first, the
    // failed exchange reloads p and the test is repeated. With a base of 100 and a highest total
    // of 350, Growth gives 250.
    while (now > p && !pico_.compare_exchange_weak(p, now)) {
    }
  }
  static void OnFree(const volatile void* ptr) {
    // The hook receives no size, so the allocator is asked for it.
    agora_ -= static_cast<long long>(__sanitizer_get_allocated_size(ptr));
  }
  // Atomic because the hooks run on whichever thread allocates, and the loopback server works in
  // the same process.
  static inline std::atomic<long long> agora_{0}, pico_{0};
  static inline long long base_ = 0;
};
#endif

TEST_F(GetIKelvorCepTest, AnAnswerPastTheLimitEndsTheCallWithTheServicesError) {
  // A 50 MB answer and one that never ends, after a proper start.
  struct Case {
    const char* name;
    std::string more;  // of the settings file
    // Bytes sent after the body; -1 means the answer never ends.
    long long filler;
    size_t limit;
  };
  // 1u << 20 is 1048576 bytes, the limit in force when the settings name none. The third case
  // shows that the value under [webhooks] also governs this service.
  const Case cases[] = {
      {"50 MB, the default limit", "", 50LL << 20, 1u << 20},
      {"endless, the default limit", "", -1, 1u << 20},
      {"endless, the webhooks' setting", "[webhooks]\nMAX_ANSWER_BYTES=20000\n", -1, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net::testing::HttpsServer server([&](const net::testing::ServerRequest&) {
      net::testing::ServerReply reply;
      // Keeps the envelope up to the return element, then opens an item and its cep without
      // closing them. The filler thus lands inside a field of an answer that began correctly.
      reply.body = std::string(kVazio).substr(0, std::string(kVazio).find("<return/>")) + "<return><item><cep>";
      reply.filler_bytes = c.filler;
      return reply;
    });
    Settings(server.Url(), server.CaFile(), c.more);
#if defined(__SANITIZE_ADDRESS__)
    // Started after the server and the settings file are set up, so what they already hold counts
    // in the base and not as growth.
    PicoDeMemoria::Start();
#endif
    try {
      GetIKelvorCep()->ConsultaCep("h-123", "01001000", "teste");
      ADD_FAILURE() << "the answer was taken";
    } catch (const rtl::Exception& e) {
      // The message names the limit in force, so it also proves which setting was used: 1048576 in
      // the first two cases, 20000 in the third.
      EXPECT_EQ(e.Message(), "A resposta do serviço de CEP passou do limite de " + std::to_string(c.limit) +
                                 " bytes; a consulta foi interrompida.");
    }
#if defined(__SANITIZE_ADDRESS__)
    // The body up to the limit, the string's growth and the TLS buffers.
    EXPECT_LT(PicoDeMemoria::Growth(), 8LL << 20);
#endif
  }
}

// The contract against an independent SOAP server.
TEST(WS_CEP, TalksToASoapLiteService) {
  // The peer's records begin with the cep and then the municipality code, the reverse of
  // CepStruct's first two members. Three of them match the street search below, one more than its
  // limit.
  shipping::testing::CepPeer peer({
      {"01001000", "3550308", "PRAÇA DA SÉ", "SP", "SÃO PAULO", "SÉ"},
      {"13010001", "3509502", "RUA BARÃO DE JAGUARA", "SP", "CAMPINAS", "CENTRO"},
      {"13010002", "3509502", "RUA BARÃO DE JAGUARA 2", "SP", "CAMPINAS", "CENTRO"},
      {"13010003", "3509502", "RUA BARÃO DE JAGUARA 3", "SP", "CAMPINAS", "CENTRO"},
  });
  // A registry of its own keeps this test independent of the global one, which the fixture's tests
  // clear.
  net::SoapRegistries r;
  RegistraWS_CEP(r);
  net::ClientOptions options;
  options.ca_bundle = peer.CaFile();
  auto rio = std::make_shared<net::SoapClient>(r, IKelvorCep::Info(), options);
  // GetIKelvorCep is not used here, so the SOAP path is written out by hand.
  rio->SetUrl(peer.Url() + "/WS/ConsultaCepWS.dll/soap/IKelvorCep");
  IKelvorCep cep(rio);

  CepStructArray found = cep.ConsultaCep("h", "01001000", "i");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->cod_munic(), "3550308");
  EXPECT_EQ(found[0]->cep(), "01001000");
  EXPECT_EQ(found[0]->endereco(), "PRAÇA DA SÉ");
  EXPECT_EQ(found[0]->uf(), "SP");
  EXPECT_EQ(found[0]->nome_munic(), "SÃO PAULO");
  EXPECT_EQ(found[0]->bairro(), "SÉ");
  // An unknown code is an empty result, not an error.
  EXPECT_TRUE(cep.ConsultaCep("h", "99999999", "i").empty());

  // Three streets contain BARÃO, so getting exactly two back shows that the peer received the
  // limit and applied it. The empty bairro does not narrow the search.
  CepStructArray two = cep.ConsultaEndereco("h", "BARÃO", "", "CAMPINAS", "SP", 2, "i");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0]->cep(), "13010001");
  EXPECT_EQ(two[1]->cep(), "13010002");
  const std::string log = peer.Log();
  EXPECT_NE(log.find("SOAPAction: \"urn:U_Kelvor-IKelvorCep#ConsultaEndereco\""), std::string::npos) << log;
  EXPECT_NE(log.find("<limit xsi:type=\"xsd:int\">2</limit>"), std::string::npos) << log;
}

}  // namespace
