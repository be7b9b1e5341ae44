// TF_DetailGrid5: the record editor, a modal dialog over the current record
// of a caller's query (usually a list window's MainTable, with cached
// updates). It inserts, changes, shows or deletes that record; saving and
// deleting post, apply the cache and call OnCommit inside one database
// transaction, and roll back on any error, which then goes on.
//
// A user without the change right edits read-only: on activation every
// speed button but B_Sair and every menu item but Sair1 are disabled and
// data grids made read-only (their states kept in SavedObjects), and
// closing asks nothing. A record editor is usually made once and reused:
// the kept states carry over between calls until NovoRegistro, or the next
// read-only AlteraRegistro, gives them back. B_Novo and Novo1 follow the
// insert right on every NovoRegistro and AlteraRegistro.
//
// Key preview is on; Enter as in TF_Single_Form5. Handlers are virtual; a
// descendant's override calls the base's first. User-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/base/C_Global_Form5.h"
#include "platform/data/query.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/translation.h"

// One kept control state of the read-only mode.
struct TSavedObject {
  ui::Component* SavedObject = nullptr;
  std::string SavedClass;
  bool Enabled = false;
  bool ReadOnly = false;
  ui::NotifyEvent OnShow;
  ui::NotifyEvent OnEnter;
  ui::NotifyEvent OnExit;
  ui::KeyEvent OnKeyDown;
};

class TF_DetailGrid5 : public TF_Global_Form5 {
 public:
  explicit TF_DetailGrid5(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_DetailGrid5"; }

  ui::SpeedButton* B_Novo;
  ui::SpeedButton* B_Grava;
  ui::ToolButton* ToolButton1;  // divider; null in the older editor
  ui::SpeedButton* B_Sair;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Novo1;
  ui::MenuItem* Grava1;
  ui::MenuItem* Sair1;
  // For the descendants' grids; no handlers here.
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Adiciona1;
  ui::MenuItem* Modifica1;
  ui::MenuItem* Exclui1;
  ui::TextTable* siLang_F_DetailGrid5;  // null in the older editor

  data::Query* MainTable = nullptr;  // the caller's query; must outlive its use here
  ui::WinControl* FirstTabField = nullptr;
  int ButtonResult = 0;
  std::function<void(bool exclusao)> OnCommit;  // inside the transaction
  std::function<void()> OnCancel;               // never called by the base
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;

  // Each reads the rights first (an error there goes on and the window is
  // not shown); afterwards a record still inserting or editing is cancelled.
  void NovoRegistro(data::Query& query);
  void AlteraRegistro(data::Query& query);
  // Shows the record with B_Grava, B_Novo and their menu items disabled.
  void ConsultaRegistro(data::Query& query);
  // Deletes the current record when the answer (asked with IDS_0 when
  // `ask`, else `answer`) is Yes. On error: rollback, Cancela, and the
  // error goes on.
  void ExcluiRegistro(data::Query& query, bool ask, int answer);

  // Every path of the base that inserts or saves calls these two.
  virtual void Novo();
  void Altera();
  // Post, apply, OnCommit(false), commit. On error: rollback, the record
  // back in edit, and the error goes on.
  virtual void Grava();
  void Cancela();  // drops MainTable's cached changes
  // Finishes the entry of the active control (its field gets the typed value).
  void ExecutaOnExit();

  virtual void FormCreate(ui::Component* sender);
  virtual void FormShow(ui::Component* sender);
  virtual void FormActivate(ui::Component* sender);
  virtual void FormClose(ui::Component* sender, ui::CloseAction& action);
  virtual void FormKeyPress(ui::Component* sender, char32_t& key);
  virtual void B_NovoClick(ui::Component* sender);
  virtual void B_GravaClick(ui::Component* sender);
  virtual void B_SairClick(ui::Component* sender);
  virtual void Novo1Click(ui::Component* sender);
  virtual void Grava1Click(ui::Component* sender);
  virtual void Sair1Click(ui::Component* sender);
  virtual void CliqueTitulo(ui::GridColumn& column);

  int SavedCount() const { return SavedObjectsCount; }

  void AfterConstruction() override;

 protected:
  // Where the shipping library's older record editor (TF_DetailGrid2)
  // differs; its constructor passes them.
  struct Variante {
    bool divisor = true;   // ToolButton1 between B_Grava and B_Sair
    bool traducao = true;  // siLang_F_DetailGrid5; without it the questions are the Portuguese texts
    // Grava itself finishes the active control's entry (so B_Novo and
    // B_Grava do not before it).
    bool grava_termina_entrada = false;
    // ExecutaOnExit leaves controls other than data-aware ones alone, and
    // gives the focus back also when the exit handler fails.
    bool saida_so_de_campo = false;
    // Read-only mode takes only speed buttons, menu items and DBGrids of
    // exactly those classes, not of classes derived from them.
    bool classe_exata = false;
    // ConsultaRegistro enables its four afterwards instead of giving back
    // the states they had.
    bool consulta_habilita = false;
    int limite_salvos = 512;  // controls read-only mode saves at most; 0: no limit
  };
  TF_DetailGrid5(ui::Component* owner, const Variante& variante);

 private:
  // MainTable's change (`muda`) in a transaction of its database, started
  // unless one runs: apply, OnCommit(exclusao), commit. On error: rollback,
  // `volta`, and the error goes on.
  void Aplica(bool exclusao, const std::function<void()>& muda, const std::function<void()>& volta);
  void LeDireitos();
  void RestauraObjetos();
  void SalvaObjetos();
  void FechaPendente();
  bool Salvavel(ui::Component* c) const;
  std::string Pergunta(std::string_view id, std::string_view texto) const;

  Variante variante_;
  std::string LogMorvo;
  std::vector<TSavedObject> SavedObjects;  // entry 0: the show handler
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;
  bool idioma_ligado_ = false;
};
