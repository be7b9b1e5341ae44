/*
 * Checks the error mapping and runs TcpClient over real loopback sockets; the look-up failure
 * comes from a SocketSystem with its Resolve overridden. Client and server share one event loop on
 * one thread, so a test must run the loop before it checks what the server got. A connect that
 * stays pending goes through Finish first.
 */
#include "platform/io/tcp_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <poll.h>

#include "platform/io/event_loop.h"
#include "platform/io/testing/device_peers.h"

namespace io {
namespace {

using ::testing::HasSubstr;

TEST(WinsockErrorTest, SystemErrorsBecomeWindowsNumbers) {
  struct Row {
    int in;
    int out;
  } rows[] = {{ECONNREFUSED, 10061}, {ETIMEDOUT, 10060},    {ECONNRESET, 10054}, {EPIPE, 10054},
              {ENETUNREACH, 10051},  {EHOSTUNREACH, 10065}, {EADDRINUSE, 10048}, {ENOTCONN, 10057}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(WinsockError(r.in), r.out);
  }
  EXPECT_EQ(LookupError(EAI_NONAME), 11001);
  EXPECT_EQ(LookupError(EAI_AGAIN), 11002);
  EXPECT_EQ(LookupError(EAI_FAIL), 11003);
  EXPECT_THAT(WinsockErrorText(10061), HasSubstr("actively refused"));
}

class TcpClientTest : public ::testing::Test {
 protected:
  rtl::VirtualClock clock{rtl::EncodeDateTime(2024, 1, 1, 0, 0, 0)};
  PollEventLoop loop{clock, false};

  // Runs the loop until the connect has finished; its result.
  int Finish(TcpClient& c) {
    bool ready = false;
    // A non-blocking connect turns writable on failure as well as on success, so only
    // FinishConnect tells which it was.
    auto id = loop.WatchFd(c.Fd(), POLLOUT, [&](int, short) { ready = true; });
    loop.RunUntil([&] { return ready; }, 2000);
    // The watch goes first, because FinishConnect closes the descriptor when the connect failed.
    loop.UnwatchFd(id);
    return c.FinishConnect();
  }
};

TEST_F(TcpClientTest, ConnectsSendsAndReceives) {
  testing::LoopbackServer server(loop);
  TcpClient c;
  if (!c.Connect("127.0.0.1", server.Port())) {
    ASSERT_EQ(Finish(c), 0);
  }
  // The client can be connected before the server has accepted, and server.Send throws until it
  // has.
  ASSERT_TRUE(server.WaitForConnection());
  EXPECT_EQ(c.LocalAddress(), "127.0.0.1");
  EXPECT_GT(c.LocalPort(), 0);
  EXPECT_EQ(c.RemotePort(), server.Port());
  ASSERT_EQ(c.Send("ID", 2), 2u);
  ASSERT_TRUE(server.WaitForBytes(2));
  EXPECT_EQ(server.Take(), "ID");
  server.Send("\xE9");
  char buf[8];
  bool closed = false;
  size_t n = 0;
  // The count is kept inside the condition: the call that ends the wait has already consumed the
  // byte.
  loop.RunUntil([&] { return (n = c.Receive(buf, sizeof buf, closed)) > 0; }, 2000);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(buf[0], '\xE9');
  server.Close();
  // A result of 0 alone also means that nothing has arrived yet, hence the test of both.
  loop.RunUntil([&] { return c.Receive(buf, sizeof buf, closed) == 0 && closed; }, 2000);
  EXPECT_TRUE(closed);
}

TEST_F(TcpClientTest, ARefusedPortGives10061AndAResetGives10054) {
  TcpClient c;
  int code = 0;
  try {
    // The refusal may come as an exception from Connect or as a number from Finish; both end in
    // code.
    if (!c.Connect("127.0.0.1", testing::LoopbackServer::UnusedPort())) code = Finish(c);
  } catch (const SocketError& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, 10061);
  EXPECT_FALSE(c.Open());

  testing::LoopbackServer server(loop);
  if (!c.Connect("127.0.0.1", server.Port())) {
    ASSERT_EQ(Finish(c), 0);
  }
  ASSERT_TRUE(server.WaitForConnection());
  server.Reset();
  char buf[8];
  bool closed = false;
  try {
    // The expected way out is the exception, thrown through RunUntil; data or an orderly close
    // would end in FAIL.
    loop.RunUntil([&] { return c.Receive(buf, sizeof buf, closed) > 0 || closed; }, 2000);
    FAIL() << "no error";
  } catch (const SocketError& e) {
    EXPECT_EQ(e.Code(), 10054);
    EXPECT_THAT(e.what(), HasSubstr("(10054), on API 'recv'"));
  }
}

TEST_F(TcpClientTest, AHostThatIsNotFoundGives11001) {
  struct NoHost : SocketSystem {
    int Resolve(const std::string&, std::string&) override { return EAI_NONAME; }
  } sys;
  TcpClient c(sys);
  EXPECT_THAT([&] { c.Connect("balanca.invalid", 4001); },
              ::testing::ThrowsMessage<SocketError>(HasSubstr("No such host is known. (11001)")));
}

}  // namespace
}  // namespace io
