/*
 * Fills the test database and opens the shipping windows on it, so that a test drives the real
 * station against known rows. SetUp loads planta.sql, hands the session over and only then sets
 * the clock; the builders turn small structs into single INSERTs run by Exec, with Texto, N and
 * Dias shaping the values. Janela and Estacao make the windows on first use and keep them in
 * global pointers, which TearDown frees before the base class ends. The message helpers append to
 * the caller's vector by reference, so it must outlive the handlers that hold it.
 */
#include "shipping/testing/planta.h"

#include "shipping/U_MensagemExpedicaoNovo.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/U_Morvo.h"
#include "core/library.h"

namespace shipping::testing {

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string Arquivo(const std::string& caminho) {
  std::ifstream in(caminho);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Uses the stream's default six significant digits without trailing zeros: 10.0 becomes 10 and
// 1234.5678 becomes 1234.57.
std::string N(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Gives midnight of a day counted from the server's date: -1 gives (current_date + -1)::timestamp,
// yesterday at 00:00. The parentheses make the cast cover the whole sum.
std::string Dias(int dias) { return "(current_date + " + std::to_string(dias) + ")::timestamp"; }

}  // namespace

std::string Texto(const std::string& valor) {
  if (valor.empty()) return "NULL";
  std::string s = "'";
  // A quote inside the value is doubled, so it cannot end the literal: D'Oeste becomes 'D''Oeste'.
  for (char c : valor) s += c == '\'' ? std::string("''") : std::string(1, c);
  return s + "'";
}

void PlantaExpedicao::SetUp() {
  HostSessionTest::SetUp();
  const char* fonte = std::getenv("MORVO_SOURCE_DIR");
  // Leaves SetUp when the variable is unset, because building a string from a null pointer is
  // undefined.
  ASSERT_NE(fonte, nullptr);
  Exec(Arquivo(std::string(fonte) + "/shipping/testing/planta.sql"));
  WriteRows(ConnectionRows("1"));
  Sync();
  HostExec("COMMIT");
  // Dias and Bloqueio date their rows by the server's clock, so the virtual clock starts there
  // too; otherwise rows and windows could disagree on which day is today.
  clock.SetNow(DataHoraServidor());

  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pasta[] = "/tmp/morvo-estacao-XXXXXX";
  ASSERT_NE(mkdtemp(pasta), nullptr);
  temp_ = pasta;
  // Kept for TearDown, which treats an empty value as "was not set" and removes the variable.
  if (const char* t = std::getenv("TMPDIR")) old_tmpdir_ = t;
  setenv("TMPDIR", temp_.c_str(), 1);
  setenv("ClientName", "ESTACAO-TESTE", 1);
}

void PlantaExpedicao::TearDown() {
  // The station is freed before the load-list window, which Estacao passed as its owner. Both
  // globals are then cleared because Janela and Estacao create a window only when its pointer is
  // null; a stale one would reach the next test.
  if (F_ExpedicaoNovoDetalhe) ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
  F_ExpedicaoNovoDetalhe = nullptr;
  if (F_ExpedicaoNovo) ui::Component::Free(F_ExpedicaoNovo.get());
  F_ExpedicaoNovo = nullptr;
  unsetenv("ClientName");
  if (old_tmpdir_.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", old_tmpdir_.c_str(), 1);
  // With an error code remove_all does not throw on a file system error, so the base class's
  // TearDown still runs.
  std::error_code e;
  std::filesystem::remove_all(temp_, e);
  HostSessionTest::TearDown();
}

TF_ExpedicaoNovo* PlantaExpedicao::Janela() {
  if (!F_ExpedicaoNovo) {
    F_ExpedicaoNovo = ui::Create<TF_ExpedicaoNovo>(&core::App());
    F_ExpedicaoNovo->Show();
  }
  // Runs on each call, not just the first, so a test that moved to another load list is brought
  // back to 700. It is an EXPECT because an ASSERT cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(F_ExpedicaoNovo->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", rtl::Variant(700)));
  return F_ExpedicaoNovo.get();
}

TF_ExpedicaoNovoDetalhe* PlantaExpedicao::Estacao() {
  // Makes the owner window if needed and selects load list 700 again, even when the station
  // already exists.
  Janela();
  if (!F_ExpedicaoNovoDetalhe) F_ExpedicaoNovoDetalhe = ui::Create<TF_ExpedicaoNovoDetalhe>(F_ExpedicaoNovo.get());
  return F_ExpedicaoNovoDetalhe.get();
}

void PlantaExpedicao::JanelaMensagem(std::vector<std::string>& mensagens, const std::string& prefixo) {
  // Only registers the handler; nothing is recorded until the driver meets the window. The prefix
  // is copied, while the vector is held by reference.
  driver->OnForm(kMensagem, [&mensagens, prefixo](ui::Operator& op) {
    auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
    // The text is taken from Label14 when that is visible, otherwise from the panel's caption.
    mensagens.push_back(prefixo + (m.Label14->Visible ? m.Label14->Caption.Get() : m.PanelMsg->Caption.Get()));
    op.Press(ui::VK_RETURN);
  });
}

TF_ExpedicaoNovoDetalhe* PlantaExpedicao::EstacaoNoPedido(int item, std::vector<std::string>& mensagens) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  f->Show();
  EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  EXPECT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item)));
  // Set after Show and both searches, so what the station says while opening is not recorded. A
  // text "OK" of size 20 is stored as "OK (20)"; the third argument is ignored.
  f->operador.mostra = [&mensagens](const std::string& t, int fonte, bool) {
    mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
  };
  f->operador.erro = [&mensagens](const std::string& t) { mensagens.push_back("erro: " + t); };
  return f;
}

