/*
 * Reads the library's settings from the INI file that MORVO_SETTINGS names. Nothing is cached
 * here, so a change of the variable takes effect on the next call. The readers differ in what they
 * do without a file: those that go through SettingsPath throw when the variable is unset, while
 * the others return a default. Contents are read through io::ReadPrivateIni, whose refusal of a
 * file is passed on and not replaced by a default.
 */
#include "core/settings.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/io/private_file.h"
#include "platform/rtl/exceptions.h"

namespace core {
namespace {

// A variable set to an empty string counts as not set. Section and key serve the error message
// alone. The pointer belongs to the environment, so use it before anything changes the variable.
const char* SettingsPath(std::string_view section, std::string_view key) {
  const char* path = std::getenv(kSettingsVariable);
  if (!path || !*path)
    throw rtl::Exception(fmt::format("{} is not set: the library has no settings file to read {} of [{}] from",
                                     kSettingsVariable, key, section));
  return path;
}

}  // namespace

std::string ReadSetting(std::string_view section, std::string_view key) {
  const char* path = SettingsPath(section, key);
  // A missing key reads as "", so it cannot be told from an empty one, and both are errors here.
  std::string value = io::ReadPrivateIni(path).ReadString(section, key, "");
  if (value.empty()) throw rtl::Exception(fmt::format("the settings file {} has no {} in [{}]", path, key, section));
  return value;
}

io::PathMap PathMapSettings() {
  const char* path = std::getenv(kSettingsVariable);
  if (!path || !*path) return io::PathMap();
  struct stat st {};
  // Only a file that does not exist means the defaults. Other stat failures go on to
  // ReadPrivateIni, so they are not passed off as "no settings".
  if (stat(path, &st) != 0 && errno == ENOENT) return io::PathMap();
  try {
    return io::PathMap::FromIni(io::ReadPrivateIni(path));
  } catch (const io::PathError& e) {
    // Rethrown to add the file's path, which the PathError does not carry here; other exceptions
    // pass unchanged.
    throw rtl::Exception(fmt::format("the settings file {}: {}", path, e.what()));
  }
}

std::string ReadOptionalSetting(std::string_view section, std::string_view key) {
  return io::ReadPrivateIni(SettingsPath(section, key)).ReadString(section, key, "");
}

std::string ReadSettingOr(std::string_view section, std::string_view key, std::string_view def) {
  const char* path = std::getenv(kSettingsVariable);
  if (!path || !*path) return std::string(def);
  // Unlike PathMapSettings, there is no check for a missing file: a variable naming one that does
  // not exist is an error, not the default.
  std::string value = io::ReadPrivateIni(path).ReadString(section, key, "");
  return value.empty() ? std::string(def) : value;
}

size_t AnswerLimitSetting() {
  constexpr size_t kDefault = 1024 * 1024;
  const char* path = std::getenv(kSettingsVariable);
  if (!path || !*path) return kDefault;
  // The default 0 lets one test cover a missing key, zero and negatives: -5 gives 1048576, 2048
  // gives 2048.
  const int64_t v = io::ReadPrivateIni(path).ReadInteger("webhooks", "MAX_ANSWER_BYTES", 0);
  return v > 0 ? static_cast<size_t>(v) : kDefault;
}

std::string PrintServerSetting() { return ReadSettingOr("printing", "SERVER", ""); }

std::string RolePassword() {
  std::string pw = ReadSetting("database", "ROLE_PASSWORD");
  for (char c : pw) {
    // Plain ASCII ranges, so the locale plays no part and a byte of an accented letter is refused.
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok)
      throw rtl::Exception(fmt::format("ROLE_PASSWORD of [database] in {} is not a role password (letters and digits)",
                                       std::getenv(kSettingsVariable)));
  }
  return pw;
}

}  // namespace core
