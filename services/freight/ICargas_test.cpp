// The load service interface as the contract unit registers it: the order of
// its calls, its operations in slot order, what each parameter's
// registration says and the SOAPActions the runtime makes of them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "WSCargas.h"
#include "services/freight/testing/wscargas_testing.h"

namespace services::freight {
namespace {

using namespace ensaio;

// Checks the load service's contract from two sides: iface, the description of its methods and
// parameter types, and entry, what registration stored for it. SetUp registers the service and
// looks the entry up, so the tests start from a filled registry. One test walks the journal of
// registration calls in order, another looks up chosen parameters, and the others check the
// methods' shape and the SOAPAction strings. The totals depend on each other: 157 parameters are
// 86 registered and 71 not, so a contract change usually touches several of them.
class ICargasRegistrado : public ::testing::Test {
 protected:
  void SetUp() override {
    RegistraWSCargas(registries, kSettings);
    // The lookup has to follow registration. If it finds nothing, the fatal assertion makes
    // GoogleTest skip the test body, so the tests may use entry without checking it.
    entry = registries.FindInterface(ICargas::Info());
    ASSERT_NE(entry, nullptr);
  }
  const net::SoapInterface& iface = ICargas::Info();
  net::SoapRegistries registries;
  const net::InterfaceEntry* entry = nullptr;
};

TEST_F(ICargasRegistrado, TheInterfaceComesFirstThenAGroupPerOperationThenTheTypes) {
  const std::vector<std::string> journal = registries.Journal();
  // 1056 is 3 interface calls, 101 methods, 187 parameter and return registrations, and 765 type
  // registrations. Being fatal, this check also protects the fixed indexes below.
  ASSERT_EQ(journal.size(), 1056u);
  EXPECT_EQ(journal[0], "RegisterInterface(ICargas, \"" + kServico + "\", \"utf-8\")");
  EXPECT_EQ(journal[1], "RegisterDefaultSOAPAction(ICargas, \"" + kServico + "ICargas/%operationName%\")");
  EXPECT_EQ(journal[2], "RegisterInvokeOptions(ICargas, ioDocument)");

  // Per operation in slot order: its method, its registered parameters in
  // parameter order, its return element.
  size_t at = 3, registered = 0;
  for (const net::SoapMethod& m : iface.methods) {
    SCOPED_TRACE(m.name);
    // Fatal because the next line indexes the journal; a journal that ends early stops the test
    // here.
    ASSERT_LT(at, journal.size());
    EXPECT_EQ(journal[at++], "RegisterMethodInfo(ICargas, " + m.name + ", 5, \"[ReturnName=\"" + m.name + "Result\"]\")");
    size_t next_param = 0;
    // Takes a run of parameter registrations and stops at this operation's own Result entry, which
    // is registered through the same call and would otherwise be counted as a parameter.
    while (at < journal.size() && Call(journal[at]) == "RegisterParamInfo" && Argument(journal[at], 2) != m.name + "Result") {
      EXPECT_EQ(Argument(journal[at], 1), m.name);
      const std::string param = Argument(journal[at], 2);
      // Searches forward only, so unregistered parameters are skipped but order is enforced. In
      // AverbarCarga, numeroOrgemServico is found at index 4, the search resumes at 5 and finds
      // forma there. A name standing earlier than that would run i to the end and fail.
      size_t i = next_param;
      while (i < m.params.size() && m.params[i].name != param) ++i;
      EXPECT_LT(i, m.params.size()) << param << " is not a parameter, or stands out of order";
      next_param = i + 1;
      ++registered, ++at;
    }
    ASSERT_LT(at, journal.size());
    // The return element closes the operation's group, so the next journal entry must belong to
    // the following method.
    EXPECT_EQ(journal[at++], "RegisterParamInfo(ICargas, " + m.name + ", " + m.name + "Result, 4, \"[Namespace=\"" +
                                 Ns("ZIZ.WebService") + "\"]\")");
  }
  // 187 is the 86 registered parameters plus one return element for each of the 101 operations,
  // which puts the cursor at 291.
  EXPECT_EQ(at, 3u + 101u + 187u);
  EXPECT_EQ(registered, 86u);
  // Then the 765 type registrations, with no interface call among them.
  std::map<std::string, size_t> calls;
  // Counting by call name catches strays: an interface call this late would add a fourth key and
  // the maps would differ.
  for (size_t i = at; i < journal.size(); ++i) ++calls[Call(journal[i])];
  EXPECT_EQ(calls, (std::map<std::string, size_t>{
                       {"RegisterExternalPropName", 117}, {"RegisterXSClass", 468}, {"RegisterXSInfo", 180}}));
}

TEST_F(ICargasRegistrado, EachParameterIsRegisteredAsItsRuleOrItsExceptionSays) {
  const std::string carga = Ns("Dominio.ObjetosDeValor.WebService.Carga");
  // A row holds a label, the operation, the parameter, whether a registration is expected, its
  // option number, its namespace and the item name for arrays. Type alone does not settle the
  // outcome: faixaInicial is registered in AtualizarFaixaTemperatura but not in
  // CriarFaixaTemperatura, and protocolo has a different namespace in BuscarDocumentacao than in
  // ConfirmarFrete. Such exceptions need rows of their own.
  const ParamRow rows[] = {
      {"a record: its type's namespace, nillable", "GerarEncaixeRetira", "carregamentoIntegracao", true, 4,
       Ns("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), ""},
      {"a record of the REST namespace", "SalvarDocumentoTransporte", "documentoTransporte", true, 4,
       Ns("Dominio.ObjetosDeValor.WebService.Rest"), ""},
      {"Protocolos of the documents", "BuscarDocumentacao", "protocolo", true, 4,
       Ns("Dominio.ObjetosDeValor.Embarcador.Documentos"), ""},
      {"Protocolos of the loads", "ConfirmarFrete", "protocolo", true, 4, carga, ""},
      {"an array of records: its namespace and item name", "VincularCargas", "protocolos", true, 4, carga,
       "Protocolos"},
      {"an array only parameters use", "AtualizarStatusPreCarga", "etapas", true, 4,
       Ns("Dominio.ObjetosDeValor.WebService.GestaoPatio"), "AtualizacaoStatusEtapa"},
      {"ArrayOfint", "AgruparCargas", "ProtocoloCargas", true, 4, kArrays, "int"},
      {"ArrayOfint", "ConfirmarIntegracaoCargasAgrupadas", "ListaProtocoloCarga", true, 4, kArrays, "int"},
      {"ArrayOfint", "ConfirmarConsultaAlteracoesPedidosFinalizadas", "protocolosIntegracaoPedido", true, 4,
       kArrays, "int"},
      {"a text: nillable, no namespace", "AverbarCarga", "numeroOrgemServico", true, 4, "", ""},
      {"a text", "EncerrarCarga", "ObservacaoEncerramento", true, 4, "", ""},
      {"an integer: nothing", "AverbarCarga", "protocoloIntegracaoCarga", false, 0, "", ""},
      {"the nillable Boolean", "BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares", true, 4, "", ""},
      {"the other Boolean", "InformarSeparacaoMercadoria", "separacaoMercadoriaConfirmada", false, 0, "", ""},
      {"decimals of the update: nillable", "AtualizarFaixaTemperatura", "faixaInicial", true, 4, "", ""},
      {"decimals of the update: nillable", "AtualizarFaixaTemperatura", "faixaFinal", true, 4, "", ""},
      {"decimals of the creation: nothing", "CriarFaixaTemperatura", "faixaInicial", false, 0, "", ""},
      {"decimals of the creation: nothing", "CriarFaixaTemperatura", "faixaFinal", false, 0, "", ""},
      {"the goods' value: nothing", "AverbarCarga", "novoValorMercadoria", false, 0, "", ""},
      {"the enumeration: its namespace, required", "AverbarCarga", "forma", true, 0, Ns("Dominio.Enumeradores"), ""},
      {"the return element", "AverbarCarga", "AverbarCargaResult", true, 4, Ns("ZIZ.WebService"), ""},
  };
  for (const ParamRow& row : rows) ExpectParamRow(*entry, row);

  // The other 71 parameters have no registration at all.
  ExpectOperationsReturnTheirResult(*entry, iface, Ns("ZIZ.WebService"));
  // Counts from the contract's side, where the journal test counts from the registration side; 157
  // less 71 gives the same 86.
  size_t parameters = 0, unregistered = 0;
  for (const net::SoapMethod& method : iface.methods) {
    const net::MethodEntry* m = entry->Method(method.name);
    ASSERT_NE(m, nullptr) << method.name;
    for (const net::SoapParam& p : method.params) {
      ++parameters;
      EXPECT_EQ(p.dir, net::ParamDir::In) << method.name << "." << p.name;
      // The comparison adds 1 when the entry holds nothing under the parameter's name, and 0
      // otherwise.
      unregistered += m->params.count(p.name) == 0;
    }
  }
  EXPECT_EQ(parameters, 157u);
  EXPECT_EQ(unregistered, 71u);
}

TEST_F(ICargasRegistrado, OperationsStandInSlotOrderWithTheirParameters) {
  // Fatal so that front and back below are not called on an empty list.
  ASSERT_EQ(iface.methods.size(), 101u);
  EXPECT_EQ(iface.guid, "{84AE44A1-D31A-3469-0250-07F89224BC94}");
  EXPECT_EQ(iface.methods.front().name, "GerarEncaixeRetira");
  EXPECT_EQ(iface.methods.back().name, "AtualizarPrevisaoEntrega");

  // Filled in slot order and compared as a vector, so the order of the four names matters too. The
  // names in with_many are sets, where order does not count.
  std::vector<std::string> without;
  std::map<size_t, std::set<std::string>> with_many;  // four parameters or more
  for (const net::SoapMethod& m : iface.methods) {
    EXPECT_NE(m.result, nullptr) << m.name;
    if (m.params.empty()) without.push_back(m.name);
    if (m.params.size() >= 4) with_many[m.params.size()].insert(m.name);
  }
  EXPECT_EQ(without, (std::vector<std::string>{"BuscarCargasPorTransportador",
                                               "BuscarCargasAgrupadasAguardandoIntegracao",
                                               "BuscarCargasCanceladasPorTransportador", "BuscarCargaPedidoDestinado"}));
  // Six operations reach four parameters. With the four that have none, that leaves 91 taking one
  // to three, which are not listed here.
  EXPECT_EQ(with_many, (std::map<size_t, std::set<std::string>>{
                           {4, {"BuscarCargasPendentesIntegracao", "CriarFaixaTemperatura", "AtualizarFaixaTemperatura"}},
                           {5, {"BloquearCancelamentoCarga"}},
                           {6, {"InformarSinitroAvariaCarga"}},
                           {7, {"AverbarCarga"}}}));

  std::vector<std::string> averbar;
  // Joins name and type as text, so one comparison covers the order, the names and the types of
  // all seven parameters.
  for (const net::SoapParam& p : iface.Method("AverbarCarga").params) averbar.push_back(p.name + ": " + p.type().name);
  EXPECT_EQ(averbar, (std::vector<std::string>{"protocoloIntegracaoCarga: Integer", "codigoBooking: Integer",
                                               "numeroBooking: WideString", "codigoOrdemServico: Integer",
                                               "numeroOrgemServico: WideString", "forma: FormaAverbacaoCTE",
                                               "novoValorMercadoria: TXSDecimal"}));
  // The results: the platform's result wrappers.
  std::map<std::string, size_t> results;
  // The three counts below add up to 64, so the other 37 operations return types not checked here.
  // Indexing the map with a missing name gives 0, which shows up as a plain mismatch.
  for (const net::SoapMethod& m : iface.methods) ++results[m.result().name];
  EXPECT_EQ(results["RetornoOfboolean2"], 54u);
  EXPECT_EQ(results["RetornoOfint2"], 5u);
  EXPECT_EQ(results["RetornoOfstring2"], 5u);
}

TEST_F(ICargasRegistrado, TheSoapActionPutsTheOperationsNameIntoTheTemplate) {
  // The registered template ends in ICargas/%operationName%, and the placeholder is replaced by
  // the operation's name letter for letter. The spelling is therefore part of what goes on the
  // wire: renaming an operation changes its SOAPAction.
  const struct {
    const char* operation;
    std::string action;
  } rows[] = {
      {"GerarEncaixeRetira", kServico + "ICargas/GerarEncaixeRetira"},
      {"SolicitarCancelamentoDaCarga", kServico + "ICargas/SolicitarCancelamentoDaCarga"},
      {"SolicitarCancelamentoDosDocumentosDaCarga", kServico + "ICargas/SolicitarCancelamentoDosDocumentosDaCarga"},
      {"AtualizarPLPeObejtoPostalCorreios", kServico + "ICargas/AtualizarPLPeObejtoPostalCorreios"},
  };
  EXPECT_EQ(entry->namespace_uri, kServico);
  EXPECT_EQ(entry->encoding, "utf-8");
  EXPECT_EQ(entry->options, net::InvokeOptions::Document);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.operation);
    EXPECT_EQ(entry->SoapAction(row.operation), row.action);
  }
  // The two cancellation requests differ in name alone.
  const net::SoapMethod& carga = iface.Method("SolicitarCancelamentoDaCarga");
  // With equal parameters and results, a call to the wrong one of these two would still be well
  // formed, so the operation's name is what keeps them apart.
  const net::SoapMethod& documentos = iface.Method("SolicitarCancelamentoDosDocumentosDaCarga");
  // Fatal because the loop uses one index for both lists.
  ASSERT_EQ(carga.params.size(), documentos.params.size());
  for (size_t i = 0; i < carga.params.size(); ++i) {
    EXPECT_EQ(carga.params[i].name, documentos.params[i].name);
    // Types are compared by the address of their descriptors, so two different types that merely
    // share a name would not pass.
    EXPECT_EQ(&carga.params[i].type(), &documentos.params[i].type());
  }
  EXPECT_EQ(&carga.result(), &documentos.result());
}

}  // namespace
}  // namespace services::freight
