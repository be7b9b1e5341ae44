/*
 * Runs a TCP client over non-blocking IPv4 sockets and reports failures as Winsock codes with
 * their texts. Connect either finishes at once or leaves the connection under way; the caller then
 * waits until the socket is writable and asks FinishConnect for the outcome. Receive and Send
 * return 0 instead of waiting, and a failure closes the socket before the exception leaves. A host
 * name is resolved inside Connect, which holds up the caller, or ahead of time by HostLookup,
 * whose detached thread hands over its result through shared state and an eventfd.
 */
#include "platform/io/tcp_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

namespace io {

// Several errno values may share a code: EPIPE and ECONNRESET both become 10054. A value without
// an entry is returned unchanged, so the number is not lost. EWOULDBLOCK needs no entry of its
// own, being the same number as EAGAIN on Linux.
int WinsockError(int e) {
  static const std::map<int, int> table = {
      {EINTR, 10004},           {EBADF, 10009},         {EACCES, 10013},       {EFAULT, 10014},
      {EINVAL, 10022},          {EMFILE, 10024},        {ENFILE, 10024},       {EAGAIN, 10035},
      {EINPROGRESS, 10036},     {EALREADY, 10037},      {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},
      {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
      {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},
      {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},     {ENETUNREACH, 10051},
      {ENETRESET, 10052},       {ECONNABORTED, 10053},  {ECONNRESET, 10054},   {EPIPE, 10054},
      {ENOBUFS, 10055},         {ENOMEM, 10055},        {EISCONN, 10056},      {ENOTCONN, 10057},
      {ESHUTDOWN, 10058},       {ETOOMANYREFS, 10059},  {ETIMEDOUT, 10060},    {ECONNREFUSED, 10061},
      {ELOOP, 10062},           {ENAMETOOLONG, 10063},  {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},
  };
  auto it = table.find(e);
  return it == table.end() ? e : it->second;
}

// For EAI_SYSTEM the cause is in errno, so this must run on the thread that resolved, before
// another call can change it.
int LookupError(int gai) {
  switch (gai) {
    case EAI_NONAME:
      return 11001;
    case EAI_AGAIN:
      return 11002;
    case EAI_FAIL:
      return 11003;
#ifdef EAI_NODATA
    case EAI_NODATA:
      return 11004;
#endif
    case EAI_ADDRFAMILY:
      return 11004;
    case EAI_MEMORY:
      return 10055;
    case EAI_SYSTEM:
      return WinsockError(errno);
    default:
      return 11003;
  }
}

// A code without an entry gets a general sentence; SocketErrorMessage still shows its number.
std::string WinsockErrorText(int code) {
  static const std::map<int, const char*> texts = {
      {10004, "A blocking operation was interrupted."},
      {10009, "A file handle was not valid."},
      {10013, "An attempt was made to access a socket in a way forbidden by its access permissions."},
      {10014, "The system detected an invalid pointer address."},
      {10022, "An invalid argument was supplied."},
      {10024, "Too many open sockets."},
      {10035, "A non-blocking socket operation could not be completed immediately."},
      {10036, "A blocking operation is currently executing."},
      {10037, "An operation was attempted on a non-blocking socket that already had an operation in progress."},
      {10038, "An operation was attempted on something that is not a socket."},
      {10048, "Only one usage of each socket address is normally permitted."},
      {10049, "The requested address is not valid in its context."},
      {10050, "A socket operation encountered a dead network."},
      {10051, "A socket operation was attempted to an unreachable network."},
      {10052, "The connection has been broken due to keep-alive activity detecting a failure."},
      {10053, "An established connection was aborted by the software in your host machine."},
      {10054, "An existing connection was forcibly closed by the remote host."},
      {10055, "An operation on a socket could not be performed because the system lacked sufficient buffer space."},
      {10056, "A connect request was made on an already connected socket."},
      {10057, "A request to send or receive data was disallowed because the socket is not connected."},
      {10058, "A request to send or receive data was disallowed because the socket had already been shut down."},
      {10060,
       "A connection attempt failed because the connected party did not properly respond after a period of "
       "time."},
      {10061, "No connection could be made because the target machine actively refused it."},
      {10064, "A socket operation failed because the destination host was down."},
      {10065, "A socket operation was attempted to an unreachable host."},
      {11001, "No such host is known."},
      {11002, "This is usually a temporary error during hostname resolution."},
      {11003, "A non-recoverable error occurred during a database lookup."},
      {11004, "The requested name is valid, but no data of the requested type was found."},
  };
  auto it = texts.find(code);
  return it == texts.end() ? "Unknown socket error." : it->second;
}

// Code 10061 on "connect" gives "Windows socket error: No connection could be made because the
// target machine actively refused it. (10061), on API 'connect'".
std::string SocketErrorMessage(int code, const std::string& api) {
  return "Windows socket error: " + WinsockErrorText(code) + " (" + std::to_string(code) + "), on API '" + api + "'";
}

SocketSystem::~SocketSystem() = default;

// Returns getaddrinfo's own code, with 0 for success, and leaves address untouched on failure. Of
// several results the first is taken. The AF_INET hint is what makes the cast to sockaddr_in
// valid.
int SocketSystem::Resolve(const std::string& host, std::string& address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &res);
  if (rc != 0) return rc;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, text, sizeof text);
  freeaddrinfo(res);
  address = text;
  return 0;
}

