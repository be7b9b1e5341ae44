// The full-page transit guides on the real server: the pages of a run over a
// table of cases for the three Gelvado guides, their frames, Tressalo's own
// page, the observation that finds no reserved line, stamping and the empty
// order.
#include "printing/guides/U_GuiaTransitoPaginaInteira.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "printing/certificates/U_CertificadoGelvado.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_servidor_test.h"

namespace {

using printing_testing::JanelaCertificadoFake;
using printing_testing::RelatorioGravado;
using Rotina = void (*)(TF_CertificadoInspecao*&);

// A negative count gives an empty string; cast straight to size_t it would become a huge length.
std::string Rep(int n, char c) { return std::string(static_cast<size_t>(std::max(n, 0)), c); }

// One guide in one layout: where its body and the frame items tests read
// stand.
struct Forma {
  const char* nome;
  Rotina rotina;
  int pedido;          // 501 edible, 502 inedible
  int f, n;            // first item line, item lines
  int coluna_corpo;    // description, fill and observation lines
  int largura;         // observation and fill width
  // The line of the page totals, then the columns of weight and quantity on it.
  int totais, peso, quantidade;
  // Pairs of line (_l) and column (_c), one for each frame item the tests look up.
  int consignatario_l, consignatario_c, destino_l, destino_c, graus_l, graus_c, vias_l, vias_c, hora_l, hora_c,
      veiculo_l, veiculo_c, ano_l, ano_c;
  const char* placas;  // the column of the vehicle item
  // Both ends are inclusive, unlike the item area, which ends before f + n.
  int primeira_moldura, ultima_moldura;
};

const Forma kGelvadoComestivel{"Gelvado edible", ImprimeGuiaTransitoGelvado, 501, 17, 18, 8, 120, 36, 80, 103,
                               40, 107, 44, 107, 36, 122, 49, 104, 47, 49, 44, 37, 51, 150, "PLACAS", 36, 51};
const Forma kGelvadoNaoComestivel{"Gelvado inedible", ImprimeGuiaTransitoGelvado, 502, 17, 17, 8, 120, 35, 80, 103,
                                  39, 107, 44, 107, 35, 122, 48, 104, 46, 49, 44, 36, 50, 150, "PLACAS", 35, 50};
// The two Rasquel forms differ in the order and in the vehicle's column, 34 against 37. Their
// plates come from PLACA_VEICULO instead of PLACAS.
const Forma kRasquelComestivel{"Gelvado-Rasquel edible", ImprimeGuiaTransitoGelvadoRasquel, 501, 17, 12, 8, 120, 29,
                               85, 106, 35, 107, 39, 107, 29, 132, 43, 85, 41, 49, 39, 34, 47, 150, "PLACA_VEICULO",
                               29, 47};
const Forma kRasquelNaoComestivel{"Gelvado-Rasquel inedible", ImprimeGuiaTransitoGelvadoRasquel, 502, 17, 12, 8, 120,
                                  29, 85, 106, 35, 107, 39, 107, 29, 132, 43, 85, 41, 49, 39, 37, 47, 150,
                                  "PLACA_VEICULO", 29, 47};
// Pellor's items start one line higher than the other guides', on 16, and end on 33; its frame
// starts on 35. Both Pellor forms hold the same positions and differ only in the order they print.
const Forma kPellorComestivel{"Gelvado-Pellor edible", ImprimeGuiaTransitoGelvadoPellor, 501, 16, 18, 8, 120, 35, 80,
                              103, 39, 106, 43, 106, 35, 122, 47, 99, 45, 49, 43, 36, 50, 150, "PLACAS", 35, 50};
const Forma kPellorNaoComestivel{"Gelvado-Pellor inedible", ImprimeGuiaTransitoGelvadoPellor, 502, 16, 18, 8, 120,
                                 35, 80, 103, 39, 106, 43, 106, 35, 122, 47, 99, 45, 49, 43, 36, 50, 150, "PLACAS",
                                 35, 50};
// The order is the edible one; the page test copies this form and changes the order to cover
// inedible goods too.
const Forma kTressalo{"Tressalo", ImprimeGuiaTransitoTressalo, 501, 17, 14, 1, 131, 33, 68, 86,
                      38, 83, 42, 83, 33, 115, 46, 81, 44, 42, 42, 25, 49, 123, "PLACAS", 33, 49};

// The six Gelvado forms that the table tests loop over. Tressalo stays out because its width,
// columns and page set-up differ, and has tests of its own.
const Forma* const kGelvados[] = {&kGelvadoComestivel, &kGelvadoNaoComestivel, &kRasquelComestivel,
                                  &kRasquelNaoComestivel, &kPellorComestivel, &kPellorNaoComestivel};

// Each test calls Novo for a fresh window, adds report rows, changes the window's fields if
// needed, runs a guide with Imprime and then reads the recorded prints from j.rd1. The orders
// behind the rows live in the database, so Novo does not reset them or any stamps left on the
// batches.
class GuiaPaginaInteira : public printing_testing::CertificadoServidorTest {
 protected:
  // The base set-up comes first, as the orders are written through it. Order 501 holds edible
  // goods and 502 inedible ones, so the order number in a row decides which layout a guide picks.
  void SetUp() override {
    CertificadoServidorTest::SetUp();
    Pedido(501, 1001, {kComestivel});
    Pedido(502, 1002, {kNaoComestivel});
  }

