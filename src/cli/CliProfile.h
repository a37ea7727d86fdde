#pragma once
// Choosing and opening the profile a command works on, as the window opens one.

#include <optional>
#include <string>
#include <vector>

#include "store/Setup.h"

class TNetEngine;

struct TOpenedProfile {
  std::string Name;  // Windows-1250
  TSetupValues Settings;
};

// The names of the profiles in the locale's order.
std::vector<std::string> SortedProfiles();

// The profile named on the command line (UTF-8), else the one FindAutoProfile names. A
// missing named profile is created when createMissing (as LoadProfile does), else refused.
// A protected profile needs its password (POSLIK_PROFILE_PASSWORD, or typed on the
// terminal). Opening converts the older layout (ConvertSetup), applies the connection
// settings to net and writes the profile back. Null after a refusal, which has been told on
// standard error.
std::optional<TOpenedProfile> OpenProfile(const std::optional<std::string>& named,
                                          bool createMissing, TNetEngine& net);
