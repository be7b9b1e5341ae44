// Runs the case files of testdata/ on the real server: each group on a fresh
// database, its cases in order on one session of the test user. The format
// is described at the top of testdata/dialect_cases.txt.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/db/cell_text.h"
#include "platform/db/errors.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/session.h"
#include "platform/db/testing/database_test.h"
#include "platform/rtl/datetime.h"

namespace db {
namespace {

namespace fs = std::filesystem;

// Turns the text case files into server tests, one per group. LoadFile parses a file into groups
// of cases, and AllGroups joins the files' groups for the test parameters. For each case the binds
// become Params, the session executes the SQL, and the outcome is held against whichever of error,
// columns, rows and outs the case states. Since a group's cases share a session, a later case may
// depend on an earlier one. A separate test needs no server: it compares two translation routes
// over the same statements.
struct BindSpec {
  std::string name, type, value;
};

// An unset optional means that part is not checked. A set but empty `rows` is different: it
// demands a result without rows.
struct Case {
  int line = 0;
  std::string sql;
  std::vector<BindSpec> binds;
  std::optional<std::string> columns;
  std::optional<std::vector<std::string>> rows;
  std::optional<std::string> error;
  std::vector<std::pair<std::string, std::string>> outs;
};

struct Group {
  std::string file, name, setup;
  std::vector<Case> cases;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Group's namespace.
void PrintTo(const Group& g, std::ostream* os) { *os << g.file << " [" << g.name << "]"; }

std::string TestDataDir() {
  if (const char* s = std::getenv("MORVO_SOURCE_DIR"); s && *s) return std::string(s) + "/platform/db/testdata";
  return (fs::path(__FILE__).parent_path() / "testdata").string();
}

bool StartsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string TrimBoth(std::string s) {
  s = TrimRight(std::move(s));
  size_t i = s.find_first_not_of(" \t");
  return i == std::string::npos ? std::string() : s.substr(i);
}

// Directives count only at the start of a line, so an indented "sql:" is ordinary text. "ok" has
// no branch in LoadFile: it merely ends the text before it, and its case checks only that the
// statement succeeds.
bool IsDirective(const std::string& l) {
  return StartsWith(l, "[") || StartsWith(l, "setup:") || StartsWith(l, "sql:") || StartsWith(l, "bind:") ||
         StartsWith(l, "columns:") || StartsWith(l, "rows:") || StartsWith(l, "error:") || StartsWith(l, "out:") ||
         TrimRight(l) == "ok";
}

std::vector<Group> LoadFile(const std::string& file) {
  std::vector<Group> groups;
  std::ifstream in(TestDataDir() + "/" + file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    // getline splits at '\n' alone. A '\r' left behind would spoil row comparisons and hide the
    // empty line that ends a row list.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  // Points into the last group's cases. A push may move them, so it is set again after each one; a
  // new group clears it, so that directives before its first "sql:" are skipped.
  Case* current = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (StartsWith(l, "#")) continue;
    // Text that runs on until the next directive (or blank line for rows).
    auto collect = [&](std::string first) {
      std::string text = TrimBoth(std::move(first));
      // Advances the outer loop's i, so lines taken here are not read again as directives.
      while (i + 1 < lines.size() && !IsDirective(lines[i + 1]) && !StartsWith(lines[i + 1], "#")) {
        ++i;
        // A blank line is dropped without ending the text: "SELECT 1", blank, "FROM dual" gives
        // two lines joined by one newline.
        if (TrimRight(lines[i]).empty()) continue;
        text += (text.empty() ? "" : "\n") + TrimRight(lines[i]);
      }
      return text;
    };
    if (StartsWith(l, "[")) {
      groups.push_back(Group{file, l.substr(1, l.find(']') - 1), "", {}});
      current = nullptr;
    } else if (groups.empty()) {
      continue;
    } else if (StartsWith(l, "setup:")) {
      groups.back().setup = collect(l.substr(6));
    } else if (StartsWith(l, "sql:")) {
      groups.back().cases.push_back(Case{});
      current = &groups.back().cases.back();
      // Taken before collect moves i on, so failures point at the "sql:" line, counted from 1.
      current->line = static_cast<int>(i + 1);
      current->sql = collect(l.substr(4));
    } else if (!current) {
      continue;
    } else if (StartsWith(l, "bind:")) {
      std::istringstream ss(l.substr(5));
      BindSpec b;
      ss >> b.name >> b.type;
      // The value is the rest of the line, so it may hold blanks: "p text a b" gives name p, type
      // text, value "a b". For null and out it stays empty.
      std::getline(ss, b.value);
      b.value = TrimBoth(b.value);
      current->binds.push_back(b);
    } else if (StartsWith(l, "columns:")) {
      current->columns = TrimBoth(l.substr(8));
    } else if (StartsWith(l, "rows:")) {
      // Rows are kept untrimmed, as blanks may belong to a cell, and a '#' line here is data, not
      // a comment.
      std::vector<std::string> rows;
      while (i + 1 < lines.size() && !lines[i + 1].empty() && !IsDirective(lines[i + 1])) rows.push_back(lines[++i]);
      current->rows = rows;
    } else if (StartsWith(l, "error:")) {
      current->error = TrimBoth(l.substr(6));
    } else if (StartsWith(l, "out:")) {
      std::string rest = l.substr(4);
      // Split at the first '=', so the value may contain others.
      size_t eq = rest.find('=');
      current->outs.emplace_back(TrimBoth(rest.substr(0, eq)), TrimBoth(rest.substr(eq + 1)));
    }
  }
  return groups;
}

std::vector<Group> AllGroups() {
  std::vector<Group> all;
  for (const char* f : {"dialect_cases.txt", "session_cases.txt"}) {
    std::vector<Group> g = LoadFile(f);
    all.insert(all.end(), g.begin(), g.end());
  }
  return all;
}

rtl::DateTime ParseDate(const std::string& s) {
  int y = 0, m = 0, d = 0, h = 0, n = 0, sec = 0;
  // Three fields are enough: "2024-03-05" is midnight of that day, while "2024-03" reads only two
  // and throws.
  if (std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &y, &m, &d, &h, &n, &sec) < 3)
    throw std::runtime_error("bad date in case file: " + s);
  return rtl::EncodeDateTime(y, m, d, h, n, sec);
}

// The canonical text of a cell, as the case files write it.
std::string Canonical(const rtl::Variant& v) { return db::CellText(v, "<null>"); }

bool SameCell(const rtl::Variant& v, const std::string& expected) {
  if (Canonical(v) == expected) return true;
  if (!v.IsNumeric()) return false;
  double e = 0;
  auto [p, ec] = std::from_chars(expected.data(), expected.data() + expected.size(), e);
  // The whole text must be a number; "12abc" stops early and does not match.
  if (ec != std::errc() || p != expected.data() + expected.size()) return false;
  // The tolerance is absolute up to 1 and relative above: 1e-9 for 0.5, but 0.002 for 2000000.
  return std::fabs(v.AsDouble() - e) <= 1e-9 * std::max(1.0, std::fabs(e));
}

std::string JoinRow(const std::vector<rtl::Variant>& row) {
  std::string s;
  for (size_t i = 0; i < row.size(); ++i) s += (i ? "|" : "") + Canonical(row[i]);
  return s;
}

bool SameRow(const std::vector<rtl::Variant>& row, const std::string& expected) {
  // A text cell may itself hold '|': a single cell "a|b" matches here, though the split below
  // would count two cells.
  if (JoinRow(row) == expected) return true;
  // Per cell, so numbers compare as numbers; only when '|' splits unambiguously.
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t p; (p = expected.find('|', start)) != std::string::npos; start = p + 1)
    cells.push_back(expected.substr(start, p - start));
  cells.push_back(expected.substr(start));
  if (cells.size() != row.size()) return false;
  for (size_t i = 0; i < row.size(); ++i)
    if (!SameCell(row[i], cells[i])) return false;
  return true;
}

std::string Describe(const Result& r) {
  std::string s;
  for (size_t i = 0; i < r.columns.size(); ++i) s += (i ? "|" : "") + r.columns[i].name;
  for (const auto& row : r.rows) s += "\n" + JoinRow(row);
  return s;
}

Params BindsOf(const Case& c) {
  Params p;
  for (const BindSpec& b : c.binds) {
    if (b.type == "int") p.Set(b.name, rtl::Variant(static_cast<int32_t>(std::stol(b.value))));
    else if (b.type == "num") p.Set(b.name, rtl::Variant(std::stod(b.value)));
    else if (b.type == "text") p.Set(b.name, rtl::Variant(b.value));
    else if (b.type == "date") p.Set(b.name, rtl::Variant(ParseDate(b.value)));
    else if (b.type == "null") p.Set(b.name, rtl::Variant::Null());
    else if (b.type == "out") p.SetOutput(b.name);
    else throw std::runtime_error("unknown bind type " + b.type);
  }
  return p;
}

// Objects a group's set-up creates belong to the admin; the test user reaches
// them through the application role, as it reaches the system's own.
constexpr const char* kGrantAll = R"(
DO $$
DECLARE s name;
BEGIN
  FOR s IN SELECT nspname FROM pg_catalog.pg_namespace
            WHERE nspname NOT LIKE 'pg\_%' AND nspname NOT IN ('information_schema', 'morvo_cofre') LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO "MORVO_USER"', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO "MORVO_USER"', s);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO "MORVO_USER"', s);
    EXECUTE format('GRANT EXECUTE ON ALL ROUTINES IN SCHEMA %I TO "MORVO_USER"', s);
  END LOOP;
