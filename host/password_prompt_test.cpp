#include "host/password_prompt.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace host {
namespace {

constexpr const char* kChild = "MORVO_HOST_TEST_CHILD";
constexpr const char* kSecret = "SenhaDoAmbiente123";

// Runs this test program again as a fresh process whose initial environment
// holds the password, and returns what that process printed.
std::string RunChild() {
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    const std::string pw = std::string(kPasswordVariable) + "=" + kSecret;
    const std::string child = std::string(kChild) + "=1";
    char* const argv[] = {const_cast<char*>("host_test"), nullptr};
    char* const envp[] = {const_cast<char*>(pw.c_str()), const_cast<char*>(child.c_str()),
                          const_cast<char*>("OTHER=kept"), nullptr};
    execve("/proc/self/exe", argv, envp);
    _exit(127);
  }
  close(out[1]);
  std::string text;
  std::array<char, 4096> buf{};
  for (ssize_t n; (n = read(out[0], buf.data(), buf.size())) > 0;) text.append(buf.data(), static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return text;
}

// The child's part, run before the test runner starts when this program is
// started as the child: it reads the password as the host does and says what
// its environment still shows.
void ChildPart() {
  HardenProcess();
  std::string pw = HostPassword("u");
  std::ifstream f("/proc/self/environ", std::ios::binary);
  const std::string environ((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  rlimit core{};
  getrlimit(RLIMIT_CORE, &core);
  std::printf("got=%d environ_has_it=%d other_kept=%d variable=%d dumpable=%d core=%lu\n", pw == kSecret,
              environ.find(kSecret) != std::string::npos, environ.find("OTHER=kept") != std::string::npos,
              std::getenv(kPasswordVariable) != nullptr, prctl(PR_GET_DUMPABLE, 0, 0, 0, 0),
              static_cast<unsigned long>(core.rlim_cur));
  WipeSecret(pw);
  std::printf("wiped=%d\n", pw.empty());
  std::fflush(stdout);
}

[[maybe_unused]] const bool kIsChild = [] {
  if (std::getenv(kChild) == nullptr) return false;
  ChildPart();
  std::exit(0);
}();

TEST(HostSecrets, ThePasswordLeavesNoCopyInTheEnvironmentAndNoCoreIsDumped) {
  const std::string out = RunChild();
  EXPECT_NE(out.find("got=1 environ_has_it=0 other_kept=1 variable=0 dumpable=0 core=0\nwiped=1\n"), std::string::npos)
      << out;
}

}  // namespace
}  // namespace host
