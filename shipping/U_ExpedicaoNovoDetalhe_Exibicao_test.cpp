// Showing the shipping station: its preparation, the embark modes, keys,
// tare, scales and reader, and the operator messages, on the test plant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/Rotinas.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::NovaCaixa;
using shipping::testing::NovoProduto;
using shipping::testing::PlantaExpedicao;

using shipping::testing::kMensagem;

// A file that can't be opened gives an empty text instead of an error, so a missing PORT.INI shows
// up as a section not found.
std::string ReadFile(const std::string& caminho) {
  std::ifstream in(caminho);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Steps shared by the tests below. The order matters: database changes first, then the list window
// and its queries read again, and the station shown last, since FormShow copies much of what it
// reads into fields.
class ExibeEstacao : public PlantaExpedicao {
 protected:
  // The plant's products on a hanging line, so that weighing takes them.
  void LinhasTendal() { Exec("UPDATE morvo_ven.linha_produto SET origem = 'T'"); }
  // The station shown (its preparation ran).
  TF_ExpedicaoNovoDetalhe* Mostra() {
    // Show leads to FormShow through OnShow, so a setting changed after this call isn't picked up
    // by the preparation until the station is shown again.
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    f->Show();
    return f;
  }
  // The global is cleared as well as the window freed, so nothing finds a pointer to a destroyed
  // station and the next Mostra starts with a fresh one.
  void Libera() {
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
  // Both queries keep the rows they read when opened. FormShow takes the shipping type and
  // automatic weighing from the first of them, so a table changed after the list was opened has no
  // effect until this runs. The list window must exist.
  void RelePontos() {
    F_ExpedicaoNovo->Q_Parametros.Close();
    F_ExpedicaoNovo->Q_Parametros.Open();
    F_ExpedicaoNovo->Q_ParametroBalanca.Close();
    F_ExpedicaoNovo->Q_ParametroBalanca.Open();
  }
  // The next message window: its text (caption or wrapped label) and height.
  void Responde(const char* botao, int* altura = nullptr, std::string* texto = nullptr) {
    // Must be called before the message is raised, because the answer is given while the message
    // waits. The pointers are copied into the handler, so what they point to has to live until
    // then. Without a button name the window is answered with Enter.
    driver->OnForm(kMensagem, [=](ui::Operator& op) {
      auto& f = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
      if (altura) *altura = f.Height;
      // A wrapped message is in the label and a plain one in the panel's caption; the label's
      // visibility tells which of them to read.
      if (texto) *texto = f.Label14->Visible ? f.Label14->Caption.Get() : f.PanelMsg->Caption.Get();
      if (botao)
        op.Click(botao);
      else
        op.Press(ui::VK_RETURN);
    });
  }
};

// ---- Opening -------------------------------------------------------------

TEST_F(ExibeEstacao, TheShowingLaysOutTheWindowByTheParameters) {
  // One row is one showing: the first statement sets the parameter, the check looks at the shown
  // station, and the last statement puts the data back for the rows that follow.
  struct Caso {
    const char* nome;
    const char* sql;
    const char* desfaz;
    std::function<void(TF_ExpedicaoNovoDetalhe*)> confere;
  };
  // "SELECT 1" undoes nothing and serves where later rows don't depend on the change. The row that
  // deletes the parameters has to stay behind those that update them, since an UPDATE on the
  // emptied table would change nothing; the billing row after it uses config_morvo alone.
  const Caso casos[] = {
      {"labels only", "UPDATE morvo_ven.parametros SET tipo_expedicao = 'L'",
       "UPDATE morvo_ven.parametros SET tipo_expedicao = 'C'",
       [](TF_ExpedicaoNovoDetalhe* f) {
         EXPECT_EQ(f->Panel2->Height.Get(), 92);
         EXPECT_FALSE(f->AdrockGroupBox1->Visible);
         EXPECT_FALSE(f->NumEdit3->Visible);
         EXPECT_FALSE(f->lblF2->Visible);
       }},
      {"weighing shown", "UPDATE morvo_ven.parametros SET tipo_expedicao = 'C'", "SELECT 1",
       [](TF_ExpedicaoNovoDetalhe* f) {
         EXPECT_EQ(f->Panel2->Height.Get(), 153);
         EXPECT_TRUE(f->AdrockGroupBox1->Visible);
         EXPECT_TRUE(f->rbEmbarqueBalanca->Visible);
         EXPECT_TRUE(f->NumEdit3->Visible);
         // Visible and disabled together is what tells reader mode from type "L", where the field
         // is hidden.
         EXPECT_FALSE(f->NumEdit3->Enabled);
         EXPECT_TRUE(f->rbEmbarqueLeitor->Checked);
       }},
      {"no right to close items", "UPDATE morvo_rh.funcionario SET encerrar_item_expedicao = 0",
       "UPDATE morvo_rh.funcionario SET encerrar_item_expedicao = 1 WHERE id_funcionario = 1",
       [](TF_ExpedicaoNovoDetalhe* f) {
         EXPECT_EQ(f->V_ENCERRAR_ITEM_EXPEDICAO, 0);
         EXPECT_FALSE(f->B_Encerra->Enabled);
       }},
      {"automatic weighing off", "UPDATE morvo_ven.parametros SET impressao_etiqueta_automatico = 0",
       "UPDATE morvo_ven.parametros SET impressao_etiqueta_automatico = 1",
       [](TF_ExpedicaoNovoDetalhe* f) { EXPECT_FALSE(f->cbPesaAutomatico->Checked); }},
      {"fixed tare not offered", "UPDATE morvo.config_morvo SET fixar_tara_expedicao = 2",
       "UPDATE morvo.config_morvo SET fixar_tara_expedicao = 0",
       [](TF_ExpedicaoNovoDetalhe* f) {
         EXPECT_FALSE(f->chktarafixa->Visible);
         EXPECT_FALSE(f->chktarafixa->Checked);
       }},
      {"quartering labels null", "UPDATE morvo.config_morvo SET imprimir_etq_quarteio = NULL", "SELECT 1",
       [](TF_ExpedicaoNovoDetalhe* f) { EXPECT_TRUE(f->ProcessoEtiqueta); }},
      {"quartering labels 0", "UPDATE morvo.config_morvo SET imprimir_etq_quarteio = 0", "SELECT 1",
       [](TF_ExpedicaoNovoDetalhe* f) { EXPECT_FALSE(f->ProcessoEtiqueta); }},
      {"quartering labels 2", "UPDATE morvo.config_morvo SET imprimir_etq_quarteio = 2", "SELECT 1",
       [](TF_ExpedicaoNovoDetalhe* f) { EXPECT_TRUE(f->ProcessoEtiqueta); }},
      {"no parameters row", "DELETE FROM morvo_ven.parametros", "SELECT 1",
       [](TF_ExpedicaoNovoDetalhe* f) { EXPECT_TRUE(f->cbPesaAutomatico->Checked); }},
      {"billing released by orders", "UPDATE morvo.config_morvo SET forma_faturamento = 'P'",
       "UPDATE morvo.config_morvo SET forma_faturamento = 'R'",
       [](TF_ExpedicaoNovoDetalhe* f) { EXPECT_TRUE(f->panel_liberarfaturamento->Visible); }},
  };
  // The list window comes before RelePontos, which reopens its queries. The station is freed in
  // each round, so no control keeps a state from the case before.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(c.sql);
    Janela();
    RelePontos();
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    c.confere(f);
    Libera();
    Exec(c.desfaz);
  }
}

// The version is set on the list window rather than in the database, and before the station is
// shown, because FormShow reads it from there.
TEST_F(ExibeEstacao, StockControlVersionTwoForcesReaderModeWithoutModeButtons) {
  io::testing::PtyPair balanca;  // version 2 weighs from the start
  balanca.MapAs("COM3");
  Exec(
      "INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, origem, "
      "operacao) VALUES (801, 55, 'Tendal', 1, 'T', 'PR')");
  Janela()->versao_controle_estoque = 2;
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  EXPECT_TRUE(f->rbEmbarqueLeitor->Checked);
  EXPECT_FALSE(f->rbEmbarqueLeitor->Visible);
  EXPECT_FALSE(f->rbEmbarqueBalanca->Visible);
  EXPECT_EQ(f->AdrockGroupBox1->Caption.Get(), "");
}

// Two things must not survive a new opening: the flags of work in progress, and a release logged
// for an item of the romaneio.
TEST_F(ExibeEstacao, ReopeningClearsTheProcessingFlagsAndAnEarlierRelease) {
  // The release is tied to an existing item of romaneio 700 whose order isn't a redelivery. If
  // there were none, no row would be inserted and the check for "0" below would fail.
  Exec(
      "INSERT INTO morvo_ven.item_pedido_log (id_item_pedido_log, sequencial_item_pedido, data, username, descricao, "
      "liberacao) SELECT 9001, i.sequencial_item_pedido, now(), 'X', '(LIBERACAO)', 1 FROM morvo_ven.item_pedido i "
      "JOIN morvo_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido WHERE p.sequencial_romaneio = 700 "
      "AND NVL(p.reentrega, 0) <> 1 LIMIT 1");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  EXPECT_EQ(Scalar("SELECT liberacao FROM morvo_ven.item_pedido_log WHERE id_item_pedido_log = 9001"), "0");
  // Hidden and shown again on the same object, so the values dirtied in between can be reset by
  // FormShow alone and not by a constructor.
  f->Hide();
  f->ExpedicaoManual = f->ExpedicaoPesando = f->LendoMultiplasEtiquetas = f->vLendoPalletTendal = true;
  f->xquantidade = 7;
  f->old_produto = 101;
  f->TimerRFID->Enabled = true;
  f->Show();
  EXPECT_FALSE(f->ExpedicaoManual);
  EXPECT_FALSE(f->ExpedicaoPesando);
  EXPECT_FALSE(f->LendoMultiplasEtiquetas);
  EXPECT_FALSE(f->vLendoPalletTendal);
  EXPECT_EQ(f->xquantidade, 1);
  // The result is -1 and not 0, as the later of the two assignments in FormShow wins.
  EXPECT_EQ(f->old_produto, -1);
  EXPECT_FALSE(f->TimerRFID->Enabled);
}

TEST_F(ExibeEstacao, DetalhesOpensTheStationOnceLogsTheStartOnceAndReloadsTheList) {
  TF_ExpedicaoNovo* j = Janela();
  Exec("UPDATE morvo_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 700");
  Exec("UPDATE morvo_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 0");
  // The list already holds the romaneio's row, so it is loaded again to see the two updates above.
  j->RecarregaRomaneio();
  j->BalancaParametrizada = true;
  // The second round proves what one opening can't: that the station can be opened again after
  // closing, and that the start isn't logged twice.
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    // Registered before the click on b_contar, since the station is worked and left through B_Sair
    // while that click is still running.
    driver->OnForm("F_ExpedicaoNovoDetalhe", [](ui::Operator& op) {
      auto& f = dynamic_cast<TF_ExpedicaoNovoDetalhe&>(op.Window());
      EXPECT_EQ(f.Caption.Get(), "Detalhes da Expedição");
      EXPECT_FALSE(f.Estorno);
      EXPECT_TRUE(f.rbEmbarqueLeitor->Checked);
      EXPECT_TRUE(f.Q_Pedidos.Active());
      EXPECT_FALSE(f.Q_Pedidos.IsEmpty());
      op.Click("B_Sair");
    });
    j->b_contar->Click();
    // Closing leaves the global empty, and the list, loaded again, still stands on the same
    // romaneio.
    EXPECT_FALSE(F_ExpedicaoNovoDetalhe);
    EXPECT_EQ(j->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger(), 700);
  }
  // One row after two openings.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.romaneio_log WHERE sequencial_romaneio = 700"), "1");
  driver->Finish();
}

