/*
 * Exercises tag extraction, socket error texts, the antenna connection and the tag table. The
 * first two are plain function calls; the rest need a database, which the fixtures fill with rows
 * through Exec before the routines read them. Connecting, sending and receiving arrive as events,
 * so the antenna tests set the socket's handlers first, then connect, then run the application's
 * loop until a condition holds. The tag tests change links through the routines and read the
 * stored row back as one line of text, so one comparison covers several columns at once.
 */
#include "devices/U_RFID.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/U_Morvo.h"
#include "devices/devices_test_support.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/client_socket.h"

namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

TEST(RFIDTags, CutOutOfTheReceivedText) {
  struct Caso {
    const char* texto;
    const char* delimitador;
    int tamanho;
    const char* tag;
  };
  // With a one-character delimiter the expected tag keeps the leading delimiter and stops before
  // the next: "#ABC#DEF#" has delimiters at characters 1 and 5, so characters 1 to 4, "#ABC",
  // remain. The size limit applies to the received text, not to the tag, so it can also cut away
  // the closing delimiter.
  const Caso casos[] = {
      {"#ABC#DEF#", "#", 30, "#ABC"},
      {"ABC", "#", 30, "ABC"},           // no delimiter: the whole text
      {"#ABC", "#", 30, "#ABC"},         // one delimiter only
      {"\r\n", "#", 30, ""},             // line breaks only
      {"#A\r\nB#C#", "#", 30, "#AB"},    // line breaks dropped inside
      {"xx#ABCDEF#", "#", 6, "xx#ABC"},  // cut to the tag size before the search
      {"#ABC#", "#", 0, ""},             // no size: nothing looked at
      {"##", "#", 30, "#"},              // the delimiter and what follows up to the next
      {"<>12<>34", "<>", 30, "<>1"},     // as many characters as the tag's end lies after the first
      {"E2001234", "", 30, "E2001234"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    TReaderRFID leitor;
    leitor.delimitador = c.delimitador;
    leitor.tamanho_tag = c.tamanho;
    // The previous tag is passed as "anterior" and must not come back, not even where the received
    // text yields an empty tag.
    EXPECT_EQ(LerTagRFID(rtl::Variant(c.texto), rtl::Variant("anterior"), leitor).AsString(), c.tag);
  }
  EXPECT_EQ(ExtrairTagRFID(rtl::Variant::Null(), "#").AsString(), "");
}

TEST(RFIDTags, SocketErrorTexts) {
  EXPECT_EQ(TextoErroSocket(10061), "Conexão é vigorosamente rejeitada");
  EXPECT_EQ(TextoErroSocket(10004), "A Operação foi cancelada");
  EXPECT_EQ(TextoErroSocket(10056), "O soqcket já está conectado");
  EXPECT_EQ(TextoErroSocket(11004), "Nome válido, nenhum registro de dados do tipo solicitado");
  // Codes without a text of their own, zero included, share one fallback text.
  EXPECT_EQ(TextoErroSocket(10046), "Erro não catalogado.");
  EXPECT_EQ(TextoErroSocket(0), "Erro não catalogado.");
}

// Gives each antenna test its own client socket, created after the base set-up and released before
// the base tear-down.
class Antena : public devices::testing::DispositivosNoServidor {
 protected:
  void SetUp() override {
    DispositivosNoServidor::SetUp();
    socket.reset(ui::New<ui::ClientSocket>(&core::App(), "ssClient"));
  }
  void TearDown() override {
    socket.reset();
    DispositivosNoServidor::TearDown();
  }
  // Sets up three stations: RFID-1 on the TCP antenna at the given port, RFID-SERIAL on an antenna
  // of type 'S', and SEM-RFID, which points to the TCP antenna but has utiliza_rfid 0. The last
  // two must therefore be refused for different reasons.
  void EstacaoComAntena(int porta) {
    Exec(
        "INSERT INTO morvo_pcp.antena_rfid (id_antena_rfid, tipo_comunicacao, modelo_leitor, codigo_antena, "
        "tempo_leitura, delimitador_rfid, tamanho_tag, ip, porta) VALUES (1, 'T', 1, 3, 500, '#', 30, "
        "'127.0.0.1', " +
        std::to_string(porta) +
        ");"
        "INSERT INTO morvo_pcp.antena_rfid (id_antena_rfid, tipo_comunicacao, modelo_leitor, ip, porta) "
        "VALUES (2, 'S', 4, '127.0.0.1', 1);"
        "INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, utiliza_rfid, "
        "id_antena_rfid) VALUES (1, 'RFID-1', 1, 1, 1), (2, 'RFID-SERIAL', 1, 1, 2), (3, 'SEM-RFID', 1, 0, 1);");
  }
  ui::Owned<ui::ClientSocket> socket;
};

TEST_F(Antena, ConnectsIdentifiesAndReadsTags) {
  io::EventLoop& loop = core::App().Loop();
  io::testing::LoopbackServer servidor(loop);
  EstacaoComAntena(servidor.Port());
  TReaderRFID leitor;
  // Starts at -1, a value the routine does not give, so an untouched model can be told from one
  // set to 0.
  int modelo = -1;
  EXPECT_FALSE(ConectarAntenaRFID("", socket.get(), "", 1, leitor, modelo));
  EXPECT_FALSE(ConectarAntenaRFID("RFID-1", socket.get(), "", 0, leitor, modelo));
  // An empty station or company 0 is turned away before the model is written; the station without
  // RFID below does set it to 0.
  EXPECT_EQ(modelo, -1);
  EXPECT_FALSE(ConectarAntenaRFID("SEM-RFID", socket.get(), "", 1, leitor, modelo));
  EXPECT_EQ(modelo, 0);
  EXPECT_FALSE(ConectarAntenaRFID("RFID-SERIAL", socket.get(), "", 1, leitor, modelo));
  // Mode "1" only where stock is generated at slaughter.
  EXPECT_FALSE(ConectarAntenaRFID("RFID-1", socket.get(), "1", 1, leitor, modelo));
  // Connecting is checked as well as Active, because a refused call must not even have begun to
  // open the socket.
  EXPECT_FALSE(socket->Connecting() || socket->Active());
  // This row is all that changes before the same station is accepted in mode "1" below.
  Exec("INSERT INTO morvo.config_morvo (id_config_morvo, gerar_estoque_abate) VALUES (1, 'A')");

  std::string tag;
  socket->OnWrite = [](ui::Component*, ui::ClientSocket& s) { EnviarIdentificacaoRFID(&s); };
  // Captures leitor by reference: ConectarAntenaRFID fills the delimiter and size after this
  // handler is set but before a text can arrive. Each read passes the tag of the read before.
  socket->OnRead = [&](ui::Component*, ui::ClientSocket& s) {
    tag = LerTagRFID(rtl::Variant(s.ReceiveText()), rtl::Variant(tag), leitor).AsString();
  };
  ASSERT_TRUE(ConectarAntenaRFID("RFID-1", socket.get(), "1", 1, leitor, modelo));
  EXPECT_EQ(modelo, 1);
  EXPECT_EQ(leitor.antena, 3);
  EXPECT_EQ(leitor.tempoLeitura, 500);
  EXPECT_EQ(leitor.delimitador, "#");
  EXPECT_EQ(leitor.tamanho_tag, 30);
  EXPECT_EQ(leitor.codigo_empresa, 1);
  ASSERT_TRUE(servidor.WaitForConnection());
  const std::string identificacao = "127.0.0.1:" + std::to_string(servidor.Port());
  ASSERT_TRUE(servidor.WaitForBytes(identificacao.size()));
  EXPECT_EQ(servidor.Take(), identificacao);

  servidor.Send("#ABC#DEF#");
  // The text reaches OnRead only while the loop runs, so the wait has to come before the
  // comparison.
  ASSERT_TRUE(loop.RunUntil([&] { return !tag.empty(); }, 2000));
  EXPECT_EQ(tag, "#ABC");

  // An active socket is left as it is; deactivating closes it.
  ConfigurarSocketRFID(socket.get(), "127.0.0.1", "127.0.0.1", rtl::Variant(servidor.Port()));
  AtivarLeitorRFID(socket.get(), true);
  // Still one accepted connection: neither configuring nor activating again opened a second.
  EXPECT_EQ(servidor.Accepted(), 1);
  AtivarLeitorRFID(socket.get(), false);
  EXPECT_FALSE(socket->Active());
  EXPECT_TRUE(servidor.WaitForClientClose());
  // No host or no port: nothing to connect to.
  ConfigurarSocketRFID(socket.get(), "", "", rtl::Variant(servidor.Port()));
  ConfigurarSocketRFID(socket.get(), "127.0.0.1", "127.0.0.1", rtl::Variant::Null());
  EXPECT_FALSE(socket->Connecting() || socket->Active());
  driver->Finish();
}

TEST_F(Antena, ARefusedConnectionEndsTheActionSilently) {
  EstacaoComAntena(io::testing::LoopbackServer::UnusedPort());
  // MensagemErroSocket does not return; its abort leaves the handler and ends the dispatched
  // action.
  socket->OnError = [](ui::Component*, ui::ClientSocket&, ui::SocketErrorEvent, int& codigo) {
    MensagemErroSocket(codigo);
  };
  driver->ExpectMessage(ui::MsgDlgType::Error, "Atenção!\nConexão é vigorosamente rejeitada");
  TReaderRFID leitor;
  int modelo = 0;
  // As the window does it: in an event, whose rest the error ends.
  core::App().Dispatch(nullptr, [&] {
    ConectarAntenaRFID("RFID-1", socket.get(), "", 1, leitor, modelo);
    core::App().Loop().RunUntil([&] { return !socket->Connecting(); }, 2000);
  });
  // Waits again outside the event, so the checks below see a settled socket however the event
  // ended.
  core::App().Loop().RunUntil([&] { return !socket->Connecting(); }, 2000);
  EXPECT_FALSE(socket->Active());
  // The model comes from the antenna's settings, so it is filled although the connection failed.
  EXPECT_EQ(modelo, 1);
  driver->Finish();  // the error window saw nothing

  driver->ExpectMessage(ui::MsgDlgType::Error, "Atenção!\nErro não catalogado.");
  // Called with no Dispatch around it, the abort reaches the test as EAbort, after the dialog.
  EXPECT_THROW(MensagemErroSocket(10046), rtl::EAbort);
  driver->Finish();
}

class Tags : public devices::testing::DispositivosNoServidor {
 protected:
  void SetUp() override {
    DispositivosNoServidor::SetUp();
    // Record 9001 appears in two chamber openings: opening 1 is chamber 2, "Câmara 07", and
    // opening 2 is chamber 3, "Câmara 03". The allocation message tested below must name the first
    // of them.
    Exec(R"(
      INSERT INTO morvo_mat.camara (id_camara, codigo_empresa, descricao) VALUES
        (1, 1, 'Câmara 01'), (2, 1, 'Câmara 07'), (3, 1, 'Câmara 03');
      INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, id_camara) VALUES
        (501, 1, '000501', 1), (502, 1, '000502', 1);
      INSERT INTO morvo_pec.historico_abertura_camara (id_historico_abertura_camara, id_camara) VALUES (1, 2), (2, 3);
      INSERT INTO morvo_pec.historico_abertura_camara_item
        (id_historico_abertura_camara_item, id_historico_abertura_camara, id_registro_abate) VALUES
        (1, 1, 9001), (2, 2, 9001);)");
  }
  // Returns id, identification, user, slaughter record, side, lot and carcass weighing, joined by
  // '|'. The coalesce calls matter: concat_ws skips nulls, so without the '-' an empty link would
  // shift the fields after it. A tag linked only to lot 501 ends in "|-|-|501|-".
  std::string Linha(const std::string& rfid, int empresa = 1) {
    return Scalar(
        "SELECT concat_ws('|', id_tag_rfid, identificacao, usuario, "
        "coalesce(id_registro_abate::text, '-'), coalesce(banda::text, '-'), "
        "coalesce(id_lote_entrada::text, '-'), coalesce(id_carcaca_pesagem::text, '-')) "
        "FROM morvo_pcp.tag_rfid WHERE rfid = '" +
        rfid + "' AND codigo_empresa = " + std::to_string(empresa));
  }
  std::string Quantas() { return Scalar("SELECT count(*) FROM morvo_pcp.tag_rfid"); }
};

