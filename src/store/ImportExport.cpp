#include "store/ImportExport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <initializer_list>
#include <unordered_set>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/Platform.h"
#include "store/Ciphers.h"
#include "store/ListRules.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"
#include "store/ProfileSeal.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// One key for a few texts, so that a duplicate test is one look-up.
std::string EntryKey(std::initializer_list<std::string_view> texts) {
  std::string key;
  for (std::string_view text : texts) {
    key += std::to_string(text.size());
    key += ':';
    key += text;
  }
  return key;
}

// A further text of an entry; a missing one counts as empty in a duplicate test.
std::string_view Sub(const ListEntry& entry, size_t j) {
  return j < entry.SubItems.size() ? std::string_view(entry.SubItems[j]) : std::string_view();
}

bool HasSubItems(const ListEntry& entry, size_t count) { return entry.SubItems.size() >= count; }

template <class Line>
std::optional<std::string> FileText(const std::vector<ListEntry>& entries, size_t needed,
                                    Line line) {
  std::string text;
  for (const ListEntry& entry : entries) {
    if (!HasSubItems(entry, needed)) return std::nullopt;
    line(text, entry);
  }
  return text;
}

void AppendLine(std::string& text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) text += part;
  text += kLineEnd;
}

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

// A TEL value as the address book keeps it: digits, "+" and blanks only.
std::string NumberChars(std::string_view value) {
  std::string number;
  for (char c : value)
    if ((c >= '0' && c <= '9') || c == '+' || c == ' ') number += c;
  return number;
}

// One vCard being read.
struct TCard {
  std::string FN;
  std::string N;
  std::string Group;
  std::vector<std::string> Numbers;
};

// Adds the card's numbers; keys holds the contacts' name-number-group keys.
int AddCard(const TCard& card, std::vector<ListEntry>& contacts,
            std::unordered_set<std::string>& keys) {
  if (card.FN.empty() && card.N.empty()) return 0;
  const std::string& name = card.FN.empty() ? card.N : card.FN;
  int added = 0;
  for (size_t i = 0; i < card.Numbers.size(); ++i) {
    const std::string number = NumberChars(card.Numbers[i]);
    if (number.empty()) continue;
    const std::string caption = i == 0 ? name : name + " (" + std::to_string(i + 1) + ")";
    // Under the card's name as before, and under the entry's own caption, so that the
    // same file imported again adds its second and later numbers no more.
    if (keys.contains(EntryKey({name, number, card.Group})) ||
        keys.contains(EntryKey({caption, number, card.Group})))
      continue;
    contacts.push_back({caption, {number, card.Group}, false});
    keys.insert(EntryKey({caption, number, card.Group}));
    ++added;
  }
  return added;
}

std::string T(std::string_view utf8) { return Utf8ToCp1250(utf8); }

std::string CountText(int count) {
  return T("\r\nPočet importovaných položiek: ") + std::to_string(count);
}

}  // namespace

// ---- File texts --------------------------------------------------------------------------

std::optional<std::string> ContactsVCardText(const std::vector<ListEntry>& contacts,
                                             TContactFormat version) {
  const bool v21 = version == TContactFormat::VCard21;
  return FileText(contacts, 2, [v21](std::string& text, const ListEntry& c) {
    AppendLine(text, {"BEGIN:VCARD"});
    AppendLine(text, {v21 ? "VERSION:2.1" : "VERSION:3.0"});
    AppendLine(text, {"N:", c.Caption});
    AppendLine(text, {"FN:", c.Caption});
    AppendLine(text, {v21 ? "TEL;HOME;VOICE:" : "TEL;TYPE=HOME,VOICE:", c.SubItems[0]});
    if (!c.SubItems[1].empty()) AppendLine(text, {"X-GROUP:", c.SubItems[1]});
    AppendLine(text, {"END:VCARD"});
  });
}

std::optional<std::string> ContactsCsvText(const std::vector<ListEntry>& contacts) {
  return FileText(contacts, 2, [](std::string& text, const ListEntry& c) {
    AppendLine(text, {c.Caption, ";", c.SubItems[0], ";", c.SubItems[1]});
  });
}

