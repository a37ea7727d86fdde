#pragma once
// Points configuration values elsewhere for the life of the object and puts the previous
// values back when it ends, the last change first. Each fake service points the keys of its
// service at itself with one; the demo points the rest of the configuration with one.

#include <string>
#include <utility>
#include <vector>

#include "core/Config.h"

namespace fakes {

class ConfigOverride {
 public:
  ConfigOverride() = default;
  ConfigOverride(const std::string& key, std::string value) { set(key, std::move(value)); }
  ~ConfigOverride() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      Config::instance().set(it->first, std::move(it->second));
  }
  ConfigOverride(const ConfigOverride&) = delete;
  ConfigOverride& operator=(const ConfigOverride&) = delete;

  // False, and nothing changed, for a key the configuration does not know.
  bool set(const std::string& key, std::string value) {
    if (!Config::defaults().contains(key)) return false;
    saved_.emplace_back(key, Cfg(key));
    return Config::instance().set(key, std::move(value));
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace fakes
