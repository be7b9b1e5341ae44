// The library's own settings (the role password, later the credentials of
// outside services): an INI file named by the environment variable
// MORVO_SETTINGS, which the set-up scripts point at var/settings.ini.
//
// Every value there is a secret: nothing here logs or shows one, and no
// error message repeats one. A settings file that users other than its owner
// may read or write is refused (io::ReadPrivateIni), so a secret that leaked
// stays unused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/io/path_map.h"
#include "platform/io/private_file.h"

namespace core {

inline constexpr const char* kSettingsVariable = "MORVO_SETTINGS";

// KEY of [SECTION] of the settings file. Throws rtl::Exception when
// MORVO_SETTINGS is not set, the file is refused, or the key is missing or
// empty; the message names the section, the key and the file.
std::string ReadSetting(std::string_view section, std::string_view key);

// KEY of [SECTION], or "" when the file has no such key; throws as
// ReadSetting when the file itself cannot be read.
std::string ReadOptionalSetting(std::string_view section, std::string_view key);

// KEY of [SECTION], or `def` when MORVO_SETTINGS is not set or the key is
// missing or empty; throws rtl::Exception when the file is refused.
std::string ReadSettingOr(std::string_view section, std::string_view key, std::string_view def);

// MAX_ANSWER_BYTES of [webhooks]: the largest answer body taken from an
// outside service (the webhooks, the SOAP services), 1 MiB when not set, not
// a number or not above 0; throws rtl::Exception when the file is refused.
size_t AnswerLimitSetting();

// DEVICE of [sound]: the ALSA output of the error sounds and the beep,
// "default" when not set.
inline constexpr const char* kSoundSection = "sound";

// SERVER of [printing]: the CUPS scheduler the label and slip printers are
// on; "" for the system's client configuration.
std::string PrintServerSetting();

// ROLE_PASSWORD of [database]: the password of the application role, in the
// role's form (letters and digits only, else refused without showing it).
std::string RolePassword();

// The folders and devices that Windows names map to: sections [paths] and
// [devices] of the settings file (platform/io/path_map.h), the defaults when
// MORVO_SETTINGS is not set or names no file. Throws rtl::Exception when the
// file is refused or an entry is wrong.
io::PathMap PathMapSettings();

}  // namespace core