  // Replaces the whole window, so rows, typed fields and recorded prints of an earlier case are
  // gone. 51 lines is the last frame line of the tallest form.
  void Novo() {
    j = JanelaCertificadoFake();
    j.rd1.linhas = 51;
  }

  // `n` rows of the form's order; the first row's observation `primeira`,
  // the last's `ultima` (one row: `primeira`).
  void Linhas(const Forma& f, int n, const std::string& primeira, const std::string& ultima) {
    // Rows between the first and the last get an empty observation. With n = 1 the first branch
    // wins and `ultima` is ignored.
    for (int i = 1; i <= n; ++i) {
      const std::string obs = i == 1 ? primeira : (i == n ? ultima : "");
      Linha(f.pedido, f.pedido == 501 ? kComestivel : kNaoComestivel, "PRODUTO " + std::to_string(i), obs,
            "NF" + std::to_string(i));
      // Set to a value of its own, such as "VEIC1", so that a guide reading the wrong plate column
      // prints a different text and fails.
      j.relatorio.linhas.back()["PLACA_VEICULO"] = "VEIC" + std::to_string(i);
    }
    // The cursor goes back to the first row, since the guides take their header values and the
    // batches to stamp from there.
    j.relatorio.First();
  }

  // Each item line of a page: P product, x fill, o observation, e an empty
  // observation line, . nothing, ! several.
  static std::string Corpo(const RelatorioGravado& r, const Forma& f, int pagina) {
    // Builds one letter per item line, so a page of 18 lines with 3 products and 15 fill lines
    // reads as three P and fifteen x. The check for several prints comes before any look at the
    // text, so an overprinted line is reported as such whatever it holds.
    std::string out;
    for (int l = f.f; l < f.f + f.n; ++l) {
      const auto em = r.Em(pagina, l, f.coluna_corpo);
      if (em.empty()) {
        out += '.';
      } else if (em.size() > 1) {
        out += '!';
      } else if (em[0].texto.rfind("PRODUTO", 0) == 0) {
        out += 'P';
      } else if (em[0].texto == Rep(f.largura, 'x')) {
        // Only a fill of the full width counts as x; a shorter run of x would read as an
        // observation and fail the comparison.
        out += 'x';
      } else {
        out += em[0].texto.empty() ? 'e' : 'o';
      }
    }
    return out;
  }

  // Nothing prints outside the item area and the frame lines, nor in the
  // item area past the body column's lines.
  static void ExpectNadaForaDoLugar(const RelatorioGravado& r, const Forma& f) {
    for (const auto& i : r.impressoes) {
      const bool corpo = i.linha >= f.f && i.linha < f.f + f.n;
      const bool moldura = i.linha >= f.primeira_moldura && i.linha <= f.ultima_moldura;
      EXPECT_TRUE(corpo || moldura) << "page " << i.pagina << " line " << i.linha << ": " << i.texto;
    }
  }

  // The characters `c` of the observation lines.
  static size_t Conta(const RelatorioGravado& r, const Forma& f, char c) {
    // Counts over all pages. Product names are upper case and fill lines are made of x, so
    // counting a or z finds only observation text.
    size_t n = 0;
    for (const auto& i : r.impressoes)
      if (i.coluna == f.coluna_corpo && i.linha >= f.f && i.linha < f.f + f.n)
        n += static_cast<size_t>(std::count(i.texto.begin(), i.texto.end(), c));
    return n;
  }

