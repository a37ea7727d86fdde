// Feeds arbitrary bytes to the readers of the import files, as an address book in vCard and
// in CSV, a history and templates, into empty lists and into lists that hold entries, and
// checks what the readers promise: the count is what was added, entries have the texts of
// their list, a vCard number holds only digits, "+" and blanks, and a CSV list written out
// and read again gives the same entries and adds nothing to itself.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ImportExport.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

using Import = int (*)(std::vector<ListEntry>&, const std::vector<std::string>&);
using Write = std::optional<std::string> (*)(const std::vector<ListEntry>&);

// Imports into list; checks the count and the shape of the added entries.
void ImportInto(std::vector<ListEntry>& list, Import import, const std::vector<std::string>& lines,
                size_t subItems) {
  const size_t before = list.size();
  const int added = import(list, lines);
  Check(added >= 0 && list.size() == before + size_t(added));
  for (size_t i = before; i < list.size(); ++i) Check(list[i].SubItems.size() == subItems);
}

// A CSV list: its file read back into an empty list is the list, and into itself adds nothing.
void CheckCsvRoundTrip(const std::vector<ListEntry>& list, Import import, Write write) {
  const std::optional<std::string> file = write(list);
  Check(file.has_value());
  const std::vector<std::string> lines = ImportLines(*file);
  Check(lines.size() == list.size());
  std::vector<ListEntry> fresh;
  Check(import(fresh, lines) == int(list.size()));
  Check(fresh == list);
  std::vector<ListEntry> again = list;
  Check(import(again, lines) == 0);
}

const std::vector<ListEntry> kContacts = {
    {"Jana", {"0905 123 456", ""}, false},
    {"Jana (2)", {"0911 222 333", "Rodina"}, false},
    {"Kratky", {"1"}, false},  // a contact without its group element
};
const std::vector<ListEntry> kHistory = {
    {"01.02.2010 10:00:00", {"0905 123 456", "Konto", "Ahoj\r\nJano"}, false},
    {"x", {}, false},
};
const std::vector<ListEntry> kTemplates = {{"", {"Ahoj"}, false}, {"0905 123 456", {}, false}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = ImportLines(text);
  for (const std::string& line : lines)
    Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);

  std::vector<ListEntry> cards;
  ImportInto(cards, ImportContactsVCard, lines, 2);
  for (const ListEntry& c : cards) {
    Check(!c.Caption.empty() && !c.SubItems[0].empty());
    Check(c.SubItems[0].find_first_not_of("0123456789+ ") == std::string::npos);
  }
  std::vector<ListEntry> filled = kContacts;
  ImportInto(filled, ImportContactsVCard, lines, 2);
  Check(ImportContactsVCard(filled, lines) == 0);

  std::vector<ListEntry> contacts, history, templates;
  ImportInto(contacts, ImportContactsCsv, lines, 2);
  ImportInto(history, ImportHistoryCsv, lines, 3);
  ImportInto(templates, ImportTemplatesCsv, lines, 1);
  CheckCsvRoundTrip(contacts, ImportContactsCsv, ContactsCsvText);
  CheckCsvRoundTrip(history, ImportHistoryCsv, HistoryCsvText);
  CheckCsvRoundTrip(templates, ImportTemplatesCsv, TemplatesCsvText);

  const struct {
    const std::vector<ListEntry>& list;
    Import import;
    size_t subItems;
  } filledLists[] = {{kContacts, ImportContactsCsv, 2},
                     {kHistory, ImportHistoryCsv, 3},
                     {kTemplates, ImportTemplatesCsv, 1}};
  for (const auto& f : filledLists) {
    std::vector<ListEntry> list = f.list;
    ImportInto(list, f.import, lines, f.subItems);
    Check(f.import(list, lines) == 0);
  }
  return 0;
}
