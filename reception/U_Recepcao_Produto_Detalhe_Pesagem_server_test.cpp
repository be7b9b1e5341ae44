// Weighing in the detail window on the real server: a serial scale on a
// pseudo-terminal pair and a TCP scale on a loopback server, the fixed-format
// models, the Prix weight request, the confirmation composing own labels, the
// transfer hold, the label-quantity dialog and the material panel.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "devices/U_MensagemPadrao.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"
#include "reception/reception_test_support.h"

namespace {

using Detalhe = TF_Recepcao_Produto_Detalhe;
using ui::Operator;

// ---- The composed label and the weight of a box, without the server ----

TEST(TextoEtiquetaPesagem, LaysTheBoxEanGramsAndDateOut) {
  // 15 March 2024 comes out in the label as "240315", two digits each for year, month and day.
  const rtl::DateTime dia = rtl::EncodeDate(2024, 3, 15);
  // With prefixo the box number fills 11 digits instead of 8. The rest of the layout is the same
  // in both forms.
  struct Caso {
    const char* caixa;
    bool prefixo;
    double peso;
    const char* texto;
  };
  // Weights are written in grams with the digit "3" after them as the number of decimals, so
  // 12.345 gives "0012345". The box number is trimmed and filled with zeros, " 77 " becoming
  // "00000077". Below half a gram the weight is "0000000". Seven digits is a minimum width: 10000
  // kg gives the eight digits "10000000" and the label grows by one character instead of losing a
  // digit.
  for (const Caso& c : {
           Caso{"00001234", false, 12.345,
                "00001234"
                "7891000001234"
                "0012345"
                "3"
                "240315"
                "01"
                "A"},
           Caso{"00001234001", true, 12.345,
                "00001234001"
                "7891000001234"
                "0012345"
                "3"
                "240315"
                "01"
                "A"},
           Caso{" 77 ", false, 0.0004,
                "00000077"
                "7891000001234"
                "0000000"
                "3"
                "240315"
                "01"
                "A"},
           Caso{"5", false, 10000,
                "00000005"
                "7891000001234"
                "10000000"
                "3"
                "240315"
                "01"
                "A"},
       }) {
    SCOPED_TRACE(c.caixa);
    const std::string t = Detalhe::TextoEtiquetaPesagem(c.caixa, c.prefixo, "7891000001234", c.peso, dia);
    EXPECT_EQ(t, c.texto);
  }
  // 8 for the box, 13 for the EAN, 7 for the grams, 1 for the decimals, 6 for the date, 2 for "01"
  // and 1 for "A" make 38. The longer box number adds 3, which gives 41. The four-digit and
  // seven-digit box numbers used here are filled up to those widths first.
  EXPECT_EQ(Detalhe::TextoEtiquetaPesagem("1234", false, "7891000001234", 1, dia).size(), 38u);
  EXPECT_EQ(Detalhe::TextoEtiquetaPesagem("1234001", true, "7891000001234", 1, dia).size(), 41u);
  // A typed box number that is no number fails the label.
  EXPECT_THROW(Detalhe::TextoEtiquetaPesagem("12A4", false, "7891000001234", 1, dia), rtl::EConvertError);
}

// Two separate steps are checked: a hook's weight is shared among its pieces, and the result is
// then rounded to grams or, with arredonda, to tenths.
TEST(PesoCaixaPesagem, HooksAndBoneInAreRoundedByTheCompanysRule) {
  struct Caso {
    const char* nome;
    double peso;
    bool gancheira;
    int pecas;
    bool osso;
    bool arredonda;
    double esperado;
  };
  // 10.003 on a hook of 4 is 2.50075 a piece, so 2.501 to grams and 2.5 to tenths. Bone-in 2.5005
  // becomes 2.5 and not 2.501, so a half does not simply go up. The plain case has arredonda set
  // and still keeps all its digits, because neither the hook nor the bone-in rule applies to it.
  for (const Caso& c : {
           Caso{"hook of 4, to grams", 10.003, true, 4, false, false, 2.501},
           Caso{"hook of 4, to tenths", 10.003, true, 4, false, true, 2.5},
           Caso{"bone-in, to grams", 2.5005, false, 1, true, false, 2.5},
           Caso{"bone-in, to tenths", 2.56, false, 1, true, true, 2.6},
           Caso{"plain keeps the weight", 2.5005, false, 1, false, true, 2.5005},
       }) {
    SCOPED_TRACE(c.nome);
    EXPECT_DOUBLE_EQ(Detalhe::PesoCaixaPesagem(c.peso, c.gancheira, c.pecas, c.osso, c.arredonda), c.esperado);
  }
}

TEST(RetornaValor, TakesTheLastCompletePair) {
  struct Caso {
    const char* texto;
    const char* valor;
  };
  // A stray end mark before the first start is passed over. When the last start has no end yet, as
  // in "<4E><5", the value of the pair before it is returned. With no complete pair the result is
  // the empty string, not an error.
  for (const Caso& c : {Caso{"<12,5E>", "12,5E"}, Caso{"<1E><2E>", "2E"}, Caso{"x>y<3E>", "3E"}, Caso{"<4E><5", "4E"},
                        Caso{"<6", ""}, Caso{"", ""}}) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(Detalhe::RetornaValor(c.texto, "<", ">"), c.valor);
  }
}

// ---- On the server ----

// A generic frame: "E" stable (or "I" not), then 7 weight digits, 3 decimals.
using reception::testing::Quadro;

