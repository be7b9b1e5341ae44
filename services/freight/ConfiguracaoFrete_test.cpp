// The [freight] settings: their defaults, their rules and the load step
// that registers the contract under them.
#include "services/freight/ConfiguracaoFrete.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TiposFiscais.h"
#include "WSCargas.h"
#include "WSNFe.h"
#include "platform/net/soap_registry.h"
#include "platform/rtl/exceptions.h"
#include "services/freight/testing/settings_testing.h"

namespace services::freight {
namespace {

using ComArquivo = services::freight::ensaio::ComArquivo;

// Each row changes one field of a default configuration, and the defaults pass the check, so an
// exception can only come from the field under test. Messages are compared whole, which also
// proves that the refused value is not quoted in them.
TEST(ConfiguracaoFrete, EachValueMustKeepItsRule) {
  struct Row {
    // A pointer to member lets one table drive all five fields; c.*row.campo below picks the field
    // to overwrite.
    std::string ConfiguracaoFrete::*campo;
    const char* valor;
    const char* erro;  // null: accepted
  };
  const char* kServico = "[freight] SERVICE_NAMESPACE must be an absolute URI ending in \"/\"";
  const char* kContratos = "[freight] DATA_CONTRACT_BASE must be an absolute URI without a final \"/\"";
  const char* kArranjos = "[freight] ARRAYS_BASE must be an absolute URI without a final \"/\"";
  const char* kCliente = "[freight] REST_CUSTOMER must be one segment of letters and digits";
  const char* kMensagem = "[freight] MESSAGE_NAMESPACE must be an absolute URI";
  const Row rows[] = {
      {&ConfiguracaoFrete::service_namespace, "http://cargas.example/servico/", nullptr},
      {&ConfiguracaoFrete::service_namespace, "urn:cargas:servico/", nullptr},
      {&ConfiguracaoFrete::service_namespace, "http://cargas.example", kServico},
      {&ConfiguracaoFrete::service_namespace, "cargas.example/", kServico},
      {&ConfiguracaoFrete::service_namespace, "http://cargas example/", kServico},
      {&ConfiguracaoFrete::service_namespace, "", kServico},
      {&ConfiguracaoFrete::data_contract_base, "https://contratos.example", nullptr},
      {&ConfiguracaoFrete::data_contract_base, "https://contratos.example/", kContratos},
      {&ConfiguracaoFrete::data_contract_base, "contratos", kContratos},
      {&ConfiguracaoFrete::data_contract_base, "1http://contratos.example", kContratos},
      {&ConfiguracaoFrete::data_contract_base, "http://contratos.example/\x01", kContratos},
      {&ConfiguracaoFrete::arrays_base, "urn:arranjos", nullptr},
      {&ConfiguracaoFrete::arrays_base, "urn:", kArranjos},
      {&ConfiguracaoFrete::arrays_base, "http://arranjos.example/", kArranjos},
      {&ConfiguracaoFrete::rest_customer, "Cliente2", nullptr},
      {&ConfiguracaoFrete::rest_customer, "Cliente.Dois", kCliente},
      {&ConfiguracaoFrete::rest_customer, "Cliente/Dois", kCliente},
      {&ConfiguracaoFrete::rest_customer, "Cliênte", kCliente},
      {&ConfiguracaoFrete::rest_customer, "", kCliente},
      {&ConfiguracaoFrete::message_namespace, "urn:mensagens", nullptr},
      {&ConfiguracaoFrete::message_namespace, "http://mensagens.example/Message/", nullptr},
      {&ConfiguracaoFrete::message_namespace, "/Message", kMensagem},
      {&ConfiguracaoFrete::message_namespace, "http://mensagens example", kMensagem},
      {&ConfiguracaoFrete::message_namespace, "", kMensagem},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.valor);
    ConfiguracaoFrete c;
    c.*row.campo = row.valor;
    if (!row.erro) {
      EXPECT_NO_THROW(ValidaConfiguracaoFrete(c));
      continue;
    }
    try {
      ValidaConfiguracaoFrete(c);
      ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), row.erro);
    }
  }
}

TEST(ConfiguracaoFrete, TheDefaultsAreTheContractsOwn) {
  // The variable is removed for the whole process, so a value inherited from the environment
  // cannot replace the defaults.
  unsetenv("MORVO_SETTINGS");
  const ConfiguracaoFrete c = LeConfiguracaoFrete();
  EXPECT_EQ(c.service_namespace, kServiceNamespacePadrao);
  EXPECT_EQ(c.data_contract_base, kDataContractBasePadrao);
  EXPECT_EQ(c.arrays_base, kArraysBasePadrao);
  EXPECT_EQ(c.rest_customer, kRestCustomerPadrao);
  EXPECT_EQ(c.message_namespace, kMessageNamespacePadrao);
  // Registered with the defaults, the contract is registered as with no settings at all.
  net::SoapRegistries com, sem;
  // Two separate registries receive the contract, one with explicit default settings and one
  // through the overload without settings. Comparing the journals checks the order of the calls as
  // well as their arguments.
  RegistraWSCargas(com, c.Settings());
  RegistraWSCargas(sem);
  EXPECT_EQ(com.Journal(), sem.Journal());
}