// ---- Messages ------------------------------------------------------------

TEST_F(ExibeEstacao, EachMessageAnswersByItsOptionAndHasItsHeight) {
  int altura = 0;
  std::string texto;
  // A plain message is 180 high. Wrapping the text or showing details raises it to 250, each on
  // its own.
  Responde(nullptr, &altura, &texto);
  MostraMensagemExpedicao("Uma linha", 20);
  EXPECT_EQ(altura, 180);
  EXPECT_EQ(texto, "Uma linha");
  Responde(nullptr, &altura, &texto);
  MostraMensagemExpedicao("Texto que quebra", 20, true);
  EXPECT_EQ(altura, 250);
  EXPECT_EQ(texto, "Texto que quebra");
  Responde(nullptr, &altura);
  MostraMensagemExpedicao("Com detalhes", 20, false, true);
  EXPECT_EQ(altura, 250);

  // The question is wrapped to return an int, so that functions with different result types fit
  // into one table.
  struct Caso {
    const char* nome;
    const char* botao;
    std::function<int()> pergunta;
    int esperado;
  };
  // The numbers belong to each question and share no common scale: accepting is 2 for the limit
  // but 3 for the weight. Enter stands for the cautious answer in the swap, 0 like cancel, and for
  // the report, 3, in the import.
  const Caso casos[] = {
      {"limit, refuse and go on", "btnOpcao1", [] { return MensagemLimiteMaximo(true); }, 0},
      {"limit, refuse and close", "btnOpcao2", [] { return MensagemLimiteMaximo(false); }, 1},
      {"limit, accept", "btnOpcao3", [] { return MensagemLimiteMaximo(true); }, 2},
      {"minimum, go on", "btnContinuar", [] { return int(MensagemEncerrarItem()); }, 0},
      {"minimum, close", "btnEncerrar", [] { return int(MensagemEncerrarItem()); }, 1},
      {"swap, cancel", "btnTrocaCancelar", [] { return int(MensagemTrocaProduto()); }, 0},
      {"swap, substitute", "btnTrocaSubstituir", [] { return int(MensagemTrocaProduto()); }, 1},
      {"swap, Enter", nullptr, [] { return int(MensagemTrocaProduto()); }, 0},
      {"release", "btnLiberacaoLiberar", [] { return int(MensagemLiberacao()); }, 1},
      {"weight, refuse", "btnPesoNaoAceitaContinua", [] { return int(MensagemOpcaoPeso()); }, 0},
      {"weight, accept", "btnPesoAceitaContinua", [] { return int(MensagemOpcaoPeso()); }, 3},
      {"different product", "btnRetorna", [] { return int(MensagemDiferencaProduto()); }, 0},
      {"load, back", "btnVoltar", [] { return int(MensagemCargaMaxima()); }, 0},
      {"load, release", "btnLiberarCarga", [] { return int(MensagemCargaMaxima()); }, 3},
      {"import, report by Enter", nullptr, [] { return int(MensagemImportaArquivo()); }, 3},
      {"import, cancel", "btnCancelarOperacao", [] { return int(MensagemImportaArquivo()); }, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Responde(c.botao);
    EXPECT_EQ(c.pergunta(), c.esperado);
  }
  driver->Finish();
}

TEST_F(ExibeEstacao, RefusingAndClosingIsOfferedOnlyWhenTheParameterSaysSo) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  for (int valor : {0, 1}) {
    SCOPED_TRACE(valor);
    Exec("UPDATE morvo_ven.parametros SET exibe_opcao_nao_aceita_encerra = " + std::to_string(valor));
    // Reads the parameters again on the station already shown, so the new value counts without
    // another showing.
    f->AbreParametros();
    // Starts as the opposite of the expected value. If the handler never ran, the comparison below
    // would fail instead of passing by luck.
    bool visivel = !valor;
    driver->OnForm(kMensagem, [&](ui::Operator& op) {
      visivel = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window()).btnPesoNaoAceitaEncerra->Visible;
      // With the parameter at 0 the refusing button is hidden, so that round answers with another
      // one and expects 3 instead of 1.
      op.Click(valor ? "btnPesoNaoAceitaEncerra" : "btnPesoAceitaContinua");
    });
    EXPECT_EQ(MensagemOpcaoPeso(), valor ? 1 : 3);
    EXPECT_EQ(visivel, valor == 1);
  }
  driver->Finish();
}

