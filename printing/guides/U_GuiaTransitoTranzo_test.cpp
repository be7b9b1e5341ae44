// The medium transit guides Tranzo, Tranzo-para and Helvanto: their pages
// over one table of runs, the frames' items, the memo on every way out, the
// plant's number from the settings and Helvanto's billing date on the real
// server.
#include "printing/guides/U_GuiaTransitoTranzo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_servidor_test.h"
#include "printing/testing/janela_guia_media_fake.h"

namespace {

using printing_testing::Confere;
using printing_testing::Repete;

using Rotina = void (*)(TF_CertificadoInspecao*&);

// The window's memo: setting its text gives its lines, as the host's does.

struct Variante {
  // One guide's expected geometry, so that a test can loop over the three routines; the frame
  // tests further down spell their places out instead.
  const char* nome;
  Rotina rotina;
  int primeira, pagina;     // first item line, lines per band
  int coluna, coluna_texto; // "OBS:" and the observation text
  // Line of the page totals, the columns of weight and quantity on it, and the width the total
  // quantity is formatted to: 10 in Tranzo-para, 9 in the other two.
  int totais, peso, quantidade, largura_quantidade;
  bool memo_aparado;        // the memo comes back trimmed
};

const Variante kTranzo{"Tranzo", ImprimeGuiaTransitoTranzo, 15, 10, 6, 12, 25, 70, 90, 9, false};
const Variante kPara{"Tranzo-para", ImprimeGuiaTransitoTranzoPara, 15, 14, 4, 10, 30, 66, 85, 10, true};
const Variante kHelvanto{"Helvanto", ImprimeGuiaTransitoHelvanto, 14, 10, 6, 12, 24, 70, 90, 9, false};
const Variante* const kVariantes[] = {&kTranzo, &kPara, &kHelvanto};

// The base supplies the settings file and the database session that the last two tests work on;
// the helpers here prepare the window and run one guide.
class GuiaMedia : public printing_testing::CertificadoServidorTest {
 protected:
  // The routines take the window pointer by non-const reference, so a named variable is needed;
  // the address itself would not bind.
  void Roda(Rotina rotina) {
    TF_CertificadoInspecao* variavel = &m;
    rotina(variavel);
  }
  // Lets one test print several times. The assignments here empty the memo and no other edit, so a
  // test that needs another one back at zero sets it itself, as TranzoFrameItems does with the
  // date and the sealing time.
  void Limpa() {
    m.relatorio.linhas.clear();
    m.NovaImpressao();
    m.l2.opcoes.clear();
    m.memo_janela.Define("");
  }
  // Call it after the rows are made: the order's text goes into the first row and is dropped when
  // there is none. An empty pedido still overwrites the row's observation, so the case starts from
  // a known value.
  void Observacao(const std::string& memo, const std::string& pedido) {
    m.memo_janela.Define(memo);
    if (!m.relatorio.linhas.empty()) m.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = pedido;
  }
  // Gives one character per band line, as the tables below spell it: P a product row, * the fill
  // line, O an observation line with "OBS:", t one without it, a dot an empty line. 74 is the
  // length of the asterisk line.
  std::string Faixa(const Variante& v, int pagina) {
    return m.Faixa(pagina, v.primeira, v.pagina, v.coluna, v.coluna_texto, v.coluna, 74);
  }

