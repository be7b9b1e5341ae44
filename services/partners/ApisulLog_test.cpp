// The risk-management contract as its unit registers it: the 174 calls in
// their order, once per load, each identity looking up its record class, and
// the records' members as the wire carries them.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "ApisulLog.h"
#include "platform/net/soap_registry.h"
#include "services/freight/testing/wscargas_testing.h"

namespace services::partners::apisul {
namespace {

using namespace services::freight::ensaio;

const std::string kM = Ns("ApisulLog.Integracao.Modelo");
const std::string kP = Ns("ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP");
// The argument records of the query, cancel and finish operations live here, apart from the models
// in kM that the insert and reschedule operations take.
const std::string kC = Ns("ApisulLog.Integracao.Modelo.Chamada");
const std::string kF = Ns("ApisulLog.Modelo.Filtro.SMPPlanoViagem");
const std::string kR = Ns("ApisulLog.Modelo.Retorno");
const std::string kIR = Ns("ApisulLog.Integracao.Modelo.Retorno");
// Differs from kIR only by the "Negocio" step. InserePreSMP's result, RetornoInserePreSMP, is the
// one record in it; the other operations answer from kIR.
const std::string kNR = Ns("ApisulLog.Negocio.Integracao.Modelo.Retorno");

// The journal's lines, as the registries write them.
std::string Interface() { return "RegisterInterface(ISMP, \"" + kServico + "\", \"utf-8\")"; }
// The %operationName% mark is expected as it stands: the journal keeps the pattern as registered,
// with no operation put in its place.
std::string Action() { return "RegisterDefaultSOAPAction(ISMP, \"" + kServico + "ISMP/%operationName%\")"; }
std::string Options() { return "RegisterInvokeOptions(ISMP, ioDocument)"; }
// For InsereSMP the line ends in 5, "[ReturnName="InsereSMPResult"]"). The inner quotes are not
// escaped in the journal, so they are not doubled or backslashed here either.
std::string Method(const char* op) {
  return fmt::format("RegisterMethodInfo(ISMP, {}, 5, \"[ReturnName=\"{}Result\"]\")", op, op);
}
// Covers arguments and results alike, since a result is registered as a parameter named
// "<operation>Result". With no `item` the attributes hold the namespace alone; with one, as for
// listPontoSMP, they read Namespace="...", ArrayItemName="SMPPontoModeloIntegracao".
std::string Param(const char* op, const char* param, const std::string& ns, const char* item = nullptr) {
  const std::string attributes =
      "Namespace=\"" + ns + "\"" + (item ? fmt::format(", ArrayItemName=\"{}\"", item) : std::string());
  return fmt::format("RegisterParamInfo(ISMP, {}, {}, 4, \"[{}]\")", op, param, attributes);
}
// An array goes by one name, written both as the type and as its XML name, and its last argument
// is empty.
std::string Array(const char* name, const std::string& ns) {
  return fmt::format("RegisterXSInfo({}, \"{}\", \"{}\", \"\")", name, ns, name);
}
// The class a record is carried in has a "2" after its XML name, and the last argument gives the
// name without it: Coordenada registers as Coordenada2, "Coordenada2", "Coordenada".
std::string Record(const char* xml, const std::string& ns) {
  return fmt::format("RegisterXSClass({}2, \"{}\", \"{}2\", \"{}\")", xml, ns, xml, xml);
}
// The element class takes the plain name, with no "2" and an empty last argument. Both classes
// thus end up under the same namespace and XML name, which is what the lookup test at the end is
// about.
std::string Element(const char* xml, const std::string& ns) {
  return fmt::format("RegisterXSClass({}, \"{}\", \"{}\", \"\")", xml, ns, xml);
}
// Names the items of an array member. The class is the record's, with its "2", and not the
// element's.
std::string Item(const char* xml, const char* member, const char* item) {
  return fmt::format("RegisterExternalPropName({}2, {}, \"[ArrayItemName=\"{}\"]\")", xml, member, item);
}

TEST(ApisulLog, The174CallsInTheirOrderOncePerLoad) {
  // The order is part of the expectation, as lines are compared position by position. A record's
  // item names come right after the record, but its element may come much later:
  // FiltroBuscaSMPPlanoViagem registers its element only after BuscaSMPModeloIntegracao's record
  // and element. A new registration therefore belongs at its exact place here, and changes the
  // totals checked below too.
  const std::vector<std::string> expected{
      Interface(),
      Action(),
      Options(),
      Method("InsereSMP"),
      Param("InsereSMP", "smp", kM),
      Param("InsereSMP", "InsereSMPResult", kIR),
      Method("BuscaSMP"),
      Param("BuscaSMP", "buscaSMPModeloIntegracao", kC),
      Param("BuscaSMP", "BuscaSMPResult", kIR),
      Method("BuscaListaSMP"),
      Param("BuscaListaSMP", "BuscaListaSMPResult", kIR),
      Method("CancelaSMP"),
      Param("CancelaSMP", "cancelaSMPModeloIntegracao", kC),
      Param("CancelaSMP", "CancelaSMPResult", kIR),
      Method("InserePontoSMP"),
      Param("InserePontoSMP", "listPontoSMP", kM, "SMPPontoModeloIntegracao"),
      Param("InserePontoSMP", "InserePontoSMPResult", kIR),
      Method("FinalizaSMP"),
      Param("FinalizaSMP", "finalizaSMPModeloIntegracao", kC),
      Param("FinalizaSMP", "FinalizaSMPResult", kIR),
      Method("BuscaTiposCarga"),
      Param("BuscaTiposCarga", "buscaTiposCargaModeloIntegracao", kC),
      Param("BuscaTiposCarga", "BuscaTiposCargaResult", kIR),
      Method("BuscaTipoCarga"),
      Param("BuscaTipoCarga", "buscaTipoCargaModeloIntegracao", kC),
      Param("BuscaTipoCarga", "BuscaTipoCargaResult", kIR),
      Method("BuscaSMPPlanoViagem"),
      Param("BuscaSMPPlanoViagem", "buscaSMPPlanoViagem", kC),
      Param("BuscaSMPPlanoViagem", "BuscaSMPPlanoViagemResult", kIR),
      Method("AtualizaPreSMPCarregamento"),
      Param("AtualizaPreSMPCarregamento", "preSMPModeloIntegracao", kM),
      Param("AtualizaPreSMPCarregamento", "AtualizaPreSMPCarregamentoResult", kIR),
      Method("ReprogramaSMP"),
      Param("ReprogramaSMP", "reprogramacaoModeloIntegracao", kM),
      Param("ReprogramaSMP", "ReprogramaSMPResult", kIR),
      Method("InserePreSMP"),
      Param("InserePreSMP", "preSMP", kP),
      Param("InserePreSMP", "InserePreSMPResult", kNR),
      Array("ArrayOfPreSMPPontoModeloIntegracao", kP),
      Array("ArrayOfPreSMPVeiculoModeloIntegracao", kP),
      Array("ArrayOfPreSMPRastreadorModeloIntegracao", kP),
      Array("ArrayOfPreSMPMotoristaModeloIntegracao", kP),
      Array("ArrayOfPreSMPPontoCargaModeloIntegracao", kP),
      Array("ArrayOfSMPPlanoViagemModeloIntegracao", kM),
      Array("ArrayOfSMPPlanoViagemPontoInteresseModeloIntegracao", kM),
      Array("ArrayOfSMPResumidaModeloIntegracao", kM),
      Array("ArrayOfTipoCargaModeloIntegracao", kM),
      Array("ArrayOfSMPPontoReprogramacaoModeloIntegracao", kM),
      Array("ArrayOfMotoristaModeloIntegracao", kM),
      Array("ArrayOfSMPPontoModeloIntegracao", kM),
      Array("ArrayOfVeiculoModeloIntegracao", kM),
      Array("ArrayOfRastreadorModeloIntegracao", kM),
      Record("BaseModeloIntegracao", kM),
      Element("BaseModeloIntegracao", kM),
      Record("SMPModeloIntegracao", kM),
      Item("SMPModeloIntegracao", "Motoristas", "MotoristaModeloIntegracao"),
      Item("SMPModeloIntegracao", "Pontos", "SMPPontoModeloIntegracao"),
      Item("SMPModeloIntegracao", "Rastreadores", "RastreadorModeloIntegracao"),
      Item("SMPModeloIntegracao", "Veiculos", "VeiculoModeloIntegracao"),
      Element("SMPModeloIntegracao", kM),
      Record("ReprogramaSMPModeloIntegracao", kM),
      Item("ReprogramaSMPModeloIntegracao", "Pontos", "SMPPontoReprogramacaoModeloIntegracao"),
      Record("SMPResumidaModeloIntegracao", kM),
      Record("TipoCargaModeloIntegracao", kM),
      Record("SMPPlanoViagemPontoInteresseModeloIntegracao", kM),
      Record("PreSMPCarregamentoModeloIntegracao", kM),
      Item("PreSMPCarregamentoModeloIntegracao", "Pontos", "SMPPontoModeloIntegracao"),
      Item("PreSMPCarregamentoModeloIntegracao", "Veiculos", "VeiculoModeloIntegracao"),
      Record("SMPPlanoViagemModeloIntegracao", kM),
      Item("SMPPlanoViagemModeloIntegracao", "Motoristas", "MotoristaModeloIntegracao"),
      Item("SMPPlanoViagemModeloIntegracao", "Pontos", "SMPPontoModeloIntegracao"),
      Item("SMPPlanoViagemModeloIntegracao", "PontosInteresse", "SMPPlanoViagemPontoInteresseModeloIntegracao"),
      Item("SMPPlanoViagemModeloIntegracao", "Veiculos", "VeiculoModeloIntegracao"),
      Record("PreSMPModeloIntegracao", kP),
      Item("PreSMPModeloIntegracao", "Motoristas", "PreSMPMotoristaModeloIntegracao"),
      Item("PreSMPModeloIntegracao", "Pontos", "PreSMPPontoModeloIntegracao"),
      Item("PreSMPModeloIntegracao", "Rastreadores", "PreSMPRastreadorModeloIntegracao"),
      Item("PreSMPModeloIntegracao", "Veiculos", "PreSMPVeiculoModeloIntegracao"),
      Element("PreSMPModeloIntegracao", kP),
      Record("PreSMPMotoristaModeloIntegracao", kP),
      Element("PreSMPMotoristaModeloIntegracao", kP),
      Record("PreSMPPontoCargaModeloIntegracao", kP),
      Element("PreSMPPontoCargaModeloIntegracao", kP),
      Record("SMPPontoCargaModeloIntegracao", kM),
      Element("SMPPontoCargaModeloIntegracao", kM),
      Record("Coordenada", kM),
      Element("Coordenada", kM),
      Record("MotoristaModeloIntegracao", kM),
      Element("MotoristaModeloIntegracao", kM),
      Record("RastreadorModeloIntegracao", kM),
      Element("RastreadorModeloIntegracao", kM),
      Record("VeiculoModeloIntegracao", kM),
      Item("VeiculoModeloIntegracao", "Rastreadores", "RastreadorModeloIntegracao"),
      Element("VeiculoModeloIntegracao", kM),
      Record("PreSMPVeiculoModeloIntegracao", kP),
      Element("PreSMPVeiculoModeloIntegracao", kP),
      Record("PreSMPRastreadorModeloIntegracao", kP),
      Element("PreSMPRastreadorModeloIntegracao", kP),
      Array("ArrayOfSMPPontoCargaModeloIntegracao", kM),
      Array("ArrayOfSMPPontoDocumentoSMPModeloIntegracao", kM),
      Record("SMPPontoDocumentoSMPModeloIntegracao", kM),
      Item("SMPPontoDocumentoSMPModeloIntegracao", "ListDocumentoSMP", "SMPPontoDocumentoSMPModeloIntegracao"),
      Element("SMPPontoDocumentoSMPModeloIntegracao", kM),
      Array("ArrayOfCoordenada", kM),
      Record("SMPPontoModeloIntegracao", kM),
      Item("SMPPontoModeloIntegracao", "Cargas", "SMPPontoCargaModeloIntegracao"),
      Item("SMPPontoModeloIntegracao", "Coordenadas", "Coordenada"),
      Item("SMPPontoModeloIntegracao", "Documentos", "SMPPontoDocumentoSMPModeloIntegracao"),
      Element("SMPPontoModeloIntegracao", kM),
      Record("SMPPontoReprogramacaoModeloIntegracao", kM),
      Record("PreSMPPontoModeloIntegracao", kP),
      Item("PreSMPPontoModeloIntegracao", "Cargas", "PreSMPPontoCargaModeloIntegracao"),
      Item("PreSMPPontoModeloIntegracao", "Coordenadas", "Coordenada"),
      Element("PreSMPPontoModeloIntegracao", kP),
      Record("BuscaTiposCargaModeloIntegracao", kC),
      Element("BuscaTiposCargaModeloIntegracao", kC),
      Record("FinalizaSMPModeloIntegracao", kC),
      Element("FinalizaSMPModeloIntegracao", kC),
      Record("BuscaTipoCargaModeloIntegracao", kC),
      Element("BuscaTipoCargaModeloIntegracao", kC),
      Record("CancelaSMPModeloIntegracao", kC),
      Element("CancelaSMPModeloIntegracao", kC),
      Array("ArrayOfFiltroBuscaSMPPlanoViagem", kF),
      Record("BuscaSMPPlanoViagemModeloIntegracao", kC),
      Item("BuscaSMPPlanoViagemModeloIntegracao", "BuscaSMPPlanoViagem", "FiltroBuscaSMPPlanoViagem"),
      Element("BuscaSMPPlanoViagemModeloIntegracao", kC),
      Record("FiltroBuscaSMPPlanoViagem", kF),
      Record("BuscaSMPModeloIntegracao", kC),
      Element("BuscaSMPModeloIntegracao", kC),
      Element("FiltroBuscaSMPPlanoViagem", kF),
      Element("SMPPontoReprogramacaoModeloIntegracao", kM),
      Record("RetornoMensagem", kR),
      Array("ArrayOfRetornoMensagem", kR),
      Record("RetornoModelo", kR),
      Item("RetornoModelo", "MensagensErro", "RetornoMensagem"),
      Record("RetornoMensagemModelo", kR),
      Item("RetornoMensagemModelo", "MensagensAviso", "RetornoMensagem"),
      Item("RetornoMensagemModelo", "MensagensSucesso", "RetornoMensagem"),
      Record("RetornoInserePreSMP", kNR),
      Element("RetornoInserePreSMP", kNR),
      Record("RetornoReprogramaSMP", kIR),
      Element("RetornoReprogramaSMP", kIR),
      Record("RetornoAtualizaPreSMPCarregamento", kIR),
      Element("RetornoAtualizaPreSMPCarregamento", kIR),
      Element("ReprogramaSMPModeloIntegracao", kM),
      Element("TipoCargaModeloIntegracao", kM),
      Element("SMPResumidaModeloIntegracao", kM),
      Element("SMPPlanoViagemModeloIntegracao", kM),
      Element("PreSMPCarregamentoModeloIntegracao", kM),
      Element("SMPPlanoViagemPontoInteresseModeloIntegracao", kM),
      Element("RetornoMensagemModelo", kR),
      Record("RetornoFinalizaSMP", kIR),
      Element("RetornoFinalizaSMP", kIR),
      Record("RetornoInserePontoSMP", kIR),
      Element("RetornoInserePontoSMP", kIR),
      Record("RetornoBuscaTiposCarga", kIR),
      Item("RetornoBuscaTiposCarga", "TiposCarga", "TipoCargaModeloIntegracao"),
      Element("RetornoBuscaTiposCarga", kIR),
      Record("RetornoBuscaSMPPlanoViagem", kIR),
      Item("RetornoBuscaSMPPlanoViagem", "ListaSMPPlanoViagem", "SMPPlanoViagemModeloIntegracao"),
      Element("RetornoBuscaSMPPlanoViagem", kIR),
      Record("RetornoBuscaTipoCarga", kIR),
      Element("RetornoBuscaTipoCarga", kIR),
      Record("RetornoCancelaSMP", kIR),
      Element("RetornoCancelaSMP", kIR),
      Element("RetornoMensagem", kR),
      Element("RetornoModelo", kR),
      Record("RetornoInsereSMP", kIR),
      Element("RetornoInsereSMP", kIR),
      Record("RetornoBuscaListaSMP", kIR),
      Item("RetornoBuscaListaSMP", "ListaResumidaSMPs", "SMPResumidaModeloIntegracao"),
      Element("RetornoBuscaListaSMP", kIR),
      Record("RetornoBuscaSMP", kIR),
      Element("RetornoBuscaSMP", kIR),
  };
  // Checks the table itself first, so that a line lost or added while editing it shows up before
  // any registration runs.
  ASSERT_EQ(expected.size(), 174u);
  // The contract's own tally has to agree with the table and, further down, with what is really
  // journaled.
  EXPECT_EQ(kApisulLogCounts.calls, 174u);
  // Registries of the test's own, so the journal starts empty and holds no other unit's lines.
  net::SoapRegistries r;
  ASSERT_TRUE(r.BeginUnit("ApisulLog"));
  // The settings supply the service namespace and contract base that kServico and the constants
  // above repeat; with others, nearly no line would match.
  RegistraApisulLog(r, kSettings);
  const std::vector<std::string> journal = r.Journal();
  // Fatal on purpose: the loop indexes both vectors with one counter, and a shorter journal would
  // be read past its end.
  ASSERT_EQ(journal.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The index in the trace tells which call went astray. One call missing and another added
    // elsewhere shifts the lines between them, so the first failing index is the one to look at.
    SCOPED_TRACE(i);
    EXPECT_EQ(journal[i], expected[i]);
  }
  // A second run in the same load adds none.
  EXPECT_FALSE(r.BeginUnit("ApisulLog"));
  // Still 174 after two BeginUnit calls, so opening a unit leaves no line in the journal by
  // itself.
  EXPECT_EQ(r.Journal().size(), 174u);
}

// The totals add up to the journal: 3 calls for the interface, 35 infos, 19 arrays, 44 records, 44
// elements and 29 item names make 174. A changed registration should move one of these totals
// along with the table above.
TEST(ApisulLog, TotalsOfTheRecordsAndTheirCalls) {
  const net::contract::Counts& c = kApisulLogCounts;
  EXPECT_EQ(c.records, 44u);
  EXPECT_EQ(c.elements, 44u);
  EXPECT_EQ(c.numbered_elements, 0u);
  EXPECT_EQ(c.arrays, 19u);
  EXPECT_EQ(c.enums, 0u);
  EXPECT_EQ(c.external_names, 29u);
  EXPECT_EQ(c.required, 0u);  // every member optional
  // One sum stands for three totals that must all be zero; when it fails, it does not tell which
  // of them is not.
  EXPECT_EQ(c.unbounded + c.unqualified + c.by_reference, 0u);
  // 44 records less the 23 that free nothing of their own.
  EXPECT_EQ(c.owning_records, 21u);
  EXPECT_EQ(c.operations, 12u);
  // One info for each of the 12 operations and 23 for their parameters: an argument and a result
  // each, except BuscaListaSMP, which has a result only (11 * 2 + 1).
  EXPECT_EQ(c.infos, 12u + 23u);
  // The interface the client calls through must list as many operations as the registrations
  // describe.
  EXPECT_EQ(ISMP::Info().methods.size(), 12u);
}

// Every type's identity finds its record class, never its element class,
// which shares it and registers after it.
TEST(ApisulLog, EachIdentityLooksUpItsRecordClass) {
  // Registers straight into fresh registries without opening a unit, as only the lookups matter
  // here and not the journal.
  net::SoapRegistries r;
  RegistraApisulLog(r, kSettings);
  const net::contract::Built& built = ApisulLogTypes();
  size_t records = 0;
  // The index has to stay that of the whole type table, since built.Type(i) is addressed by it;
  // arrays are skipped inside the loop instead of being filtered out beforehand.
  for (size_t i = 0; i < built.Rows().types.size(); ++i) {
    const net::contract::TypeDef& t = built.Rows().types[i];
    if (t.kind != net::contract::TypeDefKind::Record) continue;
    SCOPED_TRACE(t.name);
    ++records;
    // The first lookup goes by the type object and yields the namespace it was registered under.
    // The second goes by that namespace and the XML name, and has to lead back to the same object.
    const net::TypeEntry* by_class = r.FindType(built.Type(i));
    ASSERT_NE(by_class, nullptr);
    const net::TypeEntry* by_identity = r.FindType(by_class->namespace_uri, t.xml);
    ASSERT_NE(by_identity, nullptr);
    // Compares addresses, not contents: an element class of the same identity would be another
    // object and fail here.
    EXPECT_EQ(by_identity->type, &built.Type(i));
  }
  // Keeps the loop from passing without having checked anything, and ties it to the 44 records of
  // the totals.
  EXPECT_EQ(records, 44u);
  // The same rule spelled out on one type: the plain name, without the "2", finds the class that
  // has it. Unlike the loop, this goes through the C++ class's own Info(), so it also ties the
  // generated table to the classes the callers use.
  const net::TypeEntry* ponto = r.FindType(kM, "SMPPontoModeloIntegracao");
  ASSERT_NE(ponto, nullptr);
  EXPECT_EQ(ponto->type, &SMPPontoModeloIntegracao2::Info());
  // Repeated for the one record in kNR, so a lookup under that namespace is covered by name as
  // well.
  EXPECT_EQ(r.FindType(kNR, "RetornoInserePreSMP")->type, &RetornoInserePreSMP2::Info());
}

}  // namespace
}  // namespace services::partners::apisul
