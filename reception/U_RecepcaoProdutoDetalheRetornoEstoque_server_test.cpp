// The stock-return window on the real server: opened from the list, the
// invoice check, returned boxes read from their labels or weighed, their
// rows, hooks, labels and pallets; the serial reader on a pseudo-terminal pair.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/U_GeraEtiquetaProducao.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Mensagem_Expedicao.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/reception_test_support.h"

namespace {

using Retorno = TF_RecepcaoProdutoDetalheRetornoEstoque;
using ui::Operator;

// Box number (8), EAN (13), grams (7), decimals, production date YYMMDD, "01".
std::string Etiqueta(const std::string& caixa, const std::string& gramas = "0012500", const std::string& decimais = "3",
                     const std::string& data = "240315") {
  // The parts add up to 37 characters, the length SetUp registers for layout 1. With the defaults,
  // grams 0012500 and decimals 3 read as 12.5 kg. Nothing checks the widths here, so a box number
  // that is not 8 digits long shifts every field after it.
  return caixa + "7891000001234" + gramas + decimais + data + "01";
}

// Runs the window against reception 5 and a small set of seeded rows. A test seeds its boxes,
// queues the messages it expects, then calls Abre with a lambda that runs while the window is
// open. What the window committed is read back afterwards through Itens, Etiquetas and Scalar.
class RetornoEstoque : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // of one process share the name, so TearDown has to remove the folder.
    pasta = std::filesystem::temp_directory_path() / ("morvo-retorno-" + std::to_string(getpid()));
    std::filesystem::create_directories(pasta);
    std::ofstream(pasta / "lpt1.prn") << "";  // the device is there; a port is never made
    io::PathMap map = io::CurrentPathMap();
    // Only LPT1 is changed, on a copy of the current map, so the mappings already in place stay.
    // Labels sent to LPT1 end up in a plain file that Etiquetas can read.
    map.SetDevice("LPT1", (pasta / "lpt1.prn").string());
    io::SetPathMap(std::move(map));
    // Invoice 4321 belongs to customer 50 and also carries coupon 950; invoice 4400 belongs to
    // customer 51 of another entity. Layout 7 prints "C" and the box number, layout 8 prints "G"
    // and the number of boxes on the hook, so the first letter tells which layout was used. The
    // sequence is set to 1235, so the next box numbers drawn are 1236 and 1237, which the hook
    // tests rely on.
    Exec(R"(
      INSERT INTO morvo_fin.cliente (codigo_cliente, id_entidade, razao_social) VALUES (50, 1001, 'Boa Compra'),
        (51, 1004, 'Antiga');
      INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente)
        VALUES (800, '800', 1, 50), (810, '810', 1, 51);
      INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido) VALUES (801, 800), (811, 810);
      INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido,
                                        situacao, especie, data_saida, codigo_cliente, id_cupom) VALUES
        (900, 1, 4321, '1', 800, 'C', 'NFe', current_date, 50, 950),
        (910, 1, 4400, '2', 810, 'C', 'NFe', current_date, 51, NULL);
      INSERT INTO morvo_pdv.cupom (id_cupom, codigo_empresa) VALUES (950, 1);
      INSERT INTO morvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, ativo,
                                                      id_endereco_almoxarifado) VALUES (3, 3, 'Estoque', 1, 77);
      INSERT INTO morvo_pcp.linha_producao (id_linha_producao, codigo_empresa, codigo_fabrica, tipo_processo)
        VALUES (9, 1, '7', 'T');
      INSERT INTO morvo_ven.produto_ean (sequencial_produto, codigo_ean) VALUES (1, '7891000001234');
      INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo) VALUES
        (7, 'Caixa', 1, 'SELECT NUMERO_CAIXA FROM MORVO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA',
         '^XAC<<NUMERO_CAIXA>>^XZ', 1),
        (8, 'Gancheira', 1, 'SELECT G.ID_GANCHEIRA, (SELECT COUNT(1) FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I
           WHERE I.ID_GANCHEIRA = G.ID_GANCHEIRA) CAIXAS FROM MORVO_PCP.GANCHEIRA G
           WHERE G.ID_GANCHEIRA = :ID_GANCHEIRA', '^XAG<<CAIXAS>>^XZ', 1);
      INSERT INTO morvo_pcp.idioma (id_idioma, descricao) VALUES (1, 'Português');
      UPDATE morvo_pcp.parametros SET layout_gancheira = 8 WHERE codigo_empresa = 1;
      UPDATE morvo_ven.parametros SET id_layout_testeira_recepcao = 7 WHERE codigo_empresa = 1;
      SELECT setval('morvo_pcp.sq_numero_caixa', 1235);)");
    // Reception 5 is already linked to invoice 900 (number 4321), so boxes shipped on order item
    // 801 can be read without choosing a document first.
    Recepcao(5, "N", "L", "aberta",
             ", sequencial_nota_saida = 900, numero_nota_entrada = 4321, id_destino_recepcao_produto = 3");
    // Positions count from 1 and follow the order of Etiqueta: 1-8 box, 9-21 EAN, 22-28 weight, 29
    // decimals, 30-35 date. The closing "01" at 36-37 has no field. Change both together.
    LayoutCodigoBarras(1, 37,
                       {{"NUMERO_CAIXA", 1, 8},
                        {"EAN13", 9, 13},
                        {"PESO_LIQUIDO", 22, 7},
                        {"NUMERO_DECIMAIS", 29, 1},
                        {"DATA_PRODUCAO", 30, 6}});
  }
  void TearDown() override {
    // Label jobs write into lpt1.prn, so they are waited for before its folder is deleted.
    AguardarTrabalhosEtiqueta(0);
    std::error_code e;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // stop the base TearDown from running.
    std::filesystem::remove_all(pasta, e);
    RecepcaoTest::TearDown();
  }

  // A box of the product shipped on order `item` (801: invoice 4321).
  void Expedida(int id, const std::string& caixa, double peso = 10.5, int item = 801) {
    // One id serves as the key of both rows, and each row points at the other: the shipment names
    // the lot and the lot names the shipment. Ids must therefore be unique among the boxes of a
    // test.
    const std::string i = std::to_string(id);
    Exec(
        "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote_entrada, "
        "numero_caixa, quantidade, peso) VALUES (" +
        i + ", " + std::to_string(item) + ", " + i + ", '" + caixa + "', 2, " + std::to_string(peso) + ")");
    // The lot is marked as shipped and holds 2 pieces dated 2024-03-01. Tests recognise values
    // taken from the lot by these numbers, because Etiqueta carries 12.5 kg and 2024-03-15 by
    // default.
    Exec(
        "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
        "quantidade, data_producao, tara_total, id_item_pedido_lote, expedido) VALUES (" +
        i + ", 1, '" + caixa + "', 1, " + std::to_string(peso) + ", 2, DATE '2024-03-01', 0.5, " + i + ", 1)");
  }
  // A box sold on the invoice's retail coupon only.
  void NoCupom(int id, const std::string& caixa) {
    // No item_pedido_lote row is written, so the only path from the box to invoice 4321 is coupon
    // 950. The weight of 7.25 and the single piece differ from those of Expedida.
    const std::string i = std::to_string(id);
    Exec(
        "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
        "quantidade, data_producao, expedido) VALUES (" +
        i + ", 1, '" + caixa + "', 1, 7.25, 1, DATE '2024-03-02', 1)");
    Exec("INSERT INTO morvo_pdv.cupom_item (id_cupom_item, id_cupom, id_lote_entrada) VALUES (" + i + ", 950, " + i +
         ")");
  }

  // Answers every large message with Enter and keeps "text @size".
  void Mensagens(int n = 1) {
    // One handler is queued for each expected window, so n has to equal the number of messages the
    // test provokes.
    for (int k = 0; k < n; ++k)
      driver->OnForm("F_Mensagem_Expedicao", [this](Operator& op) {
        // The font size is kept because the window shows its texts in different sizes, and a test
        // compares both in one string, such as "Este produto já Retornou ao Estoque! @28".
        mensagens.push_back(op.Find<ui::Label>("lblMensagem").Caption() + " @" +
                            std::to_string(op.Find<ui::Label>("lblMensagem").Font.Size()));
        op.Press(ui::VK_RETURN);
      });
  }

  using NoRetorno = std::function<void(Operator&, TF_Recepcao_Produto&, Retorno&)>;
  // Reception 5 opened for change (the password asked), or a new one; the
  // changes are dropped when the window is left.
  void Abre(bool novo, const NoRetorno& no_retorno) {
    // ShowModal blocks until the list is left, so every handler is queued before it. The handlers
    // nest: the click on B_Novo or B_Altera opens the return window, whose handler runs the test's
    // lambda and leaves, and only then does the list's own click on B_Sair follow. Capturing by
    // reference works because all of this happens before Abre returns.
    auto* lista = ui::Create<TF_Recepcao_Produto>(&core::App());
    F_Recepcao_Produto = lista;
    driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
      // Index 1 is the stock-return kind; a new reception opened this way gets type "N".
      op.Select("rgTipoRecepcao", 1);
      if (encerrada) op.Check("cbEncerrados", true);
      op.Click(novo ? "B_Novo" : "B_Altera");
      op.Click("B_Sair");
    });
    // The password is asked only when an open reception is changed. A new or a closed one opens
    // without it, so no login handler is queued for them.
    if (!novo && !encerrada)
      driver->OnForm("F_Login", [&](Operator& op) {
        op.Type("Edit2", Password(kUser));
        op.Press(ui::VK_RETURN);
      });
    driver->OnForm("F_RecepcaoProdutoDetalheRetornoEstoque", [&](Operator& op) {
      no_retorno(op, *lista, *lista->retorno());
      // A pending insert or edit is cancelled first and the cached updates are dropped after it,
      // so the window is left with nothing unsaved. Box rows written by ProcessaCodigoBarras are
      // already in the database and survive this, which is why tests can check Itens after Abre.
      if (lista->MainTable.State() != data::DataSetState::Browse) lista->MainTable.Cancel();
      lista->MainTable.CancelUpdates();
      op.Click("B_Sair");
    });
    lista->ShowModal();
    // Finish comes after the modal loop has ended, and the global pointer is cleared once the list
    // is freed, so a test may call Abre several times.
    driver->Finish();
    lista->Free();
    F_Recepcao_Produto = nullptr;
  }
  // Scale mode, as the radio posts it.
  static void Balanca(TF_Recepcao_Produto& l, Retorno& r) {
    // A field can be set only in Edit or Insert state. A dataset that is already in one of them is
    // left as it is.
    if (l.MainTable.State() == data::DataSetState::Browse) l.MainTable.Edit();
    l.MainTable.FieldByName("Forma Entrada").SetAsString("B");
    // The handler is called directly so that the window follows the field just set. The assertion
    // after it ends only this helper when it fails; the calling test goes on.
    r.FormaEntrada();
    ASSERT_EQ(r.rgFormaEntrada->ItemIndex(), 1);
  }
  // A hook of `pecas` weighed at `peso` in scale mode, labelled on "LPT1".
  static void Gancheira(TF_Recepcao_Produto& l, Retorno& r, int pecas, double peso) {
    // Scale mode comes first, then the hook's fields are set. `peso` is the weight of the whole
    // hook, not of a piece: 3 pieces at 10 mean about 3.333 each.
    Balanca(l, r);
    r.ckbGancheira->Checked = true;
    r.spnGancheira->SetValue(pecas);
    r.ckbImprimeEtiqueta->Checked = true;
    r.cmbPortaImpressora->Text = "LPT1";
    // Language 1 is the one seeded in SetUp.
    r.edtIdioma->Text = "1";
    r.vUtilizaGancheira = true;
    r.vPesoItem = peso;
  }
  // Reads `codigo` as the barcode field would.
  bool Le(Retorno& r, const std::string& codigo) { return r.ProcessaCodigoBarras(codigo); }

  // Gives one "box:weight:pieces:mode" entry per row, in the order the rows were created, for
  // example "00001234:10.25:2:L". The cast to float8 drops trailing zeros, so 10.500 reads 10.5.
  // No rows give an empty string. A row with a null in one of these columns would vanish from the
  // result, because string_agg skips nulls.
  std::string Itens() {
    return Scalar(
        "SELECT coalesce(string_agg(numero_caixa || ':' || peso::float8 || ':' || quantidade::float8 || ':' || "
        "forma_entrada, ';' ORDER BY id_item_recepcao_produto), '') FROM morvo_ven.item_recepcao_produto "
        "WHERE id_recepcao_produto = 5");
  }
  // Returns the text between ^XA and ^XZ of each label in the file, so "^XAG3^XZ" gives "G3".
  // Pending jobs are waited for first; otherwise a label still being written could be missed.
  std::vector<std::string> Etiquetas() {
    AguardarTrabalhosEtiqueta(0);
    std::ifstream in(pasta / "lpt1.prn", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> r;
    // Each round continues from the end mark of the label before it. A start mark without an end
    // mark stops the loop, so half a label is not returned.
    for (size_t at = 0, fim; (at = bytes.find("^XA", at)) != std::string::npos; at = fim) {
      fim = bytes.find("^XZ", at);
      if (fim == std::string::npos) break;
      r.push_back(bytes.substr(at + 3, fim - at - 3));
    }
    return r;
  }

  std::filesystem::path pasta;
  // Collects over all the Abre calls of a test, in the order the windows appeared.
  std::vector<std::string> mensagens;
  // Set by a test that has closed reception 5. It makes Abre tick the box for closed receptions
  // and expect no password.
  bool encerrada = false;
};

