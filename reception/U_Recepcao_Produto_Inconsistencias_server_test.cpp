// The inconsistencies window on the real server, opened by the close of the
// list's current reception: its rows and band captions by reception type,
// the ticks, the justification through key list 1, the undo, the search and
// the drawing rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/U_Recepcao_Produto_Inconsistencias.h"
#include "reception/encerramento_test_support.h"

namespace {

using ui::MsgDlgType;
using ui::Operator;
using Janela = TF_Recepcao_Produto_Inconsistencias;

class Inconsistencias : public reception::testing::EncerramentoTest {
 protected:
  // A transfer (type "E", document "R"): C1 and C2 of product 1 received, C7 of
  // product 1 and C8 of product 2 announced: two extra, two missing.
  void Transferencia() {
    Recepcao(7, "E", "L", "aberta", ", tipo_documento = 'R'");
    Caixa(71, 7, 1, "C1", 2, 10.5);
    Caixa(72, 7, 1, "C2", 3, 11.25);
    Anunciada(81, 7, 1, "C7", 10.5);
    Anunciada(82, 7, 2, "C8", 9);
  }
  // Opens the list on reception type `indice`, closes the current reception
  // and runs `script` in the inconsistencies window; the close then ends.
  void NaJanela(int indice, const std::function<void(Operator&, Janela&)>& script) {
    auto* lista = Abre();
    driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
    driver->OnForm("F_Recepcao_Produto_Inconsistencias", [&](Operator& op) {
      auto& j = static_cast<Janela&>(op.Window());
      j.cxGrid1DBBandedTableView1->ExpandAll();
      script(op, j);
      op.Click("B_Sair");
    });
    driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
      if (indice) op.Select("rgTipoRecepcao", indice);
      op.Click("B_Encerra");
      op.Click("B_Sair");
    });
    lista->ShowModal();
    driver->Finish();
    Fecha(lista);
  }
  // Column `campo` of every data row, in grid order.
  static std::vector<std::string> Coluna(Janela& j, const char* campo) {
    std::vector<std::string> out;
    for (const ui::ViewRow& r : j.cxGrid1DBBandedTableView1->Rows())
      if (!r.group) out.push_back(j.cxGrid1DBBandedTableView1->Source()->Value(r.record, campo).AsString());
    return out;
  }
  // The grid row (in Rows()) of the data row whose received or announced box is `caixa`.
  static int Linha(Janela& j, const std::string& caixa) {
    const auto rows = j.cxGrid1DBBandedTableView1->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].group) continue;
      ui::RowSource& s = *j.cxGrid1DBBandedTableView1->Source();
      if (s.Value(rows[i].record, "NUMERO_CAIXA_TRANSFERIDO").AsString() == caixa ||
          s.Value(rows[i].record, "NUMERO_CAIXA_LIDO").AsString() == caixa)
        return static_cast<int>(i);
    }
    return -1;
  }
};

TEST_F(Inconsistencias, AStockReturnShowsItsBandCaptionsAndWeightDifferences) {
  // Shipped on the returned invoice: B1 (10 kg) and B2; received B1 at 10.4 kg and B3.
  Exec(R"(
    INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa) VALUES (1, '77', 1);
    INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido)
      VALUES (1, 1, 900, '1', 1);
    INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES (1, 1, 1);
    INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, data_producao) VALUES
      (11, 1, 'B1', DATE '2024-02-20'), (12, 1, 'B2', DATE '2024-02-21');
    INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote_entrada, peso)
      VALUES (1, 1, 11, 10), (2, 1, 12, 8);)");
  Recepcao(9, "N", "L", "aberta", ", tipo_documento = 'N', sequencial_nota_saida = 1");
  Caixa(91, 9, 1, "B1", 1, 10.4);
  Caixa(92, 9, 1, "B3", 1, 7);
  NaJanela(1, [&](Operator& op, Janela& j) {
    EXPECT_EQ(j.cxGrid1DBBandedTableView1->Bands(1).caption, "Caixas Recepcionadas");
    EXPECT_EQ(j.cxGrid1DBBandedTableView1->Bands(2).caption, "Caixas Expedidas");
    EXPECT_EQ(j.cmbCampo->Items()[2], "Caixa - Caixas Recepcionadas");
    EXPECT_EQ(j.cmbCampo->Items()[6], "Peso - Caixas Expedidas");
    EXPECT_EQ(j.cmbCampo->ItemIndex(), 2);
    EXPECT_EQ(j.cmbOperador->Text(), "Contendo");
    std::vector<std::string> situacoes = Coluna(j, "SITUACAO");
    std::sort(situacoes.begin(), situacoes.end());
    EXPECT_EQ(situacoes, (std::vector<std::string>{"DIFERENÇA PESO", "FALTOU", "SOBROU"}));
    const int b1 = Linha(j, "B1");
    ASSERT_GE(b1, 0);
    EXPECT_EQ(j.cxGrid1DBBandedTableView1->Source()
                  ->Value(j.cxGrid1DBBandedTableView1->Rows()[b1].record, "PESO_LIDO")
                  .AsDouble(),
              10);
    // Inverting twice gives every tick back its first state.
    op.Tick("cxGrid1DBBandedTableView1", b1, 0);
    const std::vector<std::string> antes = Coluna(j, "SELECIONADO");
    op.Click("b_InverterSelecao");
    EXPECT_NE(Coluna(j, "SELECIONADO"), antes);
    op.Click("b_InverterSelecao");
    EXPECT_EQ(Coluna(j, "SELECIONADO"), antes);
    op.Click("b_DesmarcarTodos");
    EXPECT_EQ(Coluna(j, "SELECIONADO"), (std::vector<std::string>{"0", "0", "0"}));
  });
}

