// Customer labels at the station: the layout chosen, new layouts through the
// ZPL engine, the reprint dialog and the composition line of a read product,
// on the test plant.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"
#include "shipping/U_ExpedicaoNovoImprimeEtiquetaCliente.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::PlantaExpedicao;
using ui::Operator;

// Binary mode keeps the "\r\n" line ends that the tests compare. A file that cannot be opened also
// gives an empty string, so Impresso checks that the file exists before calling this.
std::string Ler(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A test inserts its layouts, points a parameter or the customer at one, opens the station with
// NoPedido, prints with Imprime and compares Impresso with the expected text. NoPedido must come
// before Impresso, because it sets `porta`.
class EtiquetaCliente : public PlantaExpedicao {
 protected:
  // The station works in the plant's temporary folder, where its file port is.
  void SetUp() override {
    PlantaExpedicao::SetUp();
    antes_ = std::filesystem::current_path();
    // The port is a bare file name, so it resolves against the working directory. That directory
    // belongs to the whole process, which is why the old one is kept in antes_ and put back in
    // TearDown.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
  }
  void TearDown() override {
    std::filesystem::current_path(antes_);
    PlantaExpedicao::TearDown();
  }
  // A layout whose label shows `modelo` filled from `sql`.
  void Layout(int id, const std::string& sql, const std::string& modelo, int novo = 1, int ativo = 1) {
    // The $q$ quoting lets a layout's query hold plain quotes, such as 'Boa' or 'DD/MM/YYYY',
    // without escaping. With `novo` 1 the label comes from `modelo`; with 0 it is built from the
    // rows that Registros inserts.
    Exec(
        "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo) "
        "VALUES (" +
        std::to_string(id) + ", 'Cliente', " + std::to_string(novo) + ", $q$" + sql + "$q$, $q$" + modelo + "$q$, " +
        std::to_string(ativo) + ")");
  }
  // The station on order 7001, item `item`, printing to a file.
  TF_ExpedicaoNovoDetalhe* NoPedido(int item = 70011) {
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    // Parameters and orders are read here, so settings changed in the database beforehand are
    // picked up. A test that changes morvo_ven.parametros later calls AbreParametros again.
    f->AbreParametros();
    f->AbrePedidos();
    EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
    EXPECT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item)));
    porta = "etiqueta-cliente.txt";
    // Without this, a label left by an earlier print would pass for the output of the next one.
    std::filesystem::remove(porta);
    F_ExpedicaoNovo->porta_impressora = porta;
    return f;
  }
  void Imprime(TF_ExpedicaoNovoDetalhe* f, const std::string& produto, const std::string& caixa = "00000000001") {
    // Fixed values for one label: customer 1001, quantity "1", order 7001, production date
    // 15/03/2026, tare 1.5, lot 1 and 2 pieces. The weight is not passed; it comes from the form's
    // peso_liquido_estabilizado.
    f->ImprimirEtiquetaCliente("1001", "Boa Compra", "1", 7001, rtl::EncodeDate(2026, 3, 15), produto, caixa, 1.5, 1,
                               2);
  }
  // Tells a port that was never opened, "(nada)", from one that was opened and left empty, "".
  std::string Impresso() { return std::filesystem::exists(porta) ? Ler(porta) : "(nada)"; }
  // The records of an old layout, each a list of (column, width) fields.
  void Registros(int id, const std::vector<std::vector<std::pair<std::string, int>>>& registros) {
    int ordem = 0;
    for (const auto& r : registros) {
      ++ordem;
      // Keys are built from the layout id: layout 41 gets records 411 and 412, and fields 4111,
      // 4112, 4113 and 4121. An eleventh field in a record would collide with the first field of
      // the next record.
      const std::string reg = std::to_string(id * 10 + ordem);
      Exec("INSERT INTO morvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES (" + reg +
           ", " + std::to_string(id) + ", " + std::to_string(ordem) + ")");
      int c = 0;
      for (const auto& [conteudo, tamanho] : r) {
        ++c;
        Exec(
            "INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, "
            "tamanho, conteudo) VALUES (" +
            std::to_string(id * 100 + ordem * 10 + c) + ", " + reg + ", " + std::to_string(c) + ", 'V', " +
            std::to_string(tamanho) + ", '" + conteudo + "')");
      }
    }
  }
  bool Usado(int id) {
    // The database gives the boolean back as text, "t" for true. A layout counts as used once
    // data_utilizacao has a value.
    return HostScalar("SELECT data_utilizacao IS NOT NULL FROM morvo_ven.layout_exp WHERE id_layout_exp = " +
                      std::to_string(id)) == "t";
  }

  std::string porta;
  std::filesystem::path antes_;
};

