/*
 * Shows a modal search window over a query whose text, ResultField and WordSearch the caller sets
 * before Open. FormShow and the search button both go through Pesquisa, which binds the typed word
 * to :WordSearch and reopens Query; its AfterOpen handler then rebuilds the grid columns. On OK,
 * Open copies the current row into resultados_, which GetResults can still read once Query is
 * closed. A title click rewrites the text of Query itself, so the new order also holds for the
 * searches that follow.
 */
#include "forms/base/U_PesquisaGlobal.h"

#include "forms/base/Bases5.h"
#include "forms/base/SqlTexto.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"

ui::Ref<TF_PesquisaGlobal> F_PesquisaGlobal;

TF_PesquisaGlobal::TF_PesquisaGlobal(ui::Component* owner) : ui::Form(owner) {
  SetName("F_PesquisaGlobal");
  Caption = "Pesquisa ";

  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1", this);
  ToolBar1->Align = ui::Align::Top;
  ToolBar1->ShowCaptions = true;
  B_OK = CriaBotao(this, "B_OK", ToolBar1, "&OK", "");
  B_Cancela = CriaBotao(this, "B_Cancela", ToolBar1, "&Cancela", "");
  B_Pesquisa = CriaBotao(this, "B_Pesquisa", ToolBar1, "&Pesquisar", "");

  Panel1 = ui::New<ui::Panel>(this, "Panel1", this);
  Panel1->Align = ui::Align::Top;
  Word_Search = ui::New<ui::Edit>(this, "Word_Search", Panel1);
  Label1 = ui::New<ui::Label>(this, "Label1", Panel1);
  Label1->Caption = "Modo de Pesquisa:";
  auto radio = [this](const char* nome, const char* titulo, const char* dica) {
    auto* r = ui::New<ui::RadioButton>(this, nome, Panel1);
    r->Caption = titulo;
    r->Hint = dica;
    r->ShowHint = true;
    return r;
  };
  RadioButton1 = radio("RadioButton1", "Conteúdo", "Considera o conteúdo do campo para executar a pesquisa");
  RadioButton2 = radio("RadioButton2", "Iniciado por", "Considera o início do campo para executar a pesquisa");
  RadioButton3 = radio("RadioButton3", "Finalizado por", "Considera o final do campo para executar a pesquisa");
  RadioButton1->Checked = true;

  Query.SetName("Query");
  Query.SetDatabaseName("Data_Base");
  DataSource1.SetDataSet(&Query);
  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = ui::Align::Client;
  DBGrid1->ReadOnly = true;
  DBGrid1->SetDataSource(&DataSource1);
  Query.AfterOpen = [this](data::DataSet& d) {
    DBGrid1->ClearColumns();
    for (int i = 0; i < d.FieldCount(); ++i) DBGrid1->AddColumn(d.Fields(i).FieldName());
  };

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Pesquisar1 = CriaItem(this, PopupMenu1, "Pesquisar1", "&Localizar", ui::VK_F3);
  OK1 = CriaItem(this, PopupMenu1, "OK1", "OK", ui::VK_RETURN);
  Cancela1 = CriaItem(this, PopupMenu1, "Cancela1", "Cancela", ui::VK_ESCAPE);
  SetPopupMenu(PopupMenu1);

  B_OK->OnClick = [this](ui::Component*) { ModalResult = ui::mrOk; };
  // The menu item and the double click take the handler B_OK has at this moment, so B_OK must be
  // wired first.
  OK1->OnClick = B_OK->OnClick;
  DBGrid1->OnDblClick = B_OK->OnClick;
  B_Cancela->OnClick = [this](ui::Component*) { ModalResult = ui::mrCancel; };
  Cancela1->OnClick = B_Cancela->OnClick;
  B_Pesquisa->OnClick = [this](ui::Component* s) { B_PesquisaClick(s); };
  Pesquisar1->OnClick = B_Pesquisa->OnClick;
  DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { OrdenaGridPorColuna(*DBGrid1, c); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
  // The grid has this form as its owner and is not freed here, so it must let go of DataSource1
  // before that member is destroyed.
  DBGrid1->SetDataSource(nullptr);
  DataSource1.SetDataSet(nullptr);
  Query.Close();
}

void TF_PesquisaGlobal::Pesquisa() {
  const std::string texto = rtl::UpperCase(rtl::Trim(Word_Search->Text()));
  // The first radio button is the fallback: PICA gives %PICA%, PICA% with the second button and
  // %PICA with the third. An empty word gives %% or %, which LIKE matches with every text that is
  // not null.
  std::string valor = "%" + texto + "%";
  if (RadioButton2->Checked()) valor = texto + "%";
  if (RadioButton3->Checked()) valor = "%" + texto;
  Query.Close();
  Query.ParamByName("WordSearch").SetAsString(valor);
  Query.Open();
}

void TF_PesquisaGlobal::FormShow(ui::Component*) {
  Pesquisar1->Enabled = WordSearch;
  Panel1->Visible = WordSearch;
  B_Pesquisa->Visible = WordSearch;
  // The window is reused, so the word of the last use is cleared; the radio choice stays. Pesquisa
  // runs below even with the panel hidden, so :WordSearch is filled either way.
  Word_Search->Text = "";
  SetActiveControl(WordSearch ? static_cast<ui::WinControl*>(Word_Search) : DBGrid1);
  Pesquisa();
}

void TF_PesquisaGlobal::B_PesquisaClick(ui::Component*) { Pesquisa(); }

rtl::Variant TF_PesquisaGlobal::Open() {
  if (!Query.GetDatabase()) Query.SetDatabase(BaseDasPesquisas());
  rtl::Variant resultado = rtl::Variant::Null();
  try {
    if (ShowModal() == ui::mrOk && Query.Active() && !Query.IsEmpty()) {
      // Copied while Query is still open, because the row is gone after the close. OK without a
      // row skips this and leaves the row kept before.
      resultados_.clear();
      for (int i = 0; i < Query.FieldCount(); ++i) resultados_.push_back(Query.Fields(i).Value());
      resultado = GetResults(ResultField);
    }
  } catch (...) {
    Query.Close();
    throw;
  }
  Query.Close();
  return resultado;
}

rtl::Variant TF_PesquisaGlobal::GetResults(int index) const {
  // Index 2 reads resultados_[1]; index 0, or 3 after a row of two columns, gives null.
  if (index < 1 || index > static_cast<int>(resultados_.size())) return rtl::Variant::Null();
  return resultados_[static_cast<size_t>(index - 1)];
}

namespace {

std::string SemQuebraFinal(std::string s) {
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) return s.substr(0, s.size() - 2);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

}  // namespace

void OrdenaGridPorColuna(ui::DBGrid& grid, ui::GridColumn& column) {
  Ampulheta ampulheta;
  data::Query* q = ConsultaDaGrade(grid);
  if (!q) return;
  // Only one of the query's own fields reaches the text.
  if (!q->FindField(column.FieldName())) return;
  const std::string velho = q->SQL().Text();
  data::Params guardados;
  for (int i = 0; i < q->ParamCount(); ++i) guardados.Add(q->Params()[i].Name()).Assign(q->Params()[i]);
  // Assigns by name, because the new text may have lost a parameter along with the part that was
  // cut.
  auto devolve = [&] {
    for (int i = 0; i < guardados.Count(); ++i)
      if (data::Param* p = q->Params().FindParam(guardados[i].Name())) p->Assign(guardados[i]);
  };

  const std::string minusculo = rtl::LowerCase(velho);
  const std::string corpo = SemQuebraFinal(velho);
  // Positions come from the lower-case copy but cut the original, so both must be equally long.
  // npos is the largest size_t, so min yields the keyword that comes first, and npos only when
  // neither is there.
  const size_t where = minusculo.find("where");
  const size_t order = minusculo.find("order by");
  const size_t corte = std::min(where, order);
  std::string antes = corte == std::string::npos ? corpo : velho.substr(0, corte);
  std::string condicao;
  if (where != std::string::npos) {
    // Skips the five letters of "where" and one separator. The clamp matters because corpo can be
    // shorter than velho, its final line break being gone.
    const size_t inicio = std::min(where + 6, corpo.size());
    const size_t fim = order != std::string::npos && order > where ? order : corpo.size();
    if (fim > inicio) condicao = corpo.substr(inicio, fim - inicio);
  }
  std::string ordem;
  if (order != std::string::npos) {
    const size_t inicio = std::min(order + 9, corpo.size());
    ordem = corpo.substr(inicio);
  }
  const std::string campo = CampoEntreAspas(column.FieldName());
  std::string novo = antes;
  if (!rtl::Trim(condicao).empty()) novo += " where " + rtl::Trim(condicao);
  // Matches only the exact text written below, so an order typed in another form counts as not
  // ascending. Clicks on NOME give ASC, DESC, ASC. An order of just "NOME", without a direction,
  // is dropped instead.
  const bool era_asc = velho.find(" order by " + campo + " ASC /* ORDER ASC */") != std::string::npos;
  const std::string direcao = era_asc ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */";
  if (rtl::Trim(ordem) != campo) novo += " order by " + campo + direcao;

  q->SQL().Assign(std::vector<std::string>{novo});
  devolve();
  try {
    q->Close();
    q->Open();
  } catch (const std::exception&) {
    ui::MessageDlg("Erro no filtro!", ui::MsgDlgType::Error, ui::mbOK);
    // A second failure ends here: its exception does not leave the title click, and the query can
    // stay closed.
    try {
      q->SQL().SetText(velho);
      devolve();
      q->Close();
      q->Open();
    } catch (const std::exception&) {
    }
  }
}