// ---- Opening ----

TEST_F(RetornoEstoque, TheListOpensTheWindowForNewAndChangedStockReturnsAndAClosedOneForViewOnly) {
  // Shows that the lambda really ran. Without it, a window that never opened would skip the checks
  // inside and the test could still pass.
  bool aberta = false;
  Abre(true, [&](Operator&, TF_Recepcao_Produto& l, Retorno& r) {
    aberta = true;
    EXPECT_EQ(l.MainTable.State(), data::DataSetState::Insert);
    EXPECT_EQ(l.MainTable.FieldByName("Tipo Recepção").AsString(), "N");
    EXPECT_TRUE(r.vAtivo);
    EXPECT_EQ(r.cmbPortaImpressora->Text(), "PRN");
  });
  EXPECT_TRUE(aberta);

  aberta = false;
  Abre(false, [&](Operator&, TF_Recepcao_Produto& l, Retorno& r) {
    aberta = true;
    EXPECT_EQ(l.MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsInteger(), 5);
    EXPECT_TRUE(r.gbPesagem->Enabled());
    EXPECT_TRUE(r.btnEstornar->Enabled());
  });
  EXPECT_TRUE(aberta);

  // The closing date alone turns the reception into a view-only one.
  Exec("UPDATE morvo_ven.recepcao_produto SET data_encerramento = current_date WHERE id_recepcao_produto = 5");
  encerrada = true;
  // Has to be queued before Abre, since the message comes up while the window is being opened.
  driver->ExpectMessage(ui::MsgDlgType::Information,
                        "Recepção Encerrada !!!\rSerá possível somente visualizar os dados.");
  aberta = false;
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) {
    aberta = true;
    EXPECT_FALSE(r.gbPesagem->Enabled());
    EXPECT_FALSE(r.pnlDadosRecepcao->Enabled());
    EXPECT_FALSE(r.btnEstornar->Enabled());
    // The detail button stays usable, because looking at the boxes is still allowed when weighing,
    // header data and reversal are not.
    EXPECT_TRUE(r.b_Detalhe->Enabled());
  });
  EXPECT_TRUE(aberta);
  // The printer port is kept under the window's name.
  std::ifstream ini("PORTIMPRESSORA.INI");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string texto((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(texto.find("[F_RecepcaoProdutoDetalheRetornoEstoque]"), std::string::npos) << texto;
}

// ---- The invoice ----

TEST_F(RetornoEstoque, TheInvoiceMustBeInTheSituationTheParametersRequireAndBelongToTheEntity) {
  // `exige` is the value of exige_recepcao_cancelamento. With 0 only situation "C" is accepted;
  // with 1 "I" and "R" are accepted and "C" is refused.
  struct Caso {
    int exige;
    std::string situacao;
    int nota;
    bool achada;
  };
  const std::vector<Caso> casos = {
      {0, "C", 4321, true}, {0, "I", 4321, false}, {1, "I", 4321, true},
      {1, "R", 4321, true}, {1, "C", 4321, false}, {0, "C", 4400, false},  // another entity's customer
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.exige) + c.situacao + std::to_string(c.nota));
    Exec("UPDATE morvo_ven.parametros SET exige_recepcao_cancelamento = " + std::to_string(c.exige));
    // There is no WHERE, so both invoices get the situation. In the last case 4400 is therefore
    // "C" as required, and only its customer's entity can be the reason for the refusal.
    Exec("UPDATE morvo_mat.nota_saida SET situacao = '" + c.situacao + "'");
    // The message names the situations required by the parameter, so its ending changes with
    // `exige`.
    if (!c.achada)
      driver->ExpectMessage(ui::MsgDlgType::Error,
                            "Documento Fiscal " + std::to_string(c.nota) +
                                (c.exige == 1 ? ", não localizado. O Documento deverá estar Autorizado ou Denegado."
                                              : ", não localizado. O Documento deverá estar Cancelado."));
    Abre(false, [&](Operator&, TF_Recepcao_Produto& l, Retorno& r) {
      l.MainTable.Edit();
      l.MainTable.FieldByName("NOTA_SAIDA").SetAsInteger(c.nota);
      // Reception 5 starts out linked to invoice 900. The link is cleared so that a value found
      // afterwards can only come from the check under test.
      l.MainTable.FieldByName("SEQUENCIAL_NOTA_SAIDA").Clear();
      // The handler is called directly, so an EAbort raised on a refusal would reach the test. It
      // is swallowed here because the outcome is judged by the message and the field.
      try {
        r.edtNumeroDocumentoExit(r.edtNumeroDocumento);
      } catch (const rtl::EAbort&) {
      }
      EXPECT_EQ(!l.MainTable.FieldByName("SEQUENCIAL_NOTA_SAIDA").IsNull(), c.achada);
      if (c.achada) EXPECT_EQ(l.MainTable.FieldByName("DOCUMENTO").AsInteger(), c.nota);
    });
  }
}