END $$)";

// Plain queries take a direct path through the translator: wherever it
// answers, it must give what the general translator gives.
TEST(DialectCaseTexts, DirectPathGivesTheGeneralTranslation) {
  for (const Group& g : AllGroups()) {
    for (const Case& c : g.cases) {
      SCOPED_TRACE(g.file + ":" + std::to_string(c.line));
      std::string direct_error, general_error;
      TranslatedSql direct, general;
      try {
        // Empty lists let the direct path try first; where it declines, this call falls back to
        // the general translator and both sides agree trivially. Neither call goes through
        // TranslateOracle's cache.
        direct = TranslateOracleWithLocals(c.sql, {}, {});
      } catch (const SqlError& e) {
        direct_error = e.what();
      }
      try {
        general = TranslateOracleGeneral(c.sql);
      } catch (const SqlError& e) {
        general_error = e.what();
      }
      // A refusal must match in its message too. When both sides throw, the results keep their
      // defaults and the checks below still hold.
      EXPECT_EQ(direct_error, general_error);
      EXPECT_EQ(direct.text, general.text);
      EXPECT_EQ(direct.params, general.params);
      EXPECT_EQ(direct.kind, general.kind);
      EXPECT_EQ(direct.returns_rows, general.returns_rows);
      EXPECT_EQ(direct.quoted_columns, general.quoted_columns);
      EXPECT_EQ(direct.returning_into, general.returning_into);
    }
  }
}

