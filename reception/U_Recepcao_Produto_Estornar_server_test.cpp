// The reversal window on the real server: labels from a serial reader on a
// pseudo-terminal pair, typed, or from the antenna's tag; the refusals, the
// pallet rule, hooks reversed all or nothing, and the confirmation's rights.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "devices/U_ImpressaoEtiquetasMensagem.h"
#include "devices/U_RFID.h"
#include "platform/io/ini_file.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/device_peers.h"
#include "platform/ui/serial_settings_dialog.h"
#include "reception/EstornoPallet.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Estornar.h"
#include "reception/reception_test_support.h"

namespace {

using Detalhe = TF_Recepcao_Produto_Detalhe;
using Estornar = TF_Recepcao_Produto_Estornar;
using ui::Operator;

// Base fixture: the tests write their rows with plain SQL, run the window or the pallet rule on
// them, and then compare what the database holds. Messages are compared as whole texts, so a
// changed space or caption in the window breaks a test here.
class Estorno : public reception::testing::RecepcaoTest {
 protected:
  // The right to reverse is granted to every employee row, so a test about missing rights must
  // revoke it itself after this has run.
  void SetUp() override {
    RecepcaoTest::SetUp();
    Recepcao(5, "C", "L", "aberta");
    Exec("UPDATE morvo_rh.funcionario SET permite_estornar_recepcao = 1");
  }
  // A received box; the database writes its box row.
  void Item(int id, const std::string& caixa, int recepcao = 5, int gancheira = 0, int pallet = 0) {
    // A zero hook or pallet is written as NULL, meaning the box has none. Net weight 10.5 and tare
    // 0.5 are fixed, which is why the window shows a gross weight of 11,000. The box number is
    // pasted into the SQL unescaped, so pass literals without quotes.
    Exec(
        "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
        "sequencial_produto, numero_caixa, quantidade, peso, tara_total, id_gancheira, id_pallet) VALUES (" +
        std::to_string(id) + ", " + std::to_string(recepcao) + ", 1, '" + caixa + "', 2, 10.5, 0.5, " +
        (gancheira ? std::to_string(gancheira) : "NULL") + ", " + (pallet ? std::to_string(pallet) : "NULL") + ")");
  }
  // The database chooses the box row's id when the item is inserted, so it has to be looked up,
  // and only after Item() has run. It comes back as text, ready to be joined into the next
  // statement.
  std::string LoteDoItem(int id) {
    return Scalar("SELECT id_lote_entrada FROM morvo_pcp.lote_entrada WHERE id_item_recepcao_produto = " +
                  std::to_string(id));
  }
  // The status is "I" for an incomplete pallet and "C" for a complete one. The tests create a
  // pallet before the items that point at it.
  void Pallet(int id, const std::string& situacao, int recepcao = 5) {
    Exec(
        "INSERT INTO morvo_pcp.pallet (id_pallet, sequencial_produto, situacao, origem, id_recepcao_produto) VALUES (" +
        std::to_string(id) + ", 1, '" + situacao + "', 'R', " + std::to_string(recepcao) + ")");
  }
  // Every row the reversal may touch, in one text.
  std::string Estado() {
    // string_agg over no rows is NULL and concat_ws skips NULLs, so an empty table leaves neither
    // a section nor a separator; with all six empty the text is "". Missing links are written "-"
    // because joining a NULL would drop the whole entry. The ORDER BY clauses keep two snapshots
    // comparable. Shipped flags, order totals and the reception's own row are not part of it.
    return Scalar(
        "SELECT concat_ws(' | ', (SELECT string_agg(id_item_recepcao_produto::text, ',' ORDER BY "
        "id_item_recepcao_produto) FROM morvo_ven.item_recepcao_produto), (SELECT string_agg(numero_caixa || ':' || "
        "coalesce(id_pallet::text, '-'), ',' ORDER BY id_lote_entrada) FROM morvo_pcp.lote_entrada), (SELECT "
        "string_agg(rfid || ':' || coalesce(id_lote_entrada::text, '-'), ',' ORDER BY id_tag_rfid) FROM "
        "morvo_pcp.tag_rfid), (SELECT string_agg(id_gancheira || ':' || coalesce(usuario_desmontagem, '-'), ',' ORDER "
        "BY id_gancheira) FROM morvo_pcp.gancheira), (SELECT string_agg(id_pallet || ':' || situacao, ',' ORDER BY "
        "id_pallet) FROM morvo_pcp.pallet), (SELECT string_agg(id_item_pedido_lote::text, ',' ORDER BY "
        "id_item_pedido_lote) FROM morvo_ven.item_pedido_lote))");
  }
  // The next `n` banners, as "text @size", answered with OK.
  void Banners(int n = 1) {
    // One handler is registered per expected banner, and this must happen before the action that
    // raises them, since a modal banner blocks the caller until it is answered.
    for (int i = 0; i < n; ++i)
      driver->OnForm("F_ImpressaoEtiquetasMensagem", [this](Operator& op) {
        auto& b = dynamic_cast<TF_ImpressaoEtiquetasMensagem&>(op.Window());
        // Text and font size are read while the banner is still open, before the click that
        // answers it. The results pile up in `banners` in the order shown.
        banners.push_back(b.Panel1->Caption.Get() + " @" + std::to_string(b.Panel1->Font.Size.Get()));
        op.Click("SpeedButton1");
      });
  }
  using NaJanelaFn = std::function<void(Estornar&, Detalhe&, TF_Recepcao_Produto&)>;
  // The reversal window made (not shown) over the detail window of reception 5.
  void NaJanela(const NaJanelaFn& f) {
    // The body runs while the list and detail windows are alive, as the reversal window keeps
    // pointers to both. An ASSERT that fails inside the body leaves just that lambda; the checks
    // after NaJanela still run.
    NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto& l, Detalhe& d) {
      auto* e = ui::Create<Estornar>(&core::App(), &d, &l);
      // The window is made directly here and not through the detail window's button, so the
      // reception id is set by hand. A test on another reception overwrites it.
      e->idRecepcaoProduto = 5;
      // A local guard frees the window when the lambda is left, also by an exception, and so
      // before the detail window it points to goes away.
      struct Libera {
        Estornar* e;
        ~Libera() { ui::Component::Free(e); }
      } libera{e};
      f(*e, d, l);
    });
  }

  std::vector<std::string> banners;
};

