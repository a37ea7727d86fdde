#include "store/ListRules.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <numeric>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"

namespace {

// The history caption's layout: a letter stands for one digit of its field, anything else
// for itself. Writing and reading a caption both follow it (reading by hand: a sort reads
// thousands of captions).
constexpr std::string_view kHistoryLayout = "dd.MM.yyyy hh:mm:ss";
// The fields by their letter, in the order of the moment's digits.
constexpr std::string_view kMomentFields = "yMdhms";

int Sign(int x) { return (x > 0) - (x < 0); }

QString TextOf(int column, const ListEntry& entry) {
  if (column == 0) return FromCp1250(entry.Caption);
  const size_t j = static_cast<size_t>(column - 1);
  return column > 0 && j < entry.SubItems.size() ? FromCp1250(entry.SubItems[j]) : QString();
}

// The keys of entries by one column, each made once; Compare orders two of them.
class OrderKeys {
 public:
  OrderKeys(TListKind kind, int column)
      : byTime_(kind == TListKind::History && column == 0), column_(column) {}

  void Add(const ListEntry& entry) {
    if (byTime_)
      moments_.push_back(HistoryMoment(entry.Caption));
    else
      texts_.push_back(collator_.sortKey(TextOf(column_, entry)));
  }

  int Compare(size_t a, size_t b) const {
    if (!byTime_) return Sign(texts_[a].compare(texts_[b]));
    const auto &x = moments_[a], &y = moments_[b];
    if (x.has_value() != y.has_value()) return x ? 1 : -1;  // no time before every time
    return x ? (*x > *y) - (*x < *y) : 0;
  }

 private:
  bool byTime_;
  int column_;
  QCollator collator_;  // the default locale's, case-sensitive
  std::vector<std::optional<std::int64_t>> moments_;
  std::vector<QCollatorSortKey> texts_;
};

constexpr std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

std::string T(std::string_view utf8) { return Utf8ToCp1250(utf8); }

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '+'; }

}  // namespace

const char* ListSection(TListKind kind) {
  switch (kind) {
    case TListKind::Contacts:
      return "Kontakty";
    case TListKind::History:
      return "History";
    case TListKind::Templates:
      return "Sablony";
  }
  return "";
}

// ---- The history's time ------------------------------------------------------------------

std::string HistoryCaption(const QDateTime& when) {
  // The layout's letters are Qt's own for these fields.
  return ToCp1250(when.toString(QString::fromLatin1(kHistoryLayout)));
}

std::optional<std::int64_t> HistoryMoment(std::string_view caption) {
  if (caption.size() != kHistoryLayout.size()) return std::nullopt;
  int fields[kMomentFields.size()] = {};
  for (size_t i = 0; i < caption.size(); ++i) {
    const char layout = kHistoryLayout[i];
    const size_t field = kMomentFields.find(layout);
    if (field == std::string_view::npos) {
      if (caption[i] != layout) return std::nullopt;
      continue;
    }
    if (caption[i] < '0' || caption[i] > '9') return std::nullopt;
    fields[field] = fields[field] * 10 + (caption[i] - '0');
  }
  const auto [year, month, day, hour, minute, second] = fields;
  if (!QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  std::int64_t moment = 0;
  for (int v : fields) moment = moment * 100 + v;  // the year's four digits stay in front
  return moment;
}

// ---- Order ---------------------------------------------------------------------------------

int CompareListEntries(TListKind kind, int column, const ListEntry& a, const ListEntry& b) {
  OrderKeys keys(kind, column);
  keys.Add(a);
  keys.Add(b);
  return keys.Compare(0, 1);
}

std::vector<size_t> SortedOrder(const std::vector<ListEntry>& entries, TListKind kind, int column,
                                bool ascending) {
  OrderKeys keys(kind, column);
  for (const ListEntry& e : entries) keys.Add(e);
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int c = keys.Compare(a, b);
    return ascending ? c < 0 : c > 0;
  });
  return order;
}

