#include "platform/db/oracle_translate.h"

#include "platform/db/params.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/db/errors.h"
#include "platform/db/sql_lexer.h"
#include "platform/db/text_cache.h"
#include "platform/rtl/text.h"

namespace db {
namespace {

using namespace std::string_view_literals;

// ---------------------------------------------------------------------------
// Token tree: parenthesised groups nest, everything else is a leaf.

// The words that shape a query level, read once per word.
enum class Kw : unsigned char { None, Select, From, Where, Group, Having, Order, SetOp, Join, On, Insert, Into, Values, Update,
                Set, Delete, Using, Returning, For, Where2, By, JoinWord,
                Special };  // no clause word: a word the direct path leaves to the general one

// Up to eight characters of a word, upper-cased, as one number, to compare
// in one go.
constexpr uint64_t PackUpper(std::string_view w) {
  uint64_t v = 0;
  for (size_t i = 0; i < w.size() && i < 8; ++i) {
    const char c = w[i];
    v |= static_cast<uint64_t>(static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c)) << (8 * i);
  }
  return v;
}

Kw WordKeyword(std::string_view text) {
  if (text.size() < 2 || text.size() > 9) return Kw::None;
  struct Entry {
    uint64_t head;  // PackUpper of the first eight letters
    char ninth;
    unsigned char size;
    Kw kw;
  };
  // Worked out when compiled: no hashing, no string compares.
  auto entry = [](std::string_view w, Kw kw) constexpr {
    return Entry{PackUpper(w), w.size() > 8 ? w[8] : '\0', static_cast<unsigned char>(w.size()), kw};
  };
  static constexpr Entry kWords[] = {
      entry("SELECT", Kw::Select), entry("FROM", Kw::From), entry("WHERE", Kw::Where), entry("GROUP", Kw::Group),
      entry("HAVING", Kw::Having), entry("ORDER", Kw::Order), entry("UNION", Kw::SetOp),
      entry("INTERSECT", Kw::SetOp), entry("EXCEPT", Kw::SetOp), entry("MINUS", Kw::SetOp), entry("JOIN", Kw::Join),
      entry("ON", Kw::On), entry("INSERT", Kw::Insert), entry("MERGE", Kw::Insert), entry("INTO", Kw::Into),
      entry("VALUES", Kw::Values), entry("UPDATE", Kw::Update), entry("SET", Kw::Set), entry("DELETE", Kw::Delete),
      entry("USING", Kw::Using), entry("RETURNING", Kw::Returning), entry("FOR", Kw::For),
      entry("CONNECT", Kw::Where2), entry("START", Kw::Where2), entry("BY", Kw::By), entry("LEFT", Kw::JoinWord),
      entry("RIGHT", Kw::JoinWord), entry("INNER", Kw::JoinWord), entry("FULL", Kw::JoinWord),
      entry("CROSS", Kw::JoinWord), entry("OUTER", Kw::JoinWord), entry("NATURAL", Kw::JoinWord),
      entry("NUMBER", Kw::Special), entry("SQL", Kw::Special),
      entry("ROWNUM", Kw::Special), entry("ROWID", Kw::Special), entry("NEXTVAL", Kw::Special),
      entry("CURRVAL", Kw::Special), entry("TABLE", Kw::Special), entry("UNIQUE", Kw::Special),
      entry("WM_CONCAT", Kw::Special)};
  // Most words are names: their length and first letter already rule them out.
  static constexpr auto kFirst = [] {
    std::array<uint32_t, 10> m{};
    for (const Entry& e : kWords) m[e.size] |= 1u << ((e.head & 0xff) - 'A');
    return m;
  }();
  const char c0 = text[0] >= 'a' && text[0] <= 'z' ? static_cast<char>(text[0] - 32) : text[0];
  if (c0 < 'A' || c0 > 'Z' || !(kFirst[text.size()] >> (c0 - 'A') & 1u)) return Kw::None;
  const uint64_t head = PackUpper(text);
  const char c9 = text.size() > 8 ? text[8] : '\0';
  const char ninth = c9 >= 'a' && c9 <= 'z' ? static_cast<char>(c9 - 32) : c9;
  for (const Entry& e : kWords)
    if (e.head == head && e.size == text.size() && e.ninth == ninth) return e.kw;
  return Kw::None;
}

// A leaf's text is a view: into the statement, into a text of ours that
// lives for good, or into the texts the translator keeps for the call
// (Translator::Own).
struct Node {
  TokenKind kind = TokenKind::Symbol;
  bool group = false;        // "(" kids ")"
  Kw kw = Kw::None;          // a word's, read with it (no rewrite makes or unmakes one)
  std::string_view text;     // leaf text
  std::vector<Node> kids;
};
using Seq = std::vector<Node>;

Node Word(TokenKind k, std::string_view text) {
  Node n;
  n.kind = k;
  n.text = text;
  if (k == TokenKind::Word) n.kw = WordKeyword(text);
  return n;
}
// A leaf of a fixed text of ours.
Node Leaf(TokenKind k, const char* text) { return Word(k, text); }
Kw KeywordOf(const Node& n) { return n.group || n.kw == Kw::Special ? Kw::None : n.kw; }
Node Space() { return Leaf(TokenKind::Space, " "); }
Node Group(Seq kids) {
  Node n;
  n.group = true;
  n.kids = std::move(kids);
  return n;
}

// The helpers below read the nodes of a level, whichever kind of node it holds.
template <class N>
bool IsSig(const N& n) {
  return n.group || !(n.kind == TokenKind::Space || n.kind == TokenKind::LineComment ||
                      n.kind == TokenKind::BlockComment);
}
// `upper` is upper case already.
inline bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < upper.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != upper[i]) return false;
  }
  return true;
}
template <class N>
inline bool IsWordU(const N& n, std::string_view upper) {
  return !n.group && n.kind == TokenKind::Word && EqualsUpper(n.text, upper);
}
template <class N>
inline bool IsSym(const N& n, std::string_view s) {
  return !n.group && n.kind == TokenKind::Symbol && n.text.size() == s.size() &&
         (s.empty() || (n.text[0] == s[0] && (s.size() == 1 || n.text == s)));
}
template <class N>
bool IsName(const N& n) {
  return !n.group && (n.kind == TokenKind::Word || n.kind == TokenKind::QuotedIdent);
}
std::string Upper(const Node& n) { return n.group ? std::string() : rtl::UpperCase(n.text); }

constexpr size_t npos = static_cast<size_t>(-1);

// The first letters of a list of upper-case words, by length: most words
// are ruled out of the list without a comparison.
struct LetterMasks {
  std::array<uint32_t, 16> of{};
  bool MayHold(std::string_view w) const {
    if (w.empty() || w.size() >= of.size()) return false;
    const char c = w[0] >= 'a' && w[0] <= 'z' ? static_cast<char>(w[0] - 32) : w[0];
    return c >= 'A' && c <= 'Z' && (of[w.size()] >> (c - 'A') & 1u);
  }
  constexpr void Add(std::string_view w) { of[w.size()] |= 1u << (w[0] - 'A'); }
};
template <size_t N>
constexpr LetterMasks LetterMasksOf(const std::string_view (&words)[N]) {
  LetterMasks m;
  for (std::string_view w : words) m.Add(w);
  return m;
}

template <class S>
size_t NextSig(const S& s, size_t i) {
  for (size_t j = (i == npos ? 0 : i + 1); j < s.size(); ++j)
    if (IsSig(s[j])) return j;
  return s.size();
}
template <class S>
size_t FirstSig(const S& s) { return NextSig(s, npos); }
template <class S>
size_t PrevSig(const S& s, size_t i) {
  for (size_t j = i; j-- > 0;)
    if (IsSig(s[j])) return j;
  return npos;
}

bool IsSymbolChar(const TokenView& t, char c) {
  return t.kind == TokenKind::Symbol && t.text.size() == 1 && t.text[0] == c;
}
bool IsOpen(const TokenView& t) { return IsSymbolChar(t, '('); }
bool IsClose(const TokenView& t) { return IsSymbolChar(t, ')'); }

// The nodes of the level that starts at toks[i]: its tokens and groups.
size_t LevelSize(const std::vector<TokenView>& toks, size_t i) {
  size_t n = 0;
  for (int depth = 0; i < toks.size(); ++i) {
    if (IsClose(toks[i]) && --depth < 0) break;
    if (depth == 0) ++n;
    if (IsOpen(toks[i])) ++depth;
  }
  return n;
}

Seq Build(const std::vector<TokenView>& toks, size_t& i, bool nested) {
  Seq out;
  out.reserve(LevelSize(toks, i));
  while (i < toks.size()) {
    const TokenView& t = toks[i];
    if (IsOpen(t)) {
      ++i;
      Seq kids = Build(toks, i, true);
      Node& g = out.emplace_back();
      g.group = true;
      g.kids = std::move(kids);
      continue;
    }
    if (IsClose(t)) {
      if (!nested) throw SqlError(fmt::format("SQL text not valid: unbalanced ')' at offset {}", t.offset));
      ++i;
      return out;
    }
    Node& leaf = out.emplace_back();
    leaf.kind = t.kind;
    leaf.text = t.text;
    if (t.kind == TokenKind::Word) leaf.kw = WordKeyword(t.text);
    ++i;
  }
  if (nested) throw SqlError("SQL text not valid: missing ')'");
  return out;
}

// The nodes view the tokens' texts.
Seq BuildTree(const std::vector<TokenView>& toks) {
  size_t i = 0;
  return Build(toks, i, false);
}

// A fixed text of ours as nodes (no binds, no '' inside): the same few come
// again and again, each read once and kept for good, keyed by where the
// literal lives. (Not thread_local: that would keep the plug-in from being
// unloaded.)
std::mutex frag_mutex;

const Seq& FixedFrag(const char* sql) {
  static std::unordered_map<const char*, Seq> read;
  std::lock_guard lock(frag_mutex);
  auto it = read.find(sql);
  if (it == read.end()) it = read.emplace(sql, BuildTree(TokenizeSqlViews(sql))).first;
  return it->second;
}

Seq Frag(const char* sql) { return FixedFrag(sql); }

void Append(Seq& s, Seq&& more) {
  s.reserve(s.size() + more.size());
  for (Node& n : more) s.push_back(std::move(n));
}
void Append(Seq& s, const Seq& more) { s.insert(s.end(), more.begin(), more.end()); }

// Emission keeps a line comment from swallowing what follows it, and keeps an
// Oracle comment that holds "/*" from opening a nested PostgreSQL comment.
struct Emitter {
  std::string out;
  bool open_line_comment = false;
  void Put(std::string_view t, TokenKind k) {
    if (open_line_comment && !t.empty() && t[0] != '\n' && t[0] != '\r') out += '\n';
    open_line_comment = false;
    if (k == TokenKind::BlockComment && t.substr(2, t.size() - 4).find("/*") != std::string_view::npos) {
      std::string body(t.substr(2, t.size() - 4));
      for (size_t p; (p = body.find("/*")) != std::string::npos;) body.replace(p, 2, "/ *");
      out += "/*" + body + "*/";
      return;
    }
    out += t;
    if (k == TokenKind::LineComment) open_line_comment = true;
  }
  void Emit(const Seq& s) {
    for (const Node& n : s) {
      if (n.group) {
        Put("(", TokenKind::Symbol);
        Emit(n.kids);
        Put(")", TokenKind::Symbol);
      } else {
        Put(n.text, n.kind);
      }
    }
  }
};

std::string EmitSeq(const Seq& s, size_t expect = 0) {
  Emitter e;
  e.out.reserve(expect);
  e.Emit(s);
  return e.out;
}

// ---------------------------------------------------------------------------
// Names

// The name a PostgreSQL identifier part stands for: unquoted folds to lower case.
std::string PartName(const Node& n) {
  if (n.kind == TokenKind::QuotedIdent) return UnquoteIdent(n.text);
  return rtl::LowerCase(n.text);
}

std::string RenderIdent(const std::string& name) {
  bool bare = !name.empty() && ((name[0] >= 'a' && name[0] <= 'z') || name[0] == '_');
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$')) bare = false;
  return bare ? name : QuoteIdent(name);
}

std::string QuoteLiteral(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    q += c;
    if (c == '\'') q += '\'';
  }
  return q + "'";
}

// The name parts of a chain: every other node from the first (a.b.c).
struct ChainParts {
  size_t first = 0, count = 0;
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  size_t operator[](size_t k) const { return first + 2 * k; }
  size_t back() const { return first + 2 * (count - 1); }
};

struct Chain {
  size_t begin = 0, end = 0;  // node range [begin, end)
  ChainParts parts;           // indices of the name parts
};

// A dotted name starting at i (parts adjacent, no blanks), or empty parts.
template <class S>
Chain ChainAt(const S& s, size_t i) {
  Chain c;
  c.begin = i;
  if (i >= s.size() || !IsName(s[i])) return c;
  c.parts = ChainParts{i, 1};
  size_t j = i + 1;
  while (j + 1 < s.size() && IsSym(s[j], ".") && IsName(s[j + 1])) {
    ++c.parts.count;
    j += 2;
  }
  c.end = j;
  return c;
}

