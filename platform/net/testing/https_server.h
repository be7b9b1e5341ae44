// A real HTTPS server on 127.0.0.1 for tests of code that calls web services.
//
// The server listens on an ephemeral port and serves one connection at a time
// on a thread of its own: it reads one HTTP/1.1 request (Content-Length body),
// records it, asks the handler for the answer, writes it with Content-Length
// and "Connection: close", and closes. Its certificate comes from a CA made
// when the server starts; CaFile() names that CA's PEM file for the client's
// ClientOptions::ca_bundle. In Rogue mode the server shows a self-signed
// certificate instead, which a client trusting only the CA must refuse.
//
// The handler runs on the server's thread; a handler that throws gets a 500
// answer with the exception's text. Requests() may be read from any thread.
//
// The server ignores SIGPIPE for the whole process, so that a client hanging
// up mid-answer does not end the test program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_client.h"

namespace net::testing {

struct ServerRequest {
  std::string method;    // "POST"
  std::string path;      // the request target: "/api/x?y=1"
  Headers headers;       // as received, Authorization included
  std::string body;

  std::string Header(std::string_view name) const { return FindHeader(headers, name); }
};

struct ServerReply {
  int status = 200;
  std::string reason;    // empty: the usual phrase of the status
  Headers headers;       // Content-Length and Connection are added
  std::string body;
  // Sends the head, with the full Content-Length, and half the body, then
  // closes the connection: an answer cut off on the way.
  bool cut_short = false;
  // After `body`, this many more bytes of filler ('x'), written as the client
  // takes them; -1 writes filler until the client hangs up, with no
  // Content-Length (the body ends when the connection does).
  long long filler_bytes = 0;
};

using Handler = std::function<ServerReply(const ServerRequest&)>;

// A reply with a JSON body (Content-Type application/json).
ServerReply JsonReply(int status, std::string body);

enum class ServerCertificate { SignedByTestCa, Rogue };

class HttpsServer {
 public:
  // Without a handler every request gets "200 OK" with an empty body.
  explicit HttpsServer(Handler handler = {}, ServerCertificate certificate = ServerCertificate::SignedByTestCa);
  ~HttpsServer();  // stops the thread and removes the CA file
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  int Port() const;
  std::string Url(std::string_view path = "") const;  // "https://127.0.0.1:<port>" + path
  const std::string& CaFile() const;                   // PEM of the test CA

  // Replaces the handler for the requests that follow.
  void SetHandler(Handler handler);

  std::vector<ServerRequest> Requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A TCP port on 127.0.0.1 that accepts connections and never reads or writes:
// the listening socket is never accepted from, the kernel completes the
// connection and nothing more ever happens. For time-out tests.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  int Port() const { return port_; }
  std::string Url(std::string_view path = "") const;  // "https://127.0.0.1:<port>" + path

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens (bound once, then closed), so a
// connection to it is refused.
int RefusedPort();

}  // namespace net::testing
