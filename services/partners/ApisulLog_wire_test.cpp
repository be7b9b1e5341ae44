// The risk-management records on the wire: the base's members first, an
// unset record as an empty element, documents nested in documents; and ISMP's
// messages against SOAP::Lite (freight_peer.pl), bad answers included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ApisulLog.h"
#include "platform/net/soap_client.h"
#include "platform/net/soap_message.h"
#include "services/freight/testing/freight_peer.h"
#include "services/freight/testing/release_testing.h"
#include "services/freight/testing/wscargas_testing.h"

namespace services::partners::apisul {
namespace fio {

using namespace services::freight::ensaio;
using net::SoapValue;

// An element's namespace follows the class that declares it, not the record around it. In the
// answers below, TransacaoOk sits in kR while the result element that contains it sits in kIR.
const std::string kM = Ns("ApisulLog.Integracao.Modelo");
const std::string kC = Ns("ApisulLog.Integracao.Modelo.Chamada");
const std::string kR = Ns("ApisulLog.Modelo.Retorno");
const std::string kIR = Ns("ApisulLog.Integracao.Modelo.Retorno");

// Turns an owned record of a concrete class into an owned net::Remotable through unique_ptr's
// implicit conversion at the call. Ownership passes straight through, so the caller's pointer is
// empty afterwards.
std::unique_ptr<net::Remotable> Own(std::unique_ptr<net::Remotable> r) { return r; }

// gtest builds a new fixture object for each test, so each starts with fresh registries. The
// unqualified RegistraApisulLog resolves to the unit's own function in the apisul namespace, not
// to the wrapper in services::partners that asks BeginUnit first.
class ApisulNoFio : public ::testing::Test {
 protected:
  void SetUp() override { RegistraApisulLog(registries, kSettings); }
  net::SoapRegistries registries;
};

// NumeroSMP is set first and must come out last, while MensagensErro is set last and must come out
// first. The order on the wire therefore comes from the class description, not from the order of
// the setters.
TEST_F(ApisulNoFio, AResultWritesItsBasesMembersFirst) {
  Carrier carrier(registries, RetornoInsereSMP2::Info(), kIR);
  auto r = std::make_unique<RetornoInsereSMP2>();
  // Set in another order than the wire's.
  r->SetNumeroSMP(77);
  r->SetIdSMP(5);
  r->SetAnoSMP(2026);
  // A list that is set but empty is still written: MensagensSucesso and MensagensAviso both appear
  // among the expected children.
  r->SetMensagensSucesso(net::SoapValues());
  r->SetMensagensAviso(net::SoapValues());
  r->SetTransacaoOk(true);
  auto erro = std::make_unique<RetornoMensagem2>();
  erro->SetCodigo(3);
  r->SetMensagensErro(net::SoapValues(Own(std::move(erro))));
  // The record moves into the carrier here, so the checks that follow look at the XML alone.
  pugi::xml_node e = carrier.Write(std::move(r));
  EXPECT_EQ(Children(e), (std::vector<std::string>{"MensagensErro", "TransacaoOk", "MensagensAviso",
                                                   "MensagensSucesso", "AnoSMP", "IdSMP", "NumeroSMP"}));
  // The item element is named RetornoMensagem, without the 2 that ends the C++ class name.
  EXPECT_EQ(Children(Child(e, "MensagensErro")), (std::vector<std::string>{"RetornoMensagem"}));
}

TEST_F(ApisulNoFio, AReschedulePointWritesThePointsMembersThenItsStatus) {
  Carrier carrier(registries, SMPPontoReprogramacaoModeloIntegracao2::Info(), kM);
  // The setters run in exactly the reverse of the expected order, from StatusPonto back to
  // Apelido, so a writer that followed the order of assignment would fail on the whole list.
  auto p = std::make_unique<SMPPontoReprogramacaoModeloIntegracao2>();
  p->SetStatusPonto(2);
  p->SetTempoPermanencia(1);
  // An empty string that has been set counts as a value, so Telefone must still appear as an
  // element.
  p->SetTelefone("");
  p->SetRaio(1);
  p->SetPrevisaoChegada(Date());
  p->SetPais("BR");
  p->SetNomeRota("r");
  p->SetJanelaInicial(Date());
  p->SetJanelaFinal(Date());
  p->SetIdentificador("i");
  p->SetIdTipoPontoSMP(1);
  p->SetIdSMPPonto(1);
  p->SetIdPontoGeografico(1);
  p->SetEstado("RS");
  p->SetEndereco("e");
  p->SetDocumentos(net::SoapValues());
  p->SetCoordenadas(net::SoapValues());
  p->SetCodigoIBGECidade(4314902);
  p->SetCidade("c");
  p->SetCargas(net::SoapValues());
  p->SetCNPJ("1");
  p->SetCEP("9");
  p->SetApelidoRota("a");
  p->SetApelido("b");
  pugi::xml_node e = carrier.Write(std::move(p));
  // The point's own members run in byte order, capitals before small letters, which is why CEP and
  // CNPJ precede Cargas. In one sorted list StatusPonto would fall between Raio and Telefone; its
  // place after TempoPermanencia shows that the derived class's member follows the whole base.
  EXPECT_EQ(Children(e),
            (std::vector<std::string>{"Apelido", "ApelidoRota", "CEP", "CNPJ", "Cargas", "Cidade", "CodigoIBGECidade",
                                      "Coordenadas", "Documentos", "Endereco", "Estado", "IdPontoGeografico",
                                      "IdSMPPonto", "IdTipoPontoSMP", "Identificador", "JanelaFinal", "JanelaInicial",
                                      "NomeRota", "Pais", "PrevisaoChegada", "Raio", "Telefone", "TempoPermanencia",
                                      "StatusPonto"}));
}

TEST_F(ApisulNoFio, ARecordWithNothingSetIsAnElementWithoutChildren) {
  for (const net::SoapClass* cls : {&SMPModeloIntegracao2::Info(), &RetornoBuscaSMP2::Info(),
                                    &VeiculoModeloIntegracao2::Info(), &BaseModeloIntegracao2::Info()}) {
    SCOPED_TRACE(cls->name);
    // Each pass registers into registries of its own, so the classes are checked independently and
    // the fixture's registries play no part.
    net::SoapRegistries r;
    RegistraApisulLog(r, kSettings);
    Carrier carrier(r, *cls, kM);
    // Create() makes the record through its class description, so one loop body serves unrelated
    // classes.
    pugi::xml_node e = carrier.Write(cls->Create());
    ASSERT_TRUE(e);
    EXPECT_TRUE(Children(e).empty()) << carrier.Text();
    // Empty and nil mean different things: a nil element stands for no record, while here a record
    // exists and merely has no member set.
    EXPECT_FALSE(IsNil(e));
  }
}

TEST_F(ApisulNoFio, DocumentsNestedThreeDeepAreWrittenAndReadBack) {
  Carrier carrier(registries, SMPPontoDocumentoSMPModeloIntegracao2::Info(), kM);
  // The tree is built from the innermost document outwards. Each SetListDocumentoSMP takes
  // ownership of its child, so a child has to be complete before it is moved into its parent.
  auto neto = std::make_unique<SMPPontoDocumentoSMPModeloIntegracao2>();
  neto->SetDocumento("neto");
  neto->SetValor(Dec("3.25"));
  auto filho = std::make_unique<SMPPontoDocumentoSMPModeloIntegracao2>();
  filho->SetDocumento("filho");
  filho->SetListDocumentoSMP(net::SoapValues(Own(std::move(neto))));
  auto pai = std::make_unique<SMPPontoDocumentoSMPModeloIntegracao2>();
  pai->SetDocumento("pai");
  // 255 is the top of the unsigned byte range; read through a signed byte it would come back as
  // -1.
  pai->SetIdTipoDocumentoSMP(255);
  pai->SetListDocumentoSMP(net::SoapValues(Own(std::move(filho))));
  pugi::xml_node e = carrier.Write(std::move(pai));
  // Each level costs two steps down: the member element ListDocumentoSMP, then an item element
  // named after the record's type.
  pugi::xml_node n2 = Child(Child(e, "ListDocumentoSMP"), "SMPPontoDocumentoSMPModeloIntegracao");
  pugi::xml_node n3 = Child(Child(n2, "ListDocumentoSMP"), "SMPPontoDocumentoSMPModeloIntegracao");
  EXPECT_STREQ(Child(n3, "Documento").child_value(), "neto");
  EXPECT_STREQ(Child(n3, "Valor").child_value(), "3.25");

  // The XML just written is now read back into records, so the rest of the test checks the reader
  // as well as the writer.
  auto back = Take<SMPPontoDocumentoSMPModeloIntegracao2>(carrier.ReadBack());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Documento(), "pai");
  EXPECT_EQ(back->IdTipoDocumentoSMP(), 255);
  ASSERT_EQ(back->ListDocumentoSMP().size(), 1u);
  // List items are handed out as base records. The dynamic_cast succeeds only if the reader
  // created the concrete class, and the assertion stops the test before a null is dereferenced.
  auto* f = dynamic_cast<SMPPontoDocumentoSMPModeloIntegracao2*>(back->ListDocumentoSMP()[0].Record());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Documento(), "filho");
  // The middle document never had a value, and the round trip must keep it unset rather than turn
  // it into zero.
  EXPECT_FALSE(f->Valor_Specified());
  ASSERT_EQ(f->ListDocumentoSMP().size(), 1u);
  auto* n = dynamic_cast<SMPPontoDocumentoSMPModeloIntegracao2*>(f->ListDocumentoSMP()[0].Record());
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Documento(), "neto");
  ASSERT_NE(n->Valor(), nullptr);
  EXPECT_EQ(n->Valor()->Text(), "3.25");
  // A list that was never set reads as empty, so a caller can ask for it without testing first
  // whether it was there.
  EXPECT_TRUE(n->ListDocumentoSMP().empty());
}

