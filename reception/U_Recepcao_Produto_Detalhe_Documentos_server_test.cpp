// The detail window's documents and special receptions on the real server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/rtl/exceptions.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

// Each test prepares its rows, registers the messages and search forms it expects on the driver,
// and only then opens the detail window with a script that works on it. Registration has to come
// first, because some messages appear without the script doing anything to cause them.
class DocumentosDetalhe : public reception::testing::RecepcaoTest {
 protected:
  // The base set-up runs before AbrePesquisa, and both run before the test body, so rows a test
  // inserts arrive after them.
  void SetUp() override {
    RecepcaoTest::SetUp();
    AbrePesquisa();
  }
  // Opens the window on the header already inserted, through the false passed to NoDetalhe. The
  // filter has to go with the reception type given to Recepcao: the tests pair 0 with "E", 2 with
  // "X" and 5 with "A".
  void Abre(int filtro, const NoDetalheScript& no_detalhe) { NoDetalhe(filtro, false, no_detalhe); }
};

// The reception is open like the others; the id_ordem_transferencia of 77 alone makes it
// view-only. Editing, saving and reversing are all shut off, while B_Sair has to stay enabled so
// that the user can still leave.
TEST_F(DocumentosDetalhe, AReceptionOfATransferOrderIsOnlyViewed) {
  Recepcao(5, "E", "L", "aberta", ", id_ordem_transferencia = 77");
  driver->ExpectMessage(ui::MsgDlgType::Information,
                        "Recepção Gerada Automaticamente através do processo de Ordem de Transferência. Somente é "
                        "permitido visualizar os dados");
  Abre(0, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_TRUE(d.DBEdit1->ReadOnly());
    EXPECT_TRUE(d.DBEdit3->ReadOnly());
    EXPECT_FALSE(d.B_Grava->Enabled());
    EXPECT_FALSE(d.btnEstornar->Enabled());
    EXPECT_FALSE(d.rgFormaEntrada->Enabled());
    EXPECT_TRUE(d.B_Sair->Enabled());
  });
}

// One stored item carrying document 1999 ties the whole reception to that number. The first call
// finds a different number in the header, empties the reader and aborts; once the header says 1999
// the same call passes.
TEST_F(DocumentosDetalhe, ItemsFixTheTransferDocumentNumberForTheReader) {
  Recepcao(5, "E", "L", "aberta");
  Exec(
      "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
      "sequencial_produto, quantidade, peso, numero_nota_entrada) VALUES (1, 5, 1, 1, 10, 1999)");
  // Only one message is registered for three calls of the check, since the second and third are
  // expected to pass without a word.
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Atenção! Itens foram recepcionados com o número de documento 1999 ! Somente será permitido "
                        "recepcionar com este número de documento!");
  Abre(0, [&](Operator&, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
    d.edtCodBar->Text = "0001234";
    EXPECT_THROW(d.ValidaNumeroNotaTransferencia(), rtl::EAbort);
    EXPECT_EQ(d.edtCodBar->Text(), "");
    // The number goes straight into the header field, so the explicit call below is what runs the
    // check, not an editor being left.
    l.MainTable.FieldByName("Número Nota Entrada").SetText("1999");
    d.ValidaNumeroNotaTransferencia();
    // Another entry form is not held to it.
    l.MainTable.FieldByName("Número Nota Entrada").SetText("1505");
    l.MainTable.FieldByName("Forma Entrada").SetText("B");
    d.ValidaNumeroNotaTransferencia();
  });
}