std::string ChainKey(const Seq& s, const Chain& c, size_t nparts) {
  std::string k;
  for (size_t p = 0; p < nparts && p < c.parts.size(); ++p) {
    if (p) k += '.';
    k += PartName(s[c.parts[p]]);
  }
  return k;
}

// ---------------------------------------------------------------------------
// Clauses of a query level

enum class Clause : unsigned char { None, Keyword, SelectList, From, Where, On, GroupBy, Having, OrderBy, Target, Set, Values,
                    Returning, Into, ForUpdate, Expr };

template <class N>
bool IsQueryStart(const N& n) {
  return IsWordU(n, "SELECT") || IsWordU(n, "WITH") || IsWordU(n, "INSERT") || IsWordU(n, "UPDATE") ||
         IsWordU(n, "DELETE") || IsWordU(n, "MERGE");
}
bool IsQuerySeq(const Seq& s) {
  size_t f = FirstSig(s);
  if (f >= s.size()) return false;
  if (s[f].group) return IsQuerySeq(s[f].kids);
  return IsQueryStart(s[f]);
}
bool IsSelectGroup(const Node& n) {
  if (!n.group) return false;
  size_t f = FirstSig(n.kids);
  if (f >= n.kids.size()) return false;
  if (n.kids[f].group) return IsSelectGroup(n.kids[f]);
  return IsWordU(n.kids[f], "SELECT") || IsWordU(n.kids[f], "WITH");
}

// Words after a derived table that show it has no alias.
const std::set<std::string>& NotAliasAfterTable() {
  static const std::set<std::string> w = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "EXCEPT",
                                          "INTERSECT", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS",
                                          "NATURAL", "ON", "USING", "CONNECT", "START", "FOR", "LIMIT",
                                          "WINDOW", "RETURNING", "SET", "OFFSET", "FETCH"};
  return w;
}

struct Clauses {
  std::vector<Clause> of;        // per node
  std::vector<char> table_pos;   // node starts a table reference (bytes: read and written node by node)
};

Clauses AnalyseQuery(const Seq& s) {
  Clauses c;
  c.of.assign(s.size(), Clause::None);
  c.table_pos.assign(s.size(), false);
  Clause cur = Clause::None;
  bool expect_table = false;
  bool prev_delete = false;
  size_t prev_sig = npos;
  for (size_t i = 0; i < s.size(); ++i) {
    const Node& n = s[i];
    if (!IsSig(n)) {
      c.of[i] = cur;
      continue;
    }
    const Kw k = KeywordOf(n);
    const size_t before = prev_sig;
    prev_sig = i;
    if (k == Kw::None) {
      prev_delete = false;
      c.of[i] = cur;
      if (expect_table && (cur == Clause::From || cur == Clause::Target)) c.table_pos[i] = true;
      expect_table = (cur == Clause::From && IsSym(n, ","));
      continue;
    }
    Clause next = cur;
    bool keyword = true;
    size_t ns = NextSig(s, i);
    auto next_is = [&](Kw w) { return ns < s.size() && KeywordOf(s[ns]) == w; };
    switch (k) {
      case Kw::Select: next = Clause::SelectList; break;
      case Kw::From: next = prev_delete ? Clause::Target : Clause::From; break;
      case Kw::Where: next = Clause::Where; break;
      case Kw::Group: if (next_is(Kw::By)) next = Clause::GroupBy; else keyword = false; break;
      case Kw::Having: next = Clause::Having; break;
      case Kw::Order: if (next_is(Kw::By)) next = Clause::OrderBy; else keyword = false; break;
      case Kw::SetOp: next = Clause::None; break;
      case Kw::Join: next = Clause::From; break;
      case Kw::On: next = Clause::On; break;
      case Kw::Insert: next = Clause::None; break;
      case Kw::Into: next = (cur == Clause::Returning) ? Clause::Into : Clause::Target; break;
      case Kw::Values: next = Clause::Values; break;
      case Kw::Update:
        if (before != npos && KeywordOf(s[before]) == Kw::For) next = Clause::ForUpdate;
        else if (next_is(Kw::Set)) next = Clause::None;
        else next = Clause::Target;
        break;
      case Kw::Set: next = Clause::Set; break;
      case Kw::Delete: next = Clause::Target; break;
      case Kw::Using: next = (cur == Clause::From || cur == Clause::On) ? Clause::On : Clause::From; break;
      case Kw::Returning: next = Clause::Returning; break;
      case Kw::For: if (next_is(Kw::Update)) next = Clause::ForUpdate; else keyword = false; break;
      case Kw::Where2: next = Clause::Where; break;
      case Kw::By: next = cur; break;
      case Kw::JoinWord: if (cur == Clause::From) next = cur; else keyword = false; break;
      case Kw::None: case Kw::Special: keyword = false; break;
    }

    if (keyword) {
      c.of[i] = Clause::Keyword;
      expect_table = (k == Kw::From || k == Kw::Join || k == Kw::Into || k == Kw::Using ||
                      (k == Kw::Update && next == Clause::Target) ||
                      (k == Kw::Delete && next == Clause::Target && !next_is(Kw::From)));
      if (k == Kw::Using && next == Clause::On) expect_table = false;
      if (k == Kw::Into && next == Clause::Into) expect_table = false;
      prev_delete = (k == Kw::Delete);
      cur = next;
      continue;
    }
    prev_delete = false;
    c.of[i] = cur;
    if (expect_table && (cur == Clause::From || cur == Clause::Target)) c.table_pos[i] = true;
    expect_table = (cur == Clause::From && IsSym(n, ","));
  }
  return c;
}

// Top-level items of a comma list: node ranges [first, second).
template <class S>
void SplitCommas(const S& s, size_t b, size_t e, std::vector<std::pair<size_t, size_t>>& items) {
  items.clear();
  size_t start = b;
  for (size_t i = b; i < e; ++i) {
    if (IsSym(s[i], ",")) {
      items.emplace_back(start, i);
      start = i + 1;
    }
  }
  items.emplace_back(start, e);
}
template <class S>
std::vector<std::pair<size_t, size_t>> SplitCommas(const S& s, size_t b, size_t e) {
  std::vector<std::pair<size_t, size_t>> items;
  items.reserve(16);
  SplitCommas(s, b, e, items);
  return items;
}

Seq Slice(const Seq& s, size_t b, size_t e) { return Seq(s.begin() + b, s.begin() + e); }

Seq TrimSpaces(Seq s) {
  while (!s.empty() && !s.front().group && s.front().kind == TokenKind::Space) s.erase(s.begin());
  while (!s.empty() && !s.back().group && s.back().kind == TokenKind::Space) s.pop_back();
  return s;
}

std::vector<Seq> SplitArgs(const Seq& kids) {
  std::vector<Seq> args;
  if (FirstSig(kids) >= kids.size()) return args;
  const auto items = SplitCommas(kids, 0, kids.size());
  args.reserve(items.size());
  // Trimmed before the copy: no node copied to be dropped again.
  auto space = [&](size_t k) { return !kids[k].group && kids[k].kind == TokenKind::Space; };
  for (auto [b, e] : items) {
    while (b < e && space(b)) ++b;
    while (e > b && space(e - 1)) --e;
    args.push_back(Slice(kids, b, e));
  }
  return args;
}

// Words that end an expression rather than alias it.
template <class N>
bool IsNotAliasWord(const N& n) {
  static constexpr std::string_view kWords[] = {
      "END", "NULL", "AND", "OR", "NOT", "IS", "IN", "LIKE", "BETWEEN", "THEN", "ELSE", "WHEN", "CASE",
      "DISTINCT", "ALL", "PRIOR", "ESCAPE", "UNIQUE", "TRUE", "FALSE", "SYSDATE", "USER", "UID", "ROWNUM",
      "ROWID", "FROM"};
  static constexpr LetterMasks kMasks = LetterMasksOf(kWords);
  if (n.group || n.kind != TokenKind::Word || !kMasks.MayHold(n.text)) return false;
  for (std::string_view w : kWords)
    if (EqualsUpper(n.text, w)) return true;
  return false;
}

// Index of the alias name node of a select item [b, e), or npos.
template <class S>
size_t AliasOf(const S& s, size_t b, size_t e, size_t* as_kw = nullptr) {
  size_t at_last = npos, at_before = npos;
  for (size_t i = e; i-- > b;) {
    if (!IsSig(s[i])) continue;
    if (at_last == npos) {
      at_last = i;
    } else {
      at_before = i;
      break;
    }
  }
  if (at_before == npos) return npos;
  const auto& last = s[at_last];
  const auto& before = s[at_before];
  if (!IsName(last)) return npos;
  if (IsNotAliasWord(last)) return npos;
  if (IsWordU(before, "AS")) {
    if (as_kw) *as_kw = at_before;
    return at_last;
  }
  if (!before.group && before.kind == TokenKind::Symbol) return npos;  // operator or '.'
  if (IsNotAliasWord(before) && !IsWordU(before, "END") && !IsWordU(before, "NULL") &&
      !IsWordU(before, "SYSDATE") && !IsWordU(before, "USER") && !IsWordU(before, "UID") &&
      !IsWordU(before, "ROWNUM") && !IsWordU(before, "ROWID") && !IsWordU(before, "TRUE") &&
      !IsWordU(before, "FALSE"))
    return npos;
  return at_last;
}

