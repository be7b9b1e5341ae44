// The load service's messages against a SOAP stack not ours: each call goes
// through net::SoapClient to a SOAP::Lite service (freight_peer.pl), which
// logs what its deserializer read of the request and answers through its
// serializer; what we read back of the answer is checked member by member,
// presence flags included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WSCargas.h"
#include "platform/net/soap_client.h"
#include "services/freight/testing/freight_peer.h"
#include "services/freight/testing/wscargas_testing.h"

namespace services::freight {
namespace {

using namespace ensaio;
using net::SoapValue;

// An element takes the namespace of the type that declares it, not of the message around it, so
// one request mixes several of these. In the first test Remetente is logged in kCarga while the
// RazaoSocial inside it is in kPessoas.
const std::string kCarga = Ns("Dominio.ObjetosDeValor.WebService.Carga");
const std::string kEmbarcadorCarga = Ns("Dominio.ObjetosDeValor.Embarcador.Carga");
const std::string kPessoas = Ns("Dominio.ObjetosDeValor.Embarcador.Pessoas");
const std::string kEnumeradores = Ns("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
const std::string kZiz = Ns("ZIZ.WebService");

// Answers has to run before Invoke, because the client stays null until then. The registries are
// declared first and so destroyed last, after the client that was built on them.
class ICargasNoFio : public ::testing::Test {
 protected:
  // Each test gets its own fixture object, so the contract is registered afresh into empty
  // registries every time.
  void SetUp() override { RegistraWSCargas(registries, kSettings); }
  // Starts the peer with `table` and makes the client.
  void Answers(const std::string& table) {
    // The peer comes first because the client's address is read from it two lines below.
    peer = std::make_unique<FreightPeer>(kServico, table);
    client = std::make_unique<net::SoapClient>(registries, ICargas::Info());
    client->SetUrl(peer->Url());
  }
  // Arguments are matched by position, in the order the operation declares its parameters. The
  // names in the logged requests come from the contract: the pair 0 and 50 goes out as inicio and
  // limite in the paging test.
  SoapValue Invoke(const char* operation, std::vector<SoapValue> args) { return client->Invoke(operation, args); }

  net::SoapRegistries registries;
  std::unique_ptr<FreightPeer> peer;
  std::unique_ptr<net::SoapClient> client;
};

// Fills just two members, so a driver in the log has exactly two children, CPF and Nome.
std::unique_ptr<Motorista6> Motorista(const char* nome, const char* cpf) {
  auto m = std::make_unique<Motorista6>();
  m->SetCPF(cpf);
  m->SetNome(nome);
  return m;
}

TEST_F(ICargasNoFio, AdicionarCargaSendsTheLoadAndReadsItsProtocols) {
  // The first argument of A is the depth of the element: the result is at 0, its members at 1 and
  // the members of Objeto at 2. CodigoMensagem and DataRetorno are left out of the answer so that
  // their presence flags can be checked as false.
  Answers("answer AdicionarCarga\n" + A(0, "AdicionarCargaResult", kServico) + A(1, "Mensagem", kZiz, "= Carga ok") +
          A(1, "Objeto", kZiz) + A(2, "protocoloIntegracaoCarga", kCarga, "= 4101") +
          A(2, "protocoloIntegracaoPedido", kCarga, "= 4102") + A(1, "Status", kZiz, "= true"));
  // The members are set in another order than they are written in. NumeroCarga is set first here,
  // yet the log has it after Motoristas, because the order on the wire is the contract's.
  auto carga = std::make_unique<CargaIntegracao2>();
  // The ampersand and the angle brackets have to be escaped in XML, and the accented letters have
  // to survive the encoding. The peer logs the text after parsing, so it must come out exactly as
  // it was set.
  carga->SetNumeroCarga("Carga nº 7 & <filé>");
  // This is 2^53 + 1, the first whole number a double cannot hold. Any trip through floating point
  // would turn the final 3 into a 2 in the log.
  carga->SetProtocoloCotacao(int64_t{9007199254740993});
  carga->SetPesoBruto(Dec("12345.678"));
  carga->SetTipoPagamento(TipoPagamento::A_Pagar);
  auto conta = std::make_unique<DadosBancarios2>();
  // The enumerator has no cedilla but the text on the wire does, so the log proves that the
  // registered name is sent and not the C++ identifier.
  conta->SetTipoContaBanco(TipoContaBanco::Poupanca);
  auto remetente = std::make_unique<Pessoa2>();
  // Setters for nested records take ownership, so the tree is built from the inside out and
  // neither conta nor remetente may be used after its move.
  remetente->SetDadosBancarios(std::move(conta));
  remetente->SetRazaoSocial("Frigorífico");
  carga->SetRemetente(std::move(remetente));
  carga->SetMotoristas(net::SoapValues(std::unique_ptr<net::Remotable>(Motorista("Ana", "111")),
                                       std::unique_ptr<net::Remotable>(Motorista("João", "222"))));
  // Enumeration items travel as plain integers inside a SoapValue. It is the array's registered
  // item type that turns them into the names Domingo and Sabado when they are written.
  carga->SetDiasRestricaoEntrega(
      net::SoapValues(SoapValue(int32_t(DiaSemana::Domingo)), SoapValue(int32_t(DiaSemana::Sabado))));
  // The second seal is an empty string on purpose: it must stay an item of its own with empty
  // text, neither dropped nor written as nil.
  carga->SetLacres(net::SoapValues(SoapValue("L-1"), SoapValue("")));

  auto r = Take<RetornoOfProtocolosVQbIXuKl2>(
      Invoke("AdicionarCarga", net::SoapValues(std::unique_ptr<net::Remotable>(std::move(carga)))));

  // The whole log is compared, so it also proves what is absent: a load member that was never set
  // must not appear, not even as nil. Each level of nesting adds two spaces.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "ICargas/AdicionarCarga\"\n"
                         "AdicionarCarga {" + kServico + "}\n"
                         "  cargaIntegracao {" + kCarga + "}\n"
                         "    DiasRestricaoEntrega {" + kCarga + "}\n"
                         "      DiaSemana {" + kEnumeradores + "} \"Domingo\"\n"
                         "      DiaSemana {" + kEnumeradores + "} \"Sabado\"\n"
                         "    Lacres {" + kCarga + "}\n"
                         "      string {" + kArrays + "} \"L-1\"\n"
                         "      string {" + kArrays + "} \"\"\n"
                         "    Motoristas {" + kCarga + "}\n"
                         "      Motorista {" + kEmbarcadorCarga + "}\n"
                         "        CPF {" + kEmbarcadorCarga + "} \"111\"\n"
                         "        Nome {" + kEmbarcadorCarga + "} \"Ana\"\n"
                         "      Motorista {" + kEmbarcadorCarga + "}\n"
                         "        CPF {" + kEmbarcadorCarga + "} \"222\"\n"
                         "        Nome {" + kEmbarcadorCarga + "} \"João\"\n"
                         "    NumeroCarga {" + kCarga + "} \"Carga nº 7 & <filé>\"\n"
                         "    PesoBruto {" + kCarga + "} \"12345.678\"\n"
                         "    ProtocoloCotacao {" + kCarga + "} \"9007199254740993\"\n"
                         "    Remetente {" + kCarga + "}\n"
                         "      DadosBancarios {" + kPessoas + "}\n"
                         "        TipoContaBanco {" + kPessoas + "} \"Poupança\"\n"
                         "      RazaoSocial {" + kPessoas + "} \"Frigorífico\"\n"
                         "    TipoPagamento {" + kCarga + "} \"A_Pagar\"\n");

  ASSERT_NE(r, nullptr);
  // The flags tell an element that was missing from one that arrived with a default value, which
  // the getters alone cannot show.
  EXPECT_FALSE(r->CodigoMensagem_Specified());
  EXPECT_FALSE(r->DataRetorno_Specified());
  EXPECT_TRUE(r->Mensagem_Specified());
  EXPECT_EQ(r->Mensagem(), "Carga ok");
  EXPECT_TRUE(r->Status_Specified());
  EXPECT_TRUE(r->Status());
  ASSERT_TRUE(r->Objeto_Specified());
  // The pointer is borrowed from r, which has to outlive it.
  Protocolos4* p = r->Objeto();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->protocoloIntegracaoCarga(), 4101);
  EXPECT_EQ(p->protocoloIntegracaoPedido(), 4102);
  EXPECT_TRUE(p->protocoloIntegracaoCarga_Specified());
  // A nested record that did not arrive reads as a null pointer with its flag false, so callers
  // can test either one.
  EXPECT_FALSE(p->Remetente_Specified());
  EXPECT_EQ(p->Remetente(), nullptr);
}

// Unlike the load, where unset members are left out, this record writes them all: an unset text
// goes as an empty element, an unset integer as 0 and an unset nested record as nil.
TEST_F(ICargasNoFio, RecebimentoBookingWritesEveryRequiredMemberOfAPartlyFilledBooking) {
  Answers("answer RecebimentoBooking\n" + A(0, "RecebimentoBookingResult", kServico) +
          A(1, "Objeto", kZiz, "= false") + A(1, "Status", kZiz, "= true"));
  // Only one of the three members of the status is set, which shows that the rule for required
  // members also holds one level down: StatusMaritme and StatusAir go out as nil.
  auto status = std::make_unique<BookingStatus2>();
  status->SetShipmentStatus(3);
  auto booking = std::make_unique<Booking2>();
  booking->SetProtocolReferenceIntegration("PRI-9");
  booking->SetModeOfTransport(2);
  booking->SetStatus(std::move(status));

  auto r = Take<RetornoOfboolean2>(
      Invoke("RecebimentoBooking", net::SoapValues(std::unique_ptr<net::Remotable>(std::move(booking)))));

  // The order here is not alphabetical: ProtocolReferenceIntegration comes before ClientReference.
  // A change in the order in which the members are declared would show up in this text.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "ICargas/RecebimentoBooking\"\n"
                         "RecebimentoBooking {" + kServico + "}\n"
                         "  booking {" + kCarga + "}\n"
                         "    ProtocolReferenceIntegration {" + kCarga + "} \"PRI-9\"\n"
                         "    ClientReference {" + kCarga + "} \"\"\n"
                         "    Reference {" + kCarga + "} \"\"\n"
                         "    ModeOfTransport {" + kCarga + "} \"2\"\n"
                         "    TypeOfTransport {" + kCarga + "} \"0\"\n"
                         "    Status {" + kCarga + "}\n"
                         "      ShipmentStatus {" + kCarga + "} \"3\"\n"
                         "      StatusMaritme {" + kCarga + "} nil\n"
                         "      StatusAir {" + kCarga + "} nil\n"
                         "    Portage {" + kCarga + "} nil\n"
                         "    Container {" + kCarga + "} nil\n");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Objeto_Specified());  // false, and there
  EXPECT_FALSE(r->Objeto());
  EXPECT_TRUE(r->Status_Specified());
  EXPECT_TRUE(r->Status());
  EXPECT_FALSE(r->Mensagem_Specified());
  EXPECT_FALSE(r->CodigoMensagem_Specified());
}

