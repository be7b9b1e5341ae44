// What the load contract's tests share: the namespaces they register it
// under, the reading of the registries' journal and of written elements, and
// an operation that carries one record out and back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/soap_contract.h"
#include "platform/net/soap_message.h"
#include "platform/net/soap_registry.h"
#include "platform/net/soap_test_contract.h"
#include "platform/net/soap_types.h"

namespace services::freight::ensaio {

inline const std::string kServico = "http://servico.teste.invalid/";
inline const net::SoapSettings kSettings{{"contract-base", "http://contratos.teste.invalid"},
                                         {"arrays-base", "http://arranjos.teste.invalid"},
                                         {"rest-customer", "ClienteT"},
                                         {"service-ns", kServico}};
inline const std::string kArrays = "http://arranjos.teste.invalid/2003/10/Serialization/Arrays";
inline std::string Ns(const std::string& dotted) { return "http://contratos.teste.invalid/2004/07/" + dotted; }

inline std::unique_ptr<net::Decimal> Dec(const char* text) { return std::make_unique<net::Decimal>(text); }
inline std::unique_ptr<net::XsDateTime> Date() {
  return std::make_unique<net::XsDateTime>(net::XsDateTime::Parse("2026-03-04T05:06:07"));
}

// A journal line's call: "RegisterXSClass(Pedido7, ..." gives "RegisterXSClass".
inline std::string Call(const std::string& line) { return line.substr(0, line.find('(')); }
// Its n-th argument (from 0) as written there: 0 gives "Pedido7".
inline std::string Argument(const std::string& line, size_t n) {
  size_t at = line.find('(') + 1;
  for (size_t i = 0; i < n; ++i) at = line.find(", ", at) + 2;
  return line.substr(at, line.find_first_of(",)", at) - at);
}
inline std::string Subject(const std::string& line) { return Argument(line, 0); }

// What the registrations of an interface say of one parameter, as a rule
// says: registered or not, and then its flags, namespace and item name.
struct ParamRow {
  const char* rule;
  const char* operation;
  const char* param;
  bool registered;
  unsigned flags;
  std::string ns;
  const char* item;
};
inline void ExpectParamRow(const net::InterfaceEntry& entry, const ParamRow& row) {
  SCOPED_TRACE(std::string(row.rule) + ": " + row.operation + "." + row.param);
  const net::MethodEntry* m = entry.Method(row.operation);
  ASSERT_NE(m, nullptr);
  auto it = m->params.find(row.param);
  ASSERT_EQ(it != m->params.end(), row.registered);
  if (!row.registered) return;
  EXPECT_EQ(it->second.flags, row.flags);
  EXPECT_EQ(it->second.namespace_uri, row.ns);
  EXPECT_EQ(it->second.array_item_name, row.item);
}

// Every operation of `iface` registered with flags 5 and its return element
// "<operation>Result", nillable (flags 4) in `result_ns`.
inline void ExpectOperationsReturnTheirResult(const net::InterfaceEntry& entry, const net::SoapInterface& iface,
                                              const std::string& result_ns) {
  for (const net::SoapMethod& method : iface.methods) {
    SCOPED_TRACE(method.name);
    const net::MethodEntry* m = entry.Method(method.name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->flags, 5u);
    EXPECT_EQ(m->return_name, method.name + "Result");
    auto result = m->params.find(method.name + "Result");
    ASSERT_NE(result, m->params.end());
    EXPECT_EQ(result->second.flags, 4u);
    EXPECT_EQ(result->second.namespace_uri, result_ns);
  }
}

// A written element's children by local name.
inline std::string Local(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}
inline std::vector<std::string> Children(pugi::xml_node n) {
  std::vector<std::string> names;
  for (pugi::xml_node c : n.children()) names.push_back(Local(c.name()));
  return names;
}
inline pugi::xml_node Child(pugi::xml_node n, const std::string& local) {
  for (pugi::xml_node c : n.children())
    if (Local(c.name()) == local) return c;
  return {};
}
inline bool IsNil(pugi::xml_node n) { return std::string(n.attribute("xsi:nil").value()) == "true"; }

// One document-style operation that carries a record of `type` out and back.
class Carrier {
 public:
  Carrier(net::SoapRegistries& registries, const net::SoapClass& type, const std::string& ns)
      : registries_(registries),
        iface_("ITeste", {net::SoapMethod{"Envia", {net::SoapParam{"registro", &type}}, &type}}) {
    registries.RegisterInterface(iface_, "urn:teste", "utf-8");
    registries.RegisterInvokeOptions(iface_, net::InvokeOptions::Document);
    registries.RegisterMethodInfo(iface_, "Envia", 5, "[ReturnName=\"EnviaResult\"]");
    registries.RegisterParamInfo(iface_, "Envia", "registro", 4, "[Namespace=\"" + ns + "\"]");
    registries.RegisterParamInfo(iface_, "Envia", "EnviaResult", 4, "[Namespace=\"" + ns + "\"]");
  }

  // The record's element in the request, its children named without prefixes.
  pugi::xml_node Write(std::unique_ptr<net::Remotable> record) {
    text_ = net::WriteRequest(registries_, iface_, "Envia", net::SoapValues(net::SoapValue(std::move(record))));
    EXPECT_TRUE(doc_.load_string(text_.c_str())) << text_;
    return doc_.document_element().first_child().first_child().first_child();
  }

  // The last request read back as the operation's answer.
  net::SoapValue ReadBack() {
    std::vector<net::SoapValue> io(1);
    return net::ReadResponse(registries_, iface_, "Envia", net::testing::AnswerOf(text_, "Envia", "EnviaResult"), io);
  }

  const std::string& Text() const { return text_; }

 private:
  net::SoapRegistries& registries_;
  net::SoapInterface iface_;
  std::string text_;
  pugi::xml_document doc_;
};

}  // namespace services::freight::ensaio
