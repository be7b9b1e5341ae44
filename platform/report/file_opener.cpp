#include "platform/report/file_opener.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace report {

namespace {

std::string ExitReason(const std::string& program, int status) {
  if (WIFSIGNALED(status)) return program + " was ended by signal " + std::to_string(WTERMSIG(status));
  int code = WEXITSTATUS(status);
  // xdg-open's exit codes.
  switch (code) {
    case 1: return program + " refused its arguments";
    case 2: return program + ": the file does not exist";
    case 3: return program + ": a tool it needs is not installed";
    case 4: return program + ": no application could open the file";
    default: return program + " failed with exit code " + std::to_string(code);
  }
}

// Waits for `pid` to end for at most `ms`; true with its status when it did.
bool WaitFor(pid_t pid, int ms, int& status) {
  int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do r = poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    close(fd);
    if (r == 0) return false;
  }
  // Ended (or no pidfd on this kernel: then wait without a limit).
  pid_t got;
  do got = waitpid(pid, &status, 0);
  while (got < 0 && errno == EINTR);
  return got == pid;
}

}  // namespace

FileOpener::~FileOpener() = default;

DesktopFileOpener::DesktopFileOpener(std::string program, int wait_ms)
    : program_(std::move(program)), wait_ms_(wait_ms) {}

DesktopFileOpener::~DesktopFileOpener() { Reap(); }

void DesktopFileOpener::Reap() {
  std::erase_if(running_, [](int pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

bool DesktopFileOpener::Open(const std::string& path, std::string* error) {
  Reap();
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (path.empty()) return fail("no file to open");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The application must not hold our terminal or pipes.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A new process group, so the host's terminal signals do not reach it.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);

  std::string program = program_;
  std::string argument = path;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return fail("cannot start " + program_ + ": " + std::strerror(rc));

  int status = 0;
  if (!WaitFor(pid, wait_ms_, status)) {
    running_.push_back(pid);
    return true;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  return fail(ExitReason(program_, status));
}

bool FakeFileOpener::Open(const std::string& path, std::string* error) {
  opened.push_back(path);
  if (!succeed && error) *error = failure;
  return succeed;
}

}  // namespace report
