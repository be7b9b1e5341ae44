// Uses the kernel's termios2 directly (not <termios.h>, whose struct termios
// cannot carry an arbitrary speed).
#include "platform/io/serial_device.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace io {

SerialSystem::~SerialSystem() = default;

// SerialDevice makes its system calls through these methods and reads errno after a failure, so
// errno must be left as the kernel set it.
int SerialSystem::Open(const char* path, int flags) { return ::open(path, flags); }
int SerialSystem::Close(int fd) { return ::close(fd); }
// LOCK_NB makes a lock that is already held fail at once with EWOULDBLOCK instead of waiting.
// flock is advisory: it keeps out only openers that ask for the lock too.
int SerialSystem::Lock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }
ssize_t SerialSystem::Read(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
ssize_t SerialSystem::Write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
int SerialSystem::GetAttributes(int fd, termios2& t) { return ::ioctl(fd, TCGETS2, &t); }
// TCSETS2 takes effect at once, without waiting for pending output to drain.
int SerialSystem::SetAttributes(int fd, const termios2& t) { return ::ioctl(fd, TCSETS2, &t); }
int SerialSystem::Flush(int fd, int queue) { return ::ioctl(fd, TCFLSH, queue); }

SerialSystem& SerialSystem::Default() {
  static SerialSystem sys;
  return sys;
}

SerialDevice::SerialDevice(std::string path, SerialSystem& sys) : path_(std::move(path)), sys_(sys) {
  // O_NOCTTY keeps the port from becoming the process's controlling terminal. O_NONBLOCK lets the
  // open return without waiting for a carrier, and is also why Read and Write can find nothing to
  // do and return 0.
  fd_ = sys_.Open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) Fail("open", errno);
  if (sys_.Lock(fd_) != 0) {
    // Close may change errno, so the lock's error is saved first. The destructor doesn't run when
    // a constructor throws, so the descriptor has to be closed here.
    const int err = errno;
    sys_.Close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) throw SerialError("the serial device " + path_ + " is in use by another opener", err);
    Fail("lock", err);
  }
}

SerialDevice::~SerialDevice() {
  if (fd_ >= 0) sys_.Close(fd_);
}

void SerialDevice::Fail(const std::string& step, int err) const {
  throw SerialError("serial device " + path_ + ": " + step + " failed: " + std::strerror(err), err);
}

void SerialDevice::Configure(const SerialSettings& s) {
  if (s.baud_rate < 1) throw SerialError("serial device " + path_ + ": no speed of " + std::to_string(s.baud_rate));
  // Also guards the sizes table below, indexed by data_bits - 5: 5 gives entry 0 and 8 gives entry
  // 3.
  if (s.data_bits < 5 || s.data_bits > 8)
    throw SerialError("serial device " + path_ + ": no word of " + std::to_string(s.data_bits) + " data bits");
  termios2 t{};
  if (sys_.GetAttributes(fd_, t) != 0) Fail("reading the line settings", errno);
  // The next three lines turn off everything that would alter or hold back bytes. ICRNL, for one,
  // would turn a received CR into LF, and ICANON would keep input until a line is complete.
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Clears each field before it is set, as the port keeps the settings of its last user. The
  // shifted CBAUD is the separate input speed.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
  static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  // BOTHER says that the speed is the plain number in c_ispeed and c_ospeed rather than one of the
  // fixed codes. CLOCAL ignores the modem's carrier line, and CREAD enables the receiver.
  t.c_cflag |= CLOCAL | CREAD | BOTHER | (BOTHER << IBSHIFT) | sizes[s.data_bits - 5];
  switch (s.parity) {
    case Parity::None:
      break;
    case Parity::Even:
      t.c_cflag |= PARENB;
      break;
    case Parity::Odd:
      t.c_cflag |= PARENB | PARODD;
      break;
    case Parity::Mark:
      // With CMSPAR the parity bit is constant, and PARODD selects which: set for mark, clear for
      // space.
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case Parity::Space:
      t.c_cflag |= PARENB | CMSPAR;
      break;
  }
  // There is one flag for anything longer than one stop bit, so 1.5 and 2 are set alike, and
  // ReadBack reports both as Two.
  if (s.stop_bits != StopBits::One) t.c_cflag |= CSTOPB;
  if (s.flow_control == FlowControl::Hardware) t.c_cflag |= CRTSCTS;
  if (s.flow_control == FlowControl::Software) {
    t.c_iflag |= IXON | IXOFF;
    // 0x11 and 0x13 are the standard XON and XOFF characters.
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
  }
  t.c_ispeed = t.c_ospeed = static_cast<speed_t>(s.baud_rate);
  // With both at zero a read returns at once with whatever has arrived, even if that is nothing.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (sys_.SetAttributes(fd_, t) != 0) Fail("setting the line (" + Describe(s) + ")", errno);
}

