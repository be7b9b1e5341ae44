// What the files of the label job share and nobody else needs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/query.h"

namespace etiqueta_interno {

// Ends the job after a step showed its own message.
struct FimDoTrabalho {};

// A query of the job on its session, its text tagged as the job's.
std::unique_ptr<data::Query> Consulta(const std::string& database, std::string_view sql);

// Binds `v` to the param `nome` as `tipo` (a number or a date-time, converted
// to it), or as null when `v` is null or empty.
void Vincular(data::Query& q, const std::string& nome, data::FieldType tipo, const rtl::Variant& v);

}  // namespace etiqueta_interno
