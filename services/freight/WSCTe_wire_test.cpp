// The CT-e service's messages against SOAP::Lite (freight_peer.pl): what its
// deserializer read of each request, line for line, and what we read back of
// its answers, presence flags included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TiposFiscais.h"
#include "WSCTe.h"
#include "WSCargas.h"
#include "platform/net/soap_client.h"
#include "platform/net/soap_message.h"
#include "services/freight/ConfiguracaoFrete.h"
#include "services/freight/testing/fiscal_testing.h"
#include "services/freight/testing/freight_peer.h"

namespace services::freight {
namespace cte_fio {

using namespace ensaio;
using net::SoapValue;

// The elements of one message can come from several of these namespaces, so the answer tables and
// the expected logs name one for each element.
const std::string kCarga = Ns("Dominio.ObjetosDeValor.WebService.Carga");
const std::string kWsCTe = Ns("Dominio.ObjetosDeValor.WebService.CTe");
const std::string kEnumeradores = Ns("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
const std::string kZiz = Ns("ZIZ.WebService");

// A test first gives the peer its answers, then invokes an operation, then compares the peer's log
// and the result. Invoke goes through call, which is null until Answers has run.
class CTeNoFio : public ::testing::Test {
 protected:
  void SetUp() override { RegistraWSCTe(registries, kFiscalSettings); }
  // Builds a new client from the same registries. A second call would drop the first client, so a
  // test that needs several answers puts them into one table.
  void Answers(const std::string& table) {
    call = std::make_unique<PeerClient>(registries, cte::ICTe::Info(), kServico, table);
    peer = &call->peer;
  }
  SoapValue Invoke(const char* operation, std::vector<SoapValue> args) { return call->Invoke(operation, std::move(args)); }

  // Declared before call, so it is destroyed after the client that was built from it.
  net::SoapRegistries registries;
  std::unique_ptr<PeerClient> call;
  // Points into the object that call owns and dangles once call is reset or replaced; Answers
  // therefore sets the two together.
  FreightPeer* peer = nullptr;
};

// The number given to A is the element's depth, which lets a flat table describe a nested answer.
// The second SituacaoCTe leaves out ProtocoloCTe and SituacaoDocumento, while the first sends a
// protocol of 0.
TEST_F(CTeNoFio, VerificarSituacaoCTeSendsEachKeyAsAStringAndReadsTheirStatus) {
  Answers("answer VerificarSituacaoCTe\n" + A(0, "VerificarSituacaoCTeResult", kServico) + A(1, "Objeto", kZiz) +
          A(2, "SituacaoCTe", kWsCTe) + A(3, "ChaveCTe", kWsCTe, "= 3526-A") + A(3, "ProtocoloCTe", kWsCTe, "= 0") +
          A(3, "SituacaoDocumento", kWsCTe, "= Aprovado") + A(2, "SituacaoCTe", kWsCTe) +
          A(3, "ChaveCTe", kWsCTe, "= 3526-B") + A(1, "Status", kZiz, "= true"));
  // The outer SoapValues is the argument list and the inner one is its single array argument.
  // Without the inner one the two keys would be passed as two arguments.
  auto r = Take<cte::RetornoOfArrayOfSituacaoCTepIzbOyUQ2>(Invoke(
      "VerificarSituacaoCTe", net::SoapValues(net::SoapValues(SoapValue("3526-A"), SoapValue("3526-B")))));
  // Indentation shows the depth, braces the namespace and quotes the text. The wrapper chavesCTe
  // is itself in the arrays namespace, like its string items, and not in the service's.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "ICTe/VerificarSituacaoCTe\"\n"
                         "VerificarSituacaoCTe {" + kServico + "}\n"
                         "  chavesCTe {" + kArrays + "}\n"
                         "    string {" + kArrays + "} \"3526-A\"\n"
                         "    string {" + kArrays + "} \"3526-B\"\n");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->Objeto().size(), 2u);
  // The cast is unchecked and relies on the contract's item type for this array; the null checks
  // below show no more than that a record is there.
  auto* a = static_cast<cte::SituacaoCTe2*>(r->Objeto()[0].Record());
  auto* b = static_cast<cte::SituacaoCTe2*>(r->Objeto()[1].Record());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->ChaveCTe(), "3526-A");
  // A protocol of 0 that was sent must differ from one left out. The value alone cannot tell them
  // apart, so the flag is checked with it.
  EXPECT_TRUE(a->ProtocoloCTe_Specified());
  EXPECT_EQ(a->ProtocoloCTe(), 0);
  EXPECT_EQ(a->SituacaoDocumento(), cte::SituacaoDocumento::Aprovado);
  EXPECT_EQ(b->ChaveCTe(), "3526-B");
  EXPECT_FALSE(b->SituacaoDocumento_Specified());
}

