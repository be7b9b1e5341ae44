/*
 * Checks generated contract units from their rows to the wire: the totals and the journal of
 * registration calls, the namespaces under given settings, requests as written and answers as
 * read, and what a record frees or releases. The fixture registers the first unit anew for each of
 * its tests. Write sends values through WriteRequest and parses the text, and Echo hands that text
 * to ReadResponse as an answer, so a round trip needs no server. The tests of records alone use no
 * registries and watch destruction through a release hook.
 */
#include "platform/net/soap_contract.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "Ensaio.h"
#include "Ensaio2.h"
#include "Ensaio3.h"
#include "platform/net/soap_message.h"
#include "platform/net/soap_test_contract.h"

namespace net {
namespace {

namespace en = net::testing::ensaio;
namespace en2 = net::testing::ensaio2;
namespace en3 = net::testing::ensaio3;
using net::testing::TestEnvelope;

// The expected URIs are spelled out and not built with NamespaceUri, so a change in how that joins
// setting, path and text makes the tests fail.
constexpr const char* kNsCarga = "http://contratos.ensaio.invalid/2004/07/Dominio.Carga";
constexpr const char* kNsPedido = "http://contratos.ensaio.invalid/2004/07/Dominio.Pedido";
constexpr const char* kNsEnum = "http://contratos.ensaio.invalid/2004/07/Dominio.Enumeradores";
constexpr const char* kNsArrays = "http://arranjos.ensaio.invalid/2003/10/Serialization/Arrays";

std::unique_ptr<Decimal> Dec(const char* text) { return std::make_unique<Decimal>(text); }
std::unique_ptr<XsDateTime> Date(const char* text) { return std::make_unique<XsDateTime>(XsDateTime::Parse(text)); }

// The children's names of a written element, prefixes and all.
std::vector<std::string> Children(pugi::xml_node n) {
  // Text nodes count as children in pugixml and have an empty name, so stray text between elements
  // would show up here as "".
  std::vector<std::string> names;
  for (pugi::xml_node c : n.children()) names.emplace_back(c.name());
  return names;
}

// An operation's request, parsed, and its one parameter's element.
struct Written {
  std::string text;
  pugi::xml_document doc;
  // A handle into `doc`, valid only as long as `doc` lives and is not loaded again. That is why
  // Write fills a Written of the caller instead of returning a node.
  pugi::xml_node param;
  // The prefix the envelope declares for `ns`, with its colon.
  std::string Prefix(const std::string& ns) const {
    // Looks at the root element alone, so a namespace declared further down is not found.
    for (pugi::xml_attribute a : doc.document_element().attributes()) {
      const std::string name = a.name();
      // rfind with position 0 tests for a prefix, and 6 is the length of "xmlns:"; "xmlns:ns1"
      // gives "ns1:".
      if (name.rfind("xmlns:", 0) == 0 && ns == a.value()) return name.substr(6) + ":";
    }
    // Matches no element name, so a namespace that is not declared makes the comparison fail,
    // where an empty prefix could pass for an unqualified name.
    return "?:";
  }
};

class SoapContractTest : public ::testing::Test {
 protected:
  void SetUp() override { en::RegistraEnsaio(registries); }

  // Returns void because ASSERT_TRUE needs that. The assertion leaves only this function, so
  // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop before they use an empty `w`.
  void Write(const SoapInterface& iface, const char* operation, std::vector<SoapValue> args, Written& w) {
    w.text = WriteRequest(registries, iface, operation, args);
    ASSERT_TRUE(w.doc.load_string(w.text.c_str())) << w.text;
    // From the envelope to its body, to the operation's element, to the first parameter. This
    // relies on the body being the envelope's first child; further parameters are siblings of
    // `param`.
    w.param = w.doc.document_element().first_child().first_child().first_child();
  }

  // The request of `operation` read back as its answer.
  SoapValue Echo(const SoapInterface& iface, const std::string& operation, const std::string& request,
                 const std::string& return_name) {
    // One slot for each parameter, as ReadResponse expects; the values read into them are dropped
    // and only the result is returned.
    std::vector<SoapValue> args(iface.Method(operation).params.size());
    return ReadResponse(registries, iface, operation, net::testing::AnswerOf(request, operation, return_name), args);
  }

