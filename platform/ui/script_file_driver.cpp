/*
 * Plays a text script against the program's windows. Load parses the whole text up front into one
 * Block per form/end pair, plus queues of answers for dialogs, and registers each block through
 * OnForm so that Play can carry out its commands in order. While a block plays it stands on
 * running_, where the dialog overrides look for their next answer before turning to outside_, the
 * answers given outside a block. They pass that answer to the ScriptedDriver base, which handles
 * the request. A used answer leaves its queue, so Unused can report the rest, and SaveTranscript
 * appends that report to the transcript.
 */
#include "platform/ui/script_file_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/io/event_loop.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {
namespace {

// A line split into words; a word that began with a quote is unquoted.
class Line {
 public:
  // Keeps only a view of the text, so the string behind it must outlive the Line. `where` is the
  // "name:line" prefix that Fail puts before each problem.
  Line(std::string_view text, std::string where) : text_(text), where_(std::move(where)) {}

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  // A quote opens a quoted word only at the start; in ab"c it is an ordinary character. A quoted
  // word may be empty, which does not count as missing.
  std::string Word(const char* what) {
    SkipBlanks();
    if (pos_ >= text_.size()) Fail(std::string("missing ") + what);
    if (text_[pos_] == '"') return Quoted();
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t') ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }
  // A quoted string, or the rest of the line trimmed.
  std::string Text(const char* what) {
    // Escapes work only between quotes: in an unquoted text a backslash stays as written. Either
    // form takes blanks inside the text, which Word would stop at.
    SkipBlanks();
    if (pos_ >= text_.size()) Fail(std::string("missing ") + what);
    if (text_[pos_] == '"') return Quoted();
    std::string rest = rtl::Trim(text_.substr(pos_));
    pos_ = text_.size();
    return rest;
  }
  bool NextIsQuote() {
    SkipBlanks();
    return pos_ < text_.size() && text_[pos_] == '"';
  }
  // Takes 0 to 1000000000. The upper bound keeps the value within int, so the cast below loses
  // nothing.
  int Number(const char* what) {
    std::string w = Word(what);
    int64_t v = 0;
    if (!rtl::TryStrToInt(w, v) || v < 0 || v > 1000000000) Fail(std::string("not a number for ") + what + ": " + w);
    return static_cast<int>(v);
  }
  void End() {
    if (!AtEnd()) Fail("unexpected " + std::string(text_.substr(pos_)));
  }
  // Being noreturn lets Quoted and ParseResult end in a call to it without returning a value.
  [[noreturn]] void Fail(const std::string& problem) const { throw rtl::Exception(where_ + ": " + problem); }

 private:
  // A carriage return counts as a blank here, so one left after a closing quote is not taken for
  // more text.
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
  }
  // Expects pos_ on the opening quote and leaves it just past the closing one.
  std::string Quoted() {
    std::string out;
    ++pos_;
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '"') {
        // Without this check "ab"cd would silently read as two words, ab and cd.
        if (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != '\r')
          Fail("a blank must follow the closing quote");
        return out;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character has nothing to escape; leaving the loop reports the text
      // as unterminated.
      if (pos_ >= text_.size()) break;
      switch (char e = text_[pos_++]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'x': {
          // A byte by two hex digits: a device's control characters.
          auto hex = [](char h) { return std::isxdigit(static_cast<unsigned char>(h)) != 0; };
          // pos_ stands just after the x. Checking both digits first means stoi cannot fail below:
          // \x1B becomes the single byte 27.
          if (pos_ + 2 > text_.size() || !hex(text_[pos_]) || !hex(text_[pos_ + 1]))
            Fail("\\x takes two hex digits");
          out += static_cast<char>(std::stoi(std::string(text_.substr(pos_, 2)), nullptr, 16));
          pos_ += 2;
          break;
        }
        default: Fail(std::string("unknown escape \\") + e);
      }
    }
    Fail("unterminated quoted text");
  }

  std::string_view text_;
  std::string where_;
  size_t pos_ = 0;
};

// The keys must be lower case, because ParseResult lowers the word before it looks it up.
const std::map<std::string, int>& ResultNames() {
  static const std::map<std::string, int> names = {
      {"none", mrNone},   {"ok", mrOk},       {"cancel", mrCancel},       {"abort", mrAbort},
      {"retry", mrRetry}, {"ignore", mrIgnore}, {"yes", mrYes},           {"no", mrNo},
      {"all", mrAll},     {"no-to-all", mrNoToAll}, {"yes-to-all", mrYesToAll}, {"close", mrClose},
  };
  return names;
}

