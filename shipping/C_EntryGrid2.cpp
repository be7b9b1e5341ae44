/*
 * Builds the shipping library's older list window and drives its rights, filter, title sort,
 * printing and single-row refresh over a query that a descendant supplies. FormShow settles which
 * query the filter works on and captures its SQL, and Filtra wraps that captured text again on
 * each run, so a new filter replaces the last one and does not nest inside it. Title sorting
 * rewrites the query through OrdenaConsulta and hands the chosen column to the filter's remembered
 * order. MainTable must be assigned before the window is shown, because FormShow reads its SQL,
 * its database and then opens it.
 */
#include "shipping/C_EntryGrid2.h"

#include <functional>
#include <vector>

#include "forms/base/Bases5.h"
#include "forms/base/DireitosUsuario.h"
#include "forms/base/SqlTexto.h"
#include "forms/base/U_Listagem5.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"
#include "platform/ui/list_box.h"
#include "shipping/C_FiltroGlobal.h"
#include "shipping/C_Global_Form.h"
#include "shipping/U_Listagem.h"

namespace {

// A title click on the column's query in the older list's form; the list
// window whose filtered query it is remembers the order for its filter.
void OrdenaPelaColuna(ui::GridColumn& coluna, std::string_view direcao) {
  data::Query* query = ConsultaDaGrade(coluna.Grid());
  if (!query) return;
  const std::string campo = coluna.FieldName();
  // Works on a copy of the shared settings, so that the direction set below stays local to this
  // click.
  OrdemTitulo ordem = kOrdemListaAntiga;
  ordem.direcao = direcao;
  OrdenaConsulta(*query, campo, ordem);
  // The grid may sit on a form of another class, or show a query other than the filtered one; the
  // sort is then applied but not remembered. The name is stored in double quotes because the
  // remembered order is comma text.
  auto* janela = dynamic_cast<TF_EntryGrid2*>(coluna.Grid().ParentForm());
  if (janela && janela->MainTableFiltro == query) janela->ULTIMO_ORDER_BY_Filtro = CampoEntreAspas(campo);
}

// Takes over `relatorio` and frees it on leaving, so a caller must not use the pointer after this
// returns. `monta` fills the report first, and the title is set on the finished report just before
// the preview.
template <class R>
void Imprime(R* relatorio, const std::string& titulo, const std::function<void(R&)>& monta) {
  ui::Owned<R> dono(relatorio);
  monta(*relatorio);
  relatorio->QRLabel1->caption = titulo;
  relatorio->Preview();
}

}  // namespace