  printing_testing::JanelaGuiaMedia m;
};

// The edge cases over the three guides. Pages are given by the band's size n.
TEST_F(GuiaMedia, PagesOfEveryGuideByRowsAndObservation) {
  // linhas and paginas are functions of the band size, 10 or 14, so one table serves the three
  // guides. memo goes to the window, pedido to the order's column.
  struct Caso {
    const char* nome;
    std::function<int(int)> linhas;
    std::string memo, pedido;
    std::function<std::vector<std::string>(int)> paginas;
    std::vector<std::string> impresso;  // the observation lines as printed, in order
  };
  auto pontos = [](int k) { return Repete(k, '.'); };
  std::string linhas_memo;
  const std::vector<Caso> casos = {
      {"empty report", [](int) { return 0; }, "PRIMEIRA\r\nSEGUNDA", "",
       [&](int n) { return std::vector<std::string>{"Ot" + pontos(n - 2)}; }, {"PRIMEIRA", "SEGUNDA"}},
      {"a page of rows, empty memo", [](int n) { return n; }, "", "",
       [](int n) { return std::vector<std::string>{Repete(n, 'P')}; }, {}},
      {"a page of rows and observation lines over two pages", [](int n) { return n; }, "", "",
       [&](int n) {
         // With n = 10 the memo has 11 lines. The products fill page 1 and leave no room for a
         // fill line, page 2 takes ten memo lines and page 3 the last one. The O that opens both
         // shows that "OBS:" is printed again after a page break.
         return std::vector<std::string>{Repete(n, 'P'), "O" + Repete(n - 1, 't'), "O" + pontos(n - 1)};
       },
       {}},
      {"fewer rows, no observation", [](int) { return 3; }, "", "",
       [&](int n) { return std::vector<std::string>{"PPP*" + pontos(n - 4)}; }, {}},
      {"a blank order observation leaves the memo", [](int) { return 1; }, "  MEMO  ", "   ",
       [&](int n) { return std::vector<std::string>{"P*O" + pontos(n - 3)}; }, {"  MEMO  "}},
      {"the order observation joins the trimmed memo", [](int) { return 1; }, "  MEMO  ", "ORDEM",
       [&](int n) { return std::vector<std::string>{"P*O" + pontos(n - 3)}; }, {"MEMO ORDEM"}},
  };
  for (const Variante* v : kVariantes) {
    SCOPED_TRACE(v->nome);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      Limpa();
      m.Linhas(c.linhas(v->pagina));
      std::string memo = c.memo;
      // This memo depends on the band size and can't stand in the table, so the case is found by
      // its name. Renamed without "two pages" it would run with an empty memo and still expect
      // three pages.
      if (std::string(c.nome).find("two pages") != std::string::npos) {
        // n + 1 lines: the band of the second page and one more.
        memo.clear();
        for (int i = 1; i <= v->pagina + 1; ++i) memo += (i > 1 ? "\r\n" : "") + std::string("LINHA ") + std::to_string(i);
      }
      Observacao(memo, c.pedido);
      Roda(v->rotina);
      const std::vector<std::string> paginas = c.paginas(v->pagina);
      // Stops the test on a wrong page count, because the loop below indexes paginas by page
      // number and could read past its end.
      ASSERT_EQ(m.paginas, static_cast<int>(paginas.size()));
      for (int p = 1; p <= m.paginas; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Faixa(*v, p), paginas[static_cast<size_t>(p - 1)]);
        // One frame a page, with its own page's totals.
        const double produtos = p == 1 ? std::min(c.linhas(v->pagina), v->pagina) : 0;
        // A row weighs 100.5 and counts 1. In these cases the rows fit on page 1, so 3 rows expect
        // 301.5 and 3 there, while pages that hold just observation lines expect zero totals.
        EXPECT_EQ(m.Texto(p, v->totais, v->peso), FormataPeso(100.5 * produtos, 15));
        EXPECT_EQ(m.Texto(p, v->totais, v->quantidade), FormataQuantidade(produtos, v->largura_quantidade));
      }
      for (size_t i = 0; i < c.impresso.size(); ++i) {
        SCOPED_TRACE(i);
        // The observation starts after the rows and the fill line, which is there only when rows
        // are: with one row in Tranzo 15 + 1 + 1 = 17, with an empty report 15.
        const std::string texto = m.Texto(1, v->primeira + c.linhas(v->pagina) + (c.linhas(v->pagina) ? 1 : 0) +
                                                  static_cast<int>(i),
                                          v->coluna_texto);
        // Helvanto prints the memo line as it stands, the Tranzo guides justify it to 72
        // characters; all three put one blank in front.
        const std::string linha = v == &kHelvanto ? c.impresso[i] : JustificarTexto(c.impresso[i], 72);
        EXPECT_EQ(texto, " " + linha);
      }
      // The memo holds its own text again.
      EXPECT_EQ(m.memo_janela.texto, v->memo_aparado ? rtl::Trim(memo) : memo);
      // Limpa emptied the options before the run, so the exact list also shows that this one is
      // set once per print, over three pages as over one.
      EXPECT_EQ(m.l2.opcoes, (std::vector<std::pair<int, int>>{{2, 3}}));
      EXPECT_TRUE(m.l1.impressoes.empty());
    }
  }
}