  void Imprime(Rotina rotina) { CertificadoServidorTest::Imprime(rotina); }
};

// Expected pages are written in terms of the item lines n, so one table serves forms with 18, 17
// and 12 lines. An observation is reserved at the foot of the page, one line per 120 characters,
// and x lines fill the gap between the rows and it.
TEST_F(GuiaPaginaInteira, PagesOfTheGelvadoGuidesByRowsAndObservations) {
  struct Caso {
    const char* nome;
    std::function<int(int)> linhas;  // of the item lines N
    int primeira, ultima;           // observation lengths of the first and the last row
    // The expected body of each page, in the letters that Corpo returns.
    std::function<std::vector<std::string>(int)> paginas;
  };
  const Caso casos[] = {
      {"no observation: x lines to the last item line", [](int) { return 3; }, 0, 0,
       [](int n) { return std::vector<std::string>{Rep(3, 'P') + Rep(n - 3, 'x')}; }},
      {"N rows, no observation", [](int n) { return n; }, 0, 0,
       [](int n) { return std::vector<std::string>{Rep(n, 'P')}; }},
      {"120 characters take one line", [](int) { return 1; }, 120, 120,
       [](int n) { return std::vector<std::string>{"P" + Rep(n - 2, 'x') + "o"}; }},
      {"121 characters take two", [](int) { return 1; }, 121, 121,
       [](int n) { return std::vector<std::string>{"P" + Rep(n - 3, 'x') + "oo"}; }},
      {"N - reserve rows: the observation once, under the rows", [](int n) { return n - 2; }, 121, 121,
       [](int n) { return std::vector<std::string>{Rep(n - 2, 'P') + "oo"}; }},
      {"one row more", [](int n) { return n - 1; }, 121, 121,
       [](int n) {
         // With n = 18 there are 17 rows: 16 go above the first row's two observation lines, and
         // the seventeenth opens page 2 with 15 fill lines and the last row's observation.
         return std::vector<std::string>{Rep(n - 2, 'P') + "oo", "P" + Rep(n - 3, 'x') + "oo"};
       }},
      {"the last page overflows onto a page of fill lines", [](int n) { return 2 * n - 2; }, 121, 121,
       [](int n) {
         // With n = 18 there are 34 rows: page 1 takes 16 and the other 18 fill page 2 to its last
         // line. The last row's observation no longer fits, so it gets a third page with 16 fill
         // lines and no product.
         return std::vector<std::string>{Rep(n - 2, 'P') + "oo", Rep(n, 'P'), Rep(n - 2, 'x') + "oo"};
       }},
  };
  for (const Forma* f : kGelvados) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(f->nome) + ": " + c.nome);
      Novo();
      Linhas(*f, c.linhas(f->n), Rep(c.primeira, 'a'), Rep(c.ultima, 'z'));
      Imprime(f->rotina);
      const std::vector<std::string> paginas = c.paginas(f->n);
      // A fatal check, since the loop below reads each expected page and would only report
      // follow-on failures if the page count were wrong.
      ASSERT_EQ(j.rd1.pagina, static_cast<int>(paginas.size()));
      ExpectNadaForaDoLugar(j.rd1, *f);
      for (size_t p = 0; p < paginas.size(); ++p) {
        const int pagina = static_cast<int>(p) + 1;
        SCOPED_TRACE(pagina);
        EXPECT_EQ(Corpo(j.rd1, *f, pagina), paginas[p]);
        // Totals cover the page's own rows and are not carried over: 16 rows of 100.5 give 1608,
        // and a page of fill lines shows totals for zero products.
        const int produtos = static_cast<int>(std::count(paginas[p].begin(), paginas[p].end(), 'P'));
        EXPECT_EQ(j.rd1.Texto(pagina, f->totais, f->quantidade), FormataQuantidade(produtos, 10));
        EXPECT_EQ(j.rd1.Texto(pagina, f->totais, f->peso), FormataPeso(100.5 * produtos, 15));
        EXPECT_EQ(j.rd1.Texto(pagina, f->ano_l, f->ano_c), "2024");
      }
    }
  }
}

TEST_F(GuiaPaginaInteira, TheEdibleGelvadoWithAReserveOfTwoTakesSixteenRows) {
  Novo();
  Linhas(kGelvadoComestivel, 16, Rep(121, 'a'), "");
  Imprime(ImprimeGuiaTransitoGelvado);
  EXPECT_EQ(j.rd1.pagina, 1);
  EXPECT_EQ(j.rd1.Texto(1, 32, 8), "PRODUTO 16");
  EXPECT_EQ(j.rd1.Texto(1, 33, 8), Rep(120, 'a'));
  EXPECT_EQ(j.rd1.Texto(1, 34, 8), "a");
}

// The carriage return and the line feed each become a blank, hence two blanks inside the memo. The
// trimmed memo and a joining blank make 15 characters, so 105 of the 130 letters complete the
// first line of 120 and 25 are left for the second.
TEST_F(GuiaPaginaInteira, ObservationLinesAreTrimmedPiecesWithLineBreaksAsBlanks) {
  for (const Forma* f : {&kGelvadoComestivel, &kRasquelNaoComestivel, &kPellorComestivel}) {
    SCOPED_TRACE(f->nome);
    Novo();
    j.memo.Define("  MEMO\r\nDO CORPO  ");
    Linhas(*f, 1, Rep(130, 'a'), "");
    Imprime(f->rotina);
    const int ultima = f->f + f->n - 1;
    EXPECT_EQ(j.rd1.Texto(1, ultima - 1, 8), "MEMO  DO CORPO " + Rep(105, 'a'));
    EXPECT_EQ(j.rd1.Texto(1, ultima, 8), Rep(25, 'a'));
  }
}

