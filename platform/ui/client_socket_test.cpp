/*
 * Drives a ClientSocket against a loopback server, or through a replaced io::SocketSystem, and
 * checks the events, error numbers and exceptions that come out. The connect, disconnect, write
 * and error handlers append to one list, so their order can be compared exactly, while received
 * text and raised exceptions are gathered apart. A test starts with Open and then turns the
 * application's loop through Wait or RunFor, because outcomes are delivered there. The silence
 * flag chooses between an error consumed by the handler and one that goes on to be raised.
 */
#include "platform/ui/client_socket.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/testing/device_peers.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ClientSocketTest : public testing::UiTest {
 protected:
  void SetUp() override {
    // The application owns the socket, so no test has to delete it; one that frees it early takes
    // it off the owner's list.
    socket = New<ClientSocket>(&app, "ssClient");
    socket->Address = "127.0.0.1";
    socket->OnConnect = [this](Component*, ClientSocket&) { events.push_back("connect"); };
    socket->OnDisconnect = [this](Component*, ClientSocket&) { events.push_back("disconnect"); };
    socket->OnWrite = [this](Component*, ClientSocket&) { events.push_back("write"); };
    socket->OnRead = [this](Component*, ClientSocket& s) { received += s.ReceiveText(); };
    // The code comes by reference, and setting it to zero consumes the error. It is logged first,
    // so the list shows the number whether or not an exception follows.
    socket->OnError = [this](Component*, ClientSocket&, SocketErrorEvent, int& code) {
      events.push_back("error " + std::to_string(code));
      if (silence) code = 0;
    };
    app.OnException = [this](Component*, const std::exception& e) { raised.push_back(e.what()); };
  }
  bool Wait(const std::function<bool()>& done) { return app.Loop().RunUntil(done, 3000); }
  // Open, with an error raised at once counted like one raised on the loop.
  void Open() {
    try {
      socket->Open();
    } catch (const io::SocketError& e) {
      raised.push_back(e.what());
    }
  }

  ClientSocket* socket = nullptr;
  std::vector<std::string> events, raised;
  std::string received;
  bool silence = false;
};

TEST_F(ClientSocketTest, ConnectsWritesAndReads8BitText) {
  io::testing::LoopbackServer server(app.Loop());
  socket->Port = server.Port();
  // This replaces the fixture's handler, so it has to log "write" itself to keep the sequence
  // complete.
  socket->OnWrite = [&](Component*, ClientSocket& s) {
    events.push_back("write");
    s.SendText(s.LocalAddress() + ":" + std::to_string(s.RemotePort()) + "é");
  };
  Open();
  // The connection may complete inside Open or later, but the socket must not be active before at
  // least one event was logged.
  EXPECT_FALSE(socket->Active() && events.empty());
  ASSERT_TRUE(Wait([&] { return socket->Active(); }));
  EXPECT_THAT(events, ElementsAre("connect", "write"));
  // The é is two bytes in UTF-8 but the single byte E9 on the wire. With port 4001 the server
  // would get 10 + 4 + 1 = 15 bytes.
  const std::string id = "127.0.0.1:" + std::to_string(server.Port()) + "\xE9";
  ASSERT_TRUE(server.WaitForBytes(id.size()));
  EXPECT_EQ(server.Take(), id);
  EXPECT_EQ(socket->LocalAddress(), "127.0.0.1");
  server.Send("#TAG\xE9#\r\n");
  ASSERT_TRUE(Wait([&] { return received.size() >= 8; }));
  EXPECT_EQ(received, "#TAGé#\r\n");
  server.Close();  // an orderly close is no error
  ASSERT_TRUE(Wait([&] { return !socket->Active(); }));
  EXPECT_THAT(events, ElementsAre("connect", "write", "disconnect"));
  EXPECT_TRUE(raised.empty());
}

TEST_F(ClientSocketTest, ARefusedConnectionIs10061SilencedOrRaised) {
  socket->Port = io::testing::LoopbackServer::UnusedPort();
  silence = true;
  Open();
  Wait([&] { return !events.empty(); });
  // A connection that never stood gives neither a connect nor a disconnect event.
  EXPECT_THAT(events, ElementsAre("error 10061"));
  EXPECT_TRUE(raised.empty());
  EXPECT_FALSE(socket->Active());
  EXPECT_FALSE(socket->Connecting());

  // The same socket is opened again, which also shows that a failed attempt leaves it usable.
  events.clear();
  silence = false;
  Open();
  // The exception may come straight out of Open or through app.OnException; both paths end in
  // raised.
  Wait([&] { return !raised.empty(); });
  EXPECT_THAT(events, ElementsAre("error 10061"));
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_THAT(raised[0], HasSubstr("actively refused it. (10061), on API 'connect'"));
}