TEST_F(GuiaMedia, ObservationLinesAreJustifiedInTranzoAndCutInHelvanto) {
  // 14 characters and 80 more make 94, past the limit of 72, so the two memo lines cover both a
  // text that fits and one that doesn't.
  const std::string longa = "UMA DUAS TRES " + Repete(80, 'x');
  const std::string curta = "UMA DUAS TRES";
  for (const Variante* v : kVariantes) {
    SCOPED_TRACE(v->nome);
    Limpa();
    m.Linhas(1);
    Observacao(curta + "\r\n" + longa, "");
    Roda(v->rotina);
    const int l = v->primeira + 2;
    if (v == &kHelvanto) {
      EXPECT_EQ(m.Texto(1, l, v->coluna_texto), " " + curta);
      // The cut keeps the 14 characters of the words and 58 of the x.
      EXPECT_EQ(m.Texto(1, l + 1, v->coluna_texto), " " + rtl::Copy(longa, 1, 72));
    } else {
      EXPECT_EQ(m.Texto(1, l, v->coluna_texto), " " + JustificarTexto(curta, 72));
      EXPECT_EQ(m.Texto(1, l + 1, v->coluna_texto), " " + JustificarTexto(longa, 72));
    }
    // "OBS:" only on the first observation line of the page.
    EXPECT_EQ(m.Texto(1, l, v->coluna), "OBS:");
    EXPECT_EQ(m.Texto(1, l + 1, v->coluna), "<none>");
    // Tranzo-para prints the observation in 16, the same font as the fill line; the other two use
    // 64.
    const int fonte = v == &kPara ? 16 : 64;
    EXPECT_EQ(m.l2.Em(1, l, v->coluna)[0].fonte, fonte);
    EXPECT_EQ(m.l2.Em(1, l, v->coluna_texto)[0].fonte, fonte);
    EXPECT_EQ(m.l2.Em(1, l - 1, v->coluna)[0].fonte, 16);  // the fill line
  }
}