// Two conditions guard a fully traced box, and they are tested in the order the window checks
// them: the commercial parameter first, then the permit in the header.
TEST_F(DocumentosDetalhe, ATrackedBoxNeedsTheParameterAndThePermit) {
  Recepcao(5, "E", "L", "aberta");
  // Box 900001 has all its tracing data, 900002 lacks just the slaughter date, and 900003 has no
  // row at all. Only the first may trigger the refusal.
  Exec(R"(
    INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_caixa, sequencia_abate,
      data_abate, id_especie, sexo, id_idade, dia, banda)
      VALUES (1, '900001', 12, DATE '2024-02-01', 1, 'M', 2, 3, 1), (2, '900002', 12, NULL, 1, 'M', 2, 3, 1);
    INSERT INTO morvo_pec.destino_abate (id_destino_abate, descricao, ativo) VALUES (1, 'SIF 100', 1);)");
  driver->ExpectMessage(ui::MsgDlgType::Information,
                        "Operação não permitida! Para realizar a recepção de produtos rastreados é necessário "
                        "selecionar o parâmetro comercial \"Utiliza Transferência de Produtos Rastreados\"");
  Abre(0, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    // The permit is missing here too, yet the message expected is the one about the parameter,
    // which shows that the parameter is checked first.
    EXPECT_THROW(d.VerificaCaixaRastreada("900001"), rtl::EAbort);
    d.VerificaCaixaRastreada("900002");  // not fully traced: an ordinary box
    d.VerificaCaixaRastreada("900003");
  });
  // The parameter is changed between two openings, so the second window works with the new value
  // from the start.
  Exec("UPDATE morvo_ven.parametros SET utiliza_transf_prod_rastreado = 1");
  driver->ExpectMessage(ui::MsgDlgType::Information,
                        "Operação não permitida! Para realizar Recepção de Produtos Rastreados é necessário informar a "
                        "Habilitação.");
  Abre(0, [&](Operator&, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
    d.edtCodBar->Text = "900001";
    EXPECT_THROW(d.VerificaCaixaRastreada("900001"), rtl::EAbort);
    EXPECT_EQ(d.edtCodBar->Text(), "");
    // Destination 1 is the row inserted above. With it in the header both conditions hold, and the
    // same box that was refused a moment ago passes.
    l.MainTable.FieldByName("ID_DESTINO_ABATE").SetAsInteger(1);
    d.VerificaCaixaRastreada("900001");
  });
}

// A triangular transfer: the button receives the boxes shipped on the local
// export order and undoes that; a header the list refuses never reaches the
// database routine.
TEST_F(DocumentosDetalhe, TheExportReceptionButtonReceivesUndoesAndNeedsASavedHeader) {
  // Order 10 has one item, 100, to which boxes 123456 and 123457 are assigned through lots 901 and
  // 902. These two boxes are the count of 2 that the button has to produce further down.
  Exec(R"(
    INSERT INTO morvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, ativo)
      VALUES (3, 30, 'Desossa', 1);
    INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (700, 1);
    INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                                  sequencial_romaneio) VALUES (10, 'EXP10', 1, 1001, 700);
    INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido) VALUES (100, 10);
    INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
                                        quantidade) VALUES (901, 1, '123456', 1, 10.5, 1), (902, 1, '123457', 2, 11, 1);
    INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote_entrada,
                                            numero_caixa) VALUES (1, 100, 901, 123456), (2, 100, 902, 123457);)");
  // Order 999 is not among the rows above, so the header points at a local export order that
  // cannot be found.
  Recepcao(5, "X", "L", "aberta",
           ", id_destino_recepcao_produto = 3, sequencial_pedido_export_local = 999, tipo_documento = 'P'");
  // Counts every item in the table, whatever its reception, and returns the count as text, which
  // is why it is compared with "0" and "2".
  auto itens = [&] { return Scalar("SELECT count(*) FROM morvo_ven.item_recepcao_produto"); };

  // The local export order does not exist: the list refuses the header.
  driver->ExpectMessage(ui::MsgDlgType::Warning, "Pedido Exportação Local informado não encontrado!");
  // The click has to save the header before it receives anything. The refused save leaves no items
  // behind and the list still in Edit, so the user can correct the order number.
  Abre(2, [&](Operator& op, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_EQ(d.btnRecepcionaExp->Caption(), "Recepcionar Produtos");
    EXPECT_EQ(d.btnRecepcionaExp->Hint(),
              "Realiza a Recepção Física das etiquetas transferidas e a Expedição contra o pedido informado.");
    EXPECT_EQ(l.MainTable.State(), data::DataSetState::Edit);
    op.Click("btnRecepcionaExp");
    EXPECT_EQ(itens(), "0");
    EXPECT_EQ(l.MainTable.State(), data::DataSetState::Edit);
  });
  // Read after the window has closed: the refusal did not change the stored order number either.
  EXPECT_EQ(Scalar("SELECT sequencial_pedido_export_local FROM morvo_ven.recepcao_produto"), "999");

  Exec("UPDATE morvo_ven.recepcao_produto SET sequencial_pedido_export_local = 10");
  Abre(2, [&](Operator& op, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    // The plate is typed and never saved by hand. Finding it in the table after the click proves
    // that the button posts the pending header before receiving the boxes.
    op.Type("DBEdit10", "ABC1D23");
    op.Click("btnRecepcionaExp");
    EXPECT_EQ(itens(), "2");
    EXPECT_EQ(Scalar("SELECT placa_veiculo FROM morvo_ven.recepcao_produto"), "ABC1D23");
    EXPECT_EQ(d.btnRecepcionaExp->Caption(), "Desfazer Recepção");
    EXPECT_EQ(d.btnRecepcionaExp->Hint(),
              "Desfaz a Expedição contra o pedido informado e a Recepção Física das etiquetas transferidas.");
    // The window's own item query must show both boxes straight away, without being reopened.
    EXPECT_EQ(d.Q_Item_Recepcao_Produto.RecordCount(), 2);
    // The second click on the same button takes the other path, because items now exist: both
    // boxes go and the caption returns to its first text.
    op.Click("btnRecepcionaExp");
    EXPECT_EQ(itens(), "0");
    EXPECT_EQ(d.btnRecepcionaExp->Caption(), "Recepcionar Produtos");
  });

  // Boxes still to receive while the reception has items: the button waits.
  Exec(
      "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
      "sequencial_produto, quantidade, peso, numero_caixa) VALUES (1, 5, 1, 1, 10, '999999')");
  // Box 999999 is not on the order, so the reception has an item while 123456 and 123457 are still
  // waiting. The item decides the caption, and the waiting boxes keep the button disabled.
  Abre(2, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_EQ(d.btnRecepcionaExp->Caption(), "Desfazer Recepção");
    EXPECT_FALSE(d.btnRecepcionaExp->Enabled());
  });
}

