// The station's reading roads on the test plant: the barcode field's
// dispatch, the serial reader on a pseudo-terminal, the keyboard reader's
// time limit, the item grid following a read box, pallets, hooks and the
// pieces of one weighing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/testing/device_peers.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/LeituraEstacao.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"
#include "shipping/U_ExpedicaoNovoManual.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::NovaCaixa;
using shipping::testing::NovoItem;
using shipping::testing::PlantaExpedicao;

// A 40-character label of the plant's layout for box `caixa` (11 digits).
std::string RotuloCaixa(const std::string& caixa) {
  // The widths add up to 40: 11 for the box, then 3 + 6 + 6 + 1 + 6 + 7. Only the box digits vary,
  // so two labels differ in nothing but their first 11 characters, whatever product the stock row
  // of the box has.
  return caixa + "001" + "000101" + "020500" + "3" + "240131" + "4567895";
}

// Shifts the ASCII letters a to z and leaves other bytes as they are, so the bytes of an accented
// letter pass through unchanged. The dispatch test uses it for the text it expects to find in the
// barcode field.
std::string Maiusculas(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Pads with zeros on the left to 11 characters, so 23 becomes "00000000023". An int never takes
// more than 11 characters, sign included, so the count of zeros cannot go below zero.
std::string Caixa(int n) {
  std::string s = std::to_string(n);
  return std::string(11 - s.size(), '0') + s;
}

// Fixture for the reading tests. The base plant supplies the database, the scripted driver and the
// station; this class adds the reading setup, short helpers for stock and order rows, and the list
// of shown messages that the tests compare.
class LeituraNaEstacao : public PlantaExpedicao {
 protected:
  void SetUp() override {
    PlantaExpedicao::SetUp();
    // Runs after the base SetUp, whose tables and rows it changes. Key 11 gets a layout that is
    // nothing but an 11-digit box number, so a bare box number can be read as well as the
    // 40-character label.
    Exec(
        "UPDATE morvo_ven.pedido SET fechado = 1;"
        "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto IN (101, 102, 111);"
        "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, peso_limite_expedicao = 200, "
        "peso_minimo_expedicao = 0;"
        // Pallets and hooks name their boxes by the box number alone.
        "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
        "VALUES (60, 11, 'Número da caixa');"
        "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
        "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (61, 60, 'NUMERO_CAIXA', 1, 11)");
  }
  // The station shown on order 7001, item `item`, its messages recorded.
  TF_ExpedicaoNovoDetalhe* Mostra(int item = 70011) {
    // The fixture's own vector is handed over, so messages from station after station collect in
    // it until Fecha or a test clears it.
    TF_ExpedicaoNovoDetalhe* f = EstacaoNoPedido(item, mensagens);
    return f;
  }
  // A stock box of the shipping store, numbered by its id.
  void NovaCx(int id, int produto = 101, int expedido = 0) {
    // What is not set here keeps the defaults of NovaCaixa. Tests that need a pallet, hook, weight
    // or block put it on the lot afterwards with an UPDATE by this id.
    NovaCaixa c;
    c.id = id;
    c.produto = produto;
    c.expedido = expedido;
    Insere(c);
  }
  void NovoIt(int item, int produto, const char* unidade = "P") {
    NovoItem i;
    i.sequencial = item;
    i.produto = produto;
    i.unidade = unidade;
    Insere(i);
  }
  // A message shown by the message window itself, recorded.
  void JanelaMensagem() { PlantaExpedicao::JanelaMensagem(mensagens); }
  // Lets a loop start each case with a new station. The main window is not freed here, so its
  // stock control version has to go back to 1 by hand, or a version 2 case would carry over into
  // the next one. The pointer is cleared because the form it named is gone, and the messages
  // because each case compares the whole list.
  void Fecha() {
    if (F_ExpedicaoNovo) F_ExpedicaoNovo->versao_controle_estoque = 1;
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
    mensagens.clear();
  }
  // A typed read left by Enter; a silent abort ends it as the window would.
  void Digita(TF_ExpedicaoNovoDetalhe* f, const std::string& texto) {
    ui::Operator op = driver->Operate(*f);
    op.Type("EditCodBarra", texto);
    // Refusals in the reading code end in EAbort, which is part of the expected course. Any other
    // exception passes through and fails the test.
    try {
      op.Press(ui::VK_RETURN);
    } catch (const rtl::EAbort&) {
    }
  }
  // Scale mode, whose start asks for the day's lots first.
  void ModoBalanca(TF_ExpedicaoNovoDetalhe* f) {
    // Without its handler: the scale's own start is not under test here.
    auto clique = f->rbEmbarqueBalanca->OnClick;
    // The handler is taken off before Checked changes and put back afterwards, so the switch is
    // made without running it while later clicks still do.
    f->rbEmbarqueBalanca->OnClick = nullptr;
    f->rbEmbarqueBalanca->Checked = true;
    f->rbEmbarqueBalanca->OnClick = clique;
  }
  // Gives the count as text, as Scalar returns it, which is why the tests compare with "0" and "1"
  // and not with numbers.
  std::string Linhas(const std::string& caixa) {
    return Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote WHERE numero_caixa = '" + caixa + "'");
  }
  std::string Todas() { return Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote"); }
  // Joins the messages with " | " so that one comparison checks their number, order and wording
  // together. An empty result means that nothing was shown.
  std::string Mensagens() const {
    std::string s;
    for (const std::string& m : mensagens) s += (s.empty() ? "" : " | ") + m;
    return s;
  }
  // The manual window asks for the box number; its short label (an 8-digit
  // box, weight, decimals and product) has a layout.
  void EtiquetaManualCurta() {
    // Call it before the station is opened. The layout takes 8 digits from position 1, so the
    // boxes of the manual tests are stored under 8-digit numbers such as "00000091" and not under
    // the 11 digits that Caixa gives.
    Exec(
        "UPDATE morvo.config_morvo SET numero_caixa_expedicao_manual = 1;"
        "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
        "VALUES (64, 18, 'Etiqueta manual');"
        "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
        "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (65, 64, 'NUMERO_CAIXA', 1, 8)");
  }
  std::vector<std::string> mensagens;
};

// ---- The barcode field's dispatch ------------------------------------------

TEST_F(LeituraNaEstacao, TheDispatchTakesEachReadByItsRoad) {
  // Prepares the cases for boxes 2 and 3: lot 2 gets a table of origin T, and lot 3 a reception
  // item whose product 101 differs from its product of origin 110.
  Exec(
      "UPDATE morvo_ven.produto SET codigo_material = 5101 WHERE sequencial_produto = 101;"
      "INSERT INTO morvo_pcp.tabela_pcp (id_tabela_pcp, origem) VALUES (90, 'T');"
      "UPDATE morvo_pcp.lote_entrada SET id_tabela_pcp = 90 WHERE id_lote_entrada = 2;"
      "INSERT INTO morvo_ven.recepcao_produto (id_recepcao_produto) VALUES (94);"
      "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
      "sequencial_produto, sequencial_produto_origem) VALUES (95, 94, 101, 110);"
      "UPDATE morvo_pcp.lote_entrada SET id_item_recepcao_produto = 95 WHERE id_lote_entrada = 3");
  NovaCx(21);
  NovaCx(22);
  NovaCx(23);
  const std::string ruido = "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !";
  // One read and everything it should leave behind. The field linhas is the number of rows the
  // read adds, not the total, and a null campo means that the typed text stays in the field in
  // upper case.
  struct Caso {
    const char* nome;
    std::string digitado;
    int versao;
    bool balanca;        // scale mode with traceability labels
    bool multiplas;      // the box's product asks for several labels, two pieces
    double confirma;     // weight confirmation
    std::string sql;     // before the read
    std::string booked;  // the box whose rows are counted
    const char* linhas;
    std::string mensagem;
    const char* campo;    // the barcode field after the read
    const char* carcaca;  // the weighing's label field after the read
    bool pallet;          // the pallet switch after the read
  };
  // The cases share one database, and the SQL of a case stays in force for those after it. The
  // case that turns on several labels for product 101 therefore comes last, since the other label
  // reads name that product too.
  const std::vector<Caso> casos = {
      {"a box in reader mode, version 1, books at once", RotuloCaixa(Caixa(1)), 1, false, false, 0, "", Caixa(1), "1",
       "", "", "", false},
      {"a lower-case p is read as a pallet", "p1", 1, false, false, 0, "", Caixa(1), "0", "Pallet Vazio ! (28)", "", "",
       true},
      {"a length without a layout gives the message with key 0", "12345", 1, false, false, 0, "", Caixa(1), "0",
       ruido + "\rChave: 0\rCampo:  (19)", "12345", "", false},
      {"a box in a room not for sale", RotuloCaixa(Caixa(21)), 1, false, false, 0,
       "INSERT INTO morvo_mat.bloqueio_venda_caixa VALUES (1, 5101, '" + Caixa(21) + "', 1)", Caixa(21), "0",
       "Esta etiqueta não pode ser expedida, pois está endereçada em uma câmara marcada como \"Não disponível para "
       "venda\". Verifique Cadastro de Camara! (18)",
       nullptr, "", false},
      {"a box not yet released for sale", RotuloCaixa(Caixa(22)), 1, false, false, 0,
       "INSERT INTO morvo_mat.bloqueio_venda_caixa VALUES (1, 5101, '" + Caixa(22) + "', 2)", Caixa(22), "0",
       "Esta etiqueta não pode ser expedida, pois não atingiu o tempo de liberação para venda (Bloqueio Produção). "
       "Verifique o cadastro de produtos, aba Informações Complementares/Produção! (18)",
       nullptr, "", false},
      {"a composed box received from a third party", RotuloCaixa(Caixa(3)), 1, false, false, 0, "", Caixa(3), "0",
       "Esta etiqueta não é permitida para o Modo de Embarque leitor , é necessário informar Leitor/Balança , pois foi "
       "feita uma recepção de terceiro com produto composto. (19)",
       nullptr, "", false},
      {"version 2, origin T with weight confirmation, only fills the panel", RotuloCaixa(Caixa(2)), 2, false, false, 1,
       "", Caixa(2), "0", "", nullptr, "", false},
      {"several labels for one weighing wait in the dialog", RotuloCaixa(Caixa(23)), 1, true, true, 0,
       "UPDATE morvo_ven.produto SET multiplas_etq_expedicao = 1 WHERE sequencial_produto = 101", Caixa(23), "0", "",
       nullptr, "00000000023", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (!c.sql.empty()) Exec(c.sql);
    // Written before the station opens and AbreParametros runs, so that the parameters are read
    // with the value of this case.
    Exec(std::string("UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = ") + (c.balanca ? "1" : "0"));
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    F_ExpedicaoNovo->versao_controle_estoque = c.versao;
    if (c.balanca) ModoBalanca(f);
    f->AbreParametros();
    // Set after AbreParametros, so the value of the case is the last one written before the read.
    f->v_confirma_peso_expedicao = c.confirma;
    f->NumEdit4->SetValue(c.multiplas ? 2 : 1);
    f->old_produto = 0;
    // The first three cases all name box 1, and the first one books it. Comparing with the count
    // before the read keeps that row out of the later results: the first case expects 1 - 0 = 1,
    // the second 1 - 1 = 0.
    const std::string antes = Linhas(c.booked);
    Digita(f, c.digitado);
    EXPECT_EQ(std::stoi(Linhas(c.booked)) - std::stoi(antes), std::stoi(c.linhas));
    EXPECT_EQ(Mensagens(), c.mensagem);
    EXPECT_EQ(f->EditCodBarra->Text.Get(), c.campo ? std::string(c.campo) : Maiusculas(c.digitado));
    EXPECT_EQ(f->Edit_Carcaca->Text.Get(), c.carcaca);
    EXPECT_EQ(f->cbLeituraDePallets->Checked, c.pallet);
    // With weight confirmation on, version 2 books nothing at this point. The read shows in the
    // panel instead, as product 101 and its name.
    if (c.versao == 2) {
      EXPECT_EQ(f->NumEdit3->Text.Get(), "101");
      EXPECT_EQ(f->Label18->Caption.Get(), "Picanha resfriada");
    }
    if (c.multiplas) {
      EXPECT_TRUE(f->multiplas_etiquetas);
      // The dialog's own exit handler took the first label into its list.
      data::MemDataSet& lidas = F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq;
      // An assertion that ends the test, because the next line reads a field of the current row
      // and needs one to be there.
      ASSERT_EQ(lidas.RecordCount(), 1);
      EXPECT_EQ(lidas.FieldByName("CODBAR_ETIQUETA").AsString(), Caixa(23));
      EXPECT_EQ(F_ExpedicaoNovoDetalheLeituraEtiqueta->edtCodBarManual->Text.Get(), "");
      EXPECT_TRUE(F_ExpedicaoNovoDetalheLeituraEtiqueta->Visible);
      // The dialog is still open when Digita has returned, so it is hidden before Fecha frees the
      // station and the next case begins.
      F_ExpedicaoNovoDetalheLeituraEtiqueta->Hide();
    }
    Fecha();
  }
}

// Box 98 gets no stock lot here. The last message is the one compared, so others may come before
// it; the check that the list is not empty must stay in front, since back() on an empty vector is
// undefined.
TEST_F(LeituraNaEstacao, AVersionTwoBoxWithoutStockLotThatBooksNothingIsNotFound) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  F_ExpedicaoNovo->versao_controle_estoque = 2;
  Digita(f, RotuloCaixa(Caixa(98)));
  EXPECT_EQ(Todas(), "0");
  ASSERT_FALSE(mensagens.empty());
  EXPECT_EQ(mensagens.back(), "Etiqueta não localizada ou já Expedida! (20)");
}

TEST_F(LeituraNaEstacao, LabelsWaitingForTheWeighingAreKeptWhenTheOperatorSaysNo) {
  Exec("UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 1");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  ModoBalanca(f);
  f->AbreParametros();
  // Puts the station by hand into the middle of a multiple label read: the flag is set and one
  // label waits in the dialog's list. A read from the barcode field must then ask before it drops
  // that label.
  f->LendoMultiplasEtiquetas = true;
  data::DataSet& etq = F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq;
  etq.Append();
  etq.FieldByName("CODBAR_ETIQUETA").SetAsString(Caixa(1));
  etq.Post();
  driver->ExpectMessage(ui::MsgDlgType::Confirmation,
                        "Existem Etiquetas Aguardando a Pesagem, Deseja Cancelar as mesmas e ler esta nova Etiqueta?",
                        ui::mrNo);
  Digita(f, RotuloCaixa(Caixa(2)));
  driver->Finish();
  // After the No, three things show that the new label was ignored: no row was booked, the waiting
  // label is still listed, and the weighing's label field stayed empty.
  EXPECT_EQ(Todas(), "0");
  EXPECT_FALSE(etq.IsEmpty());
  EXPECT_EQ(f->Edit_Carcaca->Text.Get(), "");
}

TEST_F(LeituraNaEstacao, AKeyboardReaderSlowerThanTheLimitLosesTheLabelOfAUserWithoutTheRight) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // The time limit is tested for a user who may not type barcodes by hand, so the pace of the keys
  // is what tells a reader from a person.
  PermiteCodBarManual = false;
  ui::Operator op = driver->Operate(*f);
  struct Caso {
    int caixa;
    int intervalo_ms;  // between keys
    const char* linhas;
  };
  // The 40 keys take about 40 x 10 = 400 ms in the first case and 40 x 20 = 800 ms in the second.
  // The first label is booked and the second is lost, so changing either interval may move a case
  // across the limit.
  for (const Caso& c : {Caso{1, 10, "1"}, Caso{2, 20, "0"}}) {
    SCOPED_TRACE(c.intervalo_ms);
    mensagens.clear();
    const std::string rotulo = RotuloCaixa(Caixa(c.caixa));
    op.Focus("EditCodBarra");
    for (char ch : rotulo) {
      op.Type(std::string(1, ch));
      core::App().RunFor(c.intervalo_ms);
    }
    try {
      // Calls the exit handler directly, without an Enter key that would add one more keystroke to
      // the timed input.
      f->EditCodBarraExit(f->EditCodBarra);
    } catch (const rtl::EAbort&) {
    }
    EXPECT_EQ(Linhas(Caixa(c.caixa)), c.linhas) << Mensagens();
    // Timers of up to 700 ms started by this read run out before the field is emptied and the
    // second label is typed.
    core::App().RunFor(700);
    f->EditCodBarra->Text = "";
  }
  driver->Finish();
}

// ---- The serial reader -----------------------------------------------------

TEST_F(LeituraNaEstacao, ASerialLineSplitAtEveryByteWithNoiseAndNullsBooksItsBoxOnce) {
  io::testing::PtyPair leitor;
  leitor.MapAs("COM8");
  Exec("UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM8'");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // The main window's dataset is closed and opened again so that it holds the reader type and port
  // just written; the connection is then opened from the station.
  F_ExpedicaoNovo->Q_ParametroBalanca.Close();
  F_ExpedicaoNovo->Q_ParametroBalanca.Open();
  f->abrirConexaoLeitor(*f->ComPortLeitor, *f->ComDataPacket1);
  ASSERT_TRUE(f->ComPortLeitor->Connected());
  // The lengths 3 and 4 are given because the literals contain null bytes: built from the bare
  // literal, the string would end at the first one. With the 40-character label, 47 bytes go out
  // one at a time, and the closing CR LF ends the line.
  leitor.Trickle(core::App().Loop(), std::string("\0 \0", 3) + RotuloCaixa(Caixa(1)) + std::string("\0\0\r\n", 4));
  // Stops as soon as the row appears, or after 2000 ms. Running out of time is not checked here;
  // the count on the next line reports it.
  core::App().Loop().RunUntil([&] { return Linhas(Caixa(1)) != "0"; }, 2000);
  EXPECT_EQ(Linhas(Caixa(1)), "1");
  EXPECT_EQ(Mensagens(), "");
  EXPECT_EQ(f->CodBarra, "");
  // A second booking could still come from bytes that have not been handled, so the loop runs on a
  // little before the rows are counted again.
  core::App().RunFor(100);
  EXPECT_EQ(Linhas(Caixa(1)), "1") << "booked once";
}

// The counterpart of the keyboard read above, which asks first. Here a label is waiting too, but
// the packet handler drops the multiple read and the pallet flag by itself and books the new box.
// The blanks around the label must not get in the way.
TEST_F(LeituraNaEstacao, ASerialReadDuringAMultipleLabelReadEndsItWithoutAsking) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  f->LendoMultiplasEtiquetas = true;
  f->vLendoPalletTendal = true;
  data::DataSet& etq = F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq;
  etq.Append();
  etq.FieldByName("CODBAR_ETIQUETA").SetAsString(Caixa(2));
  etq.Post();
  f->ComDataPacket1Packet(f->ComDataPacket1, " " + RotuloCaixa(Caixa(1)) + " ");
  driver->Finish();  // no question was asked
  EXPECT_FALSE(f->LendoMultiplasEtiquetas);
  EXPECT_FALSE(f->vLendoPalletTendal);
  EXPECT_EQ(Linhas(Caixa(1)), "1");
}

