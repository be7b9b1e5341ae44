// morvo-demo-station: a station's devices simulated on this machine, for the demo.
// It opens the serial lines as pseudo-terminal pairs, takes the label printer's port
// through a FIFO into a file, answers the webhook service on loopback HTTPS, writes the
// settings file that maps the station's Windows names there, and runs a command (the
// host) with it. The command's exit status is the tool's.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/testing/device_peers.h"
#include "platform/net/testing/https_server.h"

namespace {

// Printed to standard output with status 0 for --help, and to standard error with status 2 when
// the command line is wrong.
constexpr const char* kHelp =
    "usage: morvo-demo-station --settings FILE [--from FILE] [--serial NAME=PORT]...\n"
    "                          [--printer PORT=FILE] [--webhook LOG] [--feed SCRIPT] -- COMMAND [ARG]...\n"
    "\n"
    "Runs COMMAND with the station's devices simulated here and MORVO_SETTINGS naming FILE,\n"
    "made anew (mode 0600) from the settings file --from names, less its section [devices]\n"
    "(and [webhooks] with --webhook), plus those sections for what is simulated:\n"
    "  --serial NAME=PORT  a pseudo-terminal pair: PORT (COM4) maps to its slave side and\n"
    "                      MORVO_UI_DEVICE_<NAME> names its master side (a descriptor the\n"
    "                      command inherits), where a window script's `device NAME TEXT`\n"
    "                      writes\n"
    "  --printer PORT=FILE PORT (LPT1) maps to a FIFO beside FILE; what is printed to it is\n"
    "                      appended to FILE (emptied first)\n"
    "  --webhook LOG       a webhook service on 127.0.0.1 with its own CA (CA_BUNDLE): it\n"
    "                      answers every request 200 and writes each to LOG (its method and\n"
    "                      path on a line, its body on the next); MORVO_DEMO_WEBHOOK_URL\n"
    "                      holds its address\n"
    "  --feed SCRIPT       for windows a person operates: the `device NAME TEXT` lines of\n"
    "                      the window script SCRIPT are written to their devices one at a\n"
    "                      time, each when Enter is pressed on this terminal\n";

// Ends the tool with status 2, the same as a wrong command line gives. Being noreturn, it lets
// callers go straight on after a failed check.
[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "morvo-demo-station: %s\n", what.c_str());
  std::exit(2);
}

// Cuts at the first '=', so the value may hold more of them: "LPT1=out/a=b" gives "LPT1" and
// "out/a=b". An empty name or an empty value ends the tool.
std::pair<std::string, std::string> Split(const std::string& arg, const char* option) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size())
    Die(std::string(option) + " takes NAME=VALUE, not " + arg);
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

