// The window's keys in "Setup": whether a state is what the profile holds is told exactly as
// writing it would tell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/MemStreamIniFile.h"
#include "store/WindowState.h"

TEST(WindowState, TheKeysHoldAStateExactlyWhenWritingItChangesNothing) {
  const std::string stored =
      "[Setup]\r\nVersion=41\r\nAdresar=1\r\nKonto=Go\r\nOperator=2\r\nFormWidth=700\r\n"
      "FormHeight=400\r\nFormLeft=10\r\nFormTop=20\r\nSMSNum=234567\r\nSMSText=a|||b\r\n"
      "LongSMS=1\r\nFormLeft=99\r\n[History]\r\nCount=0\r\n";
  struct Case {
    const char* what;
    std::string text;  // the profile
    std::function<void(TWindowState&)> change;
  };
  const std::vector<Case> cases = {
      {"as read", stored, [](TWindowState&) {}},
      {"moved", stored, [](TWindowState& s) { s.FormLeft = 11; }},
      {"the second FormLeft", stored, [](TWindowState& s) { s.FormLeft = 99; }},
      {"another message", stored, [](TWindowState& s) { s.SMSText = "a\r\nc"; }},
      {"no message kept", stored, [](TWindowState& s) { s.SMSText.reset(); }},
      {"another account", stored, [](TWindowState& s) { s.Konto = "Telekom"; }},
      {"narrow", stored, [](TWindowState& s) { s.Adresar = false; }},
      {"keys missing", "[Setup]\r\nVersion=41\r\n", [](TWindowState&) {}},
      {"a flag in another form", "[Setup]\r\nAdresar=-1\r\nLongSMS=1\r\n", [](TWindowState&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemStreamIniFile doc;
    doc.LoadFromStream(c.text);
    const TWindowKeys keys(doc);
    TWindowState state = ReadWindowState(doc);
    c.change(state);
    TMemStreamIniFile written;
    written.LoadFromStream(c.text);
    WriteWindowState(written, state);
    EXPECT_EQ(keys.Hold(state), !written.Changed());
  }
}
