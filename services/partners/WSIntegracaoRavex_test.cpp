// The route and delivery monitoring contract as its unit registers it: the
// 64 calls in their order, once per load; the three bindings' operations;
// the lookups of the identities two classes share; the records' members
// under the service's rules.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WSIntegracaoRavex.h"
#include "platform/net/soap_registry.h"
#include "services/freight/testing/wscargas_testing.h"
#include "services/partners/ConfiguracaoParceiros.h"

namespace services::partners::ravex {
namespace {

using services::freight::ensaio::Call;

// The registration is given only the host, in kRavex, and must append "/sivirafull/Service.asmx"
// itself. Every expected line built from this constant therefore checks that derivation too.
const std::string kNs = "http://ravex.teste.invalid/sivirafull/Service.asmx";
const net::SoapSettings kRavex{{"ravex-ns", "http://ravex.teste.invalid"}};

// The journal's lines, as the registries write them.
std::string Interface(const char* name) { return fmt::format("RegisterInterface({}, \"{}\", \"utf-8\")", name, kNs); }
// A bare dash, without quotes, is how the journal shows an interface that has no action.
std::string NoAction(const char* name) { return fmt::format("RegisterDefaultSOAPAction({}, -)", name); }
// The last field is filled only when the XML name differs from the class name. Class("Retorno")
// ends in "Retorno", "" while Class("ReturnDataset2", "ReturnDataset") ends in "ReturnDataset2",
// "ReturnDataset".
std::string Class(const std::string& name, const std::string& xml = "") {
  return fmt::format("RegisterXSClass({}, \"{}\", \"{}\", \"{}\")", name, kNs, name, xml);
}
// A type's class: its name and "2", under the bare name.
std::string Numbered(const std::string& xml) { return Class(xml + "2", xml); }
// Follows the same rule as Class for the last field: it stays empty unless the array's XML name
// differs from its own name.
std::string Array(const std::string& name, const std::string& xml = "") {
  return fmt::format("RegisterXSInfo({}, \"{}\", \"{}\", \"{}\")", name, kNs, name, xml);
}
// The quotes around the item name are not escaped in the journal, so a line reads
// "[ArrayItemName="Table1"]" with quotes inside quotes.
std::string Item(const char* cls, const char* member, const char* item) {
  return fmt::format("RegisterExternalPropName({}, {}, \"[ArrayItemName=\"{}\"]\")", cls, member, item);
}

// The order is part of the contract, not just of the test: where two types share an XML name, a
// lookup by name returns whichever was registered first. Moving a line such as Retorno2 below
// Retorno would change what that lookup finds.
TEST(WSIntegracaoRavex, The64CallsInTheirOrderOncePerLoad) {
  const std::vector<std::string> expected{
      Interface("SiviraFullWebServiceSoap"),
      fmt::format("RegisterDefaultSOAPAction(SiviraFullWebServiceSoap, \"{}/%operationName%\")", kNs),
      "RegisterInvokeOptions(SiviraFullWebServiceSoap, ioDocument)",
      Interface("SiviraFullWebServiceHttpGet"),
      NoAction("SiviraFullWebServiceHttpGet"),
      Interface("SiviraFullWebServiceHttpPost"),
      NoAction("SiviraFullWebServiceHttpPost"),
      Numbered("sgrRetornaReservasClienteResult"),
      Class("ReturnDataset"),
      Class("ReturnDataset2", "ReturnDataset"),
      Array("ArrayOfEntrega"),
      Array("ArrayOfTable1"),
      Class("sgrRetornaReservasCliente"),
      Item("sgrRetornaReservasCliente", "Table", "Table1"),
      Class("sgrRetornaReservasClienteResult"),
      Array("ArrayOfDestinatarioProgramacao"),
      Class("sgrAdicionarProgramacaoResult"),
      Numbered("Retorno"),
      Class("Retorno"),
      Class("Table1"),
      Numbered("sgrCancelaProgramacaoResult"),
      Class("sgrCancelaProgramacaoResult"),
      Class("sgrEditarProgramacaoResult"),
      Class("programacao"),
      Item("programacao", "destinatarios", "DestinatarioProgramacao"),
      Class("DestinatarioProgramacao"),
      Class("Viagem"),
      Array("ArrayOfAnomalia2", "ArrayOfAnomalia"),
      Array("ArrayOfAnomalia"),
      Array("ArrayOfItemAnomalia"),
      Class("Anomalia"),
      Item("Anomalia", "ItensDevolvidos", "ItemAnomalia"),
      Class("CoordenadaRoteiro"),
      Class("Indicadores"),
      Array("ArrayOfCoordenadaRoteiro"),
      Class("RoteiroViagem"),
      Item("RoteiroViagem", "Coordenadas", "CoordenadaRoteiro"),
      Array("ArrayOfEntregaPlanejada"),
      Class("ViagemPlanejada"),
      Item("ViagemPlanejada", "Entregas", "EntregaPlanejada"),
      Class("EntregaPlanejada"),
      Numbered("StatusVeiculo"),
      Class("StatusVeiculo"),
      Class("ItemAnomalia"),
      Array("ArrayOfNotaEntregue2", "ArrayOfNotaEntregue"),
      Array("ArrayOfNotaEntregue"),
      Class("NotaEntregue"),
      Array("ArrayOfIndicadores"),
      Class("Pessoa"),
      Class("Motorista"),
      Class("Item"),
      Array("ArrayOfNotaFiscal"),
      Class("Entrega"),
      Array("ArrayOfItem"),
      Class("NotaFiscal"),
      Array("ArrayOfItemDevolucao"),
      Class("RetornoDevolucao"),
      Item("RetornoDevolucao", "ItensDevolvidos", "ItemDevolucao"),
      Class("ItemDevolucao"),
      Array("ArrayOfRetornoDevolucao2", "ArrayOfRetornoDevolucao"),
      Array("ArrayOfRetornoDevolucao"),
      Class("Cliente"),
      Class("Transportadora"),
      Class("Produto"),
  };
  // Checks the list itself, so a line added or lost while editing it shows up here before the
  // journal is compared.
  ASSERT_EQ(expected.size(), 64u);
  EXPECT_EQ(kWSIntegracaoRavexCounts.calls, 64u);
  net::SoapRegistries r;
  // The library's registration, once per load however often it runs.
  partners::RegistraWSIntegracaoRavex(r, kRavex);
  // The second call must add nothing. If it registered again, the journal would hold more than 64
  // lines and the size check below would fail.
  partners::RegistraWSIntegracaoRavex(r, kRavex);
  const std::vector<std::string> journal = r.Journal();
  // Asserted because the loop indexes both vectors by the same i.
  ASSERT_EQ(journal.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(journal[i], expected[i]);
  }
  struct Kind {
    const char* call;
    long count;
  };
  // The counts add up to the whole journal: 3 + 3 + 1 + 35 + 16 + 6 = 64. The two zero rows pin
  // that no operation or parameter is registered on its own.
  const Kind kinds[] = {{"RegisterInterface", 3},  {"RegisterDefaultSOAPAction", 3}, {"RegisterInvokeOptions", 1},
                        {"RegisterXSClass", 35},   {"RegisterXSInfo", 16},          {"RegisterExternalPropName", 6},
                        {"RegisterMethodInfo", 0}, {"RegisterParamInfo", 0}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.call);
    // Compares the call's name alone, without its arguments, so each line counts under exactly one
    // kind.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [&](const std::string& l) { return Call(l) == k.call; }),
              k.count);
  }
}

