// Supplier labels and the document's boxes in the detail window, on the real
// server: layouts and values read out of labels, the supplier-label dialog,
// the box against the document, the entry invoice's warehouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/U_MensagemPadrao.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor.h"
#include "reception/reception_test_support.h"

namespace {

using Detalhe = TF_Recepcao_Produto_Detalhe;
using ui::Operator;

// The result is day, month and year joined by slashes, each part cut from the text at the place
// its letters hold in the format. The slashes stay even when a part comes out empty, so a bad
// label gives a string that is no date instead of an error here.
TEST(FormataDataFornecedor, PutsDayMonthAndYearInPlace) {
  struct Caso {
    const char* texto;
    const char* formato;
    const char* data;
  };
  // The format letters count only in upper case: with "ddmmyy" day and month stay empty and the
  // whole text lands in the year's place. "1503" ends before the year begins, which leaves
  // "15/03/". A two-digit year is not widened to four.
  for (const Caso& c : {Caso{"150324", "DDMMYY", "15/03/24"}, Caso{"20240315", "YYYYMMDD", "15/03/2024"},
                        Caso{"031524", "MMDDYY", "15/03/24"}, Caso{"150324", "ddmmyy", "//150324"},
                        Caso{"1503", "DDMMYY", "15/03/"}, Caso{"", "", "//"}}) {
    SCOPED_TRACE(std::string(c.texto) + " " + c.formato);
    EXPECT_EQ(Detalhe::FormataDataFornecedor(c.texto, c.formato), c.data);
  }
}

// Ground shared by the tests: supplier 50 with two mapped materials, helpers that write a label
// layout, and a recorder for operator messages. A test creates reception 5 with Recepcao and
// writes its layout rows first, then opens the window through NaRecepcao; message and dialog
// handlers must be registered before the action that raises them.
class EtiquetasDetalhe : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    // A supplier code reaches a product in two steps: 12 maps to material 700, which product 1
    // (code 1010) carries; 34 maps to 701 and product 2 (code 1020). The 30 days of validity on
    // product 1 feed the calculated expiry date.
    Exec(R"(
      INSERT INTO morvo_mat.fornecedor (codigo_fornecedor, id_entidade) VALUES (50, 1001);
      INSERT INTO morvo_mat.material (codigo_material, descricao) VALUES (700, 'Costela'), (701, 'Picanha');
      UPDATE morvo_ven.produto SET codigo_material = 700, dias_validade = 30, peso_bruto = 21.5 WHERE sequencial_produto = 1;
      UPDATE morvo_ven.produto SET codigo_material = 701 WHERE sequencial_produto = 2;
      INSERT INTO morvo_mat.material_fornecedor VALUES (50, 700, 12), (50, 701, 34);)");
  }

  // The supplier's layout for labels of `tamanho` characters.
  void Layout(int tamanho, int repetida = 0) {
    // Every layout is written with id 1 for supplier 50, the same id that Campo puts in its rows.
    // With `repetida` at 1, a label already stored may be read again.
    Exec("INSERT INTO morvo_mat.codbar_fornecedor VALUES (1, 50, " + std::to_string(tamanho) + ", " +
         std::to_string(repetida) + ")");
  }
  // `posicao` counts from 1. `tipo` "C" takes the value from the label, "M" leaves it for the
  // operator to confirm and "D" uses `caso_nulo`. `formato` is a date pattern for dates and the
  // number of decimals for weights. `calcula` at 1 has the value worked out from other data, so
  // position and length then carry no meaning.
  void Campo(const std::string& campo, int posicao, int tamanho, const std::string& tipo,
             const std::string& formato = "", const std::string& caso_nulo = "", int calcula = 0) {
    // Ids run 1, 2, 3 in call order and restart with each test, since gtest builds a new fixture
    // object for every one. Empty `formato` and `caso_nulo` are stored as NULL, not as empty text.
    Exec("INSERT INTO morvo_mat.codbar_fornecedor_campo VALUES (" + std::to_string(++campos_) + ", 1, '" + campo +
         "', " + std::to_string(posicao) + ", " + std::to_string(tamanho) + ", '" + tipo + "', " +
         (formato.empty() ? "NULL" : "'" + formato + "'") + ", " +
         (caso_nulo.empty() ? "NULL" : "'" + caso_nulo + "'") + ", " + std::to_string(calcula) + ")");
  }
  // Answers the next operator message and keeps its text and size.
  void Mensagem() {
    // Registers the handler only, so the call has to come before the code that shows the message.
    // The entry joins text and font size, as in "... lida na Recepção: 4! @28".
    driver->OnForm("F_MensagemPadrao", [this](Operator& op) {
      // The cast to a reference throws if another kind of window appears, so a wrong form cannot
      // pass for the message.
      auto& w = dynamic_cast<TF_MensagemPadrao&>(op.Window());
      mensagens.push_back(w.lblMsg->Caption.Get() + " @" + std::to_string(w.lblMsg->Font.Size.Get()));
      op.Click("btnOk");
    });
  }
  // Runs `f` in the detail window of reception 5, opened on filter `filtro`.
  void NaRecepcao(int filtro, const std::function<void(Operator&, TF_Recepcao_Produto&, Detalhe&)>& f) {
    NoDetalhe(filtro, false, f);
  }

  // Grows in the order the messages appear; a test that loops over cases has to clear it for each
  // one.
  std::vector<std::string> mensagens;

 private:
  // Last field id handed out by Campo.
  int campos_ = 0;
};

