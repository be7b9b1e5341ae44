// Files that hold secrets (settings with passwords): read only when nobody but
// their owner could have written or read them.
#pragma once

#include <string>

#include "platform/io/ini_file.h"

namespace io {

// Reads an INI file after checking it: a regular file (a FIFO or device is
// refused at once, never waited on) owned by the running user or root, whose
// mode gives its group and others no access, in a folder that neither its
// group nor others may write. Throws rtl::Exception naming the file and the
// problem; never shows what the file holds.
IniFile ReadPrivateIni(const std::string& path);

}  // namespace io
