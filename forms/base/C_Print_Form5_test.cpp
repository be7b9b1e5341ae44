/*
 * Checks the guard, the preview and the exports of the report window through TF_RelCaixas, a small
 * descendant. The fixture makes a new window for each test, with a fake file opener and a dataset
 * of two records. The windows and messages that a call will bring up are queued on driver before
 * that call, because it does not return until they are answered. Exported files are read back and
 * compared by cell, column width, page or text.
 */
#include "forms/base/C_Print_Form5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/base/U_Preview.h"
#include "forms/base/U_RelatorioExportar.h"
#include "forms/base/relatorios_test_support.h"
#include "platform/report/testing/xlsx_reader.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"

namespace {

using relatorios::testing::Carrega;
using relatorios::testing::LeArquivo;
using rtl::Variant;
using FT = data::FieldType;
using ui::Component;

// Copies of texts that C_Print_Form5.cpp keeps in an unnamed namespace, out of reach from here. A
// message changed there has to be changed here too.
constexpr const char* kSobrescrever = "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?";
constexpr const char* kExportado = "Relatório exportado com sucesso";
constexpr const char* kVisualizar = "Exportação concluída! \nDeseja visualizar a planilha?";
constexpr const char* kErroPlanilha =
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.";
constexpr const char* kSemPrograma =
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes softwares estão instalado!";

// A report-parameter window as the system writes them: a period field, a
// report, "&Visualiza" overridden and "&Imprime" bound in the constructor.
class TF_RelCaixas : public TF_Print_Form5 {
 public:
  explicit TF_RelCaixas(Component* owner) : TF_Print_Form5(owner) {
    SetName("F_RelCaixas");
    Caption = "Caixas";
    E_Periodo = ui::New<ui::Edit>(this, "E_Periodo", this);
    // Logging the exit lets the tests see that the focus left the field before a button's handler
    // ran.
    E_Periodo->OnExit = [this](Component*) { log.push_back("exit E_Periodo"); };
    E_Outro = ui::New<ui::Edit>(this, "E_Outro", this);
    SetActiveControl(E_Periodo);
    for (int i = 1; i <= 3; ++i) linhas.AddRow({Variant("Caixa " + std::to_string(i))});
    relatorio.source = &linhas;
    relatorio.Detail().Add<report::DataText>().field = "NOME";
    // Replaces the base's binding to B_ImprimeClick. The create event comes after this
    // constructor, so the guard picks up this handler.
    B_Imprime->OnClick = [this](Component*) {
      log.push_back("imprime");
      if (falha_imprime) {
        // Cleared before the throw, so only the first click fails and the second one shows whether
        // the guard opened again.
        falha_imprime = false;
        throw rtl::Exception("Impressora ocupada");
      }
    };
  }
  void B_VisualizaClick(Component* s) override {
    TF_Print_Form5::B_VisualizaClick(s);
    log.push_back("visualiza");
    // Returns only when the preview is closed, so the handler counts as running, and the guard
    // stays shut, for that whole time.
    Preview(s, &relatorio);
  }

  ui::Edit* E_Periodo;
  ui::Edit* E_Outro;
  // Declared before relatorio, which points to it, so it is destroyed after the report.
  report::MemoryRowSource linhas{{"NOME"}};
  report::Report relatorio;
  std::vector<std::string> log;
  bool falha_imprime = false;
};

class PrintForm5Test : public relatorios::testing::RelatorioTest {
 protected:
  void SetUp() override {
    f = ui::Create<TF_RelCaixas>(&app);
    f->AbridorArquivos = &abridor;
    // The first record has a value in every field. The second is null in all but CODIGO and ATIVO,
    // to show which cells stay empty.
    Carrega(ds,
            {{"CODIGO", FT::Integer}, {"PRODUTO", FT::String, 30}, {"PESO", FT::Float}, {"DATA", FT::Date},
             {"HORA_PESAGEM", FT::DateTime}, {"CAIXAS", FT::Smallint}, {"LOTE", FT::Largeint},
             {"ATIVO", FT::Boolean}},
            {{Variant(101), Variant("Costela <dianteira>"), Variant(12.5), Variant(rtl::EncodeDate(2024, 3, 15)),
              Variant(rtl::EncodeDateTime(2024, 3, 15, 12, 0, 0)), Variant::Smallint(4), Variant(int64_t{1234567890123}),
              Variant(true)},
             {Variant(102), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
              Variant::Null(), Variant(false)}});
    // The only field with a label of its own: the heading "Produto" instead of "PRODUTO" proves
    // that the display name is written.
    ds.FieldByName("PRODUTO").SetDisplayLabel("Produto");
  }
  void TearDown() override { ui::Component::Free(f.get()); }

