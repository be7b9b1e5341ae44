// The NF-e and MDF-e services' messages against SOAP::Lite (freight_peer.pl):
// what its deserializer read of each request, line for line, and what we read
// back of its answers, presence flags included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TiposFiscais.h"
#include "WSCargas.h"
#include "WSMDFe.h"
#include "WSNFe.h"
#include "platform/net/soap_client.h"
#include "platform/net/soap_message.h"
#include "services/freight/ConfiguracaoFrete.h"
#include "services/freight/testing/fiscal_testing.h"
#include "services/freight/testing/freight_peer.h"

namespace services::freight {
namespace fiscais_fio {

using namespace ensaio;
using net::SoapValue;

// Sends requests through the SOAP client to a scripted peer and checks both directions of the
// exchange. The fixture registers two services, Answers starts a peer from a text table and binds
// a client to one interface, and Invoke calls an operation by name and hands back its result as a
// SoapValue. The tests compare the peer's log with the complete expected request, namespaces
// included, then read values and presence flags from the typed answer. Answers has to run before
// Invoke or any use of peer, because both pointers are null until then.
const std::string kCarga = Ns("Dominio.ObjetosDeValor.WebService.Carga");
const std::string kNFe = Ns("Dominio.ObjetosDeValor.Embarcador.NFe");
// Namespace of an enumeration passed as a parameter, such as statusMDFe. An enumeration held in a
// record's field stays in the record's namespace instead, as Status and TipoNotaFiscalIntegrada do
// under kNFe.
const std::string kEnumeradores = Ns("Dominio.Enumeradores");
// Namespace of the fields inside a result, such as Objeto, Status and Itens. The Result element
// around them belongs to kServico.
const std::string kZiz = Ns("ZIZ.WebService");

// GoogleTest builds a new fixture object for each test, so registrations and peers do not carry
// over from one test to the next.
class FiscaisNoFio : public ::testing::Test {
 protected:
  // Registration comes before Answers, which builds its client from these registries. Both
  // services are registered whichever interface the test goes on to use.
  void SetUp() override {
    RegistraWSNFe(registries, kFiscalSettings);
    RegistraWSMDFe(registries, kFiscalSettings);
  }
  // Starts the peer with `table` and makes a client of `iface`.
  void Answers(const net::SoapInterface& iface, const std::string& table) {
    // A second Answers in one test destroys the previous client together with its peer, so peer
    // must be taken again from the new object, as the next line does.
    call = std::make_unique<PeerClient>(registries, iface, kServico, table);
    peer = &call->peer;
  }
  // Arguments are matched to parameters by position. The element names seen in the log come from
  // the interface's contract, not from the caller.
  SoapValue Invoke(const char* operation, std::vector<SoapValue> args) { return call->Invoke(operation, std::move(args)); }

