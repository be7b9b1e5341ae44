/*
 * Runs a modal lookup over a caller's SQL and hands back the chosen values. Open shapes the window
 * from parametrosPesquisa, opens the query, shows the window and reads the result before the
 * parameters are reset and the query closed. Showing it starts a search in the base class, which
 * calls back AntesDaBusca for fresh text and LinhaFinal for the active filter. One window serves
 * successive lookups, so the parameters must be filled before each Open.
 */
#include "shipping/C_PesquisaGlobal5Report.h"

#include <vector>

#include "forms/base/Bases5.h"
#include "forms/base/SqlTexto.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"

ui::Ref<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

namespace {

// The highlighted row: white on dark blue.
constexpr ui::Color kFundoAtual = 0x0A246A;

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(ui::Component* owner)
    : TPesquisaMultipla(owner, "Query"), Query(Consulta()) {
  SetName("F_PesquisaGlobal5Report");
  B_Tabela = CriaBotao(this, "B_Tabela", ToolBar1, "&Tabela", "");
  B_Tabela->Visible = false;

  grdAtivo = ui::New<ui::TableViewColumn>(this, "grdAtivo");
  grdAtivo->SetView(cxGrid1DBTableView1);
  grdAtivo->Visible = false;
  grdAtivo->Editing = false;

  pnlAtivo = ui::New<ui::Panel>(this, "pnlAtivo", this);
  pnlAtivo->Align = ui::Align::Top;
  chkAtivos = ui::New<ui::CheckBox>(this, "chkAtivos", pnlAtivo);
  chkAtivos->Caption = "Ativos";
  chkAtivos->Checked = true;
  chkInativos = ui::New<ui::CheckBox>(this, "chkInativos", pnlAtivo);
  chkInativos->Caption = "Inativos";

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnCloseQuery = [this](ui::Component* s, bool& c) { FormCloseQuery(s, c); };
  chkAtivos->OnClick = [this](ui::Component* s) { chkAtivosClick(s); };
  chkInativos->OnClick = [this](ui::Component* s) { chkInativosClick(s); };
  cxGrid1DBTableView1->OnDblClick = [this](ui::Component* s) { cxGrid1DBTableView1DblClick(s); };
  cxGrid1DBTableView1->OnCustomDrawCell = [this](ui::TableView* v, int r, ui::TableViewColumn* c, ui::CellStyle& st) {
    cxGrid1DBTableView1CustomDrawCell(v, r, c, st);
  };
}

// The members not listed, nomeCampoAtivo and those after it, take their defaults from the struct.
void TF_PesquisaGlobal5Report::RedefineParametros() { parametrosPesquisa = TParametrosPesquisa{"", 1, 2, 3}; }

void TF_PesquisaGlobal5Report::FormCreate(ui::Component*) { RedefineParametros(); }

void TF_PesquisaGlobal5Report::FormCloseQuery(ui::Component*, bool&) {
  // After OK the parameters must outlive the closing, because Open still reads ResultField and
  // resets them itself.
  if (ModalResult() != ui::mrOk) RedefineParametros();
}

void TF_PesquisaGlobal5Report::Monta() {
  TPesquisaMultipla::Monta({"SELECT T.*  FROM (", parametrosPesquisa.Sql, ") T ", std::string(kClausulaWhere),
                            std::string(kClausulaOrderBy)});
}

std::unique_ptr<data::StringList> TF_PesquisaGlobal5Report::Open() {
  std::unique_ptr<data::StringList> resultado;
  try {
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multipla = p.utilizaMultiplasSelecao;
    pnlSelecao->Visible = multipla;
    Colunas[0]->Visible = multipla;
    // A name the caller gave is kept; otherwise the text ATIVO anywhere in the SQL, in either
    // letter case, turns the filter on.
    if (p.nomeCampoAtivo.empty() && rtl::UpperCase(p.Sql).find("ATIVO") != std::string::npos)
      p.nomeCampoAtivo = "ATIVO";
    pnlAtivo->Visible = !p.nomeCampoAtivo.empty();
    grdAtivo->FieldName = p.nomeCampoAtivo;

    Monta();
    ComboBox1->Items().Clear();
    for (int i = 0; i < Query.FieldCount(); ++i) ComboBox1->Items().Add(Query.Fields(i).FieldName());
    LigaColunas(multipla ? 0 : 1);
    if (!multipla) Colunas[0]->Visible = false;
    const int ativo = ComboBox1->Items().IndexOf(p.nomeCampoAtivo);
    if (!p.nomeCampoAtivo.empty() && ativo >= 0) ComboBox1->Items().Delete(ativo);
    const int restantes = ComboBox1->Items().Count();
    // With CODIGO, NOME and ATIVO in single selection two names remain, so hiding starts at column
    // 3, the one bound to ATIVO.
    for (int c = restantes + (multipla ? 0 : 1); c < kColunas; ++c) Colunas[c]->Visible = false;
    if (restantes > 3)
      AjustaAoConteudo();
    else
      DivideLargura();
    // SEL leaves the list, so DefaultField counts the names after it: with SEL, CODIGO, NOME, 2
    // less 1 is item 1, NOME.
    if (multipla && ComboBox1->Items().Count() > 0) ComboBox1->Items().Delete(0);
    ComboBox1->ItemIndex = p.DefaultField.AsInteger() - 1;
    ComboBox2->ItemIndex = p.DefaultOperator.AsInteger() - 1;
    foca_palavra_ = true;

    if (ShowModal() == ui::mrOk) {
      const int campo = p.ResultField.AsInteger();
      if (multipla) {
        // Marcados counts SEL as 0, so campo goes in as it is; the single selection below has no
        // SEL and takes one off.
        resultado = Marcados(campo, false);
      } else if (Query.Active() && !Query.IsEmpty() && campo >= 1 && campo <= Query.FieldCount()) {
        resultado = std::make_unique<data::StringList>();
        resultado->Add(Query.Fields(campo - 1).AsString());
      }
      RedefineParametros();
    }
    Query.Close();
  } catch (...) {
    RedefineParametros();
    Query.Close();
    throw;
  }
  return resultado;
}

void TF_PesquisaGlobal5Report::FormShow(ui::Component* sender) {
  TPesquisaMultipla::FormShow(sender);
  // Keeps clicks raised by setting the boxes from searching; the one search follows when both are
  // set.
  mostrando_ = true;
  chkAtivos->Checked = true;
  chkInativos->Checked = false;
  mostrando_ = false;
  B_LocalizaClick(sender);
}

bool TF_PesquisaGlobal5Report::AntesDaBusca() {
  if (pnlAtivo->Visible() && !chkAtivos->Checked() && !chkInativos->Checked()) {
    ui::MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", ui::MsgDlgType::Information, ui::mbOK);
    return false;
  }
  // Fresh text drops the active line of the previous search; the early return above leaves the old
  // rows showing.
  Monta();
  return true;
}

std::string TF_PesquisaGlobal5Report::LinhaFinal() const {
  // Equal boxes here mean both ticked, hence no filter, as AntesDaBusca has stopped a search with
  // neither. The line begins with AND because it follows the search's condition.
  if (!pnlAtivo->Visible() || chkAtivos->Checked() == chkInativos->Checked()) return "";
  return " AND " + parametrosPesquisa.nomeCampoAtivo + (chkAtivos->Checked() ? " = 1 " : " = 0 ");
}

void TF_PesquisaGlobal5Report::chkAtivosClick(ui::Component* sender) {
  if (!mostrando_) B_LocalizaClick(sender);
}

void TF_PesquisaGlobal5Report::chkInativosClick(ui::Component* sender) {
  if (!mostrando_) B_LocalizaClick(sender);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(ui::Component*) {
  // The row needs its mark first, since Marcados collects by SEL once OK ends the lookup.
  if (parametrosPesquisa.utilizaMultiplasSelecao) Marca(1);
  B_OK->Click();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(ui::TableView* view, int record, ui::TableViewColumn*,
                                                                 ui::CellStyle& style) {
  if (record == view->FocusedRecordIndex()) {
    style.brush_color = kFundoAtual;
    style.font_color = ui::colors::White;
    return;
  }
  data::Field* ativo =
      pnlAtivo->Visible() ? cxGrid1DBTableView1->DrawingField(parametrosPesquisa.nomeCampoAtivo) : nullptr;
  // Any text but "1" counts as inactive; with the filter panel hidden there is no field and the
  // text is black.
  style.font_color = ativo && ativo->AsString() != "1" ? ui::colors::Red : ui::colors::Black;
}