// Trimmed, the line has 16 characters: r, 13 digits for the slaughter record, a for the side and 2
// for the piece. They become record 9876543210123, banda 1 and tipo_peca 2, which match the
// quartering row of lot 31, so box 31 is booked. The 16 characters are also why the layout added
// here is 16 digits long.
TEST_F(LeituraNaEstacao, ASlaughterRecordLineBecomesTheBoxOfItsQuartering) {
  NovaCx(31);
  Exec(
      "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, id_lote_entrada) VALUES "
      "(1, 9876543210123, 2, 1, 31);"
      // The traceability code's length cut to itself.
      "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
      "VALUES (62, 16, 'Rastreabilidade');"
      "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
      "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (63, 62, 'NUMERO_CAIXA', 1, 16)");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  f->ProcessoEtiqueta = false;
  try {
    f->ComDataPacket1Packet(f->ComDataPacket1, "  r9876543210123a2 ");
  } catch (const rtl::EAbort&) {
  }
  // The record number is held in a double. Its 13 digits lie well below 2^53, so the value is
  // exact.
  EXPECT_DOUBLE_EQ(f->id_registro_abate, 9876543210123.0);
  EXPECT_EQ(f->banda, 1);
  EXPECT_EQ(f->tipo_peca, 2);
  EXPECT_EQ(Linhas(Caixa(31)), "1") << Mensagens();
}

