/*
 * Builds the Qt window of one form and keeps it in step with the model. The constructor makes the
 * root mirror; Refresh then lets Reconcile drop stale mirrors and Sync make new ones through Make,
 * runs the pending updates, places window and children and settles the focus. The map mirrors_
 * owns the mirrors, while root_ and the child lists are plain pointers into it. Dropped mirrors
 * move to a MirrorBin, so one that is still running on the stack outlives its drop. Show sets
 * flags and modality before the window appears and moves the focus after it.
 */
#include "platform/ui/qt/form_view.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <algorithm>

#include "platform/ui/application.h"

namespace ui::qt {
namespace {

// What a window's frame takes of the form's Width and Height, which the
// model counts with the frame as the original runtime did.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 39;

class FormWindow : public QWidget {
 public:
  std::function<void()> on_close;

 protected:
  // The close box asks the model; the model closes the window or not.
  void closeEvent(QCloseEvent* e) override {
    // Qt hides the window on an accepted close event, which would come before the model has
    // decided.
    e->ignore();
    if (on_close) on_close();
  }
};

class FormMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget*) override {
    window_ = new FormWindow;
    window_->setFocusPolicy(Qt::NoFocus);
    window_->on_close = [this] {
      // The Ref is tested again when the input runs, so a form that is gone by then is left alone.
      Ref<Form> f(GetForm());
      Host().Input([f] {
        if (f) f->UserClose();
      });
    };
    SetWidget(window_);
  }
  QWidget* Container() const override { return window_; }
  bool FollowsVisible() const override { return false; }
  void Update() override {
    Form* f = GetForm();
    if (!f) return;
    const QString title = ToQString(f->Caption);
    if (window_->windowTitle() != title) window_->setWindowTitle(title);
    if (f->Icon() != icon_) {
      // The path is remembered even if no such file exists, so the disk is looked at once per
      // change and not on every update.
      icon_ = f->Icon();
      window_->setWindowIcon(!icon_.empty() && QFile::exists(ToQString(icon_)) ? QIcon(ToQString(icon_)) : QIcon());
    }
    UpdateCommon(QPalette::Window, QPalette::WindowText);
  }
  // Takes the frame off and stops at zero: a framed form of 416 by 339 gives 400 by 300, a
  // borderless one keeps 416 by 339.
  Size Designed() const override {
    Form* f = GetForm();
    if (!f) return Size{};
    const bool framed = f->BorderStyle != BorderStyle::None;
    const int fw = framed ? kFrameWidth : 0, fh = framed ? kFrameHeight : 0;
    return Size{f->Width > fw ? f->Width - fw : 0, f->Height > fh ? f->Height - fh : 0};
  }
  // The client size: the designed one, never smaller than the children need.
  Size ClientSize() const {
    const Size d = Designed();
    const Size p = PreferredForChildren();
    // A designed 0 by 300 with children that need 250 by 120 gives 250 by 300: the zero width
    // becomes 200 and the children raise it.
    return Size{std::max(d.w > 0 ? d.w : 200, p.w), std::max(d.h > 0 ? d.h : 100, p.h)};
  }
  Form* GetForm() const { return dynamic_cast<Form*>(GetControl()); }

 private:
  FormWindow* window_ = nullptr;
  std::string icon_;
};