TF_EntryGrid2::TF_EntryGrid2(ui::Component* owner) : ui::Form(owner) {
  SetName("F_EntryGrid2");
  Position = ui::FormPosition::ScreenCenter;
  KeyPreview = true;
  const PainelFerramentas p = PainelAntigo(this, 70, 26);
  Panel_ToolBar = p.Panel_ToolBar;
  Panel_TopToolBar = p.Panel_TopToolBar;
  ToolBar1 = p.ToolBar1;
  Bevel_Panel = p.Bevel_Panel;

  B_Novo = CriaBotao(this, "B_Novo", ToolBar1, "&Novo", "Cria um novo registro");
  B_Altera = CriaBotao(this, "B_Altera", ToolBar1, "&Altera", "Altera o registro corrente");
  B_Exclui = CriaBotao(this, "B_Exclui", ToolBar1, "&Exclui", "Exclui o registro corrente");
  ToolButton5 = ui::New<ui::ToolButton>(this, "ToolButton5", ToolBar1);
  ToolButton5->Style = ui::ToolButtonStyle::Divider;
  B_Filtro = CriaBotao(this, "B_Filtro", ToolBar1, "&Filtro", "Filtra os dados");
  B_Print = CriaBotao(this, "B_Print", ToolBar1, "&Imprime", "Imprime relatório de conferência");
  // The base does not enable this button again. Imprime1 stays enabled, and its shortcut still
  // reaches B_PrintClick through the button's Click().
  B_Print->Enabled = false;
  ToolButton6 = ui::New<ui::ToolButton>(this, "ToolButton6", ToolBar1);
  ToolButton6->Style = ui::ToolButtonStyle::Divider;
  B_Sair = CriaBotao(this, "B_Sair", ToolBar1, "&Sair", "Fechar a tela");

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  // Creates one menu item that forwards to its button. The button's handler is looked up at click
  // time, so a handler assigned later serves the menu and the shortcut too. A null button gives a
  // separator or an item without a handler.
  auto item = [this](std::string_view nome, std::string_view titulo, ui::ShortCut atalho, ui::SpeedButton* botao) {
    auto* m = CriaItem(this, PopupMenu1, nome, titulo, atalho);
    if (botao) m->OnClick = [botao](ui::Component*) { botao->Click(); };
    return m;
  };
  Novo1 = item("Novo1", "&Novo", ui::VK_INSERT, B_Novo);
  Altera1 = item("Altera1", "&Altera", ui::MakeShortCut(ui::VK_RETURN, ui::ssAlt), B_Altera);
  Exclui1 = item("Exclui1", "&Exclui", ui::MakeShortCut(ui::VK_DELETE, ui::ssCtrl), B_Exclui);
  N1 = item("N1", "-", ui::scNone, nullptr);
  Filtro1 = item("Filtro1", "&Filtro", ui::MakeShortCut('F', ui::ssCtrl), B_Filtro);
  Imprime1 = item("Imprime1", "&Imprime", ui::MakeShortCut('P', ui::ssCtrl), B_Print);
  N2 = item("N2", "-", ui::scNone, nullptr);
  Sair1 = item("Sair1", "&Sair", ui::MakeShortCut(ui::VK_F4, ui::ssAlt), B_Sair);
  N3 = item("N3", "-", ui::scNone, nullptr);
  Permisses1 = item("Permisses1", "Permissões", ui::scNone, nullptr);
  SetPopupMenu(PopupMenu1);

  // The lambdas call virtual methods through `this`, so a descendant's override is reached without
  // wiring the event again. B_Novo gets no handler here.
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  B_Altera->OnClick = [this](ui::Component* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::Component* s) { B_ExcluiClick(s); };
  B_Filtro->OnClick = [this](ui::Component* s) { B_FiltroClick(s); };
  B_Print->OnClick = [this](ui::Component* s) { B_PrintClick(s); };
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
}

void TF_EntryGrid2::FormCreate(ui::Component*) {}

void TF_EntryGrid2::FormShow(ui::Component*) {
  // A query that the descendant chose through SetMaintableFiltro is kept; MainTable is just the
  // default.
  if (!MainTableFiltro) SetMaintableFiltro(MainTable);
  // Captured before the list is opened or filtered, because Filtra and AtualizaValueFields both
  // use this text as their inner SELECT.
  if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
  // Lets waiting messages, such as painting, run before the database work below.
  ui::Application::Current().ProcessMessages();
  const DireitosUsuario d = LeDireitosUsuario(MainTable ? MainTable->GetDatabase() : nullptr);
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
  B_Novo->Enabled = !NO_Insert;
  // Without the update right the button stays enabled and changes its caption, so the record can
  // still be viewed.
  B_Altera->Caption = NO_Update ? "&Visualiza" : "&Altera";
  B_Exclui->Enabled = !NO_Delete;
  // The menu items copy the buttons' state; without this their shortcuts would stay enabled when a
  // right is missing.
  Novo1->Enabled = B_Novo->Enabled();
  Altera1->Enabled = B_Altera->Enabled();
  Exclui1->Enabled = B_Exclui->Enabled();
  if (MainTable) MainTable->Open();
}

