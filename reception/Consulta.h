// A one-statement query of the reception windows on the shared session.
#pragma once

#include <string>
#include <string_view>

#include "core/library.h"
#include "platform/data/query.h"

namespace reception {

struct Consulta : data::Query {
  explicit Consulta(std::string_view sql) : data::Query(core::Databases()) {
    SetDatabaseName(core::kDataBase);
    SQL().Add(std::string(sql));
  }
};

}  // namespace reception
