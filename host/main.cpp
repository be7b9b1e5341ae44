// morvo-host: loads a plug-in and calls its exports as the management
// system's executable would: DBSync, one window entry point, LibExit.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "host/plugin_library.h"
#include "host/session_handover.h"

namespace {

struct Options {
  std::string plugin;
  std::string entry;
  std::string service;
  std::string user;
  std::string language = "1";
  std::string company = "1";
  bool modal = true;
};

void Usage() {
  std::fprintf(stderr,
               "usage: morvo-host --plugin PATH [--entry NAME] [--modeless]\n"
               "                  [--service NAME --user USER] [--language N] [--company N]\n"
               "The database password is read from MORVO_HOST_PASSWORD.\n");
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
    else ok = false;
    if (!ok) return false;
  }
  return !o.plugin.empty();
}

// The window entry point a plug-in offers, when the caller names none.
std::string DefaultEntry(const host::PluginLibrary& lib) {
  for (const char* e : {"Ex_F_Recepcao_Produto", "Ex_F_ExpedicaoNovo"}) {
    if (lib.Find(e) != nullptr) return e;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) {
    Usage();
    return 2;
  }
  try {
    host::PluginLibrary lib(opt.plugin);
    std::string entry = opt.entry.empty() ? DefaultEntry(lib) : opt.entry;
    std::unique_ptr<host::HostSession> session;
    if (!opt.service.empty()) {
      host::SessionOptions so{opt.service, opt.user, "", opt.language, opt.company};
      if (const char* pw = std::getenv("MORVO_HOST_PASSWORD")) so.password = pw;
      session = std::make_unique<host::HostSession>(so);
      session->WriteHandoverRows();
    }
    lib.DBSync(session ? session->handle() : nullptr);
    // The plug-in read and deleted the parameter rows on our session.
    if (session) session->Commit();
    if (!entry.empty()) lib.OpenWindow(entry, opt.modal);
    lib.LibExit();
    std::printf("morvo-host: %s done\n", opt.plugin.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvo-host: %s\n", e.what());
    return 1;
  }
  return 0;
}
