/*
 * Runs SerialPort and DataPacket against pseudo-terminals, so that real reads, writes and hang-ups
 * pass through the application's event loop. The usual path is to map a pseudo-terminal to a COM
 * name, open a port on it, send bytes from the peer's end while the loop runs, and compare what
 * the handlers collected. Mapping has to come before Open, because Open looks the name up. Where a
 * pseudo-terminal would hide what was sent, a recording system sits between the device and the
 * kernel.
 */
#include "platform/ui/serial_port.h"

#include <asm/termbits.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/io/path_map.h"
#include "platform/io/testing/device_peers.h"
#include "platform/ui/form.h"
#include "platform/ui/serial_settings_dialog.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// What reached the kernel: the line settings and every write.
class RecordingSystem : public io::SerialSystem {
 public:
  // Recorded before the real call, so the flags are seen as the port asked for them, whatever the
  // terminal keeps of them afterwards.
  int SetAttributes(int fd, const termios2& t) override {
    cflags.push_back(t.c_cflag);
    return SerialSystem::SetAttributes(fd, t);
  }
  // Stores the n bytes offered, not the number the kernel accepts: one entry is one attempt to
  // write.
  ssize_t Write(int fd, const void* buf, size_t n) override {
    writes.emplace_back(static_cast<const char*>(buf), n);
    return SerialSystem::Write(fd, buf, n);
  }
  std::vector<tcflag_t> cflags;
  std::vector<std::string> writes;
};

class SerialPortTest : public testing::UiTest {
 protected:
  io::EventLoop& Loop() { return app.Loop(); }
  // A port named `name` on the pseudo-terminal mapped as `device`, open.
  SerialPort* OpenPort(io::testing::PtyPair& pty, const char* device, const char* name = "ComPort1") {
    pty.MapAs(device);
    auto* port = New<SerialPort>(&app, name);
    port->Port = device;
    port->Open();
    return port;
  }
  io::testing::PtyPair pty;
};

TEST_F(SerialPortTest, SettingsReachTheLineAndASecondOpenerIsRefused) {
  pty.MapAs("COM3");
  // Declared before the port, so it is destroyed after it: the port's device calls through this
  // object until it closes.
  RecordingSystem sys;
  Owned<SerialPort> port(New<SerialPort>(&app, "ComPortBalanca"));
  port->SetSystem(&sys);
  port->Port = "COM3";
  port->BaudRate = 14400;
  port->StopBits = io::StopBits::OnePointFive;
  port->FlowControl = io::FlowControl::Hardware;
  port->DataBits = 7;
  port->Parity = io::Parity::Mark;
  int opened = 0;
  port->OnAfterOpen = [&](Component*) { ++opened; };
  port->Open();
  ASSERT_TRUE(port->Connected());
  EXPECT_EQ(opened, 1);
  io::SerialSettings back = port->Device()->ReadBack();
  EXPECT_EQ(back.baud_rate, 14400);
  EXPECT_EQ(back.stop_bits, io::StopBits::Two);  // 1.5 is sent as two
  EXPECT_EQ(back.flow_control, io::FlowControl::Hardware);
  // A pseudo-terminal keeps neither data bits nor parity: seen where they leave.
  ASSERT_FALSE(sys.cflags.empty());
  // The last entry is the newest configuration. CSIZE masks the data-bits field, so comparing with
  // CS7 also excludes the other sizes.
  EXPECT_EQ(sys.cflags.back() & CSIZE, tcflag_t(CS7));
  // With CMSPAR the parity bit is constant, and PARODD chooses its value: set for mark, clear for
  // space. The check after the change to Space therefore expects the same flags without PARODD.
  EXPECT_EQ(sys.cflags.back() & (PARENB | PARODD | CMSPAR), tcflag_t(PARENB | PARODD | CMSPAR));
  port->Parity = io::Parity::Space;  // reconfigured while open
  EXPECT_EQ(sys.cflags.back() & (PARENB | PARODD | CMSPAR), tcflag_t(PARENB | CMSPAR));
  port->BaudRate = 2400;
  EXPECT_EQ(port->Device()->ReadBack().baud_rate, 2400);

  Owned<SerialPort> second(New<SerialPort>(&app, "ComPortLeitor"));
  // The lower-case name has to find the same device, while the error message keeps the name as it
  // was given.
  second->Port = "com3";
  EXPECT_THAT([&] { second->Open(); }, ::testing::ThrowsMessage<io::SerialError>(HasSubstr("com3: ")));
  EXPECT_FALSE(second->Connected());
  // The refusal above happens within one process. The child repeats the attempt from another one,
  // where bookkeeping in the parent's memory alone would not be enough to explain the result
  // expected.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 0;
    try {
      SerialPort other(nullptr);
      other.Port = "COM3";
      other.Open();
    } catch (const io::SerialError& e) {
      code = std::string(e.what()).find("in use") != std::string::npos ? 1 : 2;
    }
    // _exit leaves without running exit handlers or flushing the inherited stdio buffers, so the
    // child cannot repeat the parent's test output or go on into the remaining tests.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "0: opened, 2: another error";

  // An unmapped name is the port's own error, not a file.
  second->Port = "COM99";
  EXPECT_THAT([&] { second->Open(); }, ::testing::ThrowsMessage<io::SerialError>(HasSubstr("COM99: the device")));
}

