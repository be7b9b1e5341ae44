#include "platform/ui/qt/qt_driver.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <exception>
#include <map>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/qt/form_view.h"
#include "platform/ui/qt/key_map.h"
#include "platform/ui/qt/loop_bridge.h"
#include "platform/ui/qt/mirrors.h"
#include "platform/ui/qt/qt_dialogs.h"
#include "platform/ui/table_view.h"

namespace ui::qt {
namespace {

// The arguments of a QApplication a driver makes. Qt keeps argc and argv for
// the application's life, which may outlast the plug-in that made it (another
// may still draw through it when that one is unloaded): they live on the heap
// and go with the application.
struct Arguments {
  int argc = 1;
  char name[6] = "morvo";
  char* argv[2] = {name, nullptr};
};
constexpr char kArguments[] = "morvo.arguments";

class Filter : public QObject {
 public:
  std::function<bool(QObject*, QEvent*)> fn;
  bool eventFilter(QObject* o, QEvent* e) override { return fn && fn(o, e); }
};

// Every library of the process draws through the one QApplication (Qt is a
// shared library), but each plug-in has its own copy of this code: the count
// of drivers using it lives on the application object, and the last driver
// frees it when a driver made it. One the host made stays the host's.
constexpr char kDriverCount[] = "morvo.drivers";
constexpr char kMadeByDriver[] = "morvo.made_by_driver";

void UseQt() {
  if (!QApplication::instance()) {
    auto* args = new Arguments;
    auto* qt = new QApplication(args->argc, args->argv);
    qt->setProperty(kMadeByDriver, true);
    qt->setProperty(kArguments, QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(args)));
  }
  qApp->setProperty(kDriverCount, qApp->property(kDriverCount).toInt() + 1);
}

void LeaveQt() {
  const int left = qApp->property(kDriverCount).toInt() - 1;
  qApp->setProperty(kDriverCount, left);
  if (left <= 0 && qApp->property(kMadeByDriver).toBool()) {
    auto* args = reinterpret_cast<Arguments*>(static_cast<quintptr>(qApp->property(kArguments).toULongLong()));
    delete qApp;
    delete args;
  }
}

bool InScrollBar(QWidget* w, QWidget* stop) {
  for (; w && w != stop; w = w->parentWidget())
    if (qobject_cast<QScrollBar*>(w)) return true;
  return false;
}

}  // namespace

class QtDriver::Impl : public ViewHost {
 public:
  Impl(QtDriver& driver, Application& app) : app_(&app) {
    UseQt();
    previous_ = &app.Driver();
    if (previous_ == &driver) previous_ = nullptr;
    listener_ = app.AddGlobalChangeListener([this](Component& c, std::string_view p) { Changed(c, p); });
    filter_.fn = [this](QObject* o, QEvent* e) { return Route(o, e); };
    qApp->installEventFilter(&filter_);
    bridge_ = std::make_unique<LoopBridge>([this]() -> io::EventLoop* { return app_ ? &app_->Loop() : nullptr; },
                                           [this](const std::function<void()>& fn) { Input(fn); });
  }

  ~Impl() override {
    if (cursor_overridden_) QApplication::restoreOverrideCursor();
    bridge_.reset();
    qApp->removeEventFilter(&filter_);
    if (Application* app = app_.get()) app->RemoveGlobalChangeListener(listener_);
    for (auto& [form, view] : views_) delete view.data();
    views_.clear();
    for (QPointer<FormView>& view : retired_) delete view.data();
    // Widgets and views let go during events are freed now, while Qt exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LeaveQt();
  }

  Driver* Previous() const { return previous_; }
  Application* AppOrNull() const { return app_.get(); }

  // --- ViewHost -----------------------------------------------------------------

  void Input(const std::function<void()>& fn) override {
    try {
      fn();
    } catch (const DriverFailure&) {
      Keep(std::current_exception());
    } catch (const std::exception& e) {
      Handle(e);
    } catch (...) {
      Handle(rtl::Exception("Unknown exception"));
    }
    Refresh();
    CheckModalRuns();
  }
  void RequestLayout() override {
    for (auto& [form, view] : views_)
      if (view) view->MarkStructure();
    ScheduleRefresh();
  }
  Application& App() override { return *app_; }
  std::unique_ptr<Mirror> MakeMirror(Control& c) override {
    for (auto it = factories_.rbegin(); it != factories_.rend(); ++it)
      if (auto m = (*it)(c)) return m;
    return MakeBuiltinMirror(c);
  }
  void WidgetMade(QWidget* w, Mirror* m) override {
    if (w) widgets_[w] = m;
  }
  void WidgetGone(QWidget* w) override {
    if (w) widgets_.remove(w);
  }

  // --- driver -------------------------------------------------------------------