// The main path: a 30-character label is cut by position, its product code is looked up, and the
// two fields marked as calculated are derived from the others.
TEST_F(EtiquetasDetalhe, ASupplierLabelGivesItsValuesByTheLayout) {
  Recepcao(5, "C", "L", "aberta");
  Layout(30);
  // 12 | 150324 | 012345 | 021500 | 003
  Campo("CODIGO_PRODUTO", 1, 4, "C");
  // Characters 5 to 10 are "150324", read as 15 March 2024.
  Campo("DATA_PRODUCAO", 5, 6, "C", "DDMMYY");
  // Calculated: production date plus the product's 30 days, so 15 March gives 14 April.
  Campo("DATA_VALIDADE", 1, 1, "C", "", "", 1);
  // Three decimals are implied: "012345" becomes 12.345, and in the next field "021500" becomes
  // 21.5.
  Campo("PESO_LIQUIDO", 11, 6, "C", "3");
  Campo("PESO_BRUTO", 17, 6, "C", "3");
  Campo("QUANTIDADE", 23, 3, "C");
  // Calculated as gross minus net, here 21.5 - 12.345 = 9.155.
  Campo("TARA_TOTAL", 1, 1, "C", "", "", 1);
  NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Detalhe::ValoresEtiquetaFornecedor v;
    // The blanks around the label are dropped before anything is measured: only the trimmed text
    // has the layout's 30 characters, and only then does position 1 fall on "0012".
    ASSERT_TRUE(d.LeEtiquetaFornecedor("  0012150324012345021500003XXXXX ", v));
    // "0012" is taken as the number 12, the supplier's code for material 700, and so yields
    // product 1010.
    EXPECT_EQ(v.codigo_produto, "1010");
    EXPECT_EQ(v.sequencial_produto, 1);
    EXPECT_EQ(v.data_producao, rtl::EncodeDate(2024, 3, 15));
    EXPECT_EQ(v.data_validade, rtl::EncodeDate(2024, 4, 14));
    EXPECT_DOUBLE_EQ(v.peso_liquido, 12.345);
    EXPECT_DOUBLE_EQ(v.peso_bruto, 21.5);
    EXPECT_DOUBLE_EQ(v.quantidade, 3);
    // A subtraction of doubles need not give the literal's exact bits, hence the tolerance.
    EXPECT_NEAR(v.tara_total, 21.5 - 12.345, 1e-9);
    EXPECT_FALSE(v.falta_produto || v.falta_producao || v.falta_validade || v.falta_liquido || v.falta_bruto ||
                 v.falta_quantidade || v.falta_tara);
  });
}