// Takes a name in either case or a plain number from 0 to 999, so a script can also give a result
// that has no name in the table.
int ParseResult(Line& line, const std::string& word) {
  auto it = ResultNames().find(rtl::LowerCase(word));
  if (it != ResultNames().end()) return it->second;
  int64_t v = 0;
  if (rtl::TryStrToInt(word, v) && v >= 0 && v < 1000) return static_cast<int>(v);
  line.Fail("not a modal result: " + word);
}

// An empty result is no error: ReadAnswer then takes the word as the start of the message text.
std::optional<MsgDlgType> ParseType(std::string_view word) {
  for (MsgDlgType t : {MsgDlgType::Warning, MsgDlgType::Error, MsgDlgType::Information, MsgDlgType::Confirmation,
                       MsgDlgType::Custom})
    if (rtl::SameText(word, MsgDlgTypeName(t))) return t;
  return std::nullopt;
}

// Names are stored without their VK_ prefix, which ParseKey cuts off. Function keys, number pad
// digits, letters and digits are not listed, since ParseKey computes them.
struct VkName {
  const char* name;
  uint16_t key;
};
const VkName kVkNames[] = {
    {"BACK", VK_BACK},     {"TAB", VK_TAB},       {"RETURN", VK_RETURN},   {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL}, {"MENU", VK_MENU},   {"ESCAPE", VK_ESCAPE},   {"SPACE", VK_SPACE},
    {"PRIOR", VK_PRIOR},   {"NEXT", VK_NEXT},     {"END", VK_END},         {"HOME", VK_HOME},
    {"LEFT", VK_LEFT},     {"UP", VK_UP},         {"RIGHT", VK_RIGHT},     {"DOWN", VK_DOWN},
    {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}, {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD},
    {"SUBTRACT", VK_SUBTRACT}, {"DECIMAL", VK_DECIMAL}, {"DIVIDE", VK_DIVIDE},
};

// "Ctrl+VK_F3", "Shift+Tab", "Esc", "A".
bool ParseKey(std::string_view text, uint16_t& key, ShiftState& shift) {
  // The prefixes have to come off first, because the tests below match from the first character:
  // Ctrl+VK_F3 must have become VK_F3 by then.
  shift = TakeShiftPrefixes(text);
  if (text.size() > 3 && rtl::SameText(text.substr(0, 3), "VK_")) {
    std::string_view name = text.substr(3);
    for (const VkName& n : kVkNames)
      if (rtl::SameText(name, n.name)) {
        key = n.key;
        return true;
      }
    int64_t number = 0;
    if (name.size() > 1 && (name[0] == 'F' || name[0] == 'f') && rtl::TryStrToInt(name.substr(1), number) &&
        number >= 1 && number <= 24) {
      // The function keys have consecutive codes, so F3 is VK_F1 + 3 - 1, two past F1.
      key = static_cast<uint16_t>(VK_F1 + number - 1);
      return true;
    }
    if (name.size() == 7 && rtl::SameText(name.substr(0, 6), "NUMPAD") && name[6] >= '0' && name[6] <= '9') {
      key = static_cast<uint16_t>(VK_NUMPAD0 + (name[6] - '0'));
      return true;
    }
    // The virtual key of a letter or digit equals its upper-case ASCII code, so VK_A gives 65.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
      key = static_cast<uint16_t>(name[0]);
      return true;
    }
    return false;
  }
  // Text without VK_ goes through the shortcut parser. Only the low byte, the key, is taken from
  // its result, as shift was already filled from the prefixes.
  ShortCut sc = TextToShortCut(text);
  if (sc == scNone) return false;
  key = sc & 0xFF;
  return true;
}

// How long wait-until waits when the script names no bound: a guard
// against a run that hangs, not a pace.
constexpr int kWaitUntilMs = 10000;

