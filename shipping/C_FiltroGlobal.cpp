/*
 * Lets the user write a selection criterion and a sort list for another query, and returns the
 * complete SQL for it. Filtro loads the columns and parameter values from the caller's query and
 * then shows the dialog or runs hidden; both ways end in MontaEConfere, which wraps SQL_MAINTABLE
 * and tries the statement on Query1 before it is accepted. The caller fills SQL_MAINTABLE,
 * MemoWhere, CONDICAO_EXTRA and ListFieldOrderSelect before calling Filtro. The caller's query is
 * just read here: applying the SQL and putting ParametersValues back is the caller's task.
 */
#include "shipping/C_FiltroGlobal.h"

#include <regex>

#include "forms/base/Bases5.h"
#include "forms/base/SqlTexto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/C_Global_Form.h"

// Set by whoever creates the dialog; the destructor clears it.
TF_FiltroGlobal* F_FiltroGlobal = nullptr;

namespace {

constexpr const char* kSemCampo = "Selecione um campo disponível!";
constexpr const char* kDataInvalida = "Data Inválida!\n\rEstilo válido : DD/MM/AAAA";
constexpr const char* kNumeroInvalido = "Número Inválido!\n\rEstilo válido : 1234.56";
// The title sort also leaves this marker in a list's SQL, so the text should stay the same in both
// places.
constexpr const char* kMarcaOrdem = "/* Clausula ORDER BY */";

// A number as SQL reads it: nothing else may stand where a number goes.
bool EhNumero(const std::string& s) {
  // Accepts 12, 12., .5 and -3.4e2, and refuses an empty text, a decimal comma as in 1,5 and
  // anything after the number. Static, so the pattern is compiled once.
  static const std::regex numero(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)");
  return std::regex_match(s, numero);
}

void Coloca(ui::Control* c, int x, int y, int w, int h) {
  c->Left = x;
  c->Top = y;
  c->Width = w;
  c->Height = h;
}

bool EmBranco(std::string_view s) { return rtl::Trim(s).empty(); }

}  // namespace

