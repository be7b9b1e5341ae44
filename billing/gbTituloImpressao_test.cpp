// The slip's outputs: PDF files, printing through a private scheduler, the
// preview and the pictures, each read back the way a person or a bank's
// reader would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "billing/billing_test_support.h"
#include "billing/gbTituloBoleto_test_support.h"
#include "forms/base/C_Relatorio_Default5.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/report/render.h"
#include "platform/report/testing/lsan_suppressions.h"

namespace {

namespace fs = std::filesystem;
using billing::testing::BoletoTest;
using billing::testing::ErroDe;
using billing::testing::PreencheTitulo;
using report::testing::RunTool;

// Opened in binary mode so that the bytes come back as they were written.
std::string Ler(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes a grey picture file for the bar-code readers. The low byte of a pixel serves as its grey
// value, which fits black and white pictures: 0xFF000000 gives 0 and 0xFFFFFFFF gives 255.
void GravaPgm(const report::Picture& p, const std::string& arquivo) {
  std::string pixels;
  for (uint32_t px : p.Pixels()) pixels += static_cast<char>(px & 0xFF);
  std::ofstream(arquivo, std::ios::binary) << "P5 " << p.Width() << " " << p.Height() << " 255\n" << pixels;
}

// Without a line break find returns npos, and substr then keeps the whole text, so an empty answer
// stays empty.
std::string Primeira(const std::string& saida) { return saida.substr(0, saida.find('\n')); }

// Both readers' answer for a picture file.
void Decodifica(const std::string& arquivo, const std::string& codigo) {
  // Two independent readers must agree, so bars that just one of them tolerates do not pass.
  EXPECT_EQ(Primeira(RunTool("zbarimg -q --raw '" + arquivo + "' 2>/dev/null")), codigo) << arquivo;
  const std::string zxing = Primeira(RunTool("ZXingReader -1 -format ITF '" + arquivo + "' 2>/dev/null"));
  const size_t aspas = zxing.find('"');
  // This reader may print the digits between quotes with other words around them. The text between
  // the first and the last quote is taken, or the whole line if there is no quote.
  EXPECT_EQ(aspas == std::string::npos ? zxing : zxing.substr(aspas + 1, zxing.rfind('"') - aspas - 1), codigo)
      << arquivo;
}

// Fixture that sends PDF output to an empty folder of its own. Scratch files such as the settings
// lie one level up, so Arquivos lists just what GerarPDF left behind. Both environment variables
// are set before a test and removed after it, as they apply to the whole process.
class Saidas : public BoletoTest {
 protected:
  void SetUp() override {
    BoletoTest::SetUp();
    temporaria = pasta.File("tmp");
    fs::create_directory(temporaria);
    // GerarPDF asks the standard library for the temporary folder, and on POSIX systems that
    // lookup reads TMPDIR.
    setenv("TMPDIR", temporaria.c_str(), 1);
    EscreveConfiguracao("");
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    unsetenv("MORVO_SETTINGS");
  }
  // Opening the stream empties the file, so a later call replaces the earlier settings instead of
  // adding to them.
  void EscreveConfiguracao(const std::string& texto) {
    const std::string arquivo = pasta.File("settings.ini");
    std::ofstream(arquivo) << texto;
    chmod(arquivo.c_str(), 0600);
    setenv("MORVO_SETTINGS", arquivo.c_str(), 1);
  }
  // A directory is listed in no fixed order, so tests compare a single name or a count.
  std::vector<std::string> Arquivos() const {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(temporaria)) nomes.push_back(e.path().filename().string());
    return nomes;
  }
  std::string temporaria;
};

TEST_F(Saidas, GerarPdfWritesOneA4PageNamedAfterTheTitleAndTheClockAndFillsTheList) {
  TgbTitulo t;
  PreencheTitulo(t, "237");
  t.Instrucoes.Add("Segunda linha");
  data::StringList lista;
  // An old entry that must be gone afterwards, since GerarPDF clears the list before filling it.
  lista.Add("velha");
  // "X" neither prints nor previews, and "A" leaves the printer as it is, so this call needs no
  // scheduler.
  const std::string caminho = t.GerarPDF("X", "A", lista);
  // The name joins "Tit", the bank's number, the document number and the clock with everything but
  // digits dropped: 04/05/2026 10:20:30 gives 04052026102030.
  EXPECT_EQ(caminho, temporaria + "/Tit12345678NF471104052026102030.pdf");
  EXPECT_EQ(Arquivos(), std::vector<std::string>{"Tit12345678NF471104052026102030.pdf"});
  const std::string info = RunTool("pdfinfo '" + caminho + "'");
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  const std::string texto = RunTool("pdftotext -layout '" + caminho + "' -");
  const std::string linha = t.CodigoBarra()->LinhaDigitavel();
  for (const std::string& esperado : {linha, std::string("Ficha de Compensação"), std::string("Nosso Número"),
                                      std::string("Recibo do Pagador"), std::string("AÇOUGUE SÃO JOÃO")}) {
    SCOPED_TRACE(esperado);
    EXPECT_NE(texto.find(esperado), std::string::npos) << texto;
  }
  EXPECT_EQ(lista.Lines(), (std::vector<std::string>{"Não receber após 30 dias do vencimento", "Segunda linha"}));
}

TEST_F(Saidas, AllFourBandsGiveAPdfOfTwoA4Pages) {
  TgbTitulo t;
  PreencheTitulo(t, "104");
  // Both optional bands on top of the regular ones no longer fit on one page, hence the two pages
  // expected below.
  t.ImprimeComprovanteEntrega = aSim;
  t.ImprimeFichaRegistro = tSim;
  data::StringList lista;
  // An empty operation is allowed: GerarPDF tests for it before looking at the first letter, and
  // just writes the file.
  const std::string caminho = t.GerarPDF("", "A", lista);
  EXPECT_EQ(report::testing::PdfPageCount(caminho), 2);
  const std::string texto = RunTool("pdftotext '" + caminho + "' -");
  EXPECT_NE(texto.find("Ficha de Registro"), std::string::npos);
  EXPECT_NE(texto.find("www.caixa.gov.br"), std::string::npos);
}

TEST_F(Saidas, ThePdfNameStaysInTheFolderAndReplacesALinkPlantedThere) {
  TgbTitulo t;
  PreencheTitulo(t, "237");
  t.NossoNumero = "1";
  // Characters outside letters, digits and "-" turn into "_". Here "../" gives three, the next
  // slash one, and the two-byte "é" a single one, so the part becomes ___1234_1_.
  t.NumeroDocumento = "../1234/1é";
  const std::string alvo = pasta.File("alvo.txt");
  std::ofstream(alvo) << "intocado";
  const std::string esperado = temporaria + "/Tit1___1234_1_04052026102030.pdf";
  // The stopped clock lets the test know the file's name in advance and put the link there. If the
  // link cannot be made, the checks below would prove nothing, so the test ends.
  ASSERT_EQ(symlink(alvo.c_str(), esperado.c_str()), 0);
  data::StringList lista;
  EXPECT_EQ(t.GerarPDF("", "A", lista), esperado);
  // rename replaces the directory entry itself, so the link is gone and the file it pointed to
  // keeps its text.
  EXPECT_FALSE(fs::is_symlink(esperado));
  EXPECT_EQ(Ler(esperado).substr(0, 5), "%PDF-");
  EXPECT_EQ(Ler(alvo), "intocado");
  EXPECT_EQ(Arquivos().size(), 1u);
}

TEST_F(Saidas, AZeroNossoNumeroMakesNoFileAndAFailedWriteLeavesNone) {
  TgbTitulo t;
  PreencheTitulo(t, "237");
  t.NossoNumero = "000";
  data::StringList lista;
  // The number is refused while the layout is being filled, which comes before GravaPdf creates
  // its temporary file.
  EXPECT_EQ(ErroDe([&] { t.GerarPDF("X", "A", lista); }), "Nosso Número em branco ou Inválido (000)!");
  EXPECT_TRUE(Arquivos().empty());
  // A folder where the file would go: the rename fails and the pages
  // written under the temporary name go too.
  t.NossoNumero = "12345678";
  fs::create_directory(temporaria + "/Tit12345678NF471104052026102030.pdf");
  EXPECT_NE(ErroDe([&] { t.GerarPDF("X", "A", lista); }), "(no error)");
  // GravaPdf removes its temporary file and throws again, so the folder made above is the single
  // entry left.
  EXPECT_EQ(Arquivos(), std::vector<std::string>{"Tit12345678NF471104052026102030.pdf"});
  EXPECT_TRUE(fs::is_empty(temporaria + "/Tit12345678NF471104052026102030.pdf"));
}

// One title of each layout: the PDF page at 300 dpi, as a scanner sees it.
TEST_F(Saidas, TheBarCodeOfEachLayoutsPdfDecodesToItsDigits) {
  // One code for each of the four layouts; 399 needs registration 0 to get its own.
  for (const char* codigo : {"237", "104", "021", "399"}) {
    SCOPED_TRACE(codigo);
    TgbTitulo t;
    PreencheTitulo(t, codigo);
    if (std::string(codigo) == "399") t.CobrancaRegistrada = 0;
    data::StringList lista;
    const std::string pdf = t.GerarPDF("X", "A", lista);
    const std::string raiz = pasta.File(std::string("pagina") + codigo);
    // With these options pdftoppm writes one grey page and adds .pgm to the name it is given.
    RunTool("pdftoppm -r 300 -gray -singlefile '" + pdf + "' '" + raiz + "'");
    Decodifica(raiz + ".pgm", t.CodigoBarra()->Codigo);
    // The rows share the title's numbers and the stopped clock, so they all produce the same file
    // name. Removing the file keeps a row from reading the page of the one before.
    fs::remove(pdf);
  }
}

TEST_F(Saidas, TheSlipPicturesAreBlackAndWhiteAndTheirBarCodesDecode) {
  TgbTitulo t;
  PreencheTitulo(t, "104");  // the pictures are always the general layout's
  const std::string codigo = t.CodigoBarra()->Codigo;
  std::unique_ptr<report::Picture> boleto = t.ImagemBoleto();
  // A4 at 96 pixels per inch: 210 mm is 793.7 pixels and 297 mm is 1122.5, rounded to 794 and
  // 1123.
  EXPECT_EQ(boleto->Width(), 794);
  EXPECT_EQ(boleto->Height(), 1123);
  // Exact values are required, alpha included, so a single grey pixel from smoothing fails the
  // test.
  for (uint32_t p : boleto->Pixels()) ASSERT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu) << std::hex << p;
  GravaPgm(*boleto, pasta.File("boleto.pgm"));
  Decodifica(pasta.File("boleto.pgm"), codigo);