// The label splits into "XX", "20240315", "00200" and five filler characters. The rows mix the
// three kinds, and validity and quantity have no row at all, so the test shows which fields still
// come back flagged as missing.
TEST_F(EtiquetasDetalhe, KindsDefaultsAndCalculatedFields) {
  Recepcao(5, "C", "L", "aberta");
  Layout(20);
  Campo("CODIGO_PRODUTO", 1, 2,
        "M");  // confirmed by the operator: CASO_NULO is the value
  Campo("DATA_PRODUCAO", 3, 8, "C", "YYYYMMDD");
  // One implied decimal: "00200" is 20.0. The value is read although the kind asks for
  // confirmation, unlike the product code above, which stays empty.
  Campo("PESO_LIQUIDO", 11, 5, "M", "1");
  Campo("PESO_BRUTO", 1, 1, "D", "", "21,5");  // the session's number format
  Campo("TARA_TOTAL", 1, 1, "C", "", "", 1);
  NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Detalhe::ValoresEtiquetaFornecedor v;
    ASSERT_TRUE(d.LeEtiquetaFornecedor("XX2024031500200YYYYY", v));
    EXPECT_TRUE(v.falta_produto);
    EXPECT_EQ(v.codigo_produto, "");
    EXPECT_EQ(v.data_producao, rtl::EncodeDate(2024, 3, 15));
    EXPECT_FALSE(v.falta_producao);
    EXPECT_TRUE(v.falta_validade);  // no row
    EXPECT_DOUBLE_EQ(v.peso_liquido, 20);
    EXPECT_TRUE(v.falta_liquido);  // kind "M" is shown for confirmation
    EXPECT_DOUBLE_EQ(v.peso_bruto, 21.5);
    EXPECT_FALSE(v.falta_bruto);
    // 21.5 - 20 = 1.5; the tare uses the net weight even though that field is still flagged for
    // the operator.
    EXPECT_DOUBLE_EQ(v.tara_total, 1.5);  // gross - net, not divided
    EXPECT_FALSE(v.falta_tara);
    // The flag and the value are independent: the quantity is reported as missing and still holds
    // 1 as a starting value for the dialog.
    EXPECT_TRUE(v.falta_quantidade);
    EXPECT_DOUBLE_EQ(v.quantidade, 1);  // 0 becomes 1
  });
}

// A supplier without a layout is no failure: the read succeeds with all seven flags set, which
// hands everything to the dialog. The stored label belongs to reception 4 while reception 5 is
// open, so the search for repeats covers other receptions too.
TEST_F(EtiquetasDetalhe, WithoutLayoutEverythingIsMissingAndALabelIsReadOnce) {
  Recepcao(5, "C", "L", "aberta");
  Recepcao(4, "C", "L", "aberta");
  Exec(
      "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, "
      "id_recepcao_produto, "
      "sequencial_produto, numero_caixa, etiqueta_fornecedor) VALUES (1, 4, "
      "1, '9001', 'JA-LIDA-0001')");
  // One handler is enough, because only the second label below raises a message.
  Mensagem();
  NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Detalhe::ValoresEtiquetaFornecedor v;
    ASSERT_TRUE(d.LeEtiquetaFornecedor("NOVA-0001", v));
    EXPECT_TRUE(v.falta_produto && v.falta_producao && v.falta_validade && v.falta_liquido && v.falta_bruto &&
                v.falta_quantidade && v.falta_tara);
    // The blanks are trimmed before the comparison too; otherwise the stored 'JA-LIDA-0001' would
    // not be recognised.
    EXPECT_FALSE(d.LeEtiquetaFornecedor(" JA-LIDA-0001 ", v));
  });
  EXPECT_EQ(mensagens, (std::vector<std::string>{"Etiqueta informada já foi lida na Recepção: 4! @28"}));
}

// The label is already stored in this same reception. The layout's repeat mark is what lets it
// through; code 34 then leads to material 701 and product 1020.
TEST_F(EtiquetasDetalhe, ARepeatableLayoutReadsTheSameLabelAgain) {
  Recepcao(5, "C", "L", "aberta");
  Layout(12, 1);
  Campo("CODIGO_PRODUTO", 1, 2, "C");
  Exec(
      "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, "
      "id_recepcao_produto, "
      "sequencial_produto, numero_caixa, etiqueta_fornecedor) VALUES (1, 5, "
      "1, '9001', '34XXXXXXXXXX')");
  NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Detalhe::ValoresEtiquetaFornecedor v;
    ASSERT_TRUE(d.LeEtiquetaFornecedor("34XXXXXXXXXX", v));
    EXPECT_EQ(v.codigo_produto, "1020");
  });
}

