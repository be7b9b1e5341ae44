/*
 * Runs a window's life: its creation and destruction events, showing and hiding, the modal run,
 * closing, moving the focus and passing on keys. Visible is the switch: assigning it leads through
 * PropertyChanged to the show or hide steps, while SetSilently goes round them. Operator input
 * enters by the User methods, which run their work inside the application's Dispatch. Event
 * handlers may free the form or move the focus, so methods hold a Ref to the form and test it
 * after a handler, and focus moves carry a generation number. Data modules share the pattern of
 * creation and destruction events that run once.
 */
#include "platform/ui/form.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/utf.h"

namespace ui {
namespace {

const char kFormCannotFocus[] = "Cannot focus a disabled or invisible window";

// Keys the window may use for itself, to move the focus or press a button. ProcessKey gives them
// to DialogKey unless the focused control claims them.
bool IsDialogKeyCode(uint16_t key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT || key == VK_RIGHT ||
         key == VK_UP || key == VK_DOWN;
}

// Depth first over the controls inside `root`, in the order they were put
// in; stops at the first `fn` that answers true.
template <class Fn>
bool AnyControl(const WinControl* root, Fn&& fn) {
  for (Control* c : root->Children()) {
    // Skipping a hidden or disabled container skips what is inside it too.
    if (!c->Showing() || !c->EnabledInTree()) continue;
    if (fn(c)) return true;
    // The container has been asked just before, so it goes ahead of its children.
    if (auto* w = dynamic_cast<WinControl*>(c); w && AnyControl(w, fn)) return true;
  }
  return false;
}

}  // namespace

Form::Form(Component* owner) : WinControl(owner) {
  // Silent, so that no hide steps run for a window that was not shown yet.
  Visible.SetSilently(false);
  app_ = &Application::Current();
  app_->FormCreated(this);
}

Form::~Form() {
  // The application may be gone before its forms, so it is looked up again instead of relying on
  // App(), which throws.
  if (Application* app = app_.get()) app->FormGone(this);
}

Application& Form::App() const {
  if (!app_) throw rtl::Exception("The application of " + Name() + " is gone");
  return *app_;
}

void Form::AfterConstruction() {
  if (created_) return;
  // Set before the handler runs, so that a Show inside OnCreate does not raise OnCreate a second
  // time.
  created_ = true;
  if (OnCreate) App().Dispatch(this, [this] { OnCreate(this); });
}

void Form::BeforeDestruction() {
  if (!destroy_event_done_) {
    // Set first, so that a second pass through here neither repeats the event nor hides again.
    destroy_event_done_ = true;
    try {
      if (OnDestroy) App().Dispatch(this, [this] { OnDestroy(this); });
    } catch (...) {
      // Nothing may leave a destruction; a driver keeps its own failures.
    }
    if (Visible) {
      // A form destroyed while visible tells the application that it is hidden, but does not raise
      // OnHide.
      Visible.SetSilently(false);
      if (Application* app = app_.get()) {
        try {
          app->FormHidden(this);
        } catch (...) {
        }
      }
    }
  }
  WinControl::BeforeDestruction();
}

bool Form::Active() const { return app_ && app_->ActiveForm() == this; }

void Form::PropertyChanged(std::string_view name) {
  // Once destruction has begun, a change of Visible no longer runs events; BeforeDestruction does
  // what is needed itself.
  if (name == "Visible" && !Destroying()) {
    if (Visible)
      ShowSteps();
    else
      HideSteps();
  }
  WinControl::PropertyChanged(name);
}

void Form::ShowSteps() {
  // Becomes empty when the form is freed. OnShow may free or hide the form, hence the test of both
  // after each call that can run handlers.
  Ref<Form> self(this);
  focus_entered_ = false;
  if (OnShow) OnShow(this);
  if (!self || !Visible) return;
  App().FormShown(this);
  // focus_entered_ was cleared above, so finding it set means a handler has placed the focus
  // already; going on would enter a second control.
  if (!self || !Visible || focus_entered_) return;
  WinControl* want = active_;
  // active_ was only a note made while hidden. If that control can no longer take the focus and
  // there is no tab stop, the form must not be left pointing at it.
  active_ = nullptr;
  if (want && want->CanFocus())
    MoveFocus(want);
  else if (WinControl* first = FindNextControl(nullptr, true, true, false))
    MoveFocus(first);
}

void Form::HideSteps() {
  Ref<Form> self(this);
  // active_ is kept, so the next ShowSteps returns to the same control.
  focus_entered_ = false;
  if (OnHide) OnHide(this);
  if (self) App().FormHidden(this);
}

void Form::Show() {
  if (!created_) AfterConstruction();
  // An already visible form is reported as shown again without raising OnShow.
  if (Visible)
    App().FormShown(this);
  else
    Visible = true;
}

void Form::Hide() {
  if (ModalRunning()) {
    // A modal window is not hidden here; the result asks for its end, and CloseModal does the
    // hiding after CloseQuery has agreed.
    ModalResult = mrCancel;
    return;
  }
  Visible = false;
}

// Shows the form and returns its result once the modal run has ended. It must be hidden and not
// modal yet. PushModal is matched by one PopModal on either path, by return or by exception, and
// `app` is held as a reference because the form may be gone by then.
int Form::ShowModal() {
  Application& app = App();
  if (Visible) throw rtl::Exception("Cannot make a visible window modal");
  if (modal_) throw rtl::Exception(Name() + " is already modal");
  if (!created_) AfterConstruction();
  ModalResult = mrNone;
  modal_ = true;
  modal_ended_ = false;
  free_after_modal_ = false;
  app.PushModal(this);
  Ref<Form> self(this);
  try {
    Visible = true;
    // OnShow may have set a result already; then the driver is not started. If the close is
    // refused, CloseModal resets the result and the driver runs after all.
    if (self && ModalRunning() && ModalResult != mrNone) CloseModal();
    if (self && ModalRunning()) app.Driver().RunModal(*this);
    // The driver may return only after the modal run has ended, so coming back early counts as a
    // failure.
    if (self && ModalRunning()) throw DriverFailure("the driver returned while " + Name() + " still runs modally");
  } catch (...) {
    if (self) {
      // The modal state is ended before the form is hidden, and errors from hiding are swallowed,
      // so that the first exception is the one the caller gets.
      modal_ = false;
      modal_ended_ = true;
      if (Visible) {
        try {
          Visible = false;
        } catch (...) {
        }
      }
    }
    app.PopModal(this);
    throw;
  }
  app.PopModal(this);
  // A form freed during its modal run has no result left to read.
  if (!self) return mrCancel;
  const int result = ModalResult;
  modal_ = false;
  // CloseAction::Free only sets the flag during the run; the release waits until the form is off
  // the modal stack.
  if (free_after_modal_) Release();
  return result;
}

// Tries to end the modal run and tells whether it has ended. A refusal by CloseQuery or by OnClose
// leaves the action at None and sets ModalResult back to mrNone, so the run goes on.
bool Form::CloseModal() {
  Ref<Form> self(this);
  try {
    CloseAction action = CloseAction::None;
    if (CloseQuery()) {
      action = CloseAction::Hide;
      if (OnClose) OnClose(this, action);
    }
    if (!self) return true;
    if (action == CloseAction::None) {
      ModalResult = mrNone;
      return false;
    }
    if (action == CloseAction::Free) free_after_modal_ = true;
    // Set before hiding, so that an error in OnHide no longer undoes the close: the handlers below
    // then keep ModalResult, and the method still answers true.
    modal_ended_ = true;
    Visible = false;
    return true;
  } catch (const DriverFailure&) {
    // The driver's own failure passes through and is not reported as an error of the form.
    throw;
  } catch (const rtl::EAbort&) {
    // An abort refuses the close in silence; other exceptions do the same but are also given to
    // the application.
    if (self && !modal_ended_) ModalResult = mrNone;
  } catch (const std::exception& e) {
    if (self && !modal_ended_) ModalResult = mrNone;
    App().HandleException(this, e);
  }
  return self && modal_ended_;
}

bool Form::CloseQuery() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  return can_close;
}

