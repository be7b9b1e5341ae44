// The bare-statement floor: one statement in the session's own dialect,
// translated as the session does and sent alone with libpq, its values as text.
#pragma once

#include <libpq-fe.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/oracle_translate.h"
#include "platform/rtl/text.h"

namespace bench {

// A parameter's type as the session binds it; nullptr leaves them all to the
// server.
using TipoDoParametro = Oid (*)(const std::string &nome);

// Values are looked up by the parameter's name, or by its upper case when
// `qualquer_caixa` (the statements then may spell names in either case).
inline void EnviaTraduzida(PGconn *conn, std::string_view oracle, const std::map<std::string, std::string> &valores,
                           TipoDoParametro tipo = nullptr, bool qualquer_caixa = false) {
  const db::TranslatedSql &t = db::TranslateOracle(oracle);
  std::vector<const char *> v;
  std::vector<Oid> tipos;
  for (const std::string &p : t.params) {
    auto it = valores.find(qualquer_caixa ? rtl::UpperCase(p) : p);
    v.push_back(it == valores.end() ? nullptr : it->second.c_str());
    if (tipo) tipos.push_back(tipo(p));
  }
  PGresult *r = PQexecParams(conn, t.text.c_str(), static_cast<int>(v.size()), tipo ? tipos.data() : nullptr, v.data(),
                             nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
    std::fprintf(stderr, "floor: %s %s\n", PQresultErrorMessage(r), t.text.c_str());
  PQclear(r);
}

}  // namespace bench
