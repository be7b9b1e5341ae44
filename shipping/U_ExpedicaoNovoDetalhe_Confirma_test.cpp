// The confirmation of a weighing on the test plant: the scale on a
// pseudo-terminal, F5 and automatic weighing through the scripted driver,
// the label on a private CUPS queue, every refusal as a row, the traceability
// boxes (capote, carcass code, the animal's six labels), the label-less
// product, the special reads and a session killed mid-recording.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalheEtiquetaRastreabilidade.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"
#include "shipping/testing/carcaca.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::PlantaExpedicao;

std::string LeArquivoConfirma(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Confirma : public PlantaExpedicao {
 protected:
  void SetUp() override {
    PlantaExpedicao::SetUp();
    pty.MapAs("COM3");  // the station's default scale
    // An error that reaches the application is one more message to look at.
    core::App().OnException = [this](ui::Component*, const std::exception& e) {
      mensagens.push_back(std::string("erro: ") + e.what());
    };
    antes_ = std::filesystem::current_path();
    char pasta[] = "/tmp/morvo-confirma-XXXXXX";
    ASSERT_NE(mkdtemp(pasta), nullptr);
    pasta_ = pasta;
    std::filesystem::current_path(pasta_);
    cups.AddQueue("etiquetas", true);
    settings_ = cups.Folder() + "/settings.ini";
    std::ofstream(settings_) << LeArquivoConfirma(SettingsFile()) << "\n[printing]\nSERVER=" << cups.Server()
                             << "\n";
    chmod(settings_.c_str(), 0600);
    setenv("MORVO_SETTINGS", settings_.c_str(), 1);
    Exec(
        // Orders closed for shipping, wide weight limits, the scale's tendal lot.
        "UPDATE morvo_ven.pedido SET fechado = 1;"
        "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto IN (101, 102, 111, 120, 121, 122);"
        "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, peso_limite_expedicao = 200, "
        "peso_minimo_expedicao = 0;"
        "INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, origem, "
        "operacao) VALUES (801, 55, 'Tendal', 1, 'T', 'PR');"
        "UPDATE morvo_ven.linha_produto SET origem = 'T';"
        // Production movements, the line's store address, eight-digit box numbers.
        "UPDATE morvo_pcp.parametros SET producao = 1, estorno_entrada = 2, layout_quarteio = 80;"
        "INSERT INTO morvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, descricao, "
        "codigo_almoxarifado) VALUES (1, 'A1', 'Rua A', 10), (2, 'B1', 'Sem almoxarifado ativo', 11);"
        "UPDATE morvo_pcp.parametro_numero_etiqueta SET formato_numero_caixa = NULL, imprime_empresa = 0;"
        // The station's own barcode: box (8), factory, product "000101", net
        // grams, 3 decimals, production date and "00"; and the bare box number.
        "UPDATE morvo_ven.produto SET codigo_barra = '000101' WHERE sequencial_produto = 101;"
        "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
        "VALUES (2, 33, 'Etiqueta da estação'), (3, 8, 'Caixa rastreada');"
        "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
        "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES "
        "(21, 2, 'NUMERO_CAIXA', 1, 8), (22, 2, 'CODIGO_FABRICA', 9, 3), (23, 2, 'CODIGO_PRODUTO', 12, 6), "
        "(24, 2, 'PESO_LIQUIDO', 18, 7), (25, 2, 'NUMERO_DECIMAIS', 25, 1), (26, 2, 'DATA_PRODUCAO', 26, 6), "
        "(31, 3, 'NUMERO_CAIXA', 1, 8)");
    // The export layout of the box label: the barcode between ^XA and ^XZ.
    Exec(
        "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo, id_idioma) VALUES (80, 'Caixa', 1, 3);"
        "INSERT INTO morvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES "
        "(801, 80, 1), (802, 80, 2), (803, 80, 3);"
        "INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, "
        "tamanho, conteudo) VALUES (8011, 801, 1, 'F', NULL, 3, '^XA'), (8021, 802, 1, 'V', NULL, 40, "
        "'CODIGO_BARRA'), (8031, 803, 1, 'F', NULL, 3, '^XZ');"
        "INSERT INTO morvo_mat.material (codigo_material, descricao, id_layout_exp) VALUES (80, 'Material', 80);"
        "UPDATE morvo_ven.produto SET codigo_material = 80");
  }
  void TearDown() override {
    core::App().OnException = nullptr;
    std::filesystem::current_path(antes_);
    std::error_code e;
    std::filesystem::remove_all(pasta_, e);
    PlantaExpedicao::TearDown();
  }

  // The station shown in scale mode on order 7001, item `item`, product
  // `produto`, lot 55, one piece, today's production date, the product's
  // own tare, automatic label printing to the default queue, and a stable
  // gross of `bruto` kg offered (lamp lit, button enabled).
  TF_ExpedicaoNovoDetalhe* Estacao(double bruto = 13.345, double item = 70011, int produto = 101) {
    TF_ExpedicaoNovoDetalhe* f = PlantaExpedicao::Estacao();
    f->Show();
    f->rbEmbarqueBalanca->Checked = true;
    f->AbreParametros();
    EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
    EXPECT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item)));
    f->operador.mostra = [this](const std::string& t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
    };
    f->NumEdit3->SetValue(produto);
    f->NumEdit3Exit(f->NumEdit3);
    f->NumEdit1->SetValue(55);
    f->NumEdit4->SetValue(1);
    f->nedtFatorPesagem->SetValue(1);
    f->NumEdit2->SetValue(f->CalculaTaraProduto(std::to_string(produto), 1));
    f->CalculaValorTara();
    f->AdrockDateTimeEdit1->SetDate(rtl::DateOf(DataHoraServidor()));
    f->cbImprimeEtqAut->Checked = true;
    F_ExpedicaoNovo->porta_impressora = "TSPRN";
    Oferece(f, bruto);
    return f;
  }
  void Fecha() {
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
  void Oferece(TF_ExpedicaoNovoDetalhe* f, double bruto) {
    f->peso_bruto_estabilizado = bruto;
    f->peso_liquido_estabilizado = bruto - f->valorTara;
    f->LedConfirma->Lit = true;
    f->B_Confirma->Enabled = true;
  }
  // F5, as the operator presses it.
  void F5(TF_ExpedicaoNovoDetalhe* f) {
    ui::Operator op = driver->Operate(*f);
    op.Press(ui::VK_F5);
  }
  // The weighing's own boxes: lots drawn after the plant's.
  std::string Lotes(const std::string& onde = "TRUE") {
    return Scalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE id_lote_entrada > 100000 AND " + onde);
  }
  std::string Reservas(const std::string& onde = "TRUE") {
    return Scalar(
        "SELECT count(*) FROM morvo_ven.item_pedido_lote l JOIN morvo_pcp.lote_entrada e ON e.numero_caixa = "
        "l.numero_caixa WHERE e.id_lote_entrada > 100000 AND " +
        onde);
  }
  std::string Quarteios() { return Scalar("SELECT count(*) FROM morvo_pcp.quarteio"); }
  // The next `n` showings of the station's message window, recorded as
  // messages and closed with Enter.
  void Janelas(int n) {
    for (int i = 0; i < n; ++i)
      driver->OnForm(shipping::testing::kMensagem, [this](ui::Operator& op) {
        auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
        mensagens.push_back("janela: " + (m.Label14->Visible ? m.Label14->Caption.Get() : m.PanelMsg->Caption.Get()));
        op.Press(ui::VK_RETURN);
      });
  }
  static bool EmTransacao(TF_ExpedicaoNovoDetalhe* f) { return f->Q_Itens.GetDatabase()->InTransaction(); }
  std::string Hoje() { return rtl::FormatDateTime("yymmdd", DataHoraServidor()); }

  io::testing::PtyPair pty;
  io::testing::CupsScheduler cups;
  std::string settings_;
  std::filesystem::path antes_;
  std::string pasta_;
  std::vector<std::string> mensagens;
};

