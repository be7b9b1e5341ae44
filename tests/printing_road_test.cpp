// The printing road through the host program: a stand-alone request printed
// by the real plug-in as a text preview, a PDF, one raw job on a private CUPS
// queue and the bytes of the component's port; what is committed when; and
// every bad input with its message and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/testing/database_test.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/report/testing/escp_reader.h"
#include "platform/report/text_report.h"

// Paths of three plug-ins and of the host program, defined outside this unit. Host() pastes them
// unquoted into a shell command, so a path with a blank in it would be split into two arguments.
// The tests use SONDA_SO as a probe that exports the stand-alone guide but not the stand-alone
// certificate, and BREVANDEL_2_SO as a plug-in without the stand-alone guide.
extern const char* const BREVANDEL_SO;
extern const char* const BREVANDEL_2_SO;
extern const char* const SONDA_SO;
extern const char* const MORVO_HOST;

namespace {

// Entry point names given to --print. These two print stand-alone requests: their rows come from
// the [Product n] sections of the request file, whereas the load list entry points used further
// down name a Romaneio and its Pedidos.
constexpr const char* kCertificado = "ex_impressao_certificado_sanitario_avulso_plumette";
constexpr const char* kGuia = "ex_impressao_guia_transito_avulso_plumette";

// Runs a command through the shell and returns its output with stderr merged in, because "2>&1" is
// appended to the end of the command. A caller that asks for a preview on standard output
// therefore gets the host's messages in the same string. The exit code goes to *status, which
// becomes -1 when the process did not end by a normal exit, such as by a signal.
std::string RunShell(const std::string& cmd, int* status) {
  std::string out;
  // pclose is the deleter, so the pipe is also closed when an append throws.
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen((cmd + " 2>&1").c_str(), "r"), pclose);
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
  // release() takes the pipe away from the deleter before the explicit pclose. The explicit call
  // is needed for the wait status, and closing the same FILE twice would be undefined behaviour.
  const int rc = pclose(p.release());
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Reads a whole file as bytes. A path that cannot be opened gives an empty string, the same as an
// empty file, so the tests check page counts or compare contents after reading and do not rely on
// an error from here.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A page as lines without trailing blanks, the blank lines at its end dropped.
std::vector<std::string> Normal(const std::string& page) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Pages ended by form feeds (the preview and pdftotext both end them so).
std::vector<std::vector<std::string>> SplitPages(const std::string& text) {
  // A page counts when its form feed is found, and what follows the last one is dropped: "A\fB\f"
  // gives two pages, "A\fB" gives one, and a text without a form feed gives none. Host messages
  // after the last page thus do not become a page, while text in front of the first page would
  // shift its lines.
  std::vector<std::vector<std::string>> pages;
  size_t start = 0;
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(Normal(text.substr(start, ff - start)));
  return pages;
}

// The words of each page, in reading order.
std::vector<std::vector<std::string>> Words(const std::vector<std::vector<std::string>>& pages) {
  // Comparing words instead of lines makes the check independent of spacing. pdftotext rebuilds
  // the columns from positions on paper, so its runs of blanks and its blank lines differ from the
  // preview even when the same items stand in the same order.
  std::vector<std::vector<std::string>> out;
  for (const auto& p : pages) {
    std::vector<std::string> words;
    for (const std::string& line : p) {
      std::istringstream in(line);
      for (std::string w; in >> w;) words.push_back(w);
    }
    out.push_back(words);
  }
  return out;
}

// What a forms printer makes of ESC/P bytes, as normalised text pages.
std::vector<std::vector<std::string>> PrintedPages(const report::testing::EscPDocument& doc) {
  // TextPages lays the printed items out with the page format read from the job itself, and Normal
  // then trims them as SplitPages trims a preview. Both sides end in the same shape and can be
  // compared line by line.
  std::vector<std::vector<std::string>> out;
  for (const std::string& p : report::TextPages(doc.pages, doc.format)) out.push_back(Normal(p));
  return out;
}

// The few accented letters of the request, as the SemAcento component prints them.
std::string SemMarcas(std::string s) {
  // Only these nine letters are mapped. Test data with another accented letter on a page printed
  // without accents needs a new pair here, or the comparison of the preview with the raw job
  // fails.
  const std::pair<const char*, const char*> kMarcas[] = {{"Ç", "C"}, {"Ã", "A"}, {"Ó", "O"}, {"É", "E"}, {"Í", "I"},
                                                         {"ç", "c"}, {"ã", "a"}, {"ó", "o"}, {"é", "e"}};
  // Each search starts again at the beginning and still ends, because the replacement is a plain
  // ASCII letter and can't contain the accented one. Each accented letter is two bytes in UTF-8
  // and becomes one, so the line gets shorter in bytes but keeps its width in characters.
  for (const auto& [de, para] : kMarcas)
    for (size_t p; (p = s.find(de)) != std::string::npos;) s.replace(p, std::string(de).size(), para);
  return s;
}

// The pages of a preview as the raw job prints them.
std::vector<std::vector<std::string>> SemMarcas(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::vector<std::string>> out;
  for (const auto& page : pages) {
    out.emplace_back();
    for (const std::string& l : page) out.back().push_back(SemMarcas(l));
  }
  return out;
}

// Common ground of the tests: a test database, a private CUPS scheduler and a directory per test
// with the settings, the port's device, the requests and the outputs. Nothing is called in
// process: each print is a run of the host program, and a test judges it by exit status, output,
// files, the queue and the database rows left behind.
class PrintingRoad : public db::testing::DatabaseTest {
 protected:
  // The base class goes first because Exec and the host both need its database. The settings file
  // can be written only after the scheduler and the directory exist, since it contains the server
  // name of the one and paths in the other.
  void SetUp() override {
    DatabaseTest::SetUp();
    // The process id and the test name keep directories apart when several test processes run at
    // once.
    dir_ = ::testing::TempDir() + "printing_road_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
    cups_.AddQueue("formularios");
    // The port's device is there already: a mapped device is never created.
    std::ofstream(dir_ + "/lpt1.out").flush();
    // The settings of the test database are copied and two sections appended, so the host finds
    // its server as before and also the private scheduler. LPT1 points to the empty file created
    // above. LPT2 is mapped to desligada.out, which is deliberately not created, for the test of a
    // port without a device.
    const std::string settings = dir_ + "/settings.ini";
    std::ofstream(settings) << Slurp(db::testing::VarDir() + "/settings.ini") << "\n[printing]\nSERVER="
                            << cups_.Server() << "\n[devices]\nLPT1=" << dir_ << "/lpt1.out\nLPT2=" << dir_
                            << "/desligada.out\n";
    chmod(settings.c_str(), 0600);
    // The host is a child process and inherits these variables. MORVO_UI_SCRIPT is not set here;
    // tests that expect a message box set it themselves.
    setenv("MORVO_SETTINGS", settings.c_str(), 1);
    setenv("MORVO_UI_TRANSCRIPT", (dir_ + "/transcript.txt").c_str(), 1);
    // Company 1 may be there already. In that case only its town and state are overwritten and the
    // name stays. The pages rely on these values: the stand-alone guide prints "CHAPECÓ - SC" from
    // them.
    Exec("INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, cidade, uf) VALUES "
         "(1, 'FRIGORÍFICO MORVO', 'CHAPECÓ', 'SC') ON CONFLICT (codigo_empresa) DO UPDATE SET cidade = 'CHAPECÓ', "
         "uf = 'SC'");
  }
  // All three variables are cleared, including the script that only some tests set; otherwise a
  // later test in the same process would run the host with paths into a deleted directory.
  // Removing the directory also removes the device files and requests.
  void TearDown() override {
    for (const char* v : {"MORVO_SETTINGS", "MORVO_UI_SCRIPT", "MORVO_UI_TRANSCRIPT"}) unsetenv(v);
    std::filesystem::remove_all(dir_);
    DatabaseTest::TearDown();
  }
  // Builds one command line for the host. The password travels in the environment of that command
  // and not among its arguments, and the single quotes around it mean it can't contain one. args
  // is shell text, so blanks separate options and a file name in it must have none. Standard input
  // is /dev/null, so the host can't wait for someone to type.
  std::string Host(const char* so, const std::string& args, int* status) {
    const std::string env = "MORVO_HOST_PASSWORD='" + Password(kUser) + "' ";
    return RunShell(env + MORVO_HOST + " --plugin " + so + " --service " + ServerName() + " --user " +
                        kUser + " " + args + " </dev/null",
                    status);
  }
  // Writes a request file and returns its path. The temporary stream is closed at the end of the
  // statement, so the host reads a complete file. A second call with the same name overwrites the
  // first request, which is why tests that keep several requests alive at once pass distinct
  // names.
  std::string Request(const std::string& text, const std::string& name = "pedido.ini") {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  // A certificate of thirteen rows: two pages.
  std::string CertificadoDeTreze() {
    std::string r = "[Window]\nEdit2=AÇOUGUE SÃO JOÃO LTDA\nEdit4=CHAPECÓ - SC\nEdit8=4711\nEdit13=FRIGORÍFICO\n"
                    "Memo1.1=CARGA LACRADA NA ORIGEM\n";
    for (int i = 1; i <= 13; ++i)
      r += "[Product " + std::to_string(i) + "]\nDESCRICAO=CORTE " + std::to_string(i) + "\nPESO=" +
           std::to_string(100 * i) + ".5\nVOLUME=" + std::to_string(i) + "\nNATUREZA=CAIXAS\n";
    return r;
  }
  // Counts the jobs on "formularios" since the test began, not since the last run of the host. A
  // test that prints more than once has to expect a growing number, and jobs for other queues or
  // for the port are not included.
  size_t Jobs() const { return cups_.Jobs("formularios").size(); }

  // Being a member, the scheduler is built before SetUp and lives until after TearDown, so the
  // queue is reachable for each run of the host within the test.
  io::testing::CupsScheduler cups_;
  std::string dir_;
};

// One run writes all three outputs, so the preview, the PDF and the raw job come from the same
// call of the plug-in. The preview is checked against fixed positions, and then serves as the
// reference for the other two.
TEST_F(PrintingRoad, PreviewPdfAndRawJobGiveTheSamePages) {
  const std::string pedido = Request(CertificadoDeTreze());
  int status = -1;
  const std::string out = Host(BREVANDEL_SO,
                               std::string("--print ") + kCertificado + " --request " + pedido + " --text " + dir_ +
                                   "/c.txt --pdf " + dir_ + "/c.pdf --printer formularios",
                               &status);
  ASSERT_EQ(status, 0) << out;
  const auto preview = SplitPages(Slurp(dir_ + "/c.txt"));
  ASSERT_EQ(preview.size(), 2u);
  // The thirteenth row continues on the second page.
  ASSERT_GE(preview[0].size(), 22u);
  EXPECT_NE(preview[0][21].find("CORTE 12"), std::string::npos);
  EXPECT_NE(preview[0][21].find("CONTINUA..."), std::string::npos);
  EXPECT_NE(preview[1][10].find("CORTE 13"), std::string::npos);
  EXPECT_NE(preview[1][26].find("AÇOUGUE SÃO JOÃO LTDA"), std::string::npos);

  int pdf_status = -1;
  const std::string pdf = RunShell("pdftotext -layout " + dir_ + "/c.pdf -", &pdf_status);
  ASSERT_EQ(pdf_status, 0) << pdf;
  // The pages must match in number as well as in words, because the outer vector is compared too.
  EXPECT_EQ(Words(SplitPages(pdf)), Words(preview));

  ASSERT_EQ(Jobs(), 1u);
  const std::string bytes = cups_.Printed("formularios");
  const report::testing::EscPDocument printed = report::testing::ReadEscP(bytes, report::Pitch::Cpi17);
  for (const std::string& raw : printed.raw_texts)
    for (char b : raw) EXPECT_LE(static_cast<unsigned char>(b), 127) << raw;
  // This comparison is by line, so it also proves the columns. The accents are removed from the
  // preview first because this document's component prints without them.
  EXPECT_EQ(PrintedPages(printed), SemMarcas(preview));
}

TEST_F(PrintingRoad, EachExportReachesItsRoutine) {
  const std::string pedido = Request("[Window]\nEdit10=7\n[Product 1]\nDESCRICAO=CARNE\nPESO=10\nVOLUME=1\n");
  int status = -1;
  const std::string certificado = Host(BREVANDEL_SO, std::string("--print ") + kCertificado + " --request " + pedido + " --text -", &status);
  ASSERT_EQ(status, 0) << certificado;
  const std::string guia = Host(BREVANDEL_SO, std::string("--print ") + kGuia + " --request " + pedido + " --text -", &status);
  ASSERT_EQ(status, 0) << guia;
  const auto c = SplitPages(certificado);
  const auto g = SplitPages(guia);
  ASSERT_EQ(c.size(), 1u);
  ASSERT_EQ(g.size(), 1u);
  // The certificate's row on line 11 at column 9, its degrees on line 24.
  EXPECT_EQ(c[0][10].substr(8, 5), "CARNE");
  EXPECT_NE(c[0][23].find("7 GRAUS"), std::string::npos);
  // The guide's row on line 12 at column 5, its stamp caption and the company's town.
  EXPECT_EQ(g[0][11].substr(4, 5), "CARNE");
  EXPECT_NE(g[0][30].find("CARIMBO OFICIAL"), std::string::npos);
  EXPECT_NE(g[0][38].find("CHAPECÓ - SC"), std::string::npos);
  EXPECT_EQ(certificado.find("CARIMBO OFICIAL"), std::string::npos);
  // Neither run named a printer, so the queue must have stayed empty.
  EXPECT_EQ(Jobs(), 0u);
}

// Kept as the plant has it: with no product rows, an observation of thirteen
// lines breaks the page before any row, and its "CONTINUA..." at line 0 is
// refused without a word (the window's component has no error event).
TEST_F(PrintingRoad, ALongObservationWithoutRowsLosesItsContinuation) {
  const std::string pedido = Request("[Window]\nMemo1.1=" + std::string(126 * 13, 'o') + "\n");
  int status = -1;
  const std::string out =
      Host(BREVANDEL_SO, std::string("--print ") + kCertificado + " --request " + pedido + " --text -", &status);
  ASSERT_EQ(status, 0) << out;
  const auto pages = SplitPages(out);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0][21], "        " + std::string(126, 'o'));
  EXPECT_EQ(pages[1][10], "        " + std::string(126, 'o'));
  EXPECT_EQ(out.find("CONTINUA"), std::string::npos);
  // The output includes stderr, so this also covers a component error reported there instead of on
  // the page.
  EXPECT_EQ(out.find("Erro #09"), std::string::npos);
}

