/*
 * Turns Winsock numbers, status lines and size limits into the message texts of the network
 * exceptions. A SocketError's text depends on its number alone, looked up in a fixed table.
 */
#include "platform/net/errors.h"

#include <fmt/core.h>

#include <utility>

namespace net {
namespace {

const char* SocketErrorText(int code) {
  switch (code) {
    case 10048: return "Address already in use.";
    case 10049: return "Cannot assign requested address.";
    case 10050: return "Network is down.";
    case 10051: return "Network is unreachable.";
    case 10053: return "Software caused connection abort.";
    case 10054: return "Connection reset by peer.";
    case 10060: return "Connection timed out.";
    case 10061: return "Connection refused.";
    case 10064: return "Host is down.";
    case 10065: return "No route to host.";
    case 11001: return "Host not found.";
    case 11002: return "Non-authoritative host not found.";
    default: return "Unknown socket error.";
  }
}

}  // namespace

// A number outside the table still shows in the message: 10055 gives "Socket Error # 10055", CR
// LF, "Unknown socket error."
std::string SocketErrorMessage(int code) {
  return fmt::format("Socket Error # {}\r\n{}", code, SocketErrorText(code));
}

SocketError::SocketError(int code) : TransportError(SocketErrorMessage(code)), code_(code) {}

// The status line becomes the exception's message, while the body is kept apart and so never
// enters the error text.
HttpError::HttpError(int status, std::string status_line, std::string body)
    : rtl::Exception(std::move(status_line)), status_(status), body_(std::move(body)) {}

AnswerTooLarge::AnswerTooLarge(size_t limit)
    : TransportError("The answer is larger than " + std::to_string(limit) + " bytes; it was not read to its end") {}

}  // namespace net