// ---- The plain route ----------------------------------------------------------

TEST_F(Confirma, AStableReadingLightsTheLampAndF5RecordsOnePrintedBookedCommittedBox) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // The TOLEDO rule: three equal stable readings after an empty platform.
  shipping::testing::RegraBalancaSerial(f, "TOLEDO", "F");
  ASSERT_TRUE(f->ComPortBalanca->Connected());
  auto envia = [&](const std::string& quadro) {
    pty.Write(quadro);
    core::App().RunFor(100);
  };
  envia("\0020E 000000\r");
  for (int i = 0; i < 3; ++i) envia("\0020E 013345\r");
  ASSERT_TRUE(f->LedConfirma->Lit) << "the stable reading lights the lamp";
  EXPECT_EQ(Lotes(), "0") << "nothing recorded before F5";
  ASSERT_TRUE(f->B_Confirma->Enabled);

  F5(f);
  EXPECT_TRUE(f->gravou) << testing::PrintToString(mensagens);
  ASSERT_EQ(Lotes(), "1");
  const std::string caixa = Scalar("SELECT numero_caixa FROM morvo_pcp.lote_entrada WHERE id_lote_entrada > 100000");
  EXPECT_EQ(caixa.size(), 8u) << caixa;
  EXPECT_EQ(Lotes("peso = 12.345 AND nome_terminal = 'ESTACAO-TESTE'"), "1")
      << "the net weight, and the terminal bound on the plain route";
  EXPECT_EQ(Reservas("l.sequencial_item_pedido = 70011"), "1") << "booked, and committed: seen from outside";
  const std::string barra = caixa + "001" + "000101" + "0012345" + "3" + Hoje() + "00";
  EXPECT_EQ(cups.Printed("etiquetas"), "^XA" + barra + "^XZ\r\n") << "the queue's device file";
  EXPECT_FALSE(f->LedConfirma->Lit);
  EXPECT_FALSE(f->B_Confirma->Enabled);
  EXPECT_TRUE(f->pesagemAtiva);
  EXPECT_FALSE(EmTransacao(f));

  // F5 with the lamp off does nothing.
  F5(f);
  EXPECT_EQ(Lotes(), "1");

  // A stopped queue: its message, and the next box is booked all the same.
  cups.RejectJobs("etiquetas");
  std::vector<std::string> janela;
  driver->OnForm(shipping::testing::kMensagem, [&janela](ui::Operator& op) {
    auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
    janela.push_back(m.Label14->Visible ? m.Label14->Caption.Get() : m.PanelMsg->Caption.Get());
    op.Press(ui::VK_RETURN);
  });
  Oferece(f, 14.0);
  F5(f);
  ASSERT_EQ(janela.size(), 1u);
  EXPECT_EQ(janela[0], "Problemas ao abrir a porta TSPRN da impressora !");
  EXPECT_EQ(Lotes(), "2");
  EXPECT_EQ(Reservas(), "2");
  EXPECT_EQ(cups.Jobs("etiquetas").size(), 1u);
  driver->Finish();
}

TEST_F(Confirma, AutomaticWeighingRecordsOneBoxPerLoad) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  shipping::testing::RegraBalancaSerial(f, "QUALQUER", "G");
  f->cbPesaAutomatico->Checked = true;
  auto envia = [&](const std::string& quadro) {
    pty.Write(quadro);
    core::App().RunFor(100);
  };
  envia("\002E000000\r");
  for (int i = 0; i < 4; ++i) envia("\002E013345\r");
  EXPECT_EQ(Lotes(), "1") << testing::PrintToString(mensagens);
  EXPECT_EQ(Reservas(), "1");
  EXPECT_TRUE(f->LblPesoConfirmado->Visible) << "the recording committed";
  // The load stays on the platform: nothing more; a new load after it empties.
  for (int i = 0; i < 3; ++i) envia("\002E013345\r");
  EXPECT_EQ(Lotes(), "1");
  envia("\002E000000\r");
  for (int i = 0; i < 3; ++i) envia("\002E014000\r");
  EXPECT_EQ(Lotes(), "2");
  EXPECT_EQ(Reservas(), "2");
}

