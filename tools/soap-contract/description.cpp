/*
 * Reads a line-based description of SOAP types and interfaces into a Unit, or gathers errors with
 * file and line. Reader works in two phases: Read sends unindented lines to Directive and indented
 * ones to Entry, which fill the unit and note the registration order; Resolve then looks up the
 * names, fills in what defaults leave open, and ends with Sequence, which turns the noted order
 * into calls per step. Type names may be used before the line that defines them. A uses line runs
 * another Reader, and the unit it yields is owned by the one that uses it.
 */
#include "tools/soap-contract/description.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace soap_contract {
namespace {

// raw keeps the whole token even for a mark: item="a b" has the raw text item=a b, the key item
// and the value a b.
struct Token {
  std::string raw;    // the token as a word, quotes removed
  std::string key;    // a mark's key; empty for none
  std::string value;  // a mark's value
};

struct Line {
  int number = 0;
  bool indented = false;
  std::vector<Token> tokens;
};

// The alternative operator words such as and, or and xor are in the list too, since C++ reads them
// as operators and not as names.
const std::set<std::string> kKeywords = {
    "alignas",   "alignof",      "and",       "and_eq",    "asm",          "auto",        "bitand",
    "bitor",     "bool",         "break",     "case",      "catch",        "char",        "char8_t",
    "char16_t",  "char32_t",     "class",     "compl",     "concept",      "const",       "consteval",
    "constexpr", "constinit",    "const_cast", "continue", "co_await",     "co_return",   "co_yield",
    "decltype",  "default",      "delete",    "do",        "double",       "dynamic_cast", "else",
    "enum",      "explicit",     "export",    "extern",    "false",        "float",       "for",
    "friend",    "goto",         "if",        "inline",    "int",          "long",        "mutable",
    "namespace", "new",          "noexcept",  "not",       "not_eq",       "nullptr",     "operator",
    "or",        "or_eq",        "private",   "protected", "public",       "register",    "reinterpret_cast",
    "requires",  "return",       "short",     "signed",    "sizeof",       "static",      "static_assert",
    "static_cast", "struct",     "switch",    "template",  "this",         "thread_local", "throw",
    "true",      "try",          "typedef",   "typeid",    "typename",     "union",       "unsigned",
    "using",     "virtual",      "void",      "volatile",  "wchar_t",      "while",       "xor",
    "xor_eq"};

// Names of the runtime's record base that a member's accessors may not take.
const std::set<std::string> kReserved = {
    "Info",      "Class",      "IsSet",      "Get",       "Set",        "StringOf",   "IntegerOf",
    "StringAt",  "Int64At",    "DoubleAt",   "BooleanAt", "DecimalAt",  "DateTimeAt", "VariantAt",
    "RecordAt",  "ArrayAt",    "SetRecord",  "SetDecimal", "SetDateTime", "SetArray", "Downcast",
    "XmlDocumentAt", "SetXmlDocument"};

// The casts to unsigned char are needed because isalpha and isalnum are undefined for negative
// char values. The empty string is refused before s[0] is looked at.
bool IsIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return !kKeywords.count(s);
}

// The words are also type classes that "default nillable" accepts. TypeClass searches the map from
// value to word, so each scalar needs exactly one word here.
const std::map<std::string, Scalar> kScalars = {
    {"string", Scalar::String},     {"int16", Scalar::Int16},           {"int32", Scalar::Int32},
    {"int64", Scalar::Int64},       {"uint8", Scalar::UInt8},           {"double", Scalar::Double},
    {"boolean", Scalar::Boolean},   {"decimal", Scalar::Decimal},       {"date-time", Scalar::DateTime},
    {"variant", Scalar::Variant},   {"byte-array", Scalar::ByteArray}, {"xml-document", Scalar::XmlDocument}};

// The enumerator's value is the position in the table, so a new Scalar needs its name at the
// matching place. variant and xml-document both come out as anyType.
const char* XsdName(Scalar s) {
  static const char* const names[] = {"string",  "short",   "int",      "long",    "unsignedByte", "double",
                                      "boolean", "decimal", "dateTime", "anyType", "base64Binary", "anyType"};
  return names[static_cast<int>(s)];
}

// Sets the text alone; Resolve(TypeUse) finds the scalar, or the unit and index, later.
TypeUse MakeUse(std::string text) {
  TypeUse u;
  u.text = std::move(text);
  return u;
}

// One Reader reads one file, once: defaults, current namespace and step count carry over from line
// to line and are not reset.
class Reader {
 public:
  Reader(std::string file, std::vector<std::string>& errors) : file_(std::move(file)), errors_(errors) {}