TEST(WSIntegracaoRavex, TotalsOfTheRecordsAndTheirCalls) {
  const net::contract::Counts& c = kWSIntegracaoRavexCounts;
  // The 35 class registrations split into 31 records and the 4 elements checked next. Together
  // with 16 arrays, 6 external names and 7 interface calls they make the 64 calls.
  EXPECT_EQ(c.records + c.elements, 35u);
  EXPECT_EQ(c.elements, 4u);
  EXPECT_EQ(c.arrays, 16u);
  EXPECT_EQ(c.external_names, 6u);
  EXPECT_EQ(c.members, 346u);
  EXPECT_EQ(c.required, 146u);
  EXPECT_EQ(c.nillable, 51u);
  EXPECT_EQ(c.by_reference, 2u);
  EXPECT_EQ(c.by_type[net::contract::kXmlDocument], 2u);
  // The two counters are added so one check covers both; the sum can be zero only if each of them
  // is.
  EXPECT_EQ(c.unbounded + c.unqualified, 0u);
  // 31 less the five that free nothing: Retorno2, sgrCancelaProgramacaoResult2,
  // StatusVeiculo2, Pessoa and Transportadora.
  EXPECT_EQ(c.owning_records, 26u);
  EXPECT_EQ(c.interfaces, 3u);
  // Written as a sum per binding: 27 for SOAP and 11 for each HTTP one, 49 in all.
  EXPECT_EQ(c.operations, 27u + 11u + 11u);
  EXPECT_EQ(c.infos, 0u);
}