// ---- The item grid follows a read box ---------------------------------------

TEST_F(LeituraNaEstacao, TheItemGridKeepsMovesOrRefusesByTheProductRelations) {
  NovaCx(41, 102, 1);  // shipped
  NovaCx(42, 102);
  NovaCx(43, 114);
  NovaCx(44, 122);
  NovoIt(70016, 111);
  NovoIt(70017, 102, "U");
  // The field item is where the grid stands before the read, depois where it must stand
  // afterwards, and recusa tells whether the box is turned down.
  struct Caso {
    const char* nome;
    int item;
    std::string caixa;
    int depois;
    bool recusa;
  };
  for (const Caso& c : {
           Caso{"a shipped box keeps the item", 70011, Caixa(41), 70011, false},
           Caso{"a box without stock lot keeps the item", 70011, Caixa(77), 70011, false},
           Caso{"a component keeps the item", 70013, Caixa(4), 70013, false},
           Caso{"a second-level component keeps the item", 70013, Caixa(5), 70013, false},
           Caso{"what stands in for a component keeps the item", 70013, Caixa(43), 70013, false},
           Caso{"an item whose product stands in for another keeps every box", 70016, Caixa(42), 70016, false},
           Caso{"of two items of the product the first in the list's order", 70011, Caixa(42), 70017, false},
           Caso{"a product the order does not list is refused", 70011, Caixa(44), 70011, true},
       }) {
    SCOPED_TRACE(c.nome);
    // Item 70012 is marked as shipped before the station loads its list, in every case. Box 42, of
    // product 102, then takes the grid from 70011 to 70017.
    Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 70012");
    TF_ExpedicaoNovoDetalhe* f = Mostra(c.item);
    // SetaItemPedido is called without the read that would come before it, so the station's
    // current barcode is filled in by hand as well as passed as the argument.
    f->CodBarra = c.caixa;
    bool abortou = false;
    try {
      f->SetaItemPedido(c.caixa);
    } catch (const rtl::EAbort&) {
      abortou = true;
    }
    // A refusal shows in several ways at once: the abort, the vErro flag, the message, and a grid
    // that has not moved.
    EXPECT_EQ(abortou, c.recusa);
    EXPECT_EQ(f->vErro, c.recusa);
    EXPECT_EQ(f->Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), c.depois);
    EXPECT_EQ(Mensagens(), c.recusa ? "O produto 122 - Peito não Pertence a este Pedido (19)" : "");
    Fecha();
  }
}