  // Declared before call, so it is destroyed after the client that was built with it.
  net::SoapRegistries registries;
  std::unique_ptr<PeerClient> call;
  FreightPeer* peer = nullptr;
};

TEST_F(FiscaisNoFio, VincularNotaFiscalSendsTheLoadsProtocolAndTheKeys) {
  Answers(nfe::INFe::Info(), Booleano("VincularNotaFiscal"));
  auto protocolo = std::make_unique<Protocolos4>();
  protocolo->SetprotocoloIntegracaoCarga(4101);
  // Two records show the effect of unset fields: this one produces a lone ChaveNFe element, while
  // completa produces four.
  auto so_chave = std::make_unique<nfe::NotaFiscalChave2>();
  so_chave->SetChaveNFe("35260112345678000190550010000001231000001234");
  auto completa = std::make_unique<nfe::NotaFiscalChave2>();
  completa->SetChaveNFe("35260112345678000190550010000001241000001240");
  completa->SetNumeroFatura("F-7");
  completa->SetStatus(nfe::StatusNfe::Autorizado);
  completa->SetTipoNotaFiscalIntegrada(nfe::TipoNotaFiscalIntegrada::Faturamento);
  // The inner SoapValues turns the two keys into one list argument. Ownership of the records moves
  // into the arguments, so the three pointers are null after this call and must not be used again.
  auto r = Take<RetornoOfboolean2>(
      Invoke("VincularNotaFiscal",
             net::SoapValues(std::unique_ptr<net::Remotable>(std::move(protocolo)),
                             net::SoapValues(std::unique_ptr<net::Remotable>(std::move(so_chave)),
                                             std::unique_ptr<net::Remotable>(std::move(completa))))));
  const std::string enumeradores = Ns("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
  // Items of the list are named NotaFiscalChave although the class is NotaFiscalChave2, and
  // enumeration values travel as their names.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "INFe/VincularNotaFiscal\"\n"
                         "VincularNotaFiscal {" + kServico + "}\n"
                         "  protocolo {" + kCarga + "}\n"
                         "    protocoloIntegracaoCarga {" + kCarga + "} \"4101\"\n"
                         "  listaNotasFiscaisChaves {" + kNFe + "}\n"
                         "    NotaFiscalChave {" + kNFe + "}\n"
                         "      ChaveNFe {" + kNFe + "} \"35260112345678000190550010000001231000001234\"\n"
                         "    NotaFiscalChave {" + kNFe + "}\n"
                         "      ChaveNFe {" + kNFe + "} \"35260112345678000190550010000001241000001240\"\n"
                         "      NumeroFatura {" + kNFe + "} \"F-7\"\n"
                         "      Status {" + kNFe + "} \"Autorizado\"\n"
                         "      TipoNotaFiscalIntegrada {" + kNFe + "} \"Faturamento\"\n");
  ASSERT_NE(r, nullptr);
  // The flag is checked apart from the value, since a false Objeto alone would not tell a sent
  // false from an absent element.
  EXPECT_TRUE(r->Objeto_Specified());
  EXPECT_TRUE(r->Objeto());
  EXPECT_TRUE(r->Status_Specified());
  EXPECT_FALSE(r->Mensagem_Specified());
  EXPECT_FALSE(r->CodigoMensagem_Specified());
}

TEST_F(FiscaisNoFio, EnviarArquivoXMLNFeSendsTheBytesAsBase64InTheMessageNamespace) {
  Answers(nfe::INFe::Info(), "answer EnviarArquivoXMLNFe\n" + A(0, "EnviarArquivoXMLNFeResult", kServico) +
                                 A(1, "Objeto", kZiz, "= token-77") + A(1, "Status", kZiz, "= true"));
  // The explicit length 3 keeps the tail whole; built from the bare literal, the string would end
  // at its leading zero byte. The XML takes 43 bytes, é counting as two, and the tail brings the
  // total to 46.
  const std::string bytes = std::string("<?xml version=\"1.0\"?><NFe>Filé & cia</NFe>") + std::string("\0\xff\xfe", 3);
  ASSERT_EQ(bytes.size(), 46u);
  auto r = Take<RetornoOfstring2>(Invoke("EnviarArquivoXMLNFe", net::SoapValues(SoapValue(bytes))));
  // 46 bytes make 15 groups of three and one byte over, hence 64 characters ending in two padding
  // signs. The last full group, '>' 00 FF, becomes PgD/ and the remaining FE becomes /g==. The
  // parameter stands in kMensagem, unlike the operation element around it.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "INFe/EnviarArquivoXMLNFe\"\n"
                         "EnviarArquivoXMLNFe {" + kServico + "}\n"
                         "  arquivo {" + kMensagem + "} \"PD94bWwgdmVyc2lvbj0iMS4wIj8+PE5GZT5GaWzDqSAmIGNpYTwvTkZlPgD//g==\"\n");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Objeto(), "token-77");
  EXPECT_TRUE(r->Objeto_Specified());
}