TEST_F(GuiaPaginaInteira, FrameRulesOfTheGelvadoGuides) {
  struct Caso {
    const char* nome;
    std::function<void(JanelaCertificadoFake&)> prepara;
    std::function<std::pair<int, int>(const Forma&)> onde;
    std::string texto;
  };
  using J = JanelaCertificadoFake;
  auto consignatario = [](const Forma& f) { return std::pair{f.consignatario_l, f.consignatario_c}; };
  auto destino = [](const Forma& f) { return std::pair{f.destino_l, f.destino_c}; };
  auto graus = [](const Forma& f) { return std::pair{f.graus_l, f.graus_c}; };
  auto vias = [](const Forma& f) { return std::pair{f.vias_l, f.vias_c}; };
  auto hora = [](const Forma& f) { return std::pair{f.hora_l, f.hora_c}; };
  auto veiculo = [](const Forma& f) { return std::pair{f.veiculo_l, f.veiculo_c}; };
  auto diversos = [](J& w) { w.ImprimeDiversos = w.DiversosVerificado = true; };
  const Caso casos[] = {
      {"the first row's consignee", [](J&) {}, consignatario, "Supermercados Boa Compra Ltda"},
      {"DIVERSOS consignee", diversos, consignatario, "DIVERSOS"},
      {"DIVERSOS destination", diversos, destino, "DIVERSOS"},
      {"a typed consignee beats DIVERSOS, untrimmed",
       [&](J& w) {
         // A single blank already counts as typed for the consignee and is printed as it stands,
         // so the flags set just before have no effect on it.
         diversos(w);
         w.consignatario.texto = " ";
       },
       consignatario, " "},
      {"a typed destination beats DIVERSOS",
       [&](J& w) {
         diversos(w);
         w.destino.texto = "PORTO";
       },
       destino, "PORTO"},
      {"degrees \"0\" print nothing", [](J&) {}, graus, "<none>"},
      {"degrees", [](J& w) { w.grau1.texto = "-18"; }, graus, "-18 GRAUS"},
      {"0 copies print nothing", [](J&) {}, vias, "<none>"},
      {"copies", [](J& w) { w.vias.valor = 3; }, vias, "03"},
      {"time 0 prints nothing", [](J&) {}, hora, "<none>"},
      {"sealing time", [](J& w) { w.hora_lacre.hora = 0.5; }, hora, "12:00:00"},
      {"the vehicle's plates", [](J&) {}, veiculo, ""},
  };
  for (const Forma* f : kGelvados) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(f->nome) + ": " + c.nome);
      Novo();
      Linhas(*f, 1, "", "");
      c.prepara(j);
      Imprime(f->rotina);
      const auto [linha, coluna] = c.onde(*f);
      std::string esperado = c.texto;
      // This expected text depends on the form's plate column, so the case is picked out by its
      // name and its empty text in the table is a placeholder. Renaming the case needs the same
      // change here.
      if (std::string(c.nome) == "the vehicle's plates")
        esperado = "ROD: " + j.relatorio.linhas[0][f->placas];
      EXPECT_EQ(j.rd1.Texto(1, linha, coluna), esperado);
    }
  }
}

// Tells the frame at a page break from the closing one. The setting moves the year only on the
// last page, only for edible goods and only when it is exactly 1: the row with "2" keeps column
// 150.
TEST_F(GuiaPaginaInteira, TheEdibleClosingFrameTakesTheYearAt148WhenTheFormPrintsTheData) {
  struct Caso {
    const Forma* f;
    const char* dados;
    int coluna_quebra, coluna_final;
  };
  const Caso casos[] = {
      {&kGelvadoComestivel, "1", 150, 148}, {&kGelvadoComestivel, "0", 150, 150},
      {&kGelvadoNaoComestivel, "1", 150, 150}, {&kRasquelComestivel, "1", 150, 148},
      {&kRasquelNaoComestivel, "1", 150, 150}, {&kPellorComestivel, "1", 150, 148},
      {&kPellorNaoComestivel, "1", 150, 150}, {&kPellorComestivel, "2", 150, 150},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.f->nome) + " IMPRIME_DADOS_CERTIFICADO " + c.dados);
    Novo();
    j.imprime_dados.linhas[0]["IMPRIME_DADOS_CERTIFICADO"] = c.dados;
    // One row more than the item lines gives two pages: page 1 ends with the page-break frame and
    // page 2 with the closing frame.
    Linhas(*c.f, c.f->n + 1, "", "");
    Imprime(c.f->rotina);
    ASSERT_EQ(j.rd1.pagina, 2);
    EXPECT_EQ(j.rd1.Texto(1, c.f->ano_l, c.coluna_quebra), "2024");
    EXPECT_EQ(j.rd1.Texto(2, c.f->ano_l, c.coluna_final), "2024");
    // The other of the two columns must be empty, so a year printed at both 148 and 150 is caught.
    EXPECT_EQ(j.rd1.Texto(2, c.f->ano_l, c.coluna_final == 148 ? 150 : 148), "<none>");
  }
}

