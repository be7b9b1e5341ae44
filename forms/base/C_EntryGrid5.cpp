/*
 * Builds the base list window: toolbar, popup menu, translated texts, the listed query and a
 * second query that holds the filter criteria. Showing the window opens the criteria, reads the
 * user's rights and then opens MainTable, in that order, because the buttons are set from the
 * rights as soon as the table opens. Opening, posting and deleting all lead to
 * Ativa_Desativa_Botoes, which keeps buttons and menu items in step with the data. The change and
 * delete clicks do nothing at this level. Filtering, printing and ordering by a title work on
 * MainTable or on the grid the descendant has set.
 */
#include "forms/base/C_EntryGrid5.h"

#include "forms/base/Bases5.h"
#include "forms/base/DireitosUsuario.h"
#include "forms/base/SqlTexto.h"
#include "forms/base/U_FiltroGlobal2.h"
#include "forms/base/U_Listagem5.h"
#include "forms/base/U_PesquisaGlobalBase.h"
#include "platform/ui/application.h"

namespace {

// Appends every row of `de` to `para`, copying the fields by position.
void CopiaLinhas(data::DataSet& de, data::DataSet& para) {
  // Both sets must list their columns in the same order; if one has fewer, the extra columns of
  // the other are left out. Rows already in `para` stay, so callers empty it first.
  for (de.First(); !de.Eof(); de.Next()) {
    para.Append();
    for (int i = 0; i < de.FieldCount() && i < para.FieldCount(); ++i) para.Fields(i).SetValue(de.Fields(i).Value());
    para.Post();
  }
}

// Gives null for a null view, for a view of neither kind and for a data set that is not a query,
// so one test by the caller covers all three.
data::Query* ConsultaDaVisao(ui::TableView* view) {
  data::DataSet* d = nullptr;
  if (auto* v = dynamic_cast<ui::DBTableView*>(view)) d = v->GetDataSet();
  if (auto* v = dynamic_cast<ui::DBBandedTableView*>(view)) d = v->GetDataSet();
  return dynamic_cast<data::Query*>(d);
}

}  // namespace