std::unique_ptr<net::Remotable> Mensagem() { return std::make_unique<RetornoMensagem2>(); }

// A record frees what its own class declares, then hands over to its base.
TEST(ApisulLiberacao, DestroyingARecordFreesItsOwnMembersThenItsBases) {
  // The frees must come in the order Aviso, Sucesso, Erro although MensagensErro is set first, so
  // the order of assignment has no influence. AnoSMP is a plain number and leaves no entry.
  auto r = std::make_unique<RetornoInsereSMP2>();
  r->SetMensagensErro(net::SoapValues(Mensagem()));
  r->SetMensagensAviso(net::SoapValues(Mensagem(), Mensagem()));
  r->SetMensagensSucesso(net::SoapValues(Mensagem()));
  r->SetAnoSMP(2026);
  EXPECT_EQ(Liberacoes(std::move(r)),
            (std::vector<std::string>{"RetornoInsereSMP2.MensagensAviso[0]", "RetornoInsereSMP2.MensagensAviso[1]",
                                      "RetornoInsereSMP2.MensagensSucesso[0]", "RetornoInsereSMP2.MensagensErro[0]"}));

  // Nested documents go depth first, each before its own value.
  auto interno = std::make_unique<SMPPontoDocumentoSMPModeloIntegracao2>();
  interno->SetValor(Dec("1"));
  auto externo = std::make_unique<SMPPontoDocumentoSMPModeloIntegracao2>();
  externo->SetListDocumentoSMP(net::SoapValues(Own(std::move(interno))));
  externo->SetValor(Dec("2"));
  // The two Valor entries look alike because an entry names the class and member, not the object.
  // The first belongs to the inner document, reached through the list, and the second to the outer
  // one.
  EXPECT_EQ(Liberacoes(std::move(externo)),
            (std::vector<std::string>{"SMPPontoDocumentoSMPModeloIntegracao2.ListDocumentoSMP[0]",
                                      "SMPPontoDocumentoSMPModeloIntegracao2.Valor",
                                      "SMPPontoDocumentoSMPModeloIntegracao2.Valor"}));

  // A reschedule point frees what its point part holds.
  auto ponto = std::make_unique<SMPPontoReprogramacaoModeloIntegracao2>();
  ponto->SetCoordenadas(net::SoapValues(Own(std::make_unique<Coordenada2>())));
  ponto->SetJanelaFinal(Date());
  ponto->SetStatusPonto(1);
  // The entries carry the name of the reschedule class even for members that its point part holds.
  // StatusPonto is a number, so setting it adds nothing to free.
  EXPECT_EQ(Liberacoes(std::move(ponto)),
            (std::vector<std::string>{"SMPPontoReprogramacaoModeloIntegracao2.Coordenadas[0]",
                                      "SMPPontoReprogramacaoModeloIntegracao2.JanelaFinal"}));
}

