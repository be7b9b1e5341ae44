// A small contract for the SOAP layer's own tests: a document/literal
// interface over records with every kind of member, and an rpc one.
#pragma once

#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "platform/net/soap_registry.h"

namespace net::testing {

inline constexpr const char* kPedidoNs = "urn:teste-pedidos";
inline constexpr const char* kBaseNs = "urn:teste-base";

// An answer's envelope around `body`, with the prefixes soap, xsi, xsd and enc.
inline std::string TestEnvelope(const std::string& body) {
  // The body is pasted in as it stands, so the caller passes well-formed XML with its text already
  // escaped; it may use the four prefixes without declaring them.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soap:Body>" +
         body + "</soap:Body></soap:Envelope>";
}

// A document request read back as its answer: the operation's element
// renamed to "<operation>Response", its first part to `return_name`.
inline std::string AnswerOf(const std::string& request, const std::string& operation, const std::string& return_name) {
  pugi::xml_document doc;
  doc.load_string(request.c_str());
  // Steps from the envelope to its first child, taken as the body, and on to the operation's
  // element, so the request must have no header ahead of the body.
  pugi::xml_node op = doc.document_element().first_child().first_child();
  // Copied into a string because set_name below replaces the name that pugixml's pointer refers
  // to.
  const std::string name = op.name();
  // Keeps the colon: "ns1:Grava" gives "ns1:". Without a colon find returns npos, npos + 1 wraps
  // to 0 and the prefix is empty.
  const std::string prefix = name.substr(0, name.find(':') + 1);
  op.set_name((prefix + operation + "Response").c_str());
  op.first_child().set_name((prefix + return_name).c_str());
  std::ostringstream out;
  // format_raw adds no indentation or line breaks, so the answer gains no white space that the
  // request did not have.
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

// Ordinals follow the list: sAberto is 0 and sFechado is 1, the number a SoapValue holds for them.
inline const SoapEnum& Situacao() {
  static const SoapEnum e("TSituacao", {"sAberto", "sFechado"});
  return e;
}

inline const SoapClass& Item1() {
  // Built at the first call and kept for the life of the program, so its address can serve as the
  // type's identity. "Peso" may be left out or sent as nil, "Codigo" may just be left out.
  static const SoapClass c(
      "Item1", nullptr, {{"Codigo", &XsInteger, kSoapOptional}, {"Peso", &XsDecimal, kSoapOptional | kSoapNillable}});
  return c;
}

inline const SoapArray& ArrayOfItem() {
  // The lambda puts off the call to Item1() until the item type is asked for; a built-in scalar's
  // function, as in ArrayOfString below, can be passed directly.
  static const SoapArray a("ArrayOfItem", []() -> const SoapType& { return Item1(); });
  return a;
}

inline const SoapArray& ArrayOfString() {
  static const SoapArray a("ArrayOfString", &XsString);
  return a;
}

inline const SoapClass& Base1() {
  static const SoapClass c("Base1", nullptr, {{"Empresa", &XsInteger, kSoapOptional}});
  return c;
}

// Derived from Base1: its members follow the base's.
inline const SoapClass& Pedido1() {
  // Base1() is called right here, since the constructor copies the base's members. Member types go
  // through lambdas instead: "Origem" refers to Pedido1 itself, and calling it while this static
  // is being made would re-enter its own initialisation. "Urgente" is the one member without
  // kSoapOptional, so it starts as false while the others start null.
  static const SoapClass c(
      "Pedido1", &Base1(),
      {{"Cliente", &XsString, kSoapOptional | kSoapNillable},
       {"Emissao", &XsDateTimeType, kSoapOptional},
       {"Itens", []() -> const SoapType& { return ArrayOfItem(); }, kSoapOptional | kSoapNillable},
       {"Observacoes", []() -> const SoapType& { return ArrayOfString(); }, kSoapOptional | kSoapUnbounded},
       {"Origem", []() -> const SoapType& { return Pedido1(); }, kSoapOptional | kSoapNillable},
       {"Sequencia", &XsInt64, kSoapOptional | kSoapUnqualified},
       {"Situacao", []() -> const SoapType& { return Situacao(); }, kSoapOptional},
       {"Total", &XsDecimal, kSoapOptional},
       {"Urgente", &XsBoolean, kSoapUnqualified | kSoapByReference}});
  return c;
}

inline const SoapInterface& IPedidos() {
  // "Grava" takes a record and returns one of the same type, which lets AnswerOf turn a request
  // into its answer by renaming elements. "Conta" covers an out parameter beside a scalar result.
  static const SoapInterface i{"IPedidos",
                               {{"Grava",
                                 {{"pedido", []() -> const SoapType& { return Pedido1(); }}},
                                 []() -> const SoapType& { return Pedido1(); }},
                                {"Conta", {{"cliente", &XsString}, {"total", &XsInteger, ParamDir::Out}}, &XsDouble}}};
  return i;
}

// rpc/encoded: an operation with a var parameter and an array result.
inline const SoapInterface& IItens() {
  // "Nada" has neither parameters nor a result; its null type reference stands for no result.
  static const SoapInterface i{"IItens",
                               {{"Lista",
                                 {{"filtro", &XsString}, {"pagina", &XsInteger, ParamDir::Var}},
                                 []() -> const SoapType& { return ArrayOfItem(); }},
                                {"Nada", {}, nullptr}}};
  return i;
}

// Each interface is registered before the calls that add to it, because an action for an interface
// not yet registered throws. No unit is begun here, so a caller that wants unit names in the
// journal calls BeginUnit first.
inline void RegisterTestContract(SoapRegistries& r) {
  r.RegisterInterface(IPedidos(), kPedidoNs, "utf-8");
  r.RegisterDefaultSOAPAction(IPedidos(), "urn:teste-pedidos/%operationName%");
  r.RegisterInvokeOptions(IPedidos(), InvokeOptions::Document);
  r.RegisterMethodInfo(IPedidos(), "Grava", 0, "[ReturnName=\"pedido\"]");
  // 4 is kSoapNillable, and the attribute gives this one parameter a namespace other than the
  // interface's.
  r.RegisterParamInfo(IPedidos(), "Grava", "pedido", 4, "[Namespace=\"urn:teste-pedidos-dados\"]");
  r.RegisterParamInfo(IPedidos(), "Conta", "cliente", 8);
  r.RegisterXSClass(Base1(), kBaseNs, "Base1");
  // The last argument is the external name: this record is found as "Pedido", not "Pedido1".
  r.RegisterXSClass(Pedido1(), kPedidoNs, "Pedido1", "Pedido");
  r.RegisterXSClass(Item1(), kPedidoNs, "Item1", "Item");
  r.RegisterXSInfo(ArrayOfItem(), kPedidoNs, "ArrayOfItem");
  r.RegisterXSInfo(ArrayOfString(), kPedidoNs, "ArrayOfString");
  r.RegisterXSInfo(Situacao(), kPedidoNs, "TSituacao", "Situacao");
  // A bracketed text sets attributes, here the name of each item's element, while the plain text
  // on the next line renames the member itself.
  r.RegisterExternalPropName(Pedido1(), "Itens", "[ArrayItemName=\"ItemPedido\"]");
  r.RegisterExternalPropName(Pedido1(), "Observacoes", "Observacao");
  r.RegisterExternalPropName(Situacao(), "sAberto", "ABERTO");
  r.RegisterExternalPropName(Situacao(), "sFechado", "FECHADO");

  r.RegisterInterface(IItens(), "urn:teste-itens", "utf-8");
  // nullopt asks for no SOAPAction at all. No invoke options are registered either, which leaves
  // this interface as Rpc.
  r.RegisterDefaultSOAPAction(IItens(), std::nullopt);
}

}  // namespace net::testing