TEST_F(ExibeEstacao, ASerialReaderAskingForFeedbackGetsFiveBellsPerMessage) {
  io::testing::PtyPair leitor;
  // The port has to be mapped before the showing, because the station opens its reader while it is
  // being prepared.
  leitor.MapAs("COM8");
  Exec(
      "UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM8', "
      "enviar_feedback_leitor_serial = 1");
  Janela();
  RelePontos();
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  ASSERT_TRUE(f->ComPortLeitor->Connected()) << "the reader opens with the station";
  EXPECT_EQ(f->FeedBackLeitorSerial, 1);
  struct Caso {
    const char* nome;
    int feedback;
    bool aberta;
    std::string bytes;
  };
  // The closed port comes last because the loop closes it and doesn't open it again. Feedback
  // stays at 1 in that row, so the silence can come from the port alone.
  const Caso casos[] = {{"feedback and an open port", 1, true, "\a\a\a\a\a"},
                        {"no feedback", 0, true, ""},
                        {"a closed port", 1, false, ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    f->FeedBackLeitorSerial = c.feedback;
    if (!c.aberta) f->ComPortLeitor->Close();
    Responde(nullptr);
    MostraMensagemExpedicao("Etiqueta recusada", 20);
    // The bytes travel through the event loop, so it gets 50 ms before they are read. In the
    // silent cases the same wait gives an unwanted bell time to arrive.
    core::App().RunFor(50);
    EXPECT_EQ(leitor.ReadAvailable(), c.bytes);
  }
  driver->Finish();
}

TEST_F(ExibeEstacao, TheStatusBarsShowPalletsAndBoxesAndNeverRaise) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // Shows one message for the given code and returns the four product panels, each followed by a
  // bar, so that a single comparison covers them all. The quantity is checked inside, as it is the
  // same for each code: the 4 passed in appears as "4,00".
  auto barras = [&](const std::string& codigo) {
    DefineDadosMensagemExpedicao(codigo, "0.00", 10, 4, 9, 11);
    std::string produto, quantidade;
    driver->OnForm(kMensagem, [&](ui::Operator& op) {
      auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
      for (int i = 0; i < 4; ++i) produto += m.BarProduto->Panels(i).Text.Get() + "|";
      quantidade = m.BarQuantidade->Panels(1).Text.Get();
      op.Press(ui::VK_RETURN);
    });
    MostraMensagemExpedicao("x", 20);
    EXPECT_EQ(quantidade, " Quantia Expedida : 4,00");
    return produto;
  };
  f->cbLeituraDePallets->Checked = true;
  // The date comes from the server, as the clock of the machine running the test may differ.
  const std::string hoje = rtl::FormatDateTime("dd/mm/yyyy", DataHoraServidor());
  // With pallet reading ticked, "P1" and "1" both mean pallet 1. "PX1" leaves no number behind its
  // P, so the panels keep their captions without values.
  EXPECT_EQ(barras("P1"), " Código : 1| Produto : | Peso : 0,000| Data : " + hoje + "|");
  EXPECT_EQ(barras("1"), " Código : 1| Produto : | Peso : 0,000| Data : " + hoje + "|");
  EXPECT_EQ(barras("PX1"), " Código : | Produto : | Peso : | Data : |") << "bare captions, message shown";
  // From here on codes are read as boxes, by the layout inserted below.
  f->cbLeituraDePallets->Checked = false;
  // A 20-character layout: box number 1-6, production date 7-12, weight 13-17.
  Exec(
      "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
      "VALUES (920, 20, 'Teste')");
  Exec(
      "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
      "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES "
      "(921, 920, 'NUMERO_CAIXA', 1, 6), (922, 920, 'DATA_PRODUCAO', 7, 6), (923, 920, 'PESO_LIQUIDO', 13, 5)");
  // Cut by the layout, the code gives 999999, then 240315, read as year, month and day, then
  // 01234, shown as 12,340. The last three characters, 0AB, belong to no field.
  EXPECT_EQ(barras("999999240315012340AB"), " Código : 999999| Produto : | Peso : 12,340| Data : 15/03/2024|");
}

