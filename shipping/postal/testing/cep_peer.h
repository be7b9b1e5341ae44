// The postal-code service of the tests: cep_peer.pl (Perl's SOAP::Lite) run
// as a child process on 127.0.0.1 over TLS, with a certificate of a test CA
// made for it, answering from the addresses given. Header only: the tests of
// both folders that use it include it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("CEP peer: pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("CEP peer: fork");
    if (pid_ == 0) {
      // A test that dies takes its service with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      dup2(out[1], 1);
      const std::string cert = dir_ + "/cert.pem", key = dir_ + "/key.pem", tab = dir_ + "/table.txt",
                        log = dir_ + "/log.txt";
      execlp("perl", "perl", script.c_str(), cert.c_str(), key.c_str(), tab.c_str(), log.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // The port on the first line; Perl and SOAP::Lite load in well under the limit.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
      char buf[64];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) {
      Stop();
      throw std::runtime_error("CEP peer: cep_peer.pl did not start (is libsoap-lite-perl installed?)");
    }
  }
  ~CepPeer() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  CepPeer(const CepPeer&) = delete;
  CepPeer& operator=(const CepPeer&) = delete;

  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_); }
  std::string CaFile() const { return dir_ + "/ca.pem"; }
  // Every request received so far: its SOAPAction line, then its body.
  std::string Log() const {
    std::ifstream in(dir_ + "/log.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void ClearLog() { Write("log.txt", ""); }

 private:
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary | std::ios::trunc) << text;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  net::testing::TestCa ca_;
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace shipping::testing