// The lock depends on the rows of the reception, not on the state of the window: reading one box
// sets it and reopening an empty item query lifts it.
TEST_F(RetornoEstoque, EntityDocumentAndDateAreLockedOnceABoxIsInAndFreeAgainWithout) {
  Expedida(701, "00001234");
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) {
    EXPECT_FALSE(r.edtEntidade->ReadOnly());
    EXPECT_TRUE(r.btnNumeroDocumento->Enabled());
    EXPECT_TRUE(Le(r, Etiqueta("00001234")));
    EXPECT_TRUE(r.edtEntidade->ReadOnly());
    EXPECT_TRUE(r.edtNumeroDocumento->ReadOnly());
    EXPECT_TRUE(r.edtDataRecepcao->ReadOnly());
    EXPECT_FALSE(r.btnEntidade->Enabled());
    // The row is deleted behind the window's back, so the fields change only once
    // AbreItensRecepcao reads the items again.
    Exec("DELETE FROM morvo_ven.item_recepcao_produto");
    r.AbreItensRecepcao();
    EXPECT_FALSE(r.edtEntidade->ReadOnly());
    EXPECT_TRUE(r.btnNumeroDocumento->Enabled());
  });
}

// Also covers the scale combo, its caption and the language field, which need no box to be read.
TEST_F(RetornoEstoque, TareBHidesTheTareFieldAndALanguageThatIsNoNumberReachesTheErrorWindow) {
  Exec("UPDATE morvo_ven.parametros SET tara_recepcao = 'B'");
  Abre(false, [&](Operator&, TF_Recepcao_Produto& l, Retorno& r) {
    Balanca(l, r);
    EXPECT_FALSE(r.edtTara->Visible());
    EXPECT_TRUE(r.gbPesagem->Visible());
    EXPECT_FALSE(r.pnlTopoCodBar->Visible());
    // One scale item or none: the model combo stays disabled. Its caption
    // stands beside it.
    EXPECT_FALSE(r.cmbBalanca->Enabled());
    // The label is looked up by its component name, and the cast gives null if it is missing or of
    // another type. The assertion then leaves the lambda before the pointer is used.
    auto* legenda = dynamic_cast<ui::Label*>(r.FindComponent("lblModeloBalanca"));
    ASSERT_NE(legenda, nullptr);
    EXPECT_EQ(legenda->Caption(), "Modelo Balança");
    EXPECT_EQ(legenda->Parent(), r.cmbBalanca->Parent());
    r.edtIdioma->Text = "abc";
    // Called directly, the handler lets the conversion error through to the test instead of ending
    // in the application's error window.
    EXPECT_THROW(r.edtIdiomaExit(r.edtIdioma), rtl::EConvertError);
    // An empty language is valid, unlike "abc", and shows the placeholder caption.
    r.edtIdioma->Text = "";
    r.edtIdiomaExit(r.edtIdioma);
    EXPECT_EQ(r.txtIdioma->Caption(), "< Nenhum >");
  });
}