// Answers() has to run before Invoke() or Log(), because both go through the client it creates.
// Calling it again replaces that client, and with it the script and the log.
class ApisulPeer : public ApisulNoFio {
 protected:
  void Answers(const std::string& table) { call = std::make_unique<PeerClient>(registries, ISMP::Info(), kServico, table); }
  SoapValue Invoke(const char* operation, std::vector<SoapValue> args) { return call->Invoke(operation, std::move(args)); }
  std::string Log() const { return call->peer.Log(); }
  std::unique_ptr<PeerClient> call;
};

TEST_F(ApisulPeer, InserePontoSMPSendsItsPointsAndAnExact64BitIdentifier) {
  // The script opens with the operation it answers, and each A() row gives a depth, a name and a
  // namespace. A row's parent is the nearest earlier row one level up: Mensagem at depth 3 belongs
  // to RetornoMensagem at depth 2. A row without a value is a container.
  Answers("answer InserePontoSMP\n" + A(0, "InserePontoSMPResult", kIR) + A(1, "TransacaoOk", kR, "= true") +
          A(1, "MensagensSucesso", kR) + A(2, "RetornoMensagem", kR) + A(3, "Codigo", kR, "= 1") +
          A(3, "Mensagem", kR, "= Pontos inseridos"));
  auto a = std::make_unique<SMPPontoModeloIntegracao2>();
  a->SetIdentificador("origem");
  a->SetIdTipoPontoSMP(1);
  auto b = std::make_unique<SMPPontoModeloIntegracao2>();
  b->SetIdentificador("destino");
  b->SetRaio(300);
  // Arguments are positional and take their element names from the contract. 9007199254740993 is
  // 2^53 + 1, the first whole number a double cannot hold; passing through one would turn the
  // final 3 into a 2.
  auto r = Take<RetornoInserePontoSMP2>(
      Invoke("InserePontoSMP", net::SoapValues(int32_t{41}, net::SoapValues(Own(std::move(a)), Own(std::move(b))),
                                               int64_t{9007199254740993})));
  // Plain parameters use the service namespace, while the list parameter and all it contains use
  // kM. IdTipoPontoSMP precedes Identificador although it was set later, and members that were not
  // set, such as the first point's Raio, are absent.
  EXPECT_EQ(Log(), "SOAPAction: \"" + kServico + "ISMP/InserePontoSMP\"\n"
                         "InserePontoSMP {" + kServico + "}\n"
                         "  token {" + kServico + "} \"41\"\n"
                         "  listPontoSMP {" + kM + "}\n"
                         "    SMPPontoModeloIntegracao {" + kM + "}\n"
                         "      IdTipoPontoSMP {" + kM + "} \"1\"\n"
                         "      Identificador {" + kM + "} \"origem\"\n"
                         "    SMPPontoModeloIntegracao {" + kM + "}\n"
                         "      Identificador {" + kM + "} \"destino\"\n"
                         "      Raio {" + kM + "} \"300\"\n"
                         "  idSMP {" + kServico + "} \"9007199254740993\"\n");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->TransacaoOk());
  // The answer has no MensagensErro element, so the member must report itself as not specified.
  EXPECT_FALSE(r->MensagensErro_Specified());
  ASSERT_EQ(r->MensagensSucesso().size(), 1u);
  auto* m = dynamic_cast<RetornoMensagem2*>(r->MensagensSucesso()[0].Record());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Mensagem(), "Pontos inseridos");
}

