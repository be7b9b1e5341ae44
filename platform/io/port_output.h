// Output to a port or a file by name ("LPT1", "COM1", "PRN", a shared
// printer's path, a file): the name goes through the device and path map
// (io::MapPath), the file or device is created or overwritten, written,
// flushed and closed. Each failure says its step, so that callers give
// their own message per step.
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

  // Naming: an empty name, or one the map cannot place; Opening: the file
  // or device cannot be created or opened for writing.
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

}  // namespace io
