// A sample list window over a table of boxes (CODIGO, NOME), built the way
// the system's lists are: its grid's titles order the rows, and the new,
// change and delete buttons go to the record editor each test gives it.
#pragma once

#include <string>

#include "forms/base/C_EntryGrid5.h"
#include "platform/ui/db_grid.h"

namespace forms_base_testing {

// The editor derives from TF_DetailGrid5 and is made with its owner and the
// list's data source.
template <class TEditor>
class ListaCaixas : public TF_EntryGrid5 {
 public:
  ListaCaixas(ui::Component* owner, const std::string& tabela) : TF_EntryGrid5(owner) {
    SetName("F_ListaCaixas");
    Caption = "Caixas";
    MainTable.SQL().Add("SELECT CODIGO, NOME FROM " + tabela);
    MainTable.SQL().Add("/* Clausula WHERE */");
    MainTable.SQL().Add("/* Clausula ORDER BY */");
    MainTable.SQL().Add("ORDER BY CODIGO");
    UPD_MainTable.InsertSQL().Add("INSERT INTO " + tabela + " (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    UPD_MainTable.ModifySQL().Add("UPDATE " + tabela + " SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    UPD_MainTable.DeleteSQL().Add("DELETE FROM " + tabela + " WHERE CODIGO = :OLD_CODIGO");
    G_Lista = ui::New<ui::DBGrid>(this, "G_Lista", this);
    G_Lista->SetDataSource(&DS_MainTable);
    G_Lista->AddColumn("CODIGO", "Código", 60);
    G_Lista->AddColumn("NOME", "Nome", 200);
    G_Lista->OnTitleClick = [this](ui::GridColumn& c) { CliqueTitulo(c); };
    Grid = G_Lista;
    Editor = ui::Create<TEditor>(this, &DS_MainTable);
    B_Novo->OnClick = [this](ui::Component*) { Editor->NovoRegistro(MainTable); };
  }
  void B_AlteraClick(ui::Component* s) override {
    TF_EntryGrid5::B_AlteraClick(s);
    Editor->AlteraRegistro(MainTable);
  }
  void B_ExcluiClick(ui::Component* s) override {
    TF_EntryGrid5::B_ExcluiClick(s);
    Editor->ExcluiRegistro(MainTable, true, ui::mrNo);
  }

  ui::DBGrid* G_Lista;
  TEditor* Editor;
};

}  // namespace forms_base_testing
