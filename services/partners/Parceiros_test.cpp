// The NF-e data query contract and the five small partner contracts as their
// units register them: namespace, encoding, style and SOAPAction per
// interface, the freight payment's method and parameter information and
// types, the addressed NF-e's records and parameter directions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <optional>
#include <string>
#include <vector>

#include "InvoiceCareServices1.h"
#include "U_AverbacaoSeguroATM.h"
#include "U_RoterizacaoVisilogWS.h"
#include "WSIntegracaoRavex.h"
#include "WSIntegracaoSafeTrace.h"
#include "WS_MDE.h"
#include "ApisulLog.h"
#include "WS_PamCard.h"
#include "platform/net/soap_registry.h"
#include "platform/rtl/exceptions.h"
#include "services/freight/testing/settings_testing.h"
#include "services/freight/testing/wscargas_testing.h"
#include "services/partners/ConfiguracaoParceiros.h"

namespace services::partners {
namespace {

using namespace services::freight::ensaio;

// Both test namespaces differ from the built-in defaults, so a unit that ignored its settings
// would fail the comparisons.
const std::string kPamcard = "http://pamcard.teste.invalid";
const std::string kSafetrace = "http://safetrace.teste.invalid";
// Starts from the shared freight settings and adds the two partner keys the fixture's units need.
// No ravex-ns is given because the fixture does not register that unit.
const net::SoapSettings kParceiros = [] {
  net::SoapSettings s = kSettings;
  s["pamcard-ns"] = kPamcard;
  s["safetrace-ns"] = kSafetrace;
  return s;
}();

class Parceiros : public ::testing::Test {
 protected:
  // The settings are passed in directly, so no settings file is involved. Each test gets new
  // registries, which means BeginUnit lets every unit through and the journal holds this set-up's
  // calls alone.
  void SetUp() override {
    RegistraInvoiceCareServices1(r, kParceiros);
    RegistraWSIntegracaoSafeTrace(r, kParceiros);
    RegistraWS_MDE(r, kParceiros);
    RegistraU_RoterizacaoVisilogWS(r, kParceiros);
    RegistraWS_PamCard(r, kParceiros);
    RegistraU_AverbacaoSeguroATM(r, kParceiros);
  }
  net::SoapRegistries r;
};

TEST_F(Parceiros, EachInterfaceAsItIsRegistered) {
  struct Row {
    const net::SoapInterface& iface;
    std::string ns;
    const char* encoding;
    net::InvokeOptions style;
    const char* operation;
    // Empty when the interface has no SOAPAction, which is different from an action that is an
    // empty string.
    std::optional<std::string> action;
    bool method_info;
  };
  // The expected actions follow two patterns: a service namespace ending in "/" is followed
  // directly by the operation, and a urn is joined to it by "#". The meat-reading namespace gains
  // a "/" that the setting does not carry.
  const Row rows[] = {
      {invoicecare::InvoiceCareServicesSoap::Info(), kServico, "utf-8", net::InvokeOptions::Document, "ObterDadosNFe",
       kServico + "ObterDadosNFe", false},
      {pamcard::WSTransacional::Info(), kPamcard, "", net::InvokeOptions::Document, "execute", std::nullopt, true},
      {safetrace::LeitorCarnesWS::Info(), kSafetrace + "/", "UTF-8", net::InvokeOptions::Document, "xml",
       std::nullopt, false},
      {mde::IKelvor::Info(), "urn:U_Kelvor-IKelvor", "utf-8", net::InvokeOptions::Rpc, "ConsultaNotasDestinadas",
       "urn:U_Kelvor-IKelvor#ConsultaNotasDestinadas", false},
      {visilog::VisiLog_Rotas_PRO_WSSoap::Info(), kServico, "utf-8", net::InvokeOptions::Document, "getRotasPer",
       kServico + "getRotasPer", false},
      {atm::ATMWebSvrPortType::Info(), "urn:ATMWebSvr", "ISO-8859-1", net::InvokeOptions::Rpc, "averbaATM",
       "urn:ATMWebSvr#averbaATM", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.iface.name);
    const net::InterfaceEntry* e = r.FindInterface(row.iface);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->namespace_uri, row.ns);
    EXPECT_EQ(e->encoding, row.encoding);
    EXPECT_EQ(e->options, row.style);
    // The action is asked for per operation: the registered default holds a placeholder for the
    // operation's name, as in the %operationName% text of the journal test below.
    EXPECT_EQ(e->SoapAction(row.operation), row.action);
    EXPECT_EQ(!e->methods.empty(), row.method_info);
  }
  // One interface for each of the six units in SetUp; an additional registration would show here
  // even though no row looks for it.
  EXPECT_EQ(r.InterfaceCount(), 6u);
}

TEST_F(Parceiros, TheOperationsInSlotOrder) {
  // Collects the method names in the order the interface description holds them, so the
  // comparisons below fail on a reordering as well as on a missing name.
  const auto names = [](const net::SoapInterface& i) {
    std::vector<std::string> n;
    for (const net::SoapMethod& m : i.methods) n.push_back(m.name);
    return n;
  };
  EXPECT_EQ(names(invoicecare::InvoiceCareServicesSoap::Info()),
            (std::vector<std::string>{"ObterDadosNFe", "ObterListagemNFe"}));
  EXPECT_EQ(names(mde::IKelvor::Info()),
            (std::vector<std::string>{"AS_ApplyUpdates", "AS_GetRecords", "AS_DataRequest", "AS_GetProviderNames",
                                      "AS_GetParams", "AS_RowRequest", "AS_Execute", "XmlArmazenado",
                                      "ConsultaNotasDestinadas"}));
  EXPECT_EQ(names(visilog::VisiLog_Rotas_PRO_WSSoap::Info()),
            (std::vector<std::string>{"getRotas", "deletePedidosLote", "getRotasPer"}));
  EXPECT_EQ(names(atm::ATMWebSvrPortType::Info()),
            (std::vector<std::string>{"averbaCTe", "averbaCTe20", "averbaNFe", "averbaNFe20", "averbaATM",
                                      "listaErros", "AddBackMail"}));
  // Every endorsement call takes the caller's user, password and ATM code first.
  for (const net::SoapMethod& m : atm::ATMWebSvrPortType::Info().methods) {
    SCOPED_TRACE(m.name);
    // Asserts the size before indexing, so a method with fewer parameters ends the test instead of
    // reading past the vector.
    ASSERT_GE(m.params.size(), 3u);
    EXPECT_EQ(m.params[0].name, "usuario");
    EXPECT_EQ(m.params[1].name, "senha");
    EXPECT_EQ(m.params[2].name, "codatm");
  }
  // The three caller parameters checked above plus 46 of the operation's own make 49.
  EXPECT_EQ(atm::ATMWebSvrPortType::Info().Method("averbaATM").params.size(), 3u + 46u);
  EXPECT_EQ(atm::ATMWebSvrPortType::Info().Method("AddBackMail").params.back().name, "chaveresp");
  const net::SoapMethod& listagem = invoicecare::InvoiceCareServicesSoap::Info().Method("ObterListagemNFe");
  ASSERT_EQ(listagem.params.size(), 4u);
  EXPECT_EQ(listagem.params[2].name, "tipoNfe");
  // Compares addresses: the parameter must use the shared integer type object itself, not merely a
  // type that resembles it.
  EXPECT_EQ(&listagem.params[2].type(), &net::XsInteger());
}

// The NF-e data query: its interface and its two named text results.
TEST_F(Parceiros, TheNFeDataQueryRegistersItsTwoTextResults) {
  // The journal covers all the units in these registries, so its rows are filtered by unit before
  // the comparison.
  std::vector<std::string> calls;
  for (const net::SoapJournalRow& row : r.JournalRows())
    if (row.unit == "InvoiceCareServices1") calls.push_back(row.call);
  // The whole sequence is compared, so an extra, missing or moved call fails: the interface comes
  // first, then its default action and options, then the two result types.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "RegisterInterface(InvoiceCareServicesSoap, \"" + kServico + "\", \"utf-8\")",
                       "RegisterDefaultSOAPAction(InvoiceCareServicesSoap, \"" + kServico + "%operationName%\")",
                       "RegisterInvokeOptions(InvoiceCareServicesSoap, ioDocument)",
                       "RegisterXSInfo(ObterDadosNFeResult, \"" + kServico + "\", \"ObterDadosNFeResult\", \"\")",
                       "RegisterXSInfo(ObterListagemNFeResult, \"" + kServico + "\", \"ObterListagemNFeResult\", \"\")",
                   }));
  const net::TypeEntry* dados = r.FindType(kServico, "ObterDadosNFeResult");
  ASSERT_NE(dados, nullptr);
  EXPECT_EQ(dados->type->kind, net::SoapKind::String);
  // The type found by name and the operation's result must be the same object.
  EXPECT_EQ(&invoicecare::InvoiceCareServicesSoap::Info().Method("ObterDadosNFe").result(), dados->type);
}