TEST_F(EtiquetaCliente, TheLayoutIsTheOrdersTheCompanysOrTheBoneInOne) {
  // Each layout prints its own number before the customer code, so the output alone shows which
  // one was chosen: 31 is the customer's, 32 the sales parameter's and 33 the bone-in one.
  for (int id : {31, 32, 33})
    Layout(id, "SELECT :CODIGO_CLIENTE CLIENTE FROM DUAL", "L" + std::to_string(id) + " <<CLIENTE>>");
  struct Caso {
    const char* nome;
    // Pasted into the UPDATE as it stands, so "NULL" clears the customer's layout.
    const char* layout_cliente;  // the customer's own
    int chave_osso;
    const char* produto;
    const char* impresso;
  };
  // Layout 33 needs both the switch and product 103, and then wins over the customer's 31. With
  // the switch on but product 101 the normal order holds: the customer's layout, or 32 when the
  // customer has none.
  for (const Caso& c : {Caso{"the order's customer", "31", 0, "101", "L31 1001\r\n"},
                        Caso{"the sales parameter", "NULL", 0, "101", "L32 1001\r\n"},
                        Caso{"bone-in, switch on", "31", 1, "103", "L33 1001\r\n"},
                        Caso{"bone-in, switch off", "31", 0, "103", "L31 1001\r\n"},
                        Caso{"switch on, other product", "NULL", 1, "101", "L32 1001\r\n"}}) {
    SCOPED_TRACE(c.nome);
    Exec(std::string("UPDATE morvo_fin.cliente SET layout_etq_cliente_expedicao = ") + c.layout_cliente +
         " WHERE codigo_cliente = 1001");
    Exec(
        "UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 32, layout_cliente_carne_osso = 33, "
        "utiliza_layout_carne_osso_exp = " +
        std::to_string(c.chave_osso));
    // Opened anew for each case, after the updates, so that the station reads this case's
    // parameters and the previous label file is gone.
    TF_ExpedicaoNovoDetalhe* f = NoPedido();
    Imprime(f, c.produto);
    EXPECT_EQ(Impresso(), c.impresso);
  }
}

TEST_F(EtiquetaCliente, AnInactiveOrMissingLayoutShowsItsErrorAndPrintsNothing) {
  // The last two arguments make a new layout that exists but is inactive. That gives a message
  // naming the layout, while id 99 below, which is not inserted here, gives the "não encontrado"
  // one.
  Layout(31, "SELECT 1 X FROM DUAL", "L31", 1, 0);
  Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 31");
  TF_ExpedicaoNovoDetalhe* f = NoPedido();
  // The expected message is registered before the call that shows it.
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "O Layout de etiqueta (31) parametrizado nos Parâmetros de Venda, está \"Inativo\"!");
  Imprime(f, "101");
  EXPECT_EQ(Impresso(), "(nada)");
  Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 99");
  // Reopened so that the station works with layout 99 and not with the parameters read by
  // NoPedido.
  f->AbreParametros();
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Falha na Impressão Etiqueta Cliente! Layout não encontrado. Verifique! ");
  Imprime(f, "101");
  EXPECT_EQ(Impresso(), "(nada)");
  // Read as part of a multiple read that has printed its one label already.
  Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 32");
  // Layout 32 is active and complete, so the EtiquetaClienteUnica flag alone accounts for the
  // missing label.
  Layout(32, "SELECT 1 X FROM DUAL", "L32");
  f->AbreParametros();
  f->EtiquetaClienteUnica = true;
  Imprime(f, "101");
  EXPECT_EQ(Impresso(), "(nada)");
  driver->Finish();
}

