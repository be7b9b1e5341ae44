// A plain-route weighing confirmed at the station, from the click to the
// committed booking with its label written to a file port, against its floor
// in the same run: the statements that confirmation sent (captured from the
// session's protocol trace of a second confirmation of the same shape) sent
// again as the one floor sends them (bench_support/rastro.h) after the rows
// it made were taken away again, plus writing the same label bytes to a file.
// Prints the 95th percentile of each and their ratio (target: at most 1.5). Not a test: run it by hand in a build without sanitizers, with the
// private server up (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "shipping/bench/estacao_bench.h"
#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/testing/planta.h"

namespace {

using Relogio = std::chrono::steady_clock;

using bench::Us;

class BenchSession : public bench::SessaoEstacao<shipping::testing::PlantaExpedicao> {
 public:
  void Start() {
    SetUp();
    balanca.MapAs("COM3");
    Exec(std::string(bench::kPedidoSemLimite) +
         "UPDATE morvo_ven.produto SET peso_bruto = 25, codigo_barra = '000101' WHERE sequencial_produto = 101;"
         "INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, origem, "
        "operacao) VALUES (801, 55, 'Tendal', 1, 'T', 'PR');"
        "UPDATE morvo_ven.linha_produto SET origem = 'T';"
        "UPDATE morvo_pcp.parametros SET producao = 1, estorno_entrada = 2, layout_quarteio = 80;"
        "INSERT INTO morvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, descricao, "
        "codigo_almoxarifado) VALUES (1, 'A1', 'Rua A', 10);"
        "UPDATE morvo_pcp.parametro_numero_etiqueta SET formato_numero_caixa = NULL, imprime_empresa = 0;"
        "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
        "VALUES (2, 33, 'Etiqueta da estação'), (3, 8, 'Número da caixa');"
        "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
        "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES "
        "(21, 2, 'NUMERO_CAIXA', 1, 8), (22, 2, 'CODIGO_FABRICA', 9, 3), (23, 2, 'CODIGO_PRODUTO', 12, 6), "
        "(24, 2, 'PESO_LIQUIDO', 18, 7), (25, 2, 'NUMERO_DECIMAIS', 25, 1), (26, 2, 'DATA_PRODUCAO', 26, 6), "
        "(31, 3, 'NUMERO_CAIXA', 1, 8);"
        "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo, id_idioma) VALUES (80, 'Caixa', 1, 3);"
        "INSERT INTO morvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES "
        "(801, 80, 1), (802, 80, 2), (803, 80, 3);"
        "INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, "
        "tamanho, conteudo) VALUES (8011, 801, 1, 'F', NULL, 3, '^XA'), (8021, 802, 1, 'V', NULL, 40, "
        "'CODIGO_BARRA'), (8031, 803, 1, 'F', NULL, 3, '^XZ');"
        "INSERT INTO morvo_mat.material (codigo_material, descricao, id_layout_exp) VALUES (80, 'Material', 80);"
        "UPDATE morvo_ven.produto SET codigo_material = 80");
    HostExec("COMMIT");
    pasta = std::filesystem::temp_directory_path() / "bench-confirma";
    std::filesystem::create_directories(pasta);
    std::filesystem::current_path(pasta);
    porta = (pasta / "impressora.out").string();
    piso = porta + ".piso";
    rastro.Abre(Database1().Handle());
    estacao = Estacao();
    estacao->Show();
    estacao->rbEmbarqueBalanca->Checked = true;
    estacao->AbreParametros();
    bench::NoPedido(*estacao, 70011);
    estacao->NumEdit3->SetValue(101);
    estacao->NumEdit3Exit(estacao->NumEdit3);
    estacao->NumEdit1->SetValue(55);
    estacao->NumEdit4->SetValue(1);
    estacao->nedtFatorPesagem->SetValue(1);
    estacao->NumEdit2->SetValue(estacao->CalculaTaraProduto("101", 1));
    estacao->CalculaValorTara();
    estacao->AdrockDateTimeEdit1->SetDate(rtl::DateOf(DataHoraServidor()));
    estacao->cbImprimeEtqAut->Checked = true;
    // The port is a device mapped to the file, which is there: a port is never made.
    std::ofstream(porta) << "";
    io::PathMap map = io::CurrentPathMap();
    map.SetDevice("LPT7", porta);
    io::SetPathMap(std::move(map));
    F_ExpedicaoNovo->porta_impressora = "LPT7";
    bench::MensagensNoErro(*estacao);
  }

  // One stable weighing confirmed: the click to the committed booking.
  double Confirma() {
    estacao->peso_bruto_estabilizado = 13.345;
    estacao->peso_liquido_estabilizado = 13.345 - estacao->valorTara;
    estacao->LedConfirma->Lit = true;
    estacao->B_Confirma->Enabled = true;
    const auto t0 = Relogio::now();
    try {
      estacao->B_ConfirmaClick(estacao->B_Confirma);
    } catch (const rtl::EAbort&) {
      std::fprintf(stderr, "refused\n");
    }
    const double us = Us(Relogio::now() - t0);
    if (!estacao->gravou)
      std::fprintf(stderr, "not booked: %s / %s\n", estacao->codigo_barra.c_str(), estacao->numero_etiqueta.c_str());
    return us;
  }
  // The weighing's rows taken away again (its boxes' lots and bookings).
  void Desfaz() {
    Exec(
        "DELETE FROM morvo_ven.item_pedido_lote WHERE numero_caixa IN (SELECT numero_caixa FROM "
        "morvo_pcp.lote_entrada WHERE id_lote_entrada > 100000);"
        "DELETE FROM morvo_pcp.lote_entrada WHERE id_lote_entrada > 100000");
  }
  // The same bytes written to a file, opened empty and closed.
  void Escreve(const std::string& bytes) {
    const int fd = open(piso.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::fprintf(stderr, "floor: write failed\n");
    if (fd >= 0) close(fd);
  }

  io::testing::PtyPair balanca;
  std::filesystem::path pasta;
  std::string porta, piso;
};

BenchSession* g_sessao = nullptr;

void BM_ConfirmaPesagem(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  PGconn* conn = s.Database1().Handle();
  std::vector<double> pesagens, piso;
  bench::Piso p;
  s.Confirma();
  s.Desfaz();
  PQuntrace(conn);
  // A confirmation traced: its statements and its label's bytes.
  std::string bytes;
  const auto tracada = [&] {
    const std::vector<Envio> envios = s.rastro.Captura(conn, [&] { s.Confirma(); });
    std::ifstream in(s.porta, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    s.Desfaz();
    return envios;
  };
  p.Confere(s.rastro, conn, tracada(), [&] { s.Escreve(bytes); });
  PQclear(PQexec(conn, "ROLLBACK"));
  s.Desfaz();
  for (auto _ : state) {
    const std::vector<Envio> envios = tracada();
    piso.push_back(p.Envia(conn, envios, [&] { s.Escreve(bytes); }));
    PQclear(PQexec(conn, "ROLLBACK"));
    s.Desfaz();
    // The same confirmation timed, without the trace.
    pesagens.push_back(s.Confirma());
    s.Desfaz();
  }
  const double p_pesagem = bench::P95(pesagens), p_piso = bench::P95(piso);
  p.Razao(state, "p95_weighing_us", p_pesagem, p_piso);
  std::printf("weighing p95 %.0f us, floor p95 %.0f us, ratio %.3f (target: at most 1.5)\n", p_pesagem, p_piso,
              p_pesagem / p_piso);
}
BENCHMARK(BM_ConfirmaPesagem)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Roda(argc, argv, g_sessao, false);
}