// The F3 search and the typed number are tested separately: the search filters out what may not be
// chosen, while a typed ticket is checked when the field loses focus.
TEST_F(DocumentosDetalhe, ATruckScaleTicketIsLookedUpWithinThreeDays) {
  // Ticket 1 sits exactly on the limit, three days back, and ticket 2 is one day past it. Ticket 5
  // has a null cancelado, which must count as not cancelled.
  Exec(R"(
    UPDATE morvo_ven.parametros SET solicita_placa_recepcao = 1;
    INSERT INTO morvo_pec.pesagem (id_pesagem, codigo_empresa, placa, data_criacao, cancelado) VALUES
      (1, 1, 'AAA1111', current_date - 3, 0), (2, 1, 'BBB2222', current_date - 4, 0),
      (3, 1, 'CCC3333', current_date, 1), (4, 2, 'DDD4444', current_date, 0),
      (5, 1, 'EEE5555', current_date, NULL);)");
  Recepcao(5, "E", "L", "aberta");
  // Starts at -1 so that a search form that never opened cannot be mistaken for one that found
  // nothing.
  int linhas = -1;
  // The row count is taken while the search form is open, and Escape then closes it without
  // choosing a ticket.
  driver->OnForm("F_PesquisaGlobal5", [&](Operator& op) {
    linhas = F_PesquisaGlobal5->Query.RecordCount();
    op.Press(ui::VK_ESCAPE);
  });
  // The two errors are listed in the order the script causes them: ticket 2 is not found because
  // of its age, then ticket 3 is found but cancelled.
  driver->ExpectMessage(ui::MsgDlgType::Error, "ATENÇÃO! Pesagem Balanção não localizada. Por favor verifique.");
  driver->ExpectMessage(ui::MsgDlgType::Error, "ATENÇÃO! Pesagem Balanção informada foi Cancelada.");
  Abre(0, [&](Operator& op, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
    op.Focus("edtPesagem");
    op.Press(ui::VK_F3);
    op.Type("edtPesagem", "1");
    op.Focus("DBMemo1");
    EXPECT_EQ(l.MainTable.FieldByName("PLACA_VEICULO").AsString(), "AAA1111");
    // An old ticket loses the plate filled in by ticket 1, but its number stays in the header.
    op.Type("edtPesagem", "2");  // four days old
    op.Focus("DBMemo1");
    EXPECT_TRUE(l.MainTable.FieldByName("PLACA_VEICULO").IsNull());
    EXPECT_EQ(l.MainTable.FieldByName("ID_PESAGEM").AsInteger(), 2);
    // A cancelled ticket is treated more strictly than an old one: the number is cleared as well
    // and the focus goes back to the field.
    op.Type("edtPesagem", "3");
    op.Focus("DBMemo1");
    EXPECT_EQ(d.ActiveControl(), d.edtPesagem);
    EXPECT_TRUE(l.MainTable.FieldByName("ID_PESAGEM").IsNull());
  });
  EXPECT_EQ(linhas, 2);  // 1 and 5: not the old one, the cancelled one or another company's
}

