// Forms (windows), frames and data modules.
//
// Life of a form: made with ui::Create<TF_X>(owner) so that OnCreate runs
// after the whole object is built (a form made with plain `new` fires it at
// its first Show instead); Show/ShowModal make it visible; Close hides,
// frees (Release) or keeps it as the close handlers say; Free, Release or
// the owner end it, OnDestroy first.
//
// Visual inheritance: a descendant class adds its components in its
// constructor and rebinds or overrides handlers. Base classes bind their
// handlers to virtual methods, so a descendant's override runs and can call
// the base's.
//
// Show: Visible becomes true, then OnShow, then the form becomes the active
// one (the previous active form gets OnDeactivate, this one OnActivate),
// then the focus goes to ActiveControl, or to the first tab stop when that
// cannot take it, running its enter steps.
//
// ShowModal: shows the form and hands it to the application's driver, which
// runs it (a person, or a test script) until it ends; returns ModalResult.
// A modal run ends when, after an event, ModalResult is not mrNone: then
// OnCloseQuery and OnClose (action Hide) run; CanClose false or action None
// set ModalResult back to mrNone and the run goes on; action Free releases
// the form after the run. Close on a modal form sets ModalResult to mrCancel.
//
// Keys (UserKey), in this order, each step able to take the key:
//   1. short-cuts: the pop-up menu of the focused control, then those of its
//      parents, then the form's own pop-up menu, then OnShortCut. A menu item
//      answers its short-cut when enabled, visible or not;
//   2. Alt+letter: the control whose caption has that accelerator;
//   3. dialog keys the focused control does not keep: Tab and Shift+Tab move
//      along the tab order, arrows among siblings, Enter clicks a focused
//      button or else the default button, Esc the cancel button;
//   4. key down: the form's OnKeyDown when KeyPreview, then (unless the key
//      was set to 0) the focused control's OnKeyDown and built-in handling;
//   5. key press, for keys that make a character (even when key down set the
//      key to 0, as in the original runtime): the form's OnKeyPress when
//      KeyPreview, then the control's OnKeyPress, then its built-in handling
//      (an edit inserts the character), each able to swallow it;
//   6. key up, in the same order as key down.
// With no focused control the form itself receives steps 4 to 6.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/control.h"
#include "platform/ui/driver.h"

namespace ui {

using BorderIcons = uint8_t;
constexpr BorderIcons biSystemMenu = 1;
constexpr BorderIcons biMinimize = 2;
constexpr BorderIcons biMaximize = 4;
constexpr BorderIcons biHelp = 8;
enum class FormPosition : uint8_t { Designed, Default, ScreenCenter, DesktopCenter, MainFormCenter, OwnerFormCenter };
enum class FormStyle : uint8_t { Normal, StayOnTop, MDIChild, MDIForm };
enum class WindowState : uint8_t { Normal, Minimized, Maximized };
enum class CloseAction : uint8_t { None, Hide, Free, Minimize };

class Application;

class Form : public WinControl {
 public:
  explicit Form(Component* owner);
  ~Form() override;
  std::string_view ClassName() const override { return "Form"; }
  // A second window of a name its owner has already gets F_X_1, F_X_2 ...
  void SetName(std::string_view name) override { WinControl::SetName(UniqueName(name)); }

  Property<ui::BorderStyle> BorderStyle{this, "BorderStyle", ui::BorderStyle::Sizeable};
  Property<ui::BorderIcons> BorderIcons{this, "BorderIcons", biSystemMenu | biMinimize | biMaximize};
  Property<FormPosition> Position{this, "Position", FormPosition::Designed};
  Property<ui::FormStyle> FormStyle{this, "FormStyle", ui::FormStyle::Normal};
  Property<ui::WindowState> WindowState{this, "WindowState", ui::WindowState::Normal};
  Property<std::string> Icon{this, "Icon"};  // picture file; empty for the application's
  Property<bool> KeyPreview{this, "KeyPreview", false};
  Property<int> ModalResult{this, "ModalResult", mrNone};

  // The focused control (kept while the form is hidden).
  WinControl* ActiveControl() const { return active_; }
  // On a shown form moves the focus there (exit and enter steps; null takes
  // it away from every control) and throws when the control cannot take it;
  // on a hidden form only records the control for the next Show.
  void SetActiveControl(WinControl* control);

  void Show();
  void Hide();  // on a modal form: ModalResult := mrCancel
  int ShowModal();
  void Close();
  bool CloseQuery();  // OnCloseQuery's answer
  // Frees the form once the current event is over (at the next pass of the
  // event loop). Hides nothing by itself.
  void Release();

  bool Modal() const { return modal_; }       // inside ShowModal
  bool ModalRunning() const { return modal_ && !modal_ended_; }
  bool Active() const;                        // the application's active form

  NotifyEvent OnCreate;
  NotifyEvent OnShow;
  NotifyEvent OnHide;
  NotifyEvent OnActivate;
  NotifyEvent OnDeactivate;
  NotifyEvent OnDestroy;
  std::function<void(Component* sender, bool& can_close)> OnCloseQuery;
  std::function<void(Component* sender, CloseAction& action)> OnClose;
  std::function<void(uint16_t& key, ShiftState shift, bool& handled)> OnShortCut;

  // Operator input, each key one event through the dispatcher.
  void UserKey(uint16_t key, ShiftState shift = 0);
  // Types text key by key; "\r", "\n" and "\r\n" are Enter, "\t" Tab.
  void UserText(std::string_view text);
  void UserClose();  // the window's close box

  void AfterConstruction() override;
  void BeforeDestruction() override;

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  friend class WinControl;
  friend class Control;
  friend class Application;

  void MoveFocus(WinControl* target);
  void ProcessKey(uint16_t key, ShiftState shift, char32_t ch);
  bool IsShortCut(WinControl* target, uint16_t key, ShiftState shift);
  bool DialogKey(uint16_t key, ShiftState shift);
  bool ResolveAccelerator(char32_t ch);
  void DeliverChar(WinControl* target, char32_t ch);
  bool CloseModal();
  void ControlLost(const Control* c, bool gone);
  void ShowSteps();
  void HideSteps();
  Application& App() const;

  Ref<Application> app_;
  WinControl* active_ = nullptr;
  bool focus_entered_ = false;  // the focus arrived since the last show
  bool release_posted_ = false;
  int focus_generation_ = 0;
  bool created_ = false;
  bool destroy_event_done_ = false;
  bool modal_ = false;
  bool modal_ended_ = false;
  bool free_after_modal_ = false;
  bool in_visibility_change_ = false;
};

// A container of controls with its own components, placed on a form.
class Frame : public WinControl {
 public:
  explicit Frame(Component* owner) : WinControl(owner) {}
  std::string_view ClassName() const override { return "Frame"; }
};

// A component holder without a window (the library's data module).
class DataModule : public Component {
 public:
  explicit DataModule(Component* owner) : Component(owner) {}
  std::string_view ClassName() const override { return "DataModule"; }
  void SetName(std::string_view name) override { Component::SetName(UniqueName(name)); }

  NotifyEvent OnCreate;
  NotifyEvent OnDestroy;

  void AfterConstruction() override;
  void BeforeDestruction() override;

 private:
  bool created_ = false;
  bool destroy_event_done_ = false;
};

}  // namespace ui
