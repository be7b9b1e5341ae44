// The warehouse-file import on the test plant: files written to a folder the
// path map knows, chosen in the scripted file dialog, checked and booked
// through the shown station.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/base/U_Preview.h"
#include "forms/base/relatorios_test_support.h"
#include "platform/io/path_map.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/report_test_util.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/testing/armazem.h"

namespace {

using ui::MsgDlgType;

using shipping::testing::kMensagem;

// A box in stock that never went to the warehouse.
shipping::testing::NovaCaixa Estoque(int id, int produto) {
  shipping::testing::NovaCaixa c;
  c.id = id;
  c.produto = produto;
  c.peso = 20.5;
  return c;
}

shipping::testing::NovoItem Item(int sequencial, int pedido) {
  shipping::testing::NovoItem i;
  i.sequencial = sequencial;
  i.pedido = pedido;
  return i;
}

// Common ground for the import tests: stored boxes, a station on a known order, scripted answers,
// and readers that turn refusals and bookings into one string each. Answers are queued before the
// click, because the import runs to its end inside it.
class ImportaArmazem : public shipping::testing::PlantaArmazem {
 protected:
  void SetUp() override {
    PlantaArmazem::SetUp();
    Armazenadas(11, 14);
    // Box 15 stands apart with product 111, which order 7006 does not have; the test of the
    // refusal reasons relies on it.
    Armazenadas(15, 15, 111);
    Armazenadas(16, 16);
  }
  // The station shown on order 7001, with the operator's messages noted.
  TF_ExpedicaoNovoDetalhe* Mostra() {
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    if (!f->Showing()) f->Show();
    // Order 7001 is in none of the files, so a box booked on the right order shows that the import
    // located that order itself.
    f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001));
    // Both message hooks write to the same list, with the font size in brackets, so an unexpected
    // message makes the comparison with mensagens fail.
    f->operador.mostra = [this](const std::string& t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
    };
    f->operador.mostra_detalhes = f->operador.mostra;
    return f;
  }
  // The import's question about the refused boxes, noted and answered.
  void Pergunta(bool relatorio = false) {
    // Has to be called before Importa whenever a refusal is expected, since the question comes up
    // while the click is still running.
    driver->OnForm(kMensagem, [this, relatorio](ui::Operator& op) {
      auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
      EXPECT_TRUE(m.pnlPanelMsgImportaArquivo->Visible);
      mensagens.push_back("pergunta");
      op.Click(relatorio ? "btnExibirRelatorio" : "btnCancelarOperacao");
    });
  }
  // Imports the file; `final` is the closing information box (empty: none).
  void Importa(TF_ExpedicaoNovoDetalhe* f, const std::string& arquivo, const std::string& final) {
    driver->AnswerFile(arquivo);
    if (!final.empty()) driver->ExpectMessage(MsgDlgType::Information, final);
    f->SpnArquivoArmazem->Click();
  }
  // Joins the refusals in file order as "box: reason". It leaves the dataset at its end, so a
  // caller that wants one row must move there again.
  std::string Rejeitadas(TF_ExpedicaoNovoDetalhe* f) {
    std::string s;
    for (f->cdsErroCaixa.First(); !f->cdsErroCaixa.Eof(); f->cdsErroCaixa.Next())
      s += (s.empty() ? "" : " | ") + f->cdsErroCaixa.FieldByName("NUMERO_CAIXA").AsString() + ": " +
           f->cdsErroCaixa.FieldByName("MOTIVO_REJEICAO").AsString();
    return s;
  }
  // Gives each booking as box:item:imported, for example 00000000011:70071:1. The coalesce turns
  // the null that string_agg gives for no rows into an empty string, and the booking of item 70901
  // is left out because it does not come from these imports.
  std::string Reservas() {
    return Scalar(
        "SELECT coalesce(string_agg(numero_caixa || ':' || sequencial_item_pedido || ':' || importado, ' ' "
        "ORDER BY numero_caixa), '') FROM morvo_ven.item_pedido_lote WHERE sequencial_item_pedido <> 70901");
  }
  static std::string Sucesso(int n) {
    return "Arquivo importado com sucesso!\rForam importados: " + std::to_string(n) + " registros";
  }
  // n is the number of lines read and m the number of boxes booked; the import uses this text when
  // m is above 0 and differs from n.
  static std::string Parcial(int n, int m) {
    return "Arquivo importado com sucesso!\r Registros lidos " + std::to_string(n) +
           "\r Registros Importados: " + std::to_string(m);
  }

  std::vector<std::string> mensagens;
};

