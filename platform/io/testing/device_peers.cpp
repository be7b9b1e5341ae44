#include "platform/io/testing/device_peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace io::testing {
namespace {

// Reads errno, so it has to be called right after the call that failed.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

}  // namespace

PtyPair::PtyPair() {
  // O_NONBLOCK is what lets ReadAvailable stop when the line is drained, and O_NOCTTY keeps the
  // terminal from becoming the process's controlling one.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) Fail("posix_openpt");
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) Fail("grantpt");
  char name[128] = {};
  if (ptsname_r(master_, name, sizeof name) != 0) Fail("ptsname");
  slave_ = name;
  // Raw on the master side too, so bytes pass as they are.
  termios t{};
  if (tcgetattr(master_, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(master_, TCSANOW, &t);
  }
  // Without an open slave the master reads hang-ups; one held here keeps
  // the line up (it takes no lock, so the code under test still can).
  keep_slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (keep_slave_ < 0) Fail("open " + slave_);
  // Raw mode turns off echo, line editing and newline translation, which would otherwise change
  // the bytes or send them back.
  if (tcgetattr(keep_slave_, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(keep_slave_, TCSANOW, &t);
  }
}

PtyPair::~PtyPair() {
  Close();
  if (mapped_) SetPathMap(saved_);
}

void PtyPair::MapAs(std::string_view device) {
  // Only the first call saves the map, so the destructor undoes several mappings in one step.
  if (!mapped_) saved_ = CurrentPathMap();
  mapped_ = true;
  PathMap map = CurrentPathMap();
  map.SetDevice(device, slave_);
  SetPathMap(std::move(map));
}

void PtyPair::Write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    // A full buffer is no error: wait up to a second for room, then try the rest again.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 1000);
      continue;
    }
    if (n < 0) Fail("write to the pseudo-terminal");
    done += static_cast<size_t>(n);
  }
}

void PtyPair::Trickle(EventLoop& loop, std::string_view bytes, size_t chunk) {
  // Counts the bytes the reader has not taken yet, without consuming them.
  auto waiting = [this] {
    int n = 0;
    ioctl(keep_slave_, FIONREAD, &n);
    return n;
  };
  if (chunk == 0) chunk = 1;
  // "ABCDE" with a chunk of 2 goes out as "AB", "CD" and "E". A chunk of 0 was raised to 1 above,
  // as the loop would never advance.
  for (size_t i = 0; i < bytes.size(); i += chunk) {
    Write(bytes.substr(i, chunk));
    // The bytes reach the line before the loop runs again, so the reader
    // takes them alone; then the loop runs until the reader has taken it.
    pollfd p{keep_slave_, POLLIN, 0};
    poll(&p, 1, 1000);
    loop.RunUntil([&] { return waiting() == 0; }, 1000);
  }
}

std::string PtyPair::ReadAvailable() {
  std::string out;
  char buf[4096];
  if (master_ < 0) return out;
  for (;;) {
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

std::string PtyPair::ReadFor(EventLoop& loop, size_t n, int64_t timeout_ms) {
  std::string out = ReadAvailable();
  loop.RunUntil(
      [&] {
        pollfd p{master_, POLLIN, 0};
        // The loop does not watch the master, so the condition polls it: 5 ms while bytes are
        // missing, no wait once there are enough. The result can be longer than n, or shorter
        // after a timeout.
        if (poll(&p, 1, out.size() < n ? 5 : 0) > 0) out += ReadAvailable();
        return out.size() >= n;
      },
      timeout_ms);
  return out;
}

// Can be called again, as the destructor does after a test's own call: closed descriptors are -1
// and skipped.
void PtyPair::Close() {
  if (keep_slave_ >= 0) ::close(keep_slave_);
  keep_slave_ = -1;
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

LoopbackServer::LoopbackServer(EventLoop& loop) : loop_(loop) {
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_ < 0) Fail("socket");
  int one = 1;
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in sa is still 0, so the system picks a free one; getsockname below reads which.
  if (bind(listen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) Fail("bind");
  if (listen(listen_, 4) != 0) Fail("listen");
  socklen_t len = sizeof sa;
  getsockname(listen_, reinterpret_cast<sockaddr*>(&sa), &len);
  port_ = ntohs(sa.sin_port);
  listen_watch_ = loop_.WatchFd(listen_, POLLIN, [this](int, short) { OnListen(); });
}

LoopbackServer::~LoopbackServer() {
  DropConnection();
  // The watch captures this and the descriptor, so it ends before either is gone.
  loop_.UnwatchFd(listen_watch_);
  ::close(listen_);
}

void LoopbackServer::OnListen() {
  int fd = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  // A new client replaces the current one, and the bytes and close mark of the old one are
  // cleared. accepted_ goes on counting.
  DropConnection();
  conn_ = fd;
  ++accepted_;
  client_closed_ = false;
  received_.clear();
  conn_watch_ = loop_.WatchFd(conn_, POLLIN, [this](int, short) { OnData(); });
}

void LoopbackServer::OnData() {
  char buf[4096];
  for (;;) {
    ssize_t n = recv(conn_, buf, sizeof buf, 0);
    if (n > 0) {
      received_.append(buf, static_cast<size_t>(n));
      continue;
    }
    // Drained or interrupted: the watch stays and calls again when more arrives.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // The client closed or reset: stop watching, keep what arrived.
    client_closed_ = true;
    loop_.UnwatchFd(conn_watch_);
    conn_watch_ = 0;
    ::close(conn_);
    conn_ = -1;
    return;
  }
}

// Leaves received_ alone, so Take still works after Close or Reset.
void LoopbackServer::DropConnection() {
  if (conn_watch_) loop_.UnwatchFd(conn_watch_);
  conn_watch_ = 0;
  if (conn_ >= 0) ::close(conn_);
  conn_ = -1;
}

std::string LoopbackServer::Take() {
  std::string out;
  out.swap(received_);
  return out;
}

bool LoopbackServer::WaitForConnection(int64_t timeout_ms) {
  return loop_.RunUntil([&] { return conn_ >= 0; }, timeout_ms);
}

bool LoopbackServer::WaitForBytes(size_t n, int64_t timeout_ms) {
  // Counts the bytes not yet taken: after a Take, n new ones are needed.
  return loop_.RunUntil([&] { return received_.size() >= n; }, timeout_ms);
}

bool LoopbackServer::WaitForClientClose(int64_t timeout_ms) {
  return loop_.RunUntil([&] { return client_closed_; }, timeout_ms);
}

void LoopbackServer::Send(std::string_view bytes) {
  if (conn_ < 0) throw std::runtime_error("LoopbackServer::Send without a connection");
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a vanished client into an error return; SIGPIPE would end the test
    // program.
    ssize_t n = send(conn_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{conn_, POLLOUT, 0};
      poll(&p, 1, 1000);
      continue;
    }
    if (n < 0) Fail("send");
    done += static_cast<size_t>(n);
  }
}

void LoopbackServer::Close() { DropConnection(); }

void LoopbackServer::Reset() {
  if (conn_ < 0) return;
  linger l{1, 0};  // close at once with RST
  // Must be set before the close in DropConnection, or the client would see an ordinary end
  // instead of a reset.
  setsockopt(conn_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  DropConnection();
}

int LoopbackServer::UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  socklen_t len = sizeof sa;
  // The number has to be read while the socket is still open. After the return nothing reserves
  // the port.
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  ::close(fd);  // bound, never listened: the port refuses
  return ntohs(sa.sin_port);
}

}  // namespace io::testing
