/*
 * Checks the writing of requests and the reading of answers against a small test contract, with
 * each fixture test working on registries of its own. Requests are checked as text or through a
 * separate XML parser, so a mistake shared by writer and reader can't hide. Answers are either a
 * request turned into a response or hand-written envelopes; they go through ReadResponse, which
 * returns the result and puts the var and out parameters into the vector passed to it. The last
 * test leaves messages aside and checks the decimal and date-time values alone.
 */
#include "platform/net/soap_message.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "platform/net/soap_test_contract.h"

namespace net {
namespace {

using namespace net::testing;

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: an empty text is found everywhere and the loop would not end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// googletest builds a new fixture object for each test, so types registered inside one test don't
// reach the next.
class SoapMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestContract(registries); }

  // A null `peso` leaves the member never set, which is not the same as set to nil: the first is
  // left out of the message, the second is sent as xsi:nil.
  std::unique_ptr<Remotable> Item(int32_t codigo, const char* peso) {
    auto item = Item1().Create();
    item->Set("Codigo", codigo);
    if (peso) item->Set("Peso", Decimal(peso));
    return item;
  }

  SoapRegistries registries;
};

// Writes a record with a value of each kind, checks the elements, then renames the operation's
// element so that the same text can be read back as an answer.
TEST_F(SoapMessageTest, ADocumentLiteralRecordComesBackAsItWasWritten) {
  auto pedido = Pedido1().Create();
  pedido->Set("Empresa", int32_t{3});
  // Accented letters check the UTF-8 path; the ampersand and angle brackets must be escaped in the
  // request and come back unescaped.
  pedido->Set("Cliente", std::string("Açougue São João & Filhos <ltda>"));
  pedido->Set("Emissao", XsDateTime::Parse("2024-03-01T08:30:15.250-03:00"));
  SoapArrayValue itens;
  itens.emplace_back(Item(1, "12.3400"));
  itens.emplace_back(Item(2, nullptr));
  pedido->Set("Itens", std::move(itens));
  pedido->Set("Observacoes", SoapValues(SoapValue("primeira"), SoapValue("segunda")));
  pedido->Set("Origem", SoapValue());  // set to nil
  // This is 2^53 + 1, which a double cannot hold: a conversion through one would come back as
  // 9007199254740992.
  pedido->Set("Sequencia", int64_t{9007199254740993});
  pedido->Set("Situacao", int32_t{1});
  pedido->Set("Total", Decimal("-0.10"));
  pedido->Set("Urgente", true);

  std::vector<SoapValue> args;
  args.emplace_back(std::move(pedido));
  const std::string request = WriteRequest(registries, IPedidos(), "Grava", args);

  // What the wire carries.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(request.c_str()));
  // Envelope, then its body, then the operation: the request has no header element before the
  // body.
  pugi::xml_node op = doc.document_element().first_child().first_child();
  EXPECT_STREQ(op.name(), "NS1:Grava");
  // Literal parts carry no encoding style; the rpc request further down must have one.
  EXPECT_EQ(request.find("encodingStyle"), std::string::npos);
  const pugi::xml_node p = op.first_child();
  EXPECT_STREQ(p.name(), "NS2:pedido");  // the namespace of the parameter's registration
  EXPECT_STREQ(doc.document_element().attribute("xmlns:NS2").value(), "urn:teste-pedidos-dados");
  // The base's member in the base's namespace.
  EXPECT_STREQ(doc.document_element().attribute("xmlns:NS3").value(), "urn:teste-base");
  std::vector<std::string> names;
  for (pugi::xml_node c : p.children()) names.emplace_back(c.name());
  // Ten members give eleven elements: the inherited one comes first, and the unbounded Observacoes
  // repeats its two items directly under the external name, with no wrapper. Sequencia has no
  // prefix because it is unqualified.
  EXPECT_EQ(names, (std::vector<std::string>{"NS3:Empresa", "NS1:Cliente", "NS1:Emissao", "NS1:Itens", "NS1:Observacao",
                                             "NS1:Observacao", "NS1:Origem", "Sequencia", "NS1:Situacao", "NS1:Total",
                                             "NS1:Urgente"}));
  // Items in the namespace of their array type.
  EXPECT_STREQ(p.child("NS1:Itens").first_child().name(), "NS1:ItemPedido");
  EXPECT_STREQ(p.child("NS1:Origem").attribute("xsi:nil").value(), "true");
  // The enumeration is held as the number 1 and travels as the external name of that value;
  // reading turns it back into 1.
  EXPECT_STREQ(p.child("NS1:Situacao").text().get(), "FECHADO");
  EXPECT_STREQ(p.child("NS1:Emissao").text().get(), "2024-03-01T08:30:15.250-03:00");
  // The second item's weight was never set: left out, not nil.
  EXPECT_FALSE(p.child("NS1:Itens").last_child().child("NS1:Peso"));
  EXPECT_NE(request.find("Açougue São João &amp; Filhos &lt;ltda&gt;"), std::string::npos);

  // Read back as an answer.
  std::vector<SoapValue> out(1);
  // The first pattern catches the closing tag and an opening tag without attributes, the second an
  // opening tag with attributes. The inner replacement leaves no "<NS1:Grava " with a space
  // behind, so the two can't apply to the same tag. The wrapper's only child is then the record
  // sent, and it comes back as the result.
  SoapValue result = ReadResponse(
      registries, IPedidos(), "Grava",
      Replace(Replace(request, "NS1:Grava>", "NS1:GravaResponse>"), "<NS1:Grava ", "<NS1:GravaResponse "), out);
  ASSERT_NE(result.Record(), nullptr);
  const Remotable& r = *result.Record();
  // Classes are compared by address: the reader must build the record from the same descriptor,
  // not from one that looks alike.
  EXPECT_EQ(&r.Class(), &Pedido1());
  EXPECT_EQ(r.Get("Empresa").Integer(), 3);
  EXPECT_EQ(r.Get("Cliente").String(), "Açougue São João & Filhos <ltda>");
  EXPECT_EQ(r.Get("Emissao").AsDateTime(), XsDateTime::Parse("2024-03-01T08:30:15.250-03:00"));
  const SoapArrayValue& lidos = r.Get("Itens").Array();
  ASSERT_EQ(lidos.size(), 2u);
  // Compared as text, since the trailing zeros of 12.3400 must survive.
  EXPECT_EQ(lidos[0].Record()->Get("Peso").AsDecimal().Text(), "12.3400");
  EXPECT_FALSE(lidos[1].Record()->IsSet(static_cast<size_t>(Item1().IndexOf("Peso"))));
  ASSERT_EQ(r.Get("Observacoes").Array().size(), 2u);
  EXPECT_EQ(r.Get("Observacoes").Array()[1].String(), "segunda");
  // Nil comes back as set but null, while the missing Peso above comes back as not set.
  EXPECT_TRUE(r.IsSet(static_cast<size_t>(Pedido1().IndexOf("Origem"))));
  EXPECT_TRUE(r.Get("Origem").IsNull());
  EXPECT_EQ(r.Get("Sequencia").Int64(), 9007199254740993);
  EXPECT_EQ(r.Get("Situacao").Integer(), 1);
  EXPECT_EQ(r.Get("Total").AsDecimal(), Decimal("-0.10"));
  EXPECT_TRUE(r.Get("Urgente").Boolean());
}

