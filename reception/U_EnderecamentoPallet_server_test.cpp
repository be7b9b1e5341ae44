// The pallet addressing window and the pallet lookup on the real server:
// labels typed, from the input boxes and from a serial reader on a
// pseudo-terminal pair; the banner answered by the scripted operator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "devices/U_ImpressaoEtiquetasMensagem.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/data/database.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"
#include "reception/Consulta.h"
#include "reception/U_ConsultaPallet.h"
#include "reception/U_EnderecamentoPallet.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

// The scripted operator, who also answers every banner with OK and keeps its
// texts ("label|caption").
class BannerDriver : public ui::ScriptedDriver {
 public:
  // The vector is held by reference and belongs to the fixture, so a test can clear it between
  // cases and then see just the banners of the current case.
  BannerDriver(ui::Application& app, std::vector<std::string>& banners) : ScriptedDriver(app), banners_(banners) {}
  void RunModal(ui::Form& form) override {
    // The cast picks out the banner by its type. Any other window shown modally goes to the base
    // driver, which serves the steps that tests register with OnForm.
    auto* b = dynamic_cast<TF_ImpressaoEtiquetasMensagem*>(&form);
    if (!b) return ScriptedDriver::RunModal(form);
    // BannerTexto fills the label and BannerLegenda the panel's caption, so the bar shows which
    // one was used: "Atenção!...|" came from the first, "|Pallet ... não encontrado!" from the
    // second. The texts are taken before the click that answers the banner.
    banners_.push_back(b->Label1->Caption() + "|" + b->Panel1->Caption());
    Operate(form).Click("SpeedButton1");
  }

 private:
  std::vector<std::string>& banners_;
};

