// The shipping station's test plant: every test gets a fresh database with
// the rows of planta.sql (one company, the station "ESTACAO-TESTE" with its
// reader and scales, load list 700 with its orders, items, products,
// compositions, stock boxes and barcode layouts), the library on the host's
// session, the scripted driver, the virtual clock on the server's day and a
// temporary folder of its own. Builders add rows; Janela and Estacao make
// the load-list window (on load list 700) and the station.
#pragma once

#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace shipping::testing {

// The station's operator message window, as the scripted driver names it.
inline constexpr const char* kMensagem = "F_MensagemExpedicaoNovo";

// A value as SQL text: quoted and escaped, or NULL when empty.
std::string Texto(const std::string& valor);

// The station's serial scale set to one frame rule (model, fixed "F" or
// generic "G") on STX ... CR frames, the reading cycle emptied, the lamp off
// and automatic weighing off.
void RegraBalancaSerial(TF_ExpedicaoNovoDetalhe* f, const std::string& modelo, const std::string& tipo);

struct NovoPedido {
  int sequencial = 0;
  int romaneio = 700;
  int ordem = 1;
  std::string situacao = "A";
  int cliente = 1001;
  int categoria = 1;
  std::string sefaz_expedicao, sefaz_remessa;
  int reentrega = 0;
  std::string local_expedicao = "L";
};

struct NovoItem {
  int sequencial = 0;
  int pedido = 7001;
  int produto = 101;          // its code is the same number
  std::string unidade = "P";  // "U" by unit, else by weight
  double quantidade = 10;
  double quantidade_original = -1;  // -1: the quantity
  double expedido = 0, peso = 0;
  int item_expedido = 0;
};

struct NovoProduto {
  int sequencial = 0;  // the code is the same number
  std::string descricao = "Produto";
  int linha = 1;
  double peso_liquido = 10, peso_bruto = 1;
  int permite_peso_padrao = 0, romaneio_composicao = 0;
  int tipo_peca = 0;
};

struct NovaCaixa {
  int id = 0;
  std::string numero;  // empty: the id in 11 digits
  int produto = 101;
  double peso = 20;
  int almoxarifado = 10;
  int dias_producao = -1;  // production date, days from today
  int dias_validade = 20;  // validity date, days from today
  int expedido = 0, cancelado = 0;
  int devolucao = 0;  // 1: came from a customer's return
};

class PlantaExpedicao : public core::testing::HostSessionTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The load-list window, shown, on load list 700.
  TF_ExpedicaoNovo* Janela();
  // The station, made as the start of shipping makes it (the load-list
  // window first).
  TF_ExpedicaoNovoDetalhe* Estacao();
  // The station shown on order 7001, item `item` (each found), the
  // operator's messages recorded in `mensagens` as "text (size)" and its
  // errors as "erro: text" instead of shown.
  TF_ExpedicaoNovoDetalhe* EstacaoNoPedido(int item, std::vector<std::string>& mensagens);
  // The next message the message window itself shows: its text, after
  // `prefixo`, recorded in `mensagens`, the window closed with Enter.
  void JanelaMensagem(std::vector<std::string>& mensagens, const std::string& prefixo = "janela: ");

  void Insere(const NovoPedido& p);
  void Insere(const NovoItem& i);
  void Insere(const NovoProduto& p);
  void Insere(const NovaCaixa& c);
  void Composicao(int produto, int parte, double quantidade, int almoxarifado = 10);
  void Substituto(int produto, int substituido);
  // A block (1) or a release (0) of a box, `minutos` from now.
  void Bloqueio(int caixa, int bloqueado, int minutos);
  void Lote(int item, int caixa, int produto, double quantidade, double peso);

 private:
  std::string temp_;
  std::string old_tmpdir_;
  int proximo_ = 1;
};

}  // namespace shipping::testing