TEST_F(SoapMessageTest, OptionalMembersNeverSetAreLeftOutAndRequiredOnesAreAlwaysSent) {
  std::vector<SoapValue> args;
  args.emplace_back(Pedido1().Create());
  const std::string request = WriteRequest(registries, IPedidos(), "Grava", args);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(request.c_str()));
  pugi::xml_node p = doc.document_element().first_child().first_child().first_child();
  std::vector<std::string> names;
  for (pugi::xml_node c : p.children()) names.emplace_back(c.name());
  // No setter ran, so the optional members vanish and only the required Urgente remains.
  EXPECT_EQ(names, std::vector<std::string>{"NS1:Urgente"});
}

// One rpc request, then one answer in three encodings that must all give the same two records and
// the same page number.
TEST_F(SoapMessageTest, AnRpcCallIsEncodedWithTypesAndItsEncodedArrayAnswerIsRead) {
  std::vector<SoapValue> args = SoapValues(SoapValue("carne"), SoapValue(int32_t{2}));
  const std::string request = WriteRequest(registries, IItens(), "Lista", args);
  EXPECT_NE(request.find("<NS1:Lista><filtro xsi:type=\"xsd:string\">carne</filtro>"
                         "<pagina xsi:type=\"xsd:int\">2</pagina></NS1:Lista>"),
            std::string::npos)
      << request;
  EXPECT_NE(request.find("SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\""), std::string::npos);

  // Registered after the request was written, so only the reading of the answers below can depend
  // on these calls.
  registries.RegisterXSClass(Item1(), "urn:teste-itens", "Item1");
  registries.RegisterXSInfo(ArrayOfItem(), "urn:teste-itens", "ArrayOfItem");
  struct Case {
    const char* name;
    std::string answer;
  };
  // The second case puts the var parameter before a result whose name is unknown, so position
  // alone can't find the result. In the third the records lie beside the response element in the
  // body and are reached through href and id.
  const Case cases[] = {
      {"items typed",
       "<m:ListaResponse xmlns:m=\"urn:teste-itens\"><return xsi:type=\"enc:Array\" enc:arrayType=\"m:Item1[2]\">"
       "<item xsi:type=\"m:Item1\"><Codigo xsi:type=\"xsd:int\">7</Codigo><Peso "
       "xsi:type=\"xsd:decimal\">1.5</Peso></item>"
       "<item xsi:type=\"m:Item1\"><Codigo xsi:type=\"xsd:int\">8</Codigo></item></return>"
       "<pagina xsi:type=\"xsd:int\">3</pagina></m:ListaResponse>"},
      {"items without a type, result under another name",
       "<m:ListaResponse xmlns:m=\"urn:teste-itens\"><pagina>3</pagina><s-gensym3>"
       "<item><Codigo>7</Codigo><Peso>1.5</Peso></item><item><Codigo>8</Codigo></item></s-gensym3></m:ListaResponse>"},
      {"items by reference",
       "<m:ListaResponse xmlns:m=\"urn:teste-itens\"><return enc:arrayType=\"m:Item1[2]\"><item href=\"#a\"/>"
       "<item href=\"#b\"/></return><pagina>3</pagina></m:ListaResponse>"
       "<multiRef id=\"a\"><Codigo>7</Codigo><Peso>1.5</Peso></multiRef><multiRef "
       "id=\"b\"><Codigo>8</Codigo></multiRef>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled anew for each case: the page starts at 2, so the 3 expected below can only come from
    // this answer and not from the one before.
    std::vector<SoapValue> io = SoapValues(SoapValue("carne"), SoapValue(int32_t{2}));
    SoapValue result = ReadResponse(registries, IItens(), "Lista", TestEnvelope(c.answer), io);
    auto itens = TakeRecords<Remotable>(std::move(result));
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0]->Get("Codigo").Integer(), 7);
    EXPECT_EQ(itens[0]->Get("Peso").AsDecimal().Text(), "1.5");
    EXPECT_EQ(itens[1]->Get("Codigo").Integer(), 8);
    EXPECT_EQ(io[1].Integer(), 3);  // the var parameter
  }
}