// Text that does not convert is raised as an exception rather than flagged as missing, so callers
// of LeEtiquetaFornecedor must expect EConvertError as well as false.
TEST_F(EtiquetasDetalhe, AProductCodeOrDateThatDoesNotConvertIsAnError) {
  Recepcao(5, "C", "L", "aberta");
  Layout(8);
  Campo("CODIGO_PRODUTO", 1, 2, "C");
  Campo("DATA_PRODUCAO", 3, 6, "C", "DDMMYY");
  NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Detalhe::ValoresEtiquetaFornecedor v;
    // "AB" fails as a product code, although the date after it is good.
    EXPECT_THROW(d.LeEtiquetaFornecedor("AB150324", v), rtl::EConvertError);
    // Code 12 is valid here, so the failure comes from the date: "993324" asks for day 99 of month
    // 33.
    EXPECT_THROW(d.LeEtiquetaFornecedor("12993324", v), rtl::EConvertError);
  });
}

// The dialog on its own: rows enabled by the missing flags, keys, the OK order.
TEST_F(EtiquetasDetalhe, TheSupplierLabelDialogChecksTheEnabledFieldsInOrder) {
  Recepcao(5, "C", "L", "aberta");
  // The expected messages follow the order of the checks. Validity has none, because its row is
  // disabled and OK passes over it; the invalid product comes last, once every other field is
  // filled.
  driver->ExpectMessage(ui::MsgDlgType::Warning, "É Necessário Informar o Produto!");
  driver->ExpectMessage(ui::MsgDlgType::Warning, "É Necessário Informar a Data de Produção!");
  driver->ExpectMessage(ui::MsgDlgType::Warning, "É Necessário Informar o Peso Liquido!");
  driver->ExpectMessage(ui::MsgDlgType::Warning, "É Necessário Informar o Peso Bruto!");
  driver->ExpectMessage(ui::MsgDlgType::Warning, "É Necessário Informar a Quantidade!");
  driver->ExpectMessage(ui::MsgDlgType::Warning, "É Necessário Informar a Tara Total!");
  driver->ExpectMessage(ui::MsgDlgType::Warning, "Produto Inválido!");
  // Runs while the modal dialog is open, so it has to be registered before
  // ConfirmaEtiquetaFornecedor is called below.
  driver->OnForm("F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor", [](Operator& op) {
    auto& d = dynamic_cast<TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor&>(op.Window());
    EXPECT_EQ(d.B_Ok->Left(), 1);
    EXPECT_EQ(d.B_Sair->Caption(), "&Cancelar-F10");
    EXPECT_EQ(d.edtProduto->Color(), ui::Color(0xFFFF80));
    EXPECT_EQ(d.edtDataValidade->Color(), ui::colors::BtnFace);
    EXPECT_FALSE(d.B_DataValidade->Enabled());
    // F4 of a disabled row does nothing; F5 goes to its field.
    op.Press(ui::VK_F4);
    op.Press(ui::VK_F5);
    EXPECT_EQ(d.ActiveControl(), d.edtPesoLiquido);
    // F9 acts as OK. With everything empty the first enabled field fails, which warns and puts the
    // focus there.
    op.Press(ui::VK_F9);
    EXPECT_EQ(d.ActiveControl(), d.edtProduto);
    // From here each round fills the field just refused and presses F9 again, so the check stops
    // one enabled field further on.
    d.edtProduto->Text = "1010";
    op.Press(ui::VK_F9);
    EXPECT_EQ(d.ActiveControl(), d.edtDataProducao);
    d.edtDataProducao->SetDate(rtl::EncodeDate(2024, 3, 15));
    op.Press(ui::VK_F9);
    d.edtPesoLiquido->SetValue(12.345);
    op.Press(ui::VK_F9);
    d.edtPesoBruto->SetValue(13);
    op.Press(ui::VK_F9);
    d.edtQuantidade->SetValue(2);
    op.Press(ui::VK_F9);
    EXPECT_EQ(d.ActiveControl(), d.edtTaraTotal);
    d.edtTaraTotal->SetValue(0.655);
    // The tare has been typed but OK has not been pressed since, so nothing is confirmed yet.
    EXPECT_FALSE(d.Confirmado);
    // A product that exists no more is refused even when typed right.
    d.edtProduto->Text = "9999";
    op.Press(ui::VK_F9);
    d.edtProduto->Text = "1010";
    op.Press(ui::VK_F9);
  });
  NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Detalhe::ValoresEtiquetaFornecedor v;
    // These flags decide which rows the dialog enables; `falta_validade` stays false, which gives
    // the disabled row checked above.
    v.falta_produto = v.falta_producao = v.falta_liquido = v.falta_bruto = v.falta_quantidade = v.falta_tara = true;
    ASSERT_TRUE(d.ConfirmaEtiquetaFornecedor(v));
    EXPECT_EQ(v.codigo_produto, "1010");
    // The operator typed only the code 1010; the sequential number is looked up from it after the
    // dialog.
    EXPECT_EQ(v.sequencial_produto, 1);
    EXPECT_EQ(v.data_producao, rtl::EncodeDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(v.peso_liquido, 12.345);
    EXPECT_DOUBLE_EQ(v.quantidade, 2);
    EXPECT_DOUBLE_EQ(v.tara_total, 0.655);
  });
}

