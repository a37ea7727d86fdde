#pragma once
// The per-profile preferences of section "Setup" that the settings window edits and the rest
// of the program reads.

#include <array>
#include <string>
#include <string_view>

class TMemStreamIniFile;

struct TUserAgent {
  const char* name;  // shown in the combo
  const char* text;  // stored and sent
};
// The fixed User-Agent table; index 0 is the default.
extern const std::array<TUserAgent, 7> UserAgents;
// The index whose text equals text exactly, else the one whose text equals it once both are
// trimmed of blanks, as the profile document reads values back; 0 when none does.
int UserAgentIndexOf(std::string_view text);
// The text of index; an index outside the table gives the text of index 0.
const char* UserAgentText(int index);

struct TSetupValues {
  bool Update = true;
  bool Security = false;
  std::string Pass;  // plain in memory
  bool Tray = false;
  bool MinToTray = false;
  bool ConfirmExit = false;
  bool ConfirmExitAlways = false;
  bool ConfirmSend = false;
  bool SMSTextMemory = true;
  bool SMSNumMemory = true;
  int UserAgentIndex = 0;
  bool Proxy = false;
  std::string ProxyServer;
  int ProxyPort = 80;
  std::string ProxyUser;
  std::string ProxyPass;  // plain in memory
  bool History = true;
  bool AfterSend_Clear = false;
  bool AfterSend_Color = true;
  bool SaveAllways = false;
};

// Reads every key with its default (passwords deciphered, an unknown User-Agent as index 0).
TSetupValues ReadSetup(const TMemStreamIniFile& doc);
// Writes every key in the settings window's order (passwords enciphered).
void WriteSetup(TMemStreamIniFile& doc, const TSetupValues& values);
// Why the values cannot be stored as they stand, or empty (Windows-1250): a NUL or line break
// in a text the profile keeps as it is (the proxy server and user; passwords are enciphered).
std::string SetupRefusal(const TSetupValues& values);
