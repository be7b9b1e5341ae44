// The traceability and label-quantity dialogs of the detail window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

// Drives two dialogs with a scripted operator: one asks for the piece's sequence, side and
// slaughter date, the other records a chosen number of labels by calling back its opener. The
// fixture plants open reception 5 and binds the list's filter, but leaves MainTable closed, so a
// test that needs the header row opens it after planting its own rows. In the label tests Gerador
// takes the opener's place, answers from a list and counts the calls.
class DialogosDetalhe : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    Recepcao(5, "E", "L", "aberta");
    lista = ui::Create<TF_Recepcao_Produto>(&core::App());
    F_Recepcao_Produto = lista;
    // The header row the dialogs read, as the list holds it.
    lista->Q_Empresa.Open();
    // The values let reception 5 through: open ones only, no period, type "E". They are only bound
    // here, not run.
    lista->MainTable.ParamByName("CODIGO_EMPRESA").SetValue(1);
    lista->MainTable.ParamByName("ABERTOS").SetValue(1);
    lista->MainTable.ParamByName("ENCERRADOS").SetValue(0);
    lista->MainTable.ParamByName("FINALIZADOS").SetValue(0);
    lista->MainTable.ParamByName("PERIODO").SetValue(0);
    lista->MainTable.ParamByName("DATA_INICIAL").SetValue(rtl::Variant::Null());
    lista->MainTable.ParamByName("DATA_FINAL").SetValue(rtl::Variant::Null());
    lista->MainTable.ParamByName("CHAVE").SetValue(0);
    lista->MainTable.ParamByName("TIPO_RECEPCAO").SetValue("E");
  }
  void TearDown() override { driver->Finish(); }
  // Also after a test whose script failed (Finish throws): the next test
  // gets its own library and database.
  ~DialogosDetalhe() override {
    // The detail window and its sequence dialog go with the list, so this comes before the base
    // takes down the database.
    if (lista) lista->Free();
    F_Recepcao_Produto = nullptr;
    RecepcaoTest::TearDown();
  }
  TF_Recepcao_Produto* lista = nullptr;
};

// Shows the same dialog instance twice, because the second showing must start from what the first
// one left behind.
TEST_F(DialogosDetalhe, TraceabilityTakesSideOneOrTwoAndProposesTheSlaughterDate) {
  Exec(R"(
    INSERT INTO morvo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, data_abate)
      VALUES (1, 5, DATE '2024-02-20'), (2, 5, DATE '2024-02-18');)");
  // Opened before the dialog is shown, since the proposed date is looked up for the reception in
  // the current header row.
  lista->MainTable.Open();
  TF_Recepcao_Produto_Detalhe& d = *lista->detalhe();
  ASSERT_NE(F_Recepcao_Produto_Sequencia.get(), nullptr);
  EXPECT_EQ(F_Recepcao_Produto_Sequencia->Owner(), &d);
  EXPECT_EQ(F_Recepcao_Produto_Sequencia->Edit_Banda->Text(), "1");
  // One message for each of the three refused sides typed below: "3", "A" and an empty field.
  for (int i = 0; i < 3; ++i)
    driver->ExpectMessage(ui::MsgDlgType::Error, "Valor inválido! Informar 1 = 'A' ou 2 = 'B'.");
  driver->OnForm("F_Recepcao_Produto_Sequencia", [&](Operator& op) {
    // The earliest slaughter of the reception's tracked pieces.
    EXPECT_EQ(F_Recepcao_Produto_Sequencia->cxDataAbate->Date(), rtl::EncodeDate(2024, 2, 18));
    op.Type("Edit_Sequencia", "15");
    op.Press(ui::VK_RETURN);
    for (const char* banda : {"3", "A", ""}) {
      op.Type("Edit_Banda", banda);
      op.Focus("cxDataAbate");
      // The script asked for the date field, yet the focus is back on the side: a refused value
      // cannot be left.
      EXPECT_EQ(F_Recepcao_Produto_Sequencia->ActiveControl(), F_Recepcao_Produto_Sequencia->Edit_Banda);
    }
    // A valid side lets the focus go on to the date, where Enter closes the dialog with mrOk.
    op.Type("Edit_Banda", "2");
    op.Focus("cxDataAbate");
    op.Type("cxDataAbate", "19/02/2024");
    op.Press(ui::VK_RETURN);
  });
  EXPECT_EQ(F_Recepcao_Produto_Sequencia->ShowModal(), ui::mrOk);
  // The accepted date is stored in the detail window, where the second showing finds it.
  EXPECT_EQ(d.v_dataAbate, rtl::EncodeDate(2024, 2, 19));
  // The next piece proposes the last date and keeps the values typed.
  driver->OnForm("F_Recepcao_Produto_Sequencia", [&](Operator& op) {
    // The stored date now wins over the earliest planted one, 18 February.
    EXPECT_EQ(F_Recepcao_Produto_Sequencia->cxDataAbate->Date(), rtl::EncodeDate(2024, 2, 19));
    EXPECT_EQ(F_Recepcao_Produto_Sequencia->Edit_Sequencia->Text(), "15");
    EXPECT_EQ(F_Recepcao_Produto_Sequencia->Edit_Banda->Text(), "2");
    op.CloseWindow();
  });
  F_Recepcao_Produto_Sequencia->ShowModal();
}

