// One plain box read at the shown station, from CodBarra through
// validaEtiquetaCaixa to its booked row, against its floor in the same run:
// the statements the read sends, each translated as the session does and
// sent alone on the same connection with libpq. Prints the 95th percentile
// of each and their ratio. Not a test: run it by hand in a build without
// sanitizers, with the private server up (scripts/db-server start; the
// template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_support/envio_traduzido.h"
#include "bench_support/medida.h"
#include "shipping/bench/estacao_bench.h"
#include "platform/rtl/text.h"
#include "shipping/SqlEstacao.h"
#include "shipping/bench/reserva_piso.h"
#include "shipping/testing/planta.h"

namespace {

class BenchSession : public shipping::testing::PlantaExpedicao {
 public:
  using PlantaExpedicao::handle;
  void Start() {
    SetUp();
    Exec(std::string(bench::kPedidoSemLimite) +
         "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto = 101");
    estacao = Estacao();
    estacao->Show();
    estacao->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001));
    bench::MensagensNoErro(*estacao, "message");
  }
  void Stop() { TearDown(); }
  void TestBody() override {}
  // A new stock box for the next read (not timed).
  std::string NovaCaixa() {
    const std::string id = std::to_string(500000 + ++caixas);
    const std::string numero = "5" + std::string(10 - id.size(), '0') + id;
    Exec(
        "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
        "quantidade, codigo_almoxarifado, data_producao, data_validade, expedido, cancelado) VALUES (" +
        id + ", 1, '" + numero + "', 101, 20, 1, 10, current_date - 1, current_date + 20, 0, 0)");
    return numero;
  }
  // One statement, translated, sent alone with its values as text (by name, any case).
  void Envia(std::string_view oracle, const std::map<std::string, std::string>& valores) {
    bench::EnviaTraduzida(handle.get(), oracle, valores, nullptr, true);
  }
  void Consulta(std::string_view nome, const std::map<std::string, std::string>& valores) {
    Envia(*shipping::SqlEstacao(nome), valores);
  }

  TF_ExpedicaoNovoDetalhe* estacao = nullptr;
  int caixas = 0;
};

BenchSession* g_sessao = nullptr;

void BM_ValidaCaixa(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  TF_ExpedicaoNovoDetalhe* f = s.estacao;
  std::vector<double> leitura, piso;
  using Relogio = std::chrono::steady_clock;
  for (auto _ : state) {
    const std::string caixa = s.NovaCaixa();
    f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
    f->CodBarra = caixa + "001000101020500324013145678950";
    f->CodBarra.resize(40);
    auto t0 = Relogio::now();
    f->validaEtiquetaCaixa();
    auto t1 = Relogio::now();
    if (!f->gravou) std::fprintf(stderr, "not booked: %s\n", caixa.c_str());
    // The floor: the same statements, alone, on another box.
    const std::string piso_caixa = s.NovaCaixa();
    std::map<std::string, std::string> v = {{"NUMERO_CAIXA", piso_caixa},
                                            {"CODIGO_EMPRESA", "1"},
                                            {"SEQUENCIAL_PEDIDO", "7001"},
                                            {"SEQUENCIAL_ITEM_PEDIDO", "70011"},
                                            {"SEQUENCIAL_ROMANEIO", "700"},
                                            {"CAMPO_CHAVE", "40"},
                                            {"CODIGO_PRODUTO", "101"},
                                            {"SEQUENCIAL_PRODUTO", "101"},
                                            {"REMESSA_ARMAZENAGEM", "0"},
                                            {"ID_DESTINO_ABATE", "0"},
                                            {"ID", piso_caixa.substr(5)},
                                            {"ITEM", "70011"},
                                            {"PESO", "20"},
                                            {"ALMOX", "10"},
                                            {"TERMINAL", "ESTACAO-TESTE"},
                                            {"INCLUIR_DEVOLUCAO_PEPS", "0"}};
    auto t2 = Relogio::now();
    for (const char* campo : {"NUMERO_CAIXA", "CODIGO_FABRICA", "QUANTIDADE"}) {
      v["COLUNA_RELACIONADA"] = campo;
      s.Consulta("Q_ParametoCodigoBarras", v);
    }
    s.Envia("SELECT IMPRIME_EMPRESA FROM MORVO_PCP.PARAMETRO_NUMERO_ETIQUETA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
            v);
    for (const char* nome : {"Q_VerificaEtiquetaGancheira",
                             "Q_VerificaParalisacao",
                             "Q_DestinoAnalise",
                             "Q_NumeroCaixa",
                             "Q_VerificaItem",
                             "Q_ValidaEmpresa",
                             "Q_VerificaCaixasImportadas",
                             "Q_LoteEntrada",
                             "Q_LoteEntradaBloqueio",
                             "Q_UtilizaPrateleira",
                             "Q_LocalizaSimilares",
                             "Q_ExisteCriterio",
                             "Q_Linha",
                             "Q_CampanhaItemPedido",
                             "Q_CampanhaFIFO_Vigente",
                             "Q_Linha",
                             "Q_ItemPedidoCriterio",
                             "Q_ItemPedidoCriterio",
                             "Q_ExisteCriterio",
                             "Q_ValidaPesoProduto",
                             "Q_PesoMinimo",
                             "Q_LocalizaSimilares",
                             "Q_NumeroCaixa"})
      s.Consulta(nome, v);
    s.Envia("SELECT TERCEIROS FROM MORVO_MAT.ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :ALMOX", v);
    // The booking's own statements.
    EnviaReservaCaixa(s.handle.get(), v);
    // The refresh.
    s.Consulta("Q_ExisteItemLoteCaixa", v);
    for (data::Query* q : {&f->Q_Pedidos, &f->Q_Itens, &f->Q_Totalizacao_Romaneio}) s.Envia(q->SQL().Text(), v);
    auto t3 = Relogio::now();
    leitura.push_back(bench::Us(t1 - t0));
    piso.push_back(bench::Us(t3 - t2));
  }
  const double p_leitura = bench::P95(leitura), p_piso = bench::P95(piso);
  bench::Razao(state, "p95_read_us", p_leitura, p_piso);
}
BENCHMARK(BM_ValidaCaixa)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Roda(argc, argv, g_sessao);
}
