/*
 * Implements the values that travel through the SOAP layer and the descriptions that give them a
 * type. Texts become Decimal and XsDateTime objects that are checked once, on the way in; a
 * SoapValue holds one of these or another kind, and reading it as the wrong kind throws. A
 * Remotable sizes its value and presence lists from its SoapClass and addresses both by the same
 * member index, which a derived class shares with its base. Descriptions are compared by address
 * and used until a record's destructor ends, so they must outlive the records made from them.
 */
#include "platform/net/soap_types.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace net {
namespace {

// Accepts the ASCII digits whatever the locale, and takes a negative char without the undefined
// behaviour of std::isdigit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives a reference into the value itself, good for as long as the value keeps that content. A
// null value holds another alternative and so throws too; callers that allow null test for it
// first. `what` ends the error's sentence.
template <class T>
const T& Held(const SoapValue& value, const char* what) {
  if (const T* p = std::get_if<T>(&value.v)) return *p;
  throw SoapConvertError(std::string("the SOAP value is not ") + what);
}

// Reads `count` digits at `pos`; false when they are not there.
bool Digits(std::string_view s, size_t& pos, size_t count, int& out) {
  // On failure neither pos nor out changes, as both are written after the last digit has been
  // checked.
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!IsDigit(s[pos + i])) return false;
    v = v * 10 + (s[pos + i] - '0');
  }
  pos += count;
  out = v;
  return true;
}

// Steps over the character if it matches and leaves pos alone otherwise, so calls can be chained
// with || and stop at the first mismatch.
bool Expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

// Walks over sign, digits, point and digits, then demands that nothing is left. "-12.50", "5." and
// ".5" pass; ".", "1e3" and " 1" do not. The digits are kept as written, so "1.0" and "1.00" are
// different values to operator==.
Decimal::Decimal(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // Counts digits on both sides of the point, which is how a lone sign or point is refused.
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0 || i != text.size()) throw SoapConvertError("\"" + std::string(text) + "\" is not a decimal number");
  // The check above has refused an empty text, so front() has a character to read. A plus sign is
  // dropped: "+7" is stored as "7".
  text_ = std::string(text.front() == '+' ? text.substr(1) : text);
}

Decimal Decimal::FromDouble(double v, int decimals) {
  if (!std::isfinite(v)) throw SoapConvertError("a decimal number must be finite");
  // Fixed notation with the given number of decimals, never an exponent, which the constructor
  // would refuse: 2.5 with 2 decimals becomes "2.50".
  return Decimal(fmt::format("{:.{}f}", v, decimals));
}

double Decimal::ToDouble() const { return std::strtod(text_.c_str(), nullptr); }

