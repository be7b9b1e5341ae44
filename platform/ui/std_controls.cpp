/*
 * Implements how the standard controls react to users and to code. Accelerators, keys and the
 * UserClick and UserSelect calls end in a property change or a Click, and the PropertyChanged
 * overrides then bring related state into line and fire the events. Handlers may free the control
 * they are called for, so code that continues after one holds a Ref to itself and tests it first.
 * UserChanged is called on the user paths alone, after the value has changed.
 */
#include "platform/ui/std_controls.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {
namespace {

// Lets values of different types match by their text, so a number 1 equals the string "1". A null
// or empty value can match through == alone; otherwise it might be taken for an empty text.
bool LooseEqual(const rtl::Variant& a, const rtl::Variant& b) {
  if (a == b) return true;
  if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) return false;
  return a.AsString() == b.AsString();
}

}  // namespace

// --- Label, GroupBox, Image, StatusBar, Gauge -------------------------------

bool Label::DialogChar(char32_t ch) {
  WinControl* target = focus_control_.get();
  // False tells the caller that the character was not used, which includes a label whose target
  // cannot take the focus now.
  if (!IsAccel(ch, Caption()) || !target || !target->CanFocus()) return false;
  target->SetFocus();
  return true;
}

bool GroupBox::DialogChar(char32_t ch) {
  if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
  // Focus goes to a control inside the box. The accelerator counts as used even when no such
  // control is found.
  if (WinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
  return true;
}

void Image::SetPicture(std::string bytes) {
  picture_ = std::move(bytes);
  PropertyChanged("Picture");
}

void Image::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Thrown before the picture is touched, so a failed load keeps the old one.
  if (!in) throw rtl::Exception("Cannot open file \"" + path + "\"");
  std::ostringstream s;
  s << in.rdbuf();
  SetPicture(s.str());
}

// The properties name the bar as their owner, so a change to a panel is reported by the bar under
// a "Panels." name.
StatusPanel::StatusPanel(StatusBar* bar)
    : Text(bar, "Panels.Text"), Width(bar, "Panels.Width", 50), Alignment(bar, "Panels.Alignment", ui::Alignment::Left) {}

StatusBar::StatusBar(Component* owner) : WinControl(owner) { Align.SetSilently(ui::Align::Bottom); }

StatusPanel& StatusBar::AddPanel() {
  panels_.push_back(std::make_unique<StatusPanel>(this));
  PropertyChanged("Panels");
  // Panels are held by pointer, so this reference stays valid when more are added; ClearPanels
  // ends it.
  return *panels_.back();
}

void StatusBar::ClearPanels() {
  panels_.clear();
  PropertyChanged("Panels");
}

bool StatusBar::SetTextProperty(std::string_view property, const std::string& value) {
  if (property == "SimpleText") {
    SimpleText = value;
    return true;
  }
  // Parses names such as "Panels[2].Text". An index with no panel falls through to the base class
  // like an unknown property.
  if (int i = IndexedProperty(property, "Panels[", "].Text"); i >= 0 && i < PanelCount()) {
    Panels(i).Text = value;
    return true;
  }
  return WinControl::SetTextProperty(property, value);
}

int Gauge::PercentDone() const {
  const int span = MaxValue - MinValue;
  if (span <= 0) return 0;
  // Multiplied in 64 bits, since a large range times 100 would overflow an int. The division
  // truncates: 100 in a range of 0 to 300 gives 33. Progress outside the range is clamped to 0 or
  // 100, and an empty range gives 0.
  const long long p = (static_cast<long long>(Progress) - MinValue) * 100 / span;
  return static_cast<int>(std::clamp<long long>(p, 0, 100));
}

// --- ToolButton, SpeedButton, Button ----------------------------------------

void ToolButton::Click() {
  // Flipped before the click is reported, so the handler sees the new state.
  if (Style == ToolButtonStyle::Check) Down = !Down;
  Control::Click();
}

bool ToolButton::DialogChar(char32_t ch) {
  // A toolbar that hides its captions also hides the underlined letters, so they do not act as
  // accelerators there.
  if (auto* bar = dynamic_cast<ToolBar*>(Parent()); bar && !bar->ShowCaptions) return false;
  if (Style == ToolButtonStyle::Separator || Style == ToolButtonStyle::Divider) return false;
  if (!IsAccel(ch, Caption())) return false;
  Click();
  return true;
}

void SpeedButton::Click() {
  // Group 0 means the button does not latch. In a group, clicking a raised button presses it,
  // while clicking a pressed one raises it only with AllowAllUp.
  if (GroupIndex != 0) {
    if (!Down)
      Down = true;
    else if (AllowAllUp)
      Down = false;
  }
  Control::Click();
}

