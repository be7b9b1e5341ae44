// The NF-e and MDF-e contracts as their units register them: each unit's
// calls by kind once per load, what each parameter's registration says, the
// load contract's and the shared fiscal types registered again in one
// registry, and the wire form of the records of their own.
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TiposFiscais.h"
#include "WSCargas.h"
#include "WSMDFe.h"
#include "WSNFe.h"
#include "platform/net/soap_message.h"
#include "platform/net/soap_test_contract.h"
#include "services/freight/ConfiguracaoFrete.h"
#include "services/freight/testing/fiscal_testing.h"
#include "services/freight/testing/release_testing.h"

namespace services::freight {
namespace fiscais {

using namespace ensaio;
using net::SoapValue;
namespace contract = net::contract;

// Types are looked up by namespace plus XML name, so near-identical namespaces must not be
// swapped. kCarga and kValeMDFe each hold a ValePedagio, and kCarga (WebService.Carga) is not
// kEmbarcadorCarga (Embarcador.Carga).
const std::string kNFe = Ns("Dominio.ObjetosDeValor.Embarcador.NFe");
const std::string kCarga = Ns("Dominio.ObjetosDeValor.WebService.Carga");
const std::string kEmbarcadorCarga = Ns("Dominio.ObjetosDeValor.Embarcador.Carga");
const std::string kValeMDFe = Ns("Dominio.ObjetosDeValor.MDFe");
const std::string kWsMDFe = Ns("Dominio.ObjetosDeValor.WebService.MDFe");
const std::string kEnumeradores = Ns("Dominio.Enumeradores");
const std::string kEmbarcadorEnumeradores = Ns("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
const std::string kZiz = Ns("ZIZ.WebService");

// A unit's type by its C++ name.
const net::SoapType& TypeNamed(const contract::Built& built, std::string_view name) {
  // Rows().types and Type() share one index, so the position of the matching row is also the
  // position of its type.
  for (size_t i = 0; i < built.Rows().types.size(); ++i)
    if (built.Rows().types[i].name == name) return built.Type(i);
  // Throwing keeps the returned reference valid in every case; a misspelled name ends the test
  // with the name in the message.
  throw rtl::Exception("no type " + std::string(name));
}

// Both units register into one registry, run again without effect, then run again after Clear. The
// journal is read by unit and by kind of call, so a call moved from one unit to the other is
// noticed even when the total stays the same.
TEST(ContratosFiscais, EachUnitsCallsByKindOnceUntilTheRegistriesAreCleared) {
  // The kinds add up to the unit's total: 1 + 1 + 1 + 34 + 82 + 174 + 80 + 32 = 405. A new
  // operation or type changes a figure here as well as the unit's own count.
  const PorTipo nfe{{"RegisterInterface", 1},   {"RegisterDefaultSOAPAction", 1}, {"RegisterInvokeOptions", 1},
                    {"RegisterMethodInfo", 34}, {"RegisterParamInfo", 82},        {"RegisterXSClass", 174},
                    {"RegisterXSInfo", 80},     {"RegisterExternalPropName", 32}};
  // The same sum for the MDF-e unit: 1 + 1 + 1 + 11 + 28 + 94 + 49 + 21 = 206.
  const PorTipo mdfe{{"RegisterInterface", 1},   {"RegisterDefaultSOAPAction", 1}, {"RegisterInvokeOptions", 1},
                     {"RegisterMethodInfo", 11}, {"RegisterParamInfo", 28},        {"RegisterXSClass", 94},
                     {"RegisterXSInfo", 49},     {"RegisterExternalPropName", 21}};
  EXPECT_EQ(nfe::kWSNFeCounts.calls, 405u);
  EXPECT_EQ(mdfe::kWSMDFeCounts.calls, 206u);
  net::SoapRegistries r;
  // The second round starts from a cleared registry and must give the same figures, which shows
  // that Clear also forgets which units have registered.
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    RegistraWSNFe(r, kFiscalSettings);
    RegistraWSMDFe(r, kFiscalSettings);
    EXPECT_EQ(CallsOf(r, "WSNFe"), nfe);
    EXPECT_EQ(CallsOf(r, "WSMDFe"), mdfe);
    // The total is exactly the sum of the two units, so no call in the journal is booked under a
    // third unit, the shared fiscal types included.
    EXPECT_EQ(r.Journal().size(), 405u + 206u);
    // A second run registers nothing.
    RegistraWSNFe(r, kFiscalSettings);
    RegistraWSMDFe(r, kFiscalSettings);
    EXPECT_EQ(r.Journal().size(), 405u + 206u);
    // After Clear (LibExit), the next run registers again.
    r.Clear();
    EXPECT_TRUE(r.Journal().empty());
  }
}

// The MDF-e types: 26 arrays and enumerations first, then each record class
// before its element class with its item names right after it.
TEST(ContratosFiscais, TheMDFeTypesInTheirOrder) {
  net::SoapRegistries r;
  RegistraWSMDFe(r, kFiscalSettings);
  const std::vector<std::string> journal = r.Journal();
  ASSERT_EQ(journal.size(), 206u);
  // The type calls start after 3 interface calls, 11 methods and 28 parameters, at index 42. The
  // remaining 164 lines are the 94 classes, 49 infos and 21 item names.
  const size_t first = 3 + 11 + 28;
  for (size_t i = first; i < first + 26; ++i) EXPECT_EQ(Call(journal[i]), "RegisterXSInfo") << journal[i];
  EXPECT_EQ(Subject(journal[first]), "ArrayOfValePedagio");
  // The block covers indexes 42 to 67. Only 26 of the 49 RegisterXSInfo calls stand here; the
  // other 23 come later, and the next check makes sure the block ends at index 68.
  EXPECT_EQ(Subject(journal[first + 25]), "ArrayOfstring");
  EXPECT_NE(Call(journal[first + 26]), "RegisterXSInfo");
  for (size_t i = first; i < journal.size(); ++i) {
    const std::string& line = journal[i];
    if (Call(line) == "RegisterExternalPropName") {
      // Right after its record class, or after another item name of it.
      size_t k = i - 1;
      while (Call(journal[k]) == "RegisterExternalPropName") --k;
      // A class with several item names has them one after another, so the walk back skips over
      // its siblings until it reaches another kind of call. That call must be the RegisterXSClass
      // of the same subject.
      EXPECT_EQ(Subject(journal[k]), Subject(line)) << line;
      EXPECT_EQ(Call(journal[k]), "RegisterXSClass") << line;
    }
  }
  // The element classes follow their record classes.
  const auto at = [&](const std::string& subject) {
    // Gives the journal index of a class registration, or -1 when the class was never registered.
    for (size_t i = first; i < journal.size(); ++i)
      if (Call(journal[i]) == "RegisterXSClass" && Subject(journal[i]) == subject) return static_cast<int>(i);
    return -1;
  };
  // The number at the end of a C++ name does not tell the two kinds apart: the record Motorista6
  // goes with the element Motorista3, while MDFe2 goes with the plain MDFe. The pairs are
  // therefore written out.
  const std::pair<const char*, const char*> pairs[] = {
      {"MDFe2", "MDFe"}, {"MDFeAquaviario2", "MDFeAquaviario"}, {"ValePedagio2", "ValePedagio"},
      {"Motorista6", "Motorista3"}, {"Veiculo4", "Veiculo2"}, {"Empresa4", "Empresa2"}, {"CIOT2", "CIOT"}};
  for (const auto& [record, element] : pairs) {
    SCOPED_TRACE(record);
    // Without this check a missing record, at -1, would count as coming before its element. A
    // missing element needs no check of its own, since no valid index is below -1.
    ASSERT_GE(at(record), 0);
    EXPECT_LT(at(record), at(element));
  }
}

// Gives each test a fresh registry holding the NF-e and MDF-e contracts, with both interface
// entries already looked up. The load contract is not registered by itself here, so what these
// tests find comes from the two fiscal units. The entry pointers refer to data held by the
// registry and are not owned.
class ContratosFiscaisRegistrados : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so the tests can use infe and imdfe
  // without checking them again.
  void SetUp() override {
    RegistraWSNFe(registries, kFiscalSettings);
    RegistraWSMDFe(registries, kFiscalSettings);
    infe = registries.FindInterface(nfe::INFe::Info());
    imdfe = registries.FindInterface(mdfe::IMDFe::Info());
    ASSERT_NE(infe, nullptr);
    ASSERT_NE(imdfe, nullptr);
  }
  net::SoapRegistries registries;
  const net::InterfaceEntry* infe = nullptr;
  const net::InterfaceEntry* imdfe = nullptr;
};

// Each row names the rule, the operation and the parameter, then says whether a registration is
// expected and what it holds. Parameters marked false are as important as the others: registering
// one of them would add a call and change the unit's counts.
TEST_F(ContratosFiscaisRegistrados, EachParameterRowAsItsRuleSays) {
  // The type decides the namespace, not the parameter's name. RemoverNotaFiscal takes the load
  // contract's NotaFiscal from kCarga, while InformarDadosContabeisNotaFiscal takes an array in
  // kNFe whose items are also called NotaFiscal. Arrays carry their item name in the last column,
  // and arrays of strings use the framework's own namespace.
  const ParamRow nfe_rows[] = {
      {"an upload body", "EnviarStreamImagemCanhoto", "imagem", true, 0, kMensagem, ""},
      {"an upload body", "EnviarArquivoXMLNFe", "arquivo", true, 0, kMensagem, ""},
      {"an upload body", "EnviarStreamImagemOcorrencia", "imagem", true, 0, kMensagem, ""},
      {"an upload body", "EnviarXMLNotaFiscal", "arquivo", true, 0, kMensagem, ""},
      {"a text", "EnvioNFeColeta", "numeroOS", true, 4, "", ""},
      {"a text", "EnvioNFeColeta", "numeroContainer", true, 4, "", ""},
      {"the decimal: nothing", "EnvioNFeColeta", "taraContainer", false, 0, "", ""},
      {"an array of strings", "EnvioNFeColeta", "listaLacres", true, 4, kArrays, "string"},
      {"an array of strings", "EnvioNFeColeta", "listaChaves", true, 4, kArrays, "string"},
      {"an array of strings", "BuscarNotasPorNumeroCarga", "numerosCarga", true, 4, kArrays, "string"},
      {"a date-time", "EnviarImagemCanhoto", "dataEntregaNotaCliente", true, 4, "", ""},
      {"an integer: nothing", "EnviarImagemCanhoto", "usuario", false, 0, "", ""},
      {"Protocolos", "ConfirmarRecebimentoCargaAguardandoNotasFiscais", "protocolo", true, 4, kCarga, ""},
      {"Pedido", "IntegrarNotaFiscalPorPedido", "Pedido", true, 4, kCarga, ""},
      {"TokenNF", "IntegrarNotaFiscalPorPedido", "TokenXMLNotaFiscal", true, 4, kNFe, ""},
      {"the load contract's NotaFiscal", "RemoverNotaFiscal", "notaFiscal", true, 4, kCarga, ""},
      {"the tokens", "IntegrarNotasFiscais", "TokensXMLNotasFiscais", true, 4, kNFe, "TokenNF"},
      {"Averbacao", "IntegrarNotasFiscaisComAverbacaoeValePedagio", "Averbacao", true, 4, kEmbarcadorCarga, ""},
      {"the shared toll voucher", "IntegrarNotasFiscaisComAverbacaoeValePedagio", "ValePedagio", true, 4,
       kValeMDFe, ""},
      {"Canhoto", "EnviarDigitalizacaoCanhoto", "canhotoIntegracao", true, 4, kNFe, ""},
      {"the NF-e NotaFiscal array", "InformarDadosContabeisNotaFiscal", "notasFiscais", true, 4, kNFe,
       "NotaFiscal"},
      {"the keys", "VincularNotaFiscal", "listaNotasFiscaisChaves", true, 4, kNFe, "NotaFiscalChave"},
      {"the return element", "BuscarCanhoto", "BuscarCanhotoResult", true, 4, kZiz, ""},
  };
  // Enumerations are registered with their namespace but with 0 where records and texts have 4.
  // The two here come from different namespaces. A date is no guide either: dataEvento registers
  // nothing, while the NF-e row for dataEntregaNotaCliente expects a registration.
  const ParamRow mdfe_rows[] = {
      {"an upload body", "EnviarArquivoXMLMDFe", "arquivo", true, 0, kMensagem, ""},
      {"the document choice", "BuscarMDFes", "tipoDocumentoRetorno", true, 0, kEmbarcadorEnumeradores, ""},
      {"the status", "AtualizarSituacaoMDFeAquaviario", "statusMDFe", true, 0, kEnumeradores, ""},
      {"the event's date: nothing", "AtualizarSituacaoMDFeAquaviario", "dataEvento", false, 0, "", ""},
      {"a text", "AtualizarSituacaoMDFeAquaviario", "motivo", true, 4, "", ""},
      {"an integer: nothing", "BuscarMDFes", "inicio", false, 0, "", ""},
      {"the request", "SolicitarEmissaoMDFe", "mdfeManual", true, 4, kWsMDFe, ""},
      {"the return element", "AtualizarSituacaoMDFeAquaviario", "AtualizarSituacaoMDFeAquaviarioResult", true,
       4, kZiz, ""},
  };
  for (const ParamRow& row : nfe_rows) ExpectParamRow(*infe, row);
  for (const ParamRow& row : mdfe_rows) ExpectParamRow(*imdfe, row);
  // Every operation: flags 5 and its return element named after it.
  ExpectOperationsReturnTheirResult(*infe, nfe::INFe::Info(), kZiz);
  ExpectOperationsReturnTheirResult(*imdfe, mdfe::IMDFe::Info(), kZiz);
  // Operations whose parameters are all int32: the method and its return element alone.
  for (const char* op : {"BuscarCanhoto", "InformarCancelamentoNotaFiscal", "SolicitarNotasFiscais",
                         "BuscarCanhotosAvulsos", "ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais"}) {
    SCOPED_TRACE(op);
    const net::MethodEntry* m = infe->Method(op);
    ASSERT_NE(m, nullptr);
    // An int32 parameter leaves no entry, so the single entry left must be the result, for example
    // BuscarCanhotoResult.
    EXPECT_EQ(m->params.size(), 1u);
    EXPECT_EQ(m->params.count(std::string(op) + "Result"), 1u);
  }
  // EnvioNFeColeta's calls: its method, its four registered parameters in order, its result.
  std::vector<std::string> coleta;
  // The comma closing the search text keeps out operations whose names merely begin with
  // EnvioNFeColeta. Argument 2 is the flags in the method's line and the parameter's name in the
  // others, so the list starts with "5". The decimal taraContainer is missing from it because it
  // registers nothing.
  for (const std::string& line : registries.Journal())
    if (line.find("(INFe, EnvioNFeColeta,") != std::string::npos) coleta.push_back(Argument(line, 2));
  EXPECT_EQ(coleta, (std::vector<std::string>{"5", "numeroOS", "numeroContainer", "listaLacres", "listaChaves",
                                              "EnvioNFeColetaResult"}));
  EXPECT_EQ(infe->SoapAction("BuscarCanhoto"), kServico + "INFe/BuscarCanhoto");
  EXPECT_EQ(imdfe->SoapAction("BuscarMDFes"), kServico + "IMDFe/BuscarMDFes");
  EXPECT_EQ(infe->namespace_uri, kServico);
  EXPECT_EQ(infe->encoding, "utf-8");
  EXPECT_EQ(imdfe->options, net::InvokeOptions::Document);
  // These match the RegisterMethodInfo figures of the two units, one call for each operation.
  EXPECT_EQ(nfe::INFe::Info().methods.size(), 34u);
  EXPECT_EQ(mdfe::IMDFe::Info().methods.size(), 11u);
}

// The load, NF-e and MDF-e contracts in one registry: each type one entry,
// shared identities found as the load contract's (or the shared fiscal) types.
TEST(ContratosFiscais, OneRegistryHoldsTheThreeContractsOneEntryPerType) {
  net::SoapRegistries r;
  // Opens the unit under whose name the journal books the calls that follow. The comparison
  // further down looks up rows by the unit "WSCargas", so this has to come before the
  // registration. The fiscal functions open their own units.
  ASSERT_TRUE(r.BeginUnit("WSCargas"));  // as the load step does
  RegistraWSCargas(r, kFiscalSettings);
  RegistraWSNFe(r, kFiscalSettings);
  RegistraWSMDFe(r, kFiscalSettings);
  size_t types = 0;
  // These four tables together list the types of the three contracts, with the shared fiscal types
  // as a table of their own, so that types used by both fiscal contracts are counted once.
  for (const contract::Built* built : {&WSCargasTypes(), &fiscal::TiposFiscaisTypes(), &nfe::WSNFeTypes(),
                                       &mdfe::WSMDFeTypes()}) {
    for (size_t i = 0; i < built->Rows().types.size(); ++i) {
      ASSERT_NE(r.FindType(built->Type(i)), nullptr) << built->Rows().types[i].name;
      ++types;
    }
  }
  // Every listed type was found, so equality rules out both errors: a type with two entries would
  // make the registry larger than the sum, and two types sharing one entry would make it smaller.
  EXPECT_EQ(r.TypeCount(), types);
  EXPECT_EQ(r.InterfaceCount(), 3u);

  // The two toll vouchers: two types, apart by namespace.
  const net::TypeEntry* vale = r.FindType(kValeMDFe, "ValePedagio");
  const net::TypeEntry* vale_carga = r.FindType(kCarga, "ValePedagio");
  ASSERT_NE(vale, nullptr);
  ASSERT_NE(vale_carga, nullptr);
  // Comparing addresses proves which type object answers for the name. Both C++ classes are called
  // ValePedagio2, one in fiscal and one in the load contract, so comparing names would not tell
  // them apart.
  EXPECT_EQ(vale->type, &fiscal::ValePedagio2::Info());
  EXPECT_EQ(vale_carga->type, &ValePedagio2::Info());
  EXPECT_EQ(fiscal::ValePedagio2::Info().Members().size(), 7u);

  // TransportadoraEmitente: two Empresa types.
  const auto identity = [&](const net::SoapClass& cls) {
    const net::SoapType& t = cls.Members()[cls.IndexOf("TransportadoraEmitente")].type();
    const net::TypeEntry* e = r.FindType(t);
    return e ? std::make_pair(e->namespace_uri, e->xml_name) : std::make_pair(std::string(), std::string());
  };
  // Both members have the same name and the same XML type name; only the namespace shows that
  // MDFe2 and MDFeAquaviario2 refer to different Empresa types.
  EXPECT_EQ(identity(mdfe::MDFe2::Info()), std::make_pair(Ns("Dominio.ObjetosDeValor.Embarcador.Pessoas"), std::string("Empresa")));
  EXPECT_EQ(identity(mdfe::MDFeAquaviario2::Info()), std::make_pair(Ns("Dominio.ObjetosDeValor"), std::string("Empresa")));

  // The shared types are the load contract's own, numbered element classes included.
  EXPECT_EQ(r.FindType(kCarga, "Protocolos")->type, &Protocolos4::Info());
  EXPECT_EQ(r.FindType(kZiz, "RetornoOfboolean")->type, &RetornoOfboolean2::Info());
  const net::SoapClass& pagina = nfe::PaginacaoOfNotaFiscal6G1AQy_Sx2::Info();
  EXPECT_EQ(r.FindType(kNFe, "ArrayOfNotaFiscal")->type, &TypeNamed(WSCargasTypes(), "ArrayOfNotaFiscal2"));
  // The page of the NF-e contract must point at the load contract's array object itself. An equal
  // copy would be a second type under the same name.
  EXPECT_EQ(&pagina.Members()[pagina.IndexOf("Itens")].type(), &TypeNamed(WSCargasTypes(), "ArrayOfNotaFiscal2"));
  const std::vector<net::SoapJournalRow> rows = r.JournalRows();
  // Finds the class registration of a subject within one unit and returns its text, or an empty
  // string when that unit has none.
  const auto row_of = [&](const std::string& unit, const std::string& subject) {
    for (const net::SoapJournalRow& row : rows)
      if (row.unit == unit && Call(row.call) == "RegisterXSClass" && Subject(row.call) == subject) return row.call;
    return std::string();
  };
  for (const char* element : {"Protocolos2", "Pedido3", "NotaFiscal2", "Motorista3", "Veiculo2", "Empresa2", "Filial2"}) {
    SCOPED_TRACE(element);
    const std::string line = row_of("WSNFe", element);
    // Needed before the comparison: if neither unit had registered the class, two empty strings
    // would compare equal.
    EXPECT_FALSE(line.empty());
    // The fiscal unit repeats the load contract's registration, and the whole line must match,
    // namespace and XML name included. A difference would mean that one type is described in two
    // ways in the same registry.
    EXPECT_EQ(line, row_of("WSCargas", element));
  }
  // One line written out in full: the name "Protocolos2" and the XML name "Protocolos" differ,
  // which is why the class needs a registration that gives both.
  EXPECT_EQ(row_of("WSNFe", "Protocolos2"),
            "RegisterXSClass(Protocolos2, \"" + kCarga + "\", \"Protocolos2\", \"Protocolos\")");
  const net::TypeEntry* protocolos2 = r.FindType(Protocolos2::Info());
  ASSERT_NE(protocolos2, nullptr);
  EXPECT_EQ(protocolos2->xml_name, "Protocolos");
  // ArrayOfCanhoto is the NF-e contract's own, over the load contract's Canhoto.
  EXPECT_EQ(r.FindType(kNFe, "ArrayOfCanhoto")->type, &TypeNamed(nfe::WSNFeTypes(), "ArrayOfCanhoto"));
  net::SoapRegistries carga;
  // A registry with the load contract alone has Canhoto but not its array, so the array found
  // above can only have come from the NF-e unit.
  RegistraWSCargas(carga, kFiscalSettings);
  EXPECT_EQ(carga.FindType(kNFe, "ArrayOfCanhoto"), nullptr);
  EXPECT_NE(carga.FindType(kNFe, "Canhoto"), nullptr);
}

// What the fiscal contracts restate of the load contract's types: the eight
// wrappers' members and flags, and the values of every enumeration listed.
TEST(ContratosFiscais, TheRestatedLoadContractTypesAreTheLoadContracts) {
  net::SoapRegistries r;
  RegistraWSCargas(r, kFiscalSettings);
  struct Wrapper {
    const char* xml;
    std::vector<std::pair<std::string, unsigned>> members;
  };
  const std::vector<std::pair<std::string, unsigned>> retorno = {
      {"CodigoMensagem", 1}, {"DataRetorno", 5}, {"Mensagem", 5}, {"Objeto", 1}, {"Status", 1}};
  // Builds the member list of one return wrapper from the common five, changing only the flags of
  // Objeto. The index 3 depends on Objeto staying fourth in the list above. com(5) is for a string
  // or a page, com(1) for a boolean, an integer or an enumeration.
  auto com = [&](unsigned objeto) {
    auto m = retorno;
    m[3].second = objeto;
    return m;
  };
  const Wrapper wrappers[] = {
      {"RetornoOfboolean", com(1)},
      {"RetornoOfstring", com(5)},
      {"RetornoOfint", com(1)},
      {"RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX", com(1)},
      {"RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU", com(5)},
      {"PaginacaoOfProtocolosVQbIXuKl", {{"Itens", 5}, {"NumeroTotalDeRegistro", 1}}},
      {"RetornoOfPaginacaoOfint51p1vPsU", com(5)},
      {"PaginacaoOfint", {{"Itens", 5}, {"NumeroTotalDeRegistro", 1}}},
  };
  for (const Wrapper& w : wrappers) {
    SCOPED_TRACE(w.xml);
    const net::TypeEntry* e = r.FindType(kZiz, w.xml);
    ASSERT_NE(e, nullptr);
    // The cast below is unchecked, so the kind has to be confirmed first. The same holds for the
    // enumerations further down.
    ASSERT_EQ(e->type->kind, net::SoapKind::Record);
    std::vector<std::pair<std::string, unsigned>> members;
    for (const net::SoapMember& m : static_cast<const net::SoapClass*>(e->type)->Members())
      members.emplace_back(m.name, m.flags);
    EXPECT_EQ(members, w.members);
  }
  // Both pages have a member called Itens with equal flags, so the item name is what distinguishes
  // them: "Protocolos" for one, "int" for the other.
  EXPECT_EQ(r.ArrayItemName(PaginacaoOfProtocolosVQbIXuKl2::Info(), "Itens"), "Protocolos");
  EXPECT_EQ(r.ArrayItemName(PaginacaoOfint2::Info(), "Itens"), "int");

  struct Enum {
    const char* ns;
    const char* xml;
    const char* values;
  };
  // Values are compared character by character, so they must be spelled as the contract registers
  // them: "SemSitaucao", "AgAprovocao" and "TAkePayCabotagem" included. Accented ones such as
  // "Poupança" also depend on both sources using the same encoding. Similar lists are kept apart
  // on purpose: TipoPagamento has three values, and ModalidadePagamentoFrete has the same three
  // plus NaoDefinido.
  const Enum enums[] = {
      {"Dominio.Enumeradores", "TipoTomador", "NaoInformado Remetente Expedidor Recebedor Destinatario Intermediario Outros"},
      {"Dominio.Enumeradores", "TipoPropostaFeeder", "Mercosul Alianca HSBR Outros"},
      {"Dominio.Enumeradores", "UnidadeMedida", "M3 KG TON UN LT MMBTU M3_ST"},
      {"Dominio.Enumeradores", "TipoPessoa", "Fisica Juridica"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoComponenteFrete", "TODOS ICMS PEDAGIO DESCARGA FRETE ADVALOREM ISS OUTROS ValorKM ValorKMExcedente CLIENTE PISCONFIS INCONSISTENTE"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "RetornoSolicitacaoCancelamento", "Cancelada EmCancelamento CancelamentoRejeitado AguardandoAprovacao"},
      {"Dominio.Enumeradores", "TipoDocumentoAverbacao", "Conhecimento OrdemServico"},
      {"Dominio.Enumeradores", "TipoPagamento", "Pago A_Pagar Outros"},
      {"Dominio.Enumeradores", "FormaAverbacaoCTE", "Definitiva Provisoria"},
      {"Dominio.Enumeradores", "TipoProprietarioVeiculo", "TACAgregado TACIndependente Outros"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "DirecaoViagemMultimodal", "Todos Norte Sul Leste Oeste"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoCobrancaMultimodal", "Nenhum BLLongoCurso NotaFiscalServico CTeRodoviario CTeMultimodal CTEAquaviario"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoPropostaMultimodal", "Nenhum CargaFechada CargaFracionada Feeder VAS TakePayFeeder TAkePayCabotagem NoShowCabotagem FaturamentoContabilidade"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "ModalPropostaMultimodal", "Nenhum PortoPorta PortaPorto PortaPorta PortoPorto"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoContaBanco", "Nenhum Corrente Poupança Salario"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoModeloVeicularCarga", "SemModeloVeicular Todos Geral Reboque Tracao"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "RegimeTributario", "NaoInformado SimplesNacional LucroReal LucroPresumido"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoEmissaoCTeDocumentos", "NaoInformado EmitePorPedidoAgrupado EmitePorNotaFiscalAgrupada EmitePorNotaFiscalIndividual EmitePorPedidoIndividual EmitePorNotaFiscalAgrupadaEntrePedidos"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "ParametroRateioFormula", "todos peso distancia porNotaFiscal ValorMercadoria porCTe porValorCTe MetroCubico porFracionadaTonelada porFracionadaMetroCubico PesoLiquido Volume"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoServicoMultimodal", "Nenhum Normal Subcontratacao RedespachoIntermediario VinculadoMultimodalTerceiro VinculadoMultimodalProprio Redespacho"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "IndicadorIE", "ContribuinteICMS ContribuinteIsento NaoContribuinte"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoPropriedadeContainer", "Nenhum Proprio Soc"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoCanhoto", "Todos NFe Avulso CTeSubcontratacao CTe"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "ClassificacaoNFe", "Todos SemClassificacao Revenda NaoRevenda NFEletronicos GrandesVolumes MateriaPrima Retira VM"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "SituacaoDigitalizacaoCanhoto", "Todas PendenteDigitalizacao AgAprovocao Digitalizado DigitalizacaoRejeitada Cancelada"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "SituacaoCanhoto", "Todas Pendente Justificado RecebidoFisicamente Extraviado EntregueMotorista EnviadoCliente RecebidoCliente Cancelado"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoPropriedadeVeiculo", "Proprio Terceiros"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoRodado", "NaoAplicavel Truck Toco CavaloMecanico VAN Utilitario Outros"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoCarroceria", "NaoAplicavel Aberta FechadaBau Graneleira PortaContainer Utilitario Sider Todos"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoParentesco", "Nenhum Outro Pai Mae Filhos Irmao Avo Neto Tio Sobrinho Bisavo Bisneto Primo Trisavo Trineto TioAvo SobrinhoNeto Esposo"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoMotorista", "Todos Proprio Terceiro"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoServicoCarga", "Normal SubContratada NormalESubContratada Redespacho RedespachoIntermediario SVMProprio SVMTerceiro Feeder NaoInformado"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoEmbarcacao", "Nenhum Alvarenga Barcaca BarcacaPropulsada Cargueiro CatamaraMisto CatamaraPassageiros ChataCargueira ChataGraneleira ChataMista ChataTanque Empurrador Estimulacao FerryBoat Flotel Flutuante CabreaGuindaste LanchaMista LanchaPassageiros LanchaPratico ManuseioDeEspias Pesquisa Rebocador Suprimento Transbordador CargaPesada Frigorifico Glp Graneleiro MineroPetroleiro MultiProposito NavioCisterna Passageiros Petroleiro PortaConteiner TanqueQuimico RoRo Draga Outros Balsa Dsv Swath Rov Ahts Ut4000 Ut750 Rsv TanqueGlp PatrolVessel TanqueGnl LançamentoDeLinhas BarcoAMotor BalsaMotorizada Mpsv Pesqueiro Psv"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoInclusaoPedagioBaseCalculoICMS", "UsarPadrao SempreIncluir NuncaIncluir"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "ModoCompraValePedagioTarget", "CartaoTarget PedagioTagViaFacil PedagioTagVeloe PedagioTagMoveMais"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "EstadoCivil", "Outros Solteiro Casado Divorciado Desquitado Viuvo"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoFilial", "Filial Matriz Agencia"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "SituacaoFilial", "SemSitaucao RecibidoDeMRDR RequisitoDeCompra PrecoPadraoEstimado ProntoTodosUsuarios IntencaoDescontinuar EmDescontinuacao Descontinuado DesativadoCriadoComErro"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "ModalidadePagamentoFrete", "Pago A_Pagar Outros NaoDefinido"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoFavorecidoCIOT", "Transportador Motorista"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoPagamentoCIOT", "SemPgto Cartao Deposito Transferencia"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoVeiculo", "Tracao Reboque"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "Escolaridade", "SemInstrucaoFormal EnsinoFundamental EnsinoMedio EnsinoSuperior PosGraduacao Mestrado Doutorado"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoOperacaoNotaFiscal", "Entrada Saida"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "UsoMaterial", "Revenda ContinuacaoProcessamento Consumo Imobilizado"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "SituacaoNFeSefaz", "Autorizada Cancelada Denegada"},
      {"Dominio.ObjetosDeValor.Enumerador", "OrgaoEmissorRG", "Nenhum SSP CNH MMA DIC POF IFP POM IPF SES MAE MEX SJS SJ SPTC SECC SEJUSP"},
      {"Dominio.Enumeradores", "TipoImpressao", "Retrato Paisagem"},
      {"Dominio.Enumeradores", "TipoAmbiente", "Nenhum Producao Homologacao"},
      {"Dominio.Enumeradores", "TipoDocumentoCTe", "NFe NF Outros"},
      {"Dominio.Enumeradores", "TipoSeguro", "Remetente Expedidor Recebedor Destinatario Emitente_CTE Tomador_Servico"},
      {"Dominio.Enumeradores", "StatusAverbacaoCTe", "Pendente Sucesso Cancelado Enviado AgEmissao AgCancelamento Rejeicao Todos"},
      {"Dominio.Enumeradores", "TipoAverbacaoCTe", "Autorizacao Cancelamento"},
      {"Dominio.Enumeradores", "TipoDocumentoAnulacao", "NFe CTe CTouNF"},
      {"Dominio.Enumeradores", "StatusMDFe", "Todos EmDigitacao Pendente Enviado Autorizado EmEncerramento Encerrado EmCancelamento Cancelado Rejeicao EmitidoContingencia AguardandoCompraValePedagio EventoInclusaoMotoristaEnviado"},
      {"Dominio.Enumeradores", "OpcaoSimNao", "Nao Sim Todos"},
      {"Dominio.Enumeradores", "TipoCTE", "Todos Normal Complemento Anulacao Substituto"},
      {"Dominio.Enumeradores", "TipoServico", "Normal SubContratacao Redespacho RedIntermediario ServVinculadoMultimodal TransporteDePessoas TransporteDeValores ExcessoDeBagagem"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "ModeloNotaFiscal", "NFModelo01Avulsa Produtor"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoOutroDocumento", "Declaracao Dutoviario Outros"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "UnidadeDeMedidaCTeAereo", "Quilograma QuilogramaBruto Litros TI Unidades"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoTrafego", "Proprio Mutuo Rodoferroviario Rodoviario"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "InformacaoManuseio", "Im01 Im02 Im03 Im04 Im05 Im06 Im07 Im08 Im09 Im10 Im11 Im12 Im13 Im14 Im15 Im99"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "FerroviaResponsavel", "FerroviaOrigem FerroviaDestino"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoModal", "Todos Rodoviario Aereo Aquaviario Ferroviario Dutoviario Multimodal"},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "SituacaoCTeSefaz", "Autorizada Cancelada Denegada Rejeitada Pendente Enviada Inutilizada EmDigitacao EmCancelamento EmInutilizacao Anulado AguardandoAssinatura AguardandoAssinaturaCancelamento AguardandoAssinaturaInutilizacao AguardandoEmissaoEmail AguardandoNFSe ContingenciaFSDA AnuladoGerencialmente"},
  };
  for (const Enum& e : enums) {
    SCOPED_TRACE(e.xml);
    const net::TypeEntry* entry = r.FindType(Ns(e.ns), e.xml);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->type->kind, net::SoapKind::Enum);
    // Joins the values with single spaces and none in front, so Fisica and Juridica become "Fisica
    // Juridica". One comparison then covers number, order and spelling.
    std::string values;
    for (const std::string& v : static_cast<const net::SoapEnum*>(entry->type)->values)
      values += (values.empty() ? "" : " ") + v;
    EXPECT_EQ(values, e.values);
  }
}

// Whether a member is written depends on its having been set, not on its value. One key sets only
// its text and the other also sets two enumerations, and both go through the same request.
TEST_F(ContratosFiscaisRegistrados, AKeyWritesWhatWasSetEvenTheFirstEnumerators) {
  auto so_chave = std::make_unique<nfe::NotaFiscalChave2>();
  so_chave->SetChaveNFe("3526");
  auto completa = std::make_unique<nfe::NotaFiscalChave2>();
  completa->SetChaveNFe("3527");
  completa->SetStatus(nfe::StatusNfe::Autorizado);
  completa->SetTipoNotaFiscalIntegrada(nfe::TipoNotaFiscalIntegrada::Faturamento);
  // The first argument is a null value for the operation's first parameter, which the test does
  // not look at. Each record is cast to a Remotable pointer and moved, so so_chave and completa
  // are empty afterwards and only the text can be inspected.
  const std::string text = net::WriteRequest(
      registries, nfe::INFe::Info(), "VincularNotaFiscal",
      net::SoapValues(SoapValue(), net::SoapValues(std::unique_ptr<net::Remotable>(std::move(so_chave)),
                                                   std::unique_ptr<net::Remotable>(std::move(completa)))));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text.c_str())) << text;
  // The path runs from the envelope to the body to the operation's element, and there looks for
  // the list by name. The check that follows catches a change in that nesting.
  pugi::xml_node lista = Child(doc.document_element().first_child().first_child(), "listaNotasFiscaisChaves");
  ASSERT_TRUE(lista);
  EXPECT_EQ(Children(lista), (std::vector<std::string>{"NotaFiscalChave", "NotaFiscalChave"}));
  pugi::xml_node primeira = lista.first_child(), segunda = primeira.next_sibling();
  // Status and TipoNotaFiscalIntegrada were never set on this key, so they leave no element at
  // all, not an empty or nil one.
  EXPECT_EQ(Children(primeira), (std::vector<std::string>{"ChaveNFe"}));
  EXPECT_EQ(Children(segunda), (std::vector<std::string>{"ChaveNFe", "Status", "TipoNotaFiscalIntegrada"}));
  EXPECT_STREQ(Child(segunda, "Status").child_value(), "Autorizado");
  EXPECT_STREQ(Child(segunda, "TipoNotaFiscalIntegrada").child_value(), "Faturamento");
}

// Covers the three states a member can have: set to a value, set to null and never set. They must
// differ in the XML and still differ after reading back. The second half checks that TipoCompra is
// the only enumeration member of the fiscal records whose flags allow null.
TEST_F(ContratosFiscaisRegistrados, TheTollVouchersPurchaseTypeAloneTravelsAsNil) {
  Carrier portador(registries, fiscal::ValePedagio2::Info(), kValeMDFe);
  auto vale = std::make_unique<fiscal::ValePedagio2>();
  vale->SetQuantidadeEixos(3);
  // Setting a null value is not the same as leaving the member alone: it marks TipoCompra as
  // specified, so an element is written with nil and no content.
  vale->Set("TipoCompra", SoapValue());
  pugi::xml_node w = portador.Write(std::move(vale));
  EXPECT_EQ(Children(w), (std::vector<std::string>{"QuantidadeEixos", "TipoCompra"}));
  EXPECT_TRUE(IsNil(Child(w, "TipoCompra")));
  SoapValue lido = portador.ReadBack();
  // A bare pointer to the record that lido holds, so lido has to stay alive while v is in use.
  auto* v = static_cast<fiscal::ValePedagio2*>(lido.Record());
  ASSERT_NE(v, nullptr);
  // Specified and null together are what nil means after reading. ValorValePedagio, absent from
  // the XML, comes back as not specified.
  EXPECT_TRUE(v->TipoCompra_Specified());
  EXPECT_TRUE(v->Get("TipoCompra").IsNull());
  EXPECT_EQ(v->QuantidadeEixos(), 3);
  EXPECT_FALSE(v->ValorValePedagio_Specified());

  // Every other enumeration member of the fiscal records is never nil.
  size_t enumeracoes = 0;
  for (const contract::Built* built : {&fiscal::TiposFiscaisTypes(), &nfe::WSNFeTypes(), &mdfe::WSMDFeTypes()}) {
    for (size_t i = 0; i < built->Rows().types.size(); ++i) {
      // Only record rows have a class with members, so arrays and enumerations are passed over
      // before Class(i) is asked for.
      if (built->Rows().types[i].kind != contract::TypeDefKind::Record) continue;
      const net::SoapClass& cls = built->Class(i);
      for (const net::SoapMember& m : cls.Members()) {
        if (m.type().kind != net::SoapKind::Enum) continue;
        ++enumeracoes;
        SCOPED_TRACE(cls.name + "." + m.name);
        // Classes are compared by address, because the load contract has a ValePedagio2 of its
        // own. 5 goes with the member that can be nil and 1 with those that cannot.
        EXPECT_EQ(m.flags, &cls == &fiscal::ValePedagio2::Info() ? 5u : 1u);
      }
    }
  }
  // The three tables contribute 1, 4 and 3 members, 8 in all. Without this count the loop would
  // also pass if it found no enumeration members.
  EXPECT_EQ(enumeracoes, 1u + 4u + 3u);
}

// The XML name begins with a small letter and the accessors follow it, hence
// SetprotocoloMDFeManual. XML names are case-sensitive, so tidying the capital would change the
// element on the wire.
TEST_F(ContratosFiscaisRegistrados, TheManualProtocolIsSpelledAsGiven) {
  Carrier portador(registries, mdfe::ProtocoloMDFeManual2::Info(), kWsMDFe);
  auto p = std::make_unique<mdfe::ProtocoloMDFeManual2>();
  p->SetprotocoloMDFeManual(77);
  EXPECT_EQ(Children(portador.Write(std::move(p))), (std::vector<std::string>{"protocoloMDFeManual"}));
  SoapValue lido = portador.ReadBack();
  ASSERT_NE(lido.Record(), nullptr);
  EXPECT_EQ(static_cast<mdfe::ProtocoloMDFeManual2*>(lido.Record())->protocoloMDFeManual(), 77);
}

// Each record is handed over to Liberacoes, and the list it returns names what was freed, as
// class, member and, for lists, index. Owned records and decimals appear in it; texts, integers,
// enumerations and null items do not. The four cases go from a record with many lists to records
// that own nothing.
TEST(ContratosFiscais, DestroyingARecordFreesWhatItOwns) {
  auto manual = std::make_unique<mdfe::MDFeManual2>();
  manual->SetListaCIOT(net::SoapValues(std::unique_ptr<net::Remotable>(std::make_unique<mdfe::CIOT2>()),
                                       std::unique_ptr<net::Remotable>(std::make_unique<mdfe::CIOT2>())));
  auto vale = std::make_unique<fiscal::ValePedagio2>();
  // The decimal is an owned object, so it gets a line of its own in the result, under the class
  // ValePedagio2 and not under the list that contains the record.
  vale->SetValorValePedagio(Dec("12.50"));
  manual->SetListaValePedagio(net::SoapValues(std::unique_ptr<net::Remotable>(std::move(vale))));
  manual->SetMotoristas(net::SoapValues(std::unique_ptr<net::Remotable>(std::make_unique<Motorista6>())));
  // These two integers are held by value, so ProtocolosDasCargas is missing from the expected list
  // although it was filled.
  manual->SetProtocolosDasCargas(net::SoapValues(SoapValue(int32_t{1}), SoapValue(int32_t{2})));
  manual->SetVeiculo(std::make_unique<Veiculo4>());
  // An owner comes before what it owns: ListaValePedagio[0] is followed at once by that voucher's
  // ValorValePedagio, and only then by the next member of MDFeManual2.
  EXPECT_EQ(Liberacoes(std::move(manual)),
            (std::vector<std::string>{"MDFeManual2.ListaCIOT[0]", "MDFeManual2.ListaCIOT[1]",
                                      "MDFeManual2.ListaValePedagio[0]", "ValePedagio2.ValorValePedagio",
                                      "MDFeManual2.Motoristas[0]", "MDFeManual2.Veiculo"}));

  auto token = std::make_unique<nfe::TokenNF2>();
  token->SetAverbacaoNF(std::make_unique<Averbacao2>());
  token->SetToken("t");
  // Only the nested record is listed; the text set in Token is not.
  EXPECT_EQ(Liberacoes(std::move(token)), (std::vector<std::string>{"TokenNF2.AverbacaoNF"}));

  auto pagina = std::make_unique<nfe::PaginacaoOfCanhotoAvulso6G1AQy_Sx2>();
  auto avulso = std::make_unique<nfe::CanhotoAvulso2>();
  avulso->SetDestinatario(std::make_unique<Pessoa2>());
  // The second item is null, so the expected list has Itens[0] and no Itens[1].
  pagina->SetItens(net::SoapValues(std::unique_ptr<net::Remotable>(std::move(avulso)), SoapValue()));
  auto retorno = std::make_unique<nfe::RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2>();
  retorno->SetObjeto(std::move(pagina));
  // Three levels are freed from one handover: the return owns the page, the page owns the item,
  // and the item owns its Destinatario. Each line names the class that directly holds the value,
  // not the outermost one.
  EXPECT_EQ(Liberacoes(std::move(retorno)),
            (std::vector<std::string>{"RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2.Objeto",
                                      "PaginacaoOfCanhotoAvulso6G1AQy_Sx2.Itens[0]", "CanhotoAvulso2.Destinatario"}));

  auto chave = std::make_unique<nfe::NotaFiscalChave2>();
  chave->SetChaveNFe("3526");
  chave->SetStatus(nfe::StatusNfe::Cancelado);
  // A text and an enumeration were set, and neither is an owned object, so nothing is listed.
  EXPECT_TRUE(Liberacoes(std::move(chave)).empty());
  auto status = std::make_unique<mdfe::RetornoOfStatusMDFeCgwIm_SdB2>();
  status->SetObjeto(StatusMDFe::Encerrado);
  // Objeto holds an enumeration here, so the member that names a freed page in the case above
  // gives no line in this one.
  EXPECT_TRUE(Liberacoes(std::move(status)).empty());
}

}  // namespace fiscais
}  // namespace services::freight
