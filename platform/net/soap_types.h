// The values and type descriptions of the SOAP layer.
//
// A contract describes its types as constant data: scalars are the built-in
// XsString() ... XsVariant(); an enumeration lists its values; an array names
// its item type; a record class (SoapClass) lists its members in declaration
// order, which is their element order on the wire, after the members of the
// class it derives from. Type references go through functions returning the
// description (or straight to a description built from a contract's rows,
// soap_contract.h), so records may refer to each other (and to themselves) in
// any order of definition.
//
// A record object (Remotable) holds one SoapValue per member and a presence
// flag per member that every setter sets; an optional member whose flag is
// unset is left out of the message, whatever its value; a required member
// starts at its type's zero value (an object member: empty). A record owns
// its nested records, decimals, date-times and arrays. A setter hands the
// value it replaced back to its caller, who then holds the object that the
// member held. Destruction frees, for the record's own class and then for
// each base in turn, the records of each array of records the class declares,
// slot by slot, then its record, decimal and date-time members, in
// declaration order, releasing its XML documents among them (a test can
// watch it: SetSoapReleaseHook).
//
// Decimals and date-times are value types of their own: a decimal keeps its
// exact digits, a date-time keeps its offset from UTC when it had one.
//
// An XML document member (a data set's schema) is a parsed document held by
// shared reference: a record holds one reference and releases it when it
// goes, never freeing the document; the document goes with its last holder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

namespace pugi {
class xml_document;
}

namespace net {

// A member's or a parameter's flag bits.
inline constexpr unsigned kSoapOptional = 1;     // may be left out
inline constexpr unsigned kSoapUnbounded = 2;    // array items repeat as elements of the member's name
inline constexpr unsigned kSoapNillable = 4;     // may be sent as nil
inline constexpr unsigned kSoapUnqualified = 8;  // the element carries no namespace
inline constexpr unsigned kSoapByReference = 128;

// A value the SOAP layer cannot convert (a malformed number or date-time, an
// unknown enumeration name, a value of the wrong kind for its type).
class SoapConvertError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// An exact decimal number ("-12.3400"), as xsd:decimal writes it.
class Decimal {
 public:
  Decimal() : text_("0") {}
  // Throws SoapConvertError unless `text` is an optional sign, digits, and an
  // optional point with digits (at least one digit in all).
  explicit Decimal(std::string_view text);
  static Decimal FromDouble(double v, int decimals);

  const std::string& Text() const { return text_; }
  double ToDouble() const;
  friend bool operator==(const Decimal&, const Decimal&) = default;

 private:
  std::string text_;
};

// An xsd:dateTime: date, time with milliseconds, and the offset from UTC in
// minutes when the text carried one ("Z" is 0).
struct XsDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  std::optional<int> utc_offset_minutes;

  // Throws SoapConvertError on a text that is not an xsd:dateTime or names
  // a day that does not exist.
  static XsDateTime Parse(std::string_view text);
  static XsDateTime FromDateTime(rtl::DateTime local);
  std::string Text() const;          // "2024-03-01T08:00:00.000-03:00"
  void AppendTo(std::string& out) const;  // Text() at the end of `out`
  rtl::DateTime AsDateTime() const;  // the date and time as written, offset ignored
  friend bool operator==(const XsDateTime&, const XsDateTime&) = default;
};

// A parsed XML document behind a shared handle; null: none.
using XmlDocument = std::shared_ptr<pugi::xml_document>;

class Remotable;
struct SoapValue;
using SoapArrayValue = std::vector<SoapValue>;

// One value on the wire. Null (std::monostate) is nil or absent; an
// enumeration is its ordinal, an int16 or uint8 an int32; base64 data is
// the raw bytes in a string. Decimals and date-times are objects of their
// own, as a record owns them; an XML document is a shared handle.
struct SoapValue {
  using Storage = std::variant<std::monostate, std::string, int32_t, int64_t, double, bool, std::unique_ptr<Decimal>,
                               std::unique_ptr<XsDateTime>, rtl::Variant, std::unique_ptr<Remotable>, SoapArrayValue,
                               XmlDocument>;
  Storage v;

  SoapValue() = default;
  SoapValue(std::string s) : v(std::move(s)) {}
  SoapValue(const char* s) : v(std::string(s)) {}
  SoapValue(int32_t i) : v(i) {}
  SoapValue(int64_t i) : v(i) {}
  SoapValue(double d) : v(d) {}
  SoapValue(bool b) : v(b) {}
  SoapValue(Decimal d) : v(std::make_unique<Decimal>(std::move(d))) {}
  SoapValue(XsDateTime d) : v(std::make_unique<XsDateTime>(std::move(d))) {}
  // Null pointers are null values.
  SoapValue(std::unique_ptr<Decimal> d);
  SoapValue(std::unique_ptr<XsDateTime> d);
  SoapValue(rtl::Variant x) : v(std::move(x)) {}
  SoapValue(std::unique_ptr<Remotable> r);
  SoapValue(SoapArrayValue a) : v(std::move(a)) {}
  SoapValue(XmlDocument d);  // a null handle is a null value