// The box number a weighing draws follows the company's numbering (mask,
// factory code when printed); the label prints that number as it stands and
// the box it books is the new lot, whatever the numbering.
TEST_F(Confirma, TheLabelOfAWeighedBoxCarriesTheLotsOwnNumberAndTheBoxIsBooked) {
  // The station reads its own bare box numbers of every width it draws, and
  // the label shows the box number on a line of its own.
  Exec(
      "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
      "VALUES (4, 6, 'Caixa de 6'), (5, 9, 'Caixa de 6 com fábrica'), (6, 11, 'Caixa de 8 com fábrica');"
      "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
      "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES "
      "(41, 4, 'NUMERO_CAIXA', 1, 6), (51, 5, 'NUMERO_CAIXA', 1, 6), (52, 5, 'CODIGO_FABRICA', 7, 3), "
      "(61, 6, 'NUMERO_CAIXA', 1, 8), (62, 6, 'CODIGO_FABRICA', 9, 3);"
      "INSERT INTO morvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES "
      "(804, 80, 4);"
      "INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, "
      "tamanho, conteudo) VALUES (8041, 804, 1, 'F', NULL, 3, 'CX:'), (8042, 804, 2, 'V', NULL, 20, 'NUMERO_CAIXA')");
  struct Caso {
    int imprime_empresa;
    const char* mascara;  // nullptr: none
    size_t digitos;       // of the lot's number
  };
  const Caso casos[] = {
      {0, "00000000", 8}, {1, "00000000", 11}, {0, "000000", 6},
      {1, "000000", 9},   {0, nullptr, 8},     {1, nullptr, 11},
  };
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.imprime_empresa) + " / " + (c.mascara ? c.mascara : "(none)"));
    Exec("UPDATE morvo_pcp.parametro_numero_etiqueta SET imprime_empresa = " + std::to_string(c.imprime_empresa) +
         ", formato_numero_caixa = " + (c.mascara ? "'" + std::string(c.mascara) + "'" : std::string("NULL")));
    mensagens.clear();
    Oferece(f, 13.345);
    F5(f);
    ++n;
    ASSERT_EQ(Lotes(), std::to_string(n)) << testing::PrintToString(mensagens);
    const std::string caixa = Scalar(
        "SELECT numero_caixa FROM morvo_pcp.lote_entrada WHERE id_lote_entrada > 100000 ORDER BY id_lote_entrada "
        "DESC LIMIT 1");
    EXPECT_EQ(caixa.size(), c.digitos) << caixa;
    if (c.imprime_empresa == 1) {
      EXPECT_EQ(caixa.substr(caixa.size() - 3), "001") << "the line's factory code";
    }
    const std::string barra = caixa.substr(0, 8) + "001" + "000101" + "0012345" + "3" + Hoje() + "00";
    const std::string impresso = cups.Printed("etiquetas");
    EXPECT_NE(impresso.find(barra), std::string::npos) << impresso;
    EXPECT_NE(impresso.find("CX:" + caixa + "\r\n"), std::string::npos) << impresso;
    EXPECT_EQ(Reservas("l.numero_caixa = '" + caixa + "' AND l.sequencial_item_pedido = 70011"), "1")
        << testing::PrintToString(mensagens);
    EXPECT_TRUE(f->gravou);
    EXPECT_FALSE(EmTransacao(f));
  }
  EXPECT_EQ(Reservas(), std::to_string(n)) << "each weighing booked its own box only";
}

// ---- Refusals -----------------------------------------------------------------