TEST_F(ComArquivo, TheLoadStepRegistersUnderTheSettingsNamespaces) {
  Settings(
      "[database]\nROLE_PASSWORD=x\n[freight]\nSERVICE_NAMESPACE=http://cargas.example/servico/\n"
      "DATA_CONTRACT_BASE=https://contratos.example\nARRAYS_BASE=urn:arranjos\nREST_CUSTOMER=Frigorifico\n");
  RegistraWSCargas();
  const net::InterfaceEntry* e = net::Registries().FindInterface(ICargas::Info());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->namespace_uri, "http://cargas.example/servico/");
  // The action is namespace, interface name, "/" and operation joined as they stand, so the
  // namespace has to bring its own final "/".
  EXPECT_EQ(e->SoapAction("AdicionarCarga"), "http://cargas.example/servico/ICargas/AdicionarCarga");
  const auto ns = [](const net::SoapType& t) { return net::Registries().FindType(t)->namespace_uri; };
  // The base is followed directly by "/2004/07/", so a base ending in "/" would double the slash
  // in every such namespace.
  EXPECT_EQ(ns(CargaIntegracao2::Info()), "https://contratos.example/2004/07/Dominio.ObjetosDeValor.WebService.Carga");
  // REST_CUSTOMER replaces only the last segment: the default "Cliente" becomes "Frigorifico" and
  // the dotted name before it stays.
  EXPECT_EQ(ns(Stage2::Info()), "https://contratos.example/2004/07/Dominio.ObjetosDeValor.WebService.Rest.Frigorifico");
  EXPECT_EQ(ns(ICargas::Info().Method("AgruparCargas").params[0].type()), "urn:arranjos/2003/10/Serialization/Arrays");
  // This is the exact number of calls the load contract makes, so adding or removing a
  // registration there means changing this figure.
  EXPECT_EQ(net::Registries().Journal().size(), 1056u);
}

// The fiscal contracts' steps: the upload body in MESSAGE_NAMESPACE, the
// interface in SERVICE_NAMESPACE; once per load.
TEST_F(ComArquivo, TheFiscalStepsRegisterUnderTheSettingsNamespaces) {
  Settings("[freight]\nSERVICE_NAMESPACE=http://cargas.example/servico/\nMESSAGE_NAMESPACE=urn:mensagens\n");
  RegistraWSNFe();
  RegistraWSMDFe();
  const net::TypeEntry* corpo = net::Registries().FindType(fiscal::TiposFiscaisTypes().Type(0));
  ASSERT_NE(corpo, nullptr);
  EXPECT_EQ(corpo->xml_name, "StreamBody");
  EXPECT_EQ(corpo->namespace_uri, "urn:mensagens");
  const net::InterfaceEntry* e = net::Registries().FindInterface(nfe::INFe::Info());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Method("EnviarXMLNotaFiscal")->params.at("arquivo").namespace_uri, "urn:mensagens");
  EXPECT_EQ(e->SoapAction("BuscarCanhoto"), "http://cargas.example/servico/INFe/BuscarCanhoto");
  const size_t calls = net::Registries().Journal().size();
  // 405 NF-e calls and 206 MDF-e calls make 611; the repeated steps below must leave that total as
  // it is.
  EXPECT_EQ(calls, 405u + 206u);
  RegistraWSNFe();
  RegistraWSMDFe();
  EXPECT_EQ(net::Registries().Journal().size(), calls);
  // A refused value stops the step before it registers.
  net::Registries().Clear();
  // The registries were cleared first, so an empty journal afterwards can only mean that the
  // refused step wrote nothing. "Message" has no scheme, and the keys left out take valid
  // defaults, so it is the only value that can be refused.
  Settings("[freight]\nMESSAGE_NAMESPACE=Message\n");
  EXPECT_THROW(RegistraWSNFe(), rtl::Exception);
  EXPECT_TRUE(net::Registries().Journal().empty());
}

TEST_F(ComArquivo, AMissingOrEmptyKeyTakesItsDefault) {
  // SERVICE_NAMESPACE is present but empty, while DATA_CONTRACT_BASE is absent, and both end at
  // their defaults. An empty string would fail ValidaConfiguracaoFrete, so the default has to be
  // put in before the check runs.
  Settings("[database]\nROLE_PASSWORD=x\n[freight]\nSERVICE_NAMESPACE=\nREST_CUSTOMER=Outro\n");
  const ConfiguracaoFrete c = LeConfiguracaoFrete();
  EXPECT_EQ(c.service_namespace, kServiceNamespacePadrao);
  EXPECT_EQ(c.data_contract_base, kDataContractBasePadrao);
  EXPECT_EQ(c.arrays_base, kArraysBasePadrao);
  EXPECT_EQ(c.rest_customer, "Outro");
  EXPECT_EQ(c.message_namespace, kMessageNamespacePadrao);
}

TEST_F(ComArquivo, ABadValueStopsTheStepBeforeAnyRegistration) {
  // The faulty key is ARRAYS_BASE, not the first one in the configuration: all values are checked
  // before the first registration, so no part of the contract is left behind.
  Settings("[freight]\nARRAYS_BASE=http://arranjos.example/\n");
  try {
    RegistraWSCargas();
    ADD_FAILURE() << "registered";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "[freight] ARRAYS_BASE must be an absolute URI without a final \"/\"");
  }
  EXPECT_TRUE(net::Registries().Journal().empty());
}

}  // namespace
}  // namespace services::freight
