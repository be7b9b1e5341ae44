// The label layout of a product, the palletize switch, the read counter and
// the GRF pictures' layouts, on the real server.
#include <gtest/gtest.h>

#include <string>

#include "devices/U_ImpressaoEtiquetaInternaGRF.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

// Checks how a product's line decides its label layout, when palletizing is refused, how the read
// counter moves and which layouts the GRF window receives. The fixture gives each product its own
// line and defines a box and a hanging layout. The tests store a reception, open the detail window
// on it and either call the window's methods directly or click through the operator. Within one
// test the window stays open, so what one step leaves in the controls is there for the next.
class ComandosDetalhe : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    // Each product gets the line with its own number, so the product in a case picks the origin: 1
    // is "P", 2 is "T" and 3 is "E". Only product 3 also has movement form 'L', which makes its
    // layout the operator's choice. Layout 12 is the box label and 13 the hanging one.
    Exec(R"(
      INSERT INTO morvo_ven.linha (sequencial_linha, descricao, origem) VALUES
        (1, 'Produção', 'P'), (2, 'Tendal', 'T'), (3, 'Industrializado', 'E');
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (3, 1030, 'Charque');
      UPDATE morvo_ven.produto SET sequencial_linha = sequencial_produto;
      UPDATE morvo_ven.produto SET forma_movimentacao = 'L' WHERE sequencial_produto = 3;
      UPDATE morvo_ven.parametros SET id_layout_testeira_recepcao = 12, id_layout_tendal_recepcao = 13;
      INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, codigo_empresa, ativo) VALUES
        (12, 'Caixa', 1, 1), (13, 'Tendal', 1, 1);)");
  }
};

TEST_F(ComandosDetalhe, TheLabelLayoutFollowsTheProductsLine) {
  struct Caso {
    const char* nome;
    double produto;
    bool imprime;
    const char* porta;
    bool rfid;
    bool resultado;
    double layout;
    bool painel;
  } casos[] = {
      {"produção", 1, true, "TSPRN", false, true, 12, false},
      {"produção sem imprimir", 1, false, "TSPRN", false, false, 12, false},
      {"produção sem porta", 1, true, "", false, false, 12, false},
      // An RFID-tagged product at an RFID station gets no printed label.
      {"produção com RFID", 1, true, "TSPRN", true, false, 12, false},
      {"tendal", 2, true, "TSPRN", false, true, 13, false},
      // The operator chooses: an empty field takes the box-label layout.
      {"industrializado", 3, true, "TSPRN", false, false, 12, true},
  };
  Recepcao(5, "C", "L", "aberta");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      d.cbImprimeEtq->Checked = c.imprime;
      d.cbPortaImpressora->Text = c.porta;
      d.terminal_utiliza_rfid = d.produto_utiliza_rfid = c.rfid;
      // The cases share one window, so the field and the id are cleared each time; a layout left
      // by the case before could otherwise pass as this one's result.
      d.edtLayoutEtiqueta->Text = "";
      d.vIdLayoutEtiqueta = 0;
      EXPECT_EQ(d.DefineLayoutEtiqueta(c.produto, 0), c.resultado);
      EXPECT_EQ(d.vIdLayoutEtiqueta, c.layout);
      EXPECT_EQ(d.pnlLayoutIndustrializado->Visible(), c.painel);
      // The caption is filled from the layout table, so it also shows that the description was
      // looked up for the right id.
      EXPECT_EQ(d.txtEtiqueta->Caption(), c.layout == 12 ? "Caixa" : "Tendal");
    }
    // The operator's choice stays while products of that line follow.
    d.edtLayoutEtiqueta->Text = "13";
    // The last case left printing ticked, the port set and RFID off, so a filled field is now
    // enough for true.
    EXPECT_TRUE(d.DefineLayoutEtiqueta(3, 0));
    EXPECT_EQ(d.vIdLayoutEtiqueta, 13);
  });
}

TEST_F(ComandosDetalhe, TheReadCounterGoesDownToZero) {
  Recepcao(5, "C", "L", "aberta");
  NoDetalhe(3, false, [&](Operator& op, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    // A call with nothing left to count must not go below zero.
    d.ContadorCaixa();
    EXPECT_EQ(d.txtContador->Caption(), "000000");
    d.contador_caixas = 5;
    d.ContadorCaixa();
    EXPECT_EQ(d.txtContador->Caption(), "000004");
    op.Click("btnContador");
    EXPECT_EQ(d.contador_caixas, 0);
    EXPECT_EQ(d.txtContador->Caption(), "000000");
  });
}

TEST_F(ComandosDetalhe, PalletizingNeedsTheStationsPrinter) {
  Recepcao(5, "C", "L", "aberta");
  // Expected twice, once for each refusal in the script: the palletize box first, the print box
  // after it.
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Atenção! É para realizar Paletização é necessário configurar a Impressora nos Parametros de "
                        "Produto/Estação de Trabalho/Impressoras. Por favor, verifique!");
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Atenção! É para realizar Paletização é necessário configurar a Impressora nos Parametros de "
                        "Produto/Estação de Trabalho/Impressoras. Por favor, verifique!");
  NoDetalhe(3, false, [&](Operator& op, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    op.Check("cbPaletizar", true);
    EXPECT_FALSE(d.cbPaletizar->Checked());
    EXPECT_FALSE(d.pnlPaletizar->Visible());
    // Clicking the print switch while palletizing is ticked refuses too.
    d.cbPaletizar->Checked = true;
    op.Check("cbImprimeEtq", true);
    EXPECT_FALSE(d.cbPaletizar->Checked());
  });
}

TEST_F(ComandosDetalhe, TheGrfWindowGetsTheFourLayouts) {
  // The pallet layout is 0 and the other new one 8; the set-up already stored 12 and 13.
  Exec("UPDATE morvo_pcp.parametros SET layout_gancheira = 8, layout_pallet_homogeneo = 0 WHERE codigo_empresa = 1");
  Recepcao(5, "C", "L", "aberta");
  std::string chaves;
  driver->OnForm("F_ImpressaoEtiquetaInternaGRF", [&](Operator& op) {
    // Read while the window is open. Sorting by ctid follows the physical place of the rows, which
    // stands for the order in which the code inserted them.
    chaves = HostScalar("SELECT string_agg(numero::text, ' ' ORDER BY ctid) FROM morvo.clausula_in WHERE chave = 99");
    op.CloseWindow();
  });
  NoDetalhe(3, false,
            [&](Operator& op, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe&) { op.Click("btnCarregarGRF"); });
  EXPECT_EQ(chaves, "12 13 0 8");
}

}  // namespace
