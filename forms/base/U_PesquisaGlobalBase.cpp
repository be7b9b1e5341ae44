/*
 * Builds and runs the modal search window shared by the lookups. Executa loads the query text, has
 * the rows read through Reabre, fills the search panel from their fields, shows the window and
 * returns one field of the current row. While the window is open, a word search or a title click
 * edits the text of Consulta() and calls Reabre again, so the rows are filtered and sorted by the
 * database and not in the grid. Derived classes supply the query, the rows and the way of reading
 * them; Tag carries the chosen style from Executa to FormShow.
 */
#include "forms/base/U_PesquisaGlobalBase.h"

#include "forms/base/Bases5.h"
#include "forms/base/SqlTexto.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace {

// Borrowed, not owned: nothing here frees it, and it stays null until DefineRegistroPesquisas is
// called.
data::DatabaseRegistry* registro_pesquisas = nullptr;

}  // namespace

// The value travels apart from the SQL, and the LIKE wildcards go into the value. "Contendo" with
// " ana " gives "LIKE :PESQUISA_VALOR" and "%ana%"; "<=" with "10" gives "<= :PESQUISA_VALOR" and
// "10".
Comparacao Predicado(std::string_view operador, std::string_view valor) {
  const std::string v = rtl::Trim(valor);
  const std::string p = ":" + std::string(kParametroPesquisa);
  if (operador == "Contendo") return {"LIKE " + p, "%" + v + "%"};
  if (operador == "Iniciado") return {"LIKE " + p, v + "%"};
  if (operador == "Finalizado") return {"LIKE " + p, "%" + v};
  for (std::string_view op : {"=", "<", "<=", ">", ">=", "<>"})
    if (operador == op) return {std::string(op) + " " + p, v};
  throw rtl::Exception("Operador de pesquisa desconhecido: " + std::string(operador));
}

// ComboBox1 is left empty because the columns are known only once a query is open; Executa fills
// it. The order of `operadores` matters, since DefaultOperator counts into it from 1.
PainelPesquisa CriaPainelPesquisa(ui::Form* form, std::initializer_list<const char*> operadores,
                                  std::string_view nome_menu) {
  PainelPesquisa p{};
  p.Panel1 = ui::New<ui::Panel>(form, "Panel1", form);
  p.Panel1->Align = ui::Align::Top;
  p.Word_Search = ui::New<ui::Edit>(form, "Word_Search", p.Panel1);
  p.Menu = ui::New<ui::PopupMenu>(form, nome_menu);
  p.Localizar1 = CriaItem(form, p.Menu, "Localizar1", "Localizar", ui::VK_RETURN);
  p.Word_Search->SetPopupMenu(p.Menu);
  p.ComboBox1 = ui::New<ui::ComboBox>(form, "ComboBox1", p.Panel1);
  p.ComboBox1->Style = ui::ComboStyle::DropDownList;
  p.ComboBox2 = ui::New<ui::ComboBox>(form, "ComboBox2", p.Panel1);
  p.ComboBox2->Style = ui::ComboStyle::DropDownList;
  for (const char* op : operadores) p.ComboBox2->Items().Add(op);
  p.RadioMaiuscula = ui::New<ui::RadioButton>(form, "RadioMaiuscula", p.Panel1);
  p.RadioMaiuscula->Caption = "&Maiúsculas";
  p.RadioMaiuscula->Checked = true;
  p.RadioMinuscula = ui::New<ui::RadioButton>(form, "RadioMinuscula", p.Panel1);
  p.RadioMinuscula->Caption = "Mi&núsculas";
  p.RadioIdentico = ui::New<ui::RadioButton>(form, "RadioIdentico", p.Panel1);
  p.RadioIdentico->Caption = "&Idêntico";
  return p;
}

// For column NOME, "Iniciado", the word "ana" and RadioMaiuscula, the result is WHERE Upper(NOME,
// quoted) LIKE :PESQUISA_VALOR with the value "ANA%". Word and column must get the same case
// treatment, or rows that differ only in case would be missed.
std::optional<Comparacao> CondicaoPesquisa(const PainelPesquisa& painel) {
  const int coluna = painel.ComboBox1->ItemIndex;
  const int operador = painel.ComboBox2->ItemIndex;
  if (coluna < 0 || operador < 0) return std::nullopt;
  const std::string campo = CampoEntreAspas(painel.ComboBox1->Items()[coluna]);
  std::string texto = painel.Word_Search->Text();
  std::string expressao = campo;
  if (painel.RadioMaiuscula->Checked()) {
    texto = rtl::UpperCase(texto);
    expressao = "Upper(" + campo + ")";
  } else if (painel.RadioMinuscula->Checked()) {
    texto = rtl::LowerCase(texto);
    expressao = "Lower(" + campo + ")";
  }
  Comparacao c = Predicado(painel.ComboBox2->Items()[operador], texto);
  c.sql = "WHERE " + expressao + " " + c.sql;
  return c;
}

