/*
 * Keeps the tree of owners and owned components: names are checked against siblings, and insertion
 * and removal update both ends of the link. Free and owners call BeforeDestruction first, which
 * clears the shared alive flag, so Ref pointers read null and notifications stop before the
 * destructors run. A property change goes through the virtual PropertyChanged to the component's
 * listeners and then to the application.
 */
#include "platform/ui/component.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"

namespace ui {
namespace {

// Bytes outside ASCII are refused, so "ação" fails at its second letter.
bool ValidName(std::string_view n) {
  if (n.empty()) return true;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(n[0])) return false;
  return std::all_of(n.begin(), n.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

void NotifyPropertyChanged(Component* owner, const char* name) {
  if (owner && !owner->Destroying()) owner->PropertyChanged(name);
}

Component::Component(Component* owner) {
  if (owner) owner->InsertComponent(this);
}

Component::~Component() {
  // Set here as well, because a plain delete arrives without BeforeDestruction.
  destroying_ = true;
  *alive_ = false;
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void Component::DestroyComponents() {
  // Reverse creation order; each child's destructor takes it off the list.
  while (!components_.empty()) {
    Component* c = components_.back();
    // Called before the delete because virtual calls made from a base destructor no longer reach
    // the derived class.
    c->BeforeDestruction();
    delete c;
  }
}

void Component::Free() {
  BeforeDestruction();
  delete this;
}

void Component::BeforeDestruction() {
  if (before_destruction_done_) return;
  before_destruction_done_ = true;
  destroying_ = true;
  *alive_ = false;
}

void Component::SetName(std::string_view name) {
  if (name == name_) return;
  if (!ValidName(name)) throw rtl::Exception("'" + std::string(name) + "' is not a valid component name");
  if (owner_ && !name.empty()) {
    Component* other = owner_->FindComponent(name);
    // Finding itself is no clash, so Edit1 can become EDIT1.
    if (other && other != this) throw rtl::Exception("A component named " + std::string(name) + " already exists");
  }
  name_ = std::string(name);
  PropertyChanged("Name");
}

std::string Component::UniqueName(std::string_view name) const {
  if (name.empty() || !owner_) return std::string(name);
  std::string candidate(name);
  // With F and F_1 taken by others, F is tried, then F_1, and F_2 is returned.
  for (int n = 1;; ++n) {
    Component* other = owner_->FindComponent(candidate);
    if (!other || other == this) return candidate;
    candidate = std::string(name) + "_" + std::to_string(n);
  }
}

Component* Component::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (Component* c : components_)
    if (rtl::SameText(c->name_, name)) return c;
  return nullptr;
}

Component* Component::FindComponentDeep(std::string_view name) const {
  // This level is searched first, so a directly owned component wins over a namesake further down.
  if (Component* c = FindComponent(name)) return c;
  for (Component* c : components_)
    if (Component* found = c->FindComponentDeep(name)) return found;
  return nullptr;
}

void Component::InsertComponent(Component* c) {
  if (!c || c->owner_ == this) return;
  // Checked before the component leaves its old owner, so a refused move changes nothing.
  if (!c->name_.empty() && FindComponent(c->name_))
    throw rtl::Exception("A component named " + c->name_ + " already exists");
  if (c->owner_) c->owner_->RemoveComponent(c);
  components_.push_back(c);
  c->owner_ = this;
}

void Component::RemoveComponent(Component* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it == components_.end()) return;
  components_.erase(it);
  c->owner_ = nullptr;
}

int Component::AddChangeListener(ChangeListener fn) {
  int id = next_listener_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void Component::RemoveChangeListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void Component::PropertyChanged(std::string_view name) {
  if (destroying_) return;
  if (!listeners_.empty()) {
    // The loop works on copies because a listener may add or remove listeners, or free the
    // component. One removed during the round still hears of this change.
    auto copy = listeners_;
    std::shared_ptr<bool> alive = alive_;
    for (auto& [id, fn] : copy) {
      if (!*alive) return;
      fn(*this, name);
    }
  }
  if (Application* app = Application::CurrentOrNull()) app->ComponentChanged(*this, name);
}

bool Component::SetTextProperty(std::string_view, const std::string&) { return false; }

std::optional<std::string> Component::GetTextProperty(std::string_view) const { return std::nullopt; }

int IndexedProperty(std::string_view property, std::string_view prefix, std::string_view suffix) {
  // At least one character must remain between prefix and suffix: "Items[]" has 7, equal to 6 + 1,
  // and gives -1. For "Columns[12].Title.Caption", 25 - 8 - 15 leaves the two characters "12".
  if (property.size() <= prefix.size() + suffix.size() || property.substr(0, prefix.size()) != prefix ||
      property.substr(property.size() - suffix.size()) != suffix)
    return -1;
  int64_t i = 0;
  if (!rtl::TryStrToInt(property.substr(prefix.size(), property.size() - prefix.size() - suffix.size()), i) || i < 0)
    return -1;
  return static_cast<int>(i);
}

}  // namespace ui