void Form::Close() {
  if (ModalRunning()) {
    ModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // Hide is what happens without a handler; OnClose may put another action in its place.
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case CloseAction::Hide: Visible = false; break;
    case CloseAction::Free: Release(); break;
    case CloseAction::Minimize: WindowState = ui::WindowState::Minimized; break;
    case CloseAction::None: break;
  }
}

// Posts the freeing so that the form's handlers now running can finish first. The flag keeps it to
// one post, and the Ref covers a form that was freed in some other way before its turn.
void Form::Release() {
  if (release_posted_) return;
  release_posted_ = true;
  Ref<Form> self(this);
  App().Post([self] {
    if (self) self->Free();
  });
}

void Form::UserClose() {
  Ref<Form> self(this);
  App().Dispatch(this, [&] {
    if (self) Close();
  });
}

// --- focus ------------------------------------------------------------------

void Form::SetActiveControl(WinControl* control) {
  // The form itself as the target means no active control.
  if (control == this) control = nullptr;
  if (control && control->ParentForm() != this) throw rtl::Exception("The control is not on " + Name());
  if (!Visible) {
    // Only noted, without asking whether it can take the focus; ShowSteps checks that when it
    // enters the control.
    active_ = control;
    return;
  }
  if (control && !control->CanFocus()) throw rtl::Exception(kFormCannotFocus);
  MoveFocus(control);
}

