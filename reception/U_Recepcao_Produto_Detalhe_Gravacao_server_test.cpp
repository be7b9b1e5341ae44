// Recording received boxes on the real server: item rows, the box rows the
// database writes, hooks and their labels, pallets and the rollback of a
// failed call. Labels go to "LPT1", mapped to a file of the test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/U_Morvo.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "devices/U_MensagemPadrao.h"
#include "devices/U_RFID.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/io/testing/device_peers.h"
#include "platform/io/testing/port_cases.h"
#include "platform/rtl/datetime.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

std::string Ler(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class GravacaoItem : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    pasta = std::filesystem::temp_directory_path() / ("morvo-gravacao-" + std::to_string(getpid()));
    std::filesystem::create_directories(pasta);
    etiquetas = (pasta / "lpt1.prn").string();
    std::ofstream(etiquetas) << "";  // the device is there; a port is never made
    io::PathMap map = io::CurrentPathMap();
    map.SetDevice("LPT1", etiquetas);
    io::SetPathMap(std::move(map));
    Exec(R"(
      INSERT INTO morvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao,
                                                      ativo, id_endereco_almoxarifado)
        VALUES (3, 3, 'Estoque', 1, 77), (4, 4, 'Sem endereço', 1, NULL);
      INSERT INTO morvo_pcp.linha_producao (id_linha_producao, codigo_empresa, codigo_fabrica, tipo_processo)
        VALUES (9, 1, '7', 'T'), (6, 1, '8', 'P');
      INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo) VALUES
        (7, 'Caixa', 1, 'SELECT NUMERO_CAIXA, PESO FROM MORVO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA',
         '^XAC<<NUMERO_CAIXA>>^XZ', 1),
        (8, 'Gancheira', 1, 'SELECT G.ID_GANCHEIRA, (SELECT COUNT(1) FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I
           WHERE I.ID_GANCHEIRA = G.ID_GANCHEIRA) CAIXAS FROM MORVO_PCP.GANCHEIRA G
           WHERE G.ID_GANCHEIRA = :ID_GANCHEIRA', '^XAG<<CAIXAS>>^XZ', 1);
      UPDATE morvo_pcp.parametros SET layout_gancheira = 8 WHERE codigo_empresa = 1;
      SELECT setval('morvo_pcp.sq_numero_caixa', 1235);)");
  }
  void TearDown() override {
    AguardarTrabalhosEtiqueta(0);
    std::error_code e;
    std::filesystem::remove_all(pasta, e);
    RecepcaoTest::TearDown();
  }

  // The labels printed so far, one per "^XA...^XZ".
  std::vector<std::string> Etiquetas() {
    AguardarTrabalhosEtiqueta(0);
    const std::string bytes = Ler(etiquetas);
    std::vector<std::string> r;
    for (size_t at = 0, fim; (at = bytes.find("^XA", at)) != std::string::npos; at = fim) {
      fim = bytes.find("^XZ", at);
      if (fim == std::string::npos) break;
      r.push_back(bytes.substr(at + 3, fim - at - 3));
    }
    return r;
  }
  // Answers the next operator message with Ok and keeps its text.
  void ResponderMensagem() {
    driver->OnForm("F_MensagemPadrao", [this](Operator& op) {
      mensagens.push_back(dynamic_cast<TF_MensagemPadrao&>(op.Window()).lblMsg->Caption.Get());
      op.Click("btnOk");
    });
  }
  // A hooked purchase weighed on the scale, with labels to "LPT1".
  void Gancheira(TF_Recepcao_Produto_Detalhe& d, int pecas, long double peso) {
    d.cbImprimeEtq->Checked = true;
    d.cbGancheira->Checked = true;
    d.SpinGancheira->SetValue(pecas);
    d.vUtilizaGancheira = true;
    d.peso_item = peso;
    d.cbPortaImpressora->Text = "LPT1";
  }
  void Grava(TF_Recepcao_Produto_Detalhe& d, int caixas, const std::string& numero, double peso, bool etiqueta = true,
             int largura = 8) {
    d.GravaItemRecepcao(caixas, largura, numero, peso, 1, 1, 0.5, 0.2, 0.3, rtl::EncodeDate(2024, 12, 31),
                        rtl::Variant(3.0), rtl::Variant(0.0), etiqueta, false);
  }

  std::filesystem::path pasta;
  std::string etiquetas;
  std::vector<std::string> mensagens;
};

