// The invoice gateway of the registry tests: a real HTTPS server on
// loopback with a test CA, answering each queried CNPJ with the registry
// answer the test gives it, and the library's settings file pointed at its CA.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/net/testing/https_server.h"

namespace shipping::testing {

constexpr const char* kSenhaGateway = "s3nh@-Do-Gateway";

// One registration of a registry answer.
struct Cadastro {
  std::string cSit = "1";
  std::string IE = "110042490114";
  std::string xNome = "SUPERMERCADOS BOA COMPRA LTDA";
  std::string xLgr = "RUA DAS FLORES";
  std::string nro = "100";
  std::string xBairro = "CENTRO";
  std::string cMun = "3550308";
  std::string xMun = "SAO PAULO";
  std::string CEP = "01001000";
  std::string UF = "SP";
};

// A consultation answer of the registry: status, reason and registrations.
inline std::string RespostaCadastro(const std::string& cstat, const std::string& motivo,
                                    const std::vector<Cadastro>& cadastros,
                                    const std::string& cnpj = "11222333000144") {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsCad versao=\"2.00\"><infCons>"
      "<verAplic>SP-2.0</verAplic><cStat>" +
      cstat + "</cStat><xMotivo>" + motivo + "</xMotivo><UF>SP</UF><CNPJ>" + cnpj +
      "</CNPJ><dhCons>2024-03-01T08:00:00-03:00</dhCons><cUF>35</cUF>";
  for (const Cadastro& c : cadastros) {
    x += "<infCad><IE>" + c.IE + "</IE><CNPJ>" + cnpj + "</CNPJ><UF>" + c.UF + "</UF><cSit>" + c.cSit +
         "</cSit><indCredNFe>1</indCredNFe><xNome>" + c.xNome +
         "</xNome><xRegApur>NORMAL - REGIME PERIODICO DE "
         "APURACAO</xRegApur><CNAE>4711302</CNAE><ender><xLgr>" +
         c.xLgr + "</xLgr><nro>" + c.nro + "</nro><xBairro>" + c.xBairro + "</xBairro><cMun>" + c.cMun + "</cMun>";
    if (!c.xMun.empty()) x += "<xMun>" + c.xMun + "</xMun>";
    x += "<CEP>" + c.CEP + "</CEP></ender></infCad>";
  }
  return x + "</infCons></retConsCad>";
}

// The value of a query-string parameter of a request target; "" when none.
inline std::string ParametroDaConsulta(const std::string& alvo, const std::string& nome) {
  const size_t q = alvo.find('?');
  if (q == std::string::npos) return "";
  std::stringstream s(alvo.substr(q + 1));
  for (std::string par; std::getline(s, par, '&');)
    if (par.rfind(nome + "=", 0) == 0) return par.substr(nome.size() + 1);
  return "";
}

// The gateway: answers by the queried CNPJ (CNPJConsCad); an unknown CNPJ
// gets an inactive-less "no registration" answer (status 259).
class GatewaySefaz {
 public:
  GatewaySefaz() : server_([this](const net::testing::ServerRequest& r) { return Responde(r); }) {}

  void Responde(const std::string& cnpj, std::string xml) {
    std::lock_guard<std::mutex> l(m_);
    respostas_[cnpj] = std::move(xml);
  }
  net::testing::HttpsServer& Servidor() { return server_; }
  std::vector<net::testing::ServerRequest> Pedidos() const { return server_.Requests(); }
  // Requests made for that CNPJ.
  int PedidosDe(const std::string& cnpj) const {
    int n = 0;
    for (const auto& r : server_.Requests()) n += ParametroDaConsulta(r.path, "CNPJConsCad") == cnpj;
    return n;
  }

 private:
  net::testing::ServerReply Responde(const net::testing::ServerRequest& r) {
    std::lock_guard<std::mutex> l(m_);
    net::testing::ServerReply reply;
    reply.headers = {{"Content-Type", "application/xml; charset=utf-8"}};
    const auto i = respostas_.find(ParametroDaConsulta(r.path, "CNPJConsCad"));
    reply.body = i != respostas_.end() ? i->second : RespostaCadastro("259", "Rejeicao: CNPJ nao cadastrado", {});
    return reply;
  }

  std::mutex m_;
  std::map<std::string, std::string> respostas_;
  net::testing::HttpsServer server_;
};

// The library's settings file with a [sefaz] section, beside the test's own
// (a settings file in a folder others may write is refused); removed when done.
class ConfiguracaoSefaz {
 public:
  // `mais`: further sections, as INI text.
  ConfiguracaoSefaz(const std::string& base, const std::string& ca, int timeout_ms, const std::string& mais = "")
      : path_(base + ".sefaz_" + std::to_string(getpid())) {
    std::ifstream in(base);
    std::stringstream s;
    s << in.rdbuf();
    std::ofstream(path_, std::ios::trunc)
        << s.str() << "\n[sefaz]\nCA_BUNDLE=" << ca << "\nTIMEOUT_MS=" << timeout_ms << "\n"
        << mais;
    chmod(path_.c_str(), 0600);
    setenv(core::kSettingsVariable, path_.c_str(), 1);
  }
  ~ConfiguracaoSefaz() { std::remove(path_.c_str()); }
  ConfiguracaoSefaz(const ConfiguracaoSefaz&) = delete;
  ConfiguracaoSefaz& operator=(const ConfiguracaoSefaz&) = delete;

 private:
  std::string path_;
};

}  // namespace shipping::testing
