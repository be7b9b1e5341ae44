// Components: named objects owned by other components, the skeleton every
// window, control, menu and timer is built on.
//
// Ownership: a component created with an owner is freed by it, owned
// components in reverse creation order, each after its BeforeDestruction.
// Free() does the same for one component. A plain `delete` also works but
// skips BeforeDestruction (so a form's destroy event does not run): free
// forms with Free(), Release(), or through their owner.
//
// Names: empty, or an identifier (letter or '_' first, then letters, digits,
// '_'), unique among the owner's components regardless of ASCII case;
// SetName throws rtl::Exception otherwise.
//
// Ref<T> is a pointer that reads as null once its component is gone, for
// links between components that do not own each other.
//
// Single-threaded: components belong to the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/property.h"

namespace ui {

class Component {
 public:
  explicit Component(Component* owner);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The class's own name, without namespace ("Edit", "TF_Recepcao_Produto").
  // Classes of the system override it so that code can ask by class name.
  virtual std::string_view ClassName() const { return "Component"; }

  const std::string& Name() const { return name_; }
  virtual void SetName(std::string_view name);

  Component* Owner() const { return owner_; }
  // Owned components in creation order.
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  Component* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  const std::vector<Component*>& OwnedComponents() const { return components_; }
  // An owned component by name, ignoring ASCII case; null when none.
  Component* FindComponent(std::string_view name) const;
  template <class T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }
  // The same, searching the components owned by owned components too (the
  // controls of a frame on a form).
  Component* FindComponentDeep(std::string_view name) const;
  // Moves a component to this owner (its name must be free here).
  void InsertComponent(Component* c);
  void RemoveComponent(Component* c);

  int Tag = 0;  // free for the program's use

  // Runs BeforeDestruction, then deletes. Safe on null.
  void Free();
  static void Free(Component* c) {
    if (c) c->Free();
  }
  bool Destroying() const { return destroying_; }
  // Called once after the most derived constructor (by Create) and before
  // destruction (by Free and owners). Forms fire their create and destroy
  // events here, while the whole object exists.
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction();

  // Property changes: every Property<T> member reports here.
  using ChangeListener = std::function<void(Component&, std::string_view property)>;
  int AddChangeListener(ChangeListener fn);
  void RemoveChangeListener(int id);
  virtual void PropertyChanged(std::string_view name);

  // Text properties by name, for translation tables: "Caption", "Hint",
  // "Text", "Items", "Items[2]" ... False when the class has no such text.
  virtual bool SetTextProperty(std::string_view property, const std::string& value);
  virtual std::optional<std::string> GetTextProperty(std::string_view property) const;

  const std::shared_ptr<bool>& AliveToken() const { return alive_; }

 protected:
  // `name`, or when the owner has that one already, name_1, name_2 ...
  // (windows and data modules made twice get such names).
  std::string UniqueName(std::string_view name) const;
  // Frees every owned component now, in reverse creation order (for owners
  // whose members those components still use while they go).
  void DestroyComponents();

 private:
  Component* owner_ = nullptr;
  std::string name_;
  std::vector<Component*> components_;
  std::vector<std::pair<int, ChangeListener>> listeners_;
  int next_listener_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool destroying_ = false;
  bool before_destruction_done_ = false;
};

// Constructs T and runs its AfterConstruction: the way to make forms and
// data modules, so that their create event runs with the whole object.
template <class T, class... Args>
T* Create(Args&&... args) {
  T* c = new T(std::forward<Args>(args)...);
  c->AfterConstruction();
  return c;
}

// Makes a T owned by `owner` and named `name`, then runs AfterConstruction.
template <class T>
T* New(Component* owner, std::string_view name) {
  T* c = new T(owner);
  c->SetName(name);
  c->AfterConstruction();
  return c;
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) { Reset(p); }  // NOLINT: reads like the pointer it replaces
  Ref& operator=(T* p) {
    Reset(p);
    return *this;
  }
  void Reset(T* p) {
    ptr_ = p;
    alive_ = p ? static_cast<const Component*>(p)->AliveToken() : nullptr;
  }
  T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> alive_;
};

// Deleter for std::unique_ptr that frees through Free().
struct FreeDeleter {
  void operator()(Component* c) const { Component::Free(c); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// The index in a text property's name made of prefix, number and suffix
// ("Items[3]", "Columns[2].Title.Caption"); -1 for a name of another shape.
int IndexedProperty(std::string_view property, std::string_view prefix, std::string_view suffix);

// The "Caption" and "Hint" text properties of a class that has both, for its
// SetTextProperty / GetTextProperty overrides.
template <class C>
bool SetCaptionOrHint(C& c, std::string_view property, const std::string& value) {
  if (property == "Caption") {
    c.Caption = value;
    return true;
  }
  if (property == "Hint") {
    c.Hint = value;
    return true;
  }
  return false;
}

template <class C>
std::optional<std::string> CaptionOrHint(const C& c, std::string_view property) {
  if (property == "Caption") return c.Caption();
  if (property == "Hint") return c.Hint();
  return std::nullopt;
}

}  // namespace ui
