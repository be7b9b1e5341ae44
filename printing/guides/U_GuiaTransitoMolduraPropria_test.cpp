// The compact guides with frames of their own on the real server: pages by
// rows and frame choice, "CONTINUA..." at every break, the observation
// block, Brascio's validity lines, the Daplio guide's single geometry and
// refusal, and the stamps.
#include "printing/guides/U_GuiaTransitoMolduraPropria.h"
#include "printing/guides/U_GuiaTransitoCompacta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/guides/U_GuiaTransitoCompacta_test.h"

namespace {

using printing_testing::ItemEsperado;
using Rotina = void (*)(TF_CertificadoInspecao*&);

// Adds the page check shared by the Zentro, Quassel and Daplio tests. In the body strings P is a
// product line, * a fill line, o other text and . a line with nothing at that column.
class GuiaMolduraPropria : public printing_testing::GuiaCompactaTest {
 protected:
  // Pages printed, and for each its body at `coluna` and where "CONTINUA..." is.
  void Paginas(int primeira, int n, int coluna, const std::vector<std::string>& corpos, int linha_continua,
               int coluna_continua) {
    // A wrong page count leaves this helper only; the calling test goes on with its next checks.
    ASSERT_EQ(j.rd1.pagina, static_cast<int>(corpos.size()));
    for (size_t p = 0; p < corpos.size(); ++p) {
      const int pagina = static_cast<int>(p) + 1;
      SCOPED_TRACE(pagina);
      EXPECT_EQ(Corpo(j.rd1, pagina, primeira, primeira + n - 1, coluna), corpos[p]);
      int marcas = 0;
      for (const auto& i : j.rd1.impressoes)
        if (i.pagina == pagina && i.texto == "CONTINUA...") {
          ++marcas;
          EXPECT_EQ(i.linha, linha_continua);
          EXPECT_EQ(i.coluna, coluna_continua);
        }
      // A page followed by another must carry the mark exactly once, and the last page must not
      // carry it at all.
      EXPECT_EQ(marcas, p + 1 < corpos.size() ? 1 : 0);
    }
  }
};

// The mark's line is the first body line plus the body's length plus the layout's descent: 15 + 9
// + 2 = 26 for Zentro A, 16 + 12 + 2 = 30 for Zentro B and 12 + 12 + 0 = 24 for Quassel.
TEST_F(GuiaMolduraPropria, ZentroAndQuasselPagesByRowsAndFrameChoice) {
  struct Caso {
    const char* nome;
    Rotina rotina;
    int variante, linhas;
    int primeira, n, coluna;
    std::vector<std::string> corpos;
    int linha_continua;
    Posicao notas;  // the frame's first item
  };
  // Row counts sit on and just past a full page: 20 rows over nine lines leave 2 rows and 7 fill
  // lines on the third page. Variants 1 and 7 both give frame B, since the choice tests for zero.
  // No rows still gives one page, filled from top to bottom.
  const Caso casos[] = {
      {"Zentro A 20", ImprimeGuiaTransitoZentro, 0, 20, 15, 9, 8, {Rep(9, 'P'), Rep(9, 'P'), "PP" + Rep(7, '*')}, 26,
       {25, 25}},
      {"Zentro A 9", ImprimeGuiaTransitoZentro, 0, 9, 15, 9, 8, {Rep(9, 'P')}, 26, {25, 25}},
      {"Zentro B 12", ImprimeGuiaTransitoZentro, 1, 12, 16, 12, 8, {Rep(12, 'P')}, 30, {29, 32}},
      {"Zentro B 13", ImprimeGuiaTransitoZentro, 7, 13, 16, 12, 8, {Rep(12, 'P'), "P" + Rep(11, '*')}, 30, {29, 32}},
      {"Quassel 0", ImprimeGuiaTransitoQuassel, 0, 13, 12, 12, 13, {Rep(12, 'P'), "P" + Rep(11, '*')}, 24, {24, 33}},
      {"Quassel 1", ImprimeGuiaTransitoQuassel, 1, 13, 12, 12, 13, {Rep(12, 'P'), "P" + Rep(11, '*')}, 24, {24, 33}},
      {"Quassel empty", ImprimeGuiaTransitoQuassel, 0, 0, 12, 12, 13, {Rep(12, '*')}, 24, {24, 33}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reinicia();
    LinhasGuia(c.linhas);
    j.VarianteFormulario = c.variante;
    Imprime(c.rotina);
    Paginas(c.primeira, c.n, c.coluna, c.corpos, c.linha_continua, 125);
    // One print at the first item's position proves that the frame is on this page, broken off or
    // last, and was not printed twice.
    for (int p = 1; p <= j.rd1.pagina; ++p) EXPECT_EQ(j.rd1.Em(p, c.notas.linha, c.notas.coluna).size(), 1u) << p;
    // The fill lines are the block's width.
    const int largura = c.coluna == 13 ? 125 : 128;
    // An empty text also has no character other than *, so it has to be excluded or the width
    // check would fail on it.
    for (const auto& i : j.rd1.impressoes)
      if (i.texto.find_first_not_of('*') == std::string::npos && !i.texto.empty())
        EXPECT_EQ(i.texto.size(), static_cast<size_t>(largura));
  }
}

// Fourteen rows make two pages, 12 and 2, so the comparison takes in a break as well as the last
// frame.
TEST_F(GuiaMolduraPropria, QuasselPrintsTheSamePagesForEitherChoice) {
  std::vector<std::string> paginas[2];
  for (int v : {0, 1}) {
    Reinicia();
    LinhasGuia(14);
    j.VarianteFormulario = v;
    j.obs_geral.texto = "geral";
    Imprime(ImprimeGuiaTransitoQuassel);
    // The page number goes in front of the text, so an item that moved to the same place on
    // another page counts as a difference.
    for (int p = 1; p <= j.rd1.pagina; ++p)
      for (const std::string& s : Impressos(p)) paginas[v].push_back(std::to_string(p) + "/" + s);
  }
  // Two empty lists would be equal, so the run must first be shown to have printed something.
  EXPECT_FALSE(paginas[0].empty());
  EXPECT_EQ(paginas[0], paginas[1]);
}

TEST_F(GuiaMolduraPropria, ZentroFrameAAndB) {
  struct Caso {
    int variante;
    std::vector<ItemEsperado> itens;
  };
  // The place is right-aligned in 24 characters: "Chapecó," has eight, hence the 16 blanks before
  // it. The seal time and the copies are missing from both lists because no text is expected there
  // for this row.
  const Caso casos[] = {
      {0,
       {{25, 25, "NF1"}, {25, 57, "0"}, {25, 70, FormataPeso(100.5, 15)}, {25, 90, FormataPeso(1, 9)},
        {25, 110, "0 GRAUS"}, {27, 32, "PONTO"}, {27, 92, "REM"}, {28, 30, "MORVO"},
        {28, 97, "Supermercados Boa Compra Ltda"}, {29, 37, "MORVO - S.I.F 1234"}, {29, 95, "EMB"},
        {30, 30, "RODOVIARIO"}, {30, 55, "EMB"}, {30, 90, "Curitiba - PR"}, {31, 92, "L-77"},
        {35, 50, "                Chapecó,", 16}, {35, 95, "07", 16}, {35, 108, "Março", 16}, {35, 134, "26", 16}}},
      {1,
       {{29, 32, "NF1"}, {29, 63, "0"}, {29, 70, FormataPeso(100.5, 15)}, {29, 90, FormataPeso(1, 9)},
        {29, 114, "0 GRAUS"}, {31, 27, "PONTO"}, {31, 98, "REM"}, {33, 26, "MORVO"},
        {33, 103, "Supermercados Boa Compra Ltda"}, {35, 35, "MORVO - S.I.F 1234"}, {35, 102, "EMB"},
        {37, 28, "RODOVIARIO - ABC1D23"}, {37, 97, "Curitiba - PR"}, {39, 100, "L-77"},
        {49, 50, "                Chapecó,", 16}, {49, 92, "07", 16}, {49, 103, "Março", 16}, {49, 134, "26", 16}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.variante);
    Reinicia();
    LinhasGuia(1);
    j.VarianteFormulario = c.variante;
    Imprime(ImprimeGuiaTransitoZentro);
    std::vector<std::string> frame;
    for (const std::string& s : Impressos(1))
      if (std::stoi(s) >= 25 && s.find("****") == std::string::npos) frame.push_back(s);
    EXPECT_EQ(frame, Esperados({&c.itens}, 0));
  }
}

TEST_F(GuiaMolduraPropria, TheObservationBlock) {
  struct Caso {
    const char* nome;
    std::string geral, memo, db;
    std::vector<std::string> linhas;  // the block's lines at column 8
  };
  // 60 + 33 + 33 letters and two joining blanks make 128, exactly the block's width, so it is the
  // "OBS: " prefix that pushes text onto a second line.
  const std::string a(60, 'a'), b(33, 'b'), c(33, 'c');
  // Texts made of blanks count as absent and bring no "OBS:" line. With the third text empty the
  // fill starts right after "corpo": the line has 16 characters of text and 112 asterisks.
  const Caso casos[] = {
      {"none", "", "", "", {}},
      {"blanks only", "  ", " \n ", " ", {}},
      // 128 characters after "OBS: ": 123 on the first line, 5 on the second.
      {"128", a, b, c, {"OBS: " + a + " " + b + " " + std::string(28, 'c'), std::string(5, 'c') + Rep(123, '*')}},
      {"general and body", " geral ", "corpo", "", {"OBS: geral corpo" + Rep(128 - 16, '*')}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Reinicia();
    LinhasGuia(1);
    j.obs_geral.texto = k.geral;
    j.memo.Define(k.memo);
    j.db_memo.Define(k.db);
    Imprime(ImprimeGuiaTransitoZentro);
    ASSERT_EQ(j.rd1.pagina, 1);
    for (int l = 16; l <= 23; ++l) {
      SCOPED_TRACE(l);
      const size_t i = static_cast<size_t>(l - 16);
      EXPECT_EQ(j.rd1.Texto(1, l, 8), i < k.linhas.size() ? k.linhas[i] : Rep(128, '*'));
    }
  }
}

TEST_F(GuiaMolduraPropria, BrascioValidityLineBreaksAndObservation) {
  const std::string validade = "10/02/2024";
  struct Caso {
    const char* nome;
    int linhas, validade_em;  // row (from 0) with a validity date, or -1
    int memo;                 // characters of Memo1
    std::string pagina1, pagina2;  // lines 15 to 36 at column 7
    int linha_continua;
  };
  const Caso casos[] = {
      // Row 20 on line 34, its validity line on 35: row 21 would leave no room.
      {"validity on 35", 22, 19, 0, Rep(20, 'P') + "o.", "PP" + Rep(20, '*'), 36},
      {"21 rows fill one page", 21, -1, 0, Rep(21, 'P') + "*", "", 0},
      // A 151-character text after "OBS: " prefixes: 150, then 1 and 149 "*".
      {"observation", 1, -1, 146, "Poo" + Rep(19, '*'), "", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reinicia();
    LinhasGuia(c.linhas);
    // The blanks around the date must be gone in print: the check below expects it at the start of
    // its line, ten characters followed by 140 asterisks.
    if (c.validade_em >= 0) j.relatorio.linhas[c.validade_em]["PRODUCAO_VALIDADE_PRODUTO"] = " " + validade + " ";
    j.memo.Define(Rep(c.memo, 'm'));
    Imprime(ImprimeGuiaTransitoBrascio);
    // An empty pagina2 stands for a guide of one page.
    ASSERT_EQ(j.rd1.pagina, c.pagina2.empty() ? 1 : 2);
    EXPECT_EQ(Corpo(j.rd1, 1, 15, 36, 7), c.pagina1);
    if (!c.pagina2.empty()) {
      EXPECT_EQ(Corpo(j.rd1, 2, 15, 36, 7), c.pagina2);
      EXPECT_EQ(j.rd1.Texto(1, c.linha_continua, 135), "CONTINUA...");
      EXPECT_EQ(j.rd1.Texto(1, 35, 7), validade + Rep(150 - static_cast<int>(validade.size()), '*'));
    }
    if (c.memo) {
      EXPECT_EQ(j.rd1.Texto(1, 16, 7), "OBS: " + Rep(145, 'm'));
      EXPECT_EQ(j.rd1.Texto(1, 17, 7), "m" + Rep(149, '*'));
    }
    // No quantity total in the frame: its line holds notes, series, weight and degrees.
    std::vector<int> colunas;
    // Collecting the columns of all non-empty texts on the line also catches an item that should
    // not be there, which a lookup at known positions would miss.
    for (const auto& i : j.rd1.impressoes)
      if (i.pagina == 1 && i.linha == 38 && !i.texto.empty()) colunas.push_back(i.coluna);
    EXPECT_EQ(colunas, (std::vector<int>{20, 78, 93, 130}));
    // This guide prints the year with four digits, where Zentro and Daplio print two.
    EXPECT_EQ(j.rd1.Texto(1, 51, 152), "2026");
  }
  // Its frame reopens Q_SIF and prints nothing from it.
  Reinicia();
  LinhasGuia(1);
  j.sif.linhas.push_back({{"SIF", "98765"}});
  // Steps past the one row, so the query stands at its end before the print. Eof can be false
  // afterwards only if the guide went back to the rows.
  j.sif.Next();
  Imprime(ImprimeGuiaTransitoBrascio);
  EXPECT_FALSE(j.sif.Eof());
  for (const auto& i : j.rd1.impressoes) EXPECT_EQ(i.texto.find("98765"), std::string::npos) << i.texto;
}

TEST_F(GuiaMolduraPropria, DaplioPagesBlockAndEdibility) {
  struct Caso {
    const char* nome;
    int linhas, pedido;
    std::vector<std::string> corpos;  // lines 15 to 24 at column 5
  };
  // Order 502 takes the inedible path and must give the same pages as 501 with the same rows.
  const Caso casos[] = {
      {"10 rows", 10, 501, {Rep(10, 'P')}},
      {"11 rows", 11, 501, {Rep(10, 'P'), "P" + Rep(9, '*')}},
      {"inedible", 11, 502, {Rep(10, 'P'), "P" + Rep(9, '*')}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reinicia();
    Chave0({c.pedido});
    LinhasGuia(c.linhas, c.pedido);
    Imprime(ImprimeGuiaTransitoDaplio);
    Paginas(15, 10, 5, c.corpos, 26, 125);
    const int ultima = j.rd1.pagina;
    // The frame shows the totals of its own page, not of the load: ten rows give 1005 on a single
    // page, while eleven leave one row and 100.5 on the last.
    EXPECT_EQ(j.rd1.Texto(ultima, 26, 77), FormataPeso(100.5 * (c.linhas == 10 ? 10 : 1), 15));
    EXPECT_EQ(j.rd1.Texto(ultima, 26, 97), FormataPeso(c.linhas == 10 ? 10 : 1, 9));
    // The copies are printed even when their number is zero; the Zentro frames leave that place
    // without text.
    EXPECT_EQ(j.rd1.Texto(ultima, 34, 70), "00");
    EXPECT_EQ(j.rd1.Texto(ultima, 36, 95), "07");
    EXPECT_EQ(j.rd1.Texto(ultima, 36, 131), "26");
    EXPECT_EQ(j.rd1.Texto(ultima, 31, 34), "RODOVIARIO - ABC1D23");
    EXPECT_EQ(j.rd1.Texto(1, 15, 77), FormataPeso(100.5, 15));
  }
  // The three texts joined with nothing between them.
  Reinicia();
  LinhasGuia(1);
  j.obs_geral.texto = " a ";
  j.memo.Define("b");
  j.db_memo.Define("c ");
  Imprime(ImprimeGuiaTransitoDaplio);
  // The outer blanks of the texts are trimmed before joining, so "OBS: abc" has eight characters
  // and 124 asterisks complete the width of 132.
  EXPECT_EQ(j.rd1.Texto(1, 16, 5), "OBS: abc" + Rep(132 - 8, '*'));
}

// The report does have two rows here, so the refusal must come from the order's own data and
// before the first print.
TEST_F(GuiaMolduraPropria, DaplioWithoutInvoicedProductsPrintsAndStampsNothing) {
  Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente) VALUES (600, 1, 1001)");
  Chave0({600});
  LinhasGuia(2);
  // The message must be announced before the print that raises it; Finish then closes the
  // expectation.
  driver->ExpectMessage(ui::MsgDlgType::Error, "Não há produtos para imprimir!");
  EXPECT_THROW(Imprime(ImprimeGuiaTransitoDaplio), rtl::EAbort);
  driver->Finish();
  EXPECT_TRUE(j.rd1.impressoes.empty());
  EXPECT_TRUE(Carimbos().empty());
}

TEST_F(GuiaMolduraPropria, StampsByDocumentKindAndNoneForAnEmptyReport) {
  const std::pair<const char*, Rotina> rotinas[] = {{"Brascio", ImprimeGuiaTransitoBrascio},
                                                     {"Zentro", ImprimeGuiaTransitoZentro},
                                                     {"Quassel", ImprimeGuiaTransitoQuassel},
                                                     {"Daplio", ImprimeGuiaTransitoDaplio}};
  for (const auto& [nome, rotina] : rotinas) {
    SCOPED_TRACE(nome);
    // The window's document index picks the letter of the stamp: 0 gives G and 1 gives C, followed
    // by the number 42.
    for (const auto& [indice, tipo] : {std::pair{0, "G"}, std::pair{1, "C"}}) {
      SCOPED_TRACE(indice);
      // Clears the stamp of the previous run, which would otherwise let a guide that stamps
      // nothing pass.
      Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
      Reinicia();
      LinhasGuia(1);
      j.documento.indice = indice;
      j.NumeroDocumento = 42;
      Imprime(rotina);
      EXPECT_EQ(Carimbos(), (std::vector<std::string>{std::string("501111:") + tipo + ":42"}));
    }
    // Daplio takes no part in the empty-report check; its refusal of an order without products has
    // a test of its own above.
    if (std::string(nome) == "Daplio") continue;
    Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
    Reinicia();
    Imprime(rotina);
    EXPECT_TRUE(Carimbos().empty());
    // An empty report still prints one page, although it stamps nothing.
    EXPECT_EQ(j.rd1.pagina, 1);
  }
}

// The Calvesi-Demerin frame over METODO_C, the S.I.F. list and the split.
TEST_F(GuiaMolduraPropria, CalvesiDemerinFrame) {
  struct Caso {
    bool metodo_c;
    int sifs;
    bool desdobramento;
    std::vector<ItemEsperado> itens;  // lines 26 to 36 but the fixed ones below
  };
  const std::string obs(90, 'o');
  // The S.I.F. numbers advance five columns at a time, from 33 without METODO_C and from 47, each
  // after a comma, with it. The split puts its own origin at column 22 in both modes.
  const Caso casos[] = {
      {false, 0, false,
       {{28, 28, "S.I.F."}, {35, 40, "                 Chapecó", 16}, {35, 81, "07", 16}, {35, 91, "Março", 16},
        {36, 120, "2026", 16}, {31, 59, "03"}}},
      {false, 2, false,
       {{28, 28, "S.I.F."}, {28, 33, " 11"}, {28, 38, " 22"}, {35, 40, "                 Chapecó", 16},
        {35, 81, "07", 16}, {35, 91, "Março", 16}, {36, 120, "2026", 16}, {31, 59, "03"}}},
      {true, 2, false,
       {{28, 22, "MORVO - S.I.F 1234"}, {28, 47, ",11"}, {28, 52, ",22"}, {32, 10, std::string(82, 'o')},
        {33, 10, std::string(8, 'o')}, {34, 20, "                 Chapecó", 16}, {34, 70, "07", 16},
        {34, 90, "Março", 16}, {34, 115, "26", 16}, {31, 55, "03"}}},
      {true, 0, true,
       {{28, 22, "ORIG"}, {32, 10, std::string(82, 'o')}, {33, 10, std::string(8, 'o')},
        {34, 20, "                 Chapecó", 16}, {34, 70, "07", 16}, {34, 90, "Março", 16}, {34, 115, "26", 16},
        {31, 55, "03"}}},
      {false, 0, true,
       {{28, 22, "ORIG"}, {28, 28, "S.I.F."}, {35, 40, "                 Chapecó", 16}, {35, 81, "07", 16},
        {35, 91, "Março", 16}, {36, 120, "2026", 16}, {31, 59, "03"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.metodo_c ? "M" : "-") + " sifs " + std::to_string(c.sifs) +
                 (c.desdobramento ? " split" : ""));
    MetodoC(c.metodo_c);
    Reinicia();
    LinhasGuia(2);
    // Placed on the second row, so a guide that looked at the first row alone would lose it.
    j.relatorio.linhas[1]["OBSERVACAO_CERTIFICADO"] = obs;
    for (int i = 1; i <= c.sifs; ++i) j.sif.linhas.push_back({{"SIF", std::to_string(11 * i)}});
    j.desdobramento.marcado = c.desdobramento;
    // The split's edits hold texts found nowhere in the report, so a value taken from the wrong
    // source shows up at once.
    j.ponto.texto = "EDTPONTO";
    j.remetente_split.texto = "EDTREM";
    j.marca.texto = "EDTMARCA";
    j.origem.texto = "ORIG";
    j.embarcador_split.texto = "EDTEMB";
    j.vias.valor = 3;
    // The sender's edit wins over the column and is printed with its blanks; trimming serves just
    // to decide whether it is empty.
    j.remetente.texto = " REMJ ";
    Imprime(ImprimeGuiaTransitoCalvesiDemerin);
    ASSERT_EQ(j.rd1.pagina, 1);
    const bool d = c.desdobramento;
    // Two rows of 100.5 give 201 and a quantity of 2. With the split, four of these items come
    // from its edits, while consignee, transport, destination and seal stay the same.
    std::vector<ItemEsperado> fixos{
        {24, 20, "NF2"}, {24, 50, "0"}, {24, 68, FormataPeso(201, 15)}, {24, 91, FormataQuantidade(2, 9)},
        {24, 107, "0 GRAUS"}, {26, 21, d ? "EDTPONTO" : "PONTO"}, {26, 84, d ? "EDTREM" : " REMJ "},
        {27, 20, d ? "EDTMARCA" : "MORVO"}, {27, 85, "Supermercados Boa Compra Ltda"},
        {28, 84, d ? "EDTEMB" : "EMB"}, {29, 20, "RODOVIARIO - PLACA: ABC1D23"}, {29, 79, "Curitiba - PR"},
        {30, 83, "L-77"}};
    std::vector<std::string> frame;
    for (const std::string& s : Impressos(1))
      if (std::stoi(s) >= 24) frame.push_back(s);
    EXPECT_EQ(frame, Esperados({&fixos, &c.itens}, 0));
    // Items from column 2, then 76 "*" at column 2.
    EXPECT_EQ(j.rd1.Texto(1, 11, 2), "PRODUTO 1");
    EXPECT_EQ(j.rd1.Texto(1, 13, 2), Rep(76, '*'));
  }
}

// The frame shows each page's totals: a page of observation lines only
// shows zero, with METODO_C or without.
TEST_F(GuiaMolduraPropria, CalvesiDemerinFramesShowTheirPagesTotals) {
  for (bool m : {false, true}) {
    SCOPED_TRACE(m);
    MetodoC(m);
    Reinicia();
    // Twelve rows use up the first page, which sends the single memo line to a second page without
    // products. Totals that were not reset at the break would show 1206 there again.
    LinhasGuia(12);
    j.memo.Define("uma linha");
    Imprime(ImprimeGuiaTransitoCalvesiDemerin);
    ASSERT_EQ(j.rd1.pagina, 2);
    EXPECT_EQ(j.rd1.Texto(1, 24, 68), FormataPeso(12 * 100.5, 15));
    EXPECT_EQ(j.rd1.Texto(1, 24, 91), FormataQuantidade(12, 9));
    EXPECT_EQ(j.rd1.Texto(2, 24, 68), FormataPeso(0, 15));
    EXPECT_EQ(j.rd1.Texto(2, 24, 91), FormataQuantidade(0, 9));
    EXPECT_EQ(j.rd1.Em(2, 11, 6).size(), 2u);  // "OBS : " opens the second page
  }
}

}  // namespace