TEST_F(EtiquetasDetalhe, TheDialogShowsTheProductAndCancelsWithF10) {
  Recepcao(5, "C", "L", "aberta");
  driver->OnForm("F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor", [](Operator& op) {
    auto& d = dynamic_cast<TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor&>(op.Window());
    // The description is filled in on opening, even though the product field is disabled and the
    // operator never leaves it.
    EXPECT_EQ(d.lblProduto->Caption(), "Picanha");
    EXPECT_FALSE(d.edtProduto->Enabled());
    EXPECT_TRUE(d.edtQuantidade->Enabled());
    EXPECT_DOUBLE_EQ(d.edtPesoLiquido->Value(), 12.345);
    op.Press(ui::VK_F10);
  });
  NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Detalhe::ValoresEtiquetaFornecedor v;
    v.codigo_produto = "1020";
    v.peso_liquido = 12.345;
    v.falta_quantidade = true;
    // Cancelling returns false, and the caller must then not use the label.
    EXPECT_FALSE(d.ConfirmaEtiquetaFornecedor(v));
    v.falta_quantidade = false;
    EXPECT_TRUE(d.ConfirmaEtiquetaFornecedor(v));  // nothing missing: no dialog
  });
}

// The box against the boxes the header's document announces.
TEST_F(EtiquetasDetalhe, TheBoxIsCheckedAgainstTheDocument) {
  // Each row is tied to its document by a different column: romaneio 700, order 900, or an invoice
  // number. Box 00000102 already points to a received item, which marks it as taken.
  Exec(R"(
    INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, sequencial_romaneio,
      numero_nota_saida, numero_documento, sequencial_pedido, sequencial_produto, numero_caixa, peso, quantidade,
      id_item_recepcao_produto) VALUES
      (1, 700, NULL, NULL, NULL, 1, '00000101', 12.5, 3, NULL),
      (2, 700, NULL, NULL, NULL, 1, '00000102', 12.5, 3, 77),
      (3, NULL, NULL, NULL, 900, 2, '00000103', 8, 1, NULL),
      (4, NULL, 1505, NULL, NULL, 2, '00000104', 9, 2, NULL),
      (5, NULL, 1, '0001505', NULL, 1, '00000105', 10, 1, NULL);)");
  // An empty `mensagem` means the box must be accepted without any message.
  struct Caso {
    const char* documento;
    const char* caixa;
    bool aceita;
    const char* mensagem;
  };
  const char* kNaoEncontrada = "Atenção!\rEtiqueta não encontrada! @28";
  // The same box passes or fails by document type: 00000103 hangs on order 900, so it is found
  // under "P" and not under "R". 00000105 has 1 as its `numero_nota_saida` and matches through
  // '0001505' instead. Type "O" is refused whatever the box.
  for (const Caso& c : {
           Caso{"R", "00000101", true, ""},
           Caso{"R", "00000102", false, "Atenção!\rEsta etiqueta ja foi recepcionada! @28"},
           Caso{"R", "00000103", false, kNaoEncontrada},
           Caso{"P", "00000103", true, ""},
           Caso{"P", "00000101", false, kNaoEncontrada},
           Caso{"N", "00000104", true, ""},
           Caso{"N", "00000105", true, ""},  // the document's own number, zeros in front
           Caso{"N", "00000101", false, kNaoEncontrada},
           Caso{"O", "00000101", false,
                "Atenção!\rO tipo de documento \"O\" da recepção não permite "
                "conferir a etiqueta com o documento! @28"},
       }) {
    SCOPED_TRACE(std::string(c.documento) + " " + c.caixa);
    // Reception 5 is created again for each case, so the previous one has to go first.
    Exec("DELETE FROM morvo_ven.recepcao_produto");
    // The header carries both the romaneio and the order number in every case; only
    // `tipo_documento` decides which of them is compared.
    Recepcao(5, "E", "L", "aberta",
             std::string(", tipo_documento = '") + c.documento +
                 "', numero_romaneio = 700, sequencial_pedido_exportacao = 900");
    mensagens.clear();
    // Registered only when a message is due, so no handler is left over for the next case.
    if (*c.mensagem) Mensagem();
    NaRecepcao(0, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      EXPECT_EQ(d.ValidaCaixaDocumento(0, c.caixa), c.aceita);
    });
    EXPECT_EQ(mensagens, *c.mensagem ? std::vector<std::string>{c.mensagem} : std::vector<std::string>{});
  }
}