TF_EntryGrid5::TF_EntryGrid5(ui::Component* owner) : TF_Global_Form5(owner) {
  SetName("F_EntryGrid5");
  Caption = "EntryGrid5";
  Position = ui::FormPosition::ScreenCenter;
  KeyPreview = false;

  MainTable.SetName("MainTable");
  MainTable.SetDatabase(BaseDasPesquisas());
  MainTable.SetDatabaseName("Data_Base");
  MainTable.SetCachedUpdates(true);
  UPD_MainTable.SetName("UPD_MainTable");
  MainTable.SetUpdateObject(&UPD_MainTable);
  DS_MainTable.SetDataSet(&MainTable);
  MainTable.AfterOpen = [this](data::DataSet& d) { MainTableAfterOpen(d); };
  MainTable.AfterPost = [this](data::DataSet& d) { MainTableAfterPost(d); };
  MainTable.AfterDelete = [this](data::DataSet& d) { MainTableAfterDelete(d); };

  // The criteria never reach the database: the update object only comments.
  Q_Criterio_Filtro2.SetName("Q_Criterio_Filtro2");
  Q_Criterio_Filtro2.SetDatabase(BaseDasPesquisas());
  Q_Criterio_Filtro2.SetDatabaseName("Data_Base");
  Q_Criterio_Filtro2.SetCachedUpdates(true);
  // The condition 1 = 0 returns no row, only five columns of fixed types and widths. Their order
  // must match that of the filter dialog's Q_Criterio, because the rows are copied between them by
  // position.
  Q_Criterio_Filtro2.SQL().Add("SELECT CAST(' ' AS CHAR(2)) CONECTOR, CAST(' ' AS CHAR(30)) CAMPO,");
  Q_Criterio_Filtro2.SQL().Add("       CAST(' ' AS CHAR(15)) OPERADOR, CAST(' ' AS CHAR(40)) VALOR1,");
  Q_Criterio_Filtro2.SQL().Add("       CAST(' ' AS CHAR(40)) VALOR2");
  Q_Criterio_Filtro2.SQL().Add("FROM dual WHERE 1 = 0");
  Upd_Criterio.SetName("Upd_Criterio");
  Upd_Criterio.ModifySQL().Add("/* inserido para permitir alterar */");
  Upd_Criterio.InsertSQL().Add("/* inserido para permitir inserir */");
  Upd_Criterio.DeleteSQL().Add("/* inserido para permitir excluir */");
  Q_Criterio_Filtro2.SetUpdateObject(&Upd_Criterio);

  B_Novo = CriaBotao(this, "B_Novo", ToolBar1, "&Novo", "Cria um novo registro");
  B_Altera = CriaBotao(this, "B_Altera", ToolBar1, "&Altera", "Altera o registro corrente");
  B_Exclui = CriaBotao(this, "B_Exclui", ToolBar1, "&Exclui", "Exclui o registro corrente");
  ToolButton1 = ui::New<ui::ToolButton>(this, "ToolButton1", ToolBar1);
  ToolButton1->Style = ui::ToolButtonStyle::Divider;
  B_Localiza = CriaBotao(this, "B_Localiza", ToolBar1, "&Localiza", "Localiza um registro");
  B_Pesquisa_Principal = CriaBotao(this, "B_Pesquisa_Principal", ToolBar1, "&Pesquisa", "");
  B_Pesquisa_Principal->Visible = false;
  B_Filtro = CriaBotao(this, "B_Filtro", ToolBar1, "&Filtro", "Filtra os dados");
  B_Print = CriaBotao(this, "B_Print", ToolBar1, "&Imprime", "Imprime relatório de conferência");
  ToolButton2 = ui::New<ui::ToolButton>(this, "ToolButton2", ToolBar1);
  ToolButton2->Style = ui::ToolButtonStyle::Divider;
  B_Sair = CriaBotao(this, "B_Sair", ToolBar1, "&Sair", "Fechar a janela");

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  // A menu item has no action of its own: it clicks its button, so both run the same handler,
  // including one set on the button later. The button must therefore be created before its item.
  auto item = [this](std::string_view nome, std::string_view titulo, ui::ShortCut atalho, ui::SpeedButton* botao) {
    auto* m = CriaItem(this, PopupMenu1, nome, titulo, atalho);
    m->OnClick = [botao](ui::Component*) { botao->Click(); };
    return m;
  };
  Novo1 = item("Novo1", "&Novo", ui::VK_INSERT, B_Novo);
  Altera1 = item("Altera1", "&Altera", ui::MakeShortCut(ui::VK_RETURN, ui::ssAlt), B_Altera);
  Exclui1 = item("Exclui1", "&Exclui", ui::MakeShortCut(ui::VK_DELETE, ui::ssCtrl), B_Exclui);
  Filtro1 = item("Filtro1", "&Filtro", ui::MakeShortCut('F', ui::ssCtrl), B_Filtro);
  Imprime1 = item("Imprime1", "&Imprime", ui::MakeShortCut('P', ui::ssCtrl), B_Print);
  Sair1 = item("Sair1", "&Sair", ui::MakeShortCut(ui::VK_F4, ui::ssAlt), B_Sair);
  SetPopupMenu(PopupMenu1);

  siLang_F_EntryGrid5 = ui::New<ui::TextTable>(this, "siLang_F_EntryGrid5");
  ui::TextTable* t = siLang_F_EntryGrid5;
  // Each entry pairs the controls that share a caption with its texts in the order Portuguese,
  // Spanish, English. The dispatcher picks by that position, so a new entry must keep it.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> textos = {
      {{"B_Novo", "Novo1"}, {"&Novo", "&Nuevo", "&New"}},
      {{"B_Altera", "Altera1"}, {"&Altera", "&Edita", "&Edit"}},
      {{"B_Exclui", "Exclui1"}, {"&Exclui", "&Borra", "&Delete"}},
      {{"B_Localiza"}, {"&Localiza", "En&contra", "&Find"}},
      {{"B_Filtro", "Filtro1"}, {"&Filtro", "&Filtro", "&Filter"}},
      {{"B_Print", "Imprime1"}, {"&Imprime", "&Imprime", "&Print"}},
      {{"B_Sair", "Sair1"}, {"&Sair", "&Salir", "E&xit"}},
  };
  for (const auto& [nomes, traducoes] : textos)
    for (const std::string& nome : nomes) t->AddText(nome, "Caption", traducoes);
  t->AddString("IDS_0", {"Listagem ", "Listado", "Report"});

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  B_Altera->OnClick = [this](ui::Component* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::Component* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
  B_Filtro->OnClick = [this](ui::Component* s) { B_FiltroClick(s); };
  B_Print->OnClick = [this](ui::Component* s) { B_PrintClick(s); };
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
}

