/*
 * Checks what loading a Library sets up and what its destruction takes down. Most tests build the
 * Library in an inner block, so that its destructor has run before the checks after the block. The
 * windows, the error form and the data module are process-wide, as are the environment variables
 * read at load, so a test sets its variables before it constructs the Library and clears or
 * restores them afterwards. The driver tests then show a message or a form and judge from the
 * answer, or the DriverFailure, which driver was chosen.
 */
#include "core/library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/U_DataModule_Library.h"
#include "core/U_Erro.h"
#include "core/core_test_support.h"
#include "core/settings.h"
#include "platform/io/path_map.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scripted_driver.h"

namespace core {
namespace {

// Points at the running test's local list while a library is being freed and is null otherwise.
// The handlers in TF_Pesquisa check for null because windows are destroyed in the other tests too.
std::vector<std::string>* g_freed = nullptr;

// A lookup window that notes when it goes.
class TF_Pesquisa : public ui::Form {
 public:
  // The name is read when the window is destroyed, not here: the derived constructor calls SetName
  // after this one has run.
  explicit TF_Pesquisa(ui::Component* owner) : ui::Form(owner) {
    OnDestroy = [this](ui::Component*) {
      if (g_freed) g_freed->push_back(Name());
    };
  }
};
// Each N is a type of its own, so each window can have its own shared reference. N also gives the
// name: 1 becomes F_Pesquisa1.
template <int N>
class TF_PesquisaN : public TF_Pesquisa {
 public:
  explicit TF_PesquisaN(ui::Component* owner) : TF_Pesquisa(owner) { SetName("F_Pesquisa" + std::to_string(N)); }
};
ui::Ref<TF_PesquisaN<1>> F_Pesquisa1;
ui::Ref<TF_PesquisaN<2>> F_Pesquisa2;

// Clears the default clock on the way out, so that the global does not go on pointing at a clock
// that no longer exists.
struct ClockScope {
  explicit ClockScope(rtl::Clock* c) { rtl::SetDefaultClock(c); }
  ~ClockScope() { rtl::SetDefaultClock(nullptr); }
};

class LoadTest : public ::testing::Test {
 protected:
  // With driver_from_environment off, the variables of the machine running the tests do not choose
  // a driver. The order of lookup_windows matters: the first test expects the windows to be made
  // and freed in it.
  LibraryParts Parts() {
    LibraryParts p;
    p.name = "Teste";
    p.driver_from_environment = false;
    p.lookup_windows = {SharedWindowOf(F_Pesquisa1), SharedWindowOf(F_Pesquisa2)};
    return p;
  }
  rtl::VirtualClock clock{rtl::EncodeDateTime(2024, 3, 1, 8, 0, 0)};
  // Must stay below `clock`: members are destroyed in reverse order, so the default is cleared
  // while the clock still exists.
  ClockScope scope{&clock};
};

TEST_F(LoadTest, LoadMakesTheSharedObjectsInOrderAndLibExitFreesThemInOrder) {
  std::vector<std::string> freed;
  // Set before the library is built and cleared after it is gone, because the two handlers
  // assigned further down use the pointer without a null check.
  g_freed = &freed;
  // Differs on purpose from the dd/mm/yyyy expected below; otherwise the check would pass even if
  // the load left the format alone.
  rtl::DefaultFormatSettings().short_date_format = "yyyy-mm-dd";
  {
    Library lib(Parts());
    EXPECT_EQ(Library::Current(), &lib);
    ui::Application& app = App();
    // An ASSERT rather than an EXPECT, since the lines below dereference these references.
    ASSERT_TRUE(F_Pesquisa1 && F_Pesquisa2 && F_Erro && DataModule_Library);
    // All owned by the application object, in the order they were made.
    std::vector<std::string> owned;
    for (ui::Component* c : app.OwnedComponents()) owned.push_back(c->Name());
    EXPECT_EQ(owned, (std::vector<std::string>{"F_Pesquisa1", "F_Pesquisa2", "F_Erro", "DataModule_Library"}));
    EXPECT_EQ(rtl::DefaultFormatSettings().short_date_format, "dd/mm/yyyy");
    // Loaded: no session, Portuguese, the runtime's own exception handler.
    EXPECT_FALSE(DataModule_Library->Database1.Connected());
    EXPECT_EQ(DataModule_Library->Database1.DatabaseName(), "Data_Base");
    // The lookup is in lower case while the name is Data_Base, so this also shows that names are
    // matched without regard to case, and that the same object is returned.
    EXPECT_EQ(&Databases().Get("data_base"), &DataModule_Library->Database1);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->Languages(),
              (std::vector<std::string>{"Portuguese", "Spanish", "English"}));
    EXPECT_FALSE(app.OnException);
    // The error form and the data module do not note their own end as TF_Pesquisa does, so
    // recording handlers are attached here.
    F_Erro->OnDestroy = [](ui::Component*) { g_freed->push_back("F_Erro"); };
    DataModule_Library->OnDestroy = [](ui::Component*) { g_freed->push_back("DataModule_Library"); };
    // A window left open goes with the application object.
    auto* aberta = ui::Create<TF_PesquisaN<3>>(&app);
    aberta->Show();
  }
  // Cleared before `freed` goes out of scope; a window destroyed in a later test would otherwise
  // write to a dead vector.
  g_freed = nullptr;
  // The lookup windows, the error window, the data module last; then what was left open.
  EXPECT_EQ(freed,
            (std::vector<std::string>{"F_Pesquisa1", "F_Pesquisa2", "F_Erro", "DataModule_Library", "F_Pesquisa3"}));
  EXPECT_FALSE(F_Pesquisa1 || F_Pesquisa2 || F_Erro || DataModule_Library);
  EXPECT_EQ(Library::Current(), nullptr);
  // With no library loaded there is no application object to return, and App() throws instead.
  EXPECT_THROW(App(), rtl::Exception);
}

TEST_F(LoadTest, TheDeviceMapOfTheSettingsHoldsFromLoadToLibExit) {
  // The process id keeps test processes that run side by side out of each other's folder.
  const std::string dir = ::testing::TempDir() + "core_paths_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/settings.ini";
  std::ofstream(file) << "[devices]\nCOM3=/dev/ttyUSB0\n";
  // Owner-only access is needed here: io::ReadPrivateIni refuses a settings file that other users
  // may read or write.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const char* old = std::getenv(kSettingsVariable);
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string saved = old ? old : "";
  setenv(kSettingsVariable, file.c_str(), 1);
  {
    Library lib(Parts());
    EXPECT_EQ(io::DevicePath("COM3"), "/dev/ttyUSB0");
  }
  // The variable still names the file here, yet COM3 is back at its default: the map is put in
  // place by the load and undone by the exit, not looked up on each call.
  EXPECT_EQ(io::DevicePath("COM3"), "/dev/ttyS2");
  if (old)
    setenv(kSettingsVariable, saved.c_str(), 1);
  else
    unsetenv(kSettingsVariable);
  std::filesystem::remove_all(dir);
}

TEST_F(LoadTest, OneLibraryAtATime) {
  Library lib(Parts());
  try {
    Library again(Parts());
    // FAIL records the failure and returns from the test; it does not throw, so the catch below
    // cannot swallow it.
    FAIL() << "a second library loaded";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "Teste: the library is loaded already");
  }
  // The refused load must leave the first library as it was: still the current one, with its
  // shared objects alive.
  EXPECT_EQ(Library::Current(), &lib);
  EXPECT_TRUE(F_Erro);
}