// Each test gets a station with a scale on COM3, products tied to materials, and a known next box
// number. A test then calls Abre, sends frames with Envia inside its callback, and reads the table
// back with Itens once the window has closed.
class Pesagem : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    // The name must equal the estacao column that Estacao writes, which is how the window finds
    // this station's scale. It is set before any window opens.
    setenv("ClientName", "BALANCA-01", 1);
    io::PathMap map = io::CurrentPathMap();
    // COM1 to COM20 are taken out so that no serial port of the machine running the test can be
    // opened by mistake. The pseudo-terminal is mapped afterwards, because installing the edited
    // copy replaces the whole map.
    for (int i = 1; i <= 20; ++i) map.RemoveDevice("COM" + std::to_string(i));
    io::SetPathMap(std::move(map));
    balanca.MapAs("COM3");
    // Products 1 to 4 get materials 700 to 703 through 699 + sequencial_produto. Material 801 has
    // stock in warehouse 2 only, which the warehouse tests depend on. The bar code positions 1, 9,
    // 22 and 29 match the layout of TextoEtiquetaPesagem, so a composed label can be read back.
    // The sequence stands at 1233, so the first new box is 00001234.
    Exec(R"(
      INSERT INTO morvo_mat.material (codigo_material, descricao, nome, codigo_almoxarifado, peso_bruto) VALUES
        (700, 'Costela', 'Costela', 1, NULL), (701, 'Picanha', 'Picanha', 1, NULL), (702, 'Fraldinha', 'Fraldinha', 1, NULL),
        (703, 'Acém', 'Acém', 1, NULL), (800, 'Sal grosso', 'Sal grosso', 1, 20), (801, 'Tripa', 'Tripa', 2, 10);
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
        (3, 1030, 'Fraldinha'), (4, 1040, 'Acém');
      UPDATE morvo_ven.produto SET codigo_material = 699 + sequencial_produto;
      INSERT INTO morvo_mat.estoque VALUES (1, 700, 1), (1, 701, 1), (1, 702, 1), (1, 703, 1), (1, 800, 1), (2, 801, 1);
      INSERT INTO morvo_ven.produto_ean VALUES (1, '7891000001234'), (2, '7891000002347'), (3, '7891000003450'),
        (4, '7891000004563');
      INSERT INTO morvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, ativo)
        VALUES (3, 3, 'Estoque', 1);
      INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES (1, 37);
      INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
        coluna_relacionada, posicao, qtd_digitos) VALUES
        (1, 1, 'NUMERO_CAIXA', 1, 8), (2, 1, 'EAN13', 9, 13), (3, 1, 'PESO_LIQUIDO', 22, 7), (4, 1, 'NUMERO_DECIMAIS', 29, 1);
      SELECT setval('morvo_pcp.sq_numero_caixa', 1233);)");
    Estacao();
  }
  // The driver is finished while the station and the port map are still in place; the base
  // fixture, which was set up first, is taken down last.
  void TearDown() override {
    driver->Finish();
    unsetenv("ClientName");
    io::ResetPathMap();
    RecepcaoTest::TearDown();
  }

  // The station's scale on COM3: a generic frame ("E" at 1, weight at 2 of
  // 7 digits, 3 decimals) between STX and ETX; `item` sets more columns of
  // the scale item.
  void Estacao(const std::string& item = "") {
    // The rows have fixed ids, so those of the previous call are deleted before they are inserted
    // again, the items ahead of the rows they refer to. This lets a test call Estacao once more
    // with other settings after SetUp has already done so.
    Exec(
        "DELETE FROM morvo_pcp.parametro_balanca_item; DELETE FROM morvo_pcp.parametro_balanca;"
        "DELETE FROM morvo_pcp.balanca;"
        "INSERT INTO morvo_pcp.balanca (id_balanca, nome_modelo_balanca, rotina) VALUES (1, 'TOLEDO', 'F'), "
        "(2, 'DIGITRON', 'F'), (3, 'LIDER', 'F');"
        "INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, balanca, porta, "
        "bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, utiliza_rfid) VALUES (1, 'BALANCA-01', 1, "
        "'generica', 'COM3', 9600, 8, 1, 'Nenhum', 'Nenhum', 0);"
        "INSERT INTO morvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, "
        "descricao_balanca, padrao, porta, comunicacao, detectar_porta_serial, inicio_string, fim_string, "
        "caracter_estab, utiliza_estabilizacao_balanca, posicoes_estab, posicoes_peso, tamanho_string, "
        "numero_decimais, quantidade_verificacao_peso, tamanho_buffer) VALUES (10, 1, 'Mesa', 1, 'COM3', 'S', 0, 2, 3, "
        "'E', 1, 1, 2, 7, 3, 0, 0)");
    // The text goes into the statement as a SET list with no WHERE clause. That is enough because
    // the insert above leaves exactly one item in the table.
    if (!item.empty()) Exec("UPDATE morvo_pcp.parametro_balanca_item SET " + item);
  }

  // Reception 5 of type `tipo` on entry form `forma` opened in the detail
  // window (types "D" and "M", which the list has no filter for, are set on
  // a purchase once the window is open).
  void Abre(const std::string& tipo, const std::string& forma,
            const std::function<void(Operator&, TF_Recepcao_Produto&, Detalhe&)>& f, const std::string& extra = "") {
    // These two types are inserted as "C" so that the list can show the reception, and changed
    // later in the open window.
    const bool outro = tipo == "D" || tipo == "M";
    // Reception 5 and every recorded item are removed first, so Abre can run several times in one
    // test and Itens shows just what the latest opening recorded. The box number sequence is not
    // reset here; loops that expect 00001234 each time call setval themselves.
    Exec(
        "DELETE FROM morvo_ven.item_recepcao_produto; DELETE FROM morvo_ven.item_recepcao_material;"
        "DELETE FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto = 5");
    // extra is SQL text that continues the column list, so it has to begin with a comma, as in ",
    // tipo_documento = 'R'".
    Recepcao(5, outro ? "C" : tipo, forma, "aberta", ", id_destino_recepcao_produto = 3" + extra);
    // Manual and standard-weight entry ask for the password.
    if (forma == "M" || forma == "P")
      driver->OnForm("F_Login", [this](Operator& op) {
        // The handler is registered before the window opens, because the password window comes up
        // while the detail window is being opened.
        op.Type("Edit2", Password(kUser));
        op.Press(ui::VK_RETURN);
      });
    // This is the list's filter that shows the reception's type: 0 for "E", 4 for "R", 5 for "A"
    // and 3 for purchases, which also covers the "D" and "M" receptions stored as "C".
    const int filtro = tipo == "E" ? 0 : tipo == "R" ? 4 : tipo == "A" ? 5 : 3;
    NoDetalhe(filtro, false, [&](Operator& op, TF_Recepcao_Produto& l, Detalhe& d) {
      if (outro) {
        // Edit is called from Browse only, so a record that is already being edited keeps its
        // state. A field value can be set only while the table is in an editing state.
        if (l.MainTable.State() == data::DataSetState::Browse) l.MainTable.Edit();
        l.MainTable.FieldByName("Tipo Recepção").SetValue(tipo);
        // Setting the field does not arrange the window for the new type by itself, so the rule is
        // applied by hand before the test body runs.
        d.AplicaTipoRecepcao();
      }
      f(op, l, d);
    });
  }
  // The product typed and the weight field entered: a weighing is armed.
  void Produto(Operator& op, const std::string& codigo) {
    // Moving the focus to the weight is what makes the product field run its exit handler, so the
    // product is looked up at that moment and not while it is being typed.
    op.Type("edProduto", codigo);
    op.Focus("edPeso");
  }
  // Frames to the scale's line, the loop run until the window has read them.
  void Envia(const std::string& bytes, size_t pedaco = 0) {
    // With pedaco given, the bytes arrive in pieces of that size with the loop running in between,
    // so the window sees a frame torn over several reads.
    if (pedaco == 0)
      balanca.Write(bytes);
    else
      balanca.Trickle(core::App().Loop(), bytes, pedaco);
    core::App().Loop().RunFor(50);
  }
  // Each call answers one message window, so it must come before the action that raises the
  // message, and once per message expected. The font size is kept after "@" because the tests
  // check it together with the text.
  void Mensagem() {
    driver->OnForm("F_MensagemPadrao", [this](Operator& op) {
      auto& w = dynamic_cast<TF_MensagemPadrao&>(op.Window());
      mensagens.push_back(w.lblMsg->Caption.Get() + " @" + std::to_string(w.lblMsg->Font.Size.Get()));
      op.Click("btnOk");
    });
  }
  std::string Itens() {
    // string_agg gives NULL over no rows, and coalesce turns that into "", so a test can compare
    // with an empty string when nothing was recorded. The order is that of recording.
    return Scalar(
        "SELECT coalesce(string_agg(p.codigo_produto || ' ' || i.peso || ' ' || i.numero_caixa, ', ' "
        "ORDER BY i.id_item_recepcao_produto), '') FROM morvo_ven.item_recepcao_produto i "
        "JOIN morvo_ven.produto p USING (sequencial_produto)");
  }

  io::testing::PtyPair balanca;
  std::vector<std::string> mensagens;
};