// Fixture for the window and, through derived classes, for the pallet lookup and the package.
// SetUp fills the tables and installs BannerDriver; a test may then change the station or the
// rows, and calls Abre last, because the window reads its parameters as it opens.
class Enderecamento : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    pasta = std::filesystem::temp_directory_path() / ("morvo-enderecos-" + std::to_string(getpid()));
    std::filesystem::create_directories(pasta);
    // The folder name carries the process id, so test processes running side by side do not share
    // temporary files. TearDown removes both the variable and the folder.
    setenv("TMPDIR", pasta.c_str(), 1);
    library->App().SoundDevice = "file:FILE=" + (pasta / "som.raw").string() + ",FORMAT=raw";
    // Only the ports a test maps exist.
    io::PathMap map = io::CurrentPathMap();
    // COM4, the port Estacao writes into the station's row, is among those removed. A test with a
    // serial reader therefore has to map its pseudo-terminal after SetUp and before Abre.
    for (int i = 1; i <= 20; ++i) map.RemoveDevice("COM" + std::to_string(i));
    io::SetPathMap(std::move(map));
    // Operators type the search code (501 to 507) while labels carry the id (101 to 107). Type 'U'
    // holds one pallet, 'C' as many as its positions, and 'L' has no position count. Address 104
    // is blocked, with "Degelo" as the newer of two reasons. Cold room 3 and address 107 belong to
    // company 3, and cold room 4 is inactive. Pallet 4 is mixed and has no product, 5 is open, 6
    // is closed and 7 has a destination market.
    Exec(R"(
      UPDATE morvo_mat.almoxarifado SET codigo_empresa = 1;
      INSERT INTO morvo_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa) VALUES (2, 'Alheio', 3);
      INSERT INTO morvo_mat.camara (id_camara, codigo_empresa, descricao, codigo_camara, numero_camara, ativo) VALUES
        (1, 1, 'Câmara Fria 1', 10, 1, 1), (2, 1, 'Câmara Fria 2', 20, 2, 1), (3, 3, 'Câmara Alheia', 30, 3, 1),
        (4, 1, 'Câmara Desativada', 40, 4, 0);
      INSERT INTO morvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, descricao, id_camara,
          codigo_almoxarifado, tipo_endereco, numero_posicoes, permite_misturar_produtos, situacao) VALUES
        (101, '501', 'Rua A-01', 1, 1, 'U', 1, 1, NULL),
        (102, '502', 'Rua A-02 coletivo', 1, 1, 'C', 4, 0, NULL),
        (103, '503', 'Rua A-03 livre', 1, 1, 'L', NULL, 1, NULL),
        (104, '504', 'Rua A-04 bloqueada', 1, 1, 'U', 1, 1, 'B'),
        (105, '505', 'Rua B-01', 2, 1, 'U', 1, 1, NULL),
        (106, '506', 'Rua A-06 sem mistura', 1, 1, 'L', NULL, 0, NULL),
        (107, '507', 'Alheio', 3, 2, 'L', NULL, 1, NULL);
      INSERT INTO morvo_mat.motivo_bloqueio_endereco VALUES (1, 'Manutenção'), (2, 'Degelo');
      INSERT INTO morvo_mat.historico_bloqueio_endereco (id_endereco_almoxarifado, id_motivo_bloqueio_endereco,
          tipo, data) VALUES (104, 1, 'B', localtimestamp - interval '2 days'), (104, 2, 'B', localtimestamp);
      INSERT INTO morvo_pcp.contrato VALUES (9, 'Contrato Ásia');
      INSERT INTO morvo_fin.cliente (codigo_cliente, razao_social) VALUES (77, 'Atacado Norte');
      INSERT INTO morvo_pcp.pallet (id_pallet, sequencial_produto, situacao, tipo, origem, codigo_cliente,
          id_contrato, id_destino_abate) VALUES
        (1, 1, 'C', 'N', 'R', 77, 9, NULL), (2, 1, 'I', 'N', 'R', NULL, NULL, NULL),
        (3, 2, 'C', 'N', 'P', NULL, NULL, NULL), (4, NULL, 'C', 'M', 'E', NULL, NULL, NULL),
        (5, 1, 'A', 'N', 'R', NULL, NULL, NULL), (6, 1, 'E', 'N', 'R', NULL, NULL, NULL),
        (7, 1, 'C', 'N', 'R', NULL, NULL, 3), (8, 1, 'C', 'N', 'R', NULL, NULL, NULL),
        (9, 1, 'C', 'N', 'R', NULL, NULL, NULL), (10, 1, 'C', 'N', 'R', NULL, NULL, NULL),
        (11, 1, 'C', 'N', 'R', NULL, NULL, NULL);
      INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, id_pallet) VALUES
        (1, 1, 'A', 1), (2, 1, 'B', 1), (3, 1, 'C', 2);)");
    Estacao("T", "");
    DefineRegistroPesquisas(&core::Databases());
    F_PesquisaGlobal5 = ui::Create<TF_PesquisaGlobal5>(&core::App());
    // The old driver is destroyed before the new one is built. A plain assignment would construct
    // the new one first, and for a moment two drivers would exist for the same application.
    driver.reset();
    driver = std::make_unique<BannerDriver>(library->App(), banners);
  }
  void TearDown() override {
    // Tests that never call Abre leave the pointer null. The window goes before the base's
    // TearDown because its queries work on the session that the base set up.
    if (janela) ui::Component::Free(janela);
    ui::Component::Free(F_PesquisaGlobal5.get());
    unsetenv("TMPDIR");
    // With an error code, remove_all reports a failure through it instead of throwing, so the
    // base's TearDown is still reached.
    std::error_code e;
    std::filesystem::remove_all(pasta, e);
    RecepcaoTest::TearDown();
  }

  // The station's reader: "S" serial on COM4, another letter a keyboard reader.
  void Estacao(const std::string& tipo, const std::string& fim) {
    // The row has the fixed id 1 and SetUp has already written one, so a test that calls this
    // again must replace the row rather than add to it.
    Exec("DELETE FROM morvo_pcp.parametro_balanca");
    Exec(
        "INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, tipo_leitor, "
        "porta_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor) VALUES "
        "(1, '" +
        NomeTerminal() + "', 1, '" + tipo + "', 'COM4', '" + fim + "', 9600, 8, 1)");
  }

  // A test trigger: pallet 2 cannot be put on an address.
  void RecusaPallet2() {
    // The trigger fires on updates of any pallet but raises only when pallet 2 receives an
    // address, so releasing it still works. RETURN NEW matters: a BEFORE trigger that returns null
    // would make the server skip the update silently.
    Exec(R"(
      CREATE FUNCTION morvo_pcp.teste_recusa_pallet() RETURNS trigger LANGUAGE plpgsql AS $$
      BEGIN
        IF NEW.id_pallet = 2 AND NEW.id_endereco_almoxarifado IS NOT NULL THEN
          RAISE EXCEPTION 'Pallet 2 recusado pelo teste';
        END IF;
        RETURN NEW;
      END $$;
      CREATE TRIGGER teste_recusa_pallet BEFORE UPDATE ON morvo_pcp.pallet
        FOR EACH ROW EXECUTE FUNCTION morvo_pcp.teste_recusa_pallet();)");
  }

  // The company's setting is written before the window is created. With 0 the cold-room panel
  // stays hidden and the address alone is asked for; with 1 the cold room can be given first.
  void Abre(int informa_camara = 0) {
    Exec("UPDATE morvo_pcp.parametros SET informa_camara_enderecamento = " + std::to_string(informa_camara));
    janela = ui::Create<TF_EnderecamentoPallet>(&core::App());
    janela->Show();
  }
  // A label as a reader hands it over; a rejection ends it silently.
  void Le(const std::string& rotulo) {
    // Only EAbort is swallowed, the way an action ends after its message was shown. A database
    // error passes through and fails the test, so tests that expect one call ProcessarEntrada
    // themselves.
    try {
      janela->ProcessarEntrada(rotulo);
    } catch (const rtl::EAbort&) {
    }
  }
  // Takes the search code, not the id: Endereco(503) chooses the same address as the label "E103".
  // Enter, value and exit follow the order of an operator's focus, and the exit handler does the
  // checking.
  void Endereco(double busca) {
    janela->nEdtEnderecoEnter(janela->nEdtEndereco);
    janela->nEdtEndereco->SetValue(busca);
    try {
      janela->nEdtEnderecoExit(janela->nEdtEndereco);
    } catch (const rtl::EAbort&) {
    }
  }
  // The walk leaves the query at its end, so a test that wants a row's fields afterwards has to
  // call First again.
  std::string Grade() {
    std::string s;
    auto& q = janela->Q_EnderecamentoPallet;
    for (q.First(); !q.Eof(); q.Next()) s += (s.empty() ? "" : ",") + q.FieldByName("ID_PALLET").AsString();
    return s;
  }
  // Gives "address/cold room", such as "103/1", or "-/-" for a pallet stored nowhere. The coalesce
  // calls are needed because in SQL joining text with a null gives null, which would lose the
  // other half.
  std::string Onde(int pallet) {
    return Scalar(
        "SELECT coalesce(id_endereco_almoxarifado::text, '-') || '/' || coalesce(id_camara::text, '-') "
        "FROM morvo_pcp.pallet WHERE id_pallet = " +
        std::to_string(pallet));
  }
  std::string Ocupado(int endereco) {
    return Scalar("SELECT alocado FROM morvo_mat.endereco_almoxarifado WHERE id_endereco_almoxarifado = " +
                  std::to_string(endereco));
  }
  std::string UltimoBanner() { return banners.empty() ? "" : banners.back(); }

  std::filesystem::path pasta;
  TF_EnderecamentoPallet* janela = nullptr;
  std::vector<std::string> banners;
};

