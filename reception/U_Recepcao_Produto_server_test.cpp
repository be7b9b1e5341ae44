// The reception list on the real server: its filters, buttons and colours,
// and new, change and delete through the detail window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/U_Login.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

// Tests here pair Abre with Fecha: the list is a raw pointer, so a test that opens one must free
// it itself. Handlers are registered between the two, before ShowModal, because ShowModal does not
// return until a handler has closed the window.
class ListaRecepcao : public reception::testing::RecepcaoTest {
 protected:
  TF_Recepcao_Produto* Abre() {
    auto* lista = ui::Create<TF_Recepcao_Produto>(&core::App());
    F_Recepcao_Produto = lista;
    return lista;
  }
  void Fecha(TF_Recepcao_Produto* lista) {
    // Finish comes before Free because the registered handlers hold the list's pointer.
    driver->Finish();
    lista->Free();
  }
};

TEST_F(ListaRecepcao, ButtonsAndColoursFollowTheSituationOfEachRow) {
  struct Caso {
    const char* situacao;
    const char* legenda;
    bool encerra;
    bool imprime;
    ui::Color cor;
  };
  // Once a reception is closed the same button undoes the close, so the caption changes with the
  // second row. "finalizada" shares its green with "impressa" and differs by the disabled close
  // button, which is why both are listed.
  const std::vector<Caso> casos = {
      {"aberta", "En&cerrar", true, false, ui::colors::Blue},
      {"encerrada", "Desfaz En&cerrar", true, true, ui::colors::Black},
      {"impressa", "Desfaz En&cerrar", true, true, ui::colors::Green},
      {"finalizada", "Desfaz En&cerrar", false, true, ui::colors::Green},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.situacao);
    // Clearing the table lets each pass reuse id 7 and keeps the expected record count at 1.
    Exec("DELETE FROM morvo_ven.recepcao_produto");
    Recepcao(7, "E", "L", c.situacao);
    auto* lista = Abre();
    driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
      // Without this tick a closed reception is left out of the list, and the "encerrada" case
      // would have no row to check.
      op.Check("cbEncerrados", true);
      op.Check("CheckBox2", true);
      // The checks below depend on the current row, so a wrong count ends the handler here.
      ASSERT_EQ(lista->MainTable.RecordCount(), 1);
      EXPECT_EQ(lista->B_Encerra->Caption(), c.legenda);
      EXPECT_EQ(lista->B_Encerra->Enabled(), c.encerra);
      EXPECT_EQ(lista->B_Imprime->Enabled(), c.imprime);
      EXPECT_EQ(lista->DBGrid1->DrawCell(0, 0).font_color, c.cor);
      op.Click("B_Sair");
    });
    lista->ShowModal();
    Fecha(lista);
  }
}

TEST_F(ListaRecepcao, NoReceptionDisablesCloseAndPrint) {
  auto* lista = Abre();
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    EXPECT_TRUE(lista->MainTable.IsEmpty());
    // The empty list shows the same caption as an open reception; the disabled button is what
    // tells the two apart.
    EXPECT_EQ(lista->B_Encerra->Caption(), "En&cerrar");
    EXPECT_FALSE(lista->B_Encerra->Enabled());
    EXPECT_FALSE(lista->B_Imprime->Enabled());
    op.Click("B_Sair");
  });
  lista->ShowModal();
  Fecha(lista);
}

