/*
 * Turns calls on registered interfaces into SOAP 1.1 request text and turns answers back into
 * typed values. WriteRequest drives a Writer that builds a pugixml tree under one envelope and
 * serialises it. ReadResponse checks the envelope, then a Reader walks the elements against the
 * declared types. Both sides take names, namespaces and flags from the same registries, and one
 * literal/encoded switch, set from the interface's options, decides qualification and type
 * attributes. Conversion failures on the reading side travel with their element, so that the final
 * SoapError can tell where in the answer the bad value stood.
 */
#include "platform/net/soap_message.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <unordered_map>

namespace net {
namespace {

constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";

// Cuts at the first colon: "NS1:Item" gives "Item", and a name without a colon comes back whole.
// The view points into the caller's characters and must not outlive them.
std::string_view LocalName(const char* qualified) {
  std::string_view n(qualified);
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// The counterpart of LocalName: "NS1:Item" gives "NS1", and a name without a colon gives an empty
// view, which NamespaceOf takes as the default namespace.
std::string_view PrefixOf(const char* qualified) {
  std::string_view n(qualified);
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? std::string_view() : n.substr(0, colon);
}

// The namespace URI bound to `prefix` where `node` stands; "" for none.
std::string NamespaceOf(pugi::xml_node node, std::string_view prefix) {
  const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
  // The nearest declaration wins, since an inner element may bind a prefix anew. An attribute that
  // is present but empty also ends the walk, so xmlns="" on an inner element hides an outer
  // default namespace.
  for (pugi::xml_node n = node; n; n = n.parent()) {
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
  }
  return "";
}

// The attribute whose local name is `local` and whose namespace is `ns`.
pugi::xml_attribute AttributeNs(pugi::xml_node node, std::string_view local, const char* ns) {
  for (pugi::xml_attribute a : node.attributes()) {
    // Senders choose their own prefixes, so the prefix is resolved to its URI and that is
    // compared, not the prefix text.
    if (LocalName(a.name()) == local && NamespaceOf(node, PrefixOf(a.name())) == ns) return a;
  }
  return {};
}

// Finds the first child element with this local name, whatever its prefix or namespace. A null
// node comes back when there is none; pugixml lets callers go on asking that node for text or
// children and get empty results.
pugi::xml_node ChildNamed(pugi::xml_node parent, std::string_view local) {
  for (pugi::xml_node c : parent.children()) {
    if (c.type() == pugi::node_element && LocalName(c.name()) == local) return c;
  }
  return {};
}

// Skips comments and white space text, which may precede the first real element in an answer.
pugi::xml_node FirstElement(pugi::xml_node parent) {
  for (pugi::xml_node c : parent.children()) {
    if (c.type() == pugi::node_element) return c;
  }
  return {};
}

// Collects what pugixml serialises. The library may deliver the output in several chunks, so write
// must append rather than assign.
struct TextWriter : pugi::xml_writer {
  std::string s;
  void write(const void* data, size_t size) override { s.append(static_cast<const char*>(data), size); }
};

// A character's position is its 6-bit value, in both directions. Base64Decode searches it with
// strchr, so it has to stay a null-terminated string.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and emits four characters of 6 bits. A short last group is
// padded: "Ma" is 0x4D6100 in n, giving T, W, E and then "=" because there is no third byte. Empty
// input gives an empty string.
std::string Base64Encode(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (size_t i = 0; i < in.size(); i += 3) {
    // The cast to an unsigned byte comes first, as a char above 127 may be negative and would
    // otherwise spread its sign bits over the whole group.
    uint32_t n = static_cast<uint8_t>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<uint8_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) n |= static_cast<uint8_t>(in[i + 2]);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < in.size() ? kBase64[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kBase64[n & 63] : '=';
  }
  return out;
}

// Feeds 6 bits per character into acc and takes a byte out whenever 8 are waiting. For "TWE=", T
// and W make 12 bits, so "M" goes out and 4 stay; E makes 10, so "a" goes out and the last 2 bits
// are dropped. Older bits simply shift off the top of acc.
std::string Base64Decode(std::string_view in) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    // Line breaks and blanks are skipped because encoders commonly wrap long base64 text. Padding
    // adds no bits.
    if (c == '=' || c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    const char* p = std::strchr(kBase64, c);
    // strchr also finds the terminating null of the table, so a null character in the input would
    // pass as position 64 without the second test.
    if (!p || c == '\0') throw SoapConvertError("the text is not base64 data");
    acc = (acc << 6) | static_cast<uint32_t>(p - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// XML Schema spells the special values NaN, INF and -INF, unlike the formatter, so they are
// handled before it. The "{}" format yields the shortest text that reads back as the same double,
// such as "0.1".
void AppendDouble(std::string& out, double d) {
  if (std::isnan(d))
    out += "NaN";
  else if (std::isinf(d))
    out += d < 0 ? "-INF" : "INF";
  else
    fmt::format_to(std::back_inserter(out), "{}", d);
}

std::string DoubleText(double d) {
  std::string t;
  AppendDouble(t, d);
  return t;
}

// Accepts the whole text or throws, with `what` completing the message. std::from_chars takes
// neither leading white space nor a plus sign, so both are removed first: " +42 " gives 42. The
// type T sets the range, so "70000" is refused for a 16-bit integer.
template <class T>
T ParseInteger(std::string_view text, const char* what) {
  std::string_view t = text;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\n' || t.front() == '\r' || t.front() == '\t'))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\r' || t.back() == '\t'))
    t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  T v{};
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The end check refuses trailing characters: for "12a" the conversion itself succeeds but stops
  // before the "a". The message quotes the text as it came, before trimming.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw SoapConvertError("\"" + std::string(text) + "\" is not " + what);
  return v;
}

// Matches the special spellings that AppendDouble writes, then parses the rest independently of
// the locale. Surrounding white space is not trimmed here, unlike in ParseInteger, so " 1.5"
// throws.
double ParseDouble(std::string_view t) {
  if (t == "INF") return HUGE_VAL;
  if (t == "-INF") return -HUGE_VAL;
  if (t == "NaN") return std::nan("");
  std::string_view s = t;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    throw SoapConvertError("\"" + std::string(t) + "\" is not a number");
  return v;
}

// XML Schema allows both the words and the digits. The match is exact, so "True" or " 1" throws.
bool ParseBoolean(std::string_view t) {
  if (t == "true" || t == "1") return true;
  if (t == "false" || t == "0") return false;
  throw SoapConvertError("\"" + std::string(t) + "\" is not a Boolean");
}

// The element name of a record member on the wire.
std::string MemberElement(const SoapRegistries& reg, const SoapClass& cls, const SoapMember& m) {
  std::string external = reg.ExternalName(cls, m.name);
  // An empty external name means the member is not renamed, and it then travels under its own
  // name.
  return external.empty() ? m.name : external;
}

// The wire name of an enumeration's value `ordinal`.
const std::string& EnumText(const SoapRegistries& reg, const SoapEnum& e, int32_t ordinal) {
  // Ordinals index the list of values, so with three values 0 to 2 are valid, and -1 or 3 throw
  // before the list is touched.
  if (ordinal < 0 || static_cast<size_t>(ordinal) >= e.values.size())
    throw SoapConvertError(fmt::format("{} has no value {}", e.name, ordinal));
  const std::string& name = e.values[static_cast<size_t>(ordinal)];
  if (const TypeEntry* t = reg.FindType(e)) {
    if (auto it = t->external_names.find(name); it != t->external_names.end()) return it->second;
  }
  return name;
}

// The inverse of EnumText: it compares the text with the wire names in declaration order and
// returns the first match. A renamed value is recognised by its external name, not by its own
// name, unless another value travels under that name.
int32_t EnumOrdinal(const SoapRegistries& reg, const SoapEnum& e, std::string_view text) {
  const TypeEntry* t = reg.FindType(e);
  for (size_t i = 0; i < e.values.size(); ++i) {
    std::string wire = e.values[i];
    if (t) {
      if (auto it = t->external_names.find(wire); it != t->external_names.end()) wire = it->second;
    }
    if (wire == text) return static_cast<int32_t>(i);
  }
  throw SoapConvertError("\"" + std::string(text) + "\" is not a value of " + e.name);
}

// The registration of the class that declares member `index` of `cls` (a
// base's members come first); `cls`'s own when that class is not registered.
const TypeEntry* DeclaringEntry(const SoapRegistries& reg, const SoapClass& cls, size_t index) {
  // Climbs while the base still covers the index. If a base has 2 members and its derived class 5
  // in all, index 1 leads to the base and index 2 stays with the derived class.
  const SoapClass* c = &cls;
  while (c->Base() && index < c->Base()->Members().size()) c = c->Base();
  if (const TypeEntry* e = reg.FindType(*c)) return e;
  return reg.FindType(cls);
}

// What a required date-time without value is sent as.
constexpr const char* kNoDateTime = "0001-01-01T00:00:00.000";

// Builds one request and is used once. WriteRequest first adds the operation element to Body(),
// then calls Write per parameter and Text() last. Namespace declarations gather on the envelope
// meanwhile, so the text must not be taken before the last value is written.
class Writer {
 public:
  Writer(const SoapRegistries& reg, bool literal) : reg_(reg), literal_(literal) {
    pugi::xml_node decl = doc_.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    root_ = doc_.append_child("SOAP-ENV:Envelope");
    root_.append_attribute("xmlns:SOAP-ENV") = kSoapEnvelopeNamespace;
    root_.append_attribute("xmlns:xsd") = kXsd;
    root_.append_attribute("xmlns:xsi") = kXsi;
    // The encoding namespace and style are declared only for encoded messages; literal ones carry
    // no SOAP-ENC names.
    if (!literal_) {
      root_.append_attribute("xmlns:SOAP-ENC") = kSoapEncodingNamespace;
      root_.append_attribute("SOAP-ENV:encodingStyle") = kSoapEncodingNamespace;
    }
    body_ = root_.append_child("SOAP-ENV:Body");
  }

  pugi::xml_node Body() { return body_; }

  // "NSn:" for `ns` (declared on the envelope); "" for no namespace.
  std::string Prefix(const std::string& ns) {
    // The first namespace asked for becomes NS1, the next NS2, and a repeated one gets its earlier
    // prefix back. Declaring on the envelope puts the binding in scope for whatever element uses
    // it, even when the body is already partly built.
    if (ns.empty()) return "";
    auto it = prefixes_.find(ns);
    if (it == prefixes_.end()) {
      std::string p = "NS" + std::to_string(prefixes_.size() + 1);
      root_.append_attribute(("xmlns:" + p).c_str()) = ns.c_str();
      it = prefixes_.emplace(ns, p).first;
    }
    return it->second + ":";
  }

  // Looks up the registration or throws, so callers can use the entry without a null check.
  const TypeEntry& Registered(const SoapType& type) {
    const TypeEntry* e = reg_.FindType(type);
    if (!e) throw SoapConvertError("the type " + type.name + " is not registered");
    return *e;
  }

  // Kinds with an XML Schema name need no registration; the others must be registered or this
  // throws. Variant is kept out of the first branch because its real type depends on the value,
  // which WriteVariant names itself.
  std::string TypeQName(const SoapType& type) {
    if (std::string_view x = XsdName(type.kind); !x.empty() && type.kind != SoapKind::Variant)
      return "xsd:" + std::string(x);
    const TypeEntry& e = Registered(type);
    return Prefix(e.namespace_uri) + e.xml_name;
  }

  // Writes `value` of `type` as the element `name` under `parent`; `flags`
  // are the member's or the parameter's. `item_name` names array items.
  void Write(pugi::xml_node parent, const std::string& name, const SoapType& type, unsigned flags,
             const SoapValue& value, const std::string& item_name) {
    if (type.kind == SoapKind::Array && literal_ && (flags & kSoapUnbounded)) {
      const SoapType& item = static_cast<const SoapArray&>(type).item();
      if (value.IsNull()) return;
      // Items stand directly under the parent as repeated elements, without an element for the
      // array. Clearing the unbounded flag keeps an item that is itself an array from being
      // flattened too. An empty or null array leaves no element.
      for (const SoapValue& v : value.Array()) Write(parent, name, item, flags & ~kSoapUnbounded, v, "");
      return;
    }
    if (value.IsNull()) {
      if (!(flags & kSoapNillable)) {
        // A decimal or date-time set to nothing that may not be nil is left
        // out; a required one without value goes as its zero, as a scalar does.
        if ((type.kind == SoapKind::DateTime || type.kind == SoapKind::Decimal) && !(flags & kSoapOptional)) {
          pugi::xml_node el = parent.append_child(name.c_str());
          if (!literal_) el.append_attribute("xsi:type") = TypeQName(type).c_str();
          el.text() = type.kind == SoapKind::DateTime ? kNoDateTime : "0";
          return;
        }
        if (type.kind == SoapKind::Decimal || type.kind == SoapKind::DateTime) return;
        // The recursion ends after one step because the zero passed on is not null. Kinds without
        // a zero fall through to the nil handling below.
        if (SoapValue zero = SoapZero(type.kind); !zero.IsNull())
          return Write(parent, name, type, flags, zero, item_name);
      }
      // A literal element that is not nillable is left out altogether. An encoded one is still
      // sent as nil, whether or not its flag allows it.
      if (flags & kSoapNillable || !literal_) {
        pugi::xml_node el = parent.append_child(name.c_str());
        el.append_attribute("xsi:nil") = "true";
      }
      return;
    }
    if (type.kind == SoapKind::XmlDocument) {
      // The document's root element stands where the member's element would.
      if (pugi::xml_node root = value.Document()->document_element()) parent.append_copy(root);
      return;
    }
    // Both kinds are carried as 32-bit integers in SoapValue, so nothing before this point has
    // held them to the narrower range.
    if (type.kind == SoapKind::Int16 || type.kind == SoapKind::UInt8) CheckRange(name, type.kind, value.Integer());
    pugi::xml_node el = parent.append_child(name.c_str());
    // Variant and Array are passed over because WriteVariant and WriteArray add their own
    // xsi:type; otherwise the attribute would appear twice.
    if (!literal_ && type.kind != SoapKind::Variant && type.kind != SoapKind::Array) {
      // A record as what it is: its class's identity (an element class's is its record's).
      const SoapType& actual = type.kind == SoapKind::Record ? value.Record()->Class() : type;
      el.append_attribute("xsi:type") = TypeQName(actual).c_str();
    }
    switch (type.kind) {
      case SoapKind::String:
        el.text() = value.String().c_str();
        break;
      case SoapKind::Integer:
      case SoapKind::Int16:
      case SoapKind::UInt8:
        el.text() = value.Integer();
        break;
      case SoapKind::Int64:
        el.text() = static_cast<long long>(value.Int64());
        break;
      case SoapKind::Double:
        // The buffer is shared by the values of the whole message, so it has to be cleared before
        // use. pugixml copies the text on assignment, which lets the next value reuse it.
        scratch_.clear();
        AppendDouble(scratch_, value.Double());
        el.text() = scratch_.c_str();
        break;
      case SoapKind::Boolean:
        el.text() = value.Boolean() ? "true" : "false";
        break;
      case SoapKind::Decimal:
        el.text() = value.AsDecimal().Text().c_str();
        break;
      case SoapKind::DateTime:
        scratch_.clear();
        value.AsDateTime().AppendTo(scratch_);
        el.text() = scratch_.c_str();
        break;
      case SoapKind::Base64:
        el.text() = Base64Encode(value.String()).c_str();
        break;
      case SoapKind::Enum:
        // The value holds the ordinal; the element gets its wire name, or EnumText throws if the
        // ordinal is out of range.
        el.text() = EnumText(reg_, static_cast<const SoapEnum&>(type), value.Integer()).c_str();
        break;
      case SoapKind::Variant:
        WriteVariant(el, value.AsVariant());
        break;
      case SoapKind::Array:
        WriteArray(el, static_cast<const SoapArray&>(type), value.Array(), item_name);
        break;
      case SoapKind::Record:
        WriteRecord(el, *value.Record());
        break;
      case SoapKind::XmlDocument:
        break;
    }
  }

  // Raw format adds no indentation, so no white space the values did not contain ends up between
  // the elements.
  std::string Text() {
    TextWriter out;
    doc_.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.s;
  }

 private:
  // A short or a byte is refused, not cut, when its value does not fit.
  static void CheckRange(const std::string& name, SoapKind kind, int32_t v) {
    // Both bounds are inclusive: a byte takes 255 but not 256, a short takes -32768 but not
    // -32769.
    const bool fits = kind == SoapKind::UInt8 ? v >= 0 && v <= 255 : v >= -32768 && v <= 32767;
    if (!fits)
      throw SoapConvertError(
          fmt::format("{} is out of the range of {} (element {})", v, XsdName(kind), LocalName(name.c_str())));
  }

  // Picks the XML Schema type from what the variant holds at run time and always states it, in
  // literal messages too, because the declared type tells the receiver nothing. Empty and Null
  // both become xsi:nil without a type. Kinds not listed go out as strings.
  void WriteVariant(pugi::xml_node el, const rtl::Variant& v) {
    const char* type = "xsd:string";
    std::string text;
    switch (v.Type()) {
      case rtl::VarType::Empty:
      case rtl::VarType::Null:
        el.append_attribute("xsi:nil") = "true";
        return;
      case rtl::VarType::Boolean:
        type = "xsd:boolean", text = v.AsBoolean() ? "true" : "false";
        break;
      case rtl::VarType::Int64:
      // An unsigned 32-bit value can reach 4294967295, beyond xsd:int, so it shares the 64-bit
      // type.
      case rtl::VarType::LongWord:
        type = "xsd:long", text = std::to_string(v.AsInt64());
        break;
      case rtl::VarType::Smallint:
      case rtl::VarType::Integer:
      case rtl::VarType::ShortInt:
      case rtl::VarType::Byte:
      case rtl::VarType::Word:
        type = "xsd:int", text = std::to_string(v.AsInteger());
        break;
      case rtl::VarType::Single:
      case rtl::VarType::Double:
      case rtl::VarType::Currency:
        type = "xsd:double", text = DoubleText(v.AsDouble());
        break;
      case rtl::VarType::Date:
        type = "xsd:dateTime", text = XsDateTime::FromDateTime(v.AsDateTime()).Text();
        break;
      default:
        text = v.AsString();
        break;
    }
    el.append_attribute("xsi:type") = type;
    el.text() = text.c_str();
  }

  void WriteArray(pugi::xml_node el, const SoapArray& array, const SoapArrayValue& items, std::string item_name) {
    const SoapType& item = array.item();
    if (!literal_) {
      el.append_attribute("xsi:type") = "SOAP-ENC:Array";
      // SOAP encoding wants the item type and the length in one attribute, so an array of three
      // items ends in "[3]".
      el.append_attribute("SOAP-ENC:arrayType") = fmt::format("{}[{}]", TypeQName(item), items.size()).c_str();
    }
    if (item_name.empty()) item_name = "item";
    // Literal items are qualified with the namespace of their array type.
    if (literal_) {
      if (const TypeEntry* e = reg_.FindType(array)) item_name = Prefix(e->namespace_uri) + item_name;
    }
    // A null item still takes up a place, so later items keep their positions. Literal items are
    // marked nillable and become xsi:nil; encoded ones go by the rules in Write for a null value
    // without flags, as a zero or as nil.
    for (const SoapValue& v : items) Write(el, item_name, item, literal_ ? kSoapNillable : 0, v, "");
  }

  // How a class's members are written, worked out once per message: the
  // element names, qualified on first use (so that a namespace is declared
  // when a member first needs it), and the arrays' item names.
  struct MemberPlan {
    std::string name;
    // Points into the registration entry rather than copying, so the registries must stay
    // unchanged while the message is written.
    const std::string* ns = nullptr;  // null: unqualified
    std::string qualified;
    bool ready = false;
    std::string item;
  };

  // Builds the plan on the first call for a class and returns the stored one afterwards.
  // WriteRecord keeps the reference while nested records add plans of their own; that works
  // because unordered_map does not move its elements when it grows.
  std::vector<MemberPlan>& PlanOf(const SoapClass& cls) {
    auto [it, made] = plans_.try_emplace(&cls);
    if (!made) return it->second;
    const std::vector<SoapMember>& members = cls.Members();
    it->second.resize(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
      const SoapMember& m = members[i];
      MemberPlan& p = it->second[i];
      p.name = MemberElement(reg_, cls, m);
      // Encoded members are accessors without namespace; literal ones are
      // qualified with the namespace of the record type that declares them.
      // A member by reference names a global element: qualified whatever else it says.
      const bool qualified = !(m.flags & kSoapUnqualified) || (m.flags & kSoapByReference);
      const TypeEntry* entry = DeclaringEntry(reg_, cls, i);
      if (literal_ && qualified && entry) p.ns = &entry->namespace_uri;
      if (m.type().kind == SoapKind::Array) p.item = reg_.ArrayItemName(cls, m.name);
    }
    return it->second;
  }

  void WriteRecord(pugi::xml_node el, const Remotable& record) {
    const SoapClass& cls = record.Class();
    (void)Registered(cls);
    // The members come from the record's actual class, so a derived object sends its additional
    // members as well, in the order of the list.
    const std::vector<SoapMember>& members = cls.Members();
    std::vector<MemberPlan>& plan = PlanOf(cls);
    for (size_t i = 0; i < members.size(); ++i) {
      const SoapMember& m = members[i];
      // An optional member never set leaves no element and declares no namespace. Without the flag
      // it goes to Write, which decides what a null is sent as.
      if ((m.flags & kSoapOptional) && !record.IsSet(i)) continue;
      MemberPlan& p = plan[i];
      if (!p.ready) {
        p.qualified = p.ns ? Prefix(*p.ns) + p.name : p.name;
        p.ready = true;
      }
      Write(el, p.qualified, m.type(), m.flags, record.Get(i), p.item);
    }
  }

  const SoapRegistries& reg_;
  // True for document/literal messages, false for rpc/encoded ones.
  bool literal_;
  pugi::xml_document doc_;
  pugi::xml_node root_, body_;
  // Maps a namespace URI to its prefix without the colon. Its size supplies the next number, so
  // entries must not be removed.
  std::unordered_map<std::string, std::string> prefixes_;
  std::unordered_map<const SoapClass*, std::vector<MemberPlan>> plans_;
  std::string scratch_;  // a value's text on its way into the document
};

// A value that does not fit its type, with the element that held it.
struct ElementError {
  pugi::xml_node element;
  std::string message;
};

// Turns elements into values by their declared type. Read is the single entry and calls itself
// through ReadArray and ReadRecord, so references, nil and error positions are handled alike at
// every depth. It keeps a handle to the body, so the document must outlive it.
class Reader {
 public:
  Reader(const SoapRegistries& reg, bool literal, pugi::xml_node body) : reg_(reg), literal_(literal), body_(body) {}

  // Throws ElementError.
  SoapValue Read(pugi::xml_node el, const SoapType& declared) {
    // References are resolved before anything else, so nil, xsi:type and content come from the
    // element referred to. A broken reference throws SoapError, which is not tied to an element
    // and passes by the handler below.
    el = Dereference(el);
    try {
      // xsi:nil="false" does not make a null; reading goes on with the content.
      if (pugi::xml_attribute nil = AttributeNs(el, "nil", kXsi); nil && ParseBoolean(nil.value())) return {};
      switch (declared.kind) {
        case SoapKind::Array:
          return ReadArray(el, static_cast<const SoapArray&>(declared));
        case SoapKind::Record:
          return ReadRecord(el, ActualClass(el, static_cast<const SoapClass&>(declared)));
        default:
          return ReadScalar(el, declared);
      }
    } catch (const SoapConvertError& e) {
      // The innermost Read does the conversion. Outer calls catch only SoapConvertError, so the
      // ElementError passes them unchanged and keeps the element closest to the bad value.
      throw ElementError{el, e.Message()};
    }
  }

 private:
  SoapValue ReadScalar(pugi::xml_node el, const SoapType& declared) {
    const char* text = el.text().get();
    switch (declared.kind) {
      case SoapKind::String:
        return std::string(text);
      case SoapKind::Integer:
        return ParseInteger<int32_t>(text, "an integer");
      case SoapKind::Int16:
        // Parsed at the narrow width so that the range is checked, then widened, because SoapValue
        // carries small integers as 32-bit ones.
        return int32_t{ParseInteger<int16_t>(text, "a 16-bit integer")};
      case SoapKind::UInt8:
        return int32_t{ParseInteger<uint8_t>(text, "a byte")};
      case SoapKind::Int64:
        return ParseInteger<int64_t>(text, "a 64-bit integer");
      case SoapKind::Double:
        return ParseDouble(text);
      case SoapKind::Boolean:
        return ParseBoolean(text);
      case SoapKind::Decimal:
        return Decimal(text);
      case SoapKind::DateTime:
        return XsDateTime::Parse(text);
      case SoapKind::Base64:
        return Base64Decode(text);
      case SoapKind::Enum:
        return EnumOrdinal(reg_, static_cast<const SoapEnum&>(declared), text);
      case SoapKind::Variant:
        return ReadVariant(el, text);
      case SoapKind::XmlDocument:
        return CopyDocument(el);
      default:
        return {};
    }
  }

  // The element and its content as a document of its own, with the
  // namespaces it was given by its ancestors declared on its root.
  static XmlDocument CopyDocument(pugi::xml_node el) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = doc->append_copy(el);
    // Walks from the nearest ancestor outwards and adds only declarations the root does not have
    // yet, so an inner binding of a prefix wins over an outer one. Without them, prefixes used in
    // the copy could be unbound once it is cut off from the answer.
    for (pugi::xml_node n = el.parent(); n; n = n.parent()) {
      for (pugi::xml_attribute a : n.attributes()) {
        const std::string_view name = a.name();
        if ((name == "xmlns" || name.rfind("xmlns:", 0) == 0) && !root.attribute(a.name()))
          root.append_attribute(a.name()) = a.value();
      }
    }
    return doc;
  }

  SoapValue ReadArray(pugi::xml_node el, const SoapArray& array) {
    const SoapType& item = array.item();
    SoapArrayValue items;
    for (pugi::xml_node c : el.children()) {
      // Items are taken by position and their names are not looked at, so any item name a service
      // uses is accepted.
      if (c.type() == pugi::node_element) items.push_back(Read(c, item));
    }
    return items;
  }

  // An encoded element that refers to another ("href=#id") stands for it.
  pugi::xml_node Dereference(pugi::xml_node el) {
    // Follows a chain of references, where "#r1" leads to the element in the body with id="r1".
    // The limit of 32 steps ends a chain that leads back to itself. An element without such an
    // href is returned as it is.
    for (int depth = 0; depth < 32; ++depth) {
      pugi::xml_attribute href = el.attribute("href");
      if (!href || href.value()[0] != '#') return el;
      const std::string id = href.value() + 1;
      pugi::xml_node target = body_.find_node(
          [&](pugi::xml_node n) { return n.type() == pugi::node_element && id == n.attribute("id").value(); });
      if (!target) throw SoapError("the answer refers to a missing element #" + id);
      el = target;
    }
    throw SoapError("the answer's references run in a circle");
  }

  // The class the element's xsi:type names when it derives from the declared one.
  const SoapClass& ActualClass(pugi::xml_node el, const SoapClass& declared) {
    pugi::xml_attribute t = AttributeNs(el, "type", kXsi);
    if (!t) return declared;
    // The prefix inside the attribute's value is resolved where the element stands, as the same
    // prefix may mean something else further out.
    const TypeEntry* e = reg_.FindType(NamespaceOf(el, PrefixOf(t.value())), LocalName(t.value()));
    if (e && e->type->kind == SoapKind::Record) {
      const auto& cls = static_cast<const SoapClass&>(*e->type);
      // A type that is unknown or unrelated is ignored in favour of the declared class, so the
      // record created fits the member or parameter it is stored in.
      if (cls.DerivesFrom(declared)) return cls;
    }
    return declared;
  }

  // Chooses the variant's type from the local name in xsi:type, without looking at its namespace.
  // A missing or unlisted type gives a string. A decimal becomes a double, and a dateTime becomes
  // the date value of the variant.
  SoapValue ReadVariant(pugi::xml_node el, const std::string& text) {
    pugi::xml_attribute t = AttributeNs(el, "type", kXsi);
    const std::string_view type = t ? LocalName(t.value()) : "string";
    if (type == "int" || type == "short" || type == "byte" || type == "unsignedByte" || type == "unsignedShort")
      return rtl::Variant(ParseInteger<int32_t>(text, "an integer"));
    // An unsignedInt may be as large as 4294967295, so it is read with 64 bits; an unsignedShort
    // ends at 65535 and fits the 32-bit branch above.
    if (type == "long" || type == "unsignedInt" || type == "integer")
      return rtl::Variant(ParseInteger<int64_t>(text, "a 64-bit integer"));
    if (type == "double" || type == "float" || type == "decimal") return rtl::Variant(ParseDouble(text));
    if (type == "boolean") return rtl::Variant(ParseBoolean(text));
    if (type == "dateTime") return rtl::Variant(XsDateTime::Parse(text).AsDateTime());
    return rtl::Variant(text);
  }

  // Element names of the members of a class that renames some on the wire.
  struct Renames {
    bool any = false;
    std::unordered_map<std::string, int> index;
  };

  // Computed once per class. A rename registered on any class in the base chain counts, since
  // inherited members are part of the same list. With no rename the index stays empty and
  // ReadRecord asks the class itself.
  const Renames& RenamesOf(const SoapClass& cls) {
    auto [it, made] = renames_.try_emplace(&cls);
    if (!made) return it->second;
    Renames& r = it->second;
    for (const SoapClass* c = &cls; c && !r.any; c = c->Base()) {
      const TypeEntry* e = reg_.FindType(*c);
      r.any = e && !e->external_names.empty();
    }
    if (r.any) {
      const std::vector<SoapMember>& members = cls.Members();
      // All members go in, renamed or not, because this index then replaces the class's own
      // lookup. If two share a wire name, emplace keeps the first.
      for (size_t i = 0; i < members.size(); ++i)
        r.index.emplace(MemberElement(reg_, cls, members[i]), static_cast<int>(i));
    }
    return r;
  }

  // One pass over the element's children: each is stored through its
  // member's setter, so a repeated one replaces (and frees) what the one
  // before it left, but for an unbounded array, whose items they are.
  SoapValue ReadRecord(pugi::xml_node el, const SoapClass& cls) {
    // The record is owned here until it is returned, so an error in a later child frees it
    // together with the members already read.
    std::unique_ptr<Remotable> record = cls.Create();
    const std::vector<SoapMember>& members = cls.Members();
    const Renames& renames = RenamesOf(cls);
    for (pugi::xml_node c : el.children()) {
      if (c.type() != pugi::node_element) continue;
      const std::string_view local = LocalName(c.name());
      int index;
      if (renames.any) {
        auto it = renames.index.find(std::string(local));
        index = it == renames.index.end() ? -1 : it->second;
      } else {
        index = cls.IndexOf(local);
      }
      // Elements the class does not know are skipped, and a member with no element keeps what
      // Create gave it. The order of the children does not matter.
      if (index < 0) continue;
      const size_t i = static_cast<size_t>(index);
      const SoapMember& m = members[i];
      const SoapType& type = m.type();
      if (literal_ && type.kind == SoapKind::Array && (m.flags & kSoapUnbounded)) {
        // Only the first item finds no array and creates an empty one; later items are added to
        // it. Three repeated elements thus become one array of three, in document order.
        if (!record->IsSet(i) || record->Get(i).IsNull()) record->Set(i, SoapArrayValue());
        SoapValue item = Read(c, static_cast<const SoapArray&>(type).item());
        record->Get(i).Array().push_back(std::move(item));
        continue;
      }
      record->Set(i, Read(c, type));
    }
    return std::unique_ptr<Remotable>(std::move(record));
  }

  const SoapRegistries& reg_;
  bool literal_;
  pugi::xml_node body_;
  std::unordered_map<const SoapClass*, Renames> renames_;
};

// Where `el` stands below the body: "ListaResponse/return/item[2]/Codigo",
// a position among the siblings of one name where there are several.
std::string ElementPath(pugi::xml_node el, pugi::xml_node body) {
  std::vector<std::string> steps;
  for (pugi::xml_node n = el; n && n != body; n = n.parent()) {
    const std::string_view local = LocalName(n.name());
    // Counts the siblings with the same local name and notes where this one comes. The second of
    // three gives "item[2]"; a single one gets no number.
    int position = 0, count = 0;
    for (pugi::xml_node s : n.parent().children()) {
      if (s.type() != pugi::node_element || LocalName(s.name()) != local) continue;
      ++count;
      if (s == n) position = count;
    }
    steps.push_back(count > 1 ? fmt::format("{}[{}]", local, position) : std::string(local));
  }
  std::string path;
  // The steps were gathered from the element outwards, so they are joined in reverse.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += *it;
  }
  return path;
}

// Unlike a missing type, which is a SoapConvertError, a missing interface raises the general
// rtl::Exception, before anything is written or parsed.
const InterfaceEntry& Registered(const SoapRegistries& registries, const SoapInterface& iface) {
  const InterfaceEntry* e = registries.FindInterface(iface);
  if (!e) throw rtl::Exception("the interface " + iface.name + " is not registered");
  return *e;
}

// Parses an answer; throws SoapError unless it is a SOAP 1.1 envelope with
// a body, and SoapFault when that body holds a fault.
pugi::xml_node ParseEnvelope(pugi::xml_document& doc, std::string_view xml) {
  const pugi::xml_parse_result parsed =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
  if (!parsed) {
    throw SoapError(fmt::format("the answer is not XML: {} at offset {}", parsed.description(), parsed.offset));
  }
  for (pugi::xml_node n : doc.children()) {
    if (n.type() == pugi::node_doctype)
      throw SoapError("the answer carries a document type declaration, which is never read");
  }
  pugi::xml_node env = doc.document_element();
  // The envelope is recognised by its namespace URI, so the sender's prefix is free and an
  // envelope of another SOAP version is refused.
  if (LocalName(env.name()) != "Envelope" || NamespaceOf(env, PrefixOf(env.name())) != kSoapEnvelopeNamespace)
    throw SoapError("the answer is not a SOAP envelope");
  pugi::xml_node body = ChildNamed(env, "Body");
  if (!body) throw SoapError("the answer's envelope has no body");
  pugi::xml_node first = FirstElement(body);
  if (first && LocalName(first.name()) == "Fault" &&
      NamespaceOf(first, PrefixOf(first.name())) == kSoapEnvelopeNamespace) {
    // In SOAP 1.1 the parts of a fault are unqualified, so they are sought by local name. A
    // missing part gives an empty string.
    const auto part = [&](const char* name) { return std::string(ChildNamed(first, name).text().get()); };
    std::string detail;
    if (pugi::xml_node d = ChildNamed(first, "detail")) {
      TextWriter out;
      // Keeps the content of detail as markup, without the detail element around it, so that
      // callers can parse or show it.
      for (pugi::xml_node c : d.children()) c.print(out, "", pugi::format_raw);
      detail = out.s;
    }
    throw SoapFault(part("faultcode"), part("faultstring"), part("faultactor"), detail);
  }
  // The node is a handle into `doc`, so it is valid only as long as the caller keeps that
  // document.
  return body;
}

}  // namespace

