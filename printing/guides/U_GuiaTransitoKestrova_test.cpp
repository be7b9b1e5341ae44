// The Kestrova transit guides: Kestrova on its own statement on the real
// server (pages over a table of runs, the observation closing a page, the
// frame's items, the sender rules and the failures), Kestrova-norte on the
// host's rows with its memo wrapped at 72 characters, as the host's memo.
#include "printing/guides/U_GuiaTransitoKestrova.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/data/database.h"
#include "devices/Rotinas.h"
#include "host/print_window.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_ConsultaRelatorio.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_servidor_test.h"
#include "printing/testing/janela_media_fake.h"

namespace {

using printing_testing::Confere;
using printing_testing::Repete;

// A date edit that runs `ao_ler` when the layout reads it.
class DataComEfeito : public host::DateEdit {
 public:
  double data = 0;
  std::function<void()> ao_ler;
  double Date() const override {
    if (ao_ler) ao_ler();
    return data;
  }
};

class JanelaKestrova : public printing_testing::JanelaMedia {
 public:
  DataComEfeito data_lida;
  host::DateEdit& edit_data_emissao() override { return data_lida; }
};

int Produtos(const std::string& faixa) { return static_cast<int>(std::count(faixa.begin(), faixa.end(), 'P')); }

std::vector<int> Sequencia(int de, int ate) {
  std::vector<int> out;
  for (int i = de; i <= ate; ++i) out.push_back(i);
  return out;
}

// Products 101 to 140 ("PRODUTO n", coded "Pn") of company 1 on load list
// 500; orders invoiced as 9000 + order, each product once, 1 unit of 100.5
// kg; key 0 holds the orders as the host writes it.
class Kestrova : public printing_testing::CertificadoServidorTest {
 protected:
  void SetUp() override {
    CertificadoServidorTest::SetUp();
    Exec(R"(
      UPDATE morvo_fin.cliente SET cidade = 'Londrina' WHERE codigo_cliente = 1002;
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao_certificado, especie_volume)
        SELECT g, 'P' || g, 'PRODUTO ' || g, 'CAIXAS' FROM generate_series(101, 140) g;
      INSERT INTO morvo_fro.equipamento (codigo_equipamento, descricao, numero_placa) VALUES (7, 'TRUCK', 'ABC1D23');
      INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, codigo_veiculo, data_saida, placa_veiculo,
                                      numero_lacre) VALUES
        (500, 1, 7, TIMESTAMP '2024-02-20 14:35:00', 'ABC1D23', 'L-77');)");
    m.NoServidor();
  }

  void Pedido(int pedido, int cliente, const std::vector<int>& produtos) {
    const std::string p = std::to_string(pedido);
    Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, "
         "sequencial_romaneio) VALUES (" + p + ", '" + p + "', 1, " + std::to_string(cliente) + ", 500)");
    Exec("INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, "
         "sequencial_pedido, codigo_cliente, sequencial_romaneio, situacao, data_emissao) VALUES (" + p + ", 1, " +
         std::to_string(9000 + pedido) + ", '1', " + p + ", " + std::to_string(cliente) + ", 500, 'G', "
         "DATE '2024-02-20')");
    for (int produto : produtos)
      Exec("INSERT INTO morvo_ven.item_saida_produto VALUES (" + std::to_string(pedido * 1000 + produto) + ", " + p +
           ", " + std::to_string(produto) + ", 1, 100.5)");
    GravaClausulaIn(0, rtl::Variant(static_cast<double>(pedido)));
  }

  void Limpa() {
    m.NovaImpressao();
  }
  void Roda() {
    TF_CertificadoInspecao* variavel = &m;
    ImprimeGuiaTransitoKestrova(variavel);
  }
  // Each page's band, lines 12 to 26 at column 5.
  std::vector<std::string> Bandas() {
    std::vector<std::string> out;
    for (int p = 1; p <= m.paginas; ++p) out.push_back(m.Corpo(p, 12, 26, 5));
    return out;
  }

  JanelaKestrova m;
};