// Option 4 of the entry form depends on the warehouse linked to the entity, so the test moves
// through an entity with none, one that allows the option and one that does not.
TEST_F(DocumentosDetalhe, AStorageReturnNeedsTheEntitysWarehouse) {
  Recepcao(5, "A", "L", "aberta");
  // Entity 1001 gets no warehouse, 1002 gets one of type 'A' and 1004 one of type 'W'. Only the
  // 'A' makes option 4 available.
  Exec("INSERT INTO morvo_ven.armazem_exportacao VALUES (1, 1002, 'A', NULL), (2, 1004, 'W', NULL)");
  const char* sem_armazem = "ATENÇÃO! É necessário vincular a Entidade a um Armazém. Por favor verifique.";
  // Shown by the type layout and again by the show, each without abort.
  driver->ExpectMessage(ui::MsgDlgType::Error, sem_armazem);
  driver->ExpectMessage(ui::MsgDlgType::Error, sem_armazem);
  // The third message belongs to the script, when the focus leaves entity 1001.
  driver->ExpectMessage(ui::MsgDlgType::Error, sem_armazem);
  Abre(5, [&](Operator& op, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_EQ(d.rgFormaEntrada->ItemIndex(), 0);
    EXPECT_FALSE(d.rgFormaEntrada->ButtonEnabled(4));
    EXPECT_FALSE(d.pnlImportacaoProdutosArmazenagem->Visible());
    // Leaving the entity stops there.
    op.Type("DBEdit1", "1001");
    op.Focus("DBMemo1");
    EXPECT_EQ(d.ActiveControl(), d.DBEdit1);
    op.Type("DBEdit1", "1002");
    op.Focus("DBMemo1");
    EXPECT_TRUE(d.rgFormaEntrada->ButtonEnabled(4));
    op.Select("rgFormaEntrada", 4);
    EXPECT_TRUE(d.pnlImportacaoProdutosArmazenagem->Visible());
    // The entity is changed while option 4 is selected, so the lookup must both disable the option
    // and move the selection off it to 0.
    l.MainTable.FieldByName("Código Entidade").SetText("1004");
    d.localizaArmazenagem(true);  // not by file: back on the reader
    EXPECT_EQ(d.rgFormaEntrada->ItemIndex(), 0);
    EXPECT_FALSE(d.rgFormaEntrada->ButtonEnabled(4));
  });
}

}  // namespace

namespace {

// A storage return shipped against a sales order: only the company's orders
// open for shipping are offered and accepted.
TEST_F(DocumentosDetalhe, TheSalesOrderOfAStorageReturnMustBeOpenForShipping) {
  // Order 1 meets every condition and each of the others breaks one: 2 has no situation, 3 is on a
  // load list with local_expedicao 'L', 4 is already shipped and 5 belongs to company 2.
  Exec(R"(
    INSERT INTO morvo_ven.armazem_exportacao VALUES (1, 1001, 'W', NULL);
    INSERT INTO morvo_fin.cliente (codigo_cliente, id_entidade, razao_social) VALUES (1001, 1001, 'Boa Compra Ltda');
    INSERT INTO morvo_fin.representante (codigo_representante, nome) VALUES (9, 'Agente Nove');
    INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, local_expedicao) VALUES
      (700, 1, 'A'), (701, 1, 'L');
    INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                                  codigo_representante, sequencial_romaneio, situacao, expedido, data_emissao) VALUES
      (1, '6001', 1, 1001, 9, 700, 'A', 0, DATE '2024-02-01'), (2, '6002', 1, 1001, 9, 700, NULL, 0, NULL),
      (3, '6003', 1, 1001, 9, 701, 'A', 0, NULL), (4, '6004', 1, 1001, 9, 700, 'A', 1, NULL),
      (5, '6005', 2, 1001, 9, 700, 'A', 0, NULL);)");
  Recepcao(5, "A", "L", "aberta");
  int linhas = -1;
  std::string agente;
  // The agent's name is read before B_OK accepts the current row, because the query is reached
  // through the open form.
  driver->OnForm("F_PesquisaGlobal5", [&](Operator& op) {
    linhas = F_PesquisaGlobal5->Query.RecordCount();
    agente = F_PesquisaGlobal5->Query.FieldByName("Razão Social Agente").AsString();
    op.Click("B_OK");
  });
  driver->ExpectMessage(ui::MsgDlgType::Warning, "Pedido Venda não encontrado!");
  NoDetalhe(5, false, [&](Operator& op, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_TRUE(d.pnlPedidoLocalVenda->Visible());
    // The check box governs the order field: the search button is disabled until it is ticked, and
    // unticking it later also empties the order.
    EXPECT_FALSE(d.btnPedidoVenda->Enabled());
    op.Check("ckbPedidoVenda", true);
    EXPECT_TRUE(d.btnPedidoVenda->Enabled());
    op.Focus("edtPedidoVenda");
    op.Press(ui::VK_F3);
    EXPECT_EQ(l.MainTable.FieldByName("SEQUENCIAL_PEDIDO_VENDA").AsInteger(), 1);
    EXPECT_EQ(l.MainTable.FieldByName("DESCRICAO_PEDIDO_VENDA").AsString(), "Boa Compra Ltda");
    op.Type("edtPedidoVenda", "2");  // no situation: read as "E", not open
    op.Focus("DBMemo1");
    // The warning does not take the number back: 2 remains in the header after the field is left.
    EXPECT_EQ(l.MainTable.FieldByName("SEQUENCIAL_PEDIDO_VENDA").AsInteger(), 2);
    // Unchecked, the order goes.
    op.Check("ckbPedidoVenda", false);
    EXPECT_TRUE(l.MainTable.FieldByName("SEQUENCIAL_PEDIDO_VENDA").IsNull());
    EXPECT_TRUE(d.edtPedidoVenda->ReadOnly());
  });
  EXPECT_EQ(linhas, 1);
  EXPECT_EQ(agente, "Agente Nove");
}

}  // namespace

