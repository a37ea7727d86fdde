#pragma once
// What the three lists (address book, history, templates) mean in every front: the section of
// each, the history's time, the order by a column, the colour of a row, and the checks the
// contact editor makes before it stores a contact. Texts are Windows-1250.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ListStore.h"

class QDateTime;

enum class TListKind { Contacts = 0, History = 1, Templates = 2 };

// The profile section a list is kept in: "Kontakty", "History", "Sablony".
const char* ListSection(TListKind kind);

// ---- The history's time ------------------------------------------------------------------

// The caption of a history entry for a local date and time: "dd.MM.yyyy hh:mm:ss".
std::string HistoryCaption(const QDateTime& when);
// The date and time a caption names, as the number yyyyMMddhhmmss (which orders like the
// times themselves); none for a caption that is not a valid date and time in that form.
// Captions hold no time zone: both sides of a comparison are the same local time.
std::optional<std::int64_t> HistoryMoment(std::string_view caption);

// ---- Order ---------------------------------------------------------------------------------

// The order of two entries of a list by a column, -1, 0 or +1: column 0 is the caption,
// column j the sub-text j - 1 (a missing one counts as empty). Texts in the default locale's
// case-sensitive linguistic order; the history's column 0 by date and time, where a caption
// without a valid time comes before every time and ties with any other such caption.
int CompareListEntries(TListKind kind, int column, const ListEntry& a, const ListEntry& b);
// The positions of the entries in the order CompareListEntries gives (reversed when not
// ascending); equal entries keep their order. Each entry's key is made once.
std::vector<size_t> SortedOrder(const std::vector<ListEntry>& entries, TListKind kind, int column,
                                bool ascending);
// Puts the entries in that order.
void SortListEntries(std::vector<ListEntry>& entries, TListKind kind, int column, bool ascending);
// The first limit entries of the history in doc in the order of its date column, newest first
// (what sorting the whole list so gives): the times come from the captions alone, and only
// the entries returned are read whole.
std::vector<ListEntry> NewestHistory(const TMemStreamIniFile& doc, size_t limit);

// ---- Colours (Windows values 0x00BBGGRR) ---------------------------------------------------

// The colour of a row by the operator of its number (the templates' caption, the first
// sub-text elsewhere): Telekom 255, 230, 242; Orange 255, 242, 234; O2 234, 234, 255; any
// other, or none, 230, 255, 230.
std::uint32_t ListRowColor(TListKind kind, const ListEntry& entry);
// A cell's shade of its row's colour: darker in the list's sort column, lighter elsewhere.
std::uint32_t ListCellColor(std::uint32_t rowColor, bool sortColumn);

// ---- Numbers as the lists keep them ------------------------------------------------------

// FormatNumberList of the numbers without the blank it leaves at the end of a foreign
// number, as the profile gives a stored value back.
std::string DisplayNumbers(std::string_view numbers);
// A contact's number as stored (its first sub-text); empty when it has none.
std::string ContactNumber(const ListEntry& contact);

// ---- Contacts ------------------------------------------------------------------------------

// A contact as the user entered it.
struct TContactInput {
  std::string Name;
  // The number as one field (the editor's foreign page, the command line), or a prefix of
  // the list with the digits that follow it (the editor's first page).
  bool Foreign = true;
  std::string Prefix;
  std::string Number;  // the digits after the prefix, or the whole number
  std::string Group;
  std::string EnteredNumber() const { return Foreign ? Number : Prefix + Number; }
};

// The editor's checks of a contact that is to be added (except -1) or to replace the contact
// at index except, on its name and group as they will be stored (blanks and control
// characters at their ends removed), in this order: a NUL or line break in the name or the
// group, which the profile cannot hold; another contact with that name (exact case); another
// contact with that number (blanks ignored; contacts without a number pass); a missing name or
// number (on the first page six digits are needed); a number that is no Slovak mobile number and no
// "+" followed by more, or holds other characters than digits and "+". The message, or empty
// when the contact may be stored.
std::string CheckContact(const std::vector<ListEntry>& contacts, const TContactInput& input,
                         int except);
// Writes the input into a contact as the editor stores it: the name, the number in display
// form and the group (name and group trimmed as the checks saw them). Further texts of the
// contact stay.
void StoreContact(ListEntry& contact, const TContactInput& input);
// The index of the contact with exactly that name, or -1.
int FindContactNamed(const std::vector<ListEntry>& contacts, const std::string& name);