// The fault string becomes the exception's message; the other three parts are kept beside it.
SoapFault::SoapFault(std::string code, std::string fault_string, std::string actor, std::string detail)
    : rtl::Exception(std::move(fault_string)),
      code_(std::move(code)),
      actor_(std::move(actor)),
      detail_(std::move(detail)) {}

std::string WriteRequest(const SoapRegistries& registries, const SoapInterface& iface, std::string_view operation,
                         const std::vector<SoapValue>& args) {
  const InterfaceEntry& entry = Registered(registries, iface);
  const SoapMethod& method = iface.Method(operation);
  // The arguments match the parameters by position, out parameters included. For one in, one out
  // and one in parameter three values are needed, and the middle one is not sent.
  if (args.size() != method.params.size())
    throw SoapConvertError(
        fmt::format("{}.{} takes {} parameters, not {}", iface.name, method.name, method.params.size(), args.size()));
  const bool literal = entry.options == InvokeOptions::Document;
  Writer w(registries, literal);
  pugi::xml_node op = w.Body().append_child((w.Prefix(entry.namespace_uri) + method.name).c_str());
  const MethodEntry* info = entry.Method(operation);
  for (size_t i = 0; i < method.params.size(); ++i) {
    const SoapParam& p = method.params[i];
    if (p.dir == ParamDir::Out) continue;
    ParamEntry pe;
    if (info) {
      // A parameter without a registration of its own keeps the default ParamEntry.
      if (auto it = info->params.find(p.name); it != info->params.end()) pe = it->second;
    }
    std::string name = p.name;
    // Encoded parameters are accessors without a namespace. Literal ones take their own registered
    // namespace or, if that is empty, the interface's, unless marked unqualified.
    if (literal && !(pe.flags & kSoapUnqualified))
      name = w.Prefix(pe.namespace_uri.empty() ? entry.namespace_uri : pe.namespace_uri) + name;
    w.Write(op, name, p.type(), pe.flags, args[i], pe.array_item_name);
  }
  return w.Text();
}

