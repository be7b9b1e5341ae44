// The generator run as the build runs it: what a description with an error
// makes it say, and that it then writes nothing.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Path of the generator's executable, defined in another translation unit. It goes into a shell
// command line as it stands, so it has to be a single shell word.
extern const char* const MORVO_SOAP_CONTRACT_TOOL;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so comparing the result with a text that
// is not empty also checks that the file exists.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is in the file before a generator started next reads it.
void WriteAll(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

struct Outcome {
  // The exit code, or -1 when the command could not be started or did not exit normally.
  int status;
  std::string output;
};

// Each test gets a directory of its own, so runs side by side do not meet in the same Teste files.
class GeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, hence a string that can be modified, and d holds the
    // real name only after the call.
    std::string d = (fs::temp_directory_path() / "morvo-soap-contract-XXXXXX").string();
    ASSERT_NE(mkdtemp(d.data()), nullptr);
    dir_ = d;
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the generator on `text` as Teste.contract.
  Outcome Generate(const std::string& text) {
    // The file's stem has to equal the name on the text's unit line: main reports a unit found
    // under another name as an error.
    WriteAll(dir_ / "Teste.contract", text);
    // popen hands back only the standard output, so 2>&1 is what brings the error messages into
    // the result. Without a third argument the generator writes no dependency file.
    const std::string command = std::string(MORVO_SOAP_CONTRACT_TOOL) + " " + (dir_ / "Teste.contract").string() +
                                " " + (dir_ / "out").string() + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    Outcome r{-1, ""};
    if (!p) return r;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // The pipe is read to its end first, so the generator is never cut off while writing. pclose
    // returns a wait status, not the exit code: an exit with 1 becomes 1 only through WEXITSTATUS.
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  fs::path dir_;
};

// A unit with one of everything, `extra` lines at its end.
std::string Description(const std::string& extra) {
  return "unit Teste\n"
         "cpp-namespace teste\n"
         "routine RegistraTeste\n"
         "setting contract-base http://x\n"
         "setting service-ns http://s/\n"
         "namespace Dominio contract\n"
         "namespace servico service service-ns\n"
         "in-namespace Dominio\n"
         "interface ITeste guid={1} ns=servico style=document\n"
         "  operation Grava none\n"
         "    in pedido Pedido2\n"
         "    param-info pedido flags=4 ns=Dominio\n"
         "array ArrayOfPedido Pedido2 item=Pedido\n"
         "array ArrayOfSemItem Pedido2\n"
         "record Pedido2 Pedido\n"
         "  Codigo int32\n" +
         extra;
}

TEST_F(GeneratorTest, ADescriptionWithAnErrorSaysWhereAndWritesNothing) {
  struct Case {
    const char* name;
    std::string extra;
    std::string message;
  };
  // Messages name the description by the path given on the command line, so the prefix is built
  // from the same path Generate passes.
  const std::string at = (dir_ / "Teste.contract").string() + ":";
  const Case cases[] = {
      {"unknown type", "  Cliente Pessoa2\n", at + "17: unknown type Pessoa2\n"},
      {"a name defined twice", "record Pedido2 Pedido\n", at + "17: Pedido2 is defined twice (first at line 15)\n"},
      {"an array member without item name", "  Lista ArrayOfSemItem\n",
       at + "17: the array member Lista has no item name: its array ArrayOfSemItem gives none, give item=\n"},
      {"a numbered element class without XML name", "record Pedido3 Pedido element=Pedido4\n",
       at + "17: the numbered element class Pedido4 needs its XML name: element=Pedido4:Pedido\n"},
      {"the registration of a missing parameter",
       "interface IOutro guid={2} ns=servico\n  operation Conta int32\n    in a int32\n    param-info b flags=4\n",
       at + "20: param-info b: IOutro.Conta has no such parameter or return element\n"},
      {"an unknown directive", "tipo X\n", at + "17: unknown directive tipo\n"},
      {"an unknown namespace", "record Item2 Item ns=Outro\n", at + "17: the namespace Outro is not defined\n"},
      {"a member outside a record", "step 1\n  Codigo int32\n",
       at + "18: an indented line outside a record, enum or interface\n"},
      {"an enumeration value without a C++ name", "enum Tipo\n  Corrente\n  Poupança\n",
       at + "19: the value Poupança needs a C++ name: <wire-value> <cpp-value>\n"},
      {"an element class registered twice", "record Item2 Item element-later\nregister-element Item2\n"
                                            "register-element Item2\n",
       at + "19: register-element Item2 twice (first at line 18)\n"},
      {"an element class never registered", "record Item2 Item element-later\n",
       at + "17: the element class of Item2 is never registered: register-element Item2\n"},
      {"another unit not used", "  Cliente Outra.Pessoa2\n", at + "17: unknown unit Outra (no uses line)\n"},
      {"a named byte array in an unknown namespace", "bytes Corpo ns=Outro\n",
       at + "17: the namespace Outro is not defined\n"},
      {"a named byte array with an item type", "bytes Corpo uint8\n",
       at + "17: too many words: takes bytes <CppName> [xml=<XmlName>] [ns=<alias>]\n"},
      {"a named text with an item type", "text Resultado string\n",
       at + "17: too many words: takes text <CppName> [xml=<XmlName>] [ns=<alias>]\n"},
      {"a named text in an unknown namespace", "text Resultado ns=Outro\n",
       at + "17: the namespace Outro is not defined\n"},
      {"no-item on a member that is no array", "  Nome string no-item\n",
       at + "17: no-item on Nome, which is no array member\n"},
      {"an item name and no-item", "  Lista ArrayOfPedido item=P no-item\n", at + "17: Lista has item= and no-item\n"},
      {"a quote not closed", "  Codigo2 int32 wire=\"x\n", at + "17: a quoted text without its closing quote\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Known contents put there before every case, so that a write or a removal by the generator
    // shows up below.
    WriteAll(dir_ / "out" / "Teste.h", "before");
    WriteAll(dir_ / "out" / "Teste.cpp", "before");
    const Outcome r = Generate(Description(c.extra));
    // main returns 1 for errors in the description and 2 for wrong usage, so a badly built command
    // does not pass here.
    EXPECT_EQ(r.status, 1);
    // Compares the whole output, so a second message following from the first error fails the case
    // too.
    EXPECT_EQ(r.output, c.message);
    EXPECT_EQ(ReadAll(dir_ / "out" / "Teste.h"), "before");
    EXPECT_EQ(ReadAll(dir_ / "out" / "Teste.cpp"), "before");
  }
}

TEST_F(GeneratorTest, AnUnchangedOutputIsLeftAlone) {
  const Outcome first = Generate(Description(""));
  ASSERT_EQ(first.status, 0) << first.output;
  const std::string header = ReadAll(dir_ / "out" / "Teste.h");
  EXPECT_NE(header.find("class Pedido2 : public net::Remotable"), std::string::npos);
  EXPECT_NE(ReadAll(dir_ / "out" / "Teste.cpp").find("kTesteUnit"), std::string::npos);
  // An old time stamp that a new write would replace.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // An hour back, so a rewrite shows even where the file system's time stamps are coarse.
  fs::last_write_time(dir_ / "out" / "Teste.h", old);
  fs::last_write_time(dir_ / "out" / "Teste.cpp", old);
  // Generate writes Teste.contract again, which makes it newer than both outputs. They still have
  // to stay as they are, since the generator compares texts and not times.
  ASSERT_EQ(Generate(Description("")).status, 0);
  EXPECT_EQ(fs::last_write_time(dir_ / "out" / "Teste.h"), old);
  EXPECT_EQ(fs::last_write_time(dir_ / "out" / "Teste.cpp"), old);
  // A change is written.
  ASSERT_EQ(Generate(Description("  Nome string\n")).status, 0);
  EXPECT_NE(fs::last_write_time(dir_ / "out" / "Teste.h"), old);
  // The added line is a further member of Pedido2, and its accessor in the header shows that the
  // new text arrived, not just a new time stamp.
  EXPECT_NE(ReadAll(dir_ / "out" / "Teste.h").find("Nome()"), std::string::npos);
}

}  // namespace