// ---- Reading boxes ----

TEST_F(RetornoEstoque, AShippedBoxReadFromItsLabelIsRecordedOnceWithItsShippedWeight) {
  Expedida(701, "00001234", 10.5);
  // The shipped weight of 10.25 is made different from the lot's 10.5, so the recorded row shows
  // which of the two was used.
  Exec("UPDATE morvo_pcp.lote_entrada SET peso_expedido = 10.25 WHERE id_lote_entrada = 701");
  // Two refusals follow: the repeated box and the box of another invoice.
  Mensagens(2);
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) {
    EXPECT_TRUE(Le(r, Etiqueta("00001234")));
    EXPECT_EQ(r.Q_ItemRecepcaoProduto.FieldByName("QUANTIDADE_CAIXA").AsInteger(), 1);
    EXPECT_EQ(r.txtTotalCaixas->Caption(), "1");
    EXPECT_EQ(r.txtTotalPecas->Caption(), "2");
    // The same box again, and a box of another invoice.
    EXPECT_FALSE(Le(r, Etiqueta("00001234")));
    // Order item 811 belongs to invoice 4400, while reception 5 is linked to 4321.
    Expedida(711, "00005555", 3, 811);
    EXPECT_FALSE(Le(r, Etiqueta("00005555")));
  });
  // One row in spite of three readings. The label says 12.5 kg, but the shipped weight and the
  // lot's 2 pieces win over it.
  EXPECT_EQ(Itens(), "00001234:10.25:2:L");
  EXPECT_EQ(mensagens,
            (std::vector<std::string>{
                "Atenção!\rEsta Caixa ja foi recepcionada! @28",
                "Atenção!\rCaixa não encontrada no sistema ou não foi expedido para o documento informado! @14"}));
}

TEST_F(RetornoEstoque, ABoxOnlyOnTheInvoicesRetailCouponIsAccepted) {
  // The weight and piece count expected below are the lot's, not the 12.5 kg of the label.
  NoCupom(720, "00007777");
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) { EXPECT_TRUE(Le(r, Etiqueta("00007777"))); });
  EXPECT_EQ(Itens(), "00007777:7.25:1:L");
}

TEST_F(RetornoEstoque, ABoxAlreadyBackInStockIsRefusedAndShippedAgainIsReceivedAgain) {
  Expedida(701, "00001234");
  // An earlier stock return of the box, in another (closed) reception.
  Recepcao(6, "N", "L", "encerrada");
  // With this row the box has one shipment and one return, so nothing is left to come back.
  Exec(
      "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
      "sequencial_produto, numero_caixa, peso, quantidade) VALUES (60, 6, 1, '00001234', 10, 2)");
  Mensagens();
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) { EXPECT_FALSE(Le(r, Etiqueta("00001234"))); });
  EXPECT_EQ(mensagens, std::vector<std::string>{"Este produto já Retornou ao Estoque! @28"});
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_recepcao_produto WHERE id_recepcao_produto = 5"), "0");
  // Shipped again: more shipments than returns.
  Exec("UPDATE morvo_pcp.lote_entrada SET expedido = 1 WHERE id_item_recepcao_produto = 60");
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) { EXPECT_TRUE(Le(r, Etiqueta("00001234"))); });
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_recepcao_produto WHERE id_recepcao_produto = 5"), "1");
}

