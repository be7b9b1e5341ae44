/*
 * Plays queued scripts and answers against the program's windows and records the steps as lines of
 * text. When a form runs modally, RunModal takes the next script queued for its name and hands it
 * an Operator, which finds components, checks that they can be used, logs the step and calls the
 * control's own user action. What that action opens comes back into the same driver, as a nested
 * RunModal one level deeper or as a dialog that takes the next queued answer. The first failure is
 * kept and thrown again by RunModal, the dialogs and Finish, so it is not lost if the program
 * catches the exception.
 */
#include "platform/ui/scripted_driver.h"

#include <cstdio>

#include "platform/io/event_loop.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/list_box.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"

namespace ui {
namespace {

// What the transcript shows of text typed into a control: a password edit
// shows its password character, never what was typed.
std::string Shown(const Component* target, std::string_view text) {
  // The target may be null, as when no control is active; the cast then gives null too and the
  // text is shown as it is.
  const auto* edit = dynamic_cast<const CustomEdit*>(target);
  if (edit == nullptr || edit->PasswordChar() == 0) return std::string(text);
  std::string mask;
  // One star for each unit that rtl::Length counts, so the length of what was typed can still be
  // read from the transcript.
  for (size_t i = 0, n = rtl::Length(text); i < n; ++i) mask += "*";
  return mask;
}

// Form names are lowered both when a script is queued and when it is looked up, so a script for
// f_teste serves F_Teste.
std::string Lower(std::string_view s) { return rtl::LowerCase(s); }

std::string Describe(const Form& f) {
  return f.Name() + " " + Quote(f.Caption()) + " (" + std::string(f.ClassName()) + ")";
}

// Tries the button flags one bit at a time from 1 up to mbClose and returns the one whose modal
// result is the given one, which relies on mbClose being the highest flag. A result that no button
// gives yields 0, and Message then finds that the answer is on no box.
MsgDlgButtons ButtonOf(int result) {
  for (MsgDlgButtons b = 1; b <= mbClose; b <<= 1)
    if (ButtonResult(b) == result) return b;
  return 0;
}

// A script may name either a table view or the grid control that holds it; both lead to the view
// here. Null tells the caller to try another kind of control or to refuse the name.
TableView* ViewOf(Component& c) {
  if (auto* v = dynamic_cast<TableView*>(&c)) return v;
  if (auto* g = dynamic_cast<GridControl*>(&c)) return g->View();
  return nullptr;
}

}  // namespace

// Keeps a text on one line, so that a line break in a message cannot split a transcript entry: a,
// tab, b comes out as "a\tb". Bytes other than the five escaped ones pass through unchanged, which
// leaves accented text readable.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// --- Operator ---------------------------------------------------------------

Operator::Operator(ScriptedDriver& driver, Form& form) : driver_(&driver), form_(&form), form_name_(form.Name()) {}

// The form may be freed while its script still runs, and form_ then tests false. The name was
// copied at construction so that the failure can still say which window it was. Fail does not
// return, so the dereference below is reached only with a live form.
Form& Operator::Window() const {
  if (!form_) driver_->Fail("the window " + form_name_ + " is gone");
  return *form_;
}

// A modal window counts as open while its modal run lasts, a modeless one while it is visible. A
// step placed after the one that closed the window therefore fails instead of acting on it.
void Operator::Alive() const {
  Form& f = Window();
  if (f.Modal() ? !f.ModalRunning() : !f.Visible()) driver_->Fail("the window " + form_name_ + " is no longer open");
}

// The reference is good only until program code runs, since a handler may free the component. Type
// and ChooseMenu hold a Ref for that reason.
Component& Operator::Find(std::string_view name) const {
  Form& f = Window();
  Component* c = f.FindComponentDeep(name);
  if (!c) driver_->Fail("there is no component named " + std::string(name) + " on " + form_name_);
  return *c;
}

// Looks the component up again to name its class, so it is meant for a name that Find has already
// found; for another name the failure would be Find's own.
void Operator::FailNotA(std::string_view name) const {
  driver_->Fail(std::string(name) + " on " + form_name_ + " is not the kind of control the script expects (it is " +
                std::string(Find(name).ClassName()) + ")");
}

// The window is checked before the control, so that a step after closing reports the closed window
// rather than a control that is not showing.
void Operator::Usable(const Control& c, std::string_view name) const {
  Alive();
  if (!c.Showing()) driver_->Fail("cannot use " + std::string(name) + ": it is not showing");
  if (!c.EnabledInTree()) driver_->Fail("cannot use " + std::string(name) + ": it is disabled");
}

void Operator::Click(std::string_view name) {
  Component& c = Find(name);
  // Menu items have their own rules for being reachable, so they are sent on before the cast to
  // Control.
  if (dynamic_cast<MenuItem*>(&c)) return ChooseMenu(name);
  auto* ctl = dynamic_cast<Control*>(&c);
  if (!ctl) FailNotA(name);
  Usable(*ctl, name);
  // Logged before the click, because the click may open a modal window whose whole run is logged
  // before UserClick returns. The same order is kept in the other steps.
  driver_->Log("click " + std::string(name));
  ctl->UserClick();
}

void Operator::DoubleClick(std::string_view name) {
  if (TableView* v = ViewOf(Find(name))) {
    if (GridControl* g = v->Control()) Usable(*g, name);
    driver_->Log("double-click " + std::string(name));
    // The double click goes to the focused row; a negative index means that no row is focused, and
    // row 0 is used instead.
    v->UserRowDblClick(v->FocusedRowIndex() < 0 ? 0 : v->FocusedRowIndex());
    return;
  }
  auto& ctl = Find<Control>(name);
  Usable(ctl, name);
  driver_->Log("double-click " + std::string(name));
  ctl.UserDblClick();
}

void Operator::Focus(std::string_view name) {
  auto& w = Find<WinControl>(name);
  Usable(w, name);
  driver_->Log("focus " + std::string(name));
  Application::Current().Dispatch(&w, [&] { w.SetFocus(); });
}

// Focuses the control, selects what it holds and sends the text to the window as a user's typing,
// so that an edit holding Maria reads José after typing José, not both.
void Operator::Type(std::string_view name, std::string_view text) {
  auto& w = Find<WinControl>(name);
  Usable(w, name);
  driver_->Log("type " + Quote(Shown(&w, text)) + " into " + std::string(name));
  // Moving the focus can run handlers of the program that free the control; the Ref is then empty
  // and the test below catches it.
  Ref<WinControl> target(&w);
  Application::Current().Dispatch(&w, [&] {
    if (!w.Focused()) w.SetFocus();
  });
  // If the focus was refused, the text would go into whichever control kept it. The run stops here
  // and names that control instead.
  if (!target || !target->Focused()) {
    WinControl* at = Window().ActiveControl();
    driver_->Fail(std::string(name) + " did not take the focus; it stayed on " + (at ? at->Name() : "the window"));
  }
  // Only edits and combo boxes have their text selected; any other control gets the text without a
  // selection being made first.
  if (auto* e = dynamic_cast<CustomEdit*>(target.get())) e->SelectAll();
  if (auto* c = dynamic_cast<ComboBox*>(target.get())) c->SelectAll();
  Window().UserText(text);
}

// Nothing is selected first, so the text goes in wherever the active control's caret or selection
// is. That control is asked for before typing, as it decides whether the transcript shows the text
// or a mask.
void Operator::Type(std::string_view text) {
  Alive();
  driver_->Log("type " + Quote(Shown(Window().ActiveControl(), text)));
  Window().UserText(text);
}

// The key goes to the window and not to a named control, so what it does depends on where earlier
// steps left the focus.
void Operator::Press(uint16_t key, ShiftState shift) {
  Alive();
  driver_->Log("press " + ShortCutToText(MakeShortCut(key, shift)));
  Window().UserKey(key, shift);
}

// Indexes count from 0. Each kind of control that offers items or pages is tried in turn, and a
// component that is none of them ends in FailNotA.
void Operator::Select(std::string_view name, int index) {
  Component& c = Find(name);
  // Adds the item's text to the log line only when the index is in range. An index out of range is
  // still logged, without a text, and the refusal comes afterwards from UserSelect. The page
  // branch does the same with the caption.
  auto describe = [&](const StringList& items) {
    return index >= 0 && index < items.Count() ? " (" + Quote(items[index]) + ")" : std::string();
  };
  if (auto* combo = dynamic_cast<ComboBox*>(&c)) {
    Usable(*combo, name);
    driver_->Log("select item " + std::to_string(index) + " of " + std::string(name) + describe(combo->Items()));
    if (!combo->UserSelect(index)) driver_->Fail(std::string(name) + " has no item " + std::to_string(index));
    return;
  }
  if (auto* list = dynamic_cast<ListBox*>(&c)) {
    Usable(*list, name);
    driver_->Log("select item " + std::to_string(index) + " of " + std::string(name) + describe(list->Items()));
    if (!list->UserSelect(index)) driver_->Fail(std::string(name) + " has no item " + std::to_string(index));
    return;
  }
  if (auto* group = dynamic_cast<RadioGroup*>(&c)) {
    Usable(*group, name);
    driver_->Log("select item " + std::to_string(index) + " of " + std::string(name) + describe(group->Items()));
    if (!group->UserSelect(index))
      driver_->Fail("cannot select item " + std::to_string(index) + " of " + std::string(name) +
                    ": it does not exist or is disabled");
    return;
  }
  if (auto* pages = dynamic_cast<PageControl*>(&c)) {
    Usable(*pages, name);
    std::string caption = index >= 0 && index < pages->PageCount() ? " (" + Quote(pages->Pages(index)->Caption()) + ")" : "";
    driver_->Log("select page " + std::to_string(index) + " of " + std::string(name) + caption);
    if (!pages->UserSelect(index)) driver_->Fail(std::string(name) + " has no page " + std::to_string(index));
    return;
  }
  FailNotA(name);
}

void Operator::Check(std::string_view name, bool checked) {
  Component& c = Find(name);
  if (auto* box = dynamic_cast<CheckBox*>(&c)) {
    Usable(*box, name);
    driver_->Log((checked ? "check " : "uncheck ") + std::string(name));
    // A click turns the box over, so one that is already in the wanted state is left alone;
    // clicking it would undo what the script asks for.
    if (box->Checked != checked) box->UserClick();
    return;
  }
  // A click can check a radio button but not uncheck it, so a request to uncheck one falls through
  // to FailNotA.
  if (auto* radio = dynamic_cast<RadioButton*>(&c); radio && checked) {
    Usable(*radio, name);
    driver_->Log("check " + std::string(name));
    radio->UserClick();
    return;
  }
  FailNotA(name);
}

void Operator::PickRow(std::string_view grid, int row) {
  Component& c = Find(grid);
  if (auto* g = dynamic_cast<DataGrid*>(&c)) {
    Usable(*g, grid);
    driver_->Log("pick row " + std::to_string(row) + " of " + std::string(grid));
    // Passing the grid's current column keeps the selection in it, so that only the row changes.
    if (!g->UserCellClick(row, g->SelectedIndex)) driver_->Fail(std::string(grid) + " has no row " + std::to_string(row));
    return;
  }
  if (TableView* v = ViewOf(c)) {
    if (GridControl* gc = v->Control()) Usable(*gc, grid);
    driver_->Log("pick row " + std::to_string(row) + " of " + std::string(grid));
    if (!v->UserRowClick(row)) driver_->Fail(std::string(grid) + " has no row " + std::to_string(row));
    return;
  }
  if (auto* cg = dynamic_cast<DBCtrlGrid*>(&c)) {
    Usable(*cg, grid);
    driver_->Log("pick row " + std::to_string(row) + " of " + std::string(grid));
    if (!cg->UserPickRecord(row)) driver_->Fail(std::string(grid) + " has no row " + std::to_string(row));
    return;
  }
  FailNotA(grid);
}

// Takes data grids and table views only. A DBCtrlGrid, which PickRow accepts, has no branch here
// and is refused by FailNotA.
void Operator::PickCell(std::string_view grid, int row, int column) {
  Component& c = Find(grid);
  const std::string what = "cell " + std::to_string(row) + "," + std::to_string(column) + " of " + std::string(grid);
  if (auto* g = dynamic_cast<DataGrid*>(&c)) {
    Usable(*g, grid);
    driver_->Log("pick " + what);
    if (!g->UserCellClick(row, column)) driver_->Fail(std::string(grid) + " has no " + what);
    return;
  }
  if (TableView* v = ViewOf(c)) {
    if (GridControl* gc = v->Control()) Usable(*gc, grid);
    driver_->Log("pick " + what);
    if (!v->UserRowClick(row, column)) driver_->Fail(std::string(grid) + " has no " + what);
    return;
  }
  FailNotA(grid);
}

void Operator::ClickTitle(std::string_view grid, int column) {
  Component& c = Find(grid);
  if (auto* g = dynamic_cast<DataGrid*>(&c)) {
    Usable(*g, grid);
    // The range is tested before logging because the log line quotes the column's title, which
    // must not be read for a column that does not exist.
    if (column < 0 || column >= g->ColumnCount()) driver_->Fail(std::string(grid) + " has no column " + std::to_string(column));
    driver_->Log("click title " + Quote(g->Columns(column).TitleCaption()) + " of " + std::string(grid));
    g->UserTitleClick(column);
    return;
  }
  if (TableView* v = ViewOf(c)) {
    if (GridControl* gc = v->Control()) Usable(*gc, grid);
    // For a table view the number counts visible columns only: with the second of three columns
    // hidden, 1 means the third.
    auto visible = v->VisibleColumns();
    if (column < 0 || column >= static_cast<int>(visible.size()))
      driver_->Fail(std::string(grid) + " has no visible column " + std::to_string(column));
    driver_->Log("click header " + Quote(visible[static_cast<size_t>(column)]->Caption()) + " of " + std::string(grid));
    v->UserHeaderClick(column);
    return;
  }
  FailNotA(grid);
}

void Operator::Tick(std::string_view grid, int row, int column) {
  TableView* v = ViewOf(Find(grid));
  // Only table views are handled here, so a DataGrid is refused as the wrong kind of control.
  if (!v) FailNotA(grid);
  if (GridControl* gc = v->Control()) Usable(*gc, grid);
  driver_->Log("tick row " + std::to_string(row) + " column " + std::to_string(column) + " of " + std::string(grid));
  if (!v->UserTickClick(row, column))
    driver_->Fail(std::string(grid) + " has no tick box at row " + std::to_string(row) + ", column " + std::to_string(column));
}

void Operator::ChooseMenu(std::string_view item) {
  auto& m = Find<MenuItem>(item);
  Alive();
  // Goes from the item up through its parents, since a hidden or disabled submenu puts everything
  // below it out of reach. The topmost item has no parent and stands for the menu itself, so its
  // own flags are not tested.
  for (MenuItem* p = &m; p; p = p->ParentItem()) {
    if (!p->ParentItem()) break;  // the menu's root
    if (!p->Visible) driver_->Fail("cannot choose " + std::string(item) + ": the menu item is hidden");
    if (!p->Enabled) driver_->Fail("cannot choose " + std::string(item) + ": the menu item is disabled");
  }
  driver_->Log("choose menu item " + std::string(item) + " " + Quote(m.Caption()));
  // Checked again inside the callback, so that Click is skipped if the item has been freed by
  // then.
  Ref<MenuItem> self(&m);
  Application::Current().Dispatch(&m, [&] {
    if (self) self->Click();
  });
}

// Goes through the same close request as the user's, so the window need not end here. If it is
// still open when the script ends, RunModal fails the run.
void Operator::CloseWindow() {
  Alive();
  driver_->Log("close window");
  Window().UserClose();
}

// Unlike the steps on controls, this does not require the window to be open.
void Operator::Wait(int64_t ms) {
  driver_->Log("wait " + std::to_string(ms) + " ms");
  Application::Current().RunFor(ms);
}

namespace {
// Asks the component for a text property first and then handles the ones that need converting:
// flags become true or false, a count becomes decimal digits. No value means that the component
// lacks the property, which WaitUntil has to tell apart from a property that is empty.
std::optional<std::string> ReadTextProperty(const Component& c, std::string_view property) {
  if (auto v = c.GetTextProperty(property)) return v;
  auto flag = [](bool b) -> std::string { return b ? "true" : "false"; };
  if (property == "Checked") {
    if (const auto* box = dynamic_cast<const CheckBox*>(&c)) return flag(box->Checked);
    if (const auto* radio = dynamic_cast<const RadioButton*>(&c)) return flag(radio->Checked);
  }
  if (property == "RecordCount") {
    if (const auto* grid = dynamic_cast<const DBGrid*>(&c)) {
      const data::DataSet* rows = grid->DataSource() ? grid->DataSource()->GetDataSet() : nullptr;
      // A grid with no data source, no data set or a closed one counts 0 rows, so a script can
      // start waiting before the data is opened.
      return std::to_string(rows && rows->Active() ? rows->RecordCount() : 0);
    }
  }
  if (const auto* control = dynamic_cast<const Control*>(&c)) {
    if (property == "Visible") return flag(control->Visible);
    if (property == "Enabled") return flag(control->Enabled);
  }
  return std::nullopt;
}
}  // namespace

void Operator::WaitUntil(std::string_view name, std::string_view property, std::string_view text, int64_t ms) {
  const std::string what = std::string(name) + "." + std::string(property) + " = " + Quote(text);
  Component& first = Find(name);
  // A property missing at the start fails at once, so that a misspelt name does not use up the
  // whole waiting time first.
  if (!ReadTextProperty(first, property))
    driver_->Fail(std::string(name) + " on " + form_name_ + " has no property " + std::string(property));
  // Looked up on every pass: the program may free and remake it meanwhile.
  auto read = [&]() -> std::string {
    // During the wait a window or component that is gone reads as an empty text instead of
    // failing, so the wait can go on until the component is back.
    if (!form_) return "";
    Component* c = form_->FindComponentDeep(name);
    if (!c) return "";
    return ReadTextProperty(*c, property).value_or("");
  };
  driver_->Log("wait until " + what);
  // A text that is already right needs no turn of the loop, which is what lets a bound of 0 serve
  // as a plain check.
  if (read() == text) return;
  if (!Application::Current().Loop().RunUntil([&] { return read() == text; }, ms))
    driver_->Fail("waited " + std::to_string(ms) + " ms for " + what + "; it reads " + Quote(read()));
}

void Operator::Note(std::string_view text) { driver_->Log("-- " + std::string(text)); }

// --- ScriptedDriver ---------------------------------------------------------

ScriptedDriver::ScriptedDriver(Application& app) : app_(&app), previous_(&app.Driver()) { app.SetDriver(this); }

ScriptedDriver::~ScriptedDriver() {
  // Puts the previous driver back only if this one is still installed, so a driver set later is
  // left in place. Nested drivers must therefore go in the reverse order of their making. The null
  // test covers an Application that was destroyed first.
  if (Application* app = app_.get(); app && &app->Driver() == this) app->SetDriver(previous_);
}

// Scripts for one form queue up and each modal run takes one, so a form shown twice needs two.
void ScriptedDriver::OnForm(std::string form_name, Script script) {
  scripts_[Lower(form_name)].push_back(std::move(script));
}

void ScriptedDriver::ExpectMessage(MsgDlgType type, std::string text, int answer) {
  messages_.push_back(Expected{type, std::move(text), answer});
}

// An empty optional stands for cancel, which leaves an empty string free to be a real answer. The
// file answers work the same way.
void ScriptedDriver::AnswerInput(std::string text) { inputs_.emplace_back(std::move(text)); }
void ScriptedDriver::CancelInput() { inputs_.emplace_back(std::nullopt); }
void ScriptedDriver::AnswerFile(std::string path) { files_.emplace_back(std::move(path)); }
void ScriptedDriver::CancelFile() { files_.emplace_back(std::nullopt); }
void ScriptedDriver::AnswerPrint(bool ok) { prints_.push_back(ok); }

Operator ScriptedDriver::Operate(Form& form) { return Operator(*this, form); }

std::string ScriptedDriver::Transcript() const {
  std::string out;
  for (const std::string& l : lines_) out += l + "\n";
  return out;
}

void ScriptedDriver::Log(std::string line) { LogAt(depth_, std::move(line)); }

// Two blanks for each level of nested modal runs. The depth is a parameter because FormHidden has
// to write at a level other than the current one.
void ScriptedDriver::LogAt(int depth, std::string line) {
  lines_.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + line);
}