// Every value the query names reaches the engine with its type; the product
// code is bound only when there is one.
TEST_F(EtiquetaCliente, ANewLayoutGetsEveryParameterOfItsQueryTyped) {
  // Columns A to K follow the order of the expected line. TO_CHAR with a date mask needs
  // DATA_PRODUCAO to arrive as a date, not as text.
  Layout(31,
         "SELECT :CODIGO_CLIENTE A, :NOME_FANTASIA B, :QUANTIDADE_ETIQUETA C, :SEQUENCIAL_PEDIDO D, "
         ":CODIGO_PRODUTO E, :NUMERO_CAIXA F, TO_CHAR(:DATA_PRODUCAO, 'DD/MM/YYYY') G, :TARA H, :PESO I, "
         ":ID_LOTE_ENTRADA J, :QUANTIDADE_PECAS K FROM DUAL",
         "<<A>>|<<B>>|<<C>>|<<D>>|<<E>>|<<F>>|<<G>>|<<H>>|<<I>>|<<J>>|<<K>>");
  Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 31");
  TF_ExpedicaoNovoDetalhe* f = NoPedido();
  // This becomes :PESO. Decimals come out with a comma, so 20.25 prints as 20,25 and the tare 1.5
  // as 1,5.
  f->peso_liquido_estabilizado = 20.25;
  Imprime(f, "101");
  EXPECT_EQ(Impresso(), "1001|Boa Compra|1|7001|101|00000000001|15/03/2026|1,5|20,25|1|2\r\n");
  EXPECT_EQ(f->Q_SQL.ParamByName("TARA").DataType(), data::FieldType::Float);
  EXPECT_EQ(f->Q_SQL.ParamByName("ID_LOTE_ENTRADA").DataType(), data::FieldType::Integer);
  EXPECT_EQ(f->Q_SQL.ParamByName("DATA_PRODUCAO").DataType(), data::FieldType::DateTime);
  // The customer code stays text although it holds digits, unlike the lot, which is bound as an
  // integer.
  EXPECT_EQ(f->Q_SQL.ParamByName("CODIGO_CLIENTE").DataType(), data::FieldType::String);
  // The next label without a product: the last label's code is not reused.
  std::filesystem::remove(porta);
  // The same query runs again, so its CODIGO_PRODUTO could still hold 101. The unbound parameter
  // leaves the fifth position empty, between 7001 and the box number.
  Imprime(f, "");
  EXPECT_EQ(Impresso(), "1001|Boa Compra|1|7001||00000000001|15/03/2026|1,5|20,25|1|2\r\n");
  EXPECT_FALSE(f->Q_SQL.ParamByName("CODIGO_PRODUTO").Bound());
}

// An old layout's fields come back as X1, X1_1, X1_2 (one record) and X2:
// two lines.
TEST_F(EtiquetaCliente, AnOldLayoutWritesOneLinePerRecordToTheFilePort) {
  Layout(41, "SELECT :CODIGO_CLIENTE CLIENTE, 'Boa' A, 'Compra' B, :NUMERO_CAIXA CAIXA FROM DUAL", "", 0);
  // Each value fills its field's width and the fields are joined without a separator: "1001" in 5
  // gives "1001 ", "Boa" in 4 gives "Boa ", then "Compra" fills its 6. The box number, as the
  // second record, goes on a line of its own.
  Registros(41, {{{"CLIENTE", 5}, {"A", 4}, {"B", 6}}, {{"CAIXA", 11}}});
  Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 41");
  TF_ExpedicaoNovoDetalhe* f = NoPedido();
  Imprime(f, "101");
  EXPECT_EQ(Impresso(), "1001 Boa Compra\r\n00000000001\r\n");
  // A finished print stamps the layout's date of use and leaves TempSQL empty; the failing prints
  // in the next test leave the date unset.
  EXPECT_TRUE(Usado(41));
  EXPECT_TRUE(f->TempSQL.empty());
  // A layout without fields writes the one empty line of its row.
  Layout(42, "SELECT 1 X FROM DUAL", "", 0);
  Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 42");
  f->AbreParametros();
  std::filesystem::remove(porta);
  Imprime(f, "101");
  // The query still returns its one row, so the file holds a bare line end and is not missing.
  EXPECT_EQ(Impresso(), "\r\n");
}

