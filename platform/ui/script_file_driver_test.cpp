/*
 * Plays short window scripts, given as text or read from a file, against a small form and checks
 * what the form holds afterwards, the wording of the transcript and the text of failures. A driver
 * installs itself in the Application when it is constructed and puts the previous one back when
 * destroyed, so each test makes it before ShowModal or MessageDlg, and loops can make a new one on
 * each pass. Time comes from the fixture's virtual clock, which starts at 08:00:00, so waits are
 * measured against that clock.
 */
#include "platform/ui/script_file_driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/io/testing/device_peers.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/no_display_driver.h"
#include "platform/ui/serial_port.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/db_test_support.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

// A window with an edit, an OK button and a button that asks a question.
class TF_Teste : public Form {
 public:
  // The names set here are the ones scripts use: a form block must say F_Teste, and its commands
  // find the controls by E_Nome, B_Ok and B_Pergunta. B_Ok ends a modal run through its
  // ModalResult.
  explicit TF_Teste(Component* owner) : Form(owner) {
    SetName("F_Teste");
    Caption = "Teste";
    E_Nome = New<Edit>(this, "E_Nome", this);
    B_Ok = New<Button>(this, "B_Ok", this);
    B_Ok->ModalResult = mrOk;
    B_Pergunta = New<Button>(this, "B_Pergunta", this);
    // The message box opens from inside the click, so a script that clicks this button needs a
    // message answer in its block or outside the blocks. The result is kept in resposta for the
    // test to compare after the run; it stays mrNone until the box has been answered.
    B_Pergunta->OnClick = [this](Component*) {
      resposta = MessageDlg("Gravar?", MsgDlgType::Confirmation, mbYesNo);
    };
  }
  Edit* E_Nome;
  Button* B_Ok;
  Button* B_Pergunta;
  int resposta = mrNone;
};

class ScriptFileDriverTest : public ::testing::Test {
 protected:
  // Declared first because scope takes its address. Members are destroyed in reverse order, so the
  // clock outlives both scope and app.
  rtl::VirtualClock clock{rtl::EncodeDateTime(2024, 3, 1, 8, 0, 0)};
  testing::DefaultClockScope scope{&clock};
  Application app;
};

TEST_F(ScriptFileDriverTest, PlaysABlockPerModalRunWithItsOwnAnswers) {
  // Two blocks for the same form serve two ShowModal calls in the order written. In the first, the
  // message answer stands after the click that needs it, which works because answers are collected
  // when the script is read, not when their line is reached.
  ScriptFileDriver driver(app,
                          "# first run: types and confirms\n"
                          "form F_Teste\n"
                          "  type E_Nome \"Maria  \"\n"
                          "  click B_Pergunta\n"
                          "  message no confirmation Gravar?\n"
                          "  focus E_Nome\n"
                          "  key VK_RETURN\n"
                          "end\n"
                          "\n"
                          "form F_Teste\n"
                          "  type E_Nome José da Silva\n"
                          "  modal-result cancel\n"
                          "end\n",
                          "script");
  auto* f = Create<TF_Teste>(&app);
  // With a default button, Enter pressed in the edit ends the first run with mrOk although the
  // script never clicks B_Ok.
  f->B_Ok->Default = true;
  EXPECT_EQ(f->ShowModal(), mrOk);
  // The two trailing blanks survive because the text was quoted; a text written as the rest of the
  // line is trimmed.
  EXPECT_EQ(f->E_Nome->Text(), "Maria  ");
  EXPECT_EQ(f->resposta, mrNo);
  EXPECT_EQ(f->ShowModal(), mrCancel);
  // The form still held the text of the first run. Typing by name selects the old text first, so
  // the new name replaces it instead of being added to it.
  EXPECT_EQ(f->E_Nome->Text(), "José da Silva");
  EXPECT_EQ(driver.Unused(), "");
  const std::string t = driver.Transcript();
  EXPECT_NE(t.find("  type \"Maria  \" into E_Nome\n"), std::string::npos) << t;
  EXPECT_NE(t.find("  message confirmation \"Gravar?\" [Yes, No] -> No\n"), std::string::npos) << t;
  EXPECT_NE(t.find("  press Enter\n"), std::string::npos) << t;
  // The modal result line belongs to the running script and is indented by one level, while the
  // end line goes back to the depth at which the window was shown, here 0.
  EXPECT_NE(t.find("  -- modal result Cancel\nend modal F_Teste: Cancel"), std::string::npos) << t;
  f->Free();
}

