/*
 * Turns the text of an anonymous PL/SQL block into a Block tree by recursive descent over its
 * significant tokens. Parse reads declarations, body and handler; Statements repeats Statement,
 * which hands IF and FOR to methods that call Statements again for their branches. They share the
 * cursor i_, left just past a statement's ';' once it is read, and the names in locals_ and
 * records_, which must be known before SQL that uses them is translated. Expressions are cut from
 * the source, prefixed with SELECT and translated like whole statements.
 */
#include "platform/db/plsql_block.h"

#include <fmt/format.h>

#include "platform/db/errors.h"
#include "platform/db/sql_lexer.h"
#include "platform/db/text_cache.h"
#include "platform/rtl/text.h"

namespace db {
namespace {

// Significant tokens of a block with their place in the text; statements are
// cut out of the original text so that their comments travel with them.
class Parser {
 public:
  // text_ is only a view, so the caller's text must outlive the parser; Text and Fail index it by
  // token offset.
  explicit Parser(std::string_view text) : text_(text) {
    for (Token& t : TokenizeSql(text))
      if (!IsTrivia(t)) toks_.push_back(std::move(t));
  }

  Block Parse() {
    Block b;
    if (Is("DECLARE")) {
      ++i_;
      while (!AtEnd() && !Is("BEGIN")) Declaration(b);
    }
    Expect("BEGIN");
    b.body = Statements({"EXCEPTION", "END"});
    if (Is("EXCEPTION")) {
      ++i_;
      Expect("WHEN");
      if (!Is("OTHERS")) Fail("only EXCEPTION WHEN OTHERS is supported");
      ++i_;
      Expect("THEN");
      // WHEN is a stop word here so that a second handler reaches the check below and gets its own
      // message instead of being read as a statement.
      b.handler = Statements({"END", "WHEN"});
      if (Is("WHEN")) Fail("only one exception handler (WHEN OTHERS) is supported");
      b.has_handler = true;
    }
    Expect("END");
    if (!AtEnd() && Cur().kind == TokenKind::Word && !IsSym(";")) ++i_;  // END label
    ExpectSym(";");
    if (!AtEnd() && IsSym("/")) ++i_;
    if (!AtEnd()) Fail("text after the end of the block");
    return b;
  }

 private:
  bool AtEnd() const { return i_ >= toks_.size(); }
  const Token& Cur() const {
    if (AtEnd()) throw SqlError("PL/SQL block not valid: unexpected end of the block");
    return toks_[i_];
  }
  // Only Word tokens match, so a quoted identifier "END" is not taken for the keyword. An index
  // past the last token gives false, which lets callers look ahead without a bounds check.
  bool IsAt(size_t k, std::string_view upper) const {
    return k < toks_.size() && toks_[k].kind == TokenKind::Word && rtl::UpperCase(toks_[k].text) == upper;
  }
  bool Is(std::string_view upper) const { return IsAt(i_, upper); }
  bool IsSymAt(size_t k, std::string_view s) const {
    return k < toks_.size() && toks_[k].kind == TokenKind::Symbol && toks_[k].text == s;
  }
  bool IsSym(std::string_view s) const { return IsSymAt(i_, s); }

  [[noreturn]] void Fail(const std::string& what) const {
    std::string near;
    if (!AtEnd()) {
      // Quotes up to 60 characters from the current token; line breaks and tabs become blanks to
      // keep the message on one line.
      near = std::string(text_.substr(toks_[i_].offset, 60));
      for (char& c : near)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
      throw SqlError(fmt::format("PL/SQL block not valid: {} near \"{}\"", what, near));
    }
    throw SqlError(fmt::format("PL/SQL block not valid: {} at the end of the block", what));
  }
  void Expect(std::string_view upper) {
    if (!Is(upper)) Fail(fmt::format("{} expected", upper));
    ++i_;
  }
  void ExpectSym(std::string_view s) {
    if (!IsSym(s)) Fail(fmt::format("'{}' expected", s));
    ++i_;
  }

  // Text of tokens [a, b) as written, comments inside included.
  std::string Text(size_t a, size_t b) const {
    if (a >= b) return {};
    size_t from = toks_[a].offset;
    // Ends with the last token rather than at the start of token b, so a comment standing between
    // the two is left out.
    size_t to = toks_[b - 1].offset + toks_[b - 1].text.size();
    return std::string(text_.substr(from, to - from));
  }

