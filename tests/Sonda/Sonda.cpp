// A plug-in made only for the end-to-end tests: the same load block, LibExit
// and boundary as the shipping ones (plugins/plugin_protocol.h), with entry
// points that show the library's state in a message, change it, end with the
// silent abort or fail.
#include "core/U_DataModule_Library.h"
#include "forms/base/U_PesquisaGlobalXE.h"
#include "host/plugin_api.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "plugins/plugin_protocol.h"

const char* plugin::LibraryName() { return "Sonda"; }
core::SharedWindow plugin::FourthLookupWindow() { return core::SharedWindowOf(F_PesquisaGlobalXE); }

MORVO_EXPORT void DBSync(void* /*unused*/, PGconn* host_handle, void* /*unused*/) {
  plugin::Run("DBSync", [&] { core::DBSync(host_handle); });
}

// "idioma 2; sessão ligada; 3 parâmetros; pesquisa fechada; data dd/mm/yyyy"
MORVO_EXPORT void Ex_Sonda_Estado(void* /*unused*/, int /*modal*/) {
  plugin::Run("Ex_Sonda_Estado", [] {
    const data::Database& db = DataModule_Library->Database1;
    const std::string estado =
        "idioma " + std::to_string(DataModule_Library->siLangDispatcher_Main->ActiveLanguage()) + "; sessão " +
        (db.Connected() ? "ligada" : "desligada") + "; " + std::to_string(db.Params().Count()) +
        " parâmetros; pesquisa " + (F_PesquisaGlobal5->Query.Active() ? "aberta" : "fechada") + "; data " +
        rtl::DefaultFormatSettings().short_date_format;
    ui::MessageDlg(estado, ui::MsgDlgType::Information, ui::mbOK);
  });
}

// The names of what the application object owns, in the order made.
MORVO_EXPORT void Ex_Sonda_Janelas(void* /*unused*/, int /*modal*/) {
  plugin::Run("Ex_Sonda_Janelas", [] {
    std::string nomes;
    for (ui::Component* c : core::App().OwnedComponents()) nomes += (nomes.empty() ? "" : ", ") + c->Name();
    ui::MessageDlg(nomes, ui::MsgDlgType::Information, ui::mbOK);
  });
}

// Leaves what a first use could leave behind: a lookup's query open, another
// language, another date format.
MORVO_EXPORT void Ex_Sonda_Muda(void* /*unused*/, int /*modal*/) {
  plugin::Run("Ex_Sonda_Muda", [] {
    F_PesquisaGlobal5->Query.SetDatabase(&DataModule_Library->Database1);
    F_PesquisaGlobal5->Query.SQL().SetText("select 1 from dual");
    F_PesquisaGlobal5->Query.Open();
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
    rtl::DefaultFormatSettings().short_date_format = "yyyy-mm-dd";
  });
}

MORVO_EXPORT void Ex_Sonda_Aborta(void* /*unused*/, int /*modal*/) {
  plugin::Run("Ex_Sonda_Aborta", [] { rtl::Abort(); });
}

MORVO_EXPORT void Ex_Sonda_Falha(void* /*unused*/, int /*modal*/) {
  plugin::Run("Ex_Sonda_Falha", [] { throw rtl::Exception("A sonda falhou."); });
}

MORVO_EXPORT void LibExit() { plugin::Exit(); }