  std::unique_ptr<Unit> Read() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
      errors_.push_back(fmt::format("{}: cannot be read", file_));
      return nullptr;
    }
    unit_ = std::make_unique<Unit>();
    unit_->file = file_;
    unit_->files.push_back(file_);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      // The file is opened in binary mode, so a CRLF line still has its '\r' here, which would
      // otherwise stick to the last token.
      if (!text.empty() && text.back() == '\r') text.pop_back();
      Line line;
      line.number = number;
      line.indented = !text.empty() && (text[0] == ' ' || text[0] == '\t');
      // A line that Lex refuses has its error noted and is skipped. Reading goes on, so one run
      // can report errors of many lines.
      if (!Lex(text, line)) continue;
      if (line.tokens.empty()) continue;
      // Set before the dispatch, because Error(what) and the line fields of new rows read it.
      // Blank and comment lines don't get this far, so they don't close an open block.
      line_ = line.number;
      if (line.indented)
        Entry(line);
      else
        Directive(line);
    }
    Resolve();
    // The caller's list may hold earlier errors, so the count at construction is compared rather
    // than emptiness. A single new error makes the whole result null.
    if (errors_before_ != errors_.size()) return nullptr;
    // Moving the pointer leaves the Unit at its address, so the type uses and calls that point to
    // it stay valid.
    return std::move(unit_);
  }

 private:
  void Error(int line, const std::string& what) { errors_.push_back(fmt::format("{}:{}: {}", file_, line, what)); }
  void Error(const std::string& what) { Error(line_, what); }

  // Splits at blanks and tabs outside quotes. A '#' opens a comment only where a token would
  // start, so a#b is one word. Quotes may open in the middle of a token, and inside them a
  // backslash takes the next character as it is.
  bool Lex(const std::string& text, Line& line) {
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i >= text.size() || text[i] == '#') break;
      Token t;
      size_t eq = std::string::npos;
      bool quoted = false;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
        if (text[i] == '"') {
          quoted = true;
          ++i;
          bool closed = false;
          while (i < text.size()) {
            if (text[i] == '\\' && i + 1 < text.size()) {
              t.raw += text[i + 1];
              i += 2;
              continue;
            }
            if (text[i] == '"') {
              closed = true;
              ++i;
              break;
            }
            t.raw += text[i++];
          }
          if (!closed) {
            Error(line.number, "a quoted text without its closing quote");
            return false;
          }
          continue;
        }
        // A position in raw, not in text, as raw lacks the quotes. Only the first '=' before any
        // quote counts: ns="a=b" has the key ns and the value a=b, while "ns=a" wholly in quotes
        // is a plain word.
        if (text[i] == '=' && eq == std::string::npos && !quoted) eq = t.raw.size();
        t.raw += text[i++];
      }
      // A token that begins with '=' has no key and stays a word.
      if (eq != std::string::npos && eq > 0) {
        t.key = t.raw.substr(0, eq);
        t.value = t.raw.substr(eq + 1);
      }
      line.tokens.push_back(std::move(t));
    }
    return true;
  }

  // The words and marks of a line after its first `skip` tokens.
  struct Args {
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> marks;
    // The first mark of a key wins: ns=a ns=b gives a. nullopt tells an absent mark from one with
    // an empty value, such as a bare ns=.
    std::optional<std::string> Mark(const std::string& key) const {
      for (const auto& [k, v] : marks) {
        if (k == key) return v;
      }
      return std::nullopt;
    }
  };

  // Keeping words and marks apart lets marks stand anywhere after the skipped tokens without
  // shifting the positions of the words.
  Args Split(const Line& line, size_t skip) {
    Args a;
    for (size_t i = skip; i < line.tokens.size(); ++i) {
      if (line.tokens[i].key.empty())
        a.words.push_back(line.tokens[i].raw);
      else
        a.marks.emplace_back(line.tokens[i].key, line.tokens[i].value);
    }
    return a;
  }

  // Refuses marks outside `allowed`.
  bool OnlyMarks(const Args& a, std::initializer_list<const char*> allowed) {
    bool ok = true;
    for (const auto& [k, v] : a.marks) {
      bool known = false;
      for (const char* x : allowed) known = known || k == x;
      if (!known) {
        Error(fmt::format("unknown mark {}=", k));
        ok = false;
      }
    }
    return ok;
  }

  // Once this returns true, words up to index min - 1 exist; callers test the size before they
  // read an optional one.
  bool Words(const Args& a, size_t min, size_t max, const char* what) {
    if (a.words.size() < min || a.words.size() > max) {
      Error(fmt::format("{} takes {}", a.words.size() < min ? "too few words:" : "too many words:", what));
      return false;
    }
    return true;
  }

  // Types, element classes and interfaces share this one table, so no two of them can have the
  // same name. A name is taken as soon as it passes, even if the caller then gives up on its
  // definition.
  bool NewTypeName(const std::string& name) {
    if (!IsIdentifier(name)) {
      Error(fmt::format("{} is no C++ name", name));
      return false;
    }
    if (auto it = defined_.find(name); it != defined_.end()) {
      Error(fmt::format("{} is defined twice (first at line {})", name, it->second));
      return false;
    }
    defined_[name] = line_;
    return true;
  }

  void Directive(const Line& line) {
    const std::string& d = line.tokens[0].raw;
    const Args a = Split(line, 1);
    // An unindented line closes the open block before anything else. A record refused before it
    // gets a row opens no new one, so its member lines are then reported as standing outside a
    // block.
    block_ = Block::None;
    if (d == "unit") {
      if (Words(a, 1, 1, "unit <Name>") && OnlyMarks(a, {})) {
        if (!IsIdentifier(a.words[0])) Error(a.words[0] + " is no C++ name");
        // Stored even when refused, so that Resolve doesn't report the unit line as absent too.
        unit_->name = a.words[0];
      }
    } else if (d == "cpp-namespace") {
      if (Words(a, 1, 1, "cpp-namespace <a::b>") && OnlyMarks(a, {})) unit_->cpp_namespace = a.words[0];
    } else if (d == "routine") {
      if (Words(a, 1, 1, "routine <Name>") && OnlyMarks(a, {})) {
        if (!IsIdentifier(a.words[0])) Error(a.words[0] + " is no C++ name");
        unit_->routine = a.words[0];
      }
    } else if (d == "setting") {
      // A default with an unquoted '=' lexes as a mark and is refused here; put in quotes, it
      // counts as a word.
      if (Words(a, 2, 2, "setting <name> <default>") && OnlyMarks(a, {})) {
        for (const auto& [n, v] : unit_->settings) {
          if (n == a.words[0]) Error(fmt::format("the setting {} is defined twice", n));
        }
        unit_->settings.emplace_back(a.words[0], a.words[1]);
      }
    } else if (d == "namespace") {
      DefineNamespace(a);
    } else if (d == "in-namespace") {
      // Holds until the next such line. The alias must be defined on an earlier line, whereas an
      // ns= mark is checked in Resolve and may point forward.
      if (Words(a, 1, 1, "in-namespace <alias>") && OnlyMarks(a, {})) {
        current_ns_ = a.words[0];
        if (unit_->NamespaceIndex(current_ns_) < 0) Error(fmt::format("the namespace {} is not defined", current_ns_));
      }
    } else if (d == "default") {
      Default(a);
    } else if (d == "uses") {
      Uses(a);
    } else if (d == "step") {
      if (Words(a, 1, 1, "step <n>") && OnlyMarks(a, {})) {
        // Steps count up from 1 without gaps: after step 2 only "step 3" passes. The comparison is
        // on text, so "03" is refused.
        if (a.words[0] != std::to_string(sequence_steps_ + 1))
          Error(fmt::format("step {} follows step {}", a.words[0], sequence_steps_));
        ++sequence_steps_;
      }
    } else if (d == "enum") {
      DefineEnum(a);
    } else if (d == "array") {
      DefineArray(a);
    } else if (d == "bytes") {
      DefineBytes(a);
    } else if (d == "text") {
      DefineNamed(a, TypeKind::Text, "text <CppName> [xml=<XmlName>] [ns=<alias>]");
    } else if (d == "record") {
      DefineRecord(a);
    } else if (d == "register-element") {
      // Only noted here, with its step. Sequence checks the name once all types are known.
      if (Words(a, 1, 1, "register-element <Class>") && OnlyMarks(a, {}))
        sequence_.push_back({Seq::Element, a.words[0], -1, false, line_, Step()});
    } else if (d == "register") {
      if (Words(a, 1, 2, "register <Unit>.<Name> [no-element]") && OnlyMarks(a, {})) {
        const bool no_element = a.words.size() == 2;
        if (no_element && a.words[1] != "no-element") Error(fmt::format("unknown word {}", a.words[1]));
        sequence_.push_back({Seq::Other, a.words[0], -1, no_element, line_, Step()});
      }
    } else if (d == "interface") {
      DefineInterface(a);
    } else {
      Error(fmt::format("unknown directive {}", d));
    }
  }

  // What stands before the first step line belongs to step 1, as does what follows "step 1".
  int Step() const { return sequence_steps_ == 0 ? 1 : sequence_steps_; }

  void DefineNamespace(const Args& a) {
    if (a.words.size() < 2) {
      Error("namespace takes <alias> <kind> <arguments...>");
      return;
    }
    Namespace n;
    n.alias = a.words[0];
    n.line = line_;
    const std::string& kind = a.words[1];
    if (unit_->NamespaceIndex(n.alias) >= 0) {
      Error(fmt::format("the namespace {} is defined twice", n.alias));
      return;
    }
    // words holds at least the alias and the kind here, so this can't wrap below zero.
    const size_t args = a.words.size() - 2;
    if (!OnlyMarks(a, {"base"})) return;
    n.base = a.Mark("base").value_or("");
    const auto need = [&](size_t min, size_t max, const char* form) {
      if (args < min || args > max) {
        Error(fmt::format("a {} namespace takes {}", kind, form));
        return false;
      }
      return true;
    };
    if (kind == "contract") {
      if (!need(0, 1, "[<dotted>] [base=<setting>]")) return;
      n.kind = NamespaceKind::Contract;
      // Without an argument the alias doubles as the text: "namespace Orders contract" has the
      // text Orders.
      n.text = args ? a.words[2] : n.alias;
    } else if (kind == "contract-extended") {
      if (!need(2, 2, "<dotted> <segment-setting> [base=<setting>]")) return;
      n.kind = NamespaceKind::ContractExtended;
      n.text = a.words[2];
      n.extra = a.words[3];
    } else if (kind == "arrays" || kind == "message") {
      if (!need(0, 0, "[base=<setting>]")) return;
      n.kind = kind == "arrays" ? NamespaceKind::Arrays : NamespaceKind::Message;
    } else if (kind == "service") {
      if (!need(1, 1, "<setting>")) return;
      n.kind = NamespaceKind::Service;
      // Here the setting is a word of the line, and it replaces whatever base= gave.
      n.base = a.words[2];
    } else if (kind == "partner") {
      if (!need(2, 2, "<setting> <path>")) return;
      n.kind = NamespaceKind::Partner;
      n.base = a.words[2];
      n.text = a.words[3];
    } else if (kind == "urn") {
      if (!need(1, 1, "<text>")) return;
      n.kind = NamespaceKind::Urn;
      n.text = a.words[2];
    } else {
      Error(fmt::format("unknown namespace kind {}", kind));
      return;
    }
    unit_->namespaces.push_back(std::move(n));
  }

  void Default(const Args& a) {
    if (!OnlyMarks(a, {}) || a.words.empty()) {
      if (a.words.empty()) Error("default takes optional, required or nillable <types...>");
      return;
    }
    if (a.words[0] == "optional" || a.words[0] == "required") {
      // Changes the members that follow; those already read have their flags.
      if (Words(a, 1, 1, "default optional|required")) optional_ = a.words[0] == "optional";
    } else if (a.words[0] == "nillable") {
      // The new list replaces the old one: "default nillable string enum" and then "default
      // nillable record" leaves record alone. Without types the line clears the list.
      nillable_.clear();
      for (size_t i = 1; i < a.words.size(); ++i) {
        const std::string& w = a.words[i];
        if (!kScalars.count(w) && w != "enum" && w != "record" && w != "array")
          Error(fmt::format("{} is no type class (a scalar word, enum, record or array)", w));
        nillable_.insert(w);
      }
    } else {
      Error(fmt::format("unknown default {}", a.words[0]));
    }
  }

  void Uses(const Args& a) {
    if (!Words(a, 2, 2, "uses <Unit> <path>") || !OnlyMarks(a, {})) return;
    for (const auto& [n, u] : unit_->uses) {
      if (n == a.words[0]) {
        Error(fmt::format("the unit {} is used twice", n));
        return;
      }
    }
    // Relative to the directory of the describing file, not to the working directory. An absolute
    // path replaces that directory.
    const std::string path = (std::filesystem::path(file_).parent_path() / a.words[1]).lexically_normal().string();
    std::vector<std::string> errors;
    std::unique_ptr<Unit> other = Reader(path, errors).Read();
    // The inner messages name the other file and its lines; the error below adds the uses line
    // that led there.
    for (const std::string& e : errors) errors_.push_back(e);
    if (!other) {
      Error(fmt::format("the unit {} cannot be used", a.words[0]));
      return;
    }
    // Types of the other unit are written Unit.Name, so the name given here has to be the one the
    // unit gives itself.
    if (other->name != a.words[0]) {
      Error(fmt::format("{} describes the unit {}, not {}", a.words[1], other->name, a.words[0]));
      return;
    }
    // The other unit's list already holds the files of the units it uses, so this one covers the
    // whole chain.
    for (const std::string& f : other->files) unit_->files.push_back(f);
    unit_->uses.emplace_back(a.words[0], std::move(other));
  }

  // A type's namespace: ns= or the current one.
  std::string TypeNamespace(const Args& a) { return a.Mark("ns").value_or(current_ns_); }

  // A type with a name, an XML name and a namespace of its own: an
  // enumeration (its values follow), a named byte array or a named text.
  bool DefineNamed(const Args& a, TypeKind kind, const char* usage) {
    // False means the refusal has been reported and no row was added; DefineEnum relies on this to
    // open its block only when there is a row to fill.
    if (!Words(a, 1, 1, usage) || !OnlyMarks(a, {"xml", "ns"})) return false;
    if (!NewTypeName(a.words[0])) return false;
    Type t;
    t.kind = kind;
    t.name = a.words[0];
    t.xml = a.Mark("xml").value_or(t.name);
    t.ns = TypeNamespace(a);
    t.line = line_;
    Define(std::move(t));
    return true;
  }

  void DefineEnum(const Args& a) {
    if (DefineNamed(a, TypeKind::Enum, "enum <CppName> [xml=<XmlName>] [ns=<alias>]")) block_ = Block::Enum;
  }

  void DefineBytes(const Args& a) { DefineNamed(a, TypeKind::Bytes, "bytes <CppName> [xml=<XmlName>] [ns=<alias>]"); }

  void DefineArray(const Args& a) {
    if (!Words(a, 2, 2, "array <CppName> <item-type> [item=<ItemName>] [xml=<XmlName>] [ns=<alias>]") ||
        !OnlyMarks(a, {"item", "xml", "ns"}))
      return;
    if (!NewTypeName(a.words[0])) return;
    Type t;
    t.kind = TypeKind::Array;
    t.name = a.words[0];
    t.item_type.text = a.words[1];
    t.item = a.Mark("item").value_or("");
    // The XML name and the namespace may stay empty for now, since they can come from the item
    // type, which Resolve looks up after the last line.
    t.xml = a.Mark("xml").value_or("");
    t.ns = a.Mark("ns").value_or("");
    // Keyed by the index the array is about to get, so this has to come before Define. The
    // namespace is saved because current_ns_ may have moved on when Resolve needs it.
    if (t.ns.empty()) fallback_ns_[unit_->types.size()] = current_ns_;
    t.line = line_;
    Define(std::move(t));
  }

  void DefineRecord(const Args& a) {
    if (!Words(a, 2, 3, "record <Class> <XmlName> [ns=] [base=] [element=] [element-later]") ||
        !OnlyMarks(a, {"ns", "base", "element"}))
      return;
    if (a.words.size() == 3 && a.words[2] != "element-later") {
      Error(fmt::format("unknown word {}", a.words[2]));
      return;
    }
    if (!NewTypeName(a.words[0])) return;
    Type t;
    t.kind = TypeKind::Record;
    t.name = a.words[0];
    t.xml = a.words[1];
    t.ns = TypeNamespace(a);
    t.base_name = a.Mark("base").value_or("");
    t.element_later = a.words.size() == 3;
    t.line = line_;
    const std::string element = a.Mark("element").value_or("");
    const int index = Define(std::move(t));
    // The block opens before the element class is dealt with, so the members still have their
    // record when that class is left out or refused.
    block_ = Block::Record;
    // An index and not types.back(), because the element class's row may come after the record's.
    record_ = index;
    if (element == "none") {
      if (unit_->types[index].element_later) Error("element-later for a record without element class");
      return;
    }
    Type e;
    e.kind = TypeKind::Element;
    e.ns = unit_->types[index].ns;
    e.line = line_;
    e.record = index;
    // A reference into types: good until the push_back at the end, which may move the rows.
    const std::string& xml = unit_->types[index].xml;
    // The element class is by default named after the XML name: "record TOrder Order" gives the
    // class Order. "record Order Order" would define Order twice, so it needs element=none or
    // another class name, as in element=Order2:Order.
    if (element.empty()) {
      e.name = xml;
      if (!IsIdentifier(e.name)) {
        Error(fmt::format("the element class {} is no C++ name: name it with element=", e.name));
        return;
      }
    } else {
      const size_t colon = element.find(':');
      e.name = element.substr(0, colon);
      // A bare name must equal the XML name. One that differs takes the form with a colon, whose
      // second part has to repeat the record's XML name.
      if (colon == std::string::npos) {
        if (e.name != xml) {
          Error(fmt::format("the numbered element class {} needs its XML name: element={}:{}", e.name, e.name, xml));
          return;
        }
      } else {
        e.xml = element.substr(colon + 1);
        if (e.xml != xml) {
          Error(fmt::format("the element class {} registers the XML name {}, not its record's {}", e.name, e.xml, xml));
          return;
        }
        // xml stays set only where it differs from the class name: Order2:Order keeps Order,
        // Order:Order clears it.
        if (e.name == xml) e.xml.clear();
      }
    }
    if (!NewTypeName(e.name)) return;
    // The size before the push_back is the new row's index. Element rows bypass Define and so have
    // no place of their own in the sequence; Sequence registers them through their record.
    unit_->types[index].element = static_cast<int>(unit_->types.size());
    unit_->types.push_back(std::move(e));
  }

  // Adds a type row and its place in the registration sequence.
  int Define(Type t) {
    const int index = static_cast<int>(unit_->types.size());
    unit_->types.push_back(std::move(t));
    // The step is read now, so the row belongs to the step in force on its own line.
    sequence_.push_back({Seq::Define, "", index, false, line_, Step()});
    return index;
  }

  void Entry(const Line& line) {
    switch (block_) {
      case Block::None:
        Error("an indented line outside a record, enum or interface");
        return;
      case Block::Enum: {
        // The last row is this enumeration: Define put it there, and a directive that adds another
        // row closes this block first.
        Type& t = unit_->types.back();
        if (line.tokens.size() > 2) {
          Error("an enumeration value takes <wire-value> [<cpp-value>]");
          return;
        }
        // Taken from raw, so a wire value with '=' in it stays whole. A value that is no C++ name,
        // such as 2-day, needs a second word, such as TwoDay.
        const std::string& wire = line.tokens[0].raw;
        const std::string cpp = line.tokens.size() == 2 ? line.tokens[1].raw : wire;
        if (!IsIdentifier(cpp)) {
          Error(fmt::format("the value {} needs a C++ name: <wire-value> <cpp-value>", wire));
          return;
        }
        // Both columns must be unique: after "A Same", the line "B Same" is refused for its C++
        // name.
        for (size_t i = 0; i < t.values.size(); ++i) {
          if (t.values[i] == wire || t.cpp_values[i] == cpp) {
            Error(fmt::format("{} has the value {} twice", t.name, t.values[i] == wire ? wire : cpp));
            return;
          }
        }
        t.values.push_back(wire);
        t.cpp_values.push_back(cpp);
        return;
      }
      case Block::Record:
        MemberEntry(line);
        return;
      case Block::Interface:
        InterfaceEntry(line);
        return;
    }
  }

  void MemberEntry(const Line& line) {
    const Args a = Split(line, 0);
    if (a.words.size() < 2) {
      Error("a member takes <Member> <type> [marks...]");
      return;
    }
    if (!OnlyMarks(a, {"flags", "item", "wire", "cpp"})) return;
    Member m;
    m.name = a.words[0];
    m.type.text = a.words[1];
    m.line = line_;
    m.item = a.Mark("item").value_or("");
    m.wire = a.Mark("wire").value_or("");
    m.cpp = a.Mark("cpp").value_or(m.name);
    // Flags: the defaults, then the marks; flags= stands alone.
    bool optional = optional_;
    // Three states: without a mark the choice falls to the defaults, which go by the class of the
    // member's type, and that is known only in Resolve.
    std::optional<bool> nillable;
    unsigned extra = 0;
    for (size_t i = 2; i < a.words.size(); ++i) {
      const std::string& w = a.words[i];
      if (w == "required")
        optional = false;
      else if (w == "optional")
        optional = true;
      else if (w == "nillable")
        nillable = true;
      else if (w == "not-nillable")
        nillable = false;
      else if (w == "unbounded")
        extra |= 2;
      else if (w == "unqualified")
        extra |= 8;
      else if (w == "by-reference")
        extra |= 128;
      else if (w == "no-item")
        m.no_item = true;
      else
        Error(fmt::format("unknown mark {}", w));
    }
    if (m.no_item && !m.item.empty()) Error(fmt::format("{} has item= and no-item", m.name));
    if (auto f = a.Mark("flags")) {
      // no_item counts as 1 here, so no-item is the one extra word that may stand beside flags=.
      if (a.words.size() > 2 + m.no_item) Error("flags= stands without other flag marks");
      char* end = nullptr;
      const unsigned long v = std::strtoul(f->c_str(), &end, 10);
      // The mask 0x8F is 1 + 2 + 4 + 8 + 128, so flags=16 is refused. *end catches trailing
      // characters, as in 5x; the empty text needs its own test because strtoul turns it into 0.
      if (f->empty() || *end || (v & ~0x8Ful)) Error(fmt::format("flags={} is not a set of the bits 1, 2, 4, 8, 128", *f));
      m.flags = static_cast<unsigned>(v);
    } else {
      // An optional, unqualified member gets 1 | 8 = 9. If it turns out nillable, Resolve adds 4
      // and makes it 13.
      m.flags = (optional ? 1u : 0u) | extra;
      // Members with flags= get no entry, so their number stays exactly as written. The defaults
      // are copied because a later "default nillable" line may change them.
      pending_nillable_[{record_, m.name}] = nillable;
      defaults_nillable_[{record_, m.name}] = nillable_;
    }
    Type& t = unit_->types[record_];
    for (const Member& other : t.members) {
      if (other.name == m.name) {
        Error(fmt::format("{} has the member {} twice", t.name, m.name));
        return;
      }
    }
    t.members.push_back(std::move(m));
  }

  void DefineInterface(const Args& a) {
    if (!Words(a, 1, 1, "interface <Name> guid= ns= [encoding=] [action=] [style=document]") ||
        !OnlyMarks(a, {"guid", "ns", "encoding", "action", "style"}))
      return;
    if (!NewTypeName(a.words[0])) return;
    Interface i;
    i.name = a.words[0];
    i.line = line_;
    i.guid = a.Mark("guid").value_or("");
    // An interface without guid= or ns= is reported but still added, so its operations are read
    // and checked as well.
    if (i.guid.empty()) Error(fmt::format("the interface {} needs its guid=", i.name));
    i.ns = a.Mark("ns").value_or("");
    if (i.ns.empty()) Error(fmt::format("the interface {} needs its ns=", i.name));
    i.encoding = a.Mark("encoding").value_or("");
    // encoding=none ends up the same as no encoding= mark.
    if (i.encoding == "none") i.encoding.clear();
    if (auto action = a.Mark("action")) {
      i.action = *action == "none" ? Interface::Action::None : Interface::Action::Template;
      // Holds the word "none" in that case too; action tells the two apart.
      i.action_template = *action;
    }
    if (auto style = a.Mark("style")) {
      if (*style != "document") Error(fmt::format("style={} is none: style=document or nothing (rpc)", *style));
      i.document = true;
    }
    unit_->interfaces.push_back(std::move(i));
    block_ = Block::Interface;
  }

  void InterfaceEntry(const Line& line) {
    Interface& i = unit_->interfaces.back();
    const std::string& what = line.tokens[0].raw;
    const Args a = Split(line, 1);
    if (what == "operation") {
      if (!Words(a, 2, 2, "operation <Name> <result-type>|none") || !OnlyMarks(a, {})) return;
      for (const Operation& o : i.operations) {
        if (o.name == a.words[0]) {
          Error(fmt::format("{} has the operation {} twice", i.name, o.name));
          return;
        }
      }
      Operation o;
      o.name = a.words[0];
      o.result.text = a.words[1];
      o.line = line_;
      i.operations.push_back(std::move(o));
      return;
    }
    if (i.operations.empty()) {
      Error(fmt::format("{} before the interface's first operation", what));
      return;
    }
    // Parameters and infos go to the operation defined last, in the order of their lines.
    Operation& o = i.operations.back();
    if (what == "in" || what == "var" || what == "out") {
      if (!Words(a, 2, 2, "in|var|out <param> <type>") || !OnlyMarks(a, {})) return;
      for (const Param& p : o.params) {
        if (p.name == a.words[0]) {
          Error(fmt::format("{} has the parameter {} twice", o.name, p.name));
          return;
        }
      }
      o.params.push_back({what, a.words[0], MakeUse(a.words[1]), line_});
    } else if (what == "method-info" || what == "param-info") {
      Info info;
      info.method = what == "method-info";
      info.line = line_;
      if (info.method) {
        if (!Words(a, 0, 0, "method-info [flags=] [return=]") || !OnlyMarks(a, {"flags", "return"})) return;
        // The name of the return element, which a param-info may then refer to as if it were a
        // parameter.
        info.name = a.Mark("return").value_or("");
      } else {
        if (!Words(a, 1, 1, "param-info <param-or-return-name> [flags=] [ns=] [item=]") ||
            !OnlyMarks(a, {"flags", "ns", "item"}))
          return;
        info.name = a.words[0];
        info.ns = a.Mark("ns").value_or("");
        info.item = a.Mark("item").value_or("");
      }
      if (auto f = a.Mark("flags")) {
        char* end = nullptr;
        info.flags = static_cast<unsigned>(std::strtoul(f->c_str(), &end, 10));
        if (f->empty() || *end) Error(fmt::format("flags={} is no number", *f));
      }
      o.infos.push_back(std::move(info));
    } else {
      Error(fmt::format("unknown interface entry {}", what));
    }
  }

  // --- resolution ---

  // `element`: an element class may be named too (an operation's result).
  TypeUse Resolve(TypeUse use, int line, bool element = false) {
    // Scalar words are tried first, so they hide a type of the same name.
    if (auto it = kScalars.find(use.text); it != kScalars.end()) {
      use.scalar = it->second;
      return use;
    }
    const size_t dot = use.text.find('.');
    if (dot == std::string::npos) {
      use.unit = unit_.get();
      // A name that isn't found leaves -1, which Named turns into null. Callers can go on and
      // collect further errors.
      use.index = unit_->TypeIndex(use.text);
      if (use.index < 0 || (unit_->types[use.index].kind == TypeKind::Element && !element))
        Error(line, fmt::format("unknown type {}", use.text));
      return use;
    }
    const std::string unit = use.text.substr(0, dot), name = use.text.substr(dot + 1);
    // Searches only the units on this description's own uses lines, not those that they use in
    // turn. Their types were resolved before the uses line finished, so the rows are complete.
    for (const auto& [n, u] : unit_->uses) {
      if (n != unit) continue;
      use.unit = u.get();
      use.index = u->TypeIndex(name);
      if (use.index < 0 || (u->types[use.index].kind == TypeKind::Element && !element))
        Error(line, fmt::format("the unit {} has no type {}", unit, name));
      return use;
    }
    Error(line, fmt::format("unknown unit {} (no uses line)", unit));
    return use;
  }

  static const Type* Named(const TypeUse& u) { return u.index >= 0 ? &u.unit->types[u.index] : nullptr; }

  // Yields the words "default nillable" accepts. Named byte arrays count as byte-array and named
  // texts as string, so a default for the scalar covers them too. Empty for a type that wasn't
  // found.
  std::string TypeClass(const TypeUse& u) {
    if (u.scalar) {
      for (const auto& [w, s] : kScalars) {
        if (s == *u.scalar) return w;
      }
    }
    const Type* t = Named(u);
    if (!t) return "";
    if (t->kind == TypeKind::Bytes) return "byte-array";
    if (t->kind == TypeKind::Text) return "string";
    return t->kind == TypeKind::Enum ? "enum" : t->kind == TypeKind::Array ? "array" : "record";
  }

  std::string XmlNameOf(const TypeUse& u) {
    if (u.scalar) return XsdName(*u.scalar);
    const Type* t = Named(u);
    return t ? t->xml : "";
  }

  // Looks at this unit's namespaces alone; an alias defined in a used unit doesn't count.
  void CheckNamespace(const std::string& alias, int line, const std::string& of) {
    if (alias.empty())
      Error(line, fmt::format("{} has no namespace: give ns= or an in-namespace line before it", of));
    else if (unit_->NamespaceIndex(alias) < 0)
      Error(line, fmt::format("the namespace {} is not defined", alias));
  }

  bool HasSetting(const std::string& name) {
    for (const auto& [n, v] : unit_->settings) {
      if (n == name) return true;
    }
    return false;
  }

  // Runs after the last line, and its order matters: arrays take a namespace from their items,
  // members take item names from their arrays, and Sequence reads the item names the members end
  // up with.
  void Resolve() {
    if (unit_->name.empty()) Error(1, "the description has no unit line");
    if (unit_->cpp_namespace.empty()) Error(1, "the description has no cpp-namespace line");
    if (unit_->routine.empty()) Error(1, "the description has no routine line");
    for (const Namespace& n : unit_->namespaces) {
      std::vector<std::string> needed;
      // Without base= the setting contract-base, or arrays-base below, must exist. As this runs
      // late, settings may be defined after the namespaces that need them.
      if (n.kind == NamespaceKind::Contract || n.kind == NamespaceKind::ContractExtended)
        needed.push_back(n.base.empty() ? "contract-base" : n.base);
      if (n.kind == NamespaceKind::Arrays || n.kind == NamespaceKind::Message)
        needed.push_back(n.base.empty() ? "arrays-base" : n.base);
      if (n.kind == NamespaceKind::Service || n.kind == NamespaceKind::Partner) needed.push_back(n.base);
      if (n.kind == NamespaceKind::ContractExtended) needed.push_back(n.extra);
      for (const std::string& s : needed) {
        if (!HasSetting(s)) Error(n.line, fmt::format("the setting {} is not defined", s));
      }
    }
    std::vector<Type>& types = unit_->types;
    // Types first: members and arrays need their items' names and namespaces.
    for (size_t k = 0; k < types.size(); ++k) {
      Type& t = types[k];
      if (t.kind == TypeKind::Bytes || t.kind == TypeKind::Text) {
        CheckNamespace(t.ns, t.line, t.name);
      } else if (t.kind == TypeKind::Enum) {
        CheckNamespace(t.ns, t.line, t.name);
        if (t.values.empty()) Error(t.line, fmt::format("the enumeration {} has no values", t.name));
      } else if (t.kind == TypeKind::Record) {
        CheckNamespace(t.ns, t.line, t.name);
        if (!t.base_name.empty()) {
          t.base = Resolve(MakeUse(t.base_name), t.line);
          const Type* b = Named(t.base);
          if (b && b->kind != TypeKind::Record) Error(t.line, fmt::format("the base {} is no record", t.base_name));
        }
      }
    }
    for (size_t k = 0; k < types.size(); ++k) {
      Type& t = types[k];
      if (t.kind != TypeKind::Array) continue;
      t.item_type = Resolve(t.item_type, t.line);
      const Type* item = Named(t.item_type);
      if (item && item->kind == TypeKind::Array) Error(t.line, fmt::format("{} is an array of arrays", t.name));
      // An array of int32 becomes ArrayOfint, one of a record with the XML name Order becomes
      // ArrayOfOrder.
      if (t.xml.empty()) t.xml = "ArrayOf" + XmlNameOf(t.item_type);
      // An item of this unit lends its namespace; a scalar has none to lend, so the one in force
      // at the array's line serves. Another unit's alias belongs to that unit's own list, hence
      // the demand for ns=.
      if (t.ns.empty()) {
        if (item && t.item_type.unit == unit_.get())
          t.ns = item->ns;
        else if (item)
          Error(t.line, fmt::format("{} holds another unit's type: give its ns=", t.name));
        else
          t.ns = fallback_ns_[k];
      }
      CheckNamespace(t.ns, t.line, t.name);
    }
    for (size_t k = 0; k < types.size(); ++k) {
      Type& t = types[k];
      if (t.kind != TypeKind::Record) continue;
      std::set<std::string> names;  // the accessors of the class and its bases
      // The walk can cross into used units, since each base carries the unit its index belongs to.
      for (const Type* b = Named(t.base); b; b = Named(b->base)) {
        for (const Member& m : b->members) names.insert({m.cpp, "Set" + m.cpp, m.cpp + "_Specified"});
      }
      for (Member& m : t.members) {
        m.type = Resolve(m.type, m.line);
        const std::string cls = TypeClass(m.type);
        const std::pair<int, std::string> key{static_cast<int>(k), m.name};
        if (auto it = pending_nillable_.find(key); it != pending_nillable_.end()) {
          // The member's own mark wins; otherwise its type's class is looked up in the defaults as
          // they stood on the member's line.
          const bool nillable = it->second.value_or(defaults_nillable_[key].count(cls) > 0);
          if (nillable) m.flags |= 4;
        }
        const Type* mt = Named(m.type);
        // An array member needs an item name, its own or its array's, unless it is unbounded (bit
        // 2) or says no-item.
        if (mt && mt->kind == TypeKind::Array && !(m.flags & 2) && m.item.empty() && !m.no_item) {
          if (mt->item.empty())
            Error(m.line, fmt::format("the array member {} has no item name: its array {} gives none, give item=",
                                      m.name, mt->name));
          else
            m.item = mt->item;
        }
        if ((!mt || mt->kind != TypeKind::Array) && (!m.item.empty() || m.no_item))
          Error(m.line, fmt::format("{} on {}, which is no array member", m.no_item ? "no-item" : "item=", m.name));
        // C++ doesn't let a member function carry the name of its class, so such a member has to
        // be renamed with cpp=.
        if (!IsIdentifier(m.cpp) || kReserved.count(m.cpp) || m.cpp == t.name ||
            (t.element >= 0 && m.cpp == types[t.element].name))
          Error(m.line, fmt::format("the member {} needs a C++ name of its own: cpp=", m.name));
        // A member Name takes up Name, SetName and Name_Specified, so another member called
        // SetName clashes with it. Names taken by the bases count as well.
        for (const std::string& f : {m.cpp, "Set" + m.cpp, m.cpp + "_Specified"}) {
          if (!names.insert(f).second)
            Error(m.line, fmt::format("the accessor {} of {} clashes with another: give cpp=", f, m.name));
        }
      }
    }
    for (Interface& i : unit_->interfaces) {
      CheckNamespace(i.ns, i.line, i.name);
      for (Operation& o : i.operations) {
        // A result may be an element class, which parameters may not. The word none is left
        // unresolved.
        if (o.result.text != "none") o.result = Resolve(o.result, o.line, true);
        for (Param& p : o.params) p.type = Resolve(p.type, p.line);
        std::string return_name;
        // A pass of its own, because the method-info may stand after the param-info that names its
        // return element. Of several, the last one counts.
        for (const Info& info : o.infos) {
          if (info.method) return_name = info.name;
        }
        for (const Info& info : o.infos) {
          if (info.method) continue;
          bool found = info.name == return_name && !return_name.empty();
          for (const Param& p : o.params) found = found || p.name == info.name;
          if (!found)
            Error(info.line, fmt::format("param-info {}: {}.{} has no such parameter or return element", info.name,
                                         i.name, o.name));
          if (!info.ns.empty()) CheckNamespace(info.ns, info.line, info.name);
        }
      }
    }
    Sequence();
  }

  // The registration calls, step by step.
  void Sequence() {
    std::vector<Type>& types = unit_->types;
    // Steps count from 1, so step n fills steps[n - 1]. A description without step lines gets a
    // single step.
    unit_->steps.resize(sequence_steps_ == 0 ? 1 : sequence_steps_);
    std::map<int, int> element_done;  // record -> line of its register-element
    const auto external_names = [&](const Unit* u, int k, std::vector<Call>& calls) {
      const Type& t = u->types[k];
      // The name calls follow their record's class call, in member order. The item names include
      // those Resolve took over from the array types.
      for (size_t m = 0; m < t.members.size(); ++m) {
        if (!t.members[m].item.empty()) calls.push_back({Call::Kind::ExternalName, u, k, static_cast<int>(m)});
        if (!t.members[m].wire.empty()) calls.push_back({Call::Kind::WireName, u, k, static_cast<int>(m)});
      }
    };
    // Rows passed so far in the sequence, which lets register-element demand that its record comes
    // on an earlier line.
    std::set<int> defined;
    for (const SeqItem& s : sequence_) {
      std::vector<Call>& calls = unit_->steps[s.step - 1];
      if (s.what == Seq::Define) {
        const Type& t = types[s.index];
        defined.insert(s.index);
        if (t.kind == TypeKind::Enum || t.kind == TypeKind::Array || t.kind == TypeKind::Bytes ||
            t.kind == TypeKind::Text) {
          calls.push_back({Call::Kind::Info, unit_.get(), s.index});
        } else if (t.kind == TypeKind::Record) {
          calls.push_back({Call::Kind::Class, unit_.get(), s.index});
          external_names(unit_.get(), s.index, calls);
          // For a record TOrder with one array member the calls are the class TOrder, the member's
          // item name, then the element class. With element-later the last one waits for
          // register-element.
          if (t.element >= 0 && !t.element_later) calls.push_back({Call::Kind::Class, unit_.get(), t.element});
        }
      } else if (s.what == Seq::Element) {
        const int k = unit_->TypeIndex(s.name);
        if (k < 0 || types[k].kind != TypeKind::Record) {
          Error(s.line, fmt::format("register-element {}: no such record", s.name));
        } else if (types[k].element < 0) {
          Error(s.line, fmt::format("register-element {}: the record has no element class", s.name));
        } else if (!defined.count(k)) {
          Error(s.line, fmt::format("register-element {} before its record", s.name));
        } else if (!types[k].element_later) {
          Error(s.line, fmt::format("register-element {}: its element class follows the record (no element-later)",
                                    s.name));
        } else if (element_done.count(k)) {
          Error(s.line, fmt::format("register-element {} twice (first at line {})", s.name, element_done[k]));
        } else {
          element_done[k] = s.line;
          calls.push_back({Call::Kind::Class, unit_.get(), types[k].element});
        }
      } else {
        TypeUse use = Resolve(MakeUse(s.name), s.line);
        // A name without a dot resolves to this unit, whose own types are put in the sequence by
        // Define.
        if (use.unit == unit_.get()) {
          Error(s.line, fmt::format("register {}: a type of this unit registers where it is defined", s.name));
          continue;
        }
        const Type* t = Named(use);
        // Resolve has already reported the unknown name.
        if (!t) continue;
        if (t->kind == TypeKind::Record) {
          calls.push_back({Call::Kind::Class, use.unit, use.index});
          external_names(use.unit, use.index, calls);
          // For another unit's record no-element alone decides; its element-later setting has no
          // effect here.
          if (t->element >= 0 && !s.no_element) calls.push_back({Call::Kind::Class, use.unit, t->element});
        } else {
          calls.push_back({Call::Kind::Info, use.unit, use.index});
        }
      }
    }
    // element-later promises a register-element line. Without one the class would be left out of
    // all steps, so that is an error.
    for (size_t k = 0; k < types.size(); ++k) {
      if (types[k].kind == TypeKind::Record && types[k].element_later && !element_done.count(static_cast<int>(k)))
        Error(types[k].line, fmt::format("the element class of {} is never registered: register-element {}",
                                         types[k].name, types[k].name));
    }
  }

  enum class Block { None, Record, Enum, Interface };
  enum class Seq { Define, Element, Other };
  // Define items use index, the other two use name, and no_element matters for Other alone. The
  // line is kept because line_ no longer fits when Sequence reports errors.
  struct SeqItem {
    Seq what;
    std::string name;
    int index;
    bool no_element;
    int line;
    int step;
  };

  std::string file_;
  std::vector<std::string>& errors_;
  // Has to stay below errors_, since members are initialized in the order they are declared.
  size_t errors_before_ = errors_.size();
  std::unique_ptr<Unit> unit_;
  int line_ = 0;
  Block block_ = Block::None;
  int record_ = -1;  // the record whose members follow
  std::string current_ns_;
  // Members are optional until a "default required" line.
  bool optional_ = true;
  std::set<std::string> nillable_;
  std::map<std::string, int> defined_;
  std::map<size_t, std::string> fallback_ns_;
  // Keyed by record index and member name. An entry of nullopt means no mark was given; no entry
  // at all means flags= settled it.
  std::map<std::pair<int, std::string>, std::optional<bool>> pending_nillable_;
  std::map<std::pair<int, std::string>, std::set<std::string>> defaults_nillable_;
  std::vector<SeqItem> sequence_;
  // Step lines read so far; 0 means none, which Step() and Sequence treat as one step.
  int sequence_steps_ = 0;
};

}  // namespace

int Unit::NamespaceIndex(const std::string& alias) const {
  for (size_t i = 0; i < namespaces.size(); ++i) {
    if (namespaces[i].alias == alias) return static_cast<int>(i);
  }
  return -1;
}

// Finds element classes too, so callers that don't accept them test the kind. NewTypeName keeps
// the names unique, so the first match is the one.
int Unit::TypeIndex(const std::string& n) const {
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i].name == n) return static_cast<int>(i);
  }
  return -1;
}

// Slot 0 is the unit itself, so uses[i] has slot i + 1. Units are compared by address, and one
// that isn't used directly gives -1.
int Unit::UseSlot(const Unit* unit) const {
  if (unit == this) return 0;
  for (size_t i = 0; i < uses.size(); ++i) {
    if (uses[i].second.get() == unit) return static_cast<int>(i) + 1;
  }
  return -1;
}

// New errors are added after those already in the list. The result is null if there were any, even
// when parts of the description could be read.
std::unique_ptr<Unit> ReadDescription(const std::string& file, std::vector<std::string>& errors) {
  return Reader(file, errors).Read();
}

}  // namespace soap_contract