// findChildren goes through all depths, so inner headers and viewports are covered too. Clicks and
// Tab then cannot move Qt's focus, while setFocus in Focus still can.
void NoFocus(QWidget* w) {
  w->setFocusPolicy(Qt::NoFocus);
  for (QWidget* child : w->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

// Dropped mirrors wait here until Qt's loop is back where it dropped them.
class MirrorBin : public QObject {
 public:
  explicit MirrorBin(std::vector<std::unique_ptr<Mirror>> mirrors) : mirrors_(std::move(mirrors)) {}

 private:
  std::vector<std::unique_ptr<Mirror>> mirrors_;
};

}  // namespace

FormView::FormView(Form& form, ViewHost& host) : form_(&form), host_(host) {
  auto root = std::make_unique<FormMirror>(form);
  // The order matters: the mirror needs its host before it makes widgets, and the widget must
  // exist before it is registered and updated.
  root->Attach(&host_, nullptr);
  root->Create(nullptr);
  root_ = root.get();
  mirrors_[&form] = std::move(root);
  host_.WidgetMade(root_->Widget(), root_);
  root_->Update();
}

FormView::~FormView() {
  // Unregisters the widgets while they still exist; mirrors_ is destroyed only after this body.
  for (auto& [key, m] : mirrors_) {
    host_.WidgetGone(m->Widget());
    host_.WidgetGone(m->Container());
  }
}

QWidget* FormView::Window() const { return root_ ? root_->Widget() : nullptr; }

Mirror* FormView::MirrorOf(const Control* c) const {
  auto it = mirrors_.find(c);
  // A key is a bare address, which a new control can take over from a freed one, so an entry
  // counts only if its mirror still names c.
  return it == mirrors_.end() || it->second->GetControl() != c ? nullptr : it->second.get();
}

void FormView::MarkDirty(const Control* c) {
  // The pointer serves as a lookup key and is not followed later, so the control may be gone by
  // the next Refresh.
  dirty_.insert(c);
  layout_dirty_ = true;
}

void FormView::Show(bool modal) {
  Form* f = form_.get();
  QWidget* w = Window();
  if (!f || !w) return;
  Qt::WindowFlags flags = Qt::Window;
  const ui::BorderStyle style = f->BorderStyle;
  if (style == BorderStyle::ToolWindow || style == BorderStyle::SizeToolWin) flags = Qt::Tool;
  if (style == BorderStyle::Dialog) flags = Qt::Dialog;
  if (style == BorderStyle::None) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const ui::BorderIcons icons = f->BorderIcons;
    if (icons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style != BorderStyle::Dialog && (icons & biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
    if (style != BorderStyle::Dialog && (icons & biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (f->FormStyle == ui::FormStyle::StayOnTop) flags |= Qt::WindowStaysOnTopHint;
  // Changing the flags makes Qt hide a visible window, so they are set only if they differ, and
  // before the window is shown.
  if (w->windowFlags() != flags) w->setWindowFlags(flags);
  w->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  // The mirrors must exist before PlaceWindow, because ClientSize asks how much room the children
  // need.
  Refresh();
  PlaceWindow(true);
  Arrange(root_);
  switch (f->WindowState()) {
    case ui::WindowState::Maximized: w->showMaximized(); break;
    case ui::WindowState::Minimized: w->showMinimized(); break;
    default: w->show(); break;
  }
  Focus();
}

void FormView::Activate() {
  if (QWidget* w = Window(); w && w->isVisible()) {
    if (QGuiApplication::platformName() != "offscreen") w->raise();
    w->activateWindow();
  }
}

void FormView::Retire() {
  if (retired_) return;
  // Set first, so that a second call returns early and Refresh leaves the view alone while it
  // waits for deletion.
  retired_ = true;
  if (QWidget* w = Window()) w->hide();
  deleteLater();
}

void FormView::Refresh() {
  if (retired_ || !form_) return;
  Reconcile();
  for (const Control* c : dirty_)
    if (Mirror* m = MirrorOf(c)) m->Update();
  dirty_.clear();
  if (layout_dirty_) {
    // Cleared before the work, so a mark made while arranging lasts until the next Refresh.
    layout_dirty_ = false;
    PlaceWindow(false);
    Arrange(root_);
  }
  for (auto& [key, m] : mirrors_)
    if (m->GetControl()) m->UpdateState();
  Focus();
}

// Returns null if the host has no mirror for the control or the mirror made no widget. The new
// mirror is not yet in its parent's child list; Sync puts it there.
Mirror* FormView::Make(Control& c, Mirror* parent) {
  std::unique_ptr<Mirror> owned = host_.MakeMirror(c);
  if (!owned) return nullptr;
  Mirror* m = owned.get();
  m->Attach(&host_, parent);
  m->Create(parent ? parent->Container() : nullptr);
  if (!m->Widget()) return nullptr;
  mirrors_[&c] = std::move(owned);
  NoFocus(m->Widget());
  if (parent) parent->ChildCreated(*m);
  host_.WidgetMade(m->Widget(), m);
  if (m->Container() && m->Container() != m->Widget()) host_.WidgetMade(m->Container(), m);
  m->Update();
  layout_dirty_ = true;
  return m;
}

void FormView::Reconcile() {
  std::vector<Mirror*> stale;
  for (auto& [key, m] : mirrors_) {
    // The root has no parent mirror and would otherwise count as stale.
    if (m.get() == root_) continue;
    Control* c = m->GetControl();
    Mirror* p = m->ParentMirror();
    if (!c || !p || p->GetControl() != c->Parent()) stale.push_back(m.get());
  }
  std::vector<std::unique_ptr<Mirror>> bin;
  // Collected first and dropped afterwards, since Drop erases from the map the loop above walks.
  for (Mirror* m : stale) Drop(m, bin);
  if (!bin.empty()) {
    layout_dirty_ = true;
    (new MirrorBin(std::move(bin)))->deleteLater();
  }
  Sync(root_);
  structure_dirty_ = false;
}

// Takes out a whole subtree, children first. The widgets are unregistered and hidden at once, but
// live on in the bin until it is freed.
void FormView::Drop(Mirror* m, std::vector<std::unique_ptr<Mirror>>& bin) {
  auto it = std::find_if(mirrors_.begin(), mirrors_.end(), [&](const auto& e) { return e.second.get() == m; });
  if (it == mirrors_.end()) return;  // dropped with its parent already
  for (Mirror* child : std::vector<Mirror*>(m->ChildMirrors())) Drop(child, bin);
  host_.WidgetGone(m->Widget());
  host_.WidgetGone(m->Container());
  if (QWidget* w = m->Widget()) w->hide();
  bin.push_back(std::move(it->second));
  mirrors_.erase(it);
}

// Rebuilds the child list in the model's order, so a mere reordering also triggers a new layout. A
// control that got no mirror is skipped and tried again on the next pass.
void FormView::Sync(Mirror* m) {
  auto* w = dynamic_cast<WinControl*>(m->GetControl());
  std::vector<Mirror*>& kids = m->MutableChildMirrors();
  if (!w || !m->Container()) {
    kids.clear();
    return;
  }
  std::vector<Mirror*> now;
  for (Control* c : w->Children()) {
    Mirror* cm = MirrorOf(c);
    if (!cm) cm = Make(*c, m);
    if (cm) now.push_back(cm);
  }
  if (now != kids) {
    kids = now;
    layout_dirty_ = true;
  }
  for (Mirror* k : now) Sync(k);
}

void FormView::Arrange(Mirror* m) {
  m->ArrangeChildren();
  for (Mirror* k : m->ChildMirrors()) Arrange(k);
}

void FormView::PlaceWindow(bool first) {
  Form* f = form_.get();
  auto* fm = static_cast<FormMirror*>(root_);
  QWidget* w = Window();
  if (!f || !w) return;
  const Size model{f->Width, f->Height};
  // The window is resized only when the model's size changed, so a size the user dragged it to
  // survives other refreshes.
  if (first || !(model == placed_)) {
    placed_ = model;
    const Size client = fm->ClientSize();
    const ui::BorderStyle style = f->BorderStyle;
    if (style == BorderStyle::Single || style == BorderStyle::Dialog || style == BorderStyle::ToolWindow) {
      w->setFixedSize(client.w, client.h);
    } else {
      // Lifts the limits an earlier setFixedSize may have left, without which resize would have no
      // effect.
      w->setMinimumSize(0, 0);
      w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      w->resize(client.w, client.h);
    }
  }
  const QPoint at(f->Left, f->Top);
  if (!first) {
    // Moved by code after it showed.
    if (f->Position == FormPosition::Designed && at != placed_at_) {
      placed_at_ = at;
      w->move(at);
    }
    return;
  }
  placed_at_ = at;
  switch (f->Position()) {
    case FormPosition::Designed: w->move(at); break;
    case FormPosition::Default: break;
    default:
      if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        // A 400 by 300 window on a free area of 1920 by 1040 at the origin goes to 759, 369, as
        // the centre is 959, 519.
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
      }
      break;
  }
}

void FormView::Focus() {
  Form* f = form_.get();
  QWidget* w = Window();
  // Qt's focus follows the model only in the visible window of the active form. Without a focused
  // control that has a visible widget, the window itself takes the keys.
  if (!f || !w || !w->isVisible() || host_.App().ActiveForm() != f) return;
  QWidget* target = w;
  if (WinControl* a = f->ActiveControl(); a && a->Focused())
    if (Mirror* m = MirrorOf(a); m && m->Widget() && m->Widget()->isVisible()) target = m->Widget();
  if (!target->hasFocus()) target->setFocus(Qt::OtherFocusReason);
}

}  // namespace ui::qt
