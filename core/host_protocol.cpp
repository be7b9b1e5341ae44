#include "core/host_protocol.h"

#include <algorithm>

#include "core/U_DataModule_Library.h"
#include "core/U_Erro.h"
#include "core/U_Morvo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"

namespace core {

void DBSync(PGconn* host_handle) {
  if (!host_handle) throw rtl::EDatabaseError("DBSync: the host gave no database handle");
  ui::Application& app = App();
  // The headless window layer has no window handle to make for the application.
  app.OnException = [](ui::Component* sender, const std::exception& e) {
    if (F_Erro)
      F_Erro->Translate(sender, e);
    else
      App().ShowException(e);
  };
  data::Database& db = DataModule_Library->Database1;
  db.CloseDataSets();
  db.Close();
  db.SetHandle(host_handle);
  const std::string parametros = LeParametrosSessao();
  // The parameter lines cannot change while a handle is attached.
  db.SetHandle(nullptr);
  db.Params().SetText(parametros);
  db.SetHandle(host_handle);
  const int64_t idioma = rtl::StrToIntDef(rtl::Trim(db.Params().Value("LANGUAGE")), 1);
  // A number outside the dispatcher's languages selects the first, Portuguese.
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(static_cast<int>(std::clamp<int64_t>(idioma, 0, 1000)));
}

void ExibeFormulario(ui::Form* window, bool modal) {
  // Modal windows are freed however the call ends.
  ui::Owned<ui::Form> owned(modal ? window : nullptr);
  const rtl::DateTime servidor = DataHoraServidor();
  const rtl::DateTime local = rtl::Now();
  if (!modal) {
    window->Show();
    return;
  }
  const double kTresHoras = 0.125;
  if (servidor - kTresHoras > local || local > servidor + kTresHoras) {
    ui::MessageDlg("Data/hora do servidor é muito diferente do computador local.", ui::MsgDlgType::Warning,
                   ui::mbOK);
    return;
  }
  window->ShowModal();
}

}  // namespace core
