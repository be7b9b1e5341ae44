// HTTP client over libcurl, for the webhook service and the invoice gateway.
//
// One Send is one blocking request on its own connection (HTTP/1.1, no
// redirects followed, http and https only). Over https the server's
// certificate and host name are always verified; there is no switch to turn
// that off. A private CA is trusted by naming its PEM file in
// ClientOptions::ca_bundle.
//
// Errors:
//   - no answer (refused, timed out, reset, name not found, TLS refused):
//     Send throws a TransportError kind (errors.h) whose message carries the
//     Winsock number where there is one ("Socket Error # 10061" ...);
//   - a body longer than ClientOptions::max_body_bytes: AnswerTooLarge, as
//     soon as the limit is passed;
//   - an answer with any status, 4xx and 5xx included, is returned as a
//     Response with its status and body; the caller who wants the old
//     client's behaviour of raising on such answers calls RaiseForStatus.
//
// The basic-authentication password goes to libcurl only, which puts it into
// the Authorization header; it never appears in any error text. Nothing here
// logs.
//
// An HttpClient holds only settings: it may be copied, and separate clients may
// be used from separate threads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

enum class Method { Get, Post, Put, Delete };

const char* MethodName(Method);  // "GET", "POST", "PUT", "DELETE"

// Header lines in the order sent or received; names compare ignoring case.
using Headers = std::vector<std::pair<std::string, std::string>>;

// The value of the first header called `name` (any letter case); empty when
// there is none.
std::string FindHeader(const Headers& headers, std::string_view name);

struct BasicAuth {
  std::string user;
  std::string password;
};

struct Request {
  Method method = Method::Get;
  std::string url;            // "https://host:port/path?query"
  Headers headers;            // sent as given, after Content-Type
  std::string content_type;   // the Content-Type header; none when empty
  std::string body;           // sent with POST, PUT and DELETE (even when empty); GET sends none
  std::optional<BasicAuth> basic_auth;  // sent with the first request, without waiting for a challenge
};

struct Response {
  int status = 0;            // 200, 403, ...
  std::string status_line;   // as received, "HTTP/1.1 403 Forbidden"
  std::string reason;        // "Forbidden"
  Headers headers;           // of the final answer
  std::string body;          // bytes as received

  bool Ok() const { return status >= 200 && status <= 299; }
  std::string Header(std::string_view name) const { return FindHeader(headers, name); }
  // Throws HttpError (status line, status, body) when status is 400 or above.
  void RaiseForStatus() const;
};

struct ClientOptions {
  // PEM file of the CAs to trust instead of the system's; empty: the system's.
  std::string ca_bundle;
  // Time allowed to open the connection, TLS handshake included; 0 leaves
  // libcurl's own limit (300 s).
  int connect_timeout_ms = 15000;
  // Time allowed for the whole request, connecting included; 0 is no limit.
  int timeout_ms = 60000;
  // The User-Agent header; libcurl sends none when empty.
  std::string user_agent;
  // Largest answer body taken, in bytes; 0 is no limit. A longer body (or one
  // that never ends) stops the request at the limit with AnswerTooLarge.
  size_t max_body_bytes = 0;
};

class HttpClient {
 public:
  HttpClient() = default;
  explicit HttpClient(ClientOptions options) : options_(std::move(options)) {}

  const ClientOptions& Options() const { return options_; }
  ClientOptions& Options() { return options_; }

  // Sends the request and waits for the whole answer. Throws TransportError
  // (SocketError, TlsError) when no answer came; never for an answer's status.
  Response Send(const Request& request) const;

 private:
  ClientOptions options_;
};

}  // namespace net