// The trigger fires on any update that sets the flag, even to the value it already had. Order 7007
// has two boxes in the file, so a second closing update would add another 7007:1 to marcas and
// fail the comparison. The grant is needed because the trigger function writes with the rights of
// the user who runs the update.
TEST_F(ImportaArmazem, ThreeValidBoxesAreBookedAsImportedAndEachOrderMarkedOnce) {
  // Each change of an order's shipped flag noted.
  Exec(
      "CREATE TABLE morvo_ven.marcas (pedido numeric, expedido numeric);"
      "CREATE FUNCTION morvo_ven.marca() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "INSERT INTO morvo_ven.marcas VALUES (NEW.sequencial_pedido, NEW.expedido); RETURN NEW; END $$;"
      "CREATE TRIGGER marca AFTER UPDATE OF expedido ON morvo_ven.pedido FOR EACH ROW "
      "EXECUTE FUNCTION morvo_ven.marca(); GRANT ALL ON morvo_ven.marcas TO \"MORVO_USER\"");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  const std::string arquivo =
      Arquivo(Linha(11, "7007") + "\r\n" + Linha(12, "7007") + "\r\n" + Linha(13, "7008") + "\r\n");
  Importa(f, arquivo, Sucesso(3));
  driver->Finish();
  EXPECT_EQ(mensagens, std::vector<std::string>{});
  EXPECT_EQ(Reservas(), "00000000011:70071:1 00000000012:70071:1 00000000013:70081:1");
  EXPECT_EQ(Scalar("SELECT string_agg(pedido || ':' || expedido, ' ' ORDER BY pedido) FROM morvo_ven.marcas"),
            "7007:1 7008:1");
  EXPECT_EQ(Scalar("SELECT string_agg(sequencial_pedido || ':' || expedido, ' ' ORDER BY sequencial_pedido) "
                   "FROM morvo_ven.pedido WHERE sequencial_pedido IN (7007, 7008)"),
            "7007:1 7008:1");
  // Closing an order has to reach its items too, not only the order row.
  EXPECT_EQ(
      Scalar("SELECT count(*) FROM morvo_ven.item_pedido WHERE sequencial_pedido IN (7007, 7008) AND expedido = 0"),
      "0");
  EXPECT_FALSE(f->ArquivoImportacao);
  EXPECT_FALSE(f->pnlImportacao->Visible);
  EXPECT_TRUE(f->pnlContador->Visible);
  EXPECT_EQ(f->LbImportacao->Caption(), "...");
}