std::optional<std::string> HistoryCsvText(const std::vector<ListEntry>& history) {
  return FileText(history, 3, [](std::string& text, const ListEntry& h) {
    AppendLine(text, {h.Caption, ";", h.SubItems[0], ";", h.SubItems[1], ";",
                      EscapeLineBreaks(h.SubItems[2])});
  });
}

std::optional<std::string> TemplatesCsvText(const std::vector<ListEntry>& templates) {
  return FileText(templates, 1, [](std::string& text, const ListEntry& t) {
    AppendLine(text, {t.Caption, ";", EscapeLineBreaks(t.SubItems[0])});
  });
}

// ---- Reading -----------------------------------------------------------------------------

std::vector<std::string> ImportLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::array<std::string, 4> CsvFields(std::string_view line) {
  std::string rest(line);
  if (rest.empty() || rest.back() != ';') rest += ';';
  std::array<std::string, 4> fields;
  std::string_view left = rest;
  for (std::string& field : fields) {
    const size_t end = left.find(';');
    if (end == std::string_view::npos) break;
    field = std::string(left.substr(0, end));
    left.remove_prefix(end + 1);
  }
  return fields;
}

int ImportContactsCsv(std::vector<ListEntry>& contacts, const std::vector<std::string>& lines) {
  std::unordered_set<std::string> keys;
  for (const ListEntry& c : contacts) keys.insert(EntryKey({c.Caption, Sub(c, 0), Sub(c, 1)}));
  int added = 0;
  for (const std::string& line : lines) {
    const auto [name, number, group, unused] = CsvFields(line);
    if (name.empty() || number.empty()) continue;
    if (!keys.insert(EntryKey({name, number, group})).second) continue;
    contacts.push_back({name, {number, group}, false});
    ++added;
  }
  return added;
}

int ImportContactsVCard(std::vector<ListEntry>& contacts, const std::vector<std::string>& lines) {
  std::unordered_set<std::string> keys;
  for (const ListEntry& c : contacts) keys.insert(EntryKey({c.Caption, Sub(c, 0), Sub(c, 1)}));
  int added = 0;
  bool inCard = false;
  TCard card;
  for (const std::string& line : lines) {
    const std::string_view l = line;
    if (l == "BEGIN:VCARD") {
      inCard = true;
      card = TCard();
    } else if (l == "END:VCARD") {
      inCard = false;
      added += AddCard(card, contacts, keys);
    } else if (!inCard) {
      continue;
    } else if (StartsWith(l, "FN:") && l.size() > 3) {
      card.FN = Trimmed(l.substr(3));
    } else if (StartsWith(l, "N:") && l.size() > 2) {
      card.N = Trimmed(l.substr(2));
      for (char& c : card.N)
        if (c == ';') c = ' ';
    } else if (StartsWith(l, "X-GROUP:") && l.size() > 8) {
      card.Group = Trimmed(l.substr(8));
    } else if (StartsWith(l, "TEL;")) {
      const size_t colon = l.find(':');
      if (colon == std::string_view::npos) continue;
      std::string value = Trimmed(l.substr(colon + 1));
      if (!value.empty()) card.Numbers.push_back(std::move(value));
    }
  }
  return added;
}

int ImportHistoryCsv(std::vector<ListEntry>& history, const std::vector<std::string>& lines) {
  std::unordered_set<std::string> keys;
  for (const ListEntry& h : history)
    keys.insert(EntryKey({h.Caption, Sub(h, 0), Sub(h, 1), Sub(h, 2)}));
  int added = 0;
  for (const std::string& line : lines) {
    const auto [when, numbers, account, escaped] = CsvFields(line);
    if (when.empty() || numbers.empty() || account.empty() || escaped.empty()) continue;
    std::string text = UnescapeLineBreaks(escaped);
    // The stored text is compared, not the escaped field: a text of several lines would
    // otherwise come in again with every import.
    if (keys.contains(EntryKey({when, numbers, account, text})) || !IsImportedHistoryTime(when))
      continue;
    keys.insert(EntryKey({when, numbers, account, text}));
    history.push_back({when, {numbers, account, std::move(text)}, false});
    ++added;
  }
  return added;
}

