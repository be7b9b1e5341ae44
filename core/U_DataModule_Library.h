// The library's data module: the database component Database1 that every
// query of the library runs on (database name "Data_Base"), the language
// dispatcher every translated window is bound to, and the grid pack's
// localizer.
//
// Database1 holds no session at load. DBSync attaches the host's handle
// (attaching is not connecting: Database1AfterConnect does not run) and
// replaces its parameter lines with the host's; whenever Database1 opens a
// connection of its own from those lines, Database1AfterConnect sets the
// application role, the national-language settings and the company.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/database.h"
#include "platform/ui/form.h"
#include "platform/ui/translation.h"

class TDataModule_Library : public ui::DataModule {
 public:
  // Needs the current library (core/library.h): Database1 registers there.
  explicit TDataModule_Library(ui::Component* owner);
  ~TDataModule_Library() override;
  std::string_view ClassName() const override { return "TDataModule_Library"; }

  // Languages 1 "Portuguese", 2 "Spanish", 3 "English"; 1 until DBSync.
  ui::LanguageDispatcher* siLangDispatcher_Main;
  data::Database Database1;
  ui::GridLocalizer* cxLocalizer;

  // Loads the grid pack's texts from the host executable's folder.
  void DataModuleCreate(ui::Component* sender);
  // The role, the national-language settings and the company, on the new
  // connection; a failing statement fails the connection with its error.
  void Database1AfterConnect(data::Database& sender);
  // Makes `empresa` the session's current company.
  void SetEmpresa(double empresa);

  // The localizer's file in `folder`, when there is one: its second language
  // (the first when it has only one), active.
  void CarregaLocalizador(const std::string& folder);
};

// Made at load, freed by LibExit.
extern ui::Ref<TDataModule_Library> DataModule_Library;

// Turns on the application role MORVO_USER on the new connection `sessao`
// with the role's password from the settings (core/settings.h). The server
// checks the password; it never shows up in an error.
void AtivaPapelMorvo(data::Database& sessao);

// The folder of the running program's file (the host's executable), without
// a trailing '/'; "" when it cannot be told.
std::string PastaExecutavel();
