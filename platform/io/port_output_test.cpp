#include "platform/io/port_output.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace io {
namespace {

class PortOutputTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvo-port-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  PortStep StepOf(std::string_view name, std::string_view bytes) {
    try {
      WriteToPort(name, bytes);
    } catch (const PortError& e) {
      return e.Step();
    }
    ADD_FAILURE() << "no error for " << name;
    return PortStep::Closing;
  }
};

TEST_F(PortOutputTest, CreatesOrOverwritesTheFileWithTheBytesAsGiven) {
  std::string file = (dir / "tsprn").string();
  WriteToPort(file, "uma etiqueta bem mais longa\r\n");
  WriteToPort(file, "^XA^FDMaçã^FS^XZ\r\n");
  EXPECT_EQ(Read(file), "^XA^FDMaçã^FS^XZ\r\n");
}

TEST_F(PortOutputTest, ADeviceGetsTheBytes) {
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  WriteToPort(name, "~DGR:LOGO.GRF,4,1,FF00FF00");
  char buf[64];
  ssize_t n = read(master, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "~DGR:LOGO.GRF,4,1,FF00FF00");
  close(slave);
  close(master);
}

TEST_F(PortOutputTest, EachFailureSaysItsStep) {
  std::filesystem::create_directory(dir / "pasta");
  struct Row {
    std::string name;
    PortStep step;
  };
  const Row table[] = {
      {"", PortStep::Naming},
      {(dir / "pasta").string(), PortStep::Opening},
      {(dir / "none" / "x.txt").string(), PortStep::Opening},
      {"/dev/full", PortStep::Writing},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StepOf(row.name, "^XA^XZ"), row.step);
  }
  PortOutput out;
  EXPECT_THROW(out.Write("x"), PortError);
}

}  // namespace
}  // namespace io
