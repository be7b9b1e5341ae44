// The Calvesi, Yarrick and Pellor guides on the real server: pages by rows
// and memo lines, the block chosen at every frame, the totals a frame sees,
// the window's fields after the run, Pellor's memo and the stamps inside
// the host's transaction.
#include "printing/guides/U_GuiaTransitoCompacta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/certificates/U_PassosImpressao.h"
#include "printing/guides/U_GuiaTransitoCompacta_test.h"

namespace {

using printing_testing::RelatorioGravado;

struct Guia {
  const char* nome;
  void (*rotina)(TF_CertificadoInspecao*&);
  int primeira, descricao, estrelas;
};
const Guia kCalvesi{"Calvesi", ImprimeGuiaTransitoCalvesi, 11, 10, 8};
const Guia kYarrick{"Yarrick", ImprimeGuiaTransitoYarrick, 13, 10, 8};
const Guia kPellor{"Pellor", ImprimeGuiaTransitoPellor, 15, 7, 6};

class GuiaCompacta : public printing_testing::GuiaCompactaTest {
 protected:
  // Lines `primeira` to `ultima` of a page: P an item, * the fill line, O
  // "OBS : " with a memo line, o a memo line alone, . nothing.
  static std::string Corpo(const RelatorioGravado& r, const Guia& g, int pagina, int ultima) {
    std::string out;
    for (int l = g.primeira; l <= ultima; ++l) {
      const auto item = r.Em(pagina, l, g.descricao);
      const auto estrelas = r.Em(pagina, l, g.estrelas);
      const auto obs = r.Em(pagina, l, 6);
      if (!item.empty() && item[0].texto.rfind("PRODUTO", 0) == 0) {
        out += 'P';
      } else if (!estrelas.empty() && estrelas[0].texto == Rep(73, '*')) {
        out += estrelas.size() == 1 && estrelas[0].fonte == 16 ? '*' : '!';
      } else if (obs.size() == 2 && obs[0].texto == "OBS : ") {
        out += 'O';
      } else if (obs.size() == 1 && obs[0].texto.rfind("      ", 0) == 0) {
        out += 'o';
      } else {
        out += obs.empty() && item.empty() ? '.' : '!';
      }
    }
    return out;
  }
  void Memo(int linhas) {
    std::string t;
    for (int i = 1; i <= linhas; ++i) t += (i > 1 ? "\n" : "") + std::string("memo ") + std::to_string(i);
    j.memo.Define(t);
  }
};

TEST_F(GuiaCompacta, PagesByRowsAndMemoLines) {
  struct Caso {
    const Guia* guia;
    bool curto;
    int linhas, memo;
    std::vector<std::string> paginas;
  };
  const Caso casos[] = {
      {&kCalvesi, false, 0, 0, {Rep(12, '.')}},
      {&kCalvesi, false, 0, 2, {"Oo" + Rep(10, '.')}},
      {&kCalvesi, false, 3, 0, {"PPP*" + Rep(8, '.')}},
      {&kCalvesi, false, 3, 1, {"PPP*O" + Rep(7, '.')}},
      {&kCalvesi, false, 12, 0, {Rep(12, 'P')}},
      // The memo opens the second page with "OBS : ", no fill line.
      {&kCalvesi, false, 12, 2, {Rep(12, 'P'), "Oo" + Rep(10, '.')}},
      {&kCalvesi, false, 11, 2, {Rep(11, 'P') + "*", "Oo" + Rep(10, '.')}},
      // "OBS : " again on the next page's first observation line.
      {&kCalvesi, false, 10, 3, {Rep(10, 'P') + "*O", "Oo" + Rep(10, '.')}},
      {&kCalvesi, false, 13, 0, {Rep(12, 'P'), "P*" + Rep(10, '.')}},
      // Under the short block the page holds 11 lines: line 22 is the block's.
      {&kCalvesi, true, 11, 0, {Rep(11, 'P') + "."}},
      {&kCalvesi, true, 12, 0, {Rep(11, 'P') + ".", "P*" + Rep(10, '.')}},
      {&kCalvesi, true, 10, 1, {Rep(10, 'P') + "*.", "O" + Rep(11, '.')}},
      {&kYarrick, false, 0, 0, {Rep(9, '.')}},
      {&kYarrick, false, 9, 0, {Rep(9, 'P')}},
      {&kYarrick, false, 9, 1, {Rep(9, 'P'), "O" + Rep(8, '.')}},
      {&kYarrick, false, 10, 0, {Rep(9, 'P'), "P*" + Rep(7, '.')}},
      {&kYarrick, true, 9, 0, {Rep(9, 'P')}},
      {&kPellor, false, 0, 0, {Rep(12, '.')}},
      // No fill line without rows, nor after 9 rows without a memo.
      {&kPellor, false, 0, 1, {"O" + Rep(11, '.')}},
      {&kPellor, false, 8, 0, {Rep(8, 'P') + "*" + Rep(3, '.')}},
      {&kPellor, false, 9, 0, {Rep(9, 'P') + Rep(3, '.')}},
      {&kPellor, false, 9, 1, {Rep(9, 'P') + "*O."}},
      {&kPellor, false, 12, 0, {Rep(12, 'P')}},
      {&kPellor, false, 14, 0, {Rep(12, 'P'), "PP" + Rep(10, '.')}},
      {&kPellor, false, 12, 2, {Rep(12, 'P'), "Oo" + Rep(10, '.')}},
  };
  for (bool m : {false, true}) {
    MetodoC(m);
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.guia->nome) + (c.curto ? " short" : "") + " rows " + std::to_string(c.linhas) +
                   " memo " + std::to_string(c.memo) + (m ? " M" : ""));
      Reinicia();
      LinhasGuia(c.linhas);
      Memo(c.memo);
      Curto(c.curto);
      Imprime(c.guia->rotina);
      ASSERT_EQ(j.rd1.pagina, static_cast<int>(c.paginas.size()));
      const int n = static_cast<int>(c.paginas[0].size());
      for (size_t p = 0; p < c.paginas.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const int pagina = static_cast<int>(p) + 1;
        EXPECT_EQ(Corpo(j.rd1, *c.guia, pagina, c.guia->primeira + n - 1), c.paginas[p]);
        // One frame per page, the one the window asks for.
        const int linha_notas = c.guia == &kPellor ? 27 : c.curto ? 22 : 23;
        const int coluna_notas = c.guia == &kPellor ? 26 : 25;
        EXPECT_EQ(j.rd1.Em(pagina, linha_notas, coluna_notas).size(), 1u);
        // Nothing of the run below the item block, on the frame's lines.
        for (const auto& i : j.rd1.impressoes)
          if (i.pagina == pagina && i.linha >= c.guia->primeira + n) {
            EXPECT_NE(i.texto.rfind("PRODUTO", 0), 0u) << i.linha;
            EXPECT_NE(i.coluna, 6) << i.linha;
          }
      }
      EXPECT_EQ(j.rd1.Texto(1, 26, 31) == "YARRICK", c.curto);  // the short block's brand
    }
  }
}

