// The header fields of the detail window on the real server: the checks as a
// field is left, and the rows each lookup offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/base/U_PesquisaGlobal5.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

// Runs the header fields of the detail window through two tables of cases, one for the check made
// when a field loses the focus and one for the lookup a field opens. The fixture seeds rows that
// pass beside rows that must be refused or left out, stores one reception and opens the search
// window. Each case then opens the detail window through the same helper, acts as the operator
// would and compares one column of the list window's record with the expected text. Anything that
// appears while the script runs, a message or the lookup form, has to be announced to the driver
// before the window opens.
class CamposDetalhe : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    // The seed works by contrast. Entity 1004 is the inactive one, so the carrier and the
    // livestock supplier tied to it are refused on leaving the field. Invoices 900 and 901 share
    // supplier and status 'F' and differ in category, which is why only 900 is refused. Of the
    // four purchase orders only number 10 is offered: 11 carries 'N', 12 has a date in its sixth
    // column and 13 belongs to entity 1002. Changing a row here shifts the expected counts below.
    Exec(R"(
      INSERT INTO morvo_ven.transportadora VALUES (1, 1001, 'Transportes Ativos'), (2, 1004, 'Transportes Antigos');
      INSERT INTO morvo_mat.fornecedor VALUES (1, 1001, 12), (2, 1002, NULL);
      INSERT INTO morvo_mat.categoria_nota_entrada VALUES (1, 1), (2, 0);
      INSERT INTO morvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie,
                                          codigo_fornecedor, codigo_categoria_nota_entrada, situacao, valor)
        VALUES (1, 1, 900, '7', 1, 1, 'F', 10), (2, 1, 901, '8', 1, 2, 'F', 20), (3, 1, 902, '9', 2, 1, 'A', 30);
      INSERT INTO morvo_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa, ativo)
        VALUES (2, 'Expedição', 1, 1), (3, 'Desativado', 1, 0), (4, 'Outra empresa', 2, 1);
      INSERT INTO morvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, ativo,
                                                      id_camara)
        VALUES (3, 30, 'Desossa', 1, NULL), (4, 40, 'Câmara 4', 1, 7), (5, 50, 'Inativo', 0, NULL);
      INSERT INTO morvo_pec.pecuarista VALUES (1, 77, 1001), (2, 78, 1004);
      INSERT INTO morvo_pec.destino_abate (id_destino_abate, procedencia, descricao, ativo, tipo_destino)
        VALUES (1, NULL, 'SIF 100', 1, 'P'), (2, NULL, 'Inativa', 0, 'P'), (3, NULL, 'Frigorífico', 1, 'F');
      INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data_saida)
        VALUES (700, 1, DATE '2024-02-01'), (701, 1, DATE '2024-02-03');
      INSERT INTO morvo_ven.tipo_entidade VALUES (1, 'Fornecedor'), (2, 'Funcionário'), (3, 'Cliente');
      INSERT INTO morvo_ven.relacionamento_entidade VALUES (1001, 1), (1002, 3), (1004, 2);
      INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao,
                                    data_faturamento)
        VALUES (1, '5001', 1, 1001, 'F', DATE '2024-02-01'), (2, '5002', 1, 1001, 'A', NULL),
               (3, '5003', 1, 1002, 'F', DATE '2024-02-02');
      INSERT INTO morvo_mat.ordem_compra VALUES (1, 2024, 10, 1001, 'S', NULL, DATE '2024-01-01'),
        (2, 2024, 11, 1001, 'N', NULL, NULL), (3, 2024, 12, 1001, 'S', DATE '2024-02-01', NULL),
        (4, 2024, 13, 1002, 'S', NULL, NULL);
      INSERT INTO morvo_ven.categoria_recepcao_produto VALUES (1, 10, 'Dianteiro', 0), (2, 20, 'Traseiro', 1);)");
    Exec("UPDATE morvo_ven.parametros SET utiliza_transf_prod_rastreado = 1");
    // Type "E" is what a case gets when it leaves its own type blank, so the expected values of
    // both tables rest on it.
    Recepcao(5, "E", "L", "aberta");
    AbrePesquisa();
  }

  void Abre(const NoDetalheScript& no_detalhe) { NoDetalhe(0, false, no_detalhe); }
};

// Reads the record behind the list window rather than the edit box, so a match shows that the
// value reached the data. NULL and empty text both come back as "", so a case expecting "" accepts
// either.
std::string Coluna(TF_Recepcao_Produto& l, const char* c) {
  const data::Field& f = l.MainTable.FieldByName(c);
  return f.IsNull() ? std::string() : f.AsString();
}

