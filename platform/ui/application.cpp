/*
 * Runs events under one exception guard and keeps the lists of forms that exist, are shown and run
 * modally. Events enter through Dispatch, directly or from a call queued by Post, and depth_
 * counts how deeply they nest. PushModal stores that count, and AfterEvent compares against it to
 * decide which event may end a modal run. The same Form pointers sit in forms_, shown_ and modal_,
 * so FormGone clears a form from all three.
 */
#include "platform/ui/application.h"

#include <algorithm>

#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/translation.h"

namespace ui {
namespace {

// Per library by construction: each plug-in links its own copy.
Application*& CurrentSlot() {
  static Application* current = nullptr;
  return current;
}

}  // namespace

Application::Application() : Component(nullptr) {
  SetName("Application");
  own_loop_ = std::make_unique<io::PollEventLoop>(rtl::DefaultClock());
  loop_ = own_loop_.get();
  // With A made first and B second, the slot holds B and B's previous_ holds A; destroying B puts
  // A back.
  previous_ = CurrentSlot();
  CurrentSlot() = this;
}

// The loop over forms_ relies on a freed form leaving the list through FormGone; one that stayed
// listed would be freed again.
Application::~Application() {
  // Forms and their timers go while the loop and the driver still exist.
  DestroyComponents();
  while (!forms_.empty()) Component::Free(forms_.back());
  // An application that is not current leaves the slot alone, as another one holds it.
  if (CurrentSlot() == this) CurrentSlot() = previous_;
}

void Application::Beep() {
  const std::string device = SoundDevice;
  if (!beep_ || beep_->Device() != device) beep_ = std::make_unique<io::SoundPlayer>(device);
  beep_->Beep();
}

Application& Application::Current() {
  if (!CurrentSlot()) throw rtl::Exception("There is no application object");
  return *CurrentSlot();
}

Application* Application::CurrentOrNull() { return CurrentSlot(); }

void Application::Dispatch(Component* sender, const std::function<void()>& fn) {
  // The first event takes depth 0 and leaves depth_ at 1. A modal run started inside it is stored
  // with 1, and events dispatched directly from that run also take 1, so they match it while the
  // outer event does not.
  const int depth = depth_++;
  struct Depth {
    int& d;
    ~Depth() { --d; }
  };
  {
    Depth guard{depth_};
    try {
      fn();
    } catch (const DriverFailure&) {
      throw;
    } catch (const rtl::EAbort&) {
    } catch (const std::exception& e) {
      HandleException(sender, e);
    } catch (...) {
      HandleException(sender, rtl::Exception("Unknown exception"));
    }
  }
  // The guard has lowered depth_ again by now, so a form closed here sees the count from before
  // the event.
  AfterEvent(depth);
}

void Application::HandleException(Component* sender, const std::exception& e) {
  if (dynamic_cast<const rtl::EAbort*>(&e)) return;
  if (!OnException) {
    ShowException(e);
    return;
  }
  try {
    OnException(sender, e);
  } catch (const DriverFailure&) {
    throw;
  } catch (const rtl::EAbort&) {
  } catch (const std::exception& inner) {
    // A handler that fails itself: the runtime's own box shows why.
    ShowException(inner);
  }
}

void Application::ShowException(const std::exception& e) {
  std::string text = e.what();
  if (!text.empty() && text.back() != '.') text += '.';
  MessageRequest r;
  r.type = MsgDlgType::Error;
  r.caption = Title();
  r.text = text;
  r.buttons = mbOK;
  Driver().Message(r);
}

void Application::AfterEvent(int depth) {
  if (modal_.empty() || modal_.back().depth != depth) return;
  Form* f = modal_.back().form;
  if (f->ModalRunning() && f->ModalResult() != mrNone) f->CloseModal();
}

void Application::ProcessMessages() { Loop().RunPending(); }

void Application::RunFor(int64_t ms) { Loop().RunFor(ms); }

void Application::Post(std::function<void()> fn) {
  // The queued call may outlive the application, so it holds a Ref and does nothing once the
  // application is gone.
  Ref<Application> self(this);
  Loop().Post([self, fn = std::move(fn)] {
    if (self) self->Dispatch(nullptr, fn);
  });
}

io::EventLoop& Application::Loop() { return *loop_; }

void Application::SetLoop(io::EventLoop* loop) { loop_ = loop ? loop : own_loop_.get(); }

Driver& Application::Driver() { return driver_ ? *driver_ : static_cast<ui::Driver&>(no_driver_); }

void Application::SetDriver(ui::Driver* driver) { driver_ = driver; }

Form* Application::FindForm(std::string_view name) const {
  for (Form* f : forms_)
    if (rtl::SameText(f->Name(), name)) return f;
  return nullptr;
}

Form* Application::ActiveForm() const { return shown_.empty() ? nullptr : shown_.back(); }

Form* Application::ModalForm() const {
  // Searches from the innermost run outwards and passes over one that has stopped running but is
  // not popped yet.
  for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
    if (it->form->ModalRunning()) return it->form;
  return nullptr;
}

GridLocalizer* Application::Localizer() const { return localizer_.get(); }

void Application::SetLocalizer(GridLocalizer* localizer) { localizer_ = localizer; }

int Application::AddGlobalChangeListener(ChangeListener fn) {
  int id = next_listener_++;
  global_listeners_.emplace_back(id, std::move(fn));
  return id;
}

void Application::RemoveGlobalChangeListener(int id) {
  global_listeners_.erase(std::remove_if(global_listeners_.begin(), global_listeners_.end(),
                                         [&](const auto& l) { return l.first == id; }),
                          global_listeners_.end());
}

void Application::ComponentChanged(Component& c, std::string_view property) {
  if (global_listeners_.empty()) return;
  // Listeners run from a copy, since one may add or remove listeners while being called; one
  // removed during the round still gets this change.
  auto copy = global_listeners_;
  for (auto& [id, fn] : copy) fn(c, property);
}

void Application::FormCreated(Form* f) { forms_.push_back(f); }

void Application::FormGone(Form* f) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
  shown_.erase(std::remove(shown_.begin(), shown_.end(), f), shown_.end());
  modal_.erase(std::remove_if(modal_.begin(), modal_.end(), [&](const ModalRun& r) { return r.form == f; }),
               modal_.end());
}