  // Index of the ';' that ends the statement starting at i_ (paren depth 0).
  size_t StatementEnd() const {
    // Throws when no ';' is left, so callers can use the result as a valid token index and step to
    // end + 1.
    int depth = 0;
    for (size_t k = i_; k < toks_.size(); ++k) {
      if (IsSymAt(k, "(")) ++depth;
      if (IsSymAt(k, ")")) --depth;
      if (depth == 0 && IsSymAt(k, ";")) return k;
    }
    throw SqlError("PL/SQL block not valid: statement without ';'");
  }

  // First word `upper` at paren depth 0 in [a, b), or b.
  size_t FindWord(size_t a, size_t b, std::string_view upper) const {
    // Counting parentheses skips words of subqueries: in SELECT (SELECT a FROM t) INTO v FROM u, a
    // search for FROM finds the second one.
    int depth = 0;
    for (size_t k = a; k < b; ++k) {
      if (IsSymAt(k, "(")) ++depth;
      if (IsSymAt(k, ")")) --depth;
      if (depth == 0 && IsAt(k, upper)) return k;
    }
    return b;
  }

  TranslatedSql Sql(const std::string& oracle) const {
    return TranslateOracleWithLocals(oracle, locals_, records_);
  }

  // Gives the name form the session uses: :out becomes "OUT", a declared local total becomes
  // "@TOTAL". A word that is not declared is an error.
  std::string Target(const Token& t) const {
    if (t.kind == TokenKind::Bind) return rtl::UpperCase(t.text.substr(1));
    std::string u = rtl::UpperCase(t.text);
    if (t.kind == TokenKind::Word && IsLocal(u)) return "@" + u;
    throw SqlError(fmt::format("PL/SQL block not valid: INTO target {} is neither a bind nor a local", t.text));
  }
  bool IsLocal(const std::string& upper) const {
    for (const std::string& l : locals_)
      if (l == upper) return true;
    return false;
  }

  void Declaration(Block& b) {
    const Token& name = Cur();
    if (name.kind != TokenKind::Word) Fail("local name expected");
    std::string upper = rtl::UpperCase(name.text);
    // These are told by their first word, except a user exception, written as name EXCEPTION,
    // where the second word decides.
    if (upper == "CURSOR" || upper == "TYPE" || upper == "SUBTYPE" || upper == "PRAGMA" || upper == "PROCEDURE" ||
        upper == "FUNCTION" || IsAt(i_ + 1, "EXCEPTION"))
      Fail("only simple local variables are supported");
    ++i_;
    if (Is("CONSTANT")) ++i_;
    size_t end = StatementEnd();
    // With "n NUMBER := 5;" init stops at ":=", giving type NUMBER and default SELECT 5. Without a
    // default it stays at end, so everything up to ';' is the type and def stays empty.
    size_t init = end;
    for (size_t k = i_; k < end; ++k)
      if (IsSymAt(k, ":=") || IsAt(k, "DEFAULT")) {
        init = k;
        break;
      }
    std::string type = rtl::UpperCase(Text(i_, init));
    TranslatedSql def;
    if (init < end) def = Sql("SELECT " + Text(init + 1, end));
    // Earlier locals may appear in a default; the new one is known from here on.
    locals_.push_back(upper);
    b.locals.push_back(BlockLocal{upper, std::move(type), std::move(def)});
    i_ = end + 1;
  }

  // Stops in front of a stop word and leaves it for the caller to consume. Stop words are tested
  // before a statement is read, so an empty list is possible. Statement either moves i_ forward or
  // throws, which keeps the loop finite.
  std::vector<BlockStatement> Statements(std::initializer_list<std::string_view> stop) {
    std::vector<BlockStatement> out;
    for (;;) {
      if (AtEnd()) Fail("END expected");
      for (std::string_view s : stop)
        if (Is(s)) return out;
      out.push_back(Statement());
    }
  }