// Both flags are set as the socket is created, so there is no moment at which another thread's
// fork and exec could inherit it.
int SocketSystem::Socket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }
int SocketSystem::Connect(int fd, const sockaddr* a, socklen_t n) { return ::connect(fd, a, n); }
ssize_t SocketSystem::Receive(int fd, void* b, size_t n) { return ::recv(fd, b, n, 0); }
// Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which by
// default ends the process; with it the call fails with EPIPE.
ssize_t SocketSystem::Send(int fd, const void* b, size_t n) { return ::send(fd, b, n, MSG_NOSIGNAL); }
// Reading SO_ERROR also clears it, so an outcome can be fetched once. If the query itself fails,
// its errno stands in.
int SocketSystem::PendingError(int fd) {
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
  return err;
}
int SocketSystem::Close(int fd) { return ::close(fd); }

SocketSystem& SocketSystem::Default() {
  static SocketSystem sys;
  return sys;
}

// Takes the full dotted form of four numbers; a short form such as "10.1" counts as a name.
bool IsAddress(const std::string& host) {
  in_addr a{};
  return inet_pton(AF_INET, host.c_str(), &a) == 1;
}

// Owned jointly by the HostLookup and its thread. Whichever lets go last closes the eventfd, so
// the thread's final write cannot hit a descriptor already closed or reused.
struct HostLookup::State {
  int fd = -1;  // eventfd, written once when done
  std::mutex mutex;
  bool done = false;
  int rc = 0;
  int err = 0;  // errno of a failed system call (EAI_SYSTEM)
  std::string address;
  ~State() {
    if (fd >= 0) close(fd);
  }
};

// The thread is detached and keeps sys by reference, so sys must outlive the lookup itself, even
// when the HostLookup is destroyed earlier.
HostLookup::HostLookup(std::string host, SocketSystem& sys) : state_(std::make_shared<State>()) {
  state_->fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (state_->fd < 0) throw SocketError(WinsockError(errno), SocketErrorMessage(WinsockError(errno), "gethostbyname"));
  std::thread([state = state_, host = std::move(host), &sys] {
    std::string address;
    const int rc = sys.Resolve(host, address);
    // Taken at once and on this thread, as errno is per thread and the next calls may change it.
    const int err = errno;
    {
      // The result is stored before the eventfd is written, so whoever wakes on the descriptor
      // finds done already true.
      std::lock_guard<std::mutex> g(state->mutex);
      state->rc = rc;
      state->err = err;
      state->address = std::move(address);
      state->done = true;
    }
    uint64_t one = 1;
    // An eventfd takes exactly eight bytes. The count of 1 keeps the descriptor readable until
    // someone reads it.
    ssize_t n = write(state->fd, &one, sizeof one);
    (void)n;
  }).detach();
}

// Does not wait for the resolver; the thread's own reference keeps the state alive until it is
// done.
HostLookup::~HostLookup() = default;

int HostLookup::Fd() const { return state_->fd; }

bool HostLookup::Done() const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->done;
}

// Throws 10036 while the lookup is still running and the translated error once it has failed. The
// result stays in place, so asking again gives the same answer.
std::string HostLookup::Address() const {
  std::lock_guard<std::mutex> g(state_->mutex);
  if (!state_->done) throw SocketError(10036, SocketErrorMessage(10036, "gethostbyname"));
  if (state_->rc != 0) {
    // EAI_SYSTEM is handled here with the saved errno, because LookupError would read that of the
    // calling thread. An unknown host, EAI_NONAME, becomes 11001.
    const int code = state_->rc == EAI_SYSTEM ? WinsockError(state_->err) : LookupError(state_->rc);
    throw SocketError(code, SocketErrorMessage(code, "gethostbyname"));
  }
  return state_->address;
}

