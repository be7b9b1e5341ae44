/*
 * Builds and previews a landscape report that compares invoiced with received quantities and
 * weights for one reception. The click handler at the end drives it: it creates the form, whose
 * constructor sets up the queries and lays out the bands through MontaRelatorio, then binds the
 * current row of the reception list, opens the report query and hands the report to Visualiza.
 * Captions that depend on open data are filled by ppReport1BeforePrint when printing starts. One
 * column table drives the detail line and both levels of totals, which keeps them aligned.
 */
#include "reception/U_RDivergenciaRecepcaoFisica.h"

#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/C_Relatorio_Default5.h"
#include "reception/Relatorio_Pecas.h"
#include "reception/U_Recepcao_Produto.h"

// Set only while B_RelDivergenciasClick has a window open, and cleared again before that window is
// freed.
ui::Ref<TF_RDivergenciaRecepcaoFisica> F_RDivergenciaRecepcaoFisica;

namespace {

constexpr const char* kCaption = "EST11 - Divergências da Recepção Física";
constexpr const char* kTitulo = "Relatório de Divergências da Recepção Física";
// The part after the semicolon formats negative values, which a difference can well have.
constexpr const char* kFormatoPesoDivergencia = "#,0.0000;-#,0.0000";
// The long side of A4 less 10 mm on each side: 277 mm of usable width on the landscape page.
constexpr double kLarguraDivergencia = 297 - 2 * 10;

constexpr reception::EstiloRelatorio kEstiloDivergencia{4, 7};

// Fixes this report's style for the shared helper. The returned reference lets MontaRelatorio
// adjust the label or keep its address for filling in later.
report::Label& RotuloDivergencia(report::Band& band, std::string texto, double left, double top, double width, bool negrito = true,
                      report::Align alinha = report::Align::Left) {
  return reception::Rotulo(band, kEstiloDivergencia, std::move(texto), left, top, width, negrito, alinha);
}

// The columns of a detail line: field, left, width, format; the quantities,
// weights and adjustments are also summed in the footers.
struct Coluna {
  const char* campo;
  double left, width;
  const char* formato;
  bool soma;
};
// The columns touch: each left plus its width is the next left, as in 82 + 11 = 93 and 93 + 17 =
// 110, up to 242. Widening one means moving those after it, along with the titles in
// MontaRelatorio that repeat these positions. The tolerance is a percentage and is not summed.
constexpr Coluna kColunas[] = {
    {"CODIGO_PRODUTO", 0, 16, "", false},
    {"DESCRICAO_MATERIAL", 16, 52, "", false},
    {"TOLERANCIA", 68, 14, "#,0.00%;-#,0.00%", false},
    {"QTDE_NOTA", 82, 11, "#,0;-#,0", true},
    {"PESO_NOTA", 93, 17, kFormatoPesoDivergencia, true},
    {"QTDE_RECEPCAO", 110, 11, "#,0;-#,0", true},
    {"PESO_RECEPCAO", 121, 17, kFormatoPesoDivergencia, true},
    {"AJUSTE_ENTRADA", 138, 15, kFormatoPesoDivergencia, true},
    {"AJUSTE_SAIDA", 153, 15, kFormatoPesoDivergencia, true},
    {"QTDE_NF_COMPLEMENTO", 168, 9, "#,0;-#,0", true},
    {"PESO_NF_COMPLEMENTO", 177, 15, kFormatoPesoDivergencia, true},
    {"QTDE_NF_DEVOLUCAO", 192, 9, "#,0;-#,0", true},
    {"PESO_NF_DEVOLUCAO", 201, 15, kFormatoPesoDivergencia, true},
    {"DIFERENCA_QTDE", 216, 10, "#,0;-#,0", true},
    {"DIFERENCA_PESO", 226, 16, kFormatoPesoDivergencia, true},
};

// Places each total at the left and width of its detail column, so it prints right below it. The
// title uses the space of the description column, which has no total. `grupo` is the group being
// totalled; null is used for the grand total in the summary.
void Somas(report::Band& band, report::Group* grupo, const char* titulo) {
  RotuloDivergencia(band, titulo, 16, 1, 50);
  for (const Coluna& c : kColunas) {
    if (!c.soma) continue;
    reception::Soma(band, kEstiloDivergencia, c.campo, report::CalcKind::Sum, c.left, 1, c.width, c.formato, grupo).font.bold =
        true;
  }
}

}  // namespace

