// The Oracle SQL of the shipping station's queries: one file per query,
// shipping/sql/<query name>.sql, embedded in the library at build time.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace shipping {

// The text of the query's file as written; nullopt when it has none.
std::optional<std::string_view> SqlEstacao(std::string_view nome);
// The names of every query with a file, in name order.
std::vector<std::string_view> NomesSqlEstacao();

}  // namespace shipping