TEST_F(Pesagem, TornFramesWithNoiseBetweenGiveTheWeightAndTheConfirmationRecordsIt) {
  Abre("C", "B", [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
    // Without an open port the frames below would be lost and the later checks would fail for the
    // wrong reason, so the test stops here.
    ASSERT_TRUE(d.ComPortBalanca->Connected());
    Produto(op, "1010");
    EXPECT_EQ(d.L_Produto->Caption(), "Costela");
    // The empty scale arms the weighing; the piece's frame comes in pieces,
    // with line noise before each start.
    Envia("\x01\x7fxx" + Quadro("0000000"));
    EXPECT_FALSE(d.B_Pesagem->Enabled());
    // Three bytes at a time, the first piece holds "zz" and only the beginning of the frame. The
    // window has to keep the unfinished rest between reads and skip the noise in front of the
    // start character.
    Envia("zz" + Quadro("0012345"), 3);
    EXPECT_DOUBLE_EQ(d.edPeso->Value(), 12.345);
    EXPECT_EQ(d.lblPeso->Caption(), "12,345");
    EXPECT_TRUE(d.B_Pesagem->Enabled());
    EXPECT_EQ(d.LedProduto->Color(), ui::colors::Lime);
    // An unstable frame keeps the button off.
    Envia(Quadro("0012400", 'I'));
    EXPECT_FALSE(d.B_Pesagem->Enabled());
    // The button follows the latest frame: a stable one after the unstable one turns it on again,
    // without going back through zero.
    Envia(Quadro("0012345"));
    EXPECT_FALSE(d.pnlPesagemConfirmada->Visible());
    op.Click("B_Pesagem");
    EXPECT_DOUBLE_EQ(d.edPeso->Value(), 0);
    // The notice the operator reads from the scale, in green.
    EXPECT_TRUE(d.pnlPesagemConfirmada->Visible());
    EXPECT_EQ(d.pnlPesagemConfirmada->Color(), ui::colors::Green);
    EXPECT_EQ(d.lblPesagemRealizada->Caption(), "Pesagem Realizada!");
    EXPECT_EQ(d.lblRetirePeca->Caption(), "Retire a peça da Balança");
    EXPECT_TRUE(d.lblRetirePeca->Visible());
  });
  // The weight is that of the last stable frame and not the unstable 12.400 sent in between. The
  // box is the first number after 1233.
  EXPECT_EQ(Itens(), "1010 12.345 00001234");
}

TEST_F(Pesagem, EqualReadingsConfirmAutomaticallyAtTheFourthFrame) {
  // This permission is on the employee and is read when the window opens, so it is set before
  // Abre. It is what ticks cbPesoAutomatico.
  Exec("UPDATE morvo_rh.funcionario SET permitir_pesagem_recepcao_aut = 1");
  // With the stability check off, the frames marked 'I' below count as good readings, and
  // repetition takes the place of the stability character.
  Estacao("utiliza_estabilizacao_balanca = 0, quantidade_verificacao_peso = 3");
  Abre("C", "B", [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
    EXPECT_TRUE(d.cbPesoAutomatico->Checked());
    Produto(op, "1010");
    Envia(Quadro("0000000", 'I'));
    // With a count of 3 configured, three equal frames of 20.000 still record nothing. The fourth
    // goes past the count and confirms without a click.
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      Envia(Quadro("0020000", 'I'));
      EXPECT_EQ(Itens(), "");
    }
    Envia(Quadro("0020000", 'I'));
    EXPECT_EQ(Itens(), "1010 20.000 00001234");
    // Confirmed: the button waits for the next weighing.
    EXPECT_FALSE(d.B_Pesagem->Enabled());
  });
}

TEST_F(Pesagem, APacketOutsideTheScaleFormWithNoHeldBoxIsIgnored) {
  Abre("C", "L", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    ASSERT_TRUE(d.ComPortBalanca->Connected());
    d.edProduto->SetValue(1010);
    Envia(Quadro("0012345"));
    // "0.00" with a point is the caption the window starts with. A weight taken from a frame is
    // written with a comma, as in "12,345", so the point shows that the frame did not touch the
    // label.
    EXPECT_EQ(d.lblPeso->Caption(), "0.00");
    EXPECT_DOUBLE_EQ(d.edPeso->Value(), 0);
  });
}

// The fixed formats, read straight from the received text.
TEST_F(Pesagem, FixedFormatsNeedTheirStartCharacterButDigitron) {
  struct Caso {
    int modelo;  // morvo_pcp.balanca
    std::string texto;
    double peso;
  };
  // The literals are split after some control characters because a hexadecimal escape in C++ takes
  // in every hexadecimal digit that follows it. "\x02" written directly before "12.345E" would be
  // read as one longer escape.
  const std::vector<Caso> casos = {
      {1, "\x02xEx012345yy", 12.345},  // TOLEDO: stability at +2, weight from +4
      {1, "xEx012345yy", -1},          // TOLEDO without its start: ignored
      {2, "E0012345\r", 12.345},       // DIGITRON needs none
      {3,
       "\x02"
       "1.5E\x03\x02"
       "12.345E\x03",
       12.345},  // LIDER: the last pair, "." read as ","
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    // The LIDER text carries its own decimal point, so its number of decimals is set to 0. The
    // other two send bare digits and need the configured 3: 012345 is then 12.345.
    Estacao("id_balanca = " + std::to_string(c.modelo) + (c.modelo == 3 ? ", numero_decimais = 0" : ""));
    Abre("C", "B", [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
      Produto(op, "1010");
      // -1 is a value no frame gives, so an ignored text can be told from one that was read as
      // zero.
      d.edPeso->SetValue(-1);
      // The text is handed over directly, not through the port, so just the reading of the fixed
      // format is tested and not the collecting of bytes.
      d.LeituraFixa(c.texto);
      EXPECT_DOUBLE_EQ(d.edPeso->Value(), c.peso);
    });
  }
}

TEST_F(Pesagem, AnIpScaleReadsTornFramesAndADroppedSocketTurnsTheScaleOffQuietly) {
  io::testing::LoopbackServer servidor(core::App().Loop());
  // The item switches from the serial line to an address and port, using the port the loopback
  // server was given. A buffer of 8 is exactly "E" and seven digits.
  Estacao("comunicacao = 'I', ip = '127.0.0.1', ip_porta = " + std::to_string(servidor.Port()) +
          ", tamanho_buffer = 8");
  Abre("C", "B", [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
    ASSERT_TRUE(servidor.WaitForConnection());
    // The server may see the connection before the client socket reports itself active, so both
    // sides are waited for. The limit of 2000 ms keeps a failure from hanging the test.
    core::App().Loop().RunUntil([&] { return d.ssClientBalanca->Active(); }, 2000);
    Produto(op, "1010");
    EXPECT_EQ(d.LedProduto->Hint(), "Balança Ativada.");
    // The three sends carry two frames: "E00000" and "00" make the zero that arms the weighing,
    // then "E0012" and "345" make 12.345. Neither frame has an end character, so the length has to
    // tell that it is complete.
    servidor.Send(
        "noise\x02"
        "E00000");
    core::App().Loop().RunFor(50);
    servidor.Send(
        "00\x02"
        "E0012");
    core::App().Loop().RunFor(50);
    servidor.Send("345");
    core::App().Loop().RunUntil([&] { return d.edPeso->Value() != 0; }, 2000);
    EXPECT_DOUBLE_EQ(d.edPeso->Value(), 12.345);
    EXPECT_TRUE(d.B_Pesagem->Enabled());
    // No message window is announced to the driver here. The loss of the connection shows only in
    // the hint of the lamp.
    servidor.Close();
    core::App().Loop().RunUntil([&] { return !d.ssClientBalanca->Active(); }, 2000);
    EXPECT_EQ(d.LedProduto->Hint(), "Balança Desativada.");
  });
}

