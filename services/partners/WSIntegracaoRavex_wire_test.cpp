// The route and delivery monitoring records on the wire: fresh records'
// required members, the data set's schema; and the SOAP binding's messages
// against SOAP::Lite (freight_peer.pl), bad values included. The HTTP
// bindings are registration data only: nothing here sends through them.
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "WSIntegracaoRavex.h"
#include "platform/net/soap_client.h"
#include "platform/net/soap_message.h"
#include "services/freight/testing/freight_peer.h"
#include "services/freight/testing/release_testing.h"
#include "services/freight/testing/wscargas_testing.h"

namespace services::partners::ravex {
namespace fio {

using namespace services::freight::ensaio;
using net::SoapValue;

// The expected element lines and SOAPAction values are built from this text. It starts with the
// same host as the ravex-ns value below, so a change to one has to be made in the other too.
const std::string kNs = "http://ravex.teste.invalid/sivirafull/Service.asmx";
const net::SoapSettings kRavex{{"ravex-ns", "http://ravex.teste.invalid"}};
constexpr const char* kXs = "http://www.w3.org/2001/XMLSchema";

// Taking the parameter by its base type lets a unique_ptr to a concrete record convert on the way
// in, so the result can go into net::SoapValues beside the pointers that the Novo and Nova helpers
// already return as net::Remotable.
std::unique_ptr<net::Remotable> Own(std::unique_ptr<net::Remotable> r) { return r; }

// Registration runs in SetUp, and gtest builds a new fixture for each test, so no test sees
// registries that another has used. Derived fixtures get the same filled registries.
class RavexNoFio : public ::testing::Test {
 protected:
  void SetUp() override { RegistraWSIntegracaoRavex(registries, kRavex); }
  net::SoapRegistries registries;
};

TEST_F(RavexNoFio, AFreshCoordinateWritesItsThreeRequiredMembers) {
  Carrier carrier(registries, CoordenadaRoteiro::Info(), kNs);
  pugi::xml_node e = carrier.Write(std::make_unique<CoordenadaRoteiro>());
  EXPECT_EQ(Children(e), (std::vector<std::string>{"Latitude", "Longitude", "Orderm"}));
  // The fresh record's values are zeros rather than nil or absent elements. The member's name is
  // streamed because the failing text alone would not tell which of the three is wrong.
  for (pugi::xml_node c : e.children()) EXPECT_STREQ(c.child_value(), "0") << c.name();
}

// A fresh trip: its 18 required members in schema order, no optional one; a
// nillable number without value goes as its zero, a nillable decimal or
// date-time as nil.
TEST_F(RavexNoFio, AFreshTripWritesItsRequiredMembersInSchemaOrder) {
  Carrier carrier(registries, Viagem::Info(), kNs);
  pugi::xml_node e = carrier.Write(std::make_unique<Viagem>());
  const std::vector<std::string> required{
      "EstimativaInicio",  "EstimativaFim",     "IdCliente",         "IdEmbarcador",       "IdUnidade",
      "IdCooperativa",     "IdTransportadora",  "TemperaturaMinima", "TemperaturaMaxima",  "Peso",
      "Valor",             "Cubagem",           "ViagemPrioritaria", "QtdCaixas",          "PossuiOrdemEspecial",
      "InicioCarregamento", "FimCarregamento",  "InicioPreFrio"};
  // An ASSERT, since the cases below look members up by name and would mislead if the list itself
  // were wrong. The whole message is printed on failure.
  ASSERT_EQ(Children(e), required) << carrier.Text();
  struct Case {
    const char* member;
    const char* text;
    bool nil;
  };
  // One sample for each way a required member goes out: plain date-time, plain number, nillable
  // number, nillable decimal, booleans, nillable date-time. A nil element has empty text as well,
  // so the text alone cannot tell nil from an empty string; the flag does.
  const Case cases[] = {
      {"EstimativaInicio", "0001-01-01T00:00:00.000", false},
      {"IdCliente", "0", false},
      {"TemperaturaMaxima", "0", false},
      {"Peso", "", true},
      {"ViagemPrioritaria", "0", false},
      {"PossuiOrdemEspecial", "false", false},
      {"InicioPreFrio", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    pugi::xml_node m = Child(e, c.member);
    EXPECT_STREQ(m.child_value(), c.text);
    EXPECT_EQ(IsNil(m), c.nil);
  }
  // An optional text set to nothing is written, empty.
  auto v = std::make_unique<Viagem>();
  // Setting the member at all is what makes it written, even to an empty string. The list grows
  // from 18 to 19 names, and the new one comes first because the order is the schema's, not the
  // order of the setters.
  v->SetIdentificador("");
  pugi::xml_node with = carrier.Write(std::move(v));
  ASSERT_EQ(Children(with).size(), required.size() + 1);
  EXPECT_EQ(Children(with).front(), "Identificador");
  EXPECT_STREQ(Child(with, "Identificador").child_value(), "");
  EXPECT_FALSE(IsNil(Child(with, "Identificador")));
}

// The data set's schema is released with its record, never freed: another
// holder keeps it whole; an empty one releases nothing.
TEST(RavexLiberacao, ADataSetReleasesItsSchemaAndNothingElse) {
  auto schema = std::make_shared<pugi::xml_document>();
  ASSERT_TRUE(schema->load_string("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\"/>"));
  auto dataset = std::make_unique<ReturnDataset2>();
  // The pointer is copied here, so the test stays one owner while the data set becomes another.
  // That is what lets the count and the document be checked after the data set has gone.
  dataset->Setschema(schema);
  // Liberacoes takes the record over and gives back the released members as "Class.member", in
  // order of release, so the vector comparison checks both that nothing else is listed and the
  // sequence.
  EXPECT_EQ(Liberacoes(std::move(dataset)), (std::vector<std::string>{"ReturnDataset2.schema"}));
  // Back to the test's own reference alone: the data set dropped its share. Reading the id through
  // that reference then shows that the document itself was not destroyed.
  EXPECT_EQ(schema.use_count(), 1);
  EXPECT_STREQ(schema->document_element().attribute("id").value(), "NewDataSet");
  // Both data set classes are made through their Info(), with no schema set, so a release listed
  // for a null schema would show up here.
  for (const net::SoapClass* vazio : {&ReturnDataset::Info(), &ReturnDataset2::Info()}) {
    SCOPED_TRACE(vazio->name);
    EXPECT_TRUE(Liberacoes(vazio->Create()).empty());
  }
  // A result frees its data set, which releases its schema.
  auto resultado = std::make_unique<sgrAdicionarProgramacaoResult>();
  auto primeiro = std::make_unique<ReturnDataset>();
  primeiro->Setschema(schema);
  resultado->SetReturnDataset(std::move(primeiro));
  // One reference is the test's, the other belongs to the data set now inside the result. After
  // the result is released the count must fall to 1, which shows that the nested data set went
  // too.
  EXPECT_EQ(schema.use_count(), 2);
  // Each as its holder lets it go: the data set, then, as it goes, its schema.
  EXPECT_EQ(Liberacoes(std::move(resultado)), (std::vector<std::string>{"sgrAdicionarProgramacaoResult.ReturnDataset",
                                                                        "ReturnDataset.schema"}));
  EXPECT_EQ(schema.use_count(), 1);
}

// What the peer read, by level below the body: the elements' names in order.
std::vector<std::string> AtDepth(const std::string& log, size_t depth) {
  std::vector<std::string> names;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // This line has no indent, so without the skip it would be taken for an element at level 0.
    if (line.rfind("SOAPAction:", 0) == 0) continue;
    const size_t indent = line.find_first_not_of(' ');
    // The log indents two blanks a level: depth 2 takes lines with exactly four. An empty line
    // gives npos, which matches no depth in use, and is passed over.
    if (indent != 2 * depth) continue;
    // The name ends at the next blank, so `    Peso {...} "1830.40"` at depth 2 gives "Peso". With
    // no blank after the name the length comes out huge and substr stops at the end of the line.
    names.push_back(line.substr(indent, line.find(' ', indent) - indent));
  }
  return names;
}

// Whole lines are compared, so the blanks in `line` fix the level, and the namespace and value
// must match as well. A right value at another depth does not count.
size_t Count(const std::string& log, const std::string& line) {
  size_t n = 0;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

std::vector<std::string> Times(size_t n, const std::string& s) { return std::vector<std::string>(n, s); }

// Both the sequence and the code come from the one number: 2 gives Sequencia 2 and Codigo "P2".
// std::to_string takes the uint8_t as an int, so it writes the digit, not a character.
std::unique_ptr<net::Remotable> NovoItem(uint8_t sequencia) {
  auto i = std::make_unique<ravex::Item>();
  i->SetSequencia(sequencia);
  i->SetCodigo("P" + std::to_string(sequencia));
  i->SetQuantidade(Dec("12.5"));
  return i;
}

// The first item is fixed with sequence 1 and only the second comes from the caller, whose pointer
// is given up. Sequences 1 and 2 give the numbers "10001" and "10002".
std::unique_ptr<net::Remotable> NovaNota(int16_t sequencia, std::unique_ptr<net::Remotable> segundo_item) {
  auto n = std::make_unique<NotaFiscal>();
  n->SetSequencia(sequencia);
  n->SetNumero("1000" + std::to_string(sequencia));
  n->SetItens(net::SoapValues(NovoItem(1), std::move(segundo_item)));
  return n;
}

// The caller's item ends up second in the second invoice, after the three fixed ones. A delivery
// built with NovoItem(2) therefore holds the item sequences 1, 2, 1, 2.
std::unique_ptr<net::Remotable> NovaEntrega(int16_t sequencia, std::unique_ptr<net::Remotable> segundo_item) {
  auto e = std::make_unique<Entrega>();
  e->SetSequencia(sequencia);
  e->SetCidade("Santa Maria");
  e->SetNotasFiscais(net::SoapValues(NovaNota(1, NovoItem(2)), NovaNota(2, std::move(segundo_item))));
  return e;
}

// A trip of two deliveries, each of two invoices of two items; the last
// item's is given.
std::unique_ptr<Viagem> NovaViagem(std::unique_ptr<net::Remotable> ultimo_item) {
  auto v = std::make_unique<Viagem>();
  v->SetIdentificador("V-2026-1");
  v->SetEstimativaInicio(Date());
  v->SetPlaca("IAB1C23");
  // Given as text so that the trailing zero can be checked: the message must carry 1830.40, not
  // 1830.4.
  v->SetPeso(Dec("1830.40"));
  v->SetQtdCaixas(96);
  // The given item lands in the second delivery's second invoice, the last place of the whole
  // trip. A test that passes a bad one there makes the writer go through everything else first.
  v->SetEntregas(net::SoapValues(NovaEntrega(1, NovoItem(2)), NovaEntrega(2, std::move(ultimo_item))));
  return v;
}

// Adds a live peer to the registries. Answers must run before Invoke or Log, since `call` is null
// until then and both go straight through it.
class RavexPeer : public RavexNoFio {
 protected:
  void Answers(const std::string& table) {
    // A second call replaces the client along with its peer, which lets one test go through
    // several answer tables.
    call = std::make_unique<PeerClient>(registries, SiviraFullWebServiceSoap::Info(), kNs, table);
  }
  SoapValue Invoke(const char* operation, std::vector<SoapValue> args) { return call->Invoke(operation, std::move(args)); }
  std::string Log() const { return call->peer.Log(); }
  std::string Action(const char* operation) const { return "SOAPAction: \"" + kNs + "/" + operation + "\""; }
  std::unique_ptr<PeerClient> call;
};

TEST_F(RavexPeer, ImportarViagemSendsTheWholeTripAndReadsItsReturn) {
  // The table names the operation, then lists the answer's elements, each with its level, name,
  // namespace and, where it has one, its value. A higher level nests an element in the one before
  // it, so the three members here sit inside the result.
  Answers("answer ImportarViagem\n" + A(0, "ImportarViagemResult", kNs) + A(1, "Id", kNs, "= 4711") +
          A(1, "Mensagem", kNs, "= Viagem importada") + A(1, "Identificador", kNs, "= V-2026-1"));
  auto r = Take<Retorno2>(Invoke("ImportarViagem", net::SoapValues(SoapValue("usuario"), SoapValue("segredo"),
                                                                    Own(NovaViagem(NovoItem(2))))));
  const std::string log = Log();
  EXPECT_EQ(log.substr(0, log.find('\n')), Action("ImportarViagem"));
  EXPECT_EQ(AtDepth(log, 0), (std::vector<std::string>{"ImportarViagem"}));
  // Level 0 is the operation's own element and level 1 its arguments, which are named by the
  // binding: the call passes values only, in order. Level 2 below is the trip's members: the 18
  // required ones plus Identificador, Placa and Entregas, 21 in all.
  EXPECT_EQ(AtDepth(log, 1), (std::vector<std::string>{"Login", "Senha", "Viagem"}));
  // The trip's required members in schema order among the ones set.
  EXPECT_EQ(AtDepth(log, 2),
            (std::vector<std::string>{"Identificador", "EstimativaInicio", "EstimativaFim", "IdCliente",
                                      "IdEmbarcador", "IdUnidade", "IdCooperativa", "IdTransportadora",
                                      "TemperaturaMinima", "TemperaturaMaxima", "Placa", "Peso", "Valor", "Cubagem",
                                      "ViagemPrioritaria", "Entregas", "QtdCaixas", "PossuiOrdemEspecial",
                                      "InicioCarregamento", "FimCarregamento", "InicioPreFrio"}));
  // The three arrays without item name: their items take the default name.
  EXPECT_EQ(AtDepth(log, 3), Times(2, "item"));
  // Arrays and members take turns on the way down: deliveries at level 3, their members at 4,
  // invoices at 5, their members at 6, items at 7. Two at each step gives 2, then 2 x 2 = 4, then
  // 2 x 2 x 2 = 8.
  EXPECT_EQ(AtDepth(log, 5), Times(4, "item"));
  EXPECT_EQ(AtDepth(log, 7), Times(8, "item"));
  EXPECT_EQ(Count(log, "      item {" + kNs + "}"), 2u);
  EXPECT_EQ(Count(log, "        NotasFiscais {" + kNs + "}"), 2u);
  EXPECT_EQ(Count(log, "            Itens {" + kNs + "}"), 4u);
  // Sixteen blanks are level 8, the members of an item, so the Sequencia of deliveries (level 4)
  // and of invoices (level 6) is not counted. Each of the four invoices has one item with sequence
  // 2.
  EXPECT_EQ(Count(log, "                Sequencia {" + kNs + "} \"2\""), 4u);
  EXPECT_EQ(Count(log, "                Quantidade {" + kNs + "} \"12.5\""), 8u);
  EXPECT_EQ(Count(log, "    Peso {" + kNs + "} \"1830.40\""), 1u);
  EXPECT_EQ(Count(log, "    EstimativaInicio {" + kNs + "} \"2026-03-04T05:06:07.000\""), 1u);
  // NovaViagem never sets Valor, yet the member is required, so it goes out as nil instead of
  // being left out.
  EXPECT_EQ(Count(log, "    Valor {" + kNs + "} nil"), 1u);
  // Read with no return name registered: the answer's first part.
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Id(), 4711);
  EXPECT_EQ(r->Mensagem(), "Viagem importada");
  EXPECT_EQ(r->Identificador(), "V-2026-1");
}

TEST_F(RavexPeer, AnItemSequenceThatIsNoByteIsRefusedAndNothingIsSent) {
  // A good answer stands ready, so if the value were let through the call could succeed and reach
  // the ADD_FAILURE below, rather than fail for some other reason.
  Answers("answer ImportarViagem\n" + A(0, "ImportarViagemResult", kNs) + A(1, "Id", kNs, "= 1"));
  auto item = std::make_unique<ravex::Item>();
  // Set by name, the member keeps the int32 as given. Passed as a uint8_t, 300 would already have
  // become 300 - 256 = 44 and there would be nothing left to refuse.
  item->Set("Sequencia", SoapValue(int32_t{300}));
  try {
    Invoke("ImportarViagem",
           net::SoapValues(SoapValue("usuario"), SoapValue("segredo"), Own(NovaViagem(std::move(item)))));
    ADD_FAILURE() << "sent";
  } catch (const net::SoapConvertError& e) {
    EXPECT_EQ(e.Message(), "300 is out of the range of unsignedByte (element Sequencia)");
  }
  // The bad item is the last one in the trip, so all that precedes it was fit to write. The empty
  // log shows that the message is completed before anything goes to the peer, with no half of it
  // sent.
  EXPECT_EQ(Log(), "");
}

TEST_F(RavexPeer, RetornarAnomaliasReadsTwoAnomaliesWithTheirItems) {
  // The anomalies stand directly under the result, each starting at a new level 1 entry, and their
  // items start at level 3. The first carries two items and the second one, so an item attached to
  // the wrong parent changes the counts.
  Answers("answer RetornarAnomalias\n" + A(0, "RetornarAnomaliasResult", kNs) + A(1, "Anomalia", kNs) +
          A(2, "TipoRetorno", kNs, "= 1") + A(2, "Motivo", kNs, "= Avaria") + A(2, "IdViagem", kNs, "= 88") +
          A(2, "DevolucaoContabil", kNs, "= true") + A(2, "ItensDevolvidos", kNs) + A(3, "ItemAnomalia", kNs) +
          A(4, "Codigo", kNs, "= 100") + A(4, "QtdeDevolvida", kNs, "= 2.5") +
          A(4, "PesoBrutoDevolvido", kNs, "nil") + A(4, "IdSetor", kNs, "= 4") + A(3, "ItemAnomalia", kNs) +
          A(4, "Codigo", kNs, "= 200") + A(1, "Anomalia", kNs) + A(2, "TipoRetorno", kNs, "= 2") +
          A(2, "SerieNF", kNs, "= 1") + A(2, "ItensDevolvidos", kNs) + A(3, "ItemAnomalia", kNs) +
          A(4, "Codigo", kNs, "= 300"));
  SoapValue r = Invoke("RetornarAnomalias",
                       net::SoapValues(SoapValue("usuario"), SoapValue("segredo"), SoapValue("12345678000190"),
                                       SoapValue(true), SoapValue(false), SoapValue(int32_t{24})));
  // The whole log is compared, which also rules out extra elements. The six values must come out
  // under the right names in order, the booleans as "true" and "false".
  EXPECT_EQ(Log(), Action("RetornarAnomalias") + "\n"
                   "RetornarAnomalias {" + kNs + "}\n"
                   "  Login {" + kNs + "} \"usuario\"\n"
                   "  Senha {" + kNs + "} \"segredo\"\n"
                   "  CNPJEmissor {" + kNs + "} \"12345678000190\"\n"
                   "  viagemFechadas {" + kNs + "} \"true\"\n"
                   "  viagensCanceladas {" + kNs + "} \"false\"\n"
                   "  periodoHoras {" + kNs + "} \"24\"\n");
  // The records are moved out of `r`, and the vector owns them from here on. The references and
  // item pointers below are good only while it lives.
  std::vector<std::unique_ptr<Anomalia>> anomalias = net::TakeRecords<Anomalia>(std::move(r));
  ASSERT_EQ(anomalias.size(), 2u);
  const Anomalia& a = *anomalias[0];
  EXPECT_EQ(a.TipoRetorno(), 1);
  EXPECT_EQ(a.Motivo(), "Avaria");
  EXPECT_EQ(a.IdViagem(), 88);
  EXPECT_TRUE(a.DevolucaoContabil());
  // SerieNF is absent from the first anomaly and present in the second, so this flag tells a
  // member that never came from one that came with a value.
  EXPECT_FALSE(a.SerieNF_Specified());
  ASSERT_EQ(a.ItensDevolvidos().size(), 2u);
  // An array holds its items as base records, still owned by the anomaly. The cast gives null for
  // any other class, hence the ASSERT_NE checks before the pointers are used.
  auto* i1 = dynamic_cast<ItemAnomalia*>(a.ItensDevolvidos()[0].Record());
  auto* i2 = dynamic_cast<ItemAnomalia*>(a.ItensDevolvidos()[1].Record());
  ASSERT_NE(i1, nullptr);
  ASSERT_NE(i2, nullptr);
  EXPECT_EQ(i1->Codigo(), "100");
  ASSERT_NE(i1->QtdeDevolvida(), nullptr);
  EXPECT_EQ(i1->QtdeDevolvida()->Text(), "2.5");
  // A decimal that came as nil reads as null, and so does one that did not come at all, as
  // QtdeDevolvida of the second item below. Code reading these members must test the pointer
  // before calling Text().
  EXPECT_EQ(i1->PesoBrutoDevolvido(), nullptr);
  EXPECT_EQ(i1->IdSetor(), 4);
  EXPECT_EQ(i2->Codigo(), "200");
  EXPECT_EQ(i2->QtdeDevolvida(), nullptr);
  const Anomalia& b = *anomalias[1];
  EXPECT_EQ(b.TipoRetorno(), 2);
  EXPECT_EQ(b.SerieNF(), "1");
  ASSERT_EQ(b.ItensDevolvidos().size(), 1u);
  EXPECT_EQ(dynamic_cast<ItemAnomalia*>(b.ItensDevolvidos()[0].Record())->Codigo(), "300");
}

// The data set of an edited schedule: its schema element, whatever the
// namespace it came in, is the root of a document that outlives the result.
TEST_F(RavexPeer, SgrEditarProgramacaoAnswersADataSetWhoseDocumentIsTheSchema) {
  // Inside the data set the elements leave the service's namespace: the schema is in XML Schema's,
  // the diffgram in its own, and NewDataSet in none. The reader must still find the schema and
  // leave its sibling out.
  Answers("answer sgrEditarProgramacao\n" + A(0, "sgrEditarProgramacaoResult", kNs) +
          A(1, "ReturnID", kNs, "= 0") + A(1, "ReturnDescription", kNs, "= Programação alterada") +
          A(1, "ReturnDataset", kNs) + A(2, "schema", kXs) + A(3, "element", kXs) + A(4, "complexType", kXs) +
          A(5, "sequence", kXs) + A(2, "diffgram", "urn:schemas-microsoft-com:xml-diffgram-v1") +
          A(3, "NewDataSet", ""));
  // Only the number, the start of loading and the recipients are set. The other three members
  // expected at level 2 are written although nothing set them, and so are two of the recipient's
  // three at level 4.
  auto agenda = std::make_unique<programacao>();
  agenda->SetnrProgramacao("P-1");
  agenda->SetdtPrevIniCarreg(Date());
  auto destino = std::make_unique<DestinatarioProgramacao>();
  destino->SetdsCliDestino("Mercado Central");
  agenda->Setdestinatarios(net::SoapValues(Own(std::move(destino))));
  auto r = Take<sgrEditarProgramacaoResult>(
      Invoke("sgrEditarProgramacao", net::SoapValues(SoapValue("usuario"), SoapValue("segredo"),
                                                     SoapValue("12345678000190"), SoapValue(int32_t{7}),
                                                     Own(std::move(agenda)))));
  const std::string log = Log();
  EXPECT_EQ(log.substr(0, log.find('\n')), Action("sgrEditarProgramacao"));
  EXPECT_EQ(AtDepth(log, 1), (std::vector<std::string>{"Login", "Senha", "CNPJUnidade", "IdUnidade", "programacao"}));
  EXPECT_EQ(AtDepth(log, 2), (std::vector<std::string>{"nrProgramacao", "vlPeso", "dtPrevIniCarreg",
                                                       "dtPrevFimCarreg", "dtConfirmacao", "destinatarios"}));
  // This array has an item name of its own, unlike the trip's arrays, whose items go as "item".
  EXPECT_EQ(AtDepth(log, 3), (std::vector<std::string>{"DestinatarioProgramacao"}));
  EXPECT_EQ(AtDepth(log, 4), (std::vector<std::string>{"dsCliDestino", "dtPrevChegada", "vlProdutoDestinatario"}));
  EXPECT_EQ(Count(log, "        vlProdutoDestinatario {" + kNs + "} nil"), 1u);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ReturnID(), 0);
  EXPECT_EQ(r->ReturnDescription(), "Programação alterada");
  ReturnDataset2* dataset = r->ReturnDataset();
  ASSERT_NE(dataset, nullptr);
  // A copy of the shared holder, not of the document: it makes the test an owner beside the data
  // set, while `dataset` itself is only borrowed from `r` and dangles once that is reset.
  const net::XmlDocument schema = dataset->schema();
  ASSERT_NE(schema, nullptr);
  const pugi::xml_node root = schema->document_element();
  EXPECT_EQ(Local(root.name()), "schema");
  const std::string name = root.name();
  const size_t colon = name.find(':');
  // The prefix is the peer's choice, so the declaration is looked up from the name as it came:
  // "xs:schema" leads to "xmlns:xs", a bare "schema" to "xmlns". Finding it on the root shows that
  // the document resolves its own prefix without the envelope it was cut from.
  const std::string xmlns = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
  EXPECT_STREQ(root.attribute(xmlns.c_str()).value(), kXs);
  EXPECT_EQ(Local(root.first_child().name()), "element");
  EXPECT_EQ(Local(root.first_child().first_child().first_child().name()), "sequence");
  // Nothing follows the root, so the diffgram that came after the schema in the answer was not
  // copied along.
  EXPECT_EQ(root.next_sibling(), pugi::xml_node());
  // The document held here stays whole when the result goes.
  r.reset();
  // The test is now the only owner, so the result gave up its share. The read below goes through a
  // document whose first holder no longer exists.
  EXPECT_EQ(schema.use_count(), 1);
  EXPECT_EQ(Local(schema->document_element().first_child().name()), "element");
}

TEST_F(RavexPeer, RetornarStatusVeiculoReadsTheVehiclesStatus) {
  Answers("answer RetornarStatusVeiculo\n" + A(0, "RetornarStatusVeiculoResult", kNs) +
          A(1, "Placa", kNs, "= IAB1C23") + A(1, "Status", kNs, "= Em viagem") + A(1, "CodigoStatus", kNs, "= 3"));
  // A single record comes back here, not an array, so Take is enough where the anomalies needed
  // TakeRecords.
  auto r = Take<StatusVeiculo2>(
      Invoke("RetornarStatusVeiculo", net::SoapValues(SoapValue("usuario"), SoapValue("segredo"), SoapValue("IAB1C23"))));
  EXPECT_EQ(Log(), Action("RetornarStatusVeiculo") + "\n"
                   "RetornarStatusVeiculo {" + kNs + "}\n"
                   "  Login {" + kNs + "} \"usuario\"\n"
                   "  Senha {" + kNs + "} \"segredo\"\n"
                   "  Placa {" + kNs + "} \"IAB1C23\"\n");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Placa(), "IAB1C23");
  EXPECT_EQ(r->Status(), "Em viagem");
  EXPECT_EQ(r->CodigoStatus(), 3);
}

