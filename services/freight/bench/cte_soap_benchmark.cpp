// The CT-e service's largest messages against the pugixml floors of the SOAP
// layer's own benchmark (platform/net/bench/soap_floor.h), with every contract
// of the library registered: reading a page of 500 CT-es (every scalar member
// set) and writing 500 earlier CT-es in one request. Not a test: run it by
// hand on a Release build without sanitizers.
#include <benchmark/benchmark.h>

#include <string>

#include "WSCTe.h"
#include "WSCargas.h"
#include "platform/net/bench/soap_floor.h"
#include "services/freight/ConfiguracaoFrete.h"
#include "services/freight/bench/preenche.h"
#include "services/partners/ConfiguracaoParceiros.h"

namespace {

namespace fr = services::freight;
namespace pa = services::partners;

constexpr int kCTes = 500;

// The library's contracts, as its load registers them.
net::SoapRegistries& Todos() {
  static net::SoapRegistries& r = [&]() -> net::SoapRegistries& {
    pa::RegistraWSIntegracaoRavex();
    pa::RegistraWSIntegracaoSafeTrace();
    fr::RegistraWSCargas();
    fr::RegistraWSNFe();
    fr::RegistraWSCTe();
    fr::RegistraWSMDFe();
    pa::RegistraInvoiceCareServices1();
    pa::RegistraWS_MDE();
    pa::RegistraU_RoterizacaoVisilogWS();
    pa::RegistraApisulLog();
    pa::RegistraWS_PamCard();
    pa::RegistraU_AverbacaoSeguroATM();
    return net::Registries();
  }();
  return r;
}

// 500 CT-es of `T`, each with every scalar member set.
template <class T>
net::SoapArrayValue CTes() {
  net::SoapArrayValue itens;
  for (int k = 0; k < kCTes; ++k) {
    auto cte = std::make_unique<T>();
    bench::freight::Fill(*cte, 2);
    itens.emplace_back(std::unique_ptr<net::Remotable>(std::move(cte)));
  }
  return itens;
}

// BuscarCTes's answer: the page wrapper read as an operation's result.
bench::soap::RoundTrip& Pagina() {
  static const net::SoapInterface iface(
      "ICTeBench", {net::SoapMethod{"BuscarCTes",
                                    {net::SoapParam{"pagina", &fr::cte::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2::Info()}},
                                    &fr::cte::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2::Info()}});
  static bench::soap::RoundTrip f = [] {
    net::SoapRegistries& r = Todos();
    const std::string ns = r.FindType(fr::cte::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2::Info())->namespace_uri;
    r.RegisterInterface(iface, "urn:bench", "utf-8");
    r.RegisterInvokeOptions(iface, net::InvokeOptions::Document);
    r.RegisterMethodInfo(iface, "BuscarCTes", 5, "[ReturnName=\"BuscarCTesResult\"]");
    r.RegisterParamInfo(iface, "BuscarCTes", "pagina", 4, "[Namespace=\"" + ns + "\"]");
    r.RegisterParamInfo(iface, "BuscarCTes", "BuscarCTesResult", 4, "[Namespace=\"" + ns + "\"]");
    auto pagina = std::make_unique<fr::cte::PaginacaoOfCTepIzbOyUQ2>();
    pagina->SetItens(CTes<fr::CTe4>());
    pagina->SetNumeroTotalDeRegistro(kCTes);
    auto retorno = std::make_unique<fr::cte::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2>();
    retorno->SetObjeto(std::move(pagina));
    retorno->SetStatus(true);
    return bench::soap::RoundTrip(r, iface, "BuscarCTes", net::SoapValue(std::move(retorno)));
  }();
  return f;
}

// IntegrarDadosCTeAnteriores's request, through the CT-e contract itself.
bench::soap::RoundTrip& Anteriores() {
  static bench::soap::RoundTrip f = [] {
    auto dados = std::make_unique<fr::cte::DadosCTes2>();
    dados->SetListaCte(CTes<fr::CTe3>());
    dados->SetProtocoloDaCarga(4101);
    return bench::soap::RoundTrip(Todos(), fr::cte::ICTe::Info(), "IntegrarDadosCTeAnteriores",
                                  net::SoapValue(std::move(dados)));
  }();
  return f;
}

void BM_ReadBuscarCTes(benchmark::State& state) { bench::soap::TimeRead(state, Pagina()); }
BENCHMARK(BM_ReadBuscarCTes)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_WriteIntegrarDadosCTeAnteriores(benchmark::State& state) { bench::soap::TimeWrite(state, Anteriores()); }
BENCHMARK(BM_WriteIntegrarDadosCTeAnteriores)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
