// A TCP client connection, non-blocking: the operating-system side of the
// client-socket component (platform/ui/client_socket.h).
//
// Errors are reported as the Windows socket numbers the system's code knows
// (10061 refused, 10060 timed out, 10054 reset, 11001 host not found ...):
// WinsockError maps errno, LookupError maps getaddrinfo's codes.
//
// Host names are resolved through SocketSystem::Resolve: by TcpClient on
// the calling thread, by HostLookup on a thread of its own, so that a slow
// name server holds nobody up.
//
// Every system call goes through SocketSystem, so tests can inject failed
// look-ups, short sends and resets. Single-threaded.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/rtl/exceptions.h"

namespace io {

int WinsockError(int error_number);  // errno -> 100xx; unknown numbers stay as they are
int LookupError(int gai_error);      // EAI_* -> 1100x
// The system's text of a Windows socket error number ("No connection could
// be made because the target machine actively refused it.").
std::string WinsockErrorText(int code);
// "Windows socket error: <text> (10061), on API 'connect'", as the original
// runtime words it.
std::string SocketErrorMessage(int code, const std::string& api);

class SocketError : public rtl::Exception {
 public:
  SocketError(int code, std::string message) : Exception(std::move(message)), code_(code) {}
  int Code() const { return code_; }  // the Windows number

 private:
  int code_;
};

class SocketSystem {
 public:
  virtual ~SocketSystem();
  // IPv4 address of host in dotted form, or 0 with the getaddrinfo error.
  virtual int Resolve(const std::string& host, std::string& address);
  virtual int Socket();  // a non-blocking TCP socket, or -1
  virtual int Connect(int fd, const sockaddr* addr, socklen_t len);
  virtual ssize_t Receive(int fd, void* buf, size_t n);
  virtual ssize_t Send(int fd, const void* buf, size_t n);  // never raises SIGPIPE
  virtual int PendingError(int fd);                         // SO_ERROR, or errno when that fails
  virtual int Close(int fd);
  static SocketSystem& Default();
};

// True for a dotted IPv4 address ("10.0.0.5"), which needs no look-up.
bool IsAddress(const std::string& host);

// A host name looked up on a thread of its own. Fd() becomes readable when
// the answer is there. The object may go before the answer: the thread then
// finishes alone and its answer is dropped. `sys` must outlive the thread.
class HostLookup {
 public:
  HostLookup(std::string host, SocketSystem& sys = SocketSystem::Default());
  ~HostLookup();
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  int Fd() const;
  bool Done() const;
  // The dotted address; throws SocketError (1100x) when the look-up failed.
  // Only once Done().
  std::string Address() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class TcpClient {
 public:
  explicit TcpClient(SocketSystem& sys = SocketSystem::Default());
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Starts connecting to host (a name or an address) and port. True when
  // connected at once, false while the connect goes on (wait for the
  // descriptor to be writable, then FinishConnect). Throws SocketError: a
  // failed look-up (1100x), a refusal at once (10061) ...
  bool Connect(const std::string& host, int port);
  // After the descriptor became writable: 0 when connected, else the
  // Windows number (the socket is then closed).
  int FinishConnect();

  // Up to n bytes; 0 when none are there yet. `closed` becomes true when the
  // peer has closed its side (and nothing was read). Throws SocketError
  // (10054 reset ...).
  size_t Receive(char* buf, size_t n, bool& closed);
  // What the socket takes now; 0 when its buffer is full. Throws SocketError.
  size_t Send(const char* buf, size_t n);
  void Close();

  int Fd() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  // Dotted addresses and ports of both ends; "" and 0 when not connected.
  std::string LocalAddress() const;
  int LocalPort() const;
  std::string RemoteAddress() const;
  int RemotePort() const;

 private:
  [[noreturn]] void Fail(int err, const char* call);
  SocketSystem& sys_;
  int fd_ = -1;
};

}  // namespace io