TEST_F(GuiaMedia, TranzoFrameItems) {
  m.Linhas(2);
  m.relatorio.linhas[1]["PLACA_VEICULO"] = "ULTIMA";
  // The three edits cover three outcomes: a filled text prints with its blanks, one made of blanks
  // gives way to the row's shipper, and a typed sender wins over the row's.
  m.consignatario.texto = "  CONS EDIT  ";
  m.embarcador.texto = "   ";
  m.remetente.texto = "REM EDIT";
  // A fraction of a day: 0.25 is six in the morning.
  m.hora_lacre.hora = 0.25;
  m.grau1.texto = "5";
  m.grau2.texto = "GRAUS";
  m.serie.texto = "A";
  // A typed date wins over the row's, so the frame shows 09, the name of month 7 and the year as
  // 25.
  m.data_emissao.data = rtl::EncodeDate(2025, 7, 9).value;
  Roda(ImprimeGuiaTransitoTranzo);
  // An entry is page, line, column and text, with the font behind them where it matters. Two rows
  // put the fill line on 17 and make the totals 201 and 2.
  Confere(m, {
                 {1, 15, 6, "PRODUTO 1"},
                 {1, 15, 70, FormataPeso(100.5, 15)},
                 {1, 15, 90, FormataQuantidade(1, 9)},
                 {1, 15, 110, "CAIXAS"},
                 {1, 17, 6, Repete(74, '*'), 16},
                 {1, 25, 22, "9001"},
                 {1, 25, 52, "A"},
                 {1, 25, 70, FormataPeso(201, 15)},
                 {1, 25, 90, FormataQuantidade(2, 9)},
                 {1, 25, 110, "Temp.: 5 GRAUS"},
                 {1, 27, 90, "1234 - REM EDIT"},
                 {1, 28, 25, "MORVO - S.I.F.: 1234"},
                 {1, 28, 90, "  CONS EDIT  "},
                 {1, 29, 35, "EST 1234"},
                 {1, 29, 90, "1234 - Morvo Embarques"},
                 {1, 30, 50, "ULTIMA"},
                 {1, 30, 90, "Curitiba - PR"},
                 {1, 31, 35, rtl::TimeToStr(rtl::DateTime{0.25})},
                 {1, 31, 90, "L-77 / S.I.F 1234"},
                 {1, 35, 54, rtl::Copy("Chapecó - SC", 1, 21), 16},
                 {1, 35, 91, "09", 16},
                 {1, 35, 103, NomeMes(7), 16},
                 {1, 35, 132, "25", 16},
             });
  // Without a typed date: the first row's emission date; DIVERSOS once decided.
  Limpa();
  m.Linhas(1);
  // Zero stands for nothing typed: the date then comes from the row, day 20 and year 24, and the
  // sealing time below is not printed at all.
  m.data_emissao.data = 0;
  m.hora_lacre.hora = 0;
  m.ImprimeDiversos = true;
  m.DiversosVerificado = true;
  Roda(ImprimeGuiaTransitoTranzo);
  Confere(m, {{1, 28, 90, "DIVERSOS"}, {1, 30, 90, "DIVERSOS"}, {1, 31, 35, "<none>"}, {1, 35, 91, "20", 16},
              {1, 35, 132, "24", 16}});
}

TEST_F(GuiaMedia, TranzoParaFrameItems) {
  m.Linhas(1);
  // The reverse of the Tranzo test: the blank sender falls back to the row's and the typed shipper
  // wins, both with the 1234 in front.
  m.remetente.texto = "  ";
  m.embarcador.texto = "EMB EDIT";
  m.serie.texto = "B";
  m.hora_lacre.hora = 0.5;
  Roda(ImprimeGuiaTransitoTranzoPara);
  // The quantity is formatted to 9 in the row but to 10 in the totals, and the year has four
  // digits where Tranzo's has two. With one row the fill line moves up to 16, while the frame
  // keeps its fixed lines from 30 on.
  Confere(m, {
                 {1, 15, 4, "PRODUTO 1"},
                 {1, 15, 66, FormataPeso(100.5, 15)},
                 {1, 15, 85, FormataQuantidade(1, 9)},
                 {1, 15, 108, "CAIXAS"},
                 {1, 16, 4, Repete(74, '*'), 16},
                 {1, 30, 23, "9001"},
                 {1, 30, 53, "B"},
                 {1, 30, 66, FormataPeso(100.5, 15)},
                 {1, 30, 85, FormataQuantidade(1, 10)},
                 {1, 30, 108, "Temp.: 0 GRAUS"},
                 {1, 32, 88, "1234 - Frigorífico Morvo Ltda"},
                 {1, 33, 88, "Supermercados Boa Compra Ltda"},
                 {1, 34, 90, "1234 - EMB EDIT"},
                 {1, 35, 50, "ABC1D23"},
                 {1, 35, 88, "Curitiba - PR"},
                 {1, 36, 35, rtl::TimeToStr(rtl::DateTime{0.5})},
                 {1, 36, 88, "L-77 / S.I.F 1234"},
                 {1, 40, 75, "20", 16},
                 {1, 40, 98, NomeMes(2), 16},
                 {1, 40, 125, "2024", 16},
             });
  // No brand, origin or shipping point.
  for (const auto& i : m.l2.impressoes) EXPECT_TRUE(i.texto.find("MORVO") == std::string::npos) << i.texto;
}