  SoapRegistries registries;
};

TEST_F(SoapContractTest, TheDescriptionsTotalsAreTheGeneratedRows) {
  const contract::Counts& c = en::kEnsaioCounts;
  EXPECT_EQ(c.records, 13u);
  EXPECT_EQ(c.elements, 12u);  // Cliente2 has none
  EXPECT_EQ(c.numbered_elements, 2u);
  EXPECT_EQ(c.arrays, 10u);
  EXPECT_EQ(c.enums, 2u);
  EXPECT_EQ(c.values, 6u);
  EXPECT_EQ(c.required, 9u);  // the booking record's eight and Nota2's flags=0
  // A member is either optional or required, so the two totals must add up to the whole.
  EXPECT_EQ(c.members, c.optional + c.required);
  EXPECT_EQ(c.unbounded, 1u);
  EXPECT_EQ(c.unqualified, 1u);
  EXPECT_EQ(c.by_reference, 1u);
  EXPECT_EQ(c.by_type[contract::kInt16], 24u);
  EXPECT_EQ(c.by_type[contract::kXmlDocument], 0u);
  EXPECT_EQ(c.interfaces, 2u);
  EXPECT_EQ(c.operations, 7u);
  EXPECT_EQ(c.params, 10u);
  ASSERT_EQ(c.step_count, 3u);
  // Index 2 is step 3. The step's calls must be the sum of its kinds, so a kind of call that the
  // generator does not count would show here.
  EXPECT_EQ(c.steps[2].calls, 0u + c.steps[2].records + c.steps[2].elements + c.steps[2].arrays + c.steps[2].enums +
                                  c.steps[2].external_names);
  // One call for each record and element class: 13 + 12 = 25.
  EXPECT_EQ(c.class_calls, c.records + c.elements);
  EXPECT_EQ(c.info_calls, c.arrays + c.enums);

  // What the rows say is what the registration does.
  const std::vector<std::string> journal = registries.Journal();
  // The journal holds one line for each call, so its length is the total of the interfaces' and
  // the types' calls together.
  EXPECT_EQ(journal.size(), c.calls);
  size_t externals = 0, classes = 0;
  for (const std::string& line : journal) {
    // The comparison adds 1 for a line that begins with the call's name and 0 for others.
    externals += line.rfind("RegisterExternalPropName(", 0) == 0;
    classes += line.rfind("RegisterXSClass(", 0) == 0;
  }
  EXPECT_EQ(externals, c.external_names);
  EXPECT_EQ(classes, c.class_calls);
  // Each class, array and enumeration has an entry of its own, although some share an XML name: 13
  // + 12 + 10 + 2 = 37.
  EXPECT_EQ(registries.TypeCount(), c.records + c.elements + c.arrays + c.enums);

  // The records that free something of their own have members that are objects.
  EXPECT_EQ(c.owning_records, 8u);
}

TEST_F(SoapContractTest, TheRegistrationCallsInTheirOrder) {
  const std::vector<std::string> journal = registries.Journal();
  // Must stop the test when it fails, as the range below takes the first six lines.
  ASSERT_GT(journal.size(), 12u);
  const std::vector<std::string> first(journal.begin(), journal.begin() + 6);
  // An interface's calls come in a fixed order: the interface, its SOAPAction, its invoke options,
  // then the infos of each operation, with the method's before those of the result and the
  // parameters.
  EXPECT_EQ(first, (std::vector<std::string>{
                       "RegisterInterface(IEnsaio, \"http://servico.ensaio.invalid/\", \"utf-8\")",
                       "RegisterDefaultSOAPAction(IEnsaio, \"http://servico.ensaio.invalid/IEnsaio/%operationName%\")",
                       "RegisterInvokeOptions(IEnsaio, ioDocument)",
                       "RegisterMethodInfo(IEnsaio, Grava, 5, \"[ReturnName=\"GravaResult\"]\")",
                       std::string("RegisterParamInfo(IEnsaio, Grava, GravaResult, 4, \"[Namespace=\"") + kNsCarga +
                           "\"]\")",
                       std::string("RegisterParamInfo(IEnsaio, Grava, pedido, 4, \"[Namespace=\"") + kNsCarga + "\"]\")",
                   }));
  // The position of a line in the journal, or -1 when it is not there. A check for 0 or more thus
  // means "was called", and a check for -1 "was not called".
  const auto at = [&](const std::string& line) {
    auto it = std::find(journal.begin(), journal.end(), line);
    return it == journal.end() ? -1 : static_cast<int>(it - journal.begin());
  };
  // Has both attributes, which shows the comma between them; the calls above have one each.
  EXPECT_GE(at(std::string("RegisterParamInfo(IEnsaio, Lista, paginas, 4, \"[Namespace=\"") + kNsArrays +
               "\", ArrayItemName=\"int\"]\")"),
            0);
  // rpc: no invoke options; a SOAPAction of none.
  EXPECT_GE(at("RegisterDefaultSOAPAction(IEnsaioRpc, -)"), 0);
  EXPECT_EQ(at("RegisterInvokeOptions(IEnsaioRpc, ioDocument)"), -1);
  // A record class, its external names, its element class; a numbered one with its XML name.
  const int pessoa = at(std::string("RegisterXSClass(Pessoa2, \"") + kNsCarga + "\", \"Pessoa2\", \"Pessoa\")");
  // An ASSERT, because the position is used below as an index and -1 would lead outside the
  // journal.
  ASSERT_GE(pessoa, 0);
  EXPECT_EQ(journal[pessoa + 1], "RegisterExternalPropName(Pessoa2, Dependentes, \"[ArrayItemName=\"Pessoa\"]\")");
  EXPECT_EQ(journal[pessoa + 2], std::string("RegisterXSClass(Pessoa, \"") + kNsCarga + "\", \"Pessoa\", \"\")");
  EXPECT_GE(at(std::string("RegisterXSClass(Pedido2, \"") + kNsCarga + "\", \"Pedido2\", \"Pedido\")"), 0);
  EXPECT_GE(at(std::string("RegisterXSInfo(UnidadeMedida2, \"") + kNsEnum + "\", \"UnidadeMedida2\", \"UnidadeMedida\")"),
            0);
  EXPECT_GE(at(std::string("RegisterXSInfo(ArrayOfPedido2, \"") + kNsPedido + "\", \"ArrayOfPedido2\", \"ArrayOfPedido\")"),
            0);
  // An element class registered in a later step than its record: the last call of step 3.
  EXPECT_EQ(journal.back(), std::string("RegisterXSClass(Pedido3, \"") + kNsPedido + "\", \"Pedido3\", \"Pedido\")");
  EXPECT_LT(at(std::string("RegisterXSClass(Pedido6, \"") + kNsPedido + "\", \"Pedido6\", \"Pedido\")"),
            at(std::string("RegisterXSClass(Pedido3, \"") + kNsPedido + "\", \"Pedido3\", \"Pedido\")"));

  // Steps alone, in order.
  SoapRegistries steps;
  // A step on its own makes none of the interfaces' calls, so the journal begins with the step's
  // first type and is as long as that step's count.
  en::RegistraEnsaioStep1(steps);
  EXPECT_EQ(steps.Journal().size(), en::kEnsaioStepCounts[0].calls);
  EXPECT_EQ(steps.Journal().front(), std::string("RegisterXSInfo(TipoConta, \"") + kNsEnum + "\", \"TipoConta\", \"\")");
}

// A named byte array: registered as a type of its own, base64 on the wire as
// a parameter and as a member.
TEST(SoapContractBytes, ANamedByteArrayRegistersAndTravelsAsBase64) {
  SoapRegistries registries;
  en3::RegistraEnsaio3(registries);
  const std::string message = "http://arranjos.ensaio.invalid/Message";
  const std::vector<std::string> journal = registries.Journal();
  ASSERT_EQ(journal.size(), en3::kEnsaio3Counts.calls);
  // The positions are fixed by the order of the rows: the interface's calls come first, and the
  // type registrations follow.
  EXPECT_EQ(journal[4], "RegisterParamInfo(IEnsaio3, Envia, arquivo, 0, \"[Namespace=\"" + message + "\"]\")");
  EXPECT_EQ(journal[6], "RegisterXSInfo(Corpo, \"" + message + "\", \"Corpo\", \"StreamBody\")");
  // Found by its XML name, which differs from the C++ name Corpo that the journal shows.
  const TypeEntry* corpo = registries.FindType(message, "StreamBody");
  ASSERT_NE(corpo, nullptr);
  EXPECT_EQ(corpo->type->kind, SoapKind::Base64);
  EXPECT_EQ(en3::kEnsaio3Counts.arrays, 2u);  // the body and the attachments' array

  // The length is given because the first byte is zero, which would end a plain C string. The
  // bytes are 00, 01, the five of "<xml>" and FF, eight in all, and give twelve base64 characters
  // with one "=" of padding.
  const std::string bytes("\x00\x01<xml>\xff", 8);
  std::vector<SoapValue> args;
  args.emplace_back(bytes);
  const std::string request = WriteRequest(registries, en3::IEnsaio3::Info(), "Envia", args);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(request.c_str()));
  pugi::xml_node arquivo = doc.document_element().first_child().first_child().first_child();
  EXPECT_STREQ(arquivo.child_value(), "AAE8eG1sPv8=");

