#include "platform/report/file_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/report/report_test_util.h"

namespace report {
namespace {

TEST(DesktopFileOpener, AnswersWithTheProgramsOutcome) {
  testing::ScratchDir dir;
  std::string file = dir.File("planilha.xlsx");
  std::ofstream(file) << "x";
  struct Row {
    const char* program;
    bool opened;
    std::string error;
  };
  const Row table[] = {
      {"true", true, ""},
      {"false", false, "false refused its arguments"},
      {"morvo-no-such-opener", false, "cannot start morvo-no-such-opener: No such file or directory"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.program);
    DesktopFileOpener opener(row.program);
    std::string error;
    EXPECT_EQ(opener.Open(file, &error), row.opened);
    EXPECT_EQ(error, row.error);
  }
  std::string error;
  EXPECT_FALSE(DesktopFileOpener("true").Open("", &error));
  EXPECT_EQ(error, "no file to open");
}

TEST(DesktopFileOpener, ThePathIsOneArgumentNeverShellText) {
  testing::ScratchDir dir;
  std::string file = dir.File("a b;$(touch aberto).xlsx");
  std::ofstream(file) << "x";
  // ls succeeds only when it is handed exactly this existing path.
  DesktopFileOpener opener("ls");
  std::string error;
  EXPECT_TRUE(opener.Open(file, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.File("aberto")));
  EXPECT_FALSE(std::filesystem::exists("aberto"));
  EXPECT_FALSE(opener.Open(dir.File("a b; true"), &error));
}

TEST(DesktopFileOpener, AnApplicationStillRunningAfterTheWaitCountsAsStarted) {
  testing::ScratchDir dir;
  std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  {
    DesktopFileOpener opener("cat", 0);
    std::string error;
    ASSERT_TRUE(opener.Open(fifo, &error)) << error;
    // cat waits for a writer: give it one and let it end.
    int fd = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    close(fd);
  }
}

TEST(FakeFileOpener, RecordsAndAnswersAsTold) {
  FakeFileOpener fake;
  std::string error;
  EXPECT_TRUE(fake.Open("/tmp/a.xlsx", &error));
  fake.succeed = false;
  EXPECT_FALSE(fake.Open("/tmp/b.xlsx", &error));
  EXPECT_EQ(error, "no application can open the file");
  EXPECT_EQ(fake.opened, (std::vector<std::string>{"/tmp/a.xlsx", "/tmp/b.xlsx"}));
}

}  // namespace
}  // namespace report