TEST_F(CTeNoFio, BuscarCTesTkReadsAPageOfTwoCTesWithTheirDocuments) {
  // The page carries two CTes but a total of 9, which shows that the total is read as sent and not
  // worked out from the items. The second CTe has no PDF.
  Answers("answer BuscarCTesTk\n" + A(0, "BuscarCTesTkResult", kServico) + A(1, "Objeto", kZiz) +
          A(2, "Itens", kZiz) + A(3, "CTe", kWsCTe) + A(4, "Chave", kWsCTe, "= 3526-A") +
          A(4, "PDF", kWsCTe, "= JVBERi0=") + A(4, "XML", kWsCTe, "= <cteProc/>") + A(3, "CTe", kWsCTe) +
          A(4, "Chave", kWsCTe, "= 3526-B") + A(4, "XML", kWsCTe, "= <cteProc id=\"2\"/>") +
          A(2, "NumeroTotalDeRegistro", kZiz, "= 9") + A(1, "Status", kZiz, "= true"));
  auto protocolo = std::make_unique<Protocolos4>();
  protocolo->SetprotocoloIntegracaoCarga(4101);
  auto r = Take<cte::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2>(
      Invoke("BuscarCTesTk", net::SoapValues(std::unique_ptr<net::Remotable>(std::move(protocolo)),
                                             SoapValue(int32_t(fiscal::TipoDocumentoRetorno::Todos)),
                                             SoapValue("tk-1"), SoapValue(int32_t{0}), SoapValue(int32_t{2}))));
  // The record and the enumeration go out in namespaces of their own, while token, inicio and
  // limite stay in the service's.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "ICTe/BuscarCTesTk\"\n"
                         "BuscarCTesTk {" + kServico + "}\n"
                         "  protocolo {" + kCarga + "}\n"
                         "    protocoloIntegracaoCarga {" + kCarga + "} \"4101\"\n"
                         "  tipoDocumentoRetorno {" + kEnumeradores + "} \"Todos\"\n"
                         "  token {" + kServico + "} \"tk-1\"\n"
                         "  inicio {" + kServico + "} \"0\"\n"
                         "  limite {" + kServico + "} \"2\"\n");
  ASSERT_NE(r, nullptr);
  cte::PaginacaoOfCTepIzbOyUQ2* pagina = r->Objeto();
  ASSERT_NE(pagina, nullptr);
  EXPECT_EQ(pagina->NumeroTotalDeRegistro(), 9);
  ASSERT_EQ(pagina->Itens().size(), 2u);
  auto* a = static_cast<CTe4*>(pagina->Itens()[0].Record());
  auto* b = static_cast<CTe4*>(pagina->Itens()[1].Record());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The static_cast would let another class through, so the class itself is compared; CTe3 also
  // has the XML name CTe, in a different namespace.
  EXPECT_EQ(&a->Class(), &CTe4::Info());
  EXPECT_EQ(a->Chave(), "3526-A");
  EXPECT_EQ(a->PDF(), "JVBERi0=");
  EXPECT_EQ(a->XML(), "<cteProc/>");
  // Quotes and angle brackets inside the text come back as characters, not as nested elements.
  EXPECT_EQ(b->XML(), "<cteProc id=\"2\"/>");
  EXPECT_FALSE(b->PDF_Specified());
}

TEST_F(CTeNoFio, EnviarArquivoXMLCTeSendsTheBytesAsBase64InTheMessageNamespace) {
  Answers("answer EnviarArquivoXMLCTe\n" + A(0, "EnviarArquivoXMLCTeResult", kServico) +
          A(1, "Objeto", kZiz, "= token-9") + A(1, "Status", kZiz, "= true"));
  // The length of 2 is needed: built from the literal alone, the second string would stop at the
  // NUL and be empty. With é as two UTF-8 bytes the first part has 16 bytes, so 18 are sent, which
  // makes 24 Base64 characters and no padding.
  const std::string bytes = std::string("<CTe>Filé</CTe>") + std::string("\0\xff", 2);
  auto r = Take<RetornoOfstring2>(Invoke("EnviarArquivoXMLCTe", net::SoapValues(SoapValue(bytes))));
  // The argument is in the message namespace, while the operation element around it stays in the
  // service's.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "ICTe/EnviarArquivoXMLCTe\"\n"
                         "EnviarArquivoXMLCTe {" + kServico + "}\n"
                         "  arquivo {" + kMensagem + "} \"PENUZT5GaWzDqTwvQ1RlPgD/\"\n");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Objeto(), "token-9");
}