TEST_F(PrintingRoad, ThePortGetsTheSameBytesAsAQueue) {
  const std::string pedido = Request(CertificadoDeTreze());
  int status = -1;
  // The request names no port, and the bytes arrive in the file mapped to LPT1. They are read
  // before the second run so that nothing it does can change them.
  std::string out = Host(BREVANDEL_SO, std::string("--print ") + kGuia + " --request " + pedido + " --port", &status);
  ASSERT_EQ(status, 0) << out;
  const std::string port = Slurp(dir_ + "/lpt1.out");
  out = Host(BREVANDEL_SO, std::string("--print ") + kGuia + " --request " + pedido + " --printer formularios",
             &status);
  ASSERT_EQ(status, 0) << out;
  ASSERT_FALSE(port.empty());
  const std::string queue = cups_.Printed("formularios");
  // The pages differ only in the date, which is the same within a test.
  EXPECT_EQ(port, queue);
  // The same thirteen rows that need two certificate pages fit on a single page of the guide.
  EXPECT_EQ(report::testing::ReadEscP(port, report::Pitch::Cpi17).pages.size(), 1u);
}

// The probe plug-in writes into the database before it prints: that stays
// only when the document went to a printer.
TEST_F(PrintingRoad, CommitsOnlyWhatWentToAPrinter) {
  Exec("INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa) VALUES (1, 'ANTES')");
  // The rows are a sequence, not independent cases: each one starts with the box number and the
  // job count the row before it left. IMPRESSA and PORTA replace the stored value with their own
  // name. FALHA and ABORTA have to leave PORTA in place, and the port run adds no job to the
  // queue. Reordering the rows changes the expected values.
  struct Row {
    const char* edit2;
    std::string outputs;
    int status;
    const char* caixa;
    size_t jobs;
  } rows[] = {
      {"PREVIA", "--text -", 0, "ANTES", 0},
      {"IMPRESSA", "--printer formularios", 0, "IMPRESSA", 1},
      {"PORTA", "--port", 0, "PORTA", 1},
      {"FALHA", "--printer formularios", 1, "PORTA", 1},
      {"ABORTA", "--printer formularios", 0, "PORTA", 1},
  };
  // The script answers the message box that the probe opens in one of the cases. It is in the
  // environment for all rows.
  std::ofstream(dir_ + "/run.ui") << "message ok error \"Não há produtos para imprimir!\"\n";
  setenv("MORVO_UI_SCRIPT", (dir_ + "/run.ui").c_str(), 1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.edit2);
    // Edit2 does two things: it selects how the probe behaves and is the text it writes into
    // numero_caixa, so the stored value tells which run was committed last.
    const std::string pedido = Request(std::string("[Window]\nEdit2=") + r.edit2 + "\n");
    int status = -1;
    const std::string out =
        Host(SONDA_SO, std::string("--print ") + kGuia + " --request " + pedido + " " + r.outputs, &status);
    EXPECT_EQ(status, r.status) << out;
    EXPECT_EQ(Scalar("SELECT numero_caixa FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 1"), r.caixa);
    EXPECT_EQ(Jobs(), r.jobs);
    // The whole output is compared, so the failure gives exactly one message line. The aborted run
    // must be silent and still exit with 0: ending without a document is not an error.
    if (std::string(r.edit2) == "FALHA") EXPECT_EQ(out, "morvo-host: A sonda falhou ao imprimir.\n");
    if (std::string(r.edit2) == "ABORTA") EXPECT_EQ(out, "");
    if (std::string(r.edit2) == "PREVIA") EXPECT_NE(out.find("SONDA PREVIA"), std::string::npos) << out;
  }
  EXPECT_NE(Slurp(dir_ + "/lpt1.out").find("SONDA PORTA"), std::string::npos);
  // The plug-in's message box went through its window script.
  EXPECT_NE(Slurp(dir_ + "/transcript.txt").find("Não há produtos para imprimir!"), std::string::npos);
}

