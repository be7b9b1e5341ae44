/*
 * Keeps a list of text lines with one selected index, and turns clicks and navigation keys into a
 * change of ItemIndex followed by Click. Changes to the items come back through items_.OnChange,
 * which sorts first, then drops an index past the end, and then announces "Items". The two free
 * functions at the end write a list as one comma-separated line and read such a line back.
 */
#include "platform/ui/list_box.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/text.h"
#include "platform/ui/application.h"

namespace ui {

namespace {

bool MenorSemCaixa(const std::string& a, const std::string& b) { return rtl::UpperCase(a) < rtl::UpperCase(b); }

// Takes an unsigned char so that bytes from 0x80 up do not turn negative and pass for blanks.
bool Delimita(unsigned char c) { return c <= ' ' || c == ',' || c == '"'; }

}  // namespace

ListBox::ListBox(Component* owner) : WinControl(owner) {
  TabStop.SetSilently(true);
  items_.OnChange = [this] {
    // Sort assigns the items anew; sorting_ keeps the change that this raises from starting
    // another sort.
    if (Sorted && !sorting_) Sort();
    if (ItemIndex >= items_.Count()) ItemIndex.SetSilently(-1);
    WinControl::PropertyChanged("Items");
  };
}

void ListBox::Sort() {
  std::vector<std::string> linhas = items_.Lines();
  if (std::is_sorted(linhas.begin(), linhas.end(), MenorSemCaixa)) return;
  std::stable_sort(linhas.begin(), linhas.end(), MenorSemCaixa);
  sorting_ = true;
  items_.Assign(std::move(linhas));
  sorting_ = false;
}

void ListBox::PropertyChanged(std::string_view name) {
  if (name == "Sorted" && Sorted) Sort();
  // Index 7 in a list of three becomes -1 silently, before the base class passes the change on.
  if (name == "ItemIndex" && (ItemIndex < -1 || ItemIndex >= items_.Count())) ItemIndex.SetSilently(-1);
  WinControl::PropertyChanged(name);
}

bool ListBox::UserSelect(int index) {
  if (!Showing() || !EnabledInTree() || index < 0 || index >= items_.Count()) return false;
  // Taking the focus can run handlers that free this list, so the reference is checked again
  // before the index is set.
  Ref<ListBox> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self && CanFocus()) SetFocus();
    if (!self) return;
    ItemIndex = index;
    Click();
  });
  return true;
}

bool ListBox::WantsKey(uint16_t key, ShiftState) const {
  return key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END;
}

void ListBox::KeyDown(uint16_t& key, ShiftState) {
  if (!WantsKey(key, 0)) return;
  const int ultimo = items_.Count() - 1;
  if (ultimo < 0) return;
  int i = ItemIndex;
  // With nothing selected (-1), Up gives max(0, -2) and Down gives min(ultimo, 0): both land on
  // item 0.
  if (key == VK_UP) i = std::max(0, i - 1);
  if (key == VK_DOWN) i = std::min(ultimo, i + 1);
  if (key == VK_HOME) i = 0;
  if (key == VK_END) i = ultimo;
  // The key counts as used even when the selection stays, as with Home on item 0; an empty list
  // leaves it alone.
  key = 0;
  if (i == ItemIndex) return;
  ItemIndex = i;
  Click();
}

bool ListBox::SetTextProperty(std::string_view property, const std::string& value) {
  if (property == "Items") {
    items_.SetText(value);
    return true;
  }
  return WinControl::SetTextProperty(property, value);
}

std::optional<std::string> ListBox::GetTextProperty(std::string_view property) const {
  if (property == "Items") return items_.Text();
  if (property == "SelectedItem")
    return ItemIndex >= 0 && ItemIndex < items_.Count() ? items_[ItemIndex] : std::string();
  return WinControl::GetTextProperty(property);
}

std::string CommaText(const StringList& list) {
  // Written bare, a single empty item would look the same as an empty list.
  if (list.Count() == 1 && list[0].empty()) return "\"\"";
  std::string s;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string& item = list[i];
    if (i > 0) s += ',';
    if (std::any_of(item.begin(), item.end(), [](char c) { return Delimita(static_cast<unsigned char>(c)); })) {
      s += '"';
      for (char c : item) {
        if (c == '"') s += '"';
        s += c;
      }
      s += '"';
    } else {
      s += item;
    }
  }
  return s;
}

void SetCommaText(StringList& list, std::string_view text) {
  std::vector<std::string> itens;
  size_t p = 0;
  const auto branco = [&] { return p < text.size() && static_cast<unsigned char>(text[p]) <= ' '; };
  while (branco()) ++p;
  while (p < text.size()) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < text.size()) {
        if (text[p] == '"') {
          // A doubled quote stands for one quote inside the item; a single one ends it. Without a
          // closing quote the item runs to the end of the text.
          if (p + 1 < text.size() && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      while (p < text.size() && static_cast<unsigned char>(text[p]) > ' ' && text[p] != ',') item += text[p++];
    }
    itens.push_back(std::move(item));
    while (branco()) ++p;
    if (p < text.size() && text[p] == ',') {
      // In "A," no further pass would see the empty item after the comma, so it is added here; in
      // "A,,B" the next pass adds it.
      if (p + 1 == text.size()) itens.emplace_back();
      ++p;
      while (branco()) ++p;
    }
  }
  list.Assign(std::move(itens));
}

}  // namespace ui
