// Writing and reading the freight platform's load-integration record
// (CargaIntegracao2, every member set, its records and three-item arrays of
// records filled two levels deep) against the pugixml floors of the SOAP
// layer's own benchmark (platform/net/bench/soap_floor.h). Not a test: run it
// by hand on a Release build without sanitizers.
#include <benchmark/benchmark.h>

#include <string>

#include "WSCargas.h"
#include "platform/net/bench/soap_floor.h"
#include "services/freight/bench/preenche.h"

namespace {

namespace fr = services::freight;

bench::soap::RoundTrip& Shared() {
  static net::SoapRegistries registries;
  static const net::SoapInterface iface(
      "ICargaBench", {net::SoapMethod{"Adiciona", {net::SoapParam{"carga", &fr::CargaIntegracao2::Info()}},
                                      &fr::CargaIntegracao2::Info()}});
  static bench::soap::RoundTrip f = [] {
    fr::RegistraWSCargas(registries);
    const std::string ns = registries.FindType(fr::CargaIntegracao2::Info())->namespace_uri;
    registries.RegisterInterface(iface, "urn:bench", "utf-8");
    registries.RegisterInvokeOptions(iface, net::InvokeOptions::Document);
    registries.RegisterMethodInfo(iface, "Adiciona", 5, "[ReturnName=\"AdicionaResult\"]");
    registries.RegisterParamInfo(iface, "Adiciona", "carga", 4, "[Namespace=\"" + ns + "\"]");
    registries.RegisterParamInfo(iface, "Adiciona", "AdicionaResult", 4, "[Namespace=\"" + ns + "\"]");
    auto carga = std::make_unique<fr::CargaIntegracao2>();
    bench::freight::Fill(*carga, 0);
    return bench::soap::RoundTrip(registries, iface, "Adiciona", net::SoapValue(std::move(carga)));
  }();
  return f;
}

void BM_WriteCargaIntegracao(benchmark::State& state) { bench::soap::TimeWrite(state, Shared()); }
BENCHMARK(BM_WriteCargaIntegracao)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_ReadCargaIntegracao(benchmark::State& state) { bench::soap::TimeRead(state, Shared()); }
BENCHMARK(BM_ReadCargaIntegracao)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