TEST_F(Tags, LinkedInOneCallAndKeptLinked) {
  const std::string usuario = UsuarioAtual();
  EXPECT_EQ(VerificarTagAlocada(rtl::Variant("E2001")), 1);
  LiberarTagRFID("E2001", 1, 0, 501, 0, 0);
  EXPECT_EQ(Quantas(), "1");
  const std::string linha = Linha("E2001");
  // The id is assigned on insertion, so it is read back from the row to build the expected "TAG"
  // plus id.
  const std::string id = linha.substr(0, linha.find('|'));
  EXPECT_THAT(linha, HasSubstr("|TAG" + id + "|" + usuario + "|"));
  EXPECT_THAT(linha, ::testing::EndsWith("|-|-|501|-"));
  EXPECT_EQ(CaixaDaTag("E2001"), "000501");
  EXPECT_THAT(
      [] { VerificarTagAlocada(rtl::Variant("E2001")); },
      ThrowsMessage<rtl::Exception>("Atenção!\r\nEste Tag já está cadastrado no sistema e encontra-se alocado."));

  // Already linked: it stays with its box.
  LiberarTagRFID("E2001", 1, 0, 502, 0, 0);
  EXPECT_THAT(Linha("E2001"), ::testing::EndsWith("|-|-|501|-"));
  EXPECT_EQ(Quantas(), "1");

  // Unlinked, then linked to a slaughter record and its side.
  LiberarTagRFID("E2001", 1, 0, 0, 0, 0);
  // Unlinking empties the link columns but keeps the row, which the next call links again.
  EXPECT_THAT(Linha("E2001"), ::testing::EndsWith("|-|-|-|-"));
  EXPECT_EQ(CaixaDaTag("E2001"), "");
  LiberarTagRFID("E2001", 1, 9001, 0, 2, 0);
  EXPECT_THAT(Linha("E2001"), ::testing::EndsWith("|9001|2|-|-"));
  EXPECT_THAT([] { VerificarTagAlocada(rtl::Variant("E2001")); },
              ThrowsMessage<rtl::Exception>("Atenção!\r\nEste Tag já está cadastrado no sistema e encontra-se "
                                            "alocado na Camara: Câmara 07"));
  // A carcass weighing on a tag whose side is taken: left alone.
  LiberarTagRFID("E2001", 1, 0, 0, 1, 77);
  EXPECT_THAT(Linha("E2001"), ::testing::EndsWith("|9001|2|-|-"));
  LiberarTagRFID("E2002", 1, 0, 0, 0, 77);
  EXPECT_THAT(Linha("E2002"), ::testing::EndsWith("|-|-|-|77"));

  // Tags are per company; an empty tag writes nothing (and never loops).
  LiberarTagRFID("E2001", 2, 0, 502, 0, 0);
  EXPECT_THAT(Linha("E2001", 2), ::testing::EndsWith("|-|-|502|-"));
  LiberarTagRFID("", 1, 0, 501, 0, 0);
  // The three rows are E2001 and E2002 of company 1 and E2001 of company 2.
  EXPECT_EQ(Quantas(), "3");
  EXPECT_EQ(VerificarTagAlocada(rtl::Variant("")), 1);
  EXPECT_EQ(CaixaDaTag(""), "");
}

TEST_F(Tags, OnlyTheLinkColumnsGoIntoTheUpdate) {
  IncluirTagRFID("E3001", 1);
  // The operation date is stored without a time of day.
  EXPECT_EQ(Scalar("SELECT data_operacao = trunc(data_operacao) FROM morvo_pcp.tag_rfid WHERE rfid = 'E3001'"), "t");
  const std::string antes = Linha("E3001");
  const std::string id = antes.substr(0, antes.find('|'));
  EXPECT_THROW(AtualizarTagRFID("codigo_empresa", std::stod(id), 5, 0), rtl::Exception);
  // Starts with a permitted column name, so comparing only the beginning would let the rest into
  // the statement; the whole name has to match.
  EXPECT_THROW(AtualizarTagRFID("id_lote_entrada = 1, rfid", std::stod(id), 5, 0), rtl::Exception);
  EXPECT_EQ(Linha("E3001"), antes);
  // Column names are accepted regardless of case.
  AtualizarTagRFID("ID_LOTE_ENTRADA", std::stod(id), 502, 0);
  EXPECT_THAT(Linha("E3001"), ::testing::EndsWith("|-|-|502|-"));
}

}  // namespace