void SpeedButton::PropertyChanged(std::string_view name) {
  // Pressing one button raises its siblings of the same group. Their own change notifications
  // arrive here with Down false, which stops the recursion.
  if (name == "Down" && Down && GroupIndex != 0 && Parent()) {
    for (Control* c : Parent()->Children())
      if (auto* b = dynamic_cast<SpeedButton*>(c); b && b != this && b->GroupIndex == GroupIndex) b->Down = false;
  }
  GraphicControl::PropertyChanged(name);
}

bool SpeedButton::DialogChar(char32_t ch) {
  if (!IsAccel(ch, Caption())) return false;
  Click();
  return true;
}

Button::Button(Component* owner) : WinControl(owner) { TabStop.SetSilently(true); }

void Button::Click() {
  // Set before the click handler runs, so the handler can still replace the result.
  if (Form* f = ParentForm()) f->ModalResult = ModalResult();
  Control::Click();
}

bool Button::HandleDialogKey(uint16_t key, ShiftState) {
  Form* f = ParentForm();
  if (!f) return false;
  WinControl* focus = f->ActiveControl();
  if (key == VK_RETURN) {
    // Enter belongs to the focused button; the default button gets it only when no other button
    // has the focus. With the focus on Cancel, Enter therefore does not press a default OK.
    const bool other_button = focus && focus != this && dynamic_cast<Button*>(focus);
    if (focus == this || (Default && !other_button)) {
      Click();
      return true;
    }
  }
  if (key == VK_ESCAPE && Cancel) {
    Click();
    return true;
  }
  return false;
}

bool Button::DialogChar(char32_t ch) {
  if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
  SetFocus();
  // Taking the focus can run other handlers, so the click depends on the focus having really
  // arrived.
  if (Focused()) Click();
  return true;
}

void Button::KeyPress(char32_t& key) {
  if (key == ' ') Click();
}

// --- CheckBox, RadioButton --------------------------------------------------

CheckBox::CheckBox(Component* owner) : WinControl(owner) { TabStop.SetSilently(true); }

void CheckBox::PropertyChanged(std::string_view name) {
  // Checked and State describe the same thing, and setting one updates the other. syncing_ marks
  // that inner update, which goes straight to the base class and so causes no second click. It
  // also protects the third state: setting Grayed makes Checked false, which would otherwise turn
  // State into Unchecked.
  if ((name == "Checked" || name == "State") && !syncing_) {
    syncing_ = true;
    if (name == "Checked")
      State = Checked ? CheckState::Checked : CheckState::Unchecked;
    else
      Checked = State == CheckState::Checked;
    syncing_ = false;
    WinControl::PropertyChanged(name);
    Ref<CheckBox> self(this);
    Click();
    if (self && OnChange) OnChange(this);
    return;
  }
  WinControl::PropertyChanged(name);
}

void CheckBox::Toggle() {
  // With AllowGrayed the order is unchecked, grayed, checked and back to unchecked; without it,
  // the grayed step is left out.
  switch (State()) {
    case CheckState::Unchecked: State = AllowGrayed ? CheckState::Grayed : CheckState::Checked; break;
    case CheckState::Checked: State = CheckState::Unchecked; break;
    case CheckState::Grayed: State = CheckState::Checked; break;
  }
}

bool CheckBox::UserClick() {
  if (!Showing() || !EnabledInTree()) return false;
  Ref<CheckBox> self(this);
  Application::Current().Dispatch(this, [&] {
    // Both taking the focus and toggling can run handlers that free the box, hence the repeated
    // tests. The result true means that the click was delivered, even if the box could not be
    // edited.
    if (self && CanFocus()) SetFocus();
    if (self && CanEdit()) {
      Toggle();
      if (self) UserChanged();
    }
  });
  return true;
}

void CheckBox::KeyPress(char32_t& key) {
  if (key == ' ' && CanEdit()) {
    Toggle();
    UserChanged();
  }
}

bool CheckBox::DialogChar(char32_t ch) {
  if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
  SetFocus();
  if (Focused() && CanEdit()) {
    Toggle();
    UserChanged();
  }
  return true;
}

RadioButton::RadioButton(Component* owner) : WinControl(owner) { TabStop.SetSilently(true); }

void RadioButton::PropertyChanged(std::string_view name) {
  // Checking one button unchecks the others on the same parent. Those changes have Checked false
  // and skip this branch, so they neither recurse nor click.
  if (name == "Checked" && Checked && Parent()) {
    for (Control* c : Parent()->Children())
      if (auto* r = dynamic_cast<RadioButton*>(c); r && r != this) r->Checked = false;
    WinControl::PropertyChanged(name);
    Click();
    return;
  }
  WinControl::PropertyChanged(name);
}