  BlockStatement Statement() {
    BlockStatement st;
    if (Is("NULL") && IsSymAt(i_ + 1, ";")) {
      st.kind = BlockStatement::Kind::Null;
      i_ += 2;
      return st;
    }
    if (Is("COMMIT") || Is("ROLLBACK")) {
      st.kind = Is("COMMIT") ? BlockStatement::Kind::Commit : BlockStatement::Kind::Rollback;
      ++i_;
      if (Is("WORK")) ++i_;
      if (!IsSym(";")) Fail("only plain COMMIT and ROLLBACK are supported");
      ++i_;
      return st;
    }
    if (Is("RAISE")) {
      if (!IsSymAt(i_ + 1, ";")) Fail("only RAISE; (raise again) is supported");
      st.kind = BlockStatement::Kind::Raise;
      i_ += 2;
      return st;
    }
    if (Is("RAISE_APPLICATION_ERROR")) {
      size_t end = StatementEnd();
      ++i_;
      if (!IsSym("(") || !IsSymAt(end - 1, ")")) Fail("RAISE_APPLICATION_ERROR(code, message) expected");
      st.kind = BlockStatement::Kind::RaiseApplicationError;
      // Takes what lies between the outer parentheses as a select list: (-20001, 'x') becomes
      // SELECT -20001, 'x'.
      st.sql = Sql("SELECT " + Text(i_ + 1, end - 1));
      i_ = end + 1;
      return st;
    }
    // IF and FOR contain statements of their own, so they must be taken before the StatementEnd
    // below, which would stop at the first inner ';'.
    if (Is("IF")) return If();
    if (Is("FOR")) return For();
    if (Is("BEGIN") || Is("DECLARE")) Fail("nested blocks are not supported");
    if (Is("LOOP") || Is("WHILE") || Is("EXIT") || Is("GOTO") || Is("RETURN") || Is("EXECUTE") ||
        Is("OPEN") || Is("FETCH") || Is("CLOSE") || IsSym("<<"))
      Fail("statement not supported in blocks");

    size_t end = StatementEnd();
    if (Is("SELECT") || Is("WITH")) {
      size_t into = FindWord(i_, end, "INTO");
      // The search starts at INTO, so without a FROM the targets run to the end of the statement.
      // When INTO itself is absent, both indexes equal end and the next line fails.
      size_t from = FindWord(into, end, "FROM");
      if (into == end) Fail("SELECT in a block needs INTO");
      st.kind = BlockStatement::Kind::Sql;
      // SELECT a, b INTO x, :y FROM t, with x a local, gives the targets "@X" and "Y" and leaves
      // SELECT a, b FROM t to translate.
      for (size_t k = into + 1; k < from; ++k)
        if (!IsSymAt(k, ",")) st.into.push_back(Target(toks_[k]));
      std::string sql = Text(i_, into);
      if (from < end) sql += " " + Text(from, end);
      st.sql = Sql(sql);
      i_ = end + 1;
      return st;
    }
    if (Is("INSERT") || Is("UPDATE") || Is("DELETE") || Is("MERGE")) {
      st.kind = BlockStatement::Kind::Sql;
      st.sql = Sql(Text(i_, end));
      // For DML the translator reports the RETURNING targets itself, so INTO is not searched for
      // here.
      st.into = st.sql.returning_into;
      i_ = end + 1;
      return st;
    }
    // Assignment or procedure call.
    size_t assign = end;
    for (size_t k = i_; k < end; ++k)
      if (IsSymAt(k, ":=")) {
        assign = k;
        break;
      }
    if (assign < end) {
      st.kind = BlockStatement::Kind::Assign;
      st.target = AssignTarget(i_, assign);
      st.value = Sql("SELECT " + Text(assign + 1, end));
      i_ = end + 1;
      return st;
    }
    // name[.name[.name]] [(args)]
    size_t k = i_;
    // A stray ';' also ends here, since i_ then equals end and the token is a symbol.
    if (toks_[k].kind != TokenKind::Word && toks_[k].kind != TokenKind::QuotedIdent) Fail("statement not supported");
    ++k;
    // Moves over a dot and a name together, so for pkg.proc(1) k stops at the '('.
    while (k + 1 < end && IsSymAt(k, ".") &&
           (toks_[k + 1].kind == TokenKind::Word || toks_[k + 1].kind == TokenKind::QuotedIdent))
      k += 2;
    bool args = k < end && IsSymAt(k, "(") && IsSymAt(end - 1, ")");
    if (k != end && !args) Fail("statement not supported");
    st.kind = BlockStatement::Kind::Sql;
    // A call written without arguments gets empty parentheses: pkg.proc; becomes SELECT
    // pkg.proc(), which would otherwise read as a column.
    st.sql = Sql("SELECT " + Text(i_, end) + (args ? "" : "()"));
    i_ = end + 1;
    return st;
  }