TEST_F(LoadTest, TheSoundOutputIsASetting) {
  std::string dir = ::testing::TempDir() + "core_sound_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::string path = dir + "/settings.ini";
  std::ofstream(path) << "[sound]\nDEVICE=plughw:1,0\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const char* before = std::getenv(kSettingsVariable);
  std::string saved = before ? before : "";
  setenv(kSettingsVariable, path.c_str(), 1);
  {
    Library lib(Parts());
    EXPECT_EQ(lib.App().SoundDevice.Get(), "plughw:1,0");
  }
  // The second library is loaded without a settings file and has to fall back to "default", so the
  // device of the first must not carry over.
  unsetenv(kSettingsVariable);
  {
    Library lib(Parts());
    EXPECT_EQ(lib.App().SoundDevice.Get(), "default");
  }
  // Needs no else branch: the variable was already unset above, which is right if it was not set
  // before the test.
  if (before) setenv(kSettingsVariable, saved.c_str(), 1);
  std::filesystem::remove_all(dir);
}

// The environment chooses how modal windows run.
class DriverChoiceTest : public LoadTest {
 protected:
  // Runs even when a test stops at a fatal failure, so a script variable does not reach the next
  // test. The test's own Library is a local of its body and is gone by then.
  void TearDown() override {
    unsetenv(kScriptVariable);
    unsetenv(kTranscriptVariable);
  }
  std::string Dir() {
    // The same path for the whole process, so each test that uses it removes the folder at its
    // end.
    std::string d = ::testing::TempDir() + "core_driver_" + std::to_string(getpid());
    std::filesystem::create_directories(d);
    return d;
  }
};

