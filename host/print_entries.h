// The printing entry points the host knows: for each, the window it hands
// over, the report component it opens the report through, and the page it
// opens it with, one that holds every position of the entry's layout (the
// window's own 136 columns refuse the widest layouts' items).
#pragma once

#include <string>
#include <string_view>

namespace host {

enum class PrintWindowKind { Certificado, CertificadoAvulsa };

struct PrintEntry {
  const char* name;
  PrintWindowKind window;
  const char* component;  // "RDprint1" or "RDprint2"
  int lines_per_page;
  int columns_per_line;
};

// The entry of that exact name, or nullptr.
const PrintEntry* FindPrintEntry(std::string_view name);
// Their names, ", "-separated, for messages.
std::string PrintEntryNames();

}  // namespace host