TEST_F(Inconsistencias, TwoTickedRowsOfDifferentProductsShareOneJustificationAndUndoClearsThemAll) {
  Transferencia();
  NaJanela(0, [&](Operator& op, Janela& j) {
    ui::DBBandedTableView& v = *j.cxGrid1DBBandedTableView1;
    EXPECT_EQ(v.Bands(1).caption, "Caixas Transferidas");
    EXPECT_EQ(v.Bands(2).caption, "Caixas Lidas");
    EXPECT_EQ(v.Source()->DisplayText(v.Rows()[Linha(j, "C2")].record, "PESO_TRANSFERIDO"), "11,250");
    EXPECT_FALSE(j.B_Desfazer->Enabled());
    std::vector<std::string> situacoes = Coluna(j, "SITUACAO");
    std::sort(situacoes.begin(), situacoes.end());
    EXPECT_EQ(situacoes, (std::vector<std::string>{"FALTOU", "FALTOU", "SOBROU", "SOBROU"}));

    // Nothing ticked: the error, nothing written.
    driver->OnForm("F_Recepcao_Produto_Justificar", [](Operator& d) { d.Click("SpeedButton2"); });
    driver->ExpectMessage(MsgDlgType::Error, "ATENÇÃO: É necessário selecionar a(s) caixa(s) que deseja justificar.");
    op.Click("SpeedButton4");
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.clausula_in WHERE chave = 1"), "0");

    const int c8 = Linha(j, "C8");  // product 2
    const int c2 = Linha(j, "C2");  // product 1, before it in the grid
    ASSERT_LT(c2, c8);
    op.Tick("cxGrid1DBBandedTableView1", c8, 0);
    op.Tick("cxGrid1DBBandedTableView1", c2, 0);
    const std::string id_c2 = v.Source()->Value(v.Rows()[c2].record, "ID_HISTORICO_RECEPCAO_PRODUTO").AsString();
    const std::string id_c8 = v.Source()->Value(v.Rows()[c8].record, "ID_HISTORICO_RECEPCAO_PRODUTO").AsString();
    driver->OnForm("F_Recepcao_Produto_Justificar", [](Operator& d) {
      EXPECT_EQ(d.Find<ui::Memo>("Memo1").Text(), "");
      d.Type("Memo1", "Avaria no transporte");
      d.Click("SpeedButton2");
    });
    driver->ExpectMessage(MsgDlgType::Information, "Processamento concluído !");
    op.Click("SpeedButton4");
    EXPECT_EQ(Scalar("SELECT string_agg(numero::text, ',' ORDER BY ctid) FROM morvo.clausula_in WHERE chave = 1"),
              id_c2 + "," + id_c8);
    EXPECT_EQ(Scalar("SELECT string_agg(DISTINCT justificativa, ',') || '/' || count(*) FROM "
                     "morvo_ven.historico_recepcao_produto WHERE justificado = 1 AND data_justificativa IS NOT NULL"),
              "Avaria no transporte/2");
    // The ticks are gone; the justified rows are grey, the others not.
    v.ExpandAll();
    EXPECT_EQ(Coluna(j, "SELECIONADO"), (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_TRUE(j.B_Desfazer->Enabled());
    for (const char* caixa : {"C1", "C2", "C7", "C8"}) {
      SCOPED_TRACE(caixa);
      const int linha = Linha(j, caixa);
      const int registro = v.Rows()[linha].record;
      const bool justificada = std::string(caixa) == "C2" || std::string(caixa) == "C8";
      if (registro == v.FocusedRecordIndex()) {
        EXPECT_EQ(v.DrawCell(registro, *j.cxGrid1DBBandedTableView1NUMERO_CAIXA_LIDO).font_color, ui::colors::White);
        EXPECT_EQ(v.DrawCell(registro, *j.cxGrid1DBBandedTableView1NUMERO_CAIXA_LIDO).brush_color, 0x0A246Au);
      } else {
        EXPECT_EQ(v.DrawCell(registro, *j.cxGrid1DBBandedTableView1NUMERO_CAIXA_LIDO).font_color,
                  justificada ? ui::colors::Gray : ui::colors::WindowText);
        EXPECT_EQ(v.DrawCell(registro, *j.cxGrid1DBBandedTableView1SITUACAO).font_color,
                  justificada ? ui::colors::Gray : ui::colors::Red);
      }
    }

    // Undo: all of them at once, without a question.
    op.Click("B_Desfazer");
    EXPECT_FALSE(j.B_Desfazer->Enabled());
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.historico_recepcao_produto WHERE justificado = 0 AND "
                     "justificativa IS NULL AND data_justificativa IS NULL"),
              "4");
  });
}