std::string Upper(std::string s) {
  // toupper is undefined for negative values, which a plain char above 0x7F can be, hence the cast
  // to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The settings file without the sections this tool writes. Without a webhook service of
// its own the station keeps the one it is given (several stations share one service).
std::string BaseSettings(const std::string& path, bool own_webhooks) {
  // Without --from there is no base, and the new settings hold just the generated sections.
  if (path.empty()) return "";
  std::ifstream in(path);
  if (!in) Die("cannot read " + path);
  std::string out, line;
  bool skip = false;
  while (std::getline(in, line)) {
    std::string t = line;
    // On a blank line the search gives npos and the erase empties t, which is why t is tested
    // before t[0] is read.
    t.erase(0, t.find_first_not_of(" \t"));
    if (!t.empty() && t[0] == '[') {
      // For "[Devices]" the ']' is at 8, so 7 characters are taken and the name compares as
      // DEVICES. Without a ']' the rest of the line is the name.
      const std::string name = Upper(t.substr(1, t.find(']') - 1));
      // Decided anew at each section header and kept until the next one, so a skipped section
      // loses its header and all of its lines.
      skip = name == "DEVICES" || (own_webhooks && name == "WEBHOOKS");
    }
    // The line is copied as read, not trimmed, and the last one gains a line feed if it had none.
    // The sections appended later thus start on a line of their own.
    if (!skip) out += line + "\n";
  }
  return out;
}

void WritePrivate(const std::string& path, const std::string& text) {
  ::unlink(path.c_str());
  // The old file is removed first because the mode given here applies only to a file that open
  // creates. O_EXCL makes the call fail if something has taken the path again since.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) Die("cannot create " + path + ": " + std::strerror(errno));
  // A write may take fewer bytes than asked, so the loop goes on from what is done.
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) Die("cannot write " + path);
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

// One quoted or bare TEXT of a script line, with the script's escapes.
std::string Unescape(const std::string& text) {
  std::string t = text;
  t.erase(0, t.find_first_not_of(" \t"));
  // The '\r' goes too, so a script with CRLF line ends gives the same text.
  t.erase(t.find_last_not_of(" \t\r") + 1);
  // Escapes count only between quotes: a bare a\n stays three characters.
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') return t;
  std::string out;
  for (size_t i = 1; i + 1 < t.size(); ++i) {
    // A backslash just before the closing quote has nothing to escape and is kept as it is.
    if (t[i] != '\\' || i + 2 >= t.size()) {
      out += t[i];
      continue;
    }
    const char e = t[++i];
    if (e == 'n') out += '\n';
    else if (e == 'r') out += '\r';
    else if (e == 't') out += '\t';
    else if (e == 'x' && i + 3 < t.size()) {
      // Takes exactly two hex digits: "\x41" gives A, and "\x411" gives A followed by 1. The
      // loop's own step then moves past the second digit.
      out += static_cast<char>(std::stoi(t.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += e;
  }
  return out;
}

// One step of --feed: what is written to the device on one press of Enter, and what the terminal
// shows beforehand.
struct FeedLine {
  std::string device;  // upper case
  std::string text;
  std::string shown;   // as the script writes it
  std::string notes;   // its window's notes since the previous device line
};

// Collects the script's device lines in order, each with the notes that came before it. Lines with
// other verbs are passed over, and a device line without text still makes a step, with nothing to
// send.
std::vector<FeedLine> DeviceLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) Die("cannot read " + path);
  std::vector<FeedLine> lines;
  std::string line, notes;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string verb, name, rest;
    words >> verb;
    if (verb == "form") notes.clear();  // another window's notes
    if (verb == "note") {
      // The rest keeps the blank after the verb, so "note press print" is shown as "  -- press
      // print".
      std::getline(words, rest);
      notes += "  --" + rest + "\n";
      continue;
    }
    words >> name;
    if (verb != "device" || name.empty()) continue;
    std::getline(words, rest);
    rest.erase(0, rest.find_first_not_of(" \t"));
    lines.push_back({Upper(name), Unescape(rest), rest, notes});
    // Each note is shown once, with the first device line that follows it.
    notes.clear();
  }
  return lines;
}

// Takes what is printed to the FIFO into the file, on a thread of its own.
class PrinterPort {
 public:
  // Sets up the FIFO, the output file and the stop pipe, and starts the thread last, since Run
  // uses these descriptors at once.
  PrinterPort(std::string fifo, const std::string& file) : fifo_(std::move(fifo)) {
    ::unlink(fifo_.c_str());
    if (::mkfifo(fifo_.c_str(), 0600) != 0) Die("cannot make the FIFO " + fifo_ + ": " + std::strerror(errno));
    // Held open for writing too, so that a writer never waits and each one's
    // close is no end of input.
    fd_ = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    out_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ < 0 || out_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) Die("cannot open the printer port " + fifo_);
    thread_ = std::thread([this] { Run(); });
  }
  ~PrinterPort() {
    (void)!::write(stop_[1], "x", 1);
    // The byte in the stop pipe wakes the thread from its poll. Joining it before the last Drain
    // leaves one reader at a time, and that Drain takes what was printed after the thread's last
    // read. The descriptors may be closed only after both.
    thread_.join();
    Drain();
    for (int fd : {fd_, out_, stop_[0], stop_[1]}) ::close(fd);
    ::unlink(fifo_.c_str());
  }
  const std::string& Fifo() const { return fifo_; }

 private:
  // Waits without a time limit for print data or for the stop byte. When both are there in one
  // round, the data is taken first.
  void Run() {
    for (;;) {
      pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      // After an interrupted poll both revents are still 0 from the initialiser, so the loop
      // simply waits again.
      if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
      if (p[0].revents & POLLIN) Drain();
      if (p[1].revents) return;
    }
  }
  // Copies until the FIFO is empty, which the non-blocking read reports as -1. Called by the
  // thread while it runs and by the destructor once it has ended.
  void Drain() {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return;
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(out_, buf + done, static_cast<size_t>(n - done));
        if (w <= 0) return;
        done += w;
      }
    }
  }
  std::string fifo_;
  // The destructor writes to stop_[1] and Run polls stop_[0]. The output file stays open
  // throughout, so successive print jobs follow one another in it.
  int fd_ = -1, out_ = -1, stop_[2] = {-1, -1};
  std::thread thread_;
};

