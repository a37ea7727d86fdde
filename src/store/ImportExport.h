#pragma once
// The files the user's lists leave the program in and come back from: the address book as
// vCard 3.0, vCard 2.1 or CSV, the history and the templates as CSV. Both fronts (the import
// and export window, poslik-cli) write and read them here, with the same messages.
//
// Every file is 8-bit Windows-1250 text without header, byte-order mark or character-set
// declaration; every line, the last one included, ends with CR LF. Fields are neither
// quoted nor escaped, except that a message text has its CR LF written as "|||".

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ListStore.h"

// What the import and export window offers, in the order of its list.
enum class TExportItem { Profile = 0, Contacts = 1, History = 2, Templates = 3 };

// The form of an address-book file.
enum class TContactFormat { None, Csv, VCard30, VCard21 };

// ---- File texts --------------------------------------------------------------------------

// One card per contact: BEGIN, VERSION, N and FN (the name unchanged), TEL (the number as
// the list shows it), X-GROUP only for a group that is not empty, END.
// The texts are none when an entry lacks an element its line needs (a contact without its
// number or group element, a history entry without its three texts, a template without its
// text).
std::optional<std::string> ContactsVCardText(const std::vector<ListEntry>& contacts,
                                             TContactFormat version);
// "name;number;group" per contact.
std::optional<std::string> ContactsCsvText(const std::vector<ListEntry>& contacts);
// "time;numbers;account;text" per history entry, the text with its line breaks escaped.
std::optional<std::string> HistoryCsvText(const std::vector<ListEntry>& history);
// "numbers;text" per template, the text with its line breaks escaped.
std::optional<std::string> TemplatesCsvText(const std::vector<ListEntry>& templates);

// ---- Reading -----------------------------------------------------------------------------

// The lines of an import file: cut at CR LF, CR or LF (a break at the very end opens no
// further line). The text ends at its first NUL, as a profile's text does, so that no
// imported entry holds a byte that the profile could not keep.
std::vector<std::string> ImportLines(std::string_view text);
// The first four fields of a CSV line: one ";" is appended when the line does not end
// with one; each field is the text before the next ";". Missing fields are empty; what
// follows the fourth is ignored.
std::array<std::string, 4> CsvFields(std::string_view line);

// Each import appends the new entries to the list at its end and returns how many it added.
// Entries that are already in the list (also ones this import added) are skipped.

// "name;number;group" lines; a line without name or number is skipped; the number is kept
// as written. A duplicate has the same name, number and group.
int ImportContactsCsv(std::vector<ListEntry>& contacts, const std::vector<std::string>& lines);
// vCard cards: the name is FN, else N with its ";" as blanks; every TEL line with parameters
// ("TEL;...:") gives a number, reduced to its digits, "+" and blanks; the first number is
// stored under the name, the next ones under "name (2)", "name (3)" ...; X-GROUP is the
// group. Property names are matched as written (upper case, no group prefix); any other line
// is ignored. A number is a duplicate when a contact with the same number and group is named
// either like the card or like the entry the number would make.
int ImportContactsVCard(std::vector<ListEntry>& contacts, const std::vector<std::string>& lines);
// "time;numbers;account;text" lines with four non-empty fields and a time that reads as one
// (IsImportedHistoryTime). A duplicate has the same four texts, the text compared as stored
// (its "|||" turned back into line breaks).
int ImportHistoryCsv(std::vector<ListEntry>& history, const std::vector<std::string>& lines);
// "numbers;text" lines with a text (the numbers may be empty). A duplicate has the same
// numbers and the same text as stored.
int ImportTemplatesCsv(std::vector<ListEntry>& templates, const std::vector<std::string>& lines);

// Whether an imported history time reads as a date and time: the program's own form
// "dd.mm.yyyy hh:nn:ss", or the system locale's short date followed by a blank and its
// short or long time.
bool IsImportedHistoryTime(std::string_view text);

// ---- Files -------------------------------------------------------------------------------

// The form an address-book export takes for the chosen path: vCard when its extension in
// lower case is ".vcf" (2.1 when asked for, else 3.0), CSV for every other name.
TContactFormat ContactExportFormat(const QString& path, bool vcard21);
// The form an address-book import reads: ".csv" CSV, ".vcf" vCard (in lower case), None for
// any other name (nothing is read).
TContactFormat ContactImportFormat(const QString& path);

// How an export or an import ended, with the message both fronts show.
struct TExchangeResult {
  bool Ok = false;
  int Count = 0;        // entries added by an import
  std::string Message;  // Windows-1250, CR LF between lines
};

// Writes a list's file: the file is replaced whole once its text is complete, and left as
// it was when the text cannot be made or written. item is Contacts, History or Templates;
// format matters for the address book only.
TExchangeResult ExportListFile(TExportItem item, const std::vector<ListEntry>& entries,
                               const QString& path, TContactFormat format);
// Reads the file and imports it into the list (the address book in the given format; None
// reads nothing and adds nothing). A file that cannot be read changes nothing; Message then
// tells the system's reason.
TExchangeResult ImportListFile(TExportItem item, std::vector<ListEntry>& entries,
                               const QString& path, TContactFormat format);

// ---- The backup of a whole profile ----------------------------------------------------------

// A backup file is a byte copy of the profile's file, enciphered as that is. Writes it to
// path, replacing an existing file, readable by its owner only.
TExchangeResult ExportProfileBackup(const std::string& profileName, const QString& path);

// What the bytes of a chosen backup file are.
enum class TBackupForm {
  NotAProfile,  // empty, damaged or foreign: random bytes, a profile under another key
  Profile,      // deciphers to profile text without NUL that holds one of the profile's sections
  Sealed,       // a protected profile's sealed file with a header this program reads; only its
                // password tells whether it opens
};
TBackupForm BackupFormOf(std::string_view fileBytes);

enum class TBackupImport {
  Imported,    // the profile's file is the backup now
  Declined,    // the user kept the profile; nothing was changed and nothing is told
  Refused,     // the chosen file cannot be read or is no profile; the profile is untouched
  CopyFailed,  // the backup could not be written; the previous file has its name again
};
struct TBackupImportResult {
  TBackupImport Outcome = TBackupImport::Declined;
  std::string Message;  // Windows-1250; empty when declined
};
// Replaces the profile's file by the backup at path. The backup is read and checked first;
// a sealed backup needs its password (password: false when the user gave none), which must
// open it. Then, when the profile has a file, confirm is asked and the file renamed to its
// name + ".bak" (an existing ".bak" is kept, and the profile replaced all the same); a
// failed copy renames it back. A sealed backup's key is held once it is the profile's file,
// so that the profile loads.
TBackupImportResult ImportProfileBackup(const std::string& profileName, const QString& path,
                                        const std::function<bool()>& confirm,
                                        const std::function<bool(std::string&)>& password);
// The question before a backup replaces the profile's file ("Potvrdenie"), through the
// platform's dialogs: true for Yes.
bool ConfirmProfileOverwrite();
// The password of a sealed backup, asked through the platform's dialogs; false when none was
// given.
bool AskBackupPassword(std::string& password);

// The whole file, or the system's reason why it could not be read (Windows-1250).
bool ReadExchangeFile(const QString& path, std::string& data, std::string& error);
// Replaces or creates the file with data through a temporary file beside it; false, and the
// old file whole, when that fails. ownerOnly makes a new file readable by its owner only.
bool WriteExchangeFile(const QString& path, std::string_view data, bool ownerOnly = false);
