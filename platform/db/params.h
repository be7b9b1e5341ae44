// Bind parameters of a statement: upper-case names (":Chave" and "chave" are
// one parameter, "CHAVE"; ":1" is "1") mapped to values.
//
// A statement reads the parameters its text names; a block or a
// RETURNING ... INTO writes its out-binds back here, creating them when the
// caller did not declare them.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/rtl/variant.h"

namespace db {

enum class ParamDirection { Input, Output, InputOutput };

struct Param {
  rtl::Variant value;  // Empty and Null both bind as null
  ParamDirection direction = ParamDirection::Input;
};

class Params {
 public:
  Params() = default;
  Params(std::initializer_list<std::pair<std::string_view, rtl::Variant>> values);

  // ":name" -> "NAME" (ASCII upper case, leading ':' dropped).
  static std::string Normalize(std::string_view name);
  // Whether Normalize would give the name back as it is.
  static bool IsNormal(std::string_view name);
  // Whether Normalize(name) is `normal`, without making it.
  static bool IsNamed(std::string_view name, std::string_view normal);

  // An input value (direction Input unless the parameter was declared
  // otherwise).
  void Set(std::string_view name, rtl::Variant value);
  // An out-bind: null until the statement writes it.
  void SetOutput(std::string_view name);
  // Written by the session: keeps the direction, creates an Output
  // parameter when there is none of that name.
  void Assign(std::string_view name, rtl::Variant value);

  bool Has(std::string_view name) const;
  const Param* Find(std::string_view name) const;
  // The value, or Null when there is no such parameter.
  rtl::Variant Get(std::string_view name) const;

  size_t size() const { return items_.size(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::map<std::string, Param, std::less<>> items_;
};

}  // namespace db
