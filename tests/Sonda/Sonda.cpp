// A plug-in made only for the end-to-end tests: the same load block, LibExit
// and boundary as the shipping ones (plugins/plugin_protocol.h), with entry
// points that show the library's state in a message, change it, end with the
// silent abort or fail.
#include "core/U_DataModule_Library.h"
#include "forms/base/U_PesquisaGlobalXE.h"
#include "host/plugin_api.h"
#include "host/print_request.h"
#include "platform/net/soap_registry.h"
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

// Each contract unit's number of registration calls in the library's
// registries, in load order: "WSIntegracaoRavex 64; WSIntegracaoSafeTrace 3; ...".
MORVO_EXPORT void Ex_Sonda_Contratos(void* /*unused*/, int /*modal*/) {
  plugin::Run("Ex_Sonda_Contratos", [] {
    std::vector<std::pair<std::string, int>> unidades;
    for (const net::SoapJournalRow& row : net::Registries().JournalRows()) {
      if (row.unit.empty()) continue;
      if (unidades.empty() || unidades.back().first != row.unit) unidades.emplace_back(row.unit, 0);
      ++unidades.back().second;
    }
    std::string texto;
    for (const auto& [unidade, chamadas] : unidades)
      texto += (texto.empty() ? "" : "; ") + unidade + " " + std::to_string(chamadas);
    ui::MessageDlg(texto, ui::MsgDlgType::Information, ui::mbOK);
  });
}

MORVO_EXPORT void Ex_Sonda_Aborta(void* /*unused*/, int /*modal*/) {
  plugin::Run("Ex_Sonda_Aborta", [] { rtl::Abort(); });
}

MORVO_EXPORT void Ex_Sonda_Falha(void* /*unused*/, int /*modal*/) {
  plugin::Run("Ex_Sonda_Falha", [] { throw rtl::Exception("A sonda falhou."); });
}

// A printing entry point of the stand-alone window: writes Edit2's text into
// batch 1 on the host's session, as a layout stamps its batches, then ends
// with the message and the silent abort (Edit2 "ABORTA"), fails ("FALHA") or
// prints "SONDA " and the text at line 1, column 1 of RDprint1.
MORVO_EXPORT void ex_impressao_guia_transito_avulso_plumette(TF_CertificadoInspecaoAvulsa** janela) {
  plugin::Run("ex_impressao_guia_transito_avulso_plumette", [&] {
    const std::string texto = (*janela)->Edit2().Text();
    data::Query q(DataModule_Library->Database1);
    q.SQL().SetText("UPDATE MORVO_PCP.LOTE_ENTRADA SET NUMERO_CAIXA = :TEXTO WHERE ID_LOTE_ENTRADA = 1");
    q.ParamByName("TEXTO").SetAsString(texto);
    q.ExecSQL();
    if (texto == "ABORTA") {
      ui::MessageDlg("Não há produtos para imprimir!", ui::MsgDlgType::Error, ui::mbOK);
      rtl::Abort();
    }
    if (texto == "FALHA") throw rtl::Exception("A sonda falhou ao imprimir.");
    (*janela)->RDprint1().ImpF(1, 1, ("SONDA " + texto).c_str(), 64, host::kCorNenhuma);
  });
}

MORVO_EXPORT void LibExit() { plugin::Exit(); }
