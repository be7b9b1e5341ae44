// TF_Login: the password dialog. It verifies the password of a database
// user by opening a short check session under that user with that password:
// the password is never compared here, only accepted or refused by the
// server. The check session enables no role, runs nothing and is closed as
// soon as the check is over.
//
// Callers create the dialog owned by their window into F_Login, usually
// disable Edit1 (so only the current user's password can be given), show it
// modally, read MrResult, conectou or the reception list window's
// vLoginConectou, and release it. Needs the loaded library and its data
// module: the check session copies Database1's parameter lines.
//
// User-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/C_Login.h"
#include "platform/data/database.h"
#include "platform/data/query.h"

class TF_Login : public TCF_Login {
  // Before Database_Login, which registers there: the check session stays
  // out of the library's database names.
  data::DatabaseRegistry registry_;

 public:
  // The outcomes in MrResult.
  static constexpr int kNaoDecidido = 0;
  static constexpr int kAceito = 6;
  static constexpr int kRecusado = 7;
  static constexpr int kCancelado = 2;

  explicit TF_Login(ui::Component* owner);
  ~TF_Login() override;
  std::string_view ClassName() const override { return "TF_Login"; }

  data::Database Database_Login;  // the check session only
  data::Query Q_ServerName;       // "select * from dual" on "Data_Base"

  bool conectou = false;     // the last check succeeded
  std::string current_user;  // the user that passed; "" after a refusal
  int codigo_user = 0;       // that user's id on the server; 0 when unknown
  int MrResult = kNaoDecidido;

  void FormShow(ui::Component* sender);
  // Edit1 := the session's user; the focus goes to Edit2.
  void FormActivate(ui::Component* sender);
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  // Accepted: MrResult 6, the user's id read on the shared session, the
  // dialog closes. Refused (wrong user or password, locked account, server
  // out of reach, all alike): MrResult 7, the message "Senha e usuário não
  // combinam !", the dialog stays open with the focus on Edit2.
  void B_OkClick(ui::Component* sender) override;
  // MrResult 2, the dialog closes.
  void B_CancelClick(ui::Component* sender) override;

  // Whether the employee whose USERNAME is the text of Edit1 of the dialog
  // held in F_Login (not of this object) may release shipping / may take a
  // client's return of a load list. False without an employee row and
  // without a dialog in F_Login; a failing query throws.
  bool Usuario_Liberado();
  bool permiteClienteDevRomaneio();

 private:
  bool Permissao(std::string_view coluna);
  void MarcaRecepcao(bool conectou_recepcao);
};

extern ui::Ref<TF_Login> F_Login;

// Where the reception list window F_Recepcao_Produto keeps vLoginConectou;
// null while that window does not exist. The reception sets it: the core
// cannot see that window's class.
extern std::function<bool*()> LoginConectouRecepcao;
