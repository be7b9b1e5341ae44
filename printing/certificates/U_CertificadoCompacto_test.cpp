// The compact engine through the Daplio, Brascio, Zentro and Quassel
// certificates on the real server: geometries and page blocks, pages by
// rows and observations, the observation's chunks, the kept values, and the
// family's shared rules (DIVERSOS, the window's totals, the stamps, the
// empty selection, errors).
#include "printing/certificates/U_CertificadoBrascio.h"
#include "printing/certificates/U_CertificadoDaplio.h"
#include "printing/certificates/U_CertificadoYarrick.h"
#include "printing/certificates/U_CertificadoZentro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "devices/Rotinas.h"
#include "platform/rtl/exceptions.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_compacto_test.h"

namespace {

using printing_testing::JanelaCertificadoFake;
using printing_testing::RelatorioGravado;
using Rotina = void (*)(TF_CertificadoInspecao*&);

// Every non-empty print on a page from a line on, as "line,column,font:text",
// sorted.
std::vector<std::string> ImpressoesDesde(const RelatorioGravado& r, int pagina, int linha) {
  std::vector<std::string> out;
  for (const auto& i : r.impressoes)
    if (i.pagina == pagina && i.linha >= linha && !i.texto.empty())
      out.push_back(std::to_string(i.linha) + "," + std::to_string(i.coluna) + "," + std::to_string(i.fonte) + ":" +
                    i.texto);
  // Sorting leaves the printing order out of the comparison. The order is that of strings, not of
  // line numbers, which is enough because Ordena sorts its side the same way.
  std::sort(out.begin(), out.end());
  return out;
}

// The font defaults to 64, as in PosicaoBlocoCompacto, so an expectation names one only where the
// block uses another, such as 16 for the date.
struct Esperado {
  int linha, coluna;
  std::string texto;
  int fonte = 64;
};
// Builds the same strings as ImpressoesDesde, so the two formats must change together. desvio
// moves the lines only, which lets one list serve a block printed higher or lower as a whole.
std::vector<std::string> Ordena(const std::vector<Esperado>& itens, int desvio = 0) {
  std::vector<std::string> out;
  for (const Esperado& e : itens)
    out.push_back(std::to_string(e.linha + desvio) + "," + std::to_string(e.coluna) + "," + std::to_string(e.fonte) +
                  ":" + e.texto);
  std::sort(out.begin(), out.end());
  return out;
}

// The empty subclass gives these tests a suite name of their own on top of the shared fixture.
class CertificadoCompacto : public printing_testing::CertificadoCompactoTest {};

TEST_F(CertificadoCompacto, DaplioEdibleAndInedibleGeometriesAndBlocks) {
  // Three rows of weight 100.5 and quantity 1 make the block's totals 301.5 and 3.
  const std::string peso3 = FormataPeso(301.5, 15), quantidade3 = FormataPeso(3, 9);
  // Entries that stand at the same place in both layouts. The inedible list adds no shipping
  // point, brand, origin, vehicle, copies or place, and because lists are compared whole, printing
  // one of those there would fail.
  const std::vector<Esperado> comum = {
      {25, 22, "NF3"}, {25, 55, "0"}, {31, 89, "L-77"}, {27, 89, "Frigorífico Morvo Ltda"},
      {28, 89, "Supermercados Boa Compra Ltda"}, {29, 89, "Frigorífico Morvo Ltda"}, {30, 89, "Curitiba - PR"},
  };
  std::vector<Esperado> comestivel = comum;
  comestivel.insert(comestivel.end(), {
      {25, 72, peso3}, {25, 92, quantidade3}, {25, 109, "0 GRAUS"}, {27, 33, "Chapecó - SC"}, {28, 33, "MORVO"},
      {29, 33, "MORVO - S.I.F 1234"}, {30, 33, "RODOVIARIO - ABC1D23"}, {33, 71, "00"},
      {35, 62, AlinharDireita("CHAPECÓ - SC,", 30)}, {35, 94, "01", 16}, {35, 107, "Março", 16},
      {35, 130, "24", 16},
  });
  std::vector<Esperado> nao_comestivel = comum;
  nao_comestivel.insert(nao_comestivel.end(), {
      {25, 76, peso3}, {25, 96, quantidade3}, {25, 113, "0 GRAUS"}, {35, 75, "01", 16}, {35, 103, "Março", 16},
      {35, 121, "24", 16},
  });
  struct Caso {
    const char* nome;
    int pedido;
    int primeira, ultima;  // the item block
    int peso, quantidade, natureza;
    const std::vector<Esperado>* bloco;
    int desvio;  // of the block's lines
  };
  // Only order 501 gets the edible layout. The third case has yet another value and still takes
  // the inedible one, since Executa compares with 1 alone.
  const Caso casos[] = {
      {"edible", 501, 15, 24, 72, 92, 109, &comestivel, 0},
      {"inedible", 502, 12, 23, 76, 96, 113, &nao_comestivel, 0},
      // Kept as the plant prints it: another value, the block a line higher.
      {"another value", 504, 12, 23, 76, 96, 113, &nao_comestivel, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reinicia();
    Chave0({c.pedido});
    Linhas(3, c.pedido);
    Imprime(ImprimeCertificadoDaplio);
    EXPECT_EQ(j.rd1.pagina, 1);
    const int n = c.ultima - c.primeira + 1;
    EXPECT_EQ(Corpo(j.rd1, 1, c.primeira, c.ultima, 4), "PPP" + Rep(n - 3, '*'));
    EXPECT_EQ(j.rd1.Texto(1, c.primeira, c.peso), FormataPeso(100.5, 15));
    EXPECT_EQ(j.rd1.Texto(1, c.primeira, c.quantidade), FormataQuantidade(1, 9));
    EXPECT_EQ(j.rd1.Texto(1, c.primeira, c.natureza), "CAIXAS");
    EXPECT_EQ(j.rd1.Texto(1, c.ultima, 4), Rep(132, '*'));
    EXPECT_EQ(ImpressoesDesde(j.rd1, 1, c.ultima + 1), Ordena(*c.bloco, c.desvio));
    EXPECT_TRUE(ImpressoesDesde(j.rd1, 1, 1).size() == ImpressoesDesde(j.rd1, 1, c.primeira).size());
  }
}

// In the strings from Corpo, P is an item line, o an observation line and * a fill line. The cases
// sit at the ten-line limit or just over it, to show that a full page alone does not open the next
// one.
TEST_F(CertificadoCompacto, DaplioPagesByRowsAndObservation) {
  struct Caso {
    const char* nome;
    int linhas;
    int observacao;  // characters of edObsGeral
    std::vector<std::string> paginas;  // lines 15 to 24 at column 4
  };
  const Caso casos[] = {
      {"ten rows", 10, 0, {Rep(10, 'P')}},
      {"eleven rows", 11, 0, {Rep(10, 'P'), "P" + Rep(9, '*')}},
      {"ten rows and an observation", 10, 3, {Rep(10, 'P'), "o" + Rep(9, '*')}},
      {"nine rows and two observation lines", 9, 200, {Rep(9, 'P') + "o", "o" + Rep(9, '*')}},
      {"an invoiced order without report rows", 0, 0, {Rep(10, '*')}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reinicia();
    Linhas(c.linhas);
    j.obs_geral.texto = Rep(c.observacao, 'a');
    Imprime(ImprimeCertificadoDaplio);
    ASSERT_EQ(j.rd1.pagina, static_cast<int>(c.paginas.size()));
    for (size_t p = 0; p < c.paginas.size(); ++p) {
      const int pagina = static_cast<int>(p) + 1;
      SCOPED_TRACE(pagina);
      EXPECT_EQ(Corpo(j.rd1, pagina, 15, 24, 4), c.paginas[p]);
      // Each block carries its own page's totals, the quantity with three decimals.
      const int itens = static_cast<int>(std::count(c.paginas[p].begin(), c.paginas[p].end(), 'P'));
      // Ten rows give 1005 and a quantity of 10; a page holding only observation lines gives zero
      // for both.
      EXPECT_EQ(j.rd1.Texto(pagina, 25, 72), FormataPeso(100.5 * itens, 15));
      EXPECT_EQ(j.rd1.Texto(pagina, 25, 92), FormataPeso(itens, 9));
      // Before the last page the cursor has already moved on: with eleven rows the first block
      // shows NF11. With ten rows and an observation there is no further row, so it stays at NF10.
      const bool ultima = p + 1 == c.paginas.size();
      EXPECT_EQ(j.rd1.Texto(pagina, 25, 124), ultima ? "<none>" : "CONTINUA...");
      // The block reads the next page's first row at a break.
      if (c.linhas > 0)
        EXPECT_EQ(j.rd1.Texto(pagina, 25, 22), "NF" + std::to_string(ultima ? c.linhas : std::min(10 * pagina + 1, c.linhas)));
    }
    // The window holds the last page's totals, also when that page holds
    // observation lines only.
    const int ultimas = static_cast<int>(std::count(c.paginas.back().begin(), c.paginas.back().end(), 'P'));
    EXPECT_DOUBLE_EQ(j.TotalPeso, 100.5 * ultimas);
    EXPECT_DOUBLE_EQ(j.TotalQuantidade, ultimas);
  }
}

// The width of 132 includes the five characters of "OBS: ", so 127 typed characters fill one line
// exactly and 128 leave one character and 131 asterisks for the next. Parts holding only blanks or
// a line break give no observation, not even the prefix. The three joined parts make 26 characters
// and take 106 asterisks.
TEST_F(CertificadoCompacto, DaplioObservationChunksArePaddedTo132) {
  struct Caso {
    const char* nome;
    std::string geral, memo, pedido;
    std::vector<std::string> linhas;  // lines 16 on, before the fill lines
  };
  const Caso casos[] = {
      {"132 characters with OBS", Rep(127, 'a'), "", "", {"OBS: " + Rep(127, 'a')}},
      {"133 characters", Rep(128, 'a'), "", "", {"OBS: " + Rep(127, 'a'), "a" + Rep(131, '*')}},
      {"empty", "  ", "\r\n", " ", {}},
      {"three parts joined without blanks", "GERAL", "CORPO\r\nDUAS", "PEDIDO",
       {"OBS: GERALCORPO DUASPEDIDO" + Rep(106, '*')}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reinicia();
    Linhas(1);
    j.obs_geral.texto = c.geral;
    j.memo.Define(c.memo);
    j.db_memo.Define(c.pedido);
    Imprime(ImprimeCertificadoDaplio);
    ASSERT_EQ(j.rd1.pagina, 1);
    int l = 16;
    for (const std::string& esperada : c.linhas) EXPECT_EQ(j.rd1.Texto(1, l++, 4), esperada);
    // l carries on from the loop above, so a chunk beyond the expected ones fails here as a line
    // that is not all asterisks.
    for (; l <= 24; ++l) EXPECT_EQ(j.rd1.Texto(1, l, 4), Rep(132, '*')) << l;
  }
}

TEST_F(CertificadoCompacto, DaplioBlockRulesOfTheEdits) {
  using J = JanelaCertificadoFake;
  struct Caso {
    const char* nome;
    std::function<void(J&)> prepara;
    int linha, coluna;
    std::string texto;
  };
  // Hour 0.5 is half a day, hence 12:00:00. Emission date 45383 is 1 April 2024, so Março in the
  // block shows that the edit was not used.
  const Caso casos[] = {
      {"copies also when 0", [](J&) {}, 33, 71, "00"},
      {"copies", [](J& w) { w.vias.valor = 3; }, 33, 71, "03"},
      {"no sealing time", [](J&) {}, 31, 33, "<none>"},
      {"sealing time", [](J& w) { w.hora_lacre.hora = 0.5; }, 31, 33, "12:00:00"},
      {"degrees always", [](J& w) { w.grau1.texto = "-18"; }, 25, 109, "-18 GRAUS"},
      {"typed invoices", [](J& w) { w.notas.texto = " "; }, 25, 22, " "},
      {"typed consignee as typed", [](J& w) { w.consignatario.texto = " "; }, 28, 89, " "},
      {"typed destination", [](J& w) { w.destino.texto = "Lages - SC"; }, 30, 89, "Lages - SC"},
      {"origin column", [](J& w) { w.relatorio.linhas[0]["ESTABELECIMENTO_ORIGEM"] = "EST 9"; }, 29, 33, "EST 9"},
      {"split shipping point",
       [](J& w) {
         w.desdobramento.marcado = true;
         w.ponto.texto = "PONTO";
       },
       27, 33, "PONTO"},
      {"split origin as typed", [](J& w) { w.desdobramento.marcado = true; }, 29, 33, ""},
      {"split sender",
       [](J& w) {
         w.desdobramento.marcado = true;
         w.remetente_split.texto = "REM";
       },
       27, 89, "REM"},
      {"split shipper",
       [](J& w) {
         w.desdobramento.marcado = true;
         w.embarcador_split.texto = "EMB";
       },
       29, 89, "EMB"},
      {"a typed emission date is not the block's", [](J& w) { w.data_emissao.data = 45383; }, 35, 107, "Março"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reinicia();
    Linhas(1);
    // The case's change comes after Reinicia and Linhas, because one of them writes into
    // linhas[0], which must exist by then.
    c.prepara(j);
    Imprime(ImprimeCertificadoDaplio);
    EXPECT_EQ(j.rd1.Texto(1, c.linha, c.coluna), c.texto);
  }
}

TEST_F(CertificadoCompacto, NoInvoicedProductShowsTheBoxAndAbortsBeforeAnything) {
  // Order 600 is inserted without any product, which is what makes the edibility check refuse it.
  Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente) VALUES (600, 1, 1001)");
  // Brascio has no place in this list: it sets no edibility tag, so Executa skips the check that
  // raises the abort.
  const std::pair<const char*, Rotina> rotinas[] = {
      {"Daplio", ImprimeCertificadoDaplio}, {"Zentro", ImprimeCertificadoZentro}, {"Quassel", ImprimeCertificadoQuassel}};
  for (const auto& [nome, rotina] : rotinas) {
    SCOPED_TRACE(nome);
    Reinicia();
    Chave0({600});
    // The report does have rows, so the empty output below comes from the abort and not from an
    // empty report.
    Linhas(2);
    // The message is announced before the run because the box opens during it.
    driver->ExpectMessage(ui::MsgDlgType::Error, "Não há produtos para imprimir!");
    EXPECT_THROW(Imprime(rotina), rtl::EAbort);
    driver->Finish();
    EXPECT_TRUE(j.rd1.impressoes.empty());
    EXPECT_EQ(j.rd1.pagina, 1);
    EXPECT_TRUE(Carimbos().empty());
    EXPECT_DOUBLE_EQ(j.TotalPeso, 0);
  }
}

// Every member: DIVERSOS in its block, the window's first-row values and
// last page's totals, and the stamps of every selected order, printed or not.
TEST_F(CertificadoCompacto, EveryMemberPrintsDiversosWritesTheWindowAndStampsTheSelectedOrders) {
  struct Caso {
    const char* nome;
    Rotina rotina;
    int linha_consignatario, coluna_consignatario, linha_destino, coluna_destino;
  };
  // Each member has its own block positions; Brascio's are the Consignatario and Destino entries
  // of kBrascio.
  const Caso casos[] = {
      {"Daplio", ImprimeCertificadoDaplio, 28, 89, 30, 89},
      {"Brascio", ImprimeCertificadoBrascio, 42, 98, 44, 93},
      {"Yarrick", ImprimeCertificadoYarrick, 27, 103, 29, 96},
      {"Zentro", ImprimeCertificadoZentro, 27, 94, 29, 92},
      {"Quassel", ImprimeCertificadoQuassel, 27, 89, 29, 84},
  };
  // Each case stamps a new number, 701 to 705, so a stamp left by the case before cannot pass for
  // its own.
  int numero = 700;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
    Reinicia();
    Chave0({501, 502});
    Linhas(2);
    // The second row departs from the first row and from the initial values set below, which is
    // what turns both names into DIVERSOS.
    j.relatorio.linhas[1]["CONSIGNATARIO"] = "Açougue São Jorge Ltda";
    j.relatorio.linhas[1]["DESTINO"] = "Joinville - SC";
    j.QuantidadePedidos = 2;
    j.cons_inicial = "Supermercados Boa Compra Ltda";
    j.dest_inicial = "Curitiba - PR";
    j.NumeroDocumento = ++numero;
    Imprime(c.rotina);
    EXPECT_TRUE(j.ImprimeDiversos);
    EXPECT_EQ(j.rd1.Texto(1, c.linha_consignatario, c.coluna_consignatario), "DIVERSOS");
    EXPECT_EQ(j.rd1.Texto(1, c.linha_destino, c.coluna_destino), "DIVERSOS");
    // Although the block prints DIVERSOS, the window keeps the first row's real names, since
    // Executa hands over its own kept strings.
    EXPECT_EQ(j.cons_primeira, "Supermercados Boa Compra Ltda");
    EXPECT_EQ(j.dest_primeira, "Curitiba - PR");
    EXPECT_DOUBLE_EQ(j.TotalPeso, 201);
    EXPECT_DOUBLE_EQ(j.TotalQuantidade, 2);
    const std::string n = std::to_string(numero);
    EXPECT_EQ(Carimbos(), (std::vector<std::string>{"501111:C:" + n, "502121:C:" + n}));
  }
}

// Under METODO_C the DIVERSOS decision compares with the first-row values
// the run has just written, not with those the host left.
TEST_F(CertificadoCompacto, UnderMetodoCDiversosComparesWithTheRunsFirstRow) {
  Exec("UPDATE morvo.config_morvo SET calculo_faturamento = 'METODO_C'");
  Chave0({501, 502});
  Linhas(2);
  j.relatorio.linhas[1]["CONSIGNATARIO"] = "Açougue São Jorge Ltda";
  j.relatorio.linhas[1]["DESTINO"] = "Joinville - SC";
  j.QuantidadePedidos = 2;
  // The window starts with the second row's names. VerificaDiversos runs after q.Next, so it finds
  // the second row current on both passes and would see no difference from these values. DIVERSOS
  // therefore depends on Executa writing the first row's names before the call.
  j.cons_primeira = "Açougue São Jorge Ltda";
  j.dest_primeira = "Joinville - SC";
  Imprime(ImprimeCertificadoDaplio);
  EXPECT_TRUE(j.ImprimeDiversos);
  EXPECT_EQ(j.cons_inicial, "Supermercados Boa Compra Ltda");
  EXPECT_EQ(j.rd1.Texto(1, 28, 89), "DIVERSOS");
}

TEST_F(CertificadoCompacto, StampsCarryTheDocumentKindAndNothingIsStampedWithoutRows) {
  // Index 0 stamps G and index 2 stamps C. An entry of Carimbos reads batch, kind, number, as in
  // 501111:G:42.
  for (const auto& [indice, tipo] : {std::pair{0, "G"}, std::pair{2, "C"}}) {
    SCOPED_TRACE(indice);
    Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
    Reinicia();
    Linhas(1);
    j.documento.indice = indice;
    j.NumeroDocumento = 42;
    Imprime(ImprimeCertificadoDaplio);
    EXPECT_EQ(Carimbos(), (std::vector<std::string>{std::string("501111:") + tipo + ":42"}));
  }
  Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
  Reinicia();
  // No Linhas call follows Reinicia, so the report is empty and the run ends without a stamp.
  Imprime(ImprimeCertificadoDaplio);
  EXPECT_TRUE(Carimbos().empty());
}

TEST_F(CertificadoCompacto, ADatabaseErrorReachesTheCallerUnchanged) {
  // The trigger refuses every row update of lote_entrada, so the run fails in its stamping step
  // with a message naming the batch.
  Exec("CREATE FUNCTION morvo_pcp.falha_lote_teste() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
       "RAISE EXCEPTION 'lote % bloqueado', NEW.id_lote_entrada; END $$");
  Exec("CREATE TRIGGER bloqueia BEFORE UPDATE ON morvo_pcp.lote_entrada FOR EACH ROW EXECUTE FUNCTION "
       "morvo_pcp.falha_lote_teste()");
  Linhas(1);
  // Handlers are tried in order, so EAbort has its own ahead of the general one; otherwise a
  // silent abort could be taken for the database error.
  try {
    Imprime(ImprimeCertificadoDaplio);
    FAIL() << "no error";
  } catch (const rtl::EAbort&) {
    FAIL() << "the silent abort";
  } catch (const std::exception& e) {
    // The text is searched for, not compared whole, so anything added around the server's message
    // does no harm.
    EXPECT_NE(std::string(e.what()).find("lote 501111 bloqueado"), std::string::npos) << e.what();
  }
  // The stamps come before the first item.
  EXPECT_TRUE(j.rd1.impressoes.empty());
}

TEST_F(CertificadoCompacto, BrascioValidityLinesAndItsPageBreaks) {
  const std::string validade = "10/02/2024 - 10/05/2024";
  struct Caso {
    const char* nome;
    bool validade;
    int observacao;  // characters of Memo1
    std::string pagina1, pagina2;  // lines 15 to 37 at column 7
    int linha_continua;
  };
  // A break between rows puts "CONTINUA..." on the last line an item used: 37 when the validity
  // line is there, 36 when it is not.
  const Caso casos[] = {
      // The validity line takes the count from 21 to 23: the next row breaks.
      {"validity line", true, 0, Rep(22, 'P') + "o", "P" + Rep(21, '*') + ".", 37},
      {"no validity line with CheckBox1 off", false, 0, Rep(22, 'P') + ".", "P" + Rep(21, '*') + ".", 36},
      // A break in the observation: "CONTINUA..." at the current line.
      {"observation after a full page", false, 10, Rep(22, 'P') + ".", "o" + Rep(21, '*') + ".", 37},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reinicia();
    // The second page is forced by a 23rd row or, after 22 rows, by the observation.
    Linhas(c.observacao ? 22 : 23);
    j.relatorio.linhas[21]["PRODUCAO_VALIDADE_PRODUTO"] = "  " + validade + " ";
    j.validade.marcado = c.validade;
    j.memo.Define(Rep(c.observacao, 'm'));
    Imprime(ImprimeCertificadoBrascio);
    ASSERT_EQ(j.rd1.pagina, 2);
    EXPECT_EQ(Corpo(j.rd1, 1, 15, 37, 7), c.pagina1);
    EXPECT_EQ(Corpo(j.rd1, 2, 15, 37, 7), c.pagina2);
    if (c.validade) EXPECT_EQ(j.rd1.Texto(1, 37, 7), validade + Rep(150 - static_cast<int>(validade.size()), '*'));
    EXPECT_EQ(j.rd1.Texto(1, c.linha_continua, 135), "CONTINUA...");
    // Page 1 totals 22 rows, 2211. Page 2 starts again from zero and reaches 100.5 with its one
    // row, or stays at 0 with the observation alone.
    EXPECT_EQ(j.rd1.Texto(1, 38, 93), FormataPeso(100.5 * 22, 15));
    EXPECT_EQ(j.rd1.Texto(2, 38, 93), FormataPeso(c.observacao ? 0 : 100.5, 15));
    // An observation line has no quantity column, so nothing stands at 113 in that case.
    EXPECT_EQ(j.rd1.Texto(2, 15, 113), c.observacao ? "<none>" : FormataQuantidade(1, 12));
  }
}

TEST_F(CertificadoCompacto, BrascioKeepsTheFirstRowsValuesAndPrintsAnEmptySelection) {
  Linhas(2);
  // Sender and city both change in the second row. The sender must still be the one kept at the
  // start, while the city follows the row current when the block prints, by then the last.
  j.relatorio.linhas[1]["REMETENTE"] = "OUTRO REMETENTE";
  j.relatorio.linhas[1]["CIDADE"] = "Lages";
  // The blank edit is read in two ways: Executa takes the column's name and hands it to the
  // window, while the block prints the two blanks as typed.
  j.consignatario.texto = "  ";  // blank: the column
  j.remetente.texto = "REMETENTE DIGITADO";
  j.data_emissao.data = 45383;  // 2024-04-01
  j.memo.Define("  LINHA UM\r\nLINHA DOIS ");
  Imprime(ImprimeCertificadoBrascio);
  const std::vector<Esperado> bloco = {
      {38, 20, "NF2"}, {38, 78, "0"}, {38, 93, FormataPeso(201, 15)}, {38, 130, "0 GRAUS"},
      {41, 29, "Chapecó - SC"}, {41, 96, "REMETENTE DIGITADO"}, {42, 28, "MORVO"}, {42, 98, "  "},
      {43, 35, "MORVO - S.I.F 1234"}, {43, 95, "Frigorífico Morvo Ltda"}, {44, 28, "RODOVIARIO - PLACA: ABC1D23"},
      {44, 93, "Curitiba - PR"}, {46, 25, "L-77"}, {51, 67, AlinharDireita("Lages", 24), 16}, {51, 115, "01", 16},
      {51, 124, "Abril", 16}, {51, 152, "2024", 16},
  };
  EXPECT_EQ(ImpressoesDesde(j.rd1, 1, 38), Ordena(bloco));
  EXPECT_EQ(j.rd1.Texto(1, 17, 7), "OBS: LINHA UM LINHA DOIS" + Rep(126, '*'));
  EXPECT_EQ(j.cons_primeira, "Supermercados Boa Compra Ltda");

  // Under METODO_C the origin prints only when split.
  Exec("UPDATE morvo.config_morvo SET calculo_faturamento = 'METODO_C'");
  Reinicia();
  Linhas(1);
  Imprime(ImprimeCertificadoBrascio);
  EXPECT_EQ(j.rd1.Texto(1, 43, 35), "<none>");

  // Kept as specified: an empty selection prints fill lines and the block.
  Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
  Reinicia();
  j.memo.Define("MEMO");
  Imprime(ImprimeCertificadoBrascio);
  EXPECT_EQ(j.rd1.pagina, 1);
  EXPECT_EQ(Corpo(j.rd1, 1, 15, 37, 7), "o" + Rep(21, '*') + ".");
  EXPECT_EQ(j.rd1.Texto(1, 38, 93), FormataPeso(0, 15));
  EXPECT_TRUE(Carimbos().empty());
}

TEST_F(CertificadoCompacto, ZentroAndQuasselBlocksMoveTheLineDown) {
  struct Caso {
    const char* nome;
    Rotina rotina;
    int primeira, n, coluna;  // item block and observation column
    int largura;              // observation chunk
    std::vector<Esperado> pagina1;  // items of the first page's block
  };
  const Caso casos[] = {
      {"Zentro", ImprimeCertificadoZentro, 14, 10, 5, 132,
       {{24, 20, "NF11"}, {24, 78, FormataPeso(1005, 15)}, {24, 95, FormataPeso(10, 9)}, {25, 125, "CONTINUA..."},
        {26, 25, "Chapecó - SC"}, {27, 94, "Supermercados Boa Compra Ltda"}, {29, 25, "RODOVIARIO - ABC1D23"},
        {33, 95, "01", 16}, {33, 105, "Março", 16}, {33, 134, "24", 16}}},
      {"Quassel", ImprimeCertificadoQuassel, 12, 11, 7, 130,
       {{24, 25, "NF12"}, {24, 75, FormataPeso(1105.5, 15)}, {24, 95, FormataPeso(11, 9)}, {25, 125, "CONTINUA..."},
        {26, 25, "Chapecó - SC"}, {27, 89, "Supermercados Boa Compra Ltda"}, {29, 25, "RODOVIARIO - ABC1D23"},
        {34, 87, "01", 16}, {34, 95, "Março", 16}, {34, 132, "24", 16}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (int pedido : {501, 502}) {
      SCOPED_TRACE(pedido);  // the edible value changes nothing
      Reinicia();
      Chave0({pedido});
      // One row more than the page holds puts a single item on page 2.
      Linhas(c.n + 1, pedido);
      j.obs_geral.texto = "GERAL";
      j.memo.Define("CORPO");
      j.db_memo.Define("PEDIDO");
      Imprime(c.rotina);
      ASSERT_EQ(j.rd1.pagina, 2);
      // Entries are looked up one by one, so the block may print others that the table does not
      // list.
      for (const Esperado& e : c.pagina1) {
        SCOPED_TRACE(e.texto);
        // The size is asserted before element 0 is read, and it also catches a position printed
        // twice.
        ASSERT_EQ(j.rd1.Em(1, e.linha, e.coluna).size(), 1u);
        EXPECT_EQ(j.rd1.Em(1, e.linha, e.coluna)[0].texto, e.texto);
        EXPECT_EQ(j.rd1.Em(1, e.linha, e.coluna)[0].fonte, e.fonte);
      }
      EXPECT_EQ(Corpo(j.rd1, 1, c.primeira, c.primeira + c.n - 1, c.coluna), Rep(c.n, 'P'));
      EXPECT_EQ(Corpo(j.rd1, 2, c.primeira, c.primeira + c.n - 1, c.coluna), "Po" + Rep(c.n - 2, '*'));
      // These members join the three parts with blanks, unlike Daplio. The 23 characters take 109
      // asterisks for Zentro and 107 for Quassel.
      const std::string obs = "OBS: GERAL CORPO PEDIDO";
      EXPECT_EQ(j.rd1.Texto(2, c.primeira + 1, c.coluna),
                obs + Rep(c.largura - static_cast<int>(obs.size()), '*'));
      EXPECT_EQ(j.rd1.Texto(2, c.primeira + 2, c.coluna), Rep(c.largura, '*'));
      EXPECT_EQ(j.rd1.Texto(2, 25, 125), "<none>");
    }
  }
}

TEST_F(CertificadoCompacto, ZentroAndQuasselKeepTheFirstRowsValues) {
  // Plain ASCII makes bytes and characters agree, so substr(0, 34) below cuts where the engine's
  // cut falls, right after "Compra". Zentro prints all 40 characters.
  const std::string quarenta = "Distribuidora de Carnes Boa Compra S.A.X";
  ASSERT_EQ(quarenta.size(), 40u);
  struct Caso {
    const char* nome;
    Rotina rotina;
    int linha_consignatario, coluna_consignatario, linha_remetente, coluna_remetente, linha_dia, coluna_dia;
    std::string consignatario;
  };
  const Caso casos[] = {
      {"Zentro", ImprimeCertificadoZentro, 27, 94, 26, 93, 33, 95, quarenta},
      {"Quassel", ImprimeCertificadoQuassel, 27, 89, 26, 87, 34, 87, quarenta.substr(0, 34)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reinicia();
    Linhas(2);
    // With the sender edit blank and another sender in the last row, the expected name can come
    // only from the first row's column.
    j.relatorio.linhas[1]["REMETENTE"] = "OUTRO REMETENTE";
    j.consignatario.texto = quarenta;
    j.remetente.texto = " ";  // blank: the first row's column
    j.data_emissao.data = 45383;
    Imprime(c.rotina);
    EXPECT_EQ(j.rd1.Texto(1, c.linha_consignatario, c.coluna_consignatario), c.consignatario);
    // The window receives the shortened name too, because Executa cuts the value before handing it
    // over.
    EXPECT_EQ(j.cons_primeira, c.consignatario);
    EXPECT_EQ(j.rd1.Texto(1, c.linha_remetente, c.coluna_remetente), "Frigorífico Morvo Ltda");
    EXPECT_EQ(j.rd1.Texto(1, c.linha_dia, c.coluna_dia), "01");
    // The month stands 10 columns after the day for Zentro, 95 and 105, and 8 after it for
    // Quassel, 87 and 95.
    EXPECT_EQ(j.rd1.Texto(1, c.linha_dia, c.coluna_dia + (c.coluna_dia == 95 ? 10 : 8)), "Abril");
  }
}

}  // namespace