// Runs each bad answer through the same operation and checks both the kind of error and its text.
TEST_F(SoapMessageTest, UnreadableAnswersAndFaultsBecomeErrors) {
  struct Case {
    const char* name;
    std::string answer;
    std::string message;  // part of the error's text
    bool fault;
  };
  const Case cases[] = {
      {"fault",
       TestEnvelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>CEP inválido</faultstring>"
                    "<detail><x>1</x></detail></soap:Fault>"),
       "CEP inválido", true},
      {"not XML", "<html><body>Bad gateway", "the answer is not XML", false},
      {"plain text", "Service Unavailable", "the answer is not XML", false},
      {"not an envelope", "<Envelope><Body/></Envelope>", "not a SOAP envelope", false},
      {"no body", "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", "no body", false},
      {"empty body", TestEnvelope(""), "empty body", false},
      {"a number that is none",
       TestEnvelope("<m:ContaResponse xmlns:m=\"urn:teste-pedidos\"><m:return>x1</m:return></m:ContaResponse>"),
       "cannot be read: \"x1\" is not a number", false},
      {"document type declaration",
       "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<soap:Envelope "
       "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>&x;</soap:Body></soap:Envelope>",
       "document type declaration", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SoapValue> io = SoapValues(SoapValue("c"), SoapValue());
    // SoapFault and SoapError are siblings, so neither handler can take the other's exception; the
    // flag checked in each then catches an answer reported as the wrong kind. Any other exception
    // leaves the test and fails it.
    try {
      ReadResponse(registries, IPedidos(), "Conta", c.answer, io);
      ADD_FAILURE() << "no error";
    } catch (const SoapFault& f) {
      EXPECT_TRUE(c.fault);
      // A fault's message must match whole; for the other errors the expected text need only occur
      // in it.
      EXPECT_EQ(f.Message(), c.message);
      EXPECT_EQ(f.Code(), "soap:Server");
      // The detail is the markup inside the detail element, without that element itself.
      EXPECT_EQ(f.Detail(), "<x>1</x>");
    } catch (const SoapError& e) {
      EXPECT_FALSE(c.fault);
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}

TEST_F(SoapMessageTest, OutParametersAndUnqualifiedPartsOfADocumentCall) {
  std::vector<SoapValue> args = SoapValues(SoapValue("Frigorífico"), SoapValue());
  const std::string request = WriteRequest(registries, IPedidos(), "Conta", args);
  // The out parameter is not sent, so the wrapper holds only the unqualified cliente.
  EXPECT_NE(request.find("<NS1:Conta><cliente>Frigorífico</cliente></NS1:Conta>"), std::string::npos) << request;
  SoapValue total = ReadResponse(
      registries, IPedidos(), "Conta",
      TestEnvelope("<m:ContaResponse xmlns:m=\"urn:teste-pedidos\"><m:total>4</m:total><m:return>2.5E1</m:return>"
                   "</m:ContaResponse>"),
      args);
  // The local named total holds the return element, 2.5E1 read as 25; the element named total is
  // the out parameter and lands in args[1].
  EXPECT_DOUBLE_EQ(total.Double(), 25);
  EXPECT_EQ(args[1].Integer(), 4);
}

// No return name registered: a document answer's result is the wrapper's
// first child that is no out parameter, whatever its name.
TEST_F(SoapMessageTest, ADocumentAnswerWithoutReturnNameGivesItsFirstChildThatIsNoOutParameter) {
  std::vector<SoapValue> args = SoapValues(SoapValue("c"), SoapValue());
  SoapValue total = ReadResponse(
      registries, IPedidos(), "Conta",
      TestEnvelope("<m:ContaResponse xmlns:m=\"urn:teste-pedidos\"><m:total>4</m:total><m:ContaResult>7</m:ContaResult>"
                   "</m:ContaResponse>"),
      args);
  EXPECT_DOUBLE_EQ(total.Double(), 7);
  EXPECT_EQ(args[1].Integer(), 4);
  // A registered return name is looked up by that name alone.
  std::vector<SoapValue> io(1);
  SoapValue none = ReadResponse(
      registries, IPedidos(), "Grava",
      TestEnvelope("<m:GravaResponse xmlns:m=\"urn:teste-pedidos\"><m:outro>1</m:outro></m:GravaResponse>"), io);
  // An answer without the registered name gives a null result and no exception.
  EXPECT_EQ(none.Record(), nullptr);
}

TEST(SoapValues, DecimalsAndDateTimesKeepWhatTheyWere) {
  EXPECT_EQ(Decimal("+001.50").Text(), "001.50");
  // The double nearest to 2.005 lies slightly below it, so two places give 2.00 and not 2.01.
  EXPECT_EQ(Decimal::FromDouble(2.005, 2).Text(), "2.00");
  EXPECT_DOUBLE_EQ(Decimal("-12.25").ToDouble(), -12.25);
  // An exponent is refused here although a double result accepts one, as 2.5E1 above shows.
  for (const char* bad : {"", "-", "1.2.3", "1e5", " 1", "."}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Decimal{bad}, SoapConvertError);
  }
  struct Case {
    const char* text;
    const char* written;
  };
  // The fraction is written with three digits: .5 becomes .500 and .123456 becomes .123. The zone
  // stays as given, be it absent, Z or an offset.
  const Case cases[] = {{"2024-02-29T23:59:59", "2024-02-29T23:59:59.000"},
                        {"2024-03-01T08:00:00.5Z", "2024-03-01T08:00:00.500Z"},
                        {"2024-03-01T08:00:00.123456+05:30", "2024-03-01T08:00:00.123+05:30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(XsDateTime::Parse(c.text).Text(), c.written);
  }
  // The clock time is taken as written and the offset is not applied: 08:00 at -03:00 stays 8, not
  // 11.
  EXPECT_EQ(XsDateTime::Parse("2024-03-01T08:00:00-03:00").AsDateTime(), rtl::EncodeDateTime(2024, 3, 1, 8, 0, 0));
  // In turn: a 29 February outside a leap year, a missing time, an hour past 23, and an offset
  // without two-digit hours and minutes.
  for (const char* bad : {"2023-02-29T00:00:00", "2024-03-01", "2024-03-01T25:00:00", "2024-03-01T08:00:00+3"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(XsDateTime::Parse(bad), SoapConvertError);
  }
}

}  // namespace
}  // namespace net