// WS_PamCard's ten calls in their order; every element unqualified.
TEST_F(Parceiros, TheFreightPaymentsTenCalls) {
  std::vector<std::string> calls;
  for (const net::SoapJournalRow& row : r.JournalRows())
    if (row.unit == "WS_PamCard") calls.push_back(row.call);
  const std::string ns = "\"" + kPamcard + "\"";
  // A dash marks an argument registered without a value: here the encoding and the default action,
  // which the interface table above expects as an empty string and as no action. The array type is
  // registered once, as responseTO.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "RegisterInterface(WSTransacional, " + ns + ", -)",
                       "RegisterDefaultSOAPAction(WSTransacional, -)",
                       "RegisterInvokeOptions(WSTransacional, ioDocument)",
                       "RegisterMethodInfo(WSTransacional, execute, 9, \"[ReturnName=\"return\"]\")",
                       "RegisterParamInfo(WSTransacional, execute, arg0, 8, \"\")",
                       "RegisterParamInfo(WSTransacional, execute, return, 8, \"[ArrayItemName=\"fields\"]\")",
                       "RegisterXSInfo(responseTO, " + ns + ", \"responseTO\", \"\")",
                       "RegisterXSClass(requestTO, " + ns + ", \"requestTO\", \"\")",
                       "RegisterExternalPropName(requestTO, fields, \"[ArrayItemName=\"fields\"]\")",
                       "RegisterXSClass(fieldTO, " + ns + ", \"fieldTO\", \"\")",
                   }));
  // Lists each member's flags in declaration order, so the comparisons check the number of members
  // as well as their flags.
  const auto flags = [](const net::SoapClass& c) {
    std::vector<unsigned> f;
    for (const net::SoapMember& m : c.Members()) f.push_back(m.flags);
    return f;
  };
  EXPECT_EQ(flags(pamcard::requestTO::Info()), (std::vector<unsigned>{9, 15}));
  EXPECT_EQ(flags(pamcard::fieldTO::Info()), (std::vector<unsigned>{9, 9}));
  // The request's list of pairs and the answer are one type.
  EXPECT_EQ(&pamcard::requestTO::Info().Members()[1].type(),
            &pamcard::WSTransacional::Info().Method("execute").result());
  // The unit's own count must agree with the ten journal rows compared above.
  EXPECT_EQ(pamcard::kWS_PamCardCounts.calls, 10u);
}