TEST_F(EtiquetaCliente, APortThatCannotBeOpenedRaisesWithTheOutputClosed) {
  Layout(41, "SELECT :CODIGO_CLIENTE CLIENTE FROM DUAL", "", 0);
  Registros(41, {{{"CLIENTE", 5}}});
  Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 41");
  TF_ExpedicaoNovoDetalhe* f = NoPedido();
  // The folder does not exist, so the file cannot be created and the print fails at the port.
  F_ExpedicaoNovo->porta_impressora = "nao-existe/etiqueta.txt";
  EXPECT_THROW(Imprime(f, "101"), std::exception);
  EXPECT_FALSE(Usado(41));
  // The working text is cleared on the failing path too, so nothing of this label is left for the
  // next one.
  EXPECT_TRUE(f->TempSQL.empty());
  // A field the data query does not have fails while the list is built: the
  // file port was opened empty and is closed again.
  Exec("DELETE FROM morvo_ven.layout_exp_campo; DELETE FROM morvo_ven.layout_exp_registro");
  // Called after the old rows are deleted, since it builds the same keys, 411 and 4111, again.
  Registros(41, {{{"NAO_EXISTE", 5}}});
  F_ExpedicaoNovo->porta_impressora = porta;
  EXPECT_THROW(Imprime(f, "101"), std::exception);
  // Empty and not "(nada)": the port is opened before the list is built, so the failure leaves an
  // empty file behind.
  EXPECT_EQ(Impresso(), "");
  EXPECT_FALSE(Usado(41));
}

// A read product finds its line in the composition: itself, the child it
// stands in for, else the part whose child it is.
TEST_F(EtiquetaCliente, AReadProductFindsItsCompositionLine) {
  // Item 70013 is the one with a composition; the default item 70011 would not do here.
  TF_ExpedicaoNovoDetalhe* f = NoPedido(70013);
  f->GB_Composicao->Visible = true;
  struct Caso {
    const char* lido;
    const char* linha;
  };
  // 112 and 111 are lines themselves, 114 stands in for 111, and 113 is a child of 112.
  for (const Caso& c : {Caso{"112", "112"}, Caso{"114", "111"}, Caso{"113", "112"}, Caso{"111", "111"}}) {
    SCOPED_TRACE(c.lido);
    f->Q_Composicao.First();
    // Moves the cursor off the expected line first. Otherwise a search that did nothing could pass
    // when that line happens to be the first.
    if (std::string(c.linha) == f->Q_Composicao.FieldByName("CODIGO_PRODUTO").AsString()) f->Q_Composicao.Next();
    f->localizaComposicaoSimilar(c.lido, 70013);
    EXPECT_EQ(f->Q_Composicao.FieldByName("CODIGO_PRODUTO").AsString(), c.linha);
  }
}

// Runs the reprint dialog through the station's button. The parameter points at layout 31, which
// each test inserts with its own query before opening the station.
class Reimpressao : public EtiquetaCliente {
 protected:
  void SetUp() override {
    EtiquetaCliente::SetUp();
    Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 31");
    Exec("UPDATE morvo_ven.pedido SET numero_pedido = 'P-7001' WHERE sequencial_pedido = 7001");
    // Gives the order one booked box to find: lot 2 of product 101 on item 70011. Its box number
    // and its tare of 0.75 are set by the update that follows.
    Lote(70011, 2, 101, 1, 19.8);
    Exec("UPDATE morvo_ven.item_pedido_lote SET numero_caixa = '00000000002', tara = 0.75 WHERE id_lote_entrada = 2");
  }
  // The dialog run by `script`; the station's button is visible.
  void Dialogo(TF_ExpedicaoNovoDetalhe* f,
               const std::function<void(Operator&, TF_ExpedicaoNovoImprimeEtiquetaCliente&)>& script) {
    f->btnEtiquetaCliente->Visible = true;
    // The script has to be registered before the click, because the dialog runs inside Click. The
    // cast to a reference throws if another window turns up under that name.
    driver->OnForm("F_ExpedicaoNovoImprimeEtiquetaCliente", [&](Operator& op) {
      script(op, dynamic_cast<TF_ExpedicaoNovoImprimeEtiquetaCliente&>(op.Window()));
    });
    f->btnEtiquetaCliente->Click();
    driver->Finish();
    // The global holder must be empty once the dialog has closed, so that the next click starts
    // with a new one.
    EXPECT_EQ(F_ExpedicaoNovoImprimeEtiquetaCliente.get(), nullptr);
  }
  std::string Erro() {
    std::string texto;
    driver->OnForm("F_Erro", [&texto](Operator& op) {
      texto = op.Find<ui::Memo>("Memo1").Text();
      op.CloseWindow();
    });
    return texto;
  }
};

