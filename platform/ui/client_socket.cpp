/*
 * Carries one TCP connection through lookup, connect and traffic without blocking the event loop.
 * lookup_ is set while a name is resolved, client_ from the connect on, and connected_ once it is
 * up; Watch turns that state and the two buffers into the poll flags wanted. OnReady moves the
 * state on when the descriptor is ready, and failures end in Failed. Handlers may close or destroy
 * the socket, so code that runs after one checks again before touching members.
 */
#include "platform/ui/client_socket.h"

#include <poll.h>
#include <unistd.h>

#include "platform/rtl/text.h"
#include "platform/ui/application.h"

namespace ui {

ClientSocket::ClientSocket(Component* owner) : Component(owner) {
  app_ = Application::CurrentOrNull();
  if (app_) loop_ = &app_->Loop();
}

// CloseSocket rather than Close, so no OnDisconnect fires from an object being destroyed.
ClientSocket::~ClientSocket() { CloseSocket(); }

void ClientSocket::Event(const std::function<void()>& fn) {
  if (app_)
    app_->Dispatch(this, fn);
  else
    fn();
}

void ClientSocket::SetActive(bool active) {
  if (active)
    Open();
  else
    Close();
}

void ClientSocket::Open() {
  if (lookup_ || client_) return;
  const std::string host = !Host().empty() ? Host() : Address();
  if (host.empty()) return Failed(SocketErrorEvent::Lookup, 10039, "connect");
  // Input is cleared here and not in CloseSocket, so bytes that arrived before a close can still
  // be read until the next Open.
  in_.clear();
  out_.clear();
  // Started before the lookup, so one limit covers lookup and connect together. Zero or less means
  // no limit.
  if (app_ && ConnectTimeout > 0) {
    loop_ = &app_->Loop();
    Ref<ClientSocket> self(this);
    timer_ = loop_->AddTimer(
        ConnectTimeout,
        [self] {
          if (!self) return;
          // The timer has fired, so its id is dropped before Failed gets to CloseSocket, which
          // would remove it.
          self->timer_ = 0;
          if (self->Connecting()) self->Event([&] { self->Failed(SocketErrorEvent::Connect, 10060, "connect"); });
        },
        false);
  }
  if (io::IsAddress(host)) return Connect(host);
  try {
    lookup_ = std::make_unique<io::HostLookup>(host, sys_ ? *sys_ : io::SocketSystem::Default());
  } catch (const io::SocketError& e) {
    return Failed(SocketErrorEvent::Lookup, e.Code(), "gethostbyname");
  }
  if (!app_) {
    // No loop to wait on: the answer is awaited here.
    pollfd p{lookup_->Fd(), POLLIN, 0};
    poll(&p, 1, -1);
    return LookedUp();
  }
  Watch();
}

void ClientSocket::LookedUp() {
  // Taken out of the member first, because Watch prefers lookup_ over client_. The local keeps the
  // lookup alive until its descriptor is unwatched and its answer read.
  std::unique_ptr<io::HostLookup> lookup = std::move(lookup_);
  Unwatch();
  std::string address;
  try {
    address = lookup->Address();
  } catch (const io::SocketError& e) {
    return Failed(SocketErrorEvent::Lookup, e.Code(), "gethostbyname");
  }
  Connect(address);
}

void ClientSocket::Connect(const std::string& address) {
  client_ = std::make_unique<io::TcpClient>(sys_ ? *sys_ : io::SocketSystem::Default());
  bool at_once = false;
  try {
    at_once = client_->Connect(address, Port);
  } catch (const io::SocketError& e) {
    return Failed(SocketErrorEvent::Connect, e.Code(), "connect");
  }
  if (at_once) return Connected();
  Watch();
}

void ClientSocket::Connected() {
  // Set before Watch, which asks for input only on a connected socket.
  connected_ = true;
  if (timer_ && loop_ && app_) loop_->RemoveTimer(timer_);
  timer_ = 0;
  Watch();
  Ref<ClientSocket> self(this);
  if (OnConnect) OnConnect(this, *this);
  // OnConnect may have destroyed or closed the socket; self is tested first, as connected_ is a
  // member.
  if (self && connected_ && OnWrite) OnWrite(this, *this);
}

void ClientSocket::Close() {
  const bool was_up = connected_;
  CloseSocket();
  if (was_up && OnDisconnect) OnDisconnect(this, *this);
}

void ClientSocket::CloseSocket() {
  // The descriptor leaves the loop before client_ or lookup_ is destroyed.
  Unwatch();
  if (timer_ && loop_ && app_) loop_->RemoveTimer(timer_);
  timer_ = 0;
  lookup_.reset();
  client_.reset();
  connected_ = false;
  out_.clear();
}

void ClientSocket::Failed(SocketErrorEvent event, int code, const std::string& api) {
  const bool was_up = connected_;
  CloseSocket();
  Ref<ClientSocket> self(this);
  // The handler changes this local copy, which stays valid even if it destroys the socket. With
  // 10061 set to 0 nothing is thrown and Failed returns normally, so callers must return right
  // after it.
  int c = code;
  if (OnError) OnError(this, *this, event, c);
  if (self && was_up && OnDisconnect) OnDisconnect(this, *this);
  if (c != 0) throw io::SocketError(c, io::SocketErrorMessage(c, api));
}

void ClientSocket::Watch() {
  int fd = -1;
  short want = 0;
  if (lookup_) {
    fd = lookup_->Fd();
    want = POLLIN;
  } else if (client_ && client_->Open()) {
    fd = client_->Fd();
    // A pending connect reports its end as writable. Once connected, POLLOUT is wanted only with
    // bytes queued, or an idle socket would wake the loop constantly.
    if (!connected_ || !out_.empty()) want |= POLLOUT;
    if (connected_ && in_.size() < kInputLimit) want |= POLLIN;
  } else {
    return;
  }
  if (watch_ && want == watched_ && fd == watched_fd_) return;
  Unwatch();
  if (!app_) return;
  loop_ = &app_->Loop();
  Ref<ClientSocket> self(this);
  watch_ = loop_->WatchFd(fd, want, [self](int, short revents) {
    if (self) self->OnReady(revents);
  });
  watched_ = want;
  watched_fd_ = fd;
}

void ClientSocket::Unwatch() {
  // The loop goes with its application.
  if (watch_ && loop_ && app_) loop_->UnwatchFd(watch_);
  watch_ = 0;
  watched_ = 0;
  watched_fd_ = -1;
}

void ClientSocket::OnReady(short revents) {
  Ref<ClientSocket> self(this);
  Event([&] {
    if (lookup_) return LookedUp();
    if (!client_) return;
    if (!connected_) {
      const int code = client_->FinishConnect();
      if (code != 0) return Failed(SocketErrorEvent::Connect, code, "connect");
      Connected();
      return;
    }
    if (revents & POLLOUT) {
      try {
        while (!out_.empty()) {
          const size_t n = client_->Send(out_.data(), out_.size());
          if (n == 0) break;
          out_.erase(0, n);
        }
      } catch (const io::SocketError& e) {
        return Failed(SocketErrorEvent::Send, e.Code(), "send");
      }
      if (out_.empty() && OnWrite) {
        // Drops POLLOUT before the handler runs, since one that throws skips the Watch at the end.
        Watch();
        OnWrite(this, *this);
        if (!self || !client_) return;
      }
    }
    // Hang-ups and errors also go through the read, so bytes still waiting are delivered before
    // the close or failure.
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
      bool closed = false;
      size_t got = 0;
      try {
        char buf[4096];
        while (in_.size() < kInputLimit) {
          // With 65000 bytes held, at most 536 more are asked for, which keeps in_ within
          // kInputLimit.
          const size_t n = client_->Receive(buf, std::min(sizeof buf, kInputLimit - in_.size()), closed);
          if (n == 0) break;
          in_.append(buf, n);
          got += n;
        }
      } catch (const io::SocketError& e) {
        // Bytes received before the error are announced first.
        if (got > 0 && OnRead) OnRead(this, *this);
        if (!self || !client_) return;
        return Failed(SocketErrorEvent::Receive, e.Code(), "recv");
      }
      if (got > 0 && OnRead) {
        OnRead(this, *this);
        if (!self || !client_) return;
      }
      if (closed) {
        Close();
        return;
      }
    }
    Watch();
  });
}