// Always throws, and callers rely on that by using pointers and indexes right after their checks.
// Only the first failure is stored and echoed, since later ones may merely follow from it while
// the windows unwind.
void ScriptedDriver::Fail(const std::string& what) {
  std::string report = what + "\ntranscript so far:\n" + Transcript();
  if (!failed_) {
    failed_ = true;
    failure_ = report;
    if (echo_failure_) std::fprintf(stderr, "window script failed: %s\n", report.c_str());
  }
  throw DriverFailure(report);
}

// To be called when the run is over. A stored failure comes first; otherwise anything still queued
// is listed, because an answer nobody asked for means that the program did not show what the
// script expected.
void ScriptedDriver::Finish() {
  if (failed_) throw DriverFailure(failure_);
  std::string left;
  for (const auto& [name, queue] : scripts_)
    if (!queue.empty()) left += "\n  " + std::to_string(queue.size()) + " script(s) for " + name + " never ran";
  for (const Expected& e : messages_) left += "\n  message " + std::string(MsgDlgTypeName(e.type)) + " " + Quote(e.text) + " never shown";
  if (!inputs_.empty()) left += "\n  " + std::to_string(inputs_.size()) + " input answer(s) never asked for";
  if (!files_.empty()) left += "\n  " + std::to_string(files_.size()) + " file dialog answer(s) never asked for";
  if (!prints_.empty()) left += "\n  " + std::to_string(prints_.size()) + " print dialog answer(s) never asked for";
  if (left.empty()) return;
  const std::string report = "the run ended with answers left:" + left + "\ntranscript:\n" + Transcript();
  if (echo_failure_) std::fprintf(stderr, "window script failed: %s\n", report.c_str());
  throw DriverFailure(report);
}

