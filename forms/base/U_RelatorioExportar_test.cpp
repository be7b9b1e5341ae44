/*
 * Tests the export window by scripting its operator and looking at the files left in the test
 * folder. The fixture gives it a small dataset for the spreadsheet and a separate report for the
 * PDF, and replaces the program that opens finished files by one that only records their names.
 * Dialog answers and expected messages are queued before ShowModal, because the script runs inside
 * that call.
 */
#include "forms/base/U_RelatorioExportar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/base/relatorios_test_support.h"
#include "platform/report/testing/xlsx_reader.h"

namespace {

using relatorios::testing::Carrega;
using rtl::Variant;
using FT = data::FieldType;

constexpr const char* kSemCaminho = "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!";

class RelatorioExportarTest : public relatorios::testing::RelatorioTest {
 protected:
  void SetUp() override {
    Carrega(ds, {{"CODIGO", FT::Integer}, {"NOME", FT::String, 20}},
            {{Variant(7), Variant("Costela")}, {Variant(8), Variant("Cupim")}});
    // The report reads its own rows and not the dataset, so each format is checked against its own
    // source.
    for (const char* nome : {"Costela", "Cupim"}) linhas.AddRow({Variant(nome)});
    relatorio.source = &linhas;
    relatorio.Detail().Add<report::DataText>().field = "NOME";
    e = ui::Create<TF_RelatorioExportar>(&app);
    e->Q_Registro = &ds;
    e->ppRelatorio = &relatorio;
    // Possible only after Create, since the window makes its exporter while it is being created.
    e->F_Print_Form5->AbridorArquivos = &abridor;
  }
  void TearDown() override { ui::Component::Free(e.get()); }
  // An empty folder shows that no export wrote a file there.
  bool PastaVazia() const { return std::filesystem::is_empty(pasta.Path()); }

  data::MemDataSet ds;
  report::MemoryRowSource linhas{{"NOME"}};
  report::Report relatorio;
  report::FakeFileOpener abridor;
  ui::Ref<TF_RelatorioExportar> e;
};

TEST_F(RelatorioExportarTest, ComponentsAndTexts) {
  EXPECT_EQ(e->Caption(), "Exportar");
  EXPECT_EQ(e->B_Localiza->Caption(), "&Salvar");
  EXPECT_EQ(e->B_Localiza->Hint(), "Salvar");
  EXPECT_FALSE(e->b_detalhe->Visible());
  EXPECT_FALSE(e->b_imprime->Visible());
  EXPECT_EQ(e->Label1->Caption(), "Caminho");
  EXPECT_EQ(e->Label2->Caption(), "Formato");
  EXPECT_EQ(e->cxComboFormaExportar->Items().Text(), "Excel\r\nPDF\r\n");
  EXPECT_EQ(e->SaveDialog1->DefaultExt(), "xlsx");
  ASSERT_NE(e->F_Print_Form5, nullptr);
  EXPECT_EQ(e->F_Print_Form5->Owner(), e.get());
}

TEST_F(RelatorioExportarTest, SalvarWithAnEmptyPathExportsNothing) {
  driver.OnForm("F_RelatorioExportar", [&](ui::Operator& op) {
    EXPECT_EQ(e->cxComboFormaExportar->Text(), "Excel");
    // Takes the focus off the path first; otherwise the check after the click would pass even if
    // the message left the focus alone.
    op.Focus("cxComboFormaExportar");
    op.Click("B_Localiza");
    EXPECT_EQ(e->ActiveControl(), e->caminho);
    // Tries the other format too: the missing path is reported before the format is looked at,
    // hence two equal messages.
    op.Select("cxComboFormaExportar", 1);
    op.Click("B_Localiza");
    op.Press(ui::VK_ESCAPE);
  });
  driver.ExpectMessage(ui::MsgDlgType::Information, kSemCaminho);
  driver.ExpectMessage(ui::MsgDlgType::Information, kSemCaminho);
  e->ShowModal();
  driver.Finish();
  EXPECT_TRUE(PastaVazia());
}

TEST_F(RelatorioExportarTest, ExcelTakesThePathAsTypedOrChosen) {
  const std::string escolhido = pasta.File("escolhido.xlsx");
  driver.OnForm("F_RelatorioExportar", [&](ui::Operator& op) {
    op.Click("b_arquivo");
    EXPECT_EQ(e->caminho->Text(), escolhido);
    op.Click("B_Localiza");
    op.Press(ui::VK_ESCAPE);
  });
  driver.AnswerFile(escolhido);
  driver.ExpectMessage(ui::MsgDlgType::Confirmation, "Exportação concluída! \nDeseja visualizar a planilha?",
                       ui::mrYes);
  e->ShowModal();
  driver.Finish();
  // Answering yes to the question hands the finished file to the opener, once and under the chosen
  // path.
  EXPECT_EQ(abridor.opened, (std::vector<std::string>{escolhido}));
  auto cells = report::testing::ReadXlsxSheet(escolhido);
  // Row 1 holds the field names, so the second record, 8 and "Cupim", is found in row 3.
  EXPECT_EQ(cells["B1"].value, "NOME");
  EXPECT_EQ(cells["B3"].value, "Cupim");
  EXPECT_EQ(cells["A3"].value, "8");
}

TEST_F(RelatorioExportarTest, PdfAddsItsExtensionToThePath) {
  const std::string sem_extensao = pasta.File("caixas");
  driver.OnForm("F_RelatorioExportar", [&](ui::Operator& op) {
    op.Select("cxComboFormaExportar", 1);
    op.Type("caminho", sem_extensao);
    op.Click("B_Localiza");
    op.Click("B_Localiza");  // the file exists now: kept
    op.Press(ui::VK_ESCAPE);
  });
  driver.ExpectMessage(ui::MsgDlgType::Information, "Relatório exportado com sucesso");
  driver.ExpectMessage(ui::MsgDlgType::Warning,
                       "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?", ui::mrNo);
  e->ShowModal();
  driver.Finish();
  // Only the name with the extension may exist: "caixas" itself is never written, "caixas.pdf" is.
  EXPECT_FALSE(std::filesystem::exists(sem_extensao));
  // Read after the second click was answered with no, so this is the file of the first export,
  // still whole.
  const std::string texto = relatorios::testing::TextoDoPdf(sem_extensao + ".pdf");
  EXPECT_NE(texto.find("Cupim"), std::string::npos) << texto;
}

TEST_F(RelatorioExportarTest, ACancelledFileDialogKeepsThePath) {
  driver.OnForm("F_RelatorioExportar", [&](ui::Operator& op) {
    // Serves only as text to compare; this test never presses the export button, so nothing is
    // written there.
    op.Type("caminho", "/tmp/x");
    op.Click("b_arquivo");
    EXPECT_EQ(e->caminho->Text(), "/tmp/x");
    op.Press(ui::VK_ESCAPE);
  });
  driver.CancelFile();
  e->ShowModal();
  driver.Finish();
}

}  // namespace
