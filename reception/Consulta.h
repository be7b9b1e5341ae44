// A one-statement query of the reception windows on the shared session.
#pragma once

#include <string>
#include <string_view>

#include "core/library.h"
#include "platform/data/query.h"
#include "platform/rtl/datetime.h"

namespace reception {

// The text is complete once the object exists, so a caller only binds parameters and then calls
// Open for rows or ExecSQL for a statement.
struct Consulta : data::Query {
  explicit Consulta(std::string_view sql) : data::Query(core::Databases()) {
    SetDatabaseName(core::kDataBase);
    SQL().Add(std::string(sql));
  }
};

// Typed parameters that are null when `nulo`.
inline void Numero(data::Query& q, const char* nome, double valor, bool nulo = false) {
  data::Param& p = q.ParamByName(nome);
  // The type is set before the branch because Clear gives the parameter no value from which a type
  // could follow.
  p.SetDataType(data::FieldType::Float);
  if (nulo)
    p.Clear();
  else
    p.SetAsFloat(valor);
}

// An empty `valor` is bound as a text; only `nulo` makes it null.
inline void Texto(data::Query& q, const char* nome, const std::string& valor, bool nulo = false) {
  data::Param& p = q.ParamByName(nome);
  p.SetDataType(data::FieldType::String);
  if (nulo)
    p.Clear();
  else
    p.SetAsString(valor);
}

inline void Data(data::Query& q, const char* nome, rtl::DateTime valor, bool nulo = false) {
  data::Param& p = q.ParamByName(nome);
  p.SetDataType(data::FieldType::DateTime);
  // With `nulo` the date handed in is ignored.
  if (nulo)
    p.Clear();
  else
    p.SetAsDateTime(valor);
}

}  // namespace reception
