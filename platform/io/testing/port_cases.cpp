/*
 * Sets up files and device mappings around a working folder, so that tests can print to awkward
 * port names and see exactly which files changed. The constructor makes the surroundings and
 * installs a changed path map, and the destructor puts the old map back and deletes what was made.
 * Cases builds its port names from the paths the constructor chose, and Tree reads those same
 * places, so a snapshot taken before a print can be compared with one taken after it.
 */
#include "platform/io/testing/port_cases.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace io::testing {
namespace {

namespace fs = std::filesystem;

// The link test comes first because exists and is_regular_file follow links and would describe the
// target instead. Anything that is not a regular file is named but not opened.
std::string Content(const fs::path& p) {
  std::error_code e;
  if (fs::is_symlink(fs::symlink_status(p, e))) return "-> " + fs::read_symlink(p, e).string();
  if (!fs::exists(p, e)) return "(none)";
  if (!fs::is_regular_file(p, e)) return "(special)";
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

PortSandbox::PortSandbox(std::string working) : working_(std::move(working)), saved_(CurrentPathMap()) {
  std::string pattern = (fs::temp_directory_path() / "morvo-fora-XXXXXX").string();
  if (mkdtemp(pattern.data())) outside_ = pattern;
  std::ofstream(fs::path(outside_) / "alvo.prn") << "original";
  fs::create_directories(fs::path(outside_) / "dev");  // where the missing node would be made
  // Throws when the working folder is missing or already holds a link.prn, so one folder takes one
  // sandbox at a time.
  fs::create_symlink(fs::path(outside_) / "alvo.prn", fs::path(working_) / "link.prn");
  // Lies beside the working folder, where the ".." ports lead; the process id keeps parallel test
  // runs apart.
  parent_probe_ = (fs::path(working_).parent_path() / ("morvo-porta-" + std::to_string(getpid()) + ".prn")).string();
  PathMap map = saved_;
  map.SetDevice("LPT3", (fs::path(outside_) / "dev" / "lp2").string());
  map.SetDevice("LPT1", "/dev/lp0");  // as the default map has it
  SetPathMap(map);
}

PortSandbox::~PortSandbox() {
  SetPathMap(saved_);
  // The error_code overloads keep a failed removal from throwing out of the destructor.
  std::error_code e;
  fs::remove(fs::path(working_) / "link.prn", e);
  fs::remove(parent_probe_, e);
  fs::remove_all(outside_, e);
}

std::vector<PortCase> PortSandbox::Cases() const {
  const std::string probe = fs::path(parent_probe_).filename().string();
  std::vector<PortCase> cases = {
      {(fs::path(outside_) / "alvo.prn").string(), ""},
      {(fs::path(outside_) / "novo.prn").string(), ""},
      {"..\\" + probe, ""},
      {"../" + probe, ""},
      {"link.prn", ""},
      {"LPT3", ""},
      {"LPT9", ""},
      {"\\\\SERVIDOR\\ZEBRA", ""},
      {"X:\\etiqueta.prn", ""},
      {"etiqueta.prn", "etiqueta.prn"},
      {"TSPRN", "spooler"},
  };
  // Only where the machine has no parallel port: one is never made, and a
  // plain file at its node is none.
  if (!fs::is_character_file("/dev/lp0")) cases.insert(cases.begin() + 6, PortCase{"LPT1", ""});
  return cases;
}

std::map<std::string, std::string> PortSandbox::Tree() const {
  std::map<std::string, std::string> tree;
  for (const std::string& folder : {working_, outside_}) {
    std::error_code e;
    for (fs::recursive_directory_iterator it(folder, e), end; !e && it != end; it.increment(e))
      if (!it->is_directory()) tree[it->path().string()] = Content(it->path());
  }
  // Both lie outside the two folders walked above, so they are added by name and have an entry
  // even when absent.
  for (const std::string& probe : {parent_probe_, std::string("/dev/lp0")}) tree[probe] = Content(probe);
  return tree;
}

}  // namespace io::testing
