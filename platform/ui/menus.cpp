/*
 * Keeps menu items in a tree of plain pointers, in which an item and its parent each know the
 * other, and clicks items by short-cut. Insert and Remove change both sides together, and the
 * destructor unhooks an item from its parent and sub-items.
 */
#include "platform/ui/menus.h"

#include <algorithm>

namespace ui {

MenuItem::MenuItem(Component* owner) : Component(owner) {}

MenuItem::~MenuItem() {
  // Sub-items are let go, not freed; without this their own destructors would call Remove on a
  // dead parent.
  for (MenuItem* child : items_) child->parent_ = nullptr;
  if (parent_) parent_->Remove(this);
}

void MenuItem::Add(MenuItem* item) { Insert(Count(), item); }

void MenuItem::Insert(int index, MenuItem* item) {
  if (!item || item == this) return;
  if (item->parent_) item->parent_->Remove(item);
  // Clamped after the removal, which may have shortened this very list: moving the first of three
  // items to index 3 finds two left and puts it at 2.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  PropertyChanged("Items");
}

void MenuItem::Remove(MenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  PropertyChanged("Items");
}

void MenuItem::Click() {
  if (!Enabled) return;
  if (AutoCheck) Checked = !Checked;
  if (OnClick) OnClick(this);
}

bool MenuItem::SetTextProperty(std::string_view property, const std::string& value) {
  return SetCaptionOrHint(*this, property, value);
}

std::optional<std::string> MenuItem::GetTextProperty(std::string_view property) const {
  return CaptionOrHint(*this, property);
}

PopupMenu::PopupMenu(Component* owner) : Component(owner), root_(nullptr) {}

PopupMenu::~PopupMenu() = default;

namespace {

MenuItem* FindShortCut(const MenuItem& parent, ShortCut sc) {
  for (int i = 0; i < parent.Count(); ++i) {
    MenuItem* item = parent.Items(i);
    if (item->ShortCut() == sc) return item;
    if (MenuItem* found = FindShortCut(*item, sc)) return found;
  }
  return nullptr;
}

}  // namespace

bool PopupMenu::IsShortCut(ShortCut sc) {
  if (sc == scNone) return false;
  MenuItem* item = FindShortCut(root_, sc);
  if (!item) return false;
  // An item under a disabled parent is refused even when it is enabled itself.
  for (MenuItem* p = item; p && p != &root_; p = p->ParentItem())
    if (!p->Enabled) return false;
  item->Click();
  return true;
}

void PopupMenu::Popup(Component* over) {
  popup_component_ = over;
  if (OnPopup) OnPopup(this);
}

}  // namespace ui
