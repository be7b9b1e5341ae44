// The Yarrick certificate on the real server: its pages by rows and memo,
// the memo's three fixed pieces, the column base under METODO_C, and its
// page block as a table over METODO_C, IMPRIME_DADOS_CERTIFICADO and the
// column offset.
#include "printing/certificates/U_CertificadoYarrick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_compacto_test.h"

namespace {

using printing_testing::RelatorioGravado;

// Reads back what the fake window's printer recorded, while METODO_C comes from the database. A
// test sets the switch before printing, because the code under test reads it during the print.
class CertificadoYarrick : public printing_testing::CertificadoCompactoTest {
 protected:
  // The update has no WHERE, so it reaches all rows of the table; NULL is the off state.
  void MetodoC(bool m) {
    Exec(std::string("UPDATE morvo.config_morvo SET calculo_faturamento = ") + (m ? "'METODO_C'" : "NULL"));
  }
  // Lines 12 to 21: P an item (column K + 20), * the fill line and o a memo
  // piece (column K + 15), . nothing.
  static std::string Linhas12a21(const RelatorioGravado& r, int pagina, int k = 0) {
    std::string out;
    for (int l = 12; l <= 21; ++l) {
      // The item column is looked at first and the memo column only when that is empty. Under
      // METODO_C, k = -10 moves the two columns to 10 and 5.
      const char item = Corpo(r, pagina, l, l, k + 20)[0];
      out += item != '.' ? item : Corpo(r, pagina, l, l, k + 15)[0];
    }
    return out;
  }
};

TEST_F(CertificadoYarrick, PagesByRowsAndMemo) {
  // One string of ten marks per expected page, so the size of paginas is also the expected page
  // count.
  struct Caso {
    const char* nome;
    int linhas;
    std::string memo;
    std::vector<std::string> paginas;
    bool finalizado;
  };
  const Caso casos[] = {
      {"ten rows", 10, "", {Rep(10, 'P')}, true},
      // Kept as the plant prints it: "CONTINUA..." where "FINALIZADO   " stands.
      {"ten rows and a memo", 10, "mmmmm", {Rep(10, 'P'), "o" + Rep(9, '.')}, true},
      // A memo of blanks still breaks the full page: the new page holds the block only.
      {"ten rows and a blank memo", 10, "   ", {Rep(10, 'P'), Rep(10, '.')}, true},
      {"nine rows", 9, "", {Rep(9, 'P') + "*"}, false},
      {"nine rows and three pieces", 9, Rep(253, 'm'), {Rep(9, 'P') + "*", "ooo" + Rep(7, '.')}, false},
      {"one row and a memo", 1, "mmmmm", {"P*o" + Rep(7, '.')}, false},
      {"no rows", 0, "", {Rep(10, '.')}, false},
      {"no rows and a memo", 0, "mmmmm", {"o" + Rep(9, '.')}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reinicia();
    Linhas(c.linhas);
    j.memo.Define(c.memo);
    Imprime(ImprimeCertificadoYarrick);
    // An assertion rather than an expectation: the loop below reads one recorded page per expected
    // string.
    ASSERT_EQ(j.rd1.pagina, static_cast<int>(c.paginas.size()));
    for (size_t p = 0; p < c.paginas.size(); ++p) {
      SCOPED_TRACE(p + 1);
      EXPECT_EQ(Linhas12a21(j.rd1, static_cast<int>(p) + 1), c.paginas[p]);
    }
    // The last item line: ten rows give 21 and one row 12. No rows give 11, just above the items,
    // where nothing may stand at column 140.
    const int ultimo = 11 + std::min(c.linhas, 10);
    std::vector<std::string> em_p;
    for (const auto& i : j.rd1.Em(1, ultimo, 140)) em_p.push_back(i.texto);
    std::vector<std::string> esperado;
    // The order matters in the comparison: "FINALIZADO   " is printed once the rows are done,
    // before the memo step can break the page.
    if (c.finalizado) esperado.push_back("FINALIZADO   ");
    if (c.paginas.size() > 1) esperado.push_back("CONTINUA...");
    EXPECT_EQ(em_p, esperado);
    // The fill line: 89 "*" in font set 16.
    for (const auto& i : j.rd1.impressoes)
      if (i.linha <= 21 && i.coluna == 15 && i.texto.find_first_not_of('*') == std::string::npos) {
        // Checks whichever fill lines were recorded and passes when there are none; their presence
        // is checked through the page strings above.
        EXPECT_EQ(i.texto, Rep(89, '*'));
        EXPECT_EQ(i.fonte, 16);
      }
    // The block once per page: its totals line.
    for (size_t p = 0; p < c.paginas.size(); ++p)
      EXPECT_EQ(j.rd1.Em(static_cast<int>(p) + 1, 23, 30).size(), 1u);
  }
}

TEST_F(CertificadoYarrick, TheMemoPrintsThreeFixedPiecesAtMost) {
  struct Caso {
    int tamanho;
    std::vector<int> pecas;  // lengths of the pieces printed from line 14
  };
  // Lengths around the multiples of 126, where a cut that is off by one would lose a character or
  // print an extra piece.
  const Caso casos[] = {
      {126, {126}}, {127, {126, 1}}, {252, {126, 126}},
      // The shared rule's mend: the 253rd character prints.
      {253, {126, 126, 1}},
      // Kept as specified: nothing past character 378.
      {379, {126, 126, 126}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tamanho);
    Reinicia();
    Linhas(1);
    std::string memo;
    // Each stretch of 126 has its own letter: a for 0 to 125, b for 126 to 251, c for 252 to 377.
    // A piece cut in the wrong place would mix letters, and the d at position 378 must not show
    // up.
    for (int i = 0; i < c.tamanho; ++i) memo += static_cast<char>('a' + i / 126);
    j.memo.Define(memo);
    Imprime(ImprimeCertificadoYarrick);
    ASSERT_EQ(j.rd1.pagina, 1);
    EXPECT_EQ(j.rd1.Texto(1, 13, 15), Rep(89, '*'));
    for (size_t p = 0; p < 3; ++p) {
      const int linha = 14 + static_cast<int>(p);
      if (p < c.pecas.size()) {
        EXPECT_EQ(j.rd1.Texto(1, linha, 15), Rep(c.pecas[p], static_cast<char>('a' + p))) << linha;
      } else {
        EXPECT_EQ(j.rd1.Texto(1, linha, 15), "<none>") << linha;
      }
    }
    EXPECT_EQ(j.rd1.Texto(1, 17, 15), "<none>");
  }
}

TEST_F(CertificadoYarrick, UnderMetodoCTheColumnBaseIsMinusTen) {
  MetodoC(true);
  Linhas(10);
  Imprime(ImprimeCertificadoYarrick);
  EXPECT_EQ(Linhas12a21(j.rd1, 1, -10), Rep(10, 'P'));
  // The layout's columns 98, 117 and 137 less ten; "FINALIZADO   " likewise moves from 140 to 130.
  EXPECT_EQ(j.rd1.Texto(1, 12, 88), FormataPeso(100.5, 15));
  EXPECT_EQ(j.rd1.Texto(1, 12, 107), FormataQuantidade(1, 12));
  EXPECT_EQ(j.rd1.Texto(1, 12, 127), "CAIXAS");
  EXPECT_EQ(j.rd1.Texto(1, 21, 130), "FINALIZADO   ");
  // The block under METODO_C: the run's page totals copied and printed.
  EXPECT_EQ(j.rd1.Texto(1, 22, 88), FormataPeso(1005, 15));
  // Ten rows of weight 100.5 and quantity 1 add up to 1005 and 10.
  EXPECT_DOUBLE_EQ(j.TotalPesoGuia, 1005);
  EXPECT_DOUBLE_EQ(j.TotalQuantidadeGuia, 10);

  // A page of memo lines only: its block shows that page's totals.
  Reinicia();
  Linhas(10);
  // Ten rows fill the page, so the memo opens a second one. The page totals start again from zero
  // there, and the block copies those zeros.
  j.memo.Define("MEMO");
  Imprime(ImprimeCertificadoYarrick);
  ASSERT_EQ(j.rd1.pagina, 2);
  EXPECT_EQ(j.rd1.Texto(1, 22, 88), FormataPeso(1005, 15));
  EXPECT_EQ(j.rd1.Texto(2, 22, 88), FormataPeso(0, 15));
  EXPECT_EQ(j.rd1.Texto(2, 22, 107), FormataQuantidade(0, 12));
  EXPECT_DOUBLE_EQ(j.TotalPeso, 0);
}

TEST_F(CertificadoYarrick, TheBlockOverMetodoCImprimeDadosAndTheOffset) {
  // The column is given without the offset, which is added when the keys are built; the font
  // default matches that of the block's Imp.
  struct Item {
    int linha, coluna;
    std::string texto;
    int fonte = 64;
  };
  const std::string obs = std::string(82, 'x') + "  " + std::string(16, 'y');
  // What depends on METODO_C alone is listed once in m and nao_m. What also depends on
  // IMPRIME_DADOS_CERTIFICADO goes in each case's proprios.
  const std::vector<Item> m = {
      {22, 80, "Totais"}, {22, 88, FormataPeso(301.5, 15)}, {22, 107, FormataQuantidade(3, 12)}, {23, 25, "NF1"},
      {23, 75, "0"}, {23, 129, "0 GRAUS"}, {24, 5, "GERAL", 8}, {25, 28, "Chapecó - SC"},
      {25, 92, "Frigorífico Morvo Ltda"}, {26, 27, "YARRICK"}, {26, 96, "Cliente Inicial"}, {27, 36, "EST 1"},
      {27, 93, "Frigorífico Morvo Ltda"}, {27, 52, "S.I.F."}, {27, 58, " 1234"}, {27, 63, " 5555"},
      {27, 68, " 7777"}, {28, 27, "RODOVIARIO - PLACA: ABC1D23"}, {28, 88, "Curitiba - PR"},
      {29, 74, std::string(82, 'x')}, {30, 74, std::string(16, 'y')}, {29, 39, "12:00:00"}, {30, 20, "L-77"},
      {31, 93, "02"},
  };
  const std::vector<Item> nao_m = {
      {23, 30, "NF1"}, {23, 60, "0"}, {23, 77, FormataPeso(700, 15)}, {23, 97, FormataQuantidade(7, 10)},
      {23, 113, "0 GRAUS"}, {25, 15, "GERAL", 8}, {27, 33, "MORVO"}, {27, 103, "Cliente Inicial"},
      {28, 52, " 1234"}, {28, 57, " 5555"}, {28, 62, " 7777"}, {29, 96, "Curitiba - PR"}, {30, 47, "12:00:00"},
      {30, 100, "L-77"}, {31, 87, "02"},
  };
  struct Caso {
    bool m, i;
    std::vector<Item> proprios;
  };
  const Caso casos[] = {
      {true, true,
       {{26, 37, "CHAPECÓ - SC"}, {28, 47, "S.I.F. 1234"}, {34, 84, "20", 16}, {34, 96, "Fevereiro", 16},
        {34, 125, "2024", 16}}},
      {true, false,
       {{33, 71, "CHAPECÓ - SC", 16}, {33, 109, "20", 16}, {33, 121, "Fevereiro", 16}, {33, 150, "2024", 16}}},
      {false, true,
       {{26, 37, "CHAPECÓ - SC"}, {26, 103, "Frigorífico Morvo Ltda"}, {28, 47, "S.I.F. 1234"},
        {28, 103, "Frigorífico Morvo Ltda"}, {29, 39, "Rodoviário - RODOVIARIO - PLACA: ABC1D23"},
        {34, 94, "20", 16}, {34, 106, "Fevereiro", 16}, {34, 135, "2024", 16}}},
      {false, false,
       {{29, 35, "RODOVIARIO - PLACA: ABC1D23"}, {34, 55, "CHAPECÓ - SC", 16}, {34, 94, "20", 16},
        {34, 106, "Fevereiro", 16}, {34, 135, "2024", 16}}},
  };
  for (const Caso& c : casos) {
    // The second offset shows that every column moves along, the S.I.F. list included.
    for (int d : {0, 7}) {
      SCOPED_TRACE(std::string(c.m ? "M" : "not M") + (c.i ? " I" : " not I") + " D " + std::to_string(d));
      MetodoC(c.m);
      Reinicia();
      Linhas(1);
      j.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = obs;
      j.relatorio.linhas[0]["ESTABELECIMENTO_ORIGEM"] = "EST 1";
      j.imprime_dados.linhas[0]["IMPRIME_DADOS_CERTIFICADO"] = c.i ? "1" : "0";
      for (const char* s : {"1234", "5555", "7777"}) j.sif.linhas.push_back({{"SIF", s}});
      j.sif.Next();  // the list reopens Q_SIF
      j.sif.Next();
      j.sif.Next();
      j.cons_inicial = "Cliente Inicial";
      // The page and guide totals differ on purpose, so the printed number tells which pair was
      // used: 3 and 301.5 under METODO_C, 7 and 700 otherwise.
      j.TotalQuantidade = 3;
      j.TotalPeso = 301.5;
      j.TotalQuantidadeGuia = 7;
      j.TotalPesoGuia = 700;
      j.vias.valor = 2;
      j.hora_lacre.hora = 0.5;
      j.obs_geral.texto = "GERAL";
      j.DeslocamentoColuna = d;
      // Called directly, without the engine, so the totals and the offset are exactly those set
      // above.
      ImprimeCabecalhoCertificadoYarrick(j);

      std::vector<std::string> esperado, impresso;
      // Line, column, font and text form one key. Both lists are sorted, so the order of printing
      // is free, but a missing, extra or repeated print fails.
      auto chave = [](int linha, int coluna, int fonte, const std::string& t) {
        return std::to_string(linha) + "," + std::to_string(coluna) + "," + std::to_string(fonte) + ":" + t;
      };
      for (const std::vector<Item>* lista : {c.m ? &m : &nao_m, &c.proprios})
        for (const Item& i : *lista) esperado.push_back(chave(i.linha, i.coluna + d, i.fonte, i.texto));
      // Empty texts are left out because the block sends them to the printer too.
      for (const auto& i : j.rd1.impressoes)
        if (!i.texto.empty()) impresso.push_back(chave(i.linha, i.coluna, i.fonte, i.texto));
      std::sort(esperado.begin(), esperado.end());
      std::sort(impresso.begin(), impresso.end());
      EXPECT_EQ(impresso, esperado);
      // The S.I.F. list moves the offset while it prints and must put it back.
      EXPECT_EQ(j.DeslocamentoColuna, d);
      EXPECT_DOUBLE_EQ(j.TotalPesoGuia, c.m ? 301.5 : 700);
      EXPECT_DOUBLE_EQ(j.TotalQuantidadeGuia, c.m ? 3 : 7);
    }
  }
}

TEST_F(CertificadoYarrick, TheBlockRulesOfTheEdits) {
  MetodoC(true);
  Linhas(1);
  // With the split marked, its own edits replace the "YARRICK" brand and the sender.
  j.desdobramento.marcado = true;
  j.marca.texto = "MARCA SPLIT";
  j.remetente_split.texto = "REM SPLIT";
  j.consignatario.texto = "CONS";
  // A lone blank counts as typed, so it is printed instead of the order's destination.
  j.destino.texto = " ";
  ImprimeCabecalhoCertificadoYarrick(j);
  EXPECT_EQ(j.rd1.Texto(1, 26, 27), "MARCA SPLIT");
  EXPECT_EQ(j.rd1.Texto(1, 25, 92), "REM SPLIT");
  EXPECT_EQ(j.rd1.Texto(1, 26, 96), "CONS");
  EXPECT_EQ(j.rd1.Texto(1, 28, 88), " ");
  // An order observation of blanks prints nothing; no sealing time, no copies.
  EXPECT_EQ(j.rd1.Texto(1, 29, 74), "<none>");
  EXPECT_EQ(j.rd1.Texto(1, 29, 39), "<none>");
  EXPECT_EQ(j.rd1.Texto(1, 31, 93), "<none>");

  // Reinicia leaves the database switch alone, so this second part still runs under METODO_C, now
  // without the split.
  Reinicia();
  Linhas(1);
  j.remetente.texto = " ";  // untrimmed test: the edit as typed
  // The typed date wins over the issue date column, hence another month than in the table test.
  j.data_emissao.data = 45383;
  ImprimeCabecalhoCertificadoYarrick(j);
  EXPECT_EQ(j.rd1.Texto(1, 25, 92), " ");
  EXPECT_EQ(j.rd1.Texto(1, 33, 121), "Abril");
}

}  // namespace