  void RunModal(Form& form) {
    Ref<Form> f(&form);
    Refresh();
    QEventLoop loop;
    modal_.push_back(ModalRun{f, &loop});
    if (!failure_ && f && f->ModalRunning()) loop.exec(QEventLoop::DialogExec);
    modal_.pop_back();
    Refresh();
    RethrowFailure();
  }

  void FormShown(Form& form) {
    FormView* view = ViewOf(&form);
    if (view && view->Window() && view->Window()->isVisible()) {
      view->Activate();  // shown again while on screen: it comes to the front
    } else {
      if (!view) {
        view = new FormView(form, *this);
        views_[&form] = view;
      }
      view->Show(form.Modal());
    }
    ScheduleRefresh();
  }

  void FormHidden(Form& form) {
    auto it = views_.find(&form);
    if (it != views_.end()) {
      if (FormView* view = it->second.data()) Retire(view);
      views_.erase(it);
    }
    if (active_ == &form) active_ = nullptr;
    CheckModalRuns();
    ScheduleRefresh();
  }

  // A failure kept while the dialog was up goes on from here, so the
  // handler that asked never acts on an answer nobody gave.
  template <class Fn>
  auto Dialog(Fn&& fn) {
    Refresh();
    auto result = fn();
    // Qt's dialogs stand alone: when one goes, Qt leaves no window active,
    // so the model's active form is brought back or keys reach no widget.
    if (FormView* v = ViewOf(app_ ? app_->ActiveForm() : nullptr)) {
      if (QWidget* w = v->Window(); w && w->isVisible() && !w->isActiveWindow()) {
        requested_ = w;
        v->Activate();
      }
    }
    Refresh();
    RethrowFailure();
    return result;
  }

  QWidget* WindowOf(const Form& form) const {
    FormView* v = ViewOf(&form);
    return v ? v->Window() : nullptr;
  }
  QWidget* WidgetOf(const Control& c) const {
    Form* f = c.ParentForm();
    FormView* v = f ? ViewOf(f) : nullptr;
    Mirror* m = v ? v->MirrorOf(&c) : nullptr;
    return m ? m->Widget() : nullptr;
  }