TEST_F(GuiaMedia, HelvantoFrameItemsAndTheSplitEditsOnlyWhenFilled) {
  m.empresa.linhas[0]["CIDADE"] = "Chapecó";
  m.Linhas(1);
  m.vias.texto = "3";
  m.consignatario.texto = "NAO LIDO";
  Roda(ImprimeGuiaTransitoHelvanto);
  const std::string hoje = rtl::FormatDateTime("dd", rtl::Date());
  // The brand line carries 2468 while the row's own number is 1234, which shows that Helvanto's
  // comes from the settings.
  Confere(m, {
                 {1, 14, 6, "PRODUTO 1"},
                 {1, 15, 6, Repete(74, '*'), 16},
                 {1, 24, 25, "9001"},
                 {1, 24, 52, "0"},
                 {1, 24, 70, FormataPeso(100.5, 15)},
                 {1, 24, 90, FormataQuantidade(1, 9)},
                 {1, 24, 110, "Temp.: 0 GRAUS"},
                 {1, 27, 31, "Chapecó - SC"},
                 {1, 27, 90, "Frigorífico Morvo Ltda"},
                 {1, 28, 25, "HELVANTO - S.I.F.: 2468"},
                 {1, 28, 90, "Supermercados Boa Compra Ltda"},
                 {1, 29, 35, "EST 1234"},
                 {1, 29, 90, "Morvo Embarques"},
                 {1, 30, 50, "ABC1D23"},
                 {1, 30, 90, "Curitiba - PR"},
                 {1, 31, 39, "<none>"},
                 {1, 31, 90, "L-77 / S.I.F 1234"},
                 {1, 32, 80, "3"},
                 {1, 35, 33, AlinharDireita("Chapecó", 30), 16},
             });
  // Ticked: a filled split edit wins, an empty one leaves the column.
  Limpa();
  m.Linhas(1);
  m.desdobramento.marcado = true;
  // 28 characters, cut to 21 in print: PONTO DO DESDOBRAMENT.
  m.ponto.texto = "PONTO DO DESDOBRAMENTO LONGO";
  m.marca.texto = "MARCA SPLIT";
  // With this one empty the origin stays the row's EST 1234, while the filled edits replace
  // theirs. The typed brand replaces the whole brand text, plant number included.
  m.origem.texto = "";
  m.embarcador_split.texto = "EMB SPLIT";
  Roda(ImprimeGuiaTransitoHelvanto);
  Confere(m, {{1, 27, 31, rtl::Copy("PONTO DO DESDOBRAMENTO LONGO", 1, 21)},
              {1, 28, 25, "MARCA SPLIT"},
              {1, 29, 35, "EST 1234"},
              {1, 29, 90, "EMB SPLIT"}});
}

// CheckBox2 ticked and edtRemetente empty: the Tranzo guides print it empty,
// Helvanto the row's sender.
TEST_F(GuiaMedia, TickedSplitWithAnEmptySender) {
  // linha and coluna give the sender's place in that guide's frame.
  struct Caso {
    const Variante* v;
    int linha, coluna;
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {&kTranzo, 27, 90, ""}, {&kPara, 32, 88, ""}, {&kHelvanto, 27, 90, "Frigorífico Morvo Ltda"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.v->nome);
    Limpa();
    m.Linhas(1);
    m.desdobramento.marcado = true;
    m.remetente_split.texto = "";
    Roda(c.v->rotina);
    EXPECT_EQ(m.Texto(1, c.linha, c.coluna), c.esperado);
  }
}

// A missing column fails the frame after the memo was merged: the memo comes
// back as a normal run leaves it, and the error goes on.
TEST_F(GuiaMedia, AFailureRestoresTheMemo) {
  for (const Variante* v : kVariantes) {
    SCOPED_TRACE(v->nome);
    Limpa();
    m.Linhas(2);
    // The seal column goes from both rows, so the failure comes whichever row is current when the
    // frame is printed.
    for (auto& linha : m.relatorio.linhas) linha.erase("NUMERO_LACRE");
    Observacao("  MEMO  ", "ORDEM");
    EXPECT_THROW(Roda(v->rotina), std::exception);
    // ORDEM must be gone in both outcomes.
    EXPECT_EQ(m.memo_janela.texto, v->memo_aparado ? "MEMO" : "  MEMO  ");
  }
}

