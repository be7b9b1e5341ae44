/*
 * Pushes translated texts into components and looks up the texts of grids. A language chosen on
 * the dispatcher goes to each live bound table, which stores the number and writes the matching
 * texts into its owner or the components found under it. Dispatcher and table refer to each other,
 * so SetDispatcher updates both sides. The localizer works by lookup instead: GridText asks the
 * application's localizer at each call, which searches its loaded lines and falls back to the
 * built-in table. Adding a text only stores it; Apply, SetActiveLanguage or a bind makes it show.
 */
#include "platform/ui/translation.h"

#include <algorithm>

#include "platform/rtl/text.h"
#include "platform/ui/application.h"

namespace ui {

LanguageDispatcher::LanguageDispatcher(Component* owner)
    : Component(owner), languages_{"Portuguese", "Spanish", "English"} {}

LanguageDispatcher::~LanguageDispatcher() = default;

void LanguageDispatcher::SetLanguages(std::vector<std::string> names) {
  languages_ = std::move(names);
  // Bound tables are not told here: with language 3 active, a list of two resets active_ to 1, and
  // the tables follow at the next SetActiveLanguage.
  if (active_ > static_cast<int>(languages_.size())) active_ = 1;
}

void LanguageDispatcher::SetActiveLanguage(int language) {
  if (language < 1 || language > static_cast<int>(languages_.size())) language = 1;
  active_ = language;
  tables_.erase(std::remove_if(tables_.begin(), tables_.end(), [](const Ref<TextTable>& t) { return !t; }),
                tables_.end());
  // Works on a copy, since a table bound or unbound while texts are applied changes tables_ and
  // would invalidate the loop's iterators.
  auto tables = tables_;
  for (Ref<TextTable>& t : tables)
    if (t) t->SetActiveLanguage(language);
  PropertyChanged("ActiveLanguage");
  if (OnChangeLanguage) OnChangeLanguage(this);
}

TextTable::TextTable(Component* owner) : Component(owner) {}

TextTable::~TextTable() = default;

void TextTable::SetDispatcher(LanguageDispatcher* dispatcher) {
  if (LanguageDispatcher* old = dispatcher_.get()) {
    // Drops dead references as well as this table, so binding twice to one dispatcher leaves a
    // single entry.
    old->tables_.erase(std::remove_if(old->tables_.begin(), old->tables_.end(),
                                      [&](const Ref<TextTable>& t) { return !t || t.get() == this; }),
                       old->tables_.end());
  }
  dispatcher_ = dispatcher;
  if (dispatcher) {
    dispatcher->tables_.emplace_back(this);
    SetActiveLanguage(dispatcher->ActiveLanguage());
  }
}

void TextTable::SetActiveLanguage(int language) {
  active_ = language < 1 ? 1 : language;
  Apply();
}

void TextTable::AddText(std::string component, std::string property, std::vector<std::string> texts) {
  entries_.push_back(Entry{std::move(component), std::move(property), std::move(texts)});
}

void TextTable::AddString(std::string name, std::vector<std::string> texts) {
  strings_.push_back(Entry{std::move(name), "", std::move(texts)});
}

std::string TextTable::Pick(const std::vector<std::string>& texts) const {
  // Languages count from 1 and texts from 0: language 3 of {"&Novo", "&Nuevo", ""} gives i = 2, an
  // empty text, so texts[0] is returned.
  const size_t i = static_cast<size_t>(active_ - 1);
  if (i < texts.size() && !texts[i].empty()) return texts[i];
  return texts.empty() ? std::string() : texts[0];
}

std::string TextTable::GetText(std::string_view name) const {
  for (const Entry& e : strings_)
    if (rtl::SameText(e.component, name)) return Pick(e.texts);
  return "";
}

std::string TextTable::GetTextOrDefault(std::string_view name, std::string_view def) const {
  for (const Entry& e : strings_)
    if (rtl::SameText(e.component, name)) return Pick(e.texts);
  return std::string(def);
}

namespace {

// A second window of a kind is named F_X_1; its table still says F_X.
std::string BaseName(const std::string& n) {
  // In F_X_1 the last non-digit is the underscore at position 3, which gives F_X; in Novo1 it is a
  // letter, so the name stays whole.
  const size_t cut = n.find_last_not_of("0123456789");
  if (cut != std::string::npos && cut + 1 < n.size() && n[cut] == '_') return n.substr(0, cut);
  return n;
}

}  // namespace

void TextTable::Apply() {
  Component* owner = Owner();
  if (!owner) return;
  for (const Entry& e : entries_) {
    const bool self = e.component.empty() || rtl::SameText(e.component, owner->Name()) ||
                      rtl::SameText(e.component, BaseName(owner->Name()));
    Component* target = self ? owner : owner->FindComponentDeep(e.component);
    if (target) target->SetTextProperty(e.property, Pick(e.texts));
  }
}

// ---------------------------------------------------------------------------

namespace {

struct BuiltinText {
  const char* id;
  const char* text;
};

const BuiltinText kBuiltin[] = {
    {grid_text::kNoData, "<No data to display>"},
    {grid_text::kGroupByBox, "Drag a column header here to group by that column"},
    {grid_text::kDateToday, "Today"},
    {grid_text::kDateClear, "Clear"},
    {grid_text::kFilterCustomize, "Customize..."},
};

}  // namespace

GridLocalizer::GridLocalizer(Component* owner) : Component(owner) {}

GridLocalizer::~GridLocalizer() = default;

void GridLocalizer::LoadFromFile(const std::string& path) { Load(io::IniFile(path)); }

void GridLocalizer::Load(const io::IniFile& ini) {
  languages_ = ini.ReadSections();
  entries_.clear();
  for (const std::string& lang : languages_) entries_.push_back(ini.ReadSectionValues(lang));
  SetLanguageIndex(index_);
}

void GridLocalizer::SetLanguageIndex(int index) {
  const int last = static_cast<int>(languages_.size()) - 1;
  // An empty list makes last -1; the upper bound is raised to 0 because std::clamp needs a low
  // bound that is not above the high one.
  index_ = std::clamp(index, 0, std::max(last, 0));
  PropertyChanged("LanguageIndex");
}

void GridLocalizer::SetActive(bool active) {
  active_ = active;
  if (Application* app = Application::CurrentOrNull()) {
    // Deactivating clears the application's slot only if this localizer holds it, so another one
    // set since then stays in place.
    if (active)
      app->SetLocalizer(this);
    else if (app->Localizer() == this)
      app->SetLocalizer(nullptr);
  }
  PropertyChanged("Active");
}

std::string GridLocalizer::Builtin(std::string_view id) {
  for (const BuiltinText& b : kBuiltin)
    if (rtl::SameText(b.id, id)) return b.text;
  return "";
}

std::string GridLocalizer::Text(std::string_view id) const {
  if (active_ && static_cast<size_t>(index_) < entries_.size()) {
    for (const std::string& line : entries_[static_cast<size_t>(index_)]) {
      size_t eq = line.find('=');
      // Only the first = divides id from text, so the text itself may contain one. An id found
      // with nothing after the = gives an empty text, not the built-in one.
      if (eq != std::string::npos && rtl::SameText(std::string_view(line).substr(0, eq), id)) return line.substr(eq + 1);
    }
  }
  return Builtin(id);
}

std::string GridText(std::string_view id) {
  if (Application* app = Application::CurrentOrNull())
    if (GridLocalizer* l = app->Localizer()) return l->Text(id);
  return GridLocalizer::Builtin(id);
}

}  // namespace ui