SoapValue ReadResponse(const SoapRegistries& registries, const SoapInterface& iface, std::string_view operation,
                       std::string_view xml, std::vector<SoapValue>& args) {
  const InterfaceEntry& entry = Registered(registries, iface);
  const SoapMethod& method = iface.Method(operation);
  pugi::xml_document doc;
  pugi::xml_node body = ParseEnvelope(doc, xml);
  // The wrapper is taken by position, not by name, so an answer is accepted whatever its wrapper
  // element is called.
  pugi::xml_node wrapper = FirstElement(body);
  if (!wrapper) throw SoapError("the answer to " + method.name + " has an empty body");
  Reader r(registries, entry.options == InvokeOptions::Document, body);
  try {
    const MethodEntry* info = entry.Method(operation);
    // Read whole before anything is handed out: a fault on the way frees what was read.
    std::vector<std::pair<size_t, SoapValue>> read;
    // Stops at the shorter of the two lists, so a caller may pass fewer arguments than there are
    // parameters. An out parameter with no element in the answer leaves its argument as it was.
    for (size_t i = 0; i < method.params.size() && i < args.size(); ++i) {
      const SoapParam& p = method.params[i];
      if (p.dir == ParamDir::In) continue;
      if (pugi::xml_node c = ChildNamed(wrapper, p.name)) read.emplace_back(i, r.Read(c, p.type()));
    }
    SoapValue value;
    if (method.result) {
      const std::string return_name = info && !info->return_name.empty() ? info->return_name : "return";
      pugi::xml_node result = ChildNamed(wrapper, return_name);
      const bool named = info && !info->return_name.empty();
      // Only a document answer with a registered return name is held to that name; if the element
      // is absent, the result stays a null value. In the other cases "return" is merely the first
      // guess.
      if (!result && (entry.options == InvokeOptions::Rpc || !named)) {
        // An rpc answer's first accessor that is no out parameter is the
        // result; so is a document answer's when no return name is registered.
        for (pugi::xml_node c : wrapper.children()) {
          if (c.type() != pugi::node_element) continue;
          bool is_param = false;
          for (const SoapParam& p : method.params)
            is_param = is_param || (p.dir != ParamDir::In && LocalName(c.name()) == p.name);
          if (!is_param) {
            result = c;
            break;
          }
        }
      }
      if (result) value = r.Read(result, method.result());
    }
    // Nothing above this line has touched `args`, so the caller's values are unchanged if reading
    // throws.
    for (auto& [i, v] : read) args[i] = std::move(v);
    return value;
  } catch (const ElementError& e) {
    throw SoapError(fmt::format("the answer to {} cannot be read: {} (element {})", method.name, e.message,
                                ElementPath(e.element, body)));
  }
}

// Lets the SoapFault from ParseEnvelope through and drops SoapError, so text that is not XML or
// not an envelope counts as no fault here and the call returns quietly, as it does for an ordinary
// answer.
void RaiseIfFault(std::string_view xml) {
  pugi::xml_document doc;
  try {
    ParseEnvelope(doc, xml);
  } catch (const SoapError&) {
  }
}

}  // namespace net