TEST_F(GuiaCompacta, TheItemLine) {
  for (const Guia* g : {&kCalvesi, &kYarrick, &kPellor}) {
    SCOPED_TRACE(g->nome);
    Reinicia();
    LinhasGuia(1);
    j.relatorio.linhas[0]["PESO"] = "1234.5";
    j.relatorio.linhas[0]["QUANTIDADE"] = "12";
    Imprime(g->rotina);
    const int peso = g == &kCalvesi ? 68 : g == &kYarrick ? 71 : 80;
    const int quantidade = g == &kPellor ? 101 : 92;
    const int natureza = g == &kPellor ? 117 : 108;
    const int l = g->primeira;
    EXPECT_EQ(j.rd1.Texto(1, l, g->descricao), "PRODUTO 1");
    EXPECT_EQ(j.rd1.Texto(1, l, peso), FormataPeso(1234.5, 15));
    EXPECT_EQ(j.rd1.Texto(1, l, quantidade), FormataQuantidade(12, 9));
    EXPECT_EQ(j.rd1.Texto(1, l, natureza), "CAIXAS");
    EXPECT_EQ(j.rd1.Em(1, l, g->descricao)[0].fonte, 64);
    // The memo text begins at column 12.
  }
  Reinicia();
  j.memo.Define("texto");
  Imprime(ImprimeGuiaTransitoCalvesi);
  const auto obs = j.rd1.Em(1, 11, 6);
  ASSERT_EQ(obs.size(), 2u);
  EXPECT_EQ(obs[1].texto, "      texto");
  EXPECT_EQ(obs[1].fonte, 16);
}

// Under METODO_C a long frame shows the page's totals: a page of
// observation lines shows zero, not the previous page's.
TEST_F(GuiaCompacta, UnderMetodoCEachFrameShowsItsPagesTotals) {
  MetodoC(true);
  struct Caso {
    const Guia* guia;
    int linhas;
    std::vector<double> pesos;
  };
  const Caso casos[] = {
      {&kCalvesi, 12, {12 * 100.5, 0}},
      {&kCalvesi, 14, {12 * 100.5, 2 * 100.5}},
      {&kYarrick, 9, {9 * 100.5, 0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.guia->nome) + " " + std::to_string(c.linhas));
    Reinicia();
    LinhasGuia(c.linhas);
    Memo(1);
    Imprime(c.guia->rotina);
    ASSERT_EQ(j.rd1.pagina, static_cast<int>(c.pesos.size()));
    for (size_t p = 0; p < c.pesos.size(); ++p) {
      SCOPED_TRACE(p + 1);
      EXPECT_EQ(j.rd1.Texto(static_cast<int>(p) + 1, 23, 71), FormataPeso(c.pesos[p], 15));
      EXPECT_EQ(j.rd1.Texto(static_cast<int>(p) + 1, 23, 92), FormataQuantidade(c.pesos[p] / 100.5, 9));
    }
    EXPECT_DOUBLE_EQ(j.TotalPeso, c.pesos.back());
    EXPECT_DOUBLE_EQ(j.TotalPesoGuia, c.pesos.back());
  }
}