// The opener's recording, scripted.
class Gerador : public TGeradorEtiquetas {
 public:
  std::vector<bool> respostas;  // one per item; past the end: an abort
  int gravados = 0;
  int detalhes = 0;
  bool GravaItem() override {
    // Abort leaves before the counter moves, so gravados holds the answered calls only.
    if (gravados >= static_cast<int>(respostas.size())) rtl::Abort();
    // A false answer is counted as well, which is why a failure on the second item gives 2.
    return respostas[static_cast<size_t>(gravados++)];
  }
  void Detalhes() override { ++detalhes; }
};

// Runs each case with a new opener and a new dialog, so that no counter, gauge or status text
// carries over.
TEST_F(DialogosDetalhe, TheLabelLoopStopsAtAFailureOrAnAbort) {
  struct Caso {
    const char* nome;
    std::vector<bool> respostas;
    const char* quantidade;
    int gravados;
    const char* status;
    // The gauge counts items begun, not items answered. An abort in the third call leaves it at 3
    // with gravados at 2, while a failure in the second leaves both at 2.
    int progresso;
  };
  // A failure stops the loop with the failure text, and the third answer is never asked for. An
  // abort also stops it but ends on the success text. Quantity 0 makes no call and leaves the
  // status empty.
  const std::vector<Caso> casos = {
      {"todas", {true, true, true}, "3", 3, "Etiquetas geradas com sucesso!", 3},
      {"falha na segunda", {true, false, true}, "3", 2, "Falha ao gerar as etiquetas!", 2},
      {"interrompida na terceira", {true, true}, "3", 2, "Etiquetas geradas com sucesso!", 3},
      {"zero", {}, "0", 0, "", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Gerador g;
    g.respostas = c.respostas;
    auto* q = ui::Create<TF_Recepcao_Produto_Quantidade_Etiqueta>(&core::App(), &g, rtl::Variant(1));
    driver->OnForm("F_Recepcao_Produto_Quantidade_Etiqueta", [&](Operator& op) {
      EXPECT_EQ(q->Caption(), "Informe a Quantidade de Etiquetas....");
      op.Type("nedQtdEtq", c.quantidade);
      op.Click("SpeedButton2");
      EXPECT_EQ(g.gravados, c.gravados);
      EXPECT_EQ(q->BarEtiquetas->SimpleText(), c.status);
      EXPECT_EQ(q->Gauge1->Progress(), c.progresso);
      op.Click("SpeedButton3");
      EXPECT_EQ(g.detalhes, 1);
      op.Click("SpeedButton1");
    });
    // SpeedButton1 ends the dialog with mrCancel, whatever was recorded before.
    EXPECT_EQ(q->ShowModal(), ui::mrCancel);
    q->Free();
  }
}

// Sets the company's maximum to 5 and tries 6 by Enter, 6 by the print button, then "2,5", and at
// last 5, which is the only one recorded.
TEST_F(DialogosDetalhe, AQuantityAboveTheMaximumIsRefusedAtPrint) {
  Exec("UPDATE morvo_pcp.parametros SET quantidade_max_etiq_multipla = 5 WHERE codigo_empresa = 1");
  const std::string acima =
      "A quantidade máxima de etiquetas múltiplas não pode exceder o valor de 5!\rEste parâmetro está definido na "
      "guia Etiquetas.";
  Gerador g;
  // Exactly enough answers for the accepted print; a sixth call would abort.
  g.respostas = std::vector<bool>(5, true);
  auto* q = ui::Create<TF_Recepcao_Produto_Quantidade_Etiqueta>(&core::App(), &g, rtl::Variant(1));
  // Two refusals are expected, one for Enter and one for the click on the print button, both with
  // 6 in the field.
  driver->ExpectMessage(ui::MsgDlgType::Warning, acima);
  driver->ExpectMessage(ui::MsgDlgType::Warning, acima);
  std::string erro;
  // The entry "2,5" ends in the error window. Its text is copied out because the window is gone
  // when the check at the end runs.
  driver->OnForm("F_Erro", [&](Operator& op) {
    erro = op.Find<ui::Memo>("Memo1").Text();
    op.CloseWindow();
  });
  driver->OnForm("F_Recepcao_Produto_Quantidade_Etiqueta", [&](Operator& op) {
    EXPECT_EQ(q->nedQtdEtq->Text(), "5");  // the maximum is proposed
    op.Type("nedQtdEtq", "6");
    // Enter prints without leaving the field: the maximum is checked there.
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(g.gravados, 0);
    // Puts the focus back in the field, so that the click meets the same 6 as Enter did.
    op.Focus("nedQtdEtq");
    op.Click("SpeedButton2");
    EXPECT_EQ(g.gravados, 0);
    op.Type("nedQtdEtq", "2,5");
    op.Click("SpeedButton2");  // not a whole number: nothing recorded
    EXPECT_EQ(g.gravados, 0);
    op.Type("nedQtdEtq", "5");
    op.Click("SpeedButton2");
    // The maximum itself is allowed: 5 labels give 5 calls.
    EXPECT_EQ(g.gravados, 5);
    op.Press(ui::VK_ESCAPE);
  });
  EXPECT_EQ(q->ShowModal(), ui::mrCancel);
  // The error text must quote the entry as typed, with its comma.
  EXPECT_NE(erro.find("2,5"), std::string::npos) << erro;
  q->Free();
}

}  // namespace