  ui::Ref<TF_RelCaixas> f;
  report::FakeFileOpener abridor;
  data::MemDataSet ds;
};

TEST_F(PrintForm5Test, ComponentsCaptionsAndHints) {
  auto* p = ui::Create<TF_Print_Form5>(&app);
  EXPECT_EQ(p->Name(), "F_Print_Form5");
  EXPECT_EQ(p->Caption(), "Relatorio");
  EXPECT_EQ(p->BorderStyle(), ui::BorderStyle::Single);
  EXPECT_EQ(p->Position(), ui::FormPosition::ScreenCenter);
  EXPECT_TRUE(p->KeyPreview());
  struct Botao {
    ui::SpeedButton* botao;
    const char* titulo;
    const char* dica;
    bool visivel;
  };
  for (const Botao& b : {Botao{p->B_Visualiza, "&Visualiza", "Exibir o relatório em vídeo", true},
                         Botao{p->B_Imprime, "&Imprime", "Imprimir o relatório", true},
                         Botao{p->B_Exportar, "E&xportar", "", false}, Botao{p->B_Envia, "&Envia", "Enviar E-mail", false},
                         Botao{p->B_Sair, "&Sair", "Fechar a janela", true}}) {
    SCOPED_TRACE(b.titulo);
    EXPECT_EQ(b.botao->Parent(), p->ToolBar1);
    EXPECT_EQ(b.botao->Caption(), b.titulo);
    EXPECT_EQ(b.botao->Hint(), b.dica);
    EXPECT_EQ(b.botao->Visible(), b.visivel);
  }
  // The other languages.
  struct Idioma {
    int idioma;
    const char* janela;
    const char* visualiza;
    const char* sair;
    const char* dica_sair;
  };
  // Numbers 2 and 3 choose the second and third text of each AddText list. The language is set on
  // the table itself, so no dispatcher is needed.
  for (const Idioma& i : {Idioma{2, "Reporte", "&Ver", "&Salir", "Cierre la ventana"},
                          Idioma{3, "Report", "&View", "E&xit", "Close the window"}}) {
    SCOPED_TRACE(i.idioma);
    p->siLang_F_Print_Form5->SetActiveLanguage(i.idioma);
    EXPECT_EQ(p->Caption(), i.janela);
    EXPECT_EQ(p->B_Visualiza->Caption(), i.visualiza);
    EXPECT_EQ(p->B_Sair->Caption(), i.sair);
    EXPECT_EQ(p->B_Sair->Hint(), i.dica_sair);
  }
  p->Free();
}

TEST_F(PrintForm5Test, ASecondVisualizaClickWhileThePreviewRunsDoesNothing) {
  int previews = 0;
  driver.OnForm("F_RelCaixas", [&](ui::Operator& op) {
    op.Type("E_Periodo", "03/2024");
    op.Click("B_Visualiza");
    EXPECT_EQ(previews, 1);
    // Once the first preview is over the button works again.
    op.Click("B_Visualiza");
    EXPECT_EQ(previews, 2);
    op.Click("B_Sair");
  });
  // Queued twice below, once for each preview that should open; previews tells the two runs apart.
  auto segundo_clique = [&](ui::Operator& op) {
    ++previews;
    // During the first preview both buttons of the window behind it are clicked. The handler of
    // the first click has not returned yet, so the guard drops both clicks: there is no third
    // preview and no "imprime" in the log.
    if (previews == 1) {
      ui::Operator janela = driver.Operate(*f);
      janela.Click("B_Visualiza");
      janela.Click("B_Imprime");
    }
    // Closes the preview, which lets B_VisualizaClick return and the guard open again.
    op.Press(ui::VK_ESCAPE);
  };
  driver.OnForm("F_Preview", segundo_clique);
  driver.OnForm("F_Preview", segundo_clique);
  f->ShowModal();
  driver.Finish();
  // The entry was finished before the first handler ran; nothing else ran
  // while the preview was up.
  EXPECT_EQ(f->log, (std::vector<std::string>{"exit E_Periodo", "visualiza", "visualiza"}));
}

TEST_F(PrintForm5Test, AFailingHandlerLetsTheNextClickRun) {
  f->falha_imprime = true;
  driver.OnForm("F_RelCaixas", [&](ui::Operator& op) {
    op.Click("B_Imprime");
    op.Click("B_Imprime");
    op.Click("B_Sair");
  });
  // The guard passes the exception on after clearing its flag, so the operator still gets the
  // error, shown with a full stop added.
  driver.ExpectMessage(ui::MsgDlgType::Error, "Impressora ocupada.");
  f->ShowModal();
  driver.Finish();
  // The exit appears once, because the first click already left the window without an active
  // control.
  EXPECT_EQ(f->log, (std::vector<std::string>{"exit E_Periodo", "imprime", "imprime"}));
}

TEST_F(PrintForm5Test, EnterMovesTheFocusOn) {
  driver.OnForm("F_RelCaixas", [&](ui::Operator& op) {
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(f->ActiveControl(), f->E_Outro);
    op.Click("B_Sair");
  });
  f->ShowModal();
  driver.Finish();
}

TEST_F(PrintForm5Test, ThePreviewWindowIsReleasedAlsoWhenPreviewingFails) {
  driver.OnForm("F_Preview", [&](ui::Operator& op) {
    EXPECT_EQ(F_Preview.get(), &op.Window());
    EXPECT_EQ(op.Window().Owner(), f.get());
    op.Press(ui::VK_ESCAPE);
  });
  f->Preview(f.get(), &f->relatorio);
  // Release only marks the window to be freed; F_Preview becomes empty once the messages are
  // processed.
  app.ProcessMessages();
  EXPECT_FALSE(F_Preview);

  // Makes the preview fail from inside the report, to go through the catch branch of Preview.
  f->relatorio.before_print = [](report::Report&) { throw rtl::Exception("Sem dados"); };
  EXPECT_THROW(f->Preview(f.get(), &f->relatorio), rtl::Exception);
  // The error has reached the caller, but the window is still waiting to be freed.
  EXPECT_TRUE(F_Preview);
  app.ProcessMessages();
  EXPECT_FALSE(F_Preview);
  driver.Finish();
}

TEST_F(PrintForm5Test, PdfExportOntoAnExistingFile) {
  struct Caso {
    const char* nome;
    bool existe;
    int resposta;  // to the overwrite question; 0: not asked
    bool gravado;
  };
  const Caso casos[] = {
      {"new file", false, 0, true},
      {"existing, No", true, ui::mrNo, false},
      {"existing, Yes", true, ui::mrYes, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string pdf = pasta.File(std::string(c.nome) + ".pdf");
    // The temporary stream closes at the end of the statement, so "antigo" is on disk before the
    // export looks for the file.
    if (c.existe) std::ofstream(pdf) << "antigo";
    if (c.resposta) driver.ExpectMessage(ui::MsgDlgType::Warning, kSobrescrever, c.resposta);
    if (c.gravado) driver.ExpectMessage(ui::MsgDlgType::Information, kExportado);
    f->exportar_pdf(&f->relatorio, pdf);
    driver.Finish();
    if (c.gravado) {
      EXPECT_EQ(report::testing::PdfPageCount(pdf), 1);
      // The last of the three rows is looked for, so a listing cut short would be noticed.
      EXPECT_NE(relatorios::testing::TextoDoPdf(pdf).find("Caixa 3"), std::string::npos);
    } else {
      EXPECT_EQ(LeArquivo(pdf), "antigo");
    }
  }
}

TEST_F(PrintForm5Test, TheSpreadsheetHasTheHeaderInRowZeroAndTypedRecordsFromRowOne) {
  const std::string xlsx = pasta.File("caixas.xlsx");
  driver.ExpectMessage(ui::MsgDlgType::Confirmation, kVisualizar, ui::mrNo);
  // Leaves the cursor on the second record. An export that did not go back to the first would put
  // 102 in A2 instead of 101.
  ds.Last();
  f->exportar_excel2(&ds, xlsx);
  driver.Finish();
  EXPECT_NE(driver.Transcript().find("\".:: Processo Concluído ::.\""), std::string::npos) << driver.Transcript();
  EXPECT_TRUE(abridor.opened.empty());
  EXPECT_EQ(report::testing::ReadXlsxSheetName(xlsx), "Relatório");

  auto cells = report::testing::ReadXlsxSheet(xlsx);
  struct Celula {
    const char* ref;
    const char* tipo;  // "s" text, "" number (dates are numbers with a date style)
    const char* valor;
    bool data;
  };
  // Row 0 of the export is row 1 in these references, so the records begin at A2. Dates are stored
  // as day numbers: 15/03/2024 is 45366, and noon on that day adds half a day, 45366.5.
  const Celula tabela[] = {
      {"A1", "s", "CODIGO", false},   {"B1", "s", "Produto", false},   {"C1", "s", "PESO", false},
      {"D1", "s", "DATA", false},     {"E1", "s", "HORA_PESAGEM", false}, {"F1", "s", "CAIXAS", false},
      {"G1", "s", "LOTE", false},     {"H1", "s", "ATIVO", false},
      {"A2", "", "101", false},       {"B2", "s", "Costela <dianteira>", false},
      {"C2", "", "12.5", false},      {"D2", "", "45366", true},       {"E2", "", "45366.5", true},
      {"F2", "", "4", false},         {"G2", "", "1234567890123", false}, {"H2", "s", "True", false},
      {"A3", "", "102", false},       {"H3", "s", "False", false},
  };
  for (const Celula& c : tabela) {
    SCOPED_TRACE(c.ref);
    ASSERT_TRUE(cells.count(c.ref));
    EXPECT_EQ(cells[c.ref].type, c.tipo);
    EXPECT_EQ(cells[c.ref].value, c.valor);
    // A date cell differs from a plain number only by its style, so the style is what tells D2 and
    // E2 from A2.
    EXPECT_EQ(cells[c.ref].style != 0, c.data);
  }
  // Null values leave their cells empty.
  for (const char* vazia : {"B3", "C3", "D3", "E3", "F3", "G3"}) EXPECT_FALSE(cells.count(vazia)) << vazia;
  EXPECT_FALSE(cells.count("A4"));
}

TEST_F(PrintForm5Test, OpeningTheSpreadsheetGoesToTheDesktopOrWarns) {
  const std::string xlsx = pasta.File("abrir.xlsx");
  driver.ExpectMessage(ui::MsgDlgType::Confirmation, kVisualizar, ui::mrYes);
  f->exportar_excel2(&ds, xlsx);
  EXPECT_EQ(abridor.opened, (std::vector<std::string>{xlsx}));

  // The opener now reports failure, so the same Yes has to end in the warning about the missing
  // program.
  abridor.succeed = false;
  driver.ExpectMessage(ui::MsgDlgType::Confirmation, kVisualizar, ui::mrYes);
  driver.ExpectMessage(ui::MsgDlgType::Warning, kSemPrograma);
  f->exportar_excel2(&ds, xlsx);
  driver.Finish();
  EXPECT_NE(driver.Transcript().find("\".:: Advertência ::.\""), std::string::npos);
}

TEST_F(PrintForm5Test, AnyErrorOfTheSpreadsheetEndsInOneMessage) {
  // The folder "falta" is not created, so the workbook cannot be written there.
  const std::string xlsx = pasta.File("falta/pasta.xlsx");
  driver.ExpectMessage(ui::MsgDlgType::Information, kErroPlanilha);
  f->exportar_excel2(&ds, xlsx);
  driver.ExpectMessage(ui::MsgDlgType::Information, kErroPlanilha);
  // The null query raises an exception inside the routine's own try and so gives the same message
  // as the failed write.
  f->exportar_excel2(nullptr, pasta.File("sem.xlsx"));
  driver.Finish();
  EXPECT_FALSE(std::filesystem::exists(xlsx));
}

TEST_F(PrintForm5Test, TheSpreadsheetOfTheFirstColumnsReadsNumbersAndDatesFromTheirText) {
  data::MemDataSet textos;
  // Every field is a string, so the number and date cells below can come only from reading the
  // text. The fourth field, X, is there to be left out by the limit of three columns.
  Carrega(textos, {{"CODIGO", FT::String, 10}, {"QUANDO", FT::String, 20}, {"OBS", FT::String, 40}, {"X", FT::String, 5}},
          {{Variant("00123"), Variant("15/03/2024"), Variant("Costela"), Variant("a")},
           {Variant("12,5"), Variant("ontem"), Variant::Null(), Variant("b")}});
  const std::string xlsx = pasta.File("colunas.xlsx");
  std::ofstream(xlsx) << "antigo";
  driver.ExpectMessage(ui::MsgDlgType::Warning, kSobrescrever, ui::mrNo);
  f->exportar_excel(&textos, xlsx, 3);
  EXPECT_EQ(LeArquivo(xlsx), "antigo");

  driver.ExpectMessage(ui::MsgDlgType::Warning, kSobrescrever, ui::mrYes);
  driver.ExpectMessage(ui::MsgDlgType::Information, kExportado);
  // A cursor other than the usual one, so that an export which simply went back to the default
  // would be caught.
  app.Cursor = ui::Cursor::Hand;
  f->exportar_excel(&textos, xlsx, 3);
  driver.Finish();
  EXPECT_EQ(app.Cursor(), ui::Cursor::Hand);

  // Only the first three columns; a null leaves its cell empty.
  relatorios::testing::ConfereCelulas(xlsx,
                 {{"A1", "s", "CODIGO"}, {"B1", "s", "QUANDO"}, {"C1", "s", "OBS"}, {"A2", "", "123"},
                  {"B2", "", "45366"}, {"C2", "s", "Costela"}, {"A3", "", "12.5"}, {"B3", "s", "ontem"}},
                 {"C3", "D1"});
  auto cells = report::testing::ReadXlsxSheet(xlsx);
  // Widened to the name + 3 and to the longest value + 5 ("15/03/2024": 15).
  auto larguras = report::testing::ReadXlsxColumnWidths(xlsx);
  // "CODIGO" asks for 6 + 3 = 9 and "00123" for 5 + 5 = 10, so the value decides. In the third
  // column "OBS" asks for only 6, less than the default, and "Costela" for 7 + 5 = 12.
  EXPECT_NEAR(larguras[0], 10, 1);
  EXPECT_NEAR(larguras[1], 15, 1);
  EXPECT_NEAR(larguras[2], 12, 1);
}

TEST_F(PrintForm5Test, MoreColumnsThanFieldsTakeTheFields) {
  const std::string xlsx = pasta.File("todas.xlsx");
  driver.ExpectMessage(ui::MsgDlgType::Information, kExportado);
  // The dataset has 8 fields, so 50 is cut to 8 and the last heading stands in column H.
  f->exportar_excel(&ds, xlsx, 50);
  driver.ExpectMessage(ui::MsgDlgType::Warning, kSobrescrever, ui::mrYes);
  driver.ExpectMessage(ui::MsgDlgType::Information, kExportado);
  // Zero takes all the fields as well. The file written by the first call exists now, hence the
  // overwrite question queued before this one.
  f->exportar_excel(&ds, xlsx, 0);
  driver.Finish();
  auto cells = report::testing::ReadXlsxSheet(xlsx);
  EXPECT_EQ(cells["H1"].value, "ATIVO");
  EXPECT_FALSE(cells.count("I1"));
}

TEST_F(PrintForm5Test, TheExportWindowGetsTheQueryTheReportAndTheColumns) {
  driver.OnForm("F_RelatorioExportar", [&](ui::Operator& op) {
    // The cast relies on the form name given to OnForm, which belongs to the export window.
    auto& e = static_cast<TF_RelatorioExportar&>(op.Window());
    EXPECT_EQ(e.Q_Registro, &ds);
    EXPECT_EQ(e.ppRelatorio, &f->relatorio);
    EXPECT_EQ(e.NumeroTotalColunas, 4);
    EXPECT_EQ(e.cxComboFormaExportar->Text(), "Excel");
    op.Press(ui::VK_ESCAPE);
  });
  f->exportar_relatorio(&ds, &f->relatorio, 4);
  driver.Finish();
  // The export window is let go with Release, so it can still be found until the messages have
  // been processed.
  app.ProcessMessages();
  EXPECT_EQ(app.FindForm("F_RelatorioExportar"), nullptr);
}

}  // namespace