// Ids travel as doubles, which hold every whole number of 15 digits exactly. That is why
// 123456789012345 keeps its value while a 16-digit number gives -1, an id that no row has. The
// text as read is kept apart from the number: "P000123" has id 123 but is reported as "000123".
TEST(EtiquetaEnderecamento, EachLabelIsToldApartWithItsNumber) {
  using Tipo = TLeituraEnderecamento::Tipo;
  struct Caso {
    const char* rotulo;
    Tipo tipo;
    double id;
    const char* lido;
  } casos[] = {
      {"", Tipo::Vazia, -1, ""},
      {" \r\n", Tipo::Vazia, -1, ""},
      {"C12", Tipo::Camara, 12, ""},
      {" C 12\r\n", Tipo::Camara, 12, ""},
      {"C12C3", Tipo::Camara, -1, ""},  // the letter goes wherever it stands
      {"C", Tipo::Camara, -1, ""},
      {"E503", Tipo::Endereco, 503, ""},
      {"E1234567890123456", Tipo::Endereco, -1, ""},
      {"P000123", Tipo::Pallet, 123, "000123"},
      {"P 12 ", Tipo::Pallet, 12, "12"},
      {"P123456789012345", Tipo::Pallet, 123456789012345, "123456789012345"},
      {"P1234567890123456", Tipo::Pallet, -1, "1234567890123456"},
      {"P12A", Tipo::NaoNumerico, -1, "12A"},
      {"P-1", Tipo::NaoNumerico, -1, "-1"},
      {"P", Tipo::NaoNumerico, -1, ""},
      {"X12", Tipo::ForaDoPadrao, -1, "X"},
      {"p1", Tipo::ForaDoPadrao, -1, "p"},
      {"Ñ12", Tipo::ForaDoPadrao, -1, "Ñ"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.rotulo);
    const TLeituraEnderecamento l = LeEtiquetaEnderecamento(c.rotulo);
    EXPECT_EQ(l.tipo, c.tipo);
    EXPECT_EQ(l.id, c.id);
    EXPECT_EQ(l.lido, c.lido);
    EXPECT_EQ(l.texto, rtl::Trim(c.rotulo));
  }
}

TEST_F(Enderecamento, TheWindowOpensOnEntryWithTheKeyboardReader) {
  Abre();
  EXPECT_EQ(janela->Caption(), "Endereçamento Pallets");
  EXPECT_EQ(janela->rgOperacao->ItemIndex(), 0);
  EXPECT_TRUE(janela->pnlCodBar->Enabled());
  EXPECT_FALSE(janela->B_CodBarManual->Visible());
  EXPECT_FALSE(janela->pnlCamara->Visible());
  // The address panel moves up into the room of the hidden cold-room panel: 80 here, against 151
  // in the next test, where both are shown.
  EXPECT_EQ(janela->pnlEndereco->Top(), 80);
  EXPECT_EQ(janela->ActiveControl(), janela->EdtCodBar);
  EXPECT_TRUE(banners.empty());
  EXPECT_EQ(Grade(), "");
}

TEST_F(Enderecamento, AStationWithoutParametersIsToldAtTheShow) {
  Exec("DELETE FROM morvo_pcp.parametro_balanca");
  Abre(1);
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0],
            "Atenção!\rEstação de trabalho " + NomeTerminal() + " não configurada nos Parâmetros de Produção!|");
  EXPECT_TRUE(janela->pnlCamara->Visible());
  EXPECT_EQ(janela->pnlEndereco->Top(), 151);
}

TEST_F(Enderecamento, EachPalletReadIsAllocatedAtOnceAndTheGridShowsIt) {
  Abre();
  Endereco(503);
  EXPECT_EQ(janela->lblEndereco->Caption(), "Rua A-03 livre");
  // The operator gave no cold room; it follows from the address. Address 103 lies in cold room id
  // 1, and the edit shows that room's code, 10, while the window's variables hold ids.
  EXPECT_EQ(janela->nEdtCamara->Value(), 10);
  EXPECT_EQ(janela->V_ID_ENDERECO.AsDouble(), 103);
  Le("P1");
  EXPECT_EQ(Onde(1), "103/1");
  Le(" P2 ");
  EXPECT_EQ(Onde(2), "103/1");
  EXPECT_EQ(Grade(), "1,2");
  EXPECT_TRUE(banners.empty()) << banners[0];
  EXPECT_EQ(janela->EdtCodBar->Text(), "");
  auto& q = janela->Q_EnderecamentoPallet;
  q.First();
  EXPECT_EQ(q.FieldByName("TIPO_DESCRICAO").AsString(), "NORMAL");
  EXPECT_EQ(q.FieldByName("SITUACAO_DESCRICAO").AsString(), "COMPLETO");
  EXPECT_EQ(q.FieldByName("PRODUTO").AsString(), "00001010 - Costela");
  EXPECT_EQ(q.FieldByName("CLIENTE").AsString(), "77 - Atacado Norte");
  EXPECT_EQ(q.FieldByName("CONTRATO").AsString(), "9 - Contrato Ásia");
  EXPECT_EQ(q.FieldByName("ENDERECO").AsString(), "503 - Rua A-03 livre");
  EXPECT_EQ(q.FieldByName("CAMARA").AsString(), "10 - Câmara Fria 1");
  // Boxes A and B of the test data are on pallet 1, hence 2; box C is on pallet 2 and does not
  // count here.
  EXPECT_EQ(q.FieldByName("QUANTIDADE_CAIXA").AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("QTDE_PALLET").AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("ORIGEM").AsString(), "Recepção");
  // Read again: the whole list is allocated again, nothing changes.
  Le("P1");
  // A pallet read twice does not appear twice, and the reading order stays as it was.
  EXPECT_EQ(Grade(), "1,2");
  EXPECT_EQ(Onde(1), "103/1");
}