TEST_F(DriverChoiceTest, WithoutAScriptAModalWindowEndsWithAClearMessage) {
  unsetenv(kScriptVariable);
  LibraryParts p = Parts();
  p.driver_from_environment = true;
  Library lib(std::move(p));
  try {
    // No script is named and Parts() gives no screen_driver, so nothing can answer and the call
    // throws instead of waiting.
    ui::MessageDlg("Olá", ui::MsgDlgType::Information, ui::mbOK);
    FAIL() << "answered";
  } catch (const ui::DriverFailure& e) {
    EXPECT_STREQ(e.what(),
                 "cannot show the information \"Olá\": there is no display (no window renderer here; set "
                 "MORVO_UI_SCRIPT to a window script to play the windows from it)");
  }
}

// Which driver a library takes from its environment: a script first, then the
// screen when asked for or when a display is there, else none.
TEST_F(DriverChoiceTest, TheEnvironmentChoosesScriptScreenOrNone) {
  // A null pointer stands for a variable that is not set, "" for one that is set but empty; the
  // table needs both, as an empty DISPLAY must count as no display.
  struct Row {
    const char* script;
    const char* ui;
    const char* display;
    const char* wayland;
    const char* expected;
  };
  const Row rows[] = {
      {nullptr, nullptr, nullptr, nullptr, "none"},       {nullptr, nullptr, ":0", nullptr, "screen"},
      {nullptr, nullptr, nullptr, "wayland-0", "screen"}, {nullptr, nullptr, "", nullptr, "none"},
      {nullptr, "qt", nullptr, nullptr, "screen"},        {nullptr, "none", ":0", nullptr, "none"},
      {"run.ui", nullptr, ":0", nullptr, "script"},       {"run.ui", "qt", nullptr, nullptr, "script"},
  };
  const std::string dir = Dir();
  std::ofstream(dir + "/run.ui") << "message ok\n";
  const char* saved_display = std::getenv("DISPLAY");
  const char* saved_wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string keep_display = saved_display ? saved_display : "";
  const std::string keep_wayland = saved_wayland ? saved_wayland : "";
  // Keeps the difference between unset and empty, which setenv alone could not express.
  auto put = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.expected) + " ui=" + (row.ui ? row.ui : "-") +
                 " display=" + (row.display ? row.display : "-"));
    // The joined path is a temporary that lives until the end of this statement, long enough for
    // setenv to copy it.
    put(kScriptVariable, row.script ? (dir + "/" + row.script).c_str() : nullptr);
    put(kUiVariable, row.ui);
    put("DISPLAY", row.display);
    put("WAYLAND_DISPLAY", row.wayland);
    // Declared before the library because the factory below holds it by reference.
    bool screen = false;
    LibraryParts p = Parts();
    p.driver_from_environment = true;
    // Stands in for a real screen: it notes that it was called and returns a driver that expects
    // the one message sent below.
    p.screen_driver = [&screen](ui::Application& app) -> std::unique_ptr<ui::Driver> {
      screen = true;
      auto d = std::make_unique<ui::ScriptedDriver>(app);
      d->ExpectMessage(ui::MsgDlgType::Information, "Olá");
      return d;
    };
    Library lib(std::move(p));
    std::string got;
    try {
      // If the call returns, the flag tells who answered. With run.ui and ui=qt the factory is not
      // called, `screen` stays false and the file's "message ok" answers, so the row gives
      // "script".
      ui::MessageDlg("Olá", ui::MsgDlgType::Information, ui::mbOK);
      got = screen ? "screen" : "script";
    } catch (const ui::DriverFailure&) {
      got = "none";
    }
    EXPECT_EQ(got, row.expected);
  }
  // TearDown clears the script and transcript variables but not this one.
  unsetenv(kUiVariable);
  put("DISPLAY", saved_display ? keep_display.c_str() : nullptr);
  put("WAYLAND_DISPLAY", saved_wayland ? keep_wayland.c_str() : nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(DriverChoiceTest, AScriptPlaysAndItsTranscriptIsWrittenAtExit) {
  const std::string dir = Dir();
  // The script is played in order, so its message line has to come before the form block, as the
  // two calls below do.
  std::ofstream(dir + "/run.ui") << "message ok\nform F_Janela\n  click B_Sair\nend\n";
  setenv(kScriptVariable, (dir + "/run.ui").c_str(), 1);
  setenv(kTranscriptVariable, (dir + "/out.txt").c_str(), 1);
  {
    LibraryParts p = Parts();
    p.driver_from_environment = true;
    Library lib(std::move(p));
    EXPECT_EQ(ui::MessageDlg("Olá", ui::MsgDlgType::Information, ui::mbOK), ui::mrOk);
    auto* f = ui::Create<testing::TF_Janela>(&App());
    EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  }
  // Read after the block has closed, because the transcript is written when the library goes.
  std::stringstream out;
  out << std::ifstream(dir + "/out.txt").rdbuf();
  EXPECT_EQ(out.str(),
            "== Teste ==\n"
            "message information \"Olá\" [OK] -> OK\n"
            "show modal F_Janela \"Janela\" (TF_Janela)\n"
            "  click B_Sair\n"
            "end modal F_Janela: Cancel\n");
  std::filesystem::remove_all(dir);
}

TEST_F(DriverChoiceTest, AScriptThatCannotBeReadFailsTheLoadAndLeavesNothing) {
  const std::string dir = Dir();
  // The faulty command is on the second line, hence the ":2:" in the expected message.
  std::ofstream(dir + "/bad.ui") << "form F_Janela\n  blink B_Sair\nend\n";
  setenv(kScriptVariable, (dir + "/bad.ui").c_str(), 1);
  LibraryParts p = Parts();
  p.driver_from_environment = true;
  try {
    Library lib(std::move(p));
    FAIL() << "loaded";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(std::string(e.what()), dir + "/bad.ui:2: unknown command blink");
  }
  // The destructor does not run for an object whose constructor threw, so the constructor itself
  // has to undo what it had made.
  EXPECT_EQ(Library::Current(), nullptr);
  EXPECT_FALSE(F_Pesquisa1 || F_Erro || DataModule_Library);
  std::filesystem::remove_all(dir);
}

// The grid pack's texts come from the host executable's folder.
class LocalizerTest : public testing::LibraryTest {
 protected:
  std::string Folder(const std::string& ini) {
    std::string d = ::testing::TempDir() + "core_localizer_" + std::to_string(getpid());
    // Emptied on each call: the last row writes no file and would otherwise find the one left by
    // the row before it.
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    if (!ini.empty()) std::ofstream(d + "/traducaodevexpress.ini") << ini;
    return d;
  }
};

TEST_F(LocalizerTest, TheSecondLanguageOfTheFileOrTheOnlyOne) {
  struct Row {
    const char* ini;
    bool active;
    int index;
    const char* no_data;
  };
  // Two sections pick index 1, the Spanish text; a single section picks index 0; without a file
  // the localizer stays inactive at index 0.
  const Row rows[] = {
      {"[Portugues]\nGridNoDataInfoText=<Sem dados>\n[Espanol]\nGridNoDataInfoText=<Sin datos>\n", true, 1,
       "<Sin datos>"},
      {"[Portugues]\nGridNoDataInfoText=<Sem dados>\n", true, 0, "<Sem dados>"},
      {"", false, 0, nullptr},  // no file: the built-in texts stay
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ini);
    driver.reset();
    // The old library has to go first: make_unique builds the new one before the assignment would
    // release the old, and a second library refuses to load.
    library.reset();  // a fresh data module per row
    library = std::make_unique<Library>([] {
      LibraryParts p;
      p.name = "Teste";
      p.driver_from_environment = false;
      return p;
    }());
    DataModule_Library->CarregaLocalizador(Folder(row.ini));
    EXPECT_EQ(DataModule_Library->cxLocalizer->Active(), row.active);
    EXPECT_EQ(DataModule_Library->cxLocalizer->LanguageIndex(), row.index);
    EXPECT_EQ(ui::GridText(ui::grid_text::kNoData),
              row.no_data ? row.no_data : ui::GridLocalizer::Builtin(ui::grid_text::kNoData));
  }
  // At load the folder is the running program's.
  EXPECT_EQ(PastaExecutavel(), std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

}  // namespace
}  // namespace core