TEST_F(ListaRecepcao, CompaniesFiltersAndPeriod) {
  Recepcao(1, "E", "L", "aberta");
  Recepcao(2, "C", "L", "aberta");
  Recepcao(3, "E", "L", "encerrada");
  // Ten days back puts reception 1 outside the yesterday-to-today period typed later, while it
  // still appears when no period is set.
  Exec("UPDATE morvo_ven.recepcao_produto SET data_recepcao = current_date - 10 WHERE id_recepcao_produto = 1");
  auto* lista = Abre();
  // Walks the table from first to last and joins the ids in list order, each followed by a comma,
  // so an empty list gives "". The walk moves the form's own cursor and leaves it at the end.
  auto ids = [&] {
    std::string s;
    for (lista->MainTable.First(); !lista->MainTable.Eof(); lista->MainTable.Next())
      s += lista->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsString() + ",";
    return s;
  };
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    // Only the user's companies, with Oracle's blank sign before the code.
    EXPECT_EQ(lista->Q_Empresa.RecordCount(), 2);
    EXPECT_EQ(lista->DBLookupComboBox1->Text(), "( 01) Frigorífico Morvo Ltda");
    // Reception 2 is missing because of its type C and reception 3 because it is closed.
    EXPECT_EQ(ids(), "1,");
    op.Check("cbEncerrados", true);
    // The order matters as well as the content: the higher id comes first.
    EXPECT_EQ(ids(), "3,1,");
    op.Select("rgTipoRecepcao", 3);
    EXPECT_EQ(ids(), "2,");
    op.Select("rgTipoRecepcao", 1);  // stock returns open in a window of their own
    EXPECT_TRUE(lista->B_Novo->Enabled());
    // Compared with the table's own state and not a fixed value, so the check holds whether or not
    // this filter finds rows.
    EXPECT_EQ(lista->B_Altera->Enabled(), !lista->MainTable.IsEmpty());
    op.Select("rgTipoRecepcao", 0);
    EXPECT_TRUE(lista->B_Novo->Enabled());
    // Ticking the period clears the editors without a refresh; empty editors list nothing.
    op.Check("cbPeriodo", true);
    EXPECT_TRUE(lista->cxDateEdit1->Enabled());
    // The rows stay as they were until B_Localiza is clicked; only then do the empty dates give an
    // empty list.
    EXPECT_EQ(ids(), "3,1,");
    op.Click("B_Localiza");
    EXPECT_EQ(ids(), "");
    // The server's days: the test's clock is a virtual one.
    op.Type("cxDateEdit1", Scalar("SELECT to_char(current_date - 1, 'DD/MM/YYYY')"));
    op.Type("cxDateEdit2", Scalar("SELECT to_char(current_date, 'DD/MM/YYYY')"));
    op.Click("B_Localiza");
    // Reception 1, dated ten days back, drops out, and 3 stays because its date lies within
    // yesterday and today.
    EXPECT_EQ(ids(), "3,");
    // Unticking clears both dates too: ticking again starts from empty editors.
    op.Check("cbPeriodo", false);
    EXPECT_FALSE(lista->cxDateEdit2->Enabled());
    EXPECT_TRUE(lista->cxDateEdit1->Value().IsNull());
    EXPECT_TRUE(lista->cxDateEdit2->Value().IsNull());
    op.Click("B_Localiza");
    EXPECT_EQ(ids(), "3,1,");
    op.Click("B_Sair");
  });
  lista->ShowModal();
  Fecha(lista);
}

// One reception goes through its whole life in a single run of the list. The two handlers for the
// detail window are used in the order they are registered: the first serves B_Novo, the second
// B_Altera.
TEST_F(ListaRecepcao, AReceptionIsEnteredChangedAndDeleted) {
  // A new transfer is received against a load list.
  Exec("INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (700, 1)");
  auto* lista = Abre();
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    op.Click("B_Novo");
    // The click on B_Novo returns after the detail window has closed, so the saved row can already
    // be counted.
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.recepcao_produto"), "1");
    // The columns are joined into one text, read as E, L, M, 0, R, MORVO_TESTE, 1, true, true. In
    // PostgreSQL a null operand makes the whole concatenation null, so one unfilled column is
    // enough to fail the comparison.
    EXPECT_EQ(Scalar("SELECT tipo_recepcao || forma_entrada || origem || impresso || tipo_documento || "
                     "usuario_inicio || codigo_empresa || (data_recepcao = current_date)::text || "
                     "(hora_inicio IS NOT NULL)::text FROM morvo_ven.recepcao_produto"),
              "ELM0RMORVO_TESTE1truetrue");
    ASSERT_EQ(lista->MainTable.RecordCount(), 1);
    op.Click("B_Altera");
    EXPECT_EQ(Scalar("SELECT placa_veiculo FROM morvo_ven.recepcao_produto"), "ABC1D23");
    op.Click("B_Exclui");
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.recepcao_produto"), "0");
    EXPECT_TRUE(lista->MainTable.IsEmpty());
    op.Click("B_Sair");
  });
  driver->OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
    // The date can be edited while the reception is new; the second handler finds the same editor
    // disabled on a change.
    EXPECT_TRUE(lista->detalhe()->AdrockDBDateTimeEdit1->Enabled());
    op.Type("DBEdit1", "1001");
    op.Type("dbRomaneio", "700");
    op.Type("dbAlmoxarifado", "1");
    op.Click("B_Grava");  // saving closes the editor
  });
  driver->OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
    EXPECT_FALSE(lista->detalhe()->AdrockDBDateTimeEdit1->Enabled());
    op.Type("DBEdit10", "ABC1D23");
    op.Click("B_Grava");  // saving closes the editor
  });
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja excluir registro?", ui::mrYes);
  lista->ShowModal();
  Fecha(lista);
}