bool HasLowerAscii(std::string_view s) {
  for (char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

// Quoted select-list names that keep their case, looking through "SELECT *"
// into derived tables.
void CollectQuoted(const Seq& s, std::vector<std::string>& out) {
  if (!IsQuerySeq(s)) return;
  size_t f = FirstSig(s);
  if (f < s.size() && s[f].group) {
    CollectQuoted(s[f].kids, out);
    return;
  }
  Clauses c = AnalyseQuery(s);
  size_t b = npos, e = s.size();
  for (size_t i = 0; i < s.size(); ++i) {
    if (c.of[i] == Clause::SelectList && b == npos) b = i;
    if (b != npos && c.of[i] != Clause::SelectList) {
      e = i;
      break;
    }
  }
  if (b == npos) return;
  bool star = false;
  for (auto [ib, ie] : SplitCommas(s, b, e)) {
    size_t alias = AliasOf(s, ib, ie);
    if (alias != npos) {
      if (s[alias].kind == TokenKind::QuotedIdent && HasLowerAscii(s[alias].text))
        out.push_back(UnquoteIdent(s[alias].text));
      continue;
    }
    size_t last = PrevSig(s, ie);
    if (last == npos || last < ib) continue;
    if (IsSym(s[last], "*")) star = true;
    else if (s[last].kind == TokenKind::QuotedIdent && !s[last].group && HasLowerAscii(s[last].text))
      out.push_back(UnquoteIdent(s[last].text));
  }
  if (star) {
    for (size_t i = e; i < s.size(); ++i)
      if (c.of[i] == Clause::From && IsSelectGroup(s[i])) CollectQuoted(s[i].kids, out);
  }
}

// ---------------------------------------------------------------------------
// The translator

enum class Fn { None, Rename, NullIfEmpty, Nvl2, Decode, WmConcat };

struct FnRule {
  Fn how;
  const char* name;
};

constexpr std::pair<std::string_view, FnRule> kFunctionRules[] = {
      {"NVL", {Fn::Rename, "COALESCE"}},
      {"NVL2", {Fn::Nvl2, nullptr}},
      {"DECODE", {Fn::Decode, nullptr}},
      {"TO_CHAR", {Fn::Rename, "morvo_sql.to_char"}},
      {"TO_NUMBER", {Fn::Rename, "morvo_sql.to_number"}},
      {"TO_DATE", {Fn::Rename, "morvo_sql.to_date"}},
      {"TRUNC", {Fn::Rename, "morvo_sql.trunc"}},
      {"ROUND", {Fn::Rename, "morvo_sql.round"}},
      {"GREATEST", {Fn::Rename, "morvo_sql.greatest"}},
      {"LEAST", {Fn::Rename, "morvo_sql.least"}},
      {"REPLACE", {Fn::Rename, "morvo_sql.replace"}},
      {"RPAD", {Fn::Rename, "morvo_sql.rpad"}},
      {"LPAD", {Fn::Rename, "morvo_sql.lpad"}},
      {"LENGTH", {Fn::Rename, "morvo_sql.length"}},
      {"TRIM", {Fn::NullIfEmpty, nullptr}},
      {"LTRIM", {Fn::NullIfEmpty, nullptr}},
      {"RTRIM", {Fn::NullIfEmpty, nullptr}},
      {"SUBSTR", {Fn::NullIfEmpty, nullptr}},
      {"TRANSLATE", {Fn::NullIfEmpty, nullptr}},
      {"WM_CONCAT", {Fn::WmConcat, nullptr}},
};
// Words that stand for a value when not called.
constexpr std::string_view kPseudoColumns[] = {"SYSDATE", "SYSTIMESTAMP", "USER", "UID"};

// The rule for a function name, if it has one.
const FnRule* FunctionRuleFor(std::string_view word) {
  for (const auto& [name, rule] : kFunctionRules)
    if (EqualsUpper(word, name)) return &rule;
  return nullptr;
}

// Whether a word may be a function with a rule or a pseudo-column: most
// words are ruled out by their length and first letter alone.
bool MayBeRewritten(std::string_view w) {
  static constexpr LetterMasks kMasks = [] {
    LetterMasks m = LetterMasksOf(kPseudoColumns);
    for (const auto& r : kFunctionRules) m.Add(r.first);
    return m;
  }();
  return kMasks.MayHold(w);
}
const FnRule* FunctionRule(const Node& w) {
  return !w.group && w.kind == TokenKind::Word ? FunctionRuleFor(w.text) : nullptr;
}

// Whether [b, e) is a literal: a number, a string or a negative number.
template <class S>
bool IsLiteral(const S& s, size_t b, size_t e) {
  size_t sig[2];
  size_t count = 0;
  for (size_t i = b; i < e; ++i) {
    if (!IsSig(s[i])) continue;
    if (count == 2) return false;
    sig[count++] = i;
  }
  auto number = [&](size_t i) { return !s[i].group && s[i].kind == TokenKind::Number; };
  if (count == 1) return number(sig[0]) || (!s[sig[0]].group && s[sig[0]].kind == TokenKind::String);
  if (count == 2) return IsSym(s[sig[0]], "-") && number(sig[1]);
  return false;
}
bool IsLiteral(const Seq& arg) { return IsLiteral(arg, 0, arg.size()); }
template <class S>
bool IsNullLiteral(const S& s, size_t b, size_t e) {
  size_t f = NextSig(s, b == 0 ? npos : b - 1);
  return f < e && IsWordU(s[f], "NULL") && NextSig(s, f) >= e;
}
bool IsNullLiteral(const Seq& arg) { return IsNullLiteral(arg, 0, arg.size()); }

class Translator {
 public:
  Translator(const std::vector<std::string>* locals, const std::vector<std::string>* records)
      : locals_(locals), records_(records) {}

  TranslatedSql Run(std::string_view sql);

 private:
  // A text worked out for this statement, kept as long as the translator.
  std::string_view Own(std::string text) { return owned_.emplace_back(std::move(text)); }
  Node OwnedLeaf(TokenKind k, std::string text) { return Word(k, Own(std::move(text))); }
  // A text of ours worked out for this statement, as nodes.
  Seq Computed(std::string sql) { return BuildTree(TokenizeSqlViews(Own(std::move(sql)))); }
  void CastBindToTid(Seq& s, size_t rowid_at, Seq& out, bool bare);
  std::vector<TokenView> Prepass(std::vector<TokenView> toks, TranslatedSql& out);
  void CollectTables(const Seq& s);
  void Process(Seq& s, bool is_query, bool top);
  void FixDelete(Seq& s);
  // Gives the clauses of what it leaves (its insertions hold no clause word).
  Clauses SelectList(Seq& s);
  void Names(Seq& s, bool is_query, const Clauses* known = nullptr);
  void Rownum(Seq& s);
  void RownumBranch(Seq& s, size_t b, size_t e, bool compound, bool last);
  void RownumDml(Seq& s);
  void DerivedTables(Seq& s);
  void TableFunctions(Seq& s);
  void SetTargets(Seq& s);
  bool RewriteFunction(Seq& s, size_t i, Seq& replacement, size_t& g);
  Seq PackageCall(const Seq& s, const Chain& c);
  std::string_view BindName(const std::string& name);

  std::deque<std::string> owned_;  // never moves what it holds
  std::vector<std::string_view> bind_texts_;  // "$n" of params_[n - 1]
  const std::vector<std::string>* locals_;
  const std::vector<std::string>* records_;
  std::map<std::string, size_t> bind_index_;
  std::vector<std::string> params_;
  std::set<std::string> tables_;  // two-part names used as tables ("schema.table")
  std::unordered_map<const Seq*, Clauses> analysed_;  // query levels as the table pass read them
  int derived_ = 0;
};

std::string_view Translator::BindName(const std::string& name) {
  auto it = bind_index_.find(name);
  if (it != bind_index_.end()) return bind_texts_[it->second - 1];
  params_.push_back(name);
  bind_index_[name] = params_.size();
  return bind_texts_.emplace_back(Own("$" + std::to_string(params_.size())));
}

// A symbol as PostgreSQL writes it: || is the null-tolerant |~|; ^= and ~=
// are <>.
std::string_view PostgresSymbol(std::string_view t) {
  if (t == "||"sv) return "|~|";
  if (t == "^="sv || t == "~="sv) return "<>";
  return t;
}

bool IsLocal(const std::vector<std::string>* v, const std::string& upper) {
  return v && std::find(v->begin(), v->end(), upper) != v->end();
}

// Token-level rewrites that need no structure: names, literals, operators,
// binds (numbered in order of first appearance) and RETURNING ... INTO.
std::vector<TokenView> Translator::Prepass(std::vector<TokenView> toks, TranslatedSql& out) {
  auto sig_after = [&](size_t i) {
    for (size_t j = i + 1; j < toks.size(); ++j)
      if (!IsTrivia(toks[j])) return j;
    return toks.size();
  };

  // RETURNING ... INTO targets at the end of a DML statement.
  if (out.kind == StatementKind::Insert || out.kind == StatementKind::Update ||
      out.kind == StatementKind::Delete) {
    int depth = 0;
    size_t returning = npos, into = npos;
    for (size_t i = 0; i < toks.size(); ++i) {
      const TokenView& t = toks[i];
      if (t.kind == TokenKind::Symbol && t.text == "("sv) ++depth;
      if (t.kind == TokenKind::Symbol && t.text == ")"sv) --depth;
      if (depth == 0 && t.kind == TokenKind::Word) {
        std::string u = rtl::UpperCase(t.text);
        if (u == "RETURNING"sv) returning = i;
        if (u == "INTO"sv && returning != npos) into = i;
      }
    }
    if (into != npos) {
      for (size_t i = into + 1; i < toks.size(); ++i) {
        const TokenView& t = toks[i];
        if (t.kind == TokenKind::Bind) out.returning_into.push_back(Params::Normalize(t.text));
        else if (t.kind == TokenKind::Word) out.returning_into.push_back("@" + rtl::UpperCase(t.text));
      }
      size_t cut = into;
      while (cut > 0 && IsTrivia(toks[cut - 1])) --cut;
      toks.erase(toks.begin() + static_cast<long>(cut), toks.end());
    }
  }

  const bool any_locals = (locals_ && !locals_->empty()) || (records_ && !records_->empty());
  // Written over the tokens as they are read: no rewrite gives more tokens
  // than it reads, but SQL%FOUND and SQL%NOTFOUND, which go to a copy.
  bool grows = false;
  for (size_t i = 0; i + 2 < toks.size() && !grows; ++i)
    grows = toks[i].kind == TokenKind::Word && toks[i + 1].kind == TokenKind::Symbol && toks[i + 1].text == "%"sv &&
            (EqualsUpper(toks[i + 2].text, "FOUND") || EqualsUpper(toks[i + 2].text, "NOTFOUND"));
  std::vector<TokenView> grown;
  if (grows) grown.reserve(toks.size() + 8);
  size_t w = 0;  // tokens written over toks
  auto put = [&](const TokenView& v) {
    if (grows) grown.push_back(v);
    else toks[w++] = v;
  };
  for (size_t i = 0; i < toks.size(); ++i) {
    TokenView& t = toks[i];
    switch (t.kind) {
      case TokenKind::QuotedIdent: {
        // "CODIGO" is Oracle's unquoted CODIGO: PostgreSQL's codigo.
        std::string name = UnquoteIdent(t.text);
        if (!HasLowerAscii(name)) t.text = Own(QuoteIdent(rtl::LowerCase(name)));
        break;
      }
      case TokenKind::String:
        if (t.text == "''"sv) t = TokenView{TokenKind::Word, "NULL", t.offset};
        break;
      case TokenKind::Symbol:
        t.text = PostgresSymbol(t.text);
        break;
      case TokenKind::Bind:
        t.text = BindName(Params::Normalize(t.text));
        break;
      case TokenKind::Word: {
        // Most words are none of those below: they need no look around.
        const bool special = any_locals || EqualsUpper(t.text, "MINUS") || EqualsUpper(t.text, "NUMBER") ||
                             EqualsUpper(t.text, "SQL");
        if (!special) {
          if (t.text.find('#') != std::string::npos)
            t = TokenView{TokenKind::QuotedIdent, Own(QuoteIdent(rtl::LowerCase(t.text))), t.offset};
          break;
        }
        // Upper-cased only to look up locals.
        const std::string u = any_locals ? rtl::UpperCase(t.text) : std::string();
        // The token before, as already written: "." and AS stay as they were.
        const TokenView* prev = nullptr;
        const TokenView* written = grows ? grown.data() : toks.data();
        for (size_t j = grows ? grown.size() : w; j-- > 0 && !prev;)
          if (!IsTrivia(written[j])) prev = &written[j];
        bool after_dot = prev && prev->kind == TokenKind::Symbol && prev->text == "."sv;
        size_t nx = sig_after(i);
        bool before_dot = nx < toks.size() && toks[nx].kind == TokenKind::Symbol && toks[nx].text == "."sv;
        if (EqualsUpper(t.text, "MINUS") && !after_dot) {
          t.text = "EXCEPT";
        } else if (EqualsUpper(t.text, "NUMBER") && prev && prev->kind == TokenKind::Word && EqualsUpper(prev->text, "AS")) {
          // CAST(x AS NUMBER): PostgreSQL's exact number is numeric.
          t.text = "numeric";
        } else if (EqualsUpper(t.text, "SQL") && !after_dot && i + 2 < toks.size() && toks[i + 1].text == "%"sv &&
                   toks[i + 2].kind == TokenKind::Word) {
          std::string attr = rtl::UpperCase(toks[i + 2].text);
          if (attr == "ROWCOUNT"sv || attr == "FOUND"sv || attr == "NOTFOUND"sv) {
            std::string_view b = BindName("SQL%ROWCOUNT");
            i += 2;
            if (attr == "ROWCOUNT"sv) {
              put(TokenView{TokenKind::Bind, b, t.offset});
            } else {
              const size_t at = t.offset;
              put(TokenView{TokenKind::Symbol, "(", at});
              put(TokenView{TokenKind::Bind, b, at});
              put(TokenView{TokenKind::Symbol, attr == "FOUND"sv ? " > 0" : " = 0", at});
              put(TokenView{TokenKind::Symbol, ")", at});
            }
            continue;
          }
        } else if (any_locals && !after_dot && before_dot && IsLocal(records_, u) && nx + 1 < toks.size() &&
                   toks[nx + 1].kind == TokenKind::Word && nx == i + 1) {
          std::string field = rtl::UpperCase(toks[nx + 1].text);
          put(TokenView{TokenKind::Bind, BindName("@" + u + "." + field), t.offset});
          i = nx + 1;
          continue;
        } else if (any_locals && !after_dot && !before_dot && IsLocal(locals_, u)) {
          bool call = nx < toks.size() && toks[nx].kind == TokenKind::Symbol && toks[nx].text == "("sv;
          if (!call) {
            t = TokenView{TokenKind::Bind, BindName("@" + u), t.offset};
            break;
          }
        }
        if (t.text.find('#') != std::string::npos) {
          // PostgreSQL takes no '#' in an unquoted name.
          t = TokenView{TokenKind::QuotedIdent, Own(QuoteIdent(rtl::LowerCase(t.text))), t.offset};
        }
        break;
      }
      default:
        break;
    }
    put(t);
  }
  if (grows) return grown;
  toks.resize(w);
  return toks;
}

void Translator::CollectTables(const Seq& s) {
  bool q = IsQuerySeq(s);
  Clauses c;
  if (q) c = AnalyseQuery(s);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].group) {
      CollectTables(s[i].kids);
      continue;
    }
    if (q && c.table_pos[i]) {
      Chain ch = ChainAt(s, i);
      if (ch.parts.size() == 2) tables_.insert(ChainKey(s, ch, 2));
    }
  }
  // The select list pass of this level starts from it: the levels inside
  // change only their own groups before it runs.
  if (q) analysed_.emplace(&s, std::move(c));
}

void Translator::FixDelete(Seq& s) {
  size_t f = FirstSig(s);
  if (f >= s.size() || !IsWordU(s[f], "DELETE")) return;
  size_t n = NextSig(s, f);
  if (n < s.size() && !IsWordU(s[n], "FROM")) {
    s.insert(s.begin() + static_cast<long>(f) + 1, {Space(), Leaf(TokenKind::Word, "FROM")});
    analysed_.erase(&s);
  }
}

// `schema.package.routine` -> schema.package__routine, with () when called bare.
Seq Translator::PackageCall(const Seq& s, const Chain& c) {
  std::string schema = PartName(s[c.parts[0]]);
  std::string fn = PartName(s[c.parts[1]]) + "__" + PartName(s[c.parts[2]]);
  return Computed(RenderIdent(schema) + "." + RenderIdent(fn));
}