TEST_F(Confirma, EveryRefusalShowsItsMessageWritesNothingAndLeavesNoTransaction) {
  struct Caso {
    const char* nome;
    std::function<void(TF_ExpedicaoNovoDetalhe*)> prepara;
    const char* mensagem;
    int fonte;
    bool carcaca;  // the carcass field cleared
  };
  // A traceability station whose reader is the keyboard's: the carcass step applies.
  auto rastreia = [this](TF_ExpedicaoNovoDetalhe* f) {
    Exec("UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 1");
    f->AbreParametros();
    f->panel_rastreabilidade->Visible = true;
    f->CheckBoxManual->Checked = true;
    f->CheckBoxManual->Visible = false;
    // As the product field's exit leaves it for a product with labels (its
    // switch clears the carcass field when it changes).
    f->CheckBox_LerEtiqueta->Checked = true;
  };
  const Caso casos[] = {
      {"nothing read at a traceability station",
       [this, rastreia](TF_ExpedicaoNovoDetalhe* f) {
         rastreia(f);
         f->CheckBox_LerEtiqueta->Checked = true;
         f->peso_bruto_estabilizado = 0;  // refused before any weight is looked at
       },
       "Informe o Código de Barras! (28)", 28, true},
      {"version 2 without a code",
       [](TF_ExpedicaoNovoDetalhe*) { F_ExpedicaoNovo->versao_controle_estoque = 2; },
       "Informe o Código de Barras! (28)", 28, false},
      {"a code that is no box",
       [this, rastreia](TF_ExpedicaoNovoDetalhe* f) {
         rastreia(f);
         f->CodBarra = "99999999999";
       },
       "Código de Barras inválido! (28)", 28, true},
      {"no production movement",
       [this, rastreia](TF_ExpedicaoNovoDetalhe* f) {
         rastreia(f);
         Exec("UPDATE morvo_pcp.parametros SET producao = NULL");
         f->AbreParametros();
       },
       "Informe o Tipo de Movimento de Produção no Cadastro de Parâmetros de Produção!! ! (12)", 12, false},
      {"customer blocked at SEFAZ",
       [this, rastreia](TF_ExpedicaoNovoDetalhe* f) {
         rastreia(f);
         Exec("UPDATE morvo_ven.pedido SET situacao_sefaz_expedicao = 'B' WHERE sequencial_pedido = 7001");
         f->AbrePedidos();
         f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001));
       },
       "Cliente com Restrição na Sefaz! Não é possível expedir este pedido! (14)", 14, true},
      {"remittance customer blocked",
       [this](TF_ExpedicaoNovoDetalhe* f) {
         Exec("UPDATE morvo_ven.pedido SET situacao_sefaz_remessa = 'B' WHERE sequencial_pedido = 7001");
         f->AbrePedidos();
         f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001));
       },
       "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este pedido! (12)", 12, false},
      {"order not closed",
       [this](TF_ExpedicaoNovoDetalhe* f) {
         Exec("UPDATE morvo_ven.pedido SET fechado = 0 WHERE sequencial_pedido = 7001");
         f->AbrePedidos();
         f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001));
       },
       "Atenção o pedido não esta fechado, varifique o Cadastro do Pedido! (14)", 14, false},
      {"no production date",
       [](TF_ExpedicaoNovoDetalhe* f) { f->AdrockDateTimeEdit1->Text = ""; },
       "Informe a Data de Produção ! (28)", 28, false},
      {"tare 0, even for a product without packing",
       [this, rastreia](TF_ExpedicaoNovoDetalhe* f) {
         rastreia(f);
         f->NumEdit2->SetValue(0);
       },
       "Informe a Tara ! (28)", 28, true},
      {"negative product tare",
       [](TF_ExpedicaoNovoDetalhe* f) { f->tara_produto = -0.1; },
       "Valor da tara do produto não pode ser menor que zero! Verifique no cadastro do produto as embalagens "
       "cadastradas, embalagem individual e coletiva. (28)",
       28, false},
      {"no lot", [](TF_ExpedicaoNovoDetalhe* f) { f->NumEdit1->SetValue(0); }, "Informe o Lote ! (28)",
       28, false},
      {"no product", [](TF_ExpedicaoNovoDetalhe* f) { f->NumEdit3->SetValue(0); },
       "Informe o produto ! (28)", 28, false},
      {"no quantity", [](TF_ExpedicaoNovoDetalhe* f) { f->NumEdit4->SetValue(0); },
       "Informe a quantidade ! (28)", 28, false},
      {"no weight", [](TF_ExpedicaoNovoDetalhe* f) { f->peso_bruto_estabilizado = 0; },
       "Informe o Peso da Balança ! (26)", 26, false},
      {"factor above 1 on the traceability route",
       [this, rastreia](TF_ExpedicaoNovoDetalhe* f) {
         rastreia(f);
         f->nedtFatorPesagem->SetValue(2);
       },
       "Não é permitido gerar \r\"Etiqueta Rastreabilidade\"\rcom fatores maiores do que 1 ! (25)", 25, true},
      {"version 2, a blank code, a product with labels",
       [](TF_ExpedicaoNovoDetalhe* f) {
         F_ExpedicaoNovo->versao_controle_estoque = 2;
         f->v_confirma_peso_expedicao = 1;
         f->CodBarra = " ";
       },
       "É Necessário Informar o Código de Barras! (21)", 21, false},
      {"line without a store address",
       [this](TF_ExpedicaoNovoDetalhe* f) {
         Exec("UPDATE morvo_pcp.linha_producao SET id_endereco_almoxarifado = NULL");
         f->AbreLinhasProducao();
       },
       "É necessário informar o Endereço do Almoxarifado na Linha de Produção!! (12)", 12, false},
      {"an address of no active store",
       [this](TF_ExpedicaoNovoDetalhe* f) {
         Exec(
             "UPDATE morvo_pcp.linha_producao SET id_endereco_almoxarifado = 2;"
             "UPDATE morvo_mat.almoxarifado SET ativo = 0 WHERE codigo_almoxarifado = 11");
         f->AbreLinhasProducao();
       },
       "Endereço do Almoxarifado Inválido!! (20)", 20, false},
      {"no reversal movement",
       [this](TF_ExpedicaoNovoDetalhe* f) {
         Exec("UPDATE morvo_pcp.parametros SET estorno_entrada = NULL");
         f->AbreParametros();
       },
       "Informe o Tipo de Movimento de Estorno de Entrada no Cadastro de Parâmetros de Produção!! (12)", 12, false},
      {"inactive quartering layout",
       [this](TF_ExpedicaoNovoDetalhe* f) {
         Exec(
             "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo) VALUES (81, 'Quarteio', 0) "
             "ON CONFLICT DO NOTHING;"
             "UPDATE morvo_pcp.parametros SET layout_quarteio = 81");
         f->AbreParametros();
       },
       "Layout (81) parametrizado nos Parâmetros de Produção, encontrasse \"Inativo\", alterar o Layout no cadastro "
       "de Parâmetros de Produção! (10)",
       10, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    mensagens.clear();
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    c.prepara(f);
    // Locating the order again switches the button off in scale mode.
    f->LedConfirma->Lit = true;
    f->B_Confirma->Enabled = true;
    // The operator is on the items grid, not in the carcass field (whose exit
    // the confirmation would run first).
    f->DBGrid1->SetFocus();
    f->EditCodBarra->Text = "";
    // The carcass field holds a code the confirmation never reaches, except
    // where nothing read is the refusal.
    const bool vazio = c.mensagem == std::string("Informe o Código de Barras! (28)") && c.carcaca;
    f->Edit_Carcaca->Text = vazio ? "" : "R0000012345678A1";
    F5(f);
    ASSERT_FALSE(mensagens.empty());
    EXPECT_EQ(mensagens.front(), c.mensagem);
    if (!vazio) {
      EXPECT_EQ(f->Edit_Carcaca->Text.Get().empty(), c.carcaca);
    }
    EXPECT_EQ(Lotes(), "0");
    EXPECT_EQ(Reservas(), "0");
    EXPECT_FALSE(EmTransacao(f));
    EXPECT_FALSE(f->gravou);
    EXPECT_FALSE(f->B_Confirma->Enabled);
    EXPECT_FALSE(f->LedConfirma->Lit);
    EXPECT_TRUE(f->pesagemAtiva);
    EXPECT_EQ(f->CodBarra, "");
    F_ExpedicaoNovo->versao_controle_estoque = 1;
    Fecha();
    // A fresh plant row set for the next case.
    Exec(
        "UPDATE morvo_ven.pedido SET fechado = 1, situacao_sefaz_remessa = NULL, situacao_sefaz_expedicao = 'H' "
        "WHERE sequencial_pedido = 7001;"
        "UPDATE morvo_pcp.parametros SET producao = 1, estorno_entrada = 2, layout_quarteio = 80;"
        "UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 0;"
        "UPDATE morvo_pcp.linha_producao SET id_endereco_almoxarifado = 1;"
        "UPDATE morvo_mat.almoxarifado SET ativo = 1");
  }
}

// ---- The traceability boxes ---------------------------------------------------

