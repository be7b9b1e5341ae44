/*
 * Configures the shared record editor of TF_DetailGrid5 as its older variant. The constructor
 * hands the base a fixed set of switches and then puts its own hints, shortcut and menu texts over
 * the base's. The create and show handlers wrap those of the base, and deleting goes to the base
 * with fixed arguments.
 */
#include "shipping/C_DetailGrid2.h"

#include <exception>

#include "forms/base/Bases5.h"
#include "platform/ui/keys.h"

// Static, because its result is an argument of the base's constructor and is needed before this
// object's own members exist.
TF_DetailGrid5::Variante TF_DetailGrid2::Antigo() {
  Variante v;
  v.divisor = false;
  v.traducao = false;
  v.grava_termina_entrada = true;
  v.saida_so_de_campo = true;
  v.classe_exata = true;
  v.consulta_habilita = true;
  v.limite_salvos = 0;
  return v;
}

TF_DetailGrid2::TF_DetailGrid2(ui::Component* owner) : TF_DetailGrid5(owner, Antigo()) {
  SetName("F_DetailGrid2");
  B_Novo->Hint = "Grava e insere um novo registro";
  B_Grava->Hint = "Grava e fecha a tela";
  B_Sair->Hint = "Fechar a tela";
  Modifica1->ShortCut = ui::MakeShortCut(ui::VK_RETURN, ui::ssAlt);

  siLang_F_DetailGrid2 = ui::New<ui::TextTable>(this, "siLang_F_DetailGrid2");
  ui::TextTable* t = siLang_F_DetailGrid2;
  t->AddText("Adiciona1", "Caption", {"&Adiciona", "&Añade", "&Adds"});
  t->AddText("Exclui1", "Caption", {"&Exclui", "&Borra", "&Delete"});
  t->AddText("Novo1", "Caption", {"&Novo", "&Nuevo", "&New"});
  t->AddText("Sair1", "Caption", {"&Sair", "&Salir", "E&xit"});
}

void TF_DetailGrid2::AfterConstruction() {
  if (!idioma_ligado_) {
    idioma_ligado_ = true;
    siLang_F_DetailGrid2->SetDispatcher(DispatcherDaBiblioteca());
  }
  TF_DetailGrid5::AfterConstruction();
}

void TF_DetailGrid2::ExcluiRegistro(data::Query& query) { TF_DetailGrid5::ExcluiRegistro(query, true, 0); }

void TF_DetailGrid2::FormCreate(ui::Component* sender) {
  // The descendant's choice, or null, is put back in case the base's handler picks a field of its
  // own.
  ui::WinControl* primeiro = FirstTabField;
  TF_DetailGrid5::FormCreate(sender);
  FirstTabField = primeiro;
}

void TF_DetailGrid2::FormShow(ui::Component* sender) {
  try {
    // With no first field, or a disabled one, the base's show handler is skipped whole.
    if (FirstTabField && FirstTabField->Enabled()) TF_DetailGrid5::FormShow(sender);
  } catch (const std::exception&) {
    // The first field is only a convenience: the window opens anyway.
  }
}