  void Refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    try {
      for (auto it = views_.begin(); it != views_.end();) {
        FormView* v = it->second.data();
        if (!v || v->Retired() || !v->GetForm()) {
          if (v) Retire(v);
          it = views_.erase(it);
          continue;
        }
        v->Refresh();
        ++it;
      }
      Form* active = app_ ? app_->ActiveForm() : nullptr;
      if (active != active_.get()) {
        active_ = active;
        if (FormView* v = ViewOf(active)) {
          if (QWidget* w = v->Window(); w && !w->isActiveWindow()) requested_ = w;
          v->Activate();
        }
      }
    } catch (...) {
      // Showing never fails the program; the next refresh tries again.
    }
    refreshing_ = false;
  }

  void ScheduleRefresh() {
    if (refresh_posted_) return;
    refresh_posted_ = true;
    QMetaObject::invokeMethod(
        &filter_,
        [this] {
          refresh_posted_ = false;
          Refresh();
        },
        Qt::QueuedConnection);
  }

  void ProcessEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    bridge_->Pass();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RethrowFailure();
  }

  void Abort(const std::string& why) { Keep(std::make_exception_ptr(DriverFailure(why))); }

  void RethrowFailure() {
    if (!failure_) return;
    std::exception_ptr f = failure_;
    failure_ = nullptr;
    std::rethrow_exception(f);
  }

  void AddFactory(MirrorFactory f) { factories_.push_back(std::move(f)); }

  std::string Title() const { return app_ ? std::string(app_->Title()) : std::string(); }

 private:
  struct ModalRun {
    Ref<Form> form;
    QEventLoop* loop;
  };

  FormView* ViewOf(const Form* f) const {
    auto it = views_.find(f);
    if (it == views_.end() || !it->second || it->second->Retired() || it->second->GetForm() != f) return nullptr;
    return it->second.data();
  }

  FormView* ViewOfWindow(QWidget* window) const {
    for (auto& [form, view] : views_)
      if (view && !view->Retired() && view->Window() == window) return view.data();
    return nullptr;
  }

  Mirror* MirrorAt(QWidget* w) const {
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
      if (Mirror* m = widgets_.value(w, nullptr)) return m;
    return nullptr;
  }

  // The view goes once Qt's loop is back at this level, or with the driver.
  void Retire(FormView* view) {
    view->Retire();
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(), [](const auto& v) { return v.isNull(); }),
                   retired_.end());
    retired_.emplace_back(view);
  }

  // Ends every modal run, and the dialogs and menus open inside them, so
  // the failure reaches the outermost RunModal.
  void Keep(std::exception_ptr e) {
    if (!failure_) failure_ = e;
    for (ModalRun& r : modal_) r.loop->exit(1);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
      else if (auto* m = qobject_cast<QMenu*>(w))
        m->close();
    }
  }

  void Handle(const std::exception& e) {
    try {
      if (Application* app = app_.get()) app->HandleException(nullptr, e);
    } catch (const DriverFailure&) {
      Keep(std::current_exception());
    } catch (...) {
    }
  }

  void CheckModalRuns() {
    for (ModalRun& r : modal_)
      if (!r.form || !r.form->ModalRunning()) r.loop->exit(0);
  }

  // A property of a component changed: the view of its form shows it next.
  void Changed(Component& c, std::string_view property) {
    if (&c == app_.get() && property == "Cursor") return ShowCursor(app_->Cursor);
    if (views_.empty()) return;
    auto* control = dynamic_cast<Control*>(&c);
    if (!control) {
      if (auto* column = dynamic_cast<TableViewColumn*>(&c))
        control = column->View() ? column->View()->Control() : nullptr;
      else if (auto* view = dynamic_cast<TableView*>(&c))
        control = view->Control();
    }
    if (!control) return;
    if (property == "Parent") {
      for (auto& [form, view] : views_)
        if (view) view->MarkStructure();
    } else if (Form* f = control->ParentForm()) {
      if (FormView* v = ViewOf(f)) v->MarkDirty(control);
    }
    ScheduleRefresh();
  }

  // The screen's cursor (an hourglass while the program works).
  void ShowCursor(ui::Cursor cursor) {
    if (cursor_overridden_) QApplication::restoreOverrideCursor();
    cursor_overridden_ = cursor != ui::Cursor::Default;
    if (!cursor_overridden_) return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (cursor) {
      case ui::Cursor::HourGlass: shape = Qt::WaitCursor; break;
      case ui::Cursor::SQLWait: shape = Qt::BusyCursor; break;
      case ui::Cursor::Hand: shape = Qt::PointingHandCursor; break;
      case ui::Cursor::IBeam: shape = Qt::IBeamCursor; break;
      default: break;
    }
    QApplication::setOverrideCursor(QCursor(shape));
  }

  // What a person does to one of the windows goes to the model; Qt acts on
  // none of it itself (its focus moves, short-cuts and editing stay out).
  bool Route(QObject* o, QEvent* e) {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    const QEvent::Type type = e->type();
    if (type == QEvent::Resize) {
      if (Mirror* m = widgets_.value(w, nullptr); m && (m->Container() == w || m->Widget() == w)) m->ArrangeChildren();
      return false;
    }
    if (type == QEvent::WindowActivate && w->isWindow()) {
      // Activations Qt still owes for the windows the model brought up
      // are not a person's doing.
      if (requested_) {
        if (requested_ == w) requested_ = nullptr;
        return false;
      }
      // A person brought another of the windows to the front.
      FormView* view = ViewOfWindow(w);
      Ref<Form> form(view ? view->GetForm() : nullptr);
      if (form && app_ && app_->ActiveForm() != form.get() && !app_->ModalForm())
        Input([&] {
          if (form && form->Visible) app_->Dispatch(form.get(), [&] { form->Show(); });
        });
      return false;
    }
    switch (type) {
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu: break;
      default: return false;
    }
    FormView* view = ViewOfWindow(w->window());
    if (!view) return false;
    Ref<Form> form(view->GetForm());
    if (!form) return true;
    Mirror* m = MirrorAt(w);
    const bool scroll = m && InScrollBar(w, m->Widget());
    // A window behind a modal one takes nothing, as Qt would refuse a real
    // click there.
    Form* modal = app_ ? app_->ModalForm() : nullptr;
    if (modal && modal != form.get() && type != QEvent::MouseMove) return true;
    switch (type) {
      case QEvent::ShortcutOverride: e->accept(); return true;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const KeyInput in = TranslateKey(k->key(), k->modifiers(), k->text());
        if (in.Empty()) return true;
        Input([&] {
          if (!form) return;
          if (in.key)
            form->UserKey(in.key, in.shift);
          else
            form->UserText(in.text);
        });
        return true;
      }
      case QEvent::KeyRelease: return true;
      case QEvent::MouseButtonPress:
        if (scroll) return false;
        return m ? m->MousePress(w, *static_cast<QMouseEvent*>(e)) : true;
      case QEvent::MouseButtonDblClick:
        if (scroll) return false;
        return m ? m->MouseDoubleClick(w, *static_cast<QMouseEvent*>(e)) : true;
      case QEvent::MouseButtonRelease: return !scroll;
      case QEvent::MouseMove: return !scroll && static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton;
      case QEvent::Wheel: return !scroll && m && m->Wheel(w, *static_cast<QWheelEvent*>(e));
      case QEvent::ContextMenu:
        if (m) Popup(m, static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
      default: return false;
    }
  }

  // The pop-up menu of the control, or of the nearest parent that has one.
  void Popup(Mirror* m, QPoint at) {
    Ref<Control> control(m->GetControl());
    PopupMenu* menu = nullptr;
    for (Control* c = control.get(); c && !menu; c = c->Parent()) menu = c->GetPopupMenu();
    if (!menu || !menu->AutoPopup || !control->Showing()) return;
    Ref<PopupMenu> popup(menu);
    Input([&] {
      if (popup && control) app_->Dispatch(control.get(), [&] { popup->Popup(control.get()); });
    });
    if (!popup) return;
    QMenu qmenu;
    std::map<QAction*, Ref<MenuItem>> items;
    Fill(qmenu, popup->Items(), items);
    if (qmenu.isEmpty()) return;
    QAction* chosen = qmenu.exec(at);
    auto it = items.find(chosen);
    if (it == items.end() || !it->second) return;
    Ref<MenuItem> item = it->second;
    Input([&] {
      if (item) app_->Dispatch(item.get(), [&] {
          if (item) item->Click();
        });
    });
  }

  static void Fill(QMenu& into, const MenuItem& parent, std::map<QAction*, Ref<MenuItem>>& items) {
    for (int i = 0; i < parent.Count(); ++i) {
      MenuItem* item = parent.Items(i);
      if (!item->Visible) continue;
      if (item->IsLine()) {
        into.addSeparator();
        continue;
      }
      QString text = ButtonText(item->Caption);
      // The short-cut is shown, never registered: keys go to the model.
      if (item->ShortCut != scNone) text += "\t" + ToQString(ShortCutToText(item->ShortCut));
      if (item->Count() > 0) {
        QMenu* sub = into.addMenu(text);
        sub->setEnabled(item->Enabled);
        Fill(*sub, *item, items);
        continue;
      }
      QAction* a = into.addAction(text);
      a->setEnabled(item->Enabled);
      a->setCheckable(item->Checked || item->AutoCheck);
      a->setChecked(item->Checked);
      items[a] = item;
    }
  }

  Ref<Application> app_;
  Driver* previous_ = nullptr;
  Filter filter_;
  std::unique_ptr<LoopBridge> bridge_;
  std::map<const Form*, QPointer<FormView>> views_;
  std::vector<QPointer<FormView>> retired_;
  QHash<QWidget*, Mirror*> widgets_;
  std::vector<ModalRun> modal_;
  std::vector<MirrorFactory> factories_;
  std::exception_ptr failure_;
  Ref<Form> active_;
  QPointer<QWidget> requested_;  // the window the model asked Qt to activate
  int listener_ = 0;
  bool refreshing_ = false;
  bool refresh_posted_ = false;
  bool cursor_overridden_ = false;
};