class DialectServerTest : public testing::DatabaseTest, public ::testing::WithParamInterface<Group> {};

TEST_P(DialectServerTest, Cases) {
  const Group& g = GetParam();
  if (!g.setup.empty()) Exec(g.setup);
  // Must follow the set-up: GRANT ... ON ALL TABLES covers only objects that exist when it runs.
  Exec(kGrantAll);
  Session& s = Host();
  for (const Case& c : g.cases) {
    SCOPED_TRACE(fmt::format("{}:{}: {}", g.file, c.line, c.sql));
    // Outside the try, so a malformed bind fails the test instead of passing for an expected
    // database error.
    Params params = BindsOf(c);
    Result r;
    try {
      r = s.Execute(c.sql, params);
    } catch (const rtl::Exception& e) {
      if (c.error) {
        // The expected text need only occur somewhere in the message.
        EXPECT_NE(std::string(e.what()).find(*c.error), std::string::npos) << e.what();
      } else {
        ADD_FAILURE() << "failed: " << e.what();
      }
      // After an error there is no result to check; the next case goes on in the same session.
      continue;
    }
    if (c.error) {
      ADD_FAILURE() << "expected the error " << *c.error << ", got:\n" << Describe(r);
      continue;
    }
    if (c.columns) {
      std::string names;
      for (size_t i = 0; i < r.columns.size(); ++i) names += (i ? "|" : "") + r.columns[i].name;
      EXPECT_EQ(names, *c.columns);
    }
    if (c.rows) {
      // Sizes are compared first, which keeps the index into the expected rows in range. Row order
      // counts, so a case needs an ORDER BY where the server may choose the order.
      bool same = r.rows.size() == c.rows->size();
      for (size_t i = 0; same && i < r.rows.size(); ++i) same = SameRow(r.rows[i], (*c.rows)[i]);
      std::string expected;
      for (const std::string& l : *c.rows) expected += "\n" + l;
      EXPECT_TRUE(same) << "expected:" << expected << "\ngot:\n" << Describe(r);
    }
    // Outputs are read back from the same Params that Execute was given.
    for (const auto& [name, value] : c.outs) {
      EXPECT_TRUE(params.Has(name)) << name;
      EXPECT_TRUE(SameCell(params.Get(name), value)) << name << " = " << Canonical(params.Get(name));
    }
  }
}

std::string GroupName(const ::testing::TestParamInfo<Group>& info) {
  std::string n = info.param.file.substr(0, info.param.file.find('_')) + "_" + info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Files, DialectServerTest, ::testing::ValuesIn(AllGroups()), GroupName);

}  // namespace
}  // namespace db