void SortListEntries(std::vector<ListEntry>& entries, TListKind kind, int column, bool ascending) {
  std::vector<ListEntry> sorted;
  sorted.reserve(entries.size());
  for (size_t i : SortedOrder(entries, kind, column, ascending))
    sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

std::vector<ListEntry> NewestHistory(const TMemStreamIniFile& doc, size_t limit) {
  return ReadChosenListEntries(
      doc, ListSection(TListKind::History), [limit](const std::vector<std::string_view>& captions) {
        // A caption without a valid time orders before every time: last, newest first.
        std::vector<std::int64_t> moments;
        moments.reserve(captions.size());
        for (std::string_view caption : captions) {
          const auto moment = caption.find("|||") == std::string_view::npos
                                  ? HistoryMoment(caption)
                                  : HistoryMoment(UnescapeLineBreaks(caption));
          moments.push_back(moment.value_or(INT64_MIN));
        }
        std::vector<size_t> order(captions.size());
        std::iota(order.begin(), order.end(), size_t{0});
        const auto shown = order.begin() + std::ptrdiff_t(std::min(limit, order.size()));
        // Equal times keep their order, as the stable sort keeps it.
        std::partial_sort(order.begin(), shown, order.end(), [&moments](size_t a, size_t b) {
          return moments[a] != moments[b] ? moments[a] > moments[b] : a < b;
        });
        order.erase(shown, order.end());
        return order;
      });
}

// ---- Colours -------------------------------------------------------------------------------

std::uint32_t ListRowColor(TListKind kind, const ListEntry& entry) {
  const std::string number = kind == TListKind::Templates ? entry.Caption : ContactNumber(entry);
  if (IsTelekomNumber(number)) return Rgb(255, 230, 242);
  if (IsOrangeNumber(number)) return Rgb(255, 242, 234);
  if (IsO2Number(number)) return Rgb(234, 234, 255);
  return Rgb(230, 255, 230);
}

std::uint32_t ListCellColor(std::uint32_t rowColor, bool sortColumn) {
  return sortColumn ? DarkenColor(rowColor, 3) : LightenColor(rowColor, 10);
}

// ---- Numbers -------------------------------------------------------------------------------

std::string DisplayNumbers(std::string_view numbers) {
  std::string shown = FormatNumberList(numbers);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

std::string ContactNumber(const ListEntry& contact) {
  return contact.SubItems.empty() ? std::string() : contact.SubItems[0];
}

// ---- Contacts ------------------------------------------------------------------------------

std::string CheckContact(const std::vector<ListEntry>& contacts, const TContactInput& typed,
                         int except) {
  // What the profile will read back: the name and group without blanks at their ends.
  TContactInput input = typed;
  input.Name = std::string(TrimBlanks(input.Name));
  input.Group = std::string(TrimBlanks(input.Group));
  if (HoldsLineBreakOrNul(input.Name))
    return T("Meno kontaktu nesmie obsahovať zlom riadka ani znak NUL!");
  if (HoldsLineBreakOrNul(input.Group))
    return T("Skupina kontaktu nesmie obsahovať zlom riadka ani znak NUL!");
  const std::string number = RemoveSpaces(input.EnteredNumber());
  for (size_t i = 0; i < contacts.size(); ++i)
    if (static_cast<int>(i) != except && contacts[i].Caption == input.Name)
      return T("Kontakt s týmto menom už existuje!");
  for (size_t i = 0; i < contacts.size(); ++i) {
    const std::string stored = RemoveSpaces(ContactNumber(contacts[i]));
    if (static_cast<int>(i) != except && !stored.empty() && stored == number)
      return T("Kontakt s týmto číslom už existuje!");
  }
  if (!input.Foreign) {
    if (input.Name.empty() || input.Number.size() != 6)
      return T("Musíte zadať meno a číslo(6 čísel)!");
    return {};
  }
  if (input.Name.empty() || number.empty()) return T("Musíte zadať meno a číslo!");
  // The editor's field takes only digits and "+"; other fronts are held to the same.
  if (!InvalidNumbers(number).empty() || !std::all_of(number.begin(), number.end(), IsNumberChar))
    return T("Nesprávne zadané číslo!");
  return {};
}

void StoreContact(ListEntry& contact, const TContactInput& input) {
  contact.Caption = std::string(TrimBlanks(input.Name));
  if (contact.SubItems.size() < 2) contact.SubItems.resize(2);
  contact.SubItems[0] = DisplayNumbers(input.EnteredNumber());
  contact.SubItems[1] = std::string(TrimBlanks(input.Group));
}

int FindContactNamed(const std::vector<ListEntry>& contacts, const std::string& name) {
  for (size_t i = 0; i < contacts.size(); ++i)
    if (contacts[i].Caption == name) return static_cast<int>(i);
  return -1;
}