// The first argument chooses the behaviour: 1 and 3 accept any box without looking at the
// document, while 2 looks the box up and fills the product, weight and pieces from it.
TEST_F(EtiquetasDetalhe, ScaleSkipsTheDocumentAndManualFillsTheBox) {
  Exec(
      "INSERT INTO morvo_ven.consistencia_item_recepcao "
      "(id_consistencia_item_recepcao, sequencial_romaneio, "
      "sequencial_produto, numero_caixa, peso, quantidade) VALUES (1, 700, 2, "
      "'00000101', 12.5, 3)");
  Recepcao(5, "E", "L", "aberta", ", tipo_documento = 'R', numero_romaneio = 700");
  Mensagem();
  NaRecepcao(0, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    EXPECT_TRUE(d.ValidaCaixaDocumento(1, "nada"));
    EXPECT_TRUE(d.ValidaCaixaDocumento(3, "nada"));
    // The typed field decides, not the argument: with `edtNumeroCaixa` empty the check passes,
    // whatever text is handed in.
    EXPECT_TRUE(d.ValidaCaixaDocumento(2, "nada"));  // no box number typed
    d.edtNumeroCaixa->Text = "00000101";
    ASSERT_TRUE(d.ValidaCaixaDocumento(2, "00000101"));
    // The document row names product 2, shown here by its code 1020.
    EXPECT_DOUBLE_EQ(d.edProduto->Value(), 1020);
    EXPECT_DOUBLE_EQ(d.edPeso->Value(), 12.5);
    EXPECT_DOUBLE_EQ(d.edPecas->Value(), 3);
    // Values taken from the document are locked against editing.
    EXPECT_FALSE(d.edProduto->Enabled());
    EXPECT_FALSE(d.B_Produto->Enabled());
    d.edtNumeroCaixa->Text = "00000999";
    EXPECT_FALSE(d.ValidaCaixaDocumento(2, "00000999"));
    // A refused box undoes the lock left by the accepted one and clears the number, so the
    // operator can start again.
    EXPECT_TRUE(d.edProduto->Enabled());
    EXPECT_TRUE(d.edPeso->Enabled());
    EXPECT_EQ(d.edtNumeroCaixa->Text(), "");
  });
  EXPECT_EQ(mensagens, (std::vector<std::string>{"Atenção!\rEtiqueta não encontrada! @28"}));
}

