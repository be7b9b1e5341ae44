// The detail window's layout by reception type, entry form, document type,
// stock-control version, country and parameters, as a table of cases; and
// the manual-entry authorisation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/U_Login.h"
#include "platform/ui/graphics.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

// One property of a control as text: Visible, Enabled, ReadOnly and Checked
// as 1/0, Color as "white"/"face"/other, Left, Top, ItemIndex, and Button<n>
// of a radio group.
std::string Propriedade(const ui::Control& c, const std::string& p) {
  // Common properties are tried first, then those that need a concrete class. A property asked of
  // a control that lacks it, such as Checked on an edit, falls through to "?", so the row fails on
  // the comparison and shows that text.
  if (p == "Visible") return c.Visible() ? "1" : "0";
  if (p == "Enabled") return c.Enabled() ? "1" : "0";
  if (p == "Left") return std::to_string(c.Left());
  if (p == "Top") return std::to_string(c.Top());
  if (p == "Height") return std::to_string(c.Height());
  if (p == "Caption") return c.Caption();
  if (p == "Color") {
    if (c.Color() == ui::colors::White) return "white";
    if (c.Color() == ui::colors::BtnFace) return "face";
    return "other";
  }
  if (p == "ReadOnly") {
    if (auto* e = dynamic_cast<const ui::CustomEdit*>(&c)) return e->ReadOnly() ? "1" : "0";
  }
  if (p == "Checked") {
    if (auto* b = dynamic_cast<const ui::CheckBox*>(&c)) return b->Checked() ? "1" : "0";
  }
  if (auto* g = dynamic_cast<const ui::RadioGroup*>(&c)) {
    if (p == "ItemIndex") return std::to_string(g->ItemIndex());
    // The button's index is the text after the six letters of "Button", so "Button3" asks for
    // button 3. What follows must be a number, or std::stoi throws.
    if (p.rfind("Button", 0) == 0) return g->ButtonEnabled(std::stoi(p.substr(6))) ? "1" : "0";
  }
  return "?";
}

// One row of the table, which Executa turns into database state, window actions and checks. The
// name is more than a label: a row with "encerrada" in it gets a closed reception 5, so renaming a
// row can change what it tests.
struct Caso {
  const char* nome;
  int filtro;             // the list's type filter: 0 E, 2 X, 3 C, 4 R, 5 A
  const char* tipo;       // the reception's type ("" for the filter's own)
  // When this is true no reception row is created, so the entry form and document type of the row
  // have no effect and are left empty.
  bool novo;              // a new reception, else reception 5
  const char* forma;      // entry form of reception 5
  const char* documento;  // its document type
  const char* ajustes;    // SQL run first (parameters, configuration)
  const char* esperado;   // "control.Property=value;..."; "@column=value" reads the header; "#state"
};

// Indexed by the filter number, so filter 3 gives C and filter 5 gives A. Index 1 also holds X,
// which keeps the later letters at their filter's position.
const char* const kTipos = "EXXCRA";
// Both type A rows run this insert and Executa does not remove its row between them, hence the ON
// CONFLICT clause.
constexpr const char* kArmazem =
    "INSERT INTO morvo_ven.armazem_exportacao VALUES (1, 1001, 'A', NULL) ON CONFLICT DO NOTHING";

class LayoutDetalhe : public reception::testing::RecepcaoTest {
 protected:
  // Takes the expectation text apart at the semicolons and checks each item by the form of its
  // key: the dataset's state, a header column, or a control's property. The trace names the item,
  // since many of them share one window.
  void Verifica(TF_Recepcao_Produto& lista, TF_Recepcao_Produto_Detalhe& d, const std::string& esperado) {
    std::stringstream itens(esperado);
    std::string item;
    while (std::getline(itens, item, ';')) {
      if (item.empty()) continue;
      SCOPED_TRACE(item);
      // Splits at the first "=", so a value may hold another one. The sign is required: without it
      // npos + 1 wraps to 0 and the whole item would be compared as the value.
      const size_t igual = item.find('=');
      const std::string chave = item.substr(0, igual), valor = item.substr(igual + 1);
      if (chave == "#state") {
        // The state's number is used as the index, so the names must stand in the enum's order.
        // Only these four states can be named in a row.
        const char* nomes[] = {"Inactive", "Browse", "Edit", "Insert"};
        EXPECT_EQ(nomes[static_cast<int>(lista.MainTable.State())], valor);
        continue;
      }
      if (chave[0] == '@') {
        const data::Field& f = lista.MainTable.FieldByName(chave.substr(1));
        // A null column reads as empty text, which is how "@CODIGO_DESTINO=" checks that the new
        // material reception has no destination.
        EXPECT_EQ(f.IsNull() ? std::string() : f.AsString(), valor);
        continue;
      }
      const size_t ponto = chave.find('.');
      auto* c = dynamic_cast<ui::Control*>(d.FindComponent(chave.substr(0, ponto)));
      // The cast gives null for an unknown name and also for a component that is not a control.
      // The assertion leaves Verifica at once, so later items of this row go unchecked, but the
      // following rows still run.
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(Propriedade(*c, chave.substr(ponto + 1)), valor);
    }
  }

