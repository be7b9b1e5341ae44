// The header validation on the real server: one row per rule, each with the
// fixture rows it needs, the change to the header, and the message it gives
// or a clean post.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::MsgDlgType;
using ui::Operator;

// Runs the header validation row by row against a database and compares each outcome with the
// expected one. The test builds a table of these rows and passes each to Roda, which seeds
// reception 5, applies the row's SQL, opens the list, changes and posts the header, and checks for
// a refusal or a clean post. The rows share one database, so cleanup is split: Roda deletes
// receptions and their items, and the loop resets the switches and empties the other tables.
// Fields are filled by position, so their order here matters to every row.
struct CasoValidacao {
  const char* nome;
  std::string fixture;                             // SQL before the list opens
  std::function<void(TF_Recepcao_Produto&)> muda;  // the change to the header
  MsgDlgType tipo = MsgDlgType::Custom;            // Custom: a clean post
  // The message the row must produce. "@data" marks a text that contains the server's date and is
  // built in the loop.
  std::string texto;
  // Runs before the record is cancelled, so it can still read what the validation wrote. It also
  // serves to put back a value the row set on the detail window, as with vObrigatorioOC.
  std::function<void(TF_Recepcao_Produto&)> confere;  // after the post (or the refusal)
  // True posts a new header instead of editing reception 5.
  bool inserir = false;
  // Option to pick in rgTipoRecepcao; 0 leaves the form's own choice. With 1, Roda also seeds
  // reception 5 as type "N" instead of "E".
  int tipo_radio = 0;
};

// Writes into the current header record, so Roda calls Insert or Edit before a row's change uses
// it.
void Campo(TF_Recepcao_Produto& l, std::string_view nome, const rtl::Variant& v) {
  l.MainTable.FieldByName(nome).SetValue(v);
}

class ValidacaoRecepcao : public reception::testing::RecepcaoTest {
 protected:
  // ShowModal blocks until the list closes, so the lambda that drives the form and the message it
  // should meet are both registered before that call. The checks on the database come after it,
  // when the list has been freed.
  void Roda(const CasoValidacao& c) {
    SCOPED_TRACE(c.nome);
    // Document type 'P' is neither "N" nor "R", so the seeded header meets no invoice or load list
    // check until a row changes it. The reception goes in before the fixture because some fixtures
    // update it.
    Recepcao(5, c.tipo_radio == 1 ? "N" : "E", "L", "aberta", ", tipo_documento = 'P'");
    if (!c.fixture.empty()) Exec(c.fixture);
    auto* lista = ui::Create<TF_Recepcao_Produto>(&core::App());
    // The traceability dialog, for one, reads the header through this global, so it is set before
    // the list is shown and cleared once the list is freed.
    F_Recepcao_Produto = lista;
    bool recusou = false;
    driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
      op.Check("cbEncerrados", true);
      if (c.tipo_radio) op.Select("rgTipoRecepcao", c.tipo_radio);
      data::Query& h = lista->MainTable;
      if (c.inserir) {
        h.Insert();
      } else {
        ASSERT_TRUE(h.Locate("ID_RECEPCAO_PRODUTO", 5.0));
        h.Edit();
      }
      // Done outside the try, so that an abort raised by the change itself is not mistaken for a
      // refused post.
      c.muda(*lista);
      try {
        h.Post();
      } catch (const rtl::EAbort&) {
        // Only EAbort counts as a refusal; another kind of exception passes through this handler.
        recusou = true;
      }
      // Fails both ways: when a rule that should refuse lets the post through, and when a clean
      // row is refused.
      EXPECT_EQ(recusou, c.tipo != MsgDlgType::Custom);
      // A refused header stays in edit; nothing reached the database.
      if (recusou) EXPECT_NE(h.State(), data::DataSetState::Browse);
      if (c.confere) c.confere(*lista);
      // A refused record is still in insert or edit and is cancelled first. CancelUpdates then
      // drops what a clean post left pending, so that leaving the list has nothing of this row to
      // save.
      if (h.State() != data::DataSetState::Browse) h.Cancel();
      h.CancelUpdates();
      op.Click("B_Sair");
    });
    // Announced ahead of ShowModal because the message comes up inside it. A clean row announces
    // none.
    if (c.tipo != MsgDlgType::Custom) driver->ExpectMessage(c.tipo, c.texto);
    lista->ShowModal();
    driver->Finish();
    lista->Free();
    F_Recepcao_Produto = nullptr;
    // Only the seeded reception may exist at this point; a header written by the insert row would
    // show up here.
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto <> 5"), "0");
    // Items go first because they refer to the reception. Removing reception 5 lets the next row
    // seed it afresh.
    Exec("DELETE FROM morvo_ven.item_recepcao_produto; DELETE FROM morvo_ven.recepcao_produto");
  }
};

