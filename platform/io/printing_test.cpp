/*
 * Runs CupsClient and PrinterTextDevice against a scheduler that the fixture starts for the test,
 * then asks that scheduler what it printed and which jobs it took. The tests cover listing, raw
 * bytes, files, the text device and failures. For failures they check the step and message as well
 * as the throw, since callers tell a missing queue from a stopped scheduler that way.
 */
#include "platform/io/printing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/io/testing/cups_scheduler.h"

namespace io {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class Printing : public ::testing::Test {
 protected:
  // Declared before client, whose initializer calls cups.Server(); members are built in the order
  // of their declaration.
  testing::CupsScheduler cups;
  CupsClient client{cups.Server()};

  std::string WriteFile(const std::string &name, const std::string &bytes) {
    std::string path = cups.Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(Printing, ListsTheInstalledPrintersInTheSchedulersOrder) {
  // With no queues the scheduler answers "not found", which Printers turns into an empty list.
  EXPECT_TRUE(client.Printers().empty());
  EXPECT_EQ(client.DefaultPrinter(), "");
  for (const char *name : {"Zebra_Generic", "Escritorio", "balcao", "Expedicao_2"}) cups.AddQueue(name);
  cups.SetDefault("Escritorio");
  // Differs from the order in which the queues were added, and ignores case: "balcao" comes first,
  // where a plain byte comparison would put it last.
  EXPECT_THAT(client.Printers(), ElementsAre("balcao", "Escritorio", "Expedicao_2", "Zebra_Generic"));
  EXPECT_EQ(client.DefaultPrinter(), "Escritorio");
}

// The explicit length carries the text past its NUL byte, where a C string would end. The default
// queue is a different one, so a job that ignored the given name would turn up there.
TEST_F(Printing, ARawJobReachesThePrinterByteForByte) {
  cups.AddQueue("Zebra_Generic");
  cups.AddQueue("Escritorio", true);
  // UTF-8 as it stands, a NUL byte and no line end added.
  const std::string zpl = std::string("^XA^FDPeça 12,5 kg^FS^XZ\0~DG", 28);
  int id = client.SubmitBytes("Zebra_Generic", "Spooler Document Name", kRawFormat, zpl);
  EXPECT_GT(id, 0);
  EXPECT_EQ(cups.Printed("Zebra_Generic"), zpl);
  auto jobs = cups.Jobs("Zebra_Generic");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].id, id);
  EXPECT_EQ(jobs[0].name, "Spooler Document Name");
  EXPECT_EQ(jobs[0].format, kRawFormat);
  EXPECT_TRUE(cups.Jobs("Escritorio").empty());
}

TEST_F(Printing, AFileGoesRawToTheDefaultPrinter) {
  cups.AddQueue("Etiquetas", true);
  std::string bytes = "^XA^FO10,10^FDCaixa 1^FS^XZ\r\n^XA^FDCaixa 2^FS^XZ\r\n";
  client.SubmitFile("", WriteFile("etiqueta.txt", bytes), "etiqueta", kRawFormat);
  EXPECT_EQ(cups.Printed("Etiquetas"), bytes);
}

TEST_F(Printing, EveryFailureSaysItsStepAndTheSchedulersStatus) {
  std::string file = WriteFile("x.txt", "^XA^XZ");
  // No default destination yet.
  try {
    // The file exists and can be read, so the missing default destination is the only reason to
    // fail.
    client.SubmitFile("", file, "x", kRawFormat);
    ADD_FAILURE() << "printed without a printer";
  } catch (const PrintError &e) {
    EXPECT_EQ(e.Step(), PrintStep::Open);
    EXPECT_STREQ(e.what(), "There is no default printer");
  }
  cups.AddQueue("Etiquetas", true);
  cups.RejectJobs("Etiquetas");
  try {
    client.SubmitBytes("Etiquetas", "x", kRawFormat, "^XA^XZ");
    ADD_FAILURE() << "a queue that refuses jobs took one";
  } catch (const PrintError &e) {
    EXPECT_EQ(e.Step(), PrintStep::CreateJob);
    EXPECT_EQ(e.Status(), 0x0506);  // server-error-not-accepting-jobs
    EXPECT_THAT(e.what(), StartsWith("Printing to 'Etiquetas' failed: "));
  }
  EXPECT_THROW(client.SubmitBytes("Nenhuma", "x", kRawFormat, "^XA^XZ"), PrintError);
  try {
    // The queue is still refusing jobs, yet the step is Transfer, because the file is opened
    // before a job is asked for.
    client.SubmitFile("Etiquetas", cups.Folder() + "/missing.txt", "x", kRawFormat);
    ADD_FAILURE();
  } catch (const PrintError &e) {
    EXPECT_EQ(e.Step(), PrintStep::Transfer);
    EXPECT_THAT(e.what(), HasSubstr("missing.txt"));
  }
  // None of the failures above may leave a job in the queue.
  EXPECT_TRUE(cups.Jobs("Etiquetas").empty());
}

TEST_F(Printing, AStoppedSchedulerIsReportedAsSuch) {
  cups.AddQueue("Etiquetas", true);
  cups.Stop();
  // The unary plus turns each captureless lambda into a function pointer; two lambdas have
  // different types, and the braced list needs a single one.
  for (auto call : {+[](CupsClient &c) { c.SubmitBytes("Etiquetas", "x", kRawFormat, "x"); },
                    +[](CupsClient &c) { c.Printers(); }}) {
    try {
      call(client);
      ADD_FAILURE() << "no scheduler, yet no error";
    } catch (const PrintError &e) {
      EXPECT_EQ(e.Step(), PrintStep::Open);
      EXPECT_THAT(e.what(), StartsWith("Cannot reach the print server " + cups.Server()));
    }
  }
  cups.Start();
  // The client that failed a moment ago works again, because it holds no connection from before
  // the stop.
  client.SubmitBytes("Etiquetas", "x", kRawFormat, "de volta");
  EXPECT_EQ(cups.Printed("Etiquetas"), "de volta");
}

TEST_F(Printing, TheTextDeviceSendsOneJobOnTheDefaultPrinterWhenClosed) {
  cups.AddQueue("Generic_Zebra");
  cups.AddQueue("Padrao", true);
  PrinterTextDevice prn(client);
  prn.WriteLine("^XA^FDMaçã^FS^XZ");
  prn.Write("sem fim de linha");
  // Text written so far stays in the device until Close.
  EXPECT_TRUE(cups.Jobs("Padrao").empty());
  prn.Close();
  // A second Close throws instead of sending the text again, so the queue still has a single job
  // below.
  EXPECT_THROW(prn.Close(), PrintError);
  // CR LF follows only the WriteLine text; Write adds nothing.
  EXPECT_EQ(cups.Printed("Padrao"), "^XA^FDMaçã^FS^XZ\r\nsem fim de linha");
  auto jobs = cups.Jobs("Padrao");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].format, kRawFormat);
  EXPECT_TRUE(cups.Jobs("Generic_Zebra").empty());
  {
    PrinterTextDevice dropped(client);
    dropped.WriteLine("nunca");
  }
  // The count is still 1 after the unclosed device is gone, so its destructor sent nothing.
  EXPECT_EQ(cups.Jobs("Padrao").size(), 1u);
}

}  // namespace
}  // namespace io