  std::unique_ptr<report::Picture> ficha = t.ImagemFichaCompensacao();
  EXPECT_EQ(ficha->Width(), 794);
  // The crop starts at row 720 of the page, and the picture is one row taller than what remains
  // below it: 404 rows for 403 of content.
  EXPECT_EQ(ficha->Height(), 1123 - 719);
  // The form's rules at their rows: the band starts at 726 and the crop at
  // 720; its left edge at 38, the crop's at 35.
  for (int y : {36, 59, 84, 108, 132, 252, 309}) {
    SCOPED_TRACE(y);
    // A one-pixel rule at the band's row y fills the pixel row just above
    // or at it, as the rounding of its edge falls.
    int pretos = 0;
    // For y = 36 this looks at rows 41 and 42 of the crop and keeps the darker one.
    for (int linha : {726 + y - 720 - 1, 726 + y - 720}) {
      int n = 0;
      for (int x = 0; x < ficha->Width(); ++x) n += ficha->Pixel(x, linha) == 0xFF000000u;
      pretos = std::max(pretos, n);
    }
    // The form's part of the picture is 727 columns wide. Asking for 700 leaves room for the small
    // margin between the crop and the band.
    EXPECT_GE(pretos, 700);
  }
  // Row 42 lies at the first rule, so a form stretched to the full width would put black in these
  // columns. They must stay white.
  for (int x = 762 - 35; x < ficha->Width(); ++x) ASSERT_EQ(ficha->Pixel(x, 42), 0xFFFFFFFFu) << x;
  GravaPgm(*ficha, pasta.File("ficha.pgm"));
  Decodifica(pasta.File("ficha.pgm"), codigo);
}