// ---- Keys ----------------------------------------------------------------

TEST_F(ExibeEstacao, ManualBarcodeKeysFollowTheUsersRight) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  ASSERT_TRUE(PermiteCodBarManual);
  std::string entregue;
  // Takes the place of the packet handler, so the test sees what would reach the reader's
  // processing without shipping a box.
  f->ComDataPacket1->OnPacket = [&](ui::Component*, const std::string& s) { entregue = s; };
  ui::Operator op = driver->Operate(*f);
  // Blanks count as no code: the operator gets the message and nothing is handed on.
  driver->AnswerInput("  ");
  std::string texto;
  Responde(nullptr, nullptr, &texto);
  op.Press('E', ui::ssShift | ui::ssCtrl);
  EXPECT_EQ(texto, "Código de Barras não informado. Processo cancelado !");
  EXPECT_EQ(entregue, "");
  driver->AnswerInput("00000000123");
  op.Press('E', ui::ssShift | ui::ssCtrl);
  EXPECT_EQ(entregue, "00000000123") << "the typed text takes the serial reader's road";

  // Changed after the showing, because FormShow reads the right from the database and would
  // overwrite it.
  PermiteCodBarManual = false;
  Responde(nullptr, nullptr, &texto);
  op.Press('E', ui::ssShift | ui::ssCtrl);
  EXPECT_EQ(texto, "Atenção! Usuário sem permissão para Expedição Manual!!");
  // Pasting is refused by every road, and the clipboard emptied.
  ui::Clipboard& clip = core::App().Clipboard();
  op.Focus("EditCodBarra");
  clip.SetAsText("123");
  Responde(nullptr, nullptr, &texto);
  op.Press('V', ui::ssCtrl);
  EXPECT_FALSE(clip.HasText());
  clip.SetAsText("123");
  // The clipboard is filled again before each attempt, since the one before emptied it. The three
  // roads are Ctrl+V, Shift+Insert and a direct call on the other edit.
  op.Press(ui::VK_INSERT, ui::ssShift);
  clip.SetAsText("456");
  f->Edit_Carcaca->PasteFromClipboard();
  EXPECT_EQ(f->EditCodBarra->Text.Get(), "");
  EXPECT_EQ(f->Edit_Carcaca->Text.Get(), "");
  EXPECT_FALSE(clip.HasText());
  // Keys 700 ms apart leave nothing.
  op.Type("EditCodBarra", "1");
  // The first key is at 0 ms and the second at 350, when both digits are still there. At 700 the
  // field is empty, although only 350 ms have passed since the second key: the time isn't
  // restarted by further typing.
  core::App().RunFor(350);
  op.Type("2");
  EXPECT_EQ(f->EditCodBarra->Text.Get(), "12");
  core::App().RunFor(350);
  EXPECT_EQ(f->EditCodBarra->Text.Get(), "") << "620 ms after the first key, not the last";
  op.Type("3");
  core::App().RunFor(700);
  EXPECT_EQ(f->EditCodBarra->Text.Get(), "");
  driver->Finish();
}