std::string ClientSocket::ReceiveText() {
  std::string bytes;
  bytes.swap(in_);
  // Emptying the buffer may bring it back under the limit, so reading is asked for again.
  Watch();
  return rtl::Cp1252ToUtf8(bytes);
}

int ClientSocket::SendText(std::string_view text) {
  // Converted first, so the limit and the result count Windows-1252 bytes: "ção" is 5 bytes in
  // UTF-8 but returns 3.
  std::string bytes = rtl::Utf8ToCp1252(text);
  // A silenced failure sends nothing.
  if (!connected_) return Failed(SocketErrorEvent::Send, 10057, "send"), 0;
  if (out_.size() + bytes.size() > kOutputLimit) return Failed(SocketErrorEvent::Send, 10055, "send"), 0;
  const size_t total = bytes.size();
  // Sends directly only when nothing is queued; otherwise new bytes would overtake older ones.
  // What the connection does not take joins out_.
  if (out_.empty()) {
    try {
      bytes.erase(0, client_->Send(bytes.data(), bytes.size()));
    } catch (const io::SocketError& e) {
      return Failed(SocketErrorEvent::Send, e.Code(), "send"), 0;
    }
  }
  out_ += bytes;
  Watch();
  return static_cast<int>(total);
}

std::string ClientSocket::LocalAddress() const { return client_ ? client_->LocalAddress() : ""; }
int ClientSocket::LocalPort() const { return client_ ? client_->LocalPort() : 0; }
std::string ClientSocket::RemoteAddress() const { return client_ ? client_->RemoteAddress() : ""; }
int ClientSocket::RemotePort() const { return client_ ? client_->RemotePort() : 0; }

std::string ClientSocket::LocalHost() const {
  char name[256] = {};
  // The last byte of the zeroed buffer is never offered, so the name is terminated even when cut
  // short.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace ui
