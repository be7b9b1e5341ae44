// The one way the password dialogs check a password: a short session of
// their own under the typed user, opened with the shared database's
// parameter lines. The server accepts or refuses the password; it is never
// compared here.
//
// User-interface thread only; needs the loaded library and its data module.
#pragma once

#include <string_view>

namespace data {
class Database;
}

// `verificacao` (the dialog's own database, in a registry of its own so no
// query of the system can name it) is closed, gets Database1's parameter
// lines with "SERVER NAME" (Database1's), "USER NAME" and "PASSWORD" set, and
// connects (it has no after-connect work: no role, nothing runs on it).
// Any failure of these steps (wrong password, unknown user, server out of
// reach) reads as refused. Afterwards the session is closed and the password
// is no longer kept in its parameters. True when the session opened.
bool VerificaSenha(data::Database& verificacao, std::string_view usuario, std::string_view senha);

// What the password dialogs' callers ask next: whether the employee
// (MORVO_RH.FUNCIONARIO) whose USERNAME is `usuario` (bound as USUARIO) has
// 1 in `coluna`, a column the program names, never a user's text; false
// without a row or with a null. `marca` goes into the text as the query's
// program mark. A failing query throws.
bool FuncionarioPermite(std::string_view coluna, std::string_view usuario, std::string_view marca = "");