int ImportTemplatesCsv(std::vector<ListEntry>& templates, const std::vector<std::string>& lines) {
  std::unordered_set<std::string> keys;
  for (const ListEntry& t : templates) keys.insert(EntryKey({t.Caption, Sub(t, 0)}));
  int added = 0;
  for (const std::string& line : lines) {
    const auto [numbers, escaped, unused1, unused2] = CsvFields(line);
    if (escaped.empty()) continue;
    std::string text = UnescapeLineBreaks(escaped);
    if (!keys.insert(EntryKey({numbers, text})).second) continue;
    templates.push_back({numbers, {std::move(text)}, false});
    ++added;
  }
  return added;
}

bool IsImportedHistoryTime(std::string_view text) {
  if (HistoryMoment(text)) return true;  // the program's own caption form
  const QLocale locale = QLocale::system();
  const QString value = FromCp1250(text);
  const QString date = locale.dateFormat(QLocale::ShortFormat);
  for (QLocale::FormatType time : {QLocale::ShortFormat, QLocale::LongFormat})
    if (locale.toDateTime(value, date + QLatin1Char(' ') + locale.timeFormat(time)).isValid())
      return true;
  return false;
}

// ---- Files -------------------------------------------------------------------------------

TContactFormat ContactExportFormat(const QString& path, bool vcard21) {
  if (QFileInfo(path).suffix().compare(QLatin1String("vcf"), Qt::CaseInsensitive) != 0)
    return TContactFormat::Csv;
  return vcard21 ? TContactFormat::VCard21 : TContactFormat::VCard30;
}

TContactFormat ContactImportFormat(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) return TContactFormat::Csv;
  if (suffix.compare(QLatin1String("vcf"), Qt::CaseInsensitive) == 0)
    return TContactFormat::VCard30;
  return TContactFormat::None;
}

TExchangeResult ExportListFile(TExportItem item, const std::vector<ListEntry>& entries,
                               const QString& path, TContactFormat format) {
  std::optional<std::string> text;
  const char* done = "";
  const char* failed = "";
  switch (item) {
    case TExportItem::Contacts:
      text = format == TContactFormat::Csv ? ContactsCsvText(entries)
                                           : ContactsVCardText(entries, format);
      done = "Export adresára prebehol úspešne.";
      failed = "Chyba pri exporte adresára!";
      break;
    case TExportItem::History:
      text = HistoryCsvText(entries);
      done = "Export histórie prebehol úspešne.";
      failed = "Chyba pri exporte histórie!";
      break;
    case TExportItem::Templates:
      text = TemplatesCsvText(entries);
      done = "Export šablón prebehol úspešne.";
      failed = "Chyba pri exporte šablón!";
      break;
    case TExportItem::Profile:
      return {};
  }
  const bool ok = text && WriteExchangeFile(path, *text);
  return {ok, 0, T(ok ? done : failed)};
}

TExchangeResult ImportListFile(TExportItem item, std::vector<ListEntry>& entries,
                               const QString& path, TContactFormat format) {
  std::string data;
  std::string error;
  if (!ReadExchangeFile(path, data, error)) return {false, 0, error};
  const std::vector<std::string> lines = ImportLines(data);
  TExchangeResult result{true, 0, {}};
  switch (item) {
    case TExportItem::Contacts:
      if (format == TContactFormat::Csv)
        result.Count = ImportContactsCsv(entries, lines);
      else if (format != TContactFormat::None)
        result.Count = ImportContactsVCard(entries, lines);
      result.Message = T("Import adresára prebehol úspešne.");
      break;
    case TExportItem::History:
      result.Count = ImportHistoryCsv(entries, lines);
      result.Message = T("Import histórie prebehol úspešne.");
      break;
    case TExportItem::Templates:
      result.Count = ImportTemplatesCsv(entries, lines);
      result.Message = T("Import šablón prebehol úspešne.");
      break;
    case TExportItem::Profile:
      return {};
  }
  result.Message += CountText(result.Count);
  return result;
}

// ---- The backup of a whole profile ----------------------------------------------------------

TExchangeResult ExportProfileBackup(const std::string& profileName, const QString& path) {
  const QString profilePath = GetProfileFileName(profileName);
  std::string data;
  std::string error;
  const bool ok = !profilePath.isEmpty() && ReadExchangeFile(profilePath, data, error) &&
                  WriteExchangeFile(path, data, true);
  return {ok, 0, T(ok ? "Export nastavení prebehol úspešne." : "Chyba pri exporte nastavení!")};
}

