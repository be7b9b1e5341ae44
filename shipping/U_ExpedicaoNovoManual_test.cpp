/*
 * Drives the manual shipping window through a scripted user interface and a test plant's database,
 * and checks the label text it builds, its refusals and what it hands to the station. The label
 * builder is tested as a plain function, while the window tests share a fixture that opens the
 * station, creates the window and records each hand-over in place of the station's reading roads.
 * A test usually commits its rows, sets the station's state, creates the window, queues the
 * expected message and only then calls a handler. The message must be queued first because its
 * window opens inside that call. Text, font size and leftover field values are checked because
 * refusals for different reasons end in the same silent abort.
 */
#include "shipping/U_ExpedicaoNovoManual.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/library.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/testing/planta.h"

namespace {

using ui::MsgDlgType;

// The short layout is box 8, weight in hundredths 4, a fixed "0" and product 5, 18 characters in
// all. The long one is box 11, product or EAN 13, grams 7, a fixed "3", the date as yymmdd and
// "00", 40 in all.
TEST(EtiquetaManual, BuiltCharacterByCharacterOrRefusedWhenAValueOverflows) {
  const rtl::DateTime dia = rtl::EncodeDate(2024, 3, 15);
  struct Caso {
    const char* nome;
    EtiquetaManual etiqueta;
    const char* texto;
    const char* campo;
  };
  // Width is judged without leading zeros: product "00004567" has eight characters yet fits the
  // five places of the short label and the four of the long one. Ties in the hundredths go to the
  // even digit, so 12.345 kg gives 1234 and 12.355 kg gives 1236. The overflow rows sit just past
  // a limit: 100 kg is 10000 hundredths, five digits for four places, and 10000 kg is 10000000
  // grams, eight digits for seven.
  const std::vector<Caso> casos = {
      {"long label without EAN",
       {"001", "00000000123", "00004567", "", 12.345, dia},
       "00000000123"
       "0000000045670"
       "0012345"
       "3"
       "240315"
       "00",
       ""},
      {"short label",
       {"", "00000123", "00004567", "", 12.345, dia},
       "00000123"
       "1234"
       "0"
       "04567",
       ""},
      {"long label with EAN",
       {"001", "123", "4567", "7891234567895", 12.345, dia},
       "00000000123"
       "7891234567895"
       "0012345"
       "3"
       "240315"
       "00",
       ""},
      {"an R box as typed",
       {"", "R0000000012345A1", "101", "", 5, dia},
       "R0000000012345A1"
       "0500"
       "0"
       "00101",
       ""},
      {"a half hundredth goes to the even",
       {"", "1", "1", "", 12.355, dia},
       "00000001"
       "1236"
       "0"
       "00001",
       ""},
      {"100 kg in the short label", {"", "123", "4567", "", 100, dia}, "", "Peso"},
      {"box wider than 8", {"", "123456789", "4567", "", 1, dia}, "", "Número Caixa"},
      {"box wider than 11", {"001", "123456789012", "4567", "", 1, dia}, "", "Número Caixa"},
      {"product wider than 5", {"", "123", "123456", "", 1, dia}, "", "Código Produto"},
      {"product wider than 4 in the long label", {"001", "123", "12345", "", 1, dia}, "", "Código Produto"},
      {"grams wider than 7", {"001", "123", "4567", "", 10000, dia}, "", "Peso"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const EtiquetaMontada m = MontaEtiquetaManual(c.etiqueta);
    EXPECT_EQ(m.texto, c.texto);
    EXPECT_EQ(m.campo, c.campo);
    // Every built label keeps its layout's length, but for an "R" box kept as typed.
    if (m.campo.empty() && c.etiqueta.numero_caixa[0] != 'R') {
      // An "R" box is left out because its 16 characters replace the usual 8, which makes that
      // short label 26 long.
      EXPECT_EQ(m.texto.size(), c.etiqueta.imprime_empresa.empty() ? 18u : 40u);
    }
  }
}

// The manual window over the test plant's station, with the hand-over kept.
class ExpedicaoManual : public shipping::testing::PlantaExpedicao {
 protected:
  void SetUp() override {
    PlantaExpedicao::SetUp();
    estacao = Estacao();
    estacao->AbrePedidos();
  }
  void TearDown() override {
    // The station owns the window, so it is freed before the plant is torn down. Tests that free
    // their own window rely on the reference being empty by now, otherwise it would be freed
    // twice.
    if (F_ExpedicaoNovoManual) ui::Component::Free(F_ExpedicaoNovoManual.get());
    PlantaExpedicao::TearDown();
  }
  // With 0 the window draws the box number itself and disables the field when shown; with 1 the
  // operator names the box. The setting is committed before the window is created, so it is in
  // place whenever the window reads it.
  TF_ExpedicaoNovoManual* Manual(int caixa_manual) {
    Exec("UPDATE morvo.config_morvo SET numero_caixa_expedicao_manual = " + std::to_string(caixa_manual));
    HostExec("COMMIT");
    F_ExpedicaoNovoManual = ui::Create<TF_ExpedicaoNovoManual>(estacao);
    // Without a bound function a confirmation is refused, so the recorder also lets the
    // confirmations go through.
    F_ExpedicaoNovoManual->EntregaEstacao = [this](const EntregaManual& e) { entregas.push_back(e); };
    return F_ExpedicaoNovoManual.get();
  }
  // The ids are fixed, so a second call in the same test would insert the same ids again; call it
  // once, outside any loop.
  void Recebida(const std::string& caixa) {
    Exec(
        "INSERT INTO morvo_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, tipo_recepcao) VALUES (91, 1, "
        "'X'); INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
        "numero_caixa) VALUES (911, 91, '" +
        caixa + "')");
    HostExec("COMMIT");
  }

  // The next showing of the station's message window: its text (caption or
  // wrapped label) and font size must be these; closed with Enter.
  void Operador(const std::string& texto, int fonte, bool quebra = false) {
    // The text and size are captured by copy because the script runs after this helper has
    // returned.
    driver->OnForm(shipping::testing::kMensagem, [=](ui::Operator& op) {
      auto& j = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
      // A wrapped message appears in Label14 and a plain one in the panel's caption, so the
      // label's visibility tells which of the two to read.
      EXPECT_EQ(j.Label14->Visible ? j.Label14->Caption.Get() : j.PanelMsg->Caption.Get(), texto);
      EXPECT_EQ(j.PanelMsg->Font.Size(), fonte) << texto;
      EXPECT_EQ(j.Label14->Visible(), quebra) << texto;
      op.Press(ui::VK_RETURN);
    });
  }

  TF_ExpedicaoNovoDetalhe* estacao = nullptr;
  // Grows over the whole test; a loop that expects one hand-over per case must clear it.
  std::vector<EntregaManual> entregas;
};

// Accepted and refused boxes both end in the abort, since none of them exists in production, so
// the message is what tells them apart. The field shows the formatting: "555" is padded to
// "00000555", while a box with letters stays as typed.
TEST_F(ExpedicaoManual, LettersInABoxAreRefusedUnlessVersionTwoOrALeadingGOrR) {
  struct Caso {
    const char* caixa;
    int versao;
    bool recusa;
    const char* fica;
  };
  for (const Caso& c :
       {Caso{"12A45", 1, true, "12A45"}, Caso{"12A45", 2, false, "12A45"}, Caso{"G123", 1, false, "G123"},
        Caso{"R0000000012345A1", 1, false, "R0000000012345A1"}, Caso{"555", 1, false, "00000555"}}) {
    SCOPED_TRACE(c.caixa);
    // Letters are accepted or refused by the version held in the load-list window, so it is set
    // before the box is checked.
    F_ExpedicaoNovo->versao_controle_estoque = c.versao;
    TF_ExpedicaoNovoManual* m = Manual(1);
    m->Show();
    m->edNumeroCaixa->Text = c.caixa;
    // Past the rule, the box is looked for in production, where it is not.
    if (c.recusa)
      Operador("Número de caixa inválido! Por favor verifique!", 16);
    else
      Operador("Etiqueta não encontrada na produção!", 20);
    EXPECT_THROW(m->edNumeroCaixaExit(m->edNumeroCaixa), rtl::EAbort);
    driver->Finish();
    EXPECT_EQ(m->edNumeroCaixa->Text(), c.fica);
    ui::Component::Free(m);
  }
}

// The reception holds "00000555" and the operator types "555", so the refusal also shows that the
// number is padded before it is looked up.
TEST_F(ExpedicaoManual, ABoxShippedByATypeXReceptionIsRefusedInBothModes) {
  Recebida("00000555");
  for (bool estorno : {false, true}) {
    SCOPED_TRACE(estorno);
    estacao->Estorno = estorno;
    TF_ExpedicaoNovoManual* m = Manual(1);
    m->edNumeroCaixa->Text = "555";
    // A marker value, there only to show that the refusal empties the barcode together with the
    // box number.
    m->edCodBar->Text = "X";
    Operador("Etiqueta expedida automaticamente pela Recepção de Produtos, não é possivel estorna-la pela Expedição!",
             15, true);
    EXPECT_THROW(m->edNumeroCaixaExit(m->edNumeroCaixa), rtl::EAbort);
    driver->Finish();
    EXPECT_EQ(m->edNumeroCaixa->Text(), "");
    EXPECT_EQ(m->edCodBar->Text(), "");
    ui::Component::Free(m);
  }
}

// The produced box weighs 20 and its shipped row 21.5, so the weight read back shows which of the
// two rows filled the fields. The label on the shipped row follows the short layout: box 00000321,
// weight 2150, "0", product 00101.
TEST_F(ExpedicaoManual, ReversalFillsTheFieldsFromTheShippedBoxNotFromProduction) {
  Insere(shipping::testing::NovaCaixa{.id = 321, .numero = "00000321", .produto = 101, .peso = 20});
  Lote(70011, 321, 101, 2, 21.5);
  // As the station books it: the box and label on the row.
  Exec(
      "UPDATE morvo_ven.item_pedido_lote SET data_producao = DATE '2024-02-10', numero_caixa = '00000321', "
      "id_lote = '000003212150000101' WHERE id_lote_entrada = 321");
  HostExec("COMMIT");
  estacao->Estorno = true;
  TF_ExpedicaoNovoManual* m = Manual(1);
  m->edNumeroCaixa->Text = "321";
  EXPECT_THROW(m->edNumeroCaixaExit(m->edNumeroCaixa), rtl::EAbort);  // the fill always ends the handler
  driver->Finish();
  EXPECT_EQ(m->edNumeroCaixa->Text(), "00000321");
  EXPECT_EQ(m->edCodigoProduto->Text(), "00000101");
  EXPECT_DOUBLE_EQ(m->edPeso->Value(), 21.5);
  EXPECT_DOUBLE_EQ(m->edQuantidade->Value(), 2);
  EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", m->edDataProducao->Date()), "10/02/2024");

  // Box 999 exists nowhere. In reversal mode the text speaks of the box number, not of production,
  // which shows that the shipped rows were searched.
  Operador("Número de caixa não encontrado !", 28);
  m->edNumeroCaixa->Text = "999";
  EXPECT_THROW(m->edNumeroCaixaExit(m->edNumeroCaixa), rtl::EAbort);
  driver->Finish();
}

TEST_F(ExpedicaoManual, QuantityZeroIsRefusedWhenEditableAndBecomesOneWhenDisabled) {
  TF_ExpedicaoNovoManual* m = Manual(0);
  m->Show();  // a new box number is drawn; the test names its own
  m->edNumeroCaixa->Text = "00000123";
  m->edCodigoProduto->Text = "00000101";
  m->edPeso->SetValue(12.345);
  m->edDataProducao->SetDate(rtl::EncodeDate(2024, 3, 15));
  // The quantity field's state is set by hand after the showing, since the rule under test depends
  // on whether the operator could have corrected the value.
  m->edQuantidade->Enabled = true;
  m->edQuantidade->SetValue(0);
  Operador("Quantidade inválida !", 28);
  EXPECT_THROW(m->B_OKClick(m->B_OK), rtl::EAbort);
  driver->Finish();
  EXPECT_TRUE(entregas.empty());
  // Only the quantity is emptied. Box, product, weight and date stay, and the second confirmation
  // below builds its label from them.
  EXPECT_EQ(m->edQuantidade->Text(), "");

  m->edQuantidade->Enabled = false;
  m->edQuantidade->SetValue(0);
  // The same message appears for a disabled field, but the confirmation carries on with quantity 1
  // instead of aborting.
  Operador("Quantidade inválida !", 28);
  m->B_OKClick(m->B_OK);
  driver->Finish();
  ASSERT_EQ(entregas.size(), 1u);
  EXPECT_EQ(entregas[0].etiqueta,
            "00000123"
            "1234"
            "0"
            "00101");
  EXPECT_DOUBLE_EQ(entregas[0].quantidade, 1);
  EXPECT_DOUBLE_EQ(estacao->xquantidade, 1);
  // It stays open for the next box, with the box, barcode and weight emptied.
  EXPECT_EQ(m->ModalResult(), ui::mrNone);
  EXPECT_EQ(m->edNumeroCaixa->Text(), "");
  EXPECT_DOUBLE_EQ(m->edPeso->Value(), 0);
}

// 104.5 kg is 10450 hundredths, five digits where the short label has four, so the largest weight
// that fits is 99.99 kg.
TEST_F(ExpedicaoManual, AnOverflowingLabelIsRefusedNamingTheFieldAndNothingIsHandedOver) {
  TF_ExpedicaoNovoManual* m = Manual(0);
  m->edNumeroCaixa->Text = "00000123";
  m->edCodigoProduto->Text = "00000101";
  m->edPeso->SetValue(104.5);
  m->edDataProducao->SetDate(rtl::EncodeDate(2024, 3, 15));
  Operador("O valor de \"Peso\" não cabe na etiqueta! Por favor verifique!", 20);
  EXPECT_THROW(m->B_OKClick(m->B_OK), rtl::EAbort);
  driver->Finish();
  EXPECT_TRUE(entregas.empty());
  EXPECT_EQ(m->edNumeroCaixa->Text(), "00000123");  // kept for correction
}

// The window's refusals are the station's operator messages: the message
// window with the refusal's text and font size, and five bells down the
// line of a serial reader that asks for feedback.
TEST_F(ExpedicaoManual, ItsRefusalsShowTheStationsMessageWindowAndRingASerialReader) {
  // The pseudo-terminal stands in for the serial port and must be mapped before the station is
  // shown, because the reader's port opens with it.
  io::testing::PtyPair leitor;
  leitor.MapAs("COM8");
  Exec("UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM8', "
       "enviar_feedback_leitor_serial = 1");
  HostExec("COMMIT");
  // The query was opened before the update and would keep the old row, so it is reopened for the
  // station to see the serial reader.
  F_ExpedicaoNovo->Q_ParametroBalanca.Close();
  F_ExpedicaoNovo->Q_ParametroBalanca.Open();
  estacao->Show();
  ASSERT_TRUE(estacao->ComPortLeitor->Connected()) << "the reader opens with the station";
  ASSERT_EQ(estacao->FeedBackLeitorSerial, 1);
  Recebida("00000555");
  struct Caso {
    const char* nome;
    const char* caixa;
    const char* texto;
    int fonte;
    bool quebra;
  };
  const Caso casos[] = {
      {"letters in the box", "12A45", "Número de caixa inválido! Por favor verifique!", 16, false},
      {"shipped by a reception",
       "555", "Etiqueta expedida automaticamente pela Recepção de Produtos, não é possivel estorna-la pela Expedição!",
       15, true},
      {"not in production", "777", "Etiqueta não encontrada na produção!", 20, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TF_ExpedicaoNovoManual* m = Manual(1);
    m->Show();
    m->edNumeroCaixa->Text = c.caixa;
    Operador(c.texto, c.fonte, c.quebra);
    EXPECT_THROW(m->edNumeroCaixaExit(m->edNumeroCaixa), rtl::EAbort);
    driver->Finish();
    // Lets the application run briefly so the bells can reach the other end of the line. Reading
    // them in each case also drains them, so the next case counts its own five.
    core::App().RunFor(50);
    EXPECT_EQ(leitor.ReadAvailable(), "\a\a\a\a\a");
    EXPECT_TRUE(entregas.empty());
    ui::Component::Free(m);
  }
}

TEST_F(ExpedicaoManual, WithoutTheStationsRoadAConfirmationHandsNothingOver) {
  TF_ExpedicaoNovoManual* m = Manual(0);
  // Undoes the recorder that the fixture binds.
  m->EntregaEstacao = nullptr;
  m->edNumeroCaixa->Text = "00000123";
  m->edCodigoProduto->Text = "00000101";
  m->edPeso->SetValue(1);
  m->edDataProducao->SetDate(rtl::EncodeDate(2024, 3, 15));
  EXPECT_THROW(m->B_OKClick(m->B_OK), rtl::Exception);
  // The box number is still there, so the refusal comes before the fields are emptied for the next
  // box.
  EXPECT_EQ(m->edNumeroCaixa->Text(), "00000123");
}

}  // namespace

namespace {

// With pallet reading on, the code is handed over unchanged, not turned into a label. "PABC" has
// no number after the P and must end as a pallet not found, not as a conversion error.
TEST_F(ExpedicaoManual, PalletsAreFoundByTheirNumberAfterTheP) {
  estacao->cbLeituraDePallets->Checked = true;
  struct Caso {
    const char* codigo;
    bool achado;
  };
  for (const Caso& c : {Caso{"P1", true}, Caso{"P2", false}, Caso{"PABC", false}}) {
    SCOPED_TRACE(c.codigo);
    TF_ExpedicaoNovoManual* m = Manual(1);
    m->Show();
    m->edCodBar->Text = c.codigo;
    if (c.achado) {
      m->B_OKClick(m->B_OK);
      ASSERT_EQ(entregas.size(), 1u);
      EXPECT_EQ(entregas[0].etiqueta, c.codigo);
    } else {
      driver->ExpectMessage(MsgDlgType::Error, "Pallet não encontrado com o Código de Barras informado !");
      EXPECT_THROW(m->B_OKClick(m->B_OK), rtl::EAbort);
    }
    driver->Finish();
    entregas.clear();
    ui::Component::Free(m);
  }
}

// The mark is a global, so it outlives the window that set it. The next product exit writes it
// again: an empty product becomes "00000000", has no product line and sets it back to 0, which
// also keeps the mark from leaking into later tests.
TEST_F(ExpedicaoManual, AnOutsideProducersProductStaysMarkedAfterTheWindowCloses) {
  Exec(
      "UPDATE morvo_ven.linha_produto SET produto_terceiro = 1 WHERE id_linha_produto = 2;"
      "UPDATE morvo_ven.produto SET id_linha_produto = 2 WHERE sequencial_produto = 102");
  HostExec("COMMIT");
  TF_ExpedicaoNovoManual* m = Manual(0);
  m->edCodigoProduto->Text = "102";
  m->edCodigoProdutoExit(m->edCodigoProduto);
  EXPECT_EQ(m->edCodigoProduto->Text(), "00000102");
  ui::Component::Free(m);
  EXPECT_EQ(vProdutoTerceiroManual, 1);
  m = Manual(0);
  m->edCodigoProduto->Text = "";
  m->edCodigoProdutoExit(m->edCodigoProduto);
  EXPECT_EQ(m->edCodigoProduto->Text(), "00000000");
  EXPECT_EQ(vProdutoTerceiroManual, 0);
}

}  // namespace

namespace {

TEST_F(ExpedicaoManual, TheWindowStaysOpenAfterEachConfirmation) {
  TF_ExpedicaoNovoManual* m = Manual(0);
  estacao->rbEmbarqueLeitor->Checked = true;
  // The script runs inside ShowModal, so the checks on the open window belong here. Escape ends
  // the modal loop, and without it ShowModal would not return.
  driver->OnForm("F_ExpedicaoNovoManual", [&](ui::Operator& op) {
    EXPECT_FALSE(m->edNumeroCaixa->Enabled());
    EXPECT_EQ(m->edNumeroCaixa->Text().size(), 11u);  // a new box number drawn at show
    // Weights are typed with a decimal comma: "12,345" gives 1234 hundredths and "7,5" gives 0750.
    for (const char* peso : {"12,345", "7,5"}) {
      SCOPED_TRACE(peso);
      op.Type("edCodigoProduto", "101");
      op.Type("edPeso", peso);
      m->edDataProducao->SetDate(rtl::EncodeDate(2024, 3, 15));
      op.Click("B_OK");
      EXPECT_TRUE(m->ModalRunning());
    }
    op.Press(ui::VK_ESCAPE);
  });
  m->ShowModal();
  driver->Finish();
  ASSERT_EQ(entregas.size(), 2u);
  // The first eight characters are the drawn box number, which the test does not fix, so the
  // comparison starts after them. The field shows 11 digits, but the short label has room for 8.
  EXPECT_EQ(entregas[0].etiqueta.substr(8),
            "1234"
            "0"
            "00101");
  EXPECT_EQ(entregas[1].etiqueta.substr(8),
            "0750"
            "0"
            "00101");
  EXPECT_NE(entregas[0].etiqueta.substr(0, 8), entregas[1].etiqueta.substr(0, 8));  // each box its own number
}

}  // namespace

namespace {

// "R9876543210123B3" reads as record 9876543210123, side B and piece 3, which matches the
// quartering of lot 654, so its box replaces the label. Side A matches the quartering of lot 999,
// for which no box was inserted, and the label stays as read. The last label has a letter inside
// the record number and also stays as read.
TEST_F(ExpedicaoManual, ASlaughterRecordLabelNamesTheBoxOfItsLiveQuartering) {
  // A record id past 32 bits; side "B" is 2, piece type 3.
  shipping::testing::NovaCaixa caixa;
  caixa.id = 654;
  caixa.peso = 30;
  Insere(caixa);
  Exec(
      "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, id_lote_entrada) VALUES "
      "(1, 9876543210123, 3, 2, 654), (2, 9876543210123, 3, 1, 999)");
  HostExec("COMMIT");
  TF_ExpedicaoNovoManual* m = Manual(1);
  estacao->ProcessoEtiqueta = false;
  struct Caso {
    const char* etiqueta;
    const char* codbar;
  };
  for (const Caso& c : {Caso{"R9876543210123B3", "00000000654"}, Caso{"R9876543210123A3", "R9876543210123A3"},
                        Caso{"R98765432101X3B3", "R98765432101X3B3"}}) {
    SCOPED_TRACE(c.etiqueta);
    m->edCodBar->Text = c.etiqueta;
    // The box's own layout is not registered: the rest of the exit refuses it.
    Operador("Padrão de Código de barra não cadastrado (" + std::to_string(std::string(c.codbar).size()) +
                 " posições)!",
             25);
    EXPECT_THROW(m->edCodBarExit(m->edCodBar), rtl::EAbort);
    driver->Finish();
    // The barcode is kept even though the exit aborts, so it shows whether the label was replaced
    // by its box. The message agrees, giving 11 positions for the box and 16 for an unchanged
    // label.
    EXPECT_EQ(m->CodBarLido(), c.codbar);
  }
}

}  // namespace