// Replaces the log as a whole, so it holds the requests of this run alone. A body with line feeds
// takes several lines.
void WriteRequests(const std::string& path, const std::vector<net::testing::ServerRequest>& requests) {
  std::string text;
  for (const auto& r : requests) text += r.method + " " + r.path + "\n" + r.body + "\n";
  WritePrivate(path, text);
}

}  // namespace

int main(int argc, char** argv) {
  std::string settings, from, webhook_log, feed;
  std::vector<std::pair<std::string, std::string>> serials;  // NAME, PORT
  std::pair<std::string, std::string> printer;               // PORT, FILE
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i on to the option's value, so the loop's own step then lands on the next option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Die(a + " needs a value");
      return argv[++i];
    };
    // Leaves i at the first word of COMMAND. The words after it are not read as options.
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    // A repeated --serial adds another line, while for the other options with a value the last one
    // given counts.
    if (a == "--settings") settings = value();
    else if (a == "--from") from = value();
    else if (a == "--serial") serials.push_back(Split(value(), "--serial"));
    else if (a == "--printer") printer = Split(value(), "--printer");
    else if (a == "--webhook") webhook_log = value();
    else if (a == "--feed") feed = value();
    else {
      std::fputs(kHelp, stderr);
      return 2;
    }
  }
  // Without "--" the loop runs to argc, so a missing separator and a missing command are caught by
  // the same test.
  if (settings.empty() || i >= argc) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  // Read before any device is made, so an unreadable script ends the tool with nothing set up.
  const std::vector<FeedLine> feeding = feed.empty() ? std::vector<FeedLine>{} : DeviceLines(feed);

  std::string devices = "[devices]\n";
  // Owns the pairs until main returns; masters holds just their descriptor numbers and relies on
  // that.
  std::vector<std::unique_ptr<io::testing::PtyPair>> lines;
  std::vector<std::pair<std::string, int>> masters;  // NAME, descriptor
  for (const auto& [name, port] : serials) {
    lines.push_back(std::make_unique<io::testing::PtyPair>());
    devices += port + "=" + lines.back()->SlavePath() + "\n";
    // Upper case here matches FeedLine::device and gives the ending of the MORVO_UI_DEVICE_
    // variable.
    masters.emplace_back(Upper(name), lines.back()->MasterFd());
  }
  std::unique_ptr<PrinterPort> label_port;
  if (!printer.first.empty()) {
    const std::string& file = printer.second;
    // The FIFO takes the port's name in the file's folder: LPT1=out/label.txt gives out/LPT1, and
    // LPT1=label.txt gives ./LPT1.
    const size_t slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash);
    label_port = std::make_unique<PrinterPort>(dir + "/" + printer.first, file);
    devices += printer.first + "=" + label_port->Fifo() + "\n";
  }
  std::unique_ptr<net::testing::HttpsServer> webhook;
  std::string webhooks;
  if (!webhook_log.empty()) {
    // The answer does not depend on the request; the log is made from Requests() once the command
    // has ended.
    webhook = std::make_unique<net::testing::HttpsServer>([](const net::testing::ServerRequest&) {
      return net::testing::JsonReply(200, R"({"status":"OK","message":"recebido"})");
    });
    webhooks = "[webhooks]\nCA_BUNDLE=" + webhook->CaFile() + "\n";
  }
  std::string text = BaseSettings(from, !webhook_log.empty());
  if (!text.empty() && text.back() != '\n') text += '\n';
  // Written once the device paths and the CA file are known, and before the fork, so the command
  // finds it complete.
  WritePrivate(settings, text + devices + webhooks);

  // Forked before SIGINT is ignored below: an ignored signal stays ignored across exec, and the
  // command would then not get Ctrl+C.
  const pid_t child = fork();
  if (child < 0) Die(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    setenv("MORVO_SETTINGS", settings.c_str(), 1);
    for (const auto& [name, fd] : masters) {
      // Clears the close-on-exec flag in the child alone, as the number put in the environment is
      // of use only if the descriptor survives exec.
      fcntl(fd, F_SETFD, 0);  // inherited by the command
      setenv(("MORVO_UI_DEVICE_" + name).c_str(), std::to_string(fd).c_str(), 1);
    }
    if (webhook) setenv("MORVO_DEMO_WEBHOOK_URL", webhook->Url("/webhooks").c_str(), 1);
    // argv ends with a null pointer, as execvp needs, so the tail from i serves as the command's
    // own argument list.
    execvp(argv[i], argv + i);
    std::fprintf(stderr, "morvo-demo-station: cannot run %s: %s\n", argv[i], std::strerror(errno));
    // _exit skips the exit handlers and stdio buffers copied from the parent, which are the
    // parent's to run and flush. 127 is what shells give for a command they cannot run.
    _exit(127);
  }
  // Ctrl+C is the command's to take; this tool still cleans up after it.
  signal(SIGINT, SIG_IGN);
  // The person at the terminal paces the simulated devices.
  size_t next = 0;
  auto prompt = [&] {
    if (next < feeding.size())
      std::fprintf(stderr, "%s[Enter] %s %s\n", feeding[next].notes.c_str(), feeding[next].device.c_str(),
                   feeding[next].shown.c_str());
  };
  if (!feeding.empty()) prompt();
  int status = 0;
  for (;;) {
    // With steps left to feed it only looks whether the command has ended, so the terminal can be
    // polled too. With none left it blocks until the end.
    const pid_t done = waitpid(child, &status, feeding.empty() || next >= feeding.size() ? 0 : WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) Die(std::string("waitpid: ") + std::strerror(errno));
    // Reached with -1 after an interrupted wait, which is tried again; 0 means the command is
    // still running.
    if (done != 0) continue;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // The 200 ms limit bounds how late the command's end is noticed while nobody presses Enter.
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      // At end of input poll would report the terminal ready again and again; with no steps left,
      // the loop goes over to the blocking wait.
      next = feeding.size();  // no more input: the rest stays unsent
      continue;
    }
    // One read counts as one Enter, however many line feeds it brings.
    if (std::memchr(buf, '\n', static_cast<size_t>(n)) == nullptr) continue;
    const FeedLine& f = feeding[next++];
    // A device that no --serial names matches nothing here, and its step passes without a write.
    for (const auto& [name, fd] : masters)
      if (name == f.device && ::write(fd, f.text.data(), f.text.size()) < 0)
        std::fprintf(stderr, "morvo-demo-station: cannot write to %s\n", name.c_str());
    prompt();
  }
  // Takes the last of the print data into the file and removes the FIFO, now that the command has
  // ended.
  label_port.reset();
  if (webhook) WriteRequests(webhook_log, webhook->Requests());
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // The shells' convention for death by a signal: SIGTERM, 15, gives 143.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
