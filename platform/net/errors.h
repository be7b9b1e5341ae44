// Errors of the HTTP layer.
//
// TransportError and its kinds mean no answer came back: the caller's code
// that reads socket error numbers out of the message (a refused connection is
// logged apart from other failures) gets them in the same form as the old
// client gave, "Socket Error # 10061" CR LF "Connection refused.", with the
// Winsock number whatever this operating system's own errno is. The number
// always starts at the 16th character of the message.
//
// HttpError means an answer did come back with an error status; the client
// only raises it when asked to (Response::RaiseForStatus).
//
// No message of these errors ever carries a request's password.
#pragma once

#include <cstddef>
#include <string>

#include "platform/rtl/exceptions.h"

namespace net {

// Winsock numbers the callers know.
inline constexpr int kSocketConnectionRefused = 10061;
inline constexpr int kSocketTimedOut = 10060;
inline constexpr int kSocketConnectionReset = 10054;
inline constexpr int kSocketConnectionAborted = 10053;
inline constexpr int kSocketHostNotFound = 11001;

// The request got no answer: connection, name lookup, TLS or protocol failure.
class TransportError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// A failure the socket layer reports with a Winsock error number.
class SocketError : public TransportError {
 public:
  explicit SocketError(int code);
  int Code() const { return code_; }

 private:
  int code_;
};

// The answer's body passed the client's limit (ClientOptions::max_body_bytes).
class AnswerTooLarge : public TransportError {
 public:
  explicit AnswerTooLarge(size_t limit);
};

// The TLS handshake failed, most often because the server's certificate was
// not signed by a trusted CA or does not name the host.
class TlsError : public TransportError {
 public:
  using TransportError::TransportError;
};

// An answer with status 400 or above. Message() is the status line as the
// server sent it ("HTTP/1.1 403 Forbidden"); Body() is the answer's body,
// possibly empty.
class HttpError : public rtl::Exception {
 public:
  HttpError(int status, std::string status_line, std::string body);
  int Status() const { return status_; }
  const std::string& Body() const { return body_; }

 private:
  int status_;
  std::string body_;
};

// "Socket Error # <code>" CR LF <the code's text>, e.g. "Connection refused.".
std::string SocketErrorMessage(int code);

}  // namespace net
