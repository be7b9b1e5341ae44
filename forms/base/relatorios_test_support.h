// Shared set-up of the report windows' tests: a window-layer test with a
// scratch folder, in-memory datasets filled from tables, a print spooler
// that keeps what it was sent, and readers of the files the exports write.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/mem_dataset.h"
#include "platform/report/printer.h"
#include "platform/report/report_test_util.h"
#include "platform/report/testing/lsan_suppressions.h"
#include "platform/report/testing/xlsx_reader.h"
#include "platform/rtl/variant.h"
#include "platform/ui/ui_test_support.h"

namespace relatorios::testing {

struct Campo {
  const char* nome;
  data::FieldType tipo;
  int tamanho = 0;
};

// Defines the fields, opens the dataset and appends the rows, ending on the first.
inline void Carrega(data::MemDataSet& ds, const std::vector<Campo>& campos,
                    const std::vector<std::vector<rtl::Variant>>& linhas) {
  for (const Campo& c : campos) ds.AddField(c.nome, c.tipo, c.tamanho);
  ds.CreateDataSet();
  for (const auto& linha : linhas) {
    ds.Append();
    for (size_t i = 0; i < linha.size(); ++i) ds.Fields(static_cast<int>(i)).SetValue(linha[i]);
    ds.Post();
  }
  ds.First();
}

// Keeps every job: the PDF's text (the file goes once Submit returns).
class SpoolerDeTeste : public report::PrintSpooler {
 public:
  struct Trabalho {
    std::string impressora, titulo, texto;
    int copias;
    int paginas;
  };
  int Submit(const std::string& printer, const std::string& file, const std::string& title, int copies) override {
    trabalhos.push_back({printer, title, report::testing::RunTool("pdftotext -layout '" + file + "' -"), copies,
                         report::testing::PdfPageCount(file)});
    return static_cast<int>(trabalhos.size());
  }
  std::vector<Trabalho> trabalhos;
};

inline std::string TextoDoPdf(const std::string& pdf) {
  return report::testing::RunTool("pdftotext -layout '" + pdf + "' -");
}

inline std::string LeArquivo(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One expected cell of a written spreadsheet: its reference ("A1"), the
// sheet's type letter ("s" for text, "" for a number) and its value.
struct Celula {
  const char* ref;
  const char* tipo;
  const char* valor;
};

// Reads the spreadsheet back and checks the cells given, and that the cells
// named in `ausentes` were not written.
inline void ConfereCelulas(const std::string& xlsx, const std::vector<Celula>& tabela,
                           const std::vector<const char*>& ausentes) {
  auto cells = report::testing::ReadXlsxSheet(xlsx);
  for (const Celula& c : tabela) {
    SCOPED_TRACE(c.ref);
    ASSERT_TRUE(cells.count(c.ref));
    EXPECT_EQ(cells[c.ref].type, c.tipo);
    EXPECT_EQ(cells[c.ref].value, c.valor);
  }
  for (const char* ref : ausentes) EXPECT_FALSE(cells.count(ref)) << ref << " was written";
}

class RelatorioTest : public ui::testing::UiTest {
 protected:
  report::testing::ScratchDir pasta;
};

}  // namespace relatorios::testing