TEST_F(Enderecamento, ExitTakesPalletsOffWithoutAnAddressAndIgnoresAddressLabels) {
  Abre();
  Endereco(501);
  Le("P1");
  ASSERT_EQ(Onde(1), "101/1");
  EXPECT_EQ(Ocupado(101), "1");
  // Changing the operation empties the list, so a pallet read for entry is not released by the
  // next exit read. Pallet 1 stays stored on 101 until its own label is read again.
  janela->UserKey(ui::VK_F7);
  EXPECT_EQ(janela->rgOperacao->ItemIndex(), 1);
  EXPECT_FALSE(janela->pnlEndereco->Visible());
  EXPECT_EQ(Grade(), "");
  Le("E102");
  Le("C1");
  // On exit the address and cold-room labels change nothing: the hidden edit still holds the 501
  // typed before, not the 502 of address 102.
  EXPECT_EQ(janela->nEdtEndereco->Value(), 501);
  Le("P1");
  EXPECT_EQ(Onde(1), "-/-");
  // Releasing the one pallet of a single address also clears its occupied flag, so the address can
  // be chosen again.
  EXPECT_EQ(Ocupado(101), "0");
  EXPECT_EQ(Grade(), "1");
  EXPECT_TRUE(banners.empty());
}

TEST_F(Enderecamento, EntryAsksForTheAddressBeforeThePallet) {
  Abre();
  Le("P1");
  EXPECT_EQ(UltimoBanner(), "Atenção!\rÉ necessário informar o Endereço antes de realizar a leitura do Pallet.|");
  EXPECT_EQ(Onde(1), "-/-");
  EXPECT_EQ(Grade(), "");
}

TEST_F(Enderecamento, AnAddressLabelReplacesTheAddressAndEmptiesTheList) {
  Abre();
  Endereco(503);
  Le("P1");
  Le("P2");
  ASSERT_EQ(Grade(), "1,2");
  // The list belongs to one address, so choosing another starts it empty. Otherwise the next read
  // would confirm the whole list and move pallets 1 and 2 from 103 to 106.
  Le("E106");
  EXPECT_EQ(janela->nEdtEndereco->Value(), 506);
  EXPECT_EQ(janela->lblEndereco->Caption(), "Rua A-06 sem mistura");
  EXPECT_EQ(Grade(), "");
  // The same address again keeps what was read.
  Le("P8");
  Le("E106");
  EXPECT_EQ(Grade(), "8");
  EXPECT_EQ(Onde(8), "106/1");
  // An address of another company's warehouse is not available.
  Le("E107");
  EXPECT_EQ(UltimoBanner(), "|Endereço não encontrado ou não disponível!");
  // A refused address also drops the one chosen before, 106 here, so a later pallet label cannot
  // land on an address the operator believes was replaced.
  EXPECT_EQ(janela->V_ID_ENDERECO.AsDouble(), 0);
}

TEST_F(Enderecamento, AddressesThatCannotTakeAPalletAreRejected) {
  // Three states are written straight to the tables: 102 gets four pallets for its four positions,
  // 105 gets one pallet, and further down 101 gets the occupied flag with no pallet on it. In this
  // way the collective count, the single address and the flag each give their own message.
  Exec("UPDATE morvo_pcp.pallet SET id_endereco_almoxarifado = 102, id_camara = 1 WHERE id_pallet IN (8, 9, 10, 11)");
  Exec("UPDATE morvo_pcp.pallet SET id_endereco_almoxarifado = 105, id_camara = 2 WHERE id_pallet = 7");
  Exec("UPDATE morvo_mat.endereco_almoxarifado SET alocado = 1 WHERE id_endereco_almoxarifado = 101");
  struct Caso {
    double busca;
    std::string banner;
    std::string erro;
  } casos[] = {
      {502,
       "OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado é do tipo Coletivo com Capacidade para 4 Pallets\re já "
       "existe(m) 4 Pallets endereçados.|",
       ""},
      {505, "OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado é do tipo Único e já existe um pallet endereçado.|", ""},
      {501, "OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado já alocado.|", ""},
      {504, "", "Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"Degelo\" !"},
      {999, "|Endereço não encontrado ou não disponível!", ""},
  };
  Abre();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.busca);
    banners.clear();
    // A blocked address is reported in an error box rather than on the banner, which is why its
    // banner text in the table is empty.
    if (!c.erro.empty()) driver->ExpectMessage(ui::MsgDlgType::Error, c.erro);
    Endereco(c.busca);
    driver->Finish();
    EXPECT_EQ(UltimoBanner(), c.banner);
    if (c.busca != 504 && c.busca != 999) EXPECT_EQ(janela->nEdtEndereco->Value(), 0);
    // No address is chosen: a pallet read asks for one.
    Le("P2");
    EXPECT_EQ(UltimoBanner(), "Atenção!\rÉ necessário informar o Endereço antes de realizar a leitura do Pallet.|");
    EXPECT_EQ(Onde(2), "-/-");
  }
}