TF_FiltroGlobal::TF_FiltroGlobal(ui::Component* owner) : ui::Form(owner) {
  SetName("F_FiltroGlobal");
  Caption = "Filtro";
  BorderStyle = ui::BorderStyle::Dialog;
  Position = ui::FormPosition::ScreenCenter;
  Width = 520;
  Height = 400;
  const PainelFerramentas p = PainelAntigo(this, 67, 25);
  Panel_ToolBar = p.Panel_ToolBar;
  Panel_TopToolBar = p.Panel_TopToolBar;
  ToolBar1 = p.ToolBar1;
  Bevel_Panel = p.Bevel_Panel;
  B_OK = CriaBotao(this, "B_OK", ToolBar1, "&OK", "");
  B_Cancela = CriaBotao(this, "B_Cancela", ToolBar1, "&Cancela", "");

  PageControl1 = ui::New<ui::PageControl>(this, "PageControl1", this);
  PageControl1->Align = ui::Align::Client;
  TabSheet1 = ui::New<ui::TabSheet>(this, "TabSheet1");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->Caption = "Critério de Seleção";
  TabSheet2 = ui::New<ui::TabSheet>(this, "TabSheet2");
  TabSheet2->SetPageControl(PageControl1);
  TabSheet2->Caption = "Classificação";

  Label1 = ui::New<ui::Label>(this, "Label1", TabSheet1);
  Label1->Caption = "Campos disponíveis";
  Coloca(Label1, 8, 8, 150, 16);
  ListFieldWhere = ui::New<ui::ListBox>(this, "ListFieldWhere", TabSheet1);
  ListFieldWhere->Sorted = true;
  Coloca(ListFieldWhere, 8, 26, 150, 300);
  Label2 = ui::New<ui::Label>(this, "Label2", TabSheet1);
  Label2->Caption = "Critério";
  Coloca(Label2, 168, 8, 150, 16);
  MemoWhere = ui::New<ui::Memo>(this, "MemoWhere", TabSheet1);
  Coloca(MemoWhere, 168, 26, 330, 150);
  SpeedButton1 = ui::New<ui::SpeedButton>(this, "SpeedButton1", TabSheet1);
  SpeedButton1->Caption = "&Limpar";
  Coloca(SpeedButton1, 168, 180, 80, 24);
  SpeedButton2 = ui::New<ui::SpeedButton>(this, "SpeedButton2", TabSheet1);
  SpeedButton2->Caption = "&Restaurar";
  Coloca(SpeedButton2, 252, 180, 80, 24);
  GroupBox1 = ui::New<ui::GroupBox>(this, "GroupBox1", TabSheet1);
  GroupBox1->Caption = "Operadores";
  Coloca(GroupBox1, 168, 210, 330, 116);

  // Number of operator buttons placed so far, which gives their position four to a row. The sixth
  // has n = 5, so it goes in column 1 of row 1, at x = 8 + 80 = 88 and y = 18 + 24 = 42. A button
  // inserted between others moves the later ones along.
  int n = 0;
  auto botao = [&](const char* nome, const char* titulo, const char* dica, ui::NotifyEvent acao) {
    auto* b = ui::New<ui::SpeedButton>(this, nome, GroupBox1);
    b->Caption = titulo;
    b->Hint = dica;
    b->ShowHint = *dica != 0;
    Coloca(b, 8 + (n % 4) * 80, 18 + (n / 4) * 24, 78, 22);
    ++n;
    b->OnClick = std::move(acao);
    return b;
  };
  // The handlers outlive this constructor, so they capture by value; the pointers they keep are to
  // string literals, which stay valid. Passing a temporary string's text here would leave them
  // dangling.
  auto compara = [this](const char* titulo, const char* op) {
    return [this, titulo, op](ui::Component*) { Acrescenta(Expressao(titulo, op)); };
  };
  // The option picks the pattern in ExpressaoLike: 1 for starts with, 2 for contains, 3 for ends
  // with.
  auto padrao = [this](int opcao) { return [this, opcao](ui::Component*) { Acrescenta(ExpressaoLike(opcao)); }; };
  auto texto = [this](const char* t) { return [this, t](ui::Component*) { Acrescenta(t); }; };
  SpeedButton3 = botao("SpeedButton3", "=", "Igual", compara("Valor igual a", "="));
  SpeedButton6 = botao("SpeedButton6", "<>", "Diferente", compara("Diferente de", "<>"));
  SpeedButton14 = botao("SpeedButton14", "<", "Menor", compara("Menor que", "<"));
  SpeedButton16 = botao("SpeedButton16", ">", "Maior", compara("Maior que", ">"));
  SpeedButton13 = botao("SpeedButton13", "<=", "Menor ou Igual", compara("Menor ou igual a", "<="));
  SpeedButton15 = botao("SpeedButton15", ">=", "Maior ou Igual", compara("Maior ou igual a", ">="));
  SpeedButton7 = botao("SpeedButton7", "Iniciado por", "", padrao(1));
  SpeedButton11 = botao("SpeedButton11", "Contendo", "", padrao(2));
  SpeedButton10 = botao("SpeedButton10", "Finalizado por", "", padrao(3));
  SpeedButton12 = botao("SpeedButton12", "Período", "", [this](ui::Component* s) { SpeedButton12Click(s); });
  // The spaces inside these texts keep the words apart from what is already in the memo, as
  // Acrescenta adds none.
  SpeedButton9 = botao("SpeedButton9", "E", "", texto(" AND "));
  SpeedButton8 = botao("SpeedButton8", "OU", "", texto(" OR "));
  SpeedButton4 = botao("SpeedButton4", "(", "Abre Parênteses", texto(" ( "));
  SpeedButton5 = botao("SpeedButton5", ")", "Fecha Parênteses", texto(" ) "));

  Label3 = ui::New<ui::Label>(this, "Label3", TabSheet2);
  Label3->Caption = "Campos disponíveis";
  Coloca(Label3, 8, 8, 180, 16);
  ListFieldOrder = ui::New<ui::ListBox>(this, "ListFieldOrder", TabSheet2);
  ListFieldOrder->Sorted = true;
  Coloca(ListFieldOrder, 8, 26, 180, 300);
  B_adiciona = ui::New<ui::SpeedButton>(this, "B_adiciona", TabSheet2);
  B_adiciona->Caption = "&Adiciona >>";
  Coloca(B_adiciona, 196, 120, 110, 24);
  B_Remove = ui::New<ui::SpeedButton>(this, "B_Remove", TabSheet2);
  B_Remove->Caption = "<< &Remove";
  Coloca(B_Remove, 196, 150, 110, 24);
  Label4 = ui::New<ui::Label>(this, "Label4", TabSheet2);
  Label4->Caption = "Classificar por";
  Coloca(Label4, 314, 8, 180, 16);
  ListFieldOrderSelect = ui::New<ui::ListBox>(this, "ListFieldOrderSelect", TabSheet2);
  Coloca(ListFieldOrderSelect, 314, 26, 180, 276);
  ckDesc = ui::New<ui::CheckBox>(this, "ckDesc", TabSheet2);
  ckDesc->Caption = "Decrescente";
  Coloca(ckDesc, 314, 306, 180, 20);

  Query1.SetName("Query1");
  // A starting value; MontaEConfere switches to the database of the caller's query.
  Query1.SetDatabaseName("Data_Base");

  B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
  B_adiciona->OnClick = [this](ui::Component* s) { B_adicionaClick(s); };
  B_Remove->OnClick = [this](ui::Component* s) { B_RemoveClick(s); };
  SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
  SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
  ListFieldOrder->OnDblClick = [this](ui::Component* s) { ListFieldOrderDblClick(s); };
  ListFieldOrderSelect->OnDblClick = [this](ui::Component* s) { ListFieldOrderSelectDblClick(s); };
  ListFieldWhere->OnDblClick = [this](ui::Component* s) { ListFieldWhereDblClick(s); };
}