// Boxes 11 to 13 all name the invoiced order 7003: 11 is also booked and shipped, 12 is only
// shipped, and 13 is left with the invoice as its reason. Order 7101 carries the restriction as
// well, yet box 14 must be refused for the load list, which is tested earlier.
TEST_F(ImportaArmazem, EveryReasonRefusesInItsOrderNothingIsBookedAndTheReportIsPrinted) {
  // Each box also meets the reasons after its own.
  Exec(
      "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, "
      "sequencial_produto, quantidade, peso, importado) VALUES (6011, 70071, '00000000011', 101, 1, 20.5, 1);"
      "UPDATE morvo_pcp.lote_entrada SET expedido = 1, id_item_pedido_lote = 6011 WHERE id_lote_entrada = 11;"
      "UPDATE morvo_pcp.lote_entrada SET expedido = 1 WHERE id_lote_entrada = 12;"
      "UPDATE morvo_ven.pedido SET situacao_sefaz_expedicao = 'B' WHERE sequencial_pedido = 7101");
  // Gives order 7006 an item, so box 16 passes the product check and reaches the restriction,
  // while box 15 with product 111 stops at the product.
  Insere(Item(70061, 7006));
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  const std::string arquivo = Arquivo(Linha(11, "7003") + "\n" + Linha(12, "7003") + "\n" + Linha(13, "7003") + "\n" +
                                      Linha(14, "7101") + "\n" + Linha(15, "7006") + "\n" + Linha(16, "7006") + "\n");
  Pergunta(true);
  report::testing::ScratchDir saida;
  const std::string pdf = saida.File("rejeitadas.pdf");
  // The preview is written to a PDF while its window is open, because the document is reached
  // through the viewer of that window. It is prepared first if that has not happened yet.
  driver->OnForm("F_Preview", [&pdf](ui::Operator& op) {
    auto& janela = static_cast<TF_Preview&>(op.Window());
    if (!janela.ppViewer1->Prepared()) janela.ppViewer1->PrintToScreen();
    report::WritePdf(janela.ppViewer1->Document(), pdf);
    op.Click("B_Sair");
  });
  Importa(f, arquivo, "");
  driver->Finish();
  // Some reasons end in a blank of their own, which is why two blanks stand before the separator
  // in places.
  EXPECT_EQ(Rejeitadas(f),
            "00000000011: A Caixa já foi importada! | "
            "00000000012: A Caixa já está expedida! | "
            "00000000013: Para este arquivo existe uma caixa expedida para o pedido: 7003 que já foi faturado  | "
            "00000000014: No Arquivo importado existe o pedido: 7101 , que não se encontra no romaneio. | "
            "00000000015: Foi expedido o produto: 111 - Maminha, para o pedido: 7006 . Este produto não existe neste "
            "pedido, verifique!  | "
            "00000000016: Para este arquivo existe uma caixa expedida para o pedido: 7006 que com Restrição! ");
  // Rejeitadas ran to the end of the dataset, and only the last row carries the total.
  f->cdsErroCaixa.Last();
  EXPECT_EQ(f->cdsErroCaixa.FieldByName("QTDE_CAIXA").AsInteger(), 6);
  EXPECT_EQ(mensagens, std::vector<std::string>{"pergunta"});
  EXPECT_EQ(Reservas(), "00000000011:70071:1");  // only the booking made before
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.pedido WHERE expedido = 1"), "0");
  EXPECT_FALSE(f->ArquivoImportacao);
  // A refused file leaves the import panel open with the error caption and the gauge back at 0;
  // only a run that reaches the closing message restores the counter panel.
  EXPECT_TRUE(f->pnlImportacao->Visible);
  EXPECT_EQ(f->LbImportacao->Caption(), "Erro na importação do Arquivo!");
  EXPECT_EQ(f->GaugeImportacao->Progress(), 0);

  const std::string texto = relatorios::testing::TextoDoPdf(pdf);
  for (const char* parte :
       {"Relatório de Caixas Rejeitadas na Importação do Arquivo Expedição", "Número Caixa", "Motivo Rejeição",
        "00000000014", "que não se encontra no romaneio.", "Morvo - Sistemas Corporativos", "Usuário: MORVO_TESTE",
        "Emissão:", "Quantidade Rejeitada: 6"})
    EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
}

// The query finds no storage booking for box 20, so its load list counts as 0 and differs from the
// station's. That is why the refusal speaks of the load list, although order 7007 itself is valid
// in the other tests.
TEST_F(ImportaArmazem, ABoxTheWarehouseNeverReceivedIsNotOnTheLoadList) {
  Insere(Estoque(20, 101));  // in stock, never on the remittance
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Pergunta();
  Importa(f, Arquivo(Linha(20, "7007") + "\n"), "");
  driver->Finish();
  EXPECT_EQ(Rejeitadas(f),
            "00000000020: No Arquivo importado existe o pedido: 7007 , que não se encontra no romaneio.");
  EXPECT_EQ(Reservas(), "");
}

// The boxes are shipped as well after the first run, but the imported reason is tested first and
// wins. The bookings must stay exactly as the first import left them.
TEST_F(ImportaArmazem, ASecondImportOfTheSameFileRefusesEveryBoxAsImported) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  const std::string arquivo = Arquivo(Linha(11, "7007") + "\n" + Linha(12, "7008") + "\n");
  Importa(f, arquivo, Sucesso(2));
  driver->Finish();
  Pergunta();
  Importa(f, arquivo, "");
  driver->Finish();
  EXPECT_EQ(Rejeitadas(f), "00000000011: A Caixa já foi importada! | 00000000012: A Caixa já foi importada!");
  EXPECT_EQ(Reservas(), "00000000011:70071:1 00000000012:70081:1");
}

