// Leak-checker suppressions for test programs that draw text: fontconfig
// keeps its caches for the life of the process, which LeakSanitizer would
// report at exit. Include this header in any test file of the program; the
// definition is inline, so several files may include it.
#pragma once

extern "C" __attribute__((visibility("default"), used)) inline const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
