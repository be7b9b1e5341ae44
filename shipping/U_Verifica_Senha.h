// TF_Verifica_Senha: a supervisor releases an operation at the shipping
// station or in the load-list window by name and password; afterwards the
// caller asks Usuario_Liberado whether that supervisor holds the right the
// operation needs. The caller creates it into F_Verifica_Senha, sets
// encerra_item when it releases the closing of an order item, shows it
// modally, reads Conectou and releases it.
//
// Enter in Usuario goes to Senha, Enter in Senha is OK, Esc in either is
// Cancela; the base's Enter-as-Tab is off, since these keys do its work.
#pragma once

#include <string_view>

#include "platform/data/query.h"
#include "shipping/C_DialogoSenha.h"

class TF_Verifica_Senha : public TDialogoSenha {
 public:
  explicit TF_Verifica_Senha(ui::Component* owner);
  ~TF_Verifica_Senha() override;
  std::string_view ClassName() const override { return "TF_Verifica_Senha"; }

  data::Query Query1;  // one row of DUAL on "Data_Base"

  bool encerra_item = false;  // the right asked is closing an order item

  virtual void FormCreate(ui::Component* sender);  // encerra_item := false
  // Usuario := the shared session's user; Conectou false.
  virtual void FormShow(ui::Component* sender);
  virtual void UsuarioKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  virtual void SenhaKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  // The check; accepted, the dialog closes.
  void B_OKClick(ui::Component* sender) override;
  void BitBtn2Click(ui::Component* sender);  // closes; bound to nothing

  // Whether the employee whose USERNAME is the text of Usuario holds
  // ENCERRAR_ITEM_EXPEDICAO (with encerra_item) or LIBERAR_EXPEDICAO: false
  // without an employee row or with a null. A failing query throws.
  bool Usuario_Liberado();
};

extern ui::Ref<TF_Verifica_Senha> F_Verifica_Senha;
