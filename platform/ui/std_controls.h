// The everyday controls: labels, panels, bevels, group boxes, images,
// status bars, gauges, tool bars with their buttons, speed buttons, buttons,
// check boxes, radio buttons and groups, page controls with their sheets.
//
// Check boxes, radio buttons and radio groups fire OnClick whenever their
// state changes, by code or by a person (as the original runtime did); a
// plain Click() only runs OnClick. Speed buttons and tool buttons never take
// the focus: clicking one leaves the focused control's entry unfinished.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/ui/control.h"
#include "platform/ui/string_list.h"

namespace ui {

class Label : public GraphicControl {
 public:
  explicit Label(Component* owner) : GraphicControl(owner) {}
  std::string_view ClassName() const override { return "Label"; }
  Property<ui::Alignment> Alignment{this, "Alignment", ui::Alignment::Left};
  Property<bool> AutoSize{this, "AutoSize", true};
  Property<bool> WordWrap{this, "WordWrap", false};
  Property<bool> Transparent{this, "Transparent", false};
  // The control its accelerator focuses.
  WinControl* FocusControl() const { return focus_control_.get(); }
  void SetFocusControl(WinControl* c) { focus_control_ = c; }
  bool DialogChar(char32_t ch) override;

 private:
  Ref<WinControl> focus_control_;
};

enum class BevelCut : uint8_t { None, Lowered, Raised, Space };

class Panel : public WinControl {
 public:
  explicit Panel(Component* owner) : WinControl(owner) {}
  std::string_view ClassName() const override { return "Panel"; }
  Property<BevelCut> BevelOuter{this, "BevelOuter", BevelCut::Raised};
  Property<BevelCut> BevelInner{this, "BevelInner", BevelCut::None};
  Property<ui::Alignment> Alignment{this, "Alignment", ui::Alignment::Center};
  bool TakesFocusOnClick() const override { return false; }
};

enum class BevelShape : uint8_t { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };

class Bevel : public GraphicControl {
 public:
  explicit Bevel(Component* owner) : GraphicControl(owner) {}
  std::string_view ClassName() const override { return "Bevel"; }
  Property<BevelShape> Shape{this, "Shape", BevelShape::Box};
  Property<BevelCut> Style{this, "Style", BevelCut::Lowered};
};

class GroupBox : public WinControl {
 public:
  explicit GroupBox(Component* owner) : WinControl(owner) {}
  std::string_view ClassName() const override { return "GroupBox"; }
  bool TakesFocusOnClick() const override { return false; }
  bool DialogChar(char32_t ch) override;  // focuses its first tab stop
};

class Image : public GraphicControl {
 public:
  explicit Image(Component* owner) : GraphicControl(owner) {}
  std::string_view ClassName() const override { return "Image"; }
  Property<bool> Stretch{this, "Stretch", false};
  Property<bool> Proportional{this, "Proportional", false};
  Property<bool> Center{this, "Center", false};
  // The picture as its file bytes (BMP, JPEG, PNG ...); nothing decodes it.
  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string bytes);
  // Throws rtl::Exception when the file cannot be read.
  void LoadFromFile(const std::string& path);
  bool HasPicture() const { return !picture_.empty(); }
  void Clear() { SetPicture(""); }

 private:
  std::string picture_;
};

class StatusBar;
class StatusPanel {
 public:
  explicit StatusPanel(StatusBar* bar);
  Property<std::string> Text;
  Property<int> Width;
  Property<ui::Alignment> Alignment;
};

class StatusBar : public WinControl {
 public:
  explicit StatusBar(Component* owner);
  std::string_view ClassName() const override { return "StatusBar"; }
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  StatusPanel& Panels(int index) { return *panels_.at(static_cast<size_t>(index)); }
  StatusPanel& AddPanel();
  void ClearPanels();
  Property<bool> SimplePanel{this, "SimplePanel", false};
  Property<std::string> SimpleText{this, "SimpleText"};
  bool TakesFocusOnClick() const override { return false; }
  bool SetTextProperty(std::string_view property, const std::string& value) override;