// `lista` is kept as a plain pointer and read again at print time, so the list window must outlive
// this one.
TF_RDivergenciaRecepcaoFisica::TF_RDivergenciaRecepcaoFisica(ui::Component* owner, TF_Recepcao_Produto* lista)
    : TF_Print_Form5(owner), Q_Empresa(core::Databases()), Q_Relatorio(core::Databases()), lista_(lista) {
  SetName("F_RDivergenciaRecepcaoFisica");
  Caption = kCaption;
  siLang_F_Print_Form5->AddText("", "Caption", {kCaption, kCaption, kCaption});

  Q_Empresa.SetName("Q_Empresa");
  Q_Empresa.SetDatabaseName(core::kDataBase);
  // The two texts serve different places: RAZAO_SOCIAL goes to the report header, while EMPRESA,
  // with its code padded to two digits, is what the lookup shows and sorts by.
  Q_Empresa.SQL().Add("SELECT E.CODIGO_EMPRESA, E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL RAZAO_SOCIAL,");
  Q_Empresa.SQL().Add("       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL EMPRESA");
  Q_Empresa.SQL().Add("  FROM MORVO_FIS.EMPRESA E");
  Q_Empresa.SQL().Add(" WHERE MORVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1");
  Q_Empresa.SQL().Add(" ORDER BY EMPRESA");
  DS_Empresa.SetDataSet(&Q_Empresa);
  lkpEmpresa = ui::New<ui::DBLookupComboBox>(this, "lkpEmpresa", this);
  lkpEmpresa->SetListSource(&DS_Empresa);
  lkpEmpresa->KeyField = "CODIGO_EMPRESA";
  lkpEmpresa->ListField = "EMPRESA";

  Q_Relatorio.SetName("Q_Relatorio");
  Q_Relatorio.SetDatabaseName(core::kDataBase);
  // The period is composed in SQL so that the page header can print it like any other field.
  Q_Relatorio.SQL().Add("SELECT PPL.*,");
  Q_Relatorio.SQL().Add(
      "       TO_CHAR(:P_DATA_INICIAL, 'DD/MM/YYYY') || ' à ' || TO_CHAR(:P_DATA_FINAL, 'DD/MM/YYYY') P_PERIODO");
  Q_Relatorio.SQL().Add("  FROM TABLE(MORVO_VEN.PKG_RECEPCAO_PRODUTO.PPL_DIVERGENCIA_RECEPCAO(:P_CODIGO_EMPRESA,");
  Q_Relatorio.SQL().Add("             :P_ID_RECEPCAO_PRODUTO, :P_DATA_INICIAL, :P_DATA_FINAL)) PPL");
  // The groups break whenever NOTA_ENTRADA or ID_RECEPCAO_PRODUTO changes from one row to the
  // next. Without this order one reception could split into several groups with partial totals.
  Q_Relatorio.SQL().Add(" ORDER BY PPL.NOTA_ENTRADA, PPL.SERIE, PPL.ID_RECEPCAO_PRODUTO, PPL.CODIGO_MATERIAL");
  MainTable = &Q_Relatorio;
  ppRelatorio = &ppReport1;
  MontaRelatorio();
}

TF_RDivergenciaRecepcaoFisica::~TF_RDivergenciaRecepcaoFisica() {
  // Detaching the source first keeps the lookup from following a query that is being closed.
  DS_Empresa.SetDataSet(nullptr);
  Q_Empresa.Close();
}