TF_EntryGrid5::~TF_EntryGrid5() {
  // The source lets go of MainTable first, so that controls bound to it do not follow the closing
  // while the window is being destroyed.
  DS_MainTable.SetDataSet(nullptr);
  MainTable.Close();
  Q_Criterio_Filtro2.Close();
}

void TF_EntryGrid5::AfterConstruction() {
  // Links the texts once, even if this runs again. A list created while language 2 is active has
  // "&Edita" on B_Altera from the start.
  if (!idioma_ligado_) {
    idioma_ligado_ = true;
    siLang_F_EntryGrid5->SetDispatcher(DispatcherDaBiblioteca());
  }
  TF_Global_Form5::AfterConstruction();
}

void TF_EntryGrid5::FormCreate(ui::Component*) {}

void TF_EntryGrid5::FormShow(ui::Component*) {
  Q_Criterio_Filtro2.Open();
  ui::Application::Current().ProcessMessages();
  // Must come before MainTable opens: its AfterOpen sets the buttons from these rights. An error
  // here leaves MainTable unopened.
  const DireitosUsuario d = LeDireitosUsuario(MainTable.GetDatabase());
  NO_Insert_ = d.NO_Insert;
  NO_Update_ = d.NO_Update;
  NO_Delete_ = d.NO_Delete;
  MainTable.Open();
  // Also covers a MainTable that was already open before the window was shown, whose buttons were
  // set before the rights were known.
  Ativa_Desativa_Botoes();
}

// The criteria exist only as cached rows of this query, so closing the window drops them and the
// next show starts with none. MainTable stays open until the window is destroyed.
void TF_EntryGrid5::FormClose(ui::Component*, ui::CloseAction&) { Q_Criterio_Filtro2.Close(); }

void TF_EntryGrid5::FormDestroy(ui::Component*) { MainTable.Close(); }

// Key preview is off: only Enter that reaches the window itself comes here.
void TF_EntryGrid5::FormKeyPress(ui::Component*, char32_t& key) {
  EnterAvanca(*this, key, false);
}

// With two rows and no delete right, B_Altera and B_Print are enabled and B_Exclui is not. A
// missing change right does not disable B_Altera, since TF_DetailGrid5 then opens the record
// read-only.
void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  B_Novo->Enabled = !NO_Insert_;
  // The Active test comes first, so a closed table counts as having no record and is not asked
  // whether it is empty.
  const bool tem_registro = MainTable.Active() && !MainTable.IsEmpty();
  // A hidden button keeps the Enabled state it had, and its menu item below copies that state.
  if (B_Altera->Visible()) B_Altera->Enabled = tem_registro;
  if (B_Print->Visible()) B_Print->Enabled = tem_registro;
  if (B_Exclui->Visible()) B_Exclui->Enabled = tem_registro && !NO_Delete_;
  Novo1->Enabled = B_Novo->Enabled();
  Altera1->Enabled = B_Altera->Enabled();
  Exclui1->Enabled = B_Exclui->Enabled();
  Imprime1->Enabled = B_Print->Enabled();
}

