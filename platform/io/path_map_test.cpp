#include "platform/io/path_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/io/ini_file.h"

namespace io {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class PathMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name holds the process id but not the test name, so tests of one process reuse the
    // folder in turn, and the removal below gives each a fresh start.
    dir = fs::temp_directory_path() / ("path_map_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "c" / "Work");
    fs::create_directories(dir / "wintemp");
    fs::create_directories(dir / "cwd");
    // The mixed-case names matter: rows asking for "erro.wav" or "PORT.INI" pass only if the
    // folder is really searched.
    std::ofstream(dir / "c" / "Work" / "Erro.wav") << "RIFF";
    std::ofstream(dir / "cwd" / "port.ini") << "[x]";
    // Relative names resolve against the current folder of the process, so it is moved into the
    // tree and remembered for TearDown.
    old_cwd = fs::current_path();
    fs::current_path(dir / "cwd");
  }
  void TearDown() override {
    // Leave the folder before deleting it; a process whose current folder is gone can no longer
    // ask for its path.
    fs::current_path(old_cwd);
    fs::remove_all(dir);
  }
  std::string D(const std::string& rel) const { return (dir / rel).string(); }
  fs::path dir, old_cwd;
};

TEST_F(PathMapTest, MapsWindowsPathsAndDevicesAsWindowsWouldFindThem) {
  PathMap map;
  map.SetFolder("C:", D("c"));
  // Given in lower case and with a trailing separator to show that keys are normalised. It also
  // overlaps "C:", which sets up the longest-prefix rows.
  map.SetFolder("c:\\windows\\temp\\", D("wintemp"));
  // This share has the shape of a printer name as well. No device is stored under it, so a path to
  // the share or below it is looked up in the folder table.
  map.SetFolder("\\\\HOST\\DADOS", D("wintemp"));
  map.SetDevice("com3", "/dev/pts/7");
  map.SetDevice("\\\\HOST\\ZEBRA", "/dev/usb/lp0");
  const std::string cwd = D("cwd");
  struct Row {
    const char* windows;
    std::string linux;
  } rows[] = {
      {"C:\\Work\\Erro.wav", D("c/Work/Erro.wav")},
      {"c:\\work\\erro.wav", D("c/Work/Erro.wav")},
      {"C:/WORK/ERRO.WAV", D("c/Work/Erro.wav")},
      {"C:\\Work\\Novo.txt", D("c/Work/Novo.txt")},  // a file about to be made keeps its spelling
      {"C:\\.\\Work\\\\.\\Erro.wav", D("c/Work/Erro.wav")},        // "." and doubled steps add nothing
      {"C:\\TEMP\\MORVO\\", D("c/TEMP/MORVO/")},
      {"C:\\", D("c/")},
      {"C:\\WINDOWS\\TEMP\\MORVO\\etq.zpl", D("wintemp/MORVO/etq.zpl")},  // the longest prefix
      {"C:\\WINDOWSX\\a.txt", D("c/WINDOWSX/a.txt")},                     // not a prefix of a name
      {"\\\\host\\dados\\retorno.txt", D("wintemp/retorno.txt")},
      {".\\PORT.INI", cwd + "/port.ini"},
      {"PORTIMPRESSORA.INI", cwd + "/PORTIMPRESSORA.INI"},
      {"..\\cwd\\Port.Ini", cwd + "/../cwd/port.ini"},
      {"/var/tmp/QUORVINE\\PORT.INI", "/var/tmp/QUORVINE/PORT.INI"},
      {"COM3", "/dev/pts/7"},
      {"com3:", "/dev/pts/7"},
      {"\\\\.\\COM3", "/dev/pts/7"},
      {"COM1", "/dev/ttyS0"},
      {"COM20", "/dev/ttyS19"},
      {"LPT2", "/dev/lp1"},
      {"PRN", "/dev/lp0"},
      {"\\\\host\\zebra", "/dev/usb/lp0"},
  };
  // The trace adds the Windows name to a failure, since the line number is the same for each row.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.windows);
    EXPECT_EQ(map.Map(row.windows), row.linux);
  }
  map.SetDevice("LPT1", "/dev/usb/lp3");
  EXPECT_EQ(map.Map("prn"), "/dev/usb/lp3");  // PRN follows LPT1 unless mapped itself
  // An entry of its own takes PRN off LPT1, which still points to /dev/usb/lp3.
  map.SetDevice("PRN", "/dev/usb/lp5");
  EXPECT_EQ(map.Map("PRN"), "/dev/usb/lp5");
}