// Closes the query but does not free it, since the descendant owns it.
void TF_EntryGrid2::FormDestroy(ui::Component*) {
  if (MainTable) MainTable->Close();
}

void TF_EntryGrid2::FormKeyPress(ui::Component*, char32_t& key) {
  if (key != '\r') return;
  // Clearing the key keeps Enter from also reaching the focused control.
  key = 0;
  SelectNext(ActiveControl(), true, true);
}

void TF_EntryGrid2::B_AlteraClick(ui::Component*) {}

void TF_EntryGrid2::B_ExcluiClick(ui::Component*) {}

void TF_EntryGrid2::B_SairClick(ui::Component*) { Close(); }

void TF_EntryGrid2::B_FiltroClick(ui::Component*) { Filtra(nullptr); }

void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao) { Filtra(&Condicao); }

// A null `condicao` opens the dialog with the extra condition remembered from before; a non-null
// one runs without showing it. The pointer, not the text, makes the choice, so an empty string
// still means a hidden run and, once applied, clears the remembered condition.
void TF_EntryGrid2::Filtra(const std::string* condicao) {
  if (!MainTableFiltro) return;
  const std::string antes = MainTableFiltro->SQL().Text();
  std::string sql, criterio, ordem;
  std::vector<TF_FiltroGlobal::ValorParametro> parametros;
  {
    // The dialog lives just for this block, so its SQL, parameter values, criterion and order are
    // taken out before it is destroyed.
    ui::Owned<TF_FiltroGlobal> dialogo(ui::Create<TF_FiltroGlobal>(this));
    F_FiltroGlobal = dialogo.get();
    dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo->MemoWhere->Text = ULTIMO_CRITERIO_Filtro;
    dialogo->CONDICAO_EXTRA = condicao ? *condicao : ULTIMA_CONDICAO_EXTRA;
    // Must be filled before Filtro runs, which leaves the columns already listed here out of the
    // available ones.
    ui::SetCommaText(dialogo->ListFieldOrderSelect->Items(), ULTIMO_ORDER_BY_Filtro);
    sql = dialogo->Filtro(*MainTableFiltro, condicao != nullptr);
    parametros = std::move(dialogo->ParametersValues);
    dialogo->ParametersValues.clear();
    criterio = dialogo->MemoWhere->Text();
    ordem = ui::CommaText(dialogo->ListFieldOrderSelect->Items());
  }
  // A cancelled dialog or a criterion that failed its trial gives back the query's current text.
  // Leaving here keeps the list open as it is and the remembered state unchanged.
  if (rtl::SameText(sql, antes)) return;
  ULTIMO_CRITERIO_Filtro = criterio;
  ULTIMO_ORDER_BY_Filtro = ordem;
  // The user's own runs leave the extra condition alone, so a descendant's restriction survives
  // them.
  if (condicao) ULTIMA_CONDICAO_EXTRA = *condicao;
  Ampulheta ampulheta;
  MainTableFiltro->Close();
  MainTableFiltro->SQL().SetText(sql);
  // The values were read before the SQL was replaced and are put back by name, so the list's own
  // parameters keep their values. A name absent from the new text is skipped.
  for (const TF_FiltroGlobal::ValorParametro& v : parametros) {
    data::Param* p = MainTableFiltro->Params().FindParam(v.nome);
    if (!p) continue;
    p->SetDataType(v.tipo);
    p->SetValue(v.valor);
  }
  MainTableFiltro->Open();
}