TEST_F(Saidas, ABankWithAPictureInTheLogosFolderShowsItAndOneWithoutKeepsItsName) {
  const std::string logos = pasta.File("logos");
  fs::create_directory(logos);
  report::Document doc;
  // A blank page of 132 by 32 pixels, saved as an image, stands for the bank's logo. The file name
  // is the bank's code, by which the filler finds it.
  doc.pages.push_back({});
  doc.pages[0].width = report::PixelsToMm(132);
  doc.pages[0].height = report::PixelsToMm(32);
  report::WritePagePng(doc, 0, logos + "/748.png");
  EscreveConfiguracao("[billing]\nLOGOS=" + logos + "\n");
  {
    TgbTitulo t;
    PreencheTitulo(t, "748");
    t.ImprimeComprovanteEntrega = aSim;
    auto b = TesteDeBoleto::Geral(t);
    for (const char* s : {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi3"}) {
      EXPECT_TRUE(b->Figura(s).visible) << s;
      ASSERT_NE(b->Figura(s).picture, nullptr) << s;
      // The width of the file written above shows that this picture was the one loaded.
      EXPECT_EQ(b->Figura(s).picture->Width(), 132);
    }
    EXPECT_EQ(b->Rotulo("txtNomeBanco3").caption, "");
    EXPECT_EQ(b->Rotulo("lblLocalPagamento3").caption,
              "Local de Pagamento (Pagável preferencialmente em qualquer Agência )");
    // Drawn above the name label.
    EXPECT_EQ(b->bandDetalhe->Printables().back()->name, "imgNomeBancoSicredi3");
  }
  // The folder is still set but holds no file for these two codes, so the name labels keep their
  // text and the logo pictures stay hidden.
  for (const char* codigo : {"341", "707"}) {
    SCOPED_TRACE(codigo);
    TgbTitulo t;
    PreencheTitulo(t, codigo);
    t.ImprimeComprovanteEntrega = aSim;
    auto b = TesteDeBoleto::Geral(t);
    const std::string nome = t.Cedente.ContaBancaria.Banco.Nome();
    EXPECT_EQ(b->Rotulo("txtNomeBanco3").caption, nome);
    EXPECT_EQ(b->Rotulo("txtNomeBancoEntrega").caption, nome);
    for (const auto& p : b->bandDetalhe->Printables())
      if (p->name.find("imgNomeBanco") == 0) {
        EXPECT_FALSE(p->visible) << p->name;
      }
  }
}

// Adds a private scheduler with three queues: an ordinary one and two with PDF in their names. The
// settings are written again because the base fixture leaves them empty.
class Impressao : public Saidas {
 protected:
  void SetUp() override {
    Saidas::SetUp();
    cups.AddQueue("Laser", true);
    // Lower case on purpose: the search compares in capitals, so Fila_pdf_1 counts as a PDF queue.
    cups.AddQueue("Fila_pdf_1");
    cups.AddQueue("Outra_PDF");
    EscreveConfiguracao("[printing]\nSERVER=" + cups.Server() + "\n");
  }
  io::testing::CupsScheduler cups;
};

// The queue's one job printed to its end: the slip of `t` in PDF.
void EsperaBoletoImpresso(io::testing::CupsScheduler& cups, const std::string& fila, TgbTitulo& t,
                          const std::string& pdf) {
  const std::string impresso = cups.Printed(fila);
  const auto trabalhos = cups.Jobs(fila);
  // Stops here if the count differs, as the next line reads the first job.
  ASSERT_EQ(trabalhos.size(), 1u);
  // 9 is the IPP job state for completed.
  EXPECT_EQ(trabalhos[0].state, 9);
  EXPECT_EQ(impresso.substr(0, 5), "%PDF-");
  std::ofstream(pdf, std::ios::binary) << impresso;
  EXPECT_NE(RunTool("pdftotext '" + pdf + "' -").find(t.CodigoBarra()->LinhaDigitavel()), std::string::npos);
}

TEST_F(Impressao, ImprimirSendsOneJobToTheLayoutsPrinter) {
  TgbTitulo t;
  PreencheTitulo(t, "237");
  t.Imprimir();
  EsperaBoletoImpresso(cups, "Laser", t, pasta.File("impresso.pdf"));
  // Imprimir does not look for a PDF queue; that choice belongs to GerarPDF.
  EXPECT_TRUE(cups.Jobs("Fila_pdf_1").empty());
}

TEST_F(Impressao, GerarPdfPrintsOnTheFirstPdfQueueUnlessTheCallerKeepsThePrinter) {
  struct Caso {
    const char* origem;
    const char* fila;
  };
  // "A" keeps the printer, while "B", like other values, starts the search for a PDF queue. The
  // rows print on different queues, so the helper's demand for exactly one job holds in both.
  for (Caso c : {Caso{"B", "Fila_pdf_1"}, Caso{"A", "Laser"}}) {
    SCOPED_TRACE(c.origem);
    TgbTitulo t;
    PreencheTitulo(t, "237");
    data::StringList lista;
    t.GerarPDF("I", c.origem, lista);
    EsperaBoletoImpresso(cups, c.fila, t, pasta.File(std::string("gerado_") + c.origem + ".pdf"));
  }
  // The search stops at the first match, so the second PDF queue gets nothing.
  EXPECT_TRUE(cups.Jobs("Outra_PDF").empty());
}

TEST_F(Impressao, WithoutAPdfQueueThePrinterStays) {
  // The scheduler's spool where its filters may read it: not in the test's
  // private temporary folder.
  unsetenv("TMPDIR");
  io::testing::CupsScheduler outro;
  // Put back before GerarPDF runs, so that the PDF still goes to the test's own folder.
  setenv("TMPDIR", temporaria.c_str(), 1);
  // No queue name here contains PDF, so the search ends without touching the printer.
  outro.AddQueue("Laser2", true);
  EscreveConfiguracao("[printing]\nSERVER=" + outro.Server() + "\n");
  TgbTitulo t;
  PreencheTitulo(t, "237");
  data::StringList lista;
  t.GerarPDF("I", "B", lista);
  EsperaBoletoImpresso(outro, "Laser2", t, pasta.File("laser2.pdf"));
}

TEST_F(Impressao, WithTheSchedulerStoppedImprimirReportsIt) {
  cups.Stop();
  TgbTitulo t;
  PreencheTitulo(t, "237");
  // The wording comes from the printing side, so the test asks for some message and not for a
  // certain one.
  const std::string erro = ErroDe([&] { t.Imprimir(); });
  EXPECT_NE(erro, "(no error)");
  EXPECT_FALSE(erro.empty());
  EXPECT_EQ(t.ComponentCount(), 0);
}

TEST_F(Saidas, VisualizarOpensThePreviewOnTheWholePageAndTheUnregisteredSlipAtTheDefaultZoom) {
  struct Caso {
    const char* codigo;
    int registrada;
    ZoomType zoom;
  };
  // The layout's PreviewPaginaInteira decides: if set, the preview starts with the whole page,
  // otherwise with its default, the page width.
  for (Caso c : {Caso{"237", 1, ZoomType::WholePage}, Caso{"399", 0, ZoomType::PageWidth}}) {
    SCOPED_TRACE(c.codigo);
    TgbTitulo t;
    PreencheTitulo(t, c.codigo);
    t.CobrancaRegistrada = c.registrada;
    bool visto = false;
    // The handler has to be in place before Visualizar, as it answers the window that the call
    // opens and closes it with Escape.
    driver.OnForm("F_Preview", [&](ui::Operator& op) {
      auto& p = static_cast<TF_VisualizaRelatorio&>(op.Window());
      EXPECT_EQ(p.ppViewer1->ZoomSetting(), c.zoom);
      EXPECT_EQ(p.ppViewer1->PageCount(), 1);
      EXPECT_EQ(p.SaveDialog1->DefaultExt(), "pdf");
      visto = true;
      op.Press(ui::VK_ESCAPE);
    });
    t.Visualizar();
    driver.Finish();
    app.ProcessMessages();
    // Shows that the handler ran. Otherwise its checks would count as passed without a window ever
    // having opened.
    EXPECT_TRUE(visto);
    // The preview is created with the title as its owner and must be released again, or repeated
    // previews would pile up in the title.
    EXPECT_EQ(t.ComponentCount(), 0);
  }
}

}  // namespace

namespace {

TEST_F(Saidas, GerarPdfWithVPreviewsTheSlipAfterWritingIt) {
  TgbTitulo t;
  PreencheTitulo(t, "237");
  std::string visto;
  driver.OnForm("F_Preview", [&](ui::Operator& op) {
    // Read while the window is open, since the preview and its layout are gone once GerarPDF
    // returns.
    visto = static_cast<TF_VisualizaRelatorio&>(op.Window()).ppViewer1->Report()->title;
    op.Press(ui::VK_ESCAPE);
  });
  data::StringList lista;
  const std::string caminho = t.GerarPDF("V", "A", lista);
  driver.Finish();
  // The file is written before the preview opens, and closing the window does not remove it.
  EXPECT_TRUE(fs::exists(caminho));
  EXPECT_EQ(visto, " Cobrança - NF4711  BRADESCO S.A. - Sacado: Açougue São João");
}

}  // namespace