  // Runs one row in a fixed order: reset the database, create reception 5, apply the row's own
  // SQL, announce the dialogs to expect, then open the window and check it. The dialogs have to be
  // announced before NoDetalhe, because they come up while it runs.
  void Executa(const Caso& c) {
    SCOPED_TRACE(c.nome);
    // Puts back the defaults that earlier rows may have changed, so that a row depends only on its
    // own SQL. The first DELETE is not tied to a single reception: if any item exists at all, it
    // removes nothing and reception 5 stays.
    Exec(R"(
      DELETE FROM morvo_ven.recepcao_produto WHERE NOT EXISTS (SELECT 1 FROM morvo_ven.item_recepcao_produto);
      DELETE FROM morvo_ven.recepcao_produto r WHERE r.id_recepcao_produto <> 5;
      UPDATE morvo.config_morvo SET codigo_pais_empresa = 1058, versao_controle_estoque = 1;
      UPDATE morvo_ven.parametros SET solicita_sif_compra_produtos = 0, utiliza_almox_padrao_recepcao = 0,
        almoxarifado_padrao_recepcao = NULL, solicita_placa_recepcao = 0, utiliza_data_abate_recepcao = 0,
        utiliza_numero_lote_recepcao = 0, solicita_pecuarista_recepcao = 0, utiliza_transf_prod_rastreado = 0;)");
    const std::string tipo_filtro(1, kTipos[c.filtro]);
    // Reception 5 is created only in an empty table. An existing one is kept as it is, with its
    // old entry form and document type, so a caller that leaves items behind has to clear both
    // tables itself.
    if (!c.novo && Scalar("SELECT count(*) FROM morvo_ven.recepcao_produto") == "0")
      Recepcao(5, *c.tipo ? c.tipo : tipo_filtro, c.forma,
               std::string(c.nome).find("encerrada") != std::string::npos ? "encerrada" : "aberta",
               std::string(", tipo_documento = '") + c.documento + "'");
    // Runs after the reset, which would otherwise overwrite its parameters, and after reception 5
    // exists, so that it can insert items for that reception.
    if (*c.ajustes) Exec(c.ajustes);
    const bool encerrada = std::string(c.nome).find("encerrada") != std::string::npos;
    const std::string forma = c.forma;
    // An open reception stored with an entry form other than L or B, here P, asks for the password
    // when it is opened. The closed one is left out because it is only shown.
    if (!c.novo && forma != "L" && forma != "B" && !encerrada)
      driver->OnForm("F_Login", [&](Operator& op) {
        op.Type("Edit2", Password(kUser));
        op.Press(ui::VK_RETURN);
      });
    if (encerrada)
      driver->ExpectMessage(ui::MsgDlgType::Information,
                            "Recepção Encerrada !!!\rSerá possível somente visualizar os dados.");
    NoDetalhe(
        c.filtro, c.novo,
        [&](Operator&, TF_Recepcao_Produto& lista, TF_Recepcao_Produto_Detalhe& d) {
          // The type is written to the header first and the layout applied afterwards, so that
          // AplicaTipoRecepcao lays the window out for the new type. Rows without a type keep what
          // the list's filter gave.
          if (c.novo && *c.tipo) {
            // Types the list has no filter for are set on the new header.
            lista.MainTable.FieldByName("Tipo Recepção").SetText(c.tipo);
            d.AplicaTipoRecepcao();
          }
          Verifica(lista, d, c.esperado);
        },
        [&](Operator& op) {
          // The closed reception needs this box ticked; open and new ones leave the list as it is.
          if (encerrada) op.Check("cbEncerrados", true);
        });
  }
};