// Every rewrite below replaces a name or a call by an expression: the clause
// map of the text as it came stays true, so each pass analyses a level once
// and writes its result out in one sweep.
Clauses Translator::SelectList(Seq& s) {
  Clauses fresh;
  const Clauses* known = nullptr;
  if (auto it = analysed_.find(&s); it != analysed_.end() && it->second.of.size() == s.size()) known = &it->second;
  if (!known) {
    fresh = AnalyseQuery(s);
    known = &fresh;
  }
  const Clauses& c = *known;
  Seq out;
  out.reserve(s.size() + 16);
  Clauses oc;
  oc.of.reserve(s.size() + 16);
  oc.table_pos.reserve(s.size() + 16);
  // Nodes out of s keep their clause; what is put in is of the select list.
  auto mark = [&](size_t from) {
    for (size_t k = from; k < out.size(); ++k) {
      oc.of.push_back(Clause::SelectList);
      oc.table_pos.push_back(false);
    }
  };
  auto take = [&](size_t i) {
    out.push_back(std::move(s[i]));
    oc.of.push_back(c.of[i]);
    oc.table_pos.push_back(c.table_pos[i]);
  };
  for (size_t i = 0; i < s.size();) {
    if (c.of[i] != Clause::SelectList) {
      take(i++);
      continue;
    }
    // One select list (one per UNION branch).
    size_t b = i, e = i;
    while (e < s.size() && c.of[e] == Clause::SelectList) ++e;
    // DISTINCT / UNIQUE / ALL lead the first item.
    size_t f = NextSig(s, b == 0 ? npos : b - 1);
    if (f < e && IsWordU(s[f], "UNIQUE")) s[f].text = "DISTINCT";
    if (f < e && (IsWordU(s[f], "DISTINCT") || IsWordU(s[f], "ALL"))) b = f + 1;
    while (i < b) take(i++);
    for (auto [ib, ie] : SplitCommas(s, b, e)) {
      size_t first = NextSig(s, ib == 0 ? npos : ib - 1);
      size_t as_kw = npos;
      size_t alias = first < ie ? AliasOf(s, ib, ie, &as_kw) : npos;
      Seq repl;
      Chain ch;
      if (first < ie) {
        size_t expr_end = alias == npos ? ie : (as_kw != npos ? as_kw : alias);
        size_t expr_last = PrevSig(s, expr_end);
        // The expression alone: a pseudo-column or a bare package function.
        ch = ChainAt(s, first);
        bool whole = !ch.parts.empty() && ch.end == expr_last + 1;
        std::string oracle_name;
        if (whole) {
          std::string last = Upper(s[ch.parts.back()]);
          size_t np = ch.parts.size();
          if (np == 1 && s[ch.parts[0]].kind == TokenKind::Word) {
            if (last == "SYSDATE"sv) repl = Frag("morvo_sql.sysdate()");
            else if (last == "USER"sv) repl = Frag("CAST(session_user AS text)");
            else if (last == "UID"sv) repl = Frag("morvo_sql.uid()");
            else if (last == "ROWID"sv) repl = Frag("ctid::text");
            else if (last == "ROWNUM"sv) repl = Frag("row_number() OVER ()");
            if (!repl.empty()) oracle_name = rtl::LowerCase(last);
          } else if (np == 2 && last == "ROWID"sv) {
            repl = Computed(RenderIdent(PartName(s[ch.parts[0]])) + ".ctid::text");
            oracle_name = "rowid";
          } else if (np >= 2 && (last == "NEXTVAL"sv || last == "CURRVAL"sv)) {
            repl = Computed(fmt::format("{}({})", rtl::LowerCase(last), QuoteLiteral(ChainKey(s, ch, np - 1))));
            oracle_name = rtl::LowerCase(last);
          } else if (np == 3 && !tables_.count(ChainKey(s, ch, 2))) {
            repl = PackageCall(s, ch);
            Append(repl, Seq{Group({})});
            oracle_name = ChainKey(s, ch, 3);
          }
        }
        if (!repl.empty() && alias == npos) {
          repl.push_back(Space());
          repl.push_back(Leaf(TokenKind::Word, "AS"));
          repl.push_back(Space());
          repl.push_back(OwnedLeaf(TokenKind::QuotedIdent, QuoteIdent(oracle_name)));
        }
      }
      for (size_t j = ib; j < ie; ++j) {
        if (!repl.empty() && j == ch.begin) {
          const size_t at = out.size();
          Append(out, std::move(repl));
          mark(at);
          j = ch.end - 1;
          continue;
        }
        // Aliases always get AS: PostgreSQL takes many words only after it.
        if (j == alias && as_kw == npos) {
          const size_t at = out.size();
          out.push_back(Leaf(TokenKind::Word, "AS"));
          out.push_back(Space());
          mark(at);
        }
        take(j);
      }
      if (ie < e) take(ie);  // the comma
    }
    i = e;
  }
  s = std::move(out);
  return oc;
}

// A call of a function the dialect names otherwise at s[i]: renames it in
// place, or gives what replaces s[i] up to its argument group (`g`).
bool Translator::RewriteFunction(Seq& s, size_t i, Seq& replacement, size_t& g) {
  const Node& w = s[i];
  if (w.group || w.kind != TokenKind::Word) return false;
  const FnRule* found = FunctionRule(w);
  if (!found) return false;
  g = NextSig(s, i);
  if (g >= s.size() || !s[g].group) return false;
  const FnRule& rule = *found;
  switch (rule.how) {
    case Fn::Rename:
      s[i].text = rule.name;
      g = i;
      return true;
    case Fn::NullIfEmpty: {
      // Oracle has no empty text: what would be '' is null.
      Seq args(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(g) + 1);
      Seq call = Frag("NULLIF");
      Append(args, FixedFrag(", ''"));
      call.push_back(Group(std::move(args)));
      replacement = std::move(call);
      return true;
    }
    case Fn::WmConcat: {
      Seq call = Frag("string_agg");
      Seq args = Frag("morvo_sql.to_text");
      args.push_back(s[g]);
      Append(args, FixedFrag(", ','"));
      call.push_back(Group(std::move(args)));
      replacement = std::move(call);
      return true;
    }
    case Fn::Nvl2:
    case Fn::Decode: {
      std::vector<Seq> args = SplitArgs(s[g].kids);
      Seq c;
      // Room for the arguments and the few words around each: no regrowth.
      size_t room = 8;
      for (const Seq& a : args) room += args[0].size() + a.size() + 12;
      c.reserve(room);
      auto put = [&](const char* t) {
        const Seq& f = FixedFrag(t);
        c.insert(c.end(), f.begin(), f.end());
      };
      auto put_seq = [&](const Seq& a) { Append(c, a); };
      if (rule.how == Fn::Nvl2) {
        if (args.size() != 3) return false;
        put("CASE WHEN ");
        c.push_back(Group(std::move(args[0])));
        put(" IS NOT NULL THEN ");
        put_seq(args[1]);
        put(" ELSE ");
        put_seq(args[2]);
        put(" END");
      } else {
        if (args.size() < 3) return false;
        bool literals = true;
        for (size_t a = 1; a + 1 < args.size(); a += 2)
          if (!IsLiteral(args[a])) literals = false;
        // DECODE matches null with null; a plain CASE only when no search
        // value can be null.
        if (literals) {
          put("CASE ");
          put_seq(args[0]);
          for (size_t a = 1; a + 1 < args.size(); a += 2) {
            put(" WHEN ");
            put_seq(args[a]);
            put(" THEN ");
            put_seq(args[a + 1]);
          }
        } else {
          put("CASE");
          for (size_t a = 1; a + 1 < args.size(); a += 2) {
            put(" WHEN ");
            if (IsNullLiteral(args[a])) {
              c.push_back(Group(args[0]));
              put(" IS NULL");
            } else {
              c.push_back(Group(args[0]));
              put(" IS NOT DISTINCT FROM ");
              c.push_back(Group(args[a]));
            }
            put(" THEN ");
            put_seq(args[a + 1]);
          }
        }
        if (args.size() % 2 == 0) {
          put(" ELSE ");
          put_seq(args.back());
        }
        put(" END");
      }
      // Not through a list of one: that would copy the whole expression.
      replacement.clear();
      replacement.push_back(Group(std::move(c)));
      return true;
    }
    case Fn::None:
      break;
  }
  return false;
}

bool IsComparison(const Node& n) {
  return IsSym(n, "=") || IsSym(n, "<>") || IsSym(n, "!=") || IsSym(n, "<") || IsSym(n, ">") ||
         IsSym(n, "<=") || IsSym(n, ">=");
}

// A bind compared with a ROWID reads as a row address: the one after it
// (still in `s`) and, for a bare ROWID, the one before it (already in `out`).
void Translator::CastBindToTid(Seq& s, size_t rowid_at, Seq& out, bool bare) {
  auto cast = [&](Node& n) { n.text = Own(std::string(n.text) + "::tid"); };
  size_t op = NextSig(s, rowid_at);
  if (op < s.size() && IsComparison(s[op])) {
    size_t v = NextSig(s, op);
    if (v < s.size() && !s[v].group && s[v].kind == TokenKind::Bind) cast(s[v]);
  }
  if (!bare) return;
  size_t pop = PrevSig(out, out.size());
  if (pop != npos && IsComparison(out[pop])) {
    size_t v = PrevSig(out, pop);
    if (v != npos && !out[v].group && out[v].kind == TokenKind::Bind) cast(out[v]);
  }
}

void Translator::Names(Seq& s, bool is_query, const Clauses* known) {
  Clauses own;
  if (is_query && !known) own = AnalyseQuery(s);
  const Clauses& c = known ? *known : own;
  auto clause = [&](size_t i) { return is_query ? c.of[i] : Clause::Expr; };
  // Most levels only rename in place: `out` is begun at the first node that
  // is replaced, and until then the nodes stay where they are.
  Seq out;
  bool rebuilt = false;
  auto replace_from = [&](size_t i) {
    if (rebuilt) return;
    out.reserve(s.size() + 16);
    for (size_t k = 0; k < i; ++k) out.push_back(std::move(s[k]));
    rebuilt = true;
  };
  // Copies s[from, to) as it stands.
  auto keep = [&](size_t from, size_t to) {
    if (rebuilt)
      for (size_t k = from; k < to; ++k) out.push_back(std::move(s[k]));
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].group && s[i].kids.size() == 1 && IsSym(s[i].kids[0], "+"))
      throw SqlError("Oracle's outer join (+) is not supported: write LEFT JOIN");
    if (!IsName(s[i])) {
      keep(i, i + 1);
      continue;
    }
    Chain ch = ChainAt(s, i);
    size_t np = ch.parts.size();
    bool table_pos = is_query && c.table_pos[i];
    Clause cl = clause(i);
    // The last part's text; a quoted part never matches the words below.
    const Node& last_part = s[ch.parts.back()];
    auto last_is = [&](std::string_view w) { return !last_part.group && EqualsUpper(last_part.text, w); };
    if (np >= 2 && (last_is("NEXTVAL"sv) || last_is("CURRVAL"sv))) {
      replace_from(i);
      Append(out, Computed(fmt::format("{}({})", rtl::LowerCase(last_part.text), QuoteLiteral(ChainKey(s, ch, np - 1)))));
      i = ch.end - 1;
      continue;
    }
    if (np == 2 && last_is("ROWID"sv) && !table_pos) {
      s[ch.parts[1]].text = cl == Clause::SelectList ? "ctid::text" : "ctid";
      if (cl != Clause::SelectList) CastBindToTid(s, ch.parts[1], out, false);
      keep(i, ch.end);
      i = ch.end - 1;
      continue;
    }
    if (np == 3 && !table_pos && cl != Clause::Target && cl != Clause::From &&
        !tables_.count(ChainKey(s, ch, 2))) {
      if (ch.end < s.size() && IsSym(s[ch.end], ".")) {
        keep(i, ch.end + 1);
        i = ch.end;
        continue;
      }
      Seq r = PackageCall(s, ch);
      size_t nx = NextSig(s, ch.end - 1);
      bool call = nx < s.size() && s[nx].group;
      if (!call) r.push_back(Group({}));
      replace_from(i);
      Append(out, std::move(r));
      i = ch.end - 1;
      continue;
    }
    if (np == 1 && s[i].kind == TokenKind::Word && !table_pos) {
      size_t nx = NextSig(s, i);
      bool call = nx < s.size() && s[nx].group;
      Seq r;
      if (!call) {
        if (last_is("SYSDATE"sv)) r = Frag("morvo_sql.sysdate()");
        else if (last_is("SYSTIMESTAMP"sv)) r = Frag("statement_timestamp()");
        else if (last_is("USER"sv)) r = Frag("CAST(session_user AS text)");
        else if (last_is("UID"sv)) r = Frag("morvo_sql.uid()");
        else if (last_is("ROWID"sv)) {
          s[i].text = cl == Clause::SelectList ? "ctid::text" : "ctid";
          if (cl != Clause::SelectList) {
            replace_from(i);  // the bind before is looked for in `out`
            CastBindToTid(s, i, out, true);
          }
        } else if (last_is("ROWNUM"sv)) {
          if (cl == Clause::SelectList) r = Frag("row_number() OVER ()");
          else if (cl != Clause::Where)  // in WHERE the ROWNUM pass takes it
            throw SqlError("ROWNUM is supported in the select list and as a row limit in WHERE only");
        }
      } else {
        size_t g = i;
        if (RewriteFunction(s, i, r, g) && !r.empty()) {
          replace_from(i);
          Append(out, std::move(r));
          i = g;
          continue;
        }
      }
      if (!r.empty()) {
        replace_from(i);
        Append(out, std::move(r));
      } else {
        keep(i, i + 1);
      }
      continue;
    }
    keep(i, ch.end);
    i = ch.end - 1;
  }
  if (rebuilt) s = std::move(out);
}

