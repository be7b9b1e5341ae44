// SqlTexto: the rewrites that title clicks make in a screen query's SQL
// text. The text carries two marker lines: the search conditions stand
// between "/* Clausula WHERE */" and "/* Clausula ORDER BY */", the order
// after "/* Clausula ORDER BY */". A title click replaces only what follows
// the ORDER BY marker and leaves the conditions alone; a text without
// markers gets them appended at its end.
//
// The windows differ on when the WHERE marker is appended; those rules are
// the presets below (kOrdemConsulta, kOrdemLista, kOrdemPesquisa,
// kOrdemListaAntiga), chosen by each base window, never copies of this code.
//
// Markers are found as plain substrings of a line, in the case written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/string_list.h"

namespace data {
class Query;
}
namespace ui {
class DataGrid;
}

inline constexpr std::string_view kClausulaWhere = "/* Clausula WHERE */";
inline constexpr std::string_view kClausulaOrderBy = "/* Clausula ORDER BY */";

// The index of the last line that contains `marcador`; -1 when none. With
// ignora_primeira_linha a marker on line 0 counts as none (that line is the
// statement's own text).
int UltimaLinhaCom(const data::StringList& sql, std::string_view marcador, bool ignora_primeira_linha);

// When a title click appends the WHERE marker.
enum class MarcaWhere {
  SemOrderBy,  // when no ORDER BY marker was found (plain windows, record editors)
  SemWhere,    // when the whole text has no WHERE marker (list windows)
  Nunca,       // never (lookups: their text always carries both markers)
};

struct OrdemTitulo {
  MarcaWhere marca_where = MarcaWhere::SemOrderBy;
  // An ORDER BY marker on line 0 counts as none.
  bool ignora_primeira_linha = true;
  // "" for the plain ORDER BY line (ascending), else "ASC" or "DESC" after
  // the column.
  std::string_view direcao;
  // The older list window's form: the text is cut right at the first ORDER
  // BY marker (what stands before it on its line stays), and a text without
  // one becomes the subquery of "SELECT * FROM (" ... ") X".
  bool subconsulta = false;
};

inline constexpr OrdemTitulo kOrdemConsulta{MarcaWhere::SemOrderBy, true, ""};
inline constexpr OrdemTitulo kOrdemLista{MarcaWhere::SemWhere, true, ""};
inline constexpr OrdemTitulo kOrdemPesquisa{MarcaWhere::Nunca, false, ""};
inline constexpr OrdemTitulo kOrdemListaAntiga{MarcaWhere::Nunca, false, "", true};

// The older list window's directions, each with its marker comment.
inline constexpr std::string_view kAscendenteMarcado = "ASC /* ORDER ASC */";
inline constexpr std::string_view kDescendenteMarcado = "DESC /* ORDER DESC */";
// kDescendenteMarcado when the text is ordered by `campo` with
// kAscendenteMarcado (as OrdenaPorCampo writes it), else kAscendenteMarcado:
// a second click on one title turns its order round.
std::string_view DirecaoAlternada(const data::StringList& sql, std::string_view campo);

// `campo` as a quoted name: "CODIGO". A double quote inside the name is
// doubled, so the name can never end the quoted name early.
std::string CampoEntreAspas(std::string_view campo);

// Drops the ORDER BY marker line and every line after it (the last marker,
// as `opcoes` finds it), appends the WHERE marker when `opcoes` says so,
// then the ORDER BY marker and "ORDER BY " + the quoted field, with the
// direction when one is given. The list's change hooks run once.
void OrdenaPorCampo(data::StringList& sql, std::string_view campo, const OrdemTitulo& opcoes);

// A title click on a grid over `query`: the hourglass cursor, OrdenaPorCampo
// on the query's text (which closes it), the query opened again, and the
// normal cursor back, also when opening fails; the error then goes on with
// the query closed and its text changed.
void OrdenaConsulta(data::Query& query, std::string_view campo, const OrdemTitulo& opcoes);

// The word search of the lookups: the lines from the last WHERE marker up to,
// not including, the last ORDER BY marker (or to the end when no ORDER BY
// marker follows) give way to the WHERE marker again and `condicao`, so a
// new search replaces the one before. A text without a WHERE marker gets
// both before its ORDER BY marker, or at its end.
void TrocaCondicao(data::StringList& sql, std::string_view condicao);

// A filter's view of a text: `corpo` is everything above the conditions (the
// last WHERE marker and what follows it dropped), `cauda` the last ORDER BY
// marker and the lines after it. A marker on line 0 counts as none.
struct PartesFiltro {
  std::vector<std::string> corpo;
  std::vector<std::string> cauda;
};
PartesFiltro SeparaCondicao(const data::StringList& sql);

// The query behind a grid over a data source; null when the grid reads
// something else (then a title click leaves it alone).
data::Query* ConsultaDaGrade(const ui::DataGrid& grade);