 private:
  std::vector<std::unique_ptr<StatusPanel>> panels_;
};

// A progress gauge.
class Gauge : public GraphicControl {
 public:
  explicit Gauge(Component* owner) : GraphicControl(owner) {}
  std::string_view ClassName() const override { return "Gauge"; }
  Property<int> MinValue{this, "MinValue", 0};
  Property<int> MaxValue{this, "MaxValue", 100};
  Property<int> Progress{this, "Progress", 0};
  void AddProgress(int n) { Progress = Progress + n; }
  int PercentDone() const;  // 0..100, whole percent rounded down
};

class ToolBar : public WinControl {
 public:
  explicit ToolBar(Component* owner) : WinControl(owner) {}
  std::string_view ClassName() const override { return "ToolBar"; }
  Property<int> ButtonWidth{this, "ButtonWidth", 23};
  Property<int> ButtonHeight{this, "ButtonHeight", 22};
  Property<bool> ShowCaptions{this, "ShowCaptions", false};
  Property<bool> Flat{this, "Flat", true};
  bool TakesFocusOnClick() const override { return false; }
};

enum class ToolButtonStyle : uint8_t { Button, Check, DropDown, Separator, Divider };

class ToolButton : public GraphicControl {
 public:
  explicit ToolButton(Component* owner) : GraphicControl(owner) {}
  std::string_view ClassName() const override { return "ToolButton"; }
  Property<ToolButtonStyle> Style{this, "Style", ToolButtonStyle::Button};
  Property<bool> Down{this, "Down", false};
  Property<int> ImageIndex{this, "ImageIndex", -1};
  void Click() override;  // a check button toggles Down first
  bool DialogChar(char32_t ch) override;
};

enum class ButtonLayout : uint8_t { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };

class SpeedButton : public GraphicControl {
 public:
  explicit SpeedButton(Component* owner) : GraphicControl(owner) {}
  std::string_view ClassName() const override { return "SpeedButton"; }
  // Buttons of one parent sharing a non-zero group work as radio buttons.
  Property<int> GroupIndex{this, "GroupIndex", 0};
  Property<bool> Down{this, "Down", false};
  Property<bool> AllowAllUp{this, "AllowAllUp", false};
  Property<bool> Flat{this, "Flat", false};
  Property<ButtonLayout> Layout{this, "Layout", ButtonLayout::GlyphLeft};
  // The picture as its file bytes (PNG, BMP, JPEG ...), like Image::Picture;
  // nothing here decodes it.
  Property<std::string> Glyph{this, "Glyph"};
  void Click() override;
  bool DialogChar(char32_t ch) override;

 protected:
  void PropertyChanged(std::string_view name) override;
};

class Button : public WinControl {
 public:
  explicit Button(Component* owner);
  std::string_view ClassName() const override { return "Button"; }
  Property<bool> Default{this, "Default", false};  // Enter clicks it
  Property<bool> Cancel{this, "Cancel", false};    // Esc clicks it
  Property<int> ModalResult{this, "ModalResult", 0};
  // Sets the form's modal result to ModalResult, then runs OnClick.
  void Click() override;
  bool HandleDialogKey(uint16_t key, ShiftState shift) override;
  bool DialogChar(char32_t ch) override;
  void KeyPress(char32_t& key) override;  // Space clicks
};

enum class CheckState : uint8_t { Unchecked, Checked, Grayed };

class CheckBox : public WinControl {
 public:
  explicit CheckBox(Component* owner);
  std::string_view ClassName() const override { return "CheckBox"; }
  Property<bool> Checked{this, "Checked", false};
  Property<CheckState> State{this, "State", CheckState::Unchecked};
  Property<bool> AllowGrayed{this, "AllowGrayed", false};
  Property<ui::Alignment> Alignment{this, "Alignment", ui::Alignment::Right};
  NotifyEvent OnChange;  // with OnClick, at every change of state
  // The next state, as a click gives it.
  void Toggle();
  bool UserClick() override;
  void KeyPress(char32_t& key) override;  // Space toggles
  bool DialogChar(char32_t ch) override;

