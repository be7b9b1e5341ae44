/*
 * Sorts a failed libcurl transfer into a socket, TLS or transport error. The libcurl code picks
 * the branch, and in the connect, send, receive and handshake branches the errno is first
 * translated by WinsockCode, where a known number wins over any text. Socket errors carry just
 * that number; the other messages are mostly put together by Explained, which passes the detail
 * text through Blot.
 */
#include "platform/net/curl_errors.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/net/errors.h"

namespace net::detail {
namespace {

// Searching goes on after the three stars, so a secret that itself contains a star is not found
// again in its own mask. An empty secret returns early because it would match at every position
// and the loop would never end.
std::string Blot(std::string_view text, std::string_view secret) {
  std::string out(text);
  if (secret.empty()) return out;
  for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3)) {
    out.replace(at, secret.size(), "***");
  }
  return out;
}

// With no detail, libcurl's general text for the code stands in, as in "HTTP request failed: "
// followed by that text.
std::string Explained(std::string_view headline, int curl_code, std::string_view detail,
                      std::string_view secret) {
  std::string text(headline);
  text += ": ";
  text += detail.empty() ? curl_easy_strerror(static_cast<CURLcode>(curl_code)) : Blot(detail, secret);
  return text;
}

}  // namespace

// Zero means no counterpart, and callers then choose their own fallback.
int WinsockCode(long os_errno) {
  switch (os_errno) {
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return kSocketConnectionAborted;
    case ECONNRESET: return kSocketConnectionReset;
    case EPIPE: return kSocketConnectionReset;  // the peer closed while we were sending
    case ETIMEDOUT: return kSocketTimedOut;
    case ECONNREFUSED: return kSocketConnectionRefused;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    default: return 0;
  }
}

void ThrowTransferError(int curl_code, long os_errno, std::string_view detail, std::string_view secret) {
  const int winsock = WinsockCode(os_errno);
  switch (static_cast<CURLcode>(curl_code)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      throw SocketError(kSocketHostNotFound);

    case CURLE_COULDNT_CONNECT:
      if (winsock != 0) throw SocketError(winsock);
      // Without an errno the failure counts as a refusal. An errno that has no Winsock number is
      // described by the system's own text instead.
      if (os_errno == 0) throw SocketError(kSocketConnectionRefused);
      throw TransportError(Explained("Could not connect", curl_code, std::strerror(static_cast<int>(os_errno)), secret));

    case CURLE_OPERATION_TIMEDOUT:
      throw SocketError(kSocketTimedOut);

    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      // An unknown or missing errno counts as a reset, since the connection was already in use.
      throw SocketError(winsock != 0 ? winsock : kSocketConnectionReset);

    case CURLE_GOT_NOTHING:
      throw TransportError("Connection closed gracefully.");

    case CURLE_SSL_CONNECT_ERROR:
      // A reset in the middle of the handshake is a socket failure, not a TLS one.
      if (winsock != 0) throw SocketError(winsock);
      throw TlsError(Explained("TLS handshake failed", curl_code, detail, secret));

    case CURLE_PEER_FAILED_VERIFICATION:
      throw TlsError(Explained("The server's TLS certificate was refused", curl_code, detail, secret));

    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
      throw TlsError(Explained("TLS failed", curl_code, detail, secret));

    default:
      throw TransportError(Explained("HTTP request failed", curl_code, detail, secret));
  }
}

}  // namespace net::detail