// The arguments each command takes, checked when the script is read.
void ReadCommand(Line& line, ScriptFileDriver::Command& c) {
  // Play reads args by position without checking their count, so what is pushed here must match
  // its branches in number and order. Numbers are stored as text and converted back there. A new
  // verb needs a branch in both functions, since Play passes over one it does not know.
  const std::string& v = c.verb;
  auto word = [&](const char* what) { c.args.push_back(line.Word(what)); };
  auto number = [&](const char* what) { c.args.push_back(std::to_string(line.Number(what))); };
  if (v == "click" || v == "double-click" || v == "focus" || v == "check" || v == "uncheck" || v == "menu") {
    word("a component name");
  } else if (v == "type") {
    word("a component name");
    c.args.push_back(line.Text("the text to type"));
  } else if (v == "text" || v == "note") {
    c.args.push_back(line.Text("a text"));
  } else if (v == "key") {
    std::string k = line.Word("a key");
    uint16_t key = 0;
    ShiftState shift = 0;
    if (!ParseKey(k, key, shift)) line.Fail("unknown key " + k);
    // The key is resolved at load, so a misspelt one fails before a window opens. VK_RETURN is
    // stored as "13", followed by the shift state.
    c.args = {std::to_string(key), std::to_string(shift)};
  } else if (v == "select" || v == "pick-row" || v == "click-title") {
    word("a component name");
    number(v == "select" ? "the item" : v == "pick-row" ? "the row" : "the column");
  } else if (v == "pick-cell" || v == "tick") {
    word("a grid name");
    number("the row");
    number("the column");
  } else if (v == "wait") {
    number("the milliseconds");
  } else if (v == "wait-until") {
    word("a component name");
    word("a property name");
    word("the text it must read");
    // The fourth argument is filled in either way, because Play always reads the bound from a[3].
    if (line.AtEnd()) c.args.push_back(std::to_string(kWaitUntilMs));
    else number("the milliseconds");
  } else if (v == "device") {
    word("a device name");
    c.args.push_back(line.Text("the text to send"));
  } else if (v == "close") {
  } else if (v == "modal-result") {
    c.args.push_back(std::to_string(ParseResult(line, line.Word("a modal result"))));
  } else {
    line.Fail("unknown command " + v);
  }
  // Rejects leftover words for each verb, including close, which takes none.
  line.End();
}

// Reads an answer line into `into`; false when the verb is none.
bool ReadAnswer(Line& line, const std::string& verb, int number, ScriptFileDriver::Answers& into) {
  ScriptFileDriver::Answer a;
  a.line = number;
  if (verb == "message") {
    a.result = ParseResult(line, line.Word("the answer"));
    // The copy lets a first word that is no kind go back unread. In message ok warning "Low" the
    // kind is Warning and the text Low; in message ok Disk full no kind is set and the text is
    // Disk full. A quoted text is never tested as a kind.
    if (!line.AtEnd() && !line.NextIsQuote()) {
      // A first word that names a kind is the kind; the rest is the text.
      Line probe = line;
      if (auto t = ParseType(probe.Word("a kind"))) {
        a.type = t;
        line = probe;
      }
    }
    // With no text given a.text stays unset, and Message then falls back on the text of the actual
    // request.
    if (!line.AtEnd()) a.text = line.Text("a text");
    into.messages.push_back(std::move(a));
    return true;
  }
  if (verb == "input" || verb == "file") {
    a.text = line.Text(verb == "input" ? "the text to answer" : "the file's path");
    (verb == "input" ? into.inputs : into.files).push_back(std::move(a));
    return true;
  }
  if (verb == "input-cancel" || verb == "file-cancel") {
    a.cancel = true;
    line.End();
    (verb == "input-cancel" ? into.inputs : into.files).push_back(std::move(a));
    return true;
  }
  if (verb == "print") {
    std::string w = rtl::LowerCase(line.Word("ok or cancel"));
    if (w != "ok" && w != "cancel") line.Fail("print takes ok or cancel, not " + w);
    a.cancel = w == "cancel";
    line.End();
    into.prints.push_back(std::move(a));
    return true;
  }
  // Nothing was read from the line on this path, so ReadCommand still finds the first argument
  // next.
  return false;
}

