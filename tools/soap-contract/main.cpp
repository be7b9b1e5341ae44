// soap-contract DESCRIPTION OUTDIR [DEPFILE]: writes OUTDIR/<Unit>.h and
// OUTDIR/<Unit>.cpp from a contract unit's description (FORMAT.md), and the
// build's dependencies on the descriptions it read into DEPFILE. A file whose
// text would not change is left alone; on an error in the description
// ("file:line: what" on the standard error) nothing is written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/soap-contract/description.h"

namespace {

// Writes `text` unless the file holds it already; false when it cannot.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::stringstream s;
      s << in.rdbuf();
      if (s.str() == text) return true;
    }
  }
  const std::filesystem::path temp = path.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temp, path, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: soap-contract DESCRIPTION OUTDIR [DEPFILE]\n";
    return 2;
  }
  const std::string description = argv[1];
  const std::filesystem::path out_dir = argv[2];
  std::vector<std::string> errors;
  std::unique_ptr<soap_contract::Unit> unit = soap_contract::ReadDescription(description, errors);
  const std::string stem = std::filesystem::path(description).stem().string();
  if (unit && unit->name != stem)
    errors.push_back(description + ":1: the unit " + unit->name + " belongs in " + unit->name + ".contract");
  if (!errors.empty() || !unit) {
    for (const std::string& e : errors) std::cerr << e << '\n';
    return 1;
  }
  const std::string header = soap_contract::Header(*unit), source = soap_contract::Source(*unit);
  std::error_code error;
  std::filesystem::create_directories(out_dir, error);
  const std::filesystem::path h = out_dir / (unit->name + ".h"), cpp = out_dir / (unit->name + ".cpp");
  if (!WriteIfChanged(h, header) || !WriteIfChanged(cpp, source)) {
    std::cerr << "soap-contract: cannot write into " << out_dir.string() << '\n';
    return 1;
  }
  if (argc == 4) {
    std::string deps = h.string() + " " + cpp.string() + ":";
    for (const std::string& f : unit->files) deps += " " + std::filesystem::absolute(f).string();
    if (!WriteIfChanged(argv[3], deps + "\n")) {
      std::cerr << "soap-contract: cannot write " << argv[3] << '\n';
      return 1;
    }
  }
  return 0;
}