// Two docks at once: while this station's detail window is open another station
// saves a newer reception, which comes first when the list is read again at the close.
// The list stays on the reception this window worked, so what the operator does next
// (close it, print it) is done to it and not to the other dock's.
TEST_F(ListaRecepcao, TheListStaysOnItsReceptionWhenAnotherStationAddsOne) {
  Exec("INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (700, 1)");
  auto* lista = Abre();
  // Filled in the detail window's handler and read by the list's handler and after ShowModal, so
  // they live outside both.
  std::string propria, outra;
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    op.Click("B_Novo");
    ASSERT_EQ(lista->MainTable.RecordCount(), 2);
    EXPECT_EQ(lista->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsString(), propria);
    op.Click("B_Sair");
  });
  driver->OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
    // The id is already in the field before the record is saved. The other station therefore draws
    // a later number from the sequence, although its row is committed first.
    propria = lista->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsString();
    op.Type("DBEdit1", "1001");
    op.Type("dbRomaneio", "700");
    op.Type("dbAlmoxarifado", "1");
    // The other station's session: its reception committed before this one is saved.
    outra = Scalar(
        "INSERT INTO morvo_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, tipo_recepcao, "
        "forma_entrada, data_recepcao, origem, impresso) "
        "SELECT nextval('morvo_ven.sq_recepcao_produto'), 1, id_entidade, 'E', 'L', current_date, 'M', 0 "
        "FROM morvo_ven.entidade WHERE codigo_entidade = 1001 RETURNING id_recepcao_produto");
    op.Click("B_Grava");
  });
  lista->ShowModal();
  // Confirms the premise: the other reception really is the newer one. The ids are compared as
  // numbers because as text "10" would sort before "9".
  EXPECT_GT(std::stod(outra), std::stod(propria));
  Fecha(lista);
}

TEST_F(ListaRecepcao, ChangeAsksThePasswordOnlyForManualForms) {
  struct Caso {
    const char* forma;
    const char* senha;  // nullptr: no dialog; "": cancelled
    bool abre;
  };
  // Forms M, P and A ask for the password, and each takes a different outcome: right, wrong and
  // cancelled. L and B go straight to the detail window.
  const std::vector<Caso> casos = {
      {"M", "certa", true}, {"P", "errada", false}, {"A", "", false}, {"L", nullptr, true}, {"B", nullptr, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.forma);
    Exec("DELETE FROM morvo_ven.recepcao_produto");
    Recepcao(5, "E", c.forma, "aberta");
    auto* lista = Abre();
    bool abriu = false;
    driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
      op.Click("B_Altera");
      op.Click("B_Sair");
    });
    if (c.senha) {
      driver->OnForm("F_Login", [&](Operator& op) {
        // The user name is locked, so the operator can only confirm the password of the user
        // already logged in.
        EXPECT_FALSE(F_Login->Edit1->Enabled());
        if (std::string(c.senha).empty()) {
          op.Press(ui::VK_ESCAPE);
          return;
        }
        op.Type("Edit2", std::string(c.senha) == "certa" ? Password(kUser) : "errada");
        op.Press(ui::VK_RETURN);
        // A wrong password leaves the dialog open, so it still has to be cancelled after the
        // error.
        if (std::string(c.senha) != "certa") op.Press(ui::VK_ESCAPE);
      });
      if (std::string(c.senha) == "errada")
        driver->ExpectMessage(ui::MsgDlgType::Error, "Senha e usuário não combinam !");
      // Both the wrong password and the cancelled dialog end in this refusal; the wrong one shows
      // its own error first.
      if (!c.abre) driver->ExpectMessage(ui::MsgDlgType::Error, "Usuário sem permissão para esta Operação! ");
    }
    if (c.abre)
      driver->OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
        abriu = true;
        op.Click("B_Sair");
      });
    lista->ShowModal();
    Fecha(lista);
    // In the refused cases no detail handler is registered and the flag stays false.
    EXPECT_EQ(abriu, c.abre);
  }
}