// ---- Tare ----------------------------------------------------------------

TEST_F(ExibeEstacao, TheTareAddsTrolleyHookAndPackagingAndIsKeptWhenFixed) {
  // Set before the station is shown, so that the fixed tare box is on offer for the last part of
  // the test.
  Exec("UPDATE morvo.config_morvo SET fixar_tara_expedicao = 1");
  Insere(NovoProduto{301, "Carcaça"});
  // The product's own trolley weight is 0, so the 1.2 expected below has to come from the station.
  Exec(
      "UPDATE morvo_ven.produto SET tipo_classificacao = 'CCO', utiliza_gancheira = 1, tara_carretilha = 0, "
      "tara_gancheira = 0.5, embalagem_individual = 0.25, embalagem_coletiva = 0 WHERE sequencial_produto = 301");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // Station trolley 1.2, product hook 0.5, packaging 0.25 per piece.
  EXPECT_DOUBLE_EQ(f->CalculaTaraProduto("301", 2), 1.2 + 0.5 + 0.5);
  EXPECT_DOUBLE_EQ(f->p_pesoCarretilha, 1.2);
  EXPECT_DOUBLE_EQ(f->p_pesoGancheira, 0.5);
  // Two pieces at 0.25 each. The packaging grows with the pieces, while trolley and hook are
  // counted once.
  EXPECT_DOUBLE_EQ(f->taraEmbalagem, 0.5);

  // The product's details are opened by hand, standing in for a reading that would have chosen
  // product 301.
  f->Q_DetalhesProduto.Close();
  f->Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString("301");
  f->Q_DetalhesProduto.Open();
  f->NumEdit3->SetValue(301);
  // Differs from 301 on purpose, to show that a new product alone doesn't bring a new tare.
  f->old_produto = 101;
  f->xquantidade = 1;
  f->NumEdit4->SetValue(0);
  f->NumEdit4Exit(f->NumEdit4);
  EXPECT_EQ(f->NumEdit4->Value(), 1) << "pieces 0 give 1";
  EXPECT_EQ(f->NumEdit2->Value(), 0) << "the same pieces: no recompute, even with a new product";
  // Four pieces against the one before force the recompute: 1.2 + 0.5 + 4 x 0.25 = 2.7.
  f->NumEdit4->SetValue(4);
  f->NumEdit4Exit(f->NumEdit4);
  EXPECT_DOUBLE_EQ(f->NumEdit2->Value(), 1.2 + 0.5 + 1.0);
  f->nedtFatorPesagem->SetValue(0);
  f->nedtFatorPesagemExit(f->nedtFatorPesagem);
  EXPECT_EQ(f->nedtFatorPesagem->Value(), 1) << "factor 0 gives 1";
  EXPECT_DOUBLE_EQ(f->valorTara, 2.7);

  // Two pieces would give 1.2 + 0.5 + 0.5 = 2.2, so the unchanged 2.7 shows that the tick prevents
  // the recompute.
  f->chktarafixa->Checked = true;
  f->NumEdit4->SetValue(2);
  f->NumEdit4Exit(f->NumEdit4);
  EXPECT_DOUBLE_EQ(f->NumEdit2->Value(), 2.7) << "a fixed tare stays";
}

