/*
 * Runs the settings readers against real files with chosen contents and access modes. Write puts
 * down the file and points MORVO_SETTINGS at it, the test then calls a reader, and Error turns an
 * exception into its message for comparison. TearDown unsets the variable and removes the folder,
 * so that a test does not hand its settings to the next.
 */
#include "core/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/rtl/exceptions.h"

namespace core {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "core_settings_" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    unsetenv(kSettingsVariable);
    std::filesystem::remove_all(dir_);
  }
  // Calls in one test overwrite the same file. A mode without owner write, such as 0400, belongs
  // in the last call, as an ordinary user could not open the file for writing again.
  std::string Write(const std::string& text, mode_t mode) {
    std::string path = dir_ + "/settings.ini";
    std::ofstream(path) << text;
    // Set explicitly because the mode of a newly created file depends on the umask of the process.
    chmod(path.c_str(), mode);
    setenv(kSettingsVariable, path.c_str(), 1);
    return path;
  }
  // The message of the error `fn` raises.
  template <class F>
  std::string Error(F fn) {
    // Only rtl::Exception is turned into text; another type escapes and fails the test. "no error"
    // is returned so that a missing exception shows up in the comparison.
    try {
      fn();
    } catch (const rtl::Exception& e) {
      return e.what();
    }
    return "no error";
  }
  std::string dir_;
};

TEST_F(SettingsTest, ReadsTheRolePasswordOfAPrivateFile) {
  Write("[database]\nROLE_PASSWORD=ABC123XYZ\n", 0600);
  EXPECT_EQ(RolePassword(), "ABC123XYZ");
  Write("[database]\nROLE_PASSWORD=ABC123XYZ\n", 0400);
  // The key is in lower case here and in upper case in the file, so keys are matched without
  // regard to case.
  EXPECT_EQ(ReadSetting("database", "role_password"), "ABC123XYZ");
}

TEST_F(SettingsTest, AnOptionalSettingMayBeMissing) {
  Write("[cep]\nHOST=https://cep.example\n", 0600);
  EXPECT_EQ(ReadOptionalSetting("cep", "HOST"), "https://cep.example");
  EXPECT_EQ(ReadOptionalSetting("cep", "CA_BUNDLE"), "");
  // Optional applies to the key and not to the file: with the mode opened to other users even a
  // key that is there must throw.
  Write("[cep]\nHOST=https://cep.example\n", 0644);
  EXPECT_THROW(ReadOptionalSetting("cep", "HOST"), rtl::Exception);
}

TEST_F(SettingsTest, AnOptionalSettingFallsBackOnlyWhenAbsent) {
  EXPECT_EQ(ReadSettingOr(kSoundSection, "DEVICE", "default"), "default");
  Write("[sound]\nDEVICE=plughw:1\n", 0600);
  EXPECT_EQ(ReadSettingOr(kSoundSection, "DEVICE", "default"), "plughw:1");
  // A key that is present but empty takes the default, just like a missing one.
  Write("[sound]\nDEVICE=\n", 0600);
  EXPECT_EQ(ReadSettingOr(kSoundSection, "DEVICE", "default"), "default");
  Write("[sound]\nDEVICE=plughw:1\n", 0644);
  EXPECT_NE(Error([] { ReadSettingOr(kSoundSection, "DEVICE", "default"); }).find("open to other users"),
            std::string::npos);
}

TEST_F(SettingsTest, RefusesWithoutShowingTheSecret) {
  struct Row {
    const char* text;
    mode_t mode;
    const char* error;
  };
  // Any access for group or others is refused, write access alone (0602) included. The last two
  // rows have a proper mode and fail later: one on the missing key, one on the quote character in
  // the value.
  const Row rows[] = {
      {"[database]\nROLE_PASSWORD=S3GREDO\n", 0644,
       "is open to other users (mode 0644); it must be readable only by its owner"},
      {"[database]\nROLE_PASSWORD=S3GREDO\n", 0640, "(mode 0640)"},
      {"[database]\nROLE_PASSWORD=S3GREDO\n", 0602, "(mode 0602)"},
      {"[database]\nOTHER=S3GREDO\n", 0600, "has no ROLE_PASSWORD in [database]"},
      {"[database]\nROLE_PASSWORD=S3GREDO'; --\n", 0600, "is not a role password (letters and digits)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    Write(row.text, row.mode);
    std::string e = Error([] { RolePassword(); });
    EXPECT_NE(e.find(row.error), std::string::npos) << e;
    // The secret is in each row's file, so this holds for each kind of error message.
    EXPECT_EQ(e.find("S3GREDO"), std::string::npos) << e;
  }
  unsetenv(kSettingsVariable);
  EXPECT_EQ(Error([] { RolePassword(); }),
            "MORVO_SETTINGS is not set: the library has no settings file to read ROLE_PASSWORD of [database] from");
  // A variable that names a missing file is an error for the password, whereas the path map below
  // takes its defaults.
  setenv(kSettingsVariable, (dir_ + "/none.ini").c_str(), 1);
  EXPECT_EQ(Error([] { RolePassword(); }),
            "cannot read the settings file " + dir_ + "/none.ini: No such file or directory");
  // A folder can be opened for reading on Linux, so it needs a refusal of its own.
  setenv(kSettingsVariable, dir_.c_str(), 1);
  EXPECT_EQ(Error([] { RolePassword(); }), "the settings file " + dir_ + " is not a regular file");
}

TEST_F(SettingsTest, FoldersAndDevicesMapFromTheirSections) {
  unsetenv(kSettingsVariable);
  EXPECT_EQ(PathMapSettings().Device("COM3"), "/dev/ttyS2");
  setenv(kSettingsVariable, (dir_ + "/none.ini").c_str(), 1);
  EXPECT_EQ(PathMapSettings().Device("COM3"), "/dev/ttyS2");
  Write("[database]\nROLE_PASSWORD=X1\n[paths]\nC:=/srv/morvo/c\n[devices]\nCOM3=/dev/ttyUSB0\n", 0600);
  io::PathMap map = PathMapSettings();
  EXPECT_EQ(map.Device("COM3"), "/dev/ttyUSB0");
  EXPECT_EQ(map.Map("C:\\TEMP\\MORVO\\"), "/srv/morvo/c/TEMP/MORVO/");
  // "ttyUSB0" lacks the leading slash, so building the map fails and PathMapSettings puts the
  // file's path before the reason.
  const std::string path = Write("[devices]\nCOM3=ttyUSB0\n", 0600);
  EXPECT_EQ(Error([] { PathMapSettings(); }),
            "the settings file " + path + ": the setting COM3 of [devices] is not an absolute Linux path");
  Write("[devices]\nCOM3=/dev/ttyUSB0\n", 0644);
  EXPECT_NE(Error([] { PathMapSettings(); }).find("is open to other users"), std::string::npos);
}

}  // namespace
}  // namespace core