// Moves the focus by running exit steps from the old control outwards and enter steps inwards to
// the new one, leaving out the containers both share. From B in G1 to C in G2 it leaves B and G1,
// then enters G2 and C; from A to B inside G1 it touches just those two.
void Form::MoveFocus(WinControl* target) {
  if (target == active_ && (focus_entered_ || !target)) return;
  // A handler that moves the focus raises the counter in a nested call. The outer move compares
  // its own number after each step and stops when it is no longer the latest.
  const int generation = ++focus_generation_;
  // Without focus_entered_ the active control was only noted, so there is nothing to leave.
  Ref<WinControl> old(focus_entered_ ? active_ : nullptr);
  Ref<WinControl> want(target);
  if (old) {
    // Exit steps from the inside out, up to what old and new share.
    std::vector<Ref<WinControl>> leaving;
    for (WinControl* c = old.get(); c && c != this && !(target && c->ContainsControl(target)); c = c->Parent())
      leaving.emplace_back(c);
    for (Ref<WinControl>& c : leaving) {
      if (!c) continue;
      // The focus steps out before the exit step runs, so that a step that
      // moves the focus itself does not leave the same control twice.
      WinControl* up = c->Parent();
      active_ = up == this ? nullptr : up;
      try {
        c->DoExit();
      } catch (...) {
        // A failed exit step gives the focus back, unless the step had moved it elsewhere before
        // it threw.
        if (generation == focus_generation_) active_ = old.get();
        throw;
      }
      if (generation != focus_generation_) return;  // an exit step moved the focus itself
    }
  }
  // The exit steps may also have freed the target, so the Ref is asked before the pointer is used.
  if (target && (!want || !want->CanFocus())) {
    active_ = old.get();  // an exit step hid or disabled the target
    throw rtl::Exception(kFormCannotFocus);
  }
  std::vector<Ref<WinControl>> entering;
  for (WinControl* c = target; c && c != this && !(old && c->ContainsControl(old.get())); c = c->Parent())
    entering.emplace_back(c);
  // Collected from the inside out, but containers must be entered before what they hold.
  std::reverse(entering.begin(), entering.end());
  // Set before the enter steps, so that a handler already sees the new control as the active one.
  active_ = target;
  focus_entered_ = true;
  PropertyChanged("ActiveControl");
  for (Ref<WinControl>& c : entering) {
    if (c) c->DoEnter();
    if (generation != focus_generation_) return;
  }
}