TF_FiltroGlobal::~TF_FiltroGlobal() {
  Query1.Close();
  // Clears the global just when it points to this dialog, so destroying one dialog does not lose
  // another.
  if (F_FiltroGlobal == this) F_FiltroGlobal = nullptr;
}

// Returns the accepted statement, or the query's current text when the user cancels or the hidden
// check fails. The caller compares that text with its own to see that nothing changed.
std::string TF_FiltroGlobal::Filtro(data::Query& MainTable, bool Oculto) {
  // Kept as a plain pointer for field types and the database, so the query must outlive the
  // dialog's use of it.
  MTable = &MainTable;
  // Copies the parameters' values, names and types, both for the trial run and for the caller, who
  // needs them after replacing the SQL.
  ParametersValues.clear();
  for (int i = 0; i < MainTable.ParamCount(); ++i) {
    const data::Param& p = MainTable.Params()[i];
    ParametersValues.push_back({p.Value(), p.Name(), p.DataType()});
  }
  ParametersCount = static_cast<int>(ParametersValues.size());

  std::vector<std::string> campos;
  for (int i = 0; i < MainTable.FieldCount(); ++i) campos.push_back(MainTable.Fields(i).FieldName());
  ListFieldWhere->Items().Assign(campos);
  // Columns already chosen for sorting, with or without " desc", are left out so that none can be
  // added twice. With "NOME desc" remembered, a list of CODIGO and NOME offers CODIGO alone.
  std::vector<std::string> livres;
  for (const std::string& c : campos)
    if (ListFieldOrderSelect->Items().IndexOf(c) < 0 && ListFieldOrderSelect->Items().IndexOf(c + " desc") < 0)
      livres.push_back(c);
  ListFieldOrder->Items().Assign(livres);
  // The text that the restore button brings back.
  StrWhere = MemoWhere->Text();

  // A hidden run shows no message when the criterion fails; it simply keeps the current SQL.
  if (Oculto) return MontaEConfere(false) ? ResultCommand : MainTable.SQL().Text();
  return ShowModal() == ui::mrOk ? ResultCommand : MainTable.SQL().Text();
}

std::string TF_FiltroGlobal::CampoEscolhido() const {
  const int i = ListFieldWhere->ItemIndex();
  return i >= 0 && i < ListFieldWhere->Items().Count() ? ListFieldWhere->Items()[i] : std::string();
}