TEST_F(Confirma, ACapoteWeighingMakesOneBoxPerLineTruncatedToGrams) {
  Exec(
      "UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 1;"
      "UPDATE morvo_pcp.parametros SET utiliza_quebra_frio_expedicao = 1;"
      "UPDATE morvo_ven.composicao SET percentual_peso = 60 WHERE id_composicao = 4;"
      "UPDATE morvo_ven.composicao SET percentual_peso = 40 WHERE id_composicao = 5;"
      "UPDATE morvo_ven.produto SET codigo_barra = '000121' WHERE sequencial_produto = 121;"
      "UPDATE morvo_ven.produto SET codigo_barra = '000122' WHERE sequencial_produto = 122;"
      "UPDATE morvo_ven.produto SET embalagem_coletiva = 0.5 WHERE sequencial_produto = 120");
  TF_ExpedicaoNovoDetalhe* f = Estacao(0, 70014, 120);
  f->panel_rastreabilidade->Visible = true;
  f->CheckBox_LerEtiqueta->Checked = false;
  f->utiliza_quebra_frio = 1;
  ASSERT_TRUE(f->vComposicaoCapote) << "the item is a capote composition";
  Oferece(f, 10.5005);
  F5(f);
  EXPECT_EQ(Lotes(), "2") << testing::PrintToString(mensagens);
  // 6.0005 and 4.000 as split (the pure split's table shows the ten-thousandth); the lot's
  // weight column keeps grams.
  EXPECT_EQ(Lotes("sequencial_produto = 121 AND peso = 6.001"), "1")
      << Scalar("SELECT string_agg(sequencial_produto || ':' || peso, ' ') FROM morvo_pcp.lote_entrada WHERE "
                "id_lote_entrada > 100000");
  EXPECT_EQ(Lotes("sequencial_produto = 122 AND peso = 4.000"), "1");
  EXPECT_EQ(Scalar("SELECT count(DISTINCT numero_caixa) FROM morvo_pcp.lote_entrada WHERE id_lote_entrada > 100000"),
            "2");
  EXPECT_EQ(Reservas(), "2");
  EXPECT_EQ(Quarteios(), "0") << "a capote line writes no quartering row";
  EXPECT_TRUE(f->ListaEtiquetaRastreabilidade->empty());
  EXPECT_FALSE(EmTransacao(f));
}

// A traceability station that skips the carcass check: chilling-loss
// control on and no carcass code.
void SemCarcaca(TF_ExpedicaoNovoDetalhe* f) {
  f->panel_rastreabilidade->Visible = true;
  f->CheckBox_LerEtiqueta->Checked = false;
  f->utiliza_quebra_frio = 1;
}

// A tare of 1 kg typed: the special reads check none.
void TaraDeUmQuilo(TF_ExpedicaoNovoDetalhe* f) {
  f->NumEdit2->SetValue(1);
  f->CalculaValorTara();
}

TEST_F(Confirma, ALabelLessProductGetsItsLotAndItsLimitsNotALabel) {
  Exec(
      "UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 1;"
      "UPDATE morvo_ven.produto SET movimentacao_producao = 'A', forma_movimentacao = 'S' "
      "WHERE sequencial_produto = 101");
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  SemCarcaca(f);
  const std::string porta = "impressora.out";
  F_ExpedicaoNovo->porta_impressora = porta;
  Oferece(f, 13.345);
  F5(f);
  EXPECT_EQ(Lotes("peso = 12.345 AND sequencial_produto = 101"), "1") << testing::PrintToString(mensagens);
  EXPECT_EQ(Reservas("l.sequencial_item_pedido = 70011 AND l.peso = 12.345"), "1");
  EXPECT_FALSE(std::filesystem::exists(porta)) << "no box label for a product without labels";
  EXPECT_FALSE(EmTransacao(f));
  EXPECT_FALSE(f->B_Confirma->Enabled);
}

TEST_F(Confirma, SpecialReadsGetTheNetWeightAndAHookRackBoxIsRefused) {
  Exec(
      "UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 1;"
      "UPDATE morvo_ven.item_pedido SET quantidade = 1000, quantidade_original = 1000;"
      "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto = 103;"
      // Boxes numbered by their id alone.
      "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
      "VALUES (60, 11, 'Número da caixa');"
      "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
      "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (61, 60, 'NUMERO_CAIXA', 1, 11);"
      "INSERT INTO morvo_pcp.gancheira (id_gancheira) VALUES (8), (9);"
      "INSERT INTO morvo_pcp.pallet (id_pallet, codigo_empresa, numero_pallet, peso, expedido) VALUES "
      "(7, 1, 'P7', 0, 0)");
  auto caixa = [this](int id, int produto) {
    shipping::testing::NovaCaixa c;
    c.id = id;
    c.produto = produto;
    Insere(c);
    return std::string(9, '0') + std::to_string(id);
  };
  // A box of a hook rack, read for the weighing: refused before anything.
  const std::string da_gancheira = caixa(75, 103);
  Exec("UPDATE morvo_pcp.lote_entrada SET id_gancheira = 9 WHERE id_lote_entrada = 75");
  TF_ExpedicaoNovoDetalhe* f = Estacao(0, 70015, 103);
  SemCarcaca(f);
  f->CodBarra = da_gancheira;
  Oferece(f, 42);
  F5(f);
  ASSERT_FALSE(mensagens.empty());
  EXPECT_EQ(mensagens.front(),
            "Atenção! Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta da gancheira! "
            "(10)");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote"), "0");
  EXPECT_FALSE(EmTransacao(f));
  Fecha();

  // The hook rack itself: its boxes share the net weight.
  mensagens.clear();
  const std::string uma = caixa(76, 101), outra = caixa(77, 101);
  Exec("UPDATE morvo_pcp.lote_entrada SET id_gancheira = 8 WHERE id_lote_entrada IN (76, 77)");
  f = Estacao();
  SemCarcaca(f);
  TaraDeUmQuilo(f);
  f->CodBarra = "G8";
  Oferece(f, 13);
  F5(f);
  EXPECT_EQ(Scalar("SELECT string_agg(numero_caixa || ':' || peso, ' ' ORDER BY numero_caixa) FROM "
                   "morvo_ven.item_pedido_lote"),
            uma + ":6.000 " + outra + ":6.000")
      << testing::PrintToString(mensagens);
  EXPECT_EQ(Lotes(), "0") << "a special read writes no new box";
  Fecha();
  Exec("DELETE FROM morvo_ven.item_pedido_lote; UPDATE morvo_pcp.lote_entrada SET expedido = 0");

  // A hanging pallet: its boxes share the net weight by their stock weights.
  mensagens.clear();
  for (int id : {101, 102, 103}) caixa(id, 103);
  Exec(
      "UPDATE morvo_pcp.lote_entrada SET id_pallet = 7, peso = CASE id_lote_entrada WHEN 103 THEN 20 ELSE 10 END "
      "WHERE id_lote_entrada IN (101, 102, 103)");
  f = Estacao(0, 70015, 103);
  SemCarcaca(f);
  TaraDeUmQuilo(f);
  f->v_confirma_peso_expedicao = 1;
  f->CodBarra = "P7";
  ASSERT_TRUE(f->CarregaPalletTendal());
  f->vLendoPalletTendal = true;
  Oferece(f, 42);
  F5(f);
  EXPECT_EQ(Scalar("SELECT string_agg(peso::text, ' ' ORDER BY numero_caixa) FROM morvo_ven.item_pedido_lote"),
            "10.250 10.250 20.500")
      << testing::PrintToString(mensagens);
  EXPECT_FALSE(f->vLendoPalletTendal);
  Fecha();
  Exec("DELETE FROM morvo_ven.item_pedido_lote; UPDATE morvo_pcp.lote_entrada SET expedido = 0");

  // Several labels of one weighing: every piece gets the same share of the net weight.
  mensagens.clear();
  f = Estacao();
  SemCarcaca(f);
  TaraDeUmQuilo(f);
  data::DataSet& etq = F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq;
  for (int n = 1; n <= 3; ++n) {
    etq.Append();
    etq.FieldByName("ID_ETIQUETA").SetAsInteger(n);
    etq.FieldByName("CODBAR_ETIQUETA").SetAsString(std::string(10, '0') + std::to_string(n));
    etq.Post();
  }
  f->multiplas_etiquetas = true;
  f->CodBarra.clear();
  Oferece(f, 31);
  F5(f);
  EXPECT_EQ(Scalar("SELECT string_agg(peso::text, ' ' ORDER BY numero_caixa) FROM morvo_ven.item_pedido_lote"),
            "10.000 10.000 10.000")
      << testing::PrintToString(mensagens);
  EXPECT_FALSE(EmTransacao(f));
}