// The edge cases of the page model. Bands: P product, * a star line (the
// fill line or the observation's first line), o the "Obs:" line or a further
// observation line, X a line of 126 "X", . nothing.
TEST_F(Kestrova, PagesByProductsAndMemo) {
  const std::string duas_linhas = "CARGA REFRIGERADA";  // 126 stars, "Obs:" and 17: two lines
  struct Caso {
    const char* nome;
    int pedido1, pedido2;  // products of order 1 from 101, then of order 2
    std::string memo;
    std::vector<std::string> paginas;
    std::string notas;
  };
  const Caso casos[] = {
      {"15 products, empty memo: one page, no fill line", 15, 0, "", {Repete(15, 'P')}, "9001"},
      {"16 products of two orders", 10, 6, "", {Repete(15, 'P'), "P*" + Repete(13, '.')}, "9001 a 9002"},
      {"a two-line observation closes every full page",
       30,
       0,
       duas_linhas,
       {Repete(13, 'P') + "*o", Repete(13, 'P') + "*o", "PPPP*o" + Repete(9, 'X')},
       "9001"},
      {"the same memo and 5 products", 5, 0, duas_linhas, {"PPPPP*o" + Repete(8, 'X')}, "9001"},
      // A one-character memo prints as any other.
      {"a memo of one character", 3, 0, "  A  ", {"PPP*o" + Repete(10, 'X')}, "9001"},
      // 126 + 4 + 123 = 2 * 126 + 1: the last character takes line 26 at the
      // page's foot and the last page's third line.
      {"a remainder of one character", 13, 0, Repete(123, 'a'), {Repete(12, 'P') + "*oo", "P*oo" + Repete(11, 'X')},
       "9001"},
      {"a memo of blanks", 2, 0, "   ", {"PP*" + Repete(12, '.')}, "9001"},
      {"no order: the observation from line 12", 0, 0, duas_linhas, {"*o" + Repete(13, 'X')}, ""},
      {"no order, empty memo", 0, 0, "", {Repete(15, '.')}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM morvo_ven.item_saida_produto; DELETE FROM morvo_mat.nota_saida; DELETE FROM morvo_ven.pedido");
    LimpaClausulaIn(0);
    Limpa();
    int pedido = 0;
    if (c.pedido1 > 0) Pedido(++pedido, 1001, Sequencia(101, 100 + c.pedido1));
    if (c.pedido2 > 0) Pedido(++pedido, 1001, Sequencia(101 + c.pedido1, 100 + c.pedido1 + c.pedido2));
    m.memo.Define(c.memo);
    Roda();
    EXPECT_EQ(Bandas(), c.paginas);
    // One frame a page with its own page's totals, the invoice range on each.
    for (int p = 1; p <= m.paginas; ++p) {
      SCOPED_TRACE(p);
      const int n = Produtos(c.paginas[static_cast<size_t>(p - 1)]);
      Confere(m, {{p, 27, 18, c.notas}, {p, 27, 76, FormataPeso(100.5 * n, 15)},
                  {p, 27, 96, FormataQuantidade(n, 9)}, {p, 31, 28, "CARIMBO OFICIAL"}});
    }
  }
}

// The observation's lines as printed: each a trimmed 126-character piece,
// the last padded with "X"; at a page's foot through RDprint1, on the last
// page through RDprint2; the fill line 74 stars in font set 16.
TEST_F(Kestrova, ObservationLinesAndTheirComponents) {
  Pedido(1, 1001, Sequencia(101, 113));
  m.memo.Define(" " + Repete(123, 'a') + " ");
  Roda();
  ASSERT_EQ(m.paginas, 2);
  const std::string estrelas = Repete(126, '*'), segunda = "Obs:" + Repete(122, 'a'), ultima = "a" + Repete(125, 'X');
  struct Item {
    int pagina, linha;
    const printing_testing::LadoGravado* rd;
    std::string texto;
  };
  const Item itens[] = {
      {1, 24, &m.l1, estrelas}, {1, 25, &m.l1, segunda}, {1, 26, &m.l1, ultima},
      {2, 13, &m.l2, estrelas}, {2, 14, &m.l2, segunda}, {2, 15, &m.l2, ultima},
      {2, 16, &m.l2, Repete(126, 'X')},
  };
  for (const Item& i : itens) {
    SCOPED_TRACE(std::to_string(i.pagina) + ":" + std::to_string(i.linha));
    const auto em = i.rd->Em(i.pagina, i.linha, 5);
    ASSERT_EQ(em.size(), 1u);
    EXPECT_EQ(em[0].texto, i.texto);
    EXPECT_EQ(em[0].fonte, 64);
  }
  // The empty memo's fill line.
  Limpa();
  m.memo.Define("");
  Roda();
  ASSERT_EQ(m.paginas, 1);
  Confere(m, {{1, 25, 5, Repete(74, '*'), 16}});
}

TEST_F(Kestrova, FrameItems) {
  Pedido(1, 1001, {101, 102});
  m.serie.texto = "A";
  m.grau1.texto = "5";
  m.vias.valor = 3;
  m.hora_lacre.hora = 0.25;
  m.data_lida.data = rtl::EncodeDate(2025, 7, 9).value;
  m.consignatario.texto = "  CONS EDIT  ";
  Roda();
  Confere(m, {
                 {1, 12, 5, "PRODUTO 101"},
                 {1, 12, 76, FormataPeso(100.5, 15)},
                 {1, 12, 96, FormataQuantidade(1, 9)},
                 {1, 12, 115, "CAIXAS"},
                 {1, 14, 5, Repete(74, '*'), 16},
                 {1, 27, 18, "9001"},
                 {1, 27, 58, "A"},
                 {1, 27, 76, FormataPeso(201, 15)},
                 {1, 27, 96, FormataQuantidade(2, 9)},
                 {1, 27, 122, "5 GRAUS"},
                 {1, 29, 28, "Chapecó - SC"},
                 {1, 29, 84, "Frigorífico Morvo Ltda"},
                 {1, 31, 28, "CARIMBO OFICIAL"},
                 {1, 31, 84, "  CONS EDIT  "},
                 {1, 32, 35, "S.I.F 1234"},
                 {1, 32, 86, "Frigorífico Morvo Ltda"},
                 {1, 34, 33, "TRUCK - ABC1D23 PLACA: ABC1D23"},
                 {1, 34, 84, "Curitiba - PR"},
                 {1, 34, 86, "<none>"},
                 {1, 35, 35, rtl::TimeToStr(rtl::DateTime{0.25})},
                 {1, 35, 84, "L-77 / S.I.F 1234"},
                 {1, 37, 74, "03"},
                 {1, 39, 72, "Chapecó"},
                 {1, 39, 98, "09", 16},
                 {1, 39, 110, NomeMes(7), 16},
                 {1, 39, 128, "2025", 16},
             });
  // No date and no copies: today, no copies item; the sealing time also
  // when zero; the plant's establishment; DIVERSOS at its own columns.
  Exec("UPDATE morvo_fis.empresa SET estabelecimento_origem = 'EST 9' WHERE codigo_empresa = 1");
  Limpa();
  m.vias.valor = 0;
  m.hora_lacre.hora = 0;
  m.data_lida.data = 0;
  m.consignatario.texto = "   ";
  m.ImprimeDiversos = m.DiversosVerificado = true;
  Roda();
  const rtl::DateTime hoje = rtl::Date();
  Confere(m, {
                 {1, 31, 84, "DIVERSOS"},
                 {1, 32, 35, "EST 9"},
                 {1, 34, 84, "<none>"},
                 {1, 34, 86, "DIVERSOS"},
                 {1, 35, 35, rtl::TimeToStr(rtl::DateTime{0})},
                 {1, 37, 74, "<none>"},
                 {1, 39, 98, rtl::FormatDateTime("dd", hoje), 16},
                 {1, 39, 128, rtl::FormatDateTime("yyyy", hoje), 16},
             });
  // The transfer split's edits as typed, an empty one too.
  Limpa();
  m.ImprimeDiversos = m.DiversosVerificado = false;
  m.desdobramento.marcado = true;
  m.ponto.texto = "PONTO SPLIT";
  m.origem.texto = "";
  Roda();
  Confere(m, {{1, 29, 28, "PONTO SPLIT"}, {1, 31, 84, "Supermercados Boa Compra Ltda"}, {1, 32, 35, ""}});
}

TEST_F(Kestrova, SenderAndShipperByTheSorbelimRuleTheEditsAndTheSplit) {
  Pedido(1, 1001, {101});
  struct Caso {
    const char* nome;
    std::string razao;  // company 1's, the rows' REMETENTE and EMBARCADOR
    std::string edit_remetente, edit_embarcador;
    bool split, empresa3;
    std::string sender, shipper;
  };
  const Caso casos[] = {
      {"the rows'", "Frigorífico Morvo Ltda", "", "", false, true, "Frigorífico Morvo Ltda", "Frigorífico Morvo Ltda"},
      {"the edits", "Frigorífico Morvo Ltda", "REM EDIT", "EMB EDIT", false, true, "REM EDIT", "EMB EDIT"},
      {"edits of blanks", "Frigorífico Morvo Ltda", "  ", " ", false, true, "Frigorífico Morvo Ltda",
       "Frigorífico Morvo Ltda"},
      {"SORBELIM ignores the edits", "SORBELIM", "REM EDIT", "EMB EDIT", false, true, "Terceira Empresa Ltda",
       "FRIGORIFICO KESTROVA LTDA"},
      {"sorbelim in lower case", "sorbelim", "", "", false, true, "sorbelim", "sorbelim"},
      {"SORBELIM and the split", "SORBELIM", "REM EDIT", "", true, true, "REM SPLIT", "EMB SPLIT"},
      {"SORBELIM without company 3", "SORBELIM", "REM EDIT", "", false, false, "", "FRIGORIFICO KESTROVA LTDA"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("UPDATE morvo_fis.empresa SET razao_social = '" + c.razao + "' WHERE codigo_empresa = 1");
    if (!c.empresa3) Exec("DELETE FROM morvo_fis.empresa WHERE codigo_empresa = 3");
    Limpa();
    m.remetente.texto = c.edit_remetente;
    m.embarcador.texto = c.edit_embarcador;
    m.desdobramento.marcado = c.split;
    m.remetente_split.texto = "REM SPLIT";
    m.embarcador_split.texto = "EMB SPLIT";
    Roda();
    Confere(m, {{1, 29, 84, c.sender}, {1, 32, 86, c.shipper}});
  }
}

// Orders to two consignees in two towns: the decision after the first row
// puts DIVERSOS in both frames.
TEST_F(Kestrova, DiversosInEveryFrameAfterTheDecision) {
  std::vector<int> primeiro = Sequencia(103, 116);
  primeiro.insert(primeiro.begin(), 101);
  Pedido(1, 1001, primeiro);
  Pedido(2, 1002, {102});
  m.QuantidadePedidos = 2;
  m.cons_inicial = "Supermercados Boa Compra Ltda";
  m.dest_inicial = "Curitiba - PR";
  Roda();
  ASSERT_EQ(m.paginas, 2);
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    Confere(m, {{p, 31, 84, "DIVERSOS"}, {p, 34, 86, "DIVERSOS"}, {p, 34, 84, "<none>"}});
  }
}

TEST_F(Kestrova, TheQueryKeepsItsStatementAndDatabaseErrorsReachTheCaller) {
  Pedido(1, 1001, {101});
  Roda();
  // One line of statement.
  EXPECT_EQ(std::string(m.Q_Relatorio().SQLText()), TextoRelatorioKestrova() + "\r\n");
  data::Database& banco = core::Databases().Get(core::kDataBase);
  const int abertas = banco.DataSetCount();
  // The company-3 query fails: it is freed, and nothing was printed yet.
  Exec("UPDATE morvo_fis.empresa SET razao_social = 'SORBELIM' WHERE codigo_empresa = 1");
  bool renomeada = false;
  m.data_lida.ao_ler = [&] {
    Exec("SET lock_timeout = '5s'; ALTER TABLE morvo_fis.empresa RENAME COLUMN razao_social TO razao");
    renomeada = true;
  };
  Limpa();
  try {
    Roda();
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("razao_social"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(renomeada);
  EXPECT_EQ(banco.DataSetCount(), abertas);
  EXPECT_TRUE(m.l1.impressoes.empty());
  EXPECT_TRUE(m.l2.impressoes.empty());
  // The statement fails before anything is printed.
  m.data_lida.ao_ler = nullptr;
  Exec("ALTER TABLE morvo_fis.empresa RENAME COLUMN razao TO razao_social");
  Exec("DROP TABLE morvo_ven.composicao_certificado");
  Limpa();
  EXPECT_THROW(Roda(), std::exception);
  EXPECT_TRUE(m.l2.impressoes.empty());
}

// Kestrova-norte over the host's rows; its memo wraps at 72 characters.
class JanelaNorte : public printing_testing::JanelaMedia {
 public:
  host::WrappedMemo memo72{72};
  host::Memo& Memo1() override { return memo72; }
};

class KestrovaNorte : public printing_testing::CertificadoServidorTest {
 protected:
  void Roda() {
    TF_CertificadoInspecao* variavel = &m;
    ImprimeGuiaTransitoKestrovaNorte(variavel);
  }
  void Limpa() {
    m.relatorio.linhas.clear();
    m.NovaImpressao();
  }
  std::vector<std::string> LinhasMemo() {
    std::vector<std::string> linhas;
    for (int i = 0; i < m.memo72.Lines().Count(); ++i) linhas.push_back(m.memo72.Lines().Get(i));
    return linhas;
  }
  // Each page's band, lines 11 to 22 at column 9: P product, * the fill
  // line, O "OBS:" and a line both there, t a line alone, . nothing.
  std::string Faixa(int pagina) {
    std::string out;
    for (int l = 11; l <= 22; ++l) {
      const auto em = m.l2.Em(pagina, l, 9);
      if (em.empty()) {
        out += '.';
      } else if (em.size() == 1 && em[0].texto.rfind("PRODUTO", 0) == 0) {
        out += 'P';
      } else if (em.size() == 1 && em[0].texto == Repete(74, '*')) {
        out += '*';
      } else if (em.size() == 2 && em[0].texto == "OBS:" && em[1].texto.rfind(' ', 0) == 0) {
        out += 'O';
      } else if (em.size() == 1 && em[0].texto.rfind(' ', 0) == 0) {
        out += 't';
      } else {
        out += '?';
      }
    }
    return out;
  }
  // The observation lines printed, in order, without their leading blank.
  std::vector<std::string> Observacoes() {
    std::vector<std::string> out;
    for (int p = 1; p <= m.paginas; ++p)
      for (int l = 11; l <= 22; ++l)
        for (const auto& i : m.l2.Em(p, l, 9))
          if (i.texto.rfind(' ', 0) == 0) out.push_back(i.texto.substr(1));
    return out;
  }

  JanelaNorte m;
};

TEST_F(KestrovaNorte, PagesObservationAndTheMemoLeftRewritten) {
  // " X" * 584 at 72: the first line starts with the blank, the others
  // with "X".
  const std::string x1 = ReplicarTexto(" X", 36), x = "X" + ReplicarTexto(" X", 35);
  auto com = [](std::vector<std::string> inicio, size_t n, const std::string& resto) {
    while (inicio.size() < n) inicio.push_back(resto);
    return inicio;
  };
  std::string dez;
  for (int i = 1; i <= 10; ++i) dez += (i > 1 ? "\r\n" : "") + std::string("LINHA ") + std::to_string(i);
  const std::string segunda = "SEGUNDA" + ReplicarTexto(" X", 32);
  struct Caso {
    const char* nome;
    int linhas;
    std::string memo;
    std::vector<std::string> paginas;
    std::vector<int> origem;  // the column of ESTABELECIMENTO_ORIGEM in each page's frame
    std::vector<std::string> memo_final;
  };
  const Caso casos[] = {
      {"3 products, empty memo", 3, "", {"PPP*O" + Repete(7, 't')}, {30}, com({x1}, 8, x)},
      {"12 products, empty memo", 12, "", {Repete(12, 'P'), "O" + Repete(7, 't') + "...."}, {30, 30},
       com({x1}, 8, x)},
      {"13 products", 13, "", {Repete(12, 'P'), "P*O" + Repete(7, 't') + ".."}, {24, 30}, com({x1}, 8, x)},
      {"11 products and a memo of two lines", 11, "  PRIMEIRA\r\nSEGUNDA  ",
       {Repete(11, 'P') + "*", "O" + Repete(7, 't') + "...."}, {30, 30}, com({"PRIMEIRA", segunda}, 8, x)},
      {"no rows", 0, "PRIMEIRA\r\nSEGUNDA", {"O" + Repete(7, 't') + "...."}, {30}, com({"PRIMEIRA", segunda}, 8, x)},
      {"ten lines keep their first eight", 1, dez, {"P*O" + Repete(7, 't') + ".."}, {30},
       {"LINHA 1", "LINHA 2", "LINHA 3", "LINHA 4", "LINHA 5", "LINHA 6", "LINHA 7", "LINHA 8"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Limpa();
    m.Linhas(c.linhas);
    m.memo72.SetText(c.memo.c_str());
    Roda();
    ASSERT_EQ(m.paginas, static_cast<int>(c.paginas.size()));
    for (int p = 1; p <= m.paginas; ++p) {
      SCOPED_TRACE(p);
      EXPECT_EQ(Faixa(p), c.paginas[static_cast<size_t>(p - 1)]);
      const int n = Produtos(c.paginas[static_cast<size_t>(p - 1)]);
      const int outra = c.origem[static_cast<size_t>(p - 1)] == 30 ? 24 : 30;
      Confere(m, {{p, 24, 76, FormataPeso(100.5 * n, 15)},
                  {p, 24, 96, FormataQuantidade(n, 10)},
                  {p, 28, c.origem[static_cast<size_t>(p - 1)], c.linhas > 0 ? "EST 1234" : "<none>"},
                  {p, 28, outra, "<none>"}});
    }
    // The memo's lines, each justified to 74 after a blank, font set 16.
    std::vector<std::string> esperado;
    for (const std::string& l : c.memo_final) esperado.push_back(JustificarTexto(l, 74));
    EXPECT_EQ(Observacoes(), esperado);
    for (const auto& i : m.l2.impressoes)
      if (i.linha < 24 && i.coluna == 9 && i.texto.rfind("PRODUTO", 0) != 0) EXPECT_EQ(i.fonte, 16) << i.texto;
    // The memo keeps the rewritten text up to the end of its eighth line.
    EXPECT_EQ(LinhasMemo(), c.memo_final);
    EXPECT_EQ((rtl::Trim(c.memo) + ReplicarTexto(" X", 584)).rfind(m.memo72.Text(), 0), 0u) << m.memo72.Text();
    EXPECT_TRUE(m.l1.impressoes.empty());
  }
  // A second print from the window starts from the rewritten memo: its
  // first line loses the leading blank, the eighth takes the new " X".
  Limpa();
  m.Linhas(1);
  m.memo72.SetText("");
  Roda();
  Limpa();
  m.Linhas(1);
  Roda();
  EXPECT_EQ(LinhasMemo(), std::vector<std::string>(8, x));
}

TEST_F(KestrovaNorte, FrameItems) {
  m.Linhas(1);
  m.serie.texto = "B";
  m.consignatario.texto = "NAO LIDO";
  m.remetente.texto = "NAO LIDO";
  m.embarcador.texto = "NAO LIDO";
  m.data_emissao.data = rtl::EncodeDate(2025, 7, 9).value;
  Roda();
  const rtl::DateTime hoje = rtl::Date();
  Confere(m, {
                 {1, 11, 9, "PRODUTO 1"},
                 {1, 11, 76, FormataPeso(100.5, 15)},
                 {1, 11, 97, FormataQuantidade(1, 9)},
                 {1, 11, 110, "CAIXAS"},
                 {1, 12, 9, Repete(74, '*'), 16},
                 {1, 24, 22, "9001"},
                 {1, 24, 52, "B"},
                 {1, 24, 76, FormataPeso(100.5, 15)},
                 {1, 24, 96, FormataQuantidade(1, 10)},
                 {1, 24, 116, "0 GRAUS"},
                 {1, 26, 86, "Frigorífico Morvo Ltda"},
                 {1, 27, 86, "Supermercados Boa Compra Ltda"},
                 {1, 28, 30, "EST 1234"},
                 {1, 28, 86, "Morvo Embarques"},
                 {1, 29, 28, "TRUCK PLACA: ABC1D23"},
                 {1, 29, 86, "Curitiba - PR"},
                 {1, 30, 30, rtl::TimeToStr(rtl::DateTime{0})},
                 {1, 30, 86, "L-77 / S.I.F 1234"},
                 {1, 31, 61, "00"},
                 {1, 34, 78, rtl::FormatDateTime("dd", hoje), 16},
                 {1, 34, 88, NomeMes(static_cast<uint8_t>(DecodificarDataHora(hoje).Mes)), 16},
                 {1, 34, 128, rtl::FormatDateTime("yy", hoje), 16},
             });
  // No edit is read and no place is printed.
  for (const auto& i : m.l2.impressoes) {
    EXPECT_EQ(i.texto.find("NAO LIDO"), std::string::npos) << i.linha << "," << i.coluna;
    if (i.linha == 34) EXPECT_TRUE(i.coluna == 78 || i.coluna == 88 || i.coluna == 128) << i.coluna;
  }
  // DIVERSOS once decided; an empty establishment prints nothing.
  Limpa();
  m.Linhas(1);
  m.relatorio.linhas[0]["ESTABELECIMENTO_ORIGEM"] = "";
  m.ImprimeDiversos = m.DiversosVerificado = true;
  Roda();
  Confere(m, {{1, 27, 86, "DIVERSOS"}, {1, 29, 86, "DIVERSOS"}, {1, 28, 30, "<none>"}, {1, 28, 24, "<none>"}});
}

}  // namespace