// Runs each guide twice, first with no typed date and then with one from another month, so the
// second result cannot come from the clock.
TEST_F(GuiaPaginaInteira, TheGuideDateIsTheTypedOneElseToday) {
  for (const Forma* f : {&kGelvadoComestivel, &kRasquelComestivel, &kPellorComestivel}) {
    SCOPED_TRACE(f->nome);
    Novo();
    Linhas(*f, 1, "", "");
    Imprime(f->rotina);
    // The virtual clock's day, 2024-03-01, not the row's DATA_EMISSAO.
    EXPECT_EQ(j.rd1.Texto(1, f->ano_l, 101), "01");
    Novo();
    Linhas(*f, 1, "", "");
    j.data_emissao.data = 45383;  // 2024-04-01
    Imprime(f->rotina);
    // The year's line, 47 only for Rasquel, tells the forms apart here: Rasquel has the month at
    // column 117, the others at 115.
    EXPECT_EQ(j.rd1.Texto(1, f->ano_l, f->ano_l == 47 ? 117 : 115), "Abril");
  }
}

TEST_F(GuiaPaginaInteira, HeaderValuesTakeTrimmedEditsFromTheFirstRow) {
  for (const Forma* f : {&kGelvadoComestivel, &kPellorComestivel}) {
    SCOPED_TRACE(f->nome);
    Novo();
    Linhas(*f, 2, "", "");
    // The second row differs on purpose; if the header were taken from the last row, "OUTRO" would
    // be printed.
    j.relatorio.linhas[1]["CONSIGNATARIO"] = "OUTRO";
    // Blanks alone count as nothing typed for the shipper, so the row's name is printed. The
    // sender's text is not blank and keeps its outer spaces.
    j.embarcador.texto = "  ";
    j.remetente.texto = " REM ";
    Imprime(f->rotina);
    // The sender and shipper share the consignee's column.
    EXPECT_EQ(j.rd1.Texto(1, f->consignatario_l, f->consignatario_c), "Supermercados Boa Compra Ltda");
    // The sender stands two lines above the consignee, and the shipper two lines above the
    // destination: 38 and 42 on the edible Gelvado form.
    EXPECT_EQ(j.rd1.Texto(1, f->consignatario_l - 2, f->consignatario_c), " REM ");
    EXPECT_EQ(j.rd1.Texto(1, f->destino_l - 2, f->consignatario_c), "Frigorífico Morvo Ltda");
  }
}

// Text with no line reserved for it gets the lines it needs, at most the
// page's: the run ends, no frame line is written over, the last copy is whole.
TEST_F(GuiaPaginaInteira, AnObservationWithoutReservedLinesStillEnds) {
  struct Caso {
    const Forma* f;
    int linhas, primeira, ultima;
  };
  // Three rows leave room for the text on one page, while 20 rows exceed every form's item area.
  // The cases with an empty first observation bring long text only in the last row, when nothing
  // was set aside for it on the first page.
  std::vector<Caso> casos;
  for (const Forma* f : kGelvados) {
    casos.push_back({f, 3, 1000, 1000});
    casos.push_back({f, 20, 1000, 1000});
    casos.push_back({f, 3, 0, 300});
    casos.push_back({f, 20, 0, 1000});
  }
  // At 131 characters a line, 1200 characters take 10 of Tressalo's 14 lines, which leaves room
  // for the 3 rows.
  casos.push_back({&kTressalo, 3, 1200, 1200});
  casos.push_back({&kTressalo, 20, 1200, 1200});
  casos.push_back({&kTressalo, 3, 0, 300});
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.f->nome) + " " + std::to_string(c.linhas) + " rows, " + std::to_string(c.primeira) +
                 "/" + std::to_string(c.ultima));
    Novo();
    Linhas(*c.f, c.linhas, Rep(c.primeira, 'a'), Rep(c.ultima, 'z'));
    Imprime(c.f->rotina);
    ExpectNadaForaDoLugar(j.rd1, *c.f);
    // Rows ending right under the first page's observation take no second.
    const int reserva = std::min((c.primeira + c.f->largura - 1) / c.f->largura, c.f->n);
    // Holds for Rasquel with 3 rows: 1000 characters take 9 lines of 120, and 12 - 9 = 3. Its rows
    // end exactly where the first row's observation begins, so that text closes the only page and
    // the last row's is not printed.
    if (c.primeira > 0 && c.linhas == c.f->n - reserva) {
      EXPECT_EQ(Conta(j.rd1, *c.f, 'a'), static_cast<size_t>(c.primeira));
      EXPECT_EQ(Conta(j.rd1, *c.f, 'z'), 0u);
    } else {
      // The last row's text must appear complete and only once, however many pages the run takes.
      EXPECT_EQ(Conta(j.rd1, *c.f, 'z'), static_cast<size_t>(c.ultima));
    }
    if (c.linhas == 3) EXPECT_EQ(j.rd1.pagina, 1);
    for (int p = 1; p <= j.rd1.pagina; ++p) {
      SCOPED_TRACE(p);
      const std::string corpo = Corpo(j.rd1, *c.f, p);
      // A dot would be an item line left empty and an exclamation mark two prints on one line, so
      // each line must hold exactly one.
      EXPECT_EQ(corpo.find_first_of(".!"), std::string::npos) << corpo;
      // Each page needs its frame, and the year stands for it here.
      EXPECT_NE(j.rd1.Texto(p, c.f->ano_l, c.f->ano_c), "<none>");
    }
  }
}