// Each case gives the file text and what must follow: the closing message, the windows shown, the
// bookings and the two order flags.
TEST_F(ImportaArmazem, FilesThatEndEarlyOrCarryOddFieldsReportAsTheySay) {
  struct Caso {
    const char* nome;
    std::string texto;
    std::string final;
    std::vector<std::string> janelas;
    std::string reservas;
    std::string pedidos;  // shipped flags of 7007 and 7008
  };
  // One line end after the last box adds no line, but a second one does: the trailing case counts
  // 3 lines and books 2. Its boxes end in :0 because the invalid line has already cleared the
  // import flag. The case with leading blanks uses 3 blanks and 37 barcode characters, which keeps
  // the field at 40. The key 0 box lands on item 70081 only because 7008 is the current order.
  const std::vector<Caso> casos = {
      {"an empty file", "", "Falha na importação! ", {}, "", "0 0"},
      {"a trailing empty line: read as invalid, the boxes before it booked as ordinary reads",
       Linha(11, "7007") + "\n" + Linha(12, "7008") + "\n\n",
       Parcial(3, 2),
       {"Arquivo inválido!  (janela)"},
       "00000000011:70071:0 00000000012:70081:0",
       "1 1"},
      {"an invalid first line leaves nothing",
       Barras(11) + " ;7007\n" + Linha(12, "7007") + "\n",
       "Falha na importação! ",
       {"Arquivo inválido!  (janela)"},
       "",
       "0 0"},
      {"a barcode with leading blanks reaches the checks with its own fields",
       "   " + Barras(11).substr(0, 37) + ";  7007  \r\n",
       Sucesso(1),
       {},
       "00000000011:70071:1",
       "1 0"},
      {"an order key 0 is not checked and leaves the orders alone, its box still validated",
       Linha(14, "0") + "\n",
       Sucesso(1),
       {},
       "00000000014:70081:1",
       "0 0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases share one database, so each starts with no bookings but that of item 70901, no
    // shipped boxes and both orders open.
    Exec(
        "DELETE FROM morvo_ven.item_pedido_lote WHERE sequencial_item_pedido <> 70901;"
        "UPDATE morvo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL;"
        "UPDATE morvo_ven.pedido SET expedido = 0; UPDATE morvo_ven.item_pedido SET expedido = 0");
    mensagens.clear();
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    // Has to come after Mostra, which puts the station on 7001.
    f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7008));  // the current order for a key 0
    // One handler is queued for each window expected; it notes the text and closes the window with
    // Enter.
    for (size_t i = 0; i < c.janelas.size(); ++i)
      driver->OnForm(kMensagem, [this](ui::Operator& op) {
        auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
        mensagens.push_back(m.PanelMsg->Caption.Get() + " (janela)");
        op.Press(ui::VK_RETURN);
      });
    Importa(f, Arquivo(c.texto), c.final);
    driver->Finish();
    EXPECT_EQ(mensagens, c.janelas);
    EXPECT_EQ(Reservas(), c.reservas);
    EXPECT_EQ(Scalar("SELECT string_agg(expedido::text, ' ' ORDER BY sequencial_pedido) FROM morvo_ven.pedido "
                     "WHERE sequencial_pedido IN (7007, 7008)"),
              c.pedidos);
    EXPECT_FALSE(f->ArquivoImportacao);
    EXPECT_FALSE(f->pnlImportacao->Visible);
  }
}

