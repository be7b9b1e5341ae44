/*
 * Pins the table of ThrowTransferError: which error type each libcurl code and errno gives, and
 * the exact message. Classify turns the thrown exception into a plain value, and the tests run
 * rows of inputs through it and compare kind, number and text. No network is needed, because the
 * codes are passed in directly.
 */
#include "platform/net/curl_errors.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/net/errors.h"

namespace net::detail {
namespace {

enum class Kind { Socket, Tls, Transport };

// The code is filled in for socket errors and stays 0 for the other two kinds.
struct Caught {
  Kind kind;
  int code = 0;
  std::string message;
};

// The secret defaults to empty, which turns blotting off, so the tables see the detail text
// unchanged.
Caught Classify(CURLcode code, long os_errno, const char* detail, const char* secret = "") {
  try {
    ThrowTransferError(code, os_errno, detail, secret);
  } catch (const SocketError& e) {
    return {Kind::Socket, e.Code(), e.Message()};
  } catch (const TlsError& e) {
    return {Kind::Tls, 0, e.Message()};
  } catch (const TransportError& e) {
    return {Kind::Transport, 0, e.Message()};
  }
  ADD_FAILURE() << "nothing thrown";
  return {Kind::Transport, 0, ""};
}

// Covers both ways to a number: translated from the errno, as ECONNABORTED gives 10053, and the
// fallback of the branch when the errno is 0, as a receive error gives 10054.
TEST(TransferErrorTest, SocketFailuresCarryTheWinsockNumber) {
  struct Row {
    CURLcode curl;
    long os_errno;
    int code;
    const char* message;
  };
  const Row rows[] = {
      {CURLE_COULDNT_CONNECT, ECONNREFUSED, 10061, "Socket Error # 10061\r\nConnection refused."},
      {CURLE_COULDNT_CONNECT, 0, 10061, "Socket Error # 10061\r\nConnection refused."},
      {CURLE_COULDNT_CONNECT, ETIMEDOUT, 10060, "Socket Error # 10060\r\nConnection timed out."},
      {CURLE_COULDNT_CONNECT, EHOSTUNREACH, 10065, "Socket Error # 10065\r\nNo route to host."},
      {CURLE_COULDNT_CONNECT, ENETUNREACH, 10051, "Socket Error # 10051\r\nNetwork is unreachable."},
      {CURLE_COULDNT_RESOLVE_HOST, 0, 11001, "Socket Error # 11001\r\nHost not found."},
      {CURLE_OPERATION_TIMEDOUT, 0, 10060, "Socket Error # 10060\r\nConnection timed out."},
      {CURLE_RECV_ERROR, ECONNRESET, 10054, "Socket Error # 10054\r\nConnection reset by peer."},
      {CURLE_RECV_ERROR, 0, 10054, "Socket Error # 10054\r\nConnection reset by peer."},
      {CURLE_SEND_ERROR, EPIPE, 10054, "Socket Error # 10054\r\nConnection reset by peer."},
      {CURLE_SEND_ERROR, ECONNABORTED, 10053, "Socket Error # 10053\r\nSoftware caused connection abort."},
      // A reset during the handshake is the peer hanging up, not a certificate problem.
      {CURLE_SSL_CONNECT_ERROR, ECONNRESET, 10054, "Socket Error # 10054\r\nConnection reset by peer."},
  };
  for (const Row& row : rows) {
    // Names the row in a failure, since all rows share the same expectations.
    SCOPED_TRACE(testing::Message() << "curl " << row.curl << " errno " << row.os_errno);
    // Every row gets the same detail text, and the full comparison of the message below shows that
    // none of it reaches a socket error.
    const Caught caught = Classify(row.curl, row.os_errno, "Failed to connect to 10.0.0.1 port 443");
    EXPECT_EQ(caught.kind, Kind::Socket);
    EXPECT_EQ(caught.code, row.code);
    EXPECT_EQ(caught.message, row.message);
    // Callers read the number as the five characters from the 16th.
    EXPECT_EQ(caught.message.substr(15, 5), std::to_string(row.code));
  }
}

// Covers the messages made from a headline and libcurl's text. The malformed URL row has an empty
// detail, so it expects libcurl's own wording for the code; the empty reply row has a detail that
// must not appear.
TEST(TransferErrorTest, OtherFailuresSayWhatWentWrong) {
  struct Row {
    CURLcode curl;
    const char* detail;
    Kind kind;
    const char* message;
  };
  const Row rows[] = {
      {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: self-signed certificate", Kind::Tls,
       "The server's TLS certificate was refused: SSL certificate problem: self-signed certificate"},
      {CURLE_SSL_CONNECT_ERROR, "wrong version number", Kind::Tls, "TLS handshake failed: wrong version number"},
      {CURLE_SSL_CACERT_BADFILE, "error setting certificate file: /x.pem", Kind::Tls,
       "TLS failed: error setting certificate file: /x.pem"},
      {CURLE_GOT_NOTHING, "Empty reply from server", Kind::Transport, "Connection closed gracefully."},
      {CURLE_URL_MALFORMAT, "", Kind::Transport, "HTTP request failed: URL using bad/illegal format or missing URL"},
      {CURLE_UNSUPPORTED_PROTOCOL, "Protocol \"file\" not supported", Kind::Transport,
       "HTTP request failed: Protocol \"file\" not supported"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    // The errno is 0 throughout, which is what sends the handshake row to the TLS error; with
    // ECONNRESET the same code would give a socket error.
    const Caught caught = Classify(row.curl, 0, row.detail);
    EXPECT_EQ(caught.kind, row.kind);
    EXPECT_EQ(caught.message, row.message);
  }
}

// The secret stands twice in the text, so the search must go on after its first replacement, and
// the words around it must survive.
TEST(TransferErrorTest, SecretIsBlottedFromLibcurlText) {
  const Caught caught =
      Classify(CURLE_SSL_CONNECT_ERROR, 0, "failed for hunter2 and hunter2 again", "hunter2");
  EXPECT_EQ(caught.message, "TLS handshake failed: failed for *** and *** again");
}

}  // namespace
}  // namespace net::detail
