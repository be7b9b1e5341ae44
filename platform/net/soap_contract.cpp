/*
 * Turns a unit's constant rows into descriptors and then makes its registration calls from them.
 * Built makes the types and interfaces in its constructor, owns them, and keeps one slot per type
 * row; Register and RegisterStep read these and work out the namespace URIs from the settings.
 * References between types hold the address of a slot and not of a descriptor, so a type can be
 * named before it is made. Types of another unit are reached through that unit's built().
 */
#include "platform/net/soap_contract.h"

#include <fmt/format.h>

namespace net::contract {
namespace {

// Enumerations, arrays and records end in the default branch, since they need a named reference.
// So does kNoType, which is why the constructor tests an operation's result before resolving it.
SoapTypeRef ScalarRef(uint8_t scalar) {
  switch (static_cast<SoapKind>(scalar)) {
    case SoapKind::String:
      return &XsString;
    case SoapKind::Integer:
      return &XsInteger;
    case SoapKind::Int16:
      return &XsInt16;
    case SoapKind::UInt8:
      return &XsUInt8;
    case SoapKind::Int64:
      return &XsInt64;
    case SoapKind::Double:
      return &XsDouble;
    case SoapKind::Boolean:
      return &XsBoolean;
    case SoapKind::Decimal:
      return &XsDecimal;
    case SoapKind::DateTime:
      return &XsDateTimeType;
    case SoapKind::Base64:
      return &XsBase64;
    case SoapKind::Variant:
      return &XsVariant;
    case SoapKind::XmlDocument:
      return &XsXmlDocument;
    default:
      throw rtl::Exception(fmt::format("a contract row names the scalar kind {}, which is none", scalar));
  }
}

// The unit a reference's unit slot names, from `unit`.
const Unit& UnitOf(const Unit& unit, uint8_t slot) { return slot == 0 ? unit : *unit.uses[slot - 1]; }

// A value from the caller wins, even an empty one; then comes the unit's default. A name found in
// neither throws, so a URI is not built with a gap in it.
std::string Setting(const Unit& unit, const char* name, const SoapSettings& settings) {
  if (auto it = settings.find(name); it != settings.end()) return it->second;
  for (const SettingRow& s : unit.settings) {
    if (std::string_view(s.name) == name) return s.value;
  }
  throw rtl::Exception(fmt::format("the contract {} has no setting {}", unit.name, name));
}

// For example ArrayItemName="int"; callers add the brackets and commas.
std::string Quoted(const char* name, std::string_view value) { return fmt::format("{}=\"{}\"", name, value); }

}  // namespace

// slots_ gets its full size here and must keep it: references hold the address of a slot, and a
// growing vector would move its slots. An array's item may therefore be a record whose slot is
// still null.
Built::Built(const Unit& unit) : unit_(unit), slots_(unit.types.size(), nullptr) {
  // Enumerations and arrays first: a record's members only keep references.
  for (size_t i = 0; i < unit.types.size(); ++i) {
    const TypeDef& t = unit.types[i];
    if (t.kind == TypeDefKind::Enum) {
      // Enumerations share one table of values: first 2 and count 3 take entries 2, 3 and 4.
      std::vector<std::string> values(unit.values.begin() + t.first, unit.values.begin() + t.first + t.count);
      owned_.push_back(std::make_unique<SoapEnum>(t.name, std::move(values)));
      slots_[i] = owned_.back().get();
    } else if (t.kind == TypeDefKind::Array) {
      owned_.push_back(std::make_unique<SoapArray>(t.name, Ref(t.ref)));
      slots_[i] = owned_.back().get();
    } else if (t.kind == TypeDefKind::Bytes || t.kind == TypeDefKind::Text) {
      owned_.push_back(
          std::make_unique<SoapType>(t.kind == TypeDefKind::Bytes ? SoapKind::Base64 : SoapKind::String, t.name));
      slots_[i] = owned_.back().get();
    }
  }
  for (size_t i = 0; i < unit.types.size(); ++i) {
    // A row already made as the base of an earlier one returns at once from MakeClass.
    if (unit.types[i].kind == TypeDefKind::Record || unit.types[i].kind == TypeDefKind::Element) MakeClass(i);
  }
  for (const InterfaceRow& row : unit.interfaces) {
    std::vector<SoapMethod> methods;
    methods.reserve(row.operation_count);
    for (const OperationRow& op : unit.operations.subspan(row.first_operation, row.operation_count)) {
      SoapMethod m;
      m.name = op.name;
      for (const ParamRow& p : unit.params.subspan(op.first_param, op.param_count))
        m.params.push_back(SoapParam{p.name, Ref(p.type), p.dir});
      if (op.result.scalar != kNoType) m.result = Ref(op.result);
      methods.push_back(std::move(m));
    }
    interfaces_.push_back(std::make_unique<SoapInterface>(row.name, std::move(methods), row.guid));
  }
}

Built::~Built() = default;

// Gives the descriptor itself, so a slot of this unit must be filled by now. Ref gives the slot's
// address and has no such need.
const SoapType* Built::Slot(TypeRef ref) const {
  if (ref.unit == 0) return slots_.at(ref.index);
  return &UnitOf(unit_, ref.unit).built().Type(ref.index);
}

SoapTypeRef Built::Ref(TypeRef ref) const {
  if (ref.scalar != kNamed) return ScalarRef(ref.scalar);
  if (ref.unit == 0) return SoapTypeRef(&slots_.at(ref.index));
  const Built& other = UnitOf(unit_, ref.unit).built();
  return SoapTypeRef(&other.slots_.at(ref.index));
}

// Makes the base before the class, whatever the order of the rows: if row 5 has row 9 as its base,
// the call for 5 makes 9 first, and the later call for 9 finds its slot filled. The chain of bases
// must end in a row without one.
const SoapClass& Built::MakeClass(size_t index) {
  if (slots_[index]) return static_cast<const SoapClass&>(*slots_[index]);
  const TypeDef& t = unit_.types[index];
  const SoapClass* base = nullptr;
  if (t.ref.scalar == kNamed) {
    base = t.ref.unit == 0 ? &MakeClass(t.ref.index) : &static_cast<const SoapClass&>(*Slot(t.ref));
  }
  std::vector<SoapMember> own;
  // An element class has its record as base and adds no members, so `own` stays empty.
  if (t.kind == TypeDefKind::Record) {
    own.reserve(t.count);
    for (const MemberRow& m : unit_.members.subspan(t.first, t.count)) own.push_back({m.name, Ref(m.type), m.flags});
  }
  owned_.push_back(std::make_unique<SoapClass>(t.name, base, std::move(own), t.factory));
  slots_[index] = owned_.back().get();
  return static_cast<const SoapClass&>(*slots_[index]);
}

const SoapClass& Built::Class(size_t index) const {
  // Guards the static_cast below, which does not check that the descriptor is a class.
  const TypeDefKind kind = unit_.types[index].kind;
  if (kind != TypeDefKind::Record && kind != TypeDefKind::Element)
    throw rtl::Exception(fmt::format("{} is no record class", unit_.types[index].name));
  return static_cast<const SoapClass&>(*slots_[index]);
}

std::string NamespaceUri(const Unit& unit, size_t ns, const SoapSettings& settings) {
  const NamespaceRow& n = unit.namespaces[ns];
  // The row's own setting name goes first; `fallback` serves rows that give none. Service and
  // Partner rows have no fallback and must name a setting.
  const auto base = [&](const char* fallback) { return Setting(unit, n.base ? n.base : fallback, settings); };
  switch (n.kind) {
    case NamespaceKind::Contract:
      return base("contract-base") + "/2004/07/" + n.text;
    case NamespaceKind::ContractExtended:
      // The text "Dominio.Rest" with a setting of "ClienteB" ends the URI in
      // "/2004/07/Dominio.Rest.ClienteB".
      return base("contract-base") + "/2004/07/" + n.text + "." + Setting(unit, n.extra, settings);
    case NamespaceKind::Arrays:
      return base("arrays-base") + "/2003/10/Serialization/Arrays";
    case NamespaceKind::Message:
      return base("arrays-base") + "/Message";
    case NamespaceKind::Service:
      return Setting(unit, n.base, settings);
    case NamespaceKind::Partner:
      return Setting(unit, n.base, settings) + n.text;
    case NamespaceKind::Urn:
      return n.text;
  }
  // Each kind returns above; this is for a value outside the enumeration.
  return "";
}

// Steps count from 1, so `step` must lie between 1 and the number of step rows. A call may name a
// type of a used unit; its namespace then comes from that unit's rows, under the same `settings`.
void RegisterStep(const Unit& unit, size_t step, SoapRegistries& registries, const SoapSettings& settings) {
  const StepRow& s = unit.steps[step - 1];
  for (const CallRow& c : unit.calls.subspan(s.first, s.count)) {
    const Unit& owner = UnitOf(unit, c.unit);
    const Built& built = owner.built();
    const TypeDef& t = owner.types[c.type];
    const std::string ns = NamespaceUri(owner, t.ns, settings);
    switch (c.kind) {
      case CallKind::Class: {
        // An XML name that is missing or equals the C++ name is passed as "": Pessoa2 registers
        // "Pessoa", while the class Pessoa registers "".
        const char* xml = t.xml && std::string_view(t.xml) != t.name ? t.xml : "";
        registries.RegisterXSClass(built.Class(c.type), ns, t.name, xml);
        break;
      }
      case CallKind::Info: {
        // Rows registered this way must have an XML name, as it is compared without a test for
        // null.
        const char* xml = std::string_view(t.xml) != t.name ? t.xml : "";
        registries.RegisterXSInfo(built.Type(c.type), ns, t.name, xml);
        break;
      }
      case CallKind::ExternalName: {
        // `member` counts from the record's first own row, so members of a base are registered
        // through the base's type.
        const MemberRow& m = owner.members[t.first + c.member];
        registries.RegisterExternalPropName(built.Type(c.type), m.name, fmt::format("[{}]", Quoted("ArrayItemName", m.item)));
        break;
      }
      case CallKind::WireName: {
        const MemberRow& m = owner.members[t.first + c.member];
        registries.RegisterExternalPropName(built.Type(c.type), m.name, m.wire);
        break;
      }
    }
  }
}

void Register(const Unit& unit, SoapRegistries& registries, const SoapSettings& settings) {
  const Built& built = unit.built();
  for (size_t k = 0; k < unit.interfaces.size(); ++k) {
    const InterfaceRow& row = unit.interfaces[k];
    const SoapInterface& iface = built.Interface(k);
    const std::string ns = NamespaceUri(unit, row.ns, settings);
    registries.RegisterInterface(iface, ns, row.encoding ? row.encoding : "");
    // None makes a call that registers the absence of an action; NoCall makes no call at all.
    if (row.action == ActionKind::None) registries.RegisterDefaultSOAPAction(iface, std::nullopt);
    if (row.action == ActionKind::Template) {
      std::string action = row.action_template;
      // The search goes on behind the inserted URI, so a URI that contains "{ns}" is not expanded
      // again. "{ns}IEnsaio/" under "urn:s/" becomes "urn:s/IEnsaio/".
      for (size_t at = action.find("{ns}"); at != std::string::npos; at = action.find("{ns}", at + ns.size()))
        action.replace(at, 4, ns);
      registries.RegisterDefaultSOAPAction(iface, std::move(action));
    }
    if (row.document) registries.RegisterInvokeOptions(iface, InvokeOptions::Document);
    for (const OperationRow& op : unit.operations.subspan(row.first_operation, row.operation_count)) {
      for (const InfoRow& info : unit.infos.subspan(op.first_info, op.info_count)) {
        if (info.method) {
          registries.RegisterMethodInfo(iface, op.name, info.flags,
                                        info.name ? fmt::format("[{}]", Quoted("ReturnName", info.name)) : std::string());
          continue;
        }
        // Both parts give [Namespace="u", ArrayItemName="int"], a single part has no comma, and
        // neither leaves the text empty, without brackets.
        std::string attributes;
        if (info.ns != kNoNamespace) attributes = Quoted("Namespace", NamespaceUri(unit, info.ns, settings));
        if (info.item) attributes += fmt::format("{}{}", attributes.empty() ? "" : ", ", Quoted("ArrayItemName", info.item));
        if (!attributes.empty()) attributes = fmt::format("[{}]", attributes);
        registries.RegisterParamInfo(iface, op.name, info.name, info.flags, attributes);
      }
    }
  }
  for (size_t step = 1; step <= unit.steps.size(); ++step) RegisterStep(unit, step, registries, settings);
}

}  // namespace net::contract