TEST_F(LayoutDetalhe, EachTypeEntryFormAndDocumentLaysTheWindowOut) {
  // The positions show two independent moves. With the document type group hidden, Label3 goes
  // from 301 to 31 and pnlNota from 359 to 89, both 270 to the left. Type A with a Nota also sits
  // 25 higher: 133 becomes 108 for the label and 128 becomes 103 for the panel.
  const std::vector<Caso> casos = {
      {"E aberta: o clique do documento edita o cabeçalho", 0, "", false, "L", "N", "",
       "#state=Edit;pnlTipoDocumento.Visible=1;rgTipoDocumento.Enabled=1;Label3.Left=301;Label3.Top=133;"
       "pnlNota.Left=359;pnlNota.Visible=1;pnlRomaneio.Visible=0;Label10.Visible=1;Label2.Visible=0;"
       "pnlTopoProdutos.Visible=0;GroupBoxProdutos.Visible=1;GroupBoxMateriais.Visible=0;pnlContador.Visible=1;"
       "rgFormaEntrada.Button0=1;rgFormaEntrada.Button3=0;GroupBoxPesagem.Visible=0;pnlTopoCodBar.Visible=0;"
       "btnNota.Visible=1;Label10.Left=17;DBEdit6.Left=93;B_OrdemCompra.Left=200;edtPesagem.Visible=0;"
       "DBEdit10.ReadOnly=0;pnlSIF.Visible=0;Label33.Visible=0;cbPaletizar.Visible=1"},
      {"E nova fora de 5860: Romaneio", 0, "", true, "", "", "",
       "#state=Insert;@TIPO_DOCUMENTO=R;pnlTipoDocumento.Visible=1;rgTipoDocumento.Enabled=1;"
       "pnlRomaneio.Visible=1;pnlNota.Visible=0;rgFormaEntrada.ItemIndex=0"},
      {"E nova em 5860: Nota sem grupo", 0, "", true, "", "",
       "UPDATE morvo.config_morvo SET codigo_pais_empresa = 5860",
       "@TIPO_DOCUMENTO=N;pnlTipoDocumento.Visible=0;Label3.Left=31;Label3.Top=133;pnlNota.Left=89;"
       "pnlNota.Top=128;pnlNota.Visible=1"},
      {"C na versão 2: grupo oculto, Nota", 3, "", true, "", "",
       "UPDATE morvo.config_morvo SET versao_controle_estoque = 2",
       "@TIPO_DOCUMENTO=N;pnlTipoDocumento.Visible=0;Label3.Left=31;pnlNota.Visible=1;pnlRomaneio.Visible=0;"
       "rgFormaEntrada.ItemIndex=0"},
      {"C com SIF e Peso Padrão", 3, "", false, "P", "N",
       "UPDATE morvo_ven.parametros SET solicita_sif_compra_produtos = 1",
       "pnlSIF.Visible=1;rgFormaEntrada.Button3=1;rgFormaEntrada.ItemIndex=3;GroupBoxPesagem.Visible=1;"
       "pnlProduto.Visible=1;edtNumeroCaixa.Visible=0;edProduto.Left=8;pnlTipoDocumento.Visible=1;"
       "rgTipoDocumento.Enabled=0;Label10.Visible=1"},
      {"D: pedido visível, romaneio travado", 0, "D", true, "", "", "",
       "Label2.Visible=1;DBEdit2.Visible=1;B_Pedido.Visible=1;Label10.Visible=0;dbRomaneio.Enabled=0;"
       "dbRomaneio.Color=face;dbDestino.Color=white;b_Destino.Enabled=1;rgFormaEntrada.Button3=0"},
      {"M nova: Balança, materiais, destino travado", 0, "M", true, "", "", "",
       "rgFormaEntrada.ItemIndex=1;rgFormaEntrada.Button0=0;GroupBoxMateriais.Visible=1;"
       "GroupBoxProdutos.Visible=0;dbDestino.ReadOnly=1;dbDestino.Color=face;b_Destino.Enabled=0;"
       "dbAlmoxarifado.Enabled=0;B_Almoxarifado.Enabled=0;dbRomaneio.Color=white;@CODIGO_DESTINO="},
      {"X pela lista X: Leitor e grupo travado", 2, "", false, "B", "N", "",
       "rgFormaEntrada.ItemIndex=0;rgFormaEntrada.Enabled=0;pnlTopoProdutos.Visible=1;"
       "pnlPedLocalExportacao.Visible=1;rgTipoDocumento.Button1=0;pnlSIF.Visible=0;Label10.Visible=0;"
       "btnRecepcionaExp.Caption=Recepcionar Produtos;pnlPedidoLocalVenda.Visible=0"},
      {"A com Nota: documento na primeira coluna, mais acima", 5, "", false, "L", "N", kArmazem,
       "pnlTipoDocumento.Visible=0;Label3.Left=31;Label3.Top=108;pnlNota.Left=89;pnlNota.Top=103;"
       "pnlPedidoLocalVenda.Visible=1;ckbPedidoVenda.Checked=0;edtPedidoVenda.ReadOnly=1;"
       "btnPedidoVenda.Enabled=0;rgFormaEntrada.Button4=1"},
      {"A com Romaneio: ao lado do grupo", 5, "", false, "L", "R", kArmazem,
       "pnlTipoDocumento.Visible=1;Label3.Left=301;pnlRomaneio.Visible=1;pnlRomaneio.Left=359"},
      // The user's automatic-weighing right is applied after the layout.
      {"R: rastreado, quase tudo travado", 4, "", false, "B", "N", "",
       "DBEdit1.Enabled=0;B_Entidade.Enabled=0;rgFormaEntrada.Enabled=0;dbAlmoxarifado.Enabled=0;"
       "DBEdit3.Enabled=0;DBEdit4.Enabled=0;cbImprimeEtq.Checked=1;cbImprimeEtq.Enabled=0;"
       "cbPesoAutomatico.Checked=0;Label25.Visible=0;Label26.Visible=0;Label2.Visible=0;"
       "b_Detalhe.Enabled=1;cxDataAbate.Visible=0;edPeso.ReadOnly=1;rgTipoDocumento.Enabled=0"},
      {"almoxarifado padrão", 0, "", false, "L", "N",
       "UPDATE morvo_ven.parametros SET utiliza_almox_padrao_recepcao = 1, almoxarifado_padrao_recepcao = 1",
       "dbAlmoxarifado.ReadOnly=1;dbAlmoxarifado.Color=face;B_Almoxarifado.Enabled=0;@Código Almoxarifado=1;"
       "@Descrição Almoxarifado=Câmara"},
      {"placa com ticket do balanção", 0, "", false, "L", "N",
       "UPDATE morvo_ven.parametros SET solicita_placa_recepcao = 1",
       "DBEdit10.ReadOnly=1;DBEdit10.Color=face;edtPesagem.Visible=1;btnPesagem.Visible=1;lblPesagem.Visible=1"},
      {"datas e lote pelos parâmetros", 0, "", false, "B", "N",
       "UPDATE morvo_ven.parametros SET utiliza_data_abate_recepcao = 1, utiliza_numero_lote_recepcao = 1",
       "cxDataAbate.Visible=1;lblDataAbate.Visible=1;cxDataValidade.Visible=0;EdtNumeroLote.Visible=1;"
       "EdtNumeroLote.Left=8;pnlProduto.Visible=1;edtNumeroCaixa.Visible=0"},
      {"pecuarista na compra", 3, "", false, "L", "N",
       "UPDATE morvo_ven.parametros SET solicita_pecuarista_recepcao = 1",
       "Label33.Visible=1;Label33.Left=301;Label33.Top=108;dbPecuarista.Left=362;btnPecuarista.Left=467;"
       "DBTextPecuarista.Left=490"},
      {"habilitação na transferência rastreada", 0, "", false, "L", "N",
       "UPDATE morvo_ven.parametros SET utiliza_transf_prod_rastreado = 1",
       "pnlProcedencia.Visible=1;Panel1.Height=340"},
      {"transferência por balança aberta: documento livre", 0, "", false, "B", "N", "",
       "DBEdit3.ReadOnly=0;DBEdit3.Color=white;btnNota.Enabled=1;rgTipoDocumento.Enabled=1"},
      {"encerrada aberta para ver", 0, "", false, "L", "N", "",
       "#state=Browse;B_Grava.Enabled=0;B_Novo.Enabled=0;btnEstornar.Enabled=0"},
  };
  // The rows share one database and run in sequence. Executa resets the parameters each time, so a
  // row that changes another setting must extend that reset too.
  for (const Caso& c : casos) Executa(c);
}