// ---- Pallets -----------------------------------------------------------------

TEST_F(LeituraNaEstacao, APalletIsCheckedWholeBeforeAnyOfItsBoxesIsBooked) {
  Exec(
      "INSERT INTO morvo_pcp.pallet (id_pallet, codigo_empresa, numero_pallet, peso, expedido) VALUES "
      "(2, 1, 'P2', 0, 0), (3, 1, 'P3', 0, 0), (4, 1, 'P4', 0, 0), (5, 1, 'P5', 0, 0), (6, 1, 'P6', 0, 0);"
      "INSERT INTO morvo_pcp.setor_bloqueio (id_setor_bloqueio, descricao) VALUES (4, 'Qualidade');"
      "INSERT INTO morvo_pcp.motivo_bloqueio_lote (id_motivo_bloqueio_lote, descricao) VALUES (7, 'Temperatura');"
      "INSERT INTO morvo_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, "
      "data_operacao, bloqueado, id_setor_bloqueio, id_motivo_bloqueio_lote) VALUES (1, 59, now(), 1, 4, 7);"
      "INSERT INTO morvo_ven.linha_cliente (id_linha_cliente, codigo_cliente, sequencial_linha) VALUES (1, 1001, 7);"
      "INSERT INTO morvo_ven.restricao_sif_cliente (id_restricao_sif_cliente, id_linha_cliente, codigo_sif) "
      "VALUES (1, 1, '123');"
      "UPDATE morvo_ven.produto SET sequencial_linha = 7 WHERE sequencial_produto = 101;"
      "UPDATE morvo_ven.produto SET movimentacao_producao = 'A', forma_movimentacao = 'S' "
      "WHERE sequencial_produto IN (111, 113)");
  for (int c : {51, 52, 53, 54, 55, 56, 57, 58, 59}) NovaCx(c, c == 55 ? 111 : c == 56 ? 113 : 101);
  // On P2 only box 52 is blocked and box 51 is free, yet neither may be booked. The boxes of P5
  // are tied to it by id_pallet_expedicao and not by id_pallet, so that link is covered too.
  Exec(
      "UPDATE morvo_pcp.lote_entrada SET id_pallet = 2 WHERE id_lote_entrada IN (51, 52);"
      "UPDATE morvo_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 52;"
      "UPDATE morvo_pcp.lote_entrada SET id_pallet = 3, codigo_sif = '123' WHERE id_lote_entrada IN (53, 54);"
      "UPDATE morvo_pcp.lote_entrada SET id_pallet = 4 WHERE id_lote_entrada IN (55, 56);"
      "UPDATE morvo_pcp.lote_entrada SET id_pallet_expedicao = 5 WHERE id_lote_entrada IN (57, 58);"
      "UPDATE morvo_pcp.lote_entrada SET id_pallet = 6, bloqueado = 1 WHERE id_lote_entrada = 59");
  const std::string sif =
      "Não é permitido enviar produtos do SIF 123 para o cliente 1001 - Supermercados Boa Compra Ltda! (20)";
  struct Caso {
    const char* pallet;
    std::string mensagem;
    const char* linhas;
  };
  // The rows of the whole table are counted after each case and are not deleted in between, so P5,
  // the one that books, has to stay last. P3 expects its message twice, as both of its boxes carry
  // the restricted SIF.
  for (const Caso& c : {
           Caso{"P999", "Pallet inválido ! (28)", "0"},
           Caso{"P1", "Pallet Vazio ! (28)", "0"},
           Caso{"P2",
                "Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção dentro deste "
                "Pallet! Verifique! (20)",
                "0"},
           Caso{"P6",
                "Operação não permitida! Existem etiquetas bloqueadas pelo Setor: 4-Qualidade! Pelo motivo: "
                "7-Temperatura dentro deste Pallet! Verifique! (20)",
                "0"},
           Caso{"P3", sif + " | " + sif, "0"},
           Caso{"P4",
                "O produto 111, 113 contido no Pallet esta parametrizado com Forma de Movimentação Sem Código de "
                "Barras, o Pallet não pode ser expedido. (20)",
                "0"},
           Caso{"P5", "", "2"},
       }) {
    SCOPED_TRACE(c.pallet);
    TF_ExpedicaoNovoDetalhe* f = Mostra(70013);
    Digita(f, c.pallet);
    EXPECT_EQ(Mensagens(), c.mensagem);
    EXPECT_EQ(Todas(), c.linhas);
    Fecha();
  }
}

