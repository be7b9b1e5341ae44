/*
 * Lets the user build a filter as rows of criteria and applies it to a list query. The rows live
 * in Q_Criterio, which the grid edits through DS_Criterio; Filtro shows the window modally, then
 * turns each row into one SQL line with its values as params named CRITERIO_1, CRITERIO_2 and so
 * on. The condition takes the place of the list's former one and is first run in QryTeste. Only
 * when that opens is the list's own text changed, and its old text and values are put back if it
 * then fails to open. OK is true only when the new text has opened.
 */
#include "forms/base/U_FiltroGlobal2.h"

#include <algorithm>
#include <regex>

#include "forms/base/Bases5.h"
#include "forms/base/SqlTexto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"

namespace {

struct Operador {
  const char* palavra;
  const char* sql;
};
// The words are what the user picks and what the criterion stores. Three of them share LIKE;
// Filtro tells them apart by the word when it places the percent signs.
constexpr Operador kOperadores[] = {
    {"IGUAL", "="},         {"DIFERENTE", "<>"},    {"MAIOR", ">"},     {"MAIOR IGUAL", ">="},
    {"MENOR", "<"},         {"MENOR IGUAL", "<="},  {"INICIADO", "LIKE"}, {"FINALIZADO", "LIKE"},
    {"CONTENDO", "LIKE"},   {"ENTRE", "BETWEEN"},   {"DENTRO", "IN"},   {"NULO", "IS NULL"},
};

// The word must match exactly, case included; null means an unknown or empty operator, which
// Filtro treats as a faulty criterion.
const char* SqlDoOperador(std::string_view palavra) {
  for (const Operador& o : kOperadores)
    if (palavra == o.palavra) return o.sql;
  return nullptr;
}

// A criterion's value for the database.
struct Valor {
  std::string nome;
  rtl::Variant valor;
  bool data = false;
};

// Why building the condition stopped.
enum class Falha { Nenhuma, Criterio, Data };

// The pattern fixes day/month/year with a four-digit year, and its digit limits keep std::stoi in
// range. "5/3/2024" is passed on as year 2024, month 3, day 5; TryEncodeDate then decides whether
// that day exists.
bool LeData(const std::string& texto, rtl::DateTime& d) {
  static const std::regex forma(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)");
  std::smatch m;
  if (!std::regex_match(texto, m, forma)) return false;
  return rtl::TryEncodeDate(std::stoi(m[3]), std::stoi(m[2]), std::stoi(m[1]), d);
}

void Atribui(data::Param& p, const Valor& v) {
  if (v.data)
    p.SetAsDateTime(v.valor.AsDateTime());
  else
    p.SetAsString(v.valor.AsString());
}

// The list query's own params take the kept values by position, skipping
// the criteria's own; then each criterion param its value.
void DaParametros(data::Query& q, const std::vector<rtl::Variant>& proprios, const std::vector<Valor>& valores) {
  // Counts the kept values used so far, apart from the param index. With params A, CRITERIO_1, B
  // and kept values 7 and 9, A takes 7, CRITERIO_1 is skipped and B takes 9.
  size_t i = 0;
  for (int k = 0; k < q.ParamCount(); ++k) {
    data::Param& p = q.Params()[k];
    bool do_criterio = false;
    for (const Valor& v : valores) do_criterio = do_criterio || rtl::SameText(v.nome, p.Name());
    if (do_criterio) continue;
    // Params beyond the kept values are left as they are.
    if (i < proprios.size()) p.SetValue(proprios[i++]);
  }
  for (const Valor& v : valores) Atribui(q.ParamByName(v.nome), v);
}

}  // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(ui::Component* owner) : ui::Form(owner) {
  SetName("F_FiltroGlobal2");
  Caption = "Filtro";
  BorderStyle = ui::BorderStyle::Dialog;
  Width = 622;
  Height = 371;
  KeyPreview = true;

  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1", this);
  ToolBar1->Align = ui::Align::Top;
  ToolBar1->Height = 30;
  ToolBar1->ButtonWidth = 75;
  ToolBar1->ButtonHeight = 26;
  ToolBar1->ShowCaptions = true;
  B_OK = CriaBotao(this, "B_OK", ToolBar1, "&OK", "");
  B_Cancela = CriaBotao(this, "B_Cancela", ToolBar1, "&Cancela", "");

  // One criterion a row: connector, column, operator and the two values
  // side by side; the labels stand over the panel's columns.
  constexpr int kGradeX = 8, kGradeY = 78, kLinha = 31;
  constexpr int kConectorX = 4, kCampoX = 60, kOperadorX = 214, kValor1X = 342, kValor2X = 466;
  constexpr int kPainel = 590;
  auto poe = [](ui::Control* c, int x, int y, int w, int h) {
    c->Left = x;
    c->Top = y;
    c->Width = w;
    c->Height = h;
  };
  Label_Titulo = ui::New<ui::Label>(this, "Label_Titulo", this);
  Label_Titulo->Caption = "Critério de Seleção";
  Label_Titulo->Font.Style = ui::FontStyle::Bold;
  poe(Label_Titulo, kGradeX, 40, 200, 16);
  Label_Campo = ui::New<ui::Label>(this, "Label_Campo", this);
  Label_Campo->Caption = "Campo";
  poe(Label_Campo, kGradeX + kCampoX, 61, 150, 16);
  Label_Operador = ui::New<ui::Label>(this, "Label_Operador", this);
  Label_Operador->Caption = "Operador";
  poe(Label_Operador, kGradeX + kOperadorX, 61, 124, 16);
  Label_Valor = ui::New<ui::Label>(this, "Label_Valor", this);
  Label_Valor->Caption = "Valor";
  poe(Label_Valor, kGradeX + kValor1X, 61, 120, 16);
  DBNavigator1 = ui::New<ui::Panel>(this, "DBNavigator1", this);
  DBNavigator1->BevelOuter = ui::BevelCut::None;
  poe(DBNavigator1, kGradeX + kPainel - 56, 36, 56, 26);
  nbInsert = ui::New<ui::SpeedButton>(this, "nbInsert", DBNavigator1);
  nbInsert->Hint = "Inserir";
  poe(nbInsert, 0, 0, 28, 26);
  nbDelete = ui::New<ui::SpeedButton>(this, "nbDelete", DBNavigator1);
  nbDelete->Hint = "Excluir";
  poe(nbDelete, 28, 0, 28, 26);
  // The navigator's glyphs, as text.
  nbInsert->Caption = "+";
  nbDelete->Caption = "−";

  // The columns are declared before CreateDataSet builds the dataset from them; the controls below
  // refer to them by these names.
  Q_Criterio.SetName("Q_Criterio");
  Q_Criterio.AddField("CONECTOR", data::FieldType::String, 2);
  Q_Criterio.AddField("CAMPO", data::FieldType::String, 30);
  Q_Criterio.AddField("OPERADOR", data::FieldType::String, 15);
  Q_Criterio.AddField("VALOR1", data::FieldType::String, 40);
  Q_Criterio.AddField("VALOR2", data::FieldType::String, 40);
  Q_Criterio.CreateDataSet();
  Q_Criterio.AfterInsert = [this](data::DataSet& d) { Q_CriterioAfterInsert(d); };
  DS_Criterio.SetDataSet(&Q_Criterio);
  QryTeste.SetName("QryTeste");

  DBCtrlGrid1 = ui::New<ui::DBCtrlGrid>(this, "DBCtrlGrid1", this);
  DBCtrlGrid1->RowCount = 8;
  DBCtrlGrid1->Color = ui::colors::White;
  poe(DBCtrlGrid1, kGradeX, kGradeY, kPainel, 8 * kLinha);
  // Inside a panel: one row of fields, placed in the panel's own corner.
  constexpr int kCampoY = 4, kAltura = 23;
  auto combo = [&](const char* nome, const char* campo, int x, int w) {
    auto* c = ui::New<ui::DBComboBox>(this, nome, DBCtrlGrid1);
    c->Style = ui::ComboStyle::DropDownList;
    c->SetDataField(campo);
    poe(c, x, kCampoY, w, kAltura);
    return c;
  };
  DBComboBox3 = combo("DBComboBox3", "CONECTOR", kConectorX, 52);
  DBComboBox3->Items().Assign(std::vector<std::string>{"E", "OU"});
  DBComboBox1 = combo("DBComboBox1", "CAMPO", kCampoX, 150);
  DBComboBox2 = combo("DBComboBox2", "OPERADOR", kOperadorX, 124);
  std::vector<std::string> palavras;
  for (const Operador& o : kOperadores) palavras.push_back(o.palavra);
  // The list is shown alphabetically, so an item's position says nothing about its place in
  // kOperadores; the operator is looked up by its word.
  std::sort(palavras.begin(), palavras.end());
  DBComboBox2->Items().Assign(palavras);
  DBEdit1 = ui::New<ui::DBEdit>(this, "DBEdit1", DBCtrlGrid1);
  DBEdit1->SetDataField("VALOR1");
  poe(DBEdit1, kValor1X, kCampoY, 120, kAltura);
  DBEdit2 = ui::New<ui::DBEdit>(this, "DBEdit2", DBCtrlGrid1);
  DBEdit2->SetDataField("VALOR2");
  poe(DBEdit2, kValor2X, kCampoY, 120, kAltura);
  DBCtrlGrid1->SetDataSource(&DS_Criterio);

  B_OK->OnClick = [this](ui::Component* s) { B_OK1Click(s); };
  B_Cancela->OnClick = [this](ui::Component* s) { B_Cancela1Click(s); };
  nbInsert->OnClick = [this](ui::Component*) { Q_Criterio.Insert(); };
  nbDelete->OnClick = [this](ui::Component*) {
    if (!Q_Criterio.IsEmpty()) Q_Criterio.Delete();
  };
  DBEdit1->OnClick = [this](ui::Component* s) { DBEdit1Click(s); };
  // Clicking, double-clicking and entering by keyboard all lead to the same check, because the
  // current row's operator decides whether the second value may be typed.
  DBEdit2->OnClick = [this](ui::Component* s) { DBEdit2Click(s); };
  DBEdit2->OnDblClick = [this](ui::Component* s) { DBEdit2Click(s); };
  DBEdit2->OnEnter = [this](ui::Component* s) { DBEdit2Click(s); };
  DBComboBox2->OnChange = [this](ui::Component* s) { DBComboBox2Change(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() {
  // Members are destroyed before the ui::Form base, so the grid is taken off DS_Criterio, and
  // DS_Criterio off Q_Criterio, while all of them still exist.
  DBCtrlGrid1->SetDataSource(nullptr);
  DS_Criterio.SetDataSet(nullptr);
  QryTeste.Close();
}

// Enter passes the focus on, as in every window of the library.
void TF_FiltroGlobal2::FormKeyPress(ui::Component*, char32_t& key) { EnterAvanca(*this, key, false); }

void TF_FiltroGlobal2::B_OK1Click(ui::Component*) {
  SetActiveControl(nullptr);  // the field being typed reaches its criterion
  // Posts a row still being edited or inserted, so that Filtro reads it with the others.
  Q_Criterio.CheckBrowseMode();
  ModalResult = ui::mrOk;
}

void TF_FiltroGlobal2::B_Cancela1Click(ui::Component*) { ModalResult = ui::mrCancel; }

void TF_FiltroGlobal2::Q_CriterioAfterInsert(data::DataSet& d) {
  d.FieldByName("CONECTOR").SetAsString("E");
  d.FieldByName("OPERADOR").SetAsString("IGUAL");
  // CampoDefault is the list's first column, set by Filtro before the window shows; a column
  // already filled in is kept.
  if (d.FieldByName("CAMPO").AsString().empty()) d.FieldByName("CAMPO").SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBEdit1Click(ui::Component*) {
  DBEdit1->ReadOnly = Q_Criterio.FieldByName("OPERADOR").AsString() == "NULO";
}

void TF_FiltroGlobal2::DBEdit2Click(ui::Component*) {
  DBEdit2->ReadOnly = Q_Criterio.FieldByName("OPERADOR").AsString() != "ENTRE";
}

void TF_FiltroGlobal2::DBComboBox2Change(ui::Component*) {
  // The combo writes its field when left; the choice is its text now.
  const std::string op = DBComboBox2->Text();
  // A row being inserted or edited already accepts changes, so only a browsed one is switched to
  // editing. Going from ENTRE to IGUAL then clears the second value, and going to NULO clears
  // both.
  if (Q_Criterio.State() == data::DataSetState::Browse) Q_Criterio.Edit();
  if (op == "NULO") Q_Criterio.FieldByName("VALOR1").Clear();
  if (op != "ENTRE") Q_Criterio.FieldByName("VALOR2").Clear();
}

// Runs the whole filter: fills the column list from MTable, shows the window, builds and tries the
// condition, then changes MTable. Every early return comes before MTable is touched, or after its
// old text has been reopened, and leaves OK false.
void TF_FiltroGlobal2::Filtro(data::Query& MTable) {
  DBComboBox1->Items().Clear();
  for (int i = 0; i < MTable.FieldCount(); ++i) DBComboBox1->Items().Add(MTable.Fields(i).FieldName());
  CampoDefault = MTable.FieldCount() > 0 ? MTable.Fields(0).FieldName() : "";
  ParametersValues.clear();
  // Kept by position, not by name, for DaParametros to give back once the texts have changed.
  for (int i = 0; i < MTable.ParamCount(); ++i) ParametersValues.push_back(MTable.Params()[i].Value());

  Q_Criterio.First();
  OK = false;
  // Empties the kept values on every way out of Filtro, exceptions included.
  struct Limpa {
    std::vector<rtl::Variant>& v;
    ~Limpa() { v.clear(); }
  } limpa{ParametersValues};
  if (ShowModal() != ui::mrOk) return;

  const PartesFiltro partes = SeparaCondicao(MTable.SQL());
  std::vector<std::string> linhas = partes.corpo;
  std::vector<Valor> valores;
  Falha falha = Falha::Nenhuma;
  int n = 0;
  for (Q_Criterio.First(); !Q_Criterio.Eof() && falha == Falha::Nenhuma; Q_Criterio.Next()) {
    const std::string nome = rtl::Trim(Q_Criterio.FieldByName("CAMPO").AsString());
    const std::string palavra = Q_Criterio.FieldByName("OPERADOR").AsString();
    // The pointer belongs to MTable, which is not closed until the trial has passed. The name
    // written to the SQL is the field's own, not the text of the criterion.
    const data::Field* campo = MTable.FindField(nome);
    const char* op = SqlDoOperador(palavra);
    // Only the list's own columns and the operator words reach the text.
    if (!campo || !op) {
      falha = Falha::Criterio;
      break;
    }
    const bool eh_data = data::IsDateTimeType(campo->DataType());
    // Stores one value under the next CRITERIO_ number and returns its placeholder, such as
    // ":CRITERIO_1". For a date column the text must read as a date; otherwise it sets falha and
    // returns an empty string, and the check after the operator branches drops the unfinished
    // line.
    auto parametro = [&](std::string texto) -> std::string {
      texto = rtl::Trim(texto);
      Valor v{"CRITERIO_" + std::to_string(++n), rtl::Variant(texto), false};
      if (eh_data) {
        rtl::DateTime d;
        if (!LeData(texto, d)) {
          falha = Falha::Data;
          return "";
        }
        v.valor = rtl::Variant(d);
        v.data = true;
      }
      valores.push_back(std::move(v));
      return ":" + valores.back().nome;
    };
    const std::string v1 = Q_Criterio.FieldByName("VALOR1").AsString();
    const std::string v2 = Q_Criterio.FieldByName("VALOR2").AsString();
    std::string valor;
    // The percent signs go into the bound value, not into the SQL: for "AB" the three words bind
    // "AB%", "%AB" and "%AB%".
    if (palavra == "INICIADO") valor = parametro(rtl::Trim(v1) + "%");
    else if (palavra == "FINALIZADO") valor = parametro("%" + rtl::Trim(v1));
    else if (palavra == "CONTENDO") valor = parametro("%" + rtl::Trim(v1) + "%");
    else if (palavra == "ENTRE") {
      // Two statements, so the lower bound takes the lower number: ":CRITERIO_1 AND :CRITERIO_2".
      valor = parametro(v1);
      valor += " AND " + parametro(v2);
    } else if (palavra == "DENTRO") {
      std::string lista;
      size_t inicio = 0;
      // Each part between commas becomes its own param: "1, 2,3" gives "(:CRITERIO_1, :CRITERIO_2,
      // :CRITERIO_3)", with the spaces trimmed by parametro. A text without a comma gives a list
      // of one.
      for (;;) {
        const size_t virgula = v1.find(',', inicio);
        if (!lista.empty()) lista += ", ";
        lista += parametro(v1.substr(inicio, virgula == std::string::npos ? std::string::npos : virgula - inicio));
        if (virgula == std::string::npos) break;
        inicio = virgula + 1;
      }
      valor = "(" + lista + ")";
    } else if (palavra != "NULO") {
      valor = parametro(v1);
    }
    if (falha != Falha::Nenhuma) break;
    // True until a criterion line has been added. The marker and WHERE are written only then, so
    // confirming with no rows leaves the body without a condition and removes an earlier filter.
    const bool primeiro = linhas.size() == partes.corpo.size();
    if (primeiro) {
      linhas.push_back(std::string(kClausulaWhere));
      linhas.push_back("WHERE ");
    }
    // The first criterion's connector is ignored, since nothing stands before it; any later value
    // other than "OU" counts as AND.
    const std::string conector =
        primeiro ? "" : (Q_Criterio.FieldByName("CONECTOR").AsString() == "OU" ? "OR" : "AND");
    std::string linha = conector + "  " + CampoEntreAspas(campo->FieldName()) + " " + op;
    if (!valor.empty()) linha += " " + valor;
    linhas.push_back(std::move(linha));
  }
  if (falha == Falha::Data) {
    ui::MessageDlg("Data Inválida!\n\rFormato válido : DD/MM/AAAA", ui::MsgDlgType::Error, ui::mbOK);
    return;
  }

  bool aceito = false;
  if (falha == Falha::Nenhuma) {
    // Tried on the rows, not only planned: the server folds "AND 1 = 0" away
    // and would never evaluate a condition that fails on a row.
    std::vector<std::string> teste = {"SELECT * FROM ("};
    // The order lines are left out of the trial, which only has to show that the condition runs.
    teste.insert(teste.end(), linhas.begin(), linhas.end());
    teste.push_back(") WHERE ROWNUM <= 1");
    QryTeste.Close();
    QryTeste.SetDatabase(MTable.GetDatabase());
    QryTeste.SQL().Assign(teste);
    try {
      // Inside the try, so a failure in giving the values also counts as a faulty criterion.
      DaParametros(QryTeste, ParametersValues, valores);
      QryTeste.Open();
      aceito = true;
    } catch (const std::exception&) {
      aceito = false;
    }
    QryTeste.Close();
  }
  if (!aceito) {
    ui::MessageDlg("Erro no Critério de Seleção!", ui::MsgDlgType::Error, ui::mbOK);
    return;
  }

  std::vector<std::string> novo = linhas;
  novo.insert(novo.end(), partes.cauda.begin(), partes.cauda.end());
  // A copy of the lines, taken before Assign replaces them, to go back to if the list fails to
  // open.
  const std::vector<std::string> anterior = MTable.SQL().Lines();
  MTable.Close();
  MTable.SQL().Assign(novo);
  // Comes after the text, because the criterion params belong to the new one.
  DaParametros(MTable, ParametersValues, valores);
  try {
    MTable.Open();
  } catch (const std::exception&) {
    // Failing on a row the trial did not reach: the list comes back as it was.
    MTable.Close();
    MTable.SQL().Assign(anterior);
    // With no criteria to skip, the old text's params take their kept values in order, those of an
    // earlier filter included.
    DaParametros(MTable, ParametersValues, {});
    MTable.Open();
    ui::MessageDlg("Erro no Critério de Seleção!", ui::MsgDlgType::Error, ui::mbOK);
    return;
  }
  OK = true;
}