TEST_F(GravacaoItem, AHookOfFourBoxesTakesTheRemainderAndGetsOneLabelAfterTheCommit) {
  Recepcao(5, "C", "B", "aberta", ", id_destino_recepcao_produto = 3");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    Gancheira(d, 4, 10.003L);
    Grava(d, 4, "00001235", 2.501);
    EXPECT_TRUE(d.retornoFuncaoLDE);
  });
  EXPECT_EQ(Scalar("SELECT string_agg(peso::text || ' ' || numero_caixa, ', ' ORDER BY id_item_recepcao_produto) "
                   "FROM morvo_ven.item_recepcao_produto"),
            "2.501 00001235, 2.501 00001236, 2.501 00001237, 2.500 00001238");
  EXPECT_EQ(Scalar("SELECT count(DISTINCT id_gancheira) || ' ' || min(quantidade_gancheira) "
                   "FROM morvo_ven.item_recepcao_produto"),
            "1 4");
  // The hook is of the product recorded, on the destination's address and
  // the company's first tendal line.
  EXPECT_EQ(Scalar("SELECT sequencial_produto || ' ' || id_endereco_almoxarifado || ' ' || id_linha_producao || ' ' "
                   "|| usuario_criacao FROM morvo_pcp.gancheira"),
            "1 77 9 MORVO_TESTE");
  // The database wrote each box row in the same transaction.
  EXPECT_EQ(Scalar("SELECT string_agg(l.numero_caixa || ' ' || l.peso, ', ' ORDER BY l.numero_caixa) "
                   "FROM morvo_pcp.lote_entrada l JOIN morvo_ven.item_recepcao_produto i "
                   "USING (id_item_recepcao_produto)"),
            "00001235 2.501, 00001236 2.501, 00001237 2.501, 00001238 2.500");
  // One label: the hook's, never a box label of a hooked box.
  EXPECT_EQ(Etiquetas(), std::vector<std::string>{"G4"});
}

TEST_F(GravacaoItem, RoundingOnGivesEveryBoxTheWeightPassed) {
  Exec("UPDATE morvo_ven.parametros SET arredonda_peso_gancheira = 1");
  Recepcao(5, "C", "B", "aberta", ", id_destino_recepcao_produto = 3");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    Gancheira(d, 4, 10.003L);
    Grava(d, 4, "00001235", 2.501);
  });
  EXPECT_EQ(Scalar("SELECT string_agg(peso::text, ' ' ORDER BY id_item_recepcao_produto) "
                   "FROM morvo_ven.item_recepcao_produto"),
            "2.501 2.501 2.501 2.501");
}

TEST_F(GravacaoItem, ADuplicateBoxRecordsNothingOfItsCall) {
  Recepcao(5, "C", "B", "aberta", ", id_destino_recepcao_produto = 3");
  ResponderMensagem();
  driver->ExpectMessage(ui::MsgDlgType::Error, "Problemas ao Gravar o Item da Recepção!\rOperation aborted");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    Gancheira(d, 2, 4.0L);
    Grava(d, 2, "00001235", 2.0);
    d.retornoFuncaoLDE = false;
    // The second call's hook and its first box come before the duplicate.
    Exec("SELECT setval('morvo_pcp.sq_numero_caixa', 1235)");
    Grava(d, 2, "00001300", 2.0);
    EXPECT_FALSE(d.retornoFuncaoLDE);
  });
  EXPECT_EQ(mensagens, std::vector<std::string>{"Atenção!\rEsta etiqueta já foi recepcionada!"});
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_ven.item_recepcao_produto"), "2");
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_pcp.gancheira"), "1");
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_pcp.lote_entrada"), "2");
  EXPECT_EQ(Etiquetas(), std::vector<std::string>{"G2"});
}