TBackupForm BackupFormOf(std::string_view fileBytes) {
  TSealParams params;
  if (IsSealedFile(fileBytes))
    return ReadSealParams(fileBytes, params) ? TBackupForm::Sealed : TBackupForm::NotAProfile;
  std::string text(fileBytes);
  if (!ApplyProfileCipher(text, MakeProfileKey()) || text.find('\0') != std::string::npos)
    return TBackupForm::NotAProfile;
  TMemStreamIniFile doc;
  doc.LoadFromStream(text);
  for (const char* section : {"Setup", "Konta", "Kontakty", "Sablony", "History", "Adresar"})
    if (doc.SectionExists(section)) return TBackupForm::Profile;
  return TBackupForm::NotAProfile;
}

TBackupImportResult ImportProfileBackup(const std::string& profileName, const QString& path,
                                        const std::function<bool()>& confirm,
                                        const std::function<bool(std::string&)>& password) {
  const std::string untouched = T("\r\nPôvodné nastavenia zostali nezmenené.");
  std::string data;
  std::string error;
  if (!ReadExchangeFile(path, data, error)) return {TBackupImport::Refused, error + untouched};
  // A damaged or foreign file would read as an empty profile and silently take the place
  // of a working one.
  const TBackupForm form = BackupFormOf(data);
  if (form == TBackupForm::NotAProfile)
    return {TBackupImport::Refused,
            T("Zvolený súbor nie je zálohou profilu: je prázdny, poškodený alebo zašifrovaný "
              "iným kľúčom.") +
                untouched};
  const QString profilePath = GetProfileFileName(profileName);
  if (profilePath.isEmpty()) return {TBackupImport::Refused, untouched.substr(2)};
  // A protected profile's backup opens with its password only: without it the profile
  // could not be read after the import.
  std::string typed;
  const auto wiped = [&typed](TBackupImportResult result) {
    Wipe(typed);
    return result;
  };
  if (form == TBackupForm::Sealed) {
    if (!password(typed)) return wiped({TBackupImport::Declined, {}});
    if (!IsSealPassword(data, typed))
      return wiped({TBackupImport::Refused, T("Neplatné heslo!") + untouched});
  }
  const QString bak = profilePath + QStringLiteral(".bak");
  if (QFileInfo::exists(profilePath)) {
    if (!confirm()) return wiped({TBackupImport::Declined, {}});
    // Never over an earlier backup: when one is there the rename fails and the import goes on.
    QFile::rename(profilePath, bak);
  }
  if (!WriteExchangeFile(profilePath, data, true)) {
    QFile::rename(bak, profilePath);  // fails, as it should, while the profile has its file
    return wiped({TBackupImport::CopyFailed,
                  T("Chyba importu nastavení!\r\nBudú obnovené pôvodné nastavenia.")});
  }
  if (form == TBackupForm::Sealed) UnlockProfile(profileName, typed);
  return wiped({TBackupImport::Imported, T("Import nastavení prebehol úspešne.")});
}

bool ConfirmProfileOverwrite() {
  return platform::dialogs().message(
             T("Potvrdenie"), T("Určite chcete prepisať existujúce nastavenia ?"),
             platform::MsgKind::Question, platform::Buttons::YesNo) == platform::Answer::Yes;
}

bool AskBackupPassword(std::string& password) {
  return platform::dialogs().passwordBox(T("Heslo zálohy"),
                                         T("Záloha je chránená heslom profilu. Heslo:"), password);
}

bool ReadExchangeFile(const QString& path, std::string& data, std::string& error) {
  data.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error =
        T("Súbor sa nedá otvoriť: ") + ToCp1250(path) + T("\r\n") + ToCp1250(file.errorString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    error =
        T("Súbor sa nedá prečítať: ") + ToCp1250(path) + T("\r\n") + ToCp1250(file.errorString());
    return false;
  }
  data.assign(bytes.constData(), size_t(bytes.size()));
  return true;
}

bool WriteExchangeFile(const QString& path, std::string_view data, bool ownerOnly) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) ||
      file.write(data.data(), qint64(data.size())) != qint64(data.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