TEST_F(CTeNoFio, QuitarTituloCTeSendsItsDecimalsExact) {
  Answers(Booleano("QuitarTituloCTe"));
  // The decimals must arrive digit for digit: 12.50 keeps its last zero, and 0.10 has no exact
  // value as a binary double.
  auto r = Take<RetornoOfboolean2>(
      Invoke("QuitarTituloCTe", net::SoapValues(SoapValue(int32_t{55}), SoapValue("28/12/2026"), SoapValue("pago"),
                                                SoapValue(Dec("12.50")), SoapValue(Dec("0.10")))));
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "ICTe/QuitarTituloCTe\"\n"
                         "QuitarTituloCTe {" + kServico + "}\n"
                         "  codigoTitulo {" + kServico + "} \"55\"\n"
                         "  dataPagamento {" + kServico + "} \"28/12/2026\"\n"
                         "  observacao {" + kServico + "} \"pago\"\n"
                         "  valorAcrescimo {" + kServico + "} \"12.50\"\n"
                         "  valorDesconto {" + kServico + "} \"0.10\"\n");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Objeto());
}

// An answer that the contract cannot hold is refused, naming what it holds.
TEST_F(CTeNoFio, AnUnknownStatusOrATotalThatIsNoNumberIsRefused) {
  // Builds one complete answer. Only the status and the total vary, so each refused answer differs
  // from the good one in a single value.
  const auto titulos = [](const std::string& status, const std::string& total) {
    return "answer BuscarTitulosPorPeriodo\n" + A(0, "BuscarTitulosPorPeriodoResult", kServico) +
           A(1, "Objeto", kZiz) + A(2, "Itens", kZiz) + A(3, "Titulo", kWsCTe) +
           A(4, "StatusPagamento", kWsCTe, "= " + status) + A(2, "NumeroTotalDeRegistro", kZiz, "= " + total) +
           A(1, "Status", kZiz, "= true");
  };
  // Three answers for three calls, used in this order. The contract spells the status Atrazada, so
  // Atrasada is an unknown value to it.
  Answers(titulos("Atrazada", "1") + titulos("Atrasada", "1") + titulos("Atrazada", "um"));
  const auto busca = [&] {
    return Invoke("BuscarTitulosPorPeriodo", net::SoapValues(SoapValue(int32_t{0}), SoapValue(int32_t{1}),
                                                             SoapValue("01/12/2026"), SoapValue("28/12/2026")));
  };
  auto r = Take<cte::RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU2>(busca());
  // Compared before the loop below, while the log holds the first request alone.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "ICTe/BuscarTitulosPorPeriodo\"\n"
                         "BuscarTitulosPorPeriodo {" + kServico + "}\n"
                         "  inicio {" + kServico + "} \"0\"\n"
                         "  limite {" + kServico + "} \"1\"\n"
                         "  dataInicial {" + kServico + "} \"01/12/2026\"\n"
                         "  dataFinal {" + kServico + "} \"28/12/2026\"\n");
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->Objeto(), nullptr);
  ASSERT_EQ(r->Objeto()->Itens().size(), 1u);
  EXPECT_EQ(static_cast<cte::Titulo2*>(r->Objeto()->Itens()[0].Record())->StatusPagamento(),
            cte::StatusTitulo::Atrazada);
  // The value is the refused text in quotes, as the message must show it. The other field is what
  // the message must name: the enumeration's type in one case, the member in the other.
  struct Caso {
    const char* value;
    const char* names;
  };
  for (const Caso& c : {Caso{"\"Atrasada\"", "StatusTitulo"}, Caso{"\"um\"", "NumeroTotalDeRegistro"}}) {
    SCOPED_TRACE(c.value);
    try {
      // The error has to come out of the call itself, as its result is dropped unread. If nothing
      // is thrown, ADD_FAILURE records that and the loop still tries the next case.
      busca();
      ADD_FAILURE() << "read";
    } catch (const net::SoapError& e) {
      EXPECT_NE(e.Message().find(c.value), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(c.names), std::string::npos) << e.Message();
    }
  }
}

}  // namespace cte_fio
}  // namespace services::freight
