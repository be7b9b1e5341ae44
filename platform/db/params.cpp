/*
 * Keeps a statement's parameters in one map keyed by normalized name, so spellings that differ in
 * capitals, a leading colon or enclosing quotes reach the same entry. Set, SetOutput and Assign
 * normalize the name before they touch the map. Has and Get go through Find, which skips that work
 * when the name is already normal.
 */
#include "platform/db/params.h"

#include "platform/rtl/text.h"

namespace db {

Params::Params(std::initializer_list<std::pair<std::string_view, rtl::Variant>> values) {
  // Names that normalize alike share one entry, so the last pair wins.
  for (const auto& [name, value] : values) Set(name, value);
}

namespace {

std::string_view Unquoted(std::string_view name) {
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  // Runs after the colon is gone, so :"Chave" loses both and ends as CHAVE. A lone quote is too
  // short to be a pair and stays.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  return name;
}

}  // namespace

std::string Params::Normalize(std::string_view name) { return rtl::UpperCase(Unquoted(name)); }

bool Params::IsNamed(std::string_view name, std::string_view normal) {
  name = Unquoted(name);
  if (name.size() != normal.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != normal[i]) return false;
  }
  return true;
}

bool Params::IsNormal(std::string_view name) {
  if (!name.empty() && (name.front() == ':' || name.front() == '"')) return false;
  for (char c : name)
    if (c >= 'a' && c <= 'z') return false;
  return true;
}

void Params::Set(std::string_view name, rtl::Variant value) {
  items_[Normalize(name)].value = std::move(value);
}

void Params::SetOutput(std::string_view name) {
  Param& p = items_[Normalize(name)];
  p.value = rtl::Variant::Null();
  p.direction = ParamDirection::Output;
}

void Params::Assign(std::string_view name, rtl::Variant value) {
  auto [it, created] = items_.try_emplace(Normalize(name));
  if (created) it->second.direction = ParamDirection::Output;
  it->second.value = std::move(value);
}

bool Params::Has(std::string_view name) const { return Find(name) != nullptr; }

const Param* Params::Find(std::string_view name) const {
  // The map's transparent std::less<> lets a normal name be looked up as a view, without building
  // a string.
  auto it = IsNormal(name) ? items_.find(name) : items_.find(Normalize(name));
  return it == items_.end() ? nullptr : &it->second;
}

rtl::Variant Params::Get(std::string_view name) const {
  const Param* p = Find(name);
  return p ? p->value : rtl::Variant::Null();
}

}  // namespace db
