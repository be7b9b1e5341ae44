/*
 * Fetches the database password and limits how many copies of it linger in the process.
 * HostPassword tries the environment variable first and the terminal second, and its caller wipes
 * the returned string with WipeSecret. HardenProcess has to run before the password is read to
 * cover it from the start.
 */
#include "host/password_prompt.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace host {

std::optional<std::string> ReadPasswordFromTerminal(const std::string& prompt) {
  int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  termios saved{};
  const bool is_tty = tcgetattr(fd, &saved) == 0;
  if (is_tty) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still shows the newline that ends the hidden typing, so later output starts on its
    // own line.
    quiet.c_lflag |= ECHONL;
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  (void)!write(fd, prompt.data(), prompt.size());
  std::string line;
  bool ended = false;
  for (char c; !ended;) {
    ssize_t n = read(fd, &c, 1);
    if (n <= 0) break;
    if (c == '\n') ended = true;
    else line += c;
  }
  if (is_tty) tcsetattr(fd, TCSAFLUSH, &saved);
  close(fd);
  // Input that stops before a newline is dropped: "abc" then end of input gives nullopt, not
  // "abc".
  if (!ended) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void WipeSecret(std::string& secret) {
  explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

void HardenProcess() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

std::string HostPassword(const std::string& user) {
  // A variable set to empty text counts as an answer: it returns "" and never prompts.
  if (char* pw = std::getenv(kPasswordVariable)) {
    std::string value = pw;
    // The text lives in the environment block, which /proc/PID/environ shows.
    explicit_bzero(pw, std::strlen(pw));
    unsetenv(kPasswordVariable);
    return value;
  }
  if (auto typed = ReadPasswordFromTerminal("Password for " + user + ": ")) {
    std::string value = *typed;
    WipeSecret(*typed);
    return value;
  }
  throw std::runtime_error(std::string("no password for ") + user + ": set " + kPasswordVariable +
                           " or run morvo-host on a terminal");
}

}  // namespace host