// Each refusal names its reason in a 14-point banner and changes nothing.
TEST_F(Estorno, EveryRefusalOfABoxShowsItsBannerAndChangesNothing) {
  // A second open reception, so that box 00000304 exists and is sound in itself but belongs
  // elsewhere.
  Recepcao(7, "C", "L", "aberta");
  Exec("INSERT INTO morvo_pcp.gancheira (id_gancheira, sequencial_produto) VALUES (9, 1)");
  Item(1, "00000301");
  // The most recent row of a number decides, even cancelled.
  Item(2, "00000302");
  // The row written by Item(2) is neither cancelled nor shipped. If the lookup took that one
  // instead of this later row, the box would be accepted and the case would fail.
  Exec(
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
      "cancelado, expedido) VALUES (900000, 1, '00000302', 1, 1, 1, 0)");
  Item(3, "00000303");
  Exec("UPDATE morvo_pcp.lote_entrada SET expedido = 1 WHERE numero_caixa = '00000303'");
  Item(4, "00000304", 7);
  // A box row with no reception item behind it. It has no reception to name, hence the empty
  // quotes in the expected banner.
  Exec(
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso) "
      "VALUES (900001, 1, '00000305', 1, 1)");
  Item(6, "00000306", 5, 9);
  // Taken after all the preparation, so that a difference at the end can come only from the
  // lookups.
  const std::string antes = Estado();
  struct Caso {
    std::string caixa, banner;
  };
  const std::vector<Caso> casos = {
      {"99999999", "Operação não permitida! Caixa não localizada! @14"},
      {"00000302", "Operação não permitida! A caixa informada está Cancelada! @14"},
      {"00000303", "Operação não permitida! A caixa informada já foi Expedida! @14"},
      {"00000304", "Operação não permitida! A caixa informada pertence a recepção \"7\"! @14"},
      {"00000305", "Operação não permitida! A caixa informada pertence a recepção \"\"! @14"},
      {"00000306", "Esta Etiqueta Pertence a Gancheira 9,\r, é Necessário fazer o Estorno da Etiqueta Gancheira. @14"},
  };
  Banners(static_cast<int>(casos.size()));
  NaJanela([&](Estornar& e, Detalhe&, TF_Recepcao_Produto&) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.caixa);
      // OK is enabled and the field filled before each lookup, so the checks below prove that the
      // refusal itself disables and clears them. Without this they would pass on a window that did
      // nothing.
      e.btnOk->Enabled = true;
      e.edtNumeroCaixa->Text = c.caixa;
      EXPECT_FALSE(e.ConsultaCaixa(c.caixa, 5));
      EXPECT_FALSE(e.btnOk->Enabled());
      EXPECT_FALSE(e.consultou);
      EXPECT_EQ(e.edtNumeroCaixa->Text(), "");
    }
    // While a hook's boxes are confirmed its box is taken.
    e.lendo_gancheira = true;
    // The flag lets through the same box 00000306 that was refused above for being in hook 9. The
    // lookup also uses the flag up: it is false afterwards, so whoever confirms several boxes of a
    // hook must set it again before each one.
    EXPECT_TRUE(e.ConsultaCaixa("00000306", 5));
    EXPECT_FALSE(e.lendo_gancheira);
    EXPECT_TRUE(e.ConsultaCaixa("00000301", 5));
    EXPECT_TRUE(e.btnOk->Enabled());
  });
  // The count is asserted first because the loop below indexes `banners` by case.
  ASSERT_EQ(banners.size(), casos.size());
  for (size_t i = 0; i < casos.size(); ++i) EXPECT_EQ(banners[i], casos[i].banner);
  EXPECT_EQ(Estado(), antes);
}