namespace {

// The export documents of a triangular transfer: the sales contract and the
// local export order, looked up and checked as they are left.
TEST_F(DocumentosDetalhe, ExportContractAndLocalOrderAreLookedUpAndChecked) {
  // Contract 30 reaches the code 'CN' through destination 1. Of the orders only 10 qualifies, as
  // 11 belongs to company 2 and 12 has no load list.
  Exec(R"(
    INSERT INTO morvo_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (1, 'CN', 'China');
    INSERT INTO morvo_ven.ordem_venda (id_ordem_venda, numero_referencia_frigorifico, descricao, id_destino_abate)
      VALUES (30, 'F-30', 'Contrato 30', 1);
    INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (700, 1);
    INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, sequencial_romaneio) VALUES
      (10, 'EXP10', 1, 700), (11, 'EXP11', 2, 700), (12, 'EXP12', 1, NULL);)");
  Recepcao(5, "X", "L", "aberta", ", tipo_documento = 'O'");
  std::vector<int> linhas;
  std::string destino;
  // Reads the destination column, which the contract search has. The handler is replaced before
  // the order search, whose own handler leaves that column alone.
  driver->OnForm("F_PesquisaGlobal5", [&](Operator& op) {
    linhas.push_back(F_PesquisaGlobal5->Query.RecordCount());
    destino = F_PesquisaGlobal5->Query.FieldByName("Sigla Destino").AsString();
    op.Click("B_OK");
  });
  driver->ExpectMessage(ui::MsgDlgType::Warning, "Ordem Venda de Exportação não encontrada!");
  NoDetalhe(2, false, [&](Operator& op, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_TRUE(d.pnlOvExportacao->Visible());
    op.Focus("dbOvExportacao");
    op.Press(ui::VK_F3);
    EXPECT_EQ(l.MainTable.FieldByName("ID_ORDEM_VENDA").AsInteger(), 30);
    op.Type("dbOvExportacao", "31");
    op.Focus("DBMemo1");
    EXPECT_EQ(l.MainTable.FieldByName("ID_ORDEM_VENDA").AsInteger(), 31);  // the value stays
    // Once the header exists, its export order is not changed here.
    EXPECT_FALSE(d.dbPedLocal->Enabled());
  });
  driver->OnForm("F_PesquisaGlobal5", [&](Operator& op) {
    linhas.push_back(F_PesquisaGlobal5->Query.RecordCount());
    op.Click("B_OK");
  });
  driver->ExpectMessage(ui::MsgDlgType::Warning, "Pedido Exportação Local não encontrado!");
  // The saved header above keeps dbPedLocal disabled, so the order part needs a second opening,
  // this time with true.
  NoDetalhe(2, true, [&](Operator& op, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_TRUE(d.pnlPedLocalExportacao->Visible());
    op.Focus("dbPedLocal");
    op.Press(ui::VK_F3);
    EXPECT_EQ(l.MainTable.FieldByName("SEQUENCIAL_PEDIDO_EXPORT_LOCAL").AsInteger(), 10);
    EXPECT_EQ(l.MainTable.FieldByName("Número Pedido").AsString(), "EXP10");
    // No order 99 exists, so leaving the field brings the warning registered above.
    op.Type("dbPedLocal", "99");
    op.Focus("DBMemo1");
  });
  // Only the company's orders on a load list.
  EXPECT_EQ(linhas, (std::vector<int>{1, 1}));
  // Still holds the value from the contract search, since the second handler does not write to it.
  EXPECT_EQ(destino, "CN");
}

}  // namespace