TEST_F(PrintingRoad, BadInputPrintsAndCommitsNothing) {
  // The probe would overwrite this value with ESCRITA if it ran and its work were committed.
  // Finding ANTES after each case shows that the run was refused beforehand or rolled back.
  Exec("INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa) VALUES (1, 'ANTES')");
  const std::string bom = Request("[Window]\nEdit2=ESCRITA\n");
  const std::string ruim = Request("[Product 1]\nPESO=dez\n", "ruim.ini");
  cups_.AddQueue("recusa");
  cups_.RejectJobs("recusa");
  // Exit status 2 stands for a command line or request the host cannot use: an unknown entry
  // point, a missing file, a value that is not a number, two printing outputs at once. Status 1
  // stands for a run that failed later: an entry point absent from the plug-in, a queue that
  // refuses, an output file that cannot be written.
  struct Row {
    const char* so;
    std::string args;
    int status;
    std::string message;
  } rows[] = {
      {SONDA_SO, "--print ex_impressao_certificado_sanitario_nenhum --request " + bom, 2,
       "morvo-host: --print takes a printing entry point the host knows"},
      {SONDA_SO, std::string("--print ") + kCertificado + " --request " + bom + " --printer formularios", 1,
       std::string("has no printing entry point ") + kCertificado},
      {BREVANDEL_2_SO, std::string("--print ") + kGuia + " --request " + bom + " --printer formularios", 1,
       std::string("has no printing entry point ") + kGuia},
      {SONDA_SO, std::string("--print ") + kGuia + " --request " + ruim + " --printer formularios", 2,
       "ruim.ini: [Product 1] PESO: \"dez\" is not a number"},
      {SONDA_SO, std::string("--print ") + kGuia + " --request " + dir_ + "/nenhum.ini --printer formularios", 2,
       "nenhum.ini: No such file or directory"},
      {SONDA_SO, std::string("--print ") + kGuia + " --request " + bom + " --printer recusa", 1,
       "the printer recusa refused the document"},
      {SONDA_SO, std::string("--print ") + kGuia + " --request " + bom + " --printer nenhuma", 1,
       "the printer nenhuma refused the document"},
      {SONDA_SO, std::string("--print ") + kGuia + " --request " + bom + " --text /nonexistent/c.txt --printer formularios", 1,
       "cannot write the text preview to /nonexistent/c.txt"},
      {SONDA_SO, std::string("--print ") + kGuia + " --request " + bom + " --pdf /nonexistent/c.pdf --port", 1,
       "cannot write the PDF to /nonexistent/c.pdf"},
      {SONDA_SO, std::string("--print ") + kGuia + " --request " + bom + " --printer formularios --port", 2,
       "--printer and --port each print the document"},
      {SONDA_SO, std::string("--print ") + kGuia, 2, "--print needs --request FILE"},
  };
  // The cases with an unwritable preview or PDF also name a printer or the port. An empty queue
  // and an empty device file show that a failure there stops the document before it reaches either
  // of them.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    int status = -1;
    const std::string out = Host(r.so, r.args, &status);
    EXPECT_EQ(status, r.status) << out;
    EXPECT_NE(out.find(r.message), std::string::npos) << out;
    EXPECT_EQ(Scalar("SELECT numero_caixa FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 1"), "ANTES");
    EXPECT_EQ(Jobs(), 0u);
    EXPECT_EQ(Slurp(dir_ + "/lpt1.out"), "");
  }
  // Ports that cannot take the document: a device that is not there is never made.
  const std::pair<const char*, const char*> portas[] = {
      {"LPT2", "the port LPT2 refused the document: The port LPT2 has no device"},
      {"saida.prn", "the port saida.prn refused the document: it is not a printer port"},
  };
  for (const auto& [porta, mensagem] : portas) {
    SCOPED_TRACE(porta);
    // PortaComunicacao in the request replaces the default port. LPT2 is a known name whose mapped
    // file is absent, and saida.prn is a plain file name; the first must not lead to the file
    // being created, and the second must not be taken as a printer port.
    const std::string pedido =
        Request(std::string("[Window]\nEdit2=ESCRITA\n[RDprint1]\nPortaComunicacao=") + porta + "\n", "porta.ini");
    int status = -1;
    const std::string out =
        Host(SONDA_SO, std::string("--print ") + kGuia + " --request " + pedido + " --port", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(mensagem), std::string::npos) << out;
    EXPECT_EQ(Scalar("SELECT numero_caixa FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 1"), "ANTES");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/desligada.out"));
  }
}

// The full-page certificate through the host on the demo load list 970: two
// orders to different customers, batches under the company's S.I.F. 1234
// and under 5678.
class CertificadoRoad : public PrintingRoad {
 protected:
  static constexpr const char* kGelvado = "ex_impressao_certificado_sanitario_gelvado";

  // Loads the load list and the certificate data on top of the base fixture. MORVO_SOURCE_DIR has
  // to be set, since the scripts are read from the source tree. Tests of the medium layouts add
  // script 074 themselves, and GuiaRoad adds 080.
  void SetUp() override {
    PrintingRoad::SetUp();
    const std::string demo = std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/";
    Exec("INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1)");
    Exec(Slurp(demo + "040_demo_romaneio.sql"));
    Exec(Slurp(demo + "070_demo_certificado.sql"));
  }
  // A request for chosen orders of load list 970. The order list is part of the file name, so two
  // selections can exist side by side, while the same selection with another documento overwrites
  // the file. In these tests documento 1 leaves stamps of kind "C" and 0 leaves kind "G". The list
  // is written without blanks because the path goes unquoted to the shell.
  std::string Pedido(const std::string& pedidos, int documento = 1) {
    return Request("[Window]\nedVias=3\n[Request]\nRomaneio=970\nPedidos=" + pedidos +
                       "\nNumeroDocumento=555\nDocumento=" + std::to_string(documento) + "\n",
                   "pedido_" + pedidos + ".ini");
  }
  std::string Gelvado(const std::string& pedido, const std::string& outputs, int* status) {
    return Host(BREVANDEL_SO, std::string("--print ") + kGelvado + " --request " + pedido + " " + outputs, status);
  }
  // The stamped batches as one string, such as "970001:C:555 970003:C:555": batch, kind and
  // document number, ordered by batch so that the text is stable. No stamped batch gives an empty
  // string, which is what the tests of a rollback compare with. It reads the database after the
  // host has ended, so it sees only committed work.
  std::string Carimbos() {
    return Scalar("SELECT string_agg(id_lote_entrada || ':' || tipo_documento || ':' || numero_documento, ' ' "
                  "ORDER BY id_lote_entrada) FROM morvo_pcp.lote_entrada WHERE tipo_documento IS NOT NULL");
  }
  // The order numbers stored under key 0, sorted as numbers and joined, such as "9701,9702". An
  // empty string means that nothing was committed under that key.
  std::string Chave0() {
    return Scalar("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM morvo.clausula_in WHERE chave = 0");
  }
};

TEST_F(CertificadoRoad, ARawQueueCommitsTheStampsOfTheChosenOrders) {
  int status = -1;
  const std::string out = Gelvado(Pedido("9701,9702"), "--text " + dir_ + "/c.txt --printer formularios", &status);
  ASSERT_EQ(status, 0) << out;
  const auto pages = SplitPages(Slurp(dir_ + "/c.txt"));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_GE(pages[0].size(), 50u);
  // The report rows: the chosen orders' products, by order and description.
  EXPECT_EQ(pages[0][15].substr(7, 17), "Costela congelada");
  EXPECT_EQ(pages[0][16].substr(7, 17), "Picanha resfriada");
  EXPECT_EQ(pages[0][17].substr(7, 17), "Picanha resfriada");
  EXPECT_EQ(pages[0][18].substr(7, 3), "xxx");
  // Two customers in two towns: the statement's DIVERSOS; the page's totals.
  EXPECT_NE(pages[0][38].find("DIVERSOS"), std::string::npos) << pages[0][38];
  EXPECT_NE(pages[0][42].find("DIVERSOS"), std::string::npos) << pages[0][42];
  // The total is the sum of both orders: 1.340,650 for 9701 and 640,800 for 9702 give 1.981,450,
  // with a point for thousands and a comma for decimals.
  EXPECT_NE(pages[0][34].find("1.981,450"), std::string::npos) << pages[0][34];
  // The frame after the loop reads the last row: order 9702's invoice.
  EXPECT_NE(pages[0][34].find("41002"), std::string::npos) << pages[0][34];
  EXPECT_NE(pages[0][42].find("ROD: ABC1D23/XYZ9876"), std::string::npos) << pages[0][42];
  // edVias=3 in the request, printed with two digits.
  EXPECT_NE(pages[0][46].find("03"), std::string::npos);
  EXPECT_EQ(Jobs(), 1u);
  // Only the batches under the company's S.I.F.; key 0 exactly the chosen orders.
  EXPECT_EQ(Carimbos(), "970001:C:555 970003:C:555 970004:C:555");
  EXPECT_EQ(Chave0(), "9701,9702");
}

TEST_F(CertificadoRoad, OneChosenOrderGivesItsRowsAndItsCustomer) {
  // The same load list with one order chosen. A single customer means that name and town are
  // printed in place of DIVERSOS, and batch 970004 is the only one stamped, so 970001 and 970003
  // in the test above belong to order 9701.
  int status = -1;
  const std::string out = Gelvado(Pedido("9702", 0), "--text - --printer formularios", &status);
  ASSERT_EQ(status, 0) << out;
  const auto pages = SplitPages(out);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][15].substr(7, 17), "Picanha resfriada");
  EXPECT_EQ(pages[0][16].substr(7, 3), "xxx");
  EXPECT_NE(pages[0][38].find("Açougue São Jorge Ltda"), std::string::npos) << pages[0][38];
  EXPECT_NE(pages[0][42].find("Joinville - SC"), std::string::npos) << pages[0][42];
  // The transit guide's kind stamps "G", also through a certificate.
  EXPECT_EQ(Carimbos(), "970004:G:555");
  EXPECT_EQ(Chave0(), "9702");
}

TEST_F(CertificadoRoad, TheDemoRequestPrints) {
  int status = -1;
  // Uses the request file kept in the source tree instead of one written here, so a change to that
  // file or to the demo data that stops it from printing is noticed.
  const std::string out = Gelvado(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/scripts/demo-printing/gelvado.ini",
                                  "--text -", &status);
  ASSERT_EQ(status, 0) << out;
  const auto pages = SplitPages(out);
  ASSERT_EQ(pages.size(), 1u);
  // Three rows: the observation is rebuilt from the last row, whose order has none.
  EXPECT_EQ(pages[0][32], "       CARGA LACRADA NA ORIGEM.");
  EXPECT_NE(pages[0][34].find("-18 GRAUS"), std::string::npos) << pages[0][34];
}

