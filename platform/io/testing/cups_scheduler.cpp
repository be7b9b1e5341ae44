/*
 * Runs a private cupsd as a child process and drives it with the CUPS command-line tools and
 * client library, all through one socket in a scratch folder. The constructor writes the
 * configuration and calls Start, which returns once the socket accepts connections. Queues print
 * into files of the same folder, so results are read back as plain files after the jobs have
 * ended. pid_ is the one sign of a running scheduler: it is above 0 from a successful spawn until
 * the child has been reaped. The folder outlives Stop, which is what lets Start bring the same
 * queues back.
 */
#include "platform/io/testing/cups_scheduler.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char **environ;

namespace io::testing {
namespace {

// A printer description whose only filter copies the bytes through: jobs
// in the raw format, and PDF files of the report layer, reach the device
// file exactly as sent.
constexpr const char *kPassThroughPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "MORVOPT.PPD"
*Manufacturer: "Morvo"
*Product: "(Pass-through)"
*ModelName: "Morvo pass-through"
*ShortNickName: "Morvo pass-through"
*NickName: "Morvo pass-through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
)PPD";

void WriteFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string. Log, Document and Printed rely on this for
// files that were not written.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Nap() {
  timespec ts{0, 5'000'000};
  nanosleep(&ts, nullptr);
}