// One delimiter setup with the bytes sent and the packets expected. The stream is a std::string
// because it may hold null characters, which would end a C string early. It is written in
// Windows-1252, whereas the expected packets are UTF-8: \xE9 goes in and é comes out.
struct PacketRow {
  const char* what;
  const char* start;
  const char* stop;
  bool include;
  bool discard_null;
  int size;
  std::string stream;
  std::vector<std::string> packets;
};

TEST_F(SerialPortTest, PacketsFromBytesArrivingOneAtATime) {
  using namespace std::string_literals;
  // Several literals are split after a hex escape because the escape takes in as many hex digits
  // as follow: "\x02A1" would be read as one oversized character, not as \x02 and then "A1". The s
  // suffix keeps the embedded nulls in the string's length.
  const PacketRow rows[] = {
      {"scale frames kept whole",
       "\x02",
       "\x03",
       true,
       false,
       0,
       "lixo\x02+0012.50\x03\0\0ru\xED"
       "do\x02+0013.00\x03"s,
       {"\x02+0012.50\x03", "\x02+0013.00\x03"}},
      {"delimiters dropped",
       "\x02",
       "\x03",
       false,
       false,
       0,
       "x\x02"
       "A1\x03\0\x02"
       "B2\x03"s,
       {"A1", "B2"}},
      {"reader lines, CR LF torn apart, nulls dropped",
       "",
       "\r\n",
       false,
       true,
       0,
       "7891000100103\r\n\0\0P000123\r\n"s,
       {"7891000100103", "P000123"}},
      {"nulls kept without discarding", "", "\r\n", false, false, 0, "AB\r\n\0C\r\n"s, {"AB", "\0C"s}},
      {"8-bit text", "", "\r\n", false, false, 0, "Jos\xE9\r\n"s, {"José"}},
      {"a maximum without a stop string",
       "",
       "",
       false,
       false,
       32,
       std::string(70, '7'),
       {std::string(32, '7'), std::string(32, '7')}},
      {"a maximum counting the kept start",
       "\x02",
       "",
       true,
       false,
       32,
       "\x01\x02" + std::string(40, '5'),
       {"\x02" + std::string(31, '5')}},
      {"the stop string before the maximum",
       "\x02",
       "\x03",
       true,
       false,
       32,
       "\x02"
       "12\x03\x02" +
           std::string(40, '9'),
       {"\x02"
        "12\x03",
        "\x02" + std::string(31, '9')}},
  };
  auto* port = OpenPort(pty, "COM3");
  auto* packet = New<DataPacket>(&app, "ComDataPacket1");
  std::vector<std::string> got;
  packet->OnPacket = [&](Component* sender, const std::string& p) {
    EXPECT_EQ(sender, packet);
    got.push_back(p);
  };
  packet->SetComPort(port);
  int largest_read = 0;
  port->OnRxChar = [&](Component*, int count) { largest_read = std::max(largest_read, count); };
  for (const PacketRow& row : rows) {
    SCOPED_TRACE(row.what);
    packet->StartString = row.start;
    packet->StopString = row.stop;
    packet->IncludeStrings = row.include;
    packet->Size = row.size;
    port->DiscardNull = row.discard_null;
    // The rows share one packet component, so leftovers must go before the next stream. Seventy
    // characters with a maximum of 32, for example, give two packets and leave 6 unfinished.
    packet->ResetPacket();
    got.clear();
    pty.Trickle(Loop(), row.stream);
    EXPECT_THAT(got, ElementsAreArray(row.packets));
  }
  // Guards the test's premise: if the loop had gathered several bytes into one read, delimiters
  // torn apart between reads would not have been exercised.
  EXPECT_EQ(largest_read, 1);  // every byte came on its own
}