TcpClient::TcpClient(SocketSystem& sys) : sys_(sys) {}
TcpClient::~TcpClient() { Close(); }

// Resetting fd_ makes a second Close do nothing, which Fail, Connect and the destructor rely on.
void TcpClient::Close() {
  if (fd_ >= 0) sys_.Close(fd_);
  fd_ = -1;
}

// Takes the error by value, since closing the socket may overwrite errno. It leaves by throwing,
// so callers need no return after it.
void TcpClient::Fail(int err, const char* call) {
  Close();
  const int code = WinsockError(err);
  throw SocketError(code, SocketErrorMessage(code, call));
}

// Returns true when connected at once and false when the connection is under way. An earlier
// connection is dropped first, even if the new arguments turn out to be bad.
bool TcpClient::Connect(const std::string& host, int port) {
  Close();
  // Checked before the cast to 16 bits, where 65537 would turn into port 1.
  if (port < 1 || port > 65535) Fail(EINVAL, "connect");
  std::string address;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  // A dotted address goes straight into sa; only a name costs a lookup.
  if (inet_pton(AF_INET, host.c_str(), &sa.sin_addr) != 1) {
    const int rc = sys_.Resolve(host, address);
    if (rc != 0) {
      const int code = LookupError(rc);
      throw SocketError(code, SocketErrorMessage(code, "gethostbyname"));
    }
    if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) Fail(EINVAL, "gethostbyname");
  }
  fd_ = sys_.Socket();
  if (fd_ < 0) Fail(errno, "socket");
  int one = 1;
  // Sends small writes without holding them back for an acknowledgement. The result is ignored, as
  // the connection works without the option.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (sys_.Connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return true;
  // An interrupted connect goes on in the background just as EINPROGRESS does, so it is waited for
  // and not called again.
  if (errno == EINPROGRESS || errno == EINTR) return false;
  Fail(errno, "connect");
}

// Call this once the socket is writable: SO_ERROR is also 0 while the connection is still under
// way, which would pass for success. A failure is returned as a code, not thrown, and closes the
// socket.
int TcpClient::FinishConnect() {
  if (fd_ < 0) return WinsockError(ENOTCONN);
  const int err = sys_.PendingError(fd_);
  if (err == 0) return 0;
  Close();
  return WinsockError(err);
}

// Zero bytes can mean nothing is there yet or the peer has finished, and closed tells the two
// apart. The socket stays open after the peer's end, so the caller closes it.
size_t TcpClient::Receive(char* buf, size_t n, bool& closed) {
  closed = false;
  if (fd_ < 0) Fail(ENOTCONN, "recv");
  for (;;) {
    ssize_t r = sys_.Receive(fd_, buf, n);
    if (r > 0) return static_cast<size_t>(r);
    if (r == 0) {
      // recv with room for no bytes also returns 0, which says nothing about the peer.
      closed = n > 0;
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    Fail(errno, "recv");
  }
}

// May take fewer bytes than offered: if 1000 of 4096 are taken, the caller sends again from buf +
// 1000. A return of 0 for a non-empty buffer means the system's buffer is full.
size_t TcpClient::Send(const char* buf, size_t n) {
  if (fd_ < 0) Fail(ENOTCONN, "send");
  // Comes after the check for a socket, so an empty send without a connection still throws.
  if (n == 0) return 0;
  for (;;) {
    ssize_t r = sys_.Send(fd_, buf, n);
    if (r >= 0) return static_cast<size_t>(r);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    Fail(errno, "send");
  }
}

namespace {

struct End {
  std::string address;
  int port = 0;
};

// One end of a connected socket; empty when it has none.
End Name(int fd, bool peer) {
  End end;
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (fd < 0) return end;
  const int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len)
                      : getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  // getpeername fails until the connection is established, so the remote end reads as empty with
  // port 0 while connecting.
  if (rc != 0 || sa.sin_family != AF_INET) return end;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
  end.address = text;
  end.port = ntohs(sa.sin_port);
  return end;
}

}  // namespace

// These four ask the system anew on every call, so after Close they give an empty address and port
// 0.
std::string TcpClient::LocalAddress() const { return Name(fd_, false).address; }
int TcpClient::LocalPort() const { return Name(fd_, false).port; }
std::string TcpClient::RemoteAddress() const { return Name(fd_, true).address; }
int TcpClient::RemotePort() const { return Name(fd_, true).port; }

}  // namespace io
