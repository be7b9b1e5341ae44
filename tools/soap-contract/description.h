// A contract unit's description as read from its file (FORMAT.md), checked
// and resolved: every type named is found, every row index is known.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace soap_contract {

// The type vocabulary's scalar words, in the order of net::contract::TypeClass.
enum class Scalar { String, Int16, Int32, Int64, UInt8, Double, Boolean, Decimal, DateTime, Variant, ByteArray, XmlDocument };

struct Unit;

// A type named by a member, an item, a parameter or a result, once resolved.
struct TypeUse {
  std::string text;  // as written
  std::optional<Scalar> scalar;
  const Unit* unit = nullptr;  // the unit that defines a named type
  int index = -1;              // its row in that unit's types
};

enum class NamespaceKind { Contract, ContractExtended, Arrays, Message, Service, Partner, Urn };

struct Namespace {
  std::string alias;
  NamespaceKind kind;
  std::string base;  // a setting, or empty for the kind's default
  std::string text;
  std::string extra;  // ContractExtended: the segment's setting
  int line = 0;
};

struct Member {
  std::string name;
  TypeUse type;
  unsigned flags = 0;
  std::string item;  // array members
  bool no_item = false;  // an array member that registers no item name: the runtime's default
  std::string wire;
  std::string cpp;  // the accessors' name
  int line = 0;
};

enum class TypeKind { Enum, Array, Record, Element, Bytes, Text };

struct Type {
  TypeKind kind;
  std::string name;  // C++ name
  std::string xml;   // an element class: the XML name it registers, or empty
  std::string ns;    // alias
  int line = 0;
  // Enum
  std::vector<std::string> values, cpp_values;
  // Array
  TypeUse item_type;
  std::string item;
  // Record
  std::string base_name;
  TypeUse base;
  std::vector<Member> members;
  int element = -1;  // a record's element class row, -1 for none
  bool element_later = false;
  // Element
  int record = -1;
};

struct Param {
  std::string dir;  // in, var, out
  std::string name;
  TypeUse type;
  int line = 0;
};

struct Info {
  bool method = false;
  std::string name;  // method: the return name, or empty
  unsigned flags = 0;
  std::string ns;  // alias, or empty
  std::string item;
  int line = 0;
};

struct Operation {
  std::string name;
  TypeUse result;  // text "none": none
  std::vector<Param> params;
  std::vector<Info> infos;
  int line = 0;
};

struct Interface {
  std::string name, guid, ns, encoding;  // encoding empty: none
  enum class Action { NoCall, None, Template } action = Action::NoCall;
  std::string action_template;
  bool document = false;
  std::vector<Operation> operations;
  int line = 0;
};

// One registration call of a step.
struct Call {
  enum class Kind { Class, Info, ExternalName, WireName } kind;
  const Unit* unit;  // the unit that defines the type
  int type;
  int member = -1;  // among the record's own
};

struct Unit {
  std::string file;
  std::string name, cpp_namespace, routine;
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<Namespace> namespaces;
  std::vector<std::pair<std::string, std::unique_ptr<Unit>>> uses;  // in order
  std::vector<Type> types;                                        // rows, elements right after their records
  std::vector<Interface> interfaces;
  std::vector<std::vector<Call>> steps;
  std::vector<std::string> files;  // this description and those it uses, for the build's dependencies

  int NamespaceIndex(const std::string& alias) const;  // -1 when none
  int TypeIndex(const std::string& name) const;   // -1 when none
  int UseSlot(const Unit* unit) const;            // 0: this unit
};

// Reads and checks `file`; on errors, returns null and adds "file:line: what" lines to `errors`.
std::unique_ptr<Unit> ReadDescription(const std::string& file, std::vector<std::string>& errors);

// The generated header and source.
std::string Header(const Unit& unit);
std::string Source(const Unit& unit);

}  // namespace soap_contract