// Numbers, flags, decimals, date-times and the schema are required; strings,
// arrays and records optional; nillable is the only other mark but for the
// schema, by reference alone.
TEST(WSIntegracaoRavex, EveryMemberFollowsTheServicesRules) {
  const net::contract::Built& built = WSIntegracaoRavexTypes();
  size_t members = 0;
  for (size_t i = 0; i < built.Rows().types.size(); ++i) {
    // Only record rows have members to walk; arrays and other rows are passed over.
    if (built.Rows().types[i].kind != net::contract::TypeDefKind::Record) continue;
    for (const net::SoapMember& m : built.Class(i).Members()) {
      SCOPED_TRACE(built.Class(i).name + "." + m.name);
      ++members;
      const net::SoapKind kind = m.type().kind;
      // These three kinds must carry the optional flag. The comparison below works both ways: a
      // string without the flag fails, and so does an integer with it.
      const bool optional = kind == net::SoapKind::String || kind == net::SoapKind::Array ||
                            kind == net::SoapKind::Record;
      EXPECT_EQ((m.flags & net::kSoapOptional) != 0, optional);
      if (kind == net::SoapKind::XmlDocument) {
        EXPECT_EQ(m.name, "schema");
        // Compares the whole flag set, so a schema member that were also optional or nillable
        // would fail.
        EXPECT_EQ(m.flags, net::kSoapByReference);
      } else {
        // Masks out the two permitted flags; anything left over, such as by-reference on an
        // ordinary member, fails.
        EXPECT_EQ(m.flags & ~(net::kSoapOptional | net::kSoapNillable), 0u);
      }
      // Nillable and optional never meet on one member. Among the required kinds, nillable is
      // confined to Integer, Decimal and DateTime, so a nillable Boolean, Int16 or UInt8 would
      // fail.
      if (m.flags & net::kSoapNillable) {
        EXPECT_FALSE(optional);
        EXPECT_TRUE(kind == net::SoapKind::Integer || kind == net::SoapKind::Decimal ||
                    kind == net::SoapKind::DateTime);
      }
    }
  }
  // Proves that the walk really visited the members: with no rows, or with records skipped by
  // mistake, the checks above would pass without testing anything.
  EXPECT_EQ(members, 346u);
}

