// The library's side of the host protocol, the same in both plug-ins: taking
// over the host's session (DBSync) and opening the window of a window entry
// point with the clock check (ExibeFormulario). Everything runs on the
// host's user-interface thread, in the current library (core/library.h).
#pragma once

#include "core/library.h"
#include "platform/ui/component.h"
#include "platform/ui/form.h"

typedef struct pg_conn PGconn;

namespace core {

// Takes over the host's session: F_Erro becomes the handler of unhandled
// exceptions; Database1 closes, works on `host_handle` (attached, so no
// after-connect work), reads and deletes the session rows the host left
// (LeParametrosSessao), takes their lines as its whole parameter list, and
// the language dispatcher switches to "LANGUAGE" (1 when missing or not a
// number). May be called again; each call repeats every step. Errors (a null
// handle, a failing query) go to the caller.
void DBSync(PGconn* host_handle);

// Shows a freshly made window. The server's and the local clock (the
// library's default clock) are read first, whatever `modal` says. Not modal:
// shows it and returns; it stays with the application object. Modal: when
// the clocks differ by more than three hours (exactly three passes) the
// warning "Data/hora do servidor é muito diferente do computador local."
// shows instead of the window; either way the window is freed before the
// call returns, also when showing it fails.
void ExibeFormulario(ui::Form* window, bool modal);

// A window entry point: makes T through the application object into its
// global and shows it with ExibeFormulario. A freed window clears the global.
template <class T>
void AbreJanela(ui::Ref<T>& global, bool modal) {
  global = ui::Create<T>(&App());
  ExibeFormulario(global.get(), modal);
}

}  // namespace core