TEST_F(GravacaoItem, ColumnsByEntryFormAndZerosStoredAsNull) {
  struct Caso {
    const char* forma;
    const char* nota;
  } casos[] = {{"L", "1505"}, {"B", "-"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.forma);
    Exec("DELETE FROM morvo_ven.item_recepcao_produto; DELETE FROM morvo_ven.recepcao_produto");
    Recepcao(5, "C", c.forma, "aberta", ", id_destino_recepcao_produto = 3");
    NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
      d.GravaItemRecepcao(1, 8, "00009999", 12.5, 2, 3, 0.5, 0.2, 0.3, rtl::EncodeDateTime(2024, 12, 31, 10, 30, 0, 0),
                          rtl::Variant(3.0), rtl::Variant(0.0), false, false);
      EXPECT_TRUE(d.retornoFuncaoLDE);
    });
    EXPECT_EQ(Scalar("SELECT numero_caixa || ' ' || sequencial_produto || ' ' || quantidade || ' ' || peso || ' ' || "
                     "forma_entrada || ' ' || codigo_almoxarifado || ' ' || usuario || ' ' || "
                     "to_char(data_producao, 'YYYY-MM-DD HH24:MI') || ' ' || id_destino_recepcao_produto || ' ' || "
                     "tara_total || ' ' || tara_embalagem || ' ' || tara_caixa || ' ' || "
                     "coalesce(numero_nota_entrada::text, '-') FROM morvo_ven.item_recepcao_produto"),
              std::string("00009999 2 3.000 12.500 ") + c.forma +
                  " 1 MORVO_TESTE 2024-12-31 00:00 3 0.500 0.200 0.300 " + c.nota);
    // Language, tracked row, hook, pallet and origin product 0 are null.
    EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_ven.item_recepcao_produto WHERE id_idioma IS NULL AND "
                     "id_recepcao_item_rastreado IS NULL AND id_gancheira IS NULL AND id_pallet IS NULL AND "
                     "sequencial_produto_origem IS NULL AND quantidade_gancheira IS NULL AND sif IS NULL AND "
                     "data_abate IS NULL AND data_validade IS NULL AND numero_lote IS NULL"),
              "1");
  }
}

TEST_F(GravacaoItem, NoBoxesRecordsNothingAndSucceeds) {
  Recepcao(5, "C", "B", "aberta", ", id_destino_recepcao_produto = 3");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    d.GravaItemRecepcao(0, 8, "00009999", 12.5, 2, 3, 0, 0, 0, rtl::EncodeDate(2024, 12, 31), rtl::Variant(3.0),
                        rtl::Variant(0.0), false, false);
    EXPECT_TRUE(d.retornoFuncaoLDE);
  });
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_ven.item_recepcao_produto"), "0");
}

// Boxes drawn for a hook carry the width the box-number rule reads back: with
// the company code printed, the first box's eleven characters.
TEST_F(GravacaoItem, LaterBoxesOfACallHaveTheFirstBoxWidth) {
  Exec("INSERT INTO morvo_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) VALUES (1, 1)");
  Recepcao(5, "C", "B", "aberta", ", id_destino_recepcao_produto = 3");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_EQ(PrefixoEmpresaCaixa, "001");
    Gancheira(d, 2, 4.0L);
    Grava(d, 2, "00001235001", 2.0);
  });
  EXPECT_EQ(Scalar("SELECT string_agg(numero_caixa, ' ' ORDER BY id_item_recepcao_produto) "
                   "FROM morvo_ven.item_recepcao_produto"),
            "00001235001 00001236001");
}

TEST_F(GravacaoItem, AHookDestinationWithoutAddressRollsTheCallBack) {
  Recepcao(5, "C", "B", "aberta", ", id_destino_recepcao_produto = 4");
  driver->ExpectMessage(ui::MsgDlgType::Error, "Endereço Almoxarifado não localizado para o Destino Informado!");
  driver->ExpectMessage(ui::MsgDlgType::Error, "Problemas ao Gravar o Item da Recepção!\rOperation aborted");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    Gancheira(d, 2, 4.0L);
    Grava(d, 2, "00001235", 2.0);
    EXPECT_FALSE(d.retornoFuncaoLDE);
  });
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_ven.item_recepcao_produto"), "0");
  EXPECT_EQ(Etiquetas(), std::vector<std::string>{});
}

// The session's backend ends at the third box of a hook of four: nothing of
// the call remains and the hook gets no label.
TEST_F(GravacaoItem, ALostConnectionRollsBackEveryBoxAndHook) {
  Exec(R"(
    CREATE FUNCTION public.termina_terceira() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$
    BEGIN
      IF (SELECT count(1) FROM morvo_ven.item_recepcao_produto) = 2 THEN
        PERFORM pg_terminate_backend(pg_backend_pid());
      END IF;
      RETURN NEW;
    END $$;
    CREATE TRIGGER termina_terceira BEFORE INSERT ON morvo_ven.item_recepcao_produto
      FOR EACH ROW EXECUTE FUNCTION public.termina_terceira();)");
  Recepcao(5, "C", "B", "aberta", ", id_destino_recepcao_produto = 3");
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Problemas ao Gravar o Item da Recepção!\rserver closed the connection unexpectedly\n"
                        "\tThis probably means the server terminated abnormally\n"
                        "\tbefore or while processing the request.");
  // Leaving the window reads the list again on the lost session.
  driver->OnForm("F_Erro", [](Operator& e) { e.CloseWindow(); });
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    Gancheira(d, 4, 10.0L);
    Grava(d, 4, "00001235", 2.5);
    EXPECT_FALSE(d.retornoFuncaoLDE);
  });
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_ven.item_recepcao_produto"), "0");
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_pcp.gancheira"), "0");
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_pcp.lote_entrada"), "0");
  EXPECT_EQ(Etiquetas(), std::vector<std::string>{});
}