// Each part is the weighing times the box's share of the stock weight, rounded to the gram, and
// the last part takes up the difference. For 41 over 10, 10 and 20 the factor is 41 / 40 = 1.025;
// for 10 over three equal boxes the last gets 10 - 6.666 = 3.334. Where all stock weights are
// zero, the parts are equal.
TEST(PartesPallet, OneWeighingSharedByStockWeightsAddsUpToIt) {
  struct Caso {
    double peso;
    std::vector<double> estoque, partes;
  };
  for (const Caso& c : {
           Caso{41, {10, 10, 20}, {10.25, 10.25, 20.5}}, Caso{10, {1, 1, 1}, {3.333, 3.333, 3.334}},
           Caso{30, {0, 0, 0}, {10, 10, 10}}, Caso{10.001, {1, 1}, {5.0, 5.001}},  // 5.0005 to the even gram
       }) {
    SCOPED_TRACE(c.peso);
    const std::vector<double> p = PartesPallet(c.peso, c.estoque);
    // Ends the test on a wrong count, because the loop below uses the same index for both lists.
    ASSERT_EQ(p.size(), c.partes.size());
    for (size_t i = 0; i < p.size(); ++i) EXPECT_DOUBLE_EQ(p[i], c.partes[i]) << i;
  }
}

