#pragma once
// The main window's state kept in the profile's "Setup" section: its size and form, the
// chosen account and prefix, and the remembered number and message.

#include <memory>
#include <optional>
#include <string>

#include "store/MemStreamIniFile.h"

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

// The window's keys as a document held them: whether writing a state would change them can
// then be told without reading the profile again.
class TWindowKeys {
 public:
  explicit TWindowKeys(const TMemStreamIniFile& doc);
  // Whether WriteWindowState(state) into that document would have changed nothing.
  bool Hold(const TWindowState& state) const;

 private:
  TMemStreamIniFile keys_;
};