// The palletizing frame's pallet reaches its box count within the call: it is
// closed and its label printed before the call ends.
TEST_F(GravacaoItem, APalletReachingItsCountIsClosedAndLabelledInTheCall) {
  Exec(R"(
    UPDATE morvo_ven.produto SET quantidade_caixa_pallet = 2 WHERE sequencial_produto = 1;
    INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo) VALUES
      (9, 'Pallet', 1, 'SELECT ID_PALLET, SITUACAO FROM MORVO_PCP.PALLET WHERE ID_PALLET = :ID_PALLET',
       '^XAP<<SITUACAO>>^XZ', 1);
    UPDATE morvo_pcp.parametros SET layout_pallet_homogeneo = 9 WHERE codigo_empresa = 1;)");
  Recepcao(5, "C", "L", "aberta", ", id_destino_recepcao_produto = 3");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    d.cbPaletizar->OnClick = nullptr;  // no station printer here: the frame is shown by hand
    d.cbPaletizar->Checked = true;
    d.pnlPaletizar->Visible = true;
    d.cbPortaImpressora->Text = "LPT1";
    d.PreparaFramePaletizar();
    Grava(d, 1, "00000001", 10, false);
    EXPECT_EQ(Scalar("SELECT situacao FROM morvo_pcp.pallet"), "I");
    Grava(d, 1, "00000002", 10, false);
    EXPECT_TRUE(d.retornoFuncaoLDE);
  });
  EXPECT_EQ(Scalar("SELECT count(1) || ' ' || min(situacao) FROM morvo_pcp.pallet"), "1 C");
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_ven.item_recepcao_produto i JOIN morvo_pcp.pallet p "
                   "USING (id_pallet) JOIN morvo_pcp.lote_entrada l USING (id_item_recepcao_produto) "
                   "WHERE l.id_pallet = p.id_pallet"),
            "2");
  EXPECT_EQ(Etiquetas(), std::vector<std::string>{"PC"});
}

// The reception's automatic pallet: a box of another product goes on it only
// through a similar product; a contract pallet refuses a box without contract.
TEST_F(GravacaoItem, TheAutomaticPalletChecksProductAndContract) {
  Exec(R"(
    UPDATE morvo_ven.parametros SET palletiza_automatico_recepcao = 1, id_pallet_recepcao_produto = 50;
    INSERT INTO morvo_ven.linha (sequencial_linha, descricao, origem, valida_palletizacao_expedicao)
      VALUES (1, 'Produção', 'P', 1);
    UPDATE morvo_ven.produto SET sequencial_linha = 1;
    INSERT INTO morvo_pcp.pallet (id_pallet, sequencial_produto, situacao, tipo) VALUES (50, 2, 'I', 'N');)");
  struct Caso {
    const char* nome;
    const char* sql;
    const char* mensagem;
    const char* pallet;
  } casos[] = {
      {"outro produto", "",
       "Não é possível inserir este produto no pallet 50!\rPallet permite somente o Produto 1020!\r"
       "Palletização não efetuada !",
       "-"},
      {"produto similar", "INSERT INTO morvo_ven.produto_similar_pallet VALUES (2, 1)", nullptr, "50"},
      {"contrato", "UPDATE morvo_pcp.pallet SET id_ordem_venda = 30",
       "A etiqueta recepcionada 0000000{} não pertence ao contrato (Ordem Venda) nº 30 do Pallet 50!\r"
       "Palletização não efetuada !",
       "-"},
  };
  Recepcao(5, "C", "L", "aberta", ", id_destino_recepcao_produto = 3");
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (*c.sql) Exec(c.sql);
    mensagens.clear();
    if (c.mensagem) ResponderMensagem();
    const std::string caixa = "0000000" + std::to_string(++n);
    NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
      EXPECT_TRUE(d.PaletizaAutomatico(1));
      d.GravaItemRecepcao(1, 8, caixa, 10, 1, 1, 0, 0, 0, rtl::EncodeDate(2024, 12, 31), rtl::Variant(3.0),
                          rtl::Variant(0.0), false, true);
      EXPECT_TRUE(d.retornoFuncaoLDE);
    });
    if (c.mensagem) {
      std::string texto = c.mensagem;
      const size_t chave = texto.find("{}");
      if (chave != std::string::npos) texto.replace(chave, 2, std::to_string(n));
      EXPECT_EQ(mensagens, std::vector<std::string>{texto});
    }
    // The box stays recorded, on the pallet or not.
    EXPECT_EQ(Scalar("SELECT coalesce(id_pallet::text, '-') FROM morvo_pcp.lote_entrada WHERE numero_caixa = '" +
                     caixa + "'"),
              c.pallet);
  }
}

