// Small helpers and texts that several reception files use alike. A file takes
// what it needs with `using reception::auxiliar::Name;` in its anonymous
// namespace, so that the folder's files, compiled a few to a unit, define
// each only once.
#pragma once

#include <string>
#include <string_view>

#include "core/library.h"
#include "platform/data/data_source.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"
#include "platform/ui/control.h"
#include "platform/ui/dialogs.h"

namespace reception::auxiliar {

inline constexpr const char* kAdvertencia = ".:: Advertência ::.";
inline constexpr const char* kArquivoPortaImpressora = ".\\PORTIMPRESSORA.INI";
inline constexpr const char* kNenhum = "< Nenhum >";
inline constexpr const char* kSemPermissao = "Usuário sem permissão para esta Operação! ";

// Puts a control of a window built in code at its place; a width or height
// of 0 keeps the control's own.
inline void Caixa(ui::Control* c, int left, int top, int width = 0, int height = 0) {
  c->Left = left;
  c->Top = top;
  if (width) c->Width = width;
  if (height) c->Height = height;
}

// The character of a settings code; none for 0.
inline std::string Caractere(int codigo) {
  return codigo == 0 ? std::string() : std::string(1, static_cast<char>(codigo));
}

// Shows the message and abandons the event.
[[noreturn]] inline void Recusa(std::string_view texto, ui::MsgDlgType tipo = ui::MsgDlgType::Error) {
  ui::MessageDlg(texto, tipo, ui::mbOK);
  rtl::Abort();
}

// A code held as a number, as text without decimals.
inline std::string Codigo(double codigo) { return rtl::FormatFloat("0", codigo); }

inline void Foca(ui::WinControl* c) {
  if (c->CanFocus()) c->SetFocus();
}

inline data::Database& Sessao() { return core::Databases().Get(core::kDataBase); }

// A query's whole text, on the shared session's database.
inline void Sql(data::Query& q, std::string_view sql) {
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Clear();
  q.SQL().Add(std::string(sql));
}

// A whole number for a statement's text; "0" when null.
inline std::string Numero(const rtl::Variant& v) {
  return v.IsNull() ? std::string("0") : std::to_string(static_cast<long long>(v.AsDouble()));
}

// A data-aware control of the window, bound to `campo` of `fonte`.
template <class T>
T* CampoDeDados(ui::Component* dono, std::string_view nome, ui::WinControl* pai, data::DataSource* fonte,
         std::string_view campo) {
  auto* c = ui::New<T>(dono, nome, pai);
  c->SetDataSource(fonte);
  c->SetDataField(std::string(campo));
  return c;
}

}  // namespace reception::auxiliar