void ScriptedDriver::FormShown(Form& form) {
  if (form.Modal()) {
    if (shown_at_.count(&form)) return;  // brought to the front again
    // RunModal has not raised the depth for this form yet, so this is the level of the show line.
    // It is kept so that the end line can be aligned with it.
    shown_at_[&form] = depth_;
    Log("show modal " + Describe(form));
  } else {
    Log("show " + Describe(form));
  }
}

void ScriptedDriver::FormHidden(Form& form) {
  auto it = shown_at_.find(&form);
  if (it != shown_at_.end()) {
    // The form can be hidden while its script is still running, when depth_ is already higher; the
    // stored level puts this line under the matching show line.
    LogAt(it->second, "end modal " + form.Name() + ": " + ModalResultName(form.ModalResult()));
    // Forms are known by address, so the entry must go: the same form shown again, or a new one at
    // that address, would otherwise be taken as already shown.
    shown_at_.erase(it);
  } else {
    Log("hide " + form.Name());
  }
}

void ScriptedDriver::RunModal(Form& form) {
  if (failed_) throw DriverFailure(failure_);
  auto it = scripts_.find(Lower(form.Name()));
  if (it == scripts_.end() || it->second.empty()) {
    // A second window of a kind is named F_X_1: the script of F_X serves it.
    const std::string& n = form.Name();
    // Used only when the full name has no script left. F_Teste_12 is cut at the underscore before
    // its digits and looked up as F_Teste; F_Teste has no digits at the end and F_X2 has no
    // underscore before them, so neither is shortened.
    const size_t cut = n.find_last_not_of("0123456789");
    if (cut != std::string::npos && cut + 1 < n.size() && n[cut] == '_') it = scripts_.find(Lower(n.substr(0, cut)));
  }
  if (it == scripts_.end() || it->second.empty()) Fail("unexpected modal form " + Describe(form) + ": no script for it");
  Script script = std::move(it->second.front());
  // Taken off the queue before it runs, because the script may open the same form again and that
  // nested run must get the next script.
  it->second.pop_front();
  // The script may free the form, so the check after it goes through a Ref and uses a copy of the
  // name.
  Ref<Form> self(&form);
  const std::string name = form.Name();
  ++depth_;
  // Lowers the depth when the script throws as well, so that later lines are not left indented too
  // far.
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } guard{depth_};
  Operator op(*this, form);
  script(op);
  // A form that has been freed counts as ended; only one whose modal run still goes on is a
  // failure, as nothing would be left to close it.
  if (self && self->ModalRunning()) Fail("the script for " + name + " ended with the window still open");
}