TEST_F(GuiaCompacta, TheWindowsFieldsAfterTheRun) {
  struct Caso {
    const Guia* guia;
    const char* edit;
    std::string consignatario;
  };
  const Caso casos[] = {
      {&kCalvesi, " CONS ", "Supermercados Boa Compra Ltda"},
      {&kYarrick, " CONS ", " CONS "},
      {&kPellor, " CONS ", "CONS"},
      {&kYarrick, "   ", "Supermercados Boa Compra Ltda"},
      {&kPellor, "", "Supermercados Boa Compra Ltda"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.guia->nome) + " '" + c.edit + "'");
    Reinicia();
    LinhasGuia(3);
    j.relatorio.linhas[1]["CONSIGNATARIO"] = "Outro";
    j.relatorio.linhas[2]["DESTINO"] = "Outro destino";
    j.relatorio.linhas[2]["PESO"] = "10";
    j.consignatario.texto = c.edit;
    Imprime(c.guia->rotina);
    EXPECT_EQ(j.cons_primeira, c.consignatario);
    EXPECT_EQ(j.dest_primeira, "Curitiba - PR");
    EXPECT_DOUBLE_EQ(j.TotalPeso, 211);
    EXPECT_DOUBLE_EQ(j.TotalQuantidade, 3);
  }
}

TEST_F(GuiaCompacta, PellorsMemoTakesTheOrdersObservationAndEndsJoined) {
  for (bool falha : {false, true}) {
    SCOPED_TRACE(falha ? "failing run" : "normal run");
    Reinicia();
    LinhasGuia(2);
    j.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = " DO PEDIDO ";
    j.memo.Define("linha um \nlinha dois");
    if (falha) j.relatorio.linhas[1].erase("PESO");
    if (falha) {
      EXPECT_THROW(Imprime(ImprimeGuiaTransitoPellor), std::exception);
    } else {
      Imprime(ImprimeGuiaTransitoPellor);
      EXPECT_EQ(j.rd1.Texto(1, 18, 6), "<several>");
      EXPECT_EQ(j.rd1.Em(1, 18, 6)[1].texto, "      linha um ");
      EXPECT_EQ(j.rd1.Texto(1, 19, 6), "      linha dois  DO PEDIDO");  // the observation joins as it stands
    }
    EXPECT_EQ(j.memo.texto, "linha um linha dois");
  }
  // A blank order observation leaves the memo's lines as they are.
  Reinicia();
  LinhasGuia(1);
  j.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = "  ";
  j.memo.Define("so o memo");
  Imprime(ImprimeGuiaTransitoPellor);
  EXPECT_EQ(j.rd1.Em(1, 17, 6).at(1).texto, "      so o memo");
  EXPECT_EQ(j.rd1.Texto(1, 18, 6), "<none>");
}

// The key-0 orders' batches under their company's S.I.F. get the document's
// type and number in the host's open transaction; the guide commits none.
TEST_F(GuiaCompacta, StampsTheKey0OrdersLotsInsideTheHostsTransaction) {
  for (const Guia* g : {&kCalvesi, &kYarrick, &kPellor}) {
    for (const auto& [indice, tipo] : {std::pair{0, "G"}, std::pair{1, "C"}}) {
      SCOPED_TRACE(std::string(g->nome) + " " + tipo);
      Reinicia();
      Chave0({501, 502});
      LinhasGuia(1);
      j.documento.indice = indice;
      j.NumeroDocumento = 77;
      HostExec("BEGIN");
      Imprime(g->rotina);
      EXPECT_EQ(HostScalar("SELECT string_agg(id_lote_entrada || ':' || tipo_documento || ':' || numero_documento, ' '"
                           " ORDER BY id_lote_entrada) FROM morvo_pcp.lote_entrada WHERE tipo_documento IS NOT NULL"),
                std::string("501111:") + tipo + ":77 502121:" + tipo + ":77");
      EXPECT_TRUE(Carimbos().empty());  // not committed
      HostExec("ROLLBACK");
    }
  }
  // An empty report stamps nothing.
  Reinicia();
  Chave0({501});
  Imprime(ImprimeGuiaTransitoCalvesi);
  EXPECT_TRUE(Carimbos().empty());
}

}  // namespace