// Two steps in a fixed order: CarregaPalletTendal takes the pallet from CodBarra, puts the number
// of boxes in NumEdit4 and the first box in CodBarra; PesaPalletTendal then shares the one weight
// and books all three.
TEST_F(LeituraNaEstacao, AHangingPalletWaitsForOneWeighingSharedByItsBoxesStockWeights) {
  Exec(
      "INSERT INTO morvo_pcp.pallet (id_pallet, codigo_empresa, numero_pallet, peso, expedido) VALUES "
      "(7, 1, 'P7', 0, 0);"
      "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto = 103;"
      "UPDATE morvo_ven.item_pedido SET quantidade = 1000, quantidade_original = 1000 "
      "WHERE sequencial_item_pedido = 70015");
  // These are box numbers 101 to 103, all of product 103. The later checks on Caixa(101) mean the
  // box, not the product of that number.
  for (int c : {101, 102, 103}) NovaCx(c, 103);
  Exec(
      "UPDATE morvo_pcp.lote_entrada SET id_pallet = 7, peso = CASE id_lote_entrada WHEN 103 THEN 20 ELSE 10 END "
      "WHERE id_lote_entrada IN (101, 102, 103)");
  TF_ExpedicaoNovoDetalhe* f = Mostra(70015);
  f->v_confirma_peso_expedicao = 1;
  f->CodBarra = "P7";
  bool carregou = false;
  ASSERT_NO_THROW(carregou = f->CarregaPalletTendal());
  ASSERT_TRUE(carregou);
  EXPECT_EQ(f->NumEdit4->Value(), 3);
  EXPECT_EQ(f->CodBarra, Caixa(101));
  ASSERT_NO_THROW(f->PesaPalletTendal(41));
  // Stock weights 10, 10 and 20 share 41 in the same way as in the PartesPallet test. The
  // aggregate is ordered by box number because SQL promises no row order without it.
  EXPECT_EQ(Scalar("SELECT string_agg(peso::text, ' ' ORDER BY numero_caixa) FROM morvo_ven.item_pedido_lote"),
            "10.250 10.250 20.500")
      << Mensagens();
  EXPECT_TRUE(f->cdsPalletTendal.IsEmpty());
  EXPECT_FALSE(f->vLendoPalletTendal);
}

// ---- Hooks -----------------------------------------------------------------

TEST_F(LeituraNaEstacao, AHookWithoutWeighingBooksZeroSharesAndReversalTakesItsShippedBoxesBack) {
  Exec("INSERT INTO morvo_pcp.gancheira (id_gancheira) VALUES (7), (8)");
  for (int c : {61, 62}) NovaCx(c);
  Exec("UPDATE morvo_pcp.lote_entrada SET id_gancheira = 7 WHERE id_lote_entrada IN (61, 62)");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // A weight of 0 still books every box of the hook, each with a share of zero. Afterwards the
  // weighing flag must be down and no transaction may be left open.
  f->lerEtiquetaGancheira("G7", 0);
  EXPECT_EQ(Scalar("SELECT string_agg(numero_caixa || ':' || peso, ' ' ORDER BY numero_caixa) FROM "
                   "morvo_ven.item_pedido_lote"),
            Caixa(61) + ":0.000 " + Caixa(62) + ":0.000")
      << Mensagens();
  EXPECT_FALSE(f->pesandoGancheira);
  EXPECT_FALSE(f->Q_Itens.GetDatabase()->InTransaction());
  // In reversal mode only shipped boxes count: the unshipped hook is not found.
  mensagens.clear();
  f->Estorno = true;
  f->lerEtiquetaGancheira("G8", 0);
  EXPECT_EQ(Mensagens(), "Etiqueta de Gancheira não Localizada! (19)");
  f->Estorno = false;
  mensagens.clear();
  // Hook 8 exists but carries no boxes, so it gives the same message outside reversal mode as
  // within it.
  f->lerEtiquetaGancheira("G8", 0);
  EXPECT_EQ(Mensagens(), "Etiqueta de Gancheira não Localizada! (19)");
  // Reversal mode takes the shipped boxes of hook 7 back.
  mensagens.clear();
  f->Estorno = true;
  // The run asks for 5 boxes and the hook has 2, so the run is not complete after this read and
  // the counter can be seen standing at 2.
  f->quantidadeEstorno = 5;
  f->quantidadeEstornada = 0;
  f->codigoMotivoEstorno = 3;
  f->UsuarioEstorno = "ANA";
  f->lerEtiquetaGancheira("G7", 0);
  EXPECT_EQ(Todas(), "0") << Mensagens();
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote_estorno"), "2");
  EXPECT_EQ(f->quantidadeEstornada, 2);
}