 protected:
  void PropertyChanged(std::string_view name) override;
  virtual bool CanEdit() { return true; }
  virtual void UserChanged() {}

 private:
  bool syncing_ = false;
};

// Checking one unchecks its sibling radio buttons; OnClick fires when it
// becomes checked.
class RadioButton : public WinControl {
 public:
  explicit RadioButton(Component* owner);
  std::string_view ClassName() const override { return "RadioButton"; }
  Property<bool> Checked{this, "Checked", false};
  bool UserClick() override;
  bool DialogChar(char32_t ch) override;

 protected:
  void PropertyChanged(std::string_view name) override;
};

// One focusable control holding a column layout of choices. ItemIndex -1 is
// none. Arrows move to the next enabled choice. OnClick and OnChange fire at
// every change of ItemIndex.
class RadioGroup : public WinControl {
 public:
  explicit RadioGroup(Component* owner);
  std::string_view ClassName() const override { return "RadioGroup"; }
  StringList& Items() { return items_; }
  const StringList& Items() const { return items_; }
  Property<int> ItemIndex{this, "ItemIndex", -1};
  Property<int> Columns{this, "Columns", 1};
  NotifyEvent OnChange;

  // A value per item (missing ones read as Null).
  void SetItemValue(int index, rtl::Variant value);
  rtl::Variant ItemValue(int index) const;
  rtl::Variant Value() const;  // of the chosen item; Null when none
  // Chooses the first item with that value; none when no item has it.
  void SetValue(const rtl::Variant& value);

  bool ButtonEnabled(int index) const;
  void SetButtonEnabled(int index, bool enabled);

  // A person clicks choice `index`: false when it or the group is disabled.
  bool UserSelect(int index);

  bool WantsKey(uint16_t key, ShiftState shift) const override;
  void KeyDown(uint16_t& key, ShiftState shift) override;
  bool SetTextProperty(std::string_view property, const std::string& value) override;
  std::optional<std::string> GetTextProperty(std::string_view property) const override;

 protected:
  void PropertyChanged(std::string_view name) override;
  virtual bool CanEdit() { return true; }
  virtual void UserChanged() {}

 private:
  StringList items_;
  std::vector<rtl::Variant> values_;
  std::vector<bool> disabled_;
};

class PageControl;

class TabSheet : public WinControl {
 public:
  explicit TabSheet(Component* owner) : WinControl(owner) {}
  ~TabSheet() override;
  std::string_view ClassName() const override { return "TabSheet"; }
  Property<bool> TabVisible{this, "TabVisible", true};
  PageControl* GetPageControl() const;
  void SetPageControl(PageControl* pc);  // same as SetParent
  void SetParent(WinControl* parent) override;
  int PageIndex() const;
  bool TakesFocusOnClick() const override { return false; }
};

// Only the active sheet is visible; changing the page asks OnChanging
// (which may refuse) and then tells OnChange.
class PageControl : public WinControl {
 public:
  explicit PageControl(Component* owner);
  std::string_view ClassName() const override { return "PageControl"; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
  TabSheet* ActivePage() const { return active_; }
  // By code: no OnChanging, no OnChange.
  void SetActivePage(TabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // A person clicks the tab of page `index`.
  bool UserSelect(int index);
  bool DialogChar(char32_t ch) override;  // a tab's accelerator shows its page

  std::function<void(Component* sender, bool& allow)> OnChanging;
  NotifyEvent OnChange;

 private:
  friend class TabSheet;
  void PageAdded(TabSheet* page);
  void PageRemoved(TabSheet* page);
  void Activate(TabSheet* page);
  void ChangePage(int index);  // as a person does: OnChanging, then OnChange

  std::vector<TabSheet*> pages_;
  TabSheet* active_ = nullptr;
};

}  // namespace ui