  // A single bind or word follows the same naming as Target, and an undeclared word is refused
  // rather than taken for a package variable. Longer names are joined without blanks, words in
  // lower case: Fin.Pkg.Total gives "pkg:fin.pkg.total".
  std::string AssignTarget(size_t a, size_t b) const {
    if (b == a + 1 && toks_[a].kind == TokenKind::Bind) return rtl::UpperCase(toks_[a].text.substr(1));
    if (b == a + 1 && toks_[a].kind == TokenKind::Word) {
      std::string u = rtl::UpperCase(toks_[a].text);
      if (!IsLocal(u)) throw SqlError(fmt::format("PL/SQL block not valid: {} is not a declared local", toks_[a].text));
      return "@" + u;
    }
    std::string name;
    for (size_t k = a; k < b; ++k) {
      const Token& t = toks_[k];
      if (t.kind == TokenKind::Word) name += rtl::LowerCase(t.text);
      else if (t.kind == TokenKind::QuotedIdent) name += UnquoteIdent(t.text);
      else if (t.kind == TokenKind::Symbol && t.text == ".") name += '.';
      else throw SqlError("PL/SQL block not valid: assignment target not supported");
    }
    return "pkg:" + name;
  }

  BlockStatement If() {
    BlockStatement st;
    st.kind = BlockStatement::Kind::If;
    // One pass reads one IF or ELSIF arm, pushing a condition and a branch together so that their
    // indexes match.
    for (;;) {
      ++i_;  // IF or ELSIF
      size_t then = FindWord(i_, toks_.size(), "THEN");
      if (then >= toks_.size()) Fail("THEN expected");
      st.conditions.push_back(Sql("SELECT " + Text(i_, then)));
      i_ = then + 1;
      st.branches.push_back(Statements({"ELSIF", "ELSE", "END"}));
      if (Is("ELSIF")) continue;
      if (Is("ELSE")) {
        ++i_;
        // The empty condition keeps the two lists aligned: IF, ELSIF, ELSE gives three of each,
        // the third condition without text.
        st.conditions.push_back(TranslatedSql{});
        st.branches.push_back(Statements({"END"}));
      }
      break;
    }
    Expect("END");
    Expect("IF");
    ExpectSym(";");
    return st;
  }

  BlockStatement For() {
    BlockStatement st;
    st.kind = BlockStatement::Kind::ForLoop;
    ++i_;
    const Token& rec = Cur();
    if (rec.kind != TokenKind::Word) Fail("loop record name expected");
    std::string name = rtl::UpperCase(rec.text);
    ++i_;
    Expect("IN");
    if (!IsSym("(")) Fail("only FOR record IN (query) LOOP is supported");
    int depth = 0;
    // close starts equal to open, so if no matching ')' turns up they are still equal and the
    // check after the loop fails.
    size_t open = i_, close = i_;
    for (size_t k = i_; k < toks_.size(); ++k) {
      if (IsSymAt(k, "(")) ++depth;
      // The depth drops only on a ')': in (SELECT f(x) FROM t) the inner one brings it from 2 to 1
      // and the last one to 0, which ends the search.
      if (IsSymAt(k, ")") && --depth == 0) {
        close = k;
        break;
      }
    }
    if (close == open) Fail("')' expected");
    // Translated before the record name is pushed, so the query can use records of enclosing loops
    // but not its own.
    st.sql = Sql(Text(open + 1, close));
    st.target = name;
    i_ = close + 1;
    Expect("LOOP");
    // The name is known only while the body is parsed; nested loops push theirs on top and remove
    // them again before this one is popped.
    records_.push_back(name);
    st.branches.push_back(Statements({"END"}));
    records_.pop_back();
    Expect("END");
    Expect("LOOP");
    ExpectSym(";");
    return st;
  }

  std::string_view text_;
  std::vector<Token> toks_;
  size_t i_ = 0;
  // Upper-case names, added as declarations are read and kept to the end of the block.
  std::vector<std::string> locals_;
  std::vector<std::string> records_;
};

}  // namespace

bool IsAnonymousBlock(std::string_view oracle_sql) {
  std::vector<Token> toks;
  try {
    toks = TokenizeSql(oracle_sql, true);
  } catch (const SqlError&) {
    // Text that cannot be tokenized counts as no block instead of raising an error here.
    return false;
  }
  for (const Token& t : toks) {
    if (IsTrivia(t)) continue;
    std::string u = rtl::UpperCase(t.text);
    // The first significant token decides alone; text with none falls through to false.
    return t.kind == TokenKind::Word && (u == "BEGIN" || u == "DECLARE");
  }
  return false;
}

const Block& ParseBlock(std::string_view oracle_sql) {
  // A static local is built once even if several threads make the first call together, so callers
  // share one cache.
  static TextCache<Block> cache;
  return cache.Get(oracle_sql, [](std::string_view sql) { return Parser(sql).Parse(); });
}

}  // namespace db
