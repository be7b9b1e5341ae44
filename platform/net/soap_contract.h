// A contract unit as constant rows, and the builder that turns them into the
// SOAP layer's descriptors and registration calls.
//
// tools/soap-contract writes the rows of a unit from its description (see
// tools/soap-contract/FORMAT.md): its settings and namespaces, its named
// types (enumerations, arrays, record and element classes), their members
// and values, its interfaces with their operations, parameters and
// registration calls, and the registration steps. Rows are constants: they
// cost no code to compile. The builder makes the descriptors once per load,
// on first use, and performs the calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/soap_registry.h"

namespace net {

// Values of a unit's settings by name; a setting not given keeps the
// default of its description.
using SoapSettings = std::map<std::string, std::string, std::less<>>;

namespace contract {

struct Unit;
class Built;

// A type as the rows name it: a scalar (a SoapKind that is no enumeration,
// array or record) or a named type of this unit (unit 0) or of the unit's
// uses[unit - 1].
inline constexpr uint8_t kNamed = 0xFF;
inline constexpr uint8_t kNoType = 0xFE;  // an operation without result
struct TypeRef {
  uint8_t scalar;
  uint8_t unit;
  uint16_t index;
};
constexpr TypeRef Scalar(SoapKind kind) { return {static_cast<uint8_t>(kind), 0, 0}; }
constexpr TypeRef Named(uint8_t unit, uint16_t index) { return {kNamed, unit, index}; }
inline constexpr TypeRef kNone{kNoType, 0, 0};

enum class NamespaceKind : uint8_t { Contract, ContractExtended, Arrays, Message, Service, Partner, Urn };

// The URI: Contract: setting(base) + "/2004/07/" + text; ContractExtended:
// that + "." + setting(extra); Arrays: setting(base) +
// "/2003/10/Serialization/Arrays"; Message: setting(base) + "/Message";
// Service: setting(base); Partner: setting(base) + text; Urn: text.
struct NamespaceRow {
  NamespaceKind kind;
  const char* base;  // a setting's name, or null
  const char* text;
  const char* extra;  // a setting's name, or null
};

struct SettingRow {
  const char* name;
  const char* value;  // the default
};

// Bytes: a named byte array (a stream body), base64Binary on the wire.
// Text: a string type registered under a name of its own.
enum class TypeDefKind : uint8_t { Enum, Array, Record, Element, Bytes, Text };

using Factory = std::unique_ptr<Remotable> (*)();

struct TypeDef {
  TypeDefKind kind;
  const char* name;  // the C++ name: "Pedido7", "ArrayOfPedido3", "UnidadeMedida2"
  const char* xml;   // the XML name; an element class: the one it registers, or null for none
  uint16_t ns;       // a namespace row
  uint32_t first;    // an enumeration's values, a record's own members
  uint32_t count;
  TypeRef ref;        // an array's item, a record's base (scalar kNoType: none), an element's record
  const char* item;   // an array's item name, or null
  Factory factory;    // records and element classes
};

struct MemberRow {
  const char* name;
  TypeRef type;
  uint8_t flags;
  const char* item;  // an array member's item name, or null
  const char* wire;  // its element name when it has one of its own, or null
};

enum class CallKind : uint8_t { Class, Info, ExternalName, WireName };

// One registration call of a step: RegisterXSClass of a record or element
// class, RegisterXSInfo of an array or enumeration, or
// RegisterExternalPropName of member `member` (index among the record's own):
// its item name (ExternalName) or its element name (WireName).
struct CallRow {
  CallKind kind;
  uint8_t unit;  // as in TypeRef
  uint16_t type;
  uint16_t member;
};

struct StepRow {
  uint32_t first;
  uint32_t count;
};

enum class ActionKind : uint8_t { NoCall, None, Template };

struct InterfaceRow {
  const char* name;
  const char* guid;
  uint16_t ns;
  const char* encoding;  // null: none
  ActionKind action;
  const char* action_template;  // "{ns}" stands for the interface's namespace URI
  bool document;
  uint32_t first_operation;
  uint32_t operation_count;
};

struct OperationRow {
  const char* name;
  TypeRef result;  // scalar kNoType: none
  uint32_t first_param;
  uint32_t param_count;
  uint32_t first_info;
  uint32_t info_count;
};

struct ParamRow {
  const char* name;
  TypeRef type;
  ParamDir dir;
};

inline constexpr uint16_t kNoNamespace = 0xFFFF;

// RegisterMethodInfo (method true: flags, return name) or RegisterParamInfo
// (a parameter or the return element by name: flags, namespace, item name).
struct InfoRow {
  bool method;
  const char* name;
  uint32_t flags;
  uint16_t ns;
  const char* item;
};

struct Unit {
  const char* name;
  const Built& (*built)();  // the unit's descriptors, made on first use
  std::span<const Unit* const> uses;
  std::span<const SettingRow> settings;
  std::span<const NamespaceRow> namespaces;
  std::span<const TypeDef> types;
  std::span<const MemberRow> members;
  std::span<const char* const> values;
  std::span<const CallRow> calls;
  std::span<const StepRow> steps;
  std::span<const InterfaceRow> interfaces;
  std::span<const OperationRow> operations;
  std::span<const ParamRow> params;
  std::span<const InfoRow> infos;
};

// The descriptors of a unit's rows.
class Built {
 public:
  explicit Built(const Unit& unit);
  ~Built();
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;

  const Unit& Rows() const { return unit_; }
  const SoapType& Type(size_t index) const { return *slots_[index]; }
  const SoapClass& Class(size_t index) const;  // a record or element class
  const SoapInterface& Interface(size_t index) const { return *interfaces_[index]; }

 private:
  const SoapType* Slot(TypeRef ref) const;
  SoapTypeRef Ref(TypeRef ref) const;
  const SoapClass& MakeClass(size_t index);

  const Unit& unit_;
  std::vector<const SoapType*> slots_;  // filled as made; type references point into it
  std::vector<std::unique_ptr<SoapType>> owned_;
  std::vector<std::unique_ptr<SoapInterface>> interfaces_;
};

// The URI of a namespace row under `settings`.
std::string NamespaceUri(const Unit& unit, size_t ns, const SoapSettings& settings);

// The unit's registration: its interfaces' calls, then its steps in order.
void Register(const Unit& unit, SoapRegistries& registries, const SoapSettings& settings);
// Registration step `step` (from 1) alone.
void RegisterStep(const Unit& unit, size_t step, SoapRegistries& registries, const SoapSettings& settings);

// The unit's totals, counted by the generator from its description: for
// tests to hold against the contract's own.
enum TypeClass {
  kString,
  kInt16,
  kInt32,
  kInt64,
  kUInt8,
  kDouble,
  kBoolean,
  kDecimal,
  kDateTime,
  kVariant,
  kByteArray,
  kXmlDocument,
  kEnum,
  kRecord,
  kArray,
  kTypeClasses
};

struct StepCounts {
  uint32_t calls, records, elements, arrays, enums, external_names;
};

struct Counts {
  uint32_t records, elements, numbered_elements, arrays, enums, values;
  uint32_t members, optional, required, nillable, unbounded, unqualified, by_reference;
  uint32_t by_type[kTypeClasses];
  uint32_t owning_records;  // with an owned or held member of their own: they free or release something
  uint32_t external_names;
  uint32_t interfaces, operations, params, infos;
  uint32_t class_calls, info_calls, calls;  // type registrations; calls: every call, the interfaces' too
  const StepCounts* steps;
  uint32_t step_count;
};

}  // namespace contract
}  // namespace net