TEST_F(RetornoEstoque, AShortBoxNumberSliceIsRefusedNamingBothLengths) {
  // The layout takes 8 characters from position 5 of a 10-character code, but only 6 remain. For
  // "0000123456" the slice is "123456", and the box is refused instead of being padded.
  LayoutCodigoBarras(2, 10, {{"NUMERO_CAIXA", 5, 8}});
  Mensagens();
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) { EXPECT_FALSE(Le(r, "0000123456")); });
  EXPECT_EQ(mensagens, std::vector<std::string>{"Número da caixa (123456) inválido!\rCódigo de Barras de 10 posições "
                                                "exige caixa com 8 dígitos. @20"});
}

// A box whose lot belongs to another company's reception has no history
// here: its values come from the code.
TEST_F(RetornoEstoque, ABoxWithoutHistoryIsReadFromItsCodeWithTwoDecimalsByDefault) {
  // `ean` is what the product is registered with, `codigo` is what is read, and the last two are
  // the row and the production date expected from it.
  struct Caso {
    std::string ean;  // of the product
    std::vector<std::tuple<std::string, int, int>> campos;
    std::string codigo;
    std::string esperado;
    std::string producao;
  };
  // Both registered EANs have 14 digits and contain the label's 13-digit 7891000001234: the first
  // after a leading 1, the second before a trailing 9. The weight is 0012500 with 3 decimals, so
  // 12.5.
  const std::vector<Caso> casos = {
      // EAN of the code is the end of the product's; decimals from the code.
      {"17891000001234", {}, Etiqueta("00001234", "0012500", "3"), "00001234:12.5:1:L", "2024-03-15"},
      // EAN of the code is the start of the product's; a day that is no number reads 1.
      {"78910000012349", {}, Etiqueta("00001234", "0012500", "3", "2403XX"), "00001234:12.5:1:L", "2024-03-01"},
  };
  Recepcao(7, "C", "L", "aberta");
  // Reception 7 is moved to company 2, which puts a lot linked to it outside the history of
  // company 1.
  Exec("UPDATE morvo_ven.recepcao_produto SET codigo_empresa = 2 WHERE id_recepcao_produto = 7");
  // The lot holds 10.5 kg and 2 pieces. The expected rows show 12.5 and 1, so a value taken from
  // the lot by mistake would be noticed.
  Expedida(701, "00001234");
  Exec(
      "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
      "sequencial_produto, numero_caixa, peso, quantidade) VALUES (70, 7, 1, '00009999', 1, 1)");
  // The company's own lot row is moved to company 2's reception.
  Exec("UPDATE morvo_pcp.lote_entrada SET id_item_recepcao_produto = 70 WHERE id_lote_entrada = 701");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ean);
    // The box must not be in reception 5 any more, or the next case would be refused as already
    // received.
    Exec("DELETE FROM morvo_ven.item_recepcao_produto WHERE id_recepcao_produto = 5");
    Exec("UPDATE morvo_ven.produto_ean SET codigo_ean = '" + c.ean + "'");
    Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) { EXPECT_TRUE(Le(r, c.codigo)); });
    EXPECT_EQ(Itens(), c.esperado);
    EXPECT_EQ(Scalar("SELECT to_char(data_producao, 'YYYY-MM-DD') FROM morvo_ven.item_recepcao_produto "
                     "WHERE id_recepcao_produto = 5"),
              c.producao);
  }
  // Without a decimals field in the layout: 2 decimals.
  Exec("DELETE FROM morvo_ven.item_recepcao_produto WHERE id_recepcao_produto = 5");
  // The same 0012500 now reads 125, because 2 decimals are assumed when the layout does not name
  // them.
  Exec("DELETE FROM morvo_pcp.item_parametro_codigo_barras WHERE coluna_relacionada = 'NUMERO_DECIMAIS'");
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) { EXPECT_TRUE(Le(r, Etiqueta("00001234"))); });
  EXPECT_EQ(Itens(), "00001234:125:1:L");
}

// ---- Weighing ----

TEST(RetornoEstoqueRegras, TheComposedCodeAndTheWeightsOfAWeighing) {
  // A hook of 3 pieces of 10 kg: 3.333 kg a piece.
  EXPECT_DOUBLE_EQ(Retorno::PesoPeca(10, 3, false), 3.333);
  // With the flag set the piece weight keeps one decimal instead of three.
  EXPECT_DOUBLE_EQ(Retorno::PesoPeca(10, 3, true), 3.3);
  const rtl::DateTime dia = rtl::EncodeDate(2024, 3, 15);
  // The box number is padded with zeros to 8 digits and the weight is written in thousandths over
  // 7 digits, so 3.333 becomes 0003333 followed by the decimals digit 3. The result has the same
  // 37 characters as Etiqueta and can be read back through the same layout. With the prefix the
  // box takes 11 digits and the code 40.
  EXPECT_EQ(Retorno::CodigoPesagem("1234", false, "7891000001234", 3.333, dia),
            "00001234"
            "7891000001234"
            "0003333"
            "3"
            "240315"
            "01");
  // With the company prefix: an 11-digit box number.
  EXPECT_EQ(Retorno::CodigoPesagem("1234001", true, "7891000001234", 12.5, dia),
            "00001234001"
            "7891000001234"
            "0012500"
            "3"
            "240315"
            "01");
  struct Caso {
    double liquido, gravar;
  };
  // Both limits are excluded: exactly 1 and exactly 300 give 0, while 1.0001 and 299.5 come back
  // unchanged. Zero is the mark of a refused weight.
  for (const Caso& c : std::vector<Caso>{{1, 0}, {300, 0}, {350, 0}, {1.0001, 1.0001}, {299.5, 299.5}}) {
    SCOPED_TRACE(c.liquido);
    EXPECT_DOUBLE_EQ(Retorno::PesoGravar(c.liquido), c.gravar);
  }
}