// A value that does not fit its type, or a fault: an error naming the value,
// the type and the operation, and no result.
TEST_F(RavexPeer, ABadAnswerIsAnErrorNamingTheValueTheTypeAndTheOperation) {
  struct Case {
    const char* name;
    std::string table;
    std::string message;
  };
  // Each bad value follows a good member in the same record, so the expected path must point at
  // the very element that failed, not just at the record.
  const std::string nota = A(0, "RetornarNFsEntreguesResult", kNs) + A(1, "NotaEntregue", kNs) +
                           A(2, "Identificador", kNs, "= V-1");
  // The first two cases fail while the answer is read, and their message gives the path from the
  // response element down. The third is a fault from the peer, of which only the text becomes the
  // message, without its code.
  const Case cases[] = {
      {"no date-time", "answer RetornarNFsEntregues\n" + nota + A(2, "InicioEntrega", kNs, "= ontem"),
       "the answer to RetornarNFsEntregues cannot be read: \"ontem\" is not a date and time (element "
       "RetornarNFsEntreguesResponse/RetornarNFsEntreguesResult/NotaEntregue/InicioEntrega)"},
      {"no integer", "answer RetornarNFsEntregues\n" + nota + A(2, "Serie", kNs, "= 1A"),
       "the answer to RetornarNFsEntregues cannot be read: \"1A\" is not an integer (element "
       "RetornarNFsEntreguesResponse/RetornarNFsEntreguesResult/NotaEntregue/Serie)"},
      {"a fault", "fault RetornarNFsEntregues\tsoap:Server\tLogin inválido", "Login inválido"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answers(c.table);
    // Set beforehand so that the check after the catch means something: the assignment takes place
    // only if Invoke returns, so the old text still there shows that no partial result came out.
    SoapValue result("untouched");
    try {
      result = Invoke("RetornarNFsEntregues", net::SoapValues(SoapValue("usuario"), SoapValue("segredo"),
                                                              SoapValue("12345678000190"), SoapValue(true),
                                                              SoapValue(int32_t{48})));
      ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(result.String(), "untouched");
  }
}

}  // namespace fio
}  // namespace services::partners::ravex