// A box label whose port cannot be opened: the item stays recorded and the
// job shows its message.
TEST_F(GravacaoItem, ABoxLabelThatCannotPrintLeavesTheItemRecorded) {
  Exec("UPDATE morvo_ven.parametros SET id_layout_testeira_recepcao = 7");
  io::PathMap map = io::CurrentPathMap();
  map.SetDevice("COM9", (pasta / "sem-pasta" / "com9").string());
  io::SetPathMap(std::move(map));
  Recepcao(5, "C", "L", "aberta", ", id_destino_recepcao_produto = 3");
  ResponderMensagem();
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    d.vIdLayoutEtiqueta = 7;
    d.cbImprimeEtq->Checked = true;
    d.cbPortaImpressora->Text = "COM9";
    Grava(d, 1, "00000001", 10, true);
    EXPECT_TRUE(d.retornoFuncaoLDE);
    AguardarTrabalhosEtiqueta(0);
  });
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_ven.item_recepcao_produto"), "1");
  EXPECT_EQ(mensagens, std::vector<std::string>{"Problemas ao abrir conexão com a porta COM9 da impressora !"});
}

// The label job of the reception takes the same ports as every station: a
// name that is no port of this machine is told with the port message and
// nothing is written anywhere; a bare file name lands in the working folder,
// TSPRN on the default queue. The item stays recorded either way.
TEST_F(GravacaoItem, TheLabelJobsPortIsAPortNeverAFile) {
  io::testing::CupsScheduler cups;
  cups.AddQueue("etiquetas", true);
  const std::string settings = cups.Folder() + "/settings.ini";
  std::ofstream(settings) << Ler(SettingsFile()) << "\n[printing]\nSERVER=" << cups.Server() << "\n";
  chmod(settings.c_str(), 0600);
  struct Configuracao {
    std::string antes = std::getenv("MORVO_SETTINGS") ? std::getenv("MORVO_SETTINGS") : "";
    ~Configuracao() { setenv("MORVO_SETTINGS", antes.c_str(), 1); }
  } configuracao;
  setenv("MORVO_SETTINGS", settings.c_str(), 1);
  Exec("UPDATE morvo_ven.parametros SET id_layout_testeira_recepcao = 7");
  io::testing::PortSandbox caixa(std::filesystem::current_path().string());
  Recepcao(5, "C", "L", "aberta", ", id_destino_recepcao_produto = 3");
  int n = 0;
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    d.vIdLayoutEtiqueta = 7;
    d.cbImprimeEtq->Checked = true;
    for (const io::testing::PortCase& c : caixa.Cases()) {
      SCOPED_TRACE("port " + c.port);
      mensagens.clear();
      if (c.lands.empty()) ResponderMensagem();
      auto antes = caixa.Tree();
      const size_t trabalhos = cups.Jobs("etiquetas").size();
      d.cbPortaImpressora->Text = c.port;
      Grava(d, 1, "0000000" + std::to_string(++n), 10, true);
      EXPECT_TRUE(d.retornoFuncaoLDE);
      AguardarTrabalhosEtiqueta(0);
      EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_ven.item_recepcao_produto"), std::to_string(n));
      const std::string caixa_gravada =
          Scalar("SELECT numero_caixa FROM morvo_ven.item_recepcao_produto ORDER BY id_item_recepcao_produto DESC "
                 "LIMIT 1");
      if (c.lands.empty()) {
        EXPECT_EQ(mensagens,
                  std::vector<std::string>{"Problemas ao abrir conexão com a porta " + c.port + " da impressora !"});
      } else {
        EXPECT_TRUE(mensagens.empty()) << ::testing::PrintToString(mensagens);
      }
      if (c.lands == "spooler") {
        EXPECT_EQ(cups.Printed("etiquetas"), "^XAC" + caixa_gravada + "^XZ\r\n");
      } else if (!c.lands.empty()) {
        antes[caixa.Working() + "/" + c.lands] = "^XAC" + caixa_gravada + "^XZ\r\n";
      }
      EXPECT_EQ(cups.Jobs("etiquetas").size(), trabalhos + (c.lands == "spooler" ? 1 : 0));
      EXPECT_EQ(caixa.Tree(), antes);
      std::filesystem::remove(caixa.Working() + "/etiqueta.prn");
    }
  });
}