// Three outcomes: false when the invoice settles nothing, true when its items agree with the
// reception's warehouse 1, and an error with abort when the weighed material is listed under
// another warehouse.
TEST_F(EtiquetasDetalhe, TheEntryInvoiceDecidesTheWarehouse) {
  Exec(R"(
    INSERT INTO morvo_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa) VALUES (2, 'Depósito', 1);
    INSERT INTO morvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie,
      codigo_fornecedor, data_emissao) VALUES (1, 1, 1505, '1', 50, DATE '2024-03-15');)");
  Recepcao(5, "C", "L", "aberta");
  struct Caso {
    const char* itens;
    double produto;
    bool resposta;
  };
  // Warehouse 2 on the item is no error by itself: with 1010 in the product field no item matches,
  // because the item lists material 700, and the answer is just false.
  for (const Caso& c :
       {Caso{"", 0, false}, Caso{"(1, 1, 700, 1, 5)", 0, true}, Caso{"(1, 1, 700, 2, 5)", 1010, false}}) {
    SCOPED_TRACE(c.itens);
    Exec("DELETE FROM morvo_mat.item_entrada");
    if (*c.itens) Exec(std::string("INSERT INTO morvo_mat.item_entrada VALUES ") + c.itens);
    NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      d.edProduto->SetValue(c.produto);
      EXPECT_EQ(d.VerificaAlmoxarifadoNota(), c.resposta);
    });
  }
  // The invoice's item names the weighed material with another warehouse.
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "O Almoxarifado: 1 -  está Divergente do Almoxarifado "
                        "2 - Depósito Informado nos Itens da "
                        "Nota: 1505 Série: 1 Emitida Dia: 15/03/2024 Por "
                        "Favor, Verifique o Almoxarifado!");
  // Relies on the last case of the loop, whose item with material 700 in warehouse 2 is still in
  // the table. Entering 700 now makes it match.
  NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto& lista, Detalhe& d) {
    d.edProduto->SetValue(700);
    EXPECT_THROW(d.VerificaAlmoxarifadoNota(), rtl::EAbort);
    // The abort also empties the reception's warehouse, so it has to be chosen again.
    EXPECT_TRUE(lista.MainTable.FieldByName("Código Almoxarifado").IsNull());
  });
}

// Text that is not a plain number gives 0 instead of an exception, and so does empty text.
TEST_F(EtiquetasDetalhe, TheNumberOfALabelText) {
  Recepcao(5, "C", "L", "aberta");
  NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto& lista, Detalhe& d) {
    EXPECT_DOUBLE_EQ(d.PesoEtiqueta("0001505"), 1505);
    EXPECT_DOUBLE_EQ(d.PesoEtiqueta("NF-1505"), 0);
    EXPECT_DOUBLE_EQ(d.PesoEtiqueta(""), 0);
    // With this country code, letters in front of the number are skipped: "NF-0001505" gives 1505,
    // where "NF-1505" gave 0 before. A text without a prefix reads the same either way.
    lista.codigoPaisEmpresa = 5860;
    EXPECT_DOUBLE_EQ(d.PesoEtiqueta("NF-0001505"), 1505);
    EXPECT_DOUBLE_EQ(d.PesoEtiqueta("1505"), 1505);
    lista.codigoPaisEmpresa = 1058;
  });
}

