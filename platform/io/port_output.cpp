#include "platform/io/port_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/io/path_map.h"

namespace io {

PortOutput::~PortOutput() {
  if (fd_ >= 0) ::close(fd_);
}

void PortOutput::Open(std::string_view name) {
  if (fd_ >= 0) Close();
  name_ = std::string(name);
  if (name_.empty()) throw PortError("No port or file name was given", PortStep::Naming);
  path_ = MapPath(name_);
  if (path_.empty()) throw PortError("The port " + name_ + " has no place on this machine", PortStep::Naming);
  // No controlling terminal from a serial device; a device is opened as it
  // is, a file created or emptied.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd_ < 0) throw PortError("Cannot open " + name_ + " (" + path_ + "): " + std::strerror(errno), PortStep::Opening);
}

void PortOutput::Write(std::string_view bytes) {
  if (fd_ < 0) throw PortError("The port is not open", PortStep::Writing);
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw PortError("Cannot write to " + name_ + ": " + std::strerror(errno), PortStep::Writing);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void PortOutput::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  // Writes go straight to the system; what is left to flush is the device's
  // own, which reports through close.
  if (::close(fd) != 0 && errno != EINTR)
    throw PortError("Cannot close " + name_ + ": " + std::strerror(errno), PortStep::Closing);
}

void WriteToPort(std::string_view name, std::string_view bytes) {
  PortOutput out;
  out.Open(name);
  out.Write(bytes);
  out.Close();
}

}  // namespace io