TEST_F(ScriptFileDriverTest, AnswersOutsideBlocksServeWhatShowsOutsideRunsAndWhatABlockLacks) {
  ScriptFileDriver driver(app,
                          "message ok warning \"Antes\"\n"
                          "message yes\n"
                          "input-cancel\n"
                          "form F_Teste\n"
                          "  click B_Pergunta\n"
                          "  click B_Ok\n"
                          "end\n",
                          "script");
  // This box uses up the first outside answer before any window runs. The block has no message
  // answer of its own, so the question inside it gets the second one, yes.
  EXPECT_EQ(MessageDlg("Antes", MsgDlgType::Warning, mbOK), mrOk);
  auto* f = Create<TF_Teste>(&app);
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(f->resposta, mrYes);
  std::string value = "x";
  EXPECT_FALSE(InputQuery("Senha", "Digite", value));
  // A cancelled input must leave the caller's variable as it was.
  EXPECT_EQ(value, "x");
  EXPECT_EQ(driver.Unused(), "");
  f->Free();
}

TEST_F(ScriptFileDriverTest, AnswersThatDoNotFitFailNamingTheProblem) {
  struct Row {
    const char* script;
    const char* failure;
  };
  // The box shown is the same for each row: a warning reading Atenção with only an OK button. The
  // rows differ from it in type, in text and in a button the box lacks; the last has no answer at
  // all.
  const Row rows[] = {
      {"message ok error\n", "unexpected message warning \"Atenção\" [OK]"},
      {"message ok \"Outra coisa\"\n", "expected warning \"Outra coisa\""},
      {"message yes\n", "the answer Yes is not a button"},
      {"", "unexpected message warning \"Atenção\" [OK]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    ScriptFileDriver driver(app, row.script, "script");
    try {
      MessageDlg("Atenção", MsgDlgType::Warning, mbOK);
      // Reached only when MessageDlg returned normally. ADD_FAILURE records the failure without
      // leaving the loop, so the remaining rows are still tried.
      ADD_FAILURE() << "no failure";
    } catch (const DriverFailure& e) {
      EXPECT_NE(std::string(e.what()).find(row.failure), std::string::npos) << e.what();
    }
  }
}

TEST_F(ScriptFileDriverTest, KeysByNameOrVirtualKeyCode) {
  struct Row {
    const char* key;
    const char* pressed;
  };
  // The transcript uses one spelling for a key however the script wrote it: VK_ESCAPE and Esc both
  // appear as Esc. The lower-case vk_f3 shows that the case of a key code's name does not matter.
  const Row rows[] = {
      {"VK_ESCAPE", "Esc"},    {"Esc", "Esc"},           {"vk_f3", "F3"},           {"Ctrl+VK_DELETE", "Ctrl+Del"},
      {"Shift+Tab", "Shift+Tab"}, {"VK_NUMPAD7", "Num 7"}, {"Alt+VK_S", "Alt+S"},     {"Enter", "Enter"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    // A script that ends with its window open is a failure, so B_Ok closes it after the key. The
    // click also needs the window to be open still, which means that none of these keys may close
    // it first.
    ScriptFileDriver driver(app, std::string("form F_Teste\nkey ") + row.key + "\nclick B_Ok\nend\n", "script");
    auto* f = Create<TF_Teste>(&app);
    f->ShowModal();
    EXPECT_NE(driver.Transcript().find(std::string("  press ") + row.pressed + "\n"), std::string::npos)
        << driver.Transcript();
    f->Free();
  }
}

TEST_F(ScriptFileDriverTest, LinesItCannotTakeAreRefusedWithTheirPlace) {
  struct Row {
    const char* script;
    const char* error;
  };
  const Row rows[] = {
      {"click B_Ok\n", "s.ui:1: click outside a form block"},
      {"form F_Teste\n  bogus X\nend\n", "s.ui:2: unknown command bogus"},
      {"form F_Teste\n  key VK_NOPE\nend\n", "s.ui:2: unknown key VK_NOPE"},
      {"form F_Teste\n  select rgTipo x\nend\n", "s.ui:2: not a number for the item: x"},
      {"form F_Teste\n  click\nend\n", "s.ui:2: missing a component name"},
      {"form F_Teste\n  close now\nend\n", "s.ui:2: unexpected now"},
      {"form F_Teste\n  type E_Nome \"aberto\nend\n", "s.ui:2: unterminated quoted text"},
      {"form F_Teste\n  modal-result talvez\nend\n", "s.ui:2: not a modal result: talvez"},
      {"message\n", "s.ui:1: missing the answer"},
      {"print maybe\n", "s.ui:1: print takes ok or cancel, not maybe"},
      {"end\n", "s.ui:1: end without form"},
      {"form A\nform B\n", "s.ui:2: form inside the block of A (line 1)"},
      {"\n\nform F_Teste\n  click B_Ok\n", "s.ui:3: form F_Teste has no end"},
      {"form F_Teste\n  wait-until E_Nome Text\nend\n", "s.ui:2: missing the text it must read"},
      {"form F_Teste\n  wait-until E_Nome Text Pronto logo\nend\n", "s.ui:2: not a number for the milliseconds: logo"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    try {
      // The script is checked as a whole in the constructor, so a bad line is refused before any
      // window is shown.
      ScriptFileDriver driver(app, row.script, "s.ui");
      ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
      // The whole message is compared, so any change to the wording or to the place prefix shows
      // up here.
      EXPECT_EQ(std::string(e.what()), row.error);
    }
  }
  // With two arguments the constructor reads a file, so a path that does not exist has to throw as
  // well.
  EXPECT_THROW(ScriptFileDriver(app, std::string("/nonexistent/x.ui")), rtl::Exception);
}

TEST_F(ScriptFileDriverTest, TranscriptFileCollectsEachRunWithWhatWasLeft) {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  const std::string dir = ::testing::TempDir() + "sfd_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string script = dir + "/run.ui", out = dir + "/transcript.txt";
  std::ofstream(script) << "form F_Teste\n  click B_Ok\nend\nform F_Outra\nend\nmessage ok\n";
  // Each pass reads the script with a new driver but saves to the same file, so the second section
  // must be appended after the first and the unused lines must appear again in full.
  for (const char* heading : {"Brevandel", "Brevandel_2"}) {
    ScriptFileDriver driver(app, script);
    auto* f = Create<TF_Teste>(&app);
    f->ShowModal();
    f->Free();
    driver.SaveTranscript(out, heading);
  }
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  const std::string one =
      "show modal F_Teste \"Teste\" (Form)\n"
      "  click B_Ok\n"
      "end modal F_Teste: OK\n"
      "unused: form F_Outra (line 4) never ran\n"
      "unused: answer to a message (line 6) never used\n";
  EXPECT_EQ(text.str(), "== Brevandel ==\n" + one + "== Brevandel_2 ==\n" + one);
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  // The mask drops the file type bits that stat also puts in st_mode and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "it shows what was typed";
  std::filesystem::remove_all(dir);
}

TEST_F(ScriptFileDriverTest, TheTranscriptIsNeverWrittenThroughALinkOrIntoAnotherFile) {
  const std::string dir = ::testing::TempDir() + "sfd_link_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string script = dir + "/run.ui", target = dir + "/alvo.txt";
  std::ofstream(script) << "";
  std::ofstream(target) << "intacto";
  struct Case {
    const char* name;
    std::string path;
  };
  const std::string link = dir + "/link.txt", fifo = dir + "/fila.txt", open = dir + "/aberto.txt";
  std::filesystem::create_symlink(target, link);
  // Opening a FIFO for writing normally blocks until somebody reads from it, so the refusal must
  // also come without waiting, or the test would hang here.
  mkfifo(fifo.c_str(), 0600);
  std::ofstream(open) << "";
  // Set explicitly because the mode of a newly created file depends on the umask; with 0644 others
  // can read it for certain.
  chmod(open.c_str(), 0644);
  // A folder of the path that is a link to another folder, whose own file
  // (of the right mode) would otherwise take the text; and a second name of
  // the target, which would append to it.
  const std::string outra = dir + "/outra", pasta = dir + "/pasta", segundo = dir + "/segundo.txt";
  std::filesystem::create_directories(outra);
  std::ofstream(outra + "/transcript.txt") << "intacto";
  // Mode 0600 makes this file acceptable in itself, which leaves the linked folder on the way to
  // it as the reason for the refusal.
  chmod((outra + "/transcript.txt").c_str(), 0600);
  std::filesystem::create_directory_symlink(outra, pasta);
  // The mode is narrowed for the same reason: the second hard link made next has to be what gets
  // segundo.txt refused, not its permissions.
  chmod(target.c_str(), 0600);
  ASSERT_EQ(::link(target.c_str(), segundo.c_str()), 0);
  // The relative path is built with lexically_relative, which works on the names alone and does
  // not resolve pasta. The path therefore still goes through the link, which a resolved path would
  // have lost.
  const Case cases[] = {{"a symbolic link", link},
                        {"a FIFO, never waited on", fifo},
                        {"readable by others", open},
                        {"a link as a folder of the path", pasta + "/transcript.txt"},
                        {"a link in a relative path",
                         std::filesystem::path(pasta).lexically_relative(std::filesystem::current_path()).string() + "/x.txt"},
                        {"a file with other hard links", segundo},
                        {"a file that is no folder in the path", target + "/x.txt"}};
  ScriptFileDriver driver(app, script);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      driver.SaveTranscript(c.path, "Brevandel");
      ADD_FAILURE() << "written";
    } catch (const rtl::Exception& e) {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix; the reason that follows the path is left open.
      EXPECT_EQ(std::string(e.what()).rfind("cannot write the window transcript " + c.path, 0), 0u) << e.what();
    }
  }
  // A refusal that came after writing would pass the loop above, so the files behind the links are
  // read again to see that they still hold their old text.
  for (const std::string& intacto : {target, outra + "/transcript.txt"}) {
    std::stringstream text;
    text << std::ifstream(intacto).rdbuf();
    EXPECT_EQ(text.str(), "intacto") << intacto;
  }
  // Had the link in the relative path been followed, x.txt would have been created in this folder.
  EXPECT_FALSE(std::filesystem::exists(outra + "/x.txt"));
  // Through real folders, relative or not, it is written.
  std::filesystem::create_directories(dir + "/a/b");
  // The doubled slash and the single dot are harmless parts of a path and must not be mistaken for
  // a link or a missing folder.
  driver.SaveTranscript(dir + "/a//b/./t.txt", "Brevandel");
  EXPECT_TRUE(std::filesystem::exists(dir + "/a/b/t.txt"));
  std::filesystem::remove_all(dir);
}

TEST_F(ScriptFileDriverTest, WithoutADisplayEveryModalStepFailsSayingWhat) {
  NoDisplayDriver driver("set X to a script");
  app.SetDriver(&driver);
  auto* f = Create<TF_Teste>(&app);
  try {
    f->ShowModal();
    ADD_FAILURE() << "shown";
  } catch (const DriverFailure& e) {
    EXPECT_STREQ(e.what(), "cannot show the window F_Teste \"Teste\": there is no display (set X to a script)");
  }
  // A ShowModal that failed must not leave the form marked as visible.
  EXPECT_FALSE(f->Visible);
  try {
    MessageDlg("Data/hora errada.", MsgDlgType::Warning, mbOK);
    ADD_FAILURE() << "shown";
  } catch (const DriverFailure& e) {
    EXPECT_STREQ(e.what(), "cannot show the warning \"Data/hora errada.\": there is no display (set X to a script)");
  }
  f->Show();  // nobody waits on a modeless window
  EXPECT_TRUE(f->Visible);
  f->Free();
  // The app is a fixture member and outlives the local driver, so its pointer to the driver has to
  // be dropped before this function returns.
  app.SetDriver(nullptr);
}

// A device line of the script reaches the program through the named end
// before the next line runs; a device nobody named is a clear error.
TEST_F(ScriptFileDriverTest, DeviceLinesArriveBeforeTheNextCommand) {
  io::testing::PtyPair pty;
  pty.MapAs("COM6");
  // The script says leitor, and the variable carries that name in capitals with the descriptor
  // number in decimal. What the driver writes to this end of the pair arrives at the port that the
  // program opens as COM6.
  setenv("MORVO_UI_DEVICE_LEITOR", std::to_string(pty.MasterFd()).c_str(), 1);
  ScriptFileDriver driver(app,
                          "form F_Teste\n"
                          "  device leitor \"0001\\r00\"\n"
                          "  note no meio\n"
                          "  device leitor \"\\x0222\\r\"\n"
                          "  click B_Ok\n"
                          "end\n",
                          "script");
  auto* f = Create<TF_Teste>(&app);
  auto* port = New<SerialPort>(f, "ComPort1");
  port->Port = "COM6";
  auto* packet = New<DataPacket>(f, "DataPacket1");
  packet->StopString = "\r";
  packet->SetComPort(port);
  std::vector<std::string> lidos;
  packet->OnPacket = [&](Component*, const std::string& p) {
    lidos.push_back(p);
  };
  port->Open();
  EXPECT_EQ(f->ShowModal(), mrOk);
  // Packets are cut at the carriage return, not at the device lines: the first write completes
  // 0001 and leaves 00 pending, which the second write completes as 00, the byte 02 and 22. The
  // literal is split in two because a hex escape would otherwise take the digits 22 into itself.
  EXPECT_EQ(lidos, (std::vector<std::string>{"0001", "00\x02" "22"}));
  const std::string t = driver.Transcript();
  // The note follows the device line directly, so the two commands ran in the order written.
  EXPECT_NE(t.find("  -- device leitor <- \"0001\\r00\"\n  -- no meio\n"), std::string::npos) << t;
  EXPECT_NE(t.find("  -- device leitor <- \"\\x0222\\r\"\n"), std::string::npos) << t;
  port->Close();
  f->Free();

  // The environment belongs to the whole process, so the variable must not stay behind for other
  // tests.
  unsetenv("MORVO_UI_DEVICE_LEITOR");
  // A device is looked up when its line plays, not when the script is read, so the constructor
  // accepts this script and ShowModal is what throws.
  ScriptFileDriver sem(app, "form F_Teste\n  device balanca \"0\"\nend\n", "script");
  auto* g = Create<TF_Teste>(&app);
  EXPECT_THROW(g->ShowModal(), std::exception);
  g->Free();
}

TEST_F(ScriptFileDriverTest, WaitUntilRunsTimersAndDevicesUntilThePropertyReadsTheText) {
  // A label a timer fills after three seconds of the loop's clock, and an
  // edit a reader's packet fills.
  io::testing::PtyPair pty;
  pty.MapAs("COM7");
  auto* f = Create<TF_Teste>(&app);
  auto* status = New<Label>(f, "L_Status", f);
  status->Caption = "Aguarde";
  auto* timer = New<Timer>(f, "Timer1");
  timer->Interval = 3000;
  auto* port = New<SerialPort>(f, "ComPort1");
  port->Port = "COM7";
  auto* packet = New<DataPacket>(f, "DataPacket1");
  packet->StopString = "\r";
  packet->SetComPort(port);
  packet->OnPacket = [&](Component*, const std::string& p) { f->E_Nome->Text = p; };
  port->Open();
  auto* pronta = New<CheckBox>(f, "cbPronta", f);
  data::MemDataSet linhas;
  // Two records to begin with; the timer appends a third, so a RecordCount of 3 can be read only
  // after it has fired.
  testing::Load(linhas, {{"ID", data::FieldType::Integer}}, {{rtl::Variant(1)}, {rtl::Variant(2)}});
  data::DataSource fonte;
  fonte.SetDataSet(&linhas);
  auto* grade = New<DBGrid>(f, "DBGrid1", f);
  grade->AddColumn("ID", "Id");
  grade->SetDataSource(&fonte);
  timer->OnTimer = [&](Component*) {
    // The timer stops itself before anything else so that it fires once; another firing would
    // append a fourth record.
    timer->Enabled = false;
    status->Caption = "Balança pronta";
    pronta->Checked = true;
    linhas.Append();
    linhas.FieldByName("ID").SetAsInteger(3);
    linhas.Post();
  };
  pty.Write("0000000000001\r");
  // The lines with a bound of 0 pass only if the property already reads right. They can, because
  // the timer's handler sets the caption, the check box and the third record in one call, and the
  // wait on the caption has let that call finish.
  ScriptFileDriver driver(app,
                          "form F_Teste\n"
                          "  wait-until E_Nome Text 0000000000001 2000\n"
                          "  wait-until L_Status Caption \"Balança pronta\"\n"
                          "  wait-until B_Ok Enabled true 0\n"
                          "  wait-until cbPronta Checked true 0\n"
                          "  wait-until DBGrid1 RecordCount 3 0\n"
                          "  click B_Ok\n"
                          "end\n",
                          "script");
  EXPECT_EQ(f->ShowModal(), mrOk);
  const std::string t = driver.Transcript();
  EXPECT_NE(t.find("  wait until L_Status.Caption = \"Balança pronta\"\n"), std::string::npos) << t;
  // The timer's 3000 ms counted from 08:00:00 give 08:00:03 as the earliest time at which the
  // caption can have changed.
  EXPECT_GE(clock.Now(), rtl::EncodeDateTime(2024, 3, 1, 8, 0, 3));

  // Past the bound the run fails with what the property read; a property
  // the component lacks fails at once. (A ticking timer and no open device:
  // the loop's clock alone runs out.)
  port->Close();
  timer->OnTimer = [](Component*) {};
  timer->Interval = 100;
  timer->Enabled = true;
  // The label still has the caption that the first run's timer gave it, which is why the first
  // failure quotes Balança pronta. The other two rows name a property and a component that do not
  // exist and give no bound, as they must fail without waiting.
  const struct {
    const char* line;
    const char* failure;
  } rows[] = {
      {"wait-until L_Status Caption Pronto 500", "waited 500 ms for L_Status.Caption = \"Pronto\"; it reads \"Balança pronta\""},
      {"wait-until Timer1 Caption x", "Timer1 on F_Teste has no property Caption"},
      {"wait-until L_Nada Caption x", "there is no component named L_Nada"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    ScriptFileDriver falha(app, std::string("form F_Teste\n  ") + row.line + "\nend\n", "script");
    try {
      f->ShowModal();
      ADD_FAILURE() << "no failure";
    } catch (const DriverFailure& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(row.failure), std::string::npos) << what;
      EXPECT_NE(what.find("transcript so far:"), std::string::npos) << what;
    }
  }
  grade->SetDataSource(nullptr);
  f->Free();
}

}  // namespace
}  // namespace ui
