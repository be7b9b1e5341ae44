/*
 * Edits, shows or deletes one record of a query that the caller hands over. NovoRegistro,
 * AlteraRegistro, ConsultaRegistro and ExcluiRegistro are the ways in; they put the query in
 * MainTable, on which the other methods work. Saving goes from the buttons or from FormClose
 * through Grava to Aplica, which holds the transaction. A user without the update right gets the
 * same window with its controls disabled: SaveObjectsNow asks FormActivate to do this, and
 * RestauraObjetos undoes it on a later opening. The fields of `variante_` choose between differing
 * behaviours along the way.
 */
#include "forms/base/C_DetailGrid5.h"

#include <typeinfo>

#include "forms/base/RegistroAlterado.h"

#include "forms/base/Bases5.h"
#include "forms/base/DireitosUsuario.h"
#include "forms/base/SqlTexto.h"
#include "platform/data/database.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"

namespace {

// A null data set counts as not editing, so callers need no test of their own.
bool EditandoOuInserindo(const data::DataSet* d) {
  return d && (d->State() == data::DataSetState::Edit || d->State() == data::DataSetState::Insert);
}

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(ui::Component* owner) : TF_DetailGrid5(owner, Variante{}) {}

TF_DetailGrid5::TF_DetailGrid5(ui::Component* owner, const Variante& variante)
    : TF_Global_Form5(owner), variante_(variante) {
  SetName("F_DetailGrid5");
  BorderStyle = ui::BorderStyle::Single;
  Position = ui::FormPosition::ScreenCenter;
  KeyPreview = true;

  B_Novo = CriaBotao(this, "B_Novo", ToolBar1, "&Novo", "Gravar e inserir um registro");
  B_Grava = CriaBotao(this, "B_Grava", ToolBar1, "&Grava", "Gravar e fechar a tela");
  // Stays null in variants without the divider, as siLang_F_DetailGrid5 does in those without
  // translation; test both before use.
  ToolButton1 = nullptr;
  if (variante_.divisor) {
    ToolButton1 = ui::New<ui::ToolButton>(this, "ToolButton1", ToolBar1);
    ToolButton1->Style = ui::ToolButtonStyle::Divider;
  }
  B_Sair = CriaBotao(this, "B_Sair", ToolBar1, "&Sair", "Fechar a janela");

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Novo1 = CriaItem(this, PopupMenu1, "Novo1", "&Novo", ui::VK_INSERT);
  Grava1 = CriaItem(this, PopupMenu1, "Grava1", "&Grava", ui::MakeShortCut('S', ui::ssCtrl));
  Sair1 = CriaItem(this, PopupMenu1, "Sair1", "&Sair", ui::VK_ESCAPE);
  SetPopupMenu(PopupMenu1);

  // This menu is not attached to the form, and its items get no click handler here. Insert serves
  // both menus: a new record in the first, Adiciona1 in this one.
  PopupMenu2 = ui::New<ui::PopupMenu>(this, "PopupMenu2");
  Adiciona1 = CriaItem(this, PopupMenu2, "Adiciona1", "&Adiciona", ui::VK_INSERT);
  Modifica1 = CriaItem(this, PopupMenu2, "Modifica1", "&Modifica", ui::VK_RETURN);
  Exclui1 = CriaItem(this, PopupMenu2, "Exclui1", "&Exclui", ui::MakeShortCut(ui::VK_DELETE, ui::ssCtrl));

  siLang_F_DetailGrid5 = nullptr;
  if (variante_.traducao) {
    siLang_F_DetailGrid5 = ui::New<ui::TextTable>(this, "siLang_F_DetailGrid5");
    ui::TextTable* t = siLang_F_DetailGrid5;
    t->AddText("B_Novo", "Caption", {"&Novo", "&Nuevo", "&New"});
    t->AddText("Novo1", "Caption", {"&Novo", "&Nuevo", "&New"});
    t->AddText("B_Sair", "Caption", {"&Sair", "&Salir", "E&xit"});
    t->AddText("Sair1", "Caption", {"&Sair", "&Salir", "E&xit"});
    t->AddText("Adiciona1", "Caption", {"&Adiciona", "&Añade", "&Adds"});
    t->AddText("Exclui1", "Caption", {"&Exclui", "&Borra", "&Delete"});
    t->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
    t->AddString("IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?",
                           "Do you save record?"});
  }

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnActivate = [this](ui::Component* s) { FormActivate(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
  Novo1->OnClick = [this](ui::Component* s) { Novo1Click(s); };
  Grava1->OnClick = [this](ui::Component* s) { Grava1Click(s); };
  Sair1->OnClick = [this](ui::Component* s) { Sair1Click(s); };
}

void TF_DetailGrid5::AfterConstruction() {
  // The flag makes the link to the dispatcher happen once, even if AfterConstruction runs again.
  if (!idioma_ligado_ && siLang_F_DetailGrid5) {
    idioma_ligado_ = true;
    siLang_F_DetailGrid5->SetDispatcher(DispatcherDaBiblioteca());
  }
  TF_Global_Form5::AfterConstruction();
}

void TF_DetailGrid5::LeDireitos() {
  const DireitosUsuario d = LeDireitosUsuario(MainTable ? MainTable->GetDatabase() : nullptr);
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

// Runs after ShowModal on the normal and on the exception path, so the caller does not get its
// query back in the middle of an insert or edit.
void TF_DetailGrid5::FechaPendente() {
  if (EditandoOuInserindo(MainTable)) MainTable->Cancel();
}

// Entry 0 holds the form's OnShow, the others hold components, hence the loop from 1. Entries are
// plain pointers: a component saved here must live until this has run. With nothing saved the call
// does nothing.
void TF_DetailGrid5::RestauraObjetos() {
  if (SavedObjectsCount == 0) return;
  OnShow = SavedObjects[0].OnShow;
  for (int i = 1; i < SavedObjectsCount; ++i) {
    TSavedObject& s = SavedObjects[static_cast<size_t>(i)];
    if (auto* b = dynamic_cast<ui::SpeedButton*>(s.SavedObject)) {
      b->Enabled = s.Enabled;
    } else if (auto* m = dynamic_cast<ui::MenuItem*>(s.SavedObject)) {
      m->Enabled = s.Enabled;
    } else if (auto* g = dynamic_cast<ui::DataGrid*>(s.SavedObject)) {
      g->ReadOnly = s.ReadOnly;
    }
  }
  SavedObjects.clear();
  SavedObjectsCount = 0;
  SaveObjectsNow = false;
}

// With `classe_exata` a class derived from one of the three is passed over and keeps its state.
// Otherwise the casts in SalvaObjetos decide, and they accept derived classes too.
bool TF_DetailGrid5::Salvavel(ui::Component* c) const {
  if (!variante_.classe_exata) return true;
  const std::type_info& classe = typeid(*c);
  return classe == typeid(ui::SpeedButton) || classe == typeid(ui::MenuItem) || classe == typeid(ui::DBGrid);
}

// Records the present states and disables the controls in the same pass. Running it twice without
// RestauraObjetos between would record the disabled states as the real ones.
void TF_DetailGrid5::SalvaObjetos() {
  SavedObjects.assign(1, TSavedObject{});
  SavedObjects[0].SavedObject = this;
  SavedObjects[0].OnShow = OnShow;
  // The handler moves into entry 0; AlteraRegistro and RestauraObjetos take it back from there.
  OnShow = nullptr;
  SavedObjectsCount = 1;
  for (ui::Component* c : OwnedComponents()) {
    // The count includes the form's own entry, so the limit is the number of components. With a
    // limit of 2 the count goes 1, 2, 3 and the loop stops at 3 with two components saved. Zero
    // means no limit.
    if (variante_.limite_salvos > 0 && SavedObjectsCount > variante_.limite_salvos) break;
    if (!Salvavel(c)) continue;
    TSavedObject s;
    s.SavedObject = c;
    s.SavedClass = std::string(c->ClassName());
    if (auto* b = dynamic_cast<ui::SpeedButton*>(c)) {
      // The exit button, and below its menu item, stay enabled so that the user can still leave
      // the window.
      if (b == B_Sair) continue;
      s.Enabled = b->Enabled();
      b->Enabled = false;
    } else if (auto* m = dynamic_cast<ui::MenuItem*>(c)) {
      if (m == Sair1) continue;
      s.Enabled = m->Enabled();
      m->Enabled = false;
    } else if (auto* g = dynamic_cast<ui::DataGrid*>(c)) {
      s.ReadOnly = g->ReadOnly();
      g->ReadOnly = true;
    } else {
      continue;
    }
    SavedObjects.push_back(std::move(s));
    ++SavedObjectsCount;
  }
}

void TF_DetailGrid5::NovoRegistro(data::Query& query) {
  MainTable = &query;
  LeDireitos();
  // The insert right is not tested here: the list window disables its B_Novo
  // for users who may not insert.
  RestauraObjetos();
  // The controls must be given back first, as an earlier read-only edit may have left them
  // disabled. The record is already in insert state when the window appears.
  Novo();
  try {
    ShowModal();
  } catch (...) {
    FechaPendente();
    throw;
  }
  FechaPendente();
}

void TF_DetailGrid5::AlteraRegistro(data::Query& query) {
  MainTable = &query;
  LeDireitos();
  // An earlier read-only edit may have taken OnShow away; it is needed again before ShowModal.
  if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
  // A read-only edit right after another would keep the states it
  // disabled as the real ones: give them back before they are saved again.
  if (NO_Update) RestauraObjetos();
  // Read by FormActivate while ShowModal runs. It is cleared on both ways out, so a request that
  // was not used up cannot affect the next opening.
  SaveObjectsNow = NO_Update;
  Altera();
  try {
    ShowModal();
  } catch (...) {
    SaveObjectsNow = false;
    FechaPendente();
    throw;
  }
  SaveObjectsNow = false;
  FechaPendente();
}

void TF_DetailGrid5::ConsultaRegistro(data::Query& query) {
  MainTable = &query;
  // The states are read before the buttons go off, for `devolve` to put back. With
  // `consulta_habilita` it enables all four whatever they were: a B_Novo that came in disabled
  // goes out enabled.
  const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
  const bool grava1 = Grava1->Enabled(), novo1 = Novo1->Enabled();
  B_Grava->Enabled = false;
  B_Novo->Enabled = false;
  Grava1->Enabled = false;
  Novo1->Enabled = false;
  auto devolve = [&] {
    const bool todos = variante_.consulta_habilita;
    B_Grava->Enabled = todos || grava;
    B_Novo->Enabled = todos || novo;
    Grava1->Enabled = todos || grava1;
    Novo1->Enabled = todos || novo1;
  };
  try {
    ShowModal();
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
}

void TF_DetailGrid5::ExcluiRegistro(data::Query& query, bool ask, int answer) {
  // With `ask` false the caller's `answer` decides. Anything other than mrYes returns before
  // MainTable is changed.
  if (ask)
    answer = ui::MessageDlg(Pergunta("IDS_0", "Deseja excluir registro?"), ui::MsgDlgType::Confirmation,
                            ui::mbYes | ui::mbNo);
  if (answer != ui::mrYes) return;
  MainTable = &query;
  // If the deletion fails, Cancela drops it from the cached updates.
  Aplica(true, [this] { MainTable->Delete(); }, [this] { Cancela(); });
}

void TF_DetailGrid5::Novo() { MainTable->Insert(); }

void TF_DetailGrid5::Altera() { MainTable->Edit(); }

std::string TF_DetailGrid5::Pergunta(std::string_view id, std::string_view texto) const {
  return siLang_F_DetailGrid5 ? siLang_F_DetailGrid5->GetText(id) : std::string(texto);
}

void TF_DetailGrid5::Grava() {
  // In the other variants B_NovoClick and B_GravaClick finish the entry themselves before they
  // call this.
  if (variante_.grava_termina_entrada) ExecutaOnExit();
  // A failed save puts the record back in edit state, so the user can correct it and try again.
  Aplica(false, [this] { MainTable->Post(); }, [this] { Altera(); });
}

// Runs `muda` and sends the cached changes in one transaction. One that is already open is joined,
// and it is committed or rolled back here just the same. On an error `volta` runs after the
// rollback and the exception goes on to the caller. Without a database the steps run with no
// transaction.
void TF_DetailGrid5::Aplica(bool exclusao, const std::function<void()>& muda, const std::function<void()>& volta) {
  data::Database* db = MainTable->GetDatabase();
  try {
    if (db && !db->InTransaction()) db->StartTransaction();
    muda();
    MainTable->ApplyUpdates();
    // Called before the commit, so an exception from the handler undoes the record's change as
    // well. The argument is true for a deletion.
    if (OnCommit) OnCommit(exclusao);
    if (db && db->InTransaction()) db->Commit();
  } catch (...) {
    if (db && db->InTransaction()) db->Rollback();
    volta();
    throw;
  }
  // Reached after a successful commit; until then the cache must keep the changes, since `volta`
  // works on them after a failure.
  MainTable->CommitUpdates();
}

void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid5::ExecutaOnExit() {
  ui::WinControl* ativo = ActiveControl();
  if (!ativo) return;
  if (dynamic_cast<ui::FieldControl*>(ativo)) {
    // The handler is taken off the field while the focus moves, then called by hand, so it runs
    // once and its exception surfaces here. The explicit null does not rely on what the move
    // leaves behind. Both ways out put the handler back.
    ui::NotifyEvent saida = std::move(ativo->OnExit);
    ativo->OnExit = nullptr;
    try {
      SetActiveControl(nullptr);
      if (saida) saida(ativo);
    } catch (...) {
      ativo->OnExit = std::move(saida);
      // After a refusal this variant returns the focus to the field.
      if (variante_.saida_so_de_campo && ativo->CanFocus()) SetActiveControl(ativo);
      throw;
    }
    ativo->OnExit = std::move(saida);
  } else if (variante_.saida_so_de_campo) {
    return;
  } else {
    // A control that is not a field keeps its handler, which runs through the ordinary change of
    // focus.
    SetActiveControl(nullptr);
  }
  // The exit handler may have disabled or hidden the control, so it is asked again before it gets
  // the focus.
  if (ativo->CanFocus()) SetActiveControl(ativo);
}

void TF_DetailGrid5::FormCreate(ui::Component*) {
  // Empty handlers to start with; whoever uses the window can replace them.
  OnCommit = [](bool) {};
  OnCancel = [] {};
  // The control active at creation becomes the one that FormShow focuses; if there is none,
  // FormShow leaves the focus alone.
  FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(ui::Component*) {
  if (FirstTabField && FirstTabField->CanFocus()) SetActiveControl(FirstTabField);
}

void TF_DetailGrid5::FormActivate(ui::Component*) {
  if (!SaveObjectsNow) return;
  SalvaObjetos();
  // Cleared at once: when the window is activated again, the controls are already disabled and
  // must not be saved in that state.
  SaveObjectsNow = false;
}

void TF_DetailGrid5::FormClose(ui::Component*, ui::CloseAction& action) {
  if (!MainTable || NO_Update) return;
  // Finishes the entry in the active control first, so that a value just typed counts in the
  // comparison below.
  if (EditandoOuInserindo(MainTable)) ExecutaOnExit();
  // No question without cached updates, or when nothing is pending and the record is unchanged.
  if (!MainTable->CachedUpdates() || !(MainTable->UpdatesPending() || RegistroAlterado(MainTable))) return;
  const int resposta = ui::MessageDlg(Pergunta("IDS_1", "Dados alterados. Deseja gravar o registro?"),
                                      ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo | ui::mbCancel);
  if (resposta == ui::mrYes) {
    try {
      Grava();
    } catch (const rtl::EAbort&) {
      action = ui::CloseAction::None;
    } catch (const std::exception& e) {
      action = ui::CloseAction::None;
      ui::Application::Current().HandleException(this, e);
    }
  } else if (resposta == ui::mrNo) {
    Cancela();
  } else {
    // Cancel, or closing the question in another way, leaves the window open with the changes
    // untouched.
    action = ui::CloseAction::None;
  }
}

void TF_DetailGrid5::FormKeyPress(ui::Component*, char32_t& key) {
  EnterAvanca(*this, key, true);
}

void TF_DetailGrid5::B_NovoClick(ui::Component* sender) {
  if (!variante_.grava_termina_entrada) ExecutaOnExit();
  // An exception here skips the rest: no new record is started and the failed one stays on screen.
  Grava();
  Novo();
  // The window is already visible, so the show handler is called by hand; with FormShow bound this
  // brings the focus back to the first field.
  if (OnShow) OnShow(sender);
}

void TF_DetailGrid5::B_GravaClick(ui::Component*) {
  if (!variante_.grava_termina_entrada) ExecutaOnExit();
  // Must succeed before Close is reached; a failed save leaves the window open.
  Grava();
  Close();
}

void TF_DetailGrid5::B_SairClick(ui::Component*) { Close(); }

// The menu items go through the buttons, so a handler put on a button later serves its item and
// short-cut too.
void TF_DetailGrid5::Novo1Click(ui::Component*) { B_Novo->Click(); }

void TF_DetailGrid5::Grava1Click(ui::Component*) { B_Grava->Click(); }

void TF_DetailGrid5::Sair1Click(ui::Component*) { B_Sair->Click(); }

void TF_DetailGrid5::CliqueTitulo(ui::GridColumn& column) {
  if (data::Query* query = ConsultaDaGrade(column.Grid())) OrdenaConsulta(*query, column.FieldName(), kOrdemConsulta);
}