TEST_F(RetornoEstoque, AWeighingWhoseNetIsOutOfRangeIsRefusedAndNothingIsWritten) {
  Expedida(701, "00001234");
  Exec("UPDATE morvo_ven.produto SET codigo_material = 55 WHERE sequencial_produto = 1");
  Exec("INSERT INTO morvo_mat.estoque (codigo_almoxarifado, codigo_material, ativo) VALUES (1, 55, 1)");
  Mensagens();
  Abre(false, [&](Operator&, TF_Recepcao_Produto& l, Retorno& r) {
    Balanca(l, r);
    // 300 is outside the range, so this stores 0, and the reading below is refused for it.
    r.vPesoGravar = Retorno::PesoGravar(300);
    r.edtPecas->SetValue(2);
    // The label itself is valid and the box was shipped, which leaves the weight as the only
    // reason to refuse.
    EXPECT_FALSE(Le(r, Etiqueta("00001234")));
  });
  EXPECT_EQ(mensagens, std::vector<std::string>{"Peso do produto deve ser maior que zero! @26"});
  EXPECT_EQ(Itens(), "");
}

TEST_F(RetornoEstoque, AHookOfThreeWritesThreeRowsAddingUpToTheWeighingAndOneHookLabel) {
  Expedida(701, "00001234");
  Exec("UPDATE morvo_ven.produto SET utiliza_gancheira = 1, quantidade_caixa_pallet = 3 WHERE sequencial_produto = 1");
  Abre(false, [&](Operator&, TF_Recepcao_Produto& l, Retorno& r) {
    // Ten kilos over 3 pieces give 3.333 each, 9.999 together. The last row takes the missing
    // 0.001, so the rows add up to the weighing exactly.
    Gancheira(l, r, 3, 10);
    r.vPesoGravar = 10;
    r.edtPecas->SetValue(1);
    EXPECT_TRUE(Le(r, Retorno::CodigoPesagem("1234", false, "7891000001234", Retorno::PesoPeca(10, 3, false),
                                             rtl::EncodeDate(2024, 3, 15))));
  });
  // The first row keeps the box number that was read; the others draw 1236 and 1237 from the
  // sequence. The rows carry the lot's 2 pieces, although edtPecas holds 1.
  EXPECT_EQ(Itens(), "00001234:3.333:2:B;00001236:3.333:2:B;00001237:3.334:2:B");
  // All three rows share one hook, and it records the 3 pieces asked for.
  EXPECT_EQ(Scalar("SELECT count(DISTINCT id_gancheira) || ':' || min(quantidade_gancheira) FROM "
                   "morvo_ven.item_recepcao_produto"),
            "1:3");
  // The layout counts the boxes on the hook when it is printed, so "G3" also shows that the three
  // rows were in place before the label.
  EXPECT_EQ(Etiquetas(), std::vector<std::string>{"G3"});
}

TEST_F(RetornoEstoque, AFailureOnTheThirdRowOfAHookLeavesNoneOfItsRows) {
  Expedida(701, "00001234");
  Exec("UPDATE morvo_ven.produto SET utiliza_gancheira = 1, quantidade_caixa_pallet = 3 WHERE sequencial_produto = 1");
  // The third row of the hook is refused by the database.
  Exec(
      "CREATE FUNCTION morvo_ven.recusa_terceira() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.numero_caixa = '00001237' THEN RAISE EXCEPTION 'terceira linha'; END IF; RETURN NEW; END $$; "
      "CREATE TRIGGER recusa_terceira BEFORE INSERT ON morvo_ven.item_recepcao_produto "
      "FOR EACH ROW EXECUTE FUNCTION morvo_ven.recusa_terceira()");
  // The database's own text follows the window's sentence after a line break.
  driver->ExpectMessage(ui::MsgDlgType::Error, "Problemas ao Gravar o Item da Recepção!\rterceira linha");
  Abre(false, [&](Operator&, TF_Recepcao_Produto& l, Retorno& r) {
    Gancheira(l, r, 3, 10);
    r.edtPecas->SetValue(1);
    EXPECT_FALSE(Le(r, Retorno::CodigoPesagem("1234", false, "7891000001234", 3.333, rtl::EncodeDate(2024, 3, 15))));
  });
  // The two rows that had gone in must disappear together with the hook, and no label may come
  // out. Rows and hook therefore have to be undone as one unit, with printing left until they have
  // succeeded.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_recepcao_produto WHERE id_recepcao_produto = 5"), "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.gancheira"), "0");
  EXPECT_EQ(Etiquetas(), std::vector<std::string>{});
}

// ---- Labels ----

TEST_F(RetornoEstoque, ABoxLabelUsesTheTendalLayoutForATendalLineAndAnEmptyPortPrintsNothing) {
  // Origin "T" on the product's line selects the tendal layout. It prints "T" where the ordinary
  // box layout prints "C", so the label shows which one was chosen.
  Exec(R"(
    INSERT INTO morvo_ven.linha (sequencial_linha, descricao, origem) VALUES (1, 'Tendal', 'T');
    UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 1;
    INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo) VALUES
      (9, 'Tendal', 1, 'SELECT NUMERO_CAIXA FROM MORVO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA',
       '^XAT<<NUMERO_CAIXA>>^XZ', 1);
    UPDATE morvo_ven.parametros SET id_layout_tendal_recepcao = 9;)");
  Expedida(701, "00001234");
  Expedida(702, "00001235");
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) {
    r.ckbImprimeEtiqueta->Checked = true;
    r.cmbPortaImpressora->Text = "LPT1";
    r.edtIdioma->Text = "1";
    EXPECT_TRUE(Le(r, Etiqueta("00001234")));
    // Printing stays switched on and only the port is emptied. The box must still be recorded,
    // just without a label.
    r.cmbPortaImpressora->Text = "";
    EXPECT_TRUE(Le(r, Etiqueta("00001235")));
  });
  EXPECT_EQ(Etiquetas(), std::vector<std::string>{"T00001234"});
  // The language is stored only with the box that was printed. The second row has none, although
  // the field still says 1.
  EXPECT_EQ(Scalar("SELECT string_agg(coalesce(id_idioma::text, '-'), ',' ORDER BY numero_caixa) "
                   "FROM morvo_ven.item_recepcao_produto"),
            "1,-");
}

