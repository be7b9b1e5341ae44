// The postal-code service of the tests: cep_peer.pl (Perl's SOAP::Lite) run
// as a child process on 127.0.0.1 (net::testing::SoapPeer) over TLS, with a
// certificate of a test CA made for it, answering from the addresses given.
// Header only: the tests of both folders that use it include it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/testing/soap_peer.h"
#include "platform/net/testing/test_ca.h"

namespace shipping::testing {

struct EnderecoCep {
  std::string cep;  // eight digits
  std::string cod_munic;
  std::string endereco;
  std::string uf;
  std::string nome_munic;
  std::string bairro;
};

class CepPeer {
 public:
  explicit CepPeer(const std::vector<EnderecoCep>& enderecos) {
    std::string dir = (std::filesystem::temp_directory_path() / "morvo-cep-XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("CEP peer: no temporary folder");
    dir_ = dir;
    const net::testing::KeyAndCertificate id = ca_.IssueServerCertificate();
    Write("cert.pem", id.certificate_pem);
    Write("key.pem", id.key_pem);
    Write("ca.pem", ca_.CertificatePem());
    std::string table;
    for (const EnderecoCep& e : enderecos)
      table += e.cep + "|" + e.cod_munic + "|" + e.endereco + "|" + e.uf + "|" + e.nome_munic + "|" + e.bairro + "\n";
    Write("table.txt", table);
    Write("log.txt", "");

    const char* source = std::getenv("MORVO_SOURCE_DIR");
    const std::string script = std::string(source ? source : ".") + "/shipping/postal/testing/cep_peer.pl";
    try {
      peer_ = std::make_unique<net::testing::SoapPeer>(
          script, std::vector<std::string>{dir_ + "/cert.pem", dir_ + "/key.pem", dir_ + "/table.txt", dir_ + "/log.txt"},
          dir_ + "/log.txt");
    } catch (...) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
      throw;
    }
  }
  ~CepPeer() {
    peer_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  CepPeer(const CepPeer&) = delete;
  CepPeer& operator=(const CepPeer&) = delete;

  std::string Url() const { return "https://127.0.0.1:" + std::to_string(peer_->Port()); }
  std::string CaFile() const { return dir_ + "/ca.pem"; }
  // Every request received so far: its SOAPAction line, then its body.
  std::string Log() const { return peer_->Log(); }
  void ClearLog() { peer_->ClearLog(); }

 private:
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary | std::ios::trunc) << text;
  }

  net::testing::TestCa ca_;
  std::string dir_;
  std::unique_ptr<net::testing::SoapPeer> peer_;
};

}  // namespace shipping::testing