// Reads from left to right with p as the cursor. Date and time have fixed widths; fraction and
// offset are optional. Ranges of month, day and time are left to the calendar check at the end.
XsDateTime XsDateTime::Parse(std::string_view s) {
  XsDateTime d;
  size_t p = 0;
  const auto fail = [&]() -> XsDateTime {
    throw SoapConvertError("\"" + std::string(s) + "\" is not a date and time");
  };
  if (!Digits(s, p, 4, d.year) || !Expect(s, p, '-') || !Digits(s, p, 2, d.month) || !Expect(s, p, '-') ||
      !Digits(s, p, 2, d.day) || !Expect(s, p, 'T') || !Digits(s, p, 2, d.hour) || !Expect(s, p, ':') ||
      !Digits(s, p, 2, d.minute) || !Expect(s, p, ':') || !Digits(s, p, 2, d.second))
    return fail();
  if (p < s.size() && s[p] == '.') {
    ++p;
    // The first digit is worth 100 ms, the next 10, then 1: ".25" adds 200 and 50. After three
    // digits the scale is 0, so ".1239" is cut to 123 ms, not rounded.
    int scale = 100;
    size_t n = 0;
    while (p < s.size() && IsDigit(s[p])) {
      d.millisecond += (s[p] - '0') * scale;
      scale /= 10;
      ++p, ++n;
    }
    // A point with no digit after it is refused.
    if (n == 0) return fail();
  }
  if (p < s.size()) {
    if (s[p] == 'Z') {
      // Zero is a known offset; a text without any suffix leaves the optional empty instead, and
      // the two do not compare equal.
      d.utc_offset_minutes = 0;
      ++p;
    } else if (s[p] == '+' || s[p] == '-') {
      const int sign = s[p] == '-' ? -1 : 1;
      ++p;
      int h = 0, m = 0;
      if (!Digits(s, p, 2, h) || !Expect(s, p, ':') || !Digits(s, p, 2, m) || h > 14 || m > 59) return fail();
      // The sign covers hours and minutes alike: "-03:30" gives -(3 * 60 + 30) = -210.
      d.utc_offset_minutes = sign * (h * 60 + m);
    }
  }
  // Only the success of the two encoders matters here; the value they write is thrown away. They
  // refuse a day such as February 30th, and the test of p refuses trailing text.
  rtl::DateTime check;
  if (p != s.size() || !rtl::TryEncodeDate(d.year, d.month, d.day, check) ||
      !rtl::TryEncodeTime(d.hour, d.minute, d.second, d.millisecond, check))
    return fail();
  return d;
}

// The offset stays empty because rtl::DateTime supplies none here, so the text made from the
// result has no "Z" or offset.
XsDateTime XsDateTime::FromDateTime(rtl::DateTime local) {
  XsDateTime d;
  rtl::DecodeDate(local, d.year, d.month, d.day);
  rtl::DecodeTime(local, d.hour, d.minute, d.second, d.millisecond);
  return d;
}

std::string XsDateTime::Text() const {
  std::string t;
  AppendTo(t);
  return t;
}