bool RadioButton::UserClick() {
  if (!Showing() || !EnabledInTree()) return false;
  Ref<RadioButton> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self && CanFocus()) SetFocus();
    if (self) Checked = true;
  });
  return true;
}

bool RadioButton::DialogChar(char32_t ch) {
  if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
  SetFocus();
  if (Focused()) Checked = true;
  return true;
}

// --- RadioGroup -------------------------------------------------------------

RadioGroup::RadioGroup(Component* owner) : WinControl(owner) {
  TabStop.SetSilently(true);
  // Shrinking the list below the selection clears it: with item 2 selected, cutting three items
  // down to two sets -1. That goes through PropertyChanged, so click and change handlers hear of
  // it.
  items_.OnChange = [this] {
    if (ItemIndex >= items_.Count()) ItemIndex = -1;
    WinControl::PropertyChanged("Items");
  };
}

void RadioGroup::PropertyChanged(std::string_view name) {
  if (name == "ItemIndex") {
    // An index outside the list becomes -1 silently, because an ordinary assignment would enter
    // this method again. The events below still fire.
    if (ItemIndex < -1 || ItemIndex >= items_.Count()) ItemIndex.SetSilently(-1);
    WinControl::PropertyChanged(name);
    Ref<RadioGroup> self(this);
    Click();
    if (self && OnChange) OnChange(this);
    return;
  }
  WinControl::PropertyChanged(name);
}

void RadioGroup::SetItemValue(int index, rtl::Variant value) {
  if (index < 0) return;
  // Values are stored apart from the items and may be given for positions that have no item yet;
  // the gap is filled with nulls.
  if (static_cast<size_t>(index) >= values_.size()) values_.resize(static_cast<size_t>(index) + 1, rtl::Variant::Null());
  values_[static_cast<size_t>(index)] = std::move(value);
}

rtl::Variant RadioGroup::ItemValue(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= values_.size()) return rtl::Variant::Null();
  return values_[static_cast<size_t>(index)];
}

rtl::Variant RadioGroup::Value() const { return ItemIndex >= 0 ? ItemValue(ItemIndex) : rtl::Variant::Null(); }

void RadioGroup::SetValue(const rtl::Variant& value) {
  for (int i = 0; i < items_.Count(); ++i) {
    // With duplicate values the first item wins. If nothing matches, the selection is cleared.
    if (LooseEqual(ItemValue(i), value)) {
      ItemIndex = i;
      return;
    }
  }
  ItemIndex = -1;
}

bool RadioGroup::ButtonEnabled(int index) const {
  // disabled_ grows only as far as the highest button ever set, so a position beyond its end
  // counts as enabled.
  return index >= 0 && index < items_.Count() &&
         !(static_cast<size_t>(index) < disabled_.size() && disabled_[static_cast<size_t>(index)]);
}

void RadioGroup::SetButtonEnabled(int index, bool enabled) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= disabled_.size()) disabled_.resize(static_cast<size_t>(index) + 1, false);
  disabled_[static_cast<size_t>(index)] = !enabled;
  PropertyChanged("Buttons");
}

bool RadioGroup::UserSelect(int index) {
  if (!Showing() || !EnabledInTree() || !ButtonEnabled(index)) return false;
  Ref<RadioGroup> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self && CanFocus()) SetFocus();
    // Choosing the selected item again takes the focus but reports no change.
    if (self && index != ItemIndex && CanEdit()) {
      ItemIndex = index;
      if (self) UserChanged();
    }
  });
  return true;
}

bool RadioGroup::WantsKey(uint16_t key, ShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void RadioGroup::KeyDown(uint16_t& key, ShiftState) {
  if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN) return;
  const int step = key == VK_RIGHT || key == VK_DOWN ? 1 : -1;
  // Skips disabled buttons and stops at the ends without wrapping. From item 0 with item 1
  // disabled, Down selects item 2. With nothing selected, Down starts at item 0 and Up finds
  // nothing.
  for (int i = ItemIndex + step; i >= 0 && i < items_.Count(); i += step) {
    if (!ButtonEnabled(i)) continue;
    if (CanEdit()) {
      ItemIndex = i;
      UserChanged();
    }
    break;
  }
  // The arrow is used up even when the selection could not move.
  key = 0;
}