  const std::string answer = TestEnvelope(
      "<EnviaResponse xmlns=\"http://servico.ensaio.invalid/\"><EnviaResult xmlns=\"" + message +
      "\"><Conteudo>AAE8eG1sPv8=</Conteudo></EnviaResult></EnviaResponse>");
  // Envia has one parameter, so the answer needs one slot, though it holds nothing but the result.
  std::vector<SoapValue> none(1);
  SoapValue result = ReadResponse(registries, en3::IEnsaio3::Info(), "Envia", answer, none);
  // The record still belongs to `result`, so `anexo` must not be used after it.
  auto* anexo = static_cast<en3::Anexo2*>(result.Record());
  ASSERT_NE(anexo, nullptr);
  EXPECT_TRUE(anexo->Conteudo_Specified());
  EXPECT_EQ(anexo->Conteudo(), bytes);
}

TEST_F(SoapContractTest, NamespacesByKindAndTheirSettings) {
  struct Case {
    const SoapType* type;
    const char* ns;
  };
  const Case cases[] = {
      {&en::Pessoa2::Info(), kNsCarga},
      {&en::EnsaioTypes().Type(2), kNsArrays},  // ArrayOfstring
      {&en::Cliente2::Info(), "http://contratos.ensaio.invalid/2004/07/Dominio.Rest.ClienteA"},
      {&en::Anexo2::Info(), "http://arranjos.ensaio.invalid/Message"},
      {&en::Parceiro2::Info(), "https://parceiro.ensaio.invalid/ws/Ensaio.asmx"},
      {&en::Nota2::Info(), "urn:ensaio:tipos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type->name);
    const TypeEntry* e = registries.FindType(*c.type);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->namespace_uri, c.ns);
  }
  EXPECT_EQ(registries.FindType(en::EnsaioTypes().Type(2))->xml_name, "ArrayOfstring");

  SoapRegistries other;
  // Three settings are replaced and the others keep their defaults. The new contract-base reaches
  // both kinds of contract namespace, and `cliente` alone changes the end of the second, from
  // ClienteA to ClienteB.
  en::RegistraEnsaio(other, {{"contract-base", "https://outro"}, {"cliente", "ClienteB"}, {"service-ns", "urn:s/"}});
  EXPECT_EQ(other.FindType(en::Pessoa2::Info())->namespace_uri, "https://outro/2004/07/Dominio.Carga");
  EXPECT_EQ(other.FindType(en::Cliente2::Info())->namespace_uri, "https://outro/2004/07/Dominio.Rest.ClienteB");
  EXPECT_EQ(other.FindInterface(en::IEnsaio::Info())->namespace_uri, "urn:s/");
  // The registered action holds "%operationName%", which is filled in when the action is asked
  // for: Grava gives "urn:s/IEnsaio/Grava".
  EXPECT_EQ(other.FindInterface(en::IEnsaio::Info())->SoapAction("Grava"), "urn:s/IEnsaio/Grava");
  EXPECT_EQ(en::IEnsaio::Info().guid, "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
}

TEST_F(SoapContractTest, RegistriesKeepTheFirstDropOrphansAndLookUpByIdentity) {
  const size_t before = registries.TypeCount();
  // Kept to compare the address afterwards: more registrations must leave this very entry in
  // place, not an equal one.
  const TypeEntry* pessoa = registries.FindType(en::Pessoa2::Info());
  // The second unit registers some of the first's types again, and its own.
  en2::RegistraEnsaio2(registries);
  EXPECT_EQ(registries.FindType(en::Pessoa2::Info()), pessoa);
  EXPECT_EQ(registries.TypeCount(), before + 3);  // Pedido5, Pedido and ArrayOfPessoa of the second unit
  EXPECT_EQ(registries.ArrayItemName(en::Pessoa2::Info(), "Dependentes"), "Pessoa");
  // Two units' Pedido5 apart by namespace.
  EXPECT_EQ(registries.FindType(en2::Pedido5::Info())->namespace_uri,
            "http://contratos.ensaio.invalid/2004/07/Dominio.Outro");
  // The XML name Pedido stands for different types in two namespaces. Within this one the element
  // class Pedido2 has the same identity, yet the lookup gives the record Pedido5, which is
  // therefore the class that reading creates.
  EXPECT_EQ(registries.FindType(kNsCarga, "Pedido")->type, &en::Pedido5::Info());
  EXPECT_EQ(registries.FindType(kNsPedido, "Pedido")->type, &en::Pedido6::Info());
  EXPECT_EQ(registries.FindType(kNsCarga, "ArrayOfPedido")->type, &en::EnsaioTypes().Type(14));
  EXPECT_EQ(registries.FindType(kNsPedido, "ArrayOfPedido")->type, &en::EnsaioTypes().Type(17));

  // A second registration under another name changes nothing.
  registries.RegisterXSClass(en::Item2::Info(), "urn:outro", "Item2", "Outro");
  EXPECT_EQ(registries.FindType(en::Item2::Info())->namespace_uri, kNsCarga);
  EXPECT_EQ(registries.FindType("urn:outro", "Outro"), nullptr);
  // An external name for a class without an entry is dropped.
  SoapRegistries fresh;
  // The name comes before its class here, which is why a record's external names must be
  // registered after the record itself.
  fresh.RegisterExternalPropName(en::Pessoa2::Info(), "Dependentes", "[ArrayItemName=\"X\"]");
  EXPECT_EQ(fresh.FindType(en::Pessoa2::Info()), nullptr);
  fresh.RegisterXSClass(en::Pessoa2::Info(), kNsCarga, "Pessoa2", "Pessoa");
  EXPECT_EQ(fresh.ArrayItemName(en::Pessoa2::Info(), "Dependentes"), "");
  // The journal keeps both calls, the dropped one too: it tells what was called and not what took
  // effect.
  EXPECT_EQ(fresh.Journal().size(), 2u);

  // An element class finds its record's item names, and reports its record's identity.
  EXPECT_EQ(registries.ArrayItemName(en::Pedido2::Info(), "Itens"), "Item");
  EXPECT_EQ(registries.FindType(en::Pedido2::Info())->xml_name, "Pedido");
  EXPECT_EQ(registries.FindType(en::Pedido2::Info())->namespace_uri, kNsCarga);
}

TEST_F(SoapContractTest, ARecordWithEveryFeatureRoundTrips) {
  auto pedido = std::make_unique<en::Pedido5>();
  // Zero, false and the empty string are set on purpose. Whether a member is written depends on
  // its having been set and not on its value, so all three must reach the wire.
  pedido->SetCodigo(0);
  pedido->SetUrgente(false);
  pedido->SetObservacao("");
  EXPECT_EQ(pedido->SetPeso(nullptr), nullptr);  // set to nothing: nil, as it may be
  auto cliente = std::make_unique<en::Pessoa2>();
  cliente->SetNome("José Açougueiro");
  cliente->SetConta(en::TipoConta::Poupanca);
  cliente->SetSaldo(Dec("-10.50"));
  pedido->SetCliente(std::move(cliente));
  pedido->SetMedida(en::UnidadeMedida2::KG);
  SoapArrayValue itens;
  auto item = std::make_unique<en::Item2>();
  item->SetCodigo(7);
  itens.emplace_back(std::move(item));
  // Left without a Codigo, so that reading has an item whose member was not set.
  itens.emplace_back(std::make_unique<en::Item>());  // an element class in an array of its record
  pedido->SetItens(std::move(itens));
  EXPECT_TRUE(pedido->Codigo_Specified());
  EXPECT_FALSE(pedido->Emissao_Specified());

  Written w;
  ASSERT_NO_FATAL_FAILURE(Write(en::IEnsaio::Info(), "Grava", SoapValues(SoapValue(std::move(pedido)), SoapValue(int32_t{3})), w));
  const std::string c = w.Prefix(kNsCarga);
  // Members come in the order of the class and not of the setters: Codigo was set first but
  // follows Cliente. Emissao was not set and is missing.
  EXPECT_EQ(Children(w.param), (std::vector<std::string>{c + "Cliente", c + "Codigo", c + "Itens", c + "Medida",
                                                         c + "Observacao", c + "Peso", c + "Urgente"}));
  EXPECT_STREQ(w.param.child((c + "Codigo").c_str()).text().get(), "0");
  EXPECT_STREQ(w.param.child((c + "Urgente").c_str()).text().get(), "false");
  EXPECT_STREQ(w.param.child((c + "Peso").c_str()).attribute("xsi:nil").value(), "true");
  EXPECT_STREQ(w.param.child((c + "Medida").c_str()).text().get(), "KG");
  const pugi::xml_node cl = w.param.child((c + "Cliente").c_str());
  // The wire carries the contract's own spelling, with the cedilla that the C++ enumerator
  // Poupanca leaves out.
  EXPECT_STREQ(cl.child((c + "Conta").c_str()).text().get(), "Poupança");
  // The second item was an Item, an element class, yet both elements carry the array's item name.
  EXPECT_EQ(Children(w.param.child((c + "Itens").c_str())), (std::vector<std::string>{c + "Item", c + "Item"}));

  SoapValue back = Echo(en::IEnsaio::Info(), "Grava", w.text, "GravaResult");
  ASSERT_NE(back.Record(), nullptr);
  // A dynamic_cast, to prove that the reader made this class; static_cast would accept a wrong
  // one.
  auto* read = dynamic_cast<en::Pedido5*>(back.Record());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->Codigo_Specified());
  EXPECT_EQ(read->Codigo(), 0);
  EXPECT_TRUE(read->Urgente_Specified());
  EXPECT_TRUE(read->Observacao_Specified());
  EXPECT_EQ(read->Observacao(), "");
  // Nil is told apart from absent: Peso came as nil and counts as set with no value, while Emissao
  // did not come and is not set.
  EXPECT_TRUE(read->Peso_Specified());
  EXPECT_EQ(read->Peso(), nullptr);
  EXPECT_FALSE(read->Emissao_Specified());
  EXPECT_EQ(read->Medida(), en::UnidadeMedida2::KG);
  ASSERT_NE(read->Cliente(), nullptr);
  EXPECT_EQ(read->Cliente()->Nome(), "José Açougueiro");
  EXPECT_EQ(read->Cliente()->Conta(), en::TipoConta::Poupanca);
  ASSERT_NE(read->Cliente()->Saldo(), nullptr);
  // The decimal is compared as text, since the trailing zero has to survive the trip and a number
  // would lose it.
  EXPECT_EQ(read->Cliente()->Saldo()->Text(), "-10.50");
  ASSERT_EQ(read->Itens().size(), 2u);
  EXPECT_EQ(static_cast<en::Item2*>(read->Itens()[0].Record())->Codigo(), 7);
  EXPECT_FALSE(static_cast<en::Item2*>(read->Itens()[1].Record())->Codigo_Specified());
}

TEST_F(SoapContractTest, ItemsOfTheirArrayTypeAndMembersOfEveryMark) {
  auto nota = std::make_unique<en::Nota2>();
  nota->SetNumeros(SoapValues(SoapValue(int32_t{1}), SoapValue(int32_t{2})));
  nota->SetLinhas(SoapValues(SoapValue("a"), SoapValue("b")));
  // Variants of two different types in one array; each goes out as an anyType element.
  nota->SetCoisas(SoapValues(SoapValue(rtl::Variant(int32_t{5})), SoapValue(rtl::Variant(std::string("x")))));
  nota->SetContas(SoapValues(SoapValue(int32_t{3})));
  nota->SetRotulo("r");
  nota->SetSem(4);
  nota->SetRef(true);
  // The length is given so that the bytes are counted and not searched for an end.
  nota->SetDados(std::string("\x01\xFFz", 3));
  // The lowest short, and below it the highest byte, must both pass the range checks of the
  // writer.
  nota->SetTamanho(-32768);
  nota->SetVolume(255);
  // 2 to the power of 40, too large for 32 bits. The shift is done on an int64_t because an int
  // has no room for it.
  nota->SetValor(int64_t{1} << 40);
  auto especial = std::make_unique<en::Especial2>();
  especial->SetNome("base");
  especial->SetExtra("própria");
  auto integracao = std::make_unique<en::Integracao2>();
  integracao->SetLista(SoapValues(SoapValue("l")));
  Written w;
  ASSERT_NO_FATAL_FAILURE(
      Write(en::IEnsaio::Info(), "Integra", SoapValues(SoapValue(std::move(integracao))), w));
  const std::string arrays = w.Prefix(kNsArrays);
  // The array names no item of its own here, so the item takes the name of its type, in the
  // namespace of the arrays.
  EXPECT_STREQ(w.param.first_child().first_child().name(), (arrays + "string").c_str());

  // Records that no operation of the contract takes, through one of the test's own.
  SoapRegistries& r = registries;
  // An interface made by hand, with one operation for each record. Its types are given as
  // functions that return the descriptor, and nullptr stands for no result.
  const SoapInterface probe(
      "IProbe", {{"Nota", {{"nota", []() -> const SoapType& { return en::Nota2::Info(); }}}, nullptr},
                 {"Especial", {{"especial", []() -> const SoapType& { return en::Especial2::Info(); }}}, nullptr}});
  r.RegisterInterface(probe, "urn:probe", "utf-8");
  // The requests are compared with qualified names in document style, so the probe needs the same
  // option that IEnsaio has.
  r.RegisterInvokeOptions(probe, InvokeOptions::Document);
  Written n;
  ASSERT_NO_FATAL_FAILURE(Write(probe, "Nota", SoapValues(SoapValue(std::move(nota))), n));
  const std::string t = n.Prefix("urn:ensaio:tipos"), a = n.Prefix(kNsArrays), e = n.Prefix(kNsEnum);
  // Three marks show here. Linhas is repeated for its two values, with no element around them;
  // Rotulo goes out under its own element name Etiqueta but in the place of Rotulo; and Sem has no
  // prefix, being unqualified.
  EXPECT_EQ(Children(n.param),
            (std::vector<std::string>{t + "Contas", t + "Coisas", t + "Dados", t + "Linhas", t + "Linhas", t + "Numeros", t + "Ref",
                                      t + "Etiqueta", "Sem", t + "Tamanho", t + "Valor", t + "Volume", t + "Exato"}));
  EXPECT_EQ(Children(n.param.child((t + "Numeros").c_str())), (std::vector<std::string>{a + "int", a + "int"}));
  EXPECT_EQ(Children(n.param.child((t + "Coisas").c_str())), (std::vector<std::string>{a + "anyType", a + "anyType"}));
  EXPECT_EQ(Children(n.param.child((t + "Contas").c_str())), (std::vector<std::string>{e + "TipoConta"}));
  // The integer 3 was given, and the writer turned it into the enumeration's text.
  EXPECT_STREQ(n.param.child((t + "Contas").c_str()).first_child().text().get(), "Salário");
  EXPECT_STREQ(n.param.child((t + "Exato").c_str()).text().get(), "");  // required: always there

  // A derived record writes its base's members first, in the base's namespace.
  Written d;
  ASSERT_NO_FATAL_FAILURE(Write(probe, "Especial", SoapValues(SoapValue(std::move(especial))), d));
  const std::string c = d.Prefix(kNsCarga);
  EXPECT_EQ(Children(d.param), (std::vector<std::string>{c + "Nome", c + "Extra"}));
}

TEST_F(SoapContractTest, ABookingRecordWritesEveryRequiredMember) {
  Written w;
  ASSERT_NO_FATAL_FAILURE(
      Write(en::IEnsaio::Info(), "Reserva", SoapValues(SoapValue(std::make_unique<en::Reserva2>())), w));
  const std::string p = w.Prefix(kNsPedido);
  // Nothing was set on the record, yet all eight members are there; an optional member would have
  // been left out.
  EXPECT_EQ(Children(w.param), (std::vector<std::string>{p + "Byte", p + "Data", p + "Navio", p + "Numero",
                                                         p + "Pequeno", p + "Responsavel", p + "Valor",
                                                         p + "Vencimento"}));
  struct Case {
    const char* member;
    const char* text;
    bool nil;
  };
  // An unset required member gets the zero of its type. Data holds no date and is written as the
  // first day of year 1, while Vencimento and Responsavel, which may be nil, are written as nil.
  const Case cases[] = {{"Byte", "0", false},        {"Data", "0001-01-01T00:00:00.000", false},
                        {"Navio", "", false},        {"Numero", "0", false},
                        {"Pequeno", "0", false},     {"Responsavel", "", true},
                        {"Valor", "0", false},       {"Vencimento", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    const pugi::xml_node m = w.param.child((p + c.member).c_str());
    EXPECT_STREQ(m.text().get(), c.text);
    // A missing attribute gives an empty text in pugixml and so counts as not nil.
    EXPECT_EQ(std::string(m.attribute("xsi:nil").value()) == "true", c.nil);
  }
  // An optional date-time or decimal set to nothing that may not be nil is left out.
  auto pedido = std::make_unique<en::Pedido5>();
  pedido->SetEmissao(nullptr);
  Written o;
  ASSERT_NO_FATAL_FAILURE(Write(en::IEnsaio::Info(), "Grava", SoapValues(SoapValue(std::move(pedido)), SoapValue()), o));
  // Emissao was the one member touched, so leaving it out leaves the record's element empty.
  EXPECT_TRUE(Children(o.param).empty());
}

// A short or a byte that does not fit is refused, not cut to fit.
TEST_F(SoapContractTest, AShortOrAByteOutOfItsRangeIsRefusedWhenWritten) {
  struct Case {
    const char* member;
    int32_t value;
    const char* error;  // null: written as it stands
  };
  // Each type is tried outside its range and at a limit: a byte takes 0 to 255 and a short -32768
  // to 32767, so 255 and -32768 are written and -1 and -32769 are refused.
  const Case cases[] = {
      {"Byte", 300, "300 is out of the range of unsignedByte (element Byte)"},
      {"Byte", -1, "-1 is out of the range of unsignedByte (element Byte)"},
      {"Byte", 255, nullptr},
      {"Pequeno", 40000, "40000 is out of the range of short (element Pequeno)"},
      {"Pequeno", -32769, "-32769 is out of the range of short (element Pequeno)"},
      {"Pequeno", -32768, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.value));
    auto reserva = std::make_unique<en::Reserva2>();
    // Set takes the member by name with a 32-bit value, so 300 gets into the record as it is; the
    // range is checked only when the request is written.
    reserva->Set(c.member, SoapValue(c.value));
    std::vector<SoapValue> args = SoapValues(SoapValue(std::move(reserva)));
    if (!c.error) {
      Written w;
      // Moves `args` away, which is fine only because this branch goes on to the next case.
      ASSERT_NO_FATAL_FAILURE(Write(en::IEnsaio::Info(), "Reserva", std::move(args), w));
      EXPECT_EQ(w.param.child((w.Prefix(kNsPedido) + c.member).c_str()).text().as_int(), c.value);
      continue;
    }
    try {
      WriteRequest(registries, en::IEnsaio::Info(), "Reserva", args);
      ADD_FAILURE() << "written";
    } catch (const SoapConvertError& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
  }
}

TEST_F(SoapContractTest, ANumberedElementClassTravelsAsItsRecordsIdentity) {
  auto pedido = std::make_unique<en::Pedido2>();
  pedido->SetCodigo(9);
  pedido->SetCliente(std::make_unique<en::Especial2>());  // a record derived from the member's
  std::vector<SoapValue> args = SoapValues(SoapValue(std::move(pedido)));
  const std::string request = WriteRequest(registries, en::IEnsaioRpc::Info(), "Envia", args);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(request.c_str()));
  const pugi::xml_node p = doc.document_element().first_child().first_child().first_child();
  const std::string type = p.attribute("xsi:type").value();
  // The value must have the form prefix:name, since both halves are cut out at the colon below.
  ASSERT_NE(type.find(':'), std::string::npos);
  EXPECT_EQ(type.substr(type.find(':') + 1), "Pedido");
  // A prefix is free to change, so it is looked up in the root's declarations and the namespace
  // behind it is compared.
  EXPECT_STREQ(doc.document_element().attribute(("xmlns:" + type.substr(0, type.find(':'))).c_str()).value(), kNsCarga);
  // A member holding a derived record says what it holds.
  const std::string cliente = p.child("Cliente").attribute("xsi:type").value();
  EXPECT_EQ(cliente.substr(cliente.find(':') + 1), "Especial");

  std::vector<SoapValue> io(1);
  // The answer uses the prefix `c`, declared here, for both xsi:type values. The reader has to
  // resolve it to a namespace before it can look up the types.
  const std::string answer = TestEnvelope(
      "<m:EnviaResponse xmlns:m=\"https://parceiro.ensaio.invalid/ws/Ensaio.asmx\" xmlns:c=\"" + std::string(kNsCarga) +
      "\"><return xsi:type=\"c:Pedido\"><Cliente xsi:type=\"c:Especial\"><Extra>e</Extra></Cliente>"
      "<Codigo>9</Codigo></return></m:EnviaResponse>");
  SoapValue back = ReadResponse(registries, en::IEnsaioRpc::Info(), "Envia", answer, io);
  ASSERT_NE(back.Record(), nullptr);
  // Classes are compared by address, as there is one descriptor for each. A Pedido2 was sent, but
  // the identity Pedido reads back as the record Pedido5.
  EXPECT_EQ(&back.Record()->Class(), &en::Pedido5::Info());
  EXPECT_EQ(static_cast<en::Pedido5*>(back.Record())->Codigo(), 9);
  const en::Pessoa2* cliente_lido = static_cast<en::Pedido5*>(back.Record())->Cliente();
  ASSERT_NE(cliente_lido, nullptr);
  // The member is declared as Pessoa2; its xsi:type names the derived record, and that is what
  // gets created.
  EXPECT_EQ(&cliente_lido->Class(), &en::Especial2::Info());
  EXPECT_EQ(static_cast<const en::Especial2*>(cliente_lido)->Extra(), "e");
}

// The hook is a plain function and can hold no state, so the list it fills is reached through this
// pointer. It is null while no watch exists.
std::vector<std::pair<size_t, int>>* releases = nullptr;
// `slot` is the position within an array member, or -1 for a member that is a single object.
void NoteRelease(const Remotable&, size_t member, int slot) {
  if (releases) releases->emplace_back(member, slot);
}

// Installs the hook for a scope and puts the earlier one back at its end. Only one watch may exist
// at a time: the destructor sets `releases` to null and not to the list of an outer watch.
struct ReleaseWatch {
  std::vector<std::pair<size_t, int>> seen;
  SoapReleaseHook before;
  ReleaseWatch() : before(SetSoapReleaseHook(&NoteRelease)) { releases = &seen; }
  ~ReleaseWatch() {
    SetSoapReleaseHook(before);
    releases = nullptr;
  }
};

TEST(SoapContractRecords, ASetterHandsBackWhatItReplacedAndDestructionGoesInOrder) {
  auto pessoa = std::make_unique<en::Pessoa2>();
  auto first = std::make_unique<en::Pessoa2>();
  en::Pessoa2* first_raw = first.get();
  // The setter returns the value it replaced; the member was empty, so nothing comes back.
  EXPECT_EQ(pessoa->SetTitular(std::move(first)), nullptr);
  std::unique_ptr<Remotable> handed = pessoa->SetTitular(std::make_unique<en::Pessoa2>());
  EXPECT_EQ(handed.get(), first_raw);  // the caller holds the first again
  EXPECT_NE(pessoa->Titular(), first_raw);
  // A record of another class is refused; the member keeps what it held.
  auto item = std::make_unique<en::Item2>();
  EXPECT_THROW(pessoa->SetTitular(std::move(item)), SoapConvertError);
  EXPECT_NE(pessoa->Titular(), nullptr);
  // Especial derives from Pessoa2 and so fits the member. What comes back is the second Pessoa2,
  // which also proves that the refused Item2 above did not displace it.
  EXPECT_EQ(pessoa->SetTitular(std::make_unique<en::Especial>())->Class().name, "Pessoa2");  // a derived one is taken
  EXPECT_EQ(pessoa->SetSaldo(Dec("1"))  , nullptr);
  EXPECT_EQ(pessoa->SetSaldo(Dec("2"))->Text(), "1");
  pessoa->SetNascimento(Date("2024-01-02T03:04:05"));
  SoapArrayValue dependentes;
  dependentes.emplace_back(std::make_unique<en::Pessoa2>());
  dependentes.emplace_back();  // a nil slot
  dependentes.emplace_back(std::make_unique<en::Pessoa>());
  EXPECT_TRUE(pessoa->SetDependentes(std::move(dependentes)).empty());

  // Set up after the setters have run, so that the list holds only what destruction does.
  ReleaseWatch watch;
  handed.reset();  // the first: nothing of its own
  // The hook reports what a record holds and not the record itself, so an empty one leaves no
  // trace.
  EXPECT_TRUE(watch.seen.empty());
  pessoa.reset();
  // Members: Ativo 0, Conta 1, Dependentes 2, Idade 3, Nascimento 4, Nome 5, Saldo 6, Titular 7.
  EXPECT_EQ(watch.seen, (std::vector<std::pair<size_t, int>>{{2, 0}, {2, 2}, {4, -1}, {6, -1}, {7, -1}}));
}

// An XML document member is released, never freed: another holder keeps the
// document whole; a record whose document is empty releases nothing.
TEST(SoapContractRecords, ARecordReleasesItsDocumentAndNeverFreesIt) {
  auto kept = std::make_shared<pugi::xml_document>();
  ASSERT_TRUE(kept->load_string("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"T\"/>"
                                "</xs:schema>"));
  auto conjunto = std::make_unique<en3::Conjunto>();
  conjunto->Setschema(kept);
  // One reference is held by the test and one by the record: the setter shares the document and
  // makes no copy.
  EXPECT_EQ(kept.use_count(), 2);
  EXPECT_EQ(conjunto->schema().get(), kept.get());
  {
    // The inner scope ends this watch before the second one starts further down.
    ReleaseWatch watch;
    conjunto.reset();
    EXPECT_EQ(watch.seen, (std::vector<std::pair<size_t, int>>{{1, -1}}));  // schema, member 1
  }
  // The record's reference is gone and the test's remains, so the document can still be read.
  EXPECT_EQ(kept.use_count(), 1);
  EXPECT_STREQ(kept->document_element().first_child().attribute("name").value(), "T");

  // A document replaced drops its reference at once; an empty one releases nothing.
  auto outro = std::make_unique<en3::Conjunto>();
  outro->Setschema(kept);
  outro->Setschema(nullptr);
  EXPECT_EQ(kept.use_count(), 1);
  ReleaseWatch watch;
  outro.reset();
  // A record whose document was never set, next to the one above whose document was set and taken
  // away again.
  std::make_unique<en3::Conjunto>().reset();
  EXPECT_TRUE(watch.seen.empty());
}

TEST(SoapContractRecords, RequiredMembersStartAtZeroAndTypedScalarsKeepTheirRange) {
  en::Reserva2 r;
  EXPECT_EQ(r.Numero(), 0);
  EXPECT_EQ(r.Navio(), "");
  // Get counts members from 0 in the order Byte, Data, Navio, Numero, so 3 is Numero and 2 is
  // Navio.
  EXPECT_EQ(r.Get(3).Integer(), 0);  // held as a value, not as nothing
  EXPECT_EQ(r.Get(2).String(), "");
  // Dates and records are held by pointer and start out null even when required; the writer finds
  // a text for them.
  EXPECT_EQ(r.Data(), nullptr);
  EXPECT_EQ(r.Responsavel(), nullptr);
  r.SetPequeno(-2);
  // Above 127, so the value would come back negative if the member were a signed byte.
  r.SetByte(200);
  EXPECT_EQ(r.Pequeno(), -2);
  EXPECT_EQ(r.Byte(), 200);
  en::Pedido5 p;
  // The getter of an unset number also gives 0, so only the Specified call tells an absent value
  // from a zero.
  EXPECT_FALSE(p.Codigo_Specified());
  EXPECT_EQ(p.Codigo(), 0);
  EXPECT_EQ(p.Cliente(), nullptr);
  EXPECT_TRUE(p.Itens().empty());
}

TEST_F(SoapContractTest, ARepeatedElementReplacesTheOneBeforeIt) {
  // Grava has two parameters, so there are two slots, although the answer holds only the result.
  std::vector<SoapValue> io(2);
  const std::string answer = TestEnvelope(
      "<m:GravaResponse xmlns:m=\"http://servico.ensaio.invalid/\" xmlns:c=\"" + std::string(kNsCarga) +
      "\"><m:GravaResult><c:Cliente><c:Nome>primeiro</c:Nome></c:Cliente><c:Cliente><c:Nome>segundo</c:Nome>"
      "</c:Cliente><c:Codigo>1</c:Codigo><c:Codigo>2</c:Codigo></m:GravaResult></m:GravaResponse>");
  SoapValue back = ReadResponse(registries, en::IEnsaio::Info(), "Grava", answer, io);
  auto* p = static_cast<en::Pedido5*>(back.Record());
  ASSERT_NE(p, nullptr);
  // The last element wins, for a plain value as for a record; the first Cliente is replaced whole.
  EXPECT_EQ(p->Codigo(), 2);
  EXPECT_EQ(p->Cliente()->Nome(), "segundo");
}

TEST_F(SoapContractTest, AValueThatDoesNotFitNamesItsElementAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::string result;
    std::string message;
  };
  // The path in a message counts items from 1, so Item[2] is the one with "abc". "Poupanca" is the
  // C++ spelling and is refused, because the wire value has a cedilla; the decimal needs a point.
  const Case cases[] = {
      {"a text for an integer", "<c:Itens><c:Item><c:Codigo>1</c:Codigo></c:Item><c:Item><c:Codigo>abc</c:Codigo>"
                                "</c:Item></c:Itens>",
       "\"abc\" is not an integer (element GravaResponse/GravaResult/Itens/Item[2]/Codigo)"},
      {"an unknown enumeration value",
       "<c:Cliente><c:Nome>x</c:Nome><c:Conta>Poupanca</c:Conta></c:Cliente>",
       "\"Poupanca\" is not a value of TipoConta (element GravaResponse/GravaResult/Cliente/Conta)"},
      {"a decimal with a comma", "<c:Codigo>1</c:Codigo><c:Peso>1,5</c:Peso>",
       "\"1,5\" is not a decimal number (element GravaResponse/GravaResult/Peso)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SoapValue> io(2);
    const std::string answer =
        TestEnvelope("<m:GravaResponse xmlns:m=\"http://servico.ensaio.invalid/\" xmlns:c=\"" + std::string(kNsCarga) +
                     "\"><m:GravaResult>" + c.result + "</m:GravaResult></m:GravaResponse>");
    try {
      ReadResponse(registries, en::IEnsaio::Info(), "Grava", answer, io);
      ADD_FAILURE() << "no error";
    } catch (const SoapError& e) {
      // The whole text is compared: the operation, the refused value and the path down to its
      // element.
      EXPECT_EQ(e.Message(), "the answer to Grava cannot be read: " + c.message);
    }
  }
  // Out of range for its width.
  std::vector<SoapValue> io(1);
  const std::string answer = TestEnvelope(
      "<m:ReservaResponse xmlns:m=\"http://servico.ensaio.invalid/\" xmlns:p=\"" + std::string(kNsPedido) +
      "\"><m:ReservaResult><p:Pequeno>70000</p:Pequeno></m:ReservaResult></m:ReservaResponse>");
  // 70000 is an integer but more than the 32767 a short can hold, so reading refuses it and does
  // not cut it to 16 bits.
  EXPECT_THROW(ReadResponse(registries, en::IEnsaio::Info(), "Reserva", answer, io), SoapError);
}

}  // namespace
}  // namespace net
