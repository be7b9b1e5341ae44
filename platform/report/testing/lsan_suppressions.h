// Leak-checker suppressions for test programs that draw text: fontconfig
// keeps its caches for the life of the process, and so does the desktop bus
// that Qt opens on a real display; LeakSanitizer would report them at exit.
// Include this header in any test file of the program; the definition is
// inline, so several files may include it.
#pragma once

extern "C" __attribute__((visibility("default"), used)) inline const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