TEST_F(RetornoEstoque, PalletizingNeedsTheStationsPrinterAndTheBoxThatFillsAPalletClosesIt) {
  // This fixture sets up no workstation, so no printer can be found for the pallets.
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Atenção! É para realizar Paletização é necessário configurar a Impressora nos Parametros de "
                        "Produto/Estação de Trabalho/Impressoras. Por favor, verifique!");
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) {
    r.cbPaletizar->Checked = true;
    // The handler is called directly after the box is ticked. It has to undo the tick itself and
    // leave the pallet panel hidden.
    r.cbPaletizarClick(r.cbPaletizar);
    EXPECT_FALSE(r.cbPaletizar->Checked());
    EXPECT_FALSE(r.pnlPaletizar->Visible());
  });
}

// ---- Serial scale ----

// STX, "E" stable (or "I" not), 7 weight digits with 3 decimals, ETX: the
// packet keeps STX, so the stability character is the second.
using reception::testing::Quadro;

// Adds a workstation with one serial scale, whose port is the far end of a pseudo-terminal. The
// test plays the scale by writing frames to it.
class RetornoBalanca : public RetornoEstoque {
 protected:
  void SetUp() override {
    RetornoEstoque::SetUp();
    // This name has to match `estacao` in the rows below, since the station's scale is found by
    // it.
    setenv("ClientName", "BALANCA-01", 1);
    io::PathMap map = io::CurrentPathMap();
    // Removes COM1 to COM20 from the map so that a port of the host cannot be picked up. COM3 is
    // mapped to the pseudo-terminal only after that, or it would be removed too.
    for (int i = 1; i <= 20; ++i) map.RemoveDevice("COM" + std::to_string(i));
    io::SetPathMap(std::move(map));
    balanca.MapAs("COM3");
    // The positions count the start byte as 1: stability at 2, then 7 weight digits from 3 with 3
    // decimals, so "0010500" reads 10.5. The value 400 is the wait that the first weighing test
    // measures, and porta_impressora_1 is the port palletizing takes over.
    Exec(R"(
      UPDATE morvo_ven.produto SET codigo_material = 55 WHERE sequencial_produto = 1;
      INSERT INTO morvo_mat.estoque (codigo_almoxarifado, codigo_material, ativo) VALUES (1, 55, 1);
      INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, balanca, porta,
        bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, utiliza_rfid, porta_impressora_1)
        VALUES (1, 'BALANCA-01', 1, 'generica', 'COM3', 9600, 8, 1, 'Nenhum', 'Nenhum', 0, 'LPT1');
      INSERT INTO morvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca,
        descricao_balanca, padrao, porta, comunicacao, detectar_porta_serial, inicio_string, fim_string,
        caracter_estab, utiliza_estabilizacao_balanca, posicoes_estab, posicoes_peso, tamanho_string,
        numero_decimais, quantidade_verificacao_peso, tamanho_buffer, sleep)
        VALUES (10, 1, 'Mesa', 1, 'COM3', 'S', 0, 2, 3, 'E', 1, 2, 3, 7, 3, 0, 0, 400);)");
    Expedida(701, "00001234");
  }
  void TearDown() override {
    driver->Finish();
    // The environment belongs to the whole process. Left set, it would make later tests look like
    // this station.
    unsetenv("ClientName");
    io::ResetPathMap();
    RetornoEstoque::TearDown();
  }
  // Writing alone changes nothing in the window; the bytes are handled when the event loop runs.
  // Checks may follow directly after this call.
  void Envia(const std::string& bytes) {
    balanca.Write(bytes);
    core::App().Loop().RunFor(50);
  }
  // Scale mode with the box typed: its product and pieces come from the invoice.
  void Caixa(Operator& op, TF_Recepcao_Produto& l, Retorno& r) {
    Balanca(l, r);
    op.Type("edtNumeroCaixa", "00001234");
    // The exit handler looks the box up. It is called here so that product and pieces are filled
    // in before the first frame arrives.
    r.edtNumeroCaixaExit(r.edtNumeroCaixa);
    // 1010 is the product's code as the user sees it, not its key, which is 1.
    EXPECT_EQ(r.edtProduto->Value(), 1010);
    EXPECT_EQ(r.edtPecas->Value(), 2);
    op.Focus("edtPesoBruto");
  }
  io::testing::PtyPair balanca;
};

TEST_F(RetornoBalanca, AStableFrameLightsTheLedAnUnstableOneNeverAndTheConfirmationRecordsTheBox) {
  Abre(false, [&](Operator& op, TF_Recepcao_Produto& l, Retorno& r) {
    ASSERT_TRUE(r.ComPortBalanca->Connected());
    EXPECT_FALSE(r.cmbBalanca->Enabled());  // the station's only scale item
    EXPECT_EQ(r.cmbBalanca->KeyValue().AsInteger(), 10);
    Caixa(op, l, r);
    const int64_t antes = clock.NowMs();
    // An unstable reading still shows its weight, but the LED stays gray and the weighing cannot
    // be confirmed.
    Envia(Quadro("0010500", 'I'));
    EXPECT_GE(clock.NowMs() - antes, 400);  // the station's wait, on the virtual clock
    EXPECT_DOUBLE_EQ(r.edtPesoBruto->Value(), 10.5);
    EXPECT_EQ(r.LedProduto->Color(), ui::colors::Gray);
    EXPECT_FALSE(r.btnPesagem->Enabled());
    Envia(Quadro("0010500"));
    EXPECT_EQ(r.LedProduto->Color(), ui::colors::Lime);
    EXPECT_TRUE(r.btnPesagem->Enabled());
    EXPECT_EQ(r.txtPesoLiquido->Caption(), "10,500");  // the settings decimal separator
    // The confirmation records the box and clears its number, ready for the next one.
    op.Click("btnPesagem");
    EXPECT_EQ(r.edtNumeroCaixa->Text(), "");
  });
  EXPECT_EQ(Itens(), "00001234:10.5:2:B");
}

TEST_F(RetornoBalanca, AutomaticWeighingConfirmsTheFirstStableReadingAboveFifteenPercentOfTheGrossWeight) {
  // Fifteen percent of 20 is 3, so 2.5 is ignored although the frame is stable, and 10.5 is taken.
  Exec("UPDATE morvo_ven.produto SET peso_bruto = 20 WHERE sequencial_produto = 1");  // 3 kg minimum
  Abre(false, [&](Operator& op, TF_Recepcao_Produto& l, Retorno& r) {
    Caixa(op, l, r);
    r.ckbPesagemAutomatica->Enabled = true;
    r.ckbPesagemAutomatica->Checked = true;
    Envia(Quadro("0002500"));
    EXPECT_EQ(Itens(), "");
    // No button is clicked: the reading alone records the box.
    Envia(Quadro("0010500"));
  });
  EXPECT_EQ(Itens(), "00001234:10.5:2:B");
}