// The block on box 12 is none of the reasons checked in the first pass, so it comes to light only
// during booking. By then box 11 is booked and stays so, and order 7008 keeps its flag at 0
// because its only box was refused.
TEST_F(ImportaArmazem, ABoxTheValidationRefusesIsSkippedAndTheRestBooked) {
  Bloqueio(12, 1, -10);
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Importa(f, Arquivo(Linha(11, "7007") + "\n" + Linha(12, "7008") + "\n"), Parcial(2, 1));
  driver->Finish();
  ASSERT_EQ(mensagens.size(), 1u);  // the validation's own message
  EXPECT_EQ(Reservas(), "00000000011:70071:1");
  EXPECT_EQ(Scalar("SELECT string_agg(expedido::text, ' ' ORDER BY sequencial_pedido) FROM morvo_ven.pedido "
                   "WHERE sequencial_pedido IN (7007, 7008)"),
            "1 0");
}

// One file has the letter O inside an order key, the other an A inside a barcode. The first line
// is valid in both, so empty bookings prove that the whole file is read before anything is booked.
TEST_F(ImportaArmazem, ANumberThatIsNoneStopsBeforeAnythingIsBookedAndACancelChangesNothing) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  for (const std::string& ruim : {Linha(11, "7007") + "\n" + Linha(12, "70O7") + "\n",
                                  Linha(11, "7007") + "\n" + Barras(12).replace(3, 1, "A") + ";7007\n"}) {
    SCOPED_TRACE(ruim);
    driver->AnswerFile(Arquivo(ruim));
    // The handler is called directly, not through Click, so that the exception reaches the check
    // here.
    EXPECT_THROW(f->SpnArquivoArmazemClick(f->SpnArquivoArmazem), rtl::EConvertError);
    driver->Finish();
    EXPECT_EQ(Reservas(), "");
    EXPECT_FALSE(f->ArquivoImportacao);
  }
  // A missing file fails after the import flag was raised, so the flag must be lowered again on
  // the way out.
  driver->AnswerFile("C:\\ARMAZEM\\nao_existe.txt");
  EXPECT_THROW(f->SpnArquivoArmazemClick(f->SpnArquivoArmazem), rtl::Exception);
  driver->Finish();
  EXPECT_FALSE(f->ArquivoImportacao);

  driver->CancelFile();
  f->SpnArquivoArmazem->Click();
  driver->Finish();
  EXPECT_FALSE(f->ArquivoImportacao);
  // The panels are switched before the dialog opens, so a cancel leaves the import panel showing.
  EXPECT_TRUE(f->pnlImportacao->Visible);
  EXPECT_EQ(Reservas(), "");
}

// A file over the settings' limit is refused before a line of it is read.
TEST_F(ImportaArmazem, AFileOverTheLimitIsRefusedBeforeAnythingIsRead) {
  // MORVO_SETTINGS must already be set when this test runs; its value is kept to be put back at
  // the end.
  const std::string antes = std::getenv("MORVO_SETTINGS");
  // mkdtemp replaces the six X in place, so dir holds the real folder name afterwards.
  std::string dir = ::testing::TempDir() + "limite_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  {
    // The block closes both streams, so the copy is fully written before anything reads it.
    std::ifstream in(antes);
    std::ofstream out(dir + "/settings.ini");
    out << in.rdbuf() << "\n[shipping]\nMAX_WAREHOUSE_FILE_BYTES=100\n";
  }
  // The copy holds everything the real settings hold, so only its owner may read it.
  chmod((dir + "/settings.ini").c_str(), 0600);
  setenv("MORVO_SETTINGS", (dir + "/settings.ini").c_str(), 1);
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // Three barcodes of 40 characters already make 120 bytes, more than the limit of 100.
  driver->AnswerFile(Arquivo(Linha(11, "7007") + "\n" + Linha(12, "7007") + "\n" + Linha(13, "7008") + "\n"));
  // Written out as try and catch because the message text is checked too. ADD_FAILURE does not end
  // the test, so the settings below are restored even when no exception comes.
  try {
    f->SpnArquivoArmazemClick(f->SpnArquivoArmazem);
    ADD_FAILURE() << "imported";
  } catch (const rtl::Exception& e) {
    EXPECT_NE(e.Message().find("passa de 100 bytes, o limite de um arquivo de armazém (MAX_WAREHOUSE_FILE_BYTES de "
                               "[shipping] nas configurações): nada foi importado."),
              std::string::npos)
        << e.Message();
  }
  setenv("MORVO_SETTINGS", antes.c_str(), 1);
  std::filesystem::remove_all(dir);
  driver->Finish();
  EXPECT_EQ(Reservas(), "");
  EXPECT_FALSE(f->ArquivoImportacao);
}