TEST_F(ApisulPeer, BuscaSMPIsAnsweredWithAWholeSMP) {
  // A row with a lower depth closes the levels below it: NumeroSMP at depth 2 follows the driver's
  // fields at depth 4 and is a member of SMP again. A "nil" row gives an element that is present
  // but null.
  Answers("answer BuscaSMP\n" + A(0, "BuscaSMPResult", kIR) + A(1, "TransacaoOk", kR, "= true") +
          A(1, "SMP", kIR) + A(2, "AnoSMP", kM, "= 2026") + A(2, "IdSMP", kM, "= 9007199254740993") +
          A(2, "IdRota", kM, "nil") + A(2, "Motoristas", kM) + A(3, "MotoristaModeloIntegracao", kM) +
          A(4, "Nome", kM, "= Ana") + A(4, "IdPais", kM, "nil") + A(2, "NumeroSMP", kM, "= 812") +
          A(2, "Pontos", kM) + A(3, "SMPPontoModeloIntegracao", kM) + A(4, "Cargas", kM) +
          A(5, "SMPPontoCargaModeloIntegracao", kM) + A(6, "ValorCarga", kM, "= 1500.50") +
          A(4, "Coordenadas", kM) + A(5, "Coordenada", kM) + A(6, "Latitude", kM, "= -29.68") +
          A(6, "Longitude", kM, "= -53.80") + A(4, "JanelaFinal", kM, "nil") + A(2, "Rastreadores", kM) +
          A(3, "RastreadorModeloIntegracao", kM) + A(4, "IdTipoComunicacao", kM, "= 200") + A(2, "Veiculos", kM) +
          A(3, "VeiculoModeloIntegracao", kM) + A(4, "Placa", kM, "= IAB1C23"));
  auto busca = std::make_unique<BuscaSMPModeloIntegracao2>();
  busca->SetAnoSMP(2026);
  busca->SetNumeroSMP(812);
  auto r = Take<RetornoBuscaSMP2>(Invoke("BuscaSMP", net::SoapValues(int32_t{41}, Own(std::move(busca)))));
  // The search record's element and its members are in kC, the namespace of call records, while
  // token stays in the service namespace.
  EXPECT_EQ(Log(), "SOAPAction: \"" + kServico + "ISMP/BuscaSMP\"\n"
                         "BuscaSMP {" + kServico + "}\n"
                         "  token {" + kServico + "} \"41\"\n"
                         "  buscaSMPModeloIntegracao {" + kC + "}\n"
                         "    AnoSMP {" + kC + "} \"2026\"\n"
                         "    NumeroSMP {" + kC + "} \"812\"\n");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->TransacaoOk());
  SMPModeloIntegracao2* smp = r->SMP();
  ASSERT_NE(smp, nullptr);
  EXPECT_EQ(smp->AnoSMP(), 2026);
  EXPECT_EQ(smp->IdSMP(), 9007199254740993);
  // IdRota arrived as nil and still counts as specified; Status, which is absent from the answer,
  // does not.
  EXPECT_TRUE(smp->IdRota_Specified());
  EXPECT_EQ(smp->NumeroSMP(), 812);
  EXPECT_FALSE(smp->Status_Specified());
  ASSERT_EQ(smp->Motoristas().size(), 1u);
  auto* motorista = dynamic_cast<MotoristaModeloIntegracao2*>(smp->Motoristas()[0].Record());
  ASSERT_NE(motorista, nullptr);
  EXPECT_EQ(motorista->Nome(), "Ana");
  ASSERT_EQ(smp->Pontos().size(), 1u);
  auto* ponto = dynamic_cast<SMPPontoModeloIntegracao2*>(smp->Pontos()[0].Record());
  ASSERT_NE(ponto, nullptr);
  ASSERT_EQ(ponto->Cargas().size(), 1u);
  auto* carga = dynamic_cast<SMPPontoCargaModeloIntegracao2*>(ponto->Cargas()[0].Record());
  ASSERT_NE(carga, nullptr);
  // The decimal keeps its text as sent: a trip through a binary number would drop the last zero
  // and give 1500.5.
  EXPECT_EQ(carga->ValorCarga()->Text(), "1500.50");
  ASSERT_EQ(ponto->Coordenadas().size(), 1u);
  auto* coordenada = dynamic_cast<Coordenada2*>(ponto->Coordenadas()[0].Record());
  ASSERT_NE(coordenada, nullptr);
  EXPECT_DOUBLE_EQ(coordenada->Latitude(), -29.68);
  // A nil date is both specified and a null pointer, so Specified alone does not make the pointer
  // usable.
  EXPECT_TRUE(ponto->JanelaFinal_Specified());
  EXPECT_EQ(ponto->JanelaFinal(), nullptr);
  auto* rastreador = dynamic_cast<RastreadorModeloIntegracao2*>(smp->Rastreadores()[0].Record());
  ASSERT_NE(rastreador, nullptr);
  EXPECT_EQ(rastreador->IdTipoComunicacao(), 200);
  auto* veiculo = dynamic_cast<VeiculoModeloIntegracao2*>(smp->Veiculos()[0].Record());
  ASSERT_NE(veiculo, nullptr);
  EXPECT_EQ(veiculo->Placa(), "IAB1C23");
}