// IKelvor: variant, in-out and out parameters; AS_Execute without a result;
// XmlArmazenado's single byte; NFeStruct's fourteen plain fields.
TEST_F(Parceiros, TheAddressedNFeContract) {
  struct Row {
    const char* operation;
    const char* param;
    net::ParamDir dir;
    const net::SoapType& type;
  };
  // The result type of AS_DataRequest serves as the reference for the variant rows. Its kind is
  // checked first; otherwise the address comparisons below would prove only that the types are the
  // same, not that they are variants.
  const net::SoapType& variant = mde::IKelvor::Info().Method("AS_DataRequest").result();
  EXPECT_EQ(variant.kind, net::SoapKind::Variant);
  // A Var parameter travels both ways, an Out parameter comes back only. AS_GetRecords has both
  // kinds: Params is Var and RecsOut is Out.
  const Row rows[] = {
      {"AS_ApplyUpdates", "Delta", net::ParamDir::In, variant},
      {"AS_ApplyUpdates", "OwnerData", net::ParamDir::Var, variant},
      {"AS_ApplyUpdates", "ErrorCount", net::ParamDir::Out, net::XsInteger()},
      {"AS_GetRecords", "CommandText", net::ParamDir::In, net::XsString()},
      {"AS_GetRecords", "Params", net::ParamDir::Var, variant},
      {"AS_GetRecords", "RecsOut", net::ParamDir::Out, net::XsInteger()},
      {"AS_GetParams", "OwnerData", net::ParamDir::Var, variant},
      {"AS_RowRequest", "RequestType", net::ParamDir::In, net::XsInteger()},
      {"AS_Execute", "Params", net::ParamDir::Var, variant},
      {"ConsultaNotasDestinadas", "limit", net::ParamDir::In, net::XsInteger()},
      {"ConsultaNotasDestinadas", "datafinal", net::ParamDir::In, net::XsString()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.operation) + "." + row.param);
    const net::SoapMethod& m = mde::IKelvor::Info().Method(row.operation);
    // Stays null when no parameter has the wanted name, and the assertion after the search then
    // stops the test before the pointer is used.
    const net::SoapParam* p = nullptr;
    for (const net::SoapParam& candidate : m.params)
      if (candidate.name == row.param) p = &candidate;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->dir, row.dir);
    EXPECT_EQ(&p->type(), &row.type);
  }
  // Without parentheses, result is the accessor itself. It is empty for an operation that returns
  // nothing, so code that calls result() has to test it first.
  EXPECT_FALSE(mde::IKelvor::Info().Method("AS_Execute").result);
  EXPECT_EQ(&mde::IKelvor::Info().Method("XmlArmazenado").result(), &net::XsUInt8());
  EXPECT_TRUE(mde::IKelvor::Info().Method("AS_GetProviderNames").params.empty());

  // The record types are registered under urn:U_Kelvor, while the interface uses
  // urn:U_Kelvor-IKelvor, so a lookup with the interface's namespace would be the wrong one.
  const net::TypeEntry* nfe = r.FindType("urn:U_Kelvor", "NFeStruct");
  ASSERT_NE(nfe, nullptr);
  EXPECT_EQ(nfe->type, &mde::NFeStruct::Info());
  std::vector<std::string> names;
  for (const net::SoapMember& m : mde::NFeStruct::Info().Members()) {
    names.push_back(m.name);
    // The member's name is added to the failure text because the loop would otherwise not show
    // which field differs.
    EXPECT_EQ(m.flags, 0u) << m.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"chave", "situacao", "serie", "dtautorizacao", "dtemissao",
                                             "dtcancelamento", "docdestinatario", "nomedestinatario", "cnpj", "nnf",
                                             "codnf", "xmldestinatario", "eventos", "email"}));
  // Fourteen matches the number of member names compared just above; a new field has to change
  // both.
  EXPECT_EQ(mde::kWS_MDECounts.required, 14u);
  EXPECT_EQ(mde::kWS_MDECounts.owning_records, 0u);
  const net::TypeEntry* lista = r.FindType("urn:U_Kelvor", "NFeStructArray");
  ASSERT_NE(lista, nullptr);
  // The named array type and the result of ConsultaNotasDestinadas must be one object.
  EXPECT_EQ(lista->type, &mde::IKelvor::Info().Method("ConsultaNotasDestinadas").result());
}