// The box number by the layout of the label's length, with the factory code
// when the company prints it; a length without layout is refused.
TEST_F(Estorno, TheBoxNumberFollowsTheLayoutOfTheLabelsLength) {
  // Positions count from 1. "00000301001123" has 14 characters: 1 to 8 give box "00000301", 9 to
  // 11 the factory code "001", and 12 to 14 the weight "123".
  LayoutCodigoBarras(1, 14, {{"NUMERO_CAIXA", 1, 8}, {"CODIGO_FABRICA", 9, 3}, {"PESO_LIQUIDO", 12, 3}});
  LayoutCodigoBarras(2, 6, {{"PESO_LIQUIDO", 1, 6}});
  Item(1, "00000301");
  // With the factory code appended, the same label names this second box, 8 + 3 characters long.
  // Both boxes exist, so the field's text tells which rule was used.
  Item(2, "00000301001");
  driver->ExpectMessage(ui::MsgDlgType::Information, "Códio de Barras não parametrizado!");
  Banners();
  NaJanela([&](Estornar& e, Detalhe&, TF_Recepcao_Produto&) {
    // The spaces make the packet 16 characters long. It still finds the layout for 14, so the text
    // is trimmed before its length is measured.
    e.ComDataPacket2Packet(e.ComDataPacket2, " 00000301001123 ");
    EXPECT_EQ(e.edtNumeroCaixa->Text(), "00000301");
    EXPECT_TRUE(e.btnOk->Enabled());
    // The parameter is switched on while the window is open and already counts for the next
    // packet, so its value must not be kept from an earlier read.
    Exec("INSERT INTO morvo_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) VALUES (1, 1)");
    e.ComDataPacket2Packet(e.ComDataPacket2, "00000301001123");
    EXPECT_EQ(e.edtNumeroCaixa->Text(), "00000301001");
    EXPECT_TRUE(e.btnOk->Enabled());
    // Cancel disables OK left over from the accepted box; otherwise the next two checks could not
    // tell a refused label from an old acceptance.
    e.btnCancel->Click();
    // Seven characters match neither layout. Between them, this packet and the six-character one
    // account for the one message and the one banner expected above.
    e.ComDataPacket2Packet(e.ComDataPacket2, "1234567");
    EXPECT_FALSE(e.btnOk->Enabled());
    // A layout without a box number gives no box.
    e.ComDataPacket2Packet(e.ComDataPacket2, "123456");
    EXPECT_FALSE(e.btnOk->Enabled());
  });
  EXPECT_EQ(banners, std::vector<std::string>{"Código de barra inválido ! @20"});
}

// The pallet rule, as the products dialog and the reversal share it.
TEST_F(Estorno, ThePalletRuleGoesOnAsksOrRefuses) {
  Recepcao(7, "C", "L", "aberta");
  // Pallets 10 to 13 share reception 5 and their id order matters: 13 is open and comes after 11.
  // Pallet 14 stands alone in reception 7, so the open pallet 13 must not block it.
  Pallet(10, "I");
  Pallet(11, "C");
  Pallet(12, "C");
  Pallet(13, "I");
  Pallet(14, "C", 7);
  Item(1, "00000301");            // no pallet
  Item(2, "00000302", 5, 0, 10);  // incomplete
  Item(3, "00000303", 7, 0, 14);  // complete, nothing later in its reception
  struct Caso {
    const char* nome;
    int item;
    int resposta;  // 0: no question
    bool segue;
    std::string pallets;
  };
  // Pallets 11 and 12 are complete with 13 open after them: refused.
  Item(4, "00000304", 5, 0, 11);
  // The order of the cases matters, as they share one database. "No" must come before "Yes" for
  // item 3: answering Yes turns 14 from C to I, and an incomplete pallet raises no question any
  // more.
  const std::vector<Caso> casos = {
      {"no pallet", 1, 0, true, "10:I,11:C,12:C,13:I,14:C"},
      {"incomplete", 2, 0, true, "10:I,11:C,12:C,13:I,14:C"},
      {"complete, No", 3, ui::mrNo, false, "10:I,11:C,12:C,13:I,14:C"},
      {"complete, Yes", 3, ui::mrYes, true, "10:I,11:C,12:C,13:I,14:I"},
  };
  NaJanela([&](Estornar&, Detalhe&, TF_Recepcao_Produto&) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      // An answer is prepared just for the cases that should ask, so the first two state that the
      // rule goes on silently.
      if (c.resposta)
        driver->ExpectMessage(ui::MsgDlgType::Confirmation,
                              "Atenção! Esta operação irá reabrir o Pallet (14). Deseja reabrir ?", c.resposta);
      // The rule is called directly with the id of the reception item, not with the box number or
      // the pallet.
      EXPECT_EQ(LiberaPalletEstorno(c.item), c.segue);
      EXPECT_EQ(Scalar("SELECT string_agg(id_pallet || ':' || situacao, ',' ORDER BY id_pallet) FROM morvo_pcp.pallet"),
                c.pallets);
    }
    // Item 4 is on complete pallet 11. Pallet 12 comes next but is complete and does not count; 13
    // is still "I", so it is the one named, and no question is asked.
    driver->ExpectMessage(ui::MsgDlgType::Error,
                          "Atenção! Não é possível estornar esta etiqueta pois já existe o Pallet (13) iniciado. "
                          "Encerre ou Estorne o mesmo para prosseguir!");
    EXPECT_FALSE(LiberaPalletEstorno(4));
  });
}

