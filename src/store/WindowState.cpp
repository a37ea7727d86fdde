#include "store/WindowState.h"

#include <limits>

#include "store/MemStreamIniFile.h"
#include "store/Profile.h"

namespace {
constexpr const char* kSetup = "Setup";
// Every key WriteWindowState writes.
constexpr const char* kWindowKeys[] = {"Adresar",  "Konto",   "Operator", "FormWidth", "FormHeight",
                                       "FormLeft", "FormTop", "SMSNum",   "SMSText",   "LongSMS"};
}  // namespace

TWindowState ReadWindowState(const TMemStreamIniFile& doc) {
  TWindowState s;
  s.Adresar = doc.ReadBool(kSetup, "Adresar", true);
  s.FormWidth = doc.ReadInteger(kSetup, "FormWidth", 0);
  s.FormHeight = doc.ReadInteger(kSetup, "FormHeight", 200);
  s.Operator = doc.ReadInteger(kSetup, "Operator", 0);
  constexpr int kNone = std::numeric_limits<int>::min();
  const int left = doc.ReadInteger(kSetup, "FormLeft", kNone);
  const int top = doc.ReadInteger(kSetup, "FormTop", kNone);
  if (left != kNone && top != kNone) {
    s.FormLeft = left;
    s.FormTop = top;
  }
  s.LongSMS = doc.ReadBool(kSetup, "LongSMS", true);
  s.Konto = doc.ReadString(kSetup, "Konto", "");
  if (doc.ReadBool(kSetup, "SMSNumMemory", true)) s.SMSNum = doc.ReadString(kSetup, "SMSNum", "");
  if (doc.ReadBool(kSetup, "SMSTextMemory", true))
    s.SMSText = UnescapeLineBreaks(doc.ReadString(kSetup, "SMSText", ""));
  return s;
}

void WriteWindowState(TMemStreamIniFile& doc, const TWindowState& s) {
  doc.WriteBool(kSetup, "Adresar", s.Adresar);
  if (s.Konto) doc.WriteString(kSetup, "Konto", *s.Konto);
  doc.WriteInteger(kSetup, "Operator", s.Operator);
  doc.WriteInteger(kSetup, "FormWidth", s.FormWidth);
  doc.WriteInteger(kSetup, "FormHeight", s.FormHeight);
  if (s.FormLeft) doc.WriteInteger(kSetup, "FormLeft", *s.FormLeft);
  if (s.FormTop) doc.WriteInteger(kSetup, "FormTop", *s.FormTop);
  if (s.SMSNum) doc.WriteString(kSetup, "SMSNum", *s.SMSNum);
  if (s.SMSText) doc.WriteString(kSetup, "SMSText", EscapeLineBreaks(*s.SMSText));
  if (s.LongSMS) doc.WriteBool(kSetup, "LongSMS", *s.LongSMS);
}

TWindowKeys::TWindowKeys(const TMemStreamIniFile& doc) {
  // The first entry of each key, as a lookup finds it, in a document of their own.
  std::string text = "[Setup]\r\n";
  for (const char* key : kWindowKeys) {
    constexpr std::string_view kMissing("\n");  // no stored value holds a line break
    const std::string value = doc.ReadString(kSetup, key, kMissing);
    if (value != kMissing) text += std::string(key) + "=" + value + "\r\n";
  }
  keys_.LoadFromStream(text);
}

bool TWindowKeys::Hold(const TWindowState& state) const {
  TMemStreamIniFile written(keys_);
  WriteWindowState(written, state);
  return !written.Changed();
}