// The box lookup over the plant's box rows and the document's expected boxes.
TEST_F(EtiquetasDetalhe, TheBoxLookupCountsReceptionsShippingAndInvoicing) {
  // One box per situation: 10000201 is untouched, 10000204 is shipped and tied to an order,
  // 10000205 is cancelled but also expected by a document, and 10000202, 10000203 and 10000206 are
  // received below by three different receptions.
  Exec(R"(
    INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
      quantidade, expedido, cancelado) VALUES
      (101, 1, '10000201', 1, 10, 2, 0, 0), (102, 1, '10000202', 1, 11, 1, 0, 0), (103, 1, '10000203', 1, 12, 1, 0, 0),
      (104, 1, '10000204', 2, 13, 1, 1, 0), (105, 1, '10000205', 2, 14, 1, 0, 1), (106, 1, '10000206', 1, 15, 1, 0, 0);
    INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao) VALUES (1, 1, 1, 'F');
    INSERT INTO morvo_ven.item_pedido VALUES (1, 1);
    INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote_entrada,
      numero_caixa) VALUES (1, 1, 104, '10000204');
    INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, codigo_empresa_destino,
      sequencial_produto, numero_caixa, peso, quantidade) VALUES (1, 1, 2, '10000205', 20, 4);)");
  Recepcao(4, "E", "L", "aberta");
  // Type "X" makes box 10000206 count under RECEBIDO_EXPORTACAO instead of RECEBIDO.
  Recepcao(3, "X", "L", "aberta");
  Recepcao(2, "E", "L", "aberta", ", codigo_empresa = 2");
  Exec(
      R"(INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto,
      sequencial_produto, numero_caixa, peso) VALUES (1, 4, 1, '10000202', 11), (2, 2, 1, '10000203', 12),
      (3, 3, 1, '10000206', 15))");
  // The database writes each received item's own box row: a box received
  // once has two rows, each joined with its reception.
  struct Caso {
    const char* tipo;
    const char* caixa;
    // Of the first row: TIPO PESO RECEBIDO RECEBIDO_EXPORTACAO DEVOLVIDO
    // EXPEDIDO TEM_ITEM_LOTE FATURADO TEM_RECEPCAO CANCELADO CODIGO_PRODUTO.
    const char* linha;
  };
  // The reception's type picks the source: for 10000205 type "C" finds the plant's cancelled row
  // of 14, while type "E" finds the document's expected row of 20. The 2 for 10000202 comes from
  // its two rows, not from two receptions.
  for (const Caso& c : {
           Caso{"C", "10000201", "LOTE_ENTRADA 10 0 0 0 0 0 0 1 0 1010"},
           Caso{"C", "10000202", "LOTE_ENTRADA 11 2 0 0 0 0 0 2 0 1010"},
           Caso{"C", "10000203", ""},  // received only by another company
           Caso{"C", "10000204", "LOTE_ENTRADA 13 0 0 0 1 1 1 1 0 1020"},
           Caso{"C", "10000205", "LOTE_ENTRADA 14 0 0 0 0 0 0 1 1 1020"},
           Caso{"E", "10000205", "CONSISTENCIA 20 0 0 0 0 0 0 1 0 1020"},
           Caso{"C", "10000206", "LOTE_ENTRADA 15 0 2 0 0 0 0 2 0 1010"},
           Caso{"C", "00000999", ""},
       }) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.caixa);
    // Only reception 5 is replaced; 2, 3 and 4 must stay, since the received items belong to them.
    Exec("DELETE FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto = 5");
    Recepcao(5, c.tipo, "L", "aberta");
    NaRecepcao(c.tipo[0] == 'E' ? 0 : 3, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      d.AbreLocalizaCaixa(c.caixa);
      std::string linha;
      // An empty result leaves `linha` empty, which is how the cases for unknown boxes are
      // written.
      if (!d.Q_LocalizaCaixa.IsEmpty())
        for (const char* f : {"TIPO", "PESO", "RECEBIDO", "RECEBIDO_EXPORTACAO", "DEVOLVIDO", "EXPEDIDO",
                              "TEM_ITEM_LOTE", "FATURADO", "TEM_RECEPCAO", "CANCELADO", "CODIGO_PRODUTO"})
          linha += (linha.empty() ? "" : " ") + d.Q_LocalizaCaixa.FieldByName(f).AsString();
      EXPECT_EQ(linha, c.linha);
    });
  }
}

// The EAN cut from a label reaches LIKE only as digits.
TEST_F(EtiquetasDetalhe, AProductIsFoundByItsEanDigitsOnly) {
  Exec(
      "INSERT INTO morvo_ven.produto_ean VALUES (1, '789100000123'), (2, "
      "'7891000009999')");
  Recepcao(5, "C", "L", "aberta");
  struct Caso {
    const char* ean;
    double produto;
    const char* encontrado;
  };
  // Product 0 searches all products, while 1010 limits the search to that one, whose EAN differs.
  // "%" and "_" are LIKE wildcards: let through, "_891000009999" would match product 1020. Empty
  // text finds nothing either, though as a prefix it would fit every EAN.
  for (const Caso& c : {Caso{"0789100000123", 0, "1010"},  // registered without its leading zero
                        Caso{"7891000009999", 0, "1020"}, Caso{"7891000009999", 1010, ""},
                        Caso{"78910000", 0, "1020"},  // the start of an EAN
                        Caso{"%", 0, ""}, Caso{"_891000009999", 0, ""}, Caso{"", 0, ""}}) {
    SCOPED_TRACE(c.ean);
    NaRecepcao(3, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      const bool achou = d.LocalizaProdutoEan(c.ean, c.produto);
      // The query's row is read only after a hit; a miss is compared as empty text.
      EXPECT_EQ(achou ? d.Q_LocalizaProduto.FieldByName("CODIGO_PRODUTO").AsString() : "", c.encontrado);
    });
  }
}

}  // namespace
