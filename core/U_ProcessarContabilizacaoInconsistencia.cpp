/*
 * Shows a query's rows in a read-only grid and prints the same rows through a report laid out in
 * code. The constructor wires the button, query, grid and layout; FormCreate then fills the
 * company and period strings, and B_ImprimeClick prepares the report and passes the document to a
 * spooler. The strings reach the page through RelatorioBeforePrint, which writes them into two
 * labels whose addresses MontaRelatorio kept, so the layout must exist before anything is printed.
 */
#include "core/U_ProcessarContabilizacaoInconsistencia.h"

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/table_column.h"

ui::Ref<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

ui::TableViewColumn* Coluna(ui::Form* form, ui::DBTableView* view, const char* nome, const char* campo,
                            const char* titulo, int largura) {
  return ui::AddReadOnlyColumn(form, view, nome, campo, titulo, largura);
}

// Returns the label itself so that a caller can change the defaults, as the title does with its
// height, or keep its address, as lbEmpresa_ and lbPeriodo_ do.
report::Label& Rotulo(report::Band& band, const char* nome, std::string texto, double left, double top, double width,
                      bool negrito = false) {
  auto& l = band.Add<report::Label>();
  l.name = nome;
  l.caption = std::move(texto);
  l.left = left;
  l.top = top;
  l.width = width;
  l.height = 5;
  l.font.bold = negrito;
  return l;
}

// The column name serves as both element name and bound field, so it must match a column of the
// query. Top 1 plus height 4 ends at 5, inside the 6 mm detail band.
report::DataText& Campo(report::Band& band, const char* campo, double left, double width) {
  auto& t = band.Add<report::DataText>();
  t.name = campo;
  t.field = campo;
  t.left = left;
  t.top = 1;
  t.width = width;
  t.height = 4;
  return t;
}

// What the report itself knows (emission time, page), on a label's line.
void DadoSistema(report::Band& band, const char* nome, report::SystemDataKind tipo, double left, double width) {
  auto& d = band.Add<report::SystemData>();
  d.name = nome;
  d.kind = tipo;
  d.left = left;
  d.top = 2;
  d.width = width;
  d.height = 5;
}

// Columns of the report: left edge and width in millimetres on the 190 mm
// between A4's margins.
constexpr double kEmpresa = 0, kData = 16, kChave = 36, kEspecie = 66, kDocumento = 88, kDescricao = 118;

}  // namespace

// linhas_ takes the address of Q_Inconsistencia in its default initializer, which works because
// the query is declared, and so built, before it.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(ui::Component* owner)
    : TF_Single_Form5(owner), Q_Inconsistencia(core::Databases()) {
  SetName("F_ProcessarContabilizacaoInconsistencia");
  Caption = "Inconsistências Contábeis";
  Width = 800;
  Height = 450;

  B_Imprime = CriaBotao(this, "B_Imprime", ToolBar1, "&Imprime", "Imprimir o relatório");
  B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
  siLang_F_Single_Form5->AddText("B_Imprime", "Caption", {"&Imprime", "&Imprime", "&Print"});
  siLang_F_Single_Form5->AddText("B_Imprime", "Hint",
                                 {"Imprimir o relatório", "Imprimir el informe", "Print the report"});

  Q_Inconsistencia.SetDatabaseName(core::kDataBase);
  // DESCRICAO is the first 250 characters of DESCRICAO_ERRO, for the grid's column. The report
  // binds the full DESCRICAO_ERRO that comes with I.*, so the select must keep both.
  Q_Inconsistencia.SQL().Add("SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO");
  Q_Inconsistencia.SQL().Add("FROM MORVO_FIS.INCONSISTENCIA_CONTABILIZACAO I");
  Q_Inconsistencia.SQL().Add("ORDER BY I.DATA, I.ESPECIE");
  DS_Inconsistencia.SetDataSet(&Q_Inconsistencia);

  cxGrid1 = ui::New<ui::GridControl>(this, "cxGrid1", this);
  cxGrid1->Align = ui::Align::Client;
  cxGrid1DBTableView1 = ui::New<ui::DBTableView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->Editing = false;
  cxGrid1DBTableView1->ShowFooter = true;
  cxGrid1DBTableView1->ShowGroupByBox = false;
  cxGrid1->SetView(cxGrid1DBTableView1);
  cxGrid1DBTableView1->SetDataSource(&DS_Inconsistencia);
  cxGrid1DBTableView1CODIGO_EMPRESA =
      Coluna(this, cxGrid1DBTableView1, "cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa", 70);
  cxGrid1DBTableView1CODIGO_EMPRESA->FooterKind = ui::SummaryKind::Count;
  cxGrid1DBTableView1CODIGO_EMPRESA->FooterFormat = "Total:,0";
  cxGrid1DBTableView1DATA = Coluna(this, cxGrid1DBTableView1, "cxGrid1DBTableView1DATA", "DATA", "Data", 80);
  cxGrid1DBTableView1CHAVE = Coluna(this, cxGrid1DBTableView1, "cxGrid1DBTableView1CHAVE", "CHAVE", "Chave", 110);
  cxGrid1DBTableView1ESPECIE =
      Coluna(this, cxGrid1DBTableView1, "cxGrid1DBTableView1ESPECIE", "ESPECIE", "Espécie", 80);
  cxGrid1DBTableView1DOCUMENTO =
      Coluna(this, cxGrid1DBTableView1, "cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", "Documento", 100);
  cxGrid1DBTableView1DESCRICAO =
      Coluna(this, cxGrid1DBTableView1, "cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição", 340);

  MontaRelatorio();
}