// The full-page transit guides on the same load list and on 971: one order
// of inedible products with a batch under S.I.F. 1234 and one under 5678.
class GuiaRoad : public CertificadoRoad {
 protected:
  void SetUp() override {
    CertificadoRoad::SetUp();
    Exec(Slurp(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/080_demo_guia.sql"));
  }
  // Like Pedido, but for a transit guide: documento is fixed at 0 and the load list is a
  // parameter, since the inedible order is on 971. The file name depends on the orders alone, so
  // calls with the same selection reuse one file.
  std::string Guia(const char* exportacao, int romaneio, const std::string& pedido, const std::string& outputs,
                   int* status) {
    const std::string request =
        Request("[Window]\nedVias=3\n[Request]\nRomaneio=" + std::to_string(romaneio) + "\nPedidos=" + pedido +
                    "\nNumeroDocumento=555\nDocumento=0\n",
                "guia_" + pedido + ".ini");
    return Host(BREVANDEL_SO, std::string("--print ") + exportacao + " --request " + request + " " + outputs, status);
  }
  // The column of the last `texto` on a UTF-8 line; 0 when absent.
  static int Coluna(const std::string& linha, const std::string& texto) {
    const size_t em = linha.rfind(texto);
    if (em == std::string::npos) return 0;
    int coluna = 1;
    for (size_t i = 0; i < em; ++i)
      if ((static_cast<unsigned char>(linha[i]) & 0xC0) != 0x80) ++coluna;
    return coluna;
  }
  // The year in local time. The host is started from this process and inherits its environment, so
  // both use the same time zone setting.
  static std::string Ano() {
    const std::time_t agora = std::time(nullptr);
    return std::to_string(std::localtime(&agora)->tm_year + 1900);
  }
};

TEST_F(GuiaRoad, TheGelvadoGuideOfAnEdibleOrderInPreviewPdfAndRawQueue) {
  int status = -1;
  const std::string out = Guia("ex_impressao_guia_transito_gelvado", 970, "9701",
                               "--text " + dir_ + "/g.txt --pdf " + dir_ + "/g.pdf --printer formularios", &status);
  ASSERT_EQ(status, 0) << out;
  const auto preview = SplitPages(Slurp(dir_ + "/g.txt"));
  ASSERT_EQ(preview.size(), 1u);
  ASSERT_GE(preview[0].size(), 51u);
  // The edible layout: 18 item lines from 17, the order's observation on
  // the last, the frame on 36 to 51 with the year at 150.
  EXPECT_EQ(preview[0][16].substr(7, 17), "Costela congelada");
  EXPECT_EQ(preview[0][17].substr(7, 17), "Picanha resfriada");
  EXPECT_EQ(preview[0][18].substr(7, 3), "xxx");
  EXPECT_EQ(preview[0][32].substr(7, 3), "xxx");
  EXPECT_EQ(preview[0][33], "       Produto mantido entre 0 e 4 graus.");
  // Only order 9701 is chosen: 310,400 and 1.030,250 add up to 1.340,650, and its invoice is
  // 41001.
  EXPECT_NE(preview[0][35].find("1.340,650"), std::string::npos) << preview[0][35];
  EXPECT_NE(preview[0][35].find("41001"), std::string::npos) << preview[0][35];
  EXPECT_NE(preview[0][43].find("ROD: ABC1D23/XYZ9876"), std::string::npos) << preview[0][43];
  EXPECT_NE(preview[0][48].find("03"), std::string::npos) << preview[0][48];
  EXPECT_EQ(Coluna(preview[0][50], Ano()), 150) << preview[0][50];

  int pdf_status = -1;
  const std::string pdf = RunShell("pdftotext -layout " + dir_ + "/g.pdf -", &pdf_status);
  ASSERT_EQ(pdf_status, 0) << pdf;
  EXPECT_EQ(Words(SplitPages(pdf)), Words(preview));

  ASSERT_EQ(Jobs(), 1u);
  const report::testing::EscPDocument printed =
      report::testing::ReadEscP(cups_.Printed("formularios"), report::Pitch::Cpi17);
  EXPECT_EQ(PrintedPages(printed), SemMarcas(preview));
  // Once, for the first row's order and product, under the company's S.I.F.
  EXPECT_EQ(Carimbos(), "970003:G:555");
}

// An observation of 2,000 characters reserves 17 lines: one row a page, and
// every page's frame with its own total and year.
TEST_F(GuiaRoad, EveryPageOfTheGelvadoGuideHasItsFrame) {
  const std::string request = Request("[Window]\nMemo1.1=" + std::string(2000, 'o') +
                                          "\n[Request]\nRomaneio=970\nPedidos=9701\nNumeroDocumento=555\n",
                                      "longa.ini");
  int status = -1;
  const std::string out = Host(
      BREVANDEL_SO, "--print ex_impressao_guia_transito_gelvado --request " + request + " --text -", &status);
  ASSERT_EQ(status, 0) << out;
  const auto pages = SplitPages(out);
  ASSERT_EQ(pages.size(), 2u);
  // Each page carries its own sum and not a running one. Together the two give the 1.340,650 that
  // the single page shows in the test above.
  const char* const totais[] = {"310,400", "1.030,250"};
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p + 1);
    ASSERT_GE(pages[p].size(), 51u);
    EXPECT_EQ(pages[p][17].substr(7, 3), "ooo");
    EXPECT_EQ(pages[p][33].substr(7, 3), "ooo");
    EXPECT_EQ(pages[p][34], "");
    EXPECT_NE(pages[p][35].find(totais[p]), std::string::npos) << pages[p][35];
    EXPECT_EQ(Coluna(pages[p][50], Ano()), 150) << pages[p][50];
  }
}

TEST_F(GuiaRoad, AnInedibleOrderTakesTheInedibleFrameAndStampsOnlyItsOwnPlantsBatch) {
  int status = -1;
  const std::string out =
      Guia("ex_impressao_guia_transito_gelvado", 971, "9711", "--text " + dir_ + "/g.txt --printer formularios", &status);
  ASSERT_EQ(status, 0) << out;
  const auto pages = SplitPages(Slurp(dir_ + "/g.txt"));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_GE(pages[0].size(), 50u);
  EXPECT_EQ(pages[0][16].substr(7, 15), "Farinha de osso");
  // Compared with the edible form, the observation, the totals and the year each stand one line
  // higher: on 33, 35 and 50 instead of 34, 36 and 51.
  EXPECT_EQ(pages[0][32], "       Produto não comestível.");
  EXPECT_NE(pages[0][34].find("1.500,000"), std::string::npos) << pages[0][34];
  EXPECT_NE(pages[0][43].find("ROD: DEF4G56"), std::string::npos) << pages[0][43];
  EXPECT_EQ(Coluna(pages[0][49], Ano()), 150) << pages[0][49];
  EXPECT_EQ(Jobs(), 1u);
  // Order 9711 also has a batch under the other S.I.F. number, and that one must stay without a
  // stamp.
  EXPECT_EQ(Carimbos(), "971001:G:555");
}

TEST_F(GuiaRoad, EachGuideNamePrintsItsGuide) {
  struct Row {
    const char* exportacao;
    size_t linha, coluna;  // where the first row's description starts
  } rows[] = {
      {"ex_impressao_guia_transito_tressalo", 16, 0},
      {"ex_impressao_guia_transito_gelvado", 16, 7},
      {"ex_impressao_guia_transito_gelvado_rasquel", 16, 7},
      {"ex_ImpressaoGuiaTransitoGelvadoPellor", 15, 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.exportacao);
    int status = -1;
    const std::string out = Guia(r.exportacao, 970, "9701", "--text -", &status);
    ASSERT_EQ(status, 0) << out;
    const auto pages = SplitPages(out);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_GT(pages[0].size(), r.linha);
    EXPECT_EQ(pages[0][r.linha].substr(r.coluna, 17), "Costela congelada") << out;
    // Never the certificate's body line.
    EXPECT_EQ(pages[0][r.linha - 1].find("Costela"), std::string::npos) << out;
    EXPECT_EQ(out.find("Erro"), std::string::npos) << out;
  }
}

TEST_F(GuiaRoad, AnOrderWithoutProductsShowsTheMessageAndPrintsNothing) {
  // An order on the load list without an invoice or products, so the selection itself is valid and
  // the report comes out empty.
  Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio) "
       "VALUES (9712, 1, 1001, 971)");
  std::ofstream(dir_ + "/run.ui") << "message ok error \"Não há produtos para imprimir!\"\n";
  setenv("MORVO_UI_SCRIPT", (dir_ + "/run.ui").c_str(), 1);
  int status = -1;
  const std::string out = Guia("ex_impressao_guia_transito_gelvado", 971, "9712",
                               "--text - --pdf " + dir_ + "/g.pdf --printer formularios", &status);
  // An empty report is a normal end: status 0, no preview although one was asked for on standard
  // output, no PDF file, no job and no stamp. The message is visible only in the transcript of the
  // window script.
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/g.pdf"));
  EXPECT_EQ(Jobs(), 0u);
  EXPECT_EQ(Carimbos(), "");
  EXPECT_NE(Slurp(dir_ + "/transcript.txt").find("Não há produtos para imprimir!"), std::string::npos);
}

// Printing the certificate stamps batches and rewrites key 0 inside the transaction. With a
// preview as the only output the host doesn't commit, so neither is found afterwards.
TEST_F(CertificadoRoad, APreviewOnlyLeavesNothing) {
  int status = -1;
  const std::string out = Gelvado(Pedido("9701,9702"), "--text -", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Costela congelada"), std::string::npos);
  EXPECT_EQ(Carimbos(), "");
  EXPECT_EQ(Chave0(), "");
  EXPECT_EQ(Jobs(), 0u);
}

TEST_F(CertificadoRoad, NoInvoicedProductShowsTheBoxAndPrintsNothing) {
  // Order 9703 is on load list 970 but has no invoice. The selection is accepted, the box is shown
  // and the run ends with status 0. Key 0 is checked as well, because it must not keep the order
  // of a document that was not printed.
  Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio) "
       "VALUES (9703, 1, 1001, 970)");
  std::ofstream(dir_ + "/run.ui") << "message ok error \"Não há produtos para imprimir!\"\n";
  setenv("MORVO_UI_SCRIPT", (dir_ + "/run.ui").c_str(), 1);
  int status = -1;
  const std::string out = Gelvado(Pedido("9703"), "--text - --printer formularios", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(Jobs(), 0u);
  EXPECT_EQ(Carimbos(), "");
  EXPECT_EQ(Chave0(), "");
  EXPECT_NE(Slurp(dir_ + "/transcript.txt").find("Não há produtos para imprimir!"), std::string::npos);
}

