// The freight platform's load service of the tests: freight_peer.pl (Perl's
// SOAP::Lite) run as a child process on 127.0.0.1 over plain HTTP
// (net::testing::SoapPeer), answering from the table given (the format is
// in the script). MORVO_FREIGHT_ANSWERS, when set, names a folder that keeps
// every answer sent (the seeds of the answers' fuzz target come from there).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/soap_client.h"
#include "platform/net/soap_types.h"
#include "platform/net/testing/soap_peer.h"

namespace services::freight::ensaio {

class FreightPeer {
 public:
  FreightPeer(const std::string& service_namespace, const std::string& table) : folder_("morvo-cargas") {
    folder_.Write("table.txt", table);
    folder_.Write("log.txt", "");
    std::vector<std::string> args{service_namespace, folder_.File("table.txt"), folder_.File("log.txt")};
    if (const char* keep = std::getenv("MORVO_FREIGHT_ANSWERS"); keep && *keep) args.emplace_back(keep);
    peer_ = std::make_unique<net::testing::SoapPeer>(
        net::testing::SourceScript("services/freight/testing/freight_peer.pl"), args, folder_.File("log.txt"));
  }
  FreightPeer(const FreightPeer&) = delete;
  FreightPeer& operator=(const FreightPeer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(peer_->Port()) + "/Cargas.svc"; }
  // What the peer read of every request so far, as the script logs it.
  std::string Log() const { return peer_->Log(); }
  void ClearLog() { peer_->ClearLog(); }

 private:
  net::testing::PeerFolder folder_;  // goes after the peer
  std::unique_ptr<net::testing::SoapPeer> peer_;
};

// A client of `iface` and the peer it talks to, which answers from `table`
// with its responses in `service_namespace`.
struct PeerClient {
  PeerClient(const net::SoapRegistries& registries, const net::SoapInterface& iface,
             const std::string& service_namespace, const std::string& table)
      : peer(service_namespace, table), client(registries, iface) {
    client.SetUrl(peer.Url());
  }
  net::SoapValue Invoke(const char* operation, std::vector<net::SoapValue> args) {
    return client.Invoke(operation, args);
  }
  FreightPeer peer;
  net::SoapClient client;
};

// One line of the peer's answer table: an element at `depth` below the
// operation's response, with its value ("= text"), "nil" or nothing.
inline std::string A(int depth, const std::string& name, const std::string& ns, const std::string& tail = "") {
  return std::string(2 * static_cast<size_t>(depth), ' ') + name + "\t" + ns + (tail.empty() ? "" : "\t" + tail) +
         "\n";
}

// The record a call answered, as its C++ class; null when it is none or of another.
template <class T>
std::unique_ptr<T> Take(net::SoapValue&& v) {
  std::unique_ptr<net::Remotable> r = v.TakeRecord();
  T* typed = dynamic_cast<T*>(r.get());
  if (!typed) return nullptr;
  r.release();
  return std::unique_ptr<T>(typed);
}

}  // namespace services::freight::ensaio