// The schema's spellings and the widths that change from record to record.
TEST(WSIntegracaoRavex, MembersAsTheSchemaSpellsAndTypesThem) {
  struct Row {
    const net::SoapClass& cls;
    const char* member;
    net::SoapKind kind;
  };
  using K = net::SoapKind;
  // The same member name can have a different width in each record: Sequencia is UInt8 in Item,
  // Int16 in Entrega and NotaFiscal, and Integer in EntregaPlanejada. Making them uniform would
  // break the mapping that this table pins.
  const Row rows[] = {
      {CoordenadaRoteiro::Info(), "Orderm", K::Integer},
      {ItemDevolucao::Info(), "CubagemDevolida", K::Decimal},
      {Table1::Info(), "NRCONTROLEPROGRAMACAO4", K::String},
      {Table1::Info(), "NRCONTROLEPROGRAMACAO6", K::String},
      {Item::Info(), "Sequencia", K::UInt8},
      {Entrega::Info(), "Sequencia", K::Int16},
      {NotaFiscal::Info(), "Sequencia", K::Int16},
      {EntregaPlanejada::Info(), "Sequencia", K::Integer},
      {NotaFiscal::Info(), "Serie", K::Integer},
      {NotaEntregue::Info(), "Serie", K::Integer},
      {Anomalia::Info(), "SerieNF", K::String},
      {ItemAnomalia::Info(), "SerieNFDevolucao", K::String},
      {ItemDevolucao::Info(), "SerieNFDevolucao", K::String},
      {NotaFiscal::Info(), "IdVendedor", K::String},
      {NotaFiscal::Info(), "IdPromotor", K::String},
      {NotaFiscal::Info(), "IdGerente", K::String},
      {Anomalia::Info(), "IdOperador", K::Integer},
      {ViagemPlanejada::Info(), "IdUnidade", K::Integer},
      {ReturnDataset::Info(), "schema", K::XmlDocument},
      {ReturnDataset2::Info(), "schema", K::XmlDocument},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cls.name + "." + row.member);
    const int i = row.cls.IndexOf(row.member);
    // IndexOf answers -1 for an unknown member. Stopping here keeps that -1 from being cast to
    // size_t and used as a huge index.
    ASSERT_GE(i, 0);
    EXPECT_EQ(row.cls.Members()[static_cast<size_t>(i)].type().kind, row.kind);
  }
  // The numbering has a gap: 5 does not exist, and 6 comes directly after 4 in member order.
  // Neither renumber nor fill it in.
  EXPECT_EQ(Table1::Info().IndexOf("NRCONTROLEPROGRAMACAO5"), -1);
  EXPECT_EQ(Table1::Info().IndexOf("NRCONTROLEPROGRAMACAO6"), Table1::Info().IndexOf("NRCONTROLEPROGRAMACAO4") + 1);
  // Two unrelated classes of one XML name.
  EXPECT_FALSE(ReturnDataset2::Info().DerivesFrom(ReturnDataset::Info()));
  EXPECT_FALSE(ReturnDataset::Info().DerivesFrom(ReturnDataset2::Info()));
  // Compares addresses, since both classes have the same kind and the same XML name; only the
  // object's identity tells which one the member uses.
  EXPECT_EQ(&sgrAdicionarProgramacaoResult::Info().Members()[2].type(), &ReturnDataset::Info());
  EXPECT_EQ(&sgrEditarProgramacaoResult::Info().Members()[2].type(), &ReturnDataset2::Info());
}

TEST(WSIntegracaoRavex, ALookupByNameGivesTheFirstRegistered) {
  // Each test fills registries of its own and finds the types there, so the once-only rule holds
  // for each registries object, not for the process as a whole.
  net::SoapRegistries r;
  RegistraWSIntegracaoRavex(r, kRavex);
  struct Row {
    const char* xml;
    const net::SoapType& type;
  };
  const net::contract::Built& built = WSIntegracaoRavexTypes();
  // Finds an array's type by its row name. The explicit reference return type matters: without it
  // the lambda would return by value, and the address comparisons below could never match.
  const auto array = [&](const char* name) -> const net::SoapType& {
    for (size_t i = 0; i < built.Rows().types.size(); ++i)
      if (std::string(built.Rows().types[i].name) == name) return built.Type(i);
    // An unknown name throws, which fails the test, as there is no type to return a reference to.
    throw std::runtime_error(name);
  };
  // In six of these pairs the class with the "2" was registered first and wins. ReturnDataset is
  // the exception: there the plain class comes first, so the name finds that one.
  const Row rows[] = {
      {"Retorno", Retorno2::Info()},
      {"ArrayOfAnomalia", array("ArrayOfAnomalia2")},
      {"ReturnDataset", ReturnDataset::Info()},
      {"StatusVeiculo", StatusVeiculo2::Info()},
      {"sgrCancelaProgramacaoResult", sgrCancelaProgramacaoResult2::Info()},
      {"ArrayOfNotaEntregue", array("ArrayOfNotaEntregue2")},
      {"ArrayOfRetornoDevolucao", array("ArrayOfRetornoDevolucao2")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.xml);
    const net::TypeEntry* e = r.FindType(kNs, row.xml);
    ASSERT_NE(e, nullptr);
    // Checks the very type object, as the two candidates could not be told apart by their XML
    // name.
    EXPECT_EQ(e->type, &row.type);
  }
  // The second of each pair is registered too, under the same identity.
  EXPECT_EQ(r.FindType(ReturnDataset2::Info())->xml_name, "ReturnDataset");
  EXPECT_EQ(r.FindType(Retorno::Info())->xml_name, "Retorno");
  EXPECT_EQ(r.FindType(array("ArrayOfAnomalia"))->xml_name, "ArrayOfAnomalia");
}

