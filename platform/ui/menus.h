// Pop-up menus and their items. Items are components of the form (so code
// and tests find "Sair1" by name) and sit in the menu's tree of items.
//
// Short-cuts: PopupMenu::IsShortCut finds the first item of the tree, in
// order, whose ShortCut matches and that is enabled together with the items
// above it, whether visible or not, and clicks it. The form asks the menus of
// the focused control and its parents, then its own (see form.h).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/keys.h"

namespace ui {

class PopupMenu;

class MenuItem : public Component {
 public:
  explicit MenuItem(Component* owner);
  ~MenuItem() override;
  std::string_view ClassName() const override { return "MenuItem"; }

  Property<std::string> Caption{this, "Caption"};  // "-" is a separator line
  Property<ui::ShortCut> ShortCut{this, "ShortCut", scNone};
  Property<bool> Enabled{this, "Enabled", true};
  Property<bool> Visible{this, "Visible", true};
  Property<bool> Checked{this, "Checked", false};
  Property<bool> AutoCheck{this, "AutoCheck", false};  // a click toggles Checked
  Property<std::string> Hint{this, "Hint"};
  NotifyEvent OnClick;

  // Sub-items, in order. Add takes the item off its former parent item.
  void Add(MenuItem* item);
  void Insert(int index, MenuItem* item);
  void Remove(MenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  MenuItem* ParentItem() const { return parent_; }
  bool IsLine() const { return Caption() == "-"; }

  // Runs OnClick when enabled (AutoCheck toggles first).
  virtual void Click();

  bool SetTextProperty(std::string_view property, const std::string& value) override;
  std::optional<std::string> GetTextProperty(std::string_view property) const override;

 private:
  friend class PopupMenu;
  MenuItem* parent_ = nullptr;
  std::vector<MenuItem*> items_;
};

class PopupMenu : public Component {
 public:
  explicit PopupMenu(Component* owner);
  ~PopupMenu() override;
  std::string_view ClassName() const override { return "PopupMenu"; }

  // The invisible root whose sub-items are the menu's items.
  MenuItem& Items() { return root_; }
  const MenuItem& Items() const { return root_; }
  void Add(MenuItem* item) { root_.Add(item); }

  Property<bool> AutoPopup{this, "AutoPopup", true};
  NotifyEvent OnPopup;
  // The control the menu was opened over.
  Component* PopupComponent() const { return popup_component_.get(); }

  bool IsShortCut(ShortCut sc);
  // Opening the menu (before a person picks an item): OnPopup.
  void Popup(Component* over);

 private:
  MenuItem root_;
  Ref<Component> popup_component_;
};

}  // namespace ui
