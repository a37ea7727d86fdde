#pragma once
// The main window's state kept in the profile's "Setup" section: its size and form, the
// chosen account and prefix, and the remembered number and message.

#include <optional>
#include <string>

class TMemStreamIniFile;

struct TWindowState {
  bool Adresar = true;  // the extended window with the lists is shown
  int FormWidth = 0;    // the wide form's width; 0 when none is stored
  int FormHeight = 200;
  int Operator = 0;  // the prefix box's index
  // Where the window stood on the screen; read and written when present.
  std::optional<int> FormLeft;
  std::optional<int> FormTop;
  // Read: always. Written only when present.
  std::optional<bool> LongSMS;
  std::optional<std::string> Konto;  // the selected account's name
  // Read only when the settings keep them ("SMSNumMemory", "SMSTextMemory"); the message
  // with CR LF line breaks.
  std::optional<std::string> SMSNum;
  std::optional<std::string> SMSText;
};

TWindowState ReadWindowState(const TMemStreamIniFile& doc);
void WriteWindowState(TMemStreamIniFile& doc, const TWindowState& state);