// The wrong value is named in the message, then both the field and valorTara go to 0, so the -3
// can't reach a later weighing.
TEST_F(ExibeEstacao, ANegativeTareIsWarnedAboutAndNeverUsed) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  f->NumEdit2->SetValue(-3);
  std::string texto;
  Responde(nullptr, nullptr, &texto);
  f->NumEdit2Exit(f->NumEdit2);
  EXPECT_EQ(texto, "Valor Tara (-3,00) não pode ser menor que zero!");
  EXPECT_EQ(f->NumEdit2->Value(), 0);
  EXPECT_EQ(f->valorTara, 0);
  driver->Finish();
}

TEST_F(ExibeEstacao, ReleasingBillingMarksTheOrderShippedOnlyWhenEveryItemIs) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  const std::string pedido = f->Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsString();
  // All items of the order are marked, the one state in which the button may mark the order
  // itself.
  Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_pedido = " + pedido);
  f->b_liberar_faturamento->Click();
  EXPECT_EQ(Scalar("SELECT expedido FROM morvo_ven.pedido WHERE sequencial_pedido = " + pedido), "1");
  // The list has moved off the finished order, so it must be found again before the second click,
  // which would otherwise act on another one.
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(std::stod(pedido))))
      << "a shipped order hands the list on to the next";
  // One item, the one with the lowest key, goes back to not shipped. The second click then has to
  // set the order back to 0 and not merely leave it alone.
  Exec(
      "UPDATE morvo_ven.item_pedido SET expedido = 0 WHERE sequencial_item_pedido = (SELECT "
      "min(sequencial_item_pedido) "
      "FROM morvo_ven.item_pedido WHERE sequencial_pedido = " +
      pedido + ")");
  f->b_liberar_faturamento->Click();
  EXPECT_EQ(Scalar("SELECT expedido FROM morvo_ven.pedido WHERE sequencial_pedido = " + pedido), "0");
}