// The detach must stay in this body: DS_Inconsistencia is destroyed right after it, and the view
// would be left pointing at a dead data source.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
  // The view is freed with the window's components, after these members.
  cxGrid1DBTableView1->SetDataSource(nullptr);
}

void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio() {
  Relatorio.name = "Relatorio";
  Relatorio.title = "Relação Inconsistências Contabilização";
  Relatorio.page.paper = report::kA4;
  Relatorio.page.orientation = report::Orientation::Portrait;
  Relatorio.source = &linhas_;
  Relatorio.before_print = [this](report::Report& r) { RelatorioBeforePrint(r); };

  report::Band& cabecalho = Relatorio.PageHeader();
  // The header's rows stack as title 0 to 7, company and period 9 to 14, headings 18 to 23, inside
  // the 24 mm; moving one row means checking the others.
  cabecalho.height = 24;
  auto& titulo = Rotulo(cabecalho, "lbTitulo", "Relação Inconsistências Contabilização", 0, 0, 190, true);
  titulo.alignment = report::Align::Center;
  titulo.font.size = 12;
  titulo.height = 7;
  Rotulo(cabecalho, "lbRotuloEmpresa", "Empresa:", 0, 9, 18, true);
  // Created empty and filled at print time. More labels join the band after this address is taken,
  // so the code relies on Add not moving the elements it already holds.
  lbEmpresa_ = &Rotulo(cabecalho, "lbEmpresa", "", 18, 9, 120);
  Rotulo(cabecalho, "lbRotuloPeriodo", "Período:", 140, 9, 17, true);
  lbPeriodo_ = &Rotulo(cabecalho, "lbPeriodo", "", 157, 9, 33);
  // A column's width is the next column's edge minus its own: Data gets 36 - 16 = 20 mm and
  // Descrição the remaining 190 - 118 = 72. The detail band uses the same constants, so headings
  // and values move together.
  Rotulo(cabecalho, "lbColEmpresa", "Empresa", kEmpresa, 18, kData - kEmpresa, true);
  Rotulo(cabecalho, "lbColData", "Data", kData, 18, kChave - kData, true);
  Rotulo(cabecalho, "lbColChave", "Chave", kChave, 18, kEspecie - kChave, true);
  Rotulo(cabecalho, "lbColEspecie", "Espécie", kEspecie, 18, kDocumento - kEspecie, true);
  Rotulo(cabecalho, "lbColDocumento", "Documento", kDocumento, 18, kDescricao - kDocumento, true);
  Rotulo(cabecalho, "lbColDescricao", "Descrição", kDescricao, 18, 190 - kDescricao, true);

  report::Band& detalhe = Relatorio.Detail();
  detalhe.height = 6;
  Campo(detalhe, "CODIGO_EMPRESA", kEmpresa, kData - kEmpresa);
  Campo(detalhe, "DATA", kData, kChave - kData);
  Campo(detalhe, "CHAVE", kChave, kEspecie - kChave);
  Campo(detalhe, "ESPECIE", kEspecie, kDocumento - kEspecie);
  Campo(detalhe, "DOCUMENTO", kDocumento, kDescricao - kDocumento);
  // A memo instead of Campo, because the full error text may not fit in 72 mm: with stretch on,
  // the 4 mm is a starting height.
  auto& descricao = detalhe.Add<report::Memo>();
  descricao.name = "DESCRICAO_ERRO";
  descricao.field = "DESCRICAO_ERRO";
  descricao.left = kDescricao;
  descricao.top = 1;
  descricao.width = 190 - kDescricao;
  descricao.height = 4;
  descricao.stretch = true;

  report::Band& rodape = Relatorio.PageFooter();
  rodape.height = 8;
  Rotulo(rodape, "lbSistema", "Morvo - Sistemas Corporativos - RB", 0, 2, 80);
  Rotulo(rodape, "lbEmissao", "Emissão:", 100, 2, 16);
  DadoSistema(rodape, "sdEmissao", report::SystemDataKind::DateTime, 116, 40);
  Rotulo(rodape, "lbPagina", "Pag.:", 165, 2, 10);
  DadoSistema(rodape, "sdPagina", report::SystemDataKind::PageNumber, 175, 15);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(ui::Component* sender) {
  TF_Single_Form5::FormCreate(sender);
  sEmpresaContabil = NomeEmpresa(EmpresaAtual().AsDouble());
  // Read once and used for both ends, so midnight cannot fall between two reads. The period is
  // printed text; the query has no date filter.
  const std::string hoje = rtl::DateToStr(DataHoraServidor());
  sPeriodoContabil = hoje + " a " + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(ui::Component* sender) { TF_Single_Form5::FormShow(sender); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(ui::Component*) {
  const report::Document documento = Relatorio.Prepare();
  report::PrintJob trabalho;  // "Printer": the default destination
  if (Impressora) {
    report::PrintDocument(documento, trabalho, *Impressora);
  } else {
    // This spooler is destroyed at the end of the branch, so PrintDocument must be done with it
    // when it returns.
    report::CupsSpooler cups;
    report::PrintDocument(documento, trabalho, cups);
  }
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::Report&) {
  lbEmpresa_->caption = sEmpresaContabil;
  lbPeriodo_->caption = sPeriodoContabil;
}