TEST_F(Reimpressao, ABoxNumberIsAskedOnlyWhenTheQueryHasOneAndMustBeBookedOnTheOrder) {
  // Naming :NUMERO_CAIXA in the query is what makes the dialog show the box number field.
  Layout(31, "SELECT :NUMERO_CAIXA CX, :TARA TARA, :ID_LOTE_ENTRADA LOTE, :QUANTIDADE_ETIQUETA QTD FROM DUAL",
         "<<CX>> <<TARA>> <<LOTE>> <<QTD>>");
  TF_ExpedicaoNovoDetalhe* f = NoPedido();
  // The count stops at 999.
  Dialogo(f, [](Operator& op, TF_ExpedicaoNovoImprimeEtiquetaCliente& d) {
    EXPECT_TRUE(d.edtNumeroEtiqueta->Visible());
    EXPECT_EQ(d.edtCodigoCliente->Text(), "1001");
    EXPECT_EQ(d.edtNomeFantasia->Text(), "Boa Compra");
    EXPECT_EQ(d.edtPedido->Text(), "7001");
    EXPECT_EQ(d.snQuantidadeEtiqueta->Value(), 1);
    op.Type("snQuantidadeEtiqueta", "1000");
    // Leaving the count field applies the limit: the 1000 typed is 999 once the focus has moved.
    op.Focus("edtNumeroEtiqueta");
    EXPECT_EQ(d.snQuantidadeEtiqueta->Value(), 999);
    op.Type("edtNumeroEtiqueta", "00000000002");
    op.Click("SpeedButton2");
  });
  // The tare 0,75 and lot 2 are those of the booked box, found by the number typed; 999 is the
  // limited count.
  EXPECT_EQ(Impresso(), "00000000002 0,75 2 999\r\n");

  struct Caso {
    const char* numero;
    const char* erro;
    // What the number field holds after the error. A number that is not found is cleared, so the
    // operator can read the next one at once.
    const char* campo_depois;
  };
  for (const Caso& c :
       {Caso{"", "Informe o NÚMERO DA ETIQUETA", ""},
        Caso{"00000000003", "Etiqueta não localizada! Não Foi expedida neste pedido. Verifique!", ""}}) {
    SCOPED_TRACE(c.erro);
    std::filesystem::remove(porta);
    std::string erro;
    // Registered before the dialog runs, because the error window opens while the script's print
    // click is still being handled.
    driver->OnForm("F_Erro", [&erro](Operator& op) {
      erro = op.Find<ui::Memo>("Memo1").Text();
      op.CloseWindow();
    });
    Dialogo(f, [&](Operator& op, TF_ExpedicaoNovoImprimeEtiquetaCliente& d) {
      op.Type("edtNumeroEtiqueta", c.numero);
      op.Click("SpeedButton2");
      EXPECT_EQ(d.edtNumeroEtiqueta->Text(), c.campo_depois);
    });
    // The cause comes first, then "\r" and the general text. Searching for the pair allows for
    // other text around it in the memo.
    EXPECT_NE(erro.find(std::string(c.erro) + "\rErro na impressão da Etiqueta Cliente."), std::string::npos) << erro;
    EXPECT_EQ(Impresso(), "(nada)");
  }
}

TEST_F(Reimpressao, WithoutABoxNumberInTheQueryTheFieldIsHiddenAndNoBoxIsLookedUp) {
  Layout(31, "SELECT :CODIGO_PRODUTO PROD, :TARA TARA FROM DUAL", "<<PROD>> <<TARA>>");
  TF_ExpedicaoNovoDetalhe* f = NoPedido();
  Dialogo(f, [](Operator& op, TF_ExpedicaoNovoImprimeEtiquetaCliente& d) {
    EXPECT_FALSE(d.edtNumeroEtiqueta->Visible());
    EXPECT_FALSE(d.lbl_numEtiqueta->Visible());
    op.Click("SpeedButton2");
  });
  // The product comes from the current item, 101. No box is looked up, so the tare is 0 and not
  // the 0,75 of the booked box.
  EXPECT_EQ(Impresso(), "101 0\r\n");
}

