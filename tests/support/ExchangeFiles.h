#pragma once
// A small address book and the files it is exported as, the same for the window's and the
// command line's tests: both fronts must write exactly these bytes.

#include <string>
#include <vector>

#include "store/ListStore.h"
#include "support/TestSupport.h"

// "Jana Nová" with a group and "Peter" without one (Windows-1250).
inline std::vector<ListEntry> TwoContacts() {
  return {{W("Jana Nová"), {"0905 123 456", "Rodina"}, false},
          {"Peter", {"0911 222 333", ""}, false}};
}

inline std::string TwoContactsVCard(const char* version, const char* tel) {
  const std::string v = version;
  const std::string t = tel;
  return W("BEGIN:VCARD\r\nVERSION:") + v + W("\r\nN:Jana Nová\r\nFN:Jana Nová\r\n") + t +
         "0905 123 456\r\nX-GROUP:Rodina\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:" + v +
         "\r\nN:Peter\r\nFN:Peter\r\n" + t + "0911 222 333\r\nEND:VCARD\r\n";
}
inline std::string TwoContactsVCard30() { return TwoContactsVCard("3.0", "TEL;TYPE=HOME,VOICE:"); }
inline std::string TwoContactsVCard21() { return TwoContactsVCard("2.1", "TEL;HOME;VOICE:"); }
inline std::string TwoContactsCsv() {
  return W("Jana Nová;0905 123 456;Rodina\r\nPeter;0911 222 333;\r\n");
}