// A non-negative number literal as its whole part and whether a fraction
// follows; `huge` when the whole part passes any row count (18 digits).
struct Literal {
  bool huge = false;
  int64_t whole = 0;
  bool fraction = false;
};

Literal ReadLiteral(std::string_view text) {
  std::string digits;  // the mantissa's digits, the point taken out
  long long exponent = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i)
    if (text[i] != '.') digits += text[i];
  if (const size_t point = text.substr(0, i).find('.'); point != std::string_view::npos)
    exponent = -static_cast<long long>(i - point - 1);
  if (i < text.size()) {
    long long e = 0;
    bool negative = false;
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
    for (; j < text.size(); ++j) e = std::min(e * 10 + (text[j] - '0'), 1000000LL);
    exponent += negative ? -e : e;
  }
  const size_t nonzero = digits.find_first_not_of('0');
  Literal k;
  if (nonzero == std::string::npos) return k;  // zero
  digits.erase(0, nonzero);
  // digits x 10^exponent: the whole part's digits, then what is cut off.
  const long long whole_digits = static_cast<long long>(digits.size()) + exponent;
  if (whole_digits > 18) {
    k.huge = true;
    return k;
  }
  if (whole_digits <= 0) {
    k.fraction = true;
    return k;
  }
  const std::string whole = exponent >= 0 ? digits + std::string(static_cast<size_t>(exponent), '0')
                                          : digits.substr(0, static_cast<size_t>(whole_digits));
  k.whole = std::stoll(whole);
  k.fraction = exponent < 0 && digits.find_first_not_of('0', static_cast<size_t>(whole_digits)) != std::string::npos;
  return k;
}

// Limit expression of one ROWNUM condition, or empty when it is not one.
// Sets `always` when the condition holds for every row.
std::string RownumLimit(const Seq& s, size_t b, size_t e, bool& always) {
  std::vector<size_t> sig;
  for (size_t i = b; i < e; ++i)
    if (IsSig(s[i])) sig.push_back(i);
  always = false;
  if (sig.size() != 3) return {};
  const Node* a = &s[sig[0]];
  const Node* op = &s[sig[1]];
  const Node* v = &s[sig[2]];
  std::string o(op->group ? ""sv : op->text);
  if (IsWordU(*v, "ROWNUM") && !IsWordU(*a, "ROWNUM")) {
    std::swap(a, v);
    if (o == "<"sv) o = ">";
    else if (o == ">"sv) o = "<";
    else if (o == "<="sv) o = ">=";
    else if (o == ">="sv) o = "<=";
  }
  if (!IsWordU(*a, "ROWNUM") || v->group) return {};
  if (v->kind == TokenKind::Number) {
    // Compared exactly, whatever the literal's size: ROWNUM counts 1, 2, ...
    const Literal k = ReadLiteral(v->text);
    const bool one = !k.huge && k.whole == 1 && !k.fraction;
    if (o == "="sv) return one ? "1" : "0";
    if (o == "<="sv) {
      if (k.huge) always = true;
      return always ? "" : std::to_string(k.whole);
    }
    if (o == "<"sv) {
      if (k.huge) always = true;
      return always ? "" : std::to_string(k.fraction ? k.whole : std::max<int64_t>(0, k.whole - 1));
    }
    if (o == ">"sv) {
      if (!k.huge && k.whole == 0) always = true;
      return always ? "" : "0";
    }
    if (o == ">="sv) {
      if (!k.huge && (k.whole == 0 || one)) always = true;
      return always ? "" : "0";
    }
    return {};
  }
  if (v->kind == TokenKind::Bind) {
    if (o == "="sv) return fmt::format("CASE WHEN {} = 1 THEN 1 ELSE 0 END", v->text);
    if (o == "<="sv) return fmt::format("GREATEST(CAST({} AS bigint), 0)", v->text);
    if (o == "<"sv) return fmt::format("GREATEST(CAST({} AS bigint) - 1, 0)", v->text);
  }
  return {};
}

bool HasRownumAt(const Seq& s, size_t b, size_t e) {
  for (size_t i = b; i < e; ++i)
    if (IsWordU(s[i], "ROWNUM")) return true;
  return false;
}

// Removes the ROWNUM conditions from WHERE [wb, we) (wb is the WHERE word),
// keeping their comments. Returns the limit expression ("" for none), moves
// `we` to the new end and tells whether other conditions are left.
std::string TakeRownum(Seq& s, size_t wb, size_t& we, bool& left) {
  // Split at top-level AND, BETWEEN's own AND aside.
  std::vector<std::pair<size_t, size_t>> conj;
  size_t start = wb + 1;
  int between = 0;
  for (size_t i = wb + 1; i < we; ++i) {
    if (IsWordU(s[i], "BETWEEN")) ++between;
    if (IsWordU(s[i], "OR")) throw SqlError("ROWNUM as a row limit must be an AND condition of WHERE");
    if (IsWordU(s[i], "AND")) {
      if (between > 0) {
        --between;
        continue;
      }
      conj.emplace_back(start, i);
      start = i + 1;
    }
  }
  conj.emplace_back(start, we);
  auto digits = [](const std::string& x) {
    return !x.empty() && std::all_of(x.begin(), x.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  };
  std::string limit;
  Seq rebuilt{Space()};
  Seq comments;
  bool any = false;
  for (auto [cb, ce] : conj) {
    if (!HasRownumAt(s, cb, ce)) {
      if (any) Append(rebuilt, FixedFrag(" AND "));
      Append(rebuilt, TrimSpaces(Slice(s, cb, ce)));
      any = true;
      continue;
    }
    for (size_t i = cb; i < ce; ++i)
      if (!s[i].group && (s[i].kind == TokenKind::LineComment || s[i].kind == TokenKind::BlockComment))
        comments.push_back(s[i]);
    bool always = false;
    std::string l = RownumLimit(s, cb, ce, always);
    if (l.empty() && !always) throw SqlError("ROWNUM condition not supported (use ROWNUM = 1, <= n or < n)");
    if (always) continue;
    if (limit.empty()) limit = l;
    else if (digits(limit) && digits(l)) limit = std::to_string(std::min(std::stol(limit), std::stol(l)));
    else limit = fmt::format("LEAST({}, {})", limit, l);
  }
  for (Node& c : comments) {
    rebuilt.push_back(Space());
    rebuilt.push_back(std::move(c));
  }
  rebuilt.push_back(Space());
  left = any;
  s.erase(s.begin() + static_cast<long>(wb) + 1, s.begin() + static_cast<long>(we));
  s.insert(s.begin() + static_cast<long>(wb) + 1, rebuilt.begin(), rebuilt.end());
  we = wb + 1 + rebuilt.size();
  return limit;
}

bool HasAggregate(const Seq& s, size_t b, size_t e, const Clauses& c) {
  static const std::set<std::string> agg = {"COUNT", "SUM", "MIN", "MAX", "AVG", "WM_CONCAT", "STRING_AGG"};
  for (size_t i = b; i < e; ++i) {
    if (c.of[i] == Clause::GroupBy || c.of[i] == Clause::Having) return true;
    if (c.of[i] == Clause::SelectList && (IsWordU(s[i], "DISTINCT") || IsWordU(s[i], "UNIQUE"))) return true;
    if (c.of[i] == Clause::SelectList && !s[i].group && s[i].kind == TokenKind::Word &&
        agg.count(rtl::UpperCase(s[i].text))) {
      size_t n = NextSig(s, i);
      if (n < s.size() && s[n].group) return true;
    }
  }
  return false;
}

void Translator::RownumBranch(Seq& s, size_t b, size_t e, bool compound, bool last) {
  Clauses c = AnalyseQuery(s);
  size_t wb = npos, we = e;
  for (size_t i = b; i < e; ++i) {
    if (c.of[i] == Clause::Keyword && IsWordU(s[i], "WHERE")) {
      wb = i;
      we = e;
      for (size_t j = i + 1; j < e; ++j) {
        if (c.of[j] != Clause::Where) {
          we = j;
          break;
        }
      }
      break;
    }
  }
  if (wb == npos || !HasRownumAt(s, wb, we)) return;
  bool aggregate = HasAggregate(s, b, e, c);
  // The branch's own end: a compound's final ORDER BY belongs to the compound.
  size_t own_end = e;
  size_t order_at = npos, for_at = npos;
  for (size_t i = we; i < e; ++i) {
    if (c.of[i] == Clause::Keyword && IsWordU(s[i], "ORDER") && order_at == npos) order_at = i;
    if (c.of[i] == Clause::Keyword && IsWordU(s[i], "FOR") && for_at == npos) for_at = i;
  }
  if (compound && last && order_at != npos) own_end = order_at;

  if (aggregate) {
    // Oracle limits the rows before it aggregates them: limit the table in a
    // derived table and aggregate that.
    size_t fb = npos;
    for (size_t i = b; i < wb; ++i)
      if (c.of[i] == Clause::Keyword && IsWordU(s[i], "FROM")) fb = i;
    if (fb == npos) throw SqlError("ROWNUM with aggregation needs a FROM clause");
    std::vector<size_t> sig;
    for (size_t i = fb + 1; i < wb; ++i)
      if (IsSig(s[i])) sig.push_back(i);
    if (sig.empty()) throw SqlError("ROWNUM with aggregation needs a FROM clause");
    // One source (a table or a derived table) with at most an alias.
    size_t source_end = sig[0] + 1;
    std::string alias;
    if (!s[sig[0]].group) {
      Chain ch = ChainAt(s, sig[0]);
      if (ch.parts.empty()) throw SqlError("ROWNUM with aggregation is supported over one table only");
      source_end = ch.end;
      alias = RenderIdent(PartName(s[ch.parts.back()]));
    } else {
      alias = fmt::format("morvo_dt{}", ++derived_);
    }
    std::vector<size_t> rest;
    for (size_t x : sig)
      if (x >= source_end) rest.push_back(x);
    if (rest.size() == 1 && IsName(s[rest[0]])) alias = std::string(s[rest[0]].text);
    else if (!rest.empty()) throw SqlError("ROWNUM with aggregation is supported over one table only");
    size_t we2 = we;
    bool left = false;
    std::string limit = TakeRownum(s, wb, we2, left);
    Seq inner = Frag("SELECT * FROM ");
    Append(inner, TrimSpaces(Slice(s, fb + 1, wb)));
    if (left) {
      Append(inner, Seq{Space(), Leaf(TokenKind::Word, "WHERE"), Space()});
      Append(inner, TrimSpaces(Slice(s, wb + 1, we2)));
    }
    Seq tail;
    if (!limit.empty()) Append(tail, Computed(" LIMIT " + limit));
    Append(inner, tail);
    Seq from = {Space(), Group(std::move(inner)), Space(), OwnedLeaf(TokenKind::Word, alias)};
    if (we2 < s.size() && IsSig(s[we2])) from.push_back(Space());
    s.erase(s.begin() + static_cast<long>(fb) + 1, s.begin() + static_cast<long>(we2));
    s.insert(s.begin() + static_cast<long>(fb) + 1, from.begin(), from.end());
    return;
  }

  size_t we2 = we;
  bool left = false;
  long shift_before = static_cast<long>(s.size());
  std::string limit = TakeRownum(s, wb, we2, left);
  if (!left) {
    // No condition left: drop the WHERE word, keep its comments.
    Seq keep;
    for (size_t i = wb; i < we2; ++i)
      if (!s[i].group && (s[i].kind == TokenKind::LineComment || s[i].kind == TokenKind::BlockComment)) {
        if (!keep.empty()) keep.push_back(Space());
        keep.push_back(s[i]);
      }
    if (!keep.empty()) keep.push_back(Space());
    s.erase(s.begin() + static_cast<long>(wb), s.begin() + static_cast<long>(we2));
    s.insert(s.begin() + static_cast<long>(wb), keep.begin(), keep.end());
    we2 = wb + keep.size();
  }
  long shift = static_cast<long>(s.size()) - shift_before;
  own_end = static_cast<size_t>(static_cast<long>(own_end) + shift);
  if (for_at != npos) for_at = static_cast<size_t>(static_cast<long>(for_at) + shift);
  if (limit.empty()) return;
  size_t at = (for_at != npos && for_at < own_end) ? for_at : own_end;
  // Keep trailing blanks and comments after the LIMIT we add.
  while (at > b && !IsSig(s[at - 1]) && s[at - 1].kind == TokenKind::Space) --at;
  Seq lim = Computed(" LIMIT " + limit);
  s.insert(s.begin() + static_cast<long>(at), lim.begin(), lim.end());
  own_end += lim.size();
  if (compound) {
    size_t gb = NextSig(s, b == 0 ? npos : b - 1);
    size_t ge = own_end;
    while (ge > gb && !IsSig(s[ge - 1])) --ge;
    Seq g = Slice(s, gb, ge);
    s.erase(s.begin() + static_cast<long>(gb), s.begin() + static_cast<long>(ge));
    s.insert(s.begin() + static_cast<long>(gb), Group(std::move(g)));
  }
}

// Whether the level holds that word outside its groups: the passes below
// look for their construct before they analyse the level.
bool HasWord(const Seq& s, std::string_view upper) {
  return std::any_of(s.begin(), s.end(), [&](const Node& n) { return IsWordU(n, upper); });
}

void Translator::Rownum(Seq& s) {
  size_t f = FirstSig(s);
  if (f >= s.size() || !HasWord(s, "ROWNUM")) return;
  if (IsWordU(s[f], "UPDATE") || IsWordU(s[f], "DELETE")) {
    RownumDml(s);
    return;
  }
  if (!IsWordU(s[f], "SELECT") && !IsWordU(s[f], "INSERT") && !IsWordU(s[f], "WITH")) return;
  // Branches of a compound query, last first so indices stay valid.
  Clauses c = AnalyseQuery(s);
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if (c.of[i] == Clause::Keyword && IsWordU(s[i], "SELECT")) starts.push_back(i);
  std::vector<std::pair<size_t, size_t>> branches;
  for (size_t k = 0; k < starts.size(); ++k) {
    size_t end = s.size();
    if (k + 1 < starts.size()) {
      end = starts[k + 1];
      // back over the set operator
      size_t p = PrevSig(s, end);
      while (p != npos && p > starts[k] &&
             (IsWordU(s[p], "UNION") || IsWordU(s[p], "ALL") || IsWordU(s[p], "EXCEPT") ||
              IsWordU(s[p], "INTERSECT") || IsWordU(s[p], "MINUS") || IsWordU(s[p], "DISTINCT"))) {
        end = p;
        p = PrevSig(s, p);
      }
    }
    branches.emplace_back(starts[k], end);
  }
  for (size_t k = branches.size(); k-- > 0;)
    RownumBranch(s, branches[k].first, branches[k].second, branches.size() > 1, k + 1 == branches.size());
}

// UPDATE/DELETE ... WHERE ... AND ROWNUM <= n: the rows to touch are chosen by
// their addresses in a limited subquery over the same table.
void Translator::RownumDml(Seq& s) {
  Clauses c = AnalyseQuery(s);
  size_t tb = npos, te = npos, wb = npos, we = s.size();
  for (size_t i = 0; i < s.size(); ++i) {
    if (c.table_pos[i] && tb == npos) tb = i;
    if (tb != npos && te == npos && c.of[i] != Clause::Target && IsSig(s[i])) te = i;
    if (c.of[i] == Clause::Keyword && IsWordU(s[i], "WHERE")) {
      wb = i;
      for (size_t j = i + 1; j < s.size(); ++j)
        if (c.of[j] != Clause::Where) {
          we = j;
          break;
        }
      break;
    }
  }
  if (wb == npos || !HasRownumAt(s, wb, we) || tb == npos || te == npos) return;
  size_t we2 = we;
  bool left = false;
  std::string limit = TakeRownum(s, wb, we2, left);
  Seq sub = Frag("SELECT ctid FROM ");
  Append(sub, TrimSpaces(Slice(s, tb, te)));
  if (left) {
    Append(sub, Seq{Space(), Leaf(TokenKind::Word, "WHERE"), Space()});
    Append(sub, TrimSpaces(Slice(s, wb + 1, we2)));
  }
  if (!limit.empty()) Append(sub, Computed(" LIMIT " + limit));
  Seq cond = Frag(" ctid = ANY");
  Seq array;
  array.push_back(Leaf(TokenKind::Word, "ARRAY"));
  array.push_back(Group(std::move(sub)));
  cond.push_back(Group(std::move(array)));
  cond.push_back(Space());
  s.erase(s.begin() + static_cast<long>(wb) + 1, s.begin() + static_cast<long>(we2));
  s.insert(s.begin() + static_cast<long>(wb) + 1, cond.begin(), cond.end());
}

void Translator::DerivedTables(Seq& s) {
  // Only a query after FROM, JOIN or USING can be a derived table.
  bool after_from = false, any = false;
  for (size_t i = 0; i < s.size() && !any; ++i) {
    const Kw k = KeywordOf(s[i]);
    after_from = after_from || k == Kw::From || k == Kw::Join || k == Kw::Using;
    any = after_from && IsSelectGroup(s[i]);
  }
  if (!any) return;
  Clauses c = AnalyseQuery(s);
  for (size_t i = 0; i < s.size(); ++i) {
    if (!c.table_pos[i] || c.of[i] != Clause::From || !IsSelectGroup(s[i])) continue;
    size_t n = NextSig(s, i);
    bool has_alias = n < s.size() && IsName(s[n]) &&
                     !(s[n].kind == TokenKind::Word && NotAliasAfterTable().count(rtl::UpperCase(s[n].text)));
    if (has_alias) continue;
    std::string name = fmt::format("morvo_dt{}", ++derived_);
    s.insert(s.begin() + static_cast<long>(i) + 1, {Space(), OwnedLeaf(TokenKind::Word, name)});
    c = AnalyseQuery(s);
  }
}

void Translator::TableFunctions(Seq& s) {
  if (!HasWord(s, "TABLE")) return;
  Clauses c = AnalyseQuery(s);
  for (size_t i = 0; i < s.size(); ++i) {
    if (!c.table_pos[i] || !IsWordU(s[i], "TABLE")) continue;
    size_t g = NextSig(s, i);
    if (g >= s.size() || !s[g].group) continue;
    Seq inner = TrimSpaces(s[g].kids);
    s.erase(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(g) + 1);
    s.insert(s.begin() + static_cast<long>(i), inner.begin(), inner.end());
    c = AnalyseQuery(s);
  }
}

// UPDATE ... SET a.x = ...: PostgreSQL names the column alone.
void Translator::SetTargets(Seq& s) {
  if (!HasWord(s, "SET")) return;
  const Clauses c = AnalyseQuery(s);
  std::vector<char> drop(s.size(), 0);
  bool any = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (c.of[i] != Clause::Set) continue;
    size_t e = i;
    while (e < s.size() && (c.of[e] == Clause::Set || !IsSig(s[e]))) ++e;
    for (auto [ib, ie] : SplitCommas(s, i, e)) {
      size_t f = NextSig(s, ib == 0 ? npos : ib - 1);
      if (f >= ie) continue;
      Chain ch = ChainAt(s, f);
      if (ch.parts.size() != 2) continue;
      size_t eq = NextSig(s, ch.end - 1);
      if (eq < s.size() && IsSym(s[eq], "=")) {
        for (size_t k = ch.parts[0]; k < ch.parts[1]; ++k) drop[k] = 1;
        any = true;
      }
    }
    i = e - 1;
  }
  if (!any) return;
  Seq out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    if (!drop[i]) out.push_back(std::move(s[i]));
  s = std::move(out);
}