TEST(ConfiguracaoParceiros, EachValueMustBeASchemeAndAHost) {
  struct Row {
    // A pointer to member selects the field under test. The other two keep their defaults, which
    // pass the check, so an error can come only from the value in the row.
    std::string ConfiguracaoParceiros::*campo;
    const char* valor;
    const char* erro;  // null: accepted
  };
  const char* kP = "[partners] PAMCARD_NAMESPACE must be a scheme and a host, nothing after the host";
  const char* kS = "[partners] SAFETRACE_NAMESPACE must be a scheme and a host, nothing after the host";
  const char* kR = "[partners] RAVEX_NAMESPACE must be a scheme and a host, nothing after the host";
  // A port is accepted, but a lone trailing slash is not. "urn:pagamentos" is an absolute URI yet
  // has no "://". The value with a space has nothing from "/?#" after its host, so it is the
  // absolute URI check that refuses it.
  const Row rows[] = {
      {&ConfiguracaoParceiros::pamcard_namespace, "https://pagamentos.example", nullptr},
      {&ConfiguracaoParceiros::pamcard_namespace, "http://pagamentos.example:8080", nullptr},
      {&ConfiguracaoParceiros::pamcard_namespace, "http://pagamentos.example/", kP},
      {&ConfiguracaoParceiros::pamcard_namespace, "http://pagamentos.example/ws", kP},
      {&ConfiguracaoParceiros::pamcard_namespace, "pagamentos.example", kP},
      {&ConfiguracaoParceiros::pamcard_namespace, "urn:pagamentos", kP},
      {&ConfiguracaoParceiros::pamcard_namespace, "http://", kP},
      {&ConfiguracaoParceiros::pamcard_namespace, "", kP},
      {&ConfiguracaoParceiros::safetrace_namespace, "http://carnes.example", nullptr},
      {&ConfiguracaoParceiros::safetrace_namespace, "http://carnes.example/", kS},
      {&ConfiguracaoParceiros::safetrace_namespace, "http://carnes example", kS},
      {&ConfiguracaoParceiros::safetrace_namespace, "http://carnes.example?x", kS},
      {&ConfiguracaoParceiros::ravex_namespace, "https://monitoramento.example", nullptr},
      {&ConfiguracaoParceiros::ravex_namespace, "https://monitoramento.example/sivirafull/Service.asmx", kR},
      {&ConfiguracaoParceiros::ravex_namespace, "monitoramento.example", kR},
      {&ConfiguracaoParceiros::ravex_namespace, "", kR},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.valor);
    ConfiguracaoParceiros c;
    // Writes the row's value into whichever field campo points to.
    c.*row.campo = row.valor;
    if (!row.erro) {
      EXPECT_NO_THROW(ValidaConfiguracaoParceiros(c));
      continue;
    }
    try {
      ValidaConfiguracaoParceiros(c);
      ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), row.erro);
    }
  }
  // The built-in defaults must pass their own rule, since a key that is missing or empty falls
  // back to them.
  EXPECT_NO_THROW(ValidaConfiguracaoParceiros(ConfiguracaoParceiros{}));
}

