#pragma once
// The content of a large profile for the measurements: history rows, contacts and templates
// in the layout of the main window's lists, and the settings and accounts of a profile in use.

#include <cstdio>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "store/Accounts.h"
#include "store/Ciphers.h"
#include "store/ListStore.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"

namespace bench {

inline std::string Num(int i) { return std::to_string(i); }

// Date and time, number, account, message.
inline ListEntry HistoryRow(int i) {
  char when[32];
  std::snprintf(when, sizeof when, "%02d.%02d.2009 %02d:%02d:%02d", 1 + i % 28, 1 + i % 12, i % 24,
                i % 60, (i * 7) % 60);
  return {when,
          {"0905 " + Num(100 + i % 900) + " " + Num(100 + (i * 7) % 900), i % 3 ? "Telekom" : "Go",
           Utf8ToCp1250("Ahoj, dnes večer o siedmej pred kinom? Prines lístky, ja kúpim "
                        "popcorn.\r\nĎakujem, ozvi sa čím skôr. ") +
               Num(i)},
          false};
}

// Name, number, group.
inline ListEntry ContactRow(int i) {
  return {Utf8ToCp1250("Ján Novák ") + Num(i),
          {"0911 " + Num(100 + i % 900) + " " + Num(100 + (i * 3) % 900),
           Utf8ToCp1250(i % 4 ? "Rodina" : "Práca")},
          false};
}

inline ListEntry TemplateRow(int i) {
  return {
      Utf8ToCp1250("Prídem neskôr, som na ceste. Zavolám ti, keď budem doma. Šablóna ") + Num(i),
      {},
      false};
}

inline std::vector<ListEntry> Rows(int count, ListEntry (*row)(int)) {
  std::vector<ListEntry> rows;
  rows.reserve(size_t(count));
  for (int i = 0; i < count; ++i) rows.push_back(row(i));
  return rows;
}

// A converted profile with settings, three accounts ("Go" a GoSMS.sk account of login "jano"
// and password "tajne") and history entries with contacts and templates in proportion
// (a tenth and a fortieth of them).
inline TMemStreamIniFile ProfileDocument(int historyEntries) {
  TMemStreamIniFile doc;
  doc.WriteInteger("Setup", "Version", 41);
  for (const char* key :
       {"Update", "Tray", "MinToTray", "ConfirmExit", "ConfirmSend", "History", "AfterSend_Clear",
        "AfterSend_Color", "SMSTextMemory", "SMSNumMemory", "SaveAllways", "Proxy", "LongSMS"})
    doc.WriteBool("Setup", key, std::string(key) == "History" || std::string(key) == "LongSMS");
  doc.WriteString("Setup", "Pass", EncryptPassword("heslo"));
  doc.WriteInteger("Setup", "FormWidth", 800);
  doc.WriteInteger("Setup", "FormHeight", 500);
  WriteAccounts(doc, {{"Go", "jano", "tajne", 5},
                      {"Telekom", "0905123456", "tajne2", 2},
                      {"Brana", "brana", "tajne3", 6}});
  WriteListEntries(doc, "Kontakty", Rows(historyEntries / 10, ContactRow));
  WriteListEntries(doc, "Sablony", Rows(historyEntries / 40, TemplateRow));
  WriteListEntries(doc, "History", Rows(historyEntries, HistoryRow));
  return doc;
}

}  // namespace bench
