#include "platform/io/port_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/io/path_map.h"

namespace io {
namespace {

bool DriveOrShare(std::string_view s) {
  const bool drive = s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
  const bool share = s.size() >= 2 && (s[0] == '\\' || s[0] == '/') && (s[1] == '\\' || s[1] == '/');
  return drive || share;
}

bool HasParentStep(std::string_view s) {
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = s.size();
    if (s.substr(i, j - i) == "..") return true;
    i = j + 1;
  }
  return false;
}

bool IsBuiltInDevice(const std::string& name, const std::string& path) {
  // The defaults, made once: a port is opened for every label.
  static const PathMap defaults;
  const std::string* builtin = defaults.FindDevice(name);
  return builtin && *builtin == path;
}

std::string WorkingFolder() {
  std::unique_ptr<char, void (*)(void*)> cwd(getcwd(nullptr, 0), std::free);
  return cwd ? std::string(cwd.get()) : std::string(".");
}

}  // namespace

bool IsPortFileName(std::string_view name, std::string* file) {
  if (name.rfind(".\\", 0) == 0) name.remove_prefix(2);
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || c == ':' || u < 0x20 || u == 0x7F) return false;
  }
  if (file) *file = std::string(name);
  return true;
}

PortOutput::~PortOutput() {
  if (fd_ >= 0) ::close(fd_);
}

void PortOutput::Open(std::string_view name) {
  if (fd_ >= 0) Close();
  name_ = std::string(name);
  path_.clear();
  auto refuse = [&](const std::string& why) { throw PortError("The port " + name_ + " " + why, PortStep::Naming); };
  if (name_.empty()) throw PortError("No port or file name was given", PortStep::Naming);
  if (name_.find('\0') != std::string::npos) refuse("holds a null character");

  // A device or a mapped path: opened only when it is there, never made.
  bool existing = false;
  if (IsDeviceName(name_)) {
    try {
      path_ = DevicePath(name_);
      existing = true;
    } catch (const PathError&) {
      // A share of two components may be a folder of [paths] instead.
      if (!DriveOrShare(name_)) refuse("is not mapped to a device on this machine");
    }
  }
  if (!existing && DriveOrShare(name_)) {
    if (HasParentStep(name_)) refuse("leaves its folder");
    try {
      path_ = MapPath(name_);
    } catch (const PathError& e) {
      refuse(std::string("has no place on this machine: ") + e.what());
    }
    existing = true;
  }
  if (existing) {
    // A name left to the built-in map is a device of this machine or
    // nothing: never a plain file someone left at its node.
    struct stat st {};
    if (IsBuiltInDevice(name_, path_) && (::stat(path_.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)))
      refuse("has no device at " + path_);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) refuse("has no device or file at " + path_);
    if (fd_ < 0) throw PortError("Cannot open " + name_ + " (" + path_ + "): " + std::strerror(errno), PortStep::Opening);
    return;
  }

  // A file port: a plain file of the working folder, never a link's target.
  std::string file;
  if (!IsPortFileName(name_, &file)) refuse("is neither a port nor a file name of the working folder");
  path_ = WorkingFolder() + "/" + file;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0 && (errno == ELOOP || errno == ENXIO)) refuse("is a link or a special file in the working folder");
  if (fd < 0) throw PortError("Cannot open " + name_ + " (" + path_ + "): " + std::strerror(errno), PortStep::Opening);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
    ::close(fd);
    refuse("is not a plain file of the working folder");
  }
  if (::ftruncate(fd, 0) != 0) {
    const int e = errno;
    ::close(fd);
    throw PortError("Cannot empty " + name_ + " (" + path_ + "): " + std::strerror(e), PortStep::Opening);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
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
