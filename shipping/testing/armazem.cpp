/*
 * Adds a storage remittance and two open orders to the base plant, then lets a test put boxes on
 * the remittance and write the file that names them. Box numbers take the same 11-digit form in
 * the database rows and in the file text, which is how the two match.
 */
#include "shipping/testing/armazem.h"

#include <fstream>

#include "platform/io/path_map.h"

namespace shipping::testing {

namespace {

// All arguments are integers, so only their order tells them apart: Pedido(7090, 690, 1, 3, 1002)
// is order 7090 on load list 690, place 1, category 3, customer 1002.
NovoPedido Pedido(int sequencial, int romaneio, int ordem, int categoria, int cliente) {
  NovoPedido p;
  p.sequencial = sequencial;
  p.romaneio = romaneio;
  p.ordem = ordem;
  p.categoria = categoria;
  p.cliente = cliente;
  return p;
}

NovoItem Item(int sequencial, int pedido, double quantidade) {
  NovoItem i;
  i.sequencial = sequencial;
  i.pedido = pedido;
  i.quantidade = quantidade;
  return i;
}

}  // namespace

void PlantaArmazem::SetUp() {
  PlantaExpedicao::SetUp();
  pasta_ = std::filesystem::temp_directory_path() / "armazem";
  std::filesystem::create_directories(pasta_);
  io::PathMap mapa;
  // The folder must be spelled as in diretorio_arquivo_armazenagem below and in the names Arquivo
  // returns.
  mapa.SetFolder("C:\\ARMAZEM", pasta_.string());
  io::SetPathMap(mapa);
  Exec(
      "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto IN (101, 102, 111);"
      "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, peso_limite_expedicao = 200, "
      "peso_minimo_expedicao = 0, diretorio_arquivo_armazenagem = 'C:\\ARMAZEM';"
      "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
      "VALUES (2, 11, 'Número da caixa');"
      "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
      "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (20, 2, 'NUMERO_CAIXA', 1, 11);"
      "INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, local_expedicao, "
      "expedido) VALUES (690, 1, current_date::timestamp, 'XYZ9A87', 'L', 1)");
  // Load list 690 is already in place for order 7090. The closing update has no WHERE, so it runs
  // after these inserts to reach them along with the base plant's orders.
  Insere(Pedido(7090, 690, 1, 3, 1002));
  Insere(Item(70901, 7090, 10));
  Insere(Pedido(7007, 700, 7, 1, 1001));
  Insere(Item(70071, 7007, 100000));
  Insere(Pedido(7008, 700, 8, 1, 1001));
  Insere(Item(70081, 7008, 100000));
  // Orders closed for shipping.
  Exec("UPDATE morvo_ven.pedido SET fechado = 1");
}

void PlantaArmazem::TearDown() {
  io::ResetPathMap();
  PlantaExpedicao::TearDown();
}

// Both ends are included: 1 to 3 makes three boxes. Box 5 becomes booking 900005 and stock lot 5,
// both numbered 00000000005, and the lot points back at the booking.
void PlantaArmazem::Armazenadas(int primeiro, int ultimo, int produto) {
  const std::string serie = " FROM generate_series(" + std::to_string(primeiro) + ", " + std::to_string(ultimo) + ") g";
  Exec(
      "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, "
      "sequencial_produto, quantidade, peso, codigo_almoxarifado) SELECT 900000 + g, 70901, lpad(g::text, 11, '0'), " +
      std::to_string(produto) + ", 1, 20.5, 10" + serie +
      ";"
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
      "quantidade, codigo_almoxarifado, data_producao, data_validade, expedido, cancelado, "
      "item_pedido_lote_armazenagem) SELECT g, 1, lpad(g::text, 11, '0'), " +
      std::to_string(produto) + ", 20.5, 1, 10, current_date - 1, current_date + 20, 0, 0, 900000 + g" + serie);
}

// Binary mode keeps line ends as given, and the temporary stream closes before the name is
// returned.
std::string PlantaArmazem::Arquivo(const std::string& texto, const std::string& nome) {
  std::ofstream(pasta_ / nome, std::ios::binary) << texto;
  return "C:\\ARMAZEM\\" + nome;
}

std::string PlantaArmazem::Caixa(int id) {
  std::string n = std::to_string(id);
  // Five becomes ten zeros and "5"; the min keeps the unsigned subtraction from wrapping.
  return std::string(11 - std::min<size_t>(11, n.size()), '0') + n;
}

std::string PlantaArmazem::Barras(int id) {
  // Widths 11+3+6+6+1+6+7 make the 40 characters; only the box number varies.
  return Caixa(id) + "001" + "000101" + "020500" + "3" + "240131" + "4567895";
}

// No line end is added, so a caller joining several lines supplies it.
std::string PlantaArmazem::Linha(int id, const std::string& pedido) { return Barras(id) + ";" + pedido; }

}  // namespace shipping::testing
