// morvo-host: does what the management system's main executable does with a
// plug-in: opens its own session as the user, leaves the session rows for
// the plug-in on it inside a transaction, loads the plug-in, hands it the
// session (DBSync), commits, calls one window entry point and LibExit. A
// call the plug-in ends with the silent abort ends quietly: no message and
// exit status 0; any other error shows its text and exits 1.
//
// The password comes from MORVO_HOST_PASSWORD or is typed on the terminal,
// never from the command line, and is overwritten once used; the process
// makes no core dump. The application role's password comes from the
// settings file MORVO_SETTINGS names, as the plug-ins read it. How the plug-in's windows run is the
// plug-in's environment: MORVO_UI_SCRIPT names a window script to play and
// MORVO_UI_TRANSCRIPT the file its transcript goes to.
//
// With --print ENTRY --request FILE the host calls a printing entry point
// instead (host/print_road.h): the request is read before anything opens,
// the document is previewed (--text FILE or - , --pdf FILE; standard output
// when no output is named) and printed (--printer QUEUE: one raw job;
// --port: the report component's port); the call's work is committed only
// when it went to a printer.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "host/password_prompt.h"
#include "host/plugin_library.h"
#include "host/print_road.h"
#include "host/session_handover.h"

// In a build with the leak checker: the libraries under the plug-ins' windows
// and reports (fontconfig's caches, the desktop bus a display session opens)
// keep memory for the life of the process by design.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace {

struct Options {
  std::string plugin;
  std::string entry;
  std::string service;
  std::string user;
  std::string language = "1";
  std::string company = "1";
  bool modal = true;
  bool print = false;
  host::PrintOptions printing;
};

void Usage() {
  std::fprintf(stderr,
               "usage: morvo-host --plugin PATH --service NAME --user USER [--entry NAME] [--modeless]\n"
               "                  [--language N] [--company N]\n"
               "       morvo-host --plugin PATH --service NAME --user USER --print ENTRY --request FILE\n"
               "                  [--text FILE|-] [--pdf FILE] [--printer QUEUE | --port] [--company N]\n"
               "The database password is read from MORVO_HOST_PASSWORD, else asked on the terminal.\n");
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "--plugin") ok = value(o.plugin);
    else if (a == "--entry") ok = value(o.entry);
    else if (a == "--service") ok = value(o.service);
    else if (a == "--user") ok = value(o.user);
    else if (a == "--language") ok = value(o.language);
    else if (a == "--company") ok = value(o.company);
    else if (a == "--modeless") o.modal = false;
    else if (a == "--print") {
      o.print = true;
      ok = value(o.printing.entry);
    }
    else if (a == "--request") ok = value(o.printing.request);
    else if (a == "--text") ok = value(o.printing.text);
    else if (a == "--pdf") ok = value(o.printing.pdf);
    else if (a == "--printer") ok = value(o.printing.printer);
    else if (a == "--port") o.printing.port = true;
    else ok = false;
    if (!ok) return false;
  }
  o.printing.company = o.company;
  const bool print_only = !o.printing.request.empty() || !o.printing.text.empty() || !o.printing.pdf.empty() ||
                          !o.printing.printer.empty() || o.printing.port;
  if (print_only && !o.print) return false;
  if (o.print && !o.entry.empty()) return false;
  return !o.plugin.empty() && !o.service.empty() && !o.user.empty();
}

// The values go into parameter lines: digits only, so none can add a line.
bool IsNumber(const std::string& s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

// What Parse took that it cannot call or hand over; empty when all is well.
std::string Refusal(const Options& o) {
  if (!IsNumber(o.language)) return "--language takes a number (1 Portuguese, 2 Spanish, 3 English)";
  if (!IsNumber(o.company)) return "--company takes a company code (digits)";
  if (o.print) return host::PrintRefusal(o.printing);
  if (!o.entry.empty() && !host::IsWindowEntry(o.entry)) {
    std::string names;
    for (const char* e : host::kWindowEntries) names += (names.empty() ? "" : ", ") + std::string(e);
    return "--entry takes an entry point that opens a window (" + names + ")";
  }
  return {};
}

// The window entry point a plug-in offers, when the caller names none.
std::string DefaultEntry(const host::PluginLibrary& lib) {
  for (const char* e : host::kWindowEntries) {
    if (lib.Find(e) != nullptr) return e;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  host::HardenProcess();
  Options opt;
  if (!Parse(argc, argv, opt)) {
    Usage();
    return 2;
  }
  if (const std::string why = Refusal(opt); !why.empty()) {
    std::fprintf(stderr, "morvo-host: %s\n", why.c_str());
    return 2;
  }
  // A print request is read and checked before anything opens.
  std::unique_ptr<host::PrintJob> job;
  if (opt.print) {
    try {
      job = std::make_unique<host::PrintJob>(opt.printing);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "morvo-host: %s\n", e.what());
      return 2;
    }
  }
  // The session outlives the plug-in's use of it: LibExit lets go of it first.
  std::unique_ptr<host::HostSession> session;
  std::unique_ptr<host::PluginLibrary> lib;
  int status = 0;
  bool aborted = false;
  try {
    host::SessionOptions so{opt.service, opt.user, host::HostPassword(opt.user), opt.language, opt.company};
    session = std::make_unique<host::HostSession>(so);
    host::WipeSecret(so.password);
    lib = std::make_unique<host::PluginLibrary>(opt.plugin);
    const std::string entry = opt.entry.empty() && !job ? DefaultEntry(*lib) : opt.entry;
    host::HandOver(*session, *lib);
    session->ForgetPassword();
    if (job) {
      aborted = job->Run(*session, *lib) == host::PrintJob::End::Aborted;
    } else if (!entry.empty()) {
      aborted = lib->OpenWindow(entry, opt.modal) == host::PluginLibrary::CallEnd::Aborted;
    }
  } catch (const host::SilentAbort&) {
    aborted = true;  // ended quietly: nothing to say
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvo-host: %s\n", e.what());
    status = 1;
  }
  if (lib) {
    try {
      lib->LibExit();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "morvo-host: LibExit: %s\n", e.what());
      status = 1;
    }
  }
  // Standard output may be the preview: the closing line goes with the messages then.
  if (status == 0 && !aborted) std::fprintf(job ? stderr : stdout, "morvo-host: %s done\n", opt.plugin.c_str());
  return status;
}
