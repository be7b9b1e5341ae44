// The warehouse-file import on the test plant: files written to a folder the
// path map knows, chosen in the scripted file dialog, checked and booked
// through the shown station.
#include <gtest/gtest.h>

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
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::NovaCaixa;
using shipping::testing::NovoItem;
using shipping::testing::PlantaExpedicao;
using ui::MsgDlgType;

constexpr const char* kMensagem = "F_MensagemExpedicaoNovo";

std::string Caixa(int id) {
  std::string n = std::to_string(id);
  return std::string(11 - n.size(), '0') + n;
}
// A 40-character barcode of the plant's layout for the box.
std::string Barras(int id) { return Caixa(id) + "001" + "000101" + "020500" + "3" + "240131" + "4567895"; }
std::string Linha(int id, const std::string& pedido) { return Barras(id) + ";" + pedido; }

class ImportaArmazem : public PlantaExpedicao {
 protected:
  void SetUp() override {
    PlantaExpedicao::SetUp();
    pasta_ = std::filesystem::temp_directory_path() / "armazem";
    std::filesystem::create_directories(pasta_);
    io::PathMap mapa;
    mapa.SetFolder("C:\\ARMAZEM", pasta_.string());
    io::SetPathMap(mapa);
    // Orders closed for shipping; boxes read by their number alone.
    Exec(
        "UPDATE morvo_ven.pedido SET fechado = 1;"
        "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto IN (101, 102, 111);"
        "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, peso_limite_expedicao = 200, "
        "peso_minimo_expedicao = 0, diretorio_arquivo_armazenagem = 'C:\\ARMAZEM';"
        "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
        "VALUES (2, 11, 'Número da caixa');"
        "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
        "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (20, 2, 'NUMERO_CAIXA', 1, 11)");
    // The storage remittance that took boxes 11 to 16 to the warehouse, on
    // a load list of its own; the boxes are back in the plant's books.
    Exec(
        "INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, local_expedicao, "
        "expedido) VALUES (690, 1, current_date::timestamp, 'XYZ9A87', 'L', 1)");
    PlantaExpedicao::Insere(shipping::testing::NovoPedido{7090, 690, 1, "A", 1002, 3});
    Insere(NovoItem{70901, 7090, 101});
    for (int id = 11; id <= 16; ++id) Armazenada(id, id == 15 ? 111 : 101);
    // Two open orders of the load list with one item each.
    PlantaExpedicao::Insere(shipping::testing::NovoPedido{7007, 700, 7});
    Insere(NovoItem{70071, 7007, 101, "P", 1000});
    PlantaExpedicao::Insere(shipping::testing::NovoPedido{7008, 700, 8});
    Insere(NovoItem{70081, 7008, 101, "P", 1000});
    Exec("UPDATE morvo_ven.pedido SET fechado = 1");
  }
  void TearDown() override {
    io::ResetPathMap();
    std::error_code e;
    std::filesystem::remove_all(pasta_, e);
    PlantaExpedicao::TearDown();
  }
  // A box that went to the warehouse on the remittance and is in stock again.
  void Armazenada(int id, int produto = 101) {
    Exec(
        "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote_entrada, "
        "numero_caixa, sequencial_produto, quantidade, peso, codigo_almoxarifado) VALUES (" +
        std::to_string(5000 + id) + ", 70901, NULL, '" + Caixa(id) + "', " + std::to_string(produto) +
        ", 1, 20.5, 10)");
    Insere(NovaCaixa{id, "", produto, 20.5});
    Exec("UPDATE morvo_pcp.lote_entrada SET item_pedido_lote_armazenagem = " + std::to_string(5000 + id) +
         " WHERE id_lote_entrada = " + std::to_string(id));
  }
  std::string Arquivo(const std::string& texto, const std::string& nome = "caixas.txt") {
    std::ofstream(pasta_ / nome, std::ios::binary) << texto;
    return "C:\\ARMAZEM\\" + nome;
  }
  // The station shown on order 7001, with the operator's messages noted.
  TF_ExpedicaoNovoDetalhe* Mostra() {
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    if (!f->Showing()) f->Show();
    f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001));
    f->operador.mostra = [this](const std::string& t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
    };
    f->operador.mostra_detalhes = f->operador.mostra;
    return f;
  }
  // The message windows of the import itself, noted; the import question
  // answered with `relatorio`.
  void Janelas(bool relatorio = false) {
    janelas_ = true;
    for (int i = 0; i < 4; ++i)
      driver->OnForm(kMensagem, [this, relatorio](ui::Operator& op) {
        auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
        if (m.pnlPanelMsgImportaArquivo->Visible) {
          mensagens.push_back("pergunta");
          op.Click(relatorio ? "btnExibirRelatorio" : "btnCancelarOperacao");
          return;
        }
        mensagens.push_back((m.Label14->Visible ? m.Label14->Caption.Get() : m.PanelMsg->Caption.Get()) + " (janela)");
        op.Press(ui::VK_RETURN);
      });
  }
  // Imports the file; `final` is the closing information box (empty: none).
  void Importa(TF_ExpedicaoNovoDetalhe* f, const std::string& arquivo, const std::string& final) {
    driver->AnswerFile(arquivo);
    if (!final.empty()) driver->ExpectMessage(MsgDlgType::Information, final);
    f->SpnArquivoArmazem->Click();
  }
  std::string Rejeitadas(TF_ExpedicaoNovoDetalhe* f) {
    std::string s;
    for (f->cdsErroCaixa.First(); !f->cdsErroCaixa.Eof(); f->cdsErroCaixa.Next())
      s += (s.empty() ? "" : " | ") + f->cdsErroCaixa.FieldByName("NUMERO_CAIXA").AsString() + ": " +
           f->cdsErroCaixa.FieldByName("MOTIVO_REJEICAO").AsString();
    return s;
  }
  std::string Reservas() {
    return Scalar(
        "SELECT coalesce(string_agg(numero_caixa || ':' || sequencial_item_pedido || ':' || importado, ' ' "
        "ORDER BY numero_caixa), '') FROM morvo_ven.item_pedido_lote WHERE sequencial_item_pedido <> 70901");
  }
  static std::string Sucesso(int n) {
    return "Arquivo importado com sucesso!\rForam importados: " + std::to_string(n) + " registros";
  }
  static std::string Parcial(int n, int m) {
    return "Arquivo importado com sucesso!\r Registros lidos " + std::to_string(n) +
           "\r Registros Importados: " + std::to_string(m);
  }

  std::vector<std::string> mensagens;
  bool janelas_ = false;

 private:
  std::filesystem::path pasta_;
};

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
  EXPECT_EQ(
      Scalar("SELECT count(*) FROM morvo_ven.item_pedido WHERE sequencial_pedido IN (7007, 7008) AND expedido = 0"),
      "0");
  EXPECT_FALSE(f->ArquivoImportacao);
  EXPECT_FALSE(f->pnlImportacao->Visible);
  EXPECT_TRUE(f->pnlContador->Visible);
  EXPECT_EQ(f->LbImportacao->Caption(), "...");
}

}  // namespace
