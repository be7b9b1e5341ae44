// Output to a printer port by name, never to an arbitrary file:
// - a device name ("COM3", "LPT1", "PRN", a name of [devices]) opens the
//   device or path the map (io::PathMap) gives it, only when that exists
//   (a device of the built-in map only when it is a character device); it
//   is never created;
// - a name on a drive or share of [paths] ("C:\Work\etiqueta.prn") opens
//   the mapped path only when it exists, never with "..";
// - a file port is a bare file name ("etiqueta.prn", also written
//   ".\etiqueta.prn"): created or emptied in the current (the station's
//   working) folder, never through a symbolic link, never a file with other
//   hard links or anything but a regular file;
// - anything else (a Linux or Windows absolute path, "..\x", "../x", a
//   folder part, an unmapped drive or device) is refused before anything
//   is opened.
// A refusal, a missing device included, is PortStep::Naming; each later
// failure says its step, so that callers give their own message per step.
// Spooler names ("TSPRN", "GENERIC", a queue) are the callers' and never
// reach here.
//
// One object per output, on one thread at a time; dropping an open output
// closes it without a word.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"

namespace io {

enum class PortStep { Naming, Opening, Writing, Closing };

class PortError : public rtl::Exception {
 public:
  PortError(std::string message, PortStep step) : rtl::Exception(std::move(message)), step_(step) {}
  PortStep Step() const { return step_; }

 private:
  PortStep step_;
};

class PortOutput {
 public:
  PortOutput() = default;
  ~PortOutput();
  PortOutput(const PortOutput&) = delete;
  PortOutput& operator=(const PortOutput&) = delete;

  // Naming: no port of the kinds above, or a device or mapped path that is
  // not there; Opening: it is there but cannot be opened for writing.
  void Open(std::string_view name);
  void Write(std::string_view bytes);  // all of them, or Writing
  void Close();                        // Closing when the system refuses
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

 private:
  std::string name_;
  std::string path_;
  int fd_ = -1;
};

// Open, Write and Close in one go.
void WriteToPort(std::string_view name, std::string_view bytes);

// A bare file name as a file port takes it: no folder part, no drive or
// device suffix, not "." or "..", no control character; a leading ".\"
// (the current folder) is allowed. The name without that prefix goes into
// `file`.
bool IsPortFileName(std::string_view name, std::string* file = nullptr);

}  // namespace io
