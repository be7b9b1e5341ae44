// An XML document member (a data set's schema), held by shared reference:
// read as a document of its own and written in its member's place (what a
// record does with it when it goes: soap_contract_test.cpp).
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "Ensaio3.h"
#include "platform/net/soap_message.h"
#include "platform/net/soap_test_contract.h"

namespace net {
namespace documento {

namespace en3 = net::testing::ensaio3;
using net::testing::TestEnvelope;

constexpr const char* kXs = "http://www.w3.org/2001/XMLSchema";
const std::string kMensagem = "http://arranjos.ensaio.invalid/Message";

XmlDocument Parse(const std::string& text) {
  auto doc = std::make_shared<pugi::xml_document>();
  EXPECT_TRUE(doc->load_string(text.c_str())) << text;
  return doc;
}

std::string Text(pugi::xml_node n) {
  struct Out : pugi::xml_writer {
    std::string s;
    void write(const void* data, size_t size) override { s.append(static_cast<const char*>(data), size); }
  } out;
  n.print(out, "", pugi::format_raw);
  return out.s;
}

class SoapDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { en3::RegistraEnsaio3(registries); }

  std::unique_ptr<en3::Conjunto> Consulta(const std::string& result) {
    std::vector<SoapValue> none;
    SoapValue r = ReadResponse(registries, en3::IEnsaio3::Info(), "Consulta",
                               TestEnvelope("<ConsultaResponse xmlns=\"http://servico.ensaio.invalid/\">"
                                            "<ConsultaResult xmlns:m=\"" + kMensagem + "\">" + result +
                                            "</ConsultaResult></ConsultaResponse>"),
                               none);
    std::unique_ptr<Remotable> record = r.TakeRecord();
    auto* typed = dynamic_cast<en3::Conjunto*>(record.get());
    if (!typed) return nullptr;
    record.release();
    return std::unique_ptr<en3::Conjunto>(typed);
  }

  // The Grava request's conjunto element.
  pugi::xml_node Grava(std::unique_ptr<en3::Conjunto> conjunto) {
    text = WriteRequest(registries, en3::IEnsaio3::Info(), "Grava", SoapValues(SoapValue(std::move(conjunto))));
    EXPECT_TRUE(written.load_string(text.c_str())) << text;
    return written.document_element().first_child().first_child().first_child();
  }

  SoapRegistries registries;
  std::string text;
  pugi::xml_document written;
};

// Found by its local name whatever its prefix or namespace, the element
// becomes the root of a document of its own, which keeps the namespaces it
// was declared under even when they stood on the envelope.
TEST_F(SoapDocumentTest, ReadingTakesTheMembersElementIntoADocumentOfItsOwn) {
  struct Case {
    const char* name;
    std::string schema;
    const char* root;
    const char* root_ns;  // the namespace its prefix resolves to in the new document
  };
  const Case cases[] = {
      {"the schema's prefix declared on the envelope",
       "<xsd:schema id=\"NewDataSet\"><xsd:element name=\"Table\"/></xsd:schema>", "xsd:schema", kXs},
      {"a default namespace of its own",
       "<schema xmlns=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\"><element name=\"Table\"/></schema>",
       "schema", kXs},
      {"the member's own namespace", "<m:schema id=\"NewDataSet\"><m:element name=\"Table\"/></m:schema>",
       "m:schema", "http://arranjos.ensaio.invalid/Message"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto conjunto = Consulta("<m:Nome>reservas</m:Nome>" + c.schema + "<m:Anexos><m:item/></m:Anexos>");
    ASSERT_NE(conjunto, nullptr);
    EXPECT_EQ(conjunto->Nome(), "reservas");
    EXPECT_EQ(conjunto->Anexos().size(), 1u);
    const XmlDocument& schema = conjunto->schema();
    ASSERT_NE(schema, nullptr);
    const pugi::xml_node root = schema->document_element();
    EXPECT_STREQ(root.name(), c.root);
    EXPECT_STREQ(root.attribute("id").value(), "NewDataSet");
    EXPECT_STREQ(root.first_child().attribute("name").value(), "Table");
    EXPECT_EQ(root.next_sibling(), pugi::xml_node());  // the document holds the element alone
    const std::string name = root.name();
    const size_t colon = name.find(':');
    const std::string declaration = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
    EXPECT_STREQ(root.attribute(declaration.c_str()).value(), c.root_ns);
  }
  // Nil, or not there: no document.
  auto nil = Consulta("<m:schema xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/>");
  ASSERT_NE(nil, nullptr);
  EXPECT_EQ(nil->schema(), nullptr);
  auto none = Consulta("<m:Nome>x</m:Nome>");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->schema(), nullptr);
}

// The document's root element stands where the member's element would; no
// document, no element; the unnamed array's items take the default name.
TEST_F(SoapDocumentTest, WritingPutsTheDocumentsRootInTheMembersPlace) {
  auto conjunto = std::make_unique<en3::Conjunto>();
  conjunto->SetNome("reservas");
  conjunto->Setschema(Parse("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\">"
                            "<xs:element name=\"Table\"/></xs:schema>"));
  conjunto->SetAnexos(SoapValues(std::make_unique<en3::Anexo2>(), std::make_unique<en3::Anexo2>()));
  pugi::xml_node e = Grava(std::move(conjunto));
  std::vector<std::string> children;
  for (pugi::xml_node c : e.children()) children.emplace_back(c.name());
  ASSERT_EQ(children.size(), 3u) << text;
  EXPECT_EQ(children[1], "xs:schema");
  EXPECT_EQ(Text(e.child("xs:schema")),
            "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\"><xs:element name=\"Table\"/>"
            "</xs:schema>");
  pugi::xml_node anexos = e.child(children[2].c_str());
  std::vector<std::string> items;
  for (pugi::xml_node c : anexos.children()) items.emplace_back(c.name());
  const std::string prefix = children[2].substr(0, children[2].find(':') + 1);
  EXPECT_EQ(items, (std::vector<std::string>{prefix + "item", prefix + "item"}));

  std::vector<std::string> without;
  for (pugi::xml_node c : Grava(std::make_unique<en3::Conjunto>()).children()) without.emplace_back(c.name());
  EXPECT_TRUE(without.empty()) << text;
}

TEST(SoapDocumentCounts, TheDocumentMemberIsCountedAsOwnedAndByReference) {
  const contract::Counts& c = en3::kEnsaio3Counts;
  EXPECT_EQ(c.by_type[contract::kXmlDocument], 1u);
  EXPECT_EQ(c.by_reference, 1u);
  EXPECT_EQ(c.required, 1u);
  EXPECT_EQ(c.owning_records, 1u);  // Conjunto: the document and the array's records
  EXPECT_EQ(c.external_names, 0u);  // the unnamed array registers no item name
  EXPECT_EQ(en3::Conjunto::Info().Members()[1].flags, kSoapByReference);
}

}  // namespace documento
}  // namespace net