// ---------------------------------------------------------------------------

QtDriver::QtDriver(Application& app) : impl_(std::make_unique<Impl>(*this, app)) { app.SetDriver(this); }

QtDriver::~QtDriver() {
  Application* app = impl_->AppOrNull();
  Driver* previous = impl_->Previous();
  impl_.reset();
  if (app && &app->Driver() == this) app->SetDriver(previous);
}

void QtDriver::RunModal(Form& form) { impl_->RunModal(form); }
void QtDriver::FormShown(Form& form) { impl_->FormShown(form); }
void QtDriver::FormHidden(Form& form) { impl_->FormHidden(form); }

int QtDriver::Message(const MessageRequest& request) {
  return impl_->Dialog([&] { return RunMessageBox(request, impl_->Title()); });
}

bool QtDriver::Input(const InputRequest& request, std::string& value) {
  return impl_->Dialog([&] { return RunInputBox(request, value); });
}

bool QtDriver::FileDialog(FileDialogRequest& request) {
  return impl_->Dialog([&] { return RunFileDialog(request); });
}

bool QtDriver::PrintDialog(PrintDialogRequest& request) {
  return impl_->Dialog([&] { return RunPrintDialog(request); });
}

QWidget* QtDriver::WindowOf(const Form& form) const { return impl_->WindowOf(form); }
QWidget* QtDriver::WidgetOf(const Control& control) const { return impl_->WidgetOf(control); }
void QtDriver::Refresh() { impl_->Refresh(); }
void QtDriver::ProcessEvents() { impl_->ProcessEvents(); }
void QtDriver::Abort(const std::string& why) { impl_->Abort(why); }
void QtDriver::AddMirrorFactory(MirrorFactory factory) { impl_->AddFactory(std::move(factory)); }

}  // namespace ui::qt
