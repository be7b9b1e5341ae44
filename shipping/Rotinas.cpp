/*
 * Two independent helpers: one picks a value by comparing two variants and turns a failed
 * comparison into Null, the other lets the event loop run before it reads a socket's state.
 */
#include "shipping/Rotinas.h"

#include <exception>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/client_socket.h"
#include "platform/ui/dialogs.h"

rtl::Variant IIF(const rtl::Variant& A, const rtl::Variant& B, const rtl::Variant& IfEqual,
                 const rtl::Variant& IfDifferent) {
  try {
    return rtl::VarEquals(A, B) ? IfEqual : IfDifferent;
  } catch (const std::exception&) {
    return rtl::Variant::Null();
  }
}

bool VerificarConexaoBalanca(ui::ClientSocket& socket) {
  ui::Application& app = ui::Application::Current();
  for (int i = 0; i < 2; ++i) {
    app.RunFor(300);
    app.ProcessMessages();
  }
  // Read once, after both rounds, so an early connection does not shorten the 600 ms wait.
  if (socket.Active()) return true;
  ui::MessageBox(
      "Porta de Comunicação parametrizada \"" + socket.Host.Get() + ":" + std::to_string(socket.Port.Get()) +
          "\" não existe ou está indisponível.",
      ".:: Advertência ::.", ui::MB_ICONWARNING | ui::MB_OK);
  return false;
}