TEST_F(SerialPortTest, AStreamWithoutDelimitersDoesNotGrowTheBuffer) {
  auto* port = OpenPort(pty, "COM3");
  auto* packet = New<DataPacket>(&app, "ComDataPacketBalanca");
  std::vector<std::string> got;
  packet->OnPacket = [&](Component*, const std::string& p) { got.push_back(p); };
  packet->SetComPort(port);
  // The limit on unread bytes depends on the start string. While one is awaited, noise is dropped
  // at once, so nothing may remain. Without one, or once it has been seen, the data could still
  // become a packet and is kept up to kBufferLimit.
  struct Row {
    const char* start;
    const char* stop;
    std::string stream;
    size_t most;
  } rows[] = {
      {"\x02", "\x03", std::string(20000, 'A'), 0},
      {"", "\r\n", std::string(20000, 'B'), DataPacket::kBufferLimit},
      {"\x02", "\x03", "\x02" + std::string(20000, 'C'), DataPacket::kBufferLimit},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stop);
    packet->StartString = row.start;
    packet->StopString = row.stop;
    size_t most = 0;
    // Measured after every 1000 bytes, not just at the end, so growth in between would show. The
    // 4096-byte limit is passed in the fifth chunk.
    for (size_t i = 0; i < row.stream.size(); i += 1000) {
      pty.Trickle(Loop(), row.stream.substr(i, 1000), 1000);
      most = std::max(most, packet->Buffered());
    }
    EXPECT_LE(most, row.most);
  }
  EXPECT_TRUE(got.empty());
  // The last row leaves its delimiters set and a full buffer of C's behind a start string that was
  // never closed. Getting exactly "OK" requires the overflow to have ended that packet, so that a
  // new start string is looked for.
  pty.Trickle(Loop(), "\x02OK\x03");  // and the next frame still comes through
  EXPECT_THAT(got, ElementsAre("OK"));
}

TEST_F(SerialPortTest, AMovedPacketTakesOnlyItsNewPortsBytes) {
  io::testing::PtyPair other;
  auto* a = OpenPort(pty, "COM3", "ComPortA");
  auto* b = OpenPort(other, "COM4", "ComPortB");
  auto* packet = New<DataPacket>(&app, "ComDataPacketBalanca");
  packet->StartString = "\x02";
  packet->StopString = "\x03";
  std::vector<std::string> got;
  packet->OnPacket = [&](Component*, const std::string& p) { got.push_back(p); };
  packet->SetComPort(a);
  // Leaves "A" unfinished after a complete "A1". If the move kept it, or if the old port still fed
  // the packet, the "2" and stop byte sent next would complete a false "A2".
  pty.Trickle(Loop(),
              "\x02"
              "A1\x03\x02"
              "A");
  packet->SetComPort(b);
  EXPECT_EQ(packet->Buffered(), 0u);
  pty.Trickle(Loop(), "2\x03");
  other.Trickle(Loop(),
                "\x02"
                "B1\x03");
  packet->SetComPort(nullptr);
  other.Trickle(Loop(),
                "\x02"
                "B2\x03");
  EXPECT_THAT(got, ElementsAre("A1", "B1"));
}