TEST_F(Reimpressao, LoadingGrfFillsKeyList99AndOpensThePackageWindow) {
  Layout(31, "SELECT 1 X FROM DUAL", "X");
  Layout(35, "SELECT 1 X FROM DUAL", "X");
  // Spreads the layouts over three sources: 35 on the material of product 101, 36 on the customer
  // and 31 in the sales parameters. The key list must gather all three.
  Exec(R"(
    INSERT INTO morvo_mat.material (codigo_material, descricao, id_layout_exp) VALUES (900, 'Picanha', 35);
    UPDATE morvo_ven.produto SET codigo_material = 900 WHERE sequencial_produto = 101;
    UPDATE morvo_fin.cliente SET layout_etq_cliente_expedicao = 36 WHERE codigo_cliente = 1001;)");
  TF_ExpedicaoNovoDetalhe* f = NoPedido();
  f->NumEdit3->SetValue(101);
  bool grf = false;
  // The flag proves that the package window opened. The handler closes it so that the dialog's
  // script can go on to its next click.
  driver->OnForm("F_ImpressaoEtiquetaInternaGRF", [&](Operator& op) {
    grf = true;
    op.CloseWindow();
  });
  Dialogo(f, [](Operator& op, TF_ExpedicaoNovoImprimeEtiquetaCliente&) {
    op.Click("btnCarregarGRF");
    op.Click("SpeedButton1");
  });
  EXPECT_TRUE(grf);
  // Joined in numeric order, so the comparison does not depend on the order in which the keys were
  // inserted.
  EXPECT_EQ(HostScalar("SELECT string_agg(numero::text, ' ' ORDER BY numero) FROM morvo.clausula_in WHERE chave = 99"),
            "31 35 36");
}

// "TSPRN": the default queue of a print scheduler of the test's own.
class EtiquetaClienteCups : public EtiquetaCliente {
 protected:
  void SetUp() override {
    EtiquetaCliente::SetUp();
    cups.AddQueue("etiquetas", true);
    settings_ = cups.Folder() + "/settings.ini";
    // Copies the plant's settings and adds the test scheduler's address, so everything but
    // printing stays as it was. The stream is a temporary, so the file is written and closed
    // before the next statement.
    std::ofstream(settings_) << Ler(SettingsFile()) << "\n[printing]\nSERVER=" << cups.Server() << "\n";
    chmod(settings_.c_str(), 0600);
    // Set before a test opens the station, so that its printing finds this scheduler. The final 1
    // replaces a value already in the environment.
    setenv("MORVO_SETTINGS", settings_.c_str(), 1);
  }
  io::testing::CupsScheduler cups;
  std::string settings_;
};

TEST_F(EtiquetaClienteCups, TsprnSendsTheOldLayoutsLinesToTheDefaultQueue) {
  Layout(41, "SELECT :CODIGO_CLIENTE CLIENTE, 'Boa' A, :NUMERO_CAIXA CAIXA FROM DUAL", "", 0);
  Registros(41, {{{"CLIENTE", 5}, {"A", 3}}, {{"CAIXA", 11}}});
  Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 41");
  TF_ExpedicaoNovoDetalhe* f = NoPedido();
  // Set after NoPedido, which points the printer at the file port.
  F_ExpedicaoNovo->porta_impressora = "TSPRN";
  Imprime(f, "101");
  // The queue receives the same text a file port would: "1001" padded to 5, "Boa" in 3, and the
  // second record on its own line.
  EXPECT_EQ(cups.Printed("etiquetas"), "1001 Boa\r\n00000000001\r\n");
}