// The trigger makes the database end the station's own session while box 72 is being inserted. The
// test requires that the error reaches the caller, that pesandoGancheira is down again, and that
// neither box 72 nor box 73 has a row. It makes no claim about box 71.
TEST_F(LeituraNaEstacao, AConnectionKilledInTheMiddleOfAHookLeavesNoneOfItsUncommittedBoxes) {
  Exec("INSERT INTO morvo_pcp.gancheira (id_gancheira) VALUES (9)");
  for (int c : {71, 72, 73}) NovaCx(c);
  Exec(
      "UPDATE morvo_pcp.lote_entrada SET id_gancheira = 9 WHERE id_lote_entrada IN (71, 72, 73);"
      // The session dies as it writes the second box.
      "CREATE FUNCTION morvo_ven.corta_sessao() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.numero_caixa::text LIKE '%72' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
      "RETURN NEW; END $$;"
      "CREATE TRIGGER corta_sessao BEFORE INSERT ON morvo_ven.item_pedido_lote FOR EACH ROW "
      "EXECUTE FUNCTION morvo_ven.corta_sessao()");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  EXPECT_ANY_THROW(f->lerEtiquetaGancheira("G9", 30));
  EXPECT_FALSE(f->pesandoGancheira);
  // Two counts of "0" set side by side as text, hence "00".
  EXPECT_EQ(Linhas(Caixa(72)) + Linhas(Caixa(73)), "00");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote WHERE numero_caixa::text LIKE '%72' OR "
                   "numero_caixa::text LIKE '%73'"),
            "0");
  // Left in place, the trigger would end any session that books a box whose number ends in 72.
  Exec("DROP TRIGGER corta_sessao ON morvo_ven.item_pedido_lote");
}

// ---- Several labels for one weighing ------------------------------------------

TEST_F(LeituraNaEstacao, SeveralPiecesShareTheWeightUnroundedAndTheFirstRefusedOneStops) {
  struct Caso {
    std::vector<std::string> caixas;
    const char* linhas;
  };
  // The larger quantity leaves ample room on the item for the 100 that is shared.
  Exec(
      "UPDATE morvo_ven.item_pedido SET quantidade = 1000, quantidade_original = 1000 WHERE sequencial_item_pedido = "
      "70011");
  // The second list has a box no stock knows in the middle.
  for (const Caso& c : {Caso{{Caixa(1), Caixa(2), Caixa(3)}, "3"}, Caso{{Caixa(81), Caixa(82), Caixa(83)}, "1"}}) {
    SCOPED_TRACE(c.linhas);
    // Created anew in each pass and deleted at its end, since the same ids are inserted again in
    // the next one. Box 82 is left out on purpose: it is the piece that gets refused.
    NovaCx(81);
    NovaCx(83);
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    data::DataSet& etq = F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq;
    int n = 0;
    for (const std::string& caixa : c.caixas) {
      etq.Append();
      etq.FieldByName("ID_ETIQUETA").SetAsInteger(++n);
      etq.FieldByName("CODBAR_ETIQUETA").SetAsString(caixa);
      etq.Post();
    }
    std::vector<double> pesos;
    // Records the station's weight each time the operator display is given data. The lambda holds
    // references to locals of this pass, so the station must be closed before the pass ends, as
    // Fecha does below.
    f->operador.define_dados = [&](const std::string&, const std::string&, double, double, double, double) {
      pesos.push_back(f->peso);
    };
    f->lerMultiplasEtiquetas("", 100);
    for (double p : pesos) EXPECT_DOUBLE_EQ(p, 100.0 / 3);
    EXPECT_EQ(Todas(), c.linhas) << Mensagens();
    // Without this check the loop over the weights would pass when nothing had been recorded.
    EXPECT_FALSE(pesos.empty());
    EXPECT_EQ(Linhas(Caixa(83)), "0") << "the refused piece ends the loop";
    // The item refreshed from its booked rows.
    EXPECT_EQ(Scalar("SELECT i.quantidade_peso = (SELECT sum(l.peso) FROM morvo_ven.item_pedido_lote l WHERE "
                     "l.sequencial_item_pedido = i.sequencial_item_pedido) FROM morvo_ven.item_pedido i WHERE "
                     "i.sequencial_item_pedido = 70011"),
              "t");
    EXPECT_TRUE(etq.IsEmpty());
    EXPECT_FALSE(f->LendoMultiplasEtiquetas);
    // The next pass counts the whole table, so the rows of this one have to go, and the shipped
    // marks on the lots with them.
    Exec("DELETE FROM morvo_ven.item_pedido_lote");
    Exec("UPDATE morvo_pcp.lote_entrada SET expedido = 0");
    Fecha();
    Exec("DELETE FROM morvo_pcp.lote_entrada WHERE id_lote_entrada IN (81, 83)");
  }
}

// ---- The manual shipping window hands its labels over ---------------------------