TEST_F(Enderecamento, ACollectiveAddressTakesPalletsUpToItsPositions) {
  Abre();
  Endereco(502);
  for (const char* p : {"P8", "P9", "P10"}) Le(p);
  // Three of four positions are taken, so the collective address is still free; the flag turns to
  // 1 with the fourth pallet. The four pallets share product 1, which matters because address 102
  // does not allow mixing.
  EXPECT_EQ(Ocupado(102), "0");
  Le("P11");
  EXPECT_EQ(Grade(), "8,9,10,11");
  EXPECT_EQ(Ocupado(102), "1");
  EXPECT_TRUE(banners.empty());
  // A fifth does not fit: the package refuses it and the confirmation is undone.
  Exec("UPDATE morvo_pcp.pallet SET sequencial_produto = 1 WHERE id_pallet = 3");
  // Pallet 3 was given product 1 just above. With its own product 2 the mixing rule would stop it
  // in the window, and the package's limit of positions would not be reached.
  try {
    janela->ProcessarEntrada("P3");
    ADD_FAILURE() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("\r\rOperação cancelada!"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Onde(3), "-/-");
  // The failed confirmation covered the whole list of five, yet pallet 8 keeps its place, because
  // that was committed by an earlier read.
  EXPECT_EQ(Onde(8), "102/1");
}

TEST_F(Enderecamento, MixingRulesOfAnAddress) {
  Abre();
  Endereco(506);
  Le("P4");  // mixed
  EXPECT_EQ(UltimoBanner(),
            "Em endereços que não permitem misturar produtos, não é permitido endereçar pallets mistos! Por favor, "
            "verifique|");
  EXPECT_EQ(Onde(4), "-/-");
  EXPECT_EQ(Grade(), "");
  // Pallet 3 is the first on the empty address, so it fits and fixes the product there. Pallet 1,
  // of another product, is then refused, with a message that counts the one pallet already stored.
  Le("P3");  // product B
  EXPECT_EQ(Onde(3), "106/1");
  Le("E106");
  Le("P1");  // product A
  EXPECT_EQ(UltimoBanner(),
            "Já existem 1 Pallets do Produto 1020 - Picanha endereçadas neste endereço, e não é permitido misturar "
            "Produtos! Por favor, verifique!|");
  EXPECT_EQ(Onde(1), "-/-");
  // An address that allows mixing takes both.
  banners.clear();
  Endereco(503);
  Le("P1");
  Le("P4");
  EXPECT_EQ(Onde(4), "103/1");
  EXPECT_TRUE(banners.empty());
}

TEST_F(Enderecamento, LabelsThatAreNoPalletOrPalletsThatCannotGo) {
  struct Caso {
    const char* rotulo;
    const char* banner;
  } casos[] = {
      {"X12", "Etiqueta fora do Padrão de Pallet!\rA 1° posição deve ser \"P\" e foi lido \"X\"|"},
      // The whole first character, never the first of its bytes.
      {"Ñ12", "Etiqueta fora do Padrão de Pallet!\rA 1° posição deve ser \"P\" e foi lido \"Ñ\"|"},
      {"P12A", "Etiqueta fora do Padrão de Pallet!\rO N° do Pallet lido \"12A\" deve ser numérico!|"},
      {"P-1", "Etiqueta fora do Padrão de Pallet!\rO N° do Pallet lido \"-1\" deve ser numérico!|"},
      {"P", "Etiqueta fora do Padrão de Pallet!\rO N° do Pallet lido \"\" deve ser numérico!|"},
      {"P999", "|Pallet \"999\" não encontrado!"},
      {"P12345678901234567890", "|Pallet \"12345678901234567890\" não encontrado!"},
      {"P5", "|Operação não permitida! O Pallet \"5\" está \"ABERTO\" !"},
      {"P6", "|Operação não permitida! O Pallet \"6\" está \"ENCERRADO\" !"},
  };
  Abre();
  Endereco(503);
  // One good pallet is read first, so that each bad label can be seen to leave the list as it was.
  // The 20-digit label has no usable id, yet its message shows the digits as they were read.
  Le("P1");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.rotulo);
    banners.clear();
    Le(c.rotulo);
    EXPECT_EQ(UltimoBanner(), c.banner);
    EXPECT_EQ(Grade(), "1");  // the reading goes on
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.pallet WHERE id_endereco_almoxarifado IS NOT NULL"), "1");
}

TEST_F(Enderecamento, APalletWithADestinationMarketIsAllocated) {
  Abre();
  Endereco(503);
  Le("P7");
  EXPECT_TRUE(banners.empty());
  EXPECT_EQ(Onde(7), "103/1");
}

TEST_F(Enderecamento, AFailingAllocationUndoesTheWholeConfirmation) {
  RecusaPallet2();
  Abre();
  Endereco(503);
  // Reading confirms at once, so labels alone cannot leave two unsaved pallets in the list; it is
  // filled by hand. Pallet 1 comes first and passes before pallet 2 fails, so finding pallet 1
  // without an address shows the rollback.
  janela->clausula_in = {1, 2};
  janela->AtualizarGradePallets();
  try {
    janela->b_confirmaClick(janela->b_confirma);
    ADD_FAILURE() << "no error";
  } catch (const rtl::Exception& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("Pallet 2 recusado pelo teste"), std::string::npos) << m;
    const std::string fim = "\r\rOperação cancelada!";
    EXPECT_EQ(m.substr(m.size() - fim.size()), fim);
  }
  EXPECT_EQ(Onde(1), "-/-");
  // An open transaction left behind would take in the next confirmation, or block it, so the
  // failure path has to close it as well.
  EXPECT_FALSE(core::Databases().Get(core::kDataBase).InTransaction());
  EXPECT_EQ(Grade(), "");  // the pallets read are dropped on entry
}