// ---- Scales --------------------------------------------------------------

TEST_F(ExibeEstacao, ScaleModeLoadsTheLotDatesTheProductionDayAndOpensTheSerialScale) {
  io::testing::PtyPair balanca;
  balanca.MapAs("COM3");
  Exec(
      "INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, origem, "
      "operacao) VALUES (801, 55, 'Tendal', 1, 'T', 'PR')");
  // Every "HH24:MI" of the server's clock sorts before "24:00", whatever the
  // time the test runs at ("23:59" failed during that minute).
  Exec("UPDATE morvo_pcp.parametros SET hora_inicio_dia = '24:00'");
  // Without lines of origin 'T' the scale mode would have no products to take.
  LinhasTendal();
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // The server's date is taken before and after the switch, as midnight may fall between them.
  // With the 10th before and the 11th after, a production day of the 9th or the 10th is right.
  const rtl::DateTime antes = rtl::DateOf(DataHoraServidor());
  // Checking the button is enough to enter scale mode: the lot, the production day and the port
  // below all follow from it.
  f->rbEmbarqueBalanca->Checked = true;
  const rtl::DateTime depois = rtl::DateOf(DataHoraServidor());
  EXPECT_EQ(f->NumEdit1->Value(), 55);
  const rtl::DateTime dia = f->AdrockDateTimeEdit1->Date();
  EXPECT_TRUE(dia == antes - 1 || dia == depois - 1)
      << "before the day's start the production is the previous day's: " << rtl::FormatDateTime("dd/mm/yyyy", dia);
  EXPECT_TRUE(f->pesagemAtiva);
  EXPECT_TRUE(f->ComPortBalanca->Connected());
  EXPECT_EQ(f->ComDataPacketBalanca->ComPort(), f->ComPortBalanca);

  // Off and on again.
  f->B_DesativaClick(f->B_Desativa);
  EXPECT_FALSE(f->pesagemAtiva);
  EXPECT_EQ(f->B_Desativa->Caption.Get(), "Ativar - F6");
  EXPECT_EQ(f->label_pesagem_desativada->Caption.Get(), "Pesagem Desativada");
  EXPECT_EQ(f->Label22->Caption.Get(), "");
  // Closed by hand, so that the check at the end can tell a port opened anew by the activation
  // from one that was never closed.
  f->ComPortBalanca->Close();
  f->B_DesativaClick(f->B_Desativa);
  EXPECT_TRUE(f->pesagemAtiva);
  EXPECT_EQ(f->B_Desativa->Caption.Get(), "Desativar - F6");
  EXPECT_EQ(f->Label19->Caption.Get(), "Peso Bruto");
  EXPECT_EQ(f->Label23->Caption.Get(), "0.000");
  EXPECT_TRUE(f->ComPortBalanca->Connected()) << "the closed port opened again";
  driver->Finish();
}

