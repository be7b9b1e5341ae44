/*
 * Checks the SOAP registries from the outside: tests fill a SoapRegistries object through its
 * Register calls, then read it back through FindInterface, FindType and the journal. Entries are
 * compared by pointer, because a type description is identified by its address and not by its
 * name. Most tests build registries of their own, so nothing carries over between them; the one
 * that uses the shared Registries() object ends by clearing it.
 */
#include "platform/net/soap_registry.h"

#include <gtest/gtest.h>

#include "platform/net/soap_test_contract.h"

namespace net {
namespace {

using namespace net::testing;

// Another unit's record with the same members, the same namespace and XML name.
const SoapClass& OutroItem1() {
  // The name and members equal those of Item1(), but this static is a separate object with its own
  // address, which is what lets the registries tell the two apart.
  static const SoapClass c(
      "Item1", nullptr, {{"Codigo", &XsInteger, kSoapOptional}, {"Peso", &XsDecimal, kSoapOptional | kSoapNillable}});
  return c;
}

TEST(SoapRegistries, TheTestContractsRegistrations) {
  SoapRegistries r;
  RegisterTestContract(r);
  // RegisterTestContract registers IPedidos and IItens, hence two.
  EXPECT_EQ(r.InterfaceCount(), 2u);

  const InterfaceEntry* pedidos = r.FindInterface(IPedidos());
  // ASSERT rather than EXPECT, since the lines below dereference the pointer and a null one has to
  // end the test here.
  ASSERT_NE(pedidos, nullptr);
  EXPECT_EQ(pedidos->namespace_uri, kPedidoNs);
  EXPECT_EQ(pedidos->encoding, "utf-8");
  EXPECT_EQ(pedidos->options, InvokeOptions::Document);
  // The registered template is "urn:teste-pedidos/%operationName%"; the operation's name takes the
  // place of the marker.
  EXPECT_EQ(pedidos->SoapAction("Grava"), "urn:teste-pedidos/Grava");
  ASSERT_NE(pedidos->Method("Grava"), nullptr);
  EXPECT_EQ(pedidos->Method("Grava")->return_name, "pedido");
  // The parameter's own Namespace attribute is kept beside the interface's namespace, which stays
  // kPedidoNs.
  EXPECT_EQ(pedidos->Method("Grava")->params.at("pedido").namespace_uri, "urn:teste-pedidos-dados");
  // 4 is the kSoapNillable bit and 8, on the next method's parameter, is kSoapUnqualified.
  EXPECT_EQ(pedidos->Method("Grava")->params.at("pedido").flags, 4u);
  EXPECT_EQ(pedidos->Method("Conta")->params.at("cliente").flags, 8u);

  const InterfaceEntry* itens = r.FindInterface(IItens());
  ASSERT_NE(itens, nullptr);
  EXPECT_EQ(itens->options, InvokeOptions::Rpc);  // no invoke options registered
  EXPECT_FALSE(itens->SoapAction("Lista"));       // none: no SOAPAction at all

  struct Case {
    const SoapType* type;
    const char* ns;
    const char* xml_name;
  };
  const Case cases[] = {{&Pedido1(), kPedidoNs, "Pedido"},  // the external name wins
                        {&Base1(), kBaseNs, "Base1"},
                        {&Item1(), kPedidoNs, "Item"},
                        {&ArrayOfItem(), kPedidoNs, "ArrayOfItem"},
                        {&Situacao(), kPedidoNs, "Situacao"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type->name);
    const TypeEntry* e = r.FindType(*c.type);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->namespace_uri, c.ns);
    EXPECT_EQ(e->xml_name, c.xml_name);
    // Looking up by namespace and XML name has to reach the very entry found by type, so pointers
    // are compared, not contents.
    EXPECT_EQ(r.FindType(c.ns, c.xml_name), e);
  }
  const TypeEntry* pedido = r.FindType(Pedido1());
  // "Itens" was registered with a bracketed ArrayItemName attribute and lands in array_item_names;
  // "Observacoes" had a plain text and lands in external_names.
  EXPECT_EQ(pedido->array_item_names.at("Itens"), "ItemPedido");
  EXPECT_EQ(pedido->external_names.at("Observacoes"), "Observacao");
  // For an enumeration the same map is keyed by value name instead of member name.
  EXPECT_EQ(r.FindType(Situacao())->external_names.at("sFechado"), "FECHADO");
  // Members in declaration order, the base's first.
  ASSERT_EQ(Pedido1().Members().size(), 10u);
  // One member from Base1 plus nine of Pedido1's own make the ten; "Empresa" is the inherited one
  // and so has index 0.
  EXPECT_EQ(Pedido1().Members().front().name, "Empresa");
  EXPECT_EQ(Pedido1().Members().back().name, "Urgente");
  EXPECT_TRUE(Pedido1().DerivesFrom(Base1()));
}

// An entry is keyed by the description's address together with its name: repeating a record adds
// nothing, a second record under the same name adds an entry, and lookup by name returns the one
// registered first.
TEST(SoapRegistries, RepeatedRegistrationsAndLookupByName) {
  struct Case {
    const char* name;
    std::vector<const SoapClass*> registered;  // in order, all as urn:x / Item1
    size_t entries;
    const SoapClass* found;
  };
  const Case cases[] = {
      {"once", {&Item1()}, 1, &Item1()},
      {"the same record twice", {&Item1(), &Item1()}, 1, &Item1()},
      {"two units' records of one name", {&Item1(), &OutroItem1()}, 2, &Item1()},
      {"the other unit first", {&OutroItem1(), &Item1(), &OutroItem1()}, 2, &OutroItem1()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoapRegistries r;
    // Fresh registries for each case keep the counts independent. In the last case three calls
    // leave two entries, as the third repeats the first.
    for (const SoapClass* cls : c.registered) r.RegisterXSClass(*cls, "urn:x", "Item1");
    EXPECT_EQ(r.TypeCount(), c.entries);
    const TypeEntry* e = r.FindType("urn:x", "Item1");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, c.found);
    // Neither another namespace nor another letter case matches: "item1" does not find "Item1".
    EXPECT_EQ(r.FindType("urn:y", "Item1"), nullptr);
    EXPECT_EQ(r.FindType("urn:x", "item1"), nullptr);
  }

  SoapRegistries r;
  r.RegisterInterface(IItens(), "urn:a");
  r.RegisterInterface(IItens(), "urn:a");
  EXPECT_EQ(r.InterfaceCount(), 1u);
  // Nothing is shared between two sets of registries.
  SoapRegistries other;
  EXPECT_EQ(other.FindInterface(IItens()), nullptr);
  // A default action needs its interface registered in the same set first; the registration made
  // in r does not count for other.
  EXPECT_THROW(other.RegisterDefaultSOAPAction(IItens(), "x"), rtl::Exception);
  // Here the interface is known but has no method of that name, which is refused as well.
  EXPECT_THROW(r.RegisterMethodInfo(IItens(), "Inexistente", 0), rtl::Exception);
}

TEST(SoapRegistries, TheLibrarysRegistriesAreOneObjectThatUnloadEmpties) {
  SoapRegistries& r = Registries();
  EXPECT_EQ(&Registries(), &r);
  // This fills the process-wide object, so the Clear() below also keeps these entries from
  // reaching later tests.
  RegisterTestContract(r);
  EXPECT_NE(r.FindInterface(IPedidos()), nullptr);
  r.Clear();
  EXPECT_EQ(r.FindInterface(IPedidos()), nullptr);
  EXPECT_EQ(r.FindType(kPedidoNs, "Pedido"), nullptr);
  // The counts are unsigned, so a sum of zero means that both are zero.
  EXPECT_EQ(r.InterfaceCount() + r.TypeCount(), 0u);
}

// A unit registers once per load: its journal rows carry its name, a second
// begin is refused until the registries are cleared.
TEST(SoapRegistries, TheLoadCounterAndTheUnitOfEachJournalRow) {
  SoapRegistries r;
  const SoapClass& item = OutroItem1();
  // Registered ahead of the first BeginUnit, so its row has an empty unit name.
  r.RegisterXSClass(item, kPedidoNs, "Item1", "Item");  // before any unit
  ASSERT_TRUE(r.BeginUnit("Primeira"));
  r.RegisterXSClass(item, kBaseNs, "Item1", "Item");
  EXPECT_FALSE(r.BeginUnit("Primeira"));
  ASSERT_TRUE(r.BeginUnit("Segunda"));
  r.RegisterExternalPropName(item, "Codigo", "codigo");
  EXPECT_FALSE(r.BeginUnit("Segunda"));
  // "Primeira" stays refused although "Segunda" has begun since: the registries remember each unit
  // begun, not just the current one.
  EXPECT_FALSE(r.BeginUnit("Primeira"));
  const std::vector<SoapJournalRow> rows = r.JournalRows();
  // Three Register calls give three rows; neither accepted nor refused BeginUnit calls leave a
  // row.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].unit, "");
  EXPECT_EQ(rows[1].unit, "Primeira");
  EXPECT_EQ(rows[1].call, r.Journal()[1]);
  EXPECT_EQ(rows[2], (SoapJournalRow{"Segunda", "RegisterExternalPropName(Item1, Codigo, \"codigo\")"}));

  r.Clear();
  EXPECT_TRUE(r.JournalRows().empty());
  // Clear() forgets the units along with the rows, so a unit may begin again as after a new load.
  ASSERT_TRUE(r.BeginUnit("Primeira"));
  r.RegisterXSClass(item, kBaseNs, "Item1", "Item");
  EXPECT_EQ(r.JournalRows().back().unit, "Primeira");
}

TEST(SoapRegistries, AttributeTextsAndActionTemplates) {
  struct Case {
    const char* text;
    const char* name;
    const char* value;
  };
  // The brackets are optional, the order of attributes does not matter, and a name has to match
  // whole: "XNamespace" is no "Namespace". An attribute that is not there reads as an empty text.
  const Case cases[] = {
      {"[ReturnName=\"Resultado\"]", "ReturnName", "Resultado"},
      {"[Namespace=\"http://x/y\"]", "Namespace", "http://x/y"},
      {"ArrayItemName=\"Item\"", "ArrayItemName", "Item"},
      {"[Namespace=\"urn:a\", ArrayItemName=\"Nota\"]", "ArrayItemName", "Nota"},
      {"[Namespace=\"urn:a\", ArrayItemName=\"Nota\"]", "Namespace", "urn:a"},
      {"[XNamespace=\"urn:a\"]", "Namespace", ""},
      {"", "ReturnName", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AttributeValue(c.text, c.name), c.value);
  }
  InterfaceEntry e;
  e.soap_action = "urn:U-I#%operationName%";
  EXPECT_EQ(e.SoapAction("ConsultaCep"), "urn:U-I#ConsultaCep");
  // An empty action that was set stays an empty text, unlike the missing action of IItens, which
  // gives no value at all.
  e.soap_action = "";
  EXPECT_EQ(e.SoapAction("X"), "");
}

}  // namespace
}  // namespace net