// What ends a LIKE's pattern operand (concatenation and arithmetic bind tighter).
bool EndsLikeOperand(TokenKind kind, std::string_view text) {
  static constexpr std::string_view kWords[] = {
      "AND",       "OR",    "NOT",       "THEN",   "ELSE",  "END",   "WHEN",    "ORDER",   "GROUP",  "HAVING",
      "UNION",     "MINUS", "INTERSECT", "EXCEPT", "WHERE", "FROM",  "INTO",    "CONNECT", "START",  "FOR",
      "RETURNING", "LIMIT", "FETCH",     "OFFSET", "IS",    "IN",    "BETWEEN", "LIKE",    "ESCAPE", "ON",
      "JOIN",      "LEFT",  "RIGHT",     "INNER",  "FULL",  "CROSS", "USING",   "SET",     "VALUES", "LOOP"};
  static constexpr std::string_view kSymbols[] = {",", ";", "=", "<", ">", "<=", ">=", "<>", "!=", "^=", "~="};
  if (kind == TokenKind::Word) {
    for (std::string_view w : kWords)
      if (EqualsUpper(text, w)) return true;
  } else if (kind == TokenKind::Symbol) {
    for (std::string_view w : kSymbols)
      if (text == w) return true;
  }
  return false;
}

// Oracle's LIKE has no escape character unless the statement names one;
// PostgreSQL's takes a backslash by default. A LIKE without an ESCAPE clause
// gets ESCAPE '', so that a backslash is an ordinary character.
// Where the LIKE at s[i] takes ESCAPE '': just after its pattern operand;
// npos when it has its own.
template <class S>
size_t LikeEscapeAt(const S& s, size_t i) {
  size_t last = npos, stop = npos;
  int cases = 0;  // a CASE ... END inside the operand is part of it
  for (size_t k = NextSig(s, i); k < s.size(); k = NextSig(s, k)) {
    const auto& n = s[k];
    if (IsWordU(n, "CASE"))
      ++cases;
    else if (cases > 0 && IsWordU(n, "END"))
      --cases;
    else if (cases == 0 && last != npos && !n.group && EndsLikeOperand(n.kind, n.text)) {
      stop = k;
      break;
    }
    last = k;
  }
  if (last == npos || (stop != npos && IsWordU(s[stop], "ESCAPE"))) return npos;
  return last + 1;
}

void LikeWithoutEscape(Seq& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (!IsWordU(s[i], "LIKE")) continue;
    const size_t at = LikeEscapeAt(s, i);
    if (at == npos) continue;
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(at),
             {Space(), Leaf(TokenKind::Word, "ESCAPE"), Space(), Leaf(TokenKind::String, "''")});
  }
}

// ---------------------------------------------------------------------------
// The direct path. Most statements are a SELECT whose rewrites stay within
// one level: renamed functions, DECODE and NVL2, aliases, LIKE, binds. Their
// text is written from the tokens a level at a time, into room taken once,
// with no tree. What it does not know it leaves (Run gives false) to the
// general translator, which must give the same text wherever both answer.

// A node of a level: a token as the general translator's first pass leaves
// it, a translated "(...)" (`group`), or what a rewrite put in (`group` and
// `made`: it begins with a word, not with a group).
struct DirectNode {
  std::string_view text;
  TokenKind kind = TokenKind::Symbol;
  bool group = false;
  bool made = false;
  bool query = false;  // a group that holds a query
  bool rule = false;   // a word that may be a function with a rule or a pseudo-column
  Kw kw = Kw::None;
  uint16_t args = 0;   // a group after DECODE or NVL2: Direct::args_[args - 1]
};
using DirectSeq = std::vector<DirectNode>;

DirectNode Made(std::string_view text) {
  DirectNode n;
  n.text = text;
  n.group = n.made = true;
  return n;
}
DirectNode Plain(TokenKind k, std::string_view text) {
  DirectNode n;
  n.kind = k;
  n.text = text;
  return n;
}

class Direct {
 public:
  explicit Direct(std::string_view sql) : sql_(sql) {}

  // Reads the tokens as it goes: a text it gives up on is read again.
  bool Run(TranslatedSql& out);

 private:
  struct Arg {
    std::string_view text;  // without the blanks around it
    bool literal = false, null = false;
  };

  // Reads a level from sql_[i] up to its ')' (nested) or the end and writes
  // it: a nested one as "(...)" into the room (`text`), the statement into
  // `top`.
  bool Level(size_t& i, bool nested, bool want_args, std::string_view* text, bool* query, std::string* top);
  bool Take(TokenKind kind, std::string_view text);
  bool OnlyTriviaFrom(size_t i) const;
  // The passes over one level, in a_ (they call no level of their own, so
  // they share the lists below).
  bool Analyse();
  bool SelectList();
  bool Names(bool query);
  bool Call(const DirectSeq& s, size_t i, size_t g, Fn how, std::string_view& text);
  bool ArgsOf(const DirectSeq& kids);
  void Like(DirectSeq& s);
  // Texts of ours go to room taken once: the views into it never move. It
  // gives false when full.
  bool Put(std::string_view t) {
    if (t.size() > room_size_ - used_) return false;
    if (!t.empty()) std::memcpy(room_.get() + used_, t.data(), t.size());
    used_ += t.size();
    return true;
  }
  std::string_view Since(size_t from) const { return std::string_view(room_.get() + from, used_ - from); }
  std::string_view BindText(std::string name);

  std::string_view sql_;
  std::unique_ptr<char[]> room_;
  size_t room_size_ = 0, used_ = 0;
  DirectSeq stack_;  // the levels being read, each after the one around it
  DirectSeq a_, b_;
  std::vector<Clause> of_;
  std::vector<char> table_pos_, pos_;
  std::vector<std::pair<size_t, size_t>> items_;
  // What the level being read holds that a pass looks for: the passes skip
  // a level without it.
  size_t likes_ = 0, names_ = 0;
  size_t level_ = 0;  // where the level being read starts in stack_
  std::vector<std::string> params_;
  std::vector<std::string_view> bind_texts_;
  std::vector<std::vector<Arg>> args_;
};