// Gives null for an operation the interface lacks, because the caller below asks about presence
// and treats absence as a valid answer. The pointer refers into the interface's own method list.
const net::SoapMethod* Find(const net::SoapInterface& iface, const std::string& name) {
  for (const net::SoapMethod& m : iface.methods)
    if (m.name == name) return &m;
  return nullptr;
}

// The HTTP bindings: the SOAP binding's operations without a record or the
// indicators, every parameter a string, results of the same XML names as
// the element classes and arrays.
TEST(WSIntegracaoRavex, TheHttpBindingsTakeStringsAndAnswerTheElementClasses) {
  const net::SoapInterface& soap = SiviraFullWebServiceSoap::Info();
  const net::SoapInterface& get = SiviraFullWebServiceHttpGet::Info();
  const net::SoapInterface& post = SiviraFullWebServiceHttpPost::Info();
  // Asserted sizes let the later loops index the two HTTP bindings in parallel.
  ASSERT_EQ(soap.methods.size(), 27u);
  ASSERT_EQ(get.methods.size(), 11u);
  ASSERT_EQ(post.methods.size(), 11u);
  // Iterates over pointers, so that the SOAP binding can be recognised by address when its typed
  // parameters are exempted from the string rule.
  for (const net::SoapInterface* i : {&soap, &get, &post}) {
    for (const net::SoapMethod& m : i->methods) {
      SCOPED_TRACE(i->name + "." + m.name);
      // Every operation starts with Login and then Senha; the count is asserted first because both
      // are read by index.
      ASSERT_GE(m.params.size(), 2u);
      EXPECT_EQ(m.params[0].name, "Login");
      EXPECT_EQ(m.params[1].name, "Senha");
      for (const net::SoapParam& p : m.params) {
        EXPECT_EQ(p.dir, net::ParamDir::In);
        if (i != &soap) EXPECT_EQ(&p.type(), &net::XsString()) << p.name;
      }
    }
  }
  // Compares position by position, so the two HTTP bindings must agree on order as well as on
  // names.
  for (size_t k = 0; k < get.methods.size(); ++k) EXPECT_EQ(get.methods[k].name, post.methods[k].name);
  for (const net::SoapMethod& m : soap.methods) {
    SCOPED_TRACE(m.name);
    // A single record among the parameters is enough to keep an operation out of the HTTP
    // bindings, however many plain parameters it has.
    const bool record = std::any_of(m.params.begin(), m.params.end(),
                                    [](const net::SoapParam& p) { return p.type().kind == net::SoapKind::Record; });
    // Holds in both directions: an operation is in the GET binding exactly when it takes no record
    // and is not ConsultaIndicadores. That leaves 16 of the 27 SOAP operations without an HTTP
    // counterpart.
    EXPECT_EQ(Find(get, m.name) != nullptr, !record && m.name != "ConsultaIndicadores");
  }
  struct Row {
    const char* operation;
    const char* soap;  // the result's C++ type in each binding; null: none
    const char* http;
  };
  // Listed in the GET binding's method order, since each row is compared by position below. Add or
  // move a row only together with the operation.
  const Row rows[] = {
      {"sgrCancelaProgramacao", "sgrCancelaProgramacaoResult2", "sgrCancelaProgramacaoResult"},
      {"sgrRetornaReservasCliente", "sgrRetornaReservasClienteResult2", "sgrRetornaReservasClienteResult"},
      {"Autenticar", "Retorno2", "Retorno"},
      {"GravarLog", nullptr, nullptr},
      {"RetornarViagemDevolucao", "ArrayOfRetornoDevolucao2", "ArrayOfRetornoDevolucao"},
      {"CancelarViagem", "Retorno2", "Retorno"},
      {"RetornarAnomalias", "ArrayOfAnomalia2", "ArrayOfAnomalia"},
      {"RetornarNFsEntregues", "ArrayOfNotaEntregue2", "ArrayOfNotaEntregue"},
      {"RetornarStatusVeiculo", "StatusVeiculo2", "StatusVeiculo"},
      {"ConsultarPlacaDisponivel", "StatusVeiculo2", "StatusVeiculo"},
      {"CancelarViagemPlanejada", "Retorno2", "Retorno"},
  };
  // The row count must equal the method count before the loop uses k to index both.
  ASSERT_EQ(std::size(rows), get.methods.size());
  for (size_t k = 0; k < std::size(rows); ++k) {
    const Row& row = rows[k];
    SCOPED_TRACE(row.operation);
    EXPECT_EQ(get.methods[k].name, row.operation);
    // An operation without a result has an empty result accessor, so it is tested before being
    // called. GravarLog takes this path and reads "none" in all three bindings.
    const auto result = [](const net::SoapMethod& m) { return m.result ? m.result().name : std::string("none"); };
    // SOAP answers with the numbered type and HTTP with the plain one: Autenticar gives Retorno2
    // here but Retorno in the two checks below.
    EXPECT_EQ(result(soap.Method(row.operation)), row.soap ? row.soap : "none");
    EXPECT_EQ(result(get.Method(row.operation)), row.http ? row.http : "none");
    EXPECT_EQ(result(post.Method(row.operation)), row.http ? row.http : "none");
  }
  EXPECT_EQ(get.Method("RetornarViagemDevolucao").params.size(), 6u);
  // The SOAP binding types what the HTTP bindings send as text.
  struct Typed {
    const char* operation;
    const char* param;
    net::SoapKind kind;
  };
  // A sample of parameters where the bindings differ: IdUnidade is an Integer over SOAP, while the
  // loop above requires a string for it over HTTP.
  const Typed typed[] = {
      {"sgrRetornaReservasCliente", "IdUnidade", net::SoapKind::Integer},
      {"sgrRetornaReservasCliente", "dtInicial", net::SoapKind::DateTime},
      {"RetornarViagemDevolucao", "viagemFechadas", net::SoapKind::Boolean},
      {"RetornarViagemDevolucao", "periodoHoras", net::SoapKind::Integer},
      {"CancelarViagemPlanejada", "IdViagem", net::SoapKind::Integer},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(std::string(t.operation) + "." + t.param);
    const std::vector<net::SoapParam>& params = soap.Method(t.operation).params;
    auto p = std::find_if(params.begin(), params.end(), [&](const net::SoapParam& x) { return x.name == t.param; });
    // Stops on a missing parameter, because the next line dereferences the iterator.
    ASSERT_NE(p, params.end());
    EXPECT_EQ(p->type().kind, t.kind);
  }
}

