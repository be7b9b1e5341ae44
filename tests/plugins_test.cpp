// Both plug-ins loaded into one process through the host's loader.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "host/plugin_library.h"

namespace {

std::string Shell(const std::string& cmd, int* status = nullptr) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen((cmd + " 2>&1").c_str(), "r"), pclose);
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
  int rc = pclose(p.release());
  if (status) *status = WEXITSTATUS(rc);
  return out;
}

// Names nm -D lists as defined in the dynamic symbol table, without the
// linker's own markers.
std::set<std::string> DynamicSymbols(const std::string& so) {
  static const std::set<std::string> kToolchain = {"_init", "_fini", "__bss_start", "_edata",
                                                   "_end"};
  std::set<std::string> names;
  std::istringstream in(Shell("nm -D --defined-only " + so));
  std::string line;
  while (std::getline(in, line)) {
    auto pos = line.find_last_of(' ');
    std::string name = line.substr(pos + 1);
    auto at = name.find('@');
    if (at != std::string::npos) name.resize(at);
    if (!name.empty() && !kToolchain.count(name)) names.insert(name);
  }
  return names;
}

TEST(PluginExports, EachLibraryExportsExactlyItsEntryPoints) {
  struct Row {
    const char* so;
    std::set<std::string> entries;
  };
  const Row rows[] = {
      {BREVANDEL_SO, {"DBSync", "LibExit", "Ex_F_Recepcao_Produto"}},
      {BREVANDEL_2_SO, {"DBSync", "LibExit", "Ex_F_ExpedicaoNovo"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.so);
    EXPECT_EQ(DynamicSymbols(row.so), row.entries);
  }
}

TEST(PluginExports, BothLoadIntoOneProcessWithSeparateState) {
  host::PluginLibrary reception(BREVANDEL_SO);
  host::PluginLibrary shipping(BREVANDEL_2_SO);
  EXPECT_EQ(reception.Find("Ex_F_ExpedicaoNovo"), nullptr);
  EXPECT_EQ(shipping.Find("Ex_F_Recepcao_Produto"), nullptr);
  EXPECT_NE(reception.Require("DBSync"), shipping.Require("DBSync"));

  // Exiting one library leaves the other's state untouched.
  reception.LibExit();
  EXPECT_NO_THROW(shipping.OpenWindow("Ex_F_ExpedicaoNovo", false));
  try {
    reception.OpenWindow("Ex_F_Recepcao_Produto", false);
    FAIL() << "an export after LibExit must refuse";
  } catch (const std::exception& e) {
    // The host reads the message through std::exception.
    EXPECT_NE(std::string(e.what()).find("after LibExit"), std::string::npos);
  }
  shipping.LibExit();
}

TEST(PluginExports, MissingLibraryOrEntryIsAClearError) {
  EXPECT_THROW(host::PluginLibrary("/nonexistent/libX.so"), std::runtime_error);
  host::PluginLibrary lib(BREVANDEL_SO);
  try {
    lib.OpenWindow("Ex_F_ExpedicaoNovo", true);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no entry point Ex_F_ExpedicaoNovo"), std::string::npos);
  }
  lib.LibExit();
}

TEST(HostProgram, RunsEachPluginThroughItsProtocol) {
  for (const char* so : {BREVANDEL_SO, BREVANDEL_2_SO}) {
    SCOPED_TRACE(so);
    int status = -1;
    std::string out = Shell(std::string(MORVO_HOST) + " --plugin " + so + " --modeless", &status);
    EXPECT_EQ(status, 0) << out;
  }
  int status = -1;
  Shell(std::string(MORVO_HOST) + " --bogus", &status);
  EXPECT_EQ(status, 2);
}

}  // namespace