TEST_F(ClientSocketTest, AResetMidStreamIs10054AndADisconnect) {
  io::testing::LoopbackServer server(app.Loop());
  socket->Port = server.Port();
  silence = true;
  Open();
  ASSERT_TRUE(Wait([&] { return socket->Active(); }));
  // An active client does not prove that the server holds its end yet, and the next steps send and
  // reset from that end.
  ASSERT_TRUE(server.WaitForConnection());
  server.Send("PESO 12");
  // The text has to be read before the reset, since a reset can discard data still waiting to be
  // read.
  ASSERT_TRUE(Wait([&] { return !received.empty(); }));
  server.Reset();
  ASSERT_TRUE(Wait([&] { return !socket->Active(); }));
  EXPECT_THAT(events, ElementsAre("connect", "write", "error 10054", "disconnect"));
  EXPECT_EQ(received, "PESO 12");
}

TEST_F(ClientSocketTest, ARoutineWaitingOnTheClockWhileServingTheLoopSeesItConnected) {
  io::testing::LoopbackServer server(app.Loop());
  socket->Port = server.Port();
  Open();
  for (int i = 0; i < 2; ++i) {
    clock.Sleep(300);
    app.ProcessMessages();
  }
  EXPECT_TRUE(socket->Active());
}

TEST_F(ClientSocketTest, LookUpAndTimeOutFailuresCarryTheirNumbers) {
  struct Refusing : io::SocketSystem {
    int Resolve(const std::string&, std::string&) override { return EAI_NONAME; }
    // A connect that never completes: a descriptor that never turns
    // writable.
    int Socket() override {
      // The read end of a pipe plays the socket. The write end stays open, because closing it
      // would make the read end report a hang-up.
      int p[2];
      if (pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
      write_end = p[1];
      return p[0];
    }
    int Connect(int, const sockaddr*, socklen_t) override {
      errno = EINPROGRESS;
      return -1;
    }
    int Close(int fd) override {
      // Both ends go together, and -1 keeps a later Close from closing a descriptor number that
      // has been reused meanwhile.
      if (write_end >= 0) ::close(write_end);
      write_end = -1;
      return ::close(fd);
    }
    int write_end = -1;
  } sys;
  socket->SetSystem(&sys);
  socket->Host = "balanca.invalida";
  socket->Port = 4001;
  silence = true;
  Open();
  EXPECT_TRUE(socket->Connecting());  // the name is looked up apart
  Wait([&] { return !events.empty(); });
  EXPECT_THAT(events, ElementsAre("error 11001"));
  events.clear();
  // With Host empty the address is used without a look-up, so the next failure comes from the
  // connect itself.
  socket->Host = "";
  socket->Address = "127.0.0.1";
  Open();
  EXPECT_TRUE(socket->Connecting());
  // One past the limit, so that the time-out has certainly fallen due.
  app.RunFor(socket->ConnectTimeout + 1);
  EXPECT_THAT(events, ElementsAre("error 10060"));
  EXPECT_FALSE(socket->Connecting());
  EXPECT_EQ(socket->SendText("x"), 0);
  EXPECT_THAT(events, ElementsAre("error 10060", "error 10057"));
  silence = false;
  EXPECT_THAT([&] { socket->SendText("x"); }, ::testing::ThrowsMessage<io::SocketError>(HasSubstr("(10057)")));
}

TEST_F(ClientSocketTest, ASlowNameServerHoldsNobodyUp) {
  io::testing::LoopbackServer server(app.Loop());
  // A name server that answers when the test lets it.
  struct Slow : io::SocketSystem {
    // This blocks until the test sets answer, so it has to run off the loop's thread; otherwise
    // the timer below could not tick.
    int Resolve(const std::string& host, std::string& address) override {
      answer.get_future().wait();
      address = "127.0.0.1";
      const int rc = host == "balanca.local" ? 0 : EAI_NONAME;
      answered.set_value();
      return rc;
    }
    // A promise is fulfilled once and gives its future once, so each look-up in this test needs
    // its own Slow.
    std::promise<void> answer, answered;
  };
  auto sys = std::make_unique<Slow>();
  socket->SetSystem(sys.get());
  socket->Host = "balanca.local";
  socket->Port = server.Port();
  Open();
  int ticks = 0;
  auto timer = app.Loop().AddTimer(100, [&] { ++ticks; });
  app.RunFor(1000);  // the window goes on while the name is looked up
  // An interval of 100 over 1000 gives about ten ticks; nine leaves room for one at the edge.
  EXPECT_GE(ticks, 9);
  EXPECT_TRUE(socket->Connecting());
  sys->answer.set_value();
  ASSERT_TRUE(Wait([&] { return socket->Active(); }));
  sys->answered.get_future().wait();
  EXPECT_THAT(events, ElementsAre("connect", "write"));

  // A socket freed before the answer: the look-up ends alone.
  socket->Close();
  auto other = std::make_unique<Slow>();
  socket->SetSystem(other.get());
  socket->Host = "outra.local";
  Open();
  socket->Free();
  socket = nullptr;
  other->answer.set_value();
  // Without this wait the test could end and destroy the promises while the look-up still uses
  // them.
  other->answered.get_future().wait();
  app.Loop().RemoveTimer(timer);
  app.ProcessMessages();
}

}  // namespace
}  // namespace ui
