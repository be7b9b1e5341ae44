// FormView: the window of one shown form and the mirrors of its controls,
// kept in step with the model's tree (private to the renderer).
//
// Refresh brings it up to date: drops the mirrors of controls that are gone
// or moved, makes mirrors for new ones, updates the mirrors whose controls
// reported changes, places the children again, shows the states that change
// without notice and puts Qt's focus where the model's is.
//
// A view is retired when its form hides: the window hides at once, and the
// view and its widgets are freed when control returns to the Qt loop level
// that retired it (a mirror may still be on the stack).
#pragma once

#include <QObject>
#include <QPoint>
#include <memory>
#include <set>
#include <unordered_map>

#include "platform/ui/form.h"
#include "platform/ui/qt/mirror.h"

namespace ui::qt {

class ViewHost : public MirrorHost {
 public:
  virtual std::unique_ptr<Mirror> MakeMirror(Control& c) = 0;
  // The widget index the input filter reads.
  virtual void WidgetMade(QWidget* w, Mirror* m) = 0;
  virtual void WidgetGone(QWidget* w) = 0;
};

class FormView : public QObject {
 public:
  FormView(Form& form, ViewHost& host);
  ~FormView() override;

  Form* GetForm() const { return form_.get(); }
  QWidget* Window() const;
  Mirror* MirrorOf(const Control* c) const;

  void MarkDirty(const Control* c);
  void MarkStructure() { structure_dirty_ = true; }
  void Refresh();
  // Shows the window (modal: blocking the others).
  void Show(bool modal);
  // Raises the window and gives it the keyboard.
  void Activate();
  void Retire();
  bool Retired() const { return retired_; }

 private:
  Mirror* Make(Control& c, Mirror* parent);
  void Reconcile();
  void Sync(Mirror* m);
  void Drop(Mirror* m, std::vector<std::unique_ptr<Mirror>>& bin);
  void Arrange(Mirror* m);
  void PlaceWindow(bool first);
  void Focus();

  Ref<Form> form_;
  ViewHost& host_;
  std::unordered_map<const Control*, std::unique_ptr<Mirror>> mirrors_;
  Mirror* root_ = nullptr;
  std::set<const Control*> dirty_;
  bool structure_dirty_ = true;
  bool layout_dirty_ = true;
  bool retired_ = false;
  Size placed_{-1, -1};  // the model's size the window was last given
  QPoint placed_at_;     // and its position
};

}  // namespace ui::qt
