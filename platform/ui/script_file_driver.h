// ScriptFileDriver: a ScriptedDriver that plays a script read from a text
// file, so a program run outside the test programs (a host started with a
// script) can be operated without a person. The transcript is the
// ScriptedDriver's; SaveTranscript writes it out with what the script left
// unused.
//
// The format: one command per line. Blank lines and lines whose first
// non-blank character is '#' are skipped; leading blanks do not matter.
// Words are separated by blanks. A TEXT argument is either a double-quoted
// string (escapes \n \r \t \" \\ and \xHH) or the rest of the line, trimmed.
//
//   form F_Recepcao_Produto      the next modal run of that window (and of
//     click B_Sair               its second windows F_X_1 ...) plays the
//   end                          commands up to the matching `end`
//
// Commands, only inside a form block, carried out on that window:
//   click NAME                   double-click NAME          focus NAME
//   type NAME TEXT               focuses NAME, selects its text and types TEXT
//   text TEXT                    types TEXT into the focused control as it is
//   key KEY                      a key with optional Shift+, Ctrl+, Alt+ in
//                                front: VK_ESCAPE, VK_RETURN, VK_F3 ... or the
//                                names Esc, Enter, Tab, F3, Del, A ...
//   select NAME INDEX            an item of a combo box or radio group, a page
//   check NAME                   uncheck NAME
//   pick-row GRID ROW            pick-cell GRID ROW COLUMN
//   click-title GRID COLUMN      tick GRID ROW COLUMN
//   menu ITEM                    an item of an opened pop-up menu
//   wait MS                      lets MS milliseconds of the loop's clock pass
//   wait-until NAME PROPERTY TEXT [MS]
//                                runs the loop (devices, timers) until the
//                                property of NAME (Caption, Text, Visible,
//                                Enabled, Checked, a data grid's RecordCount
//                                ...) reads TEXT, one word or quoted;
//                                past MS of the loop's clock (10000 when not
//                                given) the run fails with its transcript
//   note TEXT                    a line in the transcript
//   device NAME TEXT             writes TEXT to the device end a test (or the
//                                demo's simulated station) names in
//                                MORVO_UI_DEVICE_<NAME> (a descriptor number;
//                                no device is named otherwise),
//                                then runs the loop until the program has
//                                taken it and nothing is pending
//   close                        the window's close box
//   modal-result RESULT          sets the window's modal result (a number or
//                                ok, cancel, yes, no, abort, retry, ignore,
//                                all, no-to-all, yes-to-all, close), which ends
//                                the run unless the window refuses to close
//
// Answers, in a form block for what shows while that run plays, or outside
// every block for what shows outside any scripted run. Each kind is used in
// the order written, wherever the lines stand among the commands; when a
// block has no answer of the kind left, the ones outside the blocks serve.
//   message ANSWER [TYPE] [TEXT] the button pressed (the RESULT names above);
//                                TYPE (warning, error, information,
//                                confirmation, message) and TEXT, when given,
//                                must be what the box shows
//   input TEXT                   input-cancel
//   file PATH                    file-cancel
//   print ok                     print cancel
//
// Everything the ScriptedDriver refuses (a modal window without a block, a
// message without an answer, an answer that does not fit, a control that is
// not there) fails with its DriverFailure naming the problem and the
// transcript so far.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/scripted_driver.h"

namespace ui {

class ScriptFileDriver : public ScriptedDriver {
 public:
  // Reads the script file; throws rtl::Exception "FILE:LINE: problem" for a
  // line it cannot take, or naming the file when it cannot be read.
  ScriptFileDriver(Application& app, const std::string& path);
  // The same from text; `name` stands for the file in messages.
  ScriptFileDriver(Application& app, std::string_view text, std::string name);
  ~ScriptFileDriver() override;

  // Form blocks that never ran and answers never used, one per line ("" when
  // the script was used up).
  std::string Unused() const;
  // Appends a heading line "== heading ==", the transcript and the unused
  // lines to the file, which is made with mode 0600 when missing; a symbolic
  // link, a FIFO or device, or a file another user owns or others may read is
  // refused. Throws rtl::Exception naming the file on failure.
  void SaveTranscript(const std::string& path, std::string_view heading) const;

  int Message(const MessageRequest& request) override;
  bool Input(const InputRequest& request, std::string& value) override;
  bool FileDialog(FileDialogRequest& request) override;
  bool PrintDialog(PrintDialogRequest& request) override;

  struct Command {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
  };
  struct Answer {
    int line = 0;
    int result = 0;                     // message: the button's modal result
    std::optional<MsgDlgType> type;     // message: the kind it must be
    std::optional<std::string> text;    // message: the text it must show; input, file: the answer
    bool cancel = false;                // input, file, print
  };
  struct Answers {
    std::deque<Answer> messages, inputs, files, prints;
    bool Empty() const { return messages.empty() && inputs.empty() && files.empty() && prints.empty(); }
  };
  struct Block {
    int line = 0;
    std::string form;
    std::vector<Command> commands;
    Answers answers;
    bool ran = false;
  };

 private:
  void Load(std::string_view text, const std::string& name);
  void Play(Operator& op, Block& block);
  // Takes the next answer of a kind: the innermost running block's when it
  // has one left, else one from outside the blocks; none when both are empty.
  std::optional<Answer> NextAnswer(std::deque<Answer> Answers::*kind);

  std::vector<std::shared_ptr<Block>> blocks_;
  Answers outside_;
  std::vector<Block*> running_;
};

}  // namespace ui