SerialSettings SerialDevice::ReadBack() const {
  termios2 t{};
  if (sys_.GetAttributes(fd_, t) != 0) Fail("reading the line settings", errno);
  SerialSettings s;
  // Input and output speeds are set alike by Configure; the output speed is the one reported.
  s.baud_rate = static_cast<int>(t.c_ospeed);
  switch (t.c_cflag & CSIZE) {
    case CS5:
      s.data_bits = 5;
      break;
    case CS6:
      s.data_bits = 6;
      break;
    case CS7:
      s.data_bits = 7;
      break;
    default:
      s.data_bits = 8;
      break;
  }
  // Undoes Configure's encoding: PARENB is asked first, since the other two flags mean nothing
  // without it.
  if (!(t.c_cflag & PARENB))
    s.parity = Parity::None;
  else if (t.c_cflag & CMSPAR)
    s.parity = (t.c_cflag & PARODD) ? Parity::Mark : Parity::Space;
  else
    s.parity = (t.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
  s.stop_bits = (t.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
  // Hardware wins if both kinds are switched on, and either of IXON and IXOFF is enough for
  // software.
  if (t.c_cflag & CRTSCTS)
    s.flow_control = FlowControl::Hardware;
  else if (t.c_iflag & (IXON | IXOFF))
    s.flow_control = FlowControl::Software;
  return s;
}

size_t SerialDevice::Read(char* buf, size_t n) {
  for (;;) {
    ssize_t r = sys_.Read(fd_, buf, n);
    if (r >= 0) return static_cast<size_t>(r);
    if (errno == EINTR) continue;
    // 0 means that nothing is waiting right now; the caller may try again later.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    Fail("read", errno);
  }
}

size_t SerialDevice::Write(const char* buf, size_t n) {
  if (n == 0) return 0;
  for (;;) {
    ssize_t r = sys_.Write(fd_, buf, n);
    // The driver may take fewer bytes than offered, so the caller has to send the rest from the
    // returned count on. 0 means that the output buffer is full.
    if (r >= 0) return static_cast<size_t>(r);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    Fail("write", errno);
  }
}

void SerialDevice::Purge(bool input, bool output) {
  if (!input && !output) return;
  // Both flags need the combined TCIOFLUSH, since the call takes one selector, not a set of bits.
  const int queue = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
  if (sys_.Flush(fd_, queue) != 0) Fail("clearing the buffers", errno);
}

// 9600 baud, 8 data bits, no parity and one stop bit give "9600 8N1"; hardware flow control adds "
// RTS/CTS". The enum values index the three tables, so a change in the order of an enum has to be
// made here too.
std::string Describe(const SerialSettings& s) {
  static const char parity[] = {'N', 'E', 'O', 'M', 'S'};
  static const char* stops[] = {"1", "1.5", "2"};
  static const char* flows[] = {"", " RTS/CTS", " XON/XOFF"};
  return std::to_string(s.baud_rate) + " " + std::to_string(s.data_bits) + parity[static_cast<int>(s.parity)] +
         stops[static_cast<int>(s.stop_bits)] + flows[static_cast<int>(s.flow_control)];
}

}  // namespace io