// A single box: the item leaves with its tag link, the label counter drops
// by one and the pallet it reopened stays reopened.
TEST_F(Estorno, ConfirmingABoxDeletesItsItemAndFreesItsTag) {
  Pallet(11, "C");
  Item(1, "00000301", 5, 0, 11);
  Item(2, "00000302");
  // Both boxes get a tag, so the final state shows that the reversal frees the tag of its own box
  // and leaves the neighbour's link alone.
  Exec("INSERT INTO morvo_pcp.tag_rfid (id_tag_rfid, codigo_empresa, rfid, id_lote_entrada) VALUES (1, 1, 'E200A', " +
       LoteDoItem(1) + "), (2, 1, 'E200B', " + LoteDoItem(2) + ")");
  driver->ExpectMessage(ui::MsgDlgType::Confirmation,
                        "Atenção! Esta operação irá reabrir o Pallet (11). Deseja reabrir ?", ui::mrYes);
  NaJanela([&](Estornar& e, Detalhe& d, TF_Recepcao_Produto&) {
    // Set to 3 although there are two boxes: the caption "000002" then proves that the counter is
    // lowered by one and not counted again from the rows.
    d.contador_caixas = 3;
    // The lookup must succeed first, because the confirmation works on the box row it left current
    // in Q_LoteEntrada.
    ASSERT_TRUE(e.ConsultaCaixa("00000301", 5));
    e.btnOkClick(e.btnOk);
    EXPECT_EQ(d.txtContador->Caption(), "000002");
    EXPECT_FALSE(e.btnOk->Enabled());
  });
  // There are no hooks and no order bookings here, so those sections are missing from the text.
  // Box 00000301 is gone from the second section too: its box row leaves together with the item.
  EXPECT_EQ(Estado(), "2 | 00000302:- | E200A:-,E200B:" + LoteDoItem(2) + " | 11:I");
}

// The confirmation asks the right the products dialog asks, and leaves a
// closed reception's boxes alone.
TEST_F(Estorno, TheConfirmationNeedsTheRightAndAnOpenReception) {
  Item(1, "00000301");
  const std::string antes = Estado();
  Banners(2);
  NaJanela([&](Estornar& e, Detalhe&, TF_Recepcao_Produto&) {
    // The right is withdrawn, yet the lookup below still accepts the box. The refusal therefore
    // has to come from btnOkClick, which reads the right at that moment.
    Exec("UPDATE morvo_rh.funcionario SET permite_estornar_recepcao = 0");
    ASSERT_TRUE(e.ConsultaCaixa("00000301", 5));
    e.btnOkClick(e.btnOk);
    Exec("UPDATE morvo_rh.funcionario SET permite_estornar_recepcao = 1");
    // The reception is closed after the first refusal, with the right granted again, so the second
    // banner can have no other cause. Here too the lookup passes and the confirmation refuses.
    Exec("UPDATE morvo_ven.recepcao_produto SET data_encerramento = current_date WHERE id_recepcao_produto = 5");
    ASSERT_TRUE(e.ConsultaCaixa("00000301", 5));
    e.btnOkClick(e.btnOk);
    EXPECT_FALSE(e.btnOk->Enabled());
    Exec("UPDATE morvo_ven.recepcao_produto SET data_encerramento = NULL WHERE id_recepcao_produto = 5");
  });
  EXPECT_EQ(banners, (std::vector<std::string>{"Usuário sem permissão para esta Operação!  @14",
                                               "Operação não permitida! A recepção está encerrada! @14"}));
  EXPECT_EQ(Estado(), antes);
}

// A type-"X" reception's box gives its export booking back: the order item's
// shipped totals are recomputed without it.
TEST_F(Estorno, AnExportBoxGivesItsBookingBack) {
  Recepcao(7, "X", "L", "aberta");
  // The totals start consistent with the two bookings: 2 + 3 = 5 pieces and 10.5 + 12 = 22.5 in
  // weight.
  Exec(R"(
    INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao) VALUES (1, 1, 1, 'A');
    INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido) VALUES (1, 1);
    INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, quantidade,
      peso) VALUES (1, 1, '00000301', 2, 10.5), (2, 1, '00000302', 3, 12);
    UPDATE morvo_ven.item_pedido SET quantidade_expedido = 5, quantidade_peso = 22.5;)");
  Item(1, "00000301", 7);
  // Ties the box to booking 1. Booking 2 belongs to a box that was never received and has to
  // survive.
  Exec("UPDATE morvo_pcp.lote_entrada SET id_item_pedido_lote = 1 WHERE numero_caixa = '00000301'");
  NaJanela([&](Estornar& e, Detalhe&, TF_Recepcao_Produto&) {
    e.idRecepcaoProduto = 7;
    ASSERT_TRUE(e.ConsultaCaixa("00000301", 7));
    e.btnOkClick(e.btnOk);
  });
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_recepcao_produto"), "0");
  EXPECT_EQ(Scalar("SELECT string_agg(id_item_pedido_lote::text, ',') FROM morvo_ven.item_pedido_lote"), "2");
  // What remains is booking 2 alone: 5 - 2 = 3 pieces and 22.5 - 10.5 = 12 in weight, printed with
  // the columns' three decimals.
  EXPECT_EQ(Scalar("SELECT quantidade_expedido || ' ' || quantidade_peso FROM morvo_ven.item_pedido"), "3.000 12.000");
}