void Application::FormShown(Form* f) {
  Form* previous = ActiveForm();
  // Taking f out before adding it keeps it listed once. With A, B shown, showing A gives B, A: B
  // gets OnDeactivate, then A OnActivate. Showing the form already on top fires neither.
  shown_.erase(std::remove(shown_.begin(), shown_.end(), f), shown_.end());
  shown_.push_back(f);
  Driver().FormShown(*f);
  if (previous == f) return;
  // The OnDeactivate handler below may destroy the form being shown, so f is checked through a Ref
  // before its own handler runs.
  Ref<Form> self(f);
  if (previous && previous->OnDeactivate) previous->OnDeactivate(previous);
  if (self && self->OnActivate) self->OnActivate(f);
}

void Application::FormHidden(Form* f) {
  // Read before the erase, which would change the answer. Hiding a form below the top fires
  // neither handler.
  const bool was_active = ActiveForm() == f;
  shown_.erase(std::remove(shown_.begin(), shown_.end(), f), shown_.end());
  Driver().FormHidden(*f);
  if (!was_active) return;
  Form* next = ActiveForm();
  if (f->OnDeactivate) f->OnDeactivate(f);
  if (next && next->OnActivate) next->OnActivate(next);
}

void Application::PushModal(Form* f) { modal_.push_back(ModalRun{f, depth_}); }

void Application::PopModal(Form* f) {
  modal_.erase(std::remove_if(modal_.begin(), modal_.end(), [&](const ModalRun& r) { return r.form == f; }),
               modal_.end());
}

}  // namespace ui