TEST_F(GuiaMedia, HelvantoWithoutItsPlantNumberPrintsNothing) {
  const printing_testing::ConfiguracaoSem sem(SettingsFile(), "SIF_");
  // The routine has to look the settings up during the call; a number kept from an earlier test
  // would let the print go through.
  setenv("MORVO_SETTINGS", sem.Arquivo().c_str(), 1);
  m.Linhas(1);
  Observacao("MEMO", "ORDEM");
  try {
    Roda(ImprimeGuiaTransitoHelvanto);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("SIF_HELVANTO"), std::string::npos) << e.what();
  }
  // The variable belongs to the whole process, so it is put back before the checks; later tests
  // would otherwise read the reduced file.
  setenv("MORVO_SETTINGS", SettingsFile().c_str(), 1);
  EXPECT_TRUE(m.l2.impressoes.empty());
  // The key is needed before the print is set up, so there is no option either, and ORDEM is not
  // left in the memo.
  EXPECT_TRUE(m.l2.opcoes.empty());
  EXPECT_EQ(m.memo_janela.texto, "MEMO");
}

// Helvanto's date is the billing-date function's for the first row's company,
// whatever edit_data_emissao holds; today when it gives none or fails, and
// the host's transaction goes on.
TEST_F(GuiaMedia, HelvantoDateFromTheBillingFunction) {
  // corpo is the closing statement of the function's body; dia, mes and ano are the texts the
  // frame must show.
  struct Caso {
    const char* nome;
    const char* corpo;
    std::string dia, mes, ano;
  };
  // The two fallback cases expect 1 March 2024, the test's today, and not day 20 of the row's
  // emission date, so the two sources can't be confused.
  const std::vector<Caso> casos = {
      {"a date", "RETURN DATE '2023-11-07'", "07", NomeMes(11), "23"},
      {"null", "RETURN NULL", "01", NomeMes(3), "24"},
      {"an error", "RAISE EXCEPTION 'sem faturamento'", "01", NomeMes(3), "24"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The function is replaced for each case and answers NULL for a company other than 1, so 7
    // November 2023 appears only if the routine passed the first row's company.
    Exec(std::string("CREATE OR REPLACE FUNCTION morvo_ven.pkg_nota_saida__data_faturamento(p_codigo_empresa numeric) "
                     "RETURNS oracle.date LANGUAGE plpgsql AS $$ BEGIN IF p_codigo_empresa <> 1 THEN RETURN NULL; "
                     "END IF; ") +
         c.corpo + "; END $$");
    // Counted before the insert, so that rows already stored under key 0 don't disturb the check.
    const std::string antes = HostScalar("SELECT count(*) FROM morvo.clausula_in WHERE chave = 0");
    // PostgreSQL refuses further statements in a transaction once one has failed. With a
    // transaction open here, the error case passes only if the routine keeps the failure away from
    // it.
    HostExec("BEGIN");
    HostExec("INSERT INTO morvo.clausula_in (chave, numero) VALUES (0, 777)");
    // Nothing typed, then 5 May 2025: the same date is expected both times, so the edit has no
    // say.
    for (const double digitada : {0.0, rtl::EncodeDate(2025, 5, 5).value}) {
      SCOPED_TRACE(digitada);
      Limpa();
      m.Linhas(1);
      m.data_emissao.data = digitada;
      Roda(ImprimeGuiaTransitoHelvanto);
      Confere(m, {{1, 35, 88, c.dia, 16}, {1, 35, 99, c.mes, 16}, {1, 35, 126, c.ano, 16}});
    }
    // The uncommitted key-0 row is still there and the session runs on.
    EXPECT_EQ(std::stoi(HostScalar("SELECT count(*) FROM morvo.clausula_in WHERE chave = 0")), std::stoi(antes) + 1);
    // Drops the inserted row, so the next case starts from the same count.
    HostExec("ROLLBACK");
  }
}

}  // namespace