void TF_EntryGrid5::B_AlteraClick(ui::Component*) {}

void TF_EntryGrid5::B_ExcluiClick(ui::Component*) {}

void TF_EntryGrid5::B_LocalizaClick(ui::Component*) { SetActiveControl(nullptr); }

void TF_EntryGrid5::B_FiltroClick(ui::Component*) {
  F_FiltroGlobal2 = ui::Create<TF_FiltroGlobal2>(this);
  // Frees the dialog and clears the global pointer on every way out, also when Filtro throws, so
  // nothing can reach a freed dialog through it.
  struct Libera {
    TF_FiltroGlobal2*& f;
    ~Libera() {
      f->Free();
      f = nullptr;
    }
  } libera{F_FiltroGlobal2};
  data::MemDataSet& criterios = F_FiltroGlobal2->Q_Criterio;
  // Makes the dialog's in-memory table anew, so it holds exactly the list's criteria and the user
  // edits a copy.
  criterios.Close();
  criterios.CreateDataSet();
  CopiaLinhas(Q_Criterio_Filtro2, criterios);
  F_FiltroGlobal2->Filtro(MainTable);
  // On OK, closing and reopening empties the list's criteria, as its SELECT returns no rows;
  // without that, an unchanged criterion would be there twice after the copy. When cancelled, the
  // old criteria are left alone.
  if (F_FiltroGlobal2->OK) {
    Q_Criterio_Filtro2.Close();
    Q_Criterio_Filtro2.Open();
    CopiaLinhas(criterios, Q_Criterio_Filtro2);
  }
}

void TF_EntryGrid5::B_PrintClick(ui::Component*) {
  // With none of the three grids set there is nothing to list. This test also guarantees that the
  // last branch below has a cxGridBandTV to use.
  if (!Grid && !cxGridTV && !cxGridBandTV) return;
  auto* listagem = ui::Create<TF_Listagem5>(this);
  // Frees the report when the click ends, even if building or previewing it fails.
  struct Libera {
    TF_Listagem5* l;
    ~Libera() { l->Free(); }
  } libera{listagem};
  // Only one grid is printed; when several are set, Grid goes before cxGridTV, and that before
  // cxGridBandTV.
  if (Grid)
    listagem->CriaRelatorio(*Grid);
  else if (cxGridTV)
    listagem->CriaRelatorio(*cxGridTV);
  else
    listagem->CriaRelatorio(*cxGridBandTV);
  listagem->QRLabel1->caption = siLang_F_EntryGrid5->GetText("IDS_0") + Caption();
  listagem->Preview();
}

void TF_EntryGrid5::B_SairClick(ui::Component*) { Close(); }

void TF_EntryGrid5::MainTableAfterOpen(data::DataSet&) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::MainTableAfterPost(data::DataSet&) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::MainTableAfterDelete(data::DataSet&) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::CliqueTitulo(ui::GridColumn& column) {
  // A grid that is not fed by a query gives null here, and the click on its title then does
  // nothing.
  if (data::Query* query = ConsultaDaGrade(column.Grid())) OrdenaConsulta(*query, column.FieldName(), kOrdemLista);
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::TableView* view, ui::TableViewColumn* column) {
  data::Query* query = ConsultaDaVisao(view);
  if (!query || !column) return;
  // The direction is the reverse of the column's present order: ascending gives DESC, while
  // descending or unsorted gives ASC. A first click thus sorts upwards.
  const OrdemTitulo ordem{MarcaWhere::SemWhere, true,
                          column->SortOrder() == ui::SortOrder::Ascending ? "DESC" : "ASC"};
  OrdenaConsulta(*query, column->FieldName(), ordem);
}