TEST_F(Confirma, ASessionKilledWhileRecordingLeavesNothingAndTheNextWeighingIsRecorded) {
  Exec(
      "CREATE FUNCTION morvo_pcp.corta_sessao() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$;"
      "CREATE TRIGGER corta_sessao AFTER INSERT ON morvo_pcp.lote_entrada FOR EACH ROW "
      "WHEN (NEW.id_lote_entrada > 100000) EXECUTE FUNCTION morvo_pcp.corta_sessao()");
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  f->AdicionaEtiquetaRastreabilidade("101", "00000009", 101, 100, 0);
  EXPECT_ANY_THROW(f->B_ConfirmaClick(f->B_Confirma));
  EXPECT_EQ(Lotes(), "0");
  EXPECT_EQ(Reservas(), "0");
  // The clean-up ran all the same.
  EXPECT_FALSE(f->B_Confirma->Enabled);
  EXPECT_FALSE(f->LedConfirma->Lit);
  EXPECT_TRUE(f->pesagemAtiva);
  EXPECT_EQ(f->CodBarra, "");
  EXPECT_EQ(f->numero_caixa_rastreabilidade, "");
  EXPECT_TRUE(f->ListaEtiquetaRastreabilidade->empty());
  EXPECT_FALSE(f->gerou_quarteio);
  Exec("DROP TRIGGER corta_sessao ON morvo_pcp.lote_entrada");
  Oferece(f, 13.345);
  F5(f);
  EXPECT_EQ(Lotes(), "1") << testing::PrintToString(mensagens);
  EXPECT_EQ(Reservas(), "1");
  EXPECT_FALSE(EmTransacao(f));
}

// ---- Carcass codes and the animal's six labels ---------------------------------

class ConfirmaCarcaca : public Confirma {
 protected:
  void SetUp() override {
    Confirma::SetUp();
    Exec("DELETE FROM morvo_mat.endereco_almoxarifado WHERE id_endereco_almoxarifado = 1");
    Exec(shipping::testing::kAnimalNaPlanta);
    Exec(
        "UPDATE morvo_ven.item_pedido SET quantidade = 1000, quantidade_original = 1000 "
        "WHERE sequencial_item_pedido = 70015;"
        "UPDATE morvo_ven.produto SET peso_bruto = 100, codigo_barra = '000103' WHERE sequencial_produto = 103;"
        "UPDATE morvo_mat.material SET id_layout_exp = 80 WHERE codigo_material = 900;"
        // The station's own 16-character traceability box numbers.
        "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
        "VALUES (4, 16, 'Código de rastreabilidade');"
        "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
        "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (41, 4, 'NUMERO_CAIXA', 1, 16)");
  }
  // The station on the tendal item 70015 (product 103), a traceability
  // station with the read-label switch on.
  TF_ExpedicaoNovoDetalhe* Tendal(double bruto) {
    TF_ExpedicaoNovoDetalhe* f = Estacao(0, 70015, 103);
    f->AbreLinhasProducao();
    f->DBLookupLinhaProducao->SetKeyValue(rtl::Variant(1));
    f->nomeTerminal = "ESTACAO-TESTE";
    Oferece(f, bruto);
    return f;
  }
  std::string Tmp() { return HostScalar("SELECT count(*) FROM morvo_ven.item_pedido_lote_quarteio_tmp"); }
};

