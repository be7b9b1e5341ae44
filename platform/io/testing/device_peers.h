// The other ends of the devices, for tests of serial and TCP code.
//
// PtyPair: a pseudo-terminal pair; the code under test opens the slave
// (through the device map: MapAs("COM3")), the test writes and reads the
// master. LoopbackServer: a TCP server on 127.0.0.1 that accepts, sends,
// closes or resets on cue. Both are watched by the event loop the test runs,
// so everything happens while that loop runs on the virtual clock: the
// test's own waits (ReadFor, WaitFor...) run the loop until the bytes are
// there or the loop's time runs out, and never sleep.
//
// Single-threaded: the loop's thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/io/event_loop.h"
#include "platform/io/path_map.h"

namespace io::testing {

class PtyPair {
 public:
  PtyPair();   // raw master, slave not yet opened by anyone
  ~PtyPair();  // closes the master; restores the device map when MapAs changed it
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& SlavePath() const { return slave_; }
  int MasterFd() const { return master_; }

  // Maps the Windows device name to the slave in the current path map.
  void MapAs(std::string_view device);

  void Write(std::string_view bytes);
  // Writes bytes `chunk` at a time (one by default), running the loop
  // after each until the reader has taken them, so that it sees them arrive
  // apart.
  void Trickle(EventLoop& loop, std::string_view bytes, size_t chunk = 1);
  // What the master has received so far (and keeps none of it).
  std::string ReadAvailable();
  // Runs the loop until n bytes have arrived or timeout_ms of its clock
  // passed; returns what arrived.
  std::string ReadFor(EventLoop& loop, size_t n, int64_t timeout_ms = 2000);
  // Hangs up: closes the master, as a pulled cable would.
  void Close();

 private:
  int master_ = -1;
  int keep_slave_ = -1;  // holds the line open until the code under test opens it
  std::string slave_;
  bool mapped_ = false;
  PathMap saved_;
};

class LoopbackServer {
 public:
  explicit LoopbackServer(EventLoop& loop);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  int Accepted() const { return accepted_; }  // connections accepted so far
  bool Connected() const { return conn_ >= 0; }
  // Everything the current connection has sent (kept until Take).
  const std::string& Received() const { return received_; }
  std::string Take();

  // Runs the loop until a connection is there (one accepted and not closed
  // since) / n bytes arrived / the client closed; false on time-out.
  bool WaitForConnection(int64_t timeout_ms = 2000);
  bool WaitForBytes(size_t n, int64_t timeout_ms = 2000);
  bool WaitForClientClose(int64_t timeout_ms = 2000);

  void Send(std::string_view bytes);  // to the current connection
  void Close();                       // an orderly close (FIN)
  void Reset();                       // an abortive close (RST)

  // A port on 127.0.0.1 with nobody listening: connecting is refused.
  static int UnusedPort();

 private:
  void OnListen();
  void OnData();
  void DropConnection();
  EventLoop& loop_;
  int listen_ = -1;
  int conn_ = -1;
  int port_ = 0;
  int accepted_ = 0;
  bool client_closed_ = false;
  EventLoop::Id listen_watch_ = 0;
  EventLoop::Id conn_watch_ = 0;
  std::string received_;
};

}  // namespace io::testing