std::string_view Direct::BindText(std::string name) {
  for (size_t k = 0; k < params_.size(); ++k)
    if (params_[k] == name) return bind_texts_[k];
  params_.push_back(std::move(name));
  const size_t at = used_;
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, params_.size());
  if (!Put("$") || !Put(std::string_view(digits, static_cast<size_t>(r.ptr - digits)))) return {};
  return bind_texts_.emplace_back(Since(at));
}

// One token, as the general translator's first pass would leave it.
bool Direct::Take(TokenKind kind, std::string_view text) {
  const TokenView t{kind, text, 0};
  DirectNode n = Plain(t.kind, t.text);
  switch (t.kind) {
    case TokenKind::QuotedIdent:
    case TokenKind::LineComment:
      return false;
    case TokenKind::BlockComment:
      if (t.text.substr(2, t.text.size() - 4).find("/*") != std::string_view::npos) return false;
      break;
    case TokenKind::String:
      if (t.text == "''"sv) n = Plain(TokenKind::Word, "NULL");
      break;
    case TokenKind::Symbol:
      n.text = PostgresSymbol(t.text);
      break;
    case TokenKind::Bind:
      n.text = BindText(Params::Normalize(t.text));
      if (n.text.empty()) return false;
      break;
    case TokenKind::Word: {
      n.kw = WordKeyword(t.text);
      if (n.kw == Kw::Special || (n.kw == Kw::SetOp && EqualsUpper(t.text, "MINUS"))) return false;
      n.rule = MayBeRewritten(t.text);
      names_ += n.rule;
      likes_ += EqualsUpper(t.text, "LIKE");
      // Three names in a chain: a package routine or a column, which the
      // general translator tells apart.
      const size_t k = stack_.size();
      if (k >= level_ + 4 && IsSym(stack_[k - 1], ".") && IsName(stack_[k - 2]) && IsSym(stack_[k - 3], ".") &&
          IsName(stack_[k - 4]))
        return false;
      for (char c : t.text)
        if (c == '#') return false;
      break;
    }
    default:
      break;
  }
  stack_.push_back(n);
  return true;
}

// Whether only blanks and comments follow sql_[i].
bool Direct::OnlyTriviaFrom(size_t i) const {
  while (i < sql_.size()) {
    TokenKind kind;
    const size_t end = ScanToken(sql_, i, kind);
    if (end == 0 || !IsTrivia(kind)) return false;
    i = end;
  }
  return true;
}

// Copies the texts of `s` to `out`, runs that lie side by side in the
// statement at once.
char* WriteTexts(const DirectSeq& s, char* out) {
  const char* run = nullptr;
  size_t len = 0;
  for (const DirectNode& n : s) {
    if (n.text.empty()) continue;
    if (run && run + len == n.text.data()) {
      len += n.text.size();
      continue;
    }
    if (len) std::memcpy(out, run, len);
    out += len;
    run = n.text.data();
    len = n.text.size();
  }
  if (len) std::memcpy(out, run, len);
  return out + len;
}

bool Direct::Level(size_t& i, bool nested, bool want_args, std::string_view* text, bool* query, std::string* top) {
  const size_t start = stack_.size();
  const size_t likes = likes_, names = names_;
  level_ = start;
  bool closed = false;
  while (i < sql_.size() && !closed) {
    TokenKind kind;
    const size_t end = ScanToken(sql_, i, kind);
    if (end == 0) return false;
    const std::string_view t = sql_.substr(i, end - i);
    const bool symbol = kind == TokenKind::Symbol && t.size() == 1;
    if (symbol && t[0] == '(') {
      i = end;
      size_t p = stack_.size();
      while (p > start && !IsSig(stack_[p - 1])) --p;
      const bool want = p > start && (IsWordU(stack_[p - 1], "DECODE") || IsWordU(stack_[p - 1], "NVL2"));
      DirectNode g;
      g.group = true;
      const size_t my_likes = likes_, my_names = names_;
      if (!Level(i, true, want, &g.text, &g.query, nullptr)) return false;
      likes_ = my_likes;
      names_ = my_names;
      level_ = start;
      if (want) g.args = static_cast<uint16_t>(args_.size());
      stack_.push_back(g);
      continue;
    }
    if (symbol && t[0] == ')') {
      if (!nested) return false;
      closed = true;
    } else if (symbol && t[0] == ';' && !nested && OnlyTriviaFrom(end)) {
      // A trailing ';' ends the statement.
    } else if (!Take(kind, t)) {
      return false;
    }
    i = end;
  }
  if (nested && !closed) return false;
  DirectSeq& s = a_;
  s.assign(stack_.begin() + static_cast<std::ptrdiff_t>(start), stack_.end());
  stack_.resize(start);
  if (s.size() == 1 && IsSym(s[0], "+")) return false;  // an outer join: refused by the general path
  bool is_query = false;
  if (const size_t f = FirstSig(s); f < s.size()) {
    if (s[f].group && s[f].query) return false;
    is_query = IsWordU(s[f], "SELECT");
    if (!is_query && !s[f].group && IsQueryStart(s[f])) return false;
  }
  *query = is_query;
  if (is_query && (!Analyse() || !SelectList())) return false;
  if (names_ > names && !Names(is_query)) return false;
  if (likes_ > likes) Like(s);
  if (want_args && !ArgsOf(s)) return false;
  size_t size = 0;
  for (const DirectNode& n : s) size += n.text.size();
  if (top) {
    top->resize(size);
    WriteTexts(s, top->data());
    return true;
  }
  if (size + 2 > room_size_ - used_) return false;
  const size_t at = used_;
  char* out = room_.get() + used_;
  *out++ = '(';
  out = WriteTexts(s, out);
  *out++ = ')';
  used_ = static_cast<size_t>(out - room_.get());
  *text = Since(at);
  return true;
}

// The clauses of a query level, as AnalyseQuery reads them, for the clauses
// the direct path knows.
bool Direct::Analyse() {
  const DirectSeq& s = a_;
  std::vector<Clause>& of = of_;
  std::vector<char>& table_pos = table_pos_;
  of.assign(s.size(), Clause::None);
  table_pos.assign(s.size(), 0);
  Clause cur = Clause::None;
  bool expect_table = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const DirectNode& n = s[i];
    of[i] = cur;
    if (!IsSig(n)) continue;
    const Kw k = n.group ? Kw::None : n.kw;
    Clause next = cur;
    bool keyword = true;
    const size_t ns = NextSig(s, i);
    const bool by_next = ns < s.size() && !s[ns].group && s[ns].kw == Kw::By;
    switch (k) {
      case Kw::None: keyword = false; break;
      case Kw::Select: next = Clause::SelectList; break;
      case Kw::From: next = Clause::From; break;
      case Kw::Where: next = Clause::Where; break;
      case Kw::Group: if (by_next) next = Clause::GroupBy; else keyword = false; break;
      case Kw::Having: next = Clause::Having; break;
      case Kw::Order: if (by_next) next = Clause::OrderBy; else keyword = false; break;
      case Kw::SetOp: next = Clause::None; break;
      case Kw::Join: next = Clause::From; break;
      case Kw::On: next = Clause::On; break;
      case Kw::By: break;
      case Kw::JoinWord: if (cur != Clause::From) keyword = false; break;
      default: return false;
    }
    if (keyword) {
      of[i] = Clause::Keyword;
      expect_table = k == Kw::From || k == Kw::Join;
      cur = next;
      continue;
    }
    if (expect_table && cur == Clause::From) {
      if (n.group) return false;  // a derived table or a table function
      table_pos[i] = 1;
    }
    expect_table = cur == Clause::From && IsSym(n, ",");
  }
  return true;
}

bool Direct::SelectList() {
  DirectSeq& s = a_;
  const std::vector<Clause>& of = of_;
  std::vector<char>& table_pos = table_pos_;
  DirectSeq& out = b_;
  out.clear();
  std::vector<char>& pos = pos_;
  pos.clear();
  // Nodes are copied a run at a time.
  auto take = [&](size_t from, size_t to) {
    if (from >= to) return;
    out.insert(out.end(), s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to));
    pos.insert(pos.end(), table_pos.begin() + static_cast<std::ptrdiff_t>(from),
               table_pos.begin() + static_cast<std::ptrdiff_t>(to));
  };
  auto put = [&](const DirectNode& n) {
    out.push_back(n);
    pos.push_back(0);
  };
  for (size_t i = 0; i < s.size();) {
    if (of[i] != Clause::SelectList) {
      size_t to = i + 1;
      while (to < s.size() && of[to] != Clause::SelectList) ++to;
      take(i, to);
      i = to;
      continue;
    }
    size_t b = i, e = i;
    while (e < s.size() && of[e] == Clause::SelectList) ++e;
    const size_t f = NextSig(s, b == 0 ? npos : b - 1);
    if (f < e && (IsWordU(s[f], "DISTINCT") || IsWordU(s[f], "ALL"))) b = f + 1;
    take(i, b);
    SplitCommas(s, b, e, items_);
    for (auto [ib, ie] : items_) {
      const size_t first = NextSig(s, ib == 0 ? npos : ib - 1);
      size_t as_kw = npos;
      const size_t alias = first < ie ? AliasOf(s, ib, ie, &as_kw) : npos;
      std::string_view repl, name;
      Chain ch;
      if (first < ie) {
        const size_t expr_end = alias == npos ? ie : (as_kw != npos ? as_kw : alias);
        const size_t expr_last = PrevSig(s, expr_end);
        ch = ChainAt(s, first);
        const bool whole = !ch.parts.empty() && ch.end == expr_last + 1;
        if (whole && ch.parts.size() >= 3) return false;
        if (whole && ch.parts.size() == 1 && s[first].kind == TokenKind::Word) {
          if (EqualsUpper(s[first].text, "SYSDATE")) repl = "morvo_sql.sysdate()", name = "\"sysdate\"";
          else if (EqualsUpper(s[first].text, "USER")) repl = "CAST(session_user AS text)", name = "\"user\"";
          else if (EqualsUpper(s[first].text, "UID")) repl = "morvo_sql.uid()", name = "\"uid\"";
        }
      }
      size_t j = ib;
      if (!repl.empty()) {
        take(j, ch.begin);
        put(Made(repl));
        if (alias == npos) {
          put(Plain(TokenKind::Space, " "));
          put(Plain(TokenKind::Word, "AS"));
          put(Plain(TokenKind::Space, " "));
          put(Plain(TokenKind::QuotedIdent, name));
        }
        j = ch.end;
      }
      // Aliases always get AS: PostgreSQL takes many words only after it.
      if (alias != npos && as_kw == npos) {
        take(j, alias);
        put(Plain(TokenKind::Word, "AS"));
        put(Plain(TokenKind::Space, " "));
        j = alias;
      }
      take(j, ie < e ? ie + 1 : ie);  // with its comma
    }
    i = e;
  }
  s.swap(out);
  table_pos.swap(pos);
  return true;
}

bool Direct::Names(bool query) {
  DirectSeq& s = a_;
  const std::vector<char>* table_pos = query ? &table_pos_ : nullptr;
  // Begun at the first replacement; what stays is copied a run at a time.
  DirectSeq& out = b_;
  out.clear();
  size_t copied = 0;
  auto replace = [&](size_t i, size_t to, std::string_view text) {
    out.insert(out.end(), s.begin() + static_cast<std::ptrdiff_t>(copied), s.begin() + static_cast<std::ptrdiff_t>(i));
    out.push_back(Made(text));
    copied = to;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (!s[i].rule) continue;
    // Only a name alone, not part of a.b, outside a table's place.
    if ((i >= 2 && IsSym(s[i - 1], ".") && IsName(s[i - 2])) ||
        (i + 2 < s.size() && IsSym(s[i + 1], ".") && IsName(s[i + 2])) || (table_pos && (*table_pos)[i]))
      continue;
    const size_t nx = NextSig(s, i);
    const bool call = nx < s.size() && s[nx].group && !s[nx].made;
    std::string_view repl;
    if (!call) {
      if (EqualsUpper(s[i].text, "SYSDATE")) repl = "morvo_sql.sysdate()";
      else if (EqualsUpper(s[i].text, "SYSTIMESTAMP")) repl = "statement_timestamp()";
      else if (EqualsUpper(s[i].text, "USER")) repl = "CAST(session_user AS text)";
      else if (EqualsUpper(s[i].text, "UID")) repl = "morvo_sql.uid()";
    } else if (const FnRule* rule = FunctionRuleFor(s[i].text)) {
      if (rule->how == Fn::Rename) {
        s[i].text = rule->name;
      } else {
        if (!Call(s, i, nx, rule->how, repl)) return false;
        if (!repl.empty()) {
          replace(i, nx + 1, repl);
          i = nx;
          continue;
        }
      }
    }
    if (!repl.empty()) replace(i, i + 1, repl);
  }
  if (copied > 0) {
    out.insert(out.end(), s.begin() + static_cast<std::ptrdiff_t>(copied), s.end());
    s.swap(out);
  }
  return true;
}