// Three states of the scale in turn: a server that answers, a port where nobody listens, and a
// terminal set up without a port.
TEST_F(ExibeEstacao, ATcpScaleIsCheckedWithinItsWaitAndAPortlessOneOpensNothing) {
  Exec(
      "INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, origem, "
      "operacao) VALUES (801, 55, 'Tendal', 1, 'T', 'PR')");
  LinhasTendal();
  io::testing::LoopbackServer servidor(core::App().Loop());
  // Item 2 becomes the single default, so the station picks it, and the port is the one the local
  // server was given.
  Exec(
      "UPDATE morvo_pcp.parametro_balanca_item SET padrao = CASE WHEN id_parametro_balanca_item = 2 THEN 1 ELSE 0 END, "
      "ip_porta = " +
      std::to_string(servidor.Port()));
  Exec("UPDATE morvo_pcp.parametro_balanca_item SET comunicacao = 'I' WHERE id_parametro_balanca_item = 2");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  f->rbEmbarqueBalanca->Checked = true;
  EXPECT_TRUE(f->ssClientBalanca->Active()) << "connected within the wait: no message";
  // The expected message is announced before the click, because the dialog has to be answered
  // while the click is running.
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Este terminal está configurado para utilizar balança IP!");
  f->B_Porta_BalancaClick(f->B_Porta_Balanca);

  // A scale nobody listens on.
  f->ssClientBalanca->Close();
  // A port without a listener makes the connection fail, and the check has to report this by the
  // warning as well as by returning false.
  f->ssClientBalanca->Port = io::testing::LoopbackServer::UnusedPort();
  driver->ExpectMessage(ui::MsgDlgType::Warning,
                        "Porta de Comunicação parametrizada \"127.0.0.1:" + std::to_string(f->ssClientBalanca->Port) +
                            "\" não existe ou está indisponível.");
  f->ssClientBalanca->Open();
  EXPECT_FALSE(VerificarConexaoBalanca(*f->ssClientBalanca));

  // The terminal's setup is changed from here, so the old station goes, the list's queries are
  // read again and a new station is shown.
  Libera();
  Exec("UPDATE morvo_pcp.parametro_balanca SET terminal_sem_porta_serial = 1");
  RelePontos();
  f = Mostra();
  f->rbEmbarqueBalanca->Checked = true;
  // Weighing counts as active although neither the network nor the serial connection is open:
  // without a port there is nothing to connect, and that isn't a failure.
  EXPECT_TRUE(f->pesagemAtiva);
  EXPECT_FALSE(f->ssClientBalanca->Active());
  EXPECT_FALSE(f->ComPortBalanca->Connected());
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Este terminal não está configurado para utilizar balança!");
  f->B_Porta_BalancaClick(f->B_Porta_Balanca);
  driver->Finish();
}

// The port dialogs keep their settings in ".\PORT.INI" of the current folder.
TEST_F(ExibeEstacao, ThePortButtonsStoreTheirSettingsInTheCurrentFolder) {
  // The current folder belongs to the whole process, so it is remembered here for the tests that
  // run afterwards.
  const std::filesystem::path antes = std::filesystem::current_path();
  const std::filesystem::path pasta = std::filesystem::temp_directory_path() / "portas";
  std::filesystem::create_directories(pasta);
  std::filesystem::current_path(pasta);
  // The destructor goes back to the old folder even when an exception or a failed assertion leaves
  // the test early.
  struct Volta {
    std::filesystem::path p;
    ~Volta() { std::filesystem::current_path(p); }
  } volta{antes};
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  driver->OnForm("SerialSettingsDialog", [](ui::Operator& op) {
    op.Select("cbBaudRate", 0);
    op.Click("btnOK");
  });
  f->B_Porta_BalancaClick(f->B_Porta_Balanca);
  EXPECT_FALSE(f->Nova_Pesagem);
  std::string ini = ReadFile((pasta / "PORT.INI").string());
  EXPECT_NE(ini.find("[ComPortBalanca]"), std::string::npos) << ini;

  // As long as no reader is set up, the reader's button gives this information and opens no
  // dialog.
  driver->ExpectMessage(ui::MsgDlgType::Information, "Terminal não esta configurado para utilização de leitor !");
  f->B_PortaClick(f->B_Porta);
  Exec("UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM9'");
  // The button goes by the list's parameters, so reading them again is enough here and the station
  // needn't be shown anew.
  RelePontos();
  driver->OnForm("SerialSettingsDialog", [](ui::Operator& op) { op.Click("btnOK"); });
  f->B_PortaClick(f->B_Porta);
  // The file is read a second time, now for the reader's own section, since both ports keep their
  // settings in the same PORT.INI.
  ini = ReadFile((pasta / "PORT.INI").string());
  EXPECT_NE(ini.find("[ComPortLeitor]"), std::string::npos) << ini;
  driver->Finish();
}

}  // namespace