  bool IsNull() const { return std::holds_alternative<std::monostate>(v); }
  // The held value; throws SoapConvertError when another kind is held.
  const std::string& String() const;
  int32_t Integer() const;
  int64_t Int64() const;
  double Double() const;
  bool Boolean() const;
  const Decimal& AsDecimal() const;
  const XsDateTime& AsDateTime() const;
  const rtl::Variant& AsVariant() const;
  Remotable* Record() const;  // null for a nil record
  const SoapArrayValue& Array() const;
  SoapArrayValue& Array();
  std::unique_ptr<Remotable> TakeRecord();
  const XmlDocument& Document() const;
};

enum class SoapKind {
  String,
  Integer,
  Int16,
  UInt8,
  Int64,
  Double,
  Boolean,
  Decimal,
  DateTime,
  Base64,
  Variant,
  Enum,
  Array,
  Record,
  XmlDocument
};

struct SoapType {
  SoapType(SoapKind k, std::string n) : kind(k), name(std::move(n)) {}
  virtual ~SoapType() = default;
  SoapKind kind;
  std::string name;  // the type's name in the contract: "CepStruct", "WideString"
};

// A reference to a type: a function returning its description (hand-written
// contracts: the description may not be made yet), or the description itself
// (contracts built from rows). Null: none.
class SoapTypeRef {
 public:
  using Fn = const SoapType& (*)();
  constexpr SoapTypeRef() = default;
  constexpr SoapTypeRef(std::nullptr_t) {}
  constexpr SoapTypeRef(Fn fn) : fn_(fn) {}
  // A lambda without captures.
  template <class F, std::enable_if_t<std::is_convertible_v<F, Fn> && !std::is_same_v<std::decay_t<F>, Fn>, int> = 0>
  constexpr SoapTypeRef(F f) : fn_(static_cast<Fn>(f)) {}
  constexpr SoapTypeRef(const SoapType* type) : type_(type) {}
  // A place that holds the description once it is made.
  constexpr SoapTypeRef(const SoapType* const* slot) : slot_(slot) {}

  const SoapType& operator()() const { return type_ ? *type_ : slot_ ? **slot_ : fn_(); }
  explicit operator bool() const { return type_ || slot_ || fn_; }
  friend bool operator==(const SoapTypeRef& r, std::nullptr_t) { return !r; }

 private:
  Fn fn_ = nullptr;
  const SoapType* type_ = nullptr;
  const SoapType* const* slot_ = nullptr;
};

// The built-in scalar types and their XML Schema names.
const SoapType& XsString();        // xsd:string
const SoapType& XsInteger();       // xsd:int
const SoapType& XsInt16();         // xsd:short
const SoapType& XsUInt8();         // xsd:unsignedByte
const SoapType& XsInt64();         // xsd:long
const SoapType& XsDouble();        // xsd:double
const SoapType& XsBoolean();       // xsd:boolean
const SoapType& XsDecimal();       // xsd:decimal
const SoapType& XsDateTimeType();  // xsd:dateTime
const SoapType& XsBase64();        // xsd:base64Binary
const SoapType& XsVariant();       // a scalar of any of the above, typed on the wire
const SoapType& XsXmlDocument();   // an element and its content, parsed
// The xsd name of a scalar kind ("string"); empty for the other kinds.
std::string_view XsdName(SoapKind);
// The zero value of a scalar kind ("", 0, false); null for the others
// (decimals and date-times included: they are objects).
SoapValue SoapZero(SoapKind);

struct SoapEnum : SoapType {
  SoapEnum(std::string n, std::vector<std::string> v) : SoapType(SoapKind::Enum, std::move(n)), values(std::move(v)) {}
  std::vector<std::string> values;  // the values' names in ordinal order
};

struct SoapArray : SoapType {
  SoapArray(std::string n, SoapTypeRef i) : SoapType(SoapKind::Array, std::move(n)), item(i) {}
  SoapTypeRef item;
};

struct SoapMember {
  std::string name;
  SoapTypeRef type;
  unsigned flags = 0;
};

class SoapClass : public SoapType {
 public:
  using Factory = std::function<std::unique_ptr<Remotable>()>;
  // `base` is the class derived from (null for none); `create` makes an
  // object of the C++ class (a plain Remotable of this class when empty).
  SoapClass(std::string name, const SoapClass* base, std::vector<SoapMember> own, Factory create = {});
  SoapClass(const SoapClass&) = delete;
  SoapClass& operator=(const SoapClass&) = delete;