// The text of a call that RewriteFunction replaces, s[i] up to its group s[g];
// empty when the call stays as written.
bool Direct::Call(const DirectSeq& s, size_t i, size_t g, Fn how, std::string_view& text) {
  const size_t at = used_;
  bool ok = true;
  auto put = [&](std::string_view t) { ok = ok && Put(t); };
  if (how == Fn::NullIfEmpty) {
    put("NULLIF(");
    for (size_t k = i; k <= g; ++k) put(s[k].text);
    put(", '')");
    text = Since(at);
    return ok;
  }
  if ((how != Fn::Nvl2 && how != Fn::Decode) || s[g].args == 0) return false;
  const std::vector<Arg>& args = args_[s[g].args - 1];
  if (how == Fn::Nvl2) {
    if (args.size() != 3) return true;
    put("(CASE WHEN (");
    put(args[0].text);
    put(") IS NOT NULL THEN ");
    put(args[1].text);
    put(" ELSE ");
    put(args[2].text);
    put(" END)");
    text = Since(at);
    return ok;
  }
  if (args.size() < 3) return true;
  bool literals = true;
  for (size_t a = 1; a + 1 < args.size(); a += 2)
    if (!args[a].literal) literals = false;
  if (literals) {
    put("(CASE ");
    put(args[0].text);
  } else {
    put("(CASE");
  }
  for (size_t a = 1; a + 1 < args.size(); a += 2) {
    put(" WHEN ");
    if (literals) {
      put(args[a].text);
    } else {
      put("(");
      put(args[0].text);
      if (args[a].null) {
        put(") IS NULL");
      } else {
        put(") IS NOT DISTINCT FROM (");
        put(args[a].text);
        put(")");
      }
    }
    put(" THEN ");
    put(args[a + 1].text);
  }
  if (args.size() % 2 == 0) {
    put(" ELSE ");
    put(args.back().text);
  }
  put(" END)");
  text = Since(at);
  return ok;
}

// The arguments of a call's group as SplitArgs cuts them.
bool Direct::ArgsOf(const DirectSeq& kids) {
  std::vector<Arg>& args = args_.emplace_back();
  if (args_.size() > 0xffff) return false;
  if (FirstSig(kids) >= kids.size()) return true;
  auto space = [&](size_t k) { return !kids[k].group && kids[k].kind == TokenKind::Space; };
  SplitCommas(kids, 0, kids.size(), items_);
  for (auto [b, e] : items_) {
    while (b < e && space(b)) ++b;
    while (e > b && space(e - 1)) --e;
    Arg a;
    a.literal = IsLiteral(kids, b, e);
    a.null = IsNullLiteral(kids, b, e);
    if (e == b + 1) {
      a.text = kids[b].text;
    } else {
      const size_t at = used_;
      for (size_t k = b; k < e; ++k)
        if (!Put(kids[k].text)) return false;
      a.text = Since(at);
    }
    args.push_back(a);
  }
  return true;
}

void Direct::Like(DirectSeq& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (!IsWordU(s[i], "LIKE")) continue;
    const size_t at = LikeEscapeAt(s, i);
    if (at == npos) continue;
    const DirectNode escape[] = {Plain(TokenKind::Space, " "), Plain(TokenKind::Word, "ESCAPE"),
                                 Plain(TokenKind::Space, " "), Plain(TokenKind::String, "''")};
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), std::begin(escape), std::end(escape));
  }
}

bool Direct::Run(TranslatedSql& out) {
  const std::string_view sql = sql_;
  // Room for what the rewrites write: nested levels are written again into
  // the level around them.
  room_size_ = 4 * sql.size() + 256;
  room_ = std::make_unique_for_overwrite<char[]>(room_size_);
  stack_.reserve(sql.size() / 3 + 16);
  for (DirectSeq* v : {&a_, &b_}) v->reserve(256);
  of_.reserve(256);
  for (std::vector<char>* v : {&table_pos_, &pos_}) v->reserve(256);
  items_.reserve(32);
  params_.reserve(8);
  bind_texts_.reserve(8);
  args_.reserve(8);
  size_t i = 0;
  bool query = false;
  std::string text;
  if (!Level(i, false, false, nullptr, &query, &text) || !query) return false;
  if (!sql.empty() && sql.back() != ' ' && sql.back() != '\n' && sql.back() != '\r' && sql.back() != '\t') {
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  out.text = std::move(text);
  out.params = std::move(params_);
  return true;
}

void Translator::Process(Seq& s, bool is_query, bool top) {
  for (Node& n : s)
    if (n.group) Process(n.kids, IsQuerySeq(n.kids), false);
  if (is_query) {
    if (top) FixDelete(s);
    const Clauses c = SelectList(s);
    Names(s, is_query, &c);
  } else {
    Names(s, is_query);
  }
  if (is_query) {
    Rownum(s);
    TableFunctions(s);
    DerivedTables(s);
    SetTargets(s);
  }
  LikeWithoutEscape(s);
}

StatementKind KindOf(const std::vector<TokenView>& toks, bool& returns_rows) {
  std::vector<std::string> w;
  for (const TokenView& t : toks) {
    if (IsTrivia(t)) continue;
    if (t.kind == TokenKind::Symbol && t.text == "("sv && w.empty()) continue;
    w.push_back(t.kind == TokenKind::Word ? rtl::UpperCase(t.text) : std::string(t.text));
    if (w.size() == 2) break;
  }
  returns_rows = false;
  if (w.empty()) return StatementKind::Other;
  const std::string& a = w[0];
  std::string b = w.size() > 1 ? w[1] : std::string();
  if (a == "SELECT"sv || a == "WITH"sv) {
    returns_rows = true;
    return StatementKind::Select;
  }
  if (a == "INSERT"sv) return StatementKind::Insert;
  if (a == "UPDATE"sv) return StatementKind::Update;
  if (a == "DELETE"sv) return StatementKind::Delete;
  if (a == "MERGE"sv) return StatementKind::Merge;
  if (a == "BEGIN"sv || a == "DECLARE"sv) return StatementKind::Block;
  if (a == "SET"sv && b == "ROLE"sv) return StatementKind::SetRole;
  if (a == "COMMIT"sv) return StatementKind::Commit;
  if (a == "ROLLBACK"sv && b != "TO"sv) return StatementKind::Rollback;
  static const std::set<std::string> ddl = {"CREATE", "ALTER", "DROP", "TRUNCATE", "GRANT", "REVOKE",
                                            "COMMENT", "RENAME"};
  if (ddl.count(a)) return StatementKind::Ddl;
  return StatementKind::Other;
}

bool StartsWithSetRole(std::string_view sql) {
  size_t i = 0;
  auto skip = [&] {
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n')) ++i;
  };
  auto word = [&](std::string_view w) {
    skip();
    if (sql.size() - i < w.size() || rtl::UpperCase(sql.substr(i, w.size())) != w) return false;
    i += w.size();
    return true;
  };
  return word("SET") && word("ROLE");
}

TranslatedSql Translator::Run(std::string_view sql) {
  TranslatedSql out;
  std::vector<TokenView> toks = TokenizeSqlViews(sql, StartsWithSetRole(sql));
  out.kind = KindOf(toks, out.returns_rows);

  // A trailing ';' ends a statement; a block keeps its own.
  if (out.kind != StatementKind::Block) {
    for (size_t i = toks.size(); i-- > 0;) {
      if (IsTrivia(toks[i])) continue;
      if (toks[i].kind == TokenKind::Symbol && toks[i].text == ";"sv) toks.erase(toks.begin() + static_cast<long>(i));
      break;
    }
  }

  if (out.kind == StatementKind::Block) {
    out.text = std::string(sql);
    for (const TokenView& t : toks)
      if (t.kind == TokenKind::Bind) BindName(rtl::UpperCase(t.text.substr(1)));
    out.params = params_;
    return out;
  }
  if (out.kind == StatementKind::Ddl || out.kind == StatementKind::Commit ||
      out.kind == StatementKind::Rollback) {
    std::string text;
    for (const TokenView& t : toks) text += t.text;
    out.text = text;
    if (out.kind == StatementKind::Commit) out.text = "COMMIT";
    if (out.kind == StatementKind::Rollback) out.text = "ROLLBACK";
    return out;
  }

  // From a copy: the tokens go on.
  // Only a quoted name with small letters keeps its case.
  if (out.kind == StatementKind::Select &&
      std::any_of(toks.begin(), toks.end(), [](const TokenView& t) {
        return t.kind == TokenKind::QuotedIdent && HasLowerAscii(t.text);
      }))
    CollectQuoted(BuildTree(toks), out.quoted_columns);
  std::vector<TokenView> pre = Prepass(std::move(toks), out);
  if (!out.returns_rows && out.returning_into.empty()) {
    for (const TokenView& t : pre)
      if (t.kind == TokenKind::Word && rtl::SameText(t.text, "RETURNING")) out.returns_rows = true;
  }
  Seq tree = BuildTree(pre);
  CollectTables(tree);
  Process(tree, IsQuerySeq(tree), true);
  out.text = EmitSeq(tree, sql.size() + sql.size() / 4);
  // Rewrites may leave blanks at the end that the statement did not have.
  if (!sql.empty() && sql.back() != ' ' && sql.back() != '\n' && sql.back() != '\r' && sql.back() != '\t') {
    while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
  }
  out.params = std::move(params_);
  return out;
}

bool IsIdentPart(std::string_view p) {
  if (p.empty()) return false;
  auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!start(p[0])) return false;
  for (char c : p)
    if (!(start(c) || (c >= '0' && c <= '9') || c == '$' || c == '#')) return false;
  return true;
}

}  // namespace

std::optional<SetRoleRequest> ParseSetRole(std::string_view oracle_sql) {
  if (!StartsWithSetRole(oracle_sql)) return std::nullopt;
  std::vector<Token> toks;
  try {
    toks = TokenizeSql(oracle_sql, true);
  } catch (const SqlError&) {
    return std::nullopt;
  }
  std::vector<const Token*> sig;
  for (const Token& t : toks)
    if (!IsTrivia(t)) sig.push_back(&t);
  if (!sig.empty() && sig.back()->kind == TokenKind::Symbol && sig.back()->text == ";"sv) sig.pop_back();
  // SET ROLE name IDENTIFIED BY password
  if (sig.size() < 6) return std::nullopt;
  if (rtl::UpperCase(sig[3]->text) != "IDENTIFIED"sv || rtl::UpperCase(sig[4]->text) != "BY"sv) return std::nullopt;
  SetRoleRequest r;
  if (sig[2]->kind == TokenKind::QuotedIdent) r.role = UnquoteIdent(sig[2]->text);
  else if (sig[2]->kind == TokenKind::Word) r.role = rtl::UpperCase(sig[2]->text);
  else return std::nullopt;
  // The password runs to the end as written (it may mix digits and letters).
  size_t from = sig[5]->offset;
  size_t to = sig.back()->offset + sig.back()->text.size();
  std::string pw(oracle_sql.substr(from, to - from));
  if (sig.size() == 6 && sig[5]->kind == TokenKind::QuotedIdent) pw = UnquoteIdent(pw);
  else if (sig.size() == 6 && sig[5]->kind == TokenKind::String) pw = UnquoteString(pw);
  else {
    for (size_t k = 5; k < sig.size(); ++k)
      if (sig[k]->kind != TokenKind::Word && sig[k]->kind != TokenKind::Number) return std::nullopt;
    for (char ch : pw)
      if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') return std::nullopt;
  }
  r.password = std::move(pw);
  return r;
}

bool IsSafeQualifiedName(std::string_view name) {
  size_t parts = 0;
  size_t start = 0;
  for (;;) {
    size_t dot = name.find('.', start);
    std::string_view part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!IsIdentPart(part)) return false;
    if (++parts > 3) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// The direct path where it answers, the general translator elsewhere.
TranslatedSql Translate(std::string_view sql, const std::vector<std::string>* locals,
                        const std::vector<std::string>* records) {
  if ((!locals || locals->empty()) && (!records || records->empty())) {
    TranslatedSql out;
    if (Direct(sql).Run(out)) {
      out.kind = StatementKind::Select;
      out.returns_rows = true;
      return out;
    }
  }
  return Translator(locals, records).Run(sql);
}

TranslatedSql TranslateOracleWithLocals(std::string_view oracle_sql, const std::vector<std::string>& locals,
                                        const std::vector<std::string>& records) {
  return Translate(oracle_sql, &locals, &records);
}

TranslatedSql TranslateOracleGeneral(std::string_view oracle_sql) {
  return Translator(nullptr, nullptr).Run(oracle_sql);
}

const TranslatedSql& TranslateOracle(std::string_view oracle_sql) {
  static TextCache<TranslatedSql> cache;
  if (StartsWithSetRole(oracle_sql)) {
    auto r = ParseSetRole(oracle_sql);
    if (!r) throw SqlError("SET ROLE not valid: expected SET ROLE name IDENTIFIED BY password");
    // Kept under the role alone: the password never becomes a key. The key
    // starts with a byte no statement text has, so it meets no other text.
    return cache.Get("\x01SET ROLE " + QuoteIdent(r->role), [](std::string_view key) {
      TranslatedSql t;
      t.kind = StatementKind::SetRole;
      t.text = std::string(key.substr(1));
      return t;
    });
  }
  return cache.Get(oracle_sql, [](std::string_view sql) { return Translate(sql, nullptr, nullptr); });
}

}  // namespace db
