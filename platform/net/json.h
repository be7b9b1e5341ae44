// JSON documents of the web services, through nlohmann-json.
//
// Json::dump() writes UTF-8 and throws nlohmann::json::type_error on text that
// is not valid UTF-8; Json::parse() throws nlohmann::json::parse_error.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace net {

using Json = nlohmann::json;

// The document in `text`, or nothing when it is not JSON.
inline std::optional<Json> TryParseJson(std::string_view text) {
  Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return std::nullopt;
  return document;
}

}  // namespace net