// For rows whose fixture alone is enough to break the rule.
auto Nada = [](TF_Recepcao_Produto&) {};

// The validation stops at its first failure, so a refusing row must satisfy the rules that come
// before its own. When a rule is added or moved, rows further down the order may start to give
// another message.
TEST_F(ValidacaoRecepcao, EveryRuleRefusesWithItsTextOrPostsCleanly) {
  // SQL text for midnight yesterday. It is spliced into an insert as an expression, so it must not
  // be put in quotes there.
  const std::string ontem = "current_date::timestamp - interval '1 day'";
  // Trailing fields left out keep their defaults, so a row that ends after its change expects a
  // clean post.
  const std::vector<CasoValidacao> casos = {
      {"a clean post completes the descriptions and the purchase order",
       "INSERT INTO morvo_ven.categoria_recepcao_produto VALUES (44, 4, 'Dianteiro', 0)",
       [](TF_Recepcao_Produto& l) {
         // The fixture pairs code 4 with id 44. Finding 44 afterwards shows that the id came from
         // the lookup and not from the code itself.
         Campo(l, "CODIGO_CATEGORIA", 4);
         Campo(l, "Forma Entrada", "B");
         Campo(l, "Ano Ordem Compra", 2024);
         Campo(l, "Número Ordem Compra", 15);
       },
       MsgDlgType::Custom, "",
       [](TF_Recepcao_Produto& l) {
         EXPECT_EQ(l.MainTable.FieldByName("ID_CATEGORIA_RECEPCAO_PRODUTO").AsInteger(), 44);
         EXPECT_EQ(l.MainTable.FieldByName("Descrição Forma Entrada").AsString(), "Balança");
         EXPECT_EQ(l.MainTable.FieldByName("Ordem Compra").AsString(), "2024-15");
       }},
      {"an export shows Exportação and skips the document checks",
       "INSERT INTO morvo_ven.pedido VALUES (77, 77, 1, NULL)",
       [](TF_Recepcao_Produto& l) {
         Campo(l, "Tipo Recepção", "X");
         // Document "R" without NUMERO_ROMANEIO would be refused for a transfer. Here the export
         // branch turns the document checks off, so the existing order 77 is enough.
         Campo(l, "TIPO_DOCUMENTO", "R");
         Campo(l, "SEQUENCIAL_PEDIDO_EXPORT_LOCAL", 77);
       },
       MsgDlgType::Custom, "",
       [](TF_Recepcao_Produto& l) {
         EXPECT_EQ(l.MainTable.FieldByName("Descrição Tipo Recepção").AsString(), "Exportação");
       }},
      {"an export without its local order", "",
       [](TF_Recepcao_Produto& l) {
         // No fixture row creates order 78, and the seeded 'P' differs from "N", so the local
         // order lookup runs and finds nothing.
         Campo(l, "Tipo Recepção", "X");
         Campo(l, "SEQUENCIAL_PEDIDO_EXPORT_LOCAL", 78);
       },
       MsgDlgType::Warning, "Pedido Exportação Local informado não encontrado!"},
      {"a return when returns go through the report", "UPDATE morvo.config_morvo SET devolucao_saida_boletim = 1",
       [](TF_Recepcao_Produto& l) { Campo(l, "Tipo Recepção", "D"); }, MsgDlgType::Warning,
       "Não é possível efetuar a Devolução por este programa. Utilize o Boletim de Ocorrência de Devoluções!"},
      {"a new tracked reception",
       "",
       [](TF_Recepcao_Produto& l) {
         // The refusal of tracked inserts stands before the mandatory field rules, so this new
         // header needs neither a date nor a document.
         Campo(l, "Tipo Recepção", "R");
         Campo(l, "Código Entidade", 1001);
       },
       MsgDlgType::Warning,
       "Não é possível informar uma Recepção de Rastreados! Utilize o Cadastro de Recepção Produto.",
       {},
       true,
       4},
      {"a closed reception changed", "UPDATE morvo_ven.recepcao_produto SET data_encerramento = current_date",
       [](TF_Recepcao_Produto& l) { Campo(l, "PLACA_VEICULO", "XYZ"); }, MsgDlgType::Error,
       "Não é permitido alterar uma recepção já encerrada!"},
      {"no entity", "", [](TF_Recepcao_Produto& l) { Campo(l, "Código Entidade", rtl::Variant::Null()); },
       MsgDlgType::Error, "O campo entidade é obrigatório. Verifique!"},
      {"a required purchase order", "", [](TF_Recepcao_Produto& l) { l.detalhe()->vObrigatorioOC = 1; },
       MsgDlgType::Error, "A ordem de compra é campo obrigatório. Verifique!",
       [](TF_Recepcao_Produto& l) { l.detalhe()->vObrigatorioOC = 0; }},
      {"no reception date", "", [](TF_Recepcao_Produto& l) { Campo(l, "Data Recepção", rtl::Variant::Null()); },
       MsgDlgType::Error, "O campo Data Recepção é obrigatório. Verifique!"},
      // The detail window is not open on this reception: its own items count.
      {"items without a warehouse",
       "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
       "sequencial_produto) VALUES (1, 5, 1)",
       [](TF_Recepcao_Produto& l) { Campo(l, "Código Almoxarifado", rtl::Variant::Null()); }, MsgDlgType::Error,
       "O campo Almoxarifado é obrigatório. Verifique!"},
      {"no items, no warehouse", "",
       [](TF_Recepcao_Produto& l) { Campo(l, "Código Almoxarifado", rtl::Variant::Null()); }},
      {"an invoice without its number", "",
       [](TF_Recepcao_Produto& l) {
         // The null number is caught before validarNotaEntrada is called, so the row needs no
         // invoice in its fixture.
         Campo(l, "TIPO_DOCUMENTO", "N");
         Campo(l, "Número Nota Entrada", rtl::Variant::Null());
       },
       MsgDlgType::Error, "É necessário informar o número do documento! "},
      {"a closed entry invoice",
       "INSERT INTO morvo_mat.categoria_nota_entrada VALUES (1, 1);"
       "INSERT INTO morvo_mat.nota_entrada VALUES (1, 1, 1505, '1', 1001, NULL, 1, 'F', current_date)",
       [](TF_Recepcao_Produto& l) { Campo(l, "TIPO_DOCUMENTO", "N"); }, MsgDlgType::Warning,
       "Documento Inválido! Nota Entrada informada já está Fechada! Verifique!"},
      {"an entry invoice of another day",
       "INSERT INTO morvo_mat.categoria_nota_entrada VALUES (1, 1);"
       "INSERT INTO morvo_mat.nota_entrada VALUES (1, 1, 1505, '1', 1001, NULL, 1, 'A', " +
           ontem + ")",
       [](TF_Recepcao_Produto& l) { Campo(l, "TIPO_DOCUMENTO", "N"); }, MsgDlgType::Error, "@data"},
      {"an entry invoice of the same day",
       "INSERT INTO morvo_mat.categoria_nota_entrada VALUES (1, 1);"
       "INSERT INTO morvo_mat.nota_entrada VALUES (1, 1, 1505, '1', 1001, NULL, 1, 'A', current_date)",
       [](TF_Recepcao_Produto& l) { Campo(l, "TIPO_DOCUMENTO", "N"); }},
      {"a load list without its number", "", [](TF_Recepcao_Produto& l) { Campo(l, "TIPO_DOCUMENTO", "R"); },
       MsgDlgType::Error, "É necessário informar o número do documento! "},
      {"a load list that does not exist", "",
       [](TF_Recepcao_Produto& l) {
         // A number is given this time, so the first load list test passes and ExisteRomaneio
         // decides. The message shows 900 without decimals.
         Campo(l, "TIPO_DOCUMENTO", "R");
         Campo(l, "NUMERO_ROMANEIO", 900);
       },
       MsgDlgType::Warning, "O documento(Romaneio 900) informado não existe! \rÉ obrigatório informar o documento!"},
      {"a load list known only by its consistency rows",
       "INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, sequencial_romaneio) "
       "VALUES (1, 900)",
       [](TF_Recepcao_Produto& l) {
         // Same number as in the row above, now with a consistency row that carries it. The clean
         // post shows that ExisteRomaneio accepts that source by itself.
         Campo(l, "TIPO_DOCUMENTO", "R");
         Campo(l, "NUMERO_ROMANEIO", 900);
       }},
      {"a stock return of boxes still in an order",
       "INSERT INTO morvo_fin.cliente VALUES (1001, 1001, NULL);"
       "INSERT INTO morvo_ven.pedido VALUES (60, 60, 1, 1001);"
       "INSERT INTO morvo_ven.item_pedido VALUES (61, 60);"
       "INSERT INTO morvo_mat.nota_saida VALUES (62, 1, 1505, '1', 60);"
       "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, liberado) VALUES (63, 345, 0);"
       "INSERT INTO morvo_ven.item_pedido_lote VALUES (64, 61, 63)",
       Nada,
       MsgDlgType::Warning,
       "Operação não permitida! É necessário primeiro encerrar a OP 345 Por favor, verifique!",
       {},
       false,
       1},
      {"a truck plate required without a ticket", "UPDATE morvo_ven.parametros SET solicita_placa_recepcao = 1",
       [](TF_Recepcao_Produto& l) { Campo(l, "PLACA_VEICULO", "ABC"); }, MsgDlgType::Warning,
       "ATENÇÃO! É necessário informar a Pesagem Balanção, pois o Parâmetro \"Solicita Placa do Caminhão\" está "
       "marcado. Por favor verifique.",
       [](TF_Recepcao_Produto& l) { EXPECT_TRUE(l.MainTable.FieldByName("PLACA_VEICULO").IsNull()); }},
      {"a new ticket of four days ago",
       "UPDATE morvo_ven.parametros SET solicita_placa_recepcao = 1;"
       "INSERT INTO morvo_pec.pesagem VALUES (31, 1, 'OLD1234', current_date - 4)",
       [](TF_Recepcao_Produto& l) { Campo(l, "ID_PESAGEM", 31); }, MsgDlgType::Error,
       "ATENÇÃO! Pesagem Balanção não localizada. Por favor verifique."},
      {"a recent ticket gives the plate",
       "UPDATE morvo_ven.parametros SET solicita_placa_recepcao = 1;"
       "INSERT INTO morvo_pec.pesagem VALUES (32, 1, 'NEW1234', current_date - 3)",
       [](TF_Recepcao_Produto& l) { Campo(l, "ID_PESAGEM", 32); }, MsgDlgType::Custom, "",
       [](TF_Recepcao_Produto& l) { EXPECT_EQ(l.MainTable.FieldByName("PLACA_VEICULO").AsString(), "NEW1234"); }},
      // Its day is stored without the hour, so today's ticket is inside the bounds.
      {"a ticket made earlier today",
       "UPDATE morvo_ven.parametros SET solicita_placa_recepcao = 1;"
       "INSERT INTO morvo_pec.pesagem VALUES (35, 1, 'HOJ1234', current_date + interval '1 second')",
       [](TF_Recepcao_Produto& l) { Campo(l, "ID_PESAGEM", 35); }, MsgDlgType::Custom, "",
       [](TF_Recepcao_Produto& l) { EXPECT_EQ(l.MainTable.FieldByName("PLACA_VEICULO").AsString(), "HOJ1234"); }},
      // A saved reception keeps its ticket after the three days.
      {"an old ticket the reception was saved with",
       "UPDATE morvo_ven.parametros SET solicita_placa_recepcao = 1;"
       "INSERT INTO morvo_pec.pesagem VALUES (33, 1, 'OLD9999', current_date - 20);"
       "UPDATE morvo_ven.recepcao_produto SET id_pesagem = 33",
       [](TF_Recepcao_Produto& l) { Campo(l, "OBSERVACAO", "mudou"); }, MsgDlgType::Custom, "",
       [](TF_Recepcao_Produto& l) { EXPECT_EQ(l.MainTable.FieldByName("PLACA_VEICULO").AsString(), "OLD9999"); }},
      {"a saved ticket that no longer exists",
       "UPDATE morvo_ven.parametros SET solicita_placa_recepcao = 1;"
       "UPDATE morvo_ven.recepcao_produto SET id_pesagem = 34",
       [](TF_Recepcao_Produto& l) { Campo(l, "OBSERVACAO", "mudou"); }, MsgDlgType::Error,
       "ATENÇÃO! Pesagem Balanção não localizada. Por favor verifique."},
      {"a required carrier", "UPDATE morvo_ven.parametros SET obrig_inf_transp_recepcao = 1", Nada, MsgDlgType::Warning,
       "ATENÇÃO. É Obrigatório informar a Transportadora. Por favor verifique."},
      {"a carrier without its name",
       "UPDATE morvo_ven.parametros SET obrig_inf_transp_recepcao = 1;"
       "INSERT INTO morvo_ven.transportadora VALUES (8, 1001, NULL)",
       [](TF_Recepcao_Produto& l) { Campo(l, "SEQUENCIAL_TRANSPORTADORA", 8); }, MsgDlgType::Warning,
       "ATENÇÃO! Transportadora inválida. Por favor verifique."},
      {"a carrier without its name when no carrier is required",
       "INSERT INTO morvo_ven.transportadora VALUES (8, 1001, NULL)",
       [](TF_Recepcao_Produto& l) { Campo(l, "SEQUENCIAL_TRANSPORTADORA", 8); }},
      {"a transfer without its consistency rows", "UPDATE morvo_ven.parametros SET valida_doc_rec_transf_produto = 1",
       [](TF_Recepcao_Produto& l) { Campo(l, "TIPO_DOCUMENTO", "N"); }, MsgDlgType::Warning,
       "ATENÇÃO! Não foi encontrado Consistência Entrada na Trasnferência de Produtos para o Documento informado. "
       "Por favor Verifique."},
      {"a transfer invoice the sending plant wrote",
       "UPDATE morvo_ven.parametros SET valida_doc_rec_transf_produto = 1;"
       "INSERT INTO morvo_ven.entidade (id_entidade, codigo_entidade, nome, cpf_cnpj) VALUES "
       "(2002, 2002, 'Filial Sul', '98.765.432/0001-10');"
       "INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida, serie, "
       "codigo_empresa_origem, codigo_empresa_destino) VALUES (1, 1505, '1', 2, 1)",
       [](TF_Recepcao_Produto& l) {
         // consistencia turns entity 2002 into company 2 by matching its CPF_CNPJ with the
         // company's CGC. With origin 2, destination 1, invoice 1505 and series '1' the inserted
         // row fits. The "N" also calls validarNotaEntrada, which finds no entry invoice and lets
         // the header pass.
         Campo(l, "TIPO_DOCUMENTO", "N");
         Campo(l, "Código Entidade", 2002);
       }},
      {"an inactive entity", "", [](TF_Recepcao_Produto& l) { Campo(l, "Código Entidade", 1004); }, MsgDlgType::Error,
       "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
      {"an inactive carrier", "INSERT INTO morvo_ven.transportadora VALUES (9, 1004, 'Antiga')",
       [](TF_Recepcao_Produto& l) { Campo(l, "SEQUENCIAL_TRANSPORTADORA", 9); }, MsgDlgType::Error,
       "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
      {"an inactive livestock supplier", "", [](TF_Recepcao_Produto& l) { Campo(l, "CODIGO_PECUARISTA", 1004); },
       MsgDlgType::Error,
       "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      {"a transfer invoice in stock control 2 that no consistency row knows",
       "UPDATE morvo.config_morvo SET versao_controle_estoque = 2",
       [](TF_Recepcao_Produto& l) { Campo(l, "Número Nota Entrada", 1777); }, MsgDlgType::Warning,
       "Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade Informada. "
       "Por favor verifique."},
      {"stock control 2 with the invoice unchanged", "UPDATE morvo.config_morvo SET versao_controle_estoque = 2",
       [](TF_Recepcao_Produto& l) { Campo(l, "OBSERVACAO", "mudou"); }},
  };
  // Taken by value, since casos is const and the "@data" text is replaced in this copy.
  for (CasoValidacao c : casos) {
    // The date is asked from the server because the fixture uses its current_date too; the test
    // machine's clock could be on another day. to_char gives it in the day, month, year form the
    // message uses.
    if (c.texto == "@data")
      c.texto =
          "Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! Nota "
          "Entrada no. 1505 com data de entrada: " +
          Scalar("SELECT to_char(current_date - 1, 'DD/MM/YYYY')") +
          "! A data de entrada da nota e a data da recepção física precisam ser as mesmas!";
    Roda(c);
    // Puts the switches back and empties what the fixtures filled, so one row cannot influence the
    // next. Linking rows go before what they link, such as item_pedido_lote before lote_entrada
    // and item_pedido. Of the entities only 2002 is removed, because rows use 1001 and 1004
    // without inserting them. A fixture that writes to a further table needs its cleanup added
    // here.
    Exec(
        "UPDATE morvo_ven.parametros SET solicita_placa_recepcao = 0, obrig_inf_transp_recepcao = 0, "
        "valida_doc_rec_transf_produto = 0;"
        "UPDATE morvo.config_morvo SET versao_controle_estoque = 1, devolucao_saida_boletim = 0;"
        "DELETE FROM morvo_ven.item_pedido_lote; DELETE FROM morvo_pcp.lote_entrada;"
        "DELETE FROM morvo_mat.nota_saida; DELETE FROM morvo_ven.item_pedido; DELETE FROM morvo_ven.pedido;"
        "DELETE FROM morvo_fin.cliente; DELETE FROM morvo_mat.nota_entrada;"
        "DELETE FROM morvo_mat.categoria_nota_entrada; DELETE FROM morvo_pec.pesagem;"
        "DELETE FROM morvo_ven.transportadora; DELETE FROM morvo_ven.consistencia_item_recepcao;"
        "DELETE FROM morvo_ven.categoria_recepcao_produto; DELETE FROM morvo_ven.entidade WHERE id_entidade = 2002");
  }
}

}  // namespace
