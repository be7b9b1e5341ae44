// The client-socket component: a non-blocking TCP connection that a window
// owns by name, its events on the application's event loop (through the
// dispatcher).
//
// Open (or Active = true) looks the host up (Host, else Address; a name on
// a thread of its own, so a slow name server holds nobody up) and starts
// connecting; the connect completes on the loop: OnConnect, then OnWrite
// (the socket can be written). Active is true while connected, so a
// routine that waits on the clock while serving the loop sees it become
// true. Arriving bytes wait in the socket's buffer (at most kInputLimit:
// beyond that the socket stops reading until ReceiveText) and OnRead tells
// of them; the peer closing fires OnDisconnect.
//
// Errors carry the Windows socket numbers (10061 refused, 10060 timed out,
// 10054 reset, 11001 host not found ...). OnError gets the number by
// reference: a handler that sets it to 0 silences it; otherwise it becomes
// an io::SocketError naming number and text, thrown to the caller of Open
// or SendText, or, for what happens on the loop, handed to the application's
// exception handler. The socket is closed first; a connection that was up
// fires OnDisconnect before the error goes on. A connect that has not
// finished after ConnectTimeout milliseconds fails with 10060.
//
// Texts travel as 8-bit Windows-1252 both ways and are UTF-8 here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/io/event_loop.h"
#include "platform/io/tcp_client.h"
#include "platform/ui/component.h"

namespace ui {

class Application;
class ClientSocket;

enum class SocketErrorEvent { General, Send, Receive, Connect, Disconnect, Accept, Lookup };

using SocketNotifyEvent = std::function<void(Component* sender, ClientSocket& socket)>;
using SocketErrorHandler =
    std::function<void(Component* sender, ClientSocket& socket, SocketErrorEvent event, int& error_code)>;

class ClientSocket : public Component {
 public:
  static constexpr size_t kInputLimit = 65536;
  static constexpr size_t kOutputLimit = 1 << 20;

  explicit ClientSocket(Component* owner);
  ~ClientSocket() override;
  std::string_view ClassName() const override { return "ClientSocket"; }

  Property<std::string> Host{this, "Host"};
  Property<std::string> Address{this, "Address"};
  Property<int> Port{this, "Port", 0};
  Property<int> ConnectTimeout{this, "ConnectTimeout", 20000};

  SocketNotifyEvent OnConnect;
  SocketNotifyEvent OnDisconnect;
  SocketNotifyEvent OnRead;
  SocketNotifyEvent OnWrite;
  SocketErrorHandler OnError;

  // The system calls the connection goes through (tests); null for the
  // real ones. Takes effect at the next Open.
  void SetSystem(io::SocketSystem* sys) { sys_ = sys; }

  void Open();   // nothing while connecting or connected
  void Close();  // a connection that was up fires OnDisconnect
  bool Active() const { return connected_; }
  void SetActive(bool active);  // Open or Close
  bool Connecting() const { return (lookup_ || client_) && !connected_; }

  // What has arrived, all of it.
  std::string ReceiveText();
  int ReceiveLength() const { return static_cast<int>(in_.size()); }
  // Sends the text; what the connection cannot take now goes later.
  // Returns the characters taken.
  int SendText(std::string_view text);

  std::string LocalAddress() const;
  int LocalPort() const;
  std::string LocalHost() const;  // this computer's name
  std::string RemoteAddress() const;
  int RemotePort() const;

 private:
  void Watch();
  void Unwatch();
  void OnReady(short revents);
  void LookedUp();
  void Connect(const std::string& address);
  void Connected();
  void CloseSocket();
  // Closes, asks OnError, fires OnDisconnect for a connection that was up,
  // then throws what is left.
  void Failed(SocketErrorEvent event, int code, const std::string& api);
  void Event(const std::function<void()>& fn);

  Ref<Application> app_;
  io::EventLoop* loop_ = nullptr;
  io::EventLoop::Id watch_ = 0;
  io::EventLoop::Id timer_ = 0;
  short watched_ = 0;
  int watched_fd_ = -1;
  io::SocketSystem* sys_ = nullptr;
  std::unique_ptr<io::HostLookup> lookup_;
  std::unique_ptr<io::TcpClient> client_;
  bool connected_ = false;
  std::string in_, out_;  // Windows-1252 bytes
};

}  // namespace ui