TEST_F(ListaRecepcao, AClosedReceptionOpensForViewAndIsNotDeleted) {
  // Form M would ask for the password on an open reception; here the reception is closed, and the
  // script expects the view-only notice with no login dialog.
  Recepcao(9, "E", "M", "encerrada");
  auto* lista = Abre();
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    op.Check("cbEncerrados", true);
    op.Click("B_Altera");
    EXPECT_TRUE(lista->Encerrou);
    op.Click("B_Exclui");
    // The row survives although the confirmation is answered with yes, because the refusal comes
    // after the question.
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.recepcao_produto"), "1");
    op.Click("B_Sair");
  });
  driver->ExpectMessage(ui::MsgDlgType::Information,
                        "Recepção Encerrada !!!\rSerá possível somente visualizar os dados.");
  driver->OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
    EXPECT_FALSE(lista->detalhe()->Panel1->Enabled());
    EXPECT_FALSE(lista->detalhe()->GroupBoxPesagem->Enabled());
    op.Click("B_Sair");
  });
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja excluir registro?", ui::mrYes);
  driver->ExpectMessage(ui::MsgDlgType::Error, "Não é permitido excluir uma recepção já encerrada!");
  lista->ShowModal();
  Fecha(lista);
}

}  // namespace

namespace {

class ListaRecepcaoSemConexao : public reception::testing::RecepcaoTest {};

// The session dies while the header is saved: nothing is written and the
// header is still being entered when the error has been shown.
TEST_F(ListaRecepcaoSemConexao, AConnectionKilledDuringASaveWritesNothing) {
  auto* lista = ui::Create<TF_Recepcao_Produto>(&core::App());
  F_Recepcao_Produto = lista;
  // This is the backend to be killed. Its pid is read through HostScalar, while the kill and the
  // final count go through Exec and Scalar, which must keep working afterwards.
  const std::string pid = HostScalar("SELECT pg_backend_pid()");
  bool em_insercao = false;
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    // The failed save may surface again as an exception from this click; it is swallowed so that
    // the list can still be closed.
    try {
      op.Click("B_Novo");
    } catch (const std::exception&) {
    }
    op.CloseWindow();
  });
  driver->OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
    op.Type("DBEdit1", "1001");
    op.Type("dbAlmoxarifado", "1");
    Exec("SELECT pg_terminate_backend(" + pid + ")");
    op.Click("B_Grava");
    // The state is taken before the window closes, since closing offers to save and may end the
    // insert.
    em_insercao = lista->MainTable.State() == data::DataSetState::Insert;
    op.CloseWindow();
  });
  // The expectations follow the course of events: the error from the save, the question on closing
  // answered with no, then a second error window.
  driver->OnForm("F_Erro", [&](Operator& op) { op.CloseWindow(); });
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  driver->OnForm("F_Erro", [&](Operator& op) { op.CloseWindow(); });
  try {
    lista->ShowModal();
  } catch (const std::exception&) {
  }
  driver->Finish();
  EXPECT_TRUE(em_insercao);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.recepcao_produto"), "0");
  lista->Free();
  F_Recepcao_Produto = nullptr;
}

}  // namespace

namespace {

class ListaRecepcaoAlmoxarifado : public reception::testing::RecepcaoTest {};

// Saved from the detail window without a warehouse: the large message, the
// focus on the warehouse field, the header still in insert.
TEST_F(ListaRecepcaoAlmoxarifado, TheDetailWindowAsksForTheWarehouseInTheLargeMessage) {
  Exec("INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (700, 1)");
  auto* lista = ui::Create<TF_Recepcao_Produto>(&core::App());
  F_Recepcao_Produto = lista;
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    op.Click("B_Novo");
    op.Click("B_Sair");
  });
  driver->OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
    op.Type("DBEdit1", "1001");
    op.Type("dbRomaneio", "700");
    // The first save has no warehouse, so the record must stay in insert with the focus on the
    // missing field. The second save, from the same window, shows that the entry can be completed
    // without retyping the rest.
    op.Click("B_Grava");
    EXPECT_EQ(lista->MainTable.State(), data::DataSetState::Insert);
    EXPECT_EQ(lista->detalhe()->ActiveControl(), lista->detalhe()->dbAlmoxarifado);
    op.Type("dbAlmoxarifado", "1");
    op.Click("B_Grava");
  });
  driver->OnForm("F_Mensagem_Expedicao", [&](Operator& op) {
    EXPECT_EQ(op.Find<ui::Label>("lblMensagem").Caption(), "Atenção! Informe o Almoxarifado!");
    op.Press(ui::VK_RETURN);
  });
  lista->ShowModal();
  driver->Finish();
  // "1/1" reads as one row with warehouse 1, so the refused save left no extra row behind.
  EXPECT_EQ(Scalar("SELECT count(*) || '/' || max(codigo_almoxarifado) FROM morvo_ven.recepcao_produto"), "1/1");
  lista->Free();
  F_Recepcao_Produto = nullptr;
}

}  // namespace