TEST_F(ICargasNoFio, AgruparCargasSendsItsIntsAsItemsOfTheArraysNamespace) {
  Answers("answer AgruparCargas\n" + A(0, "AgruparCargasResult", kServico) + A(1, "Objeto", kZiz, "= 77") +
          A(1, "Status", kZiz, "= true"));
  // The outer SoapValues is the argument list and the inner one is the value of its single array
  // parameter. Without the inner call, 3 and 5 would be passed as two separate arguments.
  auto r = Take<RetornoOfint2>(
      Invoke("AgruparCargas", net::SoapValues(net::SoapValues(SoapValue(int32_t{3}), SoapValue(int32_t{5})))));
  // The parameter element is expected in the arrays namespace along with its int items, while the
  // operation element around it stays in the service's.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "ICargas/AgruparCargas\"\n"
                         "AgruparCargas {" + kServico + "}\n"
                         "  ProtocoloCargas {" + kArrays + "}\n"
                         "    int {" + kArrays + "} \"3\"\n"
                         "    int {" + kArrays + "} \"5\"\n");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Objeto_Specified());
  EXPECT_EQ(r->Objeto(), 77);
  EXPECT_TRUE(r->Status());
  EXPECT_FALSE(r->Mensagem_Specified());
}

TEST_F(ICargasNoFio, APageOfIntsComesWithItsTotal) {
  // The total is 120 though only three items are sent, so the value read back cannot have come
  // from counting the items.
  Answers("answer BuscarCargasAguardandoConfirmacaoCancelamento\n" +
          A(0, "BuscarCargasAguardandoConfirmacaoCancelamentoResult", kServico) + A(1, "Objeto", kZiz) +
          A(2, "Itens", kZiz) + A(3, "int", kArrays, "= 11") + A(3, "int", kArrays, "= 12") +
          A(3, "int", kArrays, "= -13") + A(2, "NumeroTotalDeRegistro", kZiz, "= 120") + A(1, "Status", kZiz, "= true"));
  auto r = Take<RetornoOfPaginacaoOfint51p1vPsU2>(
      Invoke("BuscarCargasAguardandoConfirmacaoCancelamento", net::SoapValues(int32_t{0}, int32_t{50})));
  // A start of 0 must still be written: an integer argument is not left out for being zero.
  EXPECT_EQ(peer->Log(), "SOAPAction: \"" + kServico + "ICargas/BuscarCargasAguardandoConfirmacaoCancelamento\"\n"
                         "BuscarCargasAguardandoConfirmacaoCancelamento {" + kServico + "}\n"
                         "  inicio {" + kServico + "} \"0\"\n"
                         "  limite {" + kServico + "} \"50\"\n");
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->Objeto_Specified());
  PaginacaoOfint2* page = r->Objeto();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->NumeroTotalDeRegistro_Specified());
  EXPECT_EQ(page->NumeroTotalDeRegistro(), 120);
  ASSERT_TRUE(page->Itens_Specified());
  // Copied into a plain vector so that one comparison covers the count, the order and the negative
  // value.
  std::vector<int32_t> itens;
  for (const SoapValue& v : page->Itens()) itens.push_back(v.Integer());
  EXPECT_EQ(itens, (std::vector<int32_t>{11, 12, -13}));
}

