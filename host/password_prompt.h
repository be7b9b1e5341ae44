// The database password of the host's session: from the environment
// variable MORVO_HOST_PASSWORD (which is then removed from the environment,
// so no program the plug-ins start inherits it), else typed on the
// controlling terminal without echo. Never from the command line.
#pragma once

#include <optional>
#include <string>

namespace host {

inline constexpr const char* kPasswordVariable = "MORVO_HOST_PASSWORD";

// Asks on /dev/tty with echo off; nullopt when there is no terminal or the
// input ends before a line.
std::optional<std::string> ReadPasswordFromTerminal(const std::string& prompt);

// The variable's value, else the terminal's answer; throws
// std::runtime_error saying how to give one when there is neither.
std::string HostPassword(const std::string& user);

}  // namespace host