TEST_F(Pesagem, APrixScaleIsAskedWithOneByteAndItsAnswerConfirmsAfterTheWait) {
  Exec("UPDATE morvo_rh.funcionario SET permitir_pesagem_recepcao_aut = 1");
  // The value of comando_leitura_balanca is the byte sent to the scale, so 5 is expected on the
  // line as "\x05".
  Estacao("protocolo_captura_peso = 1, comando_leitura_balanca = 5");
  Abre("C", "B", [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
    EXPECT_TRUE(d.cbPesoAutomatico->Checked());
    Produto(op, "1010");
    // Arming with a product: no automatic weighing, the button ready.
    EXPECT_FALSE(d.cbPesoAutomatico->Checked());
    EXPECT_FALSE(d.cbPesoAutomatico->Enabled());
    EXPECT_TRUE(d.B_Pesagem->Enabled());
    op.Click("B_Pesagem");
    // The request goes out on the click, not when the product is chosen. The empty read 100 ms
    // later shows that it is sent once and not repeated while the answer is awaited.
    EXPECT_EQ(balanca.ReadFor(core::App().Loop(), 1), "\x05");
    core::App().Loop().RunFor(100);
    EXPECT_EQ(balanca.ReadAvailable(), "");
    EXPECT_EQ(Itens(), "");
    // Envia runs the loop for 50 ms, yet the clock moves at least 4000 ms, so the wait happens
    // while the answer is being handled. The item is already recorded when Envia returns.
    const int64_t antes = clock.NowMs();
    Envia(Quadro("0012345"));
    // One frame is enough. A scale that answers on request needs no zero reading before the
    // weight, unlike the one that sends all the time.
    EXPECT_EQ(Itens(), "1010 12.345 00001234");
    EXPECT_GE(clock.NowMs() - antes, 4000);
    EXPECT_EQ(d.lblPeso->Caption(), "Aguardando Pesagem...");
    // The button is ready again at once, since each weighing on this protocol begins with a click.
    EXPECT_TRUE(d.B_Pesagem->Enabled());
  });
}
// ---- Confirming a weighing ----

// A weighing of `gramas` on the scale for the product typed, then confirmed.
void Pesa(Operator& op, const std::string& produto, const std::string& gramas,
          const std::function<void(const std::string&)>& envia) {
  // An empty product leaves the field alone, for receptions where the weight range chooses the
  // product.
  if (!produto.empty()) {
    op.Type("edProduto", produto);
    op.Focus("edPeso");
  }
  // The zero frame comes first because a weighing is armed by the empty scale. The piece's weight
  // after it is then taken as a new weighing.
  envia(Quadro("0000000"));
  envia(Quadro(gramas));
  op.Click("B_Pesagem");
}

TEST_F(Pesagem, AComposedProductGivesOneLabelPerComponentWhereItsCompositionSaysSo) {
  // Product 1 is made of products 2, 3 and 4 at 30, 30 and 40 percent of its weight.
  Exec(R"(INSERT INTO morvo_ven.composicao (id_composicao, sequencial_produto, sequencial_produto_composicao,
            codigo_almoxarifado, quantidade, percentual_peso) VALUES (1, 1, 2, 1, 1, 30), (2, 1, 3, 1, 1, 30),
            (3, 1, 4, 1, 1, 40))");
  // 30 percent of 30.000 is 9.000 for each of the first two, and 40 percent is 12.000 for the
  // third. Each component takes a box number of its own, and the composed product itself is not
  // recorded.
  const std::string componentes = "1020 9.000 00001234, 1030 9.000 00001235, 1040 12.000 00001236";
  struct Caso {
    int romaneio_composicao;
    const char* tipo;
    std::string itens;
  };
  // The purchase with romaneio_composicao at 1 is the one case kept as a single item of 30.000. An
  // entry is split whatever the flag says, and a purchase is split when it is 0.
  for (const Caso& c : {Caso{1, "E", componentes}, Caso{1, "C", "1010 30.000 00001234"}, Caso{0, "E", componentes},
                        Caso{0, "C", componentes}}) {
    SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.romaneio_composicao));
    Exec("SELECT setval('morvo_pcp.sq_numero_caixa', 1233); UPDATE morvo_ven.produto SET romaneio_composicao = " +
         std::to_string(c.romaneio_composicao) + " WHERE sequencial_produto = 1");
    Abre(c.tipo, "B", [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
      Pesa(op, "1010", "0030000", [&](const std::string& q) { Envia(q); });
      EXPECT_DOUBLE_EQ(d.edPeso->Value(), 0);
    });
    EXPECT_EQ(Itens(), c.itens);
  }
}

TEST_F(Pesagem, AWeightRangeCategoryChoosesTheProductByTheWeight) {
  // The ranges are told by their upper limits: up to 50 gives product 3 and up to 80 gives product
  // 4. 60.000 is past the first limit and falls to product 4, code 1040, while 90.000 is past both
  // and matches nothing.
  Exec(R"(INSERT INTO morvo_ven.categoria_recepcao_produto VALUES (1, 7, 'Dianteiro', 1);
          INSERT INTO morvo_ven.categoria_recepcao_faixa_peso VALUES (1, 1, 3, 50), (2, 1, 4, 80);)");
  for (const char* gramas : {"0060000", "0090000"}) {
    SCOPED_TRACE(gramas);
    if (std::string(gramas) == "0090000") Mensagem();
    Abre(
        "C", "B",
        [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
          // The category comes with the reception and is not typed, so its exit handler is called
          // by hand. It finds that the category works by weight range and locks the product field.
          d.DBEditCategoriaExit(d.DBEditCategoria);
          EXPECT_FALSE(d.edProduto->Enabled());
          op.Focus("edPeso");
          Pesa(op, "", gramas, [&](const std::string& q) { Envia(q); });
        },
        ", id_categoria_recepcao_produto = 1");
    // When no range fits, the message is shown and nothing is recorded.
    EXPECT_EQ(Itens(), std::string(gramas) == "0060000" ? "1040 60.000 00001234" : "");
  }
  EXPECT_EQ(mensagens, std::vector<std::string>{"Atenção! Faixa de Peso não localizada na Categoria de Recepção de "
                                                "Produtos 7para o peso 90,000 @22"});
}

TEST_F(Pesagem, AReturnReusesTheShippedBoxOfThatWeightOnlyWhenRead) {
  // Box 00000900 is marked as shipped and not cancelled, with product 1 and a weight of 12.345.
  // The lookup compares all of that with the return being weighed.
  Exec(R"(INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
            quantidade, expedido, cancelado) VALUES (500, 1, '00000900', 1, 12.345, 1, 1, 0);)");
  struct Caso {
    const char* forma;
    double peso;
    int terceiro;
    const char* caixa;
  };
  // The old box is found when the form is "L" and the weight is equal. A difference of one gram,
  // 12.346, or the form "B" takes a new number from the sequence instead. Being bought in changes
  // nothing as long as the box is found.
  for (const Caso& c : {Caso{"L", 12.345, 0, "00000900"}, Caso{"B", 12.345, 0, "00001234"},
                        Caso{"L", 12.346, 0, "00001234"}, Caso{"L", 12.345, 1, "00000900"}}) {
    SCOPED_TRACE(std::string(c.forma) + " " + std::to_string(c.peso));
    Exec("SELECT setval('morvo_pcp.sq_numero_caixa', 1233)");
    Abre("D", c.forma, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      d.edPeso->SetValue(c.peso);
      d.vProdutoTerceiro = c.terceiro;
      EXPECT_EQ(d.NumeroCaixaPesagem("1010"), c.caixa);
      // informouCaixa tells a number typed by the operator from one found or generated, so it
      // stays false in all four cases.
      EXPECT_FALSE(d.informouCaixa);
    });
  }
  // A bought-in product read must find its shipped box.
  driver->ExpectMessage(ui::MsgDlgType::Warning,
                        "Não foram encontradas etiquetas expedidas do produto Costela. \r\nVerifique o peso ou use o "
                        "tipo de recepção \"Entrada\".");
  Abre("D", "L", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    // No shipped box weighs 12.5. For the product's own boxes this would mean a new number, but
    // with vProdutoTerceiro set the method warns and aborts.
    d.edPeso->SetValue(12.5);
    d.vProdutoTerceiro = 1;
    EXPECT_THROW(d.NumeroCaixaPesagem("1010"), rtl::EAbort);
    // A typed box number is taken as it stands.
    d.edtNumeroCaixa->Text = " 4321 ";
    // The typed number wins over the search, even though weight and origin are still those that
    // aborted just above. It is trimmed but not filled with zeros; the filling happens when the
    // label is composed.
    EXPECT_EQ(d.NumeroCaixaPesagem("1010"), "4321");
    EXPECT_TRUE(d.informouCaixa);
  });
}

