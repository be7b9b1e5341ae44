/*
 * Checks the logo rule of the page report with a source that counts its calls, then a listing and
 * a spreadsheet made from a real query. The first fixture prints rows held in memory and can make
 * the source fail; the second puts a company and a small table on the server and takes the logo
 * from LogotipoEmpresa. Both set the one logo source that all reports share, and clear it in
 * TearDown so that it does not reach later tests.
 */
#include "forms/base/C_Relatorio_Default5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "core/core_test_support.h"
#include "forms/base/C_Print_Form5.h"
#include "forms/base/U_Listagem5.h"
#include "forms/base/relatorios_test_support.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/report/picture.h"
#include "platform/report/render.h"
#include "platform/report/testing/xlsx_reader.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/db_grid.h"

namespace {

// An image item with a null picture is not counted, so a report that lost its logo gives 0 even
// when the item is there.
int Logotipos(const report::Document& doc) {
  int n = 0;
  for (const report::Page& page : doc.pages)
    for (const report::Item& item : page.items)
      if (auto* p = std::get_if<report::PictureItem>(&item); p && p->picture) ++n;
  return n;
}

class Relatorio_Default5Test : public relatorios::testing::RelatorioTest {
 protected:
  void SetUp() override {
    logotipo = std::make_shared<report::Picture>(2, 1, std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF});
    // Captures the fixture, so TearDown has to clear it before the fixture goes.
    DefineFonteLogotipo([this]() -> std::shared_ptr<const report::Picture> {
      // Counted before the throw, so failed attempts show up in the number too.
      ++leituras;
      if (falha) throw rtl::Exception("sem conexão");
      return logotipo;
    });
    // Enough rows to pass one page, which the test of the repeated logo depends on.
    for (int i = 0; i < 80; ++i) linhas.AddRow({rtl::Variant(i)});
    r = ui::Create<TF_Relatorio_Default5>(&app);
    r->QuickRep1.source = &linhas;
    r->QuickRep1.Detail().Add<report::DataText>().field = "N";
  }
  void TearDown() override {
    // The report points at linhas, a member, and so is freed while the rows still exist.
    r->Free();
    DefineFonteLogotipo(nullptr);
  }

  std::shared_ptr<const report::Picture> logotipo;
  int leituras = 0;
  bool falha = false;
  report::MemoryRowSource linhas{{"N"}};
  TF_Relatorio_Default5* r;
};

TEST_F(Relatorio_Default5Test, TheLogoIsLoadedOncePerReportObject) {
  report::Document doc = r->QuickRep1.Prepare();
  ASSERT_GT(doc.pages.size(), 1u);
  EXPECT_EQ(leituras, 1);
  EXPECT_EQ(r->QRImage1->tag, 1);
  // One read serves all pages: the picture stays in QRImage1 and each header prints it again.
  EXPECT_EQ(Logotipos(doc), static_cast<int>(doc.pages.size()));  // on every page header
  r->QuickRep1.Prepare();
  EXPECT_EQ(leituras, 1);

  // The mark belongs to the image of one report object, so a second object reads once more and the
  // count goes from 1 to 2.
  auto* outro = ui::Create<TF_Relatorio_Default5>(&app);
  outro->QuickRep1.Prepare();
  EXPECT_EQ(leituras, 2);
  outro->Free();
}

TEST_F(Relatorio_Default5Test, AHiddenLogoIsNotLoadedAndAFailureOnlyLeavesItOut) {
  r->QRImage1->visible = false;
  r->QuickRep1.Prepare();
  // A hidden image is neither read nor marked, which is why making it visible below still leads to
  // a first attempt.
  EXPECT_EQ(leituras, 0);
  EXPECT_EQ(r->QRImage1->tag, 0);

  r->QRImage1->visible = true;
  falha = true;
  report::Document doc;
  EXPECT_NO_THROW(doc = r->QuickRep1.Prepare());
  EXPECT_EQ(leituras, 1);
  EXPECT_EQ(Logotipos(doc), 0);
  falha = false;
  r->QuickRep1.Prepare();
  EXPECT_EQ(leituras, 1) << "marked as loaded before the attempt";

  DefineFonteLogotipo(nullptr);
  auto* sem_fonte = ui::Create<TF_Relatorio_Default5>(&app);
  EXPECT_EQ(Logotipos(sem_fonte->QuickRep1.Prepare()), 0);
  sem_fonte->Free();
}