TEST_F(CamposDetalhe, EachFieldIsCheckedAsItIsLeft) {
  struct Caso {
    const char* campo;
    const char* texto;
    const char* tipo;  // the header's type, when not "E"
    ui::MsgDlgType mensagem;
    const char* texto_mensagem;  // "" for none
    bool fica;                   // the focus stays in the field
    const char* coluna;
    const char* valor;  // the column after the check
  };
  using T = ui::MsgDlgType;
  // Refusals differ in what they leave behind. Warehouse 3 empties its column, while livestock
  // supplier 78 keeps ID_PECUARISTA at 2 and only holds the focus. Livestock supplier 99 has no
  // row, yet gives no message and keeps its number. Destination 0 is refused for type "E" and
  // accepted for type "M", so the same text appears twice.
  const std::vector<Caso> casos = {
      {"DBEdit1", "1002", "", T::Information, "", false, "Nome Entidade", "Morvo Sul S.A."},
      {"DBEdit1", "1004", "", T::Error,
       "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ", true,
       "Nome Entidade", "Comercial Antiga Ltda"},
      {"dbAlmoxarifado", "2", "", T::Information, "", false, "Descrição Almoxarifado", "Expedição"},
      {"dbAlmoxarifado", "3", "", T::Error, "Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", true,
       "Código Almoxarifado", ""},
      {"dbAlmoxarifado", "4", "", T::Error, "Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", true,
       "Descrição Almoxarifado", ""},
      {"DBEdit5", "1", "", T::Information, "", false, "RAZAO_SOCIAL_TRANSPORTADORA", "Transportes Ativos"},
      {"DBEdit5", "2", "", T::Error,
       "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ", true,
       "RAZAO_SOCIAL_TRANSPORTADORA", "Transportes Antigos"},
      {"DBEdit3", "900", "", T::Warning, "Documento Inválido! Nota Entrada informada já está Fechada! Verifique!", true,
       "Número Nota Entrada", ""},
      {"DBEdit3", "901", "", T::Information, "", false, "Série", "8"},
      {"DBEdit3", "902", "", T::Information, "", false, "Série", "1"},  // another supplier's invoice
      {"dbDestino", "30", "", T::Information, "", false, "DESCRICAO_DESTINO_RECEPCAO", "Desossa"},
      {"dbDestino", "40", "", T::Error, "Destino Inválido !", true, "CODIGO_DESTINO", ""},  // a cold room
      {"dbDestino", "50", "", T::Error, "Destino Inválido !", true, "ID_DESTINO_RECEPCAO_PRODUTO", ""},
      {"dbDestino", "0", "", T::Warning, "Obrigatório informar um destino para recepcionar Matéria-Prima!", true,
       "ID_DESTINO_RECEPCAO_PRODUTO", ""},
      {"dbDestino", "0", "M", T::Information, "", false, "DESCRICAO_DESTINO_RECEPCAO", ""},
      {"dbPecuarista", "77", "", T::Information, "", false, "Nome Pecuarista", "Boa Compra Ltda"},
      {"dbPecuarista", "78", "", T::Error,
       "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", true,
       "ID_PECUARISTA", "2"},
      {"dbPecuarista", "99", "", T::Information, "", false, "CODIGO_PECUARISTA", "99"},
      {"dbProcedencia", "1", "", T::Information, "", false, "PROCEDENCIA", "SIF 100"},
      {"dbProcedencia", "2", "", T::Error, "Habilitação não cadastrada ou inativa!", true, "ID_DESTINO_ABATE", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.texto + " " + c.tipo);
    // The message comes up inside the script, so it has to be expected before the window opens.
    // With an empty text nothing is expected and the Information in that row is only a filler.
    if (*c.texto_mensagem) driver->ExpectMessage(c.mensagem, c.texto_mensagem);
    Abre([&](Operator& op, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
      auto& campo = op.Find<ui::WinControl>(c.campo);
      campo.Visible = true;  // the livestock supplier shows only in purchases
      // The type is changed before typing, because the check made on leaving the field has to see
      // it.
      if (*c.tipo) l.MainTable.FieldByName("Tipo Recepção").SetText(c.tipo);
      op.Type(c.campo, c.texto);
      // Moving to the memo is what triggers the check; typing alone does not finish the case.
      op.Focus("DBMemo1");
      // Compares addresses: the active control is still this field exactly when the check refused
      // the value.
      EXPECT_EQ(d.ActiveControl() == &campo, c.fica);
      EXPECT_EQ(Coluna(l, c.coluna), c.valor);
    });
  }
  // A load list that does not exist only warns; the number stays.
  Exec("UPDATE morvo_ven.recepcao_produto SET tipo_documento = 'R'");
  // The seed holds load lists 700 and 701 only, so 702 is the missing one. Leaving the field must
  // not clear it.
  driver->ExpectMessage(ui::MsgDlgType::Warning, "O documento(Romaneio 702) informado não existe!");
  Abre([&](Operator& op, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe&) {
    op.Type("dbRomaneio", "702");
    op.Focus("DBMemo1");
    EXPECT_EQ(Coluna(l, "NUMERO_ROMANEIO"), "702");
  });
}

