#pragma once
// The rows of the address book, the history and the templates, and their stored form: one
// profile section per list with "Count" and, per entry i, "Items<i>_Text", "Items<i>_Count",
// "Items<i>_Dlha" and "Items<i>_Sub<j>_Text" (texts with their CR LF escaped).

#include <QMetaType>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TMemStreamIniFile;
struct TMergeMark;

// One row: the first column, the further texts (as many as were stored, whatever the number
// of columns) and the long-message flag. Texts are Windows-1250 with CR LF line breaks.
struct ListEntry {
  std::string Caption;
  std::vector<std::string> SubItems;
  bool Long = false;
  bool operator==(const ListEntry&) const = default;
};
Q_DECLARE_METATYPE(ListEntry)

// Reads a list section; a missing section or "Count" gives an empty list, missing entries
// give empty texts.
std::vector<ListEntry> ReadListEntries(const TMemStreamIniFile& doc, const std::string& section);
// Only the entries at these positions, in this order (positions beyond the list are left
// out): a reader that shows a few entries of a long list reads no more of it.
std::vector<ListEntry> ReadListEntries(const TMemStreamIniFile& doc, const std::string& section,
                                       const std::vector<size_t>& positions);
// Every caption (as ReadListCaptions gives them) goes to choose, which picks positions; the
// entries at those positions come back as ReadListEntries(doc, section, positions) gives
// them. For a reader that orders a long list by its captions and shows a few of its entries:
// a list in the writer's layout is walked once for the captions and once more for the few.
std::vector<ListEntry> ReadChosenListEntries(
    const TMemStreamIniFile& doc, const std::string& section,
    const std::function<std::vector<size_t>(const std::vector<std::string_view>&)>& choose);
// The first column of every entry as stored (line breaks escaped), valid while doc is.
std::vector<std::string_view> ReadListCaptions(const TMemStreamIniFile& doc,
                                               const std::string& section);
// Rewrites the section at the end of the document from the entries.
void WriteListEntries(TMemStreamIniFile& doc, const std::string& section,
                      const std::vector<ListEntry>& entries);

// Puts a history entry at the top of the profile's "History" section and saves the profile:
// how a program without the main window's lists records a send. False when the profile
// could not be read or written (the profile store has shown why).
bool AddHistoryToProfile(const std::string& profileName, const ListEntry& entry);

// A list's entry in a merge (store/Merge.h): known by its whole content.
TMergeMark ListEntryMark(const ListEntry& entry);
// A list as this process changed it since it read base, merged into the list as the profile
// holds it now.
std::vector<ListEntry> MergeListEntries(const std::vector<TMergeMark>& base,
                                        const std::vector<ListEntry>& mine,
                                        const std::vector<ListEntry>& theirs);