// A transfer read by reader that already has items keeps its document; with
// items and another entry form, it is locked.
TEST_F(LayoutDetalhe, ATransferWithItemsLocksItsDocument) {
  struct Trava {
    const char* forma;
    const char* esperado;
  };
  Exec("INSERT INTO morvo_ven.produto VALUES (3, 1030, 'Alcatra') ON CONFLICT DO NOTHING");
  // Both forms keep the document type group disabled once an item exists. They differ in the
  // document number and its button, which stay usable for L and are locked for P.
  for (const Trava& t : {Trava{"L", "DBEdit3.ReadOnly=0;btnNota.Enabled=1;rgTipoDocumento.Enabled=0"},
                         Trava{"P",
                               "DBEdit3.ReadOnly=1;DBEdit3.Color=face;btnNota.Enabled=0;"
                               "rgTipoDocumento.Enabled=0"}}) {
    SCOPED_TRACE(t.forma);
    // Items go first, then the receptions. Executa would keep reception 5 while an item exists, so
    // without this the second pass would still test the entry form L of the first.
    Exec("DELETE FROM morvo_ven.item_recepcao_produto; DELETE FROM morvo_ven.recepcao_produto");
    // The item is inserted by the row's own SQL because it refers to reception 5, which Executa
    // creates just before running it.
    const Caso c{"transferência com itens",
                 0,
                 "",
                 false,
                 t.forma,
                 "N",
                 "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
                 "sequencial_produto, quantidade, peso) VALUES (1, 5, 1, 1, 10)",
                 t.esperado};
    Executa(c);
  }
}

}  // namespace