// The tail of a read: a booked box of a customer with a layout prints its
// label; a stopped queue gives the error and the booking stands.
class EtiquetaClienteLeitura : public EtiquetaClienteCups {
 protected:
  void SetUp() override {
    EtiquetaClienteCups::SetUp();
    // Closes the orders and sets wide weight limits, so that weight does not stop the reads in
    // these tests. Layout 41, inserted next, becomes the one in the sales parameters.
    Exec(
        "UPDATE morvo_ven.pedido SET fechado = 1;"
        "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto IN (101, 102, 111);"
        "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, peso_limite_expedicao = 200, "
        "peso_minimo_expedicao = 0, imprime_etq_cliente_expedicao = 'P', layout_etq_cliente_expedicao = 41");
    Layout(41, "SELECT :NUMERO_CAIXA CAIXA, :CODIGO_PRODUTO PRODUTO, :QUANTIDADE_ETIQUETA QTD FROM DUAL",
           "<<CAIXA>> <<PRODUTO>> <<QTD>>");
  }
  TF_ExpedicaoNovoDetalhe* Mostra() {
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    // Unlike NoPedido, this shows the form and leaves it to open its own data before the order and
    // the item are located.
    f->Show();
    // The validation is called here as the reading road would; the field's own exit
    // would start a second read.
    f->EditCodBarra->OnExit = nullptr;
    EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
    f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
    // A message to the operator that a test does not expect fails it, with the message's text.
    f->operador.mostra = [](const std::string& t, int, bool) { ADD_FAILURE() << t; };
    f->cbImprimeEtiquetaCliente->Visible = true;
    porta = "etiqueta-cliente.txt";
    std::filesystem::remove(porta);
    F_ExpedicaoNovo->porta_impressora = porta;
    return f;
  }
  static std::string Etiqueta(const std::string& caixa) {
    // A 40-character bar code that starts with the 11-character box number. Only the box number
    // varies; product 101 is in it as "000101".
    return caixa + "001" + "000101" + "020500" + "3" + "240131" + "4567895";
  }
  std::string Linhas(const std::string& caixa) {
    return Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote WHERE numero_caixa = '" + caixa + "'");
  }
};

TEST_F(EtiquetaClienteLeitura, ABookedBoxPrintsItsCustomerLabel) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  f->CodBarra = Etiqueta("00000000001");
  f->EditCodBarra->Text = f->CodBarra;
  f->validaEtiquetaCaixa();
  EXPECT_TRUE(f->gravou);
  // The test makes the switch visible but does not tick it; the read does, and the label follows
  // from that.
  EXPECT_TRUE(f->cbImprimeEtiquetaCliente->Checked());
  EXPECT_EQ(Impresso(), "00000000001 101 1\r\n");
  // Booking must leave the order list on the order being shipped.
  EXPECT_DOUBLE_EQ(f->Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), 7001);
}

// A composed item shown: the label names the composition child the read
// product stands in for.
TEST_F(EtiquetaClienteLeitura, AVisibleCompositionPrintsTheSimilarChildsCode) {
  shipping::testing::NovaCaixa c;
  c.id = 30;
  c.produto = 114;
  c.peso = 2;
  Insere(c);
  Lote(70013, 30, 114, 1, 2);
  Exec("UPDATE morvo_ven.item_pedido_lote SET numero_caixa = '00000000030' WHERE id_lote_entrada = 30");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70013)));
  f->GB_Composicao->Visible = true;
  // The query is closed, given its parameters and opened again, so that its current row is box 30
  // when the label step runs.
  f->Q_LoteEntrada.Close();
  f->Q_LoteEntrada.ParamByName("numero_caixa").SetAsString("00000000030");
  f->Q_LoteEntrada.ParamByName("codigo_empresa").SetAsInteger(1);
  f->Q_LoteEntrada.Open();
  // Clears the previous read, then sets just the box, product and item that this test gives the
  // label step. That step is called directly, without the validation and booking of a full read.
  f->leitura = {};
  f->leitura.numero_caixa = "00000000030";
  f->leitura.produto_lido = "114";
  f->leitura.item_pedido = 70013;
  f->EtiquetaClienteLeitura();
  EXPECT_TRUE(f->gravou);
  // Product 114 was read, but the label carries 111, the composition line it stands in for.
  EXPECT_EQ(Impresso(), "00000000030 111 1\r\n");
  // A product whose label is not to be printed unticks the switch.
  Exec("UPDATE morvo_ven.produto SET emitir_etiqueta = 0 WHERE sequencial_produto = 114");
  // Reopened with the same parameters so that the box's row reflects the product's new
  // emitir_etiqueta.
  f->Q_LoteEntrada.Close();
  f->Q_LoteEntrada.Open();
  std::filesystem::remove(porta);
  f->EtiquetaClienteLeitura();
  EXPECT_FALSE(f->cbImprimeEtiquetaCliente->Checked());
  EXPECT_EQ(Impresso(), "(nada)");
}

