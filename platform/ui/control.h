// Controls: components with a place on a form. Control is the base of
// everything visible; WinControl of what can hold other controls, take the
// focus and receive keys; GraphicControl of what only shows or is clicked
// (labels, speed buttons), never taking the focus.
//
// Parents: a control lives inside its parent (a WinControl) and is shown
// only when it and every parent up to a shown form are visible. A windowed
// control frees its child controls when it is freed.
//
// Focus belongs to the form (Form::ActiveControl). Moving it runs the exit
// steps of the control that had it, then the enter steps of the new one;
// an exception from an exit step keeps the focus where it was and goes on
// to the caller. A focused control that becomes hidden or disabled, or is
// freed, loses the focus silently (the form then has no active control).
//
// Operator input (UserClick, Form::UserKey, ...) is what a driver or a
// renderer calls for what a person does: each is one event, run through the
// application's dispatcher (Application::Dispatch). The plain methods
// (Click, SetFocus) are what code calls and let exceptions through.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"

namespace ui {

// A window's frame; an edit box has None or Single.
enum class BorderStyle : uint8_t { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };

class WinControl;
class Form;
class PopupMenu;

class Control : public Component {
 public:
  explicit Control(Component* owner);
  ~Control() override;
  std::string_view ClassName() const override { return "Control"; }

  WinControl* Parent() const { return parent_; }
  virtual void SetParent(WinControl* parent);
  // The form this control is on (a form answers itself); null when none.
  Form* ParentForm() const;

  Property<bool> Visible{this, "Visible", true};
  Property<bool> Enabled{this, "Enabled", true};
  Property<std::string> Caption{this, "Caption"};
  Property<std::string> Hint{this, "Hint"};
  Property<bool> ShowHint{this, "ShowHint", false};
  Property<int> Left{this, "Left", 0};
  Property<int> Top{this, "Top", 0};
  Property<int> Width{this, "Width", 0};
  Property<int> Height{this, "Height", 0};
  Property<ui::Align> Align{this, "Align", ui::Align::None};
  Property<ui::Anchors> Anchors{this, "Anchors", akLeft | akTop};
  ui::Font Font{this};
  Property<ui::Color> Color{this, "Color", colors::Default};

  PopupMenu* GetPopupMenu() const;
  void SetPopupMenu(PopupMenu* menu);

  NotifyEvent OnClick;
  NotifyEvent OnDblClick;

  // Runs OnClick whatever Enabled says, as the runtime's Click does; classes
  // add their own effect (a check box toggles, a button sets the modal result).
  virtual void Click();
  virtual void DblClick();

  // This control and its parents are visible, up to a visible form.
  bool Showing() const;
  // This control and its parents are enabled.
  bool EnabledInTree() const;
  virtual bool CanFocus() const { return false; }

  // Operator input: a mouse click (focus first for controls that take it,
  // then Click) and a double click (the click, then DblClick as an event of
  // its own). False, doing nothing, when the control is not showing or not
  // enabled.
  virtual bool UserClick();
  virtual bool UserDblClick();

  // The accelerator of a caption ("&Sair" answers Alt+S).
  static bool IsAccel(char32_t ch, std::string_view caption);
  // Reacts to an accelerator; true when taken. Default: nothing.
  virtual bool DialogChar(char32_t ch) { return false; }
  // Reacts to Enter or Esc that the focused control left to the form (a
  // default or cancel button clicks); true when taken. Default: nothing.
  virtual bool HandleDialogKey(uint16_t key, ShiftState shift) { return false; }

  bool SetTextProperty(std::string_view property, const std::string& value) override;
  std::optional<std::string> GetTextProperty(std::string_view property) const override;

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  friend class WinControl;
  WinControl* parent_ = nullptr;
  Ref<PopupMenu> popup_;
};

// Shows and may be clicked; never takes the focus.
class GraphicControl : public Control {
 public:
  using Control::Control;
  std::string_view ClassName() const override { return "GraphicControl"; }
};

class WinControl : public Control {
 public:
  explicit WinControl(Component* owner);
  ~WinControl() override;
  std::string_view ClassName() const override { return "WinControl"; }

  // Child controls in the order they were put in.
  int ControlCount() const { return static_cast<int>(children_.size()); }
  Control* Controls(int index) const { return children_.at(static_cast<size_t>(index)); }
  const std::vector<Control*>& Children() const { return children_; }
  bool ContainsControl(const Control* c) const;  // c is this control or inside it

  // The position among the parent's windowed children; setting it moves the
  // control there (clamped) and renumbers the others.
  Property<int> TabOrder{this, "TabOrder", -1};
  Property<bool> TabStop{this, "TabStop", false};

  NotifyEvent OnEnter;
  NotifyEvent OnExit;
  KeyEvent OnKeyDown;
  KeyEvent OnKeyUp;
  KeyPressEvent OnKeyPress;

  bool CanFocus() const override;
  bool Focused() const;  // the active control of a shown form
  // Gives this control the focus (exit and enter steps run). Throws
  // rtl::Exception "Cannot focus a disabled or invisible window" when it
  // cannot take it.
  void SetFocus();

  // Windowed descendants in tab order: each child, then its own list.
  std::vector<WinControl*> TabOrderList() const;
  // The control after (or before) `current` in tab order, wrapping around,
  // that can take the focus; with check_tab_stop only tab stops, with
  // check_parent only direct children. Null when none.
  WinControl* FindNextControl(WinControl* current, bool forward, bool check_tab_stop, bool check_parent) const;
  // Focuses FindNextControl(current, forward, check_tab_stop, !check_tab_stop).
  void SelectNext(WinControl* current, bool forward, bool check_tab_stop);

  // Built-in behaviour of the class, after the handlers.
  // True when the control keeps a dialog key (Tab, an arrow, Enter, Esc)
  // instead of letting the form use it for navigation and default buttons.
  virtual bool WantsKey(uint16_t key, ShiftState shift) const { return false; }
  virtual void KeyDown(uint16_t& key, ShiftState shift) {}
  virtual void KeyPress(char32_t& key) {}
  virtual void KeyUp(uint16_t& key, ShiftState shift) {}
  // The focus arrives: built-in steps, then OnEnter.
  virtual void DoEnter();
  // The focus leaves: ValidateExit (a control that edits data finishes its
  // entry there; throwing keeps the focus), then OnExit.
  virtual void DoExit();
  virtual void ValidateExit() {}
  // Whether a mouse click gives the control the focus (an edit, a button)
  // or not (a panel, a tool bar).
  virtual bool TakesFocusOnClick() const { return true; }

  bool UserClick() override;

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  friend class Control;
  void InsertChild(Control* c);
  void RemoveChild(Control* c);
  void MoveInTabList(WinControl* c, int position);
  void Renumber();
  void CollectTabOrder(std::vector<WinControl*>& out) const;

  std::vector<Control*> children_;
  std::vector<WinControl*> tab_list_;
  bool renumbering_ = false;
};

// Makes a control owned by `owner`, named `name`, inside `parent`.
template <class T>
T* New(Component* owner, std::string_view name, WinControl* parent) {
  T* c = new T(owner);
  c->SetName(name);
  if (parent) c->SetParent(parent);
  c->AfterConstruction();
  return c;
}

}  // namespace ui
