#include "core/settings.h"

#include <cstdlib>

#include <fmt/format.h>

#include "platform/io/private_file.h"
#include "platform/rtl/exceptions.h"

namespace core {

std::string ReadSetting(std::string_view section, std::string_view key) {
  const char* path = std::getenv(kSettingsVariable);
  if (!path || !*path)
    throw rtl::Exception(fmt::format("{} is not set: the library has no settings file to read {} of [{}] from",
                                     kSettingsVariable, key, section));
  std::string value = io::ReadPrivateIni(path).ReadString(section, key, "");
  if (value.empty()) throw rtl::Exception(fmt::format("the settings file {} has no {} in [{}]", path, key, section));
  return value;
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