// Drops the focus when the active control, or a container around it, is freed, hidden or disabled.
// No exit step runs here.
void Form::ControlLost(const Control* c, bool gone) {
  if (!active_) return;
  auto* w = dynamic_cast<const WinControl*>(c);
  const bool inside = c == active_ || (w && w->ContainsControl(active_));
  if (!inside) return;
  if (gone) {
    // The control is being destroyed, so the pointer must go whether the form is visible or not.
    active_ = nullptr;
    return;
  }
  // On a hidden form the note stays, because ShowSteps tests the control again.
  if (Visible && !active_->CanFocus()) active_ = nullptr;
}

// --- keys -------------------------------------------------------------------

void Form::UserKey(uint16_t key, ShiftState shift) {
  Ref<Form> self(this);
  App().Dispatch(this, [&] {
    // The 0 lets ProcessKey work out the character from the key and the shift state.
    if (self) ProcessKey(key, shift, 0);
  });
}

void Form::UserText(std::string_view text) {
  std::u32string chars = ToChars(text);
  Ref<Form> self(this);
  // Ends early when a handler frees the form. A character with no key of its own, such as "é",
  // keeps vk at 0 and is delivered as a character only.
  for (size_t i = 0; i < chars.size() && self; ++i) {
    char32_t ch = chars[i];
    uint16_t vk = 0;
    ShiftState shift = 0;
    if (ch >= 'a' && ch <= 'z') {
      // Letter keys use the code of the capital: "a" is 97, and 97 - 32 gives 65, the A key,
      // without Shift.
      vk = static_cast<uint16_t>(ch - 32);
    } else if (ch >= 'A' && ch <= 'Z') {
      vk = static_cast<uint16_t>(ch);
      shift = ssShift;
    } else if (ch >= '0' && ch <= '9') {
      vk = static_cast<uint16_t>(ch);
    } else if (ch == ' ') {
      vk = VK_SPACE;
    } else if (ch == '\r' || ch == '\n') {
      // A CR LF pair is one press of Enter, not two.
      if (ch == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') ++i;
      vk = VK_RETURN;
      ch = '\r';
    } else if (ch == '\t') {
      vk = VK_TAB;
    } else if (ch == 8) {
      vk = VK_BACK;
    } else if (ch == 27) {
      vk = VK_ESCAPE;
    }
    App().Dispatch(this, [&] {
      // These four pass no character, so they behave just like the same key sent by UserKey.
      if (self) ProcessKey(vk, shift, vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK ? 0 : ch);
    });
  }
}

// Offers a key in a fixed order: shortcuts, Alt accelerators, dialog keys, then key down,
// character and key up for the focused control. Whoever takes it in the first three steps ends the
// matter, so no character follows. The form and the target are tested again between steps, because
// handlers may free them.
void Form::ProcessKey(uint16_t key, ShiftState shift, char32_t ch) {
  Ref<Form> self(this);
  // With nothing entered, or an active control that cannot take the focus, the form itself
  // receives the key.
  WinControl* focus = active_ && focus_entered_ && active_->CanFocus() ? active_ : this;
  Ref<WinControl> target(focus);
  if (key != 0) {
    if (IsShortCut(focus, key, shift)) return;
    if (!self) return;
    if ((shift & ssAlt) && !(shift & ssCtrl)) {
      // Accelerators are compared in lower case, so the A key, 65, becomes 97; digits stay as they
      // are, and other keys give 0 and are not looked up.
      char32_t accel = (key >= 'A' && key <= 'Z') ? key + 32 : (key >= '0' && key <= '9') ? key : 0;
      if (accel && ResolveAccelerator(accel)) return;
    }
    // WantsKey comes first, which is how a memo keeps its Tab and an edit its arrows.
    if (IsDialogKeyCode(key) && !(focus != this && focus->WantsKey(key, shift)) && DialogKey(key, shift)) return;
    if (!self) return;
    uint16_t k = key;
    // With KeyPreview the form's handler goes before the control's. Setting k to 0 ends only the
    // key-down part: the character below is worked out from `key`, not from k.
    if (KeyPreview && focus != this && OnKeyDown) OnKeyDown(this, k, shift);
    if (k != 0 && target) {
      if (target->OnKeyDown) target->OnKeyDown(target.get(), k, shift);
      if (k != 0 && target) target->KeyDown(k, shift);
    }
  }
  if (!self) return;
  const char32_t c = ch ? ch : CharOfKey(key, shift);
  if (c && target) DeliverChar(target.get(), c);
  if (key != 0 && self) {
    uint16_t k = key;
    if (KeyPreview && focus != this && OnKeyUp && target) OnKeyUp(this, k, shift);
    if (k != 0 && target) {
      if (target->OnKeyUp) target->OnKeyUp(target.get(), k, shift);
      if (k != 0 && target) target->KeyUp(k, shift);
    }
  }
}

void Form::DeliverChar(WinControl* target, char32_t ch) {
  Ref<WinControl> t(target);
  // A copy the handlers may change: another value replaces the character for those after them, and
  // 0 swallows it.
  char32_t c = ch;
  if (KeyPreview && target != this && OnKeyPress) {
    OnKeyPress(this, c);
    if (c == 0) return;
  }
  if (t && t->OnKeyPress) {
    t->OnKeyPress(t.get(), c);
    if (c == 0) return;
  }
  if (t) t->KeyPress(c);
}

bool Form::IsShortCut(WinControl* target, uint16_t key, ShiftState shift) {
  // A modifier pressed alone is no shortcut.
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
  const ShortCut sc = MakeShortCut(key, shift);
  // Goes outwards from the focused control, and the first menu that takes the shortcut wins. The
  // form's own menu comes after the loop, and OnShortCut is asked last.
  for (Control* c = target; c && c != this; c = c->Parent())
    if (PopupMenu* m = c->GetPopupMenu(); m && m->IsShortCut(sc)) return true;
  if (PopupMenu* m = GetPopupMenu(); m && m->IsShortCut(sc)) return true;
  if (OnShortCut) {
    bool handled = false;
    uint16_t k = key;
    OnShortCut(k, shift, handled);
    if (handled) return true;
  }
  return false;
}

bool Form::ResolveAccelerator(char32_t ch) {
  return AnyControl(this, [&](Control* c) { return c->DialogChar(ch); });
}

bool Form::DialogKey(uint16_t key, ShiftState shift) {
  WinControl* focus = active_ && focus_entered_ ? active_ : nullptr;
  switch (key) {
    case VK_TAB:
      // Ctrl+Tab is left to the focused control.
      if (shift & ssCtrl) return false;
      SelectNext(focus, !(shift & ssShift), true);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      // Arrows move among the controls of one parent only. With no focus there are no siblings, so
      // the key goes on as an ordinary one.
      if (!focus || !focus->Parent()) return false;
      focus->Parent()->SelectNext(focus, key == VK_RIGHT || key == VK_DOWN, false);
      return true;
    case VK_RETURN:
    case VK_ESCAPE:
      // The first control that takes the key ends the search. If none does, the false lets Enter
      // or Esc reach the focused control as a key and a character.
      return AnyControl(this, [&](Control* c) { return c->HandleDialogKey(key, shift); });
    default:
      return false;
  }
}

// --- data module ------------------------------------------------------------

void DataModule::AfterConstruction() {
  if (created_) return;
  // Set ahead of the event for the same reason as in a form: OnCreate must not run twice.
  created_ = true;
  if (OnCreate) Application::Current().Dispatch(this, [this] { OnCreate(this); });
}

void DataModule::BeforeDestruction() {
  if (!destroy_event_done_) {
    destroy_event_done_ = true;
    try {
      if (OnDestroy)
        if (Application* app = Application::CurrentOrNull()) app->Dispatch(this, [this] { OnDestroy(this); });
    } catch (...) {
    }
  }
  Component::BeforeDestruction();
}

}  // namespace ui
