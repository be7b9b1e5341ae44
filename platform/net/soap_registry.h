// The SOAP layer's two registries: invokable interfaces and remotable types.
//
// A contract describes an interface as constant data (SoapInterface: its
// operations in slot order with their parameters and result) and registers
// it, and the record, array and enumeration types it uses, when the library
// loads, into Registries(): the library's own, as each plug-in links its own
// copy of this code, so the two plug-ins never share one. Tests make
// registries of their own.
//
// Registration never fails on repeats: an interface registered again keeps
// one entry (the later call's details replace the earlier ones); a class or
// type registered again changes nothing; several types may carry the same
// namespace and XML name, the lookup by name then giving the first
// registered. An external name for a type without an entry is dropped. The
// registries keep a journal of the calls with their arguments, for tests.
//
// Every call holds the registries' lock; the entries found stay where they
// are until Clear().
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "platform/net/soap_types.h"

namespace net {

enum class ParamDir { In, Var, Out };

struct SoapParam {
  std::string name;
  SoapTypeRef type;
  ParamDir dir = ParamDir::In;
};

struct SoapMethod {
  std::string name;
  std::vector<SoapParam> params;
  SoapTypeRef result = nullptr;  // null: no result
};

struct SoapInterface {
  SoapInterface(std::string n, std::vector<SoapMethod> m, std::string g = "")
      : name(std::move(n)), methods(std::move(m)), guid(std::move(g)) {}

  std::string name;                                       // "IKelvorCep"
  std::vector<SoapMethod> methods;                        // in slot order
  std::string guid;                                       // its identifier, "{84AE44A1-...}"; may be empty
  const SoapMethod& Method(std::string_view name) const;  // throws rtl::Exception when unknown
};

enum class InvokeOptions { Rpc, Document };  // Rpc: rpc style, encoded parts; Document: literal parts

// What the registrations say of one parameter or of a result.
struct ParamEntry {
  unsigned flags = 0;
  std::string namespace_uri;    // "[Namespace=...]"; empty: the interface's
  std::string array_item_name;  // "ArrayItemName=..."; empty: the default
};

struct MethodEntry {
  unsigned flags = 0;
  std::string return_name;  // "[ReturnName=...]"; empty: "return"
  std::map<std::string, ParamEntry, std::less<>> params;
};

struct InterfaceEntry {
  const SoapInterface* iface = nullptr;
  std::string namespace_uri;
  std::string encoding;                    // "utf-8"; empty for none
  std::optional<std::string> soap_action;  // template with "%operationName%"; none: no SOAPAction
  InvokeOptions options = InvokeOptions::Rpc;
  std::map<std::string, MethodEntry, std::less<>> methods;

  // The SOAPAction of `operation`: the template with the name put in; none
  // when no template is registered.
  std::optional<std::string> SoapAction(std::string_view operation) const;
  const MethodEntry* Method(std::string_view operation) const;
};

struct TypeEntry {
  const SoapType* type = nullptr;
  std::string namespace_uri;
  std::string xml_name;
  std::map<std::string, std::string, std::less<>> external_names;    // member -> element name
  std::map<std::string, std::string, std::less<>> array_item_names;  // member -> item element name
};

// The values of the attribute text of a method or parameter registration:
// AttributeValue("[ReturnName=\"x\"]", "ReturnName") is "x"; empty when the
// name is not there.
std::string AttributeValue(std::string_view attributes, std::string_view name);

// A journal row: the call, and the unit whose registration made it (the
// last BeginUnit's; empty before any).
struct SoapJournalRow {
  std::string unit;
  std::string call;
  friend bool operator==(const SoapJournalRow&, const SoapJournalRow&) = default;
};

class SoapRegistries {
 public:
  // A contract unit's load counter: true the first time `unit` begins since
  // the registries were made or last cleared, and the calls that follow are
  // journaled as its; false after that, and the unit registers nothing.
  bool BeginUnit(std::string_view unit);

  void RegisterInterface(const SoapInterface& iface, std::string namespace_uri, std::string encoding = "");
  void RegisterDefaultSOAPAction(const SoapInterface& iface, std::optional<std::string> action_template);
  void RegisterInvokeOptions(const SoapInterface& iface, InvokeOptions options);
  void RegisterMethodInfo(const SoapInterface& iface, std::string_view operation, unsigned flags,
                          std::string_view attributes = "");
  void RegisterParamInfo(const SoapInterface& iface, std::string_view operation, std::string_view param, unsigned flags,
                         std::string_view attributes = "");
  // `class_name` is the type's name in XML unless `external` is given.
  void RegisterXSClass(const SoapClass& cls, std::string namespace_uri, std::string class_name = "",
                       std::string external = "");
  void RegisterXSInfo(const SoapType& type, std::string namespace_uri, std::string name = "",
                      std::string external = "");
  // `external` is the member's element name, or "[ArrayItemName=\"…\"]" for
  // the item name of an array member; for an enumeration, `member` is a
  // value's name and `external` its name on the wire.
  void RegisterExternalPropName(const SoapType& type, std::string_view member, std::string_view external);

  // Null when the interface is not registered. Throws rtl::Exception for the
  // registration calls that name an interface not registered yet.
  const InterfaceEntry* FindInterface(const SoapInterface& iface) const;
  const TypeEntry* FindType(const SoapType& type) const;
  // The first type registered under that namespace and XML name; null when none.
  const TypeEntry* FindType(std::string_view namespace_uri, std::string_view xml_name) const;
  // The element name of `member` of `cls` on the wire ("[ArrayItemName=...]"
  // names excluded): the external name of the class's own list, then of its
  // ancestors' lists; empty when none is registered.
  std::string ExternalName(const SoapClass& cls, std::string_view member) const;
  // The item name of an array member, found the same way; empty when none.
  std::string ArrayItemName(const SoapClass& cls, std::string_view member) const;

  size_t InterfaceCount() const;
  size_t TypeCount() const;
  // Every call so far, one line each in order: the operation and its
  // arguments, a type by its name, texts in quotes, none as -
  // (RegisterXSClass(Pedido7, "urn:a", "Pedido7", "Pedido")).
  std::vector<std::string> Journal() const;
  // The same with the unit of each call.
  std::vector<SoapJournalRow> JournalRows() const;
  // Forgets every registration and every unit begun: LibExit's, so that a
  // new load starts fresh.
  void Clear();

 private:
  InterfaceEntry& Interface(const SoapInterface& iface);
  MethodEntry& Method(const SoapInterface& iface, std::string_view operation);
  void AddType(const SoapType& type, std::string namespace_uri, std::string xml_name);
  const TypeEntry* Find(const SoapType& type) const;
  void Note(std::string call);

  mutable std::mutex lock_;
  std::deque<InterfaceEntry> interfaces_;   // in registration order; entries stay where they are
  std::deque<TypeEntry> types_;             // in registration order
  std::unordered_map<const SoapType*, TypeEntry*> by_type_;
  std::unordered_map<std::string, TypeEntry*> by_name_;  // namespace, '\n', XML name: the first registered
  std::vector<SoapJournalRow> journal_;
  std::set<std::string, std::less<>> units_;  // begun since the last Clear
  std::string current_unit_;
};

// The registries the library's contracts register into at load.
SoapRegistries& Registries();

}  // namespace net