// Writes `bytes` to the device end a test names in MORVO_UI_DEVICE_<NAME>
// (an open descriptor number) and runs the loop until the program has taken
// them: for a pseudo-terminal, until its other side holds nothing unread.
void SendToDevice(Operator& op, const std::string& name, const std::string& bytes) {
  const std::string var = "MORVO_UI_DEVICE_" + rtl::UpperCase(name);
  const char* value = getenv(var.c_str());
  if (!value || !*value) throw rtl::Exception("no device " + name + ": " + var + " names none");
  // The descriptor is borrowed from the environment and stays open, so a later device command can
  // use it again.
  const int fd = static_cast<int>(rtl::StrToInt(value));
  std::string shown;
  for (char ch : bytes) {
    // Unsigned, because as a negative char a byte from 0x80 up would pass the test for control
    // characters. Such bytes go into the note unchanged, while 27 is shown as \x1B.
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '\r') shown += "\\r";
    else if (ch == '\n') shown += "\\n";
    else if (b < 0x20 || b == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      shown += hex;
    }
    else shown += ch;
  }
  op.Note("device " + name + " <- \"" + shown + "\"");
  // write may take only part of the bytes, so each round goes on from `done`. A return of 0 counts
  // as failure, or the loop could spin forever.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw rtl::Exception("cannot write to device " + name + ": " + std::strerror(errno));
    done += static_cast<size_t>(n);
  }
  io::EventLoop& loop = Application::Current().Loop();
  int slave = -1;
  // ptsname gives null when fd is no pseudo-terminal master, and the wait below is then skipped.
  // The other side is opened only to watch its input count: reading from it would take bytes meant
  // for the program.
  if (const char* pts = ptsname(fd)) slave = open(pts, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave >= 0) {
    // The line hands the bytes on in the kernel's own time: wait (bounded)
    // until they are there, then until the program has read them.
    pollfd p{slave, POLLIN, 0};
    poll(&p, 1, 1000);
    loop.RunUntil(
        [slave] {
          // A failing ioctl ends the wait too, rather than using up the whole second.
          int n = 0;
          return ioctl(slave, FIONREAD, &n) != 0 || n == 0;
        },
        1000);
    close(slave);
  }
  // Runs for other kinds of descriptor as well, and repeats until the loop reports nothing more
  // pending, so the next command comes after that work.
  while (loop.RunPending()) {
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw rtl::Exception("cannot read the window script " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Load throws at the first bad line, so a driver exists only if its whole script was parsed.
ScriptFileDriver::ScriptFileDriver(Application& app, const std::string& path) : ScriptedDriver(app) {
  echo_failure_ = false;  // the host shows it
  Load(ReadFile(path), path);
}

// Takes the script as text; `name` stands where the path would in error messages.
ScriptFileDriver::ScriptFileDriver(Application& app, std::string_view text, std::string name) : ScriptedDriver(app) {
  echo_failure_ = false;
  Load(text, name);
}

ScriptFileDriver::~ScriptFileDriver() = default;

void ScriptFileDriver::Load(std::string_view text, const std::string& name) {
  // Points into a Block held by a shared_ptr, so it stays valid when blocks_ grows.
  Block* open = nullptr;
  // Each Line views into one of these strings, so the vector has to live through the loop.
  std::vector<std::string> lines = rtl::SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    Line line(lines[i], name + ":" + std::to_string(number));
    if (line.AtEnd()) continue;
    // AtEnd has already ruled out blank lines. Only a # that comes first makes a comment; later in
    // a line it belongs to a word or text.
    if (rtl::Trim(lines[i])[0] == '#') continue;
    std::string verb = rtl::LowerCase(line.Word("a command"));
    if (verb == "form") {
      if (open) line.Fail("form inside the block of " + open->form + " (line " + std::to_string(open->line) + ")");
      auto block = std::make_shared<Block>();
      block->line = number;
      block->form = line.Word("a window name");
      line.End();
      open = block.get();
      blocks_.push_back(block);
      continue;
    }
    if (verb == "end") {
      if (!open) line.Fail("end without form");
      line.End();
      open = nullptr;
      continue;
    }
    // Answers are tried before commands because they may stand outside a block, where they go to
    // outside_. Commands may not, as the next check enforces.
    if (ReadAnswer(line, verb, number, open ? open->answers : outside_)) continue;
    if (!open) line.Fail(verb + " outside a form block");
    Command c;
    c.line = number;
    c.verb = verb;
    ReadCommand(line, c);
    open->commands.push_back(std::move(c));
  }
  if (open) throw rtl::Exception(name + ":" + std::to_string(open->line) + ": form " + open->form + " has no end");
  for (const auto& block : blocks_) {
    // blocks_ owns the blocks and the handler holds only a weak pointer, so a handler that
    // outlives them does nothing instead of playing a freed block.
    std::weak_ptr<Block> weak = block;
    OnForm(block->form, [this, weak](Operator& op) {
      if (auto b = weak.lock()) Play(op, *b);
    });
  }
}

void ScriptFileDriver::Play(Operator& op, Block& block) {
  block.ran = true;
  // running_ is a stack because a command can open a window whose own block plays before this one
  // goes on. Its last entry is the block NextAnswer asks first.
  running_.push_back(&block);
  // Popping in a destructor also covers a step that throws, so a block that has ended is never
  // left on the stack.
  struct Pop {
    std::vector<Block*>& running;
    ~Pop() { running.pop_back(); }
  } pop{running_};
  for (const Command& c : block.commands) {
    // A step that failed elsewhere (a window a worker thread opened) ends
    // this block too, instead of playing on past it.
    if (Failed()) throw DriverFailure(FailureReport());
    const std::string& v = c.verb;
    const auto& a = c.args;
    // Converts back the numbers that ReadCommand checked and stored as text.
    auto n = [&](size_t i) { return static_cast<int>(rtl::StrToInt(a[i])); };
    if (v == "click") op.Click(a[0]);
    else if (v == "double-click") op.DoubleClick(a[0]);
    else if (v == "focus") op.Focus(a[0]);
    else if (v == "type") op.Type(a[0], a[1]);
    else if (v == "text") op.Type(a[0]);
    else if (v == "key") op.Press(static_cast<uint16_t>(n(0)), static_cast<ShiftState>(n(1)));
    else if (v == "select") op.Select(a[0], n(1));
    else if (v == "check") op.Check(a[0], true);
    else if (v == "uncheck") op.Check(a[0], false);
    else if (v == "pick-row") op.PickRow(a[0], n(1));
    else if (v == "pick-cell") op.PickCell(a[0], n(1), n(2));
    else if (v == "click-title") op.ClickTitle(a[0], n(1));
    else if (v == "tick") op.Tick(a[0], n(1), n(2));
    else if (v == "menu") op.ChooseMenu(a[0]);
    else if (v == "wait") op.Wait(n(0));
    else if (v == "wait-until") op.WaitUntil(a[0], a[1], a[2], n(3));
    else if (v == "note") op.Note(a[0]);
    else if (v == "device") SendToDevice(op, a[0], a[1]);
    else if (v == "close") op.CloseWindow();
    else if (v == "modal-result") {
      // The result is set through Dispatch rather than directly, and the test of self skips the
      // assignment if the form has gone by then.
      Form& f = op.Window();
      const int result = n(0);
      op.Note("modal result " + ModalResultName(result));
      Ref<Form> self(&f);
      Application::Current().Dispatch(&f, [&] {
        if (self) self->ModalResult = result;
      });
    }
  }
}

// `kind` picks one of the four queues. Only the innermost running block and then outside_ are
// asked, not the blocks in between: if A opens B and B has no message answer left, a message takes
// one from outside_ even if A still has some. Answers are used in script order, once each.
std::optional<ScriptFileDriver::Answer> ScriptFileDriver::NextAnswer(std::deque<Answer> Answers::*kind) {
  std::deque<Answer>* queue = &(outside_.*kind);
  if (!running_.empty() && !(running_.back()->answers.*kind).empty()) queue = &(running_.back()->answers.*kind);
  if (queue->empty()) return std::nullopt;
  Answer a = std::move(queue->front());
  queue->pop_front();
  return a;
}

int ScriptFileDriver::Message(const MessageRequest& r) {
  // A kind or text the script left out is filled from the request itself, so that part matches
  // whatever is shown. With no answer queued, the base handles the message without a new
  // expectation.
  if (auto a = NextAnswer(&Answers::messages)) ExpectMessage(a->type.value_or(r.type), a->text.value_or(r.text), a->result);
  return ScriptedDriver::Message(r);
}

bool ScriptFileDriver::Input(const InputRequest& r, std::string& value) {
  // ReadAnswer sets text on each input or file answer that is not a cancel, so the dereference has
  // a value whenever this branch reaches it.
  if (auto a = NextAnswer(&Answers::inputs)) a->cancel ? CancelInput() : AnswerInput(*a->text);
  return ScriptedDriver::Input(r, value);
}

bool ScriptFileDriver::FileDialog(FileDialogRequest& r) {
  if (auto a = NextAnswer(&Answers::files)) a->cancel ? CancelFile() : AnswerFile(*a->text);
  return ScriptedDriver::FileDialog(r);
}

bool ScriptFileDriver::PrintDialog(PrintDialogRequest& r) {
  // AnswerPrint takes acceptance, the reverse of the stored flag: print ok gives true.
  if (auto a = NextAnswer(&Answers::prints)) AnswerPrint(!a->cancel);
  return ScriptedDriver::PrintDialog(r);
}

// Meaningful once the run is over, since NextAnswer removes what it uses and the queues hold just
// the remainder. A block that never ran is listed along with its own unused answers.
std::string ScriptFileDriver::Unused() const {
  std::string out;
  auto answers = [&](const Answers& as) {
    for (const Answer& a : as.messages) out += "answer to a message (line " + std::to_string(a.line) + ") never used\n";
    for (const Answer& a : as.inputs) out += "answer to a question (line " + std::to_string(a.line) + ") never used\n";
    for (const Answer& a : as.files) out += "answer to a file dialog (line " + std::to_string(a.line) + ") never used\n";
    for (const Answer& a : as.prints) out += "answer to a print dialog (line " + std::to_string(a.line) + ") never used\n";
  };
  for (const auto& b : blocks_) {
    if (!b->ran) out += "form " + b->form + " (line " + std::to_string(b->line) + ") never ran\n";
    answers(b->answers);
  }
  answers(outside_);
  return out;
}

namespace {

// Opens `path` for appending, creating it (mode 0600), without following a
// symbolic link anywhere in it: each folder is opened from the one before
// with O_NOFOLLOW. -1 with errno on failure; ELOOP or ENOTDIR for a link.
int AppendWithoutLinks(const std::string& path) {
  // O_PATH gives a descriptor that serves only as a starting point for openat, so the folder need
  // not be readable.
  int dir = open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  std::vector<std::string> parts;
  // Empty parts and "." are dropped, so a//./b.txt gives a and b.txt. A ".." is kept and opened
  // like another folder.
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (!part.empty() && part != ".") parts.push_back(part);
    at = end + 1;
  }
  // A path such as "/" or "." names no file to append to.
  if (parts.empty()) {
    close(dir);
    errno = EISDIR;
    return -1;
  }
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = openat(dir, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // O_PATH with O_NOFOLLOW can open a link itself, so the type is confirmed on the descriptor
    // before the walk goes on from it.
    struct stat st {};
    const bool folder = next >= 0 && fstat(next, &st) == 0 && S_ISDIR(st.st_mode);
    // Saved before close, which may change errno.
    const int saved = errno;
    close(dir);
    if (!folder) {
      if (next >= 0) close(next);
      errno = next >= 0 ? ENOTDIR : saved;
      return -1;
    }
    // The previous folder is already closed, so one descriptor at most is carried from step to
    // step.
    dir = next;
  }
  // O_NONBLOCK makes a FIFO without a reader fail at once instead of hanging. The mode applies
  // only when the file is created; an existing one keeps its own, which is why SaveTranscript
  // checks it.
  const int fd = openat(dir, parts.back().c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
  const int saved = errno;
  close(dir);
  errno = saved;
  return fd;
}

}  // namespace

void ScriptFileDriver::SaveTranscript(const std::string& path, std::string_view heading) const {
  // Each call appends a section under its own heading, so one file can collect several runs.
  std::string text = "== " + std::string(heading) + " ==\n" + Transcript();
  for (const std::string& l : rtl::SplitLines(Unused())) text += "unused: " + l + "\n";
  // It shows what was typed: made for its owner only, never written through
  // a symbolic link (in a folder of its path either), into a file another
  // user made or one with other names (a hard link to another file), never
  // waited on.
  const int fd = AppendWithoutLinks(path);
  if (fd < 0) {
    // Copied first, as building the message strings may change errno.
    const int e = errno;
    if (e == ELOOP || e == ENOTDIR)
      throw rtl::Exception("cannot write the window transcript " + path +
                           ": its path goes through a symbolic link or a file that is no folder");
    throw rtl::Exception("cannot write the window transcript " + path + ": " + std::strerror(e));
  }
  struct stat st {};
  // Testing the open descriptor rather than the path means the checks hold for the very file
  // written below. The mask 077 covers all group and other bits: 0600 passes, while 0644 leaves
  // 044 and is refused.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    close(fd);
    throw rtl::Exception("cannot write the window transcript " + path +
                         ": it is not a regular file of this user's, readable by its owner only");
  }
  // A count of 0, for a file removed since it was opened, is refused as well.
  if (st.st_nlink != 1) {
    close(fd);
    throw rtl::Exception("cannot write the window transcript " + path + ": the file has other hard links");
  }
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero or an error ends the loop; what was already written stays in the file.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too. It runs after
  // a failed write as well, which keeps the descriptor from leaking.
  if (close(fd) != 0) ok = false;
  if (!ok) throw rtl::Exception("cannot write the window transcript " + path);
}

}  // namespace ui
