#pragma once
// Sets configuration values for the life of the object and restores the previous ones; a key
// the configuration does not know fails the test.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fakes/ConfigOverride.h"

namespace fakes {

class ScopedConfig {
 public:
  ScopedConfig() = default;
  ScopedConfig(const std::string& key, std::string value) { set(key, std::move(value)); }

  void set(const std::string& key, std::string value) {
    EXPECT_TRUE(override_.set(key, std::move(value))) << "configuration key " << key;
  }

 private:
  ConfigOverride override_;
};

}  // namespace fakes