TEST_F(CertificadoRoad, BadInputRollsBackAndPrintsNothing) {
  // A database error in the second row's stamping.
  Exec("CREATE FUNCTION morvo_pcp.falha_lote_teste() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
       "IF NEW.id_lote_entrada = 970004 THEN RAISE EXCEPTION 'lote 970004 bloqueado'; END IF; RETURN NEW; END $$");
  Exec("CREATE TRIGGER bloqueia BEFORE UPDATE ON morvo_pcp.lote_entrada FOR EACH ROW EXECUTE FUNCTION morvo_pcp.falha_lote_teste()");
  // All requests are written while this array is built, before the first run, so each needs its
  // own file name. The first two cases fail at work on the database and give status 1; the others
  // are refused when the request is read and give 2. 31/02/2024 has the right shape but is no day
  // of the calendar, and the accepted kinds of Documento are 0 to 2.
  struct Row {
    std::string request;
    int status;
    std::string message;
  } rows[] = {
      {Pedido("9701,1011"), 1, "the order 1011 is not on the load list 970"},
      {Pedido("9701,9702"), 1, "lote 970004 bloqueado"},
      {Request("[Request]\nPedidos=9701\n", "sem1.ini"), 2, "[Request] Romaneio: the load list is missing"},
      {Request("[Request]\nRomaneio=970\n", "sem2.ini"), 2, "choose the orders to print"},
      {Request("[Request]\nRomaneio=970\nPedidos=9701,x\n", "sem3.ini"), 2, "\"x\" is not a whole number"},
      {Request("[Request]\nRomaneio=970\nPedidos=9701\nDocumento=3\n", "sem4.ini"), 2, "\"3\" is not a whole number from 0 to 2"},
      {Request("[Window]\nedit_data_emissao=31/02/2024\n[Request]\nRomaneio=970\nPedidos=9701\n", "sem5.ini"), 2,
       "is not a date"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.message);
    int status = -1;
    // No preview is asked for, so the output consists of messages only.
    const std::string out = Gelvado(r.request, "--printer formularios", &status);
    EXPECT_EQ(status, r.status) << out;
    EXPECT_NE(out.find(r.message), std::string::npos) << out;
    EXPECT_EQ(Jobs(), 0u);
    EXPECT_EQ(Carimbos(), "");
    EXPECT_EQ(Chave0(), "");
  }
}