// Meant to run once, from the constructor: each call adds groups and elements, so a second one
// would duplicate them.
void TF_RDivergenciaRecepcaoFisica::MontaRelatorio() {
  report::Report& r = ppReport1;
  r.name = "ppReport1";
  r.title = kTitulo;
  r.page.paper = report::kA4;
  r.page.orientation = report::Orientation::Landscape;
  r.source = &linhas_;
  // A reception without divergences still prints its header and footer instead of nothing.
  r.print_if_empty = true;
  r.before_print = [this](report::Report& rel) { ppReport1BeforePrint(rel); };

  report::Band& cab = r.PageHeader();
  cab.height = 36;
  auto& logo = cab.Add<report::Image>();
  logo.name = "ppImage1";
  logo.width = 30;
  logo.height = 14;
  logo.fit = report::PictureFit::Proportional;
  // The band owns the image. This pointer, like the ppLabel ones below, only lets
  // ppReport1BeforePrint reach an element after the layout is done.
  ppImage1 = &logo;
  // Runs from 35 to 242, between the 30 mm logo and the report code that starts at 247.
  auto& titulo = RotuloDivergencia(cab, kTitulo, 35, 1, kLarguraDivergencia - 70, true, report::Align::Center);
  titulo.font.size = 12;
  titulo.height = 7;
  RotuloDivergencia(cab, "EST11", kLarguraDivergencia - 30, 1, 30, true, report::Align::Right);
  RotuloDivergencia(cab, "Período:", 35, 10, 20);
  auto& periodo = cab.Add<report::DataText>();
  periodo.name = "P_PERIODO";
  periodo.field = "P_PERIODO";
  periodo.left = 55;
  periodo.top = 10;
  periodo.width = 60;
  periodo.height = 4;
  periodo.font.size = 7;
  RotuloDivergencia(cab, "Empresa:", 35, 15, 20);
  ppLabelEmpresa = &RotuloDivergencia(cab, "", 55, 15, 120, false);
  ppLabelEmpresa->name = "ppLabelEmpresa";
  RotuloDivergencia(cab, "Recepção Física:", 35, 20, 20);
  ppLabelRecepcao = &RotuloDivergencia(cab, "", 55, 20, 120, false);
  ppLabelRecepcao->name = "ppLabelRecepcao";
  // Column titles, with the pieces / kilos line under the paired ones.
  RotuloDivergencia(cab, "Produto", 0, 27, 68);
  RotuloDivergencia(cab, "Tolerância", 68, 27, 14, true, report::Align::Right);
  const struct {
    const char* titulo;
    double left, width;
  } pares[] = {{"Nota Fiscal", 82, 28},
               {"Recepção", 110, 28},
               {"NF Compl.", 168, 24},
               {"NF Dev.", 192, 24},
               {"Diferença", 216, 26}};
  // A pair spans two table columns, with a third of the width for pieces and the rest for kilos.
  // For the invoice, the kilos title ends at 82 + 28 = 110, exactly where PESO_NOTA ends.
  for (const auto& p : pares) {
    RotuloDivergencia(cab, p.titulo, p.left, 27, p.width, true, report::Align::Center);
    RotuloDivergencia(cab, "Pç", p.left, 31, p.width / 3, true, report::Align::Right);
    RotuloDivergencia(cab, "Kg", p.left + p.width / 3, 31, p.width * 2 / 3, true, report::Align::Right);
  }
  RotuloDivergencia(cab, "( - )", 138, 27, 15, true, report::Align::Center);
  RotuloDivergencia(cab, "Ajus. Entr.", 138, 31, 15, true, report::Align::Right);
  RotuloDivergencia(cab, "( + )", 153, 27, 15, true, report::Align::Center);
  RotuloDivergencia(cab, "Ajus. Sai.", 153, 31, 15, true, report::Align::Right);
  RotuloDivergencia(cab, "Resolução", 243, 27, kLarguraDivergencia - 243);

  // The outer group has nearly flat bands and prints nothing itself. It makes the inner group
  // restart with each invoice, so a reception that covers two invoices gets a header and totals
  // for each.
  report::Group& nota = r.AddGroup("NOTA_ENTRADA");
  nota.name = "ppGroup1";
  nota.Header().height = 0.1;
  nota.Footer().height = 0.1;
  report::Group& recepcao = r.AddGroup("ID_RECEPCAO_PRODUTO");
  recepcao.name = "ppGroup2";
  report::Band& gcab = recepcao.Header();
  gcab.height = 10;
  RotuloDivergencia(gcab, "Nota Fiscal:", 0, 1, 18);
  auto dado = [](report::Band& b, const char* campo, double left, double width) -> report::DataText& {
    return reception::Texto(b, kEstiloDivergencia, campo, nullptr, left, 1, width);
  };

  dado(gcab, "NOTA_ENTRADA", 18, 25);
  RotuloDivergencia(gcab, "Série:", 45, 1, 10);
  dado(gcab, "SERIE", 55, 15);
  RotuloDivergencia(gcab, "Divergencias:", 72, 1, 20);
  auto& divergencia = gcab.Add<report::Memo>();
  divergencia.name = "DIVERGENCIA";
  divergencia.field = "DIVERGENCIA";
  divergencia.left = 92;
  divergencia.top = 1;
  divergencia.width = kLarguraDivergencia - 92;
  divergencia.height = 4;
  divergencia.font.size = 7;
  Somas(recepcao.Footer(), &recepcao, "");
  recepcao.Footer().height = 6;

  report::Band& det = r.Detail();
  det.height = 5;
  for (const Coluna& c : kColunas) {
    auto& t = dado(det, c.campo, c.left, c.width);
    t.display_format = c.formato;
    // From the tolerance at 68 onwards the columns are numeric and align right; product code and
    // description stay on the left.
    if (c.left >= 68) t.alignment = report::Align::Right;
  }
  // Takes the width left over after the last column: 243 to 277, or 34 mm.
  auto& resolver = det.Add<report::Memo>();
  resolver.name = "COMO_RESOLVER";
  resolver.field = "COMO_RESOLVER";
  resolver.left = 243;
  resolver.top = 1;
  resolver.width = kLarguraDivergencia - 243;
  resolver.height = 4;
  resolver.font.size = 7;

  report::Band& resumo = r.Summary();
  resumo.height = 7;
  Somas(resumo, nullptr, "Total Geral");

  report::Band& rod = r.PageFooter();
  rod.height = 6;
  RotuloDivergencia(rod, "QUORVINE - Sistemas Corporativos", 0, 1, 70, false);
  ppLabelUsuario = &RotuloDivergencia(rod, "Usuário: ", 80, 1, 60, false);
  ppLabelUsuario->name = "ppLabelUsuario";
  RotuloDivergencia(rod, "Emissão", 150, 1, 15, false);
  reception::DadoDoSistema(rod, kEstiloDivergencia, report::SystemDataKind::Date, 165, 1, 25);
  reception::DadoDoSistema(rod, kEstiloDivergencia, report::SystemDataKind::PageNumber, kLarguraDivergencia - 15, 1, 15).alignment =
      report::Align::Right;
}

