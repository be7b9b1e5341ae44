/*
 * Builds the window of a lookup and does its searching, marking and collecting over one query. A
 * descendant loads its text with Monta, binds the grid with LigaColunas, shows the window and
 * calls Marcados while the query is still open. A search passes AntesDaBusca, turns the search row
 * into a condition, changes the text at its markers and reopens the query. The marks live in the
 * SEL field of the loaded rows, so reopening the query loses them.
 */
#include "shipping/C_PesquisaMultipla.h"

#include <algorithm>
#include <optional>

#include "forms/base/Bases5.h"
#include "forms/base/SqlTexto.h"
#include "platform/rtl/text.h"
#include "platform/ui/keys.h"

TPesquisaMultipla::TPesquisaMultipla(ui::Component* owner, std::string_view consulta) : ui::Form(owner) {
  Caption = "Pesquisa ";
  KeyPreview = true;

  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1", this);
  ToolBar1->Align = ui::Align::Top;
  ToolBar1->ShowCaptions = true;
  B_OK = CriaBotao(this, "B_OK", ToolBar1, "&OK", "");
  B_Cancela = CriaBotao(this, "B_Cancela", ToolBar1, "&Cancela", "");
  B_Localiza = CriaBotao(this, "B_Localiza", ToolBar1, "&Localizar", "Localiza um registro");
  // Word_SearchChange enables it as soon as the word has text.
  B_Localiza->Enabled = false;

  // The order gives the operators their numbers: a DefaultOperator of 3, less 1, is item 2,
  // "Contendo".
  painel_ =
      CriaPainelPesquisa(this, {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}, "PopupMenu2");
  const PainelPesquisa& p = painel_;
  Panel1 = p.Panel1;
  Word_Search = p.Word_Search;
  PopupMenu2 = p.Menu;
  Localizar1 = p.Localizar1;
  ComboBox1 = p.ComboBox1;
  ComboBox2 = p.ComboBox2;
  RadioMaiuscula = p.RadioMaiuscula;
  RadioMinuscula = p.RadioMinuscula;
  RadioIdentico = p.RadioIdentico;

  pnlSelecao = ui::New<ui::Panel>(this, "pnlSelecao", this);
  pnlSelecao->Align = ui::Align::Top;
  b_SelecionarTodos = CriaBotao(this, "b_SelecionarTodos", ToolBar1, "", "Selecionar Todos");
  b_DesmarcarTodos = CriaBotao(this, "b_DesmarcarTodos", ToolBar1, "", "Desmarcar Todos");
  b_InverterSelecao = CriaBotao(this, "b_InverterSelecao", ToolBar1, "", "Inverter Seleção");
  // Moved off the tool bar into the panel, so that hiding pnlSelecao hides the three together.
  for (ui::SpeedButton* b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}) b->SetParent(pnlSelecao);

  consulta_.SetName(std::string(consulta));
  consulta_.SetDatabaseName("Data_Base");
  consulta_.SetCachedUpdates(true);
  consulta_.SetUpdateObject(&UpdateSQL1);
  DataSource1.SetDataSet(&consulta_);

  cxGrid1 = ui::New<ui::GridControl>(this, "cxGrid1", this);
  cxGrid1->Align = ui::Align::Client;
  cxGrid1DBTableView1 = ui::New<ui::DBTableView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->ShowGroupByBox = false;
  cxGrid1->SetView(cxGrid1DBTableView1);
  cxGrid1DBTableView1->SetDataSource(&DataSource1);
  for (int i = 0; i < kColunas; ++i) {
    auto* c = ui::New<ui::TableViewColumn>(this, "cxGrid1DBTableView1Column" + std::to_string(i + 1));
    c->SetView(cxGrid1DBTableView1);
    c->Editing = false;
    Colunas.push_back(c);
  }
  ui::TableViewColumn* sel = Colunas[0];
  sel->CheckBox = true;
  sel->Editing = true;
  // A tick is posted at once, so Marcados finds it without the operator leaving the row.
  sel->ImmediatePost = true;
  // The same 1 and 0 that Marca writes and Marcados looks for; they must change together.
  sel->CheckedValue = rtl::Variant(1);
  sel->UncheckedValue = rtl::Variant(0);

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Pesquisar1 = CriaItem(this, PopupMenu1, "Pesquisar1", "&Localizar", ui::VK_F3);
  N1 = CriaItem(this, PopupMenu1, "N1", "-");
  OK1 = CriaItem(this, PopupMenu1, "OK1", "OK", ui::VK_RETURN);
  Cancela1 = CriaItem(this, PopupMenu1, "Cancela1", "Cancela", ui::VK_ESCAPE);
  SetPopupMenu(PopupMenu1);
  SetActiveControl(Word_Search);

  B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
  B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
  Localizar1->OnClick = [this](ui::Component* s) { Localizar1Click(s); };
  Pesquisar1->OnClick = [this](ui::Component* s) { Pesquisar1Click(s); };
  OK1->OnClick = [this](ui::Component* s) { OK1Click(s); };
  Cancela1->OnClick = [this](ui::Component* s) { Cancela1Click(s); };
  Word_Search->OnChange = [this](ui::Component* s) { Word_SearchChange(s); };
  Word_Search->OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) {
    Word_SearchKeyDown(s, key, shift);
  };
  b_SelecionarTodos->OnClick = [this](ui::Component* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](ui::Component* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](ui::Component* s) { b_InverterSelecaoClick(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TPesquisaMultipla::~TPesquisaMultipla() {
  // Members are destroyed before the ui::Form base, and consulta_ before DataSource1, so the links
  // are cut from the view inward while both ends still exist.
  cxGrid1DBTableView1->SetDataSource(nullptr);
  DataSource1.SetDataSet(nullptr);
  consulta_.Close();
}

void TPesquisaMultipla::Monta(const std::vector<std::string>& linhas) {
  // The text is replaced only while the query is closed. An error in Open goes on to the caller,
  // with the new text already in place.
  consulta_.Close();
  consulta_.SetDatabase(BaseDasPesquisas());
  consulta_.SQL().Assign(linhas);
  consulta_.Open();
}

void TPesquisaMultipla::LigaColunas(int primeira) {
  int c = primeira;
  // With primeira 1 and two fields, columns 1 and 2 are bound, 3 to 9 hidden and column 0 left as
  // it was. Fields beyond the tenth column are not shown.
  for (int i = 0; i < consulta_.FieldCount() && c < kColunas; ++i, ++c) {
    const std::string& nome = consulta_.Fields(i).FieldName();
    Colunas[c]->FieldName = nome;
    Colunas[c]->Caption = c == 0 ? "" : nome;
    Colunas[c]->Visible = true;
  }
  for (; c < kColunas; ++c) Colunas[c]->Visible = false;
}

void TPesquisaMultipla::AjustaAoConteudo() {
  // The widest of the caption and the column's texts.
  for (ui::TableViewColumn* c : Colunas) {
    if (!c->Visible() || c->FieldName().empty()) continue;
    size_t largura = rtl::Length(c->Caption());
    if (data::Field* f = cxGrid1DBTableView1->FieldOf(*c)) {
      // Measuring walks the whole query once for each shown column, so the current row is
      // remembered and put back.
      const data::Bookmark marca = consulta_.GetBookmark();
      for (consulta_.First(); !consulta_.Eof(); consulta_.Next())
        largura = std::max(largura, rtl::Length(f->DisplayText()));
      consulta_.GotoBookmark(marca);
    }
    // Seven pixels a character and 16 to spare: a longest text of 12 characters gives 12 * 7 + 16
    // = 100.
    c->Width = static_cast<int>(largura) * 7 + 16;
  }
}

void TPesquisaMultipla::DivideLargura() {
  int mostradas = 0;
  for (ui::TableViewColumn* c : Colunas) mostradas += c->Visible() ? 1 : 0;
  // With nothing shown the division below would be by zero.
  if (mostradas == 0) return;
  // Each column gets at least 64 pixels: a grid 100 wide with two columns counts as 128, and may
  // then be wider than the window.
  const int total = std::max(cxGrid1->Width(), 64 * mostradas);
  for (ui::TableViewColumn* c : Colunas)
    if (c->Visible()) c->Width = total / mostradas;
}

void TPesquisaMultipla::EscolheColuna(int campo, const std::vector<std::string>& remove) {
  ComboBox1->ItemIndex = campo >= 0 && campo < ComboBox1->Items().Count() ? campo : -1;
  const int escolhido = ComboBox1->ItemIndex;
  // The choice is kept by its text because deleting items shifts the positions: in SEL, CODIGO,
  // NOME item 2 is NOME, and once SEL is removed it is item 1. If the chosen name is itself
  // removed, nothing is chosen.
  const std::string texto = escolhido >= 0 ? ComboBox1->Items()[escolhido] : "";
  for (const std::string& nome : remove) {
    const int i = ComboBox1->Items().IndexOf(nome);
    if (i >= 0) ComboBox1->Items().Delete(i);
  }
  ComboBox1->ItemIndex = escolhido >= 0 ? ComboBox1->Items().IndexOf(texto) : -1;
}

void TPesquisaMultipla::B_OKClick(ui::Component*) { ModalResult = ui::mrOk; }

void TPesquisaMultipla::B_CancelaClick(ui::Component*) { ModalResult = ui::mrCancel; }

void TPesquisaMultipla::B_LocalizaClick(ui::Component*) {
  if (!AntesDaBusca()) return;
  const std::optional<Comparacao> c = CondicaoPesquisa(painel_);
  // Without a condition the search ends here, with the rows as AntesDaBusca left them.
  if (!c) return;
  {
    // Lives only for this block, so it is gone before the row count below may end the lookup.
    Ampulheta ampulheta;
    TrocaCondicao(consulta_.SQL(), c->sql);
    const std::string final = LinhaFinal();
    if (!final.empty()) {
      // Right after the search's condition, before the ORDER BY marker.
      const int ordem = UltimaLinhaCom(consulta_.SQL(), kClausulaOrderBy, false);
      // A text without the marker gets the line at its end.
      consulta_.SQL().Insert(ordem >= 0 ? ordem : consulta_.SQL().Count(), final);
    }
    // The parameter is named in the condition just written, so its value is set after the text is
    // complete and before the query opens.
    consulta_.ParamByName(kParametroPesquisa).SetAsString(c->valor);
    consulta_.Close();
    consulta_.Open();
  }
  const int linhas = consulta_.RecordCount();
  // No row found leaves the window open with an empty grid; one row counts as the answer and needs
  // no tick.
  if (linhas == 1) {
    B_OK->Click();
  } else if (linhas >= 2) {
    consulta_.First();
  }
}

void TPesquisaMultipla::Localizar1Click(ui::Component* sender) {
  B_LocalizaClick(sender);
  // The search may have ended the lookup, so the focus moves only while the window still shows.
  if (Visible() && cxGrid1->CanFocus()) cxGrid1->SetFocus();
}

void TPesquisaMultipla::Pesquisar1Click(ui::Component* sender) { B_LocalizaClick(sender); }

void TPesquisaMultipla::OK1Click(ui::Component*) { B_OK->Click(); }

void TPesquisaMultipla::Cancela1Click(ui::Component*) { B_Cancela->Click(); }

void TPesquisaMultipla::Word_SearchChange(ui::Component*) { B_Localiza->Enabled = !Word_Search->Text().empty(); }

void TPesquisaMultipla::Word_SearchKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState) {
  // Goes straight to the search, so Enter does not depend on B_Localiza being enabled.
  if (key == ui::VK_RETURN) B_LocalizaClick(sender);
}

void TPesquisaMultipla::FormShow(ui::Component*) {
  if (foca_palavra_) {
    SetActiveControl(Word_Search);
    // Selected text lets the operator type over the word left from an earlier use.
    Word_Search->SelectAll();
  } else {
    SetActiveControl(cxGrid1);
  }
}

void TPesquisaMultipla::Marca(int sel) {
  // Works on the current row, so the query must be open, stand on a row and have a SEL column.
  consulta_.Edit();
  consulta_.FieldByName("SEL").SetAsInteger(sel);
  consulta_.Post();
}

void TPesquisaMultipla::Seleciona(Selecao s) {
  if (!consulta_.Active() || consulta_.IsEmpty()) return;
  const int atual = cxGrid1DBTableView1->FocusedRecordIndex();
  // Walks the view's rows, not the query's. Focusing a row makes it the query's current one, which
  // Marca then changes; group rows have no record and are passed over.
  for (const ui::ViewRow& linha : cxGrid1DBTableView1->Rows()) {
    if (linha.group) continue;
    cxGrid1DBTableView1->SetFocusedRecordIndex(linha.record);
    const bool marcado = consulta_.FieldByName("SEL").AsInteger() == 1;
    // Inverte turns 1 into 0 and anything else into 1: of five rows with 1 and 3 ticked, 2, 4 and
    // 5 end up ticked.
    Marca(s == Selecao::Todos ? 1 : s == Selecao::Nenhum ? 0 : marcado ? 0 : 1);
  }
  if (atual >= 0) cxGrid1DBTableView1->SetFocusedRecordIndex(atual);
}

void TPesquisaMultipla::b_SelecionarTodosClick(ui::Component*) { Seleciona(Selecao::Todos); }

void TPesquisaMultipla::b_DesmarcarTodosClick(ui::Component*) { Seleciona(Selecao::Nenhum); }

void TPesquisaMultipla::b_InverterSelecaoClick(ui::Component*) { Seleciona(Selecao::Inverte); }

std::unique_ptr<data::StringList> TPesquisaMultipla::Marcados(int indice, bool ordem_da_grade) {
  auto lista = std::make_unique<data::StringList>();
  // A closed query or an index out of range gives an empty list, not null.
  if (!consulta_.Active() || indice < 0 || indice >= consulta_.FieldCount()) return lista;
  // A single row is taken whether ticked or not, to match a search that ends the lookup on one
  // row.
  if (consulta_.RecordCount() == 1) {
    consulta_.First();
    lista->Add(consulta_.Fields(indice).AsString());
    return lista;
  }
  auto toma = [&] {
    if (consulta_.FieldByName("SEL").AsInteger() == 1) lista->Add(consulta_.Fields(indice).AsString());
  };
  if (ordem_da_grade) {
    for (const ui::ViewRow& linha : cxGrid1DBTableView1->Rows()) {
      if (linha.group) continue;
      // Both walks move the current row and do not put it back.
      cxGrid1DBTableView1->SetFocusedRecordIndex(linha.record);
      toma();
    }
  } else {
    for (consulta_.First(); !consulta_.Eof(); consulta_.Next()) toma();
  }
  return lista;
}

void TPesquisaMultipla::B_SairClick(ui::Component*) { Close(); }

void TPesquisaMultipla::B_SairClick2(ui::Component*) { Close(); }

void TPesquisaMultipla::DBGrid3D1DblClick(ui::Component*) { B_OK->Click(); }

void TPesquisaMultipla::DBGrid1DblClick(ui::Component*) { B_OK->Click(); }