// A value that does not fit its type, or a fault: an error naming the value,
// the type and the operation, and no result.
TEST_F(ApisulPeer, ABadAnswerIsAnErrorNamingTheValueTheTypeAndTheOperation) {
  struct Case {
    const char* name;
    std::string table;
    std::string message;
  };
  // 40000 exceeds 32767, the largest 16-bit integer. "12x" must be refused whole, not read as 12
  // with the rest ignored. Both messages end with the element's path from the response root,
  // whereas the fault row expects the fault's text alone, without a prefix.
  const Case cases[] = {
      {"an int16 out of range",
       "answer BuscaSMP\n" + A(0, "BuscaSMPResult", kIR) + A(1, "TransacaoOk", kR, "= true") + A(1, "SMP", kIR) +
           A(2, "AnoSMP", kM, "= 40000"),
       "the answer to BuscaSMP cannot be read: \"40000\" is not a 16-bit integer (element "
       "BuscaSMPResponse/BuscaSMPResult/SMP/AnoSMP)"},
      {"a malformed int64",
       "answer BuscaSMP\n" + A(0, "BuscaSMPResult", kIR) + A(1, "SMP", kIR) + A(2, "IdSMP", kM, "= 12x"),
       "the answer to BuscaSMP cannot be read: \"12x\" is not a 64-bit integer (element "
       "BuscaSMPResponse/BuscaSMPResult/SMP/IdSMP)"},
      {"a fault", "fault BuscaSMP\tsoap:Server\tSMP 2026/812 não encontrada", "SMP 2026/812 não encontrada"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answers(c.table);
    // This marker shows whether anything was assigned. When Invoke throws, the assignment to
    // result never takes place, so the text must still be there after the catch.
    SoapValue result("untouched");
    try {
      auto busca = std::make_unique<BuscaSMPModeloIntegracao2>();
      busca->SetAnoSMP(2026);
      result = Invoke("BuscaSMP", net::SoapValues(int32_t{41}, Own(std::move(busca))));
      // Reached only when Invoke returns normally. ADD_FAILURE records the failure without leaving
      // the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(result.String(), "untouched");
  }
}

}  // namespace fio
}  // namespace services::partners::apisul