TEST_F(Pesagem, AValidityBeforeTheSlaughterDayRefusesTheWeighing) {
  const rtl::DateTime passado = rtl::EncodeDate(2000, 1, 1), futuro = rtl::EncodeDate(2100, 1, 1);
  struct Caso {
    const char* nome;
    rtl::Variant abate;
    rtl::DateTime validade;
    bool recusa;
  };
  // The rule is that the validity may not be earlier than the slaughter, so equal dates pass. An
  // empty slaughter date is replaced by the server's current day, and the years 2000 and 2100 keep
  // those cases independent of when the test runs.
  const std::vector<Caso> casos = {
      {"empty slaughter: the server's day, after the validity", rtl::Variant::Null(), passado, true},
      {"empty slaughter: the server's day, before the validity", rtl::Variant::Null(), futuro, false},
      {"slaughter after the validity", rtl::Variant(rtl::EncodeDate(2100, 1, 2)), futuro, true},
      {"the same day", rtl::Variant(passado), passado, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.recusa)
      driver->ExpectMessage(ui::MsgDlgType::Error,
                            "Operação Não Permitida! A Data Validade deve ser maior ou igual a Data Abate.");
    Abre("C", "B", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      d.cxDataValidade->Visible = true;
      d.cxDataAbate->SetValue(c.abate);
      d.cxDataValidade->SetDate(c.validade);
      // No product is typed in this window, so the result is false for the accepted dates too.
      // What tells the cases apart is whether the error box is expected.
      EXPECT_FALSE(d.ExecutaPesagemProduto());
    });
    driver->Finish();
  }
  EXPECT_EQ(Itens(), "");
}

TEST_F(Pesagem, ATypedBoxNumberThatIsNoNumberFailsThroughTheErrorWindow) {
  std::string erro;
  // The exception leaves the click handler and ends in the application's error window, so it does
  // not reach the test as a throw. The text is copied before the window closes.
  driver->OnForm("F_Erro", [&](Operator& op) {
    erro = op.Find<ui::Memo>("Memo1").Text();
    op.CloseWindow();
  });
  Abre("C", "B", [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
    Produto(op, "1010");
    d.edtNumeroCaixa->Text = "12A4";
    Envia(Quadro("0000000"));
    Envia(Quadro("0012345"));
    op.Click("B_Pesagem");
  });
  // Only the value at fault is looked for, which leaves the wording of the conversion error free
  // to change.
  EXPECT_NE(erro.find("12A4"), std::string::npos) << erro;
  EXPECT_EQ(Itens(), "");
}

TEST_F(Pesagem, ATransferredCarcassIsHeldUntilTheScaleConfirmsItsWeight) {
  // The hold needs the parameter, the classification 'CCO' and a box the shipping invoice
  // announces. The box is in stock at 20 kg, not yet shipped, so its label can be read.
  Exec(R"(UPDATE morvo_ven.parametros SET confirmar_peso_transferencia = 1;
          UPDATE morvo_ven.produto SET tipo_classificacao = 'CCO' WHERE sequencial_produto = 1;
          INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
            quantidade, expedido, cancelado) VALUES (600, 1, '00000950', 1, 20, 1, 0, 0);
          INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida,
            sequencial_produto, numero_caixa, peso) VALUES (1, 1505, 1, '00000950', 20);)");
  // The label is made by the same method that prints it, so the test follows any change in the
  // layout, provided the bar code positions in SetUp are changed with it.
  const std::string etiqueta =
      Detalhe::TextoEtiquetaPesagem("00000950", false, "7891000001234", 20, rtl::EncodeDate(2024, 3, 1));
  Abre("E", "L", [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
    // false here does not mean an unreadable label. The box has been understood and is kept in the
    // window, waiting for a weight, with nothing recorded yet.
    EXPECT_FALSE(d.ProcessaCodigoBarras(etiqueta));
    EXPECT_EQ(Itens(), "");
    EXPECT_FALSE(d.vconfirmou_peso());
    EXPECT_TRUE(d.edPeso->Focused());
    // The weight field has the focus but cannot be typed in, so the confirmed weight has to come
    // from the scale. The product is locked because the label has already decided it.
    EXPECT_TRUE(d.edPeso->ReadOnly());
    EXPECT_FALSE(d.edProduto->Enabled());
    EXPECT_EQ(d.edtNumeroCaixa->Text(), "00000950");
    // The scale's frames reach the held box although the form is the reader's.
    Envia(Quadro("0000000"));
    Envia(Quadro("0021500"));
    EXPECT_DOUBLE_EQ(d.edPeso->Value(), 21.5);
    op.Click("B_Pesagem");
    EXPECT_TRUE(d.vconfirmou_peso());
    // The weight recorded is the 21.500 of the scale and not the 20 of the label, while the box
    // keeps its old number.
    EXPECT_EQ(Itens(), "1010 21.500 00000950");
    // Once recorded, another confirmation records nothing more.
    EXPECT_FALSE(d.ExecutaPesagemProduto());
    Envia(Quadro("0030000"));
  });
  EXPECT_EQ(Itens(), "1010 21.500 00000950");
}

TEST_F(Pesagem, TheLabelQuantityDialogRecordsOneBoxPerLabel) {
  // A standard weight of type 'A' is filled in when the product is chosen, so no scale frame is
  // sent in this test.
  Exec(R"(UPDATE morvo_ven.produto SET permite_peso_padrao = 1, tipo_peso_padrao = 'A', peso_liquido = 10
           WHERE sequencial_produto = 1;)");
  std::string barra;
  // The handler runs inside the click on B_Pesagem. The status text is read before SpeedButton1,
  // while the window is still open, and kept in a variable that outlives it.
  driver->OnForm("F_Recepcao_Produto_Quantidade_Etiqueta", [&](Operator& op) {
    op.Type("nedQtdEtq", "3");
    op.Click("SpeedButton2");
    barra = op.Find<ui::StatusBar>("BarEtiquetas").SimpleText();
    op.Click("SpeedButton1");
  });
  Abre("C", "P", [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
    d.cbImprimeEtq->Checked = true;
    op.Type("edProduto", "1010");
    // Leaving the product field is enough to bring the standard weight of 10 into the weight
    // field.
    op.Focus("edtTara");
    EXPECT_DOUBLE_EQ(d.edPeso->Value(), 10);
    d.edPecas->SetValue(1);
    op.Click("B_Pesagem");
  });
  EXPECT_EQ(barra, "Etiquetas geradas com sucesso!");
  // Three labels give three boxes of 10.000 each with numbers in sequence. The weight is repeated
  // for each label, not divided among them.
  EXPECT_EQ(Itens(), "1010 10.000 00001234, 1010 10.000 00001235, 1010 10.000 00001236");
}

// ---- The product panel's fields ----