// The number is derived from the key, so 7002 becomes P-7002. The order starts with expedido 0 in
// company 1, and empty text fields are stored as NULL.
void PlantaExpedicao::Insere(const NovoPedido& p) {
  Exec(
      "INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, "
      "sequencial_romaneio, codigo_representante, id_categoria_pedido, situacao, situacao_sefaz_expedicao, "
      "situacao_sefaz_remessa, expedido, reentrega, ordem_carregamento, local_expedicao) VALUES (" +
      std::to_string(p.sequencial) + ", 'P-" + std::to_string(p.sequencial) + "', 1, " + std::to_string(p.cliente) +
      ", " + std::to_string(p.romaneio) + ", 1, " + std::to_string(p.categoria) + ", " + Texto(p.situacao) + ", " +
      Texto(p.sefaz_expedicao) + ", " + Texto(p.sefaz_remessa) + ", 0, " + std::to_string(p.reentrega) + ", " +
      std::to_string(p.ordem) + ", " + Texto(p.local_expedicao) + ")");
}

void PlantaExpedicao::Insere(const NovoItem& i) {
  // Any negative original means "same as the quantity": 10 with -1 stores 10 and 10, while 10 with
  // 12 stores both as given. An original of 0 is kept as 0.
  const double original = i.quantidade_original < 0 ? i.quantidade : i.quantidade_original;
  Exec(
      "INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, "
      "codigo_produto, tipo_unidade_medida, quantidade, quantidade_original, quantidade_corte, quantidade_expedido, "
      "quantidade_peso, expedido, modo_embarque) VALUES (" +
      std::to_string(i.sequencial) + ", " + std::to_string(i.pedido) + ", " + std::to_string(i.produto) + ", '" +
      std::to_string(i.produto) + "', " + Texto(i.unidade) + ", " + N(i.quantidade) + ", " + N(original) + ", 0, " +
      N(i.expedido) + ", " + N(i.peso) + ", " + std::to_string(i.item_expedido) + ", 'L')");
}

// The code is the key written as text, the same form the item builder stores in codigo_produto, so
// items and products agree on both columns.
void PlantaExpedicao::Insere(const NovoProduto& p) {
  Exec(
      "INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto, peso_liquido, "
      "peso_bruto, permite_peso_padrao, romaneio_composicao, tipo_peca) VALUES (" +
      std::to_string(p.sequencial) + ", '" + std::to_string(p.sequencial) + "', " + Texto(p.descricao) + ", " +
      std::to_string(p.linha) + ", " + N(p.peso_liquido) + ", " + N(p.peso_bruto) + ", " +
      std::to_string(p.permite_peso_padrao) + ", " + std::to_string(p.romaneio_composicao) + ", " +
      std::to_string(p.tipo_peca) + ")");
}

void PlantaExpedicao::Insere(const NovaCaixa& c) {
  std::string numero = c.numero;
  if (numero.empty()) {
    numero = std::to_string(c.id);
    // Pads to 11 characters: id 42 gets nine zeros and becomes 00000000042. The min keeps the
    // unsigned subtraction from wrapping on a longer text.
    numero.insert(0, 11 - std::min<size_t>(11, numero.size()), '0');
  }
  Exec(
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
      "quantidade, codigo_almoxarifado, data_producao, data_validade, expedido, cancelado, id_item_lote_devolucao) "
      "VALUES (" +
      std::to_string(c.id) + ", 1, " + Texto(numero) + ", " + std::to_string(c.produto) + ", " + N(c.peso) + ", 1, " +
      std::to_string(c.almoxarifado) + ", " + Dias(c.dias_producao) + ", " + Dias(c.dias_validade) + ", " +
      std::to_string(c.expedido) + ", " + std::to_string(c.cancelado) + ", " + (c.devolucao ? "1" : "NULL") + ")");
}