TEST_F(GuiaPaginaInteira, TressaloPagesByRowsAndObservations) {
  struct Caso {
    int linhas, primeira, ultima;
    std::vector<std::string> paginas;
  };
  // Observations wrap at 131 characters, so 131 take one line, 132 take two and 1048 take exactly
  // eight. In the case of 20 rows, each page reserves one line: 13 rows and the text, then 7 rows,
  // 6 fill lines and the text.
  const Caso casos[] = {
      {14, 0, 0, {Rep(14, 'P')}},
      {15, 0, 0, {Rep(14, 'P'), "P" + Rep(13, 'x')}},
      {13, 1, 0, {Rep(13, 'P') + "o"}},
      {20, 1, 1, {Rep(13, 'P') + "o", Rep(7, 'P') + Rep(6, 'x') + "o"}},
      {1, 131, 131, {"P" + Rep(12, 'x') + "o"}},
      {1, 132, 132, {"P" + Rep(11, 'x') + "oo"}},
      {1, 1048, 1048, {"P" + Rep(5, 'x') + Rep(8, 'o')}},
  };
  // Both kinds of goods must give the same pages, as Tressalo has a single layout.
  for (const bool comestivel : {true, false}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::to_string(c.linhas) + " rows, " + std::to_string(c.primeira) + (comestivel ? " edible" : ""));
      Novo();
      Forma f = kTressalo;
      f.pedido = comestivel ? 501 : 502;
      Linhas(f, c.linhas, Rep(c.primeira, 'a'), Rep(c.ultima, 'z'));
      Imprime(ImprimeGuiaTransitoTressalo);
      ASSERT_EQ(j.rd1.pagina, static_cast<int>(c.paginas.size()));
      ExpectNadaForaDoLugar(j.rd1, f);
      for (size_t p = 0; p < c.paginas.size(); ++p) {
        const int pagina = static_cast<int>(p) + 1;
        SCOPED_TRACE(pagina);
        EXPECT_EQ(Corpo(j.rd1, f, pagina), c.paginas[p]);
        const int produtos = static_cast<int>(std::count(c.paginas[p].begin(), c.paginas[p].end(), 'P'));
        EXPECT_EQ(j.rd1.Texto(pagina, 33, 86), FormataQuantidade(produtos, 10));
        EXPECT_EQ(j.rd1.Texto(pagina, 33, 68), FormataPeso(100.5 * produtos, 15));
      }
      if (c.linhas == 20) EXPECT_EQ(j.rd1.Texto(2, 30, 1), "z");  // rebuilt from the last row
    }
  }
}

// Checks the complete set-up and each frame item at its literal position, so a changed table entry
// fails here by line and column.
TEST_F(GuiaPaginaInteira, TressaloSetsItsPageAndPrintsItsFrame) {
  Novo();
  Linhas(kTressalo, 2, "", "");
  j.vias.valor = 2;
  j.hora_lacre.hora = 0.5;
  j.grau1.texto = "-18";
  Imprime(ImprimeGuiaTransitoTressalo);
  EXPECT_EQ(j.rd1.linhas, 48);
  EXPECT_EQ(j.rd1.colunas, 136);
  // The maps must be equal, so setting any further page option fails as well.
  EXPECT_EQ(j.rd1.opcoes, (std::map<int32_t, int32_t>{{1, 1}, {2, 3}}));
  struct Item {
    int linha, coluna;
    std::string texto;
  };
  const Item itens[] = {
      {17, 1, "PRODUTO 1"},
      {17, 68, FormataPeso(100.5, 15)},
      {17, 86, FormataQuantidade(1, 10)},
      {17, 108, "CAIXAS"},
      {19, 1, Rep(131, 'x')},
      {33, 18, "NF2"},
      {33, 41, "0"},
      {33, 68, FormataPeso(201, 15)},
      {33, 86, FormataQuantidade(2, 10)},
      {33, 115, "-18 GRAUS"},
      {36, 22, "Chapecó - SC"},
      {36, 83, "Frigorífico Morvo Ltda"},
      {38, 22, "MORVO"},
      {38, 83, "Supermercados Boa Compra Ltda"},
      {40, 32, "SIF - 1234"},
      {40, 83, "Frigorífico Morvo Ltda"},
      {42, 25, "ROD: ABC1D23/XYZ9876"},
      {42, 83, "Curitiba - PR"},
      {44, 42, "12:00:00"},
      {44, 83, "L-77"},
      {46, 81, "02"},
      {49, 33, Rep(18, ' ') + "CHAPECÓ - SC"},
      {49, 73, "20"},
      {49, 83, "Fevereiro"},
      {49, 123, "2024"},
  };
  for (const Item& i : itens) {
    SCOPED_TRACE(std::to_string(i.linha) + "," + std::to_string(i.coluna));
    EXPECT_EQ(j.rd1.Texto(1, i.linha, i.coluna), i.texto);
  }
  for (const auto& i : j.rd1.impressoes) EXPECT_EQ(i.fonte, 64);
}