TEST_F(SerialPortTest, CharactersGoOutOneWriteEachAs8BitText) {
  pty.MapAs("COM2");
  // The port belongs to the application and outlives this object, so the Close near the end of the
  // test matters: it ends the device's use of it.
  RecordingSystem sys;
  auto* port = New<SerialPort>(&app, "ComPortLeitor");
  port->SetSystem(&sys);
  port->Port = "COM2";
  port->Open();
  for (int i = 0; i < 5; ++i) port->WriteChar(7);
  // Checked before the loop runs again, so the writes must have happened inside WriteChar itself.
  EXPECT_THAT(sys.writes, ElementsAre("\x07", "\x07", "\x07", "\x07", "\x07"));
  EXPECT_EQ(pty.ReadFor(Loop(), 5), "\x07\x07\x07\x07\x07");
  sys.writes.clear();
  // The highest code allowed. It must leave as the single byte FF, not as the two bytes UTF-8
  // would use for that character.
  port->WriteChar(255);
  EXPECT_THAT(sys.writes, ElementsAre("\xFF"));
  EXPECT_EQ(pty.ReadFor(Loop(), 1), "\xFF");
  port->WriteStr("Pé\r\n");
  // Four bytes for a text that has five in UTF-8, since é shrinks to one on the line.
  EXPECT_EQ(pty.ReadFor(Loop(), 4), "P\xE9\r\n");
  EXPECT_THROW(port->WriteChar(256), io::SerialError);

  // Without a packet the bytes wait for ReadStr.
  int told = 0;
  port->OnRxChar = [&](Component*, int count) { told = count; };
  pty.Trickle(Loop(), "S\xE9q", 3);
  EXPECT_EQ(told, 3);
  // The count is in characters on the line: two of them come back as three bytes of UTF-8.
  EXPECT_EQ(port->ReadStr(2), "Sé");
  EXPECT_EQ(port->ReadStr(1024), "q");
  EXPECT_EQ(port->ReadStr(1024), "");
  port->Close();
  EXPECT_THROW(port->ReadStr(1), io::SerialError);
  EXPECT_THROW(port->WriteStr("x"), io::SerialError);
}

TEST_F(SerialPortTest, APeerThatHangsUpMidFrameClosesThePortWithOneError) {
  auto* port = OpenPort(pty, "COM3");
  auto* packet = New<DataPacket>(&app, "ComDataPacketBalanca");
  packet->StartString = "\x02";
  packet->StopString = "\x03";
  std::vector<std::string> got;
  std::vector<unsigned> errors;
  packet->OnPacket = [&](Component*, const std::string& p) { got.push_back(p); };
  port->OnError = [&](Component*, unsigned e) { errors.push_back(e); };
  packet->SetComPort(port);
  // One whole frame, then the beginning of another, so the hang-up finds a packet in progress.
  pty.Trickle(Loop(), "\x02+0012.50\x03\x02+001");
  pty.Close();
  Loop().RunFor(50);
  EXPECT_THAT(errors, ElementsAre(ceIO));
  EXPECT_FALSE(port->Connected());
  EXPECT_THAT(got, ElementsAre("+0012.50"));
  EXPECT_EQ(packet->Buffered(), 0u);
  Loop().RunFor(1000);
  // A hung-up descriptor keeps reporting its state to poll, so the loop can be idle only if the
  // port stopped watching it.
  EXPECT_FALSE(Loop().RunPending());  // idle: no spin on the dead line
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SerialPortTest, APortFreedWithItsWindowClosesItsDevice) {
  pty.MapAs("COM5");
  auto* form = Create<Form>(&app);
  form->SetName("F_Janela");
  auto* port = New<SerialPort>(form, "ComPortLeitor");
  port->Port = "COM5";
  port->Open();
  form->Free();
  // Opening takes the device exclusively, so success here shows that freeing the form released the
  // first port's hold.
  SerialPort again(&app);
  again.Port = "COM5";
  EXPECT_NO_THROW(again.Open());
}

