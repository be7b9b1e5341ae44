// The freight platform's schema types as the contract unit WSCargas registers
// them: totals, registration order, identities, the wire form of the records
// and what destroying them frees.
#include "WSCargas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "platform/net/soap_message.h"
#include "platform/net/soap_test_contract.h"
#include "services/freight/testing/wscargas_testing.h"

namespace services::freight {
namespace {

using net::SoapArrayValue;
using net::SoapValue;
namespace contract = net::contract;

using namespace ensaio;

// The interface's calls come first: its three, then a method, its registered
// parameters and its return element per operation.
constexpr size_t kInterfaceCalls = 3 + 101 + 187;

// GoogleTest makes a new fixture for each test, so the whole unit is registered again into empty
// registries and the journal holds that one registration.
class WSCargasTipos : public ::testing::Test {
 protected:
  void SetUp() override { RegistraWSCargas(registries, kSettings); }
  // The journal's type registrations, after the interface's.
  std::vector<std::string> TypeJournal() const {
    // Kept in a local so that both iterators below belong to the same vector.
    const std::vector<std::string> journal = registries.Journal();
    // Of 1056 calls the first 291 (3 + 101 + 187) are the interface's, which leaves 765. With a
    // shorter journal the min makes the range empty instead of letting it start past the end.
    return {journal.begin() + static_cast<std::ptrdiff_t>(std::min(kInterfaceCalls, journal.size())), journal.end()};
  }
  net::SoapRegistries registries;
};

// The totals depend on one another, so a changed contract moves several of them at once. Optional
// and required members, for example, add up to all members: 2147 + 56 = 2203.
TEST_F(WSCargasTipos, TheGeneratedTotalsAreTheContracts) {
  const contract::Counts& c = kWSCargasCounts;
  EXPECT_EQ(c.records, 234u);
  EXPECT_EQ(c.elements, 234u);
  EXPECT_EQ(c.numbered_elements, 19u);
  EXPECT_EQ(c.members, 2203u);
  EXPECT_EQ(c.optional, 2147u);
  EXPECT_EQ(c.required, 56u);
  // Item names belong to members of an array type, so this total and the next agree at 117.
  EXPECT_EQ(c.by_type[contract::kArray], 117u);
  EXPECT_EQ(c.external_names, 117u);
  // Members of a text, Variant, record or array type are always nillable;
  // the rest of the nillable ones are the contract's 59 value members.
  EXPECT_EQ(c.nillable - c.by_type[contract::kString] - c.by_type[contract::kVariant] - c.by_type[contract::kRecord] -
                c.by_type[contract::kArray],
            59u);
  EXPECT_EQ(c.arrays, 89u);
  EXPECT_EQ(c.enums, 91u);
  EXPECT_EQ(c.values, 676u);
  EXPECT_EQ(c.owning_records, 147u);
  // One call for each record class and one for each element class: 234 + 234 = 468.
  EXPECT_EQ(c.class_calls, 468u);
  // Arrays and enumerations share this kind of call: 89 + 91 = 180.
  EXPECT_EQ(c.info_calls, 180u);
  // The sum of all registrations: 291 for the interface, 468 classes, 180 arrays and enumerations
  // and 117 item names.
  EXPECT_EQ(c.calls, 1056u);
  EXPECT_EQ(c.interfaces, 1u);
  EXPECT_EQ(c.operations, 101u);
  EXPECT_EQ(c.params, 157u);
  // The interface's calls without its first three: 288 of the 291.
  EXPECT_EQ(c.infos, 101u + 187u);

  // Each record, array and enumeration has an identity of its own.
  std::set<std::pair<std::string, std::string>> identities;
  std::set<std::string> contract_namespaces;
  const contract::Unit& unit = WSCargasTypes().Rows();
  size_t named = 0;
  for (size_t i = 0; i < unit.types.size(); ++i) {
    // An element class has the same identity as its record and would add a duplicate. Without them
    // 234 records, 89 arrays and 91 enumerations remain, 414 in all.
    if (unit.types[i].kind == contract::TypeDefKind::Element) continue;
    ++named;
    // The loop index is the row's place in the unit and also what Type takes, so the row and the
    // registered type stay matched.
    const net::TypeEntry* e = registries.FindType(WSCargasTypes().Type(i));
    ASSERT_NE(e, nullptr) << unit.types[i].name;
    identities.emplace(e->namespace_uri, e->xml_name);
    // The general arrays namespace, where ArrayOfstring and ArrayOfint live, is not counted among
    // the contract's.
    if (e->namespace_uri != kArrays) contract_namespaces.insert(e->namespace_uri);
  }
  EXPECT_EQ(named, 414u);
  // A set drops equal pairs, so a size of 414 shows that no two of these types share both
  // namespace and XML name.
  EXPECT_EQ(identities.size(), 414u);
  // What the type tables hold, the platform's result wrappers' namespace among them.
  EXPECT_EQ(contract_namespaces.size(), 35u);
}

// Walks the journal once and checks each line against what was registered before it. Kinds and the
// links from element to record come from the unit's rows, so the journal is not measured against
// itself.
TEST_F(WSCargasTipos, EachRecordClassComesBeforeItsElementClassWithItsItemNamesRightAfterIt) {
  ASSERT_EQ(registries.Journal().size(), 1056u);
  const std::vector<std::string> journal = TypeJournal();
  ASSERT_EQ(journal.size(), 765u);
  std::map<std::string, contract::TypeDefKind> kinds;
  std::map<std::string, std::string> record_of;  // element class -> record class
  const contract::Unit& unit = WSCargasTypes().Rows();
  for (const contract::TypeDef& t : unit.types) {
    kinds[t.name] = t.kind;
    // For an element row, ref.index is the position of its record in the same table.
    if (t.kind == contract::TypeDefKind::Element) record_of[t.name] = unit.types[t.ref.index].name;
  }
  std::set<std::string> seen;
  std::map<std::string, size_t> calls;
  for (size_t i = 0; i < journal.size(); ++i) {
    SCOPED_TRACE(journal[i]);
    const std::string call = Call(journal[i]), subject = Subject(journal[i]);
    ++calls[call];
    if (call == "RegisterExternalPropName") {
      // An item name can't be the first line, and the look at line i - 1 below needs one before
      // it.
      ASSERT_GT(i, 0u);
      const std::string before = Subject(journal[i - 1]);
      EXPECT_EQ(before, subject);  // its record class, or that class's previous item name
      EXPECT_EQ(kinds[subject], contract::TypeDefKind::Record);
      EXPECT_NE(journal[i].find("[ArrayItemName="), std::string::npos);
    } else if (call == "RegisterXSClass" && kinds[subject] == contract::TypeDefKind::Element) {
      EXPECT_TRUE(seen.count(record_of[subject])) << record_of[subject];
    }
    // Added after the checks, so that a class cannot count as its own predecessor.
    seen.insert(subject);
  }
  EXPECT_EQ(calls["RegisterXSClass"], 468u);
  EXPECT_EQ(calls["RegisterXSInfo"], 180u);
  EXPECT_EQ(calls["RegisterExternalPropName"], 117u);
  // The 468 classes plus the 180 arrays and enumerations. An item name's subject is a record class
  // that was seen already, so those 117 calls add no names.
  EXPECT_EQ(seen.size(), 648u);
}

TEST_F(WSCargasTipos, TheNumberedNamesStayInsideTheUnit) {
  const std::vector<std::string> journal = registries.Journal();
  // Whole journal lines are compared, so class, namespace, name and XML name must all agree. An
  // empty last argument means that the name is already the XML name.
  auto has = [&](const std::string& line) {
    return std::find(journal.begin(), journal.end(), line) != journal.end();
  };
  const std::string carga = Ns("Dominio.ObjetosDeValor.WebService.Carga");
  // A record with its XML name; a bare element class without one; a numbered one with it.
  EXPECT_TRUE(has("RegisterXSClass(Pedido7, \"" + carga + "\", \"Pedido7\", \"Pedido\")"));
  EXPECT_TRUE(has("RegisterXSClass(Pedido3, \"" + carga + "\", \"Pedido3\", \"Pedido\")"));
  EXPECT_TRUE(has("RegisterXSClass(CargaIntegracao, \"" + carga + "\", \"CargaIntegracao\", \"\")"));
  EXPECT_TRUE(has("RegisterXSInfo(ArrayOfPedido, \"" + carga + "\", \"ArrayOfPedido\", \"\")"));
  // ArrayOfPedido exists in several namespaces. This one has a numbered class, so its XML name has
  // to be given as well.
  EXPECT_TRUE(has("RegisterXSInfo(ArrayOfPedido3, \"" + Ns("Dominio.ObjetosDeValor.WebService.Carga.Resumo") +
                  "\", \"ArrayOfPedido3\", \"ArrayOfPedido\")"));
  EXPECT_TRUE(has("RegisterXSInfo(UnidadeMedida2, \"" + Ns("Dominio.Enumeradores") +
                  "\", \"UnidadeMedida2\", \"UnidadeMedida\")"));
  EXPECT_TRUE(has("RegisterXSInfo(ArrayOfstring, \"" + kArrays + "\", \"ArrayOfstring\", \"\")"));
  EXPECT_TRUE(has("RegisterExternalPropName(CargaIntegracao2, Motoristas, \"[ArrayItemName=\"Motorista\"]\")"));
}

// An XML name alone does not decide the class: Pedido stands for four classes in four namespaces.
// A lookup therefore needs both parts, and the table below holds many names that occur more than
// once.
TEST_F(WSCargasTipos, AnIdentityFindsItsRecordArrayOrEnumeration) {
  const std::string rest = Ns("Dominio.ObjetosDeValor.WebService.Rest.ClienteT");
  struct Row {
    std::string ns, xml, type;
  };
  const Row rows[] = {
      {Ns("Dominio.ObjetosDeValor.WebService.Carga"), "Pedido", "Pedido7"},
      {rest, "Pedido", "Pedido5"},
      {Ns("Dominio.ObjetosDeValor.WebService.Carga.Resumo"), "Pedido", "Pedido6"},
      {Ns("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), "Pedido", "Pedido8"},
      {Ns("Dominio.ObjetosDeValor.WebService.Carga"), "ArrayOfPedido", "ArrayOfPedido"},
      {rest, "ArrayOfPedido", "ArrayOfPedido2"},
      {Ns("Dominio.ObjetosDeValor.WebService.Carga.Resumo"), "ArrayOfPedido", "ArrayOfPedido3"},
      {Ns("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), "ArrayOfPedido", "ArrayOfPedido4"},
      {Ns("Dominio.ObjetosDeValor.WebService.Carga"), "Protocolos", "Protocolos4"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.Documentos"), "Protocolos", "Protocolos3"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.CTe"), "CTe", "CTe3"},
      {Ns("Dominio.ObjetosDeValor.WebService.CTe"), "CTe", "CTe4"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.CTe"), "UnidadeMedida", "UnidadeMedida3"},
      {Ns("Dominio.Enumeradores"), "UnidadeMedida", "UnidadeMedida2"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.Financeiro"), "CentroResultado", "CentroResultado3"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil"), "CentroResultado", "CentroResultado4"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.Pessoas"), "Empresa", "Empresa3"},
      {Ns("Dominio.ObjetosDeValor"), "Empresa", "Empresa4"},
      {Ns("Dominio.ObjetosDeValor.WebService.Rest"), "Motorista", "Motorista4"},
      {Ns("Dominio.ObjetosDeValor"), "Motorista", "Motorista5"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.Carga"), "Motorista", "Motorista6"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.Carga"), "Carregamento", "Carregamento3"},
      {Ns("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), "Carregamento", "Carregamento4"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.Carga"), "BlocoCarregamento", "BlocoCarregamento4"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga"), "BlocoCarregamento", "BlocoCarregamento3"},
      {Ns("Dominio.ObjetosDeValor.WebService.Carga"), "NotaFiscal", "NotaFiscal4"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.NFe"), "NotaFiscal", "NotaFiscal5"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.CTe"), "NotaFiscal", "NotaFiscal6"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.CTe"), "Observacao", "Observacao3"},
      {Ns("Dominio.ObjetosDeValor.CTe"), "Observacao", "Observacao4"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.Pedido"), "Produto", "Produto3"},
      {Ns("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), "Produto", "Produto4"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.Frota"), "Veiculo", "Veiculo4"},
      {Ns("ZIZ.WebService"), "RetornoOfProtocolosVQbIXuKl", "RetornoOfProtocolosVQbIXuKl2"},
      {Ns("Dominio.ObjetosDeValor.Embarcador.Enumeradores"), "ArrayOfDiaSemana", "ArrayOfDiaSemana"},
      {kArrays, "ArrayOfint", "ArrayOfint"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ns + " " + r.xml);
    const net::TypeEntry* e = registries.FindType(r.ns, r.xml);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type->name, r.type);
  }
  // An element class reports its record's identity, numbered or not.
  const net::TypeEntry* element = registries.FindType(Pedido3::Info());
  ASSERT_NE(element, nullptr);
  // The same pair that leads to Pedido7 in the table above, although Pedido3 is a class of its
  // own.
  EXPECT_EQ(element->xml_name, "Pedido");
  EXPECT_EQ(element->namespace_uri, Ns("Dominio.ObjetosDeValor.WebService.Carga"));
  // And finds its record's item names.
  EXPECT_EQ(registries.ArrayItemName(CargaIntegracao::Info(), "Motoristas"), "Motorista");
  // Item names can't be derived from member names: the items of NFSe are called Documento. The
  // lookup also works from the element class, though for CargaIntegracao the name was registered
  // on CargaIntegracao2.
  EXPECT_EQ(registries.ArrayItemName(Pedido2::Info(), "NFSe"), "Documento");
}



// The element name of an item follows the array's item type and not the member's name: int,
// string, anyType or the enumeration's own name.
TEST_F(WSCargasTipos, ArraysOfPlainValuesTravelAsItemsOfTheirOwnName) {
  struct Row {
    const char* name;
    // A function and not a finished record, because the rows are const and a record has a single
    // owner, which hands it to the carrier.
    std::function<std::unique_ptr<net::Remotable>()> make;
    const char* member;
    std::vector<std::string> items;
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"ints",
       [] {
         auto r = std::make_unique<AgrupamentoCarga2>();
         r->SetProtocoloCargasAgrupadas(net::SoapValues(SoapValue(int32_t{3}), SoapValue(int32_t{5})));
         return r;
       },
       "ProtocoloCargasAgrupadas", {"int", "int"}, {"3", "5"}},
      {"texts",
       [] {
         auto r = std::make_unique<TipoOperacao2>();
         // The empty text must still travel as an item of its own; dropping it would shorten the
         // array from two items to one.
         r->SetCNPJsDaOperacao(net::SoapValues(SoapValue("11"), SoapValue("")));
         return r;
       },
       "CNPJsDaOperacao", {"string", "string"}, {"11", ""}},
      {"Variants",
       [] {
         auto r = std::make_unique<Cliente2>();
         // The number is wrapped in a Variant first, and the item is then named anyType where a
         // bare int32 gives int.
         r->SetCidades(net::SoapValues(SoapValue(rtl::Variant(int32_t{7}))));
         return r;
       },
       "Cidades", {"anyType"}, {"7"}},
      {"enumeration values",
       [] {
         auto r = std::make_unique<CargaIntegracao2>();
         // Enumeration values are held as int32 numbers and become names on the wire, so the
         // expected texts are Domingo and Sabado.
         r->SetDiasRestricaoEntrega(net::SoapValues(SoapValue(int32_t(DiaSemana::Domingo)),
                                                    SoapValue(int32_t(DiaSemana::Sabado))));
         return r;
       },
       "DiasRestricaoEntrega", {"DiaSemana", "DiaSemana"}, {"Domingo", "Sabado"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<net::Remotable> record = row.make();
    const net::TypeEntry* e = registries.FindType(record->Class());
    ASSERT_NE(e, nullptr);
    // The namespace comes from the record's registered entry, so a row does not have to state it.
    Carrier carrier(registries, record->Class(), e->namespace_uri);
    // The record is moved in here, and the checks below work on the XML that comes back.
    pugi::xml_node written = carrier.Write(std::move(record));
    pugi::xml_node member = Child(written, row.member);
    // A pugi node converts to false when nothing was found; the whole text is then printed to show
    // what was written.
    ASSERT_TRUE(member) << carrier.Text();
    EXPECT_EQ(Children(member), row.items);
    std::vector<std::string> texts;
    // For an element without text, get() returns an empty string and not null, which is what the
    // second item of the texts row compares with.
    for (pugi::xml_node item : member.children()) texts.emplace_back(item.text().get());
    EXPECT_EQ(texts, row.texts);
    SoapValue back = carrier.ReadBack();
    ASSERT_NE(back.Record(), nullptr);
  }
}

// For optional members presence decides, not value: a 0 or false that was set is written, and an
// untouched member is left out. Required members behave otherwise, as the booking test below
// shows.
TEST_F(WSCargasTipos, MembersAreWrittenAsTheirTypeAndPresenceSays) {
  const std::string cte = Ns("Dominio.ObjetosDeValor.Embarcador.CTe");
  {
    SCOPED_TRACE("a 64-bit number above 32 bits");
    auto aereo = std::make_unique<ModalAereo2>();
    // This is 2 to the power of 32, the first value that 32 bits cannot hold; cut down to them it
    // would become 0.
    aereo->SetNumeroMinuta(int64_t{4294967296});
    Carrier carrier(registries, ModalAereo2::Info(), cte);
    pugi::xml_node w = carrier.Write(std::move(aereo));
    EXPECT_EQ(Children(w), std::vector<std::string>{"NumeroMinuta"});
    EXPECT_STREQ(Child(w, "NumeroMinuta").text().get(), "4294967296");
    SoapValue back = carrier.ReadBack();
    auto* read = dynamic_cast<ModalAereo2*>(back.Record());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->NumeroMinuta(), int64_t{4294967296});
    // A neighbour that was never set stays off the wire and must read back as absent, not as a
    // default value.
    EXPECT_FALSE(read->NumeroOperacionalConhecimentoAereo_Specified());
  }
  // The same record with and without the setter call. The setter marks the member as present, so a
  // 0 set on purpose can be told from a member left alone, both on the wire and after reading
  // back.
  for (bool set : {true, false}) {
    SCOPED_TRACE(set ? "a double set to 0" : "a double never set");
    auto sub = std::make_unique<CTeSubstituicao2>();
    if (set) sub->SetEmitente(0);
    Carrier carrier(registries, CTeSubstituicao2::Info(), cte);
    pugi::xml_node w = carrier.Write(std::move(sub));
    EXPECT_EQ(bool(Child(w, "Emitente")), set);
    if (set) EXPECT_STREQ(Child(w, "Emitente").text().get(), "0");
    SoapValue back = carrier.ReadBack();
    auto* read = dynamic_cast<CTeSubstituicao2*>(back.Record());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Emitente_Specified(), set);
  }
  {
    SCOPED_TRACE("enumeration values in their own case, underscores kept");
    auto carga = std::make_unique<CargaIntegracao2>();
    carga->SetTipoPagamento(TipoPagamento::A_Pagar);
    carga->SetSituacaoCarga(SituacaoCarga::PendeciaDocumentos);
    auto remetente = std::make_unique<Pessoa2>();
    remetente->SetParametroRateioFormulaExclusivo(ParametroRateioFormula::porNotaFiscal);
    carga->SetRemetente(std::move(remetente));
    Carrier carrier(registries, CargaIntegracao2::Info(), Ns("Dominio.ObjetosDeValor.WebService.Carga"));
    pugi::xml_node w = carrier.Write(std::move(carga));
    // The three names differ in capitals and underscores, so a writer that changed either would
    // fail on at least one of them.
    EXPECT_STREQ(Child(w, "TipoPagamento").text().get(), "A_Pagar");
    EXPECT_STREQ(Child(w, "SituacaoCarga").text().get(), "PendeciaDocumentos");
    EXPECT_STREQ(Child(Child(w, "Remetente"), "ParametroRateioFormulaExclusivo").text().get(), "porNotaFiscal");
    SoapValue back = carrier.ReadBack();
    auto* read = dynamic_cast<CargaIntegracao2*>(back.Record());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->TipoPagamento(), TipoPagamento::A_Pagar);
    // Checked first because the nested record comes back as a pointer that the next line follows.
    ASSERT_NE(read->Remetente(), nullptr);
    EXPECT_EQ(read->Remetente()->ParametroRateioFormulaExclusivo(), ParametroRateioFormula::porNotaFiscal);
  }
  {
    SCOPED_TRACE("a new load-integration record");
    Carrier carrier(registries, CargaIntegracao2::Info(), Ns("Dominio.ObjetosDeValor.WebService.Carga"));
    // With nothing set, no child is written at all, in contrast to a new Booking2 in the next
    // test.
    EXPECT_TRUE(Children(carrier.Write(std::make_unique<CargaIntegracao2>())).empty());
  }
  {
    SCOPED_TRACE("a result whose flag is false");
    auto r = std::make_unique<RetornoOfboolean2>();
    r->SetObjeto(false);
    Carrier carrier(registries, RetornoOfboolean2::Info(), Ns("ZIZ.WebService"));
    pugi::xml_node w = carrier.Write(std::move(r));
    // False was set, so it is written; the rest of the result was not and stays out.
    EXPECT_EQ(Children(w), std::vector<std::string>{"Objeto"});
    EXPECT_STREQ(Child(w, "Objeto").text().get(), "false");
  }
  {
    SCOPED_TRACE("Tara, an integer in one record and a decimal in the other");
    auto container = std::make_unique<Container2>();
    // Container2 takes a plain integer and TipoContainer2 a decimal object. Both members have the
    // same name, so the type has to come from the record and not from the name.
    container->SetTara(1200);
    auto tipo = std::make_unique<TipoContainer2>();
    tipo->SetTara(Dec("2300.5"));
    container->SetTipoContainer(std::move(tipo));
    Carrier carrier(registries, Container2::Info(), Ns("Dominio.ObjetosDeValor.Embarcador.Carga"));
    pugi::xml_node w = carrier.Write(std::move(container));
    EXPECT_STREQ(Child(w, "Tara").text().get(), "1200");
    EXPECT_STREQ(Child(Child(w, "TipoContainer"), "Tara").text().get(), "2300.5");
    SoapValue back = carrier.ReadBack();
    auto* read = dynamic_cast<Container2*>(back.Record());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Tara(), 1200);
    ASSERT_NE(read->TipoContainer(), nullptr);
    ASSERT_NE(read->TipoContainer()->Tara(), nullptr);
    // Compared as text, so that the digits themselves are checked without a detour through a
    // double.
    EXPECT_EQ(read->TipoContainer()->Tara()->Text(), "2300.5");
  }
}

// These members are written even though none was set, each in the empty form of its type: an empty
// text, the number 0 or a nil element for a record. Comparing the whole list checks the order as
// well as the names.
TEST_F(WSCargasTipos, ANewBookingWritesItsEightMembersInSchemaOrder) {
  Carrier carrier(registries, Booking2::Info(), Ns("Dominio.ObjetosDeValor.WebService.Carga"));
  pugi::xml_node w = carrier.Write(std::make_unique<Booking2>());
  EXPECT_EQ(Children(w), (std::vector<std::string>{"ProtocolReferenceIntegration", "ClientReference", "Reference",
                                                   "ModeOfTransport", "TypeOfTransport", "Status", "Portage",
                                                   "Container"}));
  EXPECT_STREQ(Child(w, "Reference").text().get(), "");
  // An empty text is not the same as nil: the element is there without the nil mark that the three
  // records below carry.
  EXPECT_FALSE(IsNil(Child(w, "Reference")));
  EXPECT_STREQ(Child(w, "ModeOfTransport").text().get(), "0");
  for (const char* record : {"Status", "Portage", "Container"}) EXPECT_TRUE(IsNil(Child(w, record))) << record;
  SoapValue back = carrier.ReadBack();
    auto* read = dynamic_cast<Booking2*>(back.Record());
  ASSERT_NE(read, nullptr);
  // A nil element reads back as a null pointer, not as an empty record.
  EXPECT_EQ(read->Status(), nullptr);
}

// What destroying a record frees: (member, slot) pairs in order; a slot of -1
// is a member's own object.
std::vector<std::pair<size_t, int>>* releases = nullptr;
// The hook is a plain function and carries no state, so it reports through the global pointer and
// does nothing while that is null.
void NoteRelease(const net::Remotable&, size_t member, int slot) {
  if (releases) releases->emplace_back(member, slot);
}
// Notes releases for as long as it lives. Create it once the record is complete and destroy the
// record within its scope, so that building is not noted. Use one at a time: its destructor sets
// the global pointer to null, which would also silence an enclosing watch.
struct ReleaseWatch {
  std::vector<std::pair<size_t, int>> seen;
  // The hook found in place, put back at the end so that later tests do not run with this one.
  net::SoapReleaseHook before;
  // The pointer is set after the hook is installed; until then NoteRelease finds null and notes
  // nothing.
  ReleaseWatch() : before(net::SetSoapReleaseHook(&NoteRelease)) { releases = &seen; }
  ~ReleaseWatch() {
    // The list dies with this object, so the hook is taken out and the pointer cleared before that
    // happens.
    net::SetSoapReleaseHook(before);
    releases = nullptr;
  }
};

// Gives the booking 9 records: the status with 2 below it, the portage with 3 and the container
// with 1. The 17 date-times are 2 under the status, 10 in the freight, 2 in the routing and 3 in
// the container details. Each child is filled before it is moved into its parent, because its
// local pointer is empty afterwards.
std::unique_ptr<Booking2> CompleteBooking() {
  auto maritime = std::make_unique<BookingStatusMaritme2>();
  maritime->SetStatusDateTime(Date());
  auto air = std::make_unique<BookingStatusAir2>();
  air->SetStatusDateTime(Date());
  auto status = std::make_unique<BookingStatus2>();
  status->SetStatusMaritme(std::move(maritime));
  status->SetStatusAir(std::move(air));
  auto freight = std::make_unique<BookingPortageFreight2>();
  freight->SetBookingDate(Date());
  freight->SetPortOfLoadingETS(Date());
  freight->SetPortOfDischargeETA(Date());
  freight->SetRevisionOfDeparture(Date());
  freight->SetDeparture(Date());
  freight->SetRevisionArrival(Date());
  freight->SetFinalArrival(Date());
  freight->SetGateOutDestination(Date());
  freight->SetCargoDeadline(Date());
  freight->SetDraftDeadline(Date());
  auto routing = std::make_unique<BookingPortageRoutingInformation2>();
  routing->SetPortOfLoading(Date());
  routing->SetPortOfDischarge(Date());
  auto portage = std::make_unique<BookingPortage2>();
  portage->SetFreight(std::move(freight));
  portage->SetRoutingInformation(std::move(routing));
  portage->SetCargoDetails(std::make_unique<BookingPortageCargoDetails2>());
  auto details = std::make_unique<BookingContainerDetails2>();
  details->SetEmptyGate(Date());
  details->SetContainerAtCY(Date());
  details->SetEmptyGateInDestination(Date());
  auto container = std::make_unique<BookingContainer2>();
  container->SetContainerDetails(std::move(details));
  auto booking = std::make_unique<Booking2>();
  booking->SetStatus(std::move(status));
  booking->SetPortage(std::move(portage));
  booking->SetContainer(std::move(container));
  return booking;
}

// A plain TEST without the fixture: destroying a record needs no registered types.
TEST(WSCargasRegistros, DestroyingARecordFreesWhatItHoldsInOrder) {
  {
    SCOPED_TRACE("a complete booking: 9 records and 17 date-times");
    auto booking = CompleteBooking();
    ReleaseWatch watch;
    booking.reset();
    // The 9 records and 17 date-times make 26. The booking itself is not among them, since no
    // record holds it as a member.
    EXPECT_EQ(watch.seen.size(), 26u);
  }
  {
    SCOPED_TRACE("a freight value: its components slot by slot, then its objects in member order");
    auto valor = std::make_unique<FreteValor2>();
    SoapArrayValue componentes;
    auto componente = std::make_unique<ComponenteAdicional2>();
    componente->SetComponente(std::make_unique<Componente2>());
    componente->SetValorComponente(Dec("1"));
    componentes.emplace_back(std::move(componente));
    // This component is empty, so it appears as slot 1 and nothing of its own follows it.
    componentes.emplace_back(std::make_unique<ComponenteAdicional2>());
    valor->SetComponentesAdicionais(std::move(componentes));
    // A decimal is held as an object of its own and is therefore reported like a record, with slot
    // -1.
    valor->SetFreteProprio(Dec("2"));
    valor->SetICMS(std::make_unique<ICMS2>());
    valor->SetValorTotalAReceber(Dec("3"));
    ReleaseWatch watch;
    // The pair {3, -1} is expected twice: first the component's ValorComponente, later the freight
    // value's ICMS, as members are numbered within their own record. Members 1, 4, 5 and 6 were
    // never set and report nothing.
    valor.reset();
    // Members: ComponentesAdicionais 0, FreteFilialEmissora 1, FreteProprio 2, ICMS 3, ISS 4,
    // ValorAReceberSemImpostoIncluso 5, ValorPrestacaoServico 6, ValorTotalAReceber 7. A slot is
    // cleared before its record is freed: the first component's Componente 0 and ValorComponente 3
    // follow it.
    EXPECT_EQ(watch.seen, (std::vector<std::pair<size_t, int>>{{0, 0}, {0, -1}, {3, -1}, {0, 1}, {2, -1}, {3, -1},
                                                                {7, -1}}));
  }
  {
    SCOPED_TRACE("a voyage with two schedules");
    auto viagem = std::make_unique<Viagem2>();
    viagem->SetNavio(std::make_unique<Navio2>());
    SoapArrayValue schedules;
    schedules.emplace_back(std::make_unique<Schedule2>());
    schedules.emplace_back(std::make_unique<Schedule2>());
    // The array is released before the single object although its member number is higher. The
    // freight value above could not show this, because its array is member 0 anyway.
    viagem->SetSchedules(std::move(schedules));
    ReleaseWatch watch;
    viagem.reset();
    // Schedules (member 14) first, then Navio (member 11).
    EXPECT_EQ(watch.seen, (std::vector<std::pair<size_t, int>>{{14, 0}, {14, 1}, {11, -1}}));
  }
  {
    SCOPED_TRACE("a CT-e whose arrays hold nil items");
    auto cte = std::make_unique<CTe3>();
    SoapArrayValue nfes;
    // An item made without arguments is nil and holds no record to free.
    nfes.emplace_back();
    nfes.emplace_back(std::make_unique<NFe2>());
    cte->SetNFEs(std::move(nfes));
    SoapArrayValue seguros;
    seguros.emplace_back();
    cte->SetSeguros(std::move(seguros));
    ReleaseWatch watch;
    cte.reset();
    // Three items in two arrays give one report, the NFe. Its slot is 1 because the nil item
    // before it keeps slot 0: slots are positions in the array, not a count of records.
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(watch.seen[0].second, 1);
  }
  {
    SCOPED_TRACE("a result around a page of three protocols");
    auto pagina = std::make_unique<PaginacaoOfProtocolosVQbIXuKl2>();
    SoapArrayValue itens;
    // The protocols are left empty, so each adds its own report and no more.
    for (int i = 0; i < 3; ++i) itens.emplace_back(std::make_unique<Protocolos4>());
    pagina->SetItens(std::move(itens));
    auto retorno = std::make_unique<RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2>();
    retorno->SetObjeto(std::move(pagina));
    ReleaseWatch watch;
    // Two levels are destroyed by this one call, and their numbers are unrelated: 3 is a member of
    // the result, 0 a member of the page.
    retorno.reset();
    // The page (Objeto, member 3), then, as it goes, its three items.
    EXPECT_EQ(watch.seen, (std::vector<std::pair<size_t, int>>{{3, -1}, {0, 0}, {0, 1}, {0, 2}}));
  }
  {
    SCOPED_TRACE("a result that carried no object frees nothing");
    auto retorno = std::make_unique<RetornoOfProtocolosVQbIXuKl2>();
    // The flag and the text are plain values and not objects of their own, so setting them gives
    // the hook nothing to report.
    retorno->SetStatus(true);
    retorno->SetMensagem("ok");
    ReleaseWatch watch;
    retorno.reset();
    EXPECT_TRUE(watch.seen.empty());
  }
}

}  // namespace
}  // namespace services::freight