TEST_F(ConfirmaCarcaca, ACarcassCodeQuarteredAtShippingCommitsItsQuarteringLotAndBookingTogether) {
  // A station without traceability labels: the code read in the barcode field
  // is quartered at shipping and the weighing makes the box of the plain route.
  Exec("UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 0");
  const char* codigo = "R0000012345678A1";
  Janelas(3);
  TF_ExpedicaoNovoDetalhe* f = Tendal(96.7);
  f->AbreParametros();
  f->CodBarra = codigo;  // as the barcode field's quartering read leaves it
  Oferece(f, 96.7);
  F5(f);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.quarteio q JOIN morvo_pcp.lote_entrada e ON e.id_lote_entrada = "
                   "q.id_lote_entrada WHERE q.id_registro_abate = 12345678 AND q.tipo_peca = 1 AND q.banda = 1 AND "
                   "q.origem = 'E' AND e.numero_caixa = '" +
                   std::string(codigo) + "'"),
            "1")
      << testing::PrintToString(mensagens);
  EXPECT_EQ(Reservas("l.sequencial_item_pedido = 70015"), "1") << "the weighing's box, booked";
  EXPECT_FALSE(EmTransacao(f)) << "all of it committed together";
  EXPECT_FALSE(f->B_Confirma->Enabled);
  Fecha();

  // The other side, refused by the validation (the item cannot take the box):
  // what its opening commit kept stays, unbooked.
  Exec("UPDATE morvo_ven.item_pedido SET quantidade = 10, quantidade_original = 10 WHERE sequencial_item_pedido = 70015");
  mensagens.clear();
  f = Tendal(96.7);
  f->AbreParametros();
  f->CodBarra = "R0000012345678B1";
  Oferece(f, 96.7);
  F5(f);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.quarteio WHERE id_registro_abate = 12345678 AND banda = 2"), "1")
      << testing::PrintToString(mensagens);
  EXPECT_EQ(Lotes("numero_caixa NOT LIKE 'R%'"), "2") << "the new box's lot stays too";
  EXPECT_EQ(Reservas("l.sequencial_item_pedido = 70015"), "1") << "nothing more booked";
  EXPECT_FALSE(EmTransacao(f));
}

TEST_F(ConfirmaCarcaca, ACarcassCodeWeighedWithTheReadLabelSwitchOffRecordsItsBoxWithoutAnAnimal) {
  // A traceability station, a product allowed on hanging lines (the
  // read-label switch may be off) and the switch off: the code in the
  // carcass field names no animal, yet the weighing is a box of its own.
  Exec("UPDATE morvo_ven.produto SET permite_tendal = 1 WHERE sequencial_produto = 103");
  Janelas(3);
  TF_ExpedicaoNovoDetalhe* f = Tendal(96.7);
  shipping::testing::BalancaComRastreio(*f);
  f->CheckBox_LerEtiqueta->Checked = false;
  f->AbreParametros();
  // The operator presses F5 from the items grid: the code stands in the field
  // as it was read, and the field's exit (a read of its own) stays out.
  f->DBGrid1->SetFocus();
  f->Edit_Carcaca->Text = "R0000012345678A1";
  Oferece(f, 96.7);
  F5(f);
  for (const std::string& m : mensagens) EXPECT_EQ(m.find("Erro"), std::string::npos) << m;
  EXPECT_EQ(Lotes("sequencial_produto = 103 AND numero_caixa NOT LIKE 'R%'"), "1") << testing::PrintToString(mensagens);
  EXPECT_EQ(Reservas("l.sequencial_item_pedido = 70015"), "1") << "the weighing's box, booked";
  // Its quartering row, linked to the lot, carries no animal; the weighing
  // quarters no side automatically.
  EXPECT_EQ(Scalar("SELECT string_agg(concat_ws(':', q.origem, coalesce(q.id_registro_abate::text, '-'), "
                   "coalesce(q.banda::text, '-')), ' ') FROM morvo_pcp.quarteio q JOIN morvo_pcp.lote_entrada e ON "
                   "e.id_lote_entrada = q.id_lote_entrada WHERE e.id_lote_entrada > 100000"),
            "E:-:-");
  EXPECT_EQ(Quarteios(), "1") << "no pieces made for a side nobody read";
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.quarteio WHERE id_registro_abate = 12345678"), "0");
  EXPECT_FALSE(EmTransacao(f)) << "committed";
  EXPECT_FALSE(f->B_Confirma->Enabled);
}

// A traceability station that quarters at shipping, with the read-label
// switch on: the weighing's own quartering of the side is not an earlier
// shipping of it. The side is quartered, weighed and booked; read again, it
// is refused as shipped.
TEST_F(ConfirmaCarcaca, ACarcassReadAtAQuarteringStationIsQuarteredWeighedAndBookedOnce) {
  const std::string codigo = "R0000012345678A1";
  Janelas(3);
  auto pesa = [&] {
    TF_ExpedicaoNovoDetalhe* f = Tendal(96.7);
    shipping::testing::BalancaComRastreio(*f);
    f->AbreParametros();
    f->DBGrid1->SetFocus();
    // As the carcass field's exit leaves a code read.
    f->Edit_Carcaca->Text = codigo;
    f->CodBarra = codigo;
    Oferece(f, 96.7);
    F5(f);
    EXPECT_FALSE(EmTransacao(f));
    return f;
  };
  pesa();
  for (const std::string& m : mensagens) EXPECT_EQ(m.find("expedida"), std::string::npos) << m;
  // The side's quartering row, of the animal, with its lot under the code.
  EXPECT_EQ(Scalar("SELECT string_agg(concat_ws(':', q.origem, q.tipo_peca, q.banda, e.numero_caixa, e.expedido), ' ') "
                   "FROM morvo_pcp.quarteio q JOIN morvo_pcp.lote_entrada e ON e.id_lote_entrada = q.id_lote_entrada "
                   "WHERE q.id_registro_abate = 12345678 AND e.numero_caixa LIKE 'R%'"),
            "E:1:1:" + codigo + ":0")
      << testing::PrintToString(mensagens);
  EXPECT_EQ(Reservas("l.sequencial_item_pedido = 70015"), "1") << testing::PrintToString(mensagens);
  Fecha();

  mensagens.clear();
  pesa();
  EXPECT_EQ(mensagens, std::vector<std::string>{"Esta Carcaça já foi expedida!! (28)"});
  EXPECT_EQ(Reservas("l.sequencial_item_pedido = 70015"), "1") << "nothing more booked";
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.quarteio q JOIN morvo_pcp.lote_entrada e ON e.id_lote_entrada = "
                   "q.id_lote_entrada WHERE q.id_registro_abate = 12345678 AND e.numero_caixa LIKE 'R%'"),
            "1")
      << "the side is quartered once";
}

