// A SOAP peer of the tests: a Perl script (SOAP::Lite) run as a child
// process on 127.0.0.1. The script prints its port on its first line and
// writes what it receives into a log file; the peer reads the port, reads the
// log, and stops the process when it goes. Header only: the tests of every
// folder that talks to a SOAP service include it.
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

namespace net::testing {

class SoapPeer {
 public:
  // Starts `script` with `args`; `log` is the file it writes what it receives into.
  SoapPeer(const std::string& script, const std::vector<std::string>& args, std::string log) : log_(std::move(log)) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("SOAP peer: pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("SOAP peer: fork");
    if (pid_ == 0) {
      // A test that dies takes its service with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      dup2(out[1], 1);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>("perl"));
      argv.push_back(const_cast<char*>(script.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp("perl", argv.data());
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
      const std::string name = script.substr(script.find_last_of('/') + 1);
      throw std::runtime_error("SOAP peer: " + name + " did not start (is libsoap-lite-perl installed?)");
    }
  }
  ~SoapPeer() { Stop(); }
  SoapPeer(const SoapPeer&) = delete;
  SoapPeer& operator=(const SoapPeer&) = delete;

  int Port() const { return port_; }
  // Every request received so far, as the script logs it.
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void ClearLog() { std::ofstream(log_, std::ios::binary | std::ios::trunc); }

 private:
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  std::string log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A peer's own temporary folder (its table, log and certificates), removed
// with everything in it when it goes.
class PeerFolder {
 public:
  explicit PeerFolder(const std::string& stem) {
    std::string dir = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!mkdtemp(dir.data())) throw std::runtime_error(stem + ": no temporary folder");
    path_ = dir;
  }
  ~PeerFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PeerFolder(const PeerFolder&) = delete;
  PeerFolder& operator=(const PeerFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes `text` into the folder's file `name`, replacing it.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary | std::ios::trunc) << text;
  }

 private:
  std::string path_;
};

// A test script of the source tree (MORVO_SOURCE_DIR, else the current folder).
inline std::string SourceScript(const std::string& relative) {
  const char* source = std::getenv("MORVO_SOURCE_DIR");
  return std::string(source ? source : ".") + "/" + relative;
}

}  // namespace net::testing
