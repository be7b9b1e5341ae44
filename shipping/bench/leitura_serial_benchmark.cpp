// A box label read by the serial reader on a pseudo-terminal, from the
// line's last byte to its booked row, against its floor in the same run: the
// statements that read sent (captured from the session's protocol trace of
// a second read of the same shape) sent again as the one floor sends them
// (bench_support/rastro.h) after the booking they made was taken away again.
// Prints the 95th percentile of each and their ratio (target: at most 1.5). Not a test: run it by hand in a build
// without sanitizers, with the private server up (scripts/db-server start;
// the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "shipping/bench/estacao_bench.h"
#include "core/library.h"
#include "platform/io/testing/device_peers.h"
#include "shipping/testing/planta.h"

namespace {

using Relogio = std::chrono::steady_clock;

using bench::Us;

class BenchSession : public bench::SessaoEstacao<shipping::testing::PlantaExpedicao> {
 public:
  void Start() {
    SetUp();
    Exec(std::string(bench::kPedidoSemLimite) +
         "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto = 101;"
         "UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM8';"
        // The label cut to its box number is read by the box number's own layout.
        "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
        "VALUES (60, 11, 'Número da caixa');"
        "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
        "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (61, 60, 'NUMERO_CAIXA', 1, 11)");
    HostExec("COMMIT");
    leitor.MapAs("COM8");
    rastro.Abre(Database1().Handle());
    estacao = Estacao();
    estacao->Show();
    bench::NoPedido(*estacao, 70011);
    F_ExpedicaoNovo->Q_ParametroBalanca.Close();
    F_ExpedicaoNovo->Q_ParametroBalanca.Open();
    estacao->abrirConexaoLeitor(*estacao->ComPortLeitor, *estacao->ComDataPacket1);
    bench::MensagensNoErro(*estacao);
    auto leitura = estacao->ComDataPacket1->OnPacket;
    estacao->ComDataPacket1->OnPacket = [this, leitura](ui::Component* c, const std::string& s) {
      leitura(c, s);
      lida = true;
    };
  }

  std::string NovaCaixa() {
    const std::string numero = std::to_string(60000000000LL + ++caixas);
    Exec(
        "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
        "quantidade, codigo_almoxarifado, data_producao, data_validade, expedido, cancelado) VALUES (" +
        std::to_string(600000 + caixas) + ", 1, '" + numero +
        "', 101, 20, 1, 10, current_date - 1, current_date + 20, 0, 0)");
    return numero;
  }
  // The line sent but its last byte; the time from that byte to the booked row.
  double Le(const std::string& caixa) {
    const std::string linha = caixa + "001" + "000101" + "020000" + "3" + "240131" + "4567895" + "\r\n";
    leitor.Trickle(core::App().Loop(), linha.substr(0, linha.size() - 1), linha.size() - 1);
    lida = false;
    const auto t0 = Relogio::now();
    leitor.Write("\n");
    core::App().Loop().RunUntil([this] { return lida; }, 5000);
    return Us(Relogio::now() - t0);
  }
  void Desfaz(const std::string& caixa) {
    Exec("DELETE FROM morvo_ven.item_pedido_lote WHERE numero_caixa = '" + caixa +
         "'; UPDATE morvo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL WHERE numero_caixa = '" +
         caixa + "'");
  }

  io::testing::PtyPair leitor;
  bool lida = false;
  int caixas = 0;
};

BenchSession* g_sessao = nullptr;

void BM_LeituraSerial(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  PGconn* conn = s.Database1().Handle();
  s.Le(s.NovaCaixa());
  PQuntrace(conn);
  bench::ContraPiso(
      state, s.rastro, conn, "p95_read_us", [&] { return s.NovaCaixa(); },
      [&](const std::string& caixa) { return s.Le(caixa); },
      [&](const std::string& caixa) {
        PQclear(PQexec(conn, "ROLLBACK"));
        s.Desfaz(caixa);
      });
}
BENCHMARK(BM_LeituraSerial)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The session's own checks report a missing database.
  return bench::Roda(argc, argv, g_sessao, false);
}