TEST_F(Enderecamento, TheColdRoomFirstWhenTheCompanyAsksForIt) {
  Abre(1);
  EXPECT_TRUE(janela->pnlCamara->Visible());
  janela->nEdtCamaraEnter(janela->nEdtCamara);
  // The edit takes the cold room's code, 20, which belongs to id 2. The label "C1" further down
  // carries the id, and the edit then shows that room's code, 10.
  janela->nEdtCamara->SetValue(20);
  janela->nEdtCamaraExit(janela->nEdtCamara);
  EXPECT_EQ(janela->lblCamara->Caption(), "Câmara Fria 2");
  EXPECT_EQ(janela->nEdtEndereco->Value(), 505);  // its first free address
  EXPECT_EQ(janela->V_ID_ENDERECO.AsDouble(), 105);
  // A cold-room label, then an address of another cold room is not found.
  Le("C1");
  EXPECT_EQ(janela->nEdtCamara->Value(), 10);
  EXPECT_EQ(janela->nEdtEndereco->Value(), 501);
  // Address 505 exists and is free, but it lies in cold room 2 while "C1" has just chosen cold
  // room 1. The cold room in force limits the search.
  Endereco(505);
  EXPECT_EQ(UltimoBanner(), "|Endereço não encontrado ou não disponível!");
  // Three causes share one message: 30 belongs to company 3, 40 is inactive and 99 has no row.
  for (double codigo : {30.0, 40.0, 99.0}) {
    SCOPED_TRACE(codigo);
    driver->ExpectMessage(ui::MsgDlgType::Error,
                          "Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!");
    janela->nEdtCamara->SetValue(codigo);
    janela->nEdtCamaraExit(janela->nEdtCamara);
    driver->Finish();
    EXPECT_EQ(janela->lblCamara->Caption(), "");
  }
}

TEST_F(Enderecamento, TheLookupsOfferTheCompanysColdRoomsAndFreeAddresses) {
  Exec("UPDATE morvo_mat.endereco_almoxarifado SET alocado = 1 WHERE id_endereco_almoxarifado = 101");
  Abre(1);
  // Has to run while the lookup is open, since it reads the rows of the shared lookup form's
  // query. It joins the first column, the code the operator would pick.
  auto codigos = [](ui::Operator& op) {
    auto& q = F_PesquisaGlobal5->Query;
    std::string s;
    for (q.First(); !q.Eof(); q.Next()) s += (s.empty() ? "" : ",") + q.Fields(0).AsString();
    return s;
  };
  std::string camaras, enderecos, enderecos_da_camara;
  driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
    camaras = codigos(op);
    op.PickRow("DBGrid1", 1);  // by description: the second is "Câmara Fria 2"
    op.Click("B_OK");
  });
  // The click runs the lookup modally, and the registered steps run inside it, so the list is
  // already filled when Click returns.
  janela->b_Camara->Click();
  EXPECT_EQ(camaras, "10,20");
  EXPECT_EQ(janela->nEdtCamara->Value(), 20);
  EXPECT_EQ(janela->lblCamara->Caption(), "Câmara Fria 2");
  driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
    enderecos_da_camara = codigos(op);
    op.Click("B_OK");
  });
  janela->b_endereco->Click();
  EXPECT_EQ(enderecos_da_camara, "505");
  EXPECT_EQ(janela->V_ID_ENDERECO.AsDouble(), 105);
  EXPECT_EQ(janela->lblEndereco->Caption(), "Rua B-01");

  Exec("UPDATE morvo_pcp.parametros SET informa_camara_enderecamento = 0");
  // An open query keeps the row it fetched, so the changed setting is seen only after closing and
  // opening it again.
  janela->Q_Parametros.Close();
  janela->Q_Parametros.Open();
  driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
    enderecos = codigos(op);
    op.Click("B_Cancela");
  });
  janela->b_endereco->Click();
  driver->Finish();
  // Blocked address 504 is still offered, as its refusal comes when it is chosen. Address 507 is
  // missing because it belongs to company 3's warehouse.
  EXPECT_EQ(enderecos, "502,503,504,506,505");  // the occupied single one is not free
}

TEST_F(Enderecamento, TheManualInputBoxesProcessTheirLabel) {
  Abre();
  Endereco(503);
  driver->AnswerInput("P1");
  janela->B_CodBarManual->Click();
  EXPECT_EQ(Onde(1), "103/1");
  // The input box hands the text over as typed, unlike EdtCodBar, which turns "p1" into "P1" in
  // the next test.
  driver->AnswerInput("p2");  // typed in small letters: no pallet label
  janela->UserKey('E', ui::ssCtrl | ui::ssShift);
  EXPECT_EQ(UltimoBanner(), "Etiqueta fora do Padrão de Pallet!\rA 1° posição deve ser \"P\" e foi lido \"p\"|");
  driver->CancelInput();
  janela->B_CodBarManual->Click();
  driver->Finish();
  EXPECT_EQ(Grade(), "1");
}

TEST_F(Enderecamento, TheKeyboardReaderTypesIntoTheField) {
  Abre();
  Endereco(503);
  ui::Operator op = driver->Operate(*janela);
  op.Type("EdtCodBar", "p1");  // upper case field
  op.Press(ui::VK_RETURN);     // the focus moves on: the label is read
  EXPECT_EQ(Onde(1), "103/1");
  EXPECT_EQ(janela->EdtCodBar->Text(), "");
  // The focus has to come back to the field, or the keyboard reader's next label would be typed
  // into another control.
  EXPECT_EQ(janela->ActiveControl(), janela->EdtCodBar);
}

