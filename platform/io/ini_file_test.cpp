/*
 * Checks how IniFile parses text and how its edits reach the disk. The parsing cases run on a
 * string through FromText; the others use the fixture, which gives each test a scratch folder,
 * lets Put write exact bytes and compares the result through ReadAll. No test calls a save step:
 * the file is compared while the IniFile is still alive, so each edit must be on disk when its
 * call returns.
 */
#include "platform/io/ini_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace io {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Binary mode keeps "\r\n" as two characters, so the tests can compare line breaks exactly. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests apart when several processes run at
    // once.
    dir = fs::temp_directory_path() / ("ini_test_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left a folder under the same process id.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Put(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // a test opens the file.
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  fs::path dir;
};

TEST(IniFileRead, ValuesAsTheOldProgramsRead) {
  const IniFile ini = IniFile::FromText(
      "; device ports\r\n"
      "[F_Recepcao]\r\n"
      "PORTIMPRESSORA = LPT1 \r\n"
      "portimpressora=second\r\n"
      "Quoted=\"  keep inner  \"\r\n"
      "Single='x'\r\n"
      "Lopsided=\"x'\r\n"
      "Empty=\r\n"
      "NoEquals\r\n"
      ";Commented=1\r\n"
      "  [ Porta ]  \r\n"
      "Baud=9600\r\n"
      "Hex=0x1F\r\n"
      "Bad=12a\r\n"
      "Flag=0\r\n"
      "Weight=1,5\r\n");
  struct Row {
    const char *section, *key, *def, *expected;
  };
  const Row rows[] = {
      {"F_Recepcao", "PortImpressora", "TSPRN", "LPT1"},  // case-insensitive, trimmed, first wins
      {"f_recepcao", "Quoted", "", "  keep inner  "},
      {"F_Recepcao", "Single", "", "x"},
      {"F_Recepcao", "Lopsided", "", "\"x'"},
      {"F_Recepcao", "Empty", "def", ""},  // present but empty is not the default
      {"F_Recepcao", "NoEquals", "def", "def"},
      {"F_Recepcao", "Commented", "def", "def"},
      {"F_Recepcao", "Baud", "def", "def"},  // keys do not leak into the next section
      {"Porta", "Baud", "", "9600"},
      {"Missing", "Baud", "def", "def"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.section) + "/" + r.key);
    EXPECT_EQ(ini.ReadString(r.section, r.key, r.def), r.expected);
  }
  // A value that does not parse as a whole gives the default: "12a" yields -1 here and 2.5 as a
  // float, not 12. Hexadecimal with 0x is accepted, so 0x1F is 31.
  EXPECT_EQ(ini.ReadInteger("Porta", "Baud", 0), 9600);
  EXPECT_EQ(ini.ReadInteger("Porta", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Porta", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Porta", "Nothing", 7), 7);
  // The defaults are the opposite of the stored values, so a pass shows that the value was read: 0
  // is false and a non-zero number such as 9600 is true.
  EXPECT_FALSE(ini.ReadBool("Porta", "Flag", true));
  EXPECT_TRUE(ini.ReadBool("Porta", "Baud", false));
  EXPECT_TRUE(ini.ReadBool("Porta", "Nothing", true));
  // The decimal comma of "1,5" is understood.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Porta", "Weight", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Porta", "Bad", 2.5), 2.5);

  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"F_Recepcao", "Porta"}));
  EXPECT_EQ(ini.ReadSection("porta"), (std::vector<std::string>{"Baud", "Hex", "Bad", "Flag", "Weight"}));
  // Index 2 is reached by counting the repeated portimpressora line as index 1: lookups stop at
  // the first, but the listing keeps both. The quotes are stripped here too.
  EXPECT_EQ(ini.ReadSectionValues("F_Recepcao")[2], "Quoted=  keep inner  ");
  EXPECT_TRUE(ini.SectionExists("PORTA"));
  EXPECT_TRUE(ini.ValueExists("Porta", "hex"));
  EXPECT_FALSE(ini.ValueExists("Porta", "Commented"));
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndWritingCreatesIt) {
  IniFile ini((dir / "PORTIMPRESSORA.INI").string());
  EXPECT_EQ(ini.ReadString("F_X", "PORTIMPRESSORA", "TSPRN"), "TSPRN");
  EXPECT_TRUE(ini.ReadSections().empty());
  ini.WriteString("F_X", "PORTIMPRESSORA", "COM2");
  EXPECT_EQ(ReadAll(dir / "PORTIMPRESSORA.INI"), "[F_X]\r\nPORTIMPRESSORA=COM2\r\n");
  // A second object has to load the file again, so this proves the round trip through the disk and
  // not just the first object's memory.
  EXPECT_EQ(IniFile((dir / "PORTIMPRESSORA.INI").string()).ReadString("f_x", "portimpressora", ""), "COM2");
}

