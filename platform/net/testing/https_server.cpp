/*
 * Runs a loopback TLS server for tests, and offers two plain-socket helpers that need no thread.
 * The constructor prepares the CA file, TLS context, listening socket and wake pipe, then starts a
 * thread in Run, which accepts a connection, passes it to Serve and closes it before taking the
 * next. Serve reads and parses one request, gets the reply from Answer and writes it. The handler
 * and the recorded requests are shared with the caller's threads, so both stay behind one mutex.
 * The destructor wakes the thread and joins it before the shared state goes.
 */
#include "platform/net/testing/https_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/net/testing/test_ca.h"
#include "platform/rtl/text.h"

namespace net::testing {
namespace {

// Bounds head and body together in ReadSome. Serve also compares the declared Content-Length with
// it, so an oversized body is answered before the rest of it is read.
constexpr size_t kMaxRequestBytes = 16 * 1024 * 1024;

// Reads errno, so call it right after the failing call, before anything else can change the value.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("test HTTPS server: " + what + ": " + std::strerror(errno));
}

// A listening socket on 127.0.0.1 with an ephemeral port.
int Listen(int& port, int backlog) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below then writes the chosen one back
  // into the address.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  // A backlog of 0 skips listen: the port is then bound but takes no connections, which is what
  // RefusedPort needs.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (backlog > 0 && listen(fd, backlog) != 0) ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // close may overwrite errno, and Fail must report the error that led here.
    const int saved = errno;
    close(fd);
    errno = saved;
    Fail("listen");
  }
  port = ntohs(address.sin_port);
  return fd;
}

std::string LoopbackUrl(int port, std::string_view path) {
  return "https://127.0.0.1:" + std::to_string(port) + std::string(path);
}

const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 414: return "URI Too Long";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 511: return "Network Authentication Required";
    default: return "Status";
  }
}

struct SslCtxFree { void operator()(SSL_CTX* p) const { SSL_CTX_free(p); } };
struct SslFree { void operator()(SSL* p) const { SSL_free(p); } };

std::unique_ptr<SSL_CTX, SslCtxFree> ServerContext(const KeyAndCertificate& identity) {
  std::unique_ptr<SSL_CTX, SslCtxFree> ctx(SSL_CTX_new(TLS_server_method()));
  if (!ctx) throw std::runtime_error("test HTTPS server: SSL_CTX_new");
  SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);

  BIO* cert_bio = BIO_new_mem_buf(identity.certificate_pem.data(), static_cast<int>(identity.certificate_pem.size()));
  X509* cert = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
  BIO_free(cert_bio);
  BIO* key_bio = BIO_new_mem_buf(identity.key_pem.data(), static_cast<int>(identity.key_pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  BIO_free(key_bio);
  // The context takes its own references to the certificate and key, so the local ones are freed
  // below whether or not this succeeds. The last check confirms that the key belongs to the
  // certificate.
  const bool ok = cert != nullptr && key != nullptr && SSL_CTX_use_certificate(ctx.get(), cert) == 1 &&
                  SSL_CTX_use_PrivateKey(ctx.get(), key) == 1 && SSL_CTX_check_private_key(ctx.get()) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!ok) {
    ERR_clear_error();
    throw std::runtime_error("test HTTPS server: certificate or key refused");
  }
  return ctx;
}

std::string WriteTempFile(const std::string& text) {
  std::string pattern = (std::filesystem::temp_directory_path() / "morvo-test-ca-XXXXXX.pem").string();
  // The 4 is the length of ".pem", which mkstemps keeps while it replaces the X's in place;
  // afterwards the string holds the real file name.
  const int fd = mkstemps(pattern.data(), 4);
  if (fd < 0) Fail("CA file");
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      Fail("CA file");
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  return pattern;
}