TEST_F(ConfirmaCarcaca, AProductDemandingAllLabelsRecordsOneBoxForTheAnimalsSixLabels) {
  io::testing::PtyPair leitor;
  leitor.MapAs("COM8");
  Exec(
      "UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM8';"
      "UPDATE morvo_ven.produto SET exige_expedir_todas_etiquetas = 1 WHERE sequencial_produto = 103;"
      "INSERT INTO morvo_pec.registro_abate (id_registro_abate, id_lote_abate, codigo_empresa, data_abate, sexo, "
      " id_especie) VALUES (87654321, 1, 1, current_date - 2, 'M', 1);"
      "INSERT INTO morvo_pec.carcaca_pesagem (id_carcaca_pesagem, id_registro_abate, peso, codigo_almoxarifado, "
      " id_linha_abate_a) VALUES (5002, 87654321, 240, 10, 1)");
  auto animal = [](const std::string& registro) {
    std::vector<std::string> v;
    for (const char* peca : {"A1", "A2", "A3", "B1", "B2", "B3"}) v.push_back("R00000" + registro + peca);
    return v;
  };
  TF_ExpedicaoNovoDetalhe* f = Tendal(96.7);
  F_ExpedicaoNovo->Q_ParametroBalanca.Close();
  F_ExpedicaoNovo->Q_ParametroBalanca.Open();
  f->abrirConexaoLeitor(*f->ComPortLeitor, *f->ComDataPacket1);
  ASSERT_TRUE(f->ComPortLeitor->Connected());
  // The window reads `n` labels of an animal from its own reader, then the
  // operator closes it when it is still open.
  auto le = [&](const std::vector<std::string>& etiquetas, size_t n) {
    driver->OnForm("F_ExpedicaoNovoDetalheEtiquetaRastreabilidade", [&, etiquetas, n](ui::Operator& op) {
      EXPECT_FALSE(f->ComPortLeitor->Connected()) << "the station's reader is closed while the window reads";
      EXPECT_EQ(Tmp(), "0") << "no label of an earlier animal is left";
      for (size_t i = 0; i < n; ++i) {
        leitor.Write(etiquetas[i] + "\r\n");
        core::App().RunFor(100);
      }
      if (op.Window().ModalRunning()) op.CloseWindow();
    });
  };

  // Fewer than six: the size-15 message, nothing kept.
  le(animal("12345678"), 5);
  Oferece(f, 96.7);
  F5(f);
  ASSERT_FALSE(mensagens.empty());
  EXPECT_EQ(mensagens.back(), "Atenção! É necessário ler todas as etiquetas da rastreabilidade deste animal! (15)");
  EXPECT_EQ(Lotes(), "0");
  EXPECT_EQ(Quarteios(), "0");
  EXPECT_EQ(Tmp(), "0");
  EXPECT_FALSE(EmTransacao(f));
  EXPECT_TRUE(f->ComPortLeitor->Connected()) << "the station's reader is open again";

  // Six: one box, its lot and two quartering rows (one per side), booked.
  mensagens.clear();
  le(animal("12345678"), 6);
  Oferece(f, 96.7);
  F5(f);
  EXPECT_EQ(Lotes("sequencial_produto = 103"), "1") << testing::PrintToString(mensagens);
  EXPECT_EQ(Scalar("SELECT string_agg(concat_ws(':', banda, tipo_peca, origem, peso), ' ' ORDER BY banda) FROM "
                   "morvo_pcp.quarteio WHERE id_registro_abate = 12345678"),
            "1:4:Q:47.750 2:4:Q:47.750")
      << "half the weight each";
  EXPECT_EQ(Reservas("l.sequencial_item_pedido = 70015"), "1");
  EXPECT_EQ(Tmp(), "0") << "emptied once the recording ended";
  EXPECT_TRUE(f->ComPortLeitor->Connected());

  // A second animal in the same session is accepted.
  mensagens.clear();
  le(animal("87654321"), 6);
  Oferece(f, 96.7);
  F5(f);
  EXPECT_EQ(Lotes("sequencial_produto = 103"), "2") << testing::PrintToString(mensagens);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.quarteio WHERE id_registro_abate = 87654321"), "2");
  EXPECT_EQ(Reservas("l.sequencial_item_pedido = 70015"), "2");
  driver->Finish();
}

// ---- The list of a traceability weighing and the slaughter date ----------------

TEST_F(Confirma, TheListOwnsItsEntriesAndTheSlaughterDateIsReadFromTheCode) {
  TF_ExpedicaoNovoDetalhe* f = PlantaExpedicao::Estacao();
  f->AdicionaEtiquetaRastreabilidade("121", "00000007", 121, 60, 0);
  f->AdicionaEtiquetaRastreabilidade("122", "00000008", 122, 40, 1.5);
  ASSERT_EQ(f->ListaEtiquetaRastreabilidade->size(), 2u);
  const TProdutoGancheira& e = *f->ListaEtiquetaRastreabilidade->back();
  EXPECT_EQ(e.codigoProduto, "122");
  EXPECT_EQ(e.numeroEtiqueta, "00000008");
  EXPECT_DOUBLE_EQ(e.sequencialProduto, 122);
  EXPECT_DOUBLE_EQ(e.percentualComposicao, 40);
  EXPECT_DOUBLE_EQ(e.pesoLiquido, 1.5);
  f->vPProdutoGancheira = f->ListaEtiquetaRastreabilidade->back().get();
  f->LimparListaEtiquetaRastreabilidade(*f->ListaEtiquetaRastreabilidade);
  EXPECT_TRUE(f->ListaEtiquetaRastreabilidade->empty());
  EXPECT_EQ(f->vPProdutoGancheira, nullptr);

  // A record beyond 32 bits.
  Exec(
      "INSERT INTO morvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate) VALUES "
      "(999999999999, 1, DATE '2026-12-10'), (12345, 1, DATE '2026-12-11')");
  struct Caso {
    const char* codigo;
    bool grava;
    const char* data;  // the production date field after it
  };
  const Caso casos[] = {
      {"R0999999999999A1", true, "10/12/2026"},
      {" r0000000012345B3 ", true, "11/12/2026"},
      {"R0000000054321A1", true, "01/01/2026"},  // no such record: unchanged
      {"R0999999999999A1", false, "01/01/2026"},
      {"99999999999999A1", true, "01/01/2026"},
      {"", true, "01/01/2026"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    f->AdrockDateTimeEdit1->SetDate(rtl::EncodeDate(2026, 1, 1));
    f->gravarDataabateLoteEntrada = c.grava;
    f->CarregaDataAbateCarcaca(c.codigo);
    EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", f->AdrockDateTimeEdit1->Date()), c.data);
  }
}

}  // namespace
