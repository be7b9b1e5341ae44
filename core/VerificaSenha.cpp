/*
 * Answers two yes-or-no questions for password dialogs: whether the server opens a session for a
 * typed user and password, and whether a FUNCIONARIO column holds 1 for a user. The two functions
 * share no state; the first works on the caller's database, the second on a query of its own.
 */
#include "core/VerificaSenha.h"

#include <exception>
#include <string>

#include "core/U_DataModule_Library.h"
#include "core/library.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/rtl/exceptions.h"

bool VerificaSenha(data::Database& verificacao, std::string_view usuario, std::string_view senha) {
  // Thrown outside the try, so a missing library is not taken for a refused password.
  if (!DataModule_Library) throw rtl::Exception("The library is not loaded");
  const data::StringList& compartilhados = DataModule_Library->Database1.Params();
  try {
    verificacao.Close();
    verificacao.Params().Assign(compartilhados);
    verificacao.Params().SetValue("SERVER NAME", compartilhados.Value("SERVER NAME"));
    verificacao.Params().SetValue("USER NAME", std::string(usuario));
    verificacao.Params().SetValue("PASSWORD", std::string(senha));
    verificacao.Open();
  } catch (const std::exception&) {
    // Refused or out of reach: the answer is whether the session is open.
  }
  const bool aceito = verificacao.Connected();
  // Nothing uses the check session afterwards; neither it nor the typed
  // password outlives the check.
  verificacao.Close();
  verificacao.Params().SetValue("PASSWORD", "");
  return aceito;
}

bool FuncionarioPermite(std::string_view coluna, std::string_view usuario, std::string_view marca) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  std::string texto = "SELECT " + std::string(coluna) + " FROM MORVO_RH.FUNCIONARIO WHERE USERNAME = :USUARIO";
  if (!marca.empty()) texto += " " + std::string(marca);
  q.SQL().SetText(texto);
  q.ParamByName("USUARIO").SetAsString(std::string(usuario));
  q.Open();
  // IsEmpty comes first so that the field is read only when there is a row.
  const bool permite = !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() == 1;
  q.Close();
  return permite;
}
