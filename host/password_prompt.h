// The database password of the host's session: from the environment
// variable MORVO_HOST_PASSWORD (whose text is then overwritten where the
// process keeps it, /proc/PID/environ included, and removed, so no program the
// plug-ins start inherits it), else typed on the controlling terminal without
// echo. Never from the command line.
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

// Overwrites a secret's bytes before letting it go.
void WipeSecret(std::string& secret);

// No core dump of this process, and no other user's process may read its
// memory (the process is not dumpable).
void HardenProcess();

}  // namespace host
