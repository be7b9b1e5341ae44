// The CT-e contract as its unit registers it: its calls by kind once per load,
// the order of its types, what each parameter's registration says, the two
// CT-e types kept apart, and the wire form of the records of its own.
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "TiposFiscais.h"
#include "WSCTe.h"
#include "WSCargas.h"
#include "platform/net/soap_message.h"
#include "platform/net/soap_test_contract.h"
#include "services/freight/ConfiguracaoFrete.h"
#include "services/freight/testing/fiscal_testing.h"
#include "services/freight/testing/release_testing.h"

namespace services::freight {
namespace cte_contrato {

using namespace ensaio;
using net::SoapValue;
namespace contract = net::contract;

// The same local name can exist in several of these namespaces: CTe and CTeComplementar are each
// in both of the first two. Lookups therefore need the namespace together with the name.
const std::string kWsCTe = Ns("Dominio.ObjetosDeValor.WebService.CTe");
const std::string kEmbarcadorCTe = Ns("Dominio.ObjetosDeValor.Embarcador.CTe");
const std::string kOcorrencia = Ns("Dominio.ObjetosDeValor.WebService.Ocorrencia");
const std::string kCarga = Ns("Dominio.ObjetosDeValor.WebService.Carga");
const std::string kEscrituracao = Ns("Dominio.ObjetosDeValor.Embarcador.Escrituracao");
const std::string kEnumeradores = Ns("Dominio.Enumeradores");
const std::string kEmbarcadorEnumeradores = Ns("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
const std::string kZiz = Ns("ZIZ.WebService");

// The kinds add up to the total: 3 single calls + 42 + 110 + 238 + 111 + 53 = 557. A change to the
// contract has to update the table, the total and the unit's own constants together.
TEST(WSCTe, ItsCallsByKindOnceUntilTheRegistriesAreCleared) {
  const PorTipo cte{{"RegisterInterface", 1},   {"RegisterDefaultSOAPAction", 1}, {"RegisterInvokeOptions", 1},
                    {"RegisterMethodInfo", 42}, {"RegisterParamInfo", 110},       {"RegisterXSClass", 238},
                    {"RegisterXSInfo", 111},    {"RegisterExternalPropName", 53}};
  EXPECT_EQ(cte::kWSCTeCounts.calls, 557u);
  EXPECT_EQ(cte::kWSCTeCounts.class_calls, 238u);
  net::SoapRegistries r;
  // The second pass proves that "already registered" is remembered by the registries and not by
  // the process: after Clear the whole set must be registered again, with the same counts.
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    RegistraWSCTe(r, kFiscalSettings);
    EXPECT_EQ(CallsOf(r, "WSCTe"), cte);
    EXPECT_EQ(r.Journal().size(), 557u);
    // A second run registers nothing.
    RegistraWSCTe(r, kFiscalSettings);
    EXPECT_EQ(r.Journal().size(), 557u);
    r.Clear();
    EXPECT_TRUE(r.Journal().empty());
  }
}

// Enumerations 62 and arrays 49 among the 111 type infos.
TEST(WSCTe, SixtyTwoEnumerationsAndFortyNineArrays) {
  // Together the two counts must give the 111 RegisterXSInfo calls of the test above: 62 + 49.
  size_t enums = 0, arrays = 0;
  net::SoapRegistries r;
  RegistraWSCTe(r, kFiscalSettings);
  // Each registered type of the three units once, by its description.
  for (const contract::Built* built : {&cte::WSCTeTypes(), &WSCargasTypes(), &fiscal::TiposFiscaisTypes()}) {
    for (size_t i = 0; i < built->Rows().types.size(); ++i) {
      const contract::TypeDefKind kind = built->Rows().types[i].kind;
      // The load and fiscal units describe more than this contract may use, so a type counts only
      // if this registration brought it in.
      if (r.FindType(built->Type(i)) == nullptr) continue;
      if (kind == contract::TypeDefKind::Enum) ++enums;
      // Byte strings are counted with the arrays, since they have no kind of their own in the
      // total.
      if (kind == contract::TypeDefKind::Array || kind == contract::TypeDefKind::Bytes) ++arrays;
    }
  }
  EXPECT_EQ(enums, 62u);
  EXPECT_EQ(arrays, 49u);
}

// Every enumeration and array a record class has a member of is registered
// before it; item names come right after their record class; every record
// class is followed by its element class.
TEST(WSCTe, EachTypeBeforeTheFirstRecordClassThatHasAMemberOfIt) {
  net::SoapRegistries r;
  RegistraWSCTe(r, kFiscalSettings);
  // The journal keeps the calls in the order they were made, so a position in this vector stands
  // for a moment in the registration.
  const std::vector<std::string> journal = r.Journal();
  // The record classes registered, by name (the CT-e's own ArrayOfPedido is
  // not the load contract's: only registered types count).
  std::map<std::string, const net::SoapType*> por_nome;
  // The map holds record types only, which is what makes the cast to SoapClass further down valid.
  // If a name occurs twice, emplace keeps the first one met, and the CT-e unit is searched first.
  for (const contract::Built* built : {&cte::WSCTeTypes(), &WSCargasTypes(), &fiscal::TiposFiscaisTypes()})
    for (size_t i = 0; i < built->Rows().types.size(); ++i)
      if (built->Rows().types[i].kind == contract::TypeDefKind::Record && r.FindType(built->Type(i)) != nullptr)
        por_nome.emplace(built->Rows().types[i].name, &built->Type(i));
  // Filled while the journal is walked, so at any line it holds just the types registered before
  // that line. Being in the set therefore means "earlier", not merely "somewhere".
  std::set<std::string> vistos;
  size_t classes = 0;
  for (size_t i = 0; i < journal.size(); ++i) {
    const std::string& line = journal[i];
    const std::string call = Call(line);
    if (call == "RegisterXSInfo") vistos.insert(Subject(line));
    if (call == "RegisterExternalPropName") {
      // Walks back over a run of item names to the call that opened it. With a class at position
      // 10 and names at 11 and 12, the check for 12 steps over 11, stops at 10 and compares the
      // subjects.
      size_t k = i - 1;
      while (Call(journal[k]) == "RegisterExternalPropName") --k;
      EXPECT_EQ(Call(journal[k]), "RegisterXSClass") << line;
      EXPECT_EQ(Subject(journal[k]), Subject(line)) << line;
    }
    if (call != "RegisterXSClass") continue;
    auto it = por_nome.find(Subject(line));
    if (it == por_nome.end()) continue;  // an element class
    ++classes;
    for (const net::SoapMember& m : static_cast<const net::SoapClass*>(it->second)->Members()) {
      // Members of other kinds are skipped, because vistos is filled from RegisterXSInfo calls
      // alone and a record class would never be found in it.
      if (m.type().kind != net::SoapKind::Enum && m.type().kind != net::SoapKind::Array) continue;
      // The check uses the name of the member's type, and the message gives the class line and the
      // member so that a wrong order can be traced.
      EXPECT_TRUE(vistos.count(m.type().name)) << line << " member " << m.name;
    }
  }
  // Guards against a loop that checks nothing because the names failed to match. Each of these 119
  // records also has an element class, which gives the 238 RegisterXSClass calls counted in the
  // first test.
  EXPECT_EQ(classes, 119u);
}

class WSCTeRegistrado : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp keeps the test body from running, so the tests may use icte without
  // checking it again.
  void SetUp() override {
    RegistraWSCTe(registries, kFiscalSettings);
    icte = registries.FindInterface(cte::ICTe::Info());
    ASSERT_NE(icte, nullptr);
  }
  net::SoapRegistries registries;
  // Borrowed from the registries above, so it must not be used once they are cleared.
  const net::InterfaceEntry* icte = nullptr;
};

TEST_F(WSCTeRegistrado, EachParameterRowAsItsRuleSays) {
  // The columns are a label, the operation, the parameter, whether it is registered at all, its
  // flags, its namespace and the name of its items. Rows with false expect no entry: integers and
  // decimals need none, and their remaining columns stay empty.
  const ParamRow rows[] = {
      {"the document choice", "BuscarCTes", "tipoDocumentoRetorno", true, 0, kEmbarcadorEnumeradores, ""},
      {"the document choice", "BuscarCTePorProtocolo", "tipoDocumentoRetorno", true, 0, kEmbarcadorEnumeradores, ""},
      {"an upload body", "EnviarArquivoXMLCTe", "arquivo", true, 0, kMensagem, ""},
      {"a text, not a boolean", "BuscarCTesComplementaresAguardandoIntegracao", "codificarUTF8", true, 4, "", ""},
      {"the token", "BuscarCTesTk", "token", true, 4, "", ""},
      {"the token", "BuscarCTesPorPeriodoTk", "token", true, 4, "", ""},
      {"the keys", "VerificarSituacaoCTe", "chavesCTe", true, 4, kArrays, "string"},
      {"Protocolos", "BuscarAverbacaoCTes", "protocolo", true, 4, kCarga, ""},
      {"the earlier CT-es", "IntegrarDadosCTesAnteriores", "Ctes", true, 4, kEmbarcadorCTe, "CTe"},
      {"the tokens", "IntegrarCTesAnteriores", "TokensXMLCtes", true, 4, kEmbarcadorCTe, "TokenCte"},
      {"the fields", "GerarCCe", "camposCCe", true, 4, kWsCTe, ""},
      {"the letter", "EnviarCCe", "cce", true, 4, kWsCTe, ""},
      {"the payment outcome", "RetornarIntegracaoPagamento", "retornoIntegracaoPagamento", true, 4, kEscrituracao, ""},
      {"the CT-e", "EnviarCTe", "cte", true, 4, kEmbarcadorCTe, ""},
      {"the endorsement", "EnviarDadosAverbacao", "dadosAverbacao", true, 4, kEmbarcadorCTe, ""},
      {"the Mercante data", "SalvarDadosDoMercante", "dadosDoMercante", true, 4, kWsCTe, ""},
      {"the earlier CT-e records", "IntegrarDadosCTeAnteriores", "dadosCtes", true, 4, kWsCTe, ""},
      {"the annulment", "RealizarAnulacaoGerencial", "requestAnulacao", true, 4, kWsCTe, ""},
      {"a text", "AnularCTe", "observacaoCTeSustituicao", true, 4, "", ""},
      {"the decimal: nothing", "AnularCTe", "valorCTeSustituicao", false, 0, "", ""},
      {"the decimal: nothing", "QuitarTituloCTe", "valorAcrescimo", false, 0, "", ""},
      {"an integer: nothing", "BuscarCTes", "inicio", false, 0, "", ""},
      {"an integer: nothing", "GerarCCe", "protocoloCTe", false, 0, "", ""},
      {"the return element", "BuscarCTes", "BuscarCTesResult", true, 4, kZiz, ""},
  };
  for (const ParamRow& row : rows) ExpectParamRow(*icte, row);
  // Only the document choice and the upload body go without flag 4.
  ExpectOperationsReturnTheirResult(*icte, cte::ICTe::Info(), Ns("ZIZ.WebService"));
  // Collects each parameter name that lacks flag 4 over all operations. Comparing the set at the
  // end also proves that both exceptions really occur, which the check inside the loop could not
  // show.
  std::set<std::string> sem_nil;
  for (const net::SoapMethod& method : cte::ICTe::Info().methods) {
    SCOPED_TRACE(method.name);
    const net::MethodEntry* m = icte->Method(method.name);
    ASSERT_NE(m, nullptr);
    for (const auto& [name, info] : m->params) {
      // The exception goes by the parameter's name alone, so a new parameter with either name is
      // expected to have no flags in whatever operation it appears.
      const bool sem_flags = name == "tipoDocumentoRetorno" || name == "arquivo";
      EXPECT_EQ(info.flags, sem_flags ? 0u : 4u) << name;
      if ((info.flags & 4u) == 0) sem_nil.insert(name);
    }
  }
  EXPECT_EQ(sem_nil, (std::set<std::string>{"tipoDocumentoRetorno", "arquivo"}));
  EXPECT_EQ(cte::ICTe::Info().methods.size(), 42u);
  // The action is the service namespace, then the interface name, a slash and the operation.
  EXPECT_EQ(icte->SoapAction("BuscarCTes"), kServico + "ICTe/BuscarCTes");
  EXPECT_EQ(icte->namespace_uri, kServico);
  EXPECT_EQ(icte->encoding, "utf-8");
  EXPECT_EQ(icte->options, net::InvokeOptions::Document);
}

// The registered parameters of an operation in their journal order.
std::vector<std::string> ParamsOf(const net::SoapRegistries& r, const std::string& op) {
  std::vector<std::string> names;
  // The comma after the operation makes the match exact: a search for BuscarCTes must not pick up
  // the lines of BuscarCTesTk. Argument 2 is the parameter name, after the interface and the
  // operation.
  for (const std::string& line : r.Journal())
    if (Call(line) == "RegisterParamInfo" && line.find("(ICTe, " + op + ",") != std::string::npos)
      names.push_back(Argument(line, 2));
  return names;
}

TEST_F(WSCTeRegistrado, TheParametersInTheirOrder) {
  // The two lists differ because integers and decimals are declared but not registered, while the
  // result is registered last though it is not a declared parameter.
  struct Caso {
    const char* op;
    std::vector<std::string> declared, registered;
  };
  // In BuscarTitulosPorPeriodo, inicio and limite come first in the declaration and drop out of
  // the registration, leaving the two dates and the result. AnularCTe loses its protocol and its
  // decimal in the same way, and the rest keep their relative order.
  const Caso casos[] = {
      {"BuscarCTesTk",
       {"protocolo", "tipoDocumentoRetorno", "token", "inicio", "limite"},
       {"protocolo", "tipoDocumentoRetorno", "token", "BuscarCTesTkResult"}},
      {"BuscarCTesPorPeriodoTk",
       {"dataInicial", "dataFinal", "tipoDocumentoRetorno", "inicio", "limite", "codigoTipoOperacao", "situacao", "token"},
       {"dataInicial", "dataFinal", "tipoDocumentoRetorno", "codigoTipoOperacao", "situacao", "token",
        "BuscarCTesPorPeriodoTkResult"}},
      {"BuscarTitulosPorPeriodo",
       {"inicio", "limite", "dataInicial", "dataFinal"},
       {"dataInicial", "dataFinal", "BuscarTitulosPorPeriodoResult"}},
      {"AnularCTe",
       {"protocoloCTe", "dataEventoDesacordo", "valorCTeSustituicao", "cnpjTomador", "observacaoCTeAnulacao",
        "observacaoCTeSustituicao"},
       {"dataEventoDesacordo", "cnpjTomador", "observacaoCTeAnulacao", "observacaoCTeSustituicao", "AnularCTeResult"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.op);
    // Starts empty for each case, so an operation name that matches nothing fails the comparison
    // below instead of passing unnoticed.
    std::vector<std::string> declared;
    for (const net::SoapMethod& m : cte::ICTe::Info().methods)
      if (m.name == c.op)
        for (const net::SoapParam& p : m.params) declared.push_back(p.name);
    EXPECT_EQ(declared, c.declared);
    EXPECT_EQ(ParamsOf(registries, c.op), c.registered);
  }
}

// The type a result's Objeto (or a page's Itens item, or a parameter) names, by namespace.
std::string NsOf(const net::SoapRegistries& r, const net::SoapType& t) {
  // The search goes by the type description and not by name, so two types that share a name give
  // different answers. A type that is not registered gives a question mark, which makes the
  // comparison fail with readable text.
  const net::TypeEntry* e = r.FindType(t);
  return e ? e->namespace_uri + " " + e->xml_name : "?";
}

TEST_F(WSCTeRegistrado, TheTwoCTeTypesAndTheOtherPairsStayApart) {
  const std::string ws = kWsCTe + " CTe", embarcador = kEmbarcadorCTe + " CTe";
  // Goes from the operation to its result class and on to the type of that class's Objeto member.
  // The index is used as it comes, so it suits only operations whose result has an Objeto.
  const auto objeto = [&](const char* op) {
    for (const net::SoapMethod& m : cte::ICTe::Info().methods) {
      if (m.name != op) continue;
      const auto& cls = static_cast<const net::SoapClass&>(m.result());
      const net::SoapType& o = cls.Members()[cls.IndexOf("Objeto")].type();
      return NsOf(registries, o);
    }
    return std::string("?");
  };
  // The two searches by protocol return one CTe and the search by key the other. The names are
  // equal on the wire apart from the namespace, so a mix-up would show nowhere else in the
  // contract's names.
  EXPECT_EQ(objeto("BuscarCTePorProtocolo"), ws);
  EXPECT_EQ(objeto("BuscarCTeCanceladoPorProtocolo"), ws);
  EXPECT_EQ(objeto("BuscarCTePorChave"), embarcador);
  // A page holds its records in an array, so the type to compare is the item type of Itens and not
  // the type of the member itself.
  const net::SoapClass& pagina = cte::PaginacaoOfCTepIzbOyUQ2::Info();
  const auto& itens = static_cast<const net::SoapArray&>(pagina.Members()[pagina.IndexOf("Itens")].type());
  EXPECT_EQ(NsOf(registries, itens.item()), ws);
  // Does the same for a declared parameter, found by operation and name.
  const auto param = [&](const char* op, const char* name) {
    for (const net::SoapMethod& m : cte::ICTe::Info().methods)
      if (m.name == op)
        for (const net::SoapParam& p : m.params)
          if (p.name == name) return NsOf(registries, p.type());
    return std::string("?");
  };
  EXPECT_EQ(param("EnviarCTe", "cte"), embarcador);
  EXPECT_EQ(param("EnviarCTeAnterior", "cte"), embarcador);
  // What matters here is the item type of the array. The parameter is taken by position, the
  // second one declared, so reordering the declaration changes what is checked.
  for (const net::SoapMethod& m : cte::ICTe::Info().methods)
    if (m.name == "IntegrarDadosCTesAnteriores")
      EXPECT_EQ(NsOf(registries, static_cast<const net::SoapArray&>(m.params[1].type()).item()), embarcador);

  // CTeComplementar, Pedido and the endorsement enumerations: two types each.
  const net::TypeEntry* complementar = registries.FindType(kWsCTe, "CTeComplementar");
  const net::TypeEntry* complementar_carga = registries.FindType(kEmbarcadorCTe, "CTeComplementar");
  ASSERT_NE(complementar, nullptr);
  ASSERT_NE(complementar_carga, nullptr);
  // Comparing addresses proves that the registry holds this very description, where comparing
  // names would accept either of the two.
  EXPECT_EQ(complementar->type, &cte::CTeComplementar3::Info());
  EXPECT_EQ(complementar_carga->type, &CTeComplementar2::Info());
  EXPECT_EQ(cte::CTeComplementar3::Info().Members().size(), 3u);
  ASSERT_NE(registries.FindType(kOcorrencia, "Pedido"), nullptr);
  EXPECT_EQ(registries.FindType(kOcorrencia, "Pedido")->type, &cte::Pedido2::Info());
  EXPECT_EQ(registries.FindType(kCarga, "Pedido"), nullptr);  // the load contract's Pedido is not the CT-e's
  // An unregistered type gives an empty list, which the size assertions below catch before any
  // element is read.
  const auto valores = [&](const std::string& ns, const char* xml) {
    const net::TypeEntry* e = registries.FindType(ns, xml);
    return e ? static_cast<const net::SoapEnum*>(e->type)->values : std::vector<std::string>{};
  };
  const std::vector<std::string> integradora = valores(kEnumeradores, "IntegradoraAverbacao");
  const std::vector<std::string> seguradora = valores(kEmbarcadorEnumeradores, "SeguradoraAverbacao");
  ASSERT_EQ(integradora.size(), 6u);
  ASSERT_EQ(seguradora.size(), 6u);
  // The two enumerations agree in five of their six values and differ at index 2. That single
  // difference is why they cannot be merged or used in place of each other.
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    if (i == 2) EXPECT_NE(integradora[i], seguradora[i]);
    else EXPECT_EQ(integradora[i], seguradora[i]);
  }
  EXPECT_EQ(integradora[2], "Quorum");
  EXPECT_EQ(seguradora[2], "Bradesco");
  const auto tipo_membro = [&](const net::SoapClass& cls, const char* member) {
    return NsOf(registries, cls.Members()[cls.IndexOf(member)].type());
  };
  // Both records call the member SeguradoraAverbacao, but in the policy it has the enumeration of
  // the same name and in the endorsement the IntegradoraAverbacao one. The member name alone does
  // not tell the type.
  EXPECT_EQ(tipo_membro(cte::ApoliceSeguro2::Info(), "SeguradoraAverbacao"),
            kEmbarcadorEnumeradores + " SeguradoraAverbacao");
  EXPECT_EQ(tipo_membro(cte::DadosAverbacao2::Info(), "SeguradoraAverbacao"), kEnumeradores + " IntegradoraAverbacao");
}

// The service's own spellings, and the values of its enumerations.
TEST_F(WSCTeRegistrado, TheEnumerationsAndSpellingsAsGiven) {
  // The values are kept as one text with single spaces between them, which works because no value
  // contains a space.
  struct Enum {
    const std::string ns;
    const char* xml;
    const char* values;
  };
  // Spellings such as EmAntamento and Atrazada are the texts the service exchanges. Correcting
  // them here or in the contract would stop the values from matching.
  const Enum enums[] = {
      {kEmbarcadorEnumeradores, "SituacaoFatura",
       "EmAntamento Fechado Cancelado Liquidado EmFechamento EmCancelamento SemRegraAprovacao AguardandoAprovacao "
       "AprovacaoRejeitada"},
      {kEmbarcadorEnumeradores, "StatusTitulo", "Todos EmAberto Atrazada Quitada Cancelado EmNegociacao Bloqueado"},
      {kEmbarcadorEnumeradores, "SituacaoAverbacaoFechamento", "Todas EmAberto EmFechamento Finalizada"},
      {kEmbarcadorEnumeradores, "ResponsavelSeguro", "Transportador Embarcador"},
      {kEmbarcadorEnumeradores, "SituacaoDocumento", "NaoLocalizado Aprovado Rejeitado Inconsistente"},
      {kEnumeradores, "TipoCampoCCe", "Texto Inteiro Decimal Selecao Data"},
      {kEnumeradores, "StatusCCe", "EmDigitacao Pendente Enviado Autorizado Rejeicao"},
  };
  for (const Enum& e : enums) {
    SCOPED_TRACE(e.xml);
    const net::TypeEntry* entry = registries.FindType(e.ns, e.xml);
    ASSERT_NE(entry, nullptr);
    // The kind is asserted first because the cast below is valid only for an enumeration.
    ASSERT_EQ(entry->type->kind, net::SoapKind::Enum);
    // Joining the values makes one comparison cover their spelling, their number and their order.
    // The first gets no space before it, because the text is still empty at that point.
    std::string values;
    for (const std::string& v : static_cast<const net::SoapEnum*>(entry->type)->values)
      values += (values.empty() ? "" : " ") + v;
    EXPECT_EQ(values, e.values);
  }
  // IndexOf gives a negative number for a name it does not find, so zero or more means the member
  // exists under exactly this spelling.
  EXPECT_GE(cte::RetornoIntegracaoPagamento2::Info().IndexOf("ProtolocoIntegracao"), 0);
  EXPECT_GE(cte::DadosAverbacao2::Info().IndexOf("NummeroBooking"), 0);
  EXPECT_EQ(registries.FindType(kEscrituracao, "RetornoIntegracaoPagamento")->type,
            &cte::RetornoIntegracaoPagamento2::Info());
}

// Member flags: value members optional, nillable only where marked.
TEST(WSCTe, TheDateTimesOfThePolicyAndTheOthers) {
  // The flags are bits: 1 marks an optional member and 4 a nillable one, so 5 is both.
  struct Caso {
    const net::SoapClass& cls;
    const char* member;
    unsigned flags;
  };
  // The flags belong to the member and not to its type: in the policy, the two dates of validity
  // have 1 while DataUltimoAlerta has 5. They cannot be worked out from the C++ type and have to
  // be listed one by one.
  const Caso casos[] = {
      {cte::ApoliceSeguro2::Info(), "FimVigencia", 1},
      {cte::ApoliceSeguro2::Info(), "InicioVigencia", 1},
      {cte::ApoliceSeguro2::Info(), "DataUltimoAlerta", 5},
      {cte::CCe2::Info(), "DataEmissao", 5},
      {cte::CCe2::Info(), "DataRetornoSefaz", 5},
      {cte::Faturas2::Info(), "DataEmissaoFatura", 5},
      {cte::CTeFatura2::Info(), "DataEmissaoFatura", 5},
      {cte::DadosAverbacao2::Info(), "DataRetorno", 5},
      {cte::DadosAverbacao2::Info(), "Percentual", 5},
      {cte::DadosAverbacao2::Info(), "Adicional", 1},
      {cte::Faturas2::Info(), "SituacaoFatura", 5},
      {cte::Titulo2::Info(), "StatusPagamento", 1},
      {cte::CCe2::Info(), "CampoCCe", 5},
      {cte::CCe2::Info(), "Log", 5},
      {cte::Titulo2::Info(), "CTe", 5},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cls.name + "." + c.member);
    const int i = c.cls.IndexOf(c.member);
    // Stops before a negative index could reach the member list.
    ASSERT_GE(i, 0);
    EXPECT_EQ(c.cls.Members()[i].flags, c.flags);
  }
  // The member with the lower-case initial closes the record. Its position matters because members
  // are written in this order.
  EXPECT_EQ(cte::DadosAverbacao2::Info().Members().back().name, "tentativasIntegracao");
  EXPECT_EQ(cte::DadosAverbacao2::Info().Members().size(), 23u);
  // The 20 records of its own: 153 members.
  size_t membros = 0;
  // The sum catches a member lost from or added to any of the twenty records, including those that
  // no other test here looks at. It does not say which, so start with the record that was changed
  // last.
  for (const net::SoapClass* cls :
       {&cte::CamposCCe2::Info(), &cte::DadosDoMercante2::Info(), &cte::FaturasCTe2::Info(),
        &cte::RequestAnulacaoGerencial2::Info(), &cte::RetornoIntegracaoPagamento2::Info(),
        &cte::CTeAverbacao2::Info(), &cte::CCe2::Info(), &cte::CTeComplementar3::Info(), &cte::CampoCCe2::Info(),
        &cte::Faturas2::Info(), &cte::CTeFatura2::Info(), &cte::Titulo2::Info(), &cte::SituacaoCTe2::Info(),
        &cte::DadosCTes2::Info(), &cte::Ocorrencia2::Info(), &cte::Pedido2::Info(), &cte::ApoliceSeguro2::Info(),
        &cte::Seguradora2::Info(), &cte::DadosAverbacao2::Info(), &cte::TokenCte2::Info()})
    membros += cls->Members().size();
  EXPECT_EQ(membros, 153u);
}