// Each case first ships the three boxes, then enters reversal mode through the switch and imports
// the same file again. The announced quantity decides how many of them come back.
TEST_F(ImportaArmazem, InReversalModeTheFileTakesItsBoxesBackAndReopensTheOrders) {
  // The dialog needs an active motive to preselect, and the second user needs the right to approve
  // a reversal.
  Exec(
      "INSERT INTO morvo_ven.motivo_estorno_expedicao (id_motivo_estorno_expedicao, descricao, ativo) "
      "VALUES (1, 'Devolvida pelo armazém', 1);"
      "UPDATE morvo_rh.funcionario SET permite_estorno_expedicao = 1 WHERE username = 'MORVO_TESTE2'");
  struct Caso {
    int quantidade;
    std::string final;
    std::string reservas;  // what stays booked
    std::string pedidos;
  };
  const Caso casos[] = {
      {3, Sucesso(3), "", "0 0"},
      // The run ends after two: the third box meets the ordinary validation,
      // which refuses it as shipped.
      {2, Parcial(3, 2), "00000000013:70081:1", "0 1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.quantidade);
    Exec(
        "DELETE FROM morvo_ven.item_pedido_lote WHERE sequencial_item_pedido <> 70901;"
        "UPDATE morvo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL;"
        "UPDATE morvo_ven.pedido SET expedido = 0; UPDATE morvo_ven.item_pedido SET expedido = 0");
    mensagens.clear();
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    const std::string arquivo = Arquivo(Linha(11, "7007") + "\n" + Linha(12, "7007") + "\n" + Linha(13, "7008") + "\n");
    Importa(f, arquivo, Sucesso(3));
    driver->Finish();
    ASSERT_EQ(Reservas(), "00000000011:70071:1 00000000012:70071:1 00000000013:70081:1");

    // Reversal mode for the announced boxes, through the switch.
    driver->ExpectMessage(MsgDlgType::Warning, "Deseja realmente passar para o modo \"ESTORNO\" ?", ui::mrYes);
    driver->OnForm("F_Verifica_Senha", [this](ui::Operator& op) {
      op.Type("Usuario", kUser2);
      op.Type("Senha", Password(kUser2));
      op.Press(ui::VK_RETURN);
    });
    driver->OnForm("F_ExpedicaoNovoDetalheQtdeEstorno", [&c](ui::Operator& op) {
      op.Type("edtQuantidadeEstorno", std::to_string(c.quantidade));
      // Enter alone is enough, because the dialog has already chosen the only motive when it
      // shows.
      op.Press(ui::VK_RETURN);
    });
    f->B_Processo->Click();
    driver->Finish();
    ASSERT_TRUE(f->Estorno);

    Importa(f, arquivo, c.final);
    driver->Finish();
    EXPECT_EQ(Reservas(), c.reservas);
    // Each box taken back leaves one row that carries the announced quantity, so two boxes give
    // two rows with 2. Rows of the first case are not deleted, but they carry 3 and do not enter
    // the second count.
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote_estorno WHERE usuario = 'MORVO_TESTE2' AND "
                     "id_motivo_estorno_expedicao = 1 AND quantidade = " +
                     std::to_string(c.quantidade)),
              std::to_string(c.quantidade));
    EXPECT_EQ(Scalar("SELECT string_agg(expedido::text, ' ' ORDER BY sequencial_pedido) FROM morvo_ven.pedido "
                     "WHERE sequencial_pedido IN (7007, 7008)"),
              c.pedidos);
    // After the announced boxes the station is back in shipping mode.
    EXPECT_FALSE(f->Estorno);
    // Still holds the number taken back after the mode has ended.
    EXPECT_EQ(f->quantidadeEstornada, c.quantidade);
    EXPECT_EQ(f->Caption(), "Detalhes da Expedição");
    EXPECT_EQ(f->B_Processo->Caption(), "E&stornar");
  }
}

}  // namespace