// The listing of a real query, with the company's logo, on the server.
class ListagemNoServidor : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    // A 2 x 1 bitmap.
    const std::string bmp =
        "424d3e0000000000000036000000280000000200000001000000010018000000000008000000000000000000000000000000000000000"
        "000ff00ff000000";
    Exec("INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, logotipo) VALUES "
         "(1, 'Frigorífico Morvo Ltda', decode('" + bmp + "', 'hex'))");
    // The third row has no weight and no date, to give the spreadsheet test its cells without a
    // value.
    Exec(R"(
      CREATE TABLE morvo.teste_caixa (codigo numeric(9), produto varchar(30), peso numeric(12,3), data oracle.date);
      GRANT SELECT ON morvo.teste_caixa TO "MORVO_USER";
      INSERT INTO morvo.teste_caixa VALUES
        (1, 'Costela', 12.5, '2024-03-15 00:00:00'), (2, 'Picanha', 1.25, '2024-03-16 10:30:00'),
        (3, 'Cupim', NULL, NULL);)");
    Sync();
    DefineFonteLogotipo(LogotipoEmpresa);
    q = std::make_unique<data::Query>(core::Databases());
    q->SetDatabaseName("Data_Base");
    q->SQL().Add("SELECT CODIGO, PRODUTO, PESO, DATA FROM MORVO.TESTE_CAIXA ORDER BY CODIGO");
    q->Open();
    fonte.SetDataSet(q.get());
    janela = ui::New<ui::Form>(&core::App(), "F_Caixas");
    grade = ui::New<ui::DBGrid>(janela, "Grid", janela);
    grade->SetDataSource(&fonte);
    for (const char* campo : {"CODIGO", "PRODUTO", "PESO", "DATA"}) grade->AddColumn(campo, campo, 120);
  }
  // Goes from user to used: the window with the grid first, then the link to the query, then the
  // query, and the session under it last.
  void TearDown() override {
    janela->Free();
    fonte.SetDataSet(nullptr);
    q.reset();
    DefineFonteLogotipo(nullptr);
    HostSessionTest::TearDown();
  }

  std::unique_ptr<data::Query> q;
  data::DataSource fonte;
  ui::Form* janela;
  ui::DBGrid* grade;
  report::testing::ScratchDir pasta;
};

TEST_F(ListagemNoServidor, AListingOfAQueryCarriesTheCompanysLogoAndItsRows) {
  auto* listagem = ui::Create<TF_Listagem5>(&core::App());
  listagem->CriaRelatorio(*grade);
  listagem->QRLabel1->caption = "Listagem Caixas";
  report::Document doc = listagem->QuickRep1.Prepare();
  ASSERT_EQ(doc.pages.size(), 1u);
  ASSERT_EQ(Logotipos(doc), 1);
  // The bitmap stored above is 2 wide, so this shows that the picture came from the company's row.
  EXPECT_EQ(listagem->QRImage1->picture->Width(), 2);
  // Numbers on the right, text on the left, as the data grid shows them.
  const report::TextItem* peso = report::testing::FindText(doc.pages[0], "12,5");
  // Stops here if 12.5 was not printed with a decimal comma, since the next line reads through the
  // pointer.
  ASSERT_TRUE(peso);
  EXPECT_EQ(peso->alignment, report::Align::Right);
  EXPECT_EQ(report::testing::FindText(doc.pages[0], "Costela")->alignment, report::Align::Left);

  const std::string pdf = pasta.File("caixas.pdf");
  report::WritePdf(doc, pdf);
  // Reads the text back out of the written file, so the PDF itself is checked and not just the
  // prepared document.
  const std::string texto = relatorios::testing::TextoDoPdf(pdf);
  for (const char* esperado : {"Listagem Caixas", "CODIGO", "PRODUTO", "Picanha", "Cupim", "16/03/2024 10:30:00"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  listagem->Free();
}

TEST_F(ListagemNoServidor, TheSpreadsheetOfAQueryTypesItsColumns) {
  auto* p = ui::Create<TF_Print_Form5>(&core::App());
  const std::string xlsx = pasta.File("caixas.xlsx");
  // Has to be set before the export, which asks the question while it runs; the answer No keeps
  // the spreadsheet from being opened.
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Exportação concluída! \nDeseja visualizar a planilha?",
                        ui::mrNo);
  p->exportar_excel2(q.get(), xlsx);
  driver->Finish();
  // Row 1 holds the headings, so record 1 is in row 2. Dates are day serials with the time as a
  // fraction: 2024-03-15 is 45366, and 10:30 on the next day is 45367 + 10.5 / 24 = 45367.4375.
  // The last list names the cells of the null weight and date.
  relatorios::testing::ConfereCelulas(xlsx,
                 {{"A1", "s", "CODIGO"}, {"D1", "s", "DATA"}, {"A2", "", "1"}, {"B2", "s", "Costela"},
                  {"C2", "", "12.5"}, {"D2", "", "45366"}, {"D3", "", "45367.4375"}, {"A4", "", "3"}},
                 {"C4", "D4"});
  p->Free();
}

}  // namespace