TEST_F(SerialPortTest, SettingsAreStoredAndLoadedInTheComponentsSection) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of one another's files.
  const fs::path dir = fs::temp_directory_path() / ("serial_ini_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string ini = (dir / "PORT.INI").string();
  SerialPort a(&app);
  a.SetName("ComPortLeitor");
  a.Port = "COM7";
  a.BaudRate = 38400;
  a.DataBits = 7;
  a.StopBits = io::StopBits::OnePointFive;
  a.Parity = io::Parity::Odd;
  a.FlowControl = io::FlowControl::Software;
  a.StoreSettings(ini);
  std::ifstream in(ini);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_THAT(text.str(), HasSubstr("[ComPortLeitor]"));
  // The file keeps the setting as chosen, although the line itself would be given two stop bits.
  EXPECT_THAT(text.str(), HasSubstr("StopBits=1.5"));

  SerialPort b(nullptr);  // another window's port of the same name
  // Differs from the stored name in case alone: the section must be found all the same.
  b.SetName("comportleitor");
  b.LoadSettings(ini);
  EXPECT_EQ(b.Port(), "COM7");
  EXPECT_EQ(io::Describe(b.Settings()), "38400 7O1.5 XON/XOFF");
  SerialPort c(&app);
  c.SetName("ComPortBalanca");  // another section: keeps its own
  c.LoadSettings(ini);
  EXPECT_EQ(c.Port(), "COM1");
  EXPECT_EQ(io::Describe(c.Settings()), "9600 8N1");
  fs::remove_all(dir);
}

TEST_F(SerialPortTest, TheSettingsDialogChangesTheSpeedOfTheOpenPort) {
  auto* port = OpenPort(pty, "COM3");
  const auto& rates = SerialSettingsDialog::BaudRates();
  // Looked up instead of written as a number, so the test survives a change to the list; at
  // present it is 8.
  const int index = static_cast<int>(std::find(rates.begin(), rates.end(), 19200) - rates.begin());
  // Registered before the dialog is opened, because ShowSetupDialog does not return until the
  // dialog has been answered.
  driver.OnForm("SerialSettingsDialog", [&](Operator& op) {
    EXPECT_EQ(op.Find<ComboBox>("cbPort").Text(), "COM3");
    EXPECT_EQ(op.Find<ComboBox>("cbBaudRate").Text(), "9600");
    op.Select("cbBaudRate", index);
    op.Select("cbStopBits", 2);
    op.Click("btnOK");
  });
  EXPECT_TRUE(port->ShowSetupDialog());
  EXPECT_EQ(port->BaudRate(), 19200);
  EXPECT_EQ(port->Device()->ReadBack().baud_rate, 19200);
  EXPECT_EQ(port->Device()->ReadBack().stop_bits, io::StopBits::Two);

  driver.OnForm("SerialSettingsDialog", [&](Operator& op) {
    // Picks 110, a speed that would be noticed on the line if Cancel let it through.
    op.Select("cbBaudRate", 0);
    op.Click("btnCancel");
  });
  EXPECT_FALSE(port->ShowSetupDialog());
  EXPECT_EQ(port->Device()->ReadBack().baud_rate, 19200);
  driver.Finish();
}

}  // namespace
}  // namespace ui
