// ListBox: a focusable list of text items, one of them selected (ItemIndex,
// -1 for none). A Sorted list keeps its items in alphabetical order,
// ignoring ASCII case, whatever adds them. A click on an item selects it and
// fires OnClick; a double click is that click and then OnDblClick. Up, Down,
// Home and End move the selection. ItemIndex set by code fires nothing.
//
// CommaText is the runtime's one-line form of a list: the items joined by
// commas, an item that holds a blank, a control character, a comma or a
// double quote written between double quotes with inner quotes doubled.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/control.h"
#include "platform/ui/string_list.h"

namespace ui {

class ListBox : public WinControl {
 public:
  explicit ListBox(Component* owner);
  std::string_view ClassName() const override { return "ListBox"; }

  StringList& Items() { return items_; }
  const StringList& Items() const { return items_; }
  Property<int> ItemIndex{this, "ItemIndex", -1};
  Property<bool> Sorted{this, "Sorted", false};

  // A person clicks item `index`: false when there is no such item or the
  // list is not showing or is disabled.
  bool UserSelect(int index);

  bool WantsKey(uint16_t key, ShiftState shift) const override;
  void KeyDown(uint16_t& key, ShiftState shift) override;
  bool SetTextProperty(std::string_view property, const std::string& value) override;
  std::optional<std::string> GetTextProperty(std::string_view property) const override;

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  void Sort();

  StringList items_;
  bool sorting_ = false;
};

std::string CommaText(const StringList& list);
// Replaces the items: quoted items as written between their quotes, other
// items end at a comma or a blank; blanks between items are skipped, and a
// comma at the very end adds an empty item.
void SetCommaText(StringList& list, std::string_view text);

}  // namespace ui