using ComArquivo = services::freight::ensaio::ComArquivo;

TEST_F(ComArquivo, TheLoadStepsRegisterOnceUnderTheSettingsNamespaces) {
  // Each setting has a different host, so a unit that took its namespace from the wrong key would
  // be noticed.
  Settings("[freight]\nSERVICE_NAMESPACE=http://cargas.example/servico/\n"
           "[partners]\nPAMCARD_NAMESPACE=https://pagamentos.example\nSAFETRACE_NAMESPACE=http://carnes.example\n"
           "RAVEX_NAMESPACE=https://monitoramento.example\n");
  // These overloads take no arguments: they read the file just written and register into the
  // library's shared registries, which is why the checks use net::Registries() and not a local
  // object.
  RegistraWS_PamCard();
  RegistraWSIntegracaoSafeTrace();
  RegistraApisulLog();
  RegistraWSIntegracaoRavex();
  // Dereferences the lookup's result directly, so it may be used only for interfaces that the four
  // steps above have registered.
  const auto ns = [](const net::SoapInterface& i) { return net::Registries().FindInterface(i)->namespace_uri; };
  EXPECT_EQ(ns(pamcard::WSTransacional::Info()), "https://pagamentos.example");
  EXPECT_EQ(ns(safetrace::LeitorCarnesWS::Info()), "http://carnes.example/");
  EXPECT_EQ(ns(apisul::ISMP::Info()), "http://cargas.example/servico/");
  // The setting holds scheme and host alone, and the unit appends the service path. In the same
  // way the meat-reading namespace gains its "/", while the payment namespace is used unchanged.
  EXPECT_EQ(ns(ravex::SiviraFullWebServiceHttpPost::Info()), "https://monitoramento.example/sivirafull/Service.asmx");
  EXPECT_EQ(net::Registries().FindType(pamcard::fieldTO::Info())->namespace_uri, "https://pagamentos.example");
  const size_t calls = net::Registries().Journal().size();
  // The terms follow the order of the load steps and add up to 251 calls. The first is the ten
  // calls of WS_PamCard that the journal test above lists one by one.
  EXPECT_EQ(calls, 10u + 3u + 174u + 64u);
  // The repeated steps read the settings again, but BeginUnit turns each unit away, so the journal
  // must not grow.
  RegistraWS_PamCard();
  RegistraApisulLog();
  RegistraWSIntegracaoRavex();
  EXPECT_EQ(net::Registries().Journal().size(), calls);
}

TEST_F(ComArquivo, ABadValueStopsTheStepBeforeAnyRegistration) {
  // The bad value belongs to the meat-reading partner although the step below loads the
  // endorsement unit: each load step checks the whole [partners] section.
  Settings("[partners]\nSAFETRACE_NAMESPACE=http://carnes.example/\n");
  try {
    RegistraU_AverbacaoSeguroATM();
    ADD_FAILURE() << "registered";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "[partners] SAFETRACE_NAMESPACE must be a scheme and a host, nothing after the host");
  }
  // The exception arises while the call's arguments are being computed, so no registration
  // function has started. The check relies on the shared registries being empty when the test
  // begins.
  EXPECT_TRUE(net::Registries().Journal().empty());
}

}  // namespace
}  // namespace services::partners
