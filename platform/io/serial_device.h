// A serial line over termios: the operating-system side of the serial-port
// component (platform/ui/serial_port.h).
//
// Opened non-blocking, without becoming the controlling terminal, and
// exclusive: the device gets an flock(2) lock, so a second opener, in this
// process or in another, is refused, root included (the terminal's own
// exclusive mode, TIOCEXCL, does not stop root). The line is raw: no echo,
// no line editing, no character translation, reads return what is there.
//
// Speeds are any positive number of bits per second, set through the
// kernel's arbitrary-rate call (termios2, BOTHER), so 14400, 56000, 128000
// and 256000 work as well as the standard ones. termios has no 1.5 stop
// bits: OnePointFive sets two, which a UART sends as 1.5 when the word has 5
// data bits; ReadBack reports it as Two. Mark and space parity use CMSPAR.
//
// Every system call goes through SerialSystem, so tests can record what
// reaches the kernel (a pseudo-terminal keeps neither data bits nor parity)
// and inject short reads, errors and hang-ups.
//
// Errors throw SerialError with the path, the step and the system's text.
// Single-threaded: one thread uses a device at a time.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/rtl/exceptions.h"

struct termios2;

namespace io {

enum class Parity { None, Even, Odd, Mark, Space };
enum class StopBits { One, OnePointFive, Two };
enum class FlowControl { None, Hardware, Software };

struct SerialSettings {
  int baud_rate = 9600;
  int data_bits = 8;  // 5 to 8
  Parity parity = Parity::None;
  StopBits stop_bits = StopBits::One;
  FlowControl flow_control = FlowControl::None;
  bool operator==(const SerialSettings&) const = default;
};

// The error of a serial port: opening, configuring, reading or writing.
class SerialError : public rtl::Exception {
 public:
  SerialError(std::string message, int error_number = 0) : Exception(std::move(message)), errno_(error_number) {}
  int ErrorNumber() const { return errno_; }

 private:
  int errno_;
};

// The system calls of a serial device. Each returns what the call returns
// and leaves errno set on failure.
class SerialSystem {
 public:
  virtual ~SerialSystem();
  virtual int Open(const char* path, int flags);
  virtual int Close(int fd);
  virtual int Lock(int fd);  // flock(fd, LOCK_EX | LOCK_NB)
  virtual ssize_t Read(int fd, void* buf, size_t n);
  virtual ssize_t Write(int fd, const void* buf, size_t n);
  virtual int GetAttributes(int fd, termios2& t);        // TCGETS2
  virtual int SetAttributes(int fd, const termios2& t);  // TCSETS2
  virtual int Flush(int fd, int queue);                  // TCFLSH: TCIFLUSH, TCOFLUSH
  static SerialSystem& Default();
};

class SerialDevice {
 public:
  // Opens and locks `path`; the line keeps its settings until Configure.
  // Throws SerialError (the lock refused: "in use").
  explicit SerialDevice(std::string path, SerialSystem& sys = SerialSystem::Default());
  ~SerialDevice();  // closes, which drops the lock
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  const std::string& Path() const { return path_; }
  int Fd() const { return fd_; }

  // Raw line with these settings. Throws SerialError for a speed below 1 or
  // data bits outside 5..8, and when the device refuses.
  void Configure(const SerialSettings& settings);
  // What the device reports back.
  SerialSettings ReadBack() const;

  // Up to n bytes that are there; 0 when none. Throws SerialError on a
  // failed read (EIO: the line hung up).
  size_t Read(char* buf, size_t n);
  // Writes what the device takes now, in one call; returns the bytes taken
  // (0 when its buffer is full). Throws SerialError on failure.
  size_t Write(const char* buf, size_t n);
  // Drops what waits to be read and/or sent.
  void Purge(bool input, bool output);

 private:
  [[noreturn]] void Fail(const std::string& step, int err) const;
  std::string path_;
  SerialSystem& sys_;
  int fd_ = -1;
};

// "9600 8N1" style text for messages and tests.
std::string Describe(const SerialSettings& s);

}  // namespace io