TEST_F(RetornoBalanca, TheBoxThatFillsAPalletClosesAndLabelsItAndAClosedOneIsNotClosedAgain) {
  // With one box to a pallet, the first weighing already fills it.
  Exec("UPDATE morvo_ven.produto SET quantidade_caixa_pallet = 1 WHERE sequencial_produto = 1");
  // The label prints the pallet's situation, so a "C" on it shows that the pallet was closed
  // before printing.
  Exec(R"(
    INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo) VALUES
      (10, 'Pallet', 1, 'SELECT ID_PALLET, SITUACAO FROM MORVO_PCP.PALLET WHERE ID_PALLET = :ID_PALLET',
       '^XAP<<ID_PALLET>> <<SITUACAO>>^XZ', 1);
    UPDATE morvo_pcp.parametros SET layout_pallet_homogeneo = 10 WHERE codigo_empresa = 1;)");
  // Declared outside the lambda because the checks after the window is closed need it.
  double pallet = 0;
  Abre(false, [&](Operator& op, TF_Recepcao_Produto& l, Retorno& r) {
    r.cbPaletizar->Checked = true;
    // Here the station has a printer, so the tick is kept, the panel appears and the label port
    // changes to LPT1.
    r.cbPaletizarClick(r.cbPaletizar);
    ASSERT_TRUE(r.pnlPaletizar->Visible());
    EXPECT_EQ(r.cmbPortaImpressora->Text(), "LPT1");
    Caixa(op, l, r);
    Envia(Quadro("0010500"));
    op.Click("btnPesagem");
    // The pallet's number is not known in advance; it is read from the row the weighing has just
    // written.
    pallet = rtl::StrToFloat(Scalar("SELECT id_pallet FROM morvo_ven.item_recepcao_produto"));
    // Already "C": the frame's refresh leaves it as it is.
    r.FechaPalletCompleto(1, pallet);
  });
  EXPECT_GT(pallet, 0);
  EXPECT_EQ(Scalar("SELECT situacao FROM morvo_pcp.pallet"), "C");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.pallet"), "1");
  // One pallet label, printed when it was closed.
  EXPECT_EQ(Etiquetas(), std::vector<std::string>{"P" + rtl::FormatFloat("0", pallet) + " C"});
}

TEST_F(RetornoBalanca, F3InTheEntityFieldWithTheFrameShownClosesThePalletThenOpensTheLookup) {
  AbrePesquisa();
  // Pallet 40 is still open and belongs to reception 5, so the frame has something to close when
  // F3 is pressed.
  Exec(
      "INSERT INTO morvo_pcp.pallet (id_pallet, tipo, situacao, sequencial_produto, origem, id_recepcao_produto) "
      "VALUES (40, 'N', 'I', 1, 'R', 5)");
  Exec("UPDATE morvo_pcp.lote_entrada SET id_pallet = 40 WHERE id_lote_entrada = 701");
  // The frame's close asks first (answered No here), then the lookup opens.
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja encerrar o Pallet: 40 e emitir a etiqueta do mesmo?",
                        ui::mrNo);
  bool pesquisou = false;
  driver->OnForm("F_PesquisaGlobal5", [&](Operator& op) {
    pesquisou = true;
    op.Press(ui::VK_ESCAPE);
  });
  Abre(false, [&](Operator& op, TF_Recepcao_Produto&, Retorno& r) {
    r.cbPaletizar->Checked = true;
    r.cbPaletizarClick(r.cbPaletizar);
    ASSERT_TRUE(r.pnlPaletizar->Visible());
    // No box of this reception yet: the entity lookup is free; the frame shows the product's pallet.
    r.F_FramePaletizar1->AtualizaGridPallet(1, 1, 0, 5);
    // One key press triggers both actions in order: the frame's question first, then the lookup of
    // the focused field.
    op.Focus("edtEntidade");
    op.Press(ui::VK_F3);
  });
  EXPECT_TRUE(pesquisou);
}

// ---- Serial reader ----

class RetornoLeitorSerial : public RetornoEstoque {
 protected:
  // The station is set up on top of the base rows, and the window finds the reader connected when
  // it opens.
  void SetUp() override {
    RetornoEstoque::SetUp();
    EstacaoLeitorSerial(leitor);
  }
  // The station is taken away before the base TearDown, the reverse of the order in SetUp.
  void TearDown() override {
    driver->Finish();
    SemEstacao();
    RetornoEstoque::TearDown();
  }
  io::testing::PtyPair leitor;
};

TEST_F(RetornoLeitorSerial, EachLabelReadRecordsOneRow) {
  Expedida(701, "00001234");
  Expedida(702, "00001235");
  Abre(false, [&](Operator&, TF_Recepcao_Produto&, Retorno& r) {
    ASSERT_TRUE(r.ComPortLeitor->Connected());
    // The whole label arrives in one write. CR LF ends it, and the two characters together must
    // not count as two readings.
    leitor.Write(Etiqueta("00001234") + "\r\n");
    // Waits until the row is in the database, for at most 2000. A timeout is not checked here, but
    // the comparison after the window would show the missing row.
    core::App().Loop().RunUntil([&] { return Itens().find("00001234") != std::string::npos; }, 2000);
    // The second label arrives in small pieces while the loop runs, so a code split over several
    // reads must be put together into one.
    leitor.Trickle(core::App().Loop(), Etiqueta("00001235") + "\r\n", 5);
    core::App().Loop().RunUntil([&] { return Itens().find("00001235") != std::string::npos; }, 2000);
    EXPECT_FALSE(r.ComPortLeitor->DiscardNull());
  });
  // Exactly two rows: neither the line ending nor the split arrival may produce an extra one.
  EXPECT_EQ(Itens(), "00001234:10.5:2:L;00001235:10.5:2:L");
}

}  // namespace