TEST_F(Pesagem, WithoutReceptionTareTheTareFieldIsHiddenAndCleared) {
  // The tare field and its label are shown for "P" and hidden for "B". The text is empty in both
  // cases, so a hidden field cannot leave a tare behind.
  for (const char* tara : {"B", "P"}) {
    SCOPED_TRACE(tara);
    Exec(std::string("UPDATE morvo_ven.parametros SET tara_recepcao = '") + tara + "'");
    Abre("C", "B", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      EXPECT_EQ(d.edtTara->Visible(), std::string(tara) == "P");
      EXPECT_EQ(d.lblTara->Visible(), std::string(tara) == "P");
      EXPECT_EQ(d.edtTara->Text(), "");
    });
  }
}

TEST_F(Pesagem, ManualEntryLocksTheWeightOfAnEmployeeWhoMustReadTheBoxNumber) {
  // Each round starts from one value of the flag and switches to the other in the open window, so
  // both locking and unlocking are covered.
  for (int obriga : {1, 0}) {
    SCOPED_TRACE(obriga);
    Exec("UPDATE morvo_rh.funcionario SET obriga_numero_caixa_recepcao = " + std::to_string(obriga));
    Abre("C", "M", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      EXPECT_EQ(d.edPeso->Enabled(), obriga == 0);
      EXPECT_EQ(d.edPecas->Enabled(), obriga == 0);
      // Leaving the entry form applies the rule again.
      Exec("UPDATE morvo_rh.funcionario SET obriga_numero_caixa_recepcao = " + std::to_string(1 - obriga));
      // The flag was changed in the database after the window had opened. The new state of the
      // field shows that the exit handler reads the employee again and does not use a value kept
      // from the opening.
      d.rgFormaEntradaExit(d.rgFormaEntrada);
      EXPECT_EQ(d.edPeso->Enabled(), obriga == 1);
    });
  }
}

TEST_F(Pesagem, TheCategoryFieldNamesUnknownCategoriesAndLocksTheProductOfAWeightRange) {
  // The last column says whether the category works by weight range: 1 for category 7 and 0 for
  // category 8.
  Exec("INSERT INTO morvo_ven.categoria_recepcao_produto VALUES (1, 7, 'Dianteiro', 1), (2, 8, 'Traseiro', 0)");
  struct Caso {
    const char* nome;
    rtl::Variant codigo;
    bool habilitado;
    ui::Color cor;
    const char* descricao;
    const char* mensagem;
  };
  // An unknown category shows a message but leaves the product open for typing, as does an empty
  // one, which gives no message. Only the category by weight range turns the field off and grey.
  const std::vector<Caso> casos = {
      {"unknown", rtl::Variant(99.0), true, ui::colors::White, "", "Categoria não localizada! @25"},
      {"by weight range", rtl::Variant(7.0), false, ui::colors::BtnFace, "Dianteiro", nullptr},
      {"plain", rtl::Variant(8.0), true, ui::colors::White, "Traseiro", nullptr},
      {"none", rtl::Variant::Null(), true, ui::colors::White, "", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    mensagens.clear();
    if (c.mensagem) Mensagem();
    Abre("C", "B", [&](Operator&, TF_Recepcao_Produto& l, Detalhe& d) {
      if (l.MainTable.State() == data::DataSetState::Browse) l.MainTable.Edit();
      l.MainTable.FieldByName("CODIGO_CATEGORIA").SetValue(c.codigo);
      // A product is put in first, so that its removal can be seen when the category locks the
      // field.
      d.edProduto->SetValue(1010);
      d.DBEditCategoriaExit(d.DBEditCategoria);
      EXPECT_EQ(d.edProduto->Enabled(), c.habilitado);
      EXPECT_EQ(d.B_Produto->Enabled(), c.habilitado);
      EXPECT_EQ(d.edProduto->Color(), c.cor);
      if (!c.habilitado) EXPECT_EQ(d.edProduto->Text(), "");
      EXPECT_EQ(l.MainTable.FieldByName("DESCRICAO_CATEGORIA").AsString(), c.descricao);
    });
    // The whole list is compared, so a message that appears without being expected fails the case
    // as well.
    EXPECT_EQ(mensagens, c.mensagem ? std::vector<std::string>{c.mensagem} : std::vector<std::string>{});
  }
}

TEST_F(Pesagem, TheBoxLookupOfALoadListAsksForTheLoadListFirst) {
  Mensagem();
  Abre(
      "C", "B",
      [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
        // The reception is of document type 'R' but has no load list filled in. The lookup stops
        // with the message and puts the focus where the number is missing, so no search window
        // opens.
        d.btnNumeroCaixaClick(d.btnNumeroCaixa);
        EXPECT_TRUE(d.dbRomaneio->Focused());
      },
      ", tipo_documento = 'R'");
  EXPECT_EQ(mensagens, std::vector<std::string>{"Informe o Romaneio antes! @22"});
}

TEST_F(Pesagem, ProductRefusalsShowTheirMessageAndRecordNothing) {
  // One product is prepared for each refusal: 1020 with an automatic standard weight, 1040 moved
  // by RFID, 1030 through its blocked material 702, and 1050 with no EAN. Product 1050 shares
  // material 700 with 1010.
  Exec(R"(UPDATE morvo_ven.produto SET permite_peso_padrao = 1, tipo_peso_padrao = 'A' WHERE sequencial_produto = 2;
          UPDATE morvo_ven.produto SET forma_movimentacao = 'R' WHERE sequencial_produto = 4;
          INSERT INTO morvo_mat.historico_bloqueio_material VALUES (1, 702, DATE '2024-01-01', 'B');
          INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material)
            VALUES (5, 1050, 'Sem EAN', 700);)");
  // The table below keeps only a pointer to this text, so the string has to live as long as the
  // table does.
  const std::string inativo =
      "O almoxarifado 1 não está ativo para o Produto 1010! Verifique os dados no cadastro de Produto ! @14";
  // Exactly one of mensagem and caixa is set in each case; tipo matters only for caixa, the
  // message box.
  struct Caso {
    const char* nome;
    const char* produto;
    bool pesa;             // weighed and confirmed after the product
    const char* sql;       // before the window
    const char* mensagem;  // operator message, or
    const char* caixa;     // message box (warning or error)
    ui::MsgDlgType tipo;
  };
  // The first four refusals come when the product field is left. The last two appear only when the
  // weighing is confirmed, so those cases send frames and click.
  const std::vector<Caso> casos = {
      {"unknown product", "9999", false, "", "Produto não encontrado! @24", nullptr, ui::MsgDlgType::Warning},
      {"automatic standard weight in a purchase", "1020", false, "",
       "Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com uma forma "
       "diferente de Peso Padrão! Verifique as Informações Complementares do Produto @16",
       nullptr, ui::MsgDlgType::Warning},
      {"blocked material", "1030", false, "", nullptr,
       "Não é possível realizar esta operação com um material bloqueado !", ui::MsgDlgType::Error},
      {"RFID product at a station without antenna", "1040", false, "", nullptr,
       "Este produto tem a forma de movimentação configurada para utilizar RFID, \r\nporém o terminal não está "
       "parametrizado para uso de Leitor RFID. Verifique!",
       ui::MsgDlgType::Warning},
      {"inactive warehouse", "1010", true, "UPDATE morvo_mat.estoque SET ativo = 0 WHERE codigo_material = 700",
       inativo.c_str(), nullptr, ui::MsgDlgType::Warning},
      {"no EAN for the company", "1050", true, "",
       "Código EAN do produto 1050 não cadastrado para a empresa 1!\rAcesse o cadastro de Produtos e cadastre para "
       "continuar! @19",
       nullptr, ui::MsgDlgType::Warning},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    mensagens.clear();
    if (*c.sql) Exec(c.sql);
    if (c.mensagem) Mensagem();
    if (c.caixa) driver->ExpectMessage(c.tipo, c.caixa);
    Abre("C", "B", [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
      if (c.pesa) {
        Pesa(op, c.produto, "0012345", [&](const std::string& q) { Envia(q); });
      } else {
        op.Type("edProduto", c.produto);
        op.Focus("edPeso");
      }
      // A blocked material also clears the product field, so the operator cannot go on with it.
      if (c.caixa && std::string(c.caixa).find("bloqueado") != std::string::npos) EXPECT_EQ(d.edProduto->Text(), "");
    });
    EXPECT_EQ(mensagens, c.mensagem ? std::vector<std::string>{c.mensagem} : std::vector<std::string>{});
    EXPECT_EQ(Itens(), "");
    // The warehouse is made active again before the next case. Product 1050 uses the same material
    // 700, and with the stock still inactive it would be exposed to the warehouse refusal instead
    // of the one for the missing EAN.
    Exec("UPDATE morvo_mat.estoque SET ativo = 1");
  }
}