TEST_F(ICargasNoFio, BuscarCargasPorTransportadorSendsTheOperationAloneAndReadsANilItem) {
  // Two answers are queued for the same operation and used up in order: the first call gets the
  // list of three, the second the refusal without an Objeto. The middle Carga is nil, between two
  // that are filled in differently.
  Answers("answer BuscarCargasPorTransportador\n" + A(0, "BuscarCargasPorTransportadorResult", kServico) +
          A(1, "Objeto", kZiz) + A(2, "Carga", kCarga) + A(3, "NumeroCarga", kCarga, "= C-1") +
          A(3, "Protocolo", kCarga, "= 1") + A(2, "Carga", kCarga, "nil") + A(2, "Carga", kCarga) +
          A(3, "Motoristas", kCarga) + A(4, "Motorista", kEmbarcadorCarga) +
          A(5, "Nome", kEmbarcadorCarga, "= Zé") + A(3, "Protocolo", kCarga, "= 3") + A(1, "Status", kZiz, "= true") +
          "answer BuscarCargasPorTransportador\n" + A(0, "BuscarCargasPorTransportadorResult", kServico) +
          A(1, "Mensagem", kZiz, "= Nenhuma carga") + A(1, "Status", kZiz, "= false"));
  // With no parameters the operation element has no children, and the peer logs it with empty
  // text. Both calls below must send exactly this.
  const std::string request = "SOAPAction: \"" + kServico + "ICargas/BuscarCargasPorTransportador\"\n"
                              "BuscarCargasPorTransportador {" + kServico + "} \"\"\n";
  {
    auto r = Take<RetornoOfArrayOfCargaVQbIXuKl2>(Invoke("BuscarCargasPorTransportador", {}));
    EXPECT_EQ(peer->Log(), request);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->Objeto_Specified());
    // A reference into r, valid only inside this block.
    const net::SoapArrayValue& cargas = r->Objeto();
    // The nil item keeps its place: it counts towards the size and stays at index 1, so the third
    // load is still found at index 2.
    ASSERT_EQ(cargas.size(), 3u);
    // The cast gives null if the reader built another class for the item, so the assertions that
    // follow check the type as well as the presence.
    auto* primeira = dynamic_cast<Carga4*>(cargas[0].Record());
    auto* terceira = dynamic_cast<Carga4*>(cargas[2].Record());
    ASSERT_NE(primeira, nullptr);
    EXPECT_EQ(primeira->NumeroCarga(), "C-1");
    EXPECT_EQ(primeira->Protocolo(), 1);
    // The first load has a number and no drivers, the third has drivers and no number. Checking
    // both ways shows that no flag leaks from one item to the next.
    EXPECT_FALSE(primeira->Motoristas_Specified());
    EXPECT_TRUE(cargas[1].IsNull());
    ASSERT_NE(terceira, nullptr);
    EXPECT_FALSE(terceira->NumeroCarga_Specified());
    EXPECT_EQ(terceira->Protocolo(), 3);
    ASSERT_EQ(terceira->Motoristas().size(), 1u);
    auto* ze = dynamic_cast<Motorista6*>(terceira->Motoristas()[0].Record());
    ASSERT_NE(ze, nullptr);
    EXPECT_EQ(ze->Nome(), "Zé");
    EXPECT_TRUE(r->Status());
  }
  // The log grows with each request, so without this the next comparison would see both of them.
  peer->ClearLog();
  {
    SCOPED_TRACE("the answer without loads");
    auto r = Take<RetornoOfArrayOfCargaVQbIXuKl2>(Invoke("BuscarCargasPorTransportador", {}));
    EXPECT_EQ(peer->Log(), request);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->Objeto_Specified());
    // An array that did not arrive can still be read, as an empty one; the flag above is what
    // tells it from an empty list that was sent.
    EXPECT_TRUE(r->Objeto().empty());
    EXPECT_TRUE(r->Mensagem_Specified());
    EXPECT_EQ(r->Mensagem(), "Nenhuma carga");
    EXPECT_TRUE(r->Status_Specified());
    // False is also what an unset boolean would give, so the flag on the line above is what proves
    // it was read.
    EXPECT_FALSE(r->Status());
    EXPECT_FALSE(r->CodigoMensagem_Specified());
  }
}

