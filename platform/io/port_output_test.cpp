/*
 * Checks which names a port accepts and where the bytes written to it end up. WriteToPort is
 * driven with file names, mapped devices and drive paths, and the outcome is read back from the
 * disk or from a pseudo-terminal. PortError's step tells how far a refused write got: naming,
 * opening or writing. The fixture changes two things that belong to the whole process, the working
 * folder and the path map, so both are put back after each test.
 */
#include "platform/io/port_output.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/io/path_map.h"

namespace io {
namespace {

namespace fs = std::filesystem;

// Each test in a working folder of its own, inside a folder of the test that
// holds what a port must never reach.
class PortOutputTest : public ::testing::Test {
 protected:
  fs::path dir, cwd, old_cwd;
  void SetUp() override {
    // mkdtemp writes the final name over the X's in place, so it needs a writable string, and
    // pattern holds the real folder name only after the call.
    std::string pattern = (fs::temp_directory_path() / "morvo-port-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    cwd = dir / "estacao";
    fs::create_directories(cwd / "sub");
    fs::create_directories(dir / "c");
    old_cwd = fs::current_path();
    fs::current_path(cwd);
  }
  void TearDown() override {
    // The process has to leave the folder before it is removed, or the next test would start in a
    // working folder that no longer exists.
    fs::current_path(old_cwd);
    // SetPathMap outlasts the test that called it; without this reset a mapping such as COM7 would
    // carry over into the next test.
    ResetPathMap();
    fs::remove_all(dir);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // nullopt means the write went through. Only PortError is caught, so any other exception escapes
  // and fails the test.
  static std::optional<PortStep> StepOf(std::string_view name, std::string_view bytes) {
    try {
      WriteToPort(name, bytes);
    } catch (const PortError& e) {
      return e.Step();
    }
    return std::nullopt;
  }
  // Every file under the test's folder with its content, links as links.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      const std::string rel = fs::relative(e.path(), dir).string();
      // is_regular_file follows links, so this question has to come first; asked later, a link to
      // a file would be read through to its target. A FIFO falls to the last branch and is noted
      // by its type number, since opening it for reading would wait for a writer.
      if (e.is_symlink())
        t[rel] = "-> " + fs::read_symlink(e.path()).string();
      else if (e.is_regular_file())
        t[rel] = Read(e.path());
      else
        t[rel] = "<" + std::to_string(static_cast<int>(e.status().type())) + ">";
    }
    return t;
  }
};

// The first text is 29 bytes and the second 20, so a file opened without being emptied would keep
// a tail of 9 bytes and fail the comparison. The second name carries a ".\" prefix and must still
// reach the same file.
TEST_F(PortOutputTest, ABareFileNameIsCreatedOrEmptiedInTheWorkingFolder) {
  WriteToPort("etiqueta.prn", "uma etiqueta bem mais longa\r\n");
  WriteToPort(".\\etiqueta.prn", "^XA^FDMaçã^FS^XZ\r\n");
  EXPECT_EQ(Read(cwd / "etiqueta.prn"), "^XA^FDMaçã^FS^XZ\r\n");
  WriteToPort("tsprn", "^XA^XZ");  // the spooler's name in small letters is a file
  EXPECT_EQ(Read(cwd / "tsprn"), "^XA^XZ");
  PortOutput out;
  out.Open("etiqueta.prn");
  EXPECT_EQ(out.Path(), (cwd / "etiqueta.prn").string());
}

TEST_F(PortOutputTest, ADeviceGetsTheBytes) {
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  // Raw mode turns off the terminal's output processing and echo, so the master side receives the
  // bytes as they were written.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  PathMap map;
  // Mapped as "COM7" but written to as "com7:", so the lookup has to disregard both the case and
  // the closing colon.
  map.SetDevice("COM7", name);
  SetPathMap(map);
  WriteToPort("com7:", "~DGR:LOGO.GRF,4,1,FF00FF00");
  char buf[64];
  // The test's own slave descriptor stays open until after this read, so the master is never left
  // without a slave end.
  ssize_t n = read(master, buf, sizeof buf);
  // A failed read returns -1, which turns into an empty string and a plain mismatch instead of a
  // huge length.
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "~DGR:LOGO.GRF,4,1,FF00FF00");
  close(slave);
  close(master);
}

// What a port name may reach: a refused name writes and creates nothing
// anywhere; the others land where they belong and nowhere else.
TEST_F(PortOutputTest, APortIsAPortNeverAnArbitraryFile) {
  std::ofstream(dir / "alvo") << "original";
  std::ofstream(dir / "c" / "etq.prn") << "velha";
  std::ofstream(cwd / "lpt5.prn") << "";
  // Bare names that pass as text but lead elsewhere: a link to an existing file, a link whose
  // target is absent and would be created by a write, and a hard link, which only its link count
  // tells from an ordinary file.
  fs::create_symlink(dir / "alvo", cwd / "link.prn");
  fs::create_symlink(dir / "nada", cwd / "solto.prn");
  fs::create_hard_link(dir / "alvo", cwd / "duro.prn");
  ASSERT_EQ(mkfifo((cwd / "fila.prn").c_str(), 0600), 0);
  PathMap map;
  map.SetFolder("C:", (dir / "c").string());
  fs::create_directories(dir / "dev");
  map.SetDevice("LPT3", (dir / "dev" / "lp9").string());  // a node that is not there
  map.SetDevice("LPT5", (cwd / "lpt5.prn").string());     // a mapped file that is
  // /dev/full opens normally and fails each write with "no space left", which is how a row gets as
  // far as the Writing step.
  map.SetDevice("LPT2", "/dev/full");
  // LPT1 is mapped only on a machine without this device, so the test can't send bytes to a real
  // printer.
  const bool sem_lp0 = !fs::is_character_file("/dev/lp0");
  if (sem_lp0) map.SetDevice("LPT1", "/dev/lp0");  // as the default map has it
  SetPathMap(map);
  // Taken once the set-up is complete; each row is compared with this picture.
  const auto antes = Tree();

  struct Row {
    std::string name;
    std::optional<PortStep> step;  // nullopt: written
    std::string lands;             // relative to the test's folder; empty: nowhere
  };
  const std::string absoluto = (dir / "novo.prn").string();
  // "C:\novo.prn" is refused although C: is mapped, while "c:\ETQ.PRN" finds the existing
  // c/etq.prn in spite of its case. "a\0b" needs its length of 3, or the string would end at the
  // NUL. "sub" is a proper bare name and fails only at opening, being a folder.
  const Row table[] = {
      {absoluto, PortStep::Naming, ""},
      {(dir / "alvo").string(), PortStep::Naming, ""},
      {(dir / "estacao" / ".." / "alvo").string(), PortStep::Naming, ""},
      {"\\novo.prn", PortStep::Naming, ""},
      {"..\\novo.prn", PortStep::Naming, ""},
      {"../novo.prn", PortStep::Naming, ""},
      {"sub\\novo.prn", PortStep::Naming, ""},
      {"sub/novo.prn", PortStep::Naming, ""},
      {"link.prn", PortStep::Naming, ""},
      {"solto.prn", PortStep::Naming, ""},
      {"duro.prn", PortStep::Naming, ""},
      {"fila.prn", PortStep::Naming, ""},
      {"LPT3", PortStep::Naming, ""},
      {"LPT9", PortStep::Naming, ""},
      {"COM21", PortStep::Naming, ""},
      {"X:\\novo.prn", PortStep::Naming, ""},
      {"\\\\HOST\\ZEBRA", PortStep::Naming, ""},
      {"C:\\novo.prn", PortStep::Naming, ""},
      {"C:\\..\\alvo", PortStep::Naming, ""},
      {"C:\\sub\\..\\..\\alvo", PortStep::Naming, ""},
      {std::string("a\0b", 3), PortStep::Naming, ""},
      {"a\nb", PortStep::Naming, ""},
      {"..", PortStep::Naming, ""},
      {".\\", PortStep::Naming, ""},
      {"", PortStep::Naming, ""},
      {"sub", PortStep::Opening, ""},
      {"LPT2", PortStep::Writing, ""},
      {"c:\\ETQ.PRN", std::nullopt, "c/etq.prn"},
      {"LPT5", std::nullopt, "estacao/lpt5.prn"},
      {"etiqueta.prn", std::nullopt, "estacao/etiqueta.prn"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE("port \"" + row.name + "\"");
    EXPECT_EQ(StepOf(row.name, "^XA^FDnova^FS^XZ"), row.step);
    // The expected tree is the starting one plus at most one changed entry, so a stray file
    // anywhere under the test's folder fails the row.
    auto esperado = antes;
    if (!row.lands.empty()) esperado[row.lands] = "^XA^FDnova^FS^XZ";
    EXPECT_EQ(Tree(), esperado);
    // Undoes the row so that the next one starts from the same tree: a file that was there gets
    // its old content back, a new one is removed. An empty lands matches neither branch.
    if (antes.count(row.lands))
      std::ofstream(dir / row.lands, std::ios::trunc) << antes.at(row.lands);
    else if (!row.lands.empty())
      fs::remove(dir / row.lands);
  }
  if (sem_lp0) {
    // "(none)" keeps a missing node apart from an existing empty file, so creating one would show
    // up.
    const std::string lp0 = fs::exists("/dev/lp0") ? Read("/dev/lp0") : "(none)";
    EXPECT_EQ(StepOf("LPT1", "x"), PortStep::Naming);
    EXPECT_EQ(fs::exists("/dev/lp0") ? Read("/dev/lp0") : "(none)", lp0) << "nothing made or written in /dev";
  }
  // Writing to a port that was never opened must throw.
  PortOutput out;
  EXPECT_THROW(out.Write("x"), PortError);
}

TEST(PortFileName, IsABareNameOfTheWorkingFolder) {
  std::string file;
  EXPECT_TRUE(IsPortFileName(".\\PORT.INI", &file));
  EXPECT_EQ(file, "PORT.INI");
  // Names with a meaning elsewhere, such as "NUL", count as plain files here, and so do spaces and
  // non-ASCII letters.
  for (const char* bare : {"etiqueta.txt", "tsprn", "NUL", "a b", "Ção.prn"}) {
    EXPECT_TRUE(IsPortFileName(bare)) << bare;
  }
  // Only the backslash form of the current-folder prefix is accepted: "./x" fails where
  // ".\PORT.INI" passes. ".\" alone leaves no name, and the last two hold control characters, a
  // tab and 0x7F.
  for (const char* not_bare :
       {"", ".", "..", ".\\", "./x", "a/b", "a\\b", "C:x", "COM3:", "\\\\h\\p", "a\tb", "a\x7f"}) {
    EXPECT_FALSE(IsPortFileName(not_bare)) << not_bare;
  }
}

}  // namespace
}  // namespace io
