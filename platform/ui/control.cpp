/*
 * Places controls in a tree of parents, separate from ownership, and derives visibility, focus,
 * tab order and clicks from it. SetParent takes a control out of its old parent, after telling the
 * form, and InsertChild adds it to the new one's child list and, if windowed, to its tab list. The
 * order of the tab list is what counts: Renumber writes each position back into TabOrder. Showing
 * and EnabledInTree walk up the parents and decide whether a user's click or the focus is
 * accepted.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/utf.h"

namespace ui {
namespace {

const char kCannotFocus[] = "Cannot focus a disabled or invisible window";

// Only A to Z are folded; accented letters must match exactly.
char32_t LowerAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

}  // namespace

Control::Control(Component* owner) : Component(owner) {}

Control::~Control() {
  if (parent_) {
    if (Form* f = parent_->ParentForm()) f->ControlLost(this, true);
    parent_->RemoveChild(this);
  }
}

void Control::SetParent(WinControl* parent) {
  if (parent == parent_) return;
  if (parent && this == parent) throw rtl::Exception("A control cannot be its own parent");
  // A ring of parents would keep walks such as ParentForm from ending. Both checks come before any
  // change, so a refused call leaves the old parent in place.
  if (auto* self = dynamic_cast<WinControl*>(this); self && parent && self->ContainsControl(parent))
    throw rtl::Exception("A control cannot be placed inside itself");
  if (parent_) {
    if (Form* f = parent_->ParentForm()) f->ControlLost(this, true);
    parent_->RemoveChild(this);
  }
  if (parent) parent->InsertChild(this);
  PropertyChanged("Parent");
}

Form* Control::ParentForm() const {
  // The walk starts at the control itself, so a form gives itself.
  for (const Control* c = this; c; c = c->parent_)
    if (auto* f = dynamic_cast<const Form*>(c)) return const_cast<Form*>(f);
  return nullptr;
}

PopupMenu* Control::GetPopupMenu() const { return popup_.get(); }

void Control::SetPopupMenu(PopupMenu* menu) {
  popup_ = menu;
  PropertyChanged("PopupMenu");
}

void Control::Click() {
  if (OnClick) OnClick(this);
}

void Control::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

bool Control::Showing() const {
  const Control* c = this;
  for (; c; c = c->parent_) {
    if (!c->Visible) return false;
    // Stopping here leaves c on the topmost control, which must be a form. A visible panel without
    // a parent is therefore not showing.
    if (!c->parent_) break;
  }
  return c && dynamic_cast<const Form*>(c) != nullptr;
}

bool Control::EnabledInTree() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->Enabled) return false;
  return true;
}

// Only a user's click is held back by hidden or disabled parents; Click called by the program runs
// regardless.
bool Control::UserClick() {
  if (!Showing() || !EnabledInTree()) return false;
  Ref<Control> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self) Click();
  });
  return true;
}

bool Control::UserDblClick() {
  Ref<Control> self(this);
  if (!UserClick()) return false;
  Application::Current().Dispatch(this, [&] {
    // The first click may have hidden the control, and then the double click is dropped, though
    // the result stays true.
    if (self && self->Showing()) DblClick();
  });
  return true;
}

// The first single '&' decides, and "&&" is a literal ampersand. "Sal&var" answers to v and V, "A
// && B" to nothing, and an '&' at the very end is ignored.
bool Control::IsAccel(char32_t ch, std::string_view caption) {
  std::u32string s = ToChars(caption);
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '&') continue;
    if (s[i + 1] == '&') {
      ++i;
      continue;
    }
    return LowerAscii(s[i + 1]) == LowerAscii(ch);
  }
  return false;
}

bool Control::SetTextProperty(std::string_view property, const std::string& value) {
  return SetCaptionOrHint(*this, property, value);
}

std::optional<std::string> Control::GetTextProperty(std::string_view property) const {
  return CaptionOrHint(*this, property);
}

void Control::PropertyChanged(std::string_view name) {
  // False tells the form that the control stays in the tree, where SetParent and the destructor
  // pass true. Forms are left out because ParentForm would give the form itself.
  if ((name == "Visible" || name == "Enabled") && !dynamic_cast<Form*>(this)) {
    if (Form* f = ParentForm()) f->ControlLost(this, false);
  }
  Component::PropertyChanged(name);
}

// ---------------------------------------------------------------------------

WinControl::WinControl(Component* owner) : Control(owner) {}

WinControl::~WinControl() {
  // A windowed control takes its child controls with it.
  while (!children_.empty()) {
    // Children go whoever owns them. Each one's destructor removes it from children_, which is
    // what ends the loop.
    Control* c = children_.back();
    c->BeforeDestruction();
    delete c;
  }
  // Leave the parent's tab order while this part of the object still exists.
  if (WinControl* p = Parent()) {
    auto it = std::find(p->tab_list_.begin(), p->tab_list_.end(), this);
    if (it != p->tab_list_.end()) {
      p->tab_list_.erase(it);
      p->Renumber();
    }
  }
}

bool WinControl::ContainsControl(const Control* c) const {
  for (; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void WinControl::InsertChild(Control* c) {
  children_.push_back(c);
  c->parent_ = this;
  if (auto* w = dynamic_cast<WinControl*>(c)) {
    // Read before Renumber can overwrite it. With A, B, C present and 1 wanted, the control is
    // added last and then moved, giving A, new, B, C; a wanted -1, or 3 and above, leaves it last.
    const int wanted = w->TabOrder;
    tab_list_.push_back(w);
    if (wanted >= 0 && wanted < static_cast<int>(tab_list_.size()) - 1)
      MoveInTabList(w, wanted);
    else
      Renumber();
  }
}

void WinControl::RemoveChild(Control* c) {
  children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
  c->parent_ = nullptr;
  // A windowed control being destroyed has left the tab order already.
  auto it = std::find_if(tab_list_.begin(), tab_list_.end(), [&](WinControl* w) { return w == c; });
  if (it != tab_list_.end()) {
    WinControl* w = *it;
    tab_list_.erase(it);
    // With -1 the control goes to the end of its next parent's order instead of claiming its old
    // position there.
    w->TabOrder.SetSilently(-1);
    Renumber();
  }
}

void WinControl::MoveInTabList(WinControl* c, int position) {
  auto it = std::find(tab_list_.begin(), tab_list_.end(), c);
  if (it == tab_list_.end()) return;
  tab_list_.erase(it);
  // Clamped after the removal, so position is the final index. Moving A to 2 in A, B, C, D gives
  // B, C, A, D, and 99 becomes 3, the end.
  position = std::clamp(position, 0, static_cast<int>(tab_list_.size()));
  tab_list_.insert(tab_list_.begin() + position, c);
  Renumber();
}

void WinControl::Renumber() {
  // Set silently, because a reported change would come back through PropertyChanged to
  // MoveInTabList and reorder the list during this loop.
  for (size_t i = 0; i < tab_list_.size(); ++i) tab_list_[i]->TabOrder.SetSilently(static_cast<int>(i));
}

void WinControl::PropertyChanged(std::string_view name) {
  // The move comes before the listeners are told, so they see the clamped number and not the one
  // assigned.
  if (name == "TabOrder" && Parent()) Parent()->MoveInTabList(this, TabOrder);
  Control::PropertyChanged(name);
}

bool WinControl::CanFocus() const { return Showing() && EnabledInTree(); }

bool WinControl::Focused() const {
  Form* f = ParentForm();
  return f && f != this && f->ActiveControl() == this && f->Visible;
}

void WinControl::SetFocus() {
  Form* f = ParentForm();
  // A form is refused too, since it cannot be its own active control.
  if (!f || f == this || !CanFocus()) throw rtl::Exception(kCannotFocus);
  f->SetActiveControl(this);
}

// Each control comes before its descendants: a panel P holding x and y, followed by B, gives P, x,
// y, B.
void WinControl::CollectTabOrder(std::vector<WinControl*>& out) const {
  for (WinControl* c : tab_list_) {
    out.push_back(c);
    c->CollectTabOrder(out);
  }
}

std::vector<WinControl*> WinControl::TabOrderList() const {
  std::vector<WinControl*> out;
  CollectTabOrder(out);
  return out;
}

WinControl* WinControl::FindNextControl(WinControl* current, bool forward, bool check_tab_stop,
                                        bool check_parent) const {
  std::vector<WinControl*> list = TabOrderList();
  const int count = static_cast<int>(list.size());
  if (count == 0) return nullptr;
  int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
  // When current is not in the list, the search starts so that the first step lands on an end:
  // with 4 controls, forward goes from 3 to 0 and backward from 0 to 3.
  if (start == count) start = forward ? count - 1 : 0;
  int i = start;
  // The starting position is examined last, so a full round is made before giving up.
  do {
    if (forward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    WinControl* c = list[static_cast<size_t>(i)];
    if (c != current && c->CanFocus() && (!check_tab_stop || c->TabStop) && (!check_parent || c->Parent() == this))
      return c;
  } while (i != start);
  return nullptr;
}

void WinControl::SelectNext(WinControl* current, bool forward, bool check_tab_stop) {
  // Honouring tab stops searches the whole tree; ignoring them limits the search to direct
  // children. When nothing fits, the focus stays where it is.
  if (WinControl* next = FindNextControl(current, forward, check_tab_stop, !check_tab_stop)) next->SetFocus();
}

void WinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void WinControl::DoExit() {
  // If this throws, OnExit does not run.
  ValidateExit();
  if (OnExit) OnExit(this);
}

bool WinControl::UserClick() {
  if (!Showing() || !EnabledInTree()) return false;
  Ref<Control> self(this);
  Application::Current().Dispatch(this, [&] {
    // An exit step that refuses keeps the focus, and the click never lands.
    if (self && TakesFocusOnClick() && CanFocus() && !dynamic_cast<Form*>(this)) SetFocus();
    // Handlers run while the focus moved may have freed the control, so the Ref is asked again.
    if (self) Click();
  });
  return true;
}

}  // namespace ui
