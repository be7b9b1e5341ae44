// The Oracle-dialect translator on any text: it translates or refuses, never
// crashes, the same text translated again gives the same translation, and
// the general translator alone gives it too.
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/db/errors.h"
#include "platform/db/oracle_translate.h"

namespace {

std::optional<db::TranslatedSql> Traduz(std::string_view sql) {
  try {
    return db::TranslateOracleWithLocals(sql, {}, {});
  } catch (const db::SqlError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view sql(reinterpret_cast<const char*>(data), size);
  const std::optional<db::TranslatedSql> a = Traduz(sql), b = Traduz(sql);
  if (a.has_value() != b.has_value()) std::abort();
  if (a && (a->text != b->text || a->params != b->params || a->kind != b->kind)) std::abort();
  std::optional<db::TranslatedSql> general;
  try {
    general = db::TranslateOracleGeneral(sql);
  } catch (const db::SqlError&) {
  }
  if (a.has_value() != general.has_value()) std::abort();
  if (a && (a->text != general->text || a->params != general->params || a->kind != general->kind ||
            a->returns_rows != general->returns_rows))
    std::abort();
  // The cached translation is the same as the uncached one, but for the two
  // kinds it keeps apart (a block as written, SET ROLE under its role).
  const db::TranslatedSql* cached = nullptr;
  try {
    cached = &db::TranslateOracle(sql);
  } catch (const db::SqlError&) {
  }
  if (cached && cached->kind != db::StatementKind::Block && cached->kind != db::StatementKind::SetRole &&
      (!a || a->text != cached->text || a->params != cached->params))
    std::abort();
  (void)db::ParseSetRole(sql);
  (void)db::IsSafeQualifiedName(sql);
  return 0;
}