// A hook label uses the hook layout even without a box layout; a box label
// then refuses with the sales-parameters message.
TEST_F(GravacaoItem, TheHookLabelNeedsNoBoxLayout) {
  Recepcao(5, "C", "B", "aberta", ", id_destino_recepcao_produto = 3");
  ResponderMensagem();
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    Gancheira(d, 2, 4.0L);
    d.vIdLayoutEtiqueta = 0;
    Grava(d, 2, "00001235", 2.0);
    EXPECT_EQ(Etiquetas(), std::vector<std::string>{"G2"});
    d.cbGancheira->Checked = false;
    Grava(d, 1, "00009000", 2.0);
  });
  EXPECT_EQ(mensagens,
            std::vector<std::string>{"É necessário configurar o Layout de Etiqueta no Cadastro de \"Parâmetros de "
                                     "Vendas\"!!!"});
  EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_ven.item_recepcao_produto"), "3");
}

// The antenna on a loopback server: the station identifies itself, noise and
// overlong reads are ignored, a tag links one box only, and a dropped
// antenna shows its socket message while the window goes on.
TEST_F(GravacaoItem, TheAntennasTagLinksOneBoxOnly) {
  io::testing::LoopbackServer antena(core::App().Loop());
  Recepcao(5, "C", "L", "aberta", ", id_destino_recepcao_produto = 3");
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Problemas ao Gravar o Item da Recepção!\rATENÇÃO!  Não foi possível fazer a leitura da Tag. "
                        "Verifique se a carretilha está próximo ao leitor  ou se a Tag não está danificada!");
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Problemas ao Gravar o Item da Recepção!\rAtenção!\r\nEste Tag já está cadastrado no sistema e "
                        "encontra-se alocado.");
  driver->ExpectMessage(ui::MsgDlgType::Error, "Atenção!\nA conexão foi reset pelo ponto remoto");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    LeitorRFID.delimitador = "#";
    LeitorRFID.tamanho_tag = 300;
    ConfigurarSocketRFID(d.ssClient, "", "127.0.0.1", rtl::Variant(antena.Port()));
    ASSERT_TRUE(antena.WaitForConnection());
    const std::string identificacao = "127.0.0.1:" + std::to_string(antena.Port());
    ASSERT_TRUE(antena.WaitForBytes(identificacao.size()));
    EXPECT_EQ(antena.Take(), identificacao);
    d.terminal_utiliza_rfid = d.produto_utiliza_rfid = true;
    const auto le = [&](const std::string& texto) {
      antena.Send(texto);
      core::App().RunFor(50);
    };
    for (const std::string& ruido : {std::string("A"), std::string(129, 'X')}) {
      le(ruido);
      EXPECT_EQ(d.UltimaTag, "0");
    }
    le("TAG0001");
    EXPECT_EQ(d.UltimaTag, "TAG0001");
    Grava(d, 1, "00000001", 10, false);
    EXPECT_TRUE(d.retornoFuncaoLDE);
    EXPECT_EQ(d.UltimaTag, "");
    // No tag since: the second box is refused and rolled back.
    d.retornoFuncaoLDE = false;
    Grava(d, 1, "00000002", 10, false);
    EXPECT_FALSE(d.retornoFuncaoLDE);
    // The same tag read again is already on the first box.
    le("TAG0001");
    Grava(d, 1, "00000003", 10, false);
    EXPECT_FALSE(d.retornoFuncaoLDE);
    antena.Reset();
    core::App().RunFor(50);
    EXPECT_EQ(d.UltimaTag, "TAG0001");
  });
  EXPECT_EQ(Scalar("SELECT string_agg(i.numero_caixa, ' ') FROM morvo_ven.item_recepcao_produto i"), "00000001");
  EXPECT_EQ(Scalar("SELECT t.rfid FROM morvo_pcp.tag_rfid t JOIN morvo_pcp.lote_entrada l USING (id_lote_entrada) "
                   "WHERE l.numero_caixa = '00000001'"),
            "TAG0001");
}

}  // namespace