// Its id comes from proximo_, shared with Substituto, Bloqueio and Lote: the first row any of them
// adds in a test is 1001, the next 1002, whatever the table.
void PlantaExpedicao::Composicao(int produto, int parte, double quantidade, int almoxarifado) {
  Exec(
      "INSERT INTO morvo_ven.composicao (id_composicao, sequencial_produto, sequencial_produto_composicao, "
      "codigo_almoxarifado, quantidade) VALUES (" +
      std::to_string(1000 + proximo_++) + ", " + std::to_string(produto) + ", " + std::to_string(parte) + ", " +
      std::to_string(almoxarifado) + ", " + N(quantidade) + ")");
}

void PlantaExpedicao::Substituto(int produto, int substituido) {
  Exec("INSERT INTO morvo_ven.grupo_produto (id_grupo_produto, sequencial_produto, produto_substituido) VALUES (" +
       std::to_string(1000 + proximo_++) + ", " + std::to_string(produto) + ", " + std::to_string(substituido) + ")");
}

// Negative minutes put the event in the past. The time is rounded to whole seconds, so two events
// with the same minutes can share a data_operacao; give them different minutes when their order
// matters.
void PlantaExpedicao::Bloqueio(int caixa, int bloqueado, int minutos) {
  Exec(
      "INSERT INTO morvo_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, "
      "data_operacao, bloqueado) VALUES (" +
      std::to_string(1000 + proximo_++) + ", " + std::to_string(caixa) + ", now()::timestamp(0) + interval '" +
      std::to_string(minutos) + " minutes', " + std::to_string(bloqueado) + ")");
}

// Inserts only the link between item and box, at warehouse 10. The item's shipped quantity and the
// box's expedido are set through their own builders.
void PlantaExpedicao::Lote(int item, int caixa, int produto, double quantidade, double peso) {
  Exec(
      "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote_entrada, "
      "sequencial_produto, quantidade, peso, codigo_almoxarifado) VALUES (" +
      std::to_string(1000 + proximo_++) + ", " + std::to_string(item) + ", " + std::to_string(caixa) + ", " +
      std::to_string(produto) + ", " + N(quantidade) + ", " + N(peso) + ", 10)");
}

void RegraBalancaSerial(TF_ExpedicaoNovoDetalhe* f, const std::string& modelo, const std::string& tipo) {
  TParametrizacaoPeriferico& p = f->parametroPeriferico;
  p.Parametrizado = true;
  p.TerminalSemPortaSerial = 0;
  p.balancaComunicacao = "S";
  p.Balanca = modelo;
  p.TipoRotinaBalanca = tipo;
  // The same frame limits as the packet strings below: 2 is "\x02" and 13 is "\r". Change both
  // places together.
  p.CaracterInicio = 2;
  p.CaracterFim = 13;
  p.CaracterEstab = "E";
  p.CaracterOsc = modelo == "TOLEDO" ? "O" : "M";
  p.PosicoesInicioEstab = 2;
  p.PosicoesInicioPeso = 3;
  p.TamanhoString = modelo == "LIDER" ? 7 : 6;
  p.NumeroDecimais = 3;
  p.TempoEspera = 40;
  p.UtilizaEstabilizacaoBalanca = 1;
  p.TamanhoBuffer = 0;
  p.QuantidadeVerificacaoPeso = 0;
  p.protocoloBalancaPrix = 0;
  f->ConfiguraBalancaGenerica();
  // Assigned after ConfiguraBalancaGenerica, so these limits hold whatever that call set.
  f->ComDataPacketBalanca->StartString = "\x02";
  f->ComDataPacketBalanca->StopString = "\r";
  // Clears what earlier readings left, so one test can switch from one scale rule to another on
  // the same station.
  f->Nova_Pesagem = false;
  f->contadorLider = f->contadorToledo = f->contadorDigitron = 0;
  f->ReiniciaLeituras();
  f->LedConfirma->Lit = false;
  f->B_Confirma->Enabled = false;
  f->cbPesaAutomatico->Checked = false;
}

}  // namespace shipping::testing