TEST_F(CamposDetalhe, EachLookupOffersItsRowsAndFillsTheHeader) {
  struct Caso {
    const char* campo;  // F3 here opens the lookup
    const char* botao;  // clicked instead, when the field has no F3
    int linhas;
    bool escolhe;  // the first row is chosen, else the lookup is cancelled
    const char* coluna;
    const char* valor;
  };
  // The counts show what each lookup filters. Destinations offer only 30, since 40 has a cold room
  // and 50 is inactive. Origins offer only SIF 100, since the second is inactive and the third is
  // of kind 'F'. Carriers and livestock suppliers offer both rows, including the inactive
  // entity's, which is refused only when the field is left. In the cancelled cases the value is
  // the one the header already had, such as series 1.
  const std::vector<Caso> casos = {
      {"DBEdit1", "", 2, false, "Código Entidade", "1001"},  // supplier 1001 and customer 1002
      {"DBEdit2", "B_Pedido", 1, true, "Número Pedido", "5001"},
      {"DBEdit6", "", 1, true, "Número Ordem Compra", "10"},
      {"DBEdit3", "", 2, false, "Série", "1"},
      {"dbAlmoxarifado", "", 2, false, "Código Almoxarifado", "1"},
      {"DBEdit5", "", 2, false, "SEQUENCIAL_TRANSPORTADORA", ""},
      {"dbDestino", "", 1, true, "DESCRICAO_DESTINO_RECEPCAO", "Desossa"},
      {"dbRomaneio", "", 2, true, "NUMERO_ROMANEIO", "701"},  // newest first
      {"dbPecuarista", "", 2, false, "CODIGO_PECUARISTA", ""},
      {"dbProcedencia", "", 1, true, "PROCEDENCIA", "SIF 100"},
      {"DBEditCategoria", "SpeedButton4", 2, false, "CODIGO_CATEGORIA", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    // Load lists need document type 'R'. The change is stored and stays for the cases after this
    // one, so the order of the table matters.
    if (std::string(c.campo) == "dbRomaneio") Exec("UPDATE morvo_ven.recepcao_produto SET tipo_documento = 'R'");
    // Starts at -1 so that a lookup that never opened fails the count instead of looking like an
    // empty one.
    int linhas = -1;
    // The rows are counted inside the handler, while the lookup form is open and before the key or
    // click that closes it.
    driver->OnForm("F_PesquisaGlobal5", [&](Operator& op) {
      linhas = F_PesquisaGlobal5->Query.RecordCount();
      if (c.escolhe)
        op.Click("B_OK");
      else
        op.Press(ui::VK_ESCAPE);
    });
    Abre([&](Operator& op, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
      auto& campo = op.Find<ui::WinControl>(c.campo);
      // Shown by hand, because the header's type may hide these controls and the script has to
      // focus or click them.
      campo.Visible = true;
      d.B_Pedido->Visible = true;
      d.DBEdit2->Visible = true;
      d.GroupBoxPesagem->Visible = true;  // the category sits in the weighing box
      op.Focus(c.campo);
      if (*c.botao)
        op.Click(c.botao);
      else
        op.Press(ui::VK_F3);
      EXPECT_EQ(Coluna(l, c.coluna), c.valor);
    });
    // Checked after the window has closed, so the case also fails when the handler did not run.
    EXPECT_EQ(linhas, c.linhas);
  }
}

}  // namespace

namespace {

// A storage-return list offers only the entities that have a storage warehouse.
TEST_F(CamposDetalhe, AStorageReturnOffersEntitiesWithAWarehouse) {
  // One warehouse row, for entity 1001, against the two entities that the type "E" lookup offers;
  // the expected count drops to 1 for that reason.
  Exec("INSERT INTO morvo_ven.armazem_exportacao VALUES (1, 1001, 'W', NULL)");
  Recepcao(6, "A", "L", "aberta");
  int linhas = -1;
  driver->OnForm("F_PesquisaGlobal5", [&](Operator& op) {
    linhas = F_PesquisaGlobal5->Query.RecordCount();
    op.Press(ui::VK_ESCAPE);
  });
  NoDetalhe(5, false, [&](Operator& op, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe&) {
    op.Focus("DBEdit1");
    op.Press(ui::VK_F3);
  });
  EXPECT_EQ(linhas, 1);
}

}  // namespace
