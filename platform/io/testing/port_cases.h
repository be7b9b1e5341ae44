// The printer ports an attacker or a pulled cable gives a station, for the
// tests of every caller that prints to a port: a sandbox around the
// station's working folder holding what a port must never reach (a file
// outside it, a link to that file, a device mapped to a missing node), the
// table of port names with where each one's bytes belong, and a snapshot of
// everything a port could touch.
//
// Made after the working folder exists; restores the device map and removes
// what it made when it goes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/io/path_map.h"

namespace io::testing {

struct PortCase {
  std::string port;
  // Where the bytes belong: "" refused (the port error, nothing written),
  // "spooler" the default printer, else a file of the working folder.
  std::string lands;
};

class PortSandbox {
 public:
  explicit PortSandbox(std::string working);
  ~PortSandbox();
  PortSandbox(const PortSandbox&) = delete;
  PortSandbox& operator=(const PortSandbox&) = delete;

  // Absolute path, "..\x", "../x", a link, a missing device, "LPT1" when
  // this machine has no /dev/lp0, unmapped names, a bare file name, TSPRN.
  std::vector<PortCase> Cases() const;

  // Every file the cases could reach, with its content ("-> target" for a
  // link; "(none)" for a probe that is not there).
  std::map<std::string, std::string> Tree() const;

  const std::string& Working() const { return working_; }
  const std::string& Outside() const { return outside_; }

 private:
  std::string working_, outside_, parent_probe_;
  PathMap saved_;
};

}  // namespace io::testing