TEST_F(Enderecamento, TheSerialReaderAllocatesEachPacketAtItsStopString) {
  io::testing::PtyPair pty;
  pty.MapAs("COM4");
  Estacao("S", "$");  // the window's own stop string wins
  Abre();
  ASSERT_TRUE(janela->ComPort3->Connected()) << (banners.empty() ? "" : banners[0]);
  EXPECT_EQ(janela->ComDataPacketLeitor->StopString(), "\r\n");
  EXPECT_FALSE(janela->pnlCodBar->Enabled());
  EXPECT_TRUE(janela->B_CodBarManual->Visible());
  io::EventLoop& loop = library->App().Loop();
  // Six bytes are sent in pieces of three, "E10" and "3\r\n", so the packet component has to hold
  // the first piece until the stop string arrives.
  pty.Trickle(loop, "E103\r\n", 3);  // in two pieces
  EXPECT_EQ(janela->nEdtEndereco->Value(), 503);
  pty.Trickle(loop, "P1\r\nP2\r\n", 4);
  EXPECT_EQ(Onde(1), "103/1");
  EXPECT_EQ(Onde(2), "103/1");
  pty.Trickle(loop, "P8$", 3);  // no stop string: nothing yet
  // Gives the event loop time to deliver the bytes. Without it, an unchanged pallet 8 would prove
  // nothing.
  library->App().RunFor(50);
  EXPECT_EQ(Onde(8), "-/-");
  EXPECT_EQ(Grade(), "1,2");
  EXPECT_TRUE(banners.empty());
  // Closing stores the port's settings.
  janela->Close();
  EXPECT_FALSE(janela->ComPort3->Connected());
  EXPECT_TRUE(std::filesystem::exists(PastaTemporaria() + "PORT.INI"));
}

// F7 in the reception detail at a station with a serial reader: the detail
// window gives the port up while the addressing window reads pallet labels
// on it, and reads the port again afterwards.
TEST_F(Enderecamento, F7FromTheReceptionDetailReadsThePalletsOnTheDetailsSerialReader) {
  io::testing::PtyPair pty;
  pty.MapAs("COM4");
  Estacao("S", "");
  Recepcao(50, "E", "L", "aberta");
  io::EventLoop& loop = library->App().Loop();
  NoDetalhe(0, false, [&](ui::Operator& op, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    ASSERT_TRUE(d.ComPortLeitor->Connected());
    d.pnlPaletizar->Visible = true;
    d.F_FramePaletizar1->btnEnderecarPallet->Enabled = true;
    // The steps are registered before F7 is pressed, because that key press returns only after the
    // addressing window has closed.
    driver->OnForm("F_EnderecamentoPallet", [&](ui::Operator& e) {
      auto& w = static_cast<TF_EnderecamentoPallet&>(e.Window());
      EXPECT_FALSE(d.ComPortLeitor->Connected());
      ASSERT_TRUE(w.ComPort3->Connected()) << (banners.empty() ? "" : banners[0]);
      // Pieces of four bytes cut across the labels: "E103", then "\r\nP1", then "\r\n". The
      // address has to be taken before the pallet, although one piece holds parts of both.
      pty.Trickle(loop, "E103\r\nP1\r\n", 4);
      EXPECT_EQ(Onde(1), "103/1");
      e.CloseWindow();
    });
    op.Press(ui::VK_F7);
    EXPECT_TRUE(d.ComPortLeitor->Connected());
  });
  EXPECT_TRUE(banners.empty()) << banners[0];
}

TEST_F(Enderecamento, AnErrorOfAReadConfirmationIsShownWithItsCancellation) {
  RecusaPallet2();
  std::vector<std::string> erros;
  // The packet handler runs from the event loop, so no caller in the test can catch its exception.
  // It is collected here instead, and the count shows that one failed read gives one error.
  library->App().OnException = [&](ui::Component*, const std::exception& e) { erros.push_back(e.what()); };
  io::testing::PtyPair pty;
  pty.MapAs("COM4");
  Estacao("S", "");
  Abre();
  io::EventLoop& loop = library->App().Loop();
  for (const char* rotulo : {"E103\r\n", "P1\r\n", "P2\r\n"}) pty.Trickle(loop, rotulo, 8);
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_NE(erros[0].find("Pallet 2 recusado pelo teste"), std::string::npos) << erros[0];
  EXPECT_NE(erros[0].find("\r\rOperação cancelada!"), std::string::npos) << erros[0];
  EXPECT_EQ(Onde(1), "103/1");  // confirmed on its own read
  EXPECT_EQ(Onde(2), "-/-");
  EXPECT_EQ(Grade(), "");
  // The reading goes on.
  pty.Trickle(loop, "P8\r\n", 4);
  EXPECT_EQ(Onde(8), "103/1");
  // The failed read dropped pallets 1 and 2 from the list but kept the address, so pallet 8 goes
  // to 103 with no new address label. Had pallet 2 stayed in the list, this read would have failed
  // too.
  EXPECT_EQ(Grade(), "8");
}

TEST_F(Enderecamento, AReaderThatCannotOpenIsToldOnTheBanner) {
  Estacao("S", "");
  // The operator gets two messages: this warning box about the port, and then the banner checked
  // below.
  driver->ExpectMessage(ui::MsgDlgType::Warning,
                        "Porta de Comunicação parametrizada \"COM4\" não existe ou está indisponível.");
  Abre();
  EXPECT_EQ(UltimoBanner(), "|Não foi possível iniciar o leitor na porta: COM4");
}

class ConsultaPallet : public Enderecamento {};