void DefineRegistroPesquisas(data::DatabaseRegistry* registro) { registro_pesquisas = registro; }

// Looked up anew on each call, so a registry handed over later is seen by the next caller.
data::Database* BaseDasPesquisas() { return registro_pesquisas ? registro_pesquisas->Find("Data_Base") : nullptr; }

TPesquisaGlobalBase::TPesquisaGlobalBase(ui::Component* owner, std::initializer_list<const char*> operadores,
                                         bool esconde_rowid)
    : ui::Form(owner), esconde_rowid_(esconde_rowid) {
  Caption = "Pesquisa ";

  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1", this);
  ToolBar1->Align = ui::Align::Top;
  ToolBar1->ShowCaptions = true;
  B_OK = CriaBotao(this, "B_OK", ToolBar1, "&OK", "");
  B_Cancela = CriaBotao(this, "B_Cancela", ToolBar1, "&Cancela", "");
  ToolButton1 = ui::New<ui::ToolButton>(this, "ToolButton1", ToolBar1);
  ToolButton1->Style = ui::ToolButtonStyle::Divider;

  // The pointers are copied into the form's own members; Painel() puts them together again for
  // CondicaoPesquisa.
  const PainelPesquisa p = CriaPainelPesquisa(this, operadores, "PopupPalavra");
  Panel1 = p.Panel1;
  Word_Search = p.Word_Search;
  PopupPalavra = p.Menu;
  Localizar1 = p.Localizar1;
  ComboBox1 = p.ComboBox1;
  ComboBox2 = p.ComboBox2;
  RadioMaiuscula = p.RadioMaiuscula;
  RadioMinuscula = p.RadioMinuscula;
  RadioIdentico = p.RadioIdentico;

  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = ui::Align::Client;
  DBGrid1->ReadOnly = true;
  DBGrid1->SetDataSource(&DataSource1);

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Pesquisar1 = CriaItem(this, PopupMenu1, "Pesquisar1", "&Localizar", ui::VK_F3);
  OK1 = CriaItem(this, PopupMenu1, "OK1", "OK", ui::VK_RETURN);
  Cancela1 = CriaItem(this, PopupMenu1, "Cancela1", "Cancela", ui::VK_ESCAPE);
  SetPopupMenu(PopupMenu1);
  SetActiveControl(Word_Search);

  // The handlers call through `this` when the event fires, so overrides in derived classes are
  // reached. Calling Consulta() or Linhas() directly in this constructor would not work, as they
  // are still pure virtual here.
  B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
  DBGrid1->OnDblClick = [this](ui::Component* s) { DBGrid1DblClick(s); };
  DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { DBGrid1TitleClick(c); };
  // Enter in the word field searches and then moves to the grid, where the next Enter belongs to
  // OK1 of the window's menu.
  Localizar1->OnClick = [this](ui::Component*) {
    Pesquisa();
    DBGrid1->SetFocus();
  };
  Pesquisar1->OnClick = [this](ui::Component*) { Pesquisa(); };
  OK1->OnClick = [this](ui::Component* s) { B_OKClick(s); };
  Cancela1->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

// DataSource1 is a member and is destroyed before the ui::Form base that owns the grid, so the
// grid must let go of it first.
TPesquisaGlobalBase::~TPesquisaGlobalBase() { DBGrid1->SetDataSource(nullptr); }

void TPesquisaGlobalBase::MontaColunas() {
  DBGrid1->ClearColumns();
  data::DataSet& linhas = Linhas();
  for (int i = 0; i < linhas.FieldCount(); ++i) {
    const std::string& nome = linhas.Fields(i).FieldName();
    ui::GridColumn& c = DBGrid1->AddColumn(nome);
    // The ROWID column is hidden, not left out, and the field stays in the rows, so ResultField
    // can still return it.
    if (esconde_rowid_ && rtl::UpperCase(nome) == "ROWID") c.Visible = false;
  }
}

// Pesquisar1 carries F3, so it is switched off along with the panel it would search from.
void TPesquisaGlobalBase::MostraPesquisa(bool mostra) {
  Panel1->Visible = mostra;
  Pesquisar1->Enabled = mostra;
}

// ResultField, DefaultField and DefaultOperator count from 1: ResultField 1 reads Fields(0), and a
// default of 0 sets ItemIndex to -1, which means no choice. The result is Null on cancel, with no
// rows, or with a ResultField out of range.
rtl::Variant TPesquisaGlobalBase::Executa(const std::vector<std::string>& linhas_texto, int ResultField,
                                          int DefaultField, int DefaultOperator, pgStyle Style,
                                          const ValoresPesquisa& valores) {
  data::Query& q = Consulta();
  q.Close();
  q.SQL().Assign(linhas_texto);
  // Parameters are set after the new text is in place, because their names come from it, and
  // before Reabre runs the query.
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
  Reabre();
  if (Style == pgWordSearch) {
    MostraPesquisa(true);
    data::DataSet& linhas = Linhas();
    ComboBox1->Items().Clear();
    for (int i = 0; i < linhas.FieldCount(); ++i) ComboBox1->Items().Add(linhas.Fields(i).FieldName());
    ComboBox1->ItemIndex = DefaultField - 1;
    if (esconde_rowid_) {
      // DefaultField counts ROWID too, so the choice is remembered by name before the deletion.
      // With ROWID, CODIGO, NOME and DefaultField 3, index 2 is NOME; once ROWID is gone, IndexOf
      // finds it at 1.
      const int escolhido = ComboBox1->ItemIndex;
      const std::string texto = escolhido >= 0 ? ComboBox1->Items()[escolhido] : "";
      // Runs backwards so that a deletion does not shift items still to be checked.
      for (int i = ComboBox1->Items().Count() - 1; i >= 0; --i)
        if (rtl::UpperCase(ComboBox1->Items()[i]) == "ROWID") ComboBox1->Items().Delete(i);
      // The chosen column stays chosen; ROWID chosen leaves none.
      ComboBox1->ItemIndex = escolhido >= 0 ? ComboBox1->Items().IndexOf(texto) : -1;
    }
    ComboBox2->ItemIndex = DefaultOperator - 1;
    Tag = 1;
  } else {
    MostraPesquisa(false);
    Tag = 0;
  }
  rtl::Variant resultado = rtl::Variant::Null();
  try {
    const int r = ShowModal();
    data::DataSet& linhas = Linhas();
    // The rows can be closed here even after OK, because a failed reread during the modal run may
    // have left them so.
    if (r == ui::mrOk && linhas.Active() && !linhas.IsEmpty() && ResultField >= 1 &&
        ResultField <= linhas.FieldCount())
      resultado = linhas.Fields(ResultField - 1).Value();
  } catch (...) {
    // Rows and query are closed on failure as well, so the next Executa does not start from open
    // ones. On the normal path the result is read before the closing.
    Linhas().Close();
    q.Close();
    throw;
  }
  Linhas().Close();
  q.Close();
  return resultado;
}

void TPesquisaGlobalBase::FormShow(ui::Component*) {
  if (Tag == 1) {
    // Executa does not clear the word of an earlier run; selecting it lets the user type over it.
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
  } else {
    SetActiveControl(DBGrid1);
  }
}

void TPesquisaGlobalBase::B_OKClick(ui::Component*) { ModalResult = ui::mrOk; }

void TPesquisaGlobalBase::B_CancelaClick(ui::Component*) { ModalResult = ui::mrCancel; }

void TPesquisaGlobalBase::DBGrid1DblClick(ui::Component* sender) { B_OKClick(sender); }

void TPesquisaGlobalBase::DBGrid1TitleClick(ui::GridColumn& column) {
  // Only a column of the rows shown: its name is one of the query's own.
  if (!Linhas().FindField(column.FieldName())) return;
  Ampulheta ampulheta;
  // Sorting changes the query text, so the rows must be read again before the grid shows the new
  // order.
  OrdenaPorCampo(Consulta().SQL(), column.FieldName(), kOrdemPesquisa);
  Reabre();
}

PainelPesquisa TPesquisaGlobalBase::Painel() const {
  return {Panel1, Word_Search, PopupPalavra, Localizar1, ComboBox1, ComboBox2, RadioMaiuscula, RadioMinuscula,
          RadioIdentico};
}

void TPesquisaGlobalBase::Pesquisa() {
  // With no column or operator chosen, the rows stay as they are and DepoisDaPesquisa is not
  // called.
  const std::optional<Comparacao> c = CondicaoPesquisa(Painel());
  if (!c) return;
  {
    Ampulheta ampulheta;
    data::Query& q = Consulta();
    // The condition goes in first, since it is what brings :PESQUISA_VALOR into the text. The
    // inner block ends `ampulheta` before DepoisDaPesquisa, which may already close the window.
    TrocaCondicao(q.SQL(), c->sql);
    q.ParamByName(kParametroPesquisa).SetAsString(c->valor);
    Reabre();
  }
  DepoisDaPesquisa();
}