// Hook 42 holds three boxes and hook 43 one. The box in 43 is the control: no test here reverses
// that hook, so its box must still be there at the end.
class EstornoGancheira : public Estorno {
 protected:
  void SetUp() override {
    Estorno::SetUp();
    Exec("INSERT INTO morvo_pcp.gancheira (id_gancheira, sequencial_produto) VALUES (42, 1), (43, 1)");
    Item(1, "00000301", 5, 42);
    Item(2, "00000302", 5, 42);
    Item(3, "00000303", 5, 42);
    Item(4, "00000304", 5, 43);
    Exec("INSERT INTO morvo_pcp.tag_rfid (id_tag_rfid, codigo_empresa, rfid, id_lote_entrada) VALUES (1, 1, 'T1', " +
         LoteDoItem(2) + ")");
  }
};

// "G" + id: every box still in the hook leaves, the hook is dismantled; a
// shipped box or one booked on an order stays out of it.
TEST_F(EstornoGancheira, AHookLabelReversesEveryBoxStillInTheHook) {
  // Marked as shipped while still linked to the hook, so the hook's own selection has to leave it
  // out.
  Exec("UPDATE morvo_pcp.lote_entrada SET expedido = 1 WHERE numero_caixa = '00000303'");
  NaJanela([&](Estornar& e, Detalhe&, TF_Recepcao_Produto&) {
    e.edtNumeroCaixa->Text = "G42";
    e.btnExecutarClick(e.btnExecutar);
    ASSERT_TRUE(e.btnOk->Enabled());
    // Two boxes count, with 2 pieces each. A 6 would mean that the shipped box was included.
    EXPECT_EQ(e.Q_Gancheira.FieldByName("QUANTIDADE").AsString(), "4");
    e.btnOkClick(e.btnOk);
  });
  EXPECT_EQ(Scalar("SELECT string_agg(numero_caixa, ',' ORDER BY numero_caixa) FROM morvo_ven.item_recepcao_produto"),
            "00000303,00000304");
  // The user name is compared in lower case, so the case in which it was stored does not matter.
  // Hook 43 must have neither user nor date.
  EXPECT_EQ(Scalar("SELECT string_agg(id_gancheira || ':' || coalesce(lower(usuario_desmontagem), '-') || ':' || "
                   "(data_desmontagem IS NOT NULL), ',' ORDER BY id_gancheira) FROM morvo_pcp.gancheira"),
            "42:morvo_teste:true,43:-:false");
  EXPECT_EQ(Scalar("SELECT coalesce(id_lote_entrada::text, '-') FROM morvo_pcp.tag_rfid"), "-");
}

