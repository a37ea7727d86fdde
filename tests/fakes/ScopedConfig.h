#pragma once
// Sets configuration values for the life of the object and restores the previous ones.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Config.h"

namespace fakes {

class ScopedConfig {
 public:
  ScopedConfig() = default;
  ScopedConfig(std::string key, std::string value) { set(std::move(key), std::move(value)); }
  ~ScopedConfig() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      Config::instance().set(it->first, it->second);
  }
  ScopedConfig(const ScopedConfig&) = delete;
  ScopedConfig& operator=(const ScopedConfig&) = delete;

  void set(std::string key, std::string value) {
    saved_.emplace_back(key, Cfg(key));
    EXPECT_TRUE(Config::instance().set(key, std::move(value))) << "configuration key " << key;
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace fakes