void TF_EntryGrid2::B_PrintClick(ui::Component*) {
  const std::string titulo = "Listagem " + Caption();
  if (Grid) {
    // The global pointer is set while the report runs and cleared afterwards, because Imprime has
    // freed the report by then.
    F_Listagem = ui::Create<TF_Listagem>(this);
    Imprime<TF_Listagem>(F_Listagem, titulo, [this](TF_Listagem& l) { l.CriaRelatorio(*Grid); });
    F_Listagem = nullptr;
  } else if (cxGridTV) {
    Imprime<TF_Listagem5>(ui::Create<TF_Listagem5>(this), titulo,
                          [this](TF_Listagem5& l) { l.CriaRelatorio(*cxGridTV); });
  } else if (cxGridBandTV) {
    Imprime<TF_Listagem5>(ui::Create<TF_Listagem5>(this), titulo,
                          [this](TF_Listagem5& l) { l.CriaRelatorio(*cxGridBandTV); });
  }
}

void TF_EntryGrid2::OnCliqueTitulo(ui::GridColumn& Column) {
  data::Query* query = ConsultaDaGrade(Column.Grid());
  if (!query) return;
  // The direction is worked out from the SQL as it stands: a first click on NOME gives ASC, and a
  // second one finds that and gives DESC.
  OrdenaPelaColuna(Column, DirecaoAlternada(query->SQL(), Column.FieldName()));
}

// With an empty direction the current order is not consulted, so repeated clicks give the same
// ascending sort.
void OrdenaGridPeloTitulo(ui::DBGrid*, ui::GridColumn& Column) { OrdenaPelaColuna(Column, ""); }

// Fetches the row through a separate query, copies its values into MainTable's current row, and
// then clears the resulting cached change by applying it with a harmless statement in place of the
// real UPDATE.
void TF_EntryGrid2::AtualizaValueFields(const std::string& pChaveUnica) {
  if (!MainTable) return;
  data::UpdateSql* atualizacao = MainTable->UpdateObject();
  const std::vector<std::string> modifica = atualizacao ? atualizacao->ModifySQL().Lines() : std::vector<std::string>{};
  data::Query q;
  q.SetDatabase(MainTable->GetDatabase());
  // Puts the real UPDATE back on every way out, including the early return and an exception. It
  // holds references to `modifica` and `q`, so it must be declared after them in order to be
  // destroyed first.
  struct Restaura {
    data::UpdateSql* u;
    const std::vector<std::string>& linhas;
    data::Query& q;
    ~Restaura() {
      q.Close();
      if (u) u->ModifySQL().Assign(linhas);
    }
  } restaura{atualizacao, modifica, q};

  q.SQL().SetText("SELECT * FROM ( " + SQL_INICIAL_Filtro + " )");
  q.SQL().Add(" WHERE " + pChaveUnica + " = :pChaveUnica");
  const data::Field& chave = MainTable->FieldByName(pChaveUnica);
  // The key is bound by name and the rest by position. That works because the inner SELECT comes
  // first: with one list parameter, it is index 0 in both queries and the key is index 1.
  for (int i = 0; i < q.ParamCount(); ++i) {
    data::Param& p = q.Params()[i];
    if (rtl::SameText(p.Name(), "pChaveUnica")) {
      p.SetDataType(chave.DataType());
      p.SetValue(chave.Value());
    } else if (i < MainTable->ParamCount()) {
      p.SetDataType(MainTable->Params()[i].DataType());
      p.SetValue(MainTable->Params()[i].Value());
    }
  }
  q.Open();
  // The row no longer exists in the database, so the one on screen is left as it was.
  if (q.IsEmpty()) return;
  if (atualizacao) atualizacao->ModifySQL().Assign(std::vector<std::string>{"UPDATE DUAL SET DUMMY = DUMMY"});
  MainTable->Edit();
  // Fields are matched by position, up to the shorter of the two lists, so both queries must give
  // their columns in the same order.
  for (int i = 0; i < q.FieldCount() && i < MainTable->FieldCount(); ++i)
    MainTable->Fields(i).SetValue(q.Fields(i).Value());
  // The edit has to be posted before ApplyUpdates can send it; CommitUpdates then empties the
  // cache, leaving no update pending.
  MainTable->CheckBrowseMode();
  MainTable->ApplyUpdates();
  MainTable->CommitUpdates();
}