TEST_F(WSCTeRegistrado, AnIntegerZeroAndAFalseOnceSetAreWritten) {
  // The carrier is used in a fixed order: Write takes over the record and gives the XML node made
  // from it, and ReadBack then reads that node into a new record.
  Carrier portador(registries, cte::CampoCCe2::Info(), kWsCTe);
  auto campo = std::make_unique<cte::CampoCCe2>();
  // False and 0 are what the members would hold anyway, so only the fact that the setters were
  // called can get them written.
  campo->SetIndicadorRepeticao(false);
  campo->SetNumeroItemAlterado(0);
  pugi::xml_node w = portador.Write(std::move(campo));
  // The full list of children is compared, so the members left unset are shown to be missing as
  // well.
  EXPECT_EQ(Children(w), (std::vector<std::string>{"IndicadorRepeticao", "NumeroItemAlterado"}));
  EXPECT_STREQ(Child(w, "IndicadorRepeticao").child_value(), "false");
  EXPECT_STREQ(Child(w, "NumeroItemAlterado").child_value(), "0");
  SoapValue lido = portador.ReadBack();
  // The pointer belongs to lido, which has to stay in scope while c is used.
  auto* c = static_cast<cte::CampoCCe2*>(lido.Record());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IndicadorRepeticao_Specified());
  EXPECT_FALSE(c->IndicadorRepeticao());
  EXPECT_TRUE(c->NumeroItemAlterado_Specified());
  // A member that was not written must come back as not specified, so the flags survive the round
  // trip in both directions.
  EXPECT_FALSE(c->QuantidadeCaracteres_Specified());
}

