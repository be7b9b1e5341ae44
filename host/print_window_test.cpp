/*
 * Checks the in-memory parts of the stand-alone window, the reader that fills that window from a
 * request file, and the table of print entries. The memo, query and window tests call the classes
 * directly. The request tests write an ini text to a temporary directory, have it read into a
 * window and then look at the window's edits, memo, products and report component. The entry tests
 * look rows up by name and compare their page size with the least a layout needs, so a larger page
 * passes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/print_entries.h"
#include "host/print_request_file.h"
#include "host/print_window.h"

namespace {

// Goes through Lines() because WrappedMemo keeps Count and Get private. Comparing the whole vector
// catches a wrong line count as well as a wrong line.
std::vector<std::string> Lines(host::Memo& m) {
  std::vector<std::string> out;
  for (int i = 0; i < m.Lines().Count(); ++i) out.push_back(m.Lines().Get(i));
  return out;
}

// The width is inclusive and counts characters. "aaa bbb" is exactly 7 and stays whole at width 7;
// at width 8 the next word would make 11, so the line ends there and the space at the break is
// dropped. A word cut at the width leaves its rest on a line of its own: "aaaa bbb" at 3 gives
// "aaa", then "a", since "a bbb" would take 5. "ação é" fits width 6 although it takes 9 bytes in
// UTF-8. Empty text has no lines at all, not one empty line.
TEST(WrappedMemo, BreaksAtHardBreaksThenBeforeTheWordThatPassesTheWidth) {
  struct Row {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } rows[] = {
      {"", 72, {}},
      {"abc", 72, {"abc"}},
      {"um\r\ndois\n\ntres", 72, {"um", "dois", "", "tres"}},
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 8, {"aaa bbb", "ccc"}},
      {"aaaa bbb", 3, {"aaa", "a", "bbb"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"ação é boa", 6, {"ação é", "boa"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text + " / " + std::to_string(r.width));
    host::WrappedMemo m(r.width);
    m.SetText(r.text.c_str());
    EXPECT_EQ(Lines(m), r.lines);
    // Wrapping must leave the text as it was set: soft breaks show up in the lines alone, and a
    // bare line feed is not turned into CR LF.
    EXPECT_EQ(std::string(m.Text()), r.text);
  }
  host::WrappedMemo m;
  m.SetText(std::string(100, 'x').c_str());
  EXPECT_EQ(Lines(m), (std::vector<std::string>{std::string(72, 'x'), std::string(28, 'x')}));
  EXPECT_THROW(m.Lines().Get(2), std::out_of_range);
}

TEST(RowsQuery, FieldsInAnyCaseEofAndBookmarks) {
  host::RowsQuery q({"DESCRICAO", "PESO"}, {{rtl::Variant("A"), rtl::Variant(1.5)},
                                           {rtl::Variant("B"), rtl::Variant()}});
  EXPECT_FALSE(q.Eof());
  EXPECT_STREQ(q.FieldByName("descricao").AsString(), "A");
  EXPECT_DOUBLE_EQ(q.FieldByName("Peso").AsFloat(), 1.5);
  // The bookmark is the row's index, 0 here. Going back to it later also ends the Eof state.
  const int64_t marca = q.GetBookmark();
  q.Next();
  EXPECT_TRUE(q.FieldByName("PESO").IsNull());
  EXPECT_DOUBLE_EQ(q.FieldByName("PESO").AsFloat(), 0);
  q.Next();
  EXPECT_TRUE(q.Eof());
  // Past the end the last row stays current.
  EXPECT_STREQ(q.FieldByName("DESCRICAO").AsString(), "B");
  q.GotoBookmark(marca);
  EXPECT_FALSE(q.Eof());
  EXPECT_STREQ(q.FieldByName("DESCRICAO").AsString(), "A");
  EXPECT_THROW(q.FieldByName("NADA"), std::runtime_error);
  EXPECT_THROW(q.SetSQLText("SELECT 1 FROM DUAL"), std::runtime_error);  // open
  q.Close();
  EXPECT_TRUE(q.Eof());
  EXPECT_THROW(q.GotoBookmark(marca), std::runtime_error);
  q.SetSQLText("SELECT 1 FROM DUAL");
  EXPECT_STREQ(q.SQLText(), "SELECT 1 FROM DUAL");
  // A query without rows is at Eof from the start, and even a column it does have cannot be read,
  // since there is no current row.
  host::RowsQuery vazia({"A"}, {});
  EXPECT_TRUE(vazia.Eof());
  EXPECT_THROW(vazia.FieldByName("A"), std::runtime_error);
}

class RequestFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("morvo_request_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& text) {
    const std::string path = (dir_ / "pedido.ini").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // reader finds the full text. Each call overwrites the same file.
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir_;
  host::StandAloneWindow w_{[](const std::string&) {}};
};

TEST_F(RequestFileTest, FillsEditsMemoProductsAndSetUp) {
  ReadStandAloneRequest(Write("[Window]\nEdit2=CONSIGNATARIO\nedit3=\"  PLACA: X \"\nMemo1.2=segunda\n"
                              "Memo1.1=primeira linha longa\nMemo1.Width=10\n"
                              "[Product 1]\nDESCRICAO=CARNE\nPESO=1234,5\nVOLUME=3\nNATUREZA=CX\n"
                              "[Product 2]\nDESCRICAO=OSSO\nPESO=-0.25\n"
                              "[RDprint1]\nTamanhoQteColunas=155\n"),
                        w_);
  EXPECT_STREQ(w_.Edit2().Text(), "CONSIGNATARIO");
  EXPECT_STREQ(w_.Edit3().Text(), "  PLACA: X ");
  EXPECT_STREQ(w_.Edit7().Text(), "03");  // the default stays
  EXPECT_STREQ(w_.Memo1().Text(), "primeira linha longa\r\nsegunda");
  // At width 10 "primeira" (8) has no room for "linha", and "linha longa" would be 11, so the
  // first hard line gives three lines.
  EXPECT_EQ(Lines(w_.Memo1()), (std::vector<std::string>{"primeira", "linha", "longa", "segunda"}));
  host::Query& q = w_.Q_Certificado_Avulsa();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_DOUBLE_EQ(q.FieldByName("PESO").AsFloat(), 1234.5);
  q.Next();
  EXPECT_STREQ(q.FieldByName("DESCRICAO").AsString(), "OSSO");
  EXPECT_DOUBLE_EQ(q.FieldByName("PESO").AsFloat(), -0.25);
  EXPECT_DOUBLE_EQ(q.FieldByName("VOLUME").AsFloat(), 0);
  EXPECT_EQ(w_.RDprint1Component().ColumnsPerLine(), 155);
  EXPECT_EQ(w_.RDprint1Component().LinesPerPage(), 44);
}

// The second case shows that nothing is applied early: its Edit2 is valid and comes first, yet it
// must not reach the window when the product after it is refused.
TEST_F(RequestFileTest, RefusalsNameWhatIsWrongAndChangeNothing) {
  struct Row {
    std::string text, message;
  } rows[] = {
      {"[Window]\nEdit1=x\n", "[Window] Edit1: the window has no edit or memo of that name"},
      {"[Window]\nEdit2=ok\n[Product 1]\nPESO=12kg\n", "[Product 1] PESO: \"12kg\" is not a number"},
      {"[Product 1]\nVOLUME=1.234,5\n", "[Product 1] VOLUME: \"1.234,5\" is not a number"},
      {"[Product 1]\nPRECO=1\n", "[Product 1] PRECO: a product line has"},
      {"[Window]\nMemo1.Width=0\n", "[Window] Memo1.Width: \"0\" is not a width"},
      {"[Window]\nMemo1.1=a\nMemo1.3=b\n", "Memo1.2 is missing"},
      {"[Window]\nMemo1.x=a\n", "[Window] Memo1.x: a line of Memo1 is numbered from 1"},
      {"[Janela]\nEdit2=x\n", "[Janela]: unknown section"},
      {"[RDprint1]\nTamanhoQteLinhas=muitas\n", "[RDprint1] TamanhoQteLinhas: "},
      {"[RDprint2]\nTamanhoQteLinhas=50\n", "[RDprint2]: unknown section"},
  };
  // One window serves all the cases, so a change that a refused file left behind would also show
  // in the cases after it.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    try {
      ReadStandAloneRequest(Write(r.text), w_);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("pedido.ini"), std::string::npos) << e.what();
    }
    EXPECT_STREQ(w_.Edit2().Text(), "");
    EXPECT_EQ(w_.Q_Certificado_Avulsa().RecordCount(), 0);
    EXPECT_EQ(w_.RDprint1Component().LinesPerPage(), 44);
  }
  EXPECT_THROW(ReadStandAloneRequest((dir_ / "nenhum.ini").string(), w_), std::runtime_error);
  // Opening a directory for reading can succeed on Linux and fail only at the first read, so this
  // is a different case from a file that is not there.
  EXPECT_THROW(ReadStandAloneRequest(dir_.string(), w_), std::runtime_error);
}

TEST(PrintEntries, TheStandAloneRowsOpenThroughRDprint1) {
  for (const char* name : {"ex_impressao_certificado_sanitario_avulso_plumette",
                           "ex_impressao_guia_transito_avulso_plumette"}) {
    SCOPED_TRACE(name);
    const host::PrintEntry* e = host::FindPrintEntry(name);
    // An ASSERT, because the next lines dereference e. When it fails it leaves the whole test, so
    // the names after it are not tried.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->window, host::PrintWindowKind::CertificadoAvulsa);
    EXPECT_STREQ(e->component, "RDprint1");
  }
  EXPECT_EQ(host::FindPrintEntry("ex_impressao_certificado_sanitario_nenhum"), nullptr);
  // The lookup is case-sensitive, unlike the field names of RowsQuery: the same name in lower case
  // is found above.
  EXPECT_EQ(host::FindPrintEntry("EX_IMPRESSAO_GUIA_TRANSITO_AVULSO_PLUMETTE"), nullptr);
}

TEST(PrintEntries, TheFullPageGuidesRows) {
  struct Row {
    const char* name;
    int lines, columns;  // at least
  };
  // The Gelvado guides' year takes columns 150 to 153 of line 51; Tressalo
  // sets its own page and opens on the window's.
  const Row rows[] = {
      {"ex_impressao_guia_transito_gelvado", 51, 153},
      {"ex_impressao_guia_transito_gelvado_rasquel", 51, 153},
      {"ex_ImpressaoGuiaTransitoGelvadoPellor", 51, 153},
      {"ex_impressao_guia_transito_tressalo", 44, 136},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const host::PrintEntry* e = host::FindPrintEntry(r.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->window, host::PrintWindowKind::Certificado);
    EXPECT_STREQ(e->component, "RDprint1");
    EXPECT_GE(e->lines_per_page, r.lines);
    EXPECT_GE(e->columns_per_line, r.columns);
  }
}

TEST(PrintEntries, TheFullPageRowsOpenOnAPageThatHoldsLine50AndColumn153) {
  for (const char* name : {"ex_impressao_certificado_sanitario_gelvado", "ex_ImpressaoCertificadoSanitarioGelvadoPellor"}) {
    SCOPED_TRACE(name);
    const host::PrintEntry* e = host::FindPrintEntry(name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->window, host::PrintWindowKind::Certificado);
    EXPECT_STREQ(e->component, "RDprint1");
    EXPECT_GE(e->lines_per_page, 50);
    EXPECT_GE(e->columns_per_line, 153);
  }
}

// Each full-page and compact row's page holds the lowest line and the first
// column of the widest item its layout prints (Ombrela sets up its own page):
// Brascio's year at 152, Yarrick's "FINALIZADO   " at K + 140 and its
// block's year at D + 150, the Pellor guide's year at D + 143 and its two
// digits (K and D 0).
TEST(PrintEntries, TheFormRowsOpenOnAPageThatHoldsTheirPositions) {
  // Ombrela's 1 and 1 are met by every page of at least one line and one column, so for that row
  // the test really checks the window and the component. The Pellor guide's 144 is the second
  // digit of a year that starts at 143.
  struct Row {
    const char* name;
    int line, column;
  };
  const Row rows[] = {
      {"ex_impressao_certificado_sanitario_gelvado_rasquel", 47, 153},
      {"ex_impressao_certificado_sanitario_gelvado_oxvale", 53, 151},
      {"ex_impressao_certificado_sanitario_velindra", 49, 157},
      {"ex_impressao_certificado_sanitario_ombrela", 1, 1},
      {"ex_impressao_certificado_sanitario_daplio", 35, 136},
      {"ex_impressao_certificado_sanitario_brascio", 51, 152},
      {"ex_impressao_certificado_sanitario_yarrick", 34, 150},
      {"ex_impressao_certificado_sanitario_zentrobeef", 33, 136},
      {"ex_impressao_certificado_sanitario_quassel_alimentos", 34, 136},
      {"ex_ImpressaoGuiaTransitoCalvesi", 36, 136},
      {"ex_impressao_guia_transito_yarrick", 36, 136},
      {"ex_impressao_guia_transito_pellor", 40, 144},
      {"ex_impressao_guia_transito_calvesi_demerin", 36, 120},
      {"ex_impressao_guia_transito_brascio", 51, 156},
      {"ex_impressao_guia_transito_zentrobeef", 49, 136},
      {"ex_impressao_guia_transito_quassel_alimentos", 33, 137},
      {"ex_ImpressaoGuiaTransitoDaplio", 36, 137},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const host::PrintEntry* e = host::FindPrintEntry(r.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->window, host::PrintWindowKind::Certificado);
    EXPECT_STREQ(e->component, "RDprint1");
    EXPECT_GE(e->lines_per_page, r.line);
    EXPECT_GE(e->columns_per_line, r.column);
  }
}

TEST(PrintEntries, TheMediumGuideRowsOpenRDprint2OnAPageThatHoldsColumn133) {
  struct Row {
    const char* name;
    int lines;
  };
  // The lines needed differ, 68 for durmela and 40 for the others, while the column is the same
  // for all four and stays out of the table.
  for (const Row& r : {Row{"ex_impressao_guia_transito_tranzo", 40}, Row{"ex_impressao_guia_transito_tranzo_para", 40},
                       Row{"ex_impressao_guia_transito_helvanto", 40}, Row{"ex_impressao_guia_transito_durmela", 68}}) {
    SCOPED_TRACE(r.name);
    const host::PrintEntry* e = host::FindPrintEntry(r.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->window, host::PrintWindowKind::Certificado);
    EXPECT_STREQ(e->component, "RDprint2");
    EXPECT_GE(e->lines_per_page, r.lines);
    EXPECT_GE(e->columns_per_line, 133);
  }
}

// Kestrova's frame down to line 39, both Kestrova guides' years at column 128.
TEST(PrintEntries, TheKestrovaGuideRowsOpenRDprint2OnAPageThatHoldsColumn131) {
  for (const char* name : {"ex_impressao_guia_transito_kestrova", "ex_impressao_guia_transito_kestrovanorte"}) {
    SCOPED_TRACE(name);
    const host::PrintEntry* e = host::FindPrintEntry(name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->window, host::PrintWindowKind::Certificado);
    EXPECT_STREQ(e->component, "RDprint2");
    EXPECT_GE(e->lines_per_page, 39);
    // Four characters that start at column 128 end at 131.
    EXPECT_GE(e->columns_per_line, 131);
  }
}

// RequestFileTest relies on two of these defaults, the "03" of Edit7 and the 44 lines, so changing
// them means changing those tests as well.
TEST(StandAloneWindow, DefaultsOfTheWindow) {
  host::StandAloneWindow w([](const std::string&) {});
  EXPECT_STREQ(w.Edit3().Text(), "PLACA: ");
  EXPECT_STREQ(w.Edit5().Text(), "00:00:00");
  EXPECT_STREQ(w.Edit7().Text(), "03");
  EXPECT_STREQ(w.Edit9().Text(), "1");
  EXPECT_STREQ(w.Edit10().Text(), "0");
  EXPECT_STREQ(w.Edit11().Text(), "GRAUS");
  const report::TextReportComponent& c = w.RDprint1Component();
  EXPECT_EQ(c.LinesPerPage(), 44);
  EXPECT_EQ(c.ColumnsPerLine(), 136);
  EXPECT_EQ(c.DefaultPitch(), report::Pitch::Cpi17);
  EXPECT_EQ(c.Accentuation(), report::Accents::SemAcento);
  EXPECT_EQ(c.Port(), "LPT1");
  EXPECT_EQ(w.Memo1().Width(), 72);
}

}  // namespace
