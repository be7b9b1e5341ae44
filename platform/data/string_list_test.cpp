/*
 * Exercises StringList first in memory, then against real files. The in-memory tests cover
 * editing, NAME=value lines and the change hooks. The file tests run on a fixture that makes a
 * fresh temporary folder before each test and deletes it afterwards. They write and read raw bytes
 * around the list's own load and save, so encoding and line breaks are checked apart from the code
 * under test.
 */
#include "platform/data/string_list.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/exceptions.h"

namespace data {
namespace {

TEST(StringList, EditsLinesAndJoinsThemWithLineBreaks) {
  StringList l;
  l.Add("SELECT *");
  l.Add("FROM T");
  l.Insert(1, "/* x */");
  EXPECT_EQ(l.Text(), "SELECT *\r\n/* x */\r\nFROM T\r\n");
  // The search ignores case, and the insert at 1 has pushed this line from index 1 to 2.
  EXPECT_EQ(l.IndexOf("from t"), 2);
  l.Delete(1);
  EXPECT_EQ(l.Count(), 2);
  l.SetText("a\r\nb\nc");
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l[2], "c");
  // With three lines the valid indexes are 0 to 2, so 3 is the first one refused.
  EXPECT_THROW(l.Delete(3), rtl::Exception);
}

TEST(StringList, NameValueLines) {
  StringList l;
  l.Add("SERVER NAME=morvo");
  l.Add("USER NAME=MORVO_DEMO");
  EXPECT_EQ(l.Value("server name"), "morvo");
  EXPECT_EQ(l.Value("PASSWORD"), "");
  // Only the first '=' separates name from value: the line "PASSWORD=a=b" reads back as "a=b".
  l.SetValue("PASSWORD", "a=b");
  EXPECT_EQ(l.Value("PASSWORD"), "a=b");
  l.SetValue("USER NAME", "X");
  EXPECT_EQ(l[1], "USER NAME=X");
  // An empty value removes the whole line instead of leaving "USER NAME=", so the name is no
  // longer found.
  l.SetValue("USER NAME", "");
  EXPECT_EQ(l.IndexOfName("USER NAME"), -1);
}

TEST(StringList, ChangingHookCanRefuseAndUpdatesNotifyOnce) {
  StringList l;
  int changing = 0, changed = 0;
  l.OnChanging = [&] { ++changing; };
  l.OnChange = [&] { ++changed; };
  l.BeginUpdate();
  l.Add("a");
  l.Add("b");
  EXPECT_EQ(changed, 0);
  l.EndUpdate();
  // Two adds inside one BeginUpdate/EndUpdate pair count as a single change for both hooks.
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);

  // The hook runs before the line is stored, so its exception leaves the count at 2.
  l.OnChanging = [] { throw rtl::Exception("refused"); };
  EXPECT_THROW(l.Add("c"), rtl::Exception);
  EXPECT_EQ(l.Count(), 2);
}

namespace fs = std::filesystem;

// A folder of its own per test, removed afterwards.
class StringListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modelo = (fs::temp_directory_path() / "string_list_XXXXXX").string();
    // mkdtemp writes the chosen name over the XXXXXX in place, so it needs a writable string, and
    // dir_ is taken only afterwards.
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    dir_ = modelo;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the test goes on.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting makes the comparisons stable.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

