/*
 * Creates settings files with chosen modes, owners and folders and checks which of them
 * ReadPrivateIni accepts. The accepted ones must give back the stored value; each refused one must
 * give its own message, so that a case can't pass by failing a different check. The fixture's
 * folder is private to its owner, which keeps the folder check out of the way except where a case
 * is about it.
 */
#include "platform/io/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/exceptions.h"

namespace io {
namespace {

class PrivateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that happen side by side out of each other's folder.
    dir_ = ::testing::TempDir() + "io_private_" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
    // create_directories leaves the mode to the umask; a umask of 002 would give 0775, and then
    // every file in the folder would be refused.
    chmod(dir_.c_str(), 0700);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, mode_t mode) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << "[database]\nROLE_PASSWORD=S3GREDO\n";
    // Set after writing, because the umask affects the mode of a new file and because 0400 would
    // keep an ordinary user from opening it for writing.
    chmod(path.c_str(), mode);
    return path;
  }
  std::string Error(const std::string& path) {
    try {
      ReadPrivateIni(path);
    } catch (const rtl::Exception& e) {
      return e.what();
    }
    // Matches none of the expected beginnings, so a file accepted by mistake fails its case.
    return "no error";
  }
  std::string dir_;
};

TEST_F(PrivateFileTest, ReadsAFileOnlyItsOwnerReaches) {
  EXPECT_EQ(ReadPrivateIni(Write("ok.ini", 0600)).ReadString("database", "ROLE_PASSWORD", ""), "S3GREDO");
  EXPECT_EQ(ReadPrivateIni(Write("ro.ini", 0400)).ReadString("database", "ROLE_PASSWORD", ""), "S3GREDO");
}

TEST_F(PrivateFileTest, RefusesEveryFileAnotherUserCouldReadOrReplace) {
  struct Case {
    const char* name;
    std::string path;
    std::string error;
  };
  const std::string other = Write("outro.ini", 0600);
  const bool root = geteuid() == 0;
  // Only root can give a file away, so this case is added to the table only when the test runs as
  // root.
  if (root) chown(other.c_str(), 65534, 65534);
  const std::string group = Write("grupo.ini", 0640);
  const std::string open_dir = dir_ + "/aberta";
  std::filesystem::create_directories(open_dir);
  std::ofstream(open_dir + "/s.ini") << "[database]\nROLE_PASSWORD=S3GREDO\n";
  // The file itself is in order here, which leaves the open folder as the only reason to refuse
  // it.
  chmod((open_dir + "/s.ini").c_str(), 0600);
  chmod(open_dir.c_str(), 0777);
  const std::string fifo = dir_ + "/fila.ini";
  mkfifo(fifo.c_str(), 0600);
  // The expected texts are beginnings only, so parts that vary, such as the uid after the folder's
  // mode, are left out. The folder case can be opened for reading and is stopped by the type
  // check, which comes before owner and mode.
  std::vector<Case> cases = {
      {"group may read", group,
       "the settings file " + group + " is open to other users (mode 0640); it must be readable only by its owner"},
      {"a folder everybody may write", open_dir + "/s.ini",
       "the folder " + open_dir + " of the settings file may be written by other users (mode 0777"},
      {"a FIFO, never waited on", fifo, "the settings file " + fifo + " is not a regular file"},
      {"a folder", dir_, "the settings file " + dir_ + " is not a regular file"},
      {"missing", dir_ + "/nada.ini", "cannot read the settings file " + dir_ + "/nada.ini: No such file or directory"},
  };
  if (root)
    cases.push_back({"another user's", other,
                     "the settings file " + other +
                         " belongs to another user (uid 65534); it must be the running "
                         "user's own"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string e = Error(c.path);
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the expected text.
    EXPECT_EQ(e.rfind(c.error, 0), 0u) << e;
    // The value stored in the file must not appear in any message.
    EXPECT_EQ(e.find("S3GREDO"), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace io
