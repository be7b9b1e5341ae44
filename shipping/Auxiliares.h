// Small helpers that several shipping files use alike. A file takes what it
// needs with `using shipping::auxiliar::Name;` in its anonymous namespace, so
// that the folder's files, compiled a few to a unit, define each only once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/library.h"
#include "devices/ConsultaEstacao.h"
#include "platform/data/dataset.h"
#include "platform/data/query.h"
#include "platform/rtl/format.h"
#include "platform/ui/component.h"
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "shipping/SqlEstacao.h"

namespace shipping::auxiliar {

// A query of its own on the shared session's database.
using ConsultaNaBase = devices::ConsultaEstacao;

// The query on the shared session's database.
inline void NaBase(data::Query& q) { q.SetDatabaseName(core::kDataBase); }

// The station's query `nome` (shipping/sql), on the shared session's database.
inline std::unique_ptr<data::Query> ConsultaSql(std::string_view nome) {
  auto q = std::make_unique<data::Query>(core::Databases());
  q->SetDatabaseName(core::kDataBase);
  q->SQL().SetText(std::string(*shipping::SqlEstacao(nome)));
  return q;
}

// The character of a settings code; none for 0.
inline std::string Caractere(int codigo) { return codigo == 0 ? "" : std::string(1, static_cast<char>(codigo)); }

// A number as the text of a message.
inline std::string TextoDoNumero(double v) { return rtl::FloatToStr(v); }

// A field's number, 0 when null.
inline double NumeroOuZero(const data::Field& f) { return f.IsNull() ? 0 : f.AsFloat(); }

// The column `nome` of the current row; none when there is no row, no such
// column or it is null.
inline const data::Field* CampoPreenchido(const data::DataSet& d, std::string_view nome) {
  if (!d.Active() || d.IsEmpty()) return nullptr;
  const data::Field* f = d.FindField(nome);
  return f && !f->IsNull() ? f : nullptr;
}

// Frees a dialog made into its global and clears the global.
template <class T>
void Solta(ui::Ref<T>& janela) {
  if (T* f = janela.get()) ui::Component::Free(f);
  janela = nullptr;
}

// A caption on `pai` at (left, top).
inline ui::Label* Rotulo(ui::Form* f, std::string_view nome, ui::WinControl* pai, std::string_view texto, int left,
                         int top) {
  auto* l = ui::New<ui::Label>(f, nome, pai);
  l->Caption = std::string(texto);
  l->Left = left;
  l->Top = top;
  return l;
}

}  // namespace shipping::auxiliar
