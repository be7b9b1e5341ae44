#include "core/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "platform/rtl/exceptions.h"

namespace core {
namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

io::IniFile ReadPrivateIni(const std::string& path) {
  Fd f{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) throw rtl::Exception(fmt::format("cannot read the settings file {}: {}", path, std::strerror(errno)));
  // Checked on the open file, so what is read is what was checked.
  struct stat st {};
  if (fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode))
    throw rtl::Exception(fmt::format("the settings file {} is not a regular file", path));
  if (st.st_mode & (S_IRWXG | S_IRWXO))
    throw rtl::Exception(fmt::format(
        "the settings file {} is open to other users (mode {:04o}); it must be readable only by its owner "
        "(chmod 600 {})",
        path, st.st_mode & 07777, path));
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = read(f.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw rtl::Exception(fmt::format("cannot read the settings file {}: {}", path, std::strerror(errno)));
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return io::IniFile::FromText(text);
}

std::string ReadSetting(std::string_view section, std::string_view key) {
  const char* path = std::getenv(kSettingsVariable);
  if (!path || !*path)
    throw rtl::Exception(fmt::format("{} is not set: the library has no settings file to read {} of [{}] from",
                                     kSettingsVariable, key, section));
  std::string value = ReadPrivateIni(path).ReadString(section, key, "");
  if (value.empty()) throw rtl::Exception(fmt::format("the settings file {} has no {} in [{}]", path, key, section));
  return value;
}

std::string ReadSettingOr(std::string_view section, std::string_view key, std::string_view def) {
  const char* path = std::getenv(kSettingsVariable);
  if (!path || !*path) return std::string(def);
  std::string value = ReadPrivateIni(path).ReadString(section, key, "");
  return value.empty() ? std::string(def) : value;
}

std::string RolePassword() {
  std::string pw = ReadSetting("database", "ROLE_PASSWORD");
  for (char c : pw) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok)
      throw rtl::Exception(fmt::format("ROLE_PASSWORD of [database] in {} is not a role password (letters and digits)",
                                       std::getenv(kSettingsVariable)));
  }
  return pw;
}

}  // namespace core