TEST_F(PathMapTest, RefusesWhatIsNotMappedWithoutMakingAFile) {
  PathMap map;
  // Removing LPT1 must take PRN with it, as PRN has no default entry of its own; the rows below
  // expect both to be refused.
  map.RemoveDevice("LPT1");
  struct Row {
    const char* windows;
    const char* error;
  } rows[] = {
      {"COM21", "the device \"COM21\" is not mapped to a Linux device"},
      {"LPT5", "the device \"LPT5\" is not mapped"},
      {"LPT1", "the device \"LPT1\" is not mapped"},
      {"PRN", "the device \"PRN\" is not mapped"},
      {"\\\\OUTRO\\ZEBRA", "the path \"\\\\OUTRO\\ZEBRA\" is on a share that is not mapped"},
      {"D:\\Dados\\x.txt", "the path \"D:\\Dados\\x.txt\" is on a drive that is not mapped"},
      {"", "an empty file name"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.windows);
    try {
      map.Map(row.windows);
      // Reached only when Map returned a path instead of throwing. Without it, a row that is
      // wrongly accepted would pass unnoticed.
      ADD_FAILURE() << "mapped";
    } catch (const PathError& e) {
      EXPECT_THAT(e.what(), HasSubstr(row.error));
    }
  }
  // An unmapped port must not fall through to the relative-path rule, which would name a file
  // "COM21" in the current folder.
  EXPECT_FALSE(fs::exists(dir / "cwd" / "COM21"));
  // Device takes device names only, so a drive path is refused whatever the folder table holds.
  EXPECT_THROW(map.Device("C:\\x"), PathError);
}

// The refused rows sit just outside each rule: number zero, no number, letters for a number, a
// suffix, and a share with one or three components.
TEST(DeviceNameTest, KnowsTheNamesWindowsOpensAsDevices) {
  struct Row {
    const char* name;
    bool device;
    const char* canonical;
  } rows[] = {
      {"COM1", true, "COM1"},   {"com12:", true, "COM12"}, {"\\\\.\\com3", true, "COM3"},
      {"LPT4", true, "LPT4"},   {"prn", true, "PRN"},      {"\\\\host\\impressora", true, "\\\\HOST\\IMPRESSORA"},
      {"COM0", false, ""},      {"COMX", false, ""},       {"COM", false, ""},
      {"COM1.txt", false, ""},  {"\\\\host", false, ""},   {"\\\\host\\share\\file", false, ""},
      {"C:\\COM1x", false, ""}, {"PRINTER", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string canonical;
    EXPECT_EQ(IsDeviceName(row.name, &canonical), row.device);
    // The canonical form is left untouched for a name that is no device, so there is nothing to
    // compare in those rows.
    if (row.device) {
      EXPECT_EQ(canonical, row.canonical);
    }
  }
}

TEST_F(PathMapTest, SettingsSectionsAddToTheDefaults) {
  // The keys themselves contain a colon and backslashes, so this also shows that the INI reader
  // splits at "=" and passes them on unchanged.
  PathMap map = PathMap::FromIni(IniFile::FromText(
      "[paths]\r\nC:=" + D("c") + "\r\n[devices]\r\nCOM3=/dev/pts/4\r\n\\\\HOST\\ZEBRA=/dev/usb/lp1\r\n"));
  EXPECT_EQ(map.Map("c:\\work\\erro.wav"), D("c/Work/Erro.wav"));
  EXPECT_EQ(map.Device("COM3"), "/dev/pts/4");
  // COM4 is not in the settings and keeps its default, /dev/ttyS3, which shows that the section
  // adds to the table and does not replace it.
  EXPECT_EQ(map.Device("COM4"), "/dev/ttyS3");
  EXPECT_EQ(map.Map("\\\\HOST\\ZEBRA"), "/dev/usb/lp1");

  EXPECT_THAT([] { PathMap::FromIni(IniFile::FromText("[paths]\nC:=relativo\n")); },
              ::testing::ThrowsMessage<PathError>(HasSubstr("C: of [paths] is not an absolute Linux path")));
  EXPECT_THAT([] { PathMap::FromIni(IniFile::FromText("[devices]\nSCALE=/dev/ttyUSB0\n")); },
              ::testing::ThrowsMessage<PathError>(HasSubstr("SCALE of [devices] is not a device name")));
}

TEST_F(PathMapTest, TheCurrentMapIsSetAtLoadAndResetAtUnload) {
  PathMap map;
  map.SetDevice("COM3", "/dev/pts/9");
  // The map is passed by value, so the local one stays independent of the shared copy.
  SetPathMap(map);
  EXPECT_EQ(DevicePath("COM3"), "/dev/pts/9");
  // The shared map outlives this test, so the reset also keeps COM3 from staying redirected for
  // whatever runs next in the process.
  ResetPathMap();
  EXPECT_EQ(DevicePath("COM3"), "/dev/ttyS2");
  // The defaults hold no folders, so a drive path is refused again after the reset.
  EXPECT_THROW(MapPath("C:\\x"), PathError);
}

TEST_F(PathMapTest, TheTemporaryFolderIsTheUsersOwn) {
  const char* old = std::getenv("TMPDIR");
  // The value is copied because the setenv calls below may invalidate the pointer that getenv
  // returned.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", D("wintemp").c_str(), 1);
  EXPECT_EQ(TempFolder(), D("wintemp") + "/");
  // A TMPDIR naming a folder that does not exist is passed over, not created.
  setenv("TMPDIR", D("missing").c_str(), 1);
  EXPECT_EQ(TempFolder(), "/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(TempFolder(), "/tmp/");
  // If the variable was unset at the start, the unsetenv above has already restored that state.
  if (old) setenv("TMPDIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace io
