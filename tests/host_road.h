// What the road tests share: a window script played through the host's own
// code, as a plant's workstation runs a plug-in.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

#include "host/plugin_library.h"
#include "host/session_handover.h"
#include "platform/db/testing/database_test.h"
#include "platform/io/testing/device_peers.h"

namespace road {

// Runs a shell command; its output and error output, and its exit status
// (-1 when it did not exit) in `status`.
inline std::string Shell(const std::string &cmd, int *status = nullptr) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE *)> p(popen((cmd + " 2>&1").c_str(), "r"), pclose);
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
  int rc = pclose(p.release());
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

inline std::string LeArquivo(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The webhook service's rows: the API "QuorvineWebhooks" at `url`, with one resource.
inline std::string WebhookNaBase(const std::string &url, int recurso_id, const std::string &recurso,
                                 const std::string &rotina) {
  return "INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES (1, "
         "'QuorvineWebhooks', '" +
         url +
         "', 'morvo', 'segredo');"
         "INSERT INTO morvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
         "stored_procedure) VALUES (" +
         std::to_string(recurso_id) + ", 1, '" + recurso + "', '" + rotina + "');";
}

// The station at the test's peers: its settings (the tests' own, the test CA,
// the private scheduler, the reader on COM4, the scale on COM3), the
// transcript in `dir`, the script's device names for both, and the terminal.
inline void EstacaoNosPares(const std::string &dir, const std::string &ca_file, const std::string &cups_server,
                            const io::testing::PtyPair &leitor, const io::testing::PtyPair &balanca,
                            const char *terminal) {
  const std::string settings = dir + "/settings.ini";
  std::ofstream(settings) << LeArquivo(db::testing::VarDir() + "/settings.ini") << "\n[webhooks]\nCA_BUNDLE="
                          << ca_file << "\n[printing]\nSERVER=" << cups_server << "\n[devices]\nCOM4="
                          << leitor.SlavePath() << "\nCOM3=" << balanca.SlavePath() << "\n";
  chmod(settings.c_str(), 0600);
  setenv("MORVO_SETTINGS", settings.c_str(), 1);
  setenv("MORVO_UI_TRANSCRIPT", (dir + "/transcript.txt").c_str(), 1);
  setenv("MORVO_UI_DEVICE_LEITOR", std::to_string(leitor.MasterFd()).c_str(), 1);
  setenv("MORVO_UI_DEVICE_BALANCA", std::to_string(balanca.MasterFd()).c_str(), 1);
  setenv("ClientName", terminal, 1);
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