void XsDateTime::AppendTo(std::string& out) const {
  // By hand: messages carry many, and a format string costs more than the digits.
  char t[32];
  // Fills the field from its last digit backwards, so 7 in two digits becomes "07". The value must
  // not be negative, and one too wide for the field loses its leading digits.
  const auto put = [&t](size_t at, int v, int digits) {
    for (int i = digits - 1; i >= 0; --i, v /= 10) t[at + static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
  };
  // Years that do not fit four digits go through fmt. Either way the year is appended first, and
  // the buffer is then filled again from index 0 with the rest.
  if (year < 0 || year > 9999) {
    fmt::format_to(std::back_inserter(out), "{:04}", year);
  } else {
    put(0, year, 4);
    out.append(t, 4);
  }
  t[0] = '-', put(1, month, 2), t[3] = '-', put(4, day, 2), t[6] = 'T', put(7, hour, 2), t[9] = ':';
  put(10, minute, 2), t[12] = ':', put(13, second, 2), t[15] = '.', put(16, millisecond, 3);
  // The part from the dash before the month to the last millisecond digit takes indexes 0 to 18.
  // An offset adds one or six characters, at most 25 in all, within the 32 of the buffer.
  size_t n = 19;
  if (utc_offset_minutes) {
    const int off = *utc_offset_minutes;
    if (off == 0) {
      t[n++] = 'Z';
    } else {
      // Splits the absolute value, as dividing a negative number would give negative digits: -210
      // writes "-", then 210 / 60 = 3 and 210 % 60 = 30, so "-03:30".
      t[n] = off < 0 ? '-' : '+', put(n + 1, std::abs(off) / 60, 2), t[n + 3] = ':', put(n + 4, std::abs(off) % 60, 2);
      n += 6;
    }
  }
  out.append(t, n);
}

rtl::DateTime XsDateTime::AsDateTime() const {
  return rtl::EncodeDateTime(year, month, day, hour, minute, second, millisecond);
}

const std::string& SoapValue::String() const { return Held<std::string>(*this, "a string"); }
int32_t SoapValue::Integer() const { return Held<int32_t>(*this, "an integer"); }
int64_t SoapValue::Int64() const { return Held<int64_t>(*this, "a 64-bit integer"); }
double SoapValue::Double() const { return Held<double>(*this, "a floating-point number"); }
bool SoapValue::Boolean() const { return Held<bool>(*this, "a Boolean"); }
// Dereferences twice, once for the variant's pointer and once for the object. The constructors
// below turn a null pointer into a null value, so they never store an empty pointer here.
const Decimal& SoapValue::AsDecimal() const { return *Held<std::unique_ptr<Decimal>>(*this, "a decimal"); }
const XsDateTime& SoapValue::AsDateTime() const {
  return *Held<std::unique_ptr<XsDateTime>>(*this, "a date and time");
}

// With a null pointer v keeps its default, std::monostate, so IsNull() is true. The other pointer
// constructors do the same.
SoapValue::SoapValue(std::unique_ptr<Decimal> d) {
  if (d) v = std::move(d);
}
SoapValue::SoapValue(std::unique_ptr<XsDateTime> d) {
  if (d) v = std::move(d);
}
SoapValue::SoapValue(std::unique_ptr<Remotable> r) {
  if (r) v = std::move(r);
}
SoapValue::SoapValue(XmlDocument d) {
  if (d) v = std::move(d);
}
const XmlDocument& SoapValue::Document() const { return Held<XmlDocument>(*this, "an XML document"); }
const rtl::Variant& SoapValue::AsVariant() const { return Held<rtl::Variant>(*this, "a variant"); }

// Null is an ordinary answer here, for a nil record, where the scalar reads would throw. The value
// keeps ownership of the record returned.
Remotable* SoapValue::Record() const {
  if (IsNull()) return nullptr;
  return Held<std::unique_ptr<Remotable>>(*this, "a record").get();
}

const SoapArrayValue& SoapValue::Array() const { return Held<SoapArrayValue>(*this, "an array"); }

SoapArrayValue& SoapValue::Array() {
  if (auto* p = std::get_if<SoapArrayValue>(&v)) return *p;
  throw SoapConvertError("the SOAP value is not an array");
}

// Moves the pointer out but leaves the alternative in place: afterwards IsNull() is false while
// Record() returns null.
std::unique_ptr<Remotable> SoapValue::TakeRecord() {
  if (IsNull()) return nullptr;
  if (auto* p = std::get_if<std::unique_ptr<Remotable>>(&v)) return std::move(*p);
  throw SoapConvertError("the SOAP value is not a record");
}

// Each function makes its description at the first call, so contracts can use it during static
// initialisation in any order, and then returns the same object every time.
#define MORVO_SCALAR(fn, kind, name)               \
  const SoapType& fn() {                           \
    static const SoapType t(SoapKind::kind, name); \
    return t;                                      \
  }
// The texts are the types' names in a contract; the names used in XML Schema come from XsdName.
MORVO_SCALAR(XsString, String, "WideString")
MORVO_SCALAR(XsInteger, Integer, "Integer")
MORVO_SCALAR(XsInt16, Int16, "Smallint")
MORVO_SCALAR(XsUInt8, UInt8, "Byte")
MORVO_SCALAR(XsInt64, Int64, "Int64")
MORVO_SCALAR(XsDouble, Double, "Double")
MORVO_SCALAR(XsBoolean, Boolean, "Boolean")
MORVO_SCALAR(XsDecimal, Decimal, "TXSDecimal")
MORVO_SCALAR(XsDateTimeType, DateTime, "TXSDateTime")
MORVO_SCALAR(XsBase64, Base64, "TByteDynArray")
MORVO_SCALAR(XsVariant, Variant, "Variant")
MORVO_SCALAR(XsXmlDocument, XmlDocument, "XmlDocument")
#undef MORVO_SCALAR

std::string_view XsdName(SoapKind kind) {
  // Kinds with no built-in schema name, such as records, arrays and enumerations, fall to the
  // default and give an empty text.
  switch (kind) {
    case SoapKind::String:
      return "string";
    case SoapKind::Integer:
      return "int";
    case SoapKind::Int16:
      return "short";
    case SoapKind::UInt8:
      return "unsignedByte";
    case SoapKind::Int64:
      return "long";
    case SoapKind::Double:
      return "double";
    case SoapKind::Boolean:
      return "boolean";
    case SoapKind::Decimal:
      return "decimal";
    case SoapKind::DateTime:
      return "dateTime";
    case SoapKind::Base64:
      return "base64Binary";
    case SoapKind::Variant:
      return "anyType";
    default:
      return "";
  }
}

SoapClass::SoapClass(std::string name, const SoapClass* base, std::vector<SoapMember> own, Factory create)
    : SoapType(SoapKind::Record, std::move(name)), base_(base), create_(std::move(create)) {
  // Copying the base's members first gives them the same indexes in both classes: "Empresa" is 0
  // in Base1 and in Pedido1, whose own "Cliente" is then 1. The base must be fully built by now.
  if (base_) all_ = base_->Members();
  for (SoapMember& m : own) all_.push_back(std::move(m));
  index_.reserve(all_.size());
  // The keys are views into the names in all_, so the index is filled after the last push_back; a
  // reallocation would leave the views dangling. emplace keeps the first entry, so a name repeated
  // by a derived class finds the base's member.
  for (size_t i = 0; i < all_.size(); ++i) index_.emplace(all_[i].name, static_cast<int>(i));
}

int SoapClass::IndexOf(std::string_view member) const {
  auto it = index_.find(member);
  return it == index_.end() ? -1 : it->second;
}

// The plain record keeps a pointer to this description, so the description has to outlive it.
std::unique_ptr<Remotable> SoapClass::Create() const {
  if (create_) return create_();
  return std::make_unique<Remotable>(*this);
}

bool SoapClass::DerivesFrom(const SoapClass& other) const {
  // Compares addresses up the chain of bases. Two descriptions with the same name and members are
  // still unrelated classes.
  for (const SoapClass* c = this; c; c = c->base_) {
    if (c == &other) return true;
  }
  return false;
}

namespace {

// One hook shared by all records; null means that nobody is watching.
SoapReleaseHook release_hook = nullptr;

}  // namespace

// The alternative chosen has to be the one that the typed reads ask for: Int64() throws on an
// int32_t, so each width returns its own type. An enumeration starts at ordinal 0.
SoapValue SoapZero(SoapKind kind) {
  switch (kind) {
    case SoapKind::String:
    case SoapKind::Base64:
      return std::string();
    case SoapKind::Integer:
    case SoapKind::Int16:
    case SoapKind::UInt8:
    case SoapKind::Enum:
      return int32_t{0};
    case SoapKind::Int64:
      return int64_t{0};
    case SoapKind::Double:
      return 0.0;
    case SoapKind::Boolean:
      return false;
    default:
      return {};
  }
}

namespace {

// What the reads below return for a null member. They return references, so the empty values need
// static storage; a temporary would be gone before the caller looked at it.
const std::string kNoString;
const rtl::Variant kNoVariant{};
const SoapArrayValue kNoArray;
const XmlDocument kNoDocument;

}  // namespace

SoapReleaseHook SetSoapReleaseHook(SoapReleaseHook hook) {
  // Handing back the earlier hook lets a test restore it when it is done.
  SoapReleaseHook before = release_hook;
  release_hook = hook;
  return before;
}

Remotable::Remotable(const SoapClass& cls)
    : class_(&cls), values_(cls.Members().size()), set_(cls.Members().size(), false) {
  // Optional members stay null and required ones get their zero. In Pedido1 just "Urgente" lacks
  // the optional flag and starts as false. Calling type() resolves the reference, so those types
  // must be available by now. No presence flag is set by this.
  const std::vector<SoapMember>& members = cls.Members();
  for (size_t i = 0; i < members.size(); ++i) {
    if (!(members[i].flags & kSoapOptional)) values_[i] = SoapZero(members[i].type().kind);
  }
}

Remotable::~Remotable() {
  // Each class frees what it declares itself, then hands over to its base:
  // first the records of each array of records, slot by slot, then the
  // record, decimal and date-time members; the rest goes with the vector.
  size_t end = class_->Members().size();
  // Each round covers the members one class adds, from `first` up to `end`. For a Pedido1 that is
  // indexes 1 to 9, then index 0 for Base1.
  for (const SoapClass* c = class_; c; c = c->Base()) {
    const size_t first = c->Base() ? c->Base()->Members().size() : 0;
    for (size_t i = first; i < end; ++i) {
      auto* items = std::get_if<SoapArrayValue>(&values_[i].v);
      if (!items) continue;
      for (size_t slot = 0; slot < items->size(); ++slot) {
        auto* held = std::get_if<std::unique_ptr<Remotable>>(&(*items)[slot].v);
        // Items that are no records, and nil ones, are passed over without a call to the hook;
        // clear() below drops them.
        if (!held || !*held) continue;
        // The slot is emptied before the hook runs, yet the record lives until r goes out of scope
        // at the end of this step. The hook thus runs before the nested record's own destructor.
        std::unique_ptr<Remotable> r = std::move(*held);
        (*items)[slot] = SoapValue();
        if (release_hook) release_hook(*this, i, static_cast<int>(slot));
      }
      items->clear();
    }
    for (size_t i = first; i < end; ++i) {
      SoapValue::Storage& v = values_[i].v;
      // An XML document is released, not freed: it goes only with its last holder.
      if (std::holds_alternative<std::unique_ptr<Remotable>>(v) ||
          std::holds_alternative<std::unique_ptr<Decimal>>(v) || std::holds_alternative<std::unique_ptr<XsDateTime>>(v) ||
          (std::holds_alternative<XmlDocument>(v) && std::get<XmlDocument>(v))) {
        SoapValue held = std::move(values_[i]);
        // Moving from a variant leaves the old alternative holding an empty pointer, so the member
        // is reset to a true null before the hook can look at it.
        values_[i] = SoapValue();
        if (release_hook) release_hook(*this, i, -1);
      }
    }
    end = first;
  }
}

SoapValue Remotable::Set(size_t member, SoapValue value) {
  // at() throws for an index out of range before anything has changed. Setting a null value still
  // raises the flag below, which is how a nil that was set differs from a member never touched.
  SoapValue before = std::exchange(values_.at(member), std::move(value));
  set_[member] = true;
  return before;
}

size_t Remotable::Index(std::string_view member) const {
  const int i = class_->IndexOf(member);
  // Stops the -1 before the cast would turn it into a huge index; callers can then index without a
  // further check.
  if (i < 0) throw SoapConvertError(class_->name + " has no member " + std::string(member));
  return static_cast<size_t>(i);
}

const SoapValue& Remotable::Get(std::string_view member) const { return values_[Index(member)]; }

SoapValue Remotable::Set(std::string_view member, SoapValue value) { return Set(Index(member), std::move(value)); }

// Returns a copy that outlives the record, where StringAt gives a reference that is good until the
// member changes.
std::string Remotable::StringOf(size_t member) const { return StringAt(member); }

int32_t Remotable::IntegerOf(size_t member) const {
  const SoapValue& v = Get(member);
  // Null reads as 0, but a value of another kind still throws. The reads below follow the same
  // rule.
  return v.IsNull() ? 0 : v.Integer();
}

const std::string& Remotable::StringAt(size_t member) const {
  const SoapValue& v = Get(member);
  return v.IsNull() ? kNoString : v.String();
}

int64_t Remotable::Int64At(size_t member) const {
  const SoapValue& v = Get(member);
  return v.IsNull() ? 0 : v.Int64();
}

double Remotable::DoubleAt(size_t member) const {
  const SoapValue& v = Get(member);
  return v.IsNull() ? 0.0 : v.Double();
}

bool Remotable::BooleanAt(size_t member) const {
  const SoapValue& v = Get(member);
  return v.IsNull() ? false : v.Boolean();
}

const Decimal* Remotable::DecimalAt(size_t member) const {
  const SoapValue& v = Get(member);
  // A null pointer tells an absent number from a zero one. The object remains the record's, so the
  // pointer ends when the member is replaced.
  return v.IsNull() ? nullptr : &v.AsDecimal();
}

const XsDateTime* Remotable::DateTimeAt(size_t member) const {
  const SoapValue& v = Get(member);
  return v.IsNull() ? nullptr : &v.AsDateTime();
}

const rtl::Variant& Remotable::VariantAt(size_t member) const {
  const SoapValue& v = Get(member);
  return v.IsNull() ? kNoVariant : v.AsVariant();
}

Remotable* Remotable::RecordAt(size_t member) const { return Get(member).Record(); }

const SoapArrayValue& Remotable::ArrayAt(size_t member) const {
  const SoapValue& v = Get(member);
  return v.IsNull() ? kNoArray : v.Array();
}

const XmlDocument& Remotable::XmlDocumentAt(size_t member) const {
  const SoapValue& v = Get(member);
  return v.IsNull() ? kNoDocument : v.Document();
}

void Remotable::SetXmlDocument(size_t member, XmlDocument document) { Set(member, SoapValue(std::move(document))); }

// The value that Set returns is dropped, so whatever the member held is destroyed at the end of
// the statement.
void Remotable::SetString(size_t member, std::string value) { Set(member, SoapValue(std::move(value))); }
void Remotable::SetInteger(size_t member, int32_t value) { Set(member, SoapValue(value)); }
void Remotable::SetInt64(size_t member, int64_t value) { Set(member, SoapValue(value)); }
void Remotable::SetDouble(size_t member, double value) { Set(member, SoapValue(value)); }
void Remotable::SetBoolean(size_t member, bool value) { Set(member, SoapValue(value)); }
void Remotable::SetVariant(size_t member, rtl::Variant value) { Set(member, SoapValue(std::move(value))); }

std::unique_ptr<Remotable> Remotable::SetRecord(size_t member, std::unique_ptr<Remotable> record) {
  const SoapType& type = class_->Members().at(member).type();
  // Checked before Set, so a refused record leaves the member as it was. The kind is tested first
  // because the cast is valid for a record type alone. A null record passes and empties the
  // member.
  if (record && (type.kind != SoapKind::Record || !record->Class().DerivesFrom(static_cast<const SoapClass&>(type))))
    throw SoapConvertError(fmt::format("{}.{} takes no {}", class_->name, class_->Members()[member].name,
                                       record->Class().name));
  return Set(member, std::move(record)).TakeRecord();
}

std::unique_ptr<Decimal> Remotable::SetDecimal(size_t member, std::unique_ptr<Decimal> value) {
  SoapValue before = Set(member, std::move(value));
  // Uses get_if instead of AsDecimal, which would throw when the member was null before; the
  // caller then gets a null pointer.
  auto* p = std::get_if<std::unique_ptr<Decimal>>(&before.v);
  return p ? std::move(*p) : nullptr;
}

std::unique_ptr<XsDateTime> Remotable::SetDateTime(size_t member, std::unique_ptr<XsDateTime> value) {
  SoapValue before = Set(member, std::move(value));
  auto* p = std::get_if<std::unique_ptr<XsDateTime>>(&before.v);
  return p ? std::move(*p) : nullptr;
}

SoapArrayValue Remotable::SetArray(size_t member, SoapArrayValue items) {
  SoapValue before = Set(member, std::move(items));
  // The old items move out to the caller with any records they own; a member that held no array
  // gives an empty list.
  auto* p = std::get_if<SoapArrayValue>(&before.v);
  return p ? std::move(*p) : SoapArrayValue();
}

}  // namespace net
