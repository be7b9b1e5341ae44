// Where the device and path map plugs in: every name of a file or device
// that the system's code takes from its own texts, settings or the
// database ("C:\Work\Erro.wav", ".\PORT.INI", "LPT1") goes through
// MappedPath before it is opened. Until the map is connected here the name
// is used as it stands, so callers and tests work with Linux paths.
#pragma once

#include <string>
#include <string_view>

namespace io {

std::string MappedPath(std::string_view name);

}  // namespace io
