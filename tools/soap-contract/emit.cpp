// The generated header (typed classes, enumerations, counts) and source
// (constant rows, one factory per class).
#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <set>

#include "tools/soap-contract/description.h"

namespace soap_contract {
namespace {

// Wraps the text in quotes and puts a backslash before each quote and backslash, so a"b becomes
// "a\"b". All other characters pass through unchanged, so the text has to be a single line to stay
// a valid C++ literal.
std::string Literal(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// An empty string stands for "not given" in the description's fields, and the generated row then
// holds a null pointer instead of an empty literal.
std::string LiteralOrNull(const std::string& s) { return s.empty() ? "nullptr" : Literal(s); }

// The table is indexed by the enum's value, so its entries must keep the order of Scalar. Two
// words differ from the enumerator: Int32 is written as Integer and ByteArray as Base64.
const char* SoapKindName(Scalar s) {
  static const char* const names[] = {"String",  "Int16",   "Integer",  "Int64",   "UInt8",  "Double",
                                      "Boolean", "Decimal", "DateTime", "Variant", "Base64", "XmlDocument"};
  return names[static_cast<int>(s)];
}

// Null when the use carries no row index, as with the default of -1. The row is looked up in the
// unit that defines the type, which may be one this unit uses, so callers can follow types across
// units.
const Type* Named(const TypeUse& u) { return u.index >= 0 ? &u.unit->types[u.index] : nullptr; }

// The leading :: makes the name resolve from the global scope, whichever namespace the generated
// code sits in.
std::string Qualified(const Unit& unit, const std::string& name) { return "::" + unit.cpp_namespace + "::" + name; }

// The C++ expression a constant row uses to point at a type. A scalar is tested first, then a
// missing type, and what remains is a pair of unit slot and row. Slot 0 is the unit itself, so its
// own row 3 gives Named(0, 3).
std::string Ref(const Unit& unit, const TypeUse& u) {
  if (u.scalar) return fmt::format("Scalar(SoapKind::{})", SoapKindName(*u.scalar));
  if (u.index < 0) return "net::contract::kNone";
  return fmt::format("Named({}, {})", unit.UseSlot(u.unit), u.index);
}

// Sums the members of all ancestors by following the base links, across units where needed. A
// record whose base has 3 members, and whose base's base has 2, gets 5. The loop ends at the first
// record without a base, so the chain must not be circular.
size_t BaseMemberCount(const Type& t) {
  size_t n = 0;
  for (const Type* b = Named(t.base); b; b = Named(b->base)) n += b->members.size();
  return n;
}

// Keeps only the last part of the path, so the generated text does not change with the directory
// the description was read from.
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Collects the generated text. A call formats one line and appends the newline itself. Since the
// strings are fmt formats, a brace meant for the generated C++ is doubled, and a single pair marks
// an argument.
struct Out {
  std::string text;
  template <class... A>
  void operator()(fmt::format_string<A...> f, A&&... a) {
    fmt::format_to(std::back_inserter(text), f, std::forward<A>(a)...);
    text += '\n';
  }
};

// The classes in an order where each follows the class it derives from.
std::vector<int> ClassOrder(const Unit& u) {
  std::vector<int> order;
  std::set<int> done;
  std::function<void(int)> visit = [&](int k) {
    if (done.count(k)) return;
    // Marked before the recursion, so a row reached first through a derived class is not written
    // again when the outer loop gets to it. With row 0 deriving from row 2, the order comes out as
    // 2, 0, 1.
    done.insert(k);
    const Type& t = u.types[k];
    // Only a base in this unit needs ordering. One from a used unit is already defined by that
    // unit's header, which the generated header includes at its top.
    if (t.kind == TypeKind::Record && t.base.unit == &u && t.base.index >= 0) visit(t.base.index);
    if (t.kind == TypeKind::Element) visit(t.record);
    order.push_back(k);
  };
  for (size_t k = 0; k < u.types.size(); ++k) {
    // Enumerations, arrays, bytes and text rows are not classes in the generated header, so they
    // never start a visit.
    if (u.types[k].kind == TypeKind::Record || u.types[k].kind == TypeKind::Element) visit(static_cast<int>(k));
  }
  return order;
}

// Writes a getter and a setter for each of the record's own members; inherited ones come from the
// base class. Getters that need another class to be complete are only declared here, and their
// bodies go to `later` for the caller to write after the last class.
void Accessors(Out& o, const Unit& u, const Type& t, std::vector<std::string>& later) {
  const size_t first = BaseMemberCount(t);
  for (size_t i = 0; i < t.members.size(); ++i) {
    const Member& m = t.members[i];
    // Slots are numbered through the whole inheritance chain, base members first. With 5 inherited
    // members, the record's own first member is slot 5 and its second is slot 6.
    const size_t at = first + i;
    const std::string& n = m.cpp;
    const Type* named = Named(m.type);
    // These named types are plain aliases of std::string in the generated header, so they share
    // the string accessors.
    if (named && (named->kind == TypeKind::Bytes || named->kind == TypeKind::Text)) {
      o("  const std::string& {}() const {{ return StringAt({}); }}", n, at);
      o("  void Set{}(std::string v) {{ SetString({}, std::move(v)); }}", n, at);
    } else if (m.type.scalar) {
      switch (*m.type.scalar) {
        case Scalar::String:
        case Scalar::ByteArray:
          o("  const std::string& {}() const {{ return StringAt({}); }}", n, at);
          o("  void Set{}(std::string v) {{ SetString({}, std::move(v)); }}", n, at);
          break;
        case Scalar::Int16:
        case Scalar::Int32:
        case Scalar::UInt8: {
          // The three small integer types share the runtime's integer slot. The getter casts back
          // to the narrower type for Int16 and UInt8, while Int32 needs no cast.
          const char* c = *m.type.scalar == Scalar::Int16 ? "int16_t" : *m.type.scalar == Scalar::UInt8 ? "uint8_t" : "int32_t";
          if (*m.type.scalar == Scalar::Int32)
            o("  int32_t {}() const {{ return IntegerOf({}); }}", n, at);
          else
            o("  {} {}() const {{ return static_cast<{}>(IntegerOf({})); }}", c, n, c, at);
          o("  void Set{}({} v) {{ SetInteger({}, v); }}", n, c, at);
          break;
        }
        case Scalar::Int64:
          o("  int64_t {}() const {{ return Int64At({}); }}", n, at);
          o("  void Set{}(int64_t v) {{ SetInt64({}, v); }}", n, at);
          break;
        case Scalar::Double:
          o("  double {}() const {{ return DoubleAt({}); }}", n, at);
          o("  void Set{}(double v) {{ SetDouble({}, v); }}", n, at);
          break;
        case Scalar::Boolean:
          o("  bool {}() const {{ return BooleanAt({}); }}", n, at);
          o("  void Set{}(bool v) {{ SetBoolean({}, v); }}", n, at);
          break;
        case Scalar::Decimal:
          o("  const net::Decimal* {}() const {{ return DecimalAt({}); }}", n, at);
          // Ownership goes both ways: the generated setter takes the new object and passes on the
          // unique_ptr that SetDecimal returns, so the caller owns that result. The DateTime
          // setter has the same shape.
          o("  std::unique_ptr<net::Decimal> Set{}(std::unique_ptr<net::Decimal> v) {{ return SetDecimal({}, "
            "std::move(v)); }}",
            n, at);
          break;
        case Scalar::DateTime:
          o("  const net::XsDateTime* {}() const {{ return DateTimeAt({}); }}", n, at);
          o("  std::unique_ptr<net::XsDateTime> Set{}(std::unique_ptr<net::XsDateTime> v) {{ return SetDateTime({}, "
            "std::move(v)); }}",
            n, at);
          break;
        case Scalar::Variant:
          o("  const rtl::Variant& {}() const {{ return VariantAt({}); }}", n, at);
          o("  void Set{}(rtl::Variant v) {{ SetVariant({}, std::move(v)); }}", n, at);
          break;
        case Scalar::XmlDocument:
          o("  const net::XmlDocument& {}() const {{ return XmlDocumentAt({}); }}", n, at);
          o("  void Set{}(net::XmlDocument v) {{ SetXmlDocument({}, std::move(v)); }}", n, at);
          break;
      }
    } else if (named && named->kind == TypeKind::Enum) {
      // An enumeration is kept in an integer slot and cast at the accessors. The name is qualified
      // by the defining unit, since the type may come from a used one.
      const std::string e = Qualified(*m.type.unit, named->name);
      o("  {} {}() const {{ return static_cast<{}>(IntegerOf({})); }}", e, n, e, at);
      o("  void Set{}({} v) {{ SetInteger({}, static_cast<int32_t>(v)); }}", n, e, at);
    } else if (named && named->kind == TypeKind::Array) {
      o("  const net::SoapArrayValue& {}() const {{ return ArrayAt({}); }}", n, at);
      o("  net::SoapArrayValue Set{}(net::SoapArrayValue v) {{ return SetArray({}, std::move(v)); }}", n, at);
    } else if (named) {
      const std::string r = Qualified(*m.type.unit, named->name);
      // The setter takes and hands back the record as the runtime's base
      // (it refuses one of another class): a unique_ptr of each record class
      // would cost every file that includes the header its instantiation.
      o("  {}* {}() const;", r, n);
      o("  std::unique_ptr<net::Remotable> Set{}(std::unique_ptr<net::Remotable> v) {{ return SetRecord({}, "
        "std::move(v)); }}",
        n, at);
      const std::string& cls = t.name;  // defined inside the unit's namespace
      // The static_cast from the runtime's base to the record class needs that class complete, but
      // inside the class body it may only be forward declared, as when two records refer to each
      // other. The body therefore waits in `later`.
      later.push_back(fmt::format("inline {}* {}::{}() const {{ return static_cast<{}*>(RecordAt({})); }}", r, cls, n,
                                  r, at));
    }
    // Bit 1 marks an optional member, the same bit that Count adds to `optional`. Only such
    // members get a query for whether a value was set.
    if (m.flags & 1) o("  bool {}_Specified() const {{ return IsSet({}); }}", n, at);
  }
}

// Totals of one description, which Header writes out as constants. `numbered` counts element
// classes whose C++ name differs from the XML name they register, and `owning` counts records with
// at least one own member that must be freed or released.
struct Totals {
  uint32_t records = 0, elements = 0, numbered = 0, arrays = 0, enums = 0, values = 0;
  uint32_t members = 0, optional = 0, required = 0, nillable = 0, unbounded = 0, unqualified = 0, by_reference = 0;
  // Slots 0 to 11 follow the order of Scalar, then come 12 for enumerations, 13 for records and 14
  // for arrays.
  uint32_t by_type[15] = {};
  uint32_t owning = 0, external = 0, interfaces = 0, operations = 0, params = 0, infos = 0;
  uint32_t class_calls = 0, info_calls = 0, calls = 0;
  struct Step {
    uint32_t calls = 0, records = 0, elements = 0, arrays = 0, enums = 0, external = 0;
  };
  std::vector<Step> steps;
};

// Walks types, interfaces and steps in turn. Members are counted at the record that declares them,
// so an inherited member is not counted again in the derived record.
Totals Count(const Unit& u) {
  Totals c;
  for (const Type& t : u.types) {
    switch (t.kind) {
      case TypeKind::Enum:
        ++c.enums;
        c.values += static_cast<uint32_t>(t.values.size());
        break;
      case TypeKind::Array:
      case TypeKind::Bytes:
      case TypeKind::Text:
        // Bytes and text rows count as arrays here, although their members are counted under
        // ByteArray and String in by_type.
        ++c.arrays;
        break;
      case TypeKind::Element:
        ++c.elements;
        if (t.name != u.types[t.record].xml) ++c.numbered;
        break;
      case TypeKind::Record: {
        ++c.records;
        bool owns = false;
        for (const Member& m : t.members) {
          ++c.members;
          (m.flags & 1 ? c.optional : c.required)++;
          // The flags are independent bits, so one member can add to several totals: flags of 5
          // count as both optional (1) and nillable (4). A member without bit 1 is counted as
          // required.
          if (m.flags & 2) ++c.unbounded;
          if (m.flags & 4) ++c.nillable;
          if (m.flags & 8) ++c.unqualified;
          if (m.flags & 128) ++c.by_reference;
          const Type* named = Named(m.type);
          int cls = m.type.scalar ? static_cast<int>(*m.type.scalar)
                    : !named                           ? -1
                    : named->kind == TypeKind::Bytes   ? static_cast<int>(Scalar::ByteArray)
                    : named->kind == TypeKind::Text    ? static_cast<int>(Scalar::String)
                    : named->kind == TypeKind::Enum    ? 12
                    : named->kind == TypeKind::Record  ? 13
                                                       : 14;
          // A member with neither a scalar nor a resolved type has class -1 and must be skipped,
          // or it would index before the array.
          if (cls >= 0) ++c.by_type[cls];
          // What the record frees, or releases (an XML document), when it goes.
          const bool object = cls == static_cast<int>(Scalar::Decimal) || cls == static_cast<int>(Scalar::DateTime) ||
                              cls == static_cast<int>(Scalar::XmlDocument) || cls == 13;
          // An array makes its record an owner only when its items are records; an array of
          // scalars does not.
          const bool records = cls == 14 && Named(named->item_type) &&
                               Named(named->item_type)->kind == TypeKind::Record;
          owns = owns || object || records;
        }
        if (owns) ++c.owning;
        break;
      }
    }
  }
  for (const Interface& i : u.interfaces) {
    ++c.interfaces;
    // An interface accounts for one call, plus one if it has an action setting, plus one if it is
    // document style; the bools add as 0 or 1. A Template interface with `document` set gives 3,
    // and each info of its operations adds another below.
    c.calls += 1 + (i.action != Interface::Action::NoCall) + i.document;
    for (const Operation& o : i.operations) {
      ++c.operations;
      c.params += static_cast<uint32_t>(o.params.size());
      c.infos += static_cast<uint32_t>(o.infos.size());
      c.calls += static_cast<uint32_t>(o.infos.size());
    }
  }
  for (const std::vector<Call>& step : u.steps) {
    Totals::Step s;
    for (const Call& call : step) {
      ++s.calls;
      // The row belongs to the call's own unit, which need not be the one being counted.
      const Type& t = call.unit->types[call.type];
      if (call.kind == Call::Kind::Class) {
        ++c.class_calls;
        (t.kind == TypeKind::Record ? s.records : s.elements)++;
      } else if (call.kind == Call::Kind::Info) {
        ++c.info_calls;
        (t.kind == TypeKind::Enum ? s.enums : s.arrays)++;
      } else {
        // What is left are the ExternalName and WireName calls, which share one total.
        ++s.external;
        ++c.external;
      }
    }
    c.calls += s.calls;
    c.steps.push_back(s);
  }
  return c;
}

}  // namespace

// Builds the header in dependency order: includes of the used units, enumerations, forward
// declarations and aliases, classes with bases first, then the postponed getters and the totals.
// Moving a part up can leave a type undeclared or incomplete where it is needed.
std::string Header(const Unit& u) {
  Out o;
  o("// Generated by soap-contract from {}: edit the description, not this file.", FileName(u.file));
  o("#pragma once");
  o("");
  o("#include <cstdint>");
  o("#include <memory>");
  o("#include <string>");
  o("");
  o("#include \"platform/net/soap_contract.h\"");
  for (const auto& [name, other] : u.uses) o("#include \"{}.h\"", other->name);
  o("");
  o("namespace {} {{", u.cpp_namespace);
  o("");
  o("extern const net::contract::Unit k{}Unit;", u.name);
  o("// The unit's descriptors, made on first use.");
  o("const net::contract::Built& {}Types();", u.name);
  o("// The unit's registration: its interfaces, then its steps.");
  o("void {}(net::SoapRegistries& registries, const net::SoapSettings& settings = {{}});", u.routine);
  // Steps are numbered from 1 in the function names, and Source uses the same range, so each
  // declaration here has its definition there.
  for (size_t s = 1; s <= u.steps.size(); ++s)
    o("void {}Step{}(net::SoapRegistries& registries, const net::SoapSettings& settings = {{}});", u.routine, s);
  o("");
  for (const Type& t : u.types) {
    if (t.kind != TypeKind::Enum) continue;
    std::string values;
    // No explicit numbers are written, so an enumerator's value is its position in the list: the
    // first is 0, the second 1. Reordering the list changes the integers the accessors store.
    for (const std::string& v : t.cpp_values) values += (values.empty() ? "" : ", ") + v;
    o("enum class {} : int32_t {{ {} }};", t.name, values);
  }
  o("");
  for (const Type& t : u.types) {
    // Declared ahead because accessors may return a pointer to a class that is defined further
    // down.
    if (t.kind == TypeKind::Record || t.kind == TypeKind::Element) o("class {};", t.name);
    if (t.kind == TypeKind::Array) o("using {} = net::SoapArrayValue;", t.name);
    if (t.kind == TypeKind::Bytes) o("using {} = std::string;  // bytes", t.name);
    if (t.kind == TypeKind::Text) o("using {} = std::string;  // text", t.name);
  }
  std::vector<std::string> later;
  for (int k : ClassOrder(u)) {
    const Type& t = u.types[k];
    // An element class derives from its record, a record from its base if it names one, and a
    // record without a base directly from the runtime's Remotable.
    std::string base = "net::Remotable";
    if (t.kind == TypeKind::Element) base = Qualified(u, u.types[t.record].name);
    if (t.kind == TypeKind::Record && Named(t.base)) base = Qualified(*t.base.unit, Named(t.base)->name);
    o("");
    o("class {} : public {} {{", t.name, base);
    o(" public:");
    // The class is tied to its descriptor by row number k, not by its place in the class order, so
    // the number matches the row in the source's kTypes.
    o("  {}() : {}({}Types().Class({})) {{}}", t.name, base, u.name, k);
    o("  static const net::SoapClass& Info() {{ return {}Types().Class({}); }}", u.name, k);
    if (t.kind == TypeKind::Record) Accessors(o, u, t, later);
    o("");
    o(" protected:");
    // Lets a derived class hand its own descriptor up the chain. The public constructor would give
    // the object the base's descriptor instead.
    o("  explicit {}(const net::SoapClass& c) : {}(c) {{}}", t.name, base);
    o("}};");
  }
  for (size_t k = 0; k < u.interfaces.size(); ++k) {
    o("");
    o("class {} {{", u.interfaces[k].name);
    o(" public:");
    o("  static const net::SoapInterface& Info() {{ return {}Types().Interface({}); }}", u.name, k);
    o("}};");
  }
  o("");
  // By now all classes of the unit are complete, so the casts in these inline bodies compile.
  for (const std::string& l : later) o("{}", l);
  const Totals c = Count(u);
  o("");
  o("// The description's totals.");
  std::string steps;
  for (const Totals::Step& s : c.steps)
    steps += fmt::format("{}{{{}, {}, {}, {}, {}, {}}}", steps.empty() ? "" : ", ", s.calls, s.records, s.elements,
                         s.arrays, s.enums, s.external);
  o("inline constexpr net::contract::StepCounts k{}StepCounts[] = {{{}}};", u.name, steps);
  std::string by_type;
  for (uint32_t n : c.by_type) by_type += fmt::format("{}{}", by_type.empty() ? "" : ", ", n);
  o("inline constexpr net::contract::Counts k{}Counts{{", u.name);
  // The numbers are positional: their order here and in the lines below must follow the fields of
  // net::contract::Counts.
  o("    {}, {}, {}, {}, {}, {},", c.records, c.elements, c.numbered, c.arrays, c.enums, c.values);
  o("    {}, {}, {}, {}, {}, {}, {},", c.members, c.optional, c.required, c.nillable, c.unbounded, c.unqualified,
    c.by_reference);
  o("    {{{}}},", by_type);
  o("    {}, {}, {}, {}, {}, {},", c.owning, c.external, c.interfaces, c.operations, c.params, c.infos);
  o("    {}, {}, {},", c.class_calls, c.info_calls, c.calls);
  o("    k{}StepCounts, {}}};", u.name, c.steps.size());
  o("");
  o("}}  // namespace {}", u.cpp_namespace);
  return o.text;
}

// Turns the unit into constant tables that refer to each other by position. A row holds the index
// of its first child and a count, so the running counters below must advance exactly once per row
// written. The Unit object at the end ties the tables together.
std::string Source(const Unit& u) {
  Out o;
  o("// Generated by soap-contract from {}: edit the description, not this file.", FileName(u.file));
  o("#include \"{}.h\"", u.name);
  o("");
  o("namespace {} {{", u.cpp_namespace);
  // The tables and factories have the same names in each generated source, so they need internal
  // linkage to avoid clashing at link time.
  o("namespace {{");
  o("");
  o("using net::SoapKind;");
  o("using net::contract::Named;");
  o("using net::contract::Scalar;");
  o("using net::contract::TypeDefKind;");
  o("using net::contract::CallKind;");
  o("");
  for (size_t k = 0; k < u.types.size(); ++k) {
    const Type& t = u.types[k];
    // Factories are named after the row number, as in New3 for row 3, and the type table below
    // builds the same name for the row's factory column.
    if (t.kind == TypeKind::Record || t.kind == TypeKind::Element)
      o("std::unique_ptr<net::Remotable> New{}() {{ return std::unique_ptr<net::Remotable>(new {}); }}", k, t.name);
  }
  // An array of length zero is not valid C++, so an empty table is left out and the Unit gets {}
  // in its place. The condition passed here must match the one that guards the table's output.
  const auto span = [](bool any, const char* name) { return any ? std::string(name) : std::string("{}"); };
  o("");
  if (!u.settings.empty()) {
    o("constexpr net::contract::SettingRow kSettings[] = {{");
    for (const auto& [n, v] : u.settings) o("    {{{}, {}}},", Literal(n), Literal(v));
    o("}};");
  }
  // Indexed by the kind's value, so the order must stay that of NamespaceKind.
  static const char* const kKinds[] = {"Contract", "ContractExtended", "Arrays", "Message", "Service", "Partner", "Urn"};
  if (!u.namespaces.empty()) {
    o("constexpr net::contract::NamespaceRow kNamespaces[] = {{");
    for (const Namespace& n : u.namespaces)
      o("    {{net::contract::NamespaceKind::{}, {}, {}, {}}},", kKinds[static_cast<int>(n.kind)], LiteralOrNull(n.base),
        LiteralOrNull(n.text), LiteralOrNull(n.extra));
    o("}};");
  }
  // Values and members, with each type's first row.
  std::vector<uint32_t> first(u.types.size(), 0);
  // Values and members are numbered separately, and a type's kind tells which table its first row
  // refers to. Two enumerations with 3 and 2 values start at 0 and 3, while the first record still
  // starts at member 0.
  std::string values, members;
  uint32_t value_count = 0, member_count = 0;
  for (size_t k = 0; k < u.types.size(); ++k) {
    const Type& t = u.types[k];
    if (t.kind == TypeKind::Enum) {
      first[k] = value_count;
      for (const std::string& v : t.values) values += "    " + Literal(v) + ",\n", ++value_count;
    } else if (t.kind == TypeKind::Record) {
      first[k] = member_count;
      for (const Member& m : t.members) {
        members += fmt::format("    {{{}, {}, {}, {}, {}}},\n", Literal(m.name), Ref(u, m.type), m.flags,
                               LiteralOrNull(m.item), LiteralOrNull(m.wire));
        ++member_count;
      }
    }
  }
  if (value_count) o("constexpr const char* kValues[] = {{\n{}}};", values);
  if (member_count) o("constexpr net::contract::MemberRow kMembers[] = {{\n{}}};", members);
  if (!u.types.empty()) o("constexpr net::contract::TypeDef kTypes[] = {{");
  // Must keep the order of TypeKind, which indexes it below.
  static const char* const kTypeKinds[] = {"Enum", "Array", "Record", "Element", "Bytes", "Text"};
  for (size_t k = 0; k < u.types.size(); ++k) {
    const Type& t = u.types[k];
    const int ns = u.NamespaceIndex(t.ns);
    // Defaults for the columns a kind does not use; the tests below replace those that apply.
    std::string count = "0", ref = "net::contract::kNone", item = "nullptr", factory = "nullptr";
    std::string xml = LiteralOrNull(t.xml);
    if (t.kind == TypeKind::Enum) count = std::to_string(t.values.size());
    if (t.kind == TypeKind::Array) ref = Ref(u, t.item_type), item = LiteralOrNull(t.item);
    if (t.kind == TypeKind::Record) {
      count = std::to_string(t.members.size());
      if (Named(t.base)) ref = Ref(u, t.base);
    }
    // The record index is a row of this same unit, hence slot 0.
    if (t.kind == TypeKind::Element) ref = fmt::format("Named(0, {})", t.record);
    if (t.kind == TypeKind::Record || t.kind == TypeKind::Element) factory = fmt::format("&New{}", k);
    o("    {{TypeDefKind::{}, {}, {}, {}, {}, {}, {}, {}, {}}},", kTypeKinds[static_cast<int>(t.kind)], Literal(t.name),
      xml, ns, first[k], count, ref, item, factory);
  }
  if (!u.types.empty()) o("}};");
  std::string calls, steps;
  uint32_t call_count = 0;
  static const char* const kCallKinds[] = {"Class", "Info", "ExternalName", "WireName"};
  for (const std::vector<Call>& step : u.steps) {
    // Written before the inner loop moves call_count, so it holds the step's first call. Steps of
    // 4 and 2 calls give {0, 4} and {4, 2}.
    steps += fmt::format("    {{{}, {}}},\n", call_count, step.size());
    for (const Call& c : step) {
      // A call without a member carries -1, which is written as 0. That is also the index of a
      // record's first member, so the column alone does not tell the two apart.
      calls += fmt::format("    {{CallKind::{}, {}, {}, {}}},\n", kCallKinds[static_cast<int>(c.kind)], u.UseSlot(c.unit),
                           c.type, c.member < 0 ? 0 : c.member);
      ++call_count;
    }
  }
  if (call_count) o("constexpr net::contract::CallRow kCalls[] = {{\n{}}};", calls);
  o("constexpr net::contract::StepRow kSteps[] = {{\n{}}};", steps);
  std::string interfaces, operations, params, infos;
  uint32_t op_count = 0, param_count = 0, info_count = 0;
  static const char* const kActions[] = {"NoCall", "None", "Template"};
  for (const Interface& i : u.interfaces) {
    // op_count is read before the operations are appended, so it is the index of this interface's
    // first one. The operation rows use param_count and info_count in the same way.
    interfaces += fmt::format("    {{{}, {}, {}, {}, net::contract::ActionKind::{}, {}, {}, {}, {}}},\n",
                              Literal(i.name), Literal(i.guid), u.NamespaceIndex(i.ns), LiteralOrNull(i.encoding),
                              kActions[static_cast<int>(i.action)],
                              i.action == Interface::Action::Template ? Literal(i.action_template) : "nullptr",
                              i.document ? "true" : "false", op_count, i.operations.size());
    for (const Operation& op : i.operations) {
      operations += fmt::format("    {{{}, {}, {}, {}, {}, {}}},\n", Literal(op.name),
                                op.result.text == "none" ? "net::contract::kNone" : Ref(u, op.result), param_count,
                                op.params.size(), info_count, op.infos.size());
      ++op_count;
      for (const Param& p : op.params) {
        // Anything other than "in" or "var" is written as Out.
        const char* dir = p.dir == "in" ? "In" : p.dir == "var" ? "Var" : "Out";
        params += fmt::format("    {{{}, {}, net::ParamDir::{}}},\n", Literal(p.name), Ref(u, p.type), dir);
        ++param_count;
      }
      for (const Info& info : op.infos) {
        infos += fmt::format("    {{{}, {}, {}, {}, {}}},\n", info.method ? "true" : "false", LiteralOrNull(info.name),
                             info.flags, info.ns.empty() ? "net::contract::kNoNamespace" : std::to_string(u.NamespaceIndex(info.ns)),
                             LiteralOrNull(info.item));
        ++info_count;
      }
    }
  }
  if (!u.interfaces.empty()) o("constexpr net::contract::InterfaceRow kInterfaces[] = {{\n{}}};", interfaces);
  if (op_count) o("constexpr net::contract::OperationRow kOperations[] = {{\n{}}};", operations);
  if (param_count) o("constexpr net::contract::ParamRow kParams[] = {{\n{}}};", params);
  if (info_count) o("constexpr net::contract::InfoRow kInfos[] = {{\n{}}};", infos);
  if (!u.uses.empty()) {
    std::string uses;
    // The order of u.uses is kept. The comma after the last entry is allowed in a C++ initializer
    // list.
    for (const auto& [name, other] : u.uses) uses += fmt::format("&::{}::k{}Unit, ", other->cpp_namespace, other->name);
    o("const net::contract::Unit* const kUses[] = {{{}}};", uses);
  }
  o("");
  o("}}  // namespace");
  o("");
  o("const net::contract::Built& {}Types() {{", u.name);
  // A function-local static is constructed on the first call only, and since C++11 that is safe
  // when several threads arrive at once. It can name the Unit before its definition because the
  // header declares it extern.
  o("  static const net::contract::Built built(k{}Unit);", u.name);
  o("  return built;");
  o("}}");
  o("");
  // The fields are positional and follow the layout of net::contract::Unit. The extern declaration
  // in the header also gives this const object external linkage, which other units need when they
  // list it in their kUses.
  o("const net::contract::Unit k{}Unit{{{}, &{}Types, {}, {}, {}, {}, {}, {}, {}, kSteps, {}, {}, {}, {}}};", u.name,
    Literal(u.name), u.name, span(!u.uses.empty(), "kUses"), span(!u.settings.empty(), "kSettings"),
    span(!u.namespaces.empty(), "kNamespaces"), span(!u.types.empty(), "kTypes"), span(member_count, "kMembers"), span(value_count, "kValues"),
    span(call_count, "kCalls"), span(!u.interfaces.empty(), "kInterfaces"), span(op_count, "kOperations"),
    span(param_count, "kParams"), span(info_count, "kInfos"));
  o("");
  o("void {}(net::SoapRegistries& registries, const net::SoapSettings& settings) {{", u.routine);
  o("  net::contract::Register(k{}Unit, registries, settings);", u.name);
  o("}}");
  for (size_t s = 1; s <= u.steps.size(); ++s) {
    o("");
    o("void {}Step{}(net::SoapRegistries& registries, const net::SoapSettings& settings) {{", u.routine, s);
    o("  net::contract::RegisterStep(k{}Unit, {}, registries, settings);", u.name, s);
    o("}}");
  }
  o("");
  o("}}  // namespace {}", u.cpp_namespace);
  return o.text;
}

}  // namespace soap_contract
