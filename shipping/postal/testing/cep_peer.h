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
  explicit CepPeer(const std::vector<EnderecoCep>& enderecos) : folder_("morvo-cep") {
    const net::testing::KeyAndCertificate id = ca_.IssueServerCertificate();
    folder_.Write("cert.pem", id.certificate_pem);
    folder_.Write("key.pem", id.key_pem);
    folder_.Write("ca.pem", ca_.CertificatePem());
    std::string table;
    for (const EnderecoCep& e : enderecos)
      table += e.cep + "|" + e.cod_munic + "|" + e.endereco + "|" + e.uf + "|" + e.nome_munic + "|" + e.bairro + "\n";
    folder_.Write("table.txt", table);
    folder_.Write("log.txt", "");
    peer_ = std::make_unique<net::testing::SoapPeer>(
        net::testing::SourceScript("shipping/postal/testing/cep_peer.pl"),
        std::vector<std::string>{folder_.File("cert.pem"), folder_.File("key.pem"), folder_.File("table.txt"),
                                 folder_.File("log.txt")},
        folder_.File("log.txt"));
  }
  CepPeer(const CepPeer&) = delete;
  CepPeer& operator=(const CepPeer&) = delete;

  std::string Url() const { return "https://127.0.0.1:" + std::to_string(peer_->Port()); }
  std::string CaFile() const { return folder_.File("ca.pem"); }
  // Every request received so far: its SOAPAction line, then its body.
  std::string Log() const { return peer_->Log(); }
  void ClearLog() { peer_->ClearLog(); }

 private:
  net::testing::TestCa ca_;
  net::testing::PeerFolder folder_;  // goes after the peer
  std::unique_ptr<net::testing::SoapPeer> peer_;
};

}  // namespace shipping::testing