TEST_F(StringListFile, LoadPicksTheEncodingByTheByteOrderMark) {
  const struct {
    const char* name;
    // The UTF-16 rows contain zero bytes, so they pass an explicit length: a 2-byte mark plus five
    // 2-byte units makes 12.
    std::string bytes;
    std::vector<std::string> lines;
  } rows[] = {
      {"no mark is Windows-1252", "S\xE3o Jo\xE3o\r\n\x80 1\r\n", {"São João", "€ 1"}},
      {"UTF-8 mark", "\xEF\xBB\xBFS\xC3\xA3o\nx", {"São", "x"}},
      {"UTF-16 LE mark", std::string("\xFF\xFES\0\xE3\0\r\0\n\0\xAC\x20", 12), {"Sã", "€"}},
      {"UTF-16 BE mark", std::string("\xFE\xFF\0S\0\xE3\0\r\x20\xAC", 10), {"Sã", "€"}},
      {"CR, LF and CRLF break lines; a final break adds none", "a\rb\nc\r\nd\r\n", {"a", "b", "c", "d"}},
      {"blank lines stay", "a\r\n\r\n\r\nb", {"a", "", "", "b"}},
      {"an empty file has no lines", "", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Put("f.txt", row.bytes);
    StringList l;
    // This line must vanish, since loading replaces the contents.
    l.Add("old");
    l.LoadFromFile(Path("f.txt"));
    EXPECT_EQ(l.Lines(), row.lines);
  }
}

TEST_F(StringListFile, LoadOfAMissingFileFailsAndKeepsTheLines) {
  StringList l;
  l.Add("kept");
  const std::string path = Path("missing.txt");
  try {
    l.LoadFromFile(path);
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + path + "\". No such file or directory");
  }
  EXPECT_EQ(l.Lines(), std::vector<std::string>{"kept"});
}

TEST_F(StringListFile, SaveWritesWindows1252WithCrLfAfterEveryLine) {
  StringList l;
  l.Add("São João");
  l.Add("");
  l.Add("€ nº ☃");
  l.SaveToFile(Path("out.txt"));
  // The euro sign becomes the single byte 0x80, while the snowman has no Windows-1252 code and
  // becomes '?', a loss that the reload below shows.
  EXPECT_EQ(Bytes("out.txt"), "S\xE3o Jo\xE3o\r\n\r\n\x80 n\xBA ?\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"out.txt"});

  StringList back;
  back.LoadFromFile(Path("out.txt"));
  EXPECT_EQ(back.Lines(), (std::vector<std::string>{"São João", "", "€ nº ?"}));

  StringList empty;
  empty.SaveToFile(Path("out.txt"));
  EXPECT_EQ(Bytes("out.txt"), "");
}

TEST_F(StringListFile, SaveReplacesAFileKeepingItsModeAndFollowsALink) {
  // Longer than the new text, so a save that overwrote without truncating would leave a visible
  // tail.
  Put("target.txt", "old contents that are longer\r\n");
  ASSERT_EQ(::chmod(Path("target.txt").c_str(), 0640), 0);
  fs::create_symlink(Path("target.txt"), dir_ / "link.txt");
  StringList l;
  l.Add("new");
  l.SaveToFile(Path("link.txt"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(Bytes("target.txt"), "new\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(Path("target.txt").c_str(), &st), 0);
  // The mask drops the file-type bits that stat returns along with the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.txt", "target.txt"}));
}

TEST_F(StringListFile, AFailedSaveLeavesTheEarlierFileAndNoPartialFile) {
  Put("keep.txt", "earlier\r\n");
  StringList l;
  // 2000 lines of 400 characters plus CRLF make 804,000 bytes, far above the 4096-byte limit set
  // below.
  for (int i = 0; i < 2000; ++i) l.Add(std::string(400, 'x'));

  // A full disk, as the file-size limit makes it: the write stops with EFBIG.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit low = old;
  // Only the soft limit drops; the hard limit stays, so the old value can be restored without
  // privileges.
  low.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  // Kept for checking after the limit is restored, because the limit covers the whole process,
  // including any test output sent to a file.
  std::string message;
  try {
    l.SaveToFile(Path("keep.txt"));
  } catch (const rtl::Exception& e) {
    message = e.Message();
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(message, "Cannot create file \"" + Path("keep.txt") + "\". File too large");
  EXPECT_EQ(Bytes("keep.txt"), "earlier\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.txt"});

  // A folder that does not exist.
  const std::string nowhere = Path("no/such/folder.txt");
  try {
    l.SaveToFile(nowhere);
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + nowhere + "\". No such file or directory");
  }
}

}  // namespace
}  // namespace data
