/*
 * Hands back an owned copy of the name, unchanged.
 */
#include "platform/io/device_path.h"

namespace io {

std::string MappedPath(std::string_view name) { return std::string(name); }

}  // namespace io