// The medium Kestrova-norte certificate on the same load list: one page a
// invoice, the composition's split rows, key 0 rewritten from the chosen orders.
TEST_F(CertificadoRoad, KestrovaNortePrintsEachInvoiceOnAPageToARawQueue) {
  // The medium layouts read composition data that this script adds, so it has to be loaded before
  // the host runs.
  Exec(Slurp(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/074_demo_certificado_medio.sql"));
  int status = -1;
  const std::string out = Host(BREVANDEL_SO,
                               "--print ex_impressao_certificado_sanitario_kestrovanorte --request " +
                                   Pedido("9701,9702") + " --text " + dir_ + "/k.txt --printer formularios",
                               &status);
  ASSERT_EQ(status, 0) << out;
  const auto pages = SplitPages(Slurp(dir_ + "/k.txt"));
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_GE(pages[0].size(), 34u);
  ASSERT_GE(pages[1].size(), 34u);
  // Invoice 41001: the ribs in their two cuts, then the loin.
  EXPECT_NE(pages[0][10].find("PICANHA BOVINA RESFRIADA"), std::string::npos) << pages[0][10];
  EXPECT_NE(pages[0][11].find("COSTELA BOVINA CONGELADA - "), std::string::npos) << pages[0][11];
  EXPECT_NE(pages[0][12].find("COSTELA BOVINA CONGELADA - "), std::string::npos) << pages[0][12];
  EXPECT_NE(pages[0][23].find("41001"), std::string::npos) << pages[0][23];
  // The frame belongs to one invoice: 1.340,650 on the first page and 640,800 on the second, not
  // the load list's 1.981,450.
  EXPECT_NE(pages[0][23].find("1.340,650"), std::string::npos) << pages[0][23];
  // Two customers in two towns: DIVERSOS in every frame; the second page its own rows.
  EXPECT_NE(pages[0][26].find("DIVERSOS"), std::string::npos) << pages[0][26];
  EXPECT_NE(pages[1][28].find("DIVERSOS"), std::string::npos) << pages[1][28];
  EXPECT_NE(pages[0][28].find("PLACA: ABC1D23"), std::string::npos) << pages[0][28];
  EXPECT_NE(pages[1][10].find("PICANHA BOVINA RESFRIADA"), std::string::npos) << pages[1][10];
  EXPECT_NE(pages[1][11].find("*****"), std::string::npos) << pages[1][11];
  EXPECT_NE(pages[1][23].find("41002"), std::string::npos) << pages[1][23];
  EXPECT_NE(pages[1][23].find("640,800"), std::string::npos) << pages[1][23];
  EXPECT_NE(pages[1][30].find("03"), std::string::npos) << pages[1][30];
  // The year of the footer fits from column 126.
  EXPECT_EQ(pages[1][33].size(), 127u) << pages[1][33];
  EXPECT_EQ(Jobs(), 1u);
  // The medium layouts stamp nothing; key 0 holds the chosen orders.
  EXPECT_EQ(Carimbos(), "");
  EXPECT_EQ(Chave0(), "9701,9702");
}

// A statement error of the layouts that rebuild the report statement
// reaches the host, which rolls key 0 back and prints nothing.
TEST_F(CertificadoRoad, ARebuiltStatementsErrorRollsBackKey0AndPrintsNothing) {
  Exec(Slurp(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/074_demo_certificado_medio.sql"));
  // With the table gone, the statement that the layout builds for itself fails in the database, at
  // a point where key 0 has already been written.
  Exec("DROP TABLE morvo_ven.composicao_certificado");
  for (const char* entry :
       {"ex_impressao_certificado_sanitario_kestrovanorte", "ex_impressao_guia_transito_plumettebeef"}) {
    SCOPED_TRACE(entry);
    int status = -1;
    const std::string out = Host(BREVANDEL_SO,
                                 std::string("--print ") + entry + " --request " + Pedido("9701,9702") +
                                     " --text - --printer formularios",
                                 &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("composicao_certificado"), std::string::npos) << out;
    // The preview goes to standard output, so page text would show up in the string. The absence
    // of these two marks proves that no page was sent out ahead of the error.
    EXPECT_EQ(out.find("CONTINUA"), std::string::npos) << out;
    EXPECT_EQ(out.find("CARIMBO"), std::string::npos) << out;
    EXPECT_EQ(Jobs(), 0u);
    EXPECT_EQ(Chave0(), "");
  }
}

// A page line from a column on, counting characters, not bytes.
std::string DesdeColuna(const std::string& linha, size_t coluna) {
  size_t byte = 0;
  // The byte after the current one decides whether a new character begins. In "ÇA" with column 2,
  // the second byte of "Ç" doesn't count and "A" does, so the loop stops at byte offset 2. At the
  // last byte it reads element size(), which a std::string defines as a null character.
  for (size_t caracteres = 1; byte < linha.size() && caracteres < coluna; ++byte)
    if ((static_cast<unsigned char>(linha[byte + 1]) & 0xC0) != 0x80) ++caracteres;
  return linha.substr(byte);
}

// Each medium certificate and Kestrova guide through the host: its footer's
// year stands at its place, past the window's own columns and lines of the
// component.
TEST_F(CertificadoRoad, EachMediumCertificatePrintsItsFooterInPlace) {
  Exec(Slurp(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/074_demo_certificado_medio.sql"));
  const std::time_t agora = std::time(nullptr);
  const int ano = std::localtime(&agora)->tm_year + 1900;
  // Adding 100 before cutting the first digit keeps a leading zero: 2005 becomes 105 and then
  // "05", 2025 becomes 125 and then "25".
  const std::string yy = std::to_string(ano % 100 + 100).substr(1), yyyy = std::to_string(ano);
  // Line and column are printed positions counted from 1. The layouts differ in where the footer
  // stands and in whether the year has two or four digits.
  struct Row {
    const char* entry;
    size_t linha, coluna;
    std::string ano;
  } rows[] = {
      {"ex_impressao_certificado_sanitario_kestrova", 34, 126, yy},
      {"ex_impressao_certificado_sanitario_kestrovanorte", 34, 126, yy},
      {"ex_impressao_certificado_sanitario_plumette", 34, 126, yy},
      {"ex_impressao_certificado_sanitario_tranzo", 35, 132, yy},
      {"ex_impressao_certificado_sanitario_tranzo_para", 40, 125, yyyy},
      {"ex_impressao_certificado_sanitario_ferlinx", 34, 89, yy},
      {"ex_impressao_guia_transito_kestrova", 39, 128, yyyy},
      {"ex_impressao_guia_transito_kestrovanorte", 34, 128, yy},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    int status = -1;
    const std::string out =
        Host(BREVANDEL_SO, std::string("--print ") + r.entry + " --request " + Pedido("9701,9702") + " --text -", &status);
    ASSERT_EQ(status, 0) << out;
    const auto pages = SplitPages(out);
    ASSERT_FALSE(pages.empty());
    // The last page is taken because some of these layouts print several pages for the two orders.
    const auto& ultima = pages.back();
    ASSERT_GE(ultima.size(), r.linha) << out;
    // The text from that column on, counting characters, not bytes.
    EXPECT_EQ(DesdeColuna(ultima[r.linha - 1], r.coluna), r.ano) << ultima[r.linha - 1];
    EXPECT_EQ(out.find("Erro #"), std::string::npos) << out;
  }
}

// The Kestrova guides through the host: Kestrova on its own statement of the
// chosen orders (the invoice range and "CARIMBO OFICIAL" in every frame),
// Kestrova-norte on the host's rows and its block of " X" (whose lines cover
// "OBS:", both at column 9).
TEST_F(CertificadoRoad, TheKestrovaGuidesPrintTheirOwnFrames) {
  Exec(Slurp(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/074_demo_certificado_medio.sql"));
  int status = -1;
  std::string out = Host(
      BREVANDEL_SO, "--print ex_impressao_guia_transito_kestrova --request " + Pedido("9701,9702") + " --text -", &status);
  ASSERT_EQ(status, 0) << out;
  for (const auto& page : SplitPages(out)) {
    ASSERT_GE(page.size(), 31u);
    // rfind with start 0 can match only at the beginning, so this is a test for a prefix. The
    // range spans both invoices and stands on each page, although the page itself lists one part
    // of the rows.
    EXPECT_EQ(DesdeColuna(page[26], 18).rfind("41001 a 41002", 0), 0u) << page[26];
    EXPECT_EQ(DesdeColuna(page[30], 28).rfind("CARIMBO OFICIAL", 0), 0u) << page[30];
  }
  out = Host(BREVANDEL_SO,
             "--print ex_impressao_guia_transito_kestrovanorte --request " + Pedido("9701,9702") + " --text -", &status);
  ASSERT_EQ(status, 0) << out;
  const auto pages = SplitPages(out);
  ASSERT_FALSE(pages.empty());
  ASSERT_GE(pages[0].size(), 11u);
  // The same orders give "Costela congelada" here, while the Kestrova guide uses the composition's
  // names such as "PICANHA BOVINA RESFRIADA". That difference shows which source of rows each
  // guide reads.
  EXPECT_EQ(DesdeColuna(pages[0][10], 9).rfind("Costela congelada", 0), 0u) << pages[0][10];
  EXPECT_NE(out.find(" X X X X X"), std::string::npos) << out;
  EXPECT_EQ(Carimbos(), "");
}

// Ombrela sets up its own page: the raw job carries its 57 lines.
TEST_F(CertificadoRoad, OmbrelaPrintsOnItsOwnPageAndCommitsTheStamps) {
  int status = -1;
  const std::string out = Host(BREVANDEL_SO,
                               "--print ex_impressao_certificado_sanitario_ombrela --request " + Pedido("9701,9702") +
                                   " --text " + dir_ + "/o.txt --printer formularios",
                               &status);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(Jobs(), 1u);
  const report::testing::EscPDocument printed =
      report::testing::ReadEscP(cups_.Printed("formularios"), report::Pitch::Cpi17);
  // The length is read back from the bytes of the job, so it proves that the form's own page setup
  // reached the printer and not only the preview.
  EXPECT_EQ(printed.format.lines_per_page, 57);
  ASSERT_EQ(printed.pages.size(), 1u);
  const auto pages = SplitPages(Slurp(dir_ + "/o.txt"));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_GE(pages[0].size(), 53u);
  // The edible layout: rows from line 20, the fixed sender, the truck's plate.
  EXPECT_EQ(pages[0][19].substr(7, 17), "Costela congelada");
  EXPECT_EQ(pages[0][22].substr(7, 3), "xxx");
  EXPECT_NE(pages[0][39].find("FRIGORIFICO OMBRELA LTDA"), std::string::npos) << pages[0][39];
  EXPECT_NE(pages[0][43].find("ROD: ABC1D23"), std::string::npos) << pages[0][43];
  EXPECT_EQ(pages[0][43].find("XYZ9876"), std::string::npos) << pages[0][43];
  EXPECT_EQ(Carimbos(), "970001:C:555 970003:C:555 970004:C:555");
}

TEST_F(CertificadoRoad, AStampingErrorOfTheOwnFormsRollsBackAndPrintsNothing) {
  // The same trigger as in the test of bad input, applied here to four forms. It breaks at a batch
  // of the second order, after batches of the first one were due for stamping, so an empty result
  // shows that the whole run was rolled back and not just the failing update.
  Exec("CREATE FUNCTION morvo_pcp.falha_lote_teste() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
       "IF NEW.id_lote_entrada = 970004 THEN RAISE EXCEPTION 'lote 970004 bloqueado'; END IF; RETURN NEW; END $$");
  Exec("CREATE TRIGGER bloqueia BEFORE UPDATE ON morvo_pcp.lote_entrada FOR EACH ROW EXECUTE FUNCTION morvo_pcp.falha_lote_teste()");
  for (const char* entry : {"ex_impressao_certificado_sanitario_gelvado_rasquel",
                            "ex_impressao_certificado_sanitario_gelvado_oxvale",
                            "ex_impressao_certificado_sanitario_velindra", "ex_impressao_certificado_sanitario_ombrela"}) {
    SCOPED_TRACE(entry);
    int status = -1;
    const std::string out = Host(BREVANDEL_SO, std::string("--print ") + entry + " --request " + Pedido("9701,9702") +
                                                   " --printer formularios",
                                 &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("lote 970004 bloqueado"), std::string::npos) << out;
    EXPECT_EQ(Jobs(), 0u);
    EXPECT_EQ(Carimbos(), "");
  }
}

// The compact Daplio certificate through the host on the same load list.
class DaplioRoad : public CertificadoRoad {
 protected:
  std::string Daplio(const std::string& pedido, const std::string& outputs, int* status) {
    return Host(BREVANDEL_SO,
                std::string("--print ex_impressao_certificado_sanitario_daplio --request ") + pedido + " " + outputs,
                status);
  }
};

TEST_F(DaplioRoad, ARawQueueGetsTheCertificateAndTheStampsAreCommitted) {
  int status = -1;
  const std::string out = Daplio(Pedido("9701,9702"), "--text " + dir_ + "/d.txt --printer formularios", &status);
  ASSERT_EQ(status, 0) << out;
  const auto pages = SplitPages(Slurp(dir_ + "/d.txt"));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_GE(pages[0].size(), 35u);
  // The edible form: items from line 15 at column 4, lines to 24.
  EXPECT_EQ(pages[0][14].substr(3, 17), "Costela congelada");
  EXPECT_EQ(pages[0][15].substr(3, 17), "Picanha resfriada");
  EXPECT_EQ(pages[0][16].substr(3, 17), "Picanha resfriada");
  // The observation: the current order's, from DBMemo1, padded with "*".
  const std::string obs = "OBS: Produto mantido entre 0 e 4 graus.";
  // The observation text has 39 characters, all ASCII, so 93 stars bring the line to 132. Its size
  // in bytes could not be used for the padding if it had accented letters.
  EXPECT_EQ(pages[0][17].substr(3), obs + std::string(132 - obs.size(), '*'));
  EXPECT_EQ(pages[0][18].substr(3), std::string(132, '*'));
  EXPECT_EQ(pages[0][23].substr(3), std::string(132, '*'));
  // The page block: the last row's invoice, the page's totals, DIVERSOS, copies.
  EXPECT_NE(pages[0][24].find("41002"), std::string::npos) << pages[0][24];
  EXPECT_NE(pages[0][24].find("1.981,450"), std::string::npos) << pages[0][24];
  EXPECT_NE(pages[0][24].find("77,000"), std::string::npos) << pages[0][24];
  EXPECT_NE(pages[0][27].find("DIVERSOS"), std::string::npos) << pages[0][27];
  EXPECT_NE(pages[0][29].find("RODOVIARIO - ABC1D23"), std::string::npos) << pages[0][29];
  EXPECT_NE(pages[0][29].find("DIVERSOS"), std::string::npos) << pages[0][29];
  EXPECT_NE(pages[0][32].find("03"), std::string::npos) << pages[0][32];
  // The printer got the same page.
  ASSERT_EQ(Jobs(), 1u);
  const report::testing::EscPDocument printed =
      report::testing::ReadEscP(cups_.Printed("formularios"), report::Pitch::Cpi17);
  std::vector<std::string> sem_marcas;
  for (const std::string& l : pages[0]) sem_marcas.push_back(SemMarcas(l));
  ASSERT_EQ(PrintedPages(printed).size(), 1u);
  // An exact comparison by line: the same columns as the preview, with the accents removed as this
  // component prints them.
  EXPECT_EQ(PrintedPages(printed)[0], sem_marcas);
  // Every chosen order's batches under the company's S.I.F., committed.
  EXPECT_EQ(Carimbos(), "970001:C:555 970003:C:555 970004:C:555");
}

TEST_F(DaplioRoad, ADatabaseErrorRollsBackAndPrintsNothing) {
  Exec("CREATE FUNCTION morvo_pcp.falha_lote_teste() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
       "IF NEW.id_lote_entrada = 970004 THEN RAISE EXCEPTION 'lote 970004 bloqueado'; END IF; RETURN NEW; END $$");
  Exec("CREATE TRIGGER bloqueia BEFORE UPDATE ON morvo_pcp.lote_entrada FOR EACH ROW EXECUTE FUNCTION "
       "morvo_pcp.falha_lote_teste()");
  int status = -1;
  // The preview goes to standard output here so that the check below can show that no product line
  // was printed before the error.
  const std::string out = Daplio(Pedido("9701,9702"), "--text - --printer formularios", &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("lote 970004 bloqueado"), std::string::npos) << out;
  EXPECT_EQ(out.find("Costela"), std::string::npos) << out;
  EXPECT_EQ(Jobs(), 0u);
  EXPECT_EQ(Carimbos(), "");
  EXPECT_EQ(Chave0(), "");
}

// The Tranzo transit guide through the host: every frame item in the text
// preview at its place (the component refuses none), the same pages as PDF
// and in the raw queue.
TEST_F(CertificadoRoad, TheTranzoGuidePrintsEveryFrameItem) {
  Exec(Slurp(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/074_demo_certificado_medio.sql"));
  // This request fills more window fields than Pedido does, so that each frame item has a value to
  // look for: the series, the temperature in two parts, the time, the date and a memo.
  const std::string pedido = Request(
      "[Window]\nedVias=3\nedSerie=A1\nedGrau1=-18\nedGrau2=GRAUS\nAdrockDateTimeEdit3=14:30\n"
      "edit_data_emissao=09/07/2025\nMemo1.1=CARGA LACRADA\n[Request]\nRomaneio=970\nPedidos=9701,9702\n"
      "NumeroDocumento=555\nDocumento=0\n",
      "guia.ini");
  int status = -1;
  const std::string out = Host(BREVANDEL_SO,
                               std::string("--print ex_impressao_guia_transito_tranzo --request ") + pedido +
                                   " --text " + dir_ + "/g.txt --pdf " + dir_ + "/g.pdf --printer formularios",
                               &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("Erro #"), std::string::npos) << out;
  const auto preview = SplitPages(Slurp(dir_ + "/g.txt"));
  ASSERT_EQ(preview.size(), 1u);
  ASSERT_GE(preview[0].size(), 35u);
  // The text of a line from a column on, counting characters.
  auto desde = [&](size_t linha, size_t coluna) {
    const std::string& l = preview[0][linha - 1];
    size_t byte = 0;
    for (size_t c = 1; byte < l.size() && c < coluna; ++c) {
      ++byte;
      while (byte < l.size() && (static_cast<unsigned char>(l[byte]) & 0xC0) == 0x80) ++byte;
    }
    return l.substr(byte);
  };
  struct Item {
    size_t linha, coluna;
    std::string texto;
  };
  // Position and text of each item. The numbers are right-aligned, so their leading blanks are
  // part of the expected text: a weight is 15 characters wide and a volume 9. The temperature
  // joins edGrau1 and edGrau2, 14:30 gains its seconds, and 09/07/2025 is read as day, month and
  // year and split into "09", "Julho" and "25".
  const Item itens[] = {
      {15, 6, "Costela congelada"},
      {15, 70, "        310,400"},
      {15, 90, "    12,00"},
      {15, 110, "CAIXAS"},
      {18, 6, std::string(74, '*')},
      {19, 6, "OBS:"},
      {19, 12, " CARGA"},
      {25, 22, "41002"},
      {25, 52, "A1"},
      {25, 70, "      1.981,450"},
      {25, 90, "    77,00"},
      {25, 110, "Temp.: -18 GRAUS"},
      {27, 90, "1234 - FRIGORÍFICO MORVO"},
      {28, 25, " - S.I.F.: 1234"},
      {28, 90, "DIVERSOS"},
      {29, 35, "S.I.F. 1234 - Chapecó"},
      {29, 90, "1234 - FRIGORÍFICO MORVO"},
      {30, 50, "ABC1D23"},
      {30, 90, "DIVERSOS"},
      {31, 35, "14:30:00"},
      {31, 90, "L-000970 / S.I.F 1234"},
      {35, 54, "Chapecó - SC"},
      {35, 91, "09"},
      {35, 103, "Julho"},
      {35, 132, "25"},
  };
  for (const Item& i : itens) {
    SCOPED_TRACE(std::to_string(i.linha) + "," + std::to_string(i.coluna));
    // Only the length of the expected text is compared, because other items follow on the same
    // line. Both sides are cut by bytes from the same start, so accented texts match as well.
    EXPECT_EQ(desde(i.linha, i.coluna).substr(0, i.texto.size()), i.texto) << preview[0][i.linha - 1];
  }

  int pdf_status = -1;
  const std::string pdf = RunShell("pdftotext -layout " + dir_ + "/g.pdf -", &pdf_status);
  ASSERT_EQ(pdf_status, 0) << pdf;
  EXPECT_EQ(Words(SplitPages(pdf)), Words(preview));

  ASSERT_EQ(Jobs(), 1u);
  const report::testing::EscPDocument printed =
      report::testing::ReadEscP(cups_.Printed("formularios"), report::Pitch::Cpi17);
  // RDprint2 keeps its accents.
  EXPECT_EQ(PrintedPages(printed), preview);
}

// The compact Calvesi guide through the host, with the long block and with
// the short one the company's parameters ask for: preview, PDF and raw job
// give the same pages, the stamps are committed.
TEST_F(CertificadoRoad, TheCalvesiGuideWithTheLongAndTheShortBlock) {
  // Both passes share one database and one queue, so the state the first leaves has to be cleared
  // or counted in the second.
  for (bool curto : {false, true}) {
    SCOPED_TRACE(curto ? "short block" : "long block");
    // Without this reset the stamps of the first pass would still be there, and the check at the
    // end of the second would pass even if that run had stamped nothing.
    Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
    Exec("DELETE FROM morvo_ven.parametros");
    if (curto)
      Exec("INSERT INTO morvo_ven.parametros (codigo_empresa, imprime_dados_certificado, soma_frete_nota) "
           "SELECT codigo_empresa, 1, 0 FROM morvo_fis.empresa");
    const std::string texto = dir_ + (curto ? "/curto" : "/longo");
    int status = -1;
    const std::string out = Host(BREVANDEL_SO,
                                 "--print ex_ImpressaoGuiaTransitoCalvesi --request " + Pedido("9701,9702", 0) +
                                     " --text " + texto + ".txt --pdf " + texto + ".pdf --printer formularios",
                                 &status);
    ASSERT_EQ(status, 0) << out;
    const auto pages = SplitPages(Slurp(texto + ".txt"));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_GE(pages[0].size(), curto ? 36u : 34u);
    // Items from line 11 at column 10, then the fill line at column 8.
    EXPECT_EQ(pages[0][10].substr(9, 17), "Costela congelada");
    EXPECT_EQ(pages[0][11].substr(9, 17), "Picanha resfriada");
    EXPECT_EQ(pages[0][13].substr(7, 73), std::string(73, '*'));
    // The block: the last row's invoice and the totals, long on line 23, short on 22.
    const std::string& totais = pages[0][curto ? 21 : 22];
    EXPECT_NE(totais.find("41002"), std::string::npos) << totais;
    EXPECT_NE(totais.find("1.981,450"), std::string::npos) << totais;
    EXPECT_EQ(pages[0][25].find("YARRICK") != std::string::npos, curto) << pages[0][25];
    EXPECT_EQ(out.find("Erro #"), std::string::npos) << out;

    int pdf_status = -1;
    const std::string pdf = RunShell("pdftotext -layout " + texto + ".pdf -", &pdf_status);
    ASSERT_EQ(pdf_status, 0) << pdf;
    // The origin and the S.I.F. list overlap on paper, where the preview
    // keeps the later print: the PDF is read for the items, not compared.
    ASSERT_EQ(SplitPages(pdf).size(), 1u);
    for (const char* w : {"Costela", "41002", "1.981,450", "77,00"}) EXPECT_NE(pdf.find(w), std::string::npos) << w;
    EXPECT_EQ(pdf.find("YARRICK") != std::string::npos, curto);
    // The queue keeps the job of the first pass, so two are expected in the second. Printed must
    // return the newest job's bytes for the comparison below to hold, as it expects a single page
    // that equals this pass's preview.
    ASSERT_EQ(Jobs(), curto ? 2u : 1u);
    const report::testing::EscPDocument printed =
        report::testing::ReadEscP(cups_.Printed("formularios"), report::Pitch::Cpi17);
    std::vector<std::string> sem_marcas;
    for (const std::string& l : pages[0]) sem_marcas.push_back(SemMarcas(l));
    ASSERT_EQ(PrintedPages(printed).size(), 1u);
    EXPECT_EQ(PrintedPages(printed)[0], sem_marcas);
    EXPECT_EQ(Carimbos(), "970001:G:555 970003:G:555 970004:G:555");
  }
}

// The Zentro guide on frame B and the Daplio guide through the host: the
// text preview, the PDF and the raw queue give the same page, the stamps are
// committed.
TEST_F(CertificadoRoad, TheZentroAndDaplioGuidesInPreviewPdfAndRawQueue) {
  struct Caso {
    const char* entrada;
    int variante;
    int primeira, coluna, largura;  // the items' first line, column, block width
    int linha_totais;
  };
  const Caso casos[] = {
      {"ex_impressao_guia_transito_zentrobeef", 1, 16, 8, 128, 29},
      {"ex_ImpressaoGuiaTransitoDaplio", 0, 15, 5, 132, 26},
  };
  size_t jobs = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.entrada);
    Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
    const std::string pedido = Request("[Window]\nedVias=3\n[Request]\nRomaneio=970\nPedidos=9701,9702\n"
                                       "NumeroDocumento=555\nDocumento=0\nVarianteFormulario=" +
                                           std::to_string(c.variante) + "\n",
                                       std::string("pedido_") + c.entrada + ".ini");
    const std::string texto = dir_ + "/" + c.entrada;
    int status = -1;
    const std::string out = Host(BREVANDEL_SO, std::string("--print ") + c.entrada + " --request " + pedido +
                                                   " --text " + texto + ".txt --pdf " + texto +
                                                   ".pdf --printer formularios",
                                 &status);
    ASSERT_EQ(status, 0) << out;
    const auto pages = SplitPages(Slurp(texto + ".txt"));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_GE(pages[0].size(), static_cast<size_t>(c.linha_totais + 8));
    const auto& p = pages[0];
    // Converted once to offsets from 0 for the vector and substr. The three products take f to f +
    // 2, the observation f + 3 and the first fill line f + 4.
    const size_t f = static_cast<size_t>(c.primeira - 1), k = static_cast<size_t>(c.coluna - 1);
    EXPECT_EQ(p[f].substr(k, 17), "Costela congelada");
    EXPECT_EQ(p[f + 1].substr(k, 17), "Picanha resfriada");
    // The order's observation, padded, then fill lines of the block's width.
    EXPECT_EQ(p[f + 3].substr(k, 5), "OBS: ") << p[f + 3];
    EXPECT_NE(p[f + 3].find("Produto mantido entre 0 e 4 graus."), std::string::npos) << p[f + 3];
    EXPECT_EQ(p[f + 4].substr(k), std::string(static_cast<size_t>(c.largura), '*'));
    const std::string& totais = p[static_cast<size_t>(c.linha_totais - 1)];
    EXPECT_NE(totais.find("41002"), std::string::npos) << totais;
    EXPECT_NE(totais.find("1.981,450"), std::string::npos) << totais;
    EXPECT_NE(totais.find("77,000"), std::string::npos) << totais;
    EXPECT_EQ(out.find("Erro #"), std::string::npos) << out;

    int pdf_status = -1;
    const std::string pdf = RunShell("pdftotext -layout " + texto + ".pdf -", &pdf_status);
    ASSERT_EQ(pdf_status, 0) << pdf;
    ASSERT_EQ(SplitPages(pdf).size(), 1u);
    for (const char* w : {"Costela", "41002", "1.981,450", "RODOVIARIO - ABC1D23"})
      EXPECT_NE(pdf.find(w), std::string::npos) << w;
    // The counter grows with each case because the queue keeps earlier jobs. gtest evaluates the
    // argument once, so the increment inside the macro is counted once.
    ASSERT_EQ(Jobs(), ++jobs);
    const report::testing::EscPDocument printed =
        report::testing::ReadEscP(cups_.Printed("formularios"), report::Pitch::Cpi17);
    std::vector<std::string> sem_marcas;
    for (const std::string& l : p) sem_marcas.push_back(SemMarcas(l));
    ASSERT_EQ(PrintedPages(printed).size(), 1u);
    EXPECT_EQ(PrintedPages(printed)[0], sem_marcas);
    EXPECT_EQ(Carimbos(), "970001:G:555 970003:G:555 970004:G:555");
  }
}

// The twenty guide names through the host, each told by where its first
// product stands and by an item of its frame; the three Gelvado names stamp
// only the first row's batches, as the guides do and the certificates do not.
TEST_F(GuiaRoad, EachGuideNameReachesItsOwnLayout) {
  Exec(Slurp(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/074_demo_certificado_medio.sql"));
  // The stand-alone guide takes its product from the request and reads no load list, so it needs a
  // request of its own. Its frame is recognised by the 4711 given in Edit8.
  const std::string avulsa =
      Request("[Window]\nEdit8=4711\n[Product 1]\nDESCRICAO=CARNE\nPESO=10\nVOLUME=1\n", "avulsa.ini");
  // Printed positions counted from 1, as Coluna returns them.
  struct Item {
    size_t linha;
    int coluna;
    std::string texto;
  };
  // Each guide is identified by two positions: the first product and an invoice number in the
  // frame. Most frames show 41002, the last row's invoice. The Kestrova guide shows a range that
  // starts with 41001, and the Plumette-beef guide prints a page per invoice, so its first page
  // has 41001.
  struct Row {
    const char* exportacao;
    Item primeiro, moldura;
    const char* carimbos;  // nullptr: not read
  } rows[] = {
      {"ex_impressao_guia_transito_avulso_plumette", {12, 5, "CARNE"}, {27, 18, "4711"}, nullptr},
      {"ex_impressao_guia_transito_kestrova", {12, 5, "PICANHA BOVINA RESFRIADA"}, {27, 18, "41001"}, nullptr},
      {"ex_impressao_guia_transito_kestrovanorte", {11, 9, "Costela congelada"}, {24, 22, "41002"}, nullptr},
      {"ex_impressao_guia_transito_tressalo", {17, 1, "Costela congelada"}, {33, 18, "41002"}, nullptr},
      {"ex_impressao_guia_transito_plumettebeef", {12, 5, "PICANHA BOVINA RESFRIADA"}, {27, 18, "41001"}, nullptr},
      {"ex_ImpressaoGuiaTransitoDaplio", {15, 5, "Costela congelada"}, {26, 20, "41002"}, nullptr},
      {"ex_impressao_guia_transito_durmela", {19, 4, "Costela congelada"}, {39, 19, "41002"}, nullptr},
      {"ex_impressao_guia_transito_gelvado", {17, 8, "Costela congelada"}, {36, 30, "41002"}, "970003:G:555"},
      {"ex_impressao_guia_transito_gelvado_rasquel", {17, 8, "Costela congelada"}, {29, 30, "41002"}, "970003:G:555"},
      {"ex_ImpressaoGuiaTransitoGelvadoPellor", {16, 8, "Costela congelada"}, {35, 30, "41002"}, "970003:G:555"},
      {"ex_impressao_guia_transito_helvanto", {14, 6, "Costela congelada"}, {24, 25, "41002"}, nullptr},
      {"ex_impressao_guia_transito_tranzo", {15, 6, "Costela congelada"}, {25, 22, "41002"}, nullptr},
      {"ex_impressao_guia_transito_tranzo_para", {15, 4, "Costela congelada"}, {30, 23, "41002"}, nullptr},
      {"ex_ImpressaoGuiaTransitoCalvesi", {11, 10, "Costela congelada"}, {23, 25, "41002"}, nullptr},
      {"ex_impressao_guia_transito_calvesi_demerin", {11, 2, "Costela congelada"}, {24, 20, "41002"}, nullptr},
      {"ex_impressao_guia_transito_pellor", {15, 7, "Costela congelada"}, {27, 26, "41002"}, nullptr},
      {"ex_impressao_guia_transito_brascio", {15, 7, "Costela congelada"}, {38, 20, "41002"}, nullptr},
      {"ex_impressao_guia_transito_yarrick", {13, 10, "Costela congelada"}, {23, 25, "41002"}, nullptr},
      {"ex_impressao_guia_transito_zentrobeef", {15, 8, "Costela congelada"}, {25, 25, "41002"}, nullptr},
      {"ex_impressao_guia_transito_quassel_alimentos", {12, 13, "Costela congelada"}, {24, 33, "41002"}, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.exportacao);
    // The stamps are cleared for each name, so those read at the end come from this run alone.
    Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
    int status = -1;
    const bool avulso = std::string(r.exportacao).find("avulso") != std::string::npos;
    const std::string out =
        avulso ? Host(BREVANDEL_SO, std::string("--print ") + r.exportacao + " --request " + avulsa + " --text -", &status)
               : Guia(r.exportacao, 970, "9701,9702", "--text - --printer formularios", &status);
    ASSERT_EQ(status, 0) << out;
    const auto pages = SplitPages(out);
    ASSERT_FALSE(pages.empty());
    for (const Item& i : {r.primeiro, r.moldura}) {
      SCOPED_TRACE(i.texto);
      ASSERT_GE(pages[0].size(), i.linha) << out;
      EXPECT_EQ(Coluna(pages[0][i.linha - 1], i.texto), i.coluna) << pages[0][i.linha - 1];
    }
    // Nothing before the first product.
    for (size_t l = 0; l + 1 < r.primeiro.linha; ++l) EXPECT_EQ(pages[0][l], "") << l + 1;
    if (r.carimbos) EXPECT_EQ(Carimbos(), r.carimbos);
    EXPECT_EQ(out.find("Erro"), std::string::npos) << out;
  }
}

// The Plumette-beef guide through the host with two of the load list's
// three orders chosen: key 0 holds exactly those two when the statement
// opens, each invoice prints on a page of its own; the text preview, the
// PDF and the raw queue give the same pages.
TEST_F(GuiaRoad, ThePlumetteBeefGuidePrintsEachChosenInvoiceOnItsOwnPage) {
  Exec(Slurp(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/074_demo_certificado_medio.sql"));
  // A third order on the load list, invoiced, not chosen.
  Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, "
       "sequencial_romaneio) VALUES (9703, 'C-9703', 1, 1001, 970);"
       "INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido, "
       "situacao, data_emissao, codigo_cliente, sequencial_romaneio) "
       "VALUES (97031, 1, 41003, '1', 9703, 'G', current_date::timestamp, 1001, 970);"
       "INSERT INTO morvo_ven.item_saida_produto VALUES (970311, 97031, 101, 5, 99.9)");
  const std::string pedido = Request(
      "[Window]\nedVias=3\nedSerie=A1\nMemo1.1=CARGA LACRADA\n[Request]\nRomaneio=970\nPedidos=9701,9702\n"
      "NumeroDocumento=555\nDocumento=0\n",
      "plumette.ini");
  int status = -1;
  const std::string out = Host(BREVANDEL_SO,
                               "--print ex_impressao_guia_transito_plumettebeef --request " + pedido + " --text " +
                                   dir_ + "/p.txt --pdf " + dir_ + "/p.pdf --printer formularios",
                               &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("Erro #"), std::string::npos) << out;
  const auto preview = SplitPages(Slurp(dir_ + "/p.txt"));
  ASSERT_EQ(preview.size(), 2u);
  for (const auto& p : preview) ASSERT_GE(p.size(), 39u);
  const auto& p1 = preview[0];
  const auto& p2 = preview[1];
  // Invoice 41001: the loin, then the ribs in their two cuts, no fill line.
  EXPECT_EQ(p1[11].substr(4, 24), "PICANHA BOVINA RESFRIADA");
  EXPECT_EQ(p1[12].substr(4, 27), "COSTELA BOVINA CONGELADA - ");
  EXPECT_EQ(p1[13].substr(4, 27), "COSTELA BOVINA CONGELADA - ");
  // Invoice 41001 ends with its rows: the fill line and the memo come after the last row of the
  // whole document, on the second page.
  EXPECT_EQ(p1[14], "");
  EXPECT_EQ(Coluna(p1[26], "41001"), 18) << p1[26];
  EXPECT_NE(p1[26].find("1.340,650"), std::string::npos) << p1[26];
  EXPECT_EQ(Coluna(p1[30], "CARIMBO OFICIAL"), 28) << p1[30];
  EXPECT_EQ(Coluna(p1[38], Ano()), 128) << p1[38];
  // Invoice 41002 from line 12 with its own totals, the fill line and the memo.
  EXPECT_EQ(p2[11].substr(4, 24), "PICANHA BOVINA RESFRIADA");
  // The fill line spans columns 5 to 78, and its exact length shows that nothing else stands on
  // the line.
  EXPECT_EQ(p2[12], "    " + std::string(74, '*'));
  const std::string memo = "CARGA LACRADA X X X";
  // In the preview each character takes one cell, so the memo follows "OBS:" without a blank.
  EXPECT_EQ(p2[13].substr(4, 4 + memo.size()), "OBS:" + memo);
  EXPECT_EQ(Coluna(p2[26], "41002"), 18) << p2[26];
  EXPECT_NE(p2[26].find("640,800"), std::string::npos) << p2[26];
  EXPECT_NE(p2[30].find("DIVERSOS"), std::string::npos) << p2[30];
  EXPECT_NE(p2[36].find("03"), std::string::npos) << p2[36];
  EXPECT_EQ(Coluna(p2[38], Ano()), 128) << p2[38];
  // The unchosen order's invoice is on no page.
  EXPECT_EQ(Slurp(dir_ + "/p.txt").find("41003"), std::string::npos);

  // The memo's pieces print at 10 characters an inch from column 9, right
  // after "OBS:" at 17: on paper and in the PDF a gap parts the two.
  auto palavras = Words(preview);
  for (auto& pagina : palavras)
    for (size_t w = 0; w < pagina.size(); ++w)
      if (pagina[w].rfind("OBS:", 0) == 0 && pagina[w].size() > 4) {
        pagina.insert(pagina.begin() + static_cast<long>(w) + 1, pagina[w].substr(4));
        pagina[w] = "OBS:";
      }
  int pdf_status = -1;
  const std::string pdf = RunShell("pdftotext -layout " + dir_ + "/p.pdf -", &pdf_status);
  ASSERT_EQ(pdf_status, 0) << pdf;
  EXPECT_EQ(Words(SplitPages(pdf)), palavras);

  ASSERT_EQ(Jobs(), 1u);
  const report::testing::EscPDocument printed =
      report::testing::ReadEscP(cups_.Printed("formularios"), report::Pitch::Cpi17);
  // The raw job is compared by words too, not by lines, because the wider memo characters put its
  // columns out of step with the preview.
  EXPECT_EQ(Words(PrintedPages(printed)), palavras);
  // Key 0 is committed with the print job and holds the two chosen orders, without 9703. The same
  // run leaves no stamps, so an empty list here is no sign of a rollback.
  EXPECT_EQ(Chave0(), "9701,9702");
  EXPECT_EQ(Carimbos(), "");
}

}  // namespace