// Writes a typed value as an SQL literal suited to the column's type. Text is quoted, dates go
// through TO_DATE, and the rest, including a column that is not found, must be a number. A bad
// value shows a message and aborts, so the caller's expression is not added.
std::string TF_FiltroGlobal::FormataValor(const std::string& campo, const std::string& valor) const {
  const data::Field* f = MTable ? MTable->FindField(campo) : nullptr;
  const data::FieldType tipo = f ? f->DataType() : data::FieldType::Unknown;
  if (tipo == data::FieldType::String || tipo == data::FieldType::FixedChar) return rtl::QuotedStr(valor);
  if (tipo == data::FieldType::DateTime) {
    rtl::DateTime d;
    if (!rtl::TryStrToDate(valor, d)) {
      ui::MessageDlg(kDataInvalida, ui::MsgDlgType::Error, ui::mbOK);
      rtl::Abort();
    }
    return "TO_DATE('" + rtl::FormatDateTime("dd/mm/yyyy", d) + "', 'DD-MM-YYYY')";
  }
  // Typed as it stands, a value here would be SQL of its own.
  const std::string numero = rtl::Trim(valor);
  if (!EhNumero(numero)) {
    ui::MessageDlg(kNumeroInvalido, ui::MsgDlgType::Error, ui::mbOK);
    rtl::Abort();
  }
  return numero;
}

// Builds one comparison, for example "NOME" <> 'Picanha' with a space in front. The value is asked
// for before the column is checked. No column or no value gives an empty text, which Acrescenta
// ignores.
std::string TF_FiltroGlobal::Expressao(std::string_view titulo, std::string_view operador) {
  const std::string valor = ui::InputBox(titulo, "", "");
  const std::string campo = CampoEscolhido();
  if (campo.empty()) {
    ui::MessageDlg(kSemCampo, ui::MsgDlgType::Error, ui::mbOK);
    return "";
  }
  if (valor.empty()) return "";
  return " " + CampoEntreAspas(campo) + " " + std::string(operador) + " " + FormataValor(campo, valor);
}

// Raises an exception when no column is selected, unlike Expressao, which shows a message. The
// pattern is quoted whatever the column's type: P with option 1 gives like 'P%', with option 2
// '%P%' and with option 3 '%P'.
std::string TF_FiltroGlobal::ExpressaoLike(int opcao) {
  const std::string campo = CampoEscolhido();
  if (campo.empty()) throw rtl::Exception("Nenhum campo foi selecionado !");
  const char* titulo = opcao == 1 ? "Iniciado por" : opcao == 2 ? "Contendo" : "Finalizado por";
  const std::string valor = ui::InputBox(titulo, "", "");
  if (valor.empty()) return "";
  const std::string v = rtl::Trim(valor);
  const std::string padrao = opcao == 1 ? v + "%" : opcao == 2 ? "%" + v + "%" : "%" + v;
  return " " + CampoEntreAspas(campo) + " like " + rtl::QuotedStr(padrao);
}

void TF_FiltroGlobal::SpeedButton12Click(ui::Component*) {
  const std::string campo = CampoEscolhido();
  if (campo.empty()) {
    ui::MessageDlg(kSemCampo, ui::MsgDlgType::Error, ui::mbOK);
    return;
  }
  // Both limits are formatted before the memo is touched, so an invalid one aborts and leaves the
  // criterion unchanged. A blank limit is refused on a numeric column, because an empty text is
  // not a number.
  const std::string inicial = FormataValor(campo, ui::InputBox("Valor Inicial", "", ""));
  const std::string final_ = FormataValor(campo, ui::InputBox("Valor Final", "", ""));
  Acrescenta(" " + CampoEntreAspas(campo) + " BETWEEN " + inicial + " AND " + final_);
}

// Adds at the end of the memo, not at the cursor. An empty text, as from a prompt left blank,
// changes nothing.
void TF_FiltroGlobal::Acrescenta(const std::string& texto) {
  if (!texto.empty()) MemoWhere->Text = MemoWhere->Text() + texto;
}

void TF_FiltroGlobal::SpeedButton1Click(ui::Component*) { MemoWhere->Text = ""; }

void TF_FiltroGlobal::SpeedButton2Click(ui::Component*) { MemoWhere->Text = StrWhere; }

void TF_FiltroGlobal::B_adicionaClick(ui::Component*) {
  const int i = ListFieldOrder->ItemIndex();
  if (i < 0) return;
  // Copied before the deletion, since the item is gone from the list afterwards.
  const std::string campo = ListFieldOrder->Items()[i];
  ListFieldOrder->Items().Delete(i);
  // The direction becomes part of the item's text; Filtro, B_RemoveClick and ClausulaOrdem rely on
  // this exact " desc" ending.
  ListFieldOrderSelect->Items().Add(ckDesc->Checked() ? campo + " desc" : campo);
}

