/*
 * Sets up the library's database component, language dispatcher and grid localizer, and prepares a
 * session when Database1 connects. The role is turned on first, then the language settings, then
 * the company, each through a short-lived query; an exception in one step skips the rest.
 */
#include "core/U_DataModule_Library.h"

#include <unistd.h>

#include <filesystem>

#include "core/library.h"
#include "core/settings.h"
#include "platform/data/query.h"
#include "platform/rtl/format.h"

ui::Ref<TDataModule_Library> DataModule_Library;

std::string PastaExecutavel() {
  std::error_code ec;
  // On Linux this link names the running program's file. The error_code form reports a failure
  // without throwing, which becomes "".
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return exe.parent_path().string();
}

TDataModule_Library::TDataModule_Library(ui::Component* owner)
    : ui::DataModule(owner), Database1(core::Databases()) {
  SetName("DataModule_Library");
  siLangDispatcher_Main = ui::New<ui::LanguageDispatcher>(this, "siLangDispatcher_Main");
  siLangDispatcher_Main->SetLanguages({"Portuguese", "Spanish", "English"});
  Database1.SetName("Database1");
  Database1.SetDatabaseName(core::kDataBase);
  Database1.SetDriverName("ORACLE");
  Database1.SetSessionName("Default");
  Database1.LoginPrompt = false;
  Database1.AfterConnect = [this](data::Database& sender) { Database1AfterConnect(sender); };
  cxLocalizer = ui::New<ui::GridLocalizer>(this, "cxLocalizer");
  OnCreate = [this](ui::Component* sender) { DataModuleCreate(sender); };
}

TDataModule_Library::~TDataModule_Library() = default;

void TDataModule_Library::DataModuleCreate(ui::Component* /*sender*/) { CarregaLocalizador(PastaExecutavel()); }

void TDataModule_Library::CarregaLocalizador(const std::string& folder) {
  const std::string path = folder + "/traducaodevexpress.ini";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;  // the grid pack keeps its own texts
  cxLocalizer->LoadFromFile(path);
  cxLocalizer->SetLanguageIndex(1);
  cxLocalizer->SetActive(true);
}

void AtivaPapelMorvo(data::Database& sessao) {
  data::Query q(sessao);
  // Runs on the connection passed in, not one looked up by database name.
  q.SQL().Add("SET ROLE MORVO_USER IDENTIFIED BY " + core::RolePassword());
  q.ExecSQL();
  // The statement text contains the password, so it is emptied once executed.
  q.SQL().Clear();
}

void TDataModule_Library::Database1AfterConnect(data::Database& sender) {
  AtivaPapelMorvo(sender);
  {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add("BEGIN MORVO.SET_NLS_PARAMETERS; END;");
    q.ExecSQL();
  }
  // Text that is not a number selects company 1.
  SetEmpresa(rtl::StrToFloatDef(sender.Params().Value("DEFAULT COMPANY"), 1));
}

void TDataModule_Library::SetEmpresa(double empresa) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("BEGIN MORVO.PKG_MORVO.SET_EMPRESA(:empresa); END;");
  // Bound as a number, so the session's decimal separator plays no part.
  q.ParamByName("empresa").SetAsFloat(empresa);
  q.ExecSQL();
}