// The component must keep the 51 lines given by Novo, its own 153 columns and an empty set of
// options.
TEST_F(GuiaPaginaInteira, TheGelvadoGuidesSetNoPage) {
  for (const Forma* f : kGelvados) {
    SCOPED_TRACE(f->nome);
    Novo();
    Linhas(*f, 1, "", "");
    Imprime(f->rotina);
    EXPECT_EQ(j.rd1.linhas, 51);
    EXPECT_EQ(j.rd1.colunas, 153);
    EXPECT_TRUE(j.rd1.opcoes.empty());
  }
}

// The first document index stamps type G and the other two type C. The second row belongs to order
// 502, and its batches must stay unstamped, so exactly one stamp is expected.
TEST_F(GuiaPaginaInteira, StampsOnceTheFirstRowsBatchesUnderTheCompanysSif) {
  const Rotina rotinas[] = {ImprimeGuiaTransitoTressalo, ImprimeGuiaTransitoGelvado,
                            ImprimeGuiaTransitoGelvadoRasquel, ImprimeGuiaTransitoGelvadoPellor};
  for (Rotina rotina : rotinas) {
    for (const auto& [indice, tipo] : {std::pair{0, "G"}, std::pair{1, "C"}, std::pair{2, "C"}}) {
      SCOPED_TRACE(indice);
      // Clears the stamps of the previous run, which would otherwise still be in the table and
      // could hide a run that stamped nothing.
      Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
      Novo();
      j.documento.indice = indice;
      // The number changes with the index, so a stamp from another case cannot pass for this one.
      j.NumeroDocumento = 4711 + indice;
      Linha(501, kComestivel, "PRODUTO 1");
      Linha(502, kNaoComestivel, "PRODUTO 2");
      // Needed by Rasquel, which reads this column and fails without it; rows added directly with
      // Linha do not get it from Linhas.
      for (auto& l : j.relatorio.linhas) l["PLACA_VEICULO"] = "ABC1D23";
      Imprime(rotina);
      EXPECT_EQ(Carimbos(), std::vector<std::string>{"501111:" + std::string(tipo) + ":" + std::to_string(4711 + indice)});
    }
  }
  // Nothing committed: the host's transaction decides.
  Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
  // The guide runs inside the host's open transaction. The stamp is visible there and gone after
  // the rollback, which shows that the routine did not commit by itself.
  HostExec("BEGIN");
  Novo();
  Linha(501, kComestivel, "PRODUTO 1");
  Imprime(ImprimeGuiaTransitoGelvado);
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE tipo_documento IS NOT NULL"), "1");
  HostExec("ROLLBACK");
  EXPECT_TRUE(Carimbos().empty());
}

// The statements as the server receives them, recorded by a trigger on the
// stamped table and by a view standing for the product table.
TEST_F(GuiaPaginaInteira, PellorsStatementsReachTheServerWithTheirTags) {
  // The renamed tables are replaced by views under the old names, so the guide's own SELECTs call
  // the logging function as they read rows. An UPDATE is caught by the row trigger, which fires
  // only if a batch is really stamped. The functions run with their owner's rights, and the new
  // views need grants of their own because the old ones stay with the renamed tables.
  Exec(R"(
    CREATE TABLE public.consultas_vistas (texto text);
    GRANT ALL ON public.consultas_vistas TO PUBLIC;
    CREATE FUNCTION public.registra_consulta() RETURNS boolean LANGUAGE plpgsql VOLATILE SECURITY DEFINER AS
      $$ BEGIN INSERT INTO public.consultas_vistas VALUES (current_query()); RETURN true; END $$;
    CREATE FUNCTION public.registra_lote() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS
      $$ BEGIN PERFORM public.registra_consulta(); RETURN NEW; END $$;
    CREATE TRIGGER registra BEFORE UPDATE ON morvo_pcp.lote_entrada FOR EACH ROW
      EXECUTE FUNCTION public.registra_lote();
    ALTER TABLE morvo_ven.item_pedido_lote RENAME TO item_pedido_lote_tabela;
    CREATE VIEW morvo_ven.item_pedido_lote AS
      SELECT * FROM morvo_ven.item_pedido_lote_tabela WHERE public.registra_consulta();
    GRANT ALL ON morvo_ven.item_pedido_lote TO PUBLIC;
    ALTER TABLE morvo_ven.produto RENAME TO produto_tabela;
    CREATE VIEW morvo_ven.produto AS SELECT * FROM morvo_ven.produto_tabela WHERE public.registra_consulta();
    GRANT ALL ON morvo_ven.produto TO PUBLIC;)");
  struct Caso {
    Rotina rotina;
    bool tags;
  };
  for (const Caso& c : {Caso{ImprimeGuiaTransitoGelvadoPellor, true}, Caso{ImprimeGuiaTransitoGelvado, false}}) {
    SCOPED_TRACE(c.tags);
    // Without this the tagged statements of the first run would still be in the log when the
    // untagged guide is checked.
    Exec("DELETE FROM public.consultas_vistas");
    Novo();
    Linha(501, kComestivel, "PRODUTO 1");
    Imprime(c.rotina);
    // The view's condition can log the same statement once per row read, so repeats are dropped.
    const std::string vistas = Scalar("SELECT string_agg(DISTINCT texto, ' | ') FROM public.consultas_vistas");
    for (const char* trecho : {"SELECT /*PRG# 8273*/ DISTINCT ", "SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA",
                               "UPDATE /*PRG# 8273*/ MORVO_PCP.LOTE_ENTRADA"})
      EXPECT_EQ(vistas.find(trecho) != std::string::npos, c.tags) << trecho << " in " << vistas;
    // Proves that something was logged; with an empty log the check that tags are absent would
    // pass for no reason.
    EXPECT_NE(vistas.find("MORVO_PCP.LOTE_ENTRADA"), std::string::npos) << vistas;
  }
}