TEST_F(FiscaisNoFio, BuscarNotasFiscaisVinculadasReadsAPageOfTwoInvoices) {
  // The number given to A is the nesting depth. A second NotaFiscal at depth 3 closes the first
  // and opens a sibling, and NumeroTotalDeRegistro at depth 2 returns to the page, beside Itens.
  Answers(nfe::INFe::Info(),
          "answer BuscarNotasFiscaisVinculadas\n" + A(0, "BuscarNotasFiscaisVinculadasResult", kServico) +
              A(1, "DataRetorno", kZiz, "= 28/12/2026") + A(1, "Objeto", kZiz) + A(2, "Itens", kZiz) +
              A(3, "NotaFiscal", kNFe) + A(4, "Chave", kNFe, "= 3526-A") + A(4, "Numero", kNFe, "= 123") +
              A(3, "NotaFiscal", kNFe) + A(4, "Chave", kNFe, "= 3526-B") + A(2, "NumeroTotalDeRegistro", kZiz, "= 2") +
              A(1, "Status", kZiz, "= true"));
  // The integers 7, 0, 0 and 2 land in protocoloCarga, protocoloPedido, inicio and limite. A zero
  // is sent like other numbers, not left out.
  auto r = Take<nfe::RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2>(Invoke(
      "BuscarNotasFiscaisVinculadas", net::SoapValues(SoapValue(int32_t{7}), SoapValue(int32_t{0}),
                                                      SoapValue("3526-CTE"), SoapValue(int32_t{0}), SoapValue(int32_t{2}))));
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "INFe/BuscarNotasFiscaisVinculadas\"\n"
                         "BuscarNotasFiscaisVinculadas {" + kServico + "}\n"
                         "  protocoloCarga {" + kServico + "} \"7\"\n"
                         "  protocoloPedido {" + kServico + "} \"0\"\n"
                         "  chaveCTe {" + kServico + "} \"3526-CTE\"\n"
                         "  inicio {" + kServico + "} \"0\"\n"
                         "  limite {" + kServico + "} \"2\"\n");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->DataRetorno(), "28/12/2026");
  EXPECT_FALSE(r->Mensagem_Specified());
  ASSERT_TRUE(r->Objeto_Specified());
  nfe::PaginacaoOfNotaFiscal6G1AQy_Sx2* pagina = r->Objeto();
  ASSERT_NE(pagina, nullptr);
  EXPECT_EQ(pagina->NumeroTotalDeRegistro(), 2);
  ASSERT_EQ(pagina->Itens().size(), 2u);
  // The cast itself checks nothing. A null record stays null for the assertions below, and
  // comparing the address of the class descriptor then confirms the first item's exact type.
  auto* primeira = static_cast<NotaFiscal5*>(pagina->Itens()[0].Record());
  auto* segunda = static_cast<NotaFiscal5*>(pagina->Itens()[1].Record());
  ASSERT_NE(primeira, nullptr);
  ASSERT_NE(segunda, nullptr);
  EXPECT_EQ(&primeira->Class(), &NotaFiscal5::Info());
  EXPECT_EQ(primeira->Chave(), "3526-A");
  EXPECT_TRUE(primeira->Numero_Specified());
  EXPECT_EQ(primeira->Numero(), 123);
  EXPECT_EQ(segunda->Chave(), "3526-B");
  // The table gives the second invoice no Numero, so its flag must stay down although the first
  // invoice's is up.
  EXPECT_FALSE(segunda->Numero_Specified());
}