int ScriptedDriver::Message(const MessageRequest& r) {
  if (failed_) throw DriverFailure(failure_);
  std::string line = "message " + std::string(MsgDlgTypeName(r.type)) + " ";
  if (!r.caption.empty()) line += Quote(r.caption) + " ";
  line += Quote(r.text) + " " + ButtonsText(r.buttons);
  if (messages_.empty()) {
    // Logged before failing so that the transcript inside the report already ends with the box
    // that caused it.
    Log(line);
    Fail("unexpected " + line);
  }
  Expected e = messages_.front();
  messages_.pop_front();
  // Type and text must both be equal to what was expected. The caption is only logged, not
  // compared.
  if (e.type != r.type || e.text != r.text) {
    Log(line);
    Fail("unexpected " + line + "\nexpected " + MsgDlgTypeName(e.type) + " " + Quote(e.text));
  }
  // The answer's flag is masked with the buttons on the box: Yes on a box with only OK gives 0 and
  // fails, since no user could have pressed it.
  if (!(r.buttons & ButtonOf(e.answer))) {
    Log(line);
    Fail("the answer " + ModalResultName(e.answer) + " is not a button of " + line);
  }
  Log(line + " -> " + ModalResultName(e.answer));
  return e.answer;
}

bool ScriptedDriver::Input(const InputRequest& r, std::string& value) {
  if (failed_) throw DriverFailure(failure_);
  std::string line = "input " + Quote(r.caption) + " " + Quote(r.prompt);
  if (inputs_.empty()) {
    Log(line);
    Fail("unexpected " + line);
  }
  std::optional<std::string> a = inputs_.front();
  inputs_.pop_front();
  Log(line + " -> " + (a ? Quote(*a) : "cancelled"));
  // On cancel the caller's value is left untouched; FileDialog does the same with file_name.
  if (!a) return false;
  value = *a;
  return true;
}

bool ScriptedDriver::FileDialog(FileDialogRequest& r) {
  if (failed_) throw DriverFailure(failure_);
  std::string line = std::string(r.save ? "save" : "open") + " file dialog " + Quote(r.title);
  if (files_.empty()) {
    Log(line);
    Fail("unexpected " + line);
  }
  std::optional<std::string> a = files_.front();
  files_.pop_front();
  Log(line + " -> " + (a ? Quote(*a) : "cancelled"));
  if (!a) return false;
  r.file_name = *a;
  return true;
}

bool ScriptedDriver::PrintDialog(PrintDialogRequest&) {
  if (failed_) throw DriverFailure(failure_);
  if (prints_.empty()) {
    Log("print dialog");
    Fail("unexpected print dialog");
  }
  // Print answers carry no text, so a plain bool is enough: false is the cancelled dialog.
  const bool ok = prints_.front();
  prints_.pop_front();
  Log(std::string("print dialog -> ") + (ok ? "OK" : "Cancel"));
  return ok;
}

}  // namespace ui
