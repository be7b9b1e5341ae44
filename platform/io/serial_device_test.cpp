/*
 * Exercises a serial device against pseudo-terminals. Settings that a pseudo-terminal keeps are
 * read back from the device, while those it drops are checked in the termios2 structures captured
 * on their way to the kernel. The capturing system object also shortens or fails reads on request.
 * It is declared before the device that refers to it, so that it is still there when the device's
 * destructor closes through it.
 */
#include "platform/io/serial_device.h"

#include <asm/termbits.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/io/path_map.h"
#include "platform/io/testing/device_peers.h"

namespace io {
namespace {

using ::testing::HasSubstr;

// Keeps what reached the kernel and fails the calls it is told to.
class RecordingSystem : public SerialSystem {
 public:
  int SetAttributes(int fd, const termios2& t) override {
    // Recorded before the call, so the settings are kept even when the kernel refuses them.
    set.push_back(t);
    return SerialSystem::SetAttributes(fd, t);
  }
  ssize_t Read(int fd, void* buf, size_t n) override {
    // A non-zero value is both the switch and the errno reported. The real read is skipped, so
    // waiting bytes stay in the line.
    if (read_error) {
      errno = read_error;
      return -1;
    }
    return SerialSystem::Read(fd, buf, n < max_read ? n : max_read);
  }
  std::vector<termios2> set;
  int read_error = 0;
  size_t max_read = 1 << 20;
};

TEST(SerialDeviceTest, SpeedStopBitsAndFlowControlReadBackFromTheDevice) {
  testing::PtyPair pty;
  SerialDevice dev(pty.SlavePath());
  struct Row {
    SerialSettings set;
    SerialSettings back;
  } rows[] = {
      {{9600, 8, Parity::None, StopBits::One, FlowControl::None},
       {9600, 8, Parity::None, StopBits::One, FlowControl::None}},
      {{14400, 8, Parity::None, StopBits::Two, FlowControl::Hardware},
       {14400, 8, Parity::None, StopBits::Two, FlowControl::Hardware}},
      {{110, 8, Parity::None, StopBits::OnePointFive, FlowControl::Software},
       {110, 8, Parity::None, StopBits::Two, FlowControl::Software}},  // termios has no 1.5
      {{56000, 8, Parity::None, StopBits::One, FlowControl::None},
       {56000, 8, Parity::None, StopBits::One, FlowControl::None}},
      {{256000, 8, Parity::None, StopBits::One, FlowControl::None},
       {256000, 8, Parity::None, StopBits::One, FlowControl::None}},
  };
  // One device takes all the rows without reopening, so a Configure must also undo the row before:
  // the software flow control and two stop bits of the 110 row have to be gone at 56000.
  for (const Row& row : rows) {
    SCOPED_TRACE(Describe(row.set));
    dev.Configure(row.set);
    // Compared as text, so a failure prints settings a person can read.
    EXPECT_EQ(Describe(dev.ReadBack()), Describe(row.back));
  }
}

TEST(SerialDeviceTest, DataBitsAndParityReachTheKernel) {
  // A pseudo-terminal keeps neither, so they are checked where they leave.
  testing::PtyPair pty;
  RecordingSystem sys;
  SerialDevice dev(pty.SlavePath(), sys);
  struct Row {
    int data_bits;
    Parity parity;
    tcflag_t size;
    tcflag_t parity_bits;
  } rows[] = {
      {5, Parity::None, CS5, 0},
      {6, Parity::Even, CS6, PARENB},
      {7, Parity::Odd, CS7, PARENB | PARODD},
      {8, Parity::Mark, CS8, PARENB | CMSPAR | PARODD},
      {7, Parity::Space, CS7, PARENB | CMSPAR},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.data_bits);
    dev.Configure({19200, row.data_bits, row.parity, StopBits::One, FlowControl::None});
    ASSERT_FALSE(sys.set.empty());
    // The newest record. The reference holds only until the next Configure, whose push_back may
    // move the vector's storage.
    const termios2& t = sys.set.back();
    // The size is a two-bit field, not separate flags: CS8 contains the bits of both CS6 and CS7,
    // so the whole field is compared.
    EXPECT_EQ(t.c_cflag & CSIZE, row.size);
    // Masking the three bits together also catches leftovers: Space after Mark must have lost
    // PARODD.
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), row.parity_bits);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
  }
  EXPECT_THAT(
      [&] {
        dev.Configure({9600, 9, Parity::None, StopBits::One, FlowControl::None});
      },
      ::testing::ThrowsMessage<SerialError>(HasSubstr("no word of 9 data bits")));
  EXPECT_THAT(
      [&] {
        dev.Configure({0, 8, Parity::None, StopBits::One, FlowControl::None});
      },
      ::testing::ThrowsMessage<SerialError>(HasSubstr("no speed of 0")));
}

TEST(SerialDeviceTest, ASecondOpenerIsRefusedInThisProcessAndInAnother) {
  testing::PtyPair pty;
  SerialDevice dev(pty.SlavePath());
  // An flock lock belongs to the open file description, so a second open conflicts even within one
  // process.
  EXPECT_THAT([&] { SerialDevice again(pty.SlavePath()); },
              ::testing::ThrowsMessage<SerialError>(HasSubstr("is in use by another opener")));
  // The child inherits the parent's locked descriptor, but its own SerialDevice opens the path
  // anew and so competes for the lock.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 3;
    try {
      SerialDevice other(pty.SlavePath());
      code = 0;
    } catch (const SerialError& e) {
      // EWOULDBLOCK is flock's answer when the lock is held, which tells a refusal from another
      // failure to open.
      code = e.ErrorNumber() == EWOULDBLOCK ? 1 : 2;
    }
    // Leaves without running the parent's copied exit handlers or flushing its copied output
    // buffers.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "0: opened, 2: another error";
}

TEST(SerialDeviceTest, BytesPassBothWaysAndAHangUpFailsTheRead) {
  testing::PtyPair pty;
  RecordingSystem sys;
  SerialDevice dev(pty.SlavePath(), sys);
  dev.Configure({});
  char buf[16];
  EXPECT_EQ(dev.Read(buf, sizeof buf), 0u);  // nothing there: no wait, no error
  ASSERT_EQ(dev.Write("\x07\xFF", 2), 2u);
  rtl::VirtualClock clock(rtl::EncodeDateTime(2024, 1, 1, 0, 0, 0));
  PollEventLoop loop(clock, false);
  EXPECT_EQ(pty.ReadFor(loop, 2), "\x07\xFF");

  pty.Write("ABC");
  sys.max_read = 1;  // a short read
  pollfd p{dev.Fd(), POLLIN, 0};
  poll(&p, 1, 1000);
  ASSERT_EQ(dev.Read(buf, sizeof buf), 1u);
  EXPECT_EQ(buf[0], 'A');
  // Two bytes still wait in the line, so the failure can come only from the injected error.
  sys.read_error = EIO;
  EXPECT_THAT([&] { dev.Read(buf, sizeof buf); }, ::testing::ThrowsMessage<SerialError>(HasSubstr("read failed")));
  sys.read_error = 0;
  pty.Close();
  p = {dev.Fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  // poll reports POLLHUP even though only POLLIN was asked for.
  EXPECT_TRUE(p.revents & POLLHUP);
}

TEST(SerialDeviceTest, AMissingDeviceNamesItsPath) {
  EXPECT_THAT([] { SerialDevice d("/dev/nenhum-tty"); },
              ::testing::ThrowsMessage<SerialError>(HasSubstr("serial device /dev/nenhum-tty: open failed")));
}

}  // namespace
}  // namespace io