TEST_F(GuiaPaginaInteira, AnOrderWithoutInvoicedProductsShowsTheBoxAndAbortsSilently) {
  // An order with no products of its own, to be put in the first row.
  Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente) VALUES (600, 1, 1001)");
  const Rotina rotinas[] = {ImprimeGuiaTransitoTressalo, ImprimeGuiaTransitoGelvado,
                            ImprimeGuiaTransitoGelvadoRasquel, ImprimeGuiaTransitoGelvadoPellor};
  for (Rotina rotina : rotinas) {
    Novo();
    Linha(600, kComestivel, "PRODUTO 1");
    // The second row's order does have products, yet the run must still end: it does not skip
    // ahead to a usable row.
    Linha(501, kComestivel, "PRODUTO 2");
    // The expected box is announced before the run, because it opens while the guide is running;
    // Finish then checks that it was shown.
    driver->ExpectMessage(ui::MsgDlgType::Error, "Não há produtos para imprimir!");
    EXPECT_THROW(Imprime(rotina), rtl::EAbort);
    driver->Finish();
    EXPECT_TRUE(j.rd1.impressoes.empty());
    EXPECT_EQ(j.rd1.pagina, 1);
    EXPECT_TRUE(Carimbos().empty());
  }
  // Tressalo's set-up is on the component before the check.
  EXPECT_EQ(j.rd1.linhas, 51);
  // A fresh window starts at 51 lines, so the 48 found after the abort can only come from
  // Tressalo's set-up.
  Novo();
  Linha(600, kComestivel, "PRODUTO 1");
  driver->ExpectMessage(ui::MsgDlgType::Error, "Não há produtos para imprimir!");
  EXPECT_THROW(Imprime(ImprimeGuiaTransitoTressalo), rtl::EAbort);
  driver->Finish();
  EXPECT_EQ(j.rd1.linhas, 48);
}

// Rasquel needs PLACA_VEICULO for its own vehicle text, and the Gelvado guide needs
// NATUREZA_VOLUME. The error must leave the routine and not turn into a page with a blank.
TEST_F(GuiaPaginaInteira, AMissingColumnReachesTheCaller) {
  for (const auto& [rotina, coluna] : {std::pair<Rotina, const char*>{ImprimeGuiaTransitoGelvadoRasquel, "PLACA_VEICULO"},
                                       std::pair<Rotina, const char*>{ImprimeGuiaTransitoGelvado, "NATUREZA_VOLUME"}}) {
    SCOPED_TRACE(coluna);
    Novo();
    Linha(501, kComestivel, "PRODUTO 1");
    j.relatorio.linhas[0].erase(coluna);
    EXPECT_THROW(Imprime(rotina), std::exception);
  }
}

// No guide prints what a certificate of the same customer prints.
TEST_F(GuiaPaginaInteira, TheGuidesAreNotTheCertificates) {
  // Returns each print as "line,column:text" in the order printed, so two runs are equal only if
  // they print the same texts at the same places in the same order. It starts with Novo, which
  // keeps the runs apart.
  auto impressoes = [&](Rotina rotina) {
    Novo();
    // Pellor's guide and its certificate share their page but for the
    // closing year, which the form's data setting moves.
    j.imprime_dados.linhas[0]["IMPRIME_DADOS_CERTIFICADO"] = "1";
    Linha(501, kComestivel, "PRODUTO 1");
    j.relatorio.linhas[0]["PLACA_VEICULO"] = "ABC1D23";
    Imprime(rotina);
    std::vector<std::string> out;
    for (const auto& i : j.rd1.impressoes)
      out.push_back(std::to_string(i.linha) + "," + std::to_string(i.coluna) + ":" + i.texto);
    return out;
  };
  for (Rotina guia : {ImprimeGuiaTransitoGelvado, ImprimeGuiaTransitoGelvadoRasquel, ImprimeGuiaTransitoGelvadoPellor})
    for (Rotina certificado : {ImprimeCertificadoGelvado, ImprimeCertificadoGelvadoPellor})
      EXPECT_NE(impressoes(guia), impressoes(certificado));
}

}  // namespace