// Pieces weighed together: the first piece's label stands for the weighing,
// unless the dialog asks for one per piece.
TEST_F(EtiquetaClienteLeitura, AMultipleReadPrintsOneCustomerLabelUnlessOnePerPieceIsTicked) {
  // Both cases read onto item 70011, so its quantity is raised to 1000 to leave room for all six
  // boxes. Bar code setup 60 takes 11 digits from position 1 as the box number and is the one
  // passed to lerMultiplasEtiquetas.
  Exec(
      "UPDATE morvo_ven.item_pedido SET quantidade = 1000, quantidade_original = 1000 WHERE sequencial_item_pedido = "
      "70011;"
      // The dialog keeps labels of up to 21 characters: the box number alone.
      "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
      "VALUES (60, 11, 'Número da caixa');"
      "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
      "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (61, 60, 'NUMERO_CAIXA', 1, 11)");
  struct Caso {
    bool por_peca;
    std::vector<int> caixas;
    size_t etiquetas;
  };
  // Each case has its own boxes, because those booked by the first case are still there in the
  // second.
  for (const Caso& c : {Caso{false, {51, 52, 53}, 1}, Caso{true, {54, 55, 56}, 3}}) {
    SCOPED_TRACE(c.por_peca ? "one per piece" : "one for the weighing");
    for (int id : c.caixas) {
      shipping::testing::NovaCaixa cx;
      cx.id = id;
      Insere(cx);
    }
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    F_ExpedicaoNovo->porta_impressora = "TSPRN";
    // The scheduler keeps the first case's jobs, so each case counts only what it adds: 1, then 3.
    const size_t antes = cups.Jobs("etiquetas").size();
    TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta.get();
    ASSERT_NE(d, nullptr);
    d->ckbImprimirEtiquetaParaCadaPeca->Checked = c.por_peca;
    int n = 0;
    for (int id : c.caixas) {
      // Fills the dialog's list as if the labels had been read in it, numbered from 1. Nine zeros
      // and a two-digit id make the 11-character box number.
      d->Q_Etq.Append();
      d->Q_Etq.FieldByName("ID_ETIQUETA").SetAsInteger(++n);
      d->Q_Etq.FieldByName("CODBAR_ETIQUETA").SetAsString("000000000" + std::to_string(id));
      d->Q_Etq.Post();
    }
    f->lerMultiplasEtiquetas("", 60);
    for (int id : c.caixas) EXPECT_EQ(Linhas("000000000" + std::to_string(id)), "1") << id;
    EXPECT_EQ(cups.Jobs("etiquetas").size() - antes, c.etiquetas);
    // Printed gives the text of the latest job. With a single label that is index 0, box 51, the
    // first piece; with three it is index 2, box 56.
    EXPECT_EQ(cups.Printed("etiquetas"), "000000000" + std::to_string(c.caixas[c.etiquetas - 1]) + " 101 1\r\n");
    // The flag must be down again after the weighing, or the next single read would print no
    // label.
    EXPECT_FALSE(f->EtiquetaClienteUnica);
  }
}

TEST_F(EtiquetaClienteLeitura, AStoppedQueueGivesTheErrorAndTheBookingStands) {
  Layout(42, "SELECT :NUMERO_CAIXA CAIXA FROM DUAL", "", 0);
  Registros(42, {{{"CAIXA", 11}}});
  Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 42");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // Set after Mostra, which would otherwise put the file port back.
  F_ExpedicaoNovo->porta_impressora = "TSPRN";
  cups.RejectJobs("etiquetas");
  f->CodBarra = Etiqueta("00000000001");
  f->EditCodBarra->Text = f->CodBarra;
  std::string erro;
  // The exception is caught so that the booking can still be checked. If none came, `erro` would
  // stay empty and the search below would fail.
  try {
    f->validaEtiquetaCaixa();
  } catch (const std::exception& e) {
    erro = e.what();
  }
  EXPECT_NE(erro.find("\rErro na impressão da Etiqueta Cliente."), std::string::npos) << erro;
  // The box is booked before its label is printed, so the print error does not undo it: exactly
  // one row remains.
  EXPECT_EQ(Linhas("00000000001"), "1");
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_ven.item_pedido_lote WHERE numero_caixa = '00000000001'"), "1");
  EXPECT_DOUBLE_EQ(f->Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), 7001);
}

}  // namespace
