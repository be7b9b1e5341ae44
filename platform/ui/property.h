// Property<T>: a value member of a component that tells its owner when it
// changes, so that the component can react (a hidden control gives up the
// focus) and a renderer can follow (Component::AddChangeListener).
//
//   B_Sair->Visible = false;          // notifies "Visible"
//   if (B_Sair->Visible) ...          // reads as the value
//   std::string c = Form1->Caption;   // or Caption() / Caption.Get()
//
// Setting an equal value notifies nothing. The property keeps its owner's
// address: it lives and dies with its component and is never copied.
#pragma once

#include <utility>

namespace ui {

class Component;
void NotifyPropertyChanged(Component* owner, const char* name);

template <class T>
class Property {
 public:
  Property(Component* owner, const char* name, T initial = T{})
      : owner_(owner), name_(name), value_(std::move(initial)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  const T& Get() const { return value_; }
  const T& operator()() const { return value_; }
  operator const T&() const { return value_; }
  const T* operator->() const { return &value_; }

  Property& operator=(T v) {
    Set(std::move(v));
    return *this;
  }
  void Set(T v) {
    if (value_ == v) return;
    value_ = std::move(v);
    NotifyPropertyChanged(owner_, name_);
  }
  // For the owning class: changes the value without telling anyone (the
  // component keeps it in step with state it already announced).
  void SetSilently(T v) { value_ = std::move(v); }
  const char* Name() const { return name_; }

  friend bool operator==(const Property& p, const T& v) { return p.value_ == v; }

 private:
  Component* owner_;
  const char* name_;
  T value_;
};

}  // namespace ui