TEST_F(ConsultaPallet, ListsTheAddressesOfStoredPallets) {
  Exec(R"(
    UPDATE morvo_pcp.pallet SET id_endereco_almoxarifado = 101, id_camara = 1 WHERE id_pallet = 1;
    UPDATE morvo_pcp.pallet SET id_endereco_almoxarifado = 105, id_camara = 2 WHERE id_pallet = 3;
    UPDATE morvo_pcp.pallet SET id_endereco_almoxarifado = 103, id_camara = 1 WHERE id_pallet IN (2, 4, 5);
    UPDATE morvo_mat.endereco_almoxarifado SET alocado = 1 WHERE id_endereco_almoxarifado IN (101, 105);)");
  ui::Owned<TF_ConsultaPallet> c(ui::Create<TF_ConsultaPallet>(&core::App()));
  c->Show();
  auto lista = [&] {
    std::string s;
    for (c->Q_Pallet.First(); !c->Q_Pallet.Eof(); c->Q_Pallet.Next())
      s += (s.empty() ? "" : ",") + c->Q_Pallet.FieldByName("ENDERECO").AsString();
    return s;
  };
  struct Caso {
    double pallet, produto;
    const char* enderecos;
    const char* rotulo;
  } casos[] = {
      // The mixed and the open pallets are not stored ones; a free-type address is never occupied.
      {0, 0, "Rua A-01,Rua A-03 livre,Rua B-01", "<Todos>"},
      {0, 1020, "Rua B-01", "Picanha"},
      {0, 1010, "Rua A-01,Rua A-03 livre", "Costela"},
      {1, 0, "Rua A-01", "<Todos>"},
      {1, 1020, "", "Picanha"},
      {0, 9999, "", ""},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.enderecos);
    c->NumEdit1->SetValue(k.pallet);
    c->NumEdit1Exit(c->NumEdit1);
    c->NumEdit2->SetValue(k.produto);
    c->NumEdit2Exit(c->NumEdit2);
    EXPECT_EQ(lista(), k.enderecos);
    EXPECT_EQ(c->Label3->Caption(), k.rotulo);
  }
}

TEST_F(ConsultaPallet, F2OnTheAddressingWindowOpensIt) {
  Abre();
  driver->OnForm("F_ConsultaPallet", [](ui::Operator& op) { op.Press(ui::VK_F2); });
  janela->UserKey(ui::VK_F2);
  driver->Finish();
}

}  // namespace

namespace {

// The pallet package as the windows call it, on the library's session.
class PacotePallet : public Enderecamento {
 protected:
  // Binds all values as floats by name, so it cannot pass a null; the box test writes its own
  // block for that case.
  void Bloco(const std::string& chamada, std::initializer_list<std::pair<const char*, double>> valores) {
    reception::Consulta q("BEGIN morvo_pcp.pkg_pallet." + chamada + "; END;");
    for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetAsFloat(valor);
    q.ExecSQL();
  }
};

TEST_F(PacotePallet, AllocatingMovesAPalletAndKeepsTheOccupationRight) {
  // A cold room of 0 counts as not given, and the pallet gets the one of address 101, which is 1.
  Bloco("alocar_pallet(:p, :e, :c)", {{"p", 1}, {"e", 101}, {"c", 0}});
  EXPECT_EQ(Onde(1), "101/1");  // the address's cold room when none is given
  EXPECT_EQ(Ocupado(101), "1");
  Bloco("alocar_pallet(:p, :e, :c)", {{"p", 1}, {"e", 101}, {"c", 2}});
  EXPECT_EQ(Onde(1), "101/1");  // already there: nothing changes
  Bloco("alocar_pallet(:p, :e, :c)", {{"p", 1}, {"e", 105}, {"c", 2}});
  EXPECT_EQ(Onde(1), "105/2");
  EXPECT_EQ(Ocupado(101), "0");
  EXPECT_EQ(Ocupado(105), "1");
  // Three refusals: single address 105 is already taken by pallet 1, pallet 999 does not exist,
  // and neither does address 999.
  EXPECT_THROW(Bloco("alocar_pallet(:p, :e, :c)", {{"p", 2}, {"e", 105}, {"c", 2}}), std::exception);
  EXPECT_THROW(Bloco("alocar_pallet(:p, :e, :c)", {{"p", 999}, {"e", 103}, {"c", 1}}), std::exception);
  EXPECT_THROW(Bloco("alocar_pallet(:p, :e, :c)", {{"p", 2}, {"e", 999}, {"c", 1}}), std::exception);
  Bloco("desalocar_pallet(:p)", {{"p", 1}});
  EXPECT_EQ(Onde(1), "-/-");
  EXPECT_EQ(Ocupado(105), "0");
  Bloco("desalocar_pallet(:p)", {{"p", 1}});  // not on an address: nothing to free
  EXPECT_THROW(Bloco("desalocar_pallet(:p)", {{"p", 999}}), std::exception);
}

TEST_F(PacotePallet, ABoxGoesOnAPalletInItsColdRoom) {
  Bloco("adiciona_caixa_pallet(:p, :c, :l)", {{"p", 3}, {"c", 2}, {"l", 3}});
  EXPECT_EQ(Scalar("SELECT id_pallet || '/' || id_camara FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 3"),
            "3/2");
  {
    reception::Consulta q("BEGIN morvo_pcp.pkg_pallet.adiciona_caixa_pallet(:p, :c, :l); END;");
    q.ParamByName("p").SetAsFloat(8);
    // A null carries no type of its own, so the parameter is declared as a float before it is
    // cleared.
    q.ParamByName("c").SetDataType(data::FieldType::Float);
    q.ParamByName("c").Clear();
    q.ParamByName("l").SetAsFloat(3);
    q.ExecSQL();
  }
  // Pallet 8 has no cold room and none was passed, so the box changes pallet but keeps cold room 2
  // from the call before.
  EXPECT_EQ(Scalar("SELECT id_pallet || '/' || id_camara FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 3"),
            "8/2");
  EXPECT_THROW(Bloco("adiciona_caixa_pallet(:p, :c, :l)", {{"p", 999}, {"c", 1}, {"l", 3}}), std::exception);
  EXPECT_THROW(Bloco("adiciona_caixa_pallet(:p, :c, :l)", {{"p", 1}, {"c", 1}, {"l", 999}}), std::exception);
}

}  // namespace
