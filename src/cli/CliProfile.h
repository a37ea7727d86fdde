#pragma once
// Choosing and opening the profile a command works on, as the window opens one.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/MemStreamIniFile.h"
#include "store/Setup.h"

class TNetEngine;

struct TOpenedProfile {
  std::string Name;  // Windows-1250
  TSetupValues Settings;
  // The profile as it was read when it was opened, converted: what a command that only
  // reads works on. A change reads the file again under the profile's lock (ChangeProfile).
  std::unique_ptr<TMemStreamIniFile> Doc;
};

// The names of the profiles in the locale's order.
std::vector<std::string> SortedProfiles();

// The profile named on the command line (UTF-8), else the one FindAutoProfile names. A
// missing named profile is created when createMissing (as LoadProfile does), else refused.
// A protected profile needs its password (POSLIK_PROFILE_PASSWORD, or typed on the
// terminal). The profile is read once; opening converts the older layout (ConvertSetup) and
// writes that conversion back, and applies the connection settings to net. Null after a
// refusal, which has been told on standard error.
std::optional<TOpenedProfile> OpenProfile(const std::optional<std::string>& named,
                                          bool createMissing, TNetEngine& net);

// A text for standard error: „name“ in UTF-8.
std::string Quoted(const std::string& cp1250);
