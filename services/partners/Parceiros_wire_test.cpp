// The freight payment's and the NF-e data query's messages against SOAP::Lite
// (freight_peer.pl): what its deserializer read of each request and what we
// read back of its answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InvoiceCareServices1.h"
#include "WS_PamCard.h"
#include "platform/net/soap_client.h"
#include "platform/net/soap_message.h"
#include "services/freight/testing/freight_peer.h"
#include "services/freight/testing/wscargas_testing.h"
#include "services/partners/ConfiguracaoParceiros.h"

namespace services::partners {
namespace fio {

using namespace services::freight::ensaio;
using net::SoapValue;

// One constant feeds the pamcard-ns setting, the namespace handed to the peer and the expected log
// line. The three must agree, so change the value only here.
const std::string kPamcard = "http://pamcard.teste.invalid";

// Every test gets freshly filled registries holding both contracts. Answers must run before Invoke
// or Log, because both go through the client it creates. The registries are declared before the
// client, so the client that was given them is destroyed first.
class ParceirosNoFio : public ::testing::Test {
 protected:
  void SetUp() override {
    // Works on a copy, so the shared settings stay as they are for other tests.
    net::SoapSettings s = kSettings;
    s["pamcard-ns"] = kPamcard;
    s["safetrace-ns"] = "http://safetrace.teste.invalid";
    RegistraWS_PamCard(registries, s);
    RegistraInvoiceCareServices1(registries, s);
  }
  void Answers(const net::SoapInterface& iface, const std::string& ns, const std::string& table) {
    call = std::make_unique<PeerClient>(registries, iface, ns, table);
  }
  SoapValue Invoke(const char* operation, std::vector<SoapValue> args) { return call->Invoke(operation, std::move(args)); }
  std::string Log() const { return call->peer.Log(); }

  net::SoapRegistries registries;
  std::unique_ptr<PeerClient> call;
};

// Returns the base pointer, the form in which net::SoapValues takes records as array items or
// arguments.
std::unique_ptr<net::Remotable> Par(const char* key, const char* value) {
  auto f = std::make_unique<pamcard::fieldTO>();
  f->Setkey(key);
  f->Setvalue(value);
  return f;
}

TEST_F(ParceirosNoFio, ExecuteSendsUnqualifiedRepeatedPairsWithoutSOAPActionAndReadsThePairsBack) {
  // The first number given to A is the nesting level: one return at 0, two fields at 1, and a key
  // and a value at 2 under each. The repeated fields elements are what must come back as two
  // records.
  Answers(pamcard::WSTransacional::Info(), kPamcard,
          "answer execute\n" + A(0, "return", "") + A(1, "fields", "") + A(2, "key", "", "= mensagem.codigo") +
              A(2, "value", "", "= 0") + A(1, "fields", "") + A(2, "key", "", "= viagem.id") +
              A(2, "value", "", "= 88120"));
  auto pedido = std::make_unique<pamcard::requestTO>();
  pedido->Setcontext("InsertFreightContract");
  // The second pair has an empty value on purpose: the log must still show a value element with ""
  // and not drop it.
  pedido->Setfields(net::SoapValues(Par("viagem.documento.qtde", "1"), Par("viagem.cartao.numero", "")));
  SoapValue r = Invoke("execute", net::SoapValues(std::unique_ptr<net::Remotable>(std::move(pedido))));
  EXPECT_EQ(Log(), "SOAPAction: (none)\n"
                         "execute {" + kPamcard + "}\n"
                         "  arg0 {}\n"
                         "    context {} \"InsertFreightContract\"\n"
                         "    fields {}\n"
                         "      key {} \"viagem.documento.qtde\"\n"
                         "      value {} \"1\"\n"
                         "    fields {}\n"
                         "      key {} \"viagem.cartao.numero\"\n"
                         "      value {} \"\"\n");
  // The result is moved from here, so r must not be read afterwards.
  std::vector<std::unique_ptr<pamcard::fieldTO>> pares = net::TakeRecords<pamcard::fieldTO>(std::move(r));
  // The size and both pointers are asserted, not just expected, because the lines below index and
  // dereference them.
  ASSERT_EQ(pares.size(), 2u);
  ASSERT_NE(pares[0], nullptr);
  ASSERT_NE(pares[1], nullptr);
  EXPECT_EQ(pares[0]->key(), "mensagem.codigo");
  EXPECT_EQ(pares[0]->value(), "0");
  EXPECT_EQ(pares[1]->key(), "viagem.id");
  EXPECT_EQ(pares[1]->value(), "88120");
}

TEST_F(ParceirosNoFio, ObterDadosNFeSendsItsActionAndAnEmptyUserNameAndReadsItsResult) {
  Answers(invoicecare::InvoiceCareServicesSoap::Info(), kServico,
          "answer ObterDadosNFe\n" + A(0, "ObterDadosNFeResult", kServico, "= <nfe chave=\"3526\"/>"));
  // Arguments are matched by position: the empty string goes out as userName, the next as
  // Password, the last as chaveNFe.
  SoapValue r = Invoke("ObterDadosNFe", net::SoapValues(SoapValue(""), SoapValue("segredo"),
                                                        SoapValue("35260112345678000190550010000001231000001234")));
  EXPECT_EQ(Log(), "SOAPAction: \"" + kServico + "ObterDadosNFe\"\n"
                         "ObterDadosNFe {" + kServico + "}\n"
                         "  userName {" + kServico + "} \"\"\n"
                         "  Password {" + kServico + "} \"segredo\"\n"
                         "  chaveNFe {" + kServico + "} \"35260112345678000190550010000001231000001234\"\n");
  // The answer's markup comes back as plain text in one string; it is not parsed into a record.
  EXPECT_EQ(r.String(), "<nfe chave=\"3526\"/>");
}

}  // namespace fio
}  // namespace services::partners