// All or nothing: a box refused, a failing box or a connection lost midway
// leaves every box of the hook where it was.
TEST_F(EstornoGancheira, AHookIsReversedAllOrNothing) {
  Recepcao(7, "C", "L", "aberta");
  // One snapshot serves all the cases, which is why each must undo its preparation completely.
  const std::string antes = Estado();
  struct Caso {
    const char* nome;
    std::string prepara, desfaz;
    std::function<void()> espera;
  };
  // In all three cases the hook is first accepted and OK enabled; the failure comes during the
  // confirmation. That is where boxes already deleted must come back through the rollback.
  const std::vector<Caso> casos = {
      {"a box of another reception",
       "UPDATE morvo_ven.item_recepcao_produto SET id_recepcao_produto = 7 WHERE id_item_recepcao_produto = 3",
       "UPDATE morvo_ven.item_recepcao_produto SET id_recepcao_produto = 5 WHERE id_item_recepcao_produto = 3",
       [this] { Banners(); }},
      {"a box whose deletion fails",
       "CREATE FUNCTION morvo_ven.falha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF OLD.id_item_recepcao_produto "
       "= 2 THEN RAISE EXCEPTION 'caixa presa'; END IF; RETURN OLD; END $$; CREATE TRIGGER falha BEFORE DELETE ON "
       "morvo_ven.item_recepcao_produto FOR EACH ROW EXECUTE FUNCTION morvo_ven.falha()",
       "DROP TRIGGER falha ON morvo_ven.item_recepcao_produto; DROP FUNCTION morvo_ven.falha()",
       [this] {
         // Only item 2 trips the trigger. The server's bare text appears between the quotes,
         // without an SQL state or context.
         driver->ExpectMessage(ui::MsgDlgType::Error,
                               "Erro ao tentar estornar a caixa informada!\r\nErro: \"caixa presa\"");
       }},
      {"the connection killed at the second box",
       "CREATE FUNCTION morvo_ven.corta() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$ BEGIN IF "
       "OLD.id_item_recepcao_produto = 2 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN OLD; END "
       "$$; CREATE TRIGGER corta BEFORE DELETE ON morvo_ven.item_recepcao_produto FOR EACH ROW EXECUTE FUNCTION "
       "morvo_ven.corta()",
       "DROP TRIGGER corta ON morvo_ven.item_recepcao_produto; DROP FUNCTION morvo_ven.corta()",
       [this] {
         // The quoted part is the PostgreSQL client library's own wording, line breaks and tabs
         // included, so it follows the library and not this program.
         driver->ExpectMessage(
             ui::MsgDlgType::Error,
             "Erro ao tentar estornar a caixa informada!\r\nErro: \"server closed the connection unexpectedly\n\tThis "
             "probably means the server terminated abnormally\n\tbefore or while processing the request.\"");
         // Leaving the window reads the list again on the lost session.
         driver->OnForm("F_Erro", [](Operator& e) { e.CloseWindow(); });
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The fixture keeps collecting banners over the whole test, so the list is emptied for each
    // case.
    banners.clear();
    Exec(c.prepara);
    c.espera();
    NaJanela([&](Estornar& e, Detalhe&, TF_Recepcao_Produto&) {
      e.edtNumeroCaixa->Text = "G42";
      e.btnExecutarClick(e.btnExecutar);
      ASSERT_TRUE(e.btnOk->Enabled());
      e.btnOkClick(e.btnOk);
    });
    // Undone before the comparison, so that the trigger or the moved item cannot reach the next
    // case.
    Exec(c.desfaz);
    EXPECT_EQ(Estado(), antes);
  }
}

// An unknown hook and a hook label that is no number name no hook.
TEST_F(EstornoGancheira, AnUnknownHookIsRefused) {
  Banners(2);
  NaJanela([&](Estornar& e, Detalhe&, TF_Recepcao_Produto&) {
    // "G77" is a well-formed id without a row. "G4X" must be refused as a whole and not be read as
    // hook 4.
    for (const char* rotulo : {"G77", "G4X"}) {
      e.edtNumeroCaixa->Text = rotulo;
      e.btnExecutarClick(e.btnExecutar);
      EXPECT_FALSE(e.btnOk->Enabled());
      // Were the flag left set, the next lookup would let a single box out of its hook.
      EXPECT_FALSE(e.lendo_gancheira);
    }
  });
  EXPECT_EQ(banners, std::vector<std::string>(2, "Operação não permitida! Gancheira não localizada! @14"));
}

// The antenna's tag reaches the window at the next 1000 ms tick; an unknown
// tag is told once and then waits for the next.
TEST_F(Estorno, TheAntennasTagIsReadAtTheNextTick) {
  // Stands in for the antenna. Declared outside the windows, it outlives the detail window's
  // socket that connects to it.
  io::testing::LoopbackServer antena(core::App().Loop());
  Item(1, "00000301");
  Exec("INSERT INTO morvo_pcp.tag_rfid (id_tag_rfid, codigo_empresa, rfid, id_lote_entrada) VALUES (1, 1, 'E2001', " +
       LoteDoItem(1) + ")");
  Exec("UPDATE morvo.config_morvo SET versao_controle_estoque = 2");
  // Expected once, though the window stays open for several more ticks after the unknown tag.
  // Being told again at each tick would be an unexpected message.
  driver->ExpectMessage(ui::MsgDlgType::Warning, "Etiqueta não localizada! RFID");
  NoDetalhe(3, false, [&](Operator& op, TF_Recepcao_Produto& l, Detalhe& d) {
    l.VERSAO_CONTROLE_ESTOQUE = 2;
    LeitorRFID.delimitador = "#";
    LeitorRFID.tamanho_tag = 300;
    ConfigurarSocketRFID(d.ssClient, "", "127.0.0.1", rtl::Variant(antena.Port()));
    // Without an established connection the tags sent below would reach nobody.
    ASSERT_TRUE(antena.WaitForConnection());
    d.terminal_utiliza_rfid = true;
    // Registered before the click on "btnEstornar", which shows the window modally and returns
    // only when it has been closed.
    driver->OnForm("F_Recepcao_Produto_Estornar", [&](Operator& r) {
      auto& e = dynamic_cast<Estornar&>(r.Window());
      EXPECT_TRUE(e.TimerRFID->Enabled());
      antena.Send("E2FFFF");
      // Arrival and handling are two steps: the socket first puts the tag into the detail window,
      // then the timer picks it up. Waiting for the first makes the one-second wait below cover
      // the second.
      core::App().Loop().RunUntil([&] { return d.UltimaTag == "E2FFFF"; }, 2000);
      r.Wait(1000);
      // The tick empties the tag it has handled; this is what keeps the same unknown tag from
      // being reported again.
      EXPECT_EQ(d.UltimaTag, "");
      r.Wait(3000);  // told once
      antena.Send("E2001");
      core::App().Loop().RunUntil([&] { return d.UltimaTag == "E2001"; }, 2000);
      EXPECT_FALSE(e.btnOk->Enabled());
      r.Wait(1000);
      EXPECT_EQ(e.edtNumeroCaixa->Text(), "00000301");
      EXPECT_TRUE(e.btnOk->Enabled());
      // The timer stops while a box awaits confirmation, so another tag in range cannot replace
      // it. F5 starts it again.
      EXPECT_FALSE(e.TimerRFID->Enabled());
      r.Press(ui::VK_F5);
      EXPECT_TRUE(e.TimerRFID->Enabled());
      r.Click("B_Sair");
    });
    op.Click("btnEstornar");
  });
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_recepcao_produto"), "0");
  EXPECT_EQ(Scalar("SELECT coalesce(id_lote_entrada::text, '-') FROM morvo_pcp.tag_rfid"), "-");
}

// A station with a serial reader on a pseudo-terminal pair.
class EstornoSerial : public Estorno {
 protected:
  // The station has to be set up before a window is opened, since the windows open their reader
  // when shown. The eight-character layout makes the whole label the box number.
  void SetUp() override {
    Estorno::SetUp();
    EstacaoLeitorSerial(leitor);
    LayoutCodigoBarras(1, 8, {{"NUMERO_CAIXA", 1, 8}});
  }
  void TearDown() override {
    driver->Finish();
    SemEstacao();
    Estorno::TearDown();
  }
  // googletest builds a new fixture object for every test, so each test gets its own pair and no
  // bytes are left over from the one before.
  io::testing::PtyPair leitor;
};

// Through the detail window's "Estornar": a label torn across reads and
// padded with null characters shows the box, F5 takes it out, and the
// detail window reads its grid again and has its reader back.
TEST_F(EstornoSerial, ALabelFromTheSerialReaderIsReversedWithF5) {
  Item(1, "00000301");
  Item(2, "00000302");
  Exec("INSERT INTO morvo_pcp.tag_rfid (id_tag_rfid, codigo_empresa, rfid, id_lote_entrada) VALUES (1, 1, 'E2001', " +
       LoteDoItem(1) + ")");
  NoDetalhe(3, false, [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
    // The detail window holds the port first. Only one of the two windows can use it, so it must
    // be given up for the reversal window and opened again afterwards, as checked after the click.
    ASSERT_TRUE(d.ComPortLeitor->Connected());
    ASSERT_EQ(d.Q_Item_Recepcao_Produto.FieldByName("CAIXAS").AsString(), "2");
    d.contador_caixas = 2;
    driver->OnForm("F_Recepcao_Produto_Estornar", [&](Operator& r) {
      auto& e = dynamic_cast<Estornar&>(r.Window());
      ASSERT_TRUE(e.ComPortLeitor->Connected());
      EXPECT_FALSE(e.edtNumeroCaixa->Enabled());
      // The length is given because the text would otherwise end at its first null. The literal is
      // two nulls and one "0", as an octal escape takes at most three digits. With "0000301" from
      // the next write the label becomes "00000301".
      leitor.Trickle(core::App().Loop(), std::string("\0\0000", 3), 1);
      leitor.Trickle(core::App().Loop(), std::string("0000301\0\r\n", 10), 4);
      core::App().Loop().RunUntil([&] { return e.btnOk->Enabled(); }, 2000);
      ASSERT_TRUE(e.btnOk->Enabled());
      EXPECT_EQ(e.edtNumeroCaixa->Text(), "00000301");
      EXPECT_EQ(e.txtDescricao->Caption(), "1010 - Costela");
      // Gross weight is net plus tare, 10.5 + 0.5, shown with a decimal comma and three places.
      EXPECT_EQ(e.txtPesoBruto->Caption(), "11,000");
      // Each detail value with its caption.
      const std::vector<std::pair<ui::Label*, const char*>> legendas = {
          {e.lblDescricao, "Produto"},       {e.lblNumeroLote, "Lote"},      {e.lblDataProducao, "Data de Produção"},
          {e.lblQuantidade, "Quantidade"},   {e.lblNumeroCaixa, "Número de Série"}, {e.lblPesoBruto, "Peso Bruto"},
          {e.lblTara, "Tara"},               {e.lblPesoLiquido, "Peso Líquido"}};
      for (const auto& [rotulo, legenda] : legendas) {
        SCOPED_TRACE(legenda);
        EXPECT_EQ(rotulo->Caption(), legenda);
        EXPECT_EQ(rotulo->Parent(), e.gbDetalhes);
      }
      // The port passes null characters on, so the window has to strip them itself before it
      // measures the label.
      EXPECT_FALSE(e.ComPortLeitor->DiscardNull());
      r.Press(ui::VK_F5);
      EXPECT_FALSE(e.btnOk->Enabled());
      r.Press(ui::VK_ESCAPE);  // Esc does not leave
      r.Press(ui::VK_F10);
    });
    op.Click("btnEstornar");
    EXPECT_EQ(d.Q_Item_Recepcao_Produto.FieldByName("CAIXAS").AsString(), "1");
    EXPECT_EQ(d.txtContador->Caption(), "000001");
    EXPECT_TRUE(d.ComPortLeitor->Connected());
  });
  EXPECT_EQ(Estado(), "2 | 00000302:- | E2001:-");
}

// "Manual" gives the port up for typing and takes it back; F8 keeps the
// port's settings in ".\PORT.INI", which the next showing loads; a port that
// cannot be opened is named and the window stays usable by hand.
TEST_F(EstornoSerial, ManualTypingTheSettingsFileAndAPortThatCannotOpen) {
  const auto& velocidades = ui::SerialSettingsDialog::BaudRates();
  // The dialog's list is picked by position, so the place of 19200 is looked up and not written as
  // a number that a longer list would shift.
  const int indice = static_cast<int>(std::find(velocidades.begin(), velocidades.end(), 19200) - velocidades.begin());
  driver->OnForm("F_Recepcao_Produto_Estornar", [&](Operator& r) {
    auto& e = dynamic_cast<Estornar&>(r.Window());
    ASSERT_TRUE(e.ComPortLeitor->Connected());
    r.Check("cbLeituraManual", true);
    EXPECT_FALSE(e.ComPortLeitor->Connected());
    EXPECT_TRUE(e.edtNumeroCaixa->Enabled());
    EXPECT_FALSE(e.btnConfigurar->Visible());
    r.Check("cbLeituraManual", false);
    EXPECT_TRUE(e.ComPortLeitor->Connected());
    EXPECT_FALSE(e.edtNumeroCaixa->Enabled());
    // The settings dialog opens inside the F8 key press, so its handler must be ready before that
    // key.
    driver->OnForm("SerialSettingsDialog", [&](Operator& op) {
      op.Select("cbBaudRate", indice);
      op.Click("btnOK");
    });
    r.Press(ui::VK_F8);
    EXPECT_TRUE(e.ComPortLeitor->Connected());
    r.Press(ui::VK_F10);
  });
  // The next showing reads the file; the port it names is not there.
  driver->OnForm("F_Recepcao_Produto_Estornar", [&](Operator& r) {
    // This second handler answers the second click on "btnEstornar". In between, the port name in
    // the file is changed, while the speed saved by F8 stays.
    auto& e = dynamic_cast<Estornar&>(r.Window());
    EXPECT_EQ(e.ComPortLeitor->BaudRate(), 19200);
    EXPECT_FALSE(e.ComPortLeitor->Connected());
    r.Check("cbLeituraManual", true);
    r.Type("edtNumeroCaixa", "00000301");
    r.Press(ui::VK_RETURN);
    EXPECT_TRUE(e.btnOk->Enabled());
    // F4 drops the accepted box without reversing it, so the item is still counted at the end.
    r.Press(ui::VK_F4);
    EXPECT_FALSE(e.btnOk->Enabled());
    r.Press(ui::VK_F10);
  });
  Item(1, "00000301");
  Banners();
  NoDetalhe(3, false, [&](Operator& op, TF_Recepcao_Produto&, Detalhe&) {
    op.Click("btnEstornar");
    io::IniFile ini(io::MapPath(".\\PORT.INI"));
    EXPECT_EQ(ini.ReadString("ComPortLeitor", "BaudRate", ""), "19200");
    // Written after the first showing has closed and before the second begins, because the file is
    // loaded when the window is shown.
    ini.WriteString("ComPortLeitor", "Port", "COM9");
    op.Click("btnEstornar");
  });
  EXPECT_EQ(banners, std::vector<std::string>{"Não foi possível iniciar o leitor na porta: COM9 @20"});
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_recepcao_produto"), "1");
}

// The same at an export ("X") reception: the box's booking on the local
// export order goes with it.
TEST_F(EstornoSerial, AnExportBoxReadBySerialGivesItsBookingBack) {
  Exec("UPDATE morvo_ven.recepcao_produto SET tipo_recepcao = 'X' WHERE id_recepcao_produto = 5");
  Exec(R"(
    INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao) VALUES (1, 1, 1, 'A');
    INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido) VALUES (1, 1);
    INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, quantidade,
      peso) VALUES (1, 1, '00000301', 2, 10.5);
    UPDATE morvo_ven.item_pedido SET quantidade_expedido = 2, quantidade_peso = 10.5;)");
  Item(1, "00000301");
  // The booking link is added after Item(), since the box row it updates exists only from then on.
  Exec("UPDATE morvo_pcp.lote_entrada SET id_item_pedido_lote = 1 WHERE numero_caixa = '00000301'");
  NoDetalhe(2, false, [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
    d.contador_caixas = 1;
    driver->OnForm("F_Recepcao_Produto_Estornar", [&](Operator& r) {
      auto& e = dynamic_cast<Estornar&>(r.Window());
      leitor.Trickle(core::App().Loop(), "00000301\r\n", 3);
      core::App().Loop().RunUntil([&] { return e.btnOk->Enabled(); }, 2000);
      r.Press(ui::VK_F5);
      r.Press(ui::VK_F10);
    });
    op.Click("btnEstornar");
    EXPECT_EQ(d.txtContador->Caption(), "000000");
    EXPECT_TRUE(d.Q_Item_Recepcao_Produto.IsEmpty());
  });
  // Item, box row and booking are gone, and this test has no tags, hooks or pallets, so all the
  // sections are NULL and the text is empty.
  EXPECT_EQ(Estado(), "");
  // With no booking left, an SQL sum would be NULL; the totals have to be stored as zero.
  EXPECT_EQ(Scalar("SELECT quantidade_expedido || ' ' || quantidade_peso FROM morvo_ven.item_pedido"), "0.000 0.000");
}

}  // namespace