bool WriteAll(SSL* ssl, std::string_view data) {
  while (!data.empty()) {
    const int n = SSL_write(ssl, data.data(), static_cast<int>(data.size()));
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The filler of a long or endless reply, until done or the client hangs up.
bool WriteFiller(SSL* ssl, long long bytes) {
  const std::string chunk(65536, 'x');
  while (bytes != 0) {
    // A negative count never reaches zero, so only a failed write ends that loop. A count of
    // 100000 goes out as 65536 bytes and then 34464.
    const size_t n = bytes < 0 ? chunk.size() : static_cast<size_t>(std::min<long long>(bytes, chunk.size()));
    if (!WriteAll(ssl, std::string_view(chunk).substr(0, n))) return false;
    if (bytes > 0) bytes -= static_cast<long long>(n);
  }
  return true;
}

// Reads more bytes into `buffer`; false at the end of the stream or on error.
bool ReadSome(SSL* ssl, std::string& buffer) {
  char chunk[16384];
  const int n = SSL_read(ssl, chunk, sizeof chunk);
  if (n <= 0) return false;
  buffer.append(chunk, static_cast<size_t>(n));
  // Going over the cap also counts as failure, although the bytes have already been appended.
  return buffer.size() <= kMaxRequestBytes;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Parses the request line and headers of `head` (without the blank line).
bool ParseHead(std::string_view head, ServerRequest& request) {
  size_t line_end = head.find("\r\n");
  std::string_view line = head.substr(0, line_end);
  const size_t first = line.find(' ');
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4. The
  // text after the second space is not examined.
  const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  request.method = std::string(line.substr(0, first));
  request.path = std::string(line.substr(first + 1, second - first - 1));
  while (line_end != std::string_view::npos) {
    const size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    line = head.substr(start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  }
  return true;
}

std::string ReplyText(const ServerReply& reply) {
  std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                     (reply.reason.empty() ? std::string(ReasonOf(reply.status)) : reply.reason) + "\r\n";
  for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
  // The filler counts as body: 10 body bytes and 100 of filler announce 110. A negative filler has
  // no known length, so the header is left out.
  if (reply.filler_bytes >= 0)
    text +=
        "Content-Length: " + std::to_string(static_cast<long long>(reply.body.size()) + reply.filler_bytes) + "\r\n";
  text += "Connection: close\r\n\r\n";
  text += reply.body;
  return text;
}

void IgnoreSigpipe() {
  static const bool done = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

}  // namespace

ServerReply JsonReply(int status, std::string body) {
  ServerReply reply;
  reply.status = status;
  reply.headers.emplace_back("Content-Type", "application/json");
  reply.body = std::move(body);
  return reply;
}

struct HttpsServer::Impl {
  TestCa ca;
  std::string ca_file;
  std::unique_ptr<SSL_CTX, SslCtxFree> ctx;
  int listen_fd = -1;
  int port = 0;
  int wake[2] = {-1, -1};
  std::thread thread;

  mutable std::mutex mutex;
  Handler handler;
  std::vector<ServerRequest> requests;

  // Also runs when the HttpsServer constructor throws midway; the -1 and empty defaults mark what
  // was never opened or written.
  ~Impl() {
    for (int fd : {listen_fd, wake[0], wake[1]}) {
      if (fd >= 0) close(fd);
    }
    if (!ca_file.empty()) std::remove(ca_file.c_str());
  }
  void Run();
  void Serve(int fd);
  ServerReply Answer(const ServerRequest& request);
};

HttpsServer::HttpsServer(Handler handler, ServerCertificate certificate) : impl_(std::make_unique<Impl>()) {
  IgnoreSigpipe();
  Impl& s = *impl_;
  s.handler = std::move(handler);
  s.ca_file = WriteTempFile(s.ca.CertificatePem());
  s.ctx = ServerContext(certificate == ServerCertificate::Rogue ? SelfSignedServerCertificate()
                                                                : s.ca.IssueServerCertificate());
  s.listen_fd = Listen(s.port, 16);
  if (pipe2(s.wake, O_CLOEXEC) != 0) Fail("pipe");
  // Started last, because Run and Serve use the context and descriptors without a lock.
  s.thread = std::thread([&s] { s.Run(); });
}

HttpsServer::~HttpsServer() {
  Impl& s = *impl_;
  const char stop = 'x';
  (void)!write(s.wake[1], &stop, 1);
  // A connection being served is finished first, since Run looks at the wake pipe only between
  // connections.
  if (s.thread.joinable()) s.thread.join();
}

int HttpsServer::Port() const { return impl_->port; }

std::string HttpsServer::Url(std::string_view path) const { return LoopbackUrl(impl_->port, path); }

const std::string& HttpsServer::CaFile() const { return impl_->ca_file; }

void HttpsServer::SetHandler(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handler = std::move(handler);
}

std::vector<ServerRequest> HttpsServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void HttpsServer::Impl::Run() {
  for (;;) {
    pollfd fds[2] = {{listen_fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the listening socket, so a stop wins over a client that is already waiting.
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Serve(fd);
    close(fd);
  }
}

void HttpsServer::Impl::Serve(int fd) {
  // A client that stalls must not hold the server, and the test, for ever.
  timeval limit{5, 0};
  // The limit applies to each single receive or send, not to the whole exchange; when it expires,
  // the SSL call fails and Serve gives up.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);

  std::unique_ptr<SSL, SslFree> ssl(SSL_new(ctx.get()));
  if (!ssl || SSL_set_fd(ssl.get(), fd) != 1 || SSL_accept(ssl.get()) != 1) {
    ERR_clear_error();  // a client refusing our certificate ends here
    return;
  }

  std::string buffer;
  size_t head_end;
  while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (!ReadSome(ssl.get(), buffer)) {
      ERR_clear_error();
      return;
    }
  }
  ServerRequest request;
  if (!ParseHead(std::string_view(buffer).substr(0, head_end), request)) {
    WriteAll(ssl.get(), ReplyText({400, "", {}, ""}));
    ERR_clear_error();
    return;
  }
  // Such a client holds its body back until it sees this interim answer, so it must go out before
  // the body is read.
  if (rtl::SameText(request.Header("Expect"), "100-continue")) WriteAll(ssl.get(), "HTTP/1.1 100 Continue\r\n\r\n");

  size_t length = 0;
  if (const std::string value = request.Header("Content-Length"); !value.empty()) {
    // Text that is not a number gives 0, hence an empty body; a number too large for the type
    // gives the maximum and is caught by the check below.
    length = std::strtoull(value.c_str(), nullptr, 10);
  }
  if (length > kMaxRequestBytes) {
    // The reason is spelled out because ReasonOf has no phrase for 413.
    WriteAll(ssl.get(), ReplyText({413, "Payload Too Large", {}, ""}));
    ERR_clear_error();
    return;
  }
  const size_t body_start = head_end + 4;
  // The buffer may already hold part of the body, read along with the head. It contains the blank
  // line, so the subtraction cannot wrap.
  while (buffer.size() - body_start < length) {
    if (!ReadSome(ssl.get(), buffer)) {
      ERR_clear_error();
      return;
    }
  }
  request.body = buffer.substr(body_start, length);

  const ServerReply reply = Answer(request);
  if (reply.cut_short) {
    const std::string text = ReplyText(reply);
    // Drops the larger half: a 5-byte body loses 3 bytes and sends 2. Returning without
    // SSL_shutdown leaves the client with no orderly end of the TLS stream.
    WriteAll(ssl.get(), std::string_view(text).substr(0, text.size() - (reply.body.size() + 1) / 2));
    ERR_clear_error();
    return;
  }
  if (WriteAll(ssl.get(), ReplyText(reply)) && WriteFiller(ssl.get(), reply.filler_bytes)) SSL_shutdown(ssl.get());
  ERR_clear_error();
}

ServerReply HttpsServer::Impl::Answer(const ServerRequest& request) {
  Handler current;
  {
    std::lock_guard lock(mutex);
    requests.push_back(request);
    // The copy is called after the lock is released, so a handler may itself call Requests or
    // SetHandler without deadlock. Its own request is already recorded by then.
    current = handler;
  }
  if (!current) return {};
  try {
    return current(request);
  } catch (const std::exception& e) {
    return {500, "", {{"Content-Type", "text/plain"}}, e.what()};
  }
}

SilentServer::SilentServer() { fd_ = Listen(port_, 8); }

SilentServer::~SilentServer() { close(fd_); }

std::string SilentServer::Url(std::string_view path) const { return LoopbackUrl(port_, path); }

int RefusedPort() {
  int port = 0;
  close(Listen(port, 0));
  return port;
}

}  // namespace net::testing