TEST_F(LeituraNaEstacao, TheManualWindowStaysOpenAndEachLabelItHandsOverIsBookedOrRefused) {
  EtiquetaManualCurta();
  // Box 91 is of product 101, which the order lists; box 92 is of product 122, which it does not.
  // That is what gets the second label refused.
  for (auto [id, produto] : {std::pair{91, 101}, std::pair{92, 122}}) {
    NovaCaixa c;
    c.id = id;
    c.numero = "000000" + std::to_string(id);
    c.produto = produto;
    Insere(c);
  }
  // Rows written in a transaction are not visible to other sessions until it is committed.
  HostExec("COMMIT");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  bool aberta_apos[2] = {false, false};
  // Registered before the button is clicked, because the window runs modally and the click does
  // not return until it has closed. The station of the open flags is noted right after each OK, as
  // the Escape at the end closes the window in any case.
  driver->OnForm("F_ExpedicaoNovoManual", [&](ui::Operator& op) {
    auto* m = dynamic_cast<TF_ExpedicaoNovoManual*>(&op.Window());
    int i = 0;
    for (const char* caixa : {"91", "92"}) {
      SCOPED_TRACE(caixa);
      op.Type("edNumeroCaixa", caixa);
      op.Press(ui::VK_TAB);
      try {
        op.Click("B_OK");
      } catch (const rtl::EAbort&) {
      }
      aberta_apos[i++] = m->ModalRunning();
    }
    op.Press(ui::VK_ESCAPE);
  });
  JanelaMensagem();  // the station's refusal of the second
  f->B_Manual->Enabled = true;
  f->B_Manual->Click();
  driver->Finish();
  EXPECT_TRUE(aberta_apos[0]);
  EXPECT_TRUE(aberta_apos[1]);
  EXPECT_EQ(Linhas("00000091"), "1") << Mensagens();
  EXPECT_EQ(Linhas("00000092"), "0");
  // The prefix "janela: " is 8 characters long and marks a message recorded by the message window,
  // which JanelaMensagem set up before the click.
  EXPECT_EQ(Mensagens().substr(0, 8), "janela: ") << "the station told why it refused the second";
  EXPECT_EQ(F_ExpedicaoNovoManual.get(), nullptr);
}

TEST_F(LeituraNaEstacao, TheLastBoxOfAReversalRunReadThroughTheManualWindowClosesAndReleasesIt) {
  EtiquetaManualCurta();
  const std::vector<std::string> caixas = {"93", "94", "95"};
  for (const std::string& caixa : caixas) {
    NovaCaixa c;
    c.id = std::stoi(caixa);
    c.numero = "000000" + caixa;
    Insere(c);
  }
  HostExec("COMMIT");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // Each box typed and confirmed; whether the window still runs after each.
  std::vector<bool> aberta_apos;
  // Serves both runs, the shipping and the reversal. It stops as soon as the window has closed,
  // since there would be no window left for the next box or for the Escape.
  auto digita = [&](ui::Operator& op) {
    auto* m = dynamic_cast<TF_ExpedicaoNovoManual*>(&op.Window());
    for (const std::string& caixa : caixas) {
      SCOPED_TRACE(caixa);
      op.Type("edNumeroCaixa", caixa);
      op.Press(ui::VK_TAB);
      op.Click("B_OK");
      aberta_apos.push_back(m->ModalRunning());
      if (!m->ModalRunning()) return;
    }
    op.Press(ui::VK_ESCAPE);
  };
  // The boxes shipped through the window, so each booking keeps the label read.
  driver->OnForm("F_ExpedicaoNovoManual", digita);
  f->B_Manual->Enabled = true;
  f->B_Manual->Click();
  driver->Finish();
  for (const std::string& caixa : caixas) ASSERT_EQ(Linhas("000000" + caixa), "1") << caixa << ": " << Mensagens();
  EXPECT_EQ(aberta_apos, std::vector<bool>(3, true));

  // Puts the station into a reversal run by hand. The run is set to exactly 3 boxes, so the third
  // read completes it. The caption and the panel are given their values of a running reversal, so
  // that the checks at the end can see them change back.
  f->Estorno = true;
  f->quantidadeEstorno = static_cast<int>(caixas.size());
  f->quantidadeEstornada = 0;
  f->codigoMotivoEstorno = 3;
  f->UsuarioEstorno = "ANA";
  f->pnlEstorno->Visible = true;
  f->B_Processo->Caption = "Expedir";
  aberta_apos.clear();
  mensagens.clear();
  driver->OnForm("F_ExpedicaoNovoManual", [&](ui::Operator& op) {
    EXPECT_EQ(op.Window().Caption.Get(), "Estorno Manual");
    digita(op);
  });
  f->B_Manual->Enabled = true;
  f->B_Manual->Click();
  driver->Finish();
  // After boxes 1 and 2 of 3 the window stays open for the next label; the third reaches the
  // quantity asked for and closes it, without an Escape.
  EXPECT_EQ(aberta_apos, (std::vector<bool>{true, true, false})) << Mensagens();
  for (const std::string& caixa : caixas) EXPECT_EQ(Linhas("000000" + caixa), "0") << caixa;
  // Each reversed box leaves a row with the name held in UsuarioEstorno.
  EXPECT_EQ(Scalar("SELECT string_agg(numero_caixa || ':' || usuario, ' ' ORDER BY numero_caixa) "
                   "FROM morvo_ven.item_pedido_lote_estorno"),
            "00000093:ANA 00000094:ANA 00000095:ANA");
  // The end of the run switches reversal mode off and hides its panel, but the counter keeps its
  // final value of 3.
  EXPECT_FALSE(f->Estorno);
  EXPECT_EQ(f->quantidadeEstornada, 3);
  EXPECT_EQ(f->B_Processo->Caption.Get(), "E&stornar");
  EXPECT_FALSE(f->pnlEstorno->Visible);
  EXPECT_EQ(F_ExpedicaoNovoManual.get(), nullptr);
  EXPECT_FALSE(f->ExpedicaoManual);
  EXPECT_TRUE(mensagens.empty()) << Mensagens();
}

}  // namespace