bool RadioGroup::SetTextProperty(std::string_view property, const std::string& value) {
  if (property == "Items") {
    // Replacing the text can clear the selection through items_.OnChange while the list is being
    // rebuilt, so the old index is put back if it still fits.
    const int keep = ItemIndex;
    items_.SetText(value);
    if (keep < items_.Count()) ItemIndex.SetSilently(keep);
    return true;
  }
  if (int i = IndexedProperty(property, "Items[", "]"); i >= 0 && i < items_.Count()) {
    items_.Set(i, value);
    return true;
  }
  return WinControl::SetTextProperty(property, value);
}

std::optional<std::string> RadioGroup::GetTextProperty(std::string_view property) const {
  if (property == "Items") return items_.Text();
  if (int i = IndexedProperty(property, "Items[", "]"); i >= 0 && i < items_.Count()) return items_[i];
  return WinControl::GetTextProperty(property);
}

// --- TabSheet, PageControl --------------------------------------------------

TabSheet::~TabSheet() {
  // Takes the page out of the control's list, which holds plain pointers and would otherwise keep
  // one to a destroyed page.
  if (PageControl* pc = GetPageControl()) pc->PageRemoved(this);
}

PageControl* TabSheet::GetPageControl() const { return dynamic_cast<PageControl*>(Parent()); }

void TabSheet::SetPageControl(PageControl* pc) { SetParent(pc); }

void TabSheet::SetParent(WinControl* parent) {
  // Read before the base class changes the parent, since the page control is derived from it. The
  // old control forgets the page before the move, and the new one learns of it afterwards.
  PageControl* old = GetPageControl();
  if (parent == Parent()) return;
  if (old) old->PageRemoved(this);
  Control::SetParent(parent);
  if (auto* pc = dynamic_cast<PageControl*>(parent)) pc->PageAdded(this);
}

int TabSheet::PageIndex() const {
  PageControl* pc = GetPageControl();
  if (!pc) return -1;
  for (int i = 0; i < pc->PageCount(); ++i)
    if (pc->Pages(i) == this) return i;
  return -1;
}

PageControl::PageControl(Component* owner) : WinControl(owner) { TabStop.SetSilently(true); }

void PageControl::PageAdded(TabSheet* page) {
  pages_.push_back(page);
  // The first page shows itself; later ones start hidden, so one page is visible at a time.
  if (!active_)
    Activate(page);
  else
    page->Visible = false;
}

void PageControl::PageRemoved(TabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  const size_t at = static_cast<size_t>(it - pages_.begin());
  pages_.erase(it);
  if (active_ == page) {
    // Cleared first so that Activate does not touch the departing page, which may be in its
    // destructor. The page that moved into its place takes over, or the last one if there is none:
    // from A, B, C, removing B shows C and removing C shows B.
    active_ = nullptr;
    if (!pages_.empty()) Activate(pages_[std::min(at, pages_.size() - 1)]);
  }
}

void PageControl::Activate(TabSheet* page) {
  if (active_ == page) return;
  if (active_) active_->Visible = false;
  active_ = page;
  if (page) page->Visible = true;
  PropertyChanged("ActivePage");
}

void PageControl::SetActivePage(TabSheet* page) {
  // Null is accepted and shows no page.
  if (page && page->GetPageControl() != this) throw rtl::Exception("The page is not on " + Name());
  Activate(page);
}

int PageControl::ActivePageIndex() const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == active_) return static_cast<int>(i);
  return -1;
}

void PageControl::SetActivePageIndex(int index) {
  Activate(index >= 0 && index < PageCount() ? Pages(index) : nullptr);
}

void PageControl::ChangePage(int index) {
  if (Pages(index) == active_) return;
  Ref<PageControl> self(this);
  bool allow = true;
  // The handler may veto the change or free the control, so both are checked before going on.
  // OnChanging and OnChange fire here alone: setting the active page from code goes to Activate
  // directly. The index must be valid.
  if (OnChanging) OnChanging(this, allow);
  if (!allow || !self) return;
  Activate(Pages(index));
  if (OnChange) OnChange(this);
}

bool PageControl::UserSelect(int index) {
  if (!Showing() || !EnabledInTree() || index < 0 || index >= PageCount() || !Pages(index)->TabVisible) return false;
  Ref<PageControl> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self && CanFocus()) SetFocus();
    if (self) ChangePage(index);
  });
  return true;
}

bool PageControl::DialogChar(char32_t ch) {
  for (int i = 0; i < PageCount(); ++i) {
    // Pages with hidden tabs are skipped. The first match uses up the character, even if
    // OnChanging then refuses the change.
    if (!Pages(i)->TabVisible || !IsAccel(ch, Pages(i)->Caption())) continue;
    if (CanFocus()) SetFocus();
    ChangePage(i);
    return true;
  }
  return false;
}

}  // namespace ui
