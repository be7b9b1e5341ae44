# cmake -DDIR=<folder> -DOUT=<file.cpp> -P EmbedSql.cmake
#
# Writes the table of shipping::SqlEstacao: one entry per DIR/*.sql, named
# after the file without its extension, holding the file's text as it is.
# OUT is rewritten only when its content changes, so an unchanged query
# set compiles nothing again.
file(GLOB _files ${DIR}/*.sql)
list(SORT _files)
set(_body "")
foreach(_f ${_files})
  get_filename_component(_name ${_f} NAME_WE)
  file(READ ${_f} _text)
  string(FIND "${_text}" ")morvo_sql\"" _clash)
  if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "${_f} holds the embedding's delimiter")
  endif()
  string(APPEND _body "    {\"${_name}\", R\"morvo_sql(${_text})morvo_sql\"},\n")
endforeach()
set(_out "// Made by cmake/EmbedSql.cmake from shipping/sql/*.sql; do not edit.
#include \"shipping/SqlEstacao.h\"

#include <algorithm>
#include <iterator>

namespace shipping {
namespace {
struct Entrada {
  std::string_view nome;
  std::string_view texto;
};
constexpr Entrada kTextos[] = {
    {\"\", \"\"},
${_body}};
}  // namespace

std::optional<std::string_view> SqlEstacao(std::string_view nome) {
  for (const Entrada& e : kTextos)
    if (!e.nome.empty() && e.nome == nome) return e.texto;
  return std::nullopt;
}

std::vector<std::string_view> NomesSqlEstacao() {
  std::vector<std::string_view> nomes;
  for (const Entrada& e : kTextos)
    if (!e.nome.empty()) nomes.push_back(e.nome);
  return nomes;
}

}  // namespace shipping
")
file(WRITE ${OUT}.tmp "${_out}")
configure_file(${OUT}.tmp ${OUT} COPYONLY)
file(REMOVE ${OUT}.tmp)
