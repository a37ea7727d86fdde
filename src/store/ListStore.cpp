#include "store/ListStore.h"

#include "store/Profile.h"

namespace {

std::string Key(int i, const char* suffix) { return "Items" + std::to_string(i) + suffix; }
std::string SubKey(int i, int j) {
  return "Items" + std::to_string(i) + "_Sub" + std::to_string(j) + "_Text";
}

}  // namespace

std::vector<ListEntry> ReadListEntries(const TMemStreamIniFile& doc, const std::string& section) {
  std::vector<ListEntry> entries;
  // Counts are bounded by the section's entries: a broken file must not fill memory with
  // empty rows or columns.
  const int count = doc.ReadCount(section, "Count");
  for (int i = 0; i < count; ++i) {
    ListEntry e;
    e.Caption = UnescapeLineBreaks(doc.ReadString(section, Key(i, "_Text"), ""));
    const int subCount = doc.ReadCount(section, Key(i, "_Count"));
    e.Long = doc.ReadBool(section, Key(i, "_Dlha"), false);
    for (int j = 0; j < subCount; ++j)
      e.SubItems.push_back(UnescapeLineBreaks(doc.ReadString(section, SubKey(i, j), "")));
    entries.push_back(std::move(e));
  }
  return entries;
}

void WriteListEntries(TMemStreamIniFile& doc, const std::string& section,
                      const std::vector<ListEntry>& entries) {
  doc.EraseSection(section);
  std::vector<std::string> lines = doc.GetStrings();
  lines.push_back("[" + section + "]");
  lines.push_back("Count=" + std::to_string(entries.size()));
  for (size_t n = 0; n < entries.size(); ++n) {
    const int i = static_cast<int>(n);
    const ListEntry& e = entries[n];
    lines.push_back(Key(i, "_Text=") + EscapeLineBreaks(e.Caption));
    lines.push_back(Key(i, "_Count=") + std::to_string(e.SubItems.size()));
    lines.push_back(Key(i, "_Dlha=") + (e.Long ? "1" : "0"));
    for (size_t j = 0; j < e.SubItems.size(); ++j)
      lines.push_back(SubKey(i, static_cast<int>(j)) + "=" + EscapeLineBreaks(e.SubItems[j]));
  }
  doc.SetStrings(lines);
}

bool AddHistoryToProfile(const std::string& profileName, const ListEntry& entry) {
  const auto doc = LoadProfile(profileName);
  if (doc->LoadFailed()) return false;
  std::vector<ListEntry> history = ReadListEntries(*doc, "History");
  history.insert(history.begin(), entry);
  WriteListEntries(*doc, "History", history);
  return SaveProfile(profileName, *doc);
}