// The status comes as an enumeration value; an unknown name is an error that
// names it, its enumeration and the operation; an answer without Objeto leaves
// it unflagged.
TEST_F(FiscaisNoFio, ConsultaStatusMDFePorChaveCTeReadsAnEnumerationValue) {
  // An empty argument leaves the Objeto line out altogether, while Status is still sent.
  const auto answer = [](const std::string& objeto) {
    return "answer ConsultaStatusMDFePorChaveCTe\n" + A(0, "ConsultaStatusMDFePorChaveCTeResult", kServico) +
           (objeto.empty() ? "" : A(1, "Objeto", kZiz, "= " + objeto)) + A(1, "Status", kZiz, "= true");
  };
  // The three answers are used up in order, one per call below: a known name, an unknown one, then
  // no Objeto.
  Answers(mdfe::IMDFe::Info(), answer("Encerrado") + answer("Encerrada") + answer(""));
  auto r = Take<mdfe::RetornoOfStatusMDFeCgwIm_SdB2>(
      Invoke("ConsultaStatusMDFePorChaveCTe", net::SoapValues(SoapValue("3526-CTE"))));
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "IMDFe/ConsultaStatusMDFePorChaveCTe\"\n"
                         "ConsultaStatusMDFePorChaveCTe {" + kServico + "}\n"
                         "  chaveCTe {" + kServico + "} \"3526-CTE\"\n");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Objeto_Specified());
  EXPECT_EQ(r->Objeto(), StatusMDFe::Encerrado);

  try {
    Invoke("ConsultaStatusMDFePorChaveCTe", net::SoapValues(SoapValue("3526-CTE")));
    // Reached when Invoke returns normally; without it a silently accepted name would let the test
    // pass.
    ADD_FAILURE() << "an unknown status was read";
  } catch (const net::SoapError& e) {
    EXPECT_NE(e.Message().find("\"Encerrada\""), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("StatusMDFe"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("ConsultaStatusMDFePorChaveCTe"), std::string::npos) << e.Message();
  }

  // The same client is used again after the error, so a failed read must not spoil the next call.
  r = Take<mdfe::RetornoOfStatusMDFeCgwIm_SdB2>(
      Invoke("ConsultaStatusMDFePorChaveCTe", net::SoapValues(SoapValue("3526-CTE"))));
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->Objeto_Specified());
  EXPECT_EQ(r->Objeto(), StatusMDFe::Todos);
  EXPECT_TRUE(r->Status());
}

TEST_F(FiscaisNoFio, AtualizarSituacaoMDFeAquaviarioSendsTheStatusInItsNamespace) {
  Answers(mdfe::IMDFe::Info(), Booleano("AtualizarSituacaoMDFeAquaviario"));
  // The status goes in as the enumerator's integer value and comes out as the name Encerrado,
  // because the parameter's type in the contract drives the conversion.
  auto r = Take<RetornoOfboolean2>(Invoke(
      "AtualizarSituacaoMDFeAquaviario",
      net::SoapValues(SoapValue("3526-MDFE"), SoapValue(int32_t(StatusMDFe::Encerrado)), SoapValue("P-1"),
                      SoapValue(net::XsDateTime::Parse("2026-12-28T10:11:12.000-03:00")), SoapValue("Encerrado ok"),
                      SoapValue(""))));
  // The date keeps its milliseconds and its -03:00 offset; it is not shifted to 13:11:12 UTC.
  // Among the six parameters, statusMDFe alone leaves the service namespace.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "IMDFe/AtualizarSituacaoMDFeAquaviario\"\n"
                         "AtualizarSituacaoMDFeAquaviario {" + kServico + "}\n"
                         "  chaveMDFe {" + kServico + "} \"3526-MDFE\"\n"
                         "  statusMDFe {" + kEnumeradores + "} \"Encerrado\"\n"
                         "  protocolo {" + kServico + "} \"P-1\"\n"
                         "  dataEvento {" + kServico + "} \"2026-12-28T10:11:12.000-03:00\"\n"
                         "  mensagemRetornoSefaz {" + kServico + "} \"Encerrado ok\"\n"
                         "  motivo {" + kServico + "} \"\"\n");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Objeto());
}

}  // namespace fiscais_fio
}  // namespace services::freight
