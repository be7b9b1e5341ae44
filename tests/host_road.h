// What the road tests share: a window script played through the host's own
// code, as a plant's workstation runs a plug-in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/plugin_library.h"
#include "host/session_handover.h"

namespace road {

inline std::string LeArquivo(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes `script` into `dir`, opens the host's session, hands it over to the
// plug-in, opens `janela` modally, calls LibExit; returns the transcript
// (MORVO_UI_TRANSCRIPT must name dir/transcript.txt).
inline std::string RodaPeloHost(const std::string &dir, const std::string &script, const char *plugin,
                                const char *janela, const host::SessionOptions &opcoes) {
  std::ofstream(dir + "/run.ui") << script;
  setenv("MORVO_UI_SCRIPT", (dir + "/run.ui").c_str(), 1);
  std::filesystem::remove(dir + "/transcript.txt");
  host::HostSession session(opcoes);
  {
    host::PluginLibrary lib(plugin);
    session.WriteHandoverRows();
    lib.DBSync(session.handle());
    session.Commit();
    try {
      lib.OpenWindow(janela, true);
    } catch (const std::exception &e) {
      ADD_FAILURE() << e.what();
    }
    lib.LibExit();
  }
  return LeArquivo(dir + "/transcript.txt");
}

}  // namespace road
