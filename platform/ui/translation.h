// Translations: the language dispatcher of the session, the per-window text
// tables bound to it, and the grid pack's localizer.
//
// A TextTable belongs to a window (its owner) and holds, for components of
// that window, a property's text in each language, plus named string
// resources ("IDS_0"). Bound to a LanguageDispatcher, it puts the texts of
// the dispatcher's language into the components when bound and again at
// every change of language, so every open window follows at once. A text
// left empty for a language falls back to the first language's. Components
// or properties a table names that do not exist are passed over.
//
// The grid pack's localizer replaces the built-in texts of grids and editors
// (GridText) while it is active. Its file is an INI file: each section is
// one language, in file order, holding "name=text" lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/io/ini_file.h"
#include "platform/ui/component.h"
#include "platform/ui/keys.h"

namespace ui {

class TextTable;

class LanguageDispatcher : public Component {
 public:
  explicit LanguageDispatcher(Component* owner);
  ~LanguageDispatcher() override;
  std::string_view ClassName() const override { return "LanguageDispatcher"; }

  // "Portuguese", "Spanish", "English" unless set otherwise.
  const std::vector<std::string>& Languages() const { return languages_; }
  void SetLanguages(std::vector<std::string> names);

  int ActiveLanguage() const { return active_; }  // from 1
  // A number outside 1..count selects the first language.
  void SetActiveLanguage(int language);

  NotifyEvent OnChangeLanguage;

 private:
  friend class TextTable;
  std::vector<std::string> languages_;
  int active_ = 1;
  std::vector<Ref<TextTable>> tables_;
};

class TextTable : public Component {
 public:
  explicit TextTable(Component* owner);
  ~TextTable() override;
  std::string_view ClassName() const override { return "TextTable"; }

  // Binds to the dispatcher (null unbinds) and applies its language.
  void SetDispatcher(LanguageDispatcher* dispatcher);
  LanguageDispatcher* Dispatcher() const { return dispatcher_.get(); }

  int ActiveLanguage() const { return active_; }
  void SetActiveLanguage(int language);  // applies; outside the texts' range: the first

  // `component` is a name on the owner ("" or the owner's own name for the
  // owner itself); `property` as Component::SetTextProperty reads it.
  void AddText(std::string component, std::string property, std::vector<std::string> texts);
  void AddString(std::string name, std::vector<std::string> texts);

  std::string GetText(std::string_view name) const;  // "" when there is no such string
  std::string GetTextOrDefault(std::string_view name, std::string_view def) const;

  void Apply();

 private:
  struct Entry {
    std::string component;
    std::string property;
    std::vector<std::string> texts;
  };
  std::string Pick(const std::vector<std::string>& texts) const;

  Ref<LanguageDispatcher> dispatcher_;
  int active_ = 1;
  std::vector<Entry> entries_;
  std::vector<Entry> strings_;
};

// Ids of the grid pack's own texts.
namespace grid_text {
constexpr const char* kNoData = "GridNoDataInfoText";
constexpr const char* kGroupByBox = "GridGroupByBox";
constexpr const char* kDateToday = "DateEditToday";
constexpr const char* kDateClear = "DateEditClear";
constexpr const char* kFilterCustomize = "FilterCustomize";
}  // namespace grid_text

class GridLocalizer : public Component {
 public:
  explicit GridLocalizer(Component* owner);
  ~GridLocalizer() override;
  std::string_view ClassName() const override { return "GridLocalizer"; }

  // A missing file loads nothing (the built-in texts stay).
  void LoadFromFile(const std::string& path);
  void Load(const io::IniFile& ini);

  const std::vector<std::string>& Languages() const { return languages_; }
  int LanguageIndex() const { return index_; }
  void SetLanguageIndex(int index);  // clamped to the list; from 0

  bool Active() const { return active_; }
  // The active localizer is the application's (Application::Localizer).
  void SetActive(bool active);

  std::string Text(std::string_view id) const;
  static std::string Builtin(std::string_view id);

 private:
  std::vector<std::string> languages_;
  std::vector<std::vector<std::string>> entries_;  // per language, "name=text"
  int index_ = 0;
  bool active_ = false;
};

// The grid pack's text through the application's active localizer, or the
// built-in one.
std::string GridText(std::string_view id);

}  // namespace ui