TEST_F(Pesagem, ATrackedPieceMustBeInTheMapAndIsReceivedOnce) {
  // The map holds a single piece of reception 5: sequence 15, half 2, slaughtered on 19 February
  // 2024. The operator must give all three values to identify it.
  Exec(R"(INSERT INTO morvo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto,
            sequencial_produto, sequencia_abate, banda, data_abate) VALUES (1, 5, 1, 15, 2, DATE '2024-02-19');)");
  // Each call prepares the answer to one opening of the dialog. The sequence is captured by value
  // because the handler runs later, during the weighing.
  auto peca = [this](const char* sequencia) {
    driver->OnForm("F_Recepcao_Produto_Sequencia", [sequencia](Operator& op) {
      op.Type("Edit_Sequencia", sequencia);
      op.Press(ui::VK_RETURN);
      op.Type("Edit_Banda", "2");
      op.Focus("cxDataAbate");
      op.Type("cxDataAbate", "19/02/2024");
      op.Press(ui::VK_RETURN);
    });
  };
  // The reception is created once, outside the loop and without Abre, which would delete it and
  // its items. The third case depends on the piece recorded by the second.
  Recepcao(5, "R", "B", "aberta", ", id_destino_recepcao_produto = 3");
  struct Caso {
    const char* sequencia;
    int dialogos;  // the weighing asks, then the label road asks again
    const char* mensagem;
    const char* itens;
  };
  // Sequence 16 is not in the map and stops after one dialog. Sequence 15 passes the check and is
  // asked for twice on its way to being recorded. The same piece again stops after the first
  // dialog, and the one item from before remains.
  for (const Caso& c :
       {Caso{"16", 1, "Sequencia 16 - 2 - 19/02/2024 da peça não foi encontrada no mapa de rastreabilidade! @14", ""},
        Caso{"15", 2, nullptr, "1010 12.345 00001234"},
        Caso{"15", 1, "A peça sequencia 15-2-19/02/2024 já foi recepcionada! ! @14", "1010 12.345 00001234"}}) {
    SCOPED_TRACE(std::string(c.sequencia) + " " + std::to_string(c.dialogos));
    mensagens.clear();
    // One answer is registered per expected dialog, so the number of times the window asks is part
    // of what the case describes.
    for (int i = 0; i < c.dialogos; ++i) peca(c.sequencia);
    if (c.mensagem) Mensagem();
    NoDetalhe(4, false, [&](Operator& op, TF_Recepcao_Produto&, Detalhe&) {
      Pesa(op, "1010", "0012345", [&](const std::string& q) { Envia(q); });
    });
    EXPECT_EQ(mensagens, c.mensagem ? std::vector<std::string>{c.mensagem} : std::vector<std::string>{});
    EXPECT_EQ(Itens(), c.itens);
  }
}

TEST_F(Pesagem, TheLookupsOfProductBoxAndMaterialFillTheirFields) {
  AbrePesquisa();
  // Of the four announced boxes, 00000303 is already tied to a received item and 00000304 belongs
  // to another invoice, so two remain to be offered. The tracked map names product 2 alone.
  Exec(R"(INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida, serie,
            sequencial_produto, numero_caixa, peso, id_item_recepcao_produto) VALUES
            (1, 1505, '1', 1, '00000301', 12, NULL), (2, 1505, '1', 2, '00000302', 13, NULL),
            (3, 1505, '1', 2, '00000303', 14, 99), (4, 1506, '1', 2, '00000304', 15, NULL);
          INSERT INTO morvo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto,
            sequencial_produto) VALUES (1, 5, 2);)");
  struct Caso {
    const char* nome;
    const char* tipo;
    const char* botao;
    int linhas;  // rows offered
  };
  // The counts follow from the data: four products, one of them in the tracked map, two open boxes
  // of the invoice, and six materials, 700 to 703 with 800 and 801.
  for (const Caso& c :
       {Caso{"products", "C", "B_Produto", 4}, Caso{"tracked products", "R", "B_Produto", 1},
        Caso{"boxes the invoice announces", "C", "btnNumeroCaixa", 2}, Caso{"materials", "M", "btnMaterial", 6}}) {
    SCOPED_TRACE(c.nome);
    // -1 stays in place if the search window never opens, which differs from a search that opens
    // and offers no rows.
    int linhas = -1;
    driver->OnForm("F_PesquisaGlobal5", [&](Operator& op) {
      linhas = F_PesquisaGlobal5->Query.RecordCount();
      op.Click("B_OK");
    });
    Abre(c.tipo, "B", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      dynamic_cast<ui::SpeedButton*>(d.FindComponent(c.botao))->Click();
      if (std::string(c.botao) == "B_Produto") {
        EXPECT_GT(d.edProduto->Value(), 0);
        EXPECT_NE(d.L_Produto->Caption(), "");
        // With a single row offered, the choice is certain: product 2, code 1020.
        if (c.linhas == 1) EXPECT_DOUBLE_EQ(d.edProduto->Value(), 1020);
      } else if (std::string(c.botao) == "btnMaterial") {
        EXPECT_GT(d.edMaterial->Value(), 0);
        EXPECT_NE(d.L_Material->Caption(), "");
      } else {
        // Both boxes offered, 00000301 and 00000302, begin with these seven digits, so the check
        // does not depend on which row comes first.
        EXPECT_EQ(d.edtNumeroCaixa->Text().substr(0, 7), "0000030");
      }
    });
    EXPECT_EQ(linhas, c.linhas);
  }
}

// ---- Raw materials ----

class PesagemMaterial : public Pesagem {
 protected:
  // The base SetUp runs first because it inserts material 800, which is updated here. Only 800
  // gets a group and family; 801 stays without them, so a test can see the labels being cleared.
  void SetUp() override {
    Pesagem::SetUp();
    Exec(R"(INSERT INTO morvo_mat.familia VALUES (1, 'Temperos');
            INSERT INTO morvo_mat.grupo VALUES (1, 1, 'Sal');
            UPDATE morvo_mat.material SET codigo_familia = 1, codigo_grupo = 1 WHERE codigo_material = 800;
            UPDATE morvo_ven.parametros SET tara_recepcao = 'P';
            UPDATE morvo_pcp.parametros SET tara_carretilha = 1.5 WHERE codigo_empresa = 1;)");
  }
  // Setting the value does not move the focus, so the exit handler that looks the material up is
  // called by hand.
  void Material(Detalhe& d, double codigo) {
    d.edMaterial->SetValue(codigo);
    d.edMaterialExit(d.edMaterial);
  }
  std::string Materiais() {
    return Scalar(
        "SELECT coalesce(string_agg(codigo_material || ' ' || peso || ' ' || quantidade || ' ' || forma_entrada, ', ' "
        "ORDER BY id_item_recepcao_material), '') FROM morvo_ven.item_recepcao_material");
  }
};