// The registries' view of the three interfaces: one namespace, the SOAP
// binding in document style with its action, the HTTP ones in rpc without.
TEST(WSIntegracaoRavex, EachInterfaceAsItIsRegistered) {
  net::SoapRegistries r;
  RegistraWSIntegracaoRavex(r, kRavex);
  const net::InterfaceEntry* soap = r.FindInterface(SiviraFullWebServiceSoap::Info());
  ASSERT_NE(soap, nullptr);
  EXPECT_EQ(soap->namespace_uri, kNs);
  EXPECT_EQ(soap->encoding, "utf-8");
  EXPECT_EQ(soap->options, net::InvokeOptions::Document);
  // Shows the registered action template at work: %operationName% is replaced by the operation
  // asked for, giving the namespace, a slash and ImportarViagem.
  EXPECT_EQ(soap->SoapAction("ImportarViagem"), kNs + "/ImportarViagem");
  // The entry's method list stays empty because the registration makes no RegisterMethodInfo call;
  // the operations are described by Info() instead.
  EXPECT_TRUE(soap->methods.empty());
  for (const net::SoapInterface* i : {&SiviraFullWebServiceHttpGet::Info(), &SiviraFullWebServiceHttpPost::Info()}) {
    SCOPED_TRACE(i->name);
    const net::InterfaceEntry* e = r.FindInterface(*i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->namespace_uri, kNs);
    EXPECT_EQ(e->encoding, "utf-8");
    // The journal has one RegisterInvokeOptions call, for the SOAP binding alone, so the HTTP
    // bindings keep Rpc without being told.
    EXPECT_EQ(e->options, net::InvokeOptions::Rpc);
    // Expects no value at all, which is not the same as an empty action string; it matches the
    // dash in the journal.
    EXPECT_EQ(e->SoapAction("Autenticar"), std::nullopt);
    EXPECT_TRUE(e->methods.empty());
  }
}

}  // namespace
}  // namespace services::partners::ravex