TEST_F(ICargasNoFio, SolicitarCancelamentoDaCargaReadsItsStateAndAFaultsText) {
  // The first row answers normally and the second makes the same operation fail. The fields of a
  // fault row are separated by tabs: operation, code, text.
  Answers("answer SolicitarCancelamentoDaCarga\n" + A(0, "SolicitarCancelamentoDaCargaResult", kServico) +
          A(1, "Objeto", kZiz, "= EmCancelamento") + A(1, "Status", kZiz, "= true") +
          "fault SolicitarCancelamentoDaCarga\tsoap:Server\tCarga 15 não encontrada\n");
  const std::string request = "SOAPAction: \"" + kServico + "ICargas/SolicitarCancelamentoDaCarga\"\n"
                              "SolicitarCancelamentoDaCarga {" + kServico + "}\n"
                              "  protocoloIntegracaoCarga {" + kServico + "} \"15\"\n"
                              "  motivoDoCancelamento {" + kServico + "} \"Pedido em duplicidade\"\n"
                              "  usuarioERPSolicitouCancelamento {" + kServico + "} nil\n";
  // Builds a new list for each call, so the second request owes nothing to what the first did with
  // its arguments. The empty SoapValue in third place is what goes out as nil.
  const auto args = [] {
    return net::SoapValues(int32_t{15}, SoapValue("Pedido em duplicidade"), SoapValue());
  };
  auto r = Take<RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2>(Invoke("SolicitarCancelamentoDaCarga", args()));
  EXPECT_EQ(peer->Log(), request);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Objeto_Specified());
  EXPECT_EQ(r->Objeto(), RetornoSolicitacaoCancelamento::EmCancelamento);
  EXPECT_TRUE(r->Status());

  peer->ClearLog();
  // A manual try block lets both the text and the code of the fault be checked. ADD_FAILURE does
  // not leave the test, so the log is still compared at the end.
  try {
    Invoke("SolicitarCancelamentoDaCarga", args());
    ADD_FAILURE() << "the fault was not raised";
  } catch (const net::SoapFault& f) {
    EXPECT_EQ(f.Message(), "Carga 15 não encontrada");
    EXPECT_EQ(f.Code(), "soap:Server");
  }
  // The request that ends in a fault must be the same as the one that succeeded.
  EXPECT_EQ(peer->Log(), request);
}

}  // namespace
}  // namespace services::freight