// Runs when printing starts because the form is constructed before its queries are opened, so none
// of these values could be set in MontaRelatorio.
void TF_RDivergenciaRecepcaoFisica::ppReport1BeforePrint(report::Report&) {
  if (ppImage1 && ppImage1->visible) CarregaLogotipo(*ppImage1);
  // A closed or empty company query gives a blank caption instead of a field access without a row.
  ppLabelEmpresa->caption =
      Q_Empresa.Active() && !Q_Empresa.IsEmpty() ? Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString() : "";
  // Reads the row the list stands on now. B_RelDivergenciasClick has already turned away a closed
  // or empty list.
  ppLabelRecepcao->caption = lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsString() + " - " +
                             lista_->MainTable.FieldByName("Nome Entidade").AsString();
  // The assignment replaces the whole caption, so the prefix set in the layout is repeated here.
  ppLabelUsuario->caption = "Usuário: " + UsuarioAtual();
}

// The window lives only for the duration of this call, and both the normal and the failing path
// end in solta.
void TF_Recepcao_Produto::B_RelDivergenciasClick(ui::Component*) {
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  auto* janela = ui::Create<TF_RDivergenciaRecepcaoFisica>(this, this);
  F_RDivergenciaRecepcaoFisica = janela;
  // The order matters: the query closes while the window still exists, and the global reference is
  // cleared before Free so that it never points to a freed window. `janela` must not be used
  // afterwards.
  auto solta = [&] {
    janela->Q_Relatorio.Close();
    F_RDivergenciaRecepcaoFisica = nullptr;
    janela->Free();
  };
  try {
    janela->Q_Empresa.Close();
    janela->Q_Empresa.Open();
    const rtl::Variant empresa = MainTable.FieldByName("Código Empresa").Value();
    // The report header takes the company name from the current row of Q_Empresa, so the key is
    // chosen once that query is open and before the preview.
    janela->lkpEmpresa->SetKeyValue(empresa);
    data::Query& q = janela->Q_Relatorio;
    q.Close();
    q.ParamByName("P_CODIGO_EMPRESA").SetValue(empresa);
    q.ParamByName("P_ID_RECEPCAO_PRODUTO").SetValue(MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
    // Both ends of the period receive the reception date, so the report covers a single day:
    // 15/03/2024 prints as "15/03/2024 à 15/03/2024".
    q.ParamByName("P_DATA_INICIAL").SetAsDateTime(MainTable.FieldByName("Data Recepção").AsDateTime());
    q.ParamByName("P_DATA_FINAL").SetAsDateTime(MainTable.FieldByName("Data Recepção").AsDateTime());
    q.Open();
    // The window and its report are freed right after this, so the preview must be finished with
    // them when it returns.
    Visualiza(janela->ppReport1);
  } catch (...) {
    // Cleans up first, then passes the same exception on to the caller.
    solta();
    throw;
  }
  solta();
}
