// A query of the station's device routines on the shared session's database.
#pragma once

#include "core/library.h"
#include "platform/data/query.h"

namespace devices {

struct ConsultaEstacao : data::Query {
  ConsultaEstacao() : data::Query(core::Databases()) { SetDatabaseName(core::kDataBase); }
};

}  // namespace devices