TEST_F(WSCTeRegistrado, TheEndorsementEndsWithItsAttemptsAndSpellsItsBooking) {
  Carrier portador(registries, cte::DadosAverbacao2::Info(), kEmbarcadorCTe);
  auto dados = std::make_unique<cte::DadosAverbacao2>();
  // Set first here but expected last among the children, because the record's member order decides
  // and not the order of the calls.
  dados->SettentativasIntegracao(2);
  dados->SetTipo(TipoAverbacaoCTe::Cancelamento);
  dados->SetNummeroBooking("BK-1");
  // The value comes from index 2, the one place where the two endorsement enumerations differ.
  // Writing it through the wrong one could not give the expected text.
  dados->SetSeguradoraAverbacao(cte::IntegradoraAverbacao::Quorum);
  pugi::xml_node w = portador.Write(std::move(dados));
  // The double m of NummeroBooking is part of the element name, so it must appear on the wire just
  // as it does in the accessors.
  EXPECT_EQ(Children(w),
            (std::vector<std::string>{"NummeroBooking", "SeguradoraAverbacao", "Tipo", "tentativasIntegracao"}));
  EXPECT_STREQ(Child(w, "SeguradoraAverbacao").child_value(), "Quorum");
  SoapValue lido = portador.ReadBack();
  auto* d = static_cast<cte::DadosAverbacao2*>(lido.Record());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->NummeroBooking(), "BK-1");
  // Reading has to pick the same enumeration as writing did, so that the text turns back into the
  // enumerator it came from.
  EXPECT_EQ(d->SeguradoraAverbacao(), cte::IntegradoraAverbacao::Quorum);
}

}  // namespace cte_contrato
}  // namespace services::freight
