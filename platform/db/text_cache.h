// A cache of what is worked out from a statement's text, keyed by the text.
//
// Entries live as long as the cache (a function-local static: the life of
// the library) and never move, so the references Get returns stay valid.
// Safe to use from several threads; two threads that miss at once may both
// work the value out, and the first one stored wins.
#pragma once

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace db {

template <class T>
class TextCache {
 public:
  // The value for `text`; make(text) builds it on the first call. What make
  // throws reaches the caller and nothing is stored.
  template <class Make>
  const T& Get(std::string_view text, Make&& make) {
    std::string key(text);
    {
      std::shared_lock lock(mu_);
      auto it = map_.find(key);
      if (it != map_.end()) return *it->second;
    }
    auto value = std::make_unique<T>(make(text));
    std::unique_lock lock(mu_);
    auto [it, inserted] = map_.try_emplace(std::move(key), std::move(value));
    return *it->second;
  }

 private:
  std::shared_mutex mu_;
  std::unordered_map<std::string, std::unique_ptr<T>> map_;
};

}  // namespace db