TEST_F(Inconsistencias, TheSearchComparesTheColumnOfItsEntryWithTheBoundValue) {
  Transferencia();
  NaJanela(0, [&](Operator& op, Janela& j) {
    struct Caso {
      int campo;
      int operador;
      const char* texto;
      std::vector<std::string> caixas;  // NUMERO_CAIXA_TRANSFERIDO or _LIDO of the rows left
    };
    const std::vector<Caso> casos = {
        {7, 0, "faltou", {"C7", "C8"}},      // "Contendo" on "Situação", typed in lower case
        {2, 1, "c", {"C1", "C2"}},           // "Iniciado" on the received box
        {5, 2, "8", {"C8"}},                 // "Finalizado" on the announced box
        {3, 3, "11,25", {"C2"}},             // "=" on the received weight, as a number
        {6, 6, "10", {"C7"}},                // ">" on the announced weight
        {1, 0, "27/02/2024", {"C1", "C2"}},  // a date as the session shows it
        {0, 3, "1020", {"C8"}},              // the product code as a number
        {7, 0, "x' OR 1=1 --", {}},          // the value stays a value
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.texto);
      op.Select("cmbCampo", c.campo);
      op.Select("cmbOperador", c.operador);
      op.Type("edtPesquisa", c.texto);
      op.Click("B_Pesquisa");
      std::vector<std::string> caixas;
      for (const ui::ViewRow& r : j.cxGrid1DBBandedTableView1->Rows()) {
        if (r.group) continue;
        ui::RowSource& s = *j.cxGrid1DBBandedTableView1->Source();
        std::string caixa = s.Value(r.record, "NUMERO_CAIXA_TRANSFERIDO").AsString();
        if (caixa.empty()) caixa = s.Value(r.record, "NUMERO_CAIXA_LIDO").AsString();
        caixas.push_back(caixa);
      }
      std::sort(caixas.begin(), caixas.end());
      EXPECT_EQ(caixas, c.caixas);
      j.cxGrid1DBBandedTableView1->ExpandAll();
    }
    // A weight that is not a number: the conversion error, the list closed until the next search.
    driver->OnForm("F_Erro", [](Operator& e) { e.CloseWindow(); });
    op.Select("cmbCampo", 3);
    op.Select("cmbOperador", 3);
    op.Type("edtPesquisa", "dez");
    op.Click("B_Pesquisa");
    EXPECT_FALSE(j.Q_HistoricoRecepcaoProduto.Active());
    // An empty search lists every row again.
    op.Type("edtPesquisa", "");
    op.Press(ui::VK_DELETE);
    op.Click("B_Pesquisa");
    EXPECT_EQ(j.Q_HistoricoRecepcaoProduto.RecordCount(), 4);
  });
}

TEST(MontaCondicao, EachOperatorGivesItsPredicateOnTheParameter) {
  EXPECT_EQ(Janela::MontaCondicao("Contendo", ":p"), "LIKE ('%'|| :p ||'%')");
  EXPECT_EQ(Janela::MontaCondicao("Iniciado", ":p"), "LIKE ( :p ||'%')");
  EXPECT_EQ(Janela::MontaCondicao("Finalizado", ":p"), "LIKE ('%'|| :p )");
  EXPECT_EQ(Janela::MontaCondicao("<=", " :p "), "<= :p");
}

}  // namespace