namespace {

// Manual entry: the password once per list, the employee's right, a
// cancelled dialog silent; a refusal goes back to "Leitor".
TEST_F(LayoutDetalhe, ManualEntryAsksThePasswordOnceAndNeedsTheRight) {
  // Local to this test and unrelated to the table's struct of the same name. The last field is the
  // index the entry form group must end on: 2 for manual, 0 for the reader.
  struct Caso {
    const char* nome;
    int peso_manual;
    bool cancela;
    int forma_final;
  };
  for (const Caso& c :
       {Caso{"autorizado", 1, false, 2}, Caso{"sem direito", 0, false, 0}, Caso{"cancelado", 1, true, 0}}) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM morvo_ven.recepcao_produto");
    Recepcao(5, "E", "L", "aberta");
    // Set before the window opens. With 0 the password is still accepted, and it is the missing
    // right that refuses the entry.
    Exec("UPDATE morvo_rh.funcionario SET peso_manual = " + std::to_string(c.peso_manual));
    driver->OnForm("F_Login", [&](Operator& op) {
      // The user name cannot be changed in the dialog; only the password is asked for.
      EXPECT_FALSE(F_Login->Edit1->Enabled());
      if (c.cancela) {
        op.Press(ui::VK_ESCAPE);
        return;
      }
      op.Type("Edit2", Password(kUser));
      op.Press(ui::VK_RETURN);
    });
    // Only the missing right produces an error message. The cancelled row announces none, since
    // Escape must bring the selection back without one.
    if (c.peso_manual == 0 && !c.cancela)
      driver->ExpectMessage(ui::MsgDlgType::Error, "Usuário sem permissão para esta Operação! ");
    NoDetalhe(0, false, [&](Operator& op, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
      op.Select("rgFormaEntrada", 2);
      // The selection itself triggers the check, so by the time Select returns the group already
      // shows the outcome: still 2 when granted, back to 0 when refused or cancelled.
      EXPECT_EQ(d.rgFormaEntrada->ItemIndex(), c.forma_final);
      EXPECT_EQ(d.vLoginManual, c.forma_final == 2);
      if (c.forma_final == 2) {
        EXPECT_TRUE(d.GroupBoxPesagem->Visible());
        EXPECT_FALSE(d.edPeso->ReadOnly());
        // Back on the reader and manual again: the list's check holds.
        op.Select("rgFormaEntrada", 0);
        // The window's flag follows the current entry form and is dropped on leaving manual,
        // although the permission already given still counts for the next selection.
        EXPECT_FALSE(d.vLoginManual);
        op.Select("rgFormaEntrada", 2);
        EXPECT_TRUE(d.vLoginManual);
      }
    });
  }
}

}  // namespace