TEST_F(PesagemMaterial, TheTareFollowsTheMaterialAndCodeZeroChangesNothing) {
  Abre("M", "B", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    EXPECT_TRUE(d.pnlMaterial->Visible());
    EXPECT_FALSE(d.pnlProduto->Visible());
    d.edtTaraMaterial->SetValue(4);
    d.cbGancheira->Checked = true;
    // Code 0 stands for no material: the tare of 4 set by hand stays and no name is shown.
    Material(d, 0);
    EXPECT_DOUBLE_EQ(d.edtTaraMaterial->Value(), 4);
    EXPECT_EQ(d.edPesoMaterial->Decimals(), 1);
    EXPECT_EQ(d.L_Material->Caption(), "");
    d.cbGancheira->Checked = false;
    Material(d, 800);
    EXPECT_EQ(d.L_Material->Caption(), "Sal grosso");
    EXPECT_EQ(d.lblGrupoMaterial->Caption(), "Sal");
    EXPECT_EQ(d.lblFamiliaMaterial->Caption(), "Temperos");
    // The tare comes from tara_carretilha, 1.5, and replaces the 4 because the material has
    // changed.
    EXPECT_DOUBLE_EQ(d.edtTaraMaterial->Value(), 1.5);
    // The same material again keeps a tare changed by hand; another resets it.
    d.edtTaraMaterial->SetValue(2);
    // Leaving the field again with 800 in it is not a change of material, so the 2 typed by hand
    // survives. Without that distinction, merely passing through the field would undo the
    // operator's correction.
    Material(d, 800);
    EXPECT_DOUBLE_EQ(d.edtTaraMaterial->Value(), 2);
    Material(d, 801);
    EXPECT_DOUBLE_EQ(d.edtTaraMaterial->Value(), 1.5);
    // Material 801 has no group, so the "Sal" of the material before it must not stay on the
    // screen.
    EXPECT_EQ(d.lblGrupoMaterial->Caption(), "");
  });
}

TEST_F(PesagemMaterial, AHeaderWithoutWarehouseChecksTheMaterialsOwnStock) {
  struct Caso {
    int almoxarifado;
    double material;
    bool inativo;
  };
  // With warehouse 1 in the header, 801 is refused because its stock is in warehouse 2. With 0 in
  // the header each material is checked in its own warehouse, 1 for 800 and 2 for 801, and both
  // are active.
  for (const Caso& c : {Caso{1, 800, false}, Caso{1, 801, true}, Caso{0, 801, false}, Caso{0, 800, false}}) {
    SCOPED_TRACE(std::to_string(c.almoxarifado) + " " + std::to_string(c.material));
    mensagens.clear();
    if (c.inativo) Mensagem();
    Abre(
        "M", "B",
        [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
          d.edMaterial->SetValue(c.material);
          EXPECT_EQ(d.AlmoxarifadoInativoMaterial(), c.inativo);
        },
        ", codigo_almoxarifado = " + std::to_string(c.almoxarifado));
    if (c.inativo)
      EXPECT_EQ(mensagens, std::vector<std::string>{"O almoxarifado 1 não está ativo para o Material 801! Verifique os "
                                                    "dados no cadastro de Materiais ! @14"});
  }
}

TEST_F(PesagemMaterial, OnTheScaleTypingAWeightDoesNotEnableTheButtonAsInManualEntry) {
  for (const char* forma : {"B", "M"}) {
    SCOPED_TRACE(forma);
    Abre("M", forma, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      // The button is turned off by hand first, so that the next check shows what the change of
      // weight does and not how the window opened.
      d.b_PesagemMaterial->Enabled = false;
      d.edPesoMaterial->SetValue(5);
      // In manual entry a typed weight of 5 is enough to turn the button on. On the scale the same
      // change leaves it off, so a typed value cannot pass for a reading.
      EXPECT_EQ(d.b_PesagemMaterial->Enabled(), std::string(forma) == "M");
      d.edPesoMaterial->SetValue(0);
      EXPECT_FALSE(d.b_PesagemMaterial->Enabled());
    });
  }
}

TEST_F(PesagemMaterial, AConfirmedWeighingIsRecordedByThePackage) {
  Abre("M", "M", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Material(d, 800);
    d.edPesoMaterial->SetValue(12.5);
    d.b_PesagemMaterialClick(d.b_PesagemMaterial);
    // After the recording the weight is back to zero and the button off, so a second click cannot
    // record the same weighing again. The grid's query already shows the new row.
    EXPECT_DOUBLE_EQ(d.edPesoMaterial->Value(), 0);
    EXPECT_FALSE(d.b_PesagemMaterial->Enabled());
    EXPECT_EQ(d.Q_Item_Recepcao_Material.RecordCount(), 1);
  });
  // The weight is stored as entered, the quantity is 0.000 and the entry form goes with the item.
  EXPECT_EQ(Materiais(), "800 12.500 0.000 M");
}

TEST_F(PesagemMaterial, RefusalsAndPackageErrorsWriteNothing) {
  // A blocked material (the latest history row) is refused when chosen.
  Exec(R"(INSERT INTO morvo_mat.historico_bloqueio_material VALUES
            (1, 801, DATE '2024-01-01', 'L'), (2, 801, DATE '2024-02-01', 'B'),
            (3, 800, DATE '2024-01-01', 'B'), (4, 800, DATE '2024-02-01', 'L');)");
  driver->ExpectMessage(ui::MsgDlgType::Error, "Não é possível realizar esta operação com um material bloqueado !");
  Abre("M", "M", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Material(d, 800);  // released again
    EXPECT_EQ(d.L_Material->Caption(), "Sal grosso");
    // A weight is entered before the blocked material is chosen, to show that the refusal clears
    // it together with the material code.
    d.edPesoMaterial->SetValue(3);
    d.edMaterial->SetValue(801);
    // The handler is called directly, so the abort reaches the test. It comes after the error box,
    // which the driver was told to expect.
    EXPECT_THROW(d.edMaterialExit(d.edMaterial), rtl::EAbort);
    EXPECT_EQ(d.edMaterial->Text(), "");
    EXPECT_EQ(d.edPesoMaterial->Text(), "");
  });
  // An inactive warehouse refuses the confirmation.
  Exec("UPDATE morvo_mat.estoque SET ativo = 0 WHERE codigo_material = 800");
  Mensagem();
  Abre("M", "M", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Material(d, 800);
    d.edPesoMaterial->SetValue(3);
    // Unlike the blocked material, the inactive warehouse stops the confirmation with a message
    // and no exception, so the call simply returns.
    d.b_PesagemMaterialClick(d.b_PesagemMaterial);
  });
  EXPECT_EQ(mensagens.size(), 1u);
  // The package's own refusal reaches the caller with nothing written.
  Exec("UPDATE morvo_mat.estoque SET ativo = 1");
  Abre("M", "M", [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    Material(d, 800);
    d.edPesoMaterial->SetValue(0);
    // A weight of zero leaves the button off for an operator, so the handler is called directly to
    // get as far as the package. Any exception type is accepted, since the refusal comes from the
    // database.
    EXPECT_THROW(d.b_PesagemMaterialClick(d.b_PesagemMaterial), std::exception);
  });
  EXPECT_EQ(Materiais(), "");
}

}  // namespace