// Runs a tool with its output into `log`; returns its exit status.
int Run(const std::vector<std::string> &args, const std::string &log) {
  // The pointers borrow the strings of args, and the list must end with a null pointer.
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Standard error copies descriptor 1, so this has to follow the action that opens the log there.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno.
  if (rc != 0) throw std::runtime_error(args[0] + ": " + std::strerror(rc));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A tool ended by a signal has no exit status; -1 makes Admin treat it as failed.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Tries a real connection, since a socket file can exist with nobody listening behind it.
bool Accepts(const std::string &socket_path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

CupsScheduler::CupsScheduler() {
  // mkdtemp replaces the six X's in place, so the pattern must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "morvo-cups-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  // The scheduler's filters run as its unprivileged user and must reach the
  // spool folder below this one.
  chmod(dir_.c_str(), 0755);
  // These must exist before Start: the spawn opens logs/cupsd.out and would not create the folder
  // for it.
  for (const char *sub : {"spool", "cache", "state", "logs"}) std::filesystem::create_directory(dir_ + "/" + sub);
  socket_ = dir_ + "/cups.sock";
  // The Preserve settings keep ended jobs and their data, which Jobs and Document read later. The
  // open locations let lpadmin and cupsreject work without a password.
  WriteFile(dir_ + "/cupsd.conf", "Listen " + socket_ +
                                      "\nLogLevel info\nBrowsing Off\nWebInterface No\nDefaultAuthType "
                                      "None\nMaxJobs 0\n"
                                      "PreserveJobHistory Yes\nPreserveJobFiles Yes\n"
                                      "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                      "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n");
  // FileDevice permits the file: addresses that AddQueue gives its queues. The other entries keep
  // the scheduler's files inside dir_.
  WriteFile(dir_ + "/cups-files.conf",
            "FileDevice Yes\nServerRoot " + dir_ + "\nRequestRoot " + dir_ + "/spool\nTempDir " + dir_ +
                "/spool\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ + "/state\nErrorLog " + dir_ +
                "/logs/error_log\nAccessLog " + dir_ + "/logs/access_log\nPageLog " + dir_ + "/logs/page_log\n");
  WriteFile(dir_ + "/pass-through.ppd", kPassThroughPpd);
  Start();
}

CupsScheduler::~CupsScheduler() {
  // The scheduler must have ended before its folder is removed, or it could still write there.
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void CupsScheduler::Start() {
  if (pid_ > 0) return;
  // With -f cupsd stays in the foreground, so pid_ is the scheduler itself and can be signalled
  // and waited for.
  std::vector<std::string> args = {"/usr/sbin/cupsd",    "-f", "-c",
                                   dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"};
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string out = dir_ + "/logs/cupsd.out";
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    throw std::runtime_error(std::string("cannot start cupsd: ") + std::strerror(rc));
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Three ways out: the socket accepts, the child ends early, or 20 seconds pass. Between tries it
  // sleeps 5 ms.
  while (!Accepts(socket_)) {
    int status = 0;
    // With WNOHANG the call gives 0 while the child runs. Once it returns the pid the child is
    // reaped, and pid_ must be cleared so that Stop does not signal a number the system may reuse.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("cupsd ended at start-up:\n" + Log());
    }
    if (std::chrono::steady_clock::now() > deadline) {
      Stop();
      throw std::runtime_error("cupsd did not open its socket:\n" + Log());
    }
    Nap();
  }
}

// Waits without a time limit for the child to end, so Running is false on return. Does nothing
// when no scheduler runs.
void CupsScheduler::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  std::filesystem::remove(socket_);
}

std::string CupsScheduler::Log() const {
  return ReadFile(dir_ + "/logs/cupsd.out") + ReadFile(dir_ + "/logs/error_log");
}

void CupsScheduler::Admin(const std::vector<std::string> &args) const {
  std::string log = dir_ + "/logs/admin.out";
  // The log is opened for appending, so the message also holds the output of earlier commands.
  if (Run(args, log) != 0) throw std::runtime_error(args[0] + " failed:\n" + ReadFile(log));
}

void CupsScheduler::AddQueue(const std::string &name, bool make_default) {
  Admin({"/usr/sbin/lpadmin", "-h", socket_, "-p", name, "-v", "file://" + dir_ + "/" + name + ".out", "-P",
         dir_ + "/pass-through.ppd", "-E"});
  if (make_default) SetDefault(name);
}

void CupsScheduler::SetDefault(const std::string &name) { Admin({"/usr/sbin/lpadmin", "-h", socket_, "-d", name}); }

void CupsScheduler::RejectJobs(const std::string &name) { Admin({"/usr/sbin/cupsreject", "-h", socket_, name}); }

std::vector<PrintedJob> CupsScheduler::Jobs(const std::string &name) const {
  http_t *http = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) throw std::runtime_error("cannot reach the test scheduler at " + socket_);
  cups_job_t *jobs = nullptr;
  // The 0 asks for the jobs of all users, and the last argument includes those that have ended.
  int n = cupsGetJobs2(http, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<PrintedJob> list;
  // Title and format may be null, which std::string must not be built from. The texts are copied
  // here because cupsFreeJobs releases them.
  for (int i = 0; i < n; ++i)
    list.push_back({jobs[i].id, jobs[i].title ? jobs[i].title : "", jobs[i].format ? jobs[i].format : "",
                    static_cast<int>(jobs[i].state)});
  cupsFreeJobs(n, jobs);
  httpClose(http);
  std::sort(list.begin(), list.end(), [](const PrintedJob &a, const PrintedJob &b) { return a.id < b.id; });
  return list;
}

std::string CupsScheduler::Document(int job) const {
  char name[32];
  // Job 7 gives /spool/d00007-001, the job's first document.
  std::snprintf(name, sizeof name, "/spool/d%05d-001", job);
  return ReadFile(dir_ + name);
}

std::string CupsScheduler::Printed(const std::string &name) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    bool busy = false;
    // Pending (3), held (4) and processing (5) keep the wait going; stopped (6) and the end states
    // 7 to 9 do not. A queue without jobs returns at once, so submit first.
    for (const PrintedJob &job : Jobs(name)) busy = busy || job.state < IPP_JSTATE_STOPPED;
    if (!busy) break;
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the jobs of " + name + " did not end:\n" + Log());
    Nap();
  }
  return ReadFile(dir_ + "/" + name + ".out");
}

}  // namespace io::testing