TEST_F(IniFileTest, WritesKeepOtherLinesAndTheFileLineBreaks) {
  Put("PORT.INI", "; kept\n[Leitor]\nPort=COM1\nBaud=9600\n\n[Balanca]\nPort=COM3\n");
  IniFile ini((dir / "PORT.INI").string());
  ini.WriteString("leitor", "PORT", "COM4");       // replaced in place, key spelled as written
  ini.WriteString("Leitor", "StopBits", "1");      // appended before the blank separator
  ini.WriteInteger("Impressora", "Copias", 2);     // new section at the end
  ini.DeleteKey("Balanca", "Port");
  // The file came with bare "\n" and keeps it, whereas a newly created file gets "\r\n". Deleting
  // the last key of Balanca leaves its header and the blank line behind.
  EXPECT_EQ(ReadAll(dir / "PORT.INI"),
            "; kept\n[Leitor]\nPORT=COM4\nBaud=9600\nStopBits=1\n\n[Balanca]\n\n[Impressora]\nCopias=2\n");
  // Erasing takes the header, the keys and the blank line up to the next header. The comment line
  // stays because it stands before the section.
  ini.EraseSection("Leitor");
  EXPECT_EQ(ReadAll(dir / "PORT.INI"), "; kept\n[Balanca]\n\n[Impressora]\nCopias=2\n");
  ini.DeleteKey("Nothing", "x");  // no such section: nothing happens
}

TEST_F(IniFileTest, Windows1252FileIsReadAsItsCharactersAndBomIsSkipped) {
  // The byte EA followed by a carriage return cannot be UTF-8, so the text is taken as
  // Windows-1252, where EA is "ê", and comes back as UTF-8.
  Put("old.ini", "[Idioma]\r\nNome=Portugu\xEAs\r\n");
  EXPECT_EQ(IniFile((dir / "old.ini").string()).ReadString("Idioma", "Nome", ""), "Português");
  // Shaped like UTF-8 but an overlong form, which no UTF-8 writer makes.
  Put("overlong.ini", "[Grau]\r\nSimbolo=\xC0\xB0\r\n");
  EXPECT_EQ(IniFile((dir / "overlong.ini").string()).ReadString("Grau", "Simbolo", ""), "À°");
  // With the three mark bytes left in front of "[", the first line would not start as a section
  // header, so the section list is checked as well as the value.
  Put("bom.ini", "\xEF\xBB\xBF[Idioma]\r\nNome=Espa\xC3\xB1ol\r\n");
  EXPECT_EQ(IniFile((dir / "bom.ini").string()).ReadSections(), (std::vector<std::string>{"Idioma"}));
  EXPECT_EQ(IniFile((dir / "bom.ini").string()).ReadString("Idioma", "Nome", ""), "Español");
}

TEST_F(IniFileTest, FailedWriteThrowsNamingTheFile) {
  // Opening a path whose folder does not exist is no error, since a missing file reads as empty;
  // the failure appears at the first write.
  IniFile ini((dir / "no_such_dir" / "x.ini").string());
  EXPECT_THAT([&] { ini.WriteString("S", "K", "V"); }, ThrowsMessage<rtl::Exception>(HasSubstr("x.ini")));
  IniFile memory = IniFile::FromText("[S]\nK=1\n");
  memory.WriteString("S", "K", "2");  // in memory only
  EXPECT_EQ(memory.ReadInteger("S", "K", 0), 2);
}

}  // namespace
}  // namespace io
