// The four page blocks of the compact guides as tables over METODO_C, the
// column offset and the window's edits, on the real server's configuration.
#include "printing/guides/U_MolduraGuia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/Rotinas.h"
#include "host/print_window.h"
#include "platform/report/text_report.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/guides/U_GuiaTransitoCompacta_test.h"

namespace {

using printing_testing::ItemEsperado;
using Itens = std::vector<ItemEsperado>;

// Different letters show where the observation was cut: 82 x on the first line, 18 y on the
// second.
const std::string kObs82(82, 'x'), kObs18(18, 'y');
// The blanks of the alignment belong to the item, so its column is where the 24 characters start
// and not where the city's name does.
const std::string kLocalGuia = AlinharDireita("Chapecó", 24);
const std::string kTransporteGuia = "RODOVIARIO - PLACA: ABC1D23";

// Prepara fills the window so that each source of a value can be told from the others; the tests
// then change single values on top of it.
class MolduraGuia : public printing_testing::GuiaCompactaTest {
 protected:
  // One row, three S.I.F. numbers, the window's totals and guide totals
  // apart, copies 2, a sealing time, a 100-character order observation.
  void Prepara(int d, int sifs = 3) {
    Reinicia();
    LinhasGuia(1);
    j.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = kObs82 + kObs18;
    const char* numeros[] = {"1234", "5555", "7777"};
    // With the separator a four-digit number is 5 wide, so the expected list steps from column 50
    // to 55 and 60.
    for (int i = 0; i < sifs; ++i) j.sif.linhas.push_back({{"SIF", numeros[i]}});
    // Leaves the query past its last entry: a list that went on from the current position would
    // print no number.
    for (int i = 0; i < sifs; ++i) j.sif.Next();  // the list reopens Q_SIF
    j.cons_inicial = "Cliente Inicial";
    // Page totals of 3 and 301.5 against guide totals of 7 and 700: the printed figures tell which
    // pair was used.
    j.TotalQuantidade = 3;
    j.TotalPeso = 301.5;
    j.TotalQuantidadeGuia = 7;
    j.TotalPesoGuia = 700;
    // Printed with two digits, as 02; the sealing time below, half a day, prints as 12:00:00.
    j.vias.valor = 2;
    j.hora_lacre.hora = 0.5;
    j.DeslocamentoColuna = d;
  }
};

// comuns are the items expected under both settings, m those added under METODO_C, nao_m those
// added without it. The short blocks leave the last two empty and so must print the same either
// way.
struct Bloco {
  const char* nome;
  void (*rotina)(TF_CertificadoInspecao&);
  bool longo;
  Itens comuns, m, nao_m;
};

std::vector<Bloco> Blocos() {
  // The guide totals as Prepara leaves them, expected wherever a block doesn't copy the page
  // totals over them first.
  const std::string peso_guia = FormataPeso(700, 15), qtd_guia = FormataQuantidade(7, 9);
  return {
      {"ImprimeCabecalhoGuia", ImprimeCabecalhoGuia, true,
       {{23, 25, "NF1"}, {23, 55, "0"}, {23, 107, "0 GRAUS"}, {24, 31, "PONTO"}, {24, 95, "REM"}, {25, 28, "MORVO"},
        {25, 98, "Cliente Inicial"}, {26, 97, "EMB"}, {27, 30, kTransporteGuia}, {27, 92, "Curitiba - PR"},
        {28, 96, "L-77"}, {28, 40, "12:00:00"}},
       {{23, 71, FormataPeso(301.5, 15)}, {23, 92, FormataQuantidade(3, 9)}, {26, 45, "S.I.F."}, {26, 50, " 1234"},
        {26, 55, " 5555"}, {26, 60, " 7777"}, {29, 80, "02"}, {30, 15, kObs82}, {31, 15, kObs18}, {32, 25, kLocalGuia, 16},
        {32, 77, "07", 16}, {32, 95, "Março", 16}, {32, 126, "2026", 16}},
       {{23, 71, peso_guia}, {23, 92, qtd_guia}, {26, 39, "MORVO - S.I.F 1234"}, {26, 52, ",1234"},
        {26, 57, ",5555"}, {26, 62, ",7777"}, {29, 75, "02"}, {33, 45, kLocalGuia, 16}, {33, 86, "07", 16},
        {33, 96, "Março", 16}, {34, 125, "2026", 16}}},
      {"ImprimeCabecalhoGuiaYarrick", ImprimeCabecalhoGuiaYarrick, true,
       {{23, 25, "NF1"}, {23, 49, "0"}, {23, 107, "0 GRAUS"}, {26, 31, "PONTO"}, {26, 95, "REM"}, {27, 28, "MORVO"},
        {27, 98, "Cliente Inicial"}, {28, 97, "EMB"}, {29, 30, kTransporteGuia}, {29, 92, "Curitiba - PR"},
        {30, 96, "L-77"}, {31, 40, "12:00:00"}},
       {{23, 71, FormataPeso(301.5, 15)}, {23, 92, FormataQuantidade(3, 9)}, {28, 52, "S.I.F."}, {28, 58, " 1234"},
        {28, 63, " 5555"}, {28, 68, " 7777"}, {31, 80, "02"}, {32, 15, kObs82}, {33, 15, kObs18}, {34, 45, kLocalGuia, 16},
        {34, 90, "07", 16}, {34, 100, "Março", 16}, {34, 130, "2026", 16}},
       {{23, 71, peso_guia}, {23, 92, qtd_guia}, {28, 39, "MORVO - S.I.F 1234"}, {28, 52, ",1234"},
        {28, 57, ",5555"}, {28, 62, ",7777"}, {32, 75, "02"}, {33, 45, kLocalGuia, 16}, {33, 86, "07", 16},
        {33, 96, "Março", 16}, {34, 125, "2026", 16}}},
      {"ImprimeRodapeGuia", ImprimeRodapeGuia, false,
       {{22, 25, "NF1"}, {22, 49, "0"}, {22, 71, peso_guia}, {22, 92, qtd_guia}, {22, 107, "0 GRAUS"},
        {25, 31, "PONTO"}, {25, 95, "REM"}, {26, 31, "YARRICK"}, {26, 95, "Cliente Inicial"},
        {28, 31, "YARRICK - S.I.F 1234"}, {28, 95, "EMB"}, {29, 30, kTransporteGuia}, {29, 95, "Curitiba - PR"},
        {30, 40, "14:30"}, {31, 40, "12:00:00"}, {31, 96, "L-77 / S.I.F 1234"}, {33, 71, "02"},
        {36, 48, kLocalGuia, 16}, {36, 92, "07", 16}, {36, 104, "Março", 16}, {36, 134, "26", 16}},
       {},
       {}},
      {"ImprimeRodapeGuiaPellor", ImprimeRodapeGuiaPellor, false,
       {{27, 26, "NF1"}, {27, 53, "0"}, {27, 80, peso_guia}, {27, 101, qtd_guia}, {27, 116, "0 GRAUS"},
        {29, 40, "PONTO"}, {29, 104, "REM"}, {30, 40, "MORVO"}, {30, 104, "Cliente Inicial"},
        {31, 40, " - S.I.F 1234"}, {31, 104, "EMB"}, {32, 39, kTransporteGuia}, {32, 104, "Curitiba - PR"},
        // The window's sealing time in place of the report's.
        {33, 49, "12:00:00"}, {33, 105, "L-77 / S.I.F 1234"}, {34, 89, "02"}, {40, 49, kLocalGuia, 16},
        {40, 99, "07", 16}, {40, 113, "Março", 16}, {40, 143, "26", 16}},
       {},
       {}},
  };
}

// Four blocks, two settings and three offsets make 24 runs.
TEST_F(MolduraGuia, EachBlockOverMetodoCAndTheOffset) {
  for (const Bloco& b : Blocos()) {
    for (bool m : {true, false}) {
      MetodoC(m);
      // None, to the right and to the left. With -7 the leftmost item, at column 15, still lands
      // on column 8.
      for (int d : {0, 5, -7}) {
        SCOPED_TRACE(std::string(b.nome) + (m ? " M" : " not M") + " D " + std::to_string(d));
        // Needed before every run, because a long block under METODO_C overwrites the guide totals
        // that the next one is checked against.
        Prepara(d);
        b.rotina(j);
        // Compares everything printed, so an item too many fails as well as a missing one.
        // Esperados joins the lists and moves their columns by d.
        EXPECT_EQ(Impressos(), Esperados({&b.comuns, m ? &b.m : &b.nao_m}, d));
        // The S.I.F. list shifts the offset from number to number, so a missing restore would show
        // here.
        EXPECT_EQ(j.DeslocamentoColuna, d);
        // Only the long blocks under METODO_C take the page totals.
        const bool copia = b.longo && m;
        // The printed totals were compared above; this looks at what stays behind in the window
        // for the caller.
        EXPECT_DOUBLE_EQ(j.TotalPesoGuia, copia ? 301.5 : 700);
        EXPECT_DOUBLE_EQ(j.TotalQuantidadeGuia, copia ? 3 : 7);
      }
    }
  }
}

TEST_F(MolduraGuia, TheEditsAndTheWindowsChoices) {
  struct Caso {
    const char* nome;
    void (*rotina)(TF_CertificadoInspecao&);
    bool m;
    // Runs after Prepara and changes the window for this case alone.
    void (*prepara)(printing_testing::JanelaCertificadoFake&);
    // A case checks the places named in these two lists and ignores the other items. In ausentes
    // the text is not compared, just the line and column.
    Itens presentes;
    Itens ausentes;  // places that must stay empty
  };
  const Caso casos[] = {
      {"an empty Q_SIF: the label alone", ImprimeCabecalhoGuia, true,
       [](auto& j) { j.sif.linhas.clear(); },
       {{26, 45, "S.I.F."}},
       {{26, 50, ""}}},
      {"an empty Q_SIF without METODO_C: no list", ImprimeCabecalhoGuiaYarrick, false,
       [](auto& j) { j.sif.linhas.clear(); },
       {{28, 39, "MORVO - S.I.F 1234"}},
       {{28, 52, ""}}},
      {"the split edits", ImprimeCabecalhoGuia, false,
       [](auto& j) {
         // Each edit gets a text of its own, so a value printed in the wrong place would be
         // noticed.
         j.desdobramento.marcado = true;
         j.ponto.texto = "P SPLIT";
         j.marca.texto = "M SPLIT";
         j.origem.texto = "O SPLIT";
         j.remetente_split.texto = "R SPLIT";
         j.embarcador_split.texto = "E SPLIT";
       },
       {{24, 31, "P SPLIT"}, {24, 95, "R SPLIT"}, {25, 28, "M SPLIT"}, {26, 39, "O SPLIT"}, {26, 97, "E SPLIT"}},
       {}},
      {"the split origin under METODO_C", ImprimeCabecalhoGuiaYarrick, true,
       [](auto& j) {
         j.desdobramento.marcado = true;
         j.origem.texto = "O SPLIT";
       },
       {{28, 39, "O SPLIT"}},
       {}},
      {"the split edits are not the short block's", ImprimeRodapeGuia, false,
       [](auto& j) {
         // Ticked and filled, yet the short block keeps the row's point and its fixed brand.
         j.desdobramento.marcado = true;
         j.ponto.texto = "P SPLIT";
         j.marca.texto = "M SPLIT";
       },
       {{25, 31, "PONTO"}, {26, 31, "YARRICK"}},
       {}},
      {"Pellor's split brand", ImprimeRodapeGuiaPellor, false,
       [](auto& j) {
         // Pellor takes the brand from the split edit, but its point still comes from the row.
         j.desdobramento.marcado = true;
         j.marca.texto = "M SPLIT";
         j.ponto.texto = "P SPLIT";
       },
       {{30, 40, "M SPLIT"}, {29, 40, "PONTO"}},
       {}},
      {"filled edits, untrimmed", ImprimeRodapeGuia, false,
       [](auto& j) {
         // A single blank counts as typed and is printed in place of the row's NF1.
         j.notas.texto = " ";
         j.consignatario.texto = "CONS";
         j.destino.texto = "DEST";
         // A filled origin column replaces the whole text "YARRICK - S.I.F 1234", not just the
         // part before the number.
         j.relatorio.linhas[0]["ESTABELECIMENTO_ORIGEM"] = "EST 1";
       },
       {{22, 25, " "}, {26, 95, "CONS"}, {29, 95, "DEST"}, {28, 31, "EST 1"}},
       {}},
      {"DIVERSOS", ImprimeCabecalhoGuia, true,
       [](auto& j) { j.ImprimeDiversos = true; },
       {{25, 98, "DIVERSOS"}, {27, 92, "DIVERSOS"}},
       {}},
      {"no sealing time, no copies", ImprimeRodapeGuia, false,
       [](auto& j) {
         // Zero acts differently on the two: no time is printed, while the copies print as 00. The
         // report's 14:30 has its own line in this block and stays.
         j.hora_lacre.hora = 0;
         j.vias.valor = 0;
       },
       {{30, 40, "14:30"}, {33, 71, "00"}},
       {{31, 40, ""}}},
      {"Pellor without a sealing time: the report's", ImprimeRodapeGuiaPellor, false,
       [](auto& j) { j.hora_lacre.hora = 0; },
       {{33, 49, "14:30"}},
       {}},
      {"a long block without a sealing time", ImprimeCabecalhoGuia, true,
       [](auto& j) {
         // The long blocks don't fall back on the report's HORA_LACRE as Pellor's does, so the
         // place stays empty.
         j.hora_lacre.hora = 0;
         j.vias.valor = 0;
       },
       {{29, 80, "00"}},
       {{28, 40, ""}}},
      {"a blank order observation", ImprimeCabecalhoGuia, true,
       [](auto& j) { j.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = "   "; },
       {},
       {{30, 15, ""}, {31, 15, ""}}},
      {"an observation of 82 characters: one line", ImprimeCabecalhoGuiaYarrick, true,
       [](auto& j) { j.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = std::string(82, 'x') + "   "; },
       {{32, 15, std::string(82, 'x')}},
       {{33, 15, ""}}},
      {"line breaks in the observation", ImprimeCabecalhoGuia, true,
       [](auto& j) { j.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = "um\r\ndois"; },
       {{30, 15, "um  dois"}},
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    MetodoC(c.m);
    // Offset 0, so the table's columns are the printed ones. It comes before the case's change,
    // which it would otherwise overwrite.
    Prepara(0);
    c.prepara(j);
    c.rotina(j);
    for (const ItemEsperado& i : c.presentes) EXPECT_EQ(j.rd1.Texto(1, i.linha, i.coluna), i.texto) << i.coluna;
    for (const ItemEsperado& i : c.ausentes) EXPECT_EQ(j.rd1.Texto(1, i.linha, i.coluna), "<none>") << i.coluna;
    EXPECT_EQ(j.DeslocamentoColuna, 0);
  }
}

// A failing Q_SIF reaches the caller with the offset as it was found.
TEST_F(MolduraGuia, AFailingSifListPutsTheOffsetBack) {
  for (bool m : {true, false}) {
    SCOPED_TRACE(m);
    MetodoC(m);
    // An offset other than 0 tells a restored value from one that was merely reset.
    Prepara(5);
    // The first number has gone through by then, so the failure comes in the middle of the list,
    // with the offset already moved.
    j.sif.linhas[1].erase("SIF");  // the second entry fails
    EXPECT_THROW(ImprimeCabecalhoGuia(j), std::exception);
    EXPECT_EQ(j.DeslocamentoColuna, 5);
  }
}

// On the window's own RDprint1 of 136 columns the component refuses the
// years past the last column (error 09) and the block goes on.
TEST_F(MolduraGuia, At136ColumnsTheYearsPrintOnlyWithRoom) {
  // coluna_ano is the year's column before the offset; further down it also tells the two blocks
  // apart.
  struct Caso {
    void (*rotina)(TF_CertificadoInspecao&);
    int coluna_ano;
    int d;
    bool impresso;
  };
  // The last column is 136. 143 - 7 and 134 + 2 reach it and print; one column more is refused.
  const Caso casos[] = {
      {ImprimeRodapeGuiaPellor, 143, -7, true}, {ImprimeRodapeGuiaPellor, 143, -6, false},
      {ImprimeRodapeGuiaPellor, 143, 0, false}, {ImprimeRodapeGuia, 134, 2, true},
      {ImprimeRodapeGuia, 134, 3, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.coluna_ano) + " D " + std::to_string(c.d));
    // METODO_C is not set here, because the short blocks don't read it.
    Prepara(c.d);
    std::vector<std::string> erros;
    report::TextReport relatorio([](const std::string&) {});
    report::TextReportComponent componente(relatorio, "RDprint1");
    // The host's own setup is used, so the width is the one the window really prints with; the
    // assertion below guards the numbers of the table.
    host::SetUpRDprint1(componente);
    ASSERT_EQ(componente.ColumnsPerLine(), 136);
    // Errors are collected, so the refusals can be counted once the block has run to its end.
    componente.on_error = [&](const std::string& e) { erros.push_back(e); };
    relatorio.Open(componente);
    host::ReportComponentAdapter adaptador(componente);
    // The fake window with RDprint1 led to the real component, so the refusal comes from the
    // component itself and not from a fake.
    struct Janela : printing_testing::JanelaCertificadoFake {
      host::ReportComponent* rd = nullptr;
      host::ReportComponent& RDprint1() override { return *rd; }
    } janela;
    // Copies the state Prepara made into the base part. rd is not in that part and is set on its
    // own, before the block prints.
    static_cast<printing_testing::JanelaCertificadoFake&>(janela) = j;
    janela.rd = &adaptador;
    c.rotina(janela);
    bool ano = false, dia = false;
    for (const report::TextReportItem& i : relatorio.Pages().at(0)) {
      ano = ano || (i.line == 40 - (c.coluna_ano == 134 ? 4 : 0) && i.column == c.coluna_ano + c.d && i.text == "26");
      dia = dia || i.text == "07";
    }
    EXPECT_EQ(ano, c.impresso);
    EXPECT_TRUE(dia);  // the items before the year print
    // Exactly one error when the year has no room: the other items of the block are accepted.
    EXPECT_EQ(erros.size(), c.impresso ? 0u : 1u);
    if (!c.impresso) EXPECT_NE(erros.at(0).find("Erro #09"), std::string::npos);
  }
}

}  // namespace
