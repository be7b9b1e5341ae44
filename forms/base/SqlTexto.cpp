/*
 * Rewrites the condition and order parts of a query's text by locating marker lines, and splits a
 * text at them. Both rewrites change the list in place inside a BeginUpdate/EndUpdate pair; the
 * split only reads it and returns copies. A title click goes from OrdenaConsulta to
 * OrdenaPorCampo, which hands the line work to Reescreve, and the query is then reopened. Each
 * rewrite puts its marker back ahead of the new lines, so the next one finds its place again.
 */
#include "forms/base/SqlTexto.h"

#include "forms/base/Bases5.h"
#include "platform/data/query.h"
#include "platform/ui/db_row_source.h"
#include "platform/ui/grid.h"

int UltimaLinhaCom(const data::StringList& sql, std::string_view marcador, bool ignora_primeira_linha) {
  const int primeira = ignora_primeira_linha ? 1 : 0;
  for (int i = sql.Count() - 1; i >= primeira; --i)
    if (sql[i].find(marcador) != std::string::npos) return i;
  return -1;
}

std::string CampoEntreAspas(std::string_view campo) {
  std::string s = "\"";
  for (char c : campo) {
    if (c == '"') s += '"';
    s += c;
  }
  s += '"';
  return s;
}

namespace {

void Reescreve(data::StringList& sql, std::string_view campo, const OrdemTitulo& opcoes) {
  if (opcoes.subconsulta) {
    const std::string texto = sql.Text();
    // This form looks for the first ORDER BY marker, the line search below for the last. The text
    // ends in a line break, so the wrapping ") X" lands on a line of its own.
    const size_t marca = texto.find(kClausulaOrderBy);
    sql.SetText(marca != std::string::npos ? texto.substr(0, marca) : "SELECT * FROM (" + texto + ") X");
  }
  // The list window asks about the whole text, before anything is dropped.
  const bool tinha_where = sql.Text().find(kClausulaWhere) != std::string::npos;
  // After the subquery form no marker is left in the text, so -1 skips the deletion.
  const int marca = opcoes.subconsulta ? -1 : UltimaLinhaCom(sql, kClausulaOrderBy, opcoes.ignora_primeira_linha);
  if (marca >= 0)
    while (sql.Count() > marca) sql.Delete(sql.Count() - 1);
  bool poe_where = false;
  switch (opcoes.marca_where) {
    case MarcaWhere::SemOrderBy: poe_where = marca < 0; break;
    case MarcaWhere::SemWhere: poe_where = !tinha_where; break;
    case MarcaWhere::Nunca: break;
  }
  if (poe_where) sql.Add(std::string(kClausulaWhere));
  sql.Add(std::string(kClausulaOrderBy));
  std::string ordem = "ORDER BY " + CampoEntreAspas(campo);
  if (!opcoes.direcao.empty()) ordem += " " + std::string(opcoes.direcao);
  sql.Add(std::move(ordem));
}

}  // namespace

std::string_view DirecaoAlternada(const data::StringList& sql, std::string_view campo) {
  const std::string ascendente = "ORDER BY " + CampoEntreAspas(campo) + " " + std::string(kAscendenteMarcado);
  return sql.Text().find(ascendente) != std::string::npos ? kDescendenteMarcado : kAscendenteMarcado;
}

void OrdenaPorCampo(data::StringList& sql, std::string_view campo, const OrdemTitulo& opcoes) {
  sql.BeginUpdate();
  try {
    Reescreve(sql, campo, opcoes);
  } catch (...) {
    // BeginUpdate needs its EndUpdate on an error too, or the list would stay in its updating
    // state.
    sql.EndUpdate();
    throw;
  }
  sql.EndUpdate();
}

void OrdenaConsulta(data::Query& query, std::string_view campo, const OrdemTitulo& opcoes) {
  Ampulheta ampulheta;
  OrdenaPorCampo(query.SQL(), campo, opcoes);
  // Changing the text closed the query; closing again also covers a text
  // that came out as it was.
  query.Close();
  query.Open();
}

void TrocaCondicao(data::StringList& sql, std::string_view condicao) {
  sql.BeginUpdate();
  try {
    int where = UltimaLinhaCom(sql, kClausulaWhere, false);
    const int order = UltimaLinhaCom(sql, kClausulaOrderBy, false);
    if (where >= 0) {
      const int fim = order > where ? order : sql.Count();
      for (int i = fim - 1; i >= where; --i) sql.Delete(i);
    } else {
      where = order >= 0 ? order : sql.Count();
    }
    sql.Insert(where, std::string(kClausulaWhere));
    sql.Insert(where + 1, std::string(condicao));
  } catch (...) {
    sql.EndUpdate();
    throw;
  }
  sql.EndUpdate();
}

PartesFiltro SeparaCondicao(const data::StringList& sql) {
  PartesFiltro p;
  p.corpo = sql.Lines();
  const int where = UltimaLinhaCom(sql, kClausulaWhere, true);
  const int order = UltimaLinhaCom(sql, kClausulaOrderBy, true);
  if (order >= 0) {
    p.cauda.assign(p.corpo.begin() + order, p.corpo.end());
    p.corpo.resize(static_cast<size_t>(order));
  }
  // A WHERE marker below the ORDER BY marker already went with the tail: with ORDER BY at 1 and
  // WHERE at 2 the body has one line and is not cut again.
  if (where >= 0 && where < static_cast<int>(p.corpo.size())) p.corpo.resize(static_cast<size_t>(where));
  return p;
}

data::Query* ConsultaDaGrade(const ui::DataGrid& grade) {
  auto* linhas = dynamic_cast<ui::DataSetRowSource*>(grade.Source());
  return linhas ? dynamic_cast<data::Query*>(linhas->GetDataSet()) : nullptr;
}