  const SoapClass* Base() const { return base_; }
  const std::vector<SoapMember>& Members() const { return all_; }  // the base's first
  int IndexOf(std::string_view member) const;                      // -1 when none
  std::unique_ptr<Remotable> Create() const;
  bool DerivesFrom(const SoapClass& other) const;  // itself included

 private:
  const SoapClass* base_;
  std::vector<SoapMember> all_;
  std::unordered_map<std::string_view, int> index_;  // keys: the names in all_
  Factory create_;
};

// Called as a record frees an object it owns, before it frees it, and as it
// releases an XML document it holds: the member's index, and the array slot
// (-1 for a member that is no array).
using SoapReleaseHook = void (*)(const Remotable& owner, size_t member, int slot);
// For tests; returns the hook it replaces. Null: none.
SoapReleaseHook SetSoapReleaseHook(SoapReleaseHook hook);

class Remotable {
 public:
  explicit Remotable(const SoapClass& cls);
  virtual ~Remotable();
  Remotable(const Remotable&) = delete;
  Remotable& operator=(const Remotable&) = delete;

  const SoapClass& Class() const { return *class_; }

  bool IsSet(size_t member) const { return set_.at(member); }
  const SoapValue& Get(size_t member) const { return values_.at(member); }
  SoapValue& Get(size_t member) { return values_.at(member); }
  // Sets the presence flag; returns the value replaced, whose objects the
  // caller then holds.
  SoapValue Set(size_t member, SoapValue value);
  // By member name; throws SoapConvertError for an unknown name.
  const SoapValue& Get(std::string_view member) const;
  SoapValue Set(std::string_view member, SoapValue value);

  // Typed reads for the contract classes' accessors: a member never set
  // reads as empty, 0, false or null.
  std::string StringOf(size_t member) const;
  int32_t IntegerOf(size_t member) const;
  const std::string& StringAt(size_t member) const;
  int64_t Int64At(size_t member) const;
  double DoubleAt(size_t member) const;
  bool BooleanAt(size_t member) const;
  const Decimal* DecimalAt(size_t member) const;
  const XsDateTime* DateTimeAt(size_t member) const;
  const rtl::Variant& VariantAt(size_t member) const;
  Remotable* RecordAt(size_t member) const;
  const SoapArrayValue& ArrayAt(size_t member) const;
  const XmlDocument& XmlDocumentAt(size_t member) const;  // a null handle when none

  // Typed setters, for the contract classes' accessors: one per kind, so
  // that a generated accessor compiles to a plain call. The object setters
  // hand back the object replaced.
  void SetString(size_t member, std::string value);
  void SetInteger(size_t member, int32_t value);
  void SetInt64(size_t member, int64_t value);
  void SetDouble(size_t member, double value);
  void SetBoolean(size_t member, bool value);
  void SetVariant(size_t member, rtl::Variant value);
  // Throws SoapConvertError for a record of a class that is not the
  // member's (or derived from it).
  std::unique_ptr<Remotable> SetRecord(size_t member, std::unique_ptr<Remotable> record);
  std::unique_ptr<Decimal> SetDecimal(size_t member, std::unique_ptr<Decimal> value);
  std::unique_ptr<XsDateTime> SetDateTime(size_t member, std::unique_ptr<XsDateTime> value);
  SoapArrayValue SetArray(size_t member, SoapArrayValue items);
  // The record takes a reference of its own and drops the one it held.
  void SetXmlDocument(size_t member, XmlDocument document);

 private:
  size_t Index(std::string_view member) const;
  const SoapClass* class_;
  std::vector<SoapValue> values_;
  std::vector<bool> set_;
};

// A list of values (the arguments of a call, the items of an array):
// values move in, as records cannot be copied.
template <class... T>
SoapArrayValue SoapValues(T&&... values) {
  SoapArrayValue out;
  out.reserve(sizeof...(T));
  (out.emplace_back(std::forward<T>(values)), ...);
  return out;
}

// The records of an array value, cast to their C++ class; a nil item or one
// of another class throws SoapConvertError.
template <class T>
std::vector<std::unique_ptr<T>> TakeRecords(SoapValue&& value) {
  std::vector<std::unique_ptr<T>> out;
  if (value.IsNull()) return out;
  for (SoapValue& item : value.Array()) {
    std::unique_ptr<Remotable> r = item.TakeRecord();
    T* typed = dynamic_cast<T*>(r.get());
    if (!typed) throw SoapConvertError("an array item is nil or of another class");
    r.release();
    out.emplace_back(typed);
  }
  return out;
}

}  // namespace net