void TF_FiltroGlobal::B_RemoveClick(ui::Component*) {
  const int i = ListFieldOrderSelect->ItemIndex();
  if (i < 0) return;
  std::string campo = ListFieldOrderSelect->Items()[i];
  // Recovers the plain column name: "NOME desc" has nine characters, so cutting five leaves NOME.
  // The size test makes sure that a name remains in front of the ending.
  if (campo.size() > 5 && rtl::SameText(campo.substr(campo.size() - 5), " desc")) campo.resize(campo.size() - 5);
  ListFieldOrderSelect->Items().Delete(i);
  ListFieldOrder->Items().Add(campo);
}

void TF_FiltroGlobal::ListFieldOrderDblClick(ui::Component* sender) { B_adicionaClick(sender); }

void TF_FiltroGlobal::ListFieldOrderSelectDblClick(ui::Component* sender) { B_RemoveClick(sender); }

void TF_FiltroGlobal::ListFieldWhereDblClick(ui::Component*) {}

// Comma text quotes an item that contains a space, so the direction ends up inside the quotes and
// has to be moved out. The items CODIGO and NOME desc give CODIGO,"NOME desc" and then
// CODIGO,"NOME" desc.
std::string TF_FiltroGlobal::ClausulaOrdem() const {
  const std::string lista = rtl::Trim(ui::CommaText(ListFieldOrderSelect->Items()));
  return rtl::StringReplace(lista, " desc\"", "\" desc", rtl::rfReplaceAll | rtl::rfIgnoreCase);
}

// Builds the statement and a trial version of it that returns no rows, and runs the trial.
// ResultCommand is filled before the trial, so it may be used just when this returns true.
bool TF_FiltroGlobal::MontaEConfere(bool mostra_erro) {
  const std::string memo = MemoWhere->Text();
  // The brackets keep an OR in one part from reaching past the other: A OR B with the extra
  // condition C becomes (A OR B) AND (C). Blank parts are left out.
  std::string criterio;
  if (!EmBranco(memo) && !EmBranco(CONDICAO_EXTRA))
    criterio = "(" + memo + ") AND (" + CONDICAO_EXTRA + ")";
  else if (!EmBranco(memo))
    criterio = "(" + memo + ")";
  else if (!EmBranco(CONDICAO_EXTRA))
    criterio = "(" + CONDICAO_EXTRA + ")";
  const std::string base = "SELECT * FROM ( " + SQL_MAINTABLE + ") X";
  const std::string ordem =
      ListFieldOrderSelect->Items().Count() > 0 ? std::string(kMarcaOrdem) + " order by " + ClausulaOrdem() : "";
  // With 1 = 0 added, the database still checks the syntax and column names but has no rows to
  // return. The brackets around the criterion make the added test apply to the whole of it.
  const std::string teste = base + (criterio.empty() ? " where 1 = 0" : " where " + criterio + " and 1 = 0") + ordem;
  ResultCommand = base + (criterio.empty() ? "" : " where " + criterio) + ordem;

  Query1.Close();
  if (MTable) Query1.SetDatabase(MTable->GetDatabase());
  try {
    Query1.SQL().SetText(teste);
    // The inner SELECT still contains the list's own parameters, so the trial needs their values.
    // They are matched by name, and one that the text does not contain is skipped.
    for (const ValorParametro& v : ParametersValues) {
      data::Param* p = Query1.Params().FindParam(v.nome);
      if (!p) continue;
      p->SetDataType(v.tipo);
      p->SetValue(v.valor);
    }
    Query1.Open();
    Query1.Close();
    return true;
  } catch (const std::exception& e) {
    // Leaves the trial query closed after a failure, ready for the next attempt.
    Query1.Close();
    if (mostra_erro)
      ui::MessageDlg(
          std::string("Erro no filtro!\n") + "Verifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n" + e.what(),
          ui::MsgDlgType::Error, ui::mbOK);
    return false;
  }
}

void TF_FiltroGlobal::B_OKClick(ui::Component*) {
  // When the trial fails the result is not set, so the dialog stays open and the user can correct
  // the criterion.
  if (MontaEConfere(true)) ModalResult = ui::mrOk;
}

void TF_FiltroGlobal::B_CancelaClick(ui::Component*) { ModalResult = ui::mrCancel; }
