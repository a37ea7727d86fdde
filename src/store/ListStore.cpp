#include "store/ListStore.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>

#include "store/MemStreamIniFile.h"
#include "store/Merge.h"
#include "store/Profile.h"

namespace {

// Writes "Items<i><suffix>" into buffer and returns it.
std::string_view ItemKey(char (&buffer)[48], size_t i, std::string_view suffix) {
  char* p = buffer;
  for (char c : std::string_view("Items")) *p++ = c;
  p = std::to_chars(p, buffer + 24, i).ptr;
  for (char c : suffix) *p++ = c;
  return std::string_view(buffer, size_t(p - buffer));
}

std::string_view SubKey(char (&buffer)[48], size_t i, size_t j) {
  char* p = buffer + ItemKey(buffer, i, "_Sub").size();
  p = std::to_chars(p, buffer + 42, j).ptr;
  for (char c : std::string_view("_Text")) *p++ = c;
  return std::string_view(buffer, size_t(p - buffer));
}

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// Takes a decimal index as the writer spells it (no sign, no leading zero) off the front.
std::optional<size_t> TakeIndex(std::string_view& key) {
  size_t n = 0, value = 0;
  while (n < key.size() && n < 10 && key[n] >= '0' && key[n] <= '9')
    value = value * 10 + size_t(key[n++] - '0');
  if (n == 0 || n > 9 || (n > 1 && key[0] == '0')) return std::nullopt;
  key.remove_prefix(n);
  return value;
}

bool TakePrefix(std::string_view& key, std::string_view prefix) {
  if (key.size() < prefix.size() || !SameAscii(key.substr(0, prefix.size()), prefix)) return false;
  key.remove_prefix(prefix.size());
  return true;
}

// What one pass over a list section found: the first entry of each key, as a lookup finds it.
struct TRawItem {
  std::optional<std::string_view> Text, Count, Dlha;
  std::vector<std::optional<std::string_view>> Subs;
};

int CountOf(std::optional<std::string_view> text, int bound) {
  int value = 0;
  if (!text || !TMemStreamIniFile::ParseInteger(*text, value)) return 0;
  return std::clamp(value, 0, bound);
}

// The parts of a list entry as the writer lays them out.
enum class TPart { Text, Long, Sub };

// Walks a section that begins exactly as the writer lays a list out ("Count", then per entry
// its text, its number of texts, its long flag and its texts, in order): each of those keys
// is then the first of its name, so the lookups would find just these (what follows them is
// never found). visit(part, entry, ordinal, value) sees each part with the entry's number and
// its ordinal among the section's entries; onCount(count) the number of entries first and
// onSubs(entry, n) each entry's number of texts. False, having stopped, for any other section.
template <typename OnCount, typename OnSubs, typename Visit>
bool WalkWritersLayout(const TMemStreamIniFile& doc, const std::string& section, int bound,
                       OnCount onCount, OnSubs onSubs, Visit visit) {
  enum class Next { Count, Text, SubCount, Long, Sub, Done };
  Next next = Next::Count;
  bool ok = true;
  size_t count = 0, i = 0, subs = 0, sub = 0, ordinal = 0;
  char key[48];
  doc.ForEachEntry(section, [&](std::string_view k, std::string_view value) {
    const size_t at = ordinal++;
    if (!ok || next == Next::Done) return;
    int n = 0;
    switch (next) {
      case Next::Count:
        ok = k == "Count" && TMemStreamIniFile::ParseInteger(value, n) && n >= 0 && n <= bound;
        if (!ok) return;
        count = size_t(n);
        onCount(count);
        next = count ? Next::Text : Next::Done;
        return;
      case Next::Text:
        ok = k == ItemKey(key, i, "_Text");
        visit(TPart::Text, i, at, value);
        next = Next::SubCount;
        return;
      case Next::SubCount:
        ok = k == ItemKey(key, i, "_Count") && TMemStreamIniFile::ParseInteger(value, n) &&
             n >= 0 && n <= bound;
        if (!ok) return;
        subs = size_t(n);
        sub = 0;
        onSubs(i, subs);
        next = Next::Long;
        return;
      case Next::Long:
        ok = k == ItemKey(key, i, "_Dlha");
        visit(TPart::Long, i, at, value);
        break;
      case Next::Sub:
        ok = k == SubKey(key, i, sub++);
        visit(TPart::Sub, i, at, value);
        break;
      case Next::Done:
        return;
    }
    if (sub < subs) {
      next = Next::Sub;
    } else {
      ++i;
      next = i < count ? Next::Text : Next::Done;
    }
  });
  return ok && next == Next::Done;
}

// Fills an entry from one of its parts as the writer stores it.
void TakePart(ListEntry& entry, TPart part, std::string_view value) {
  int n = 0;
  switch (part) {
    case TPart::Text:
      entry.Caption = UnescapeLineBreaks(value);
      return;
    case TPart::Long:
      // A flag that is no number reads as its default, off.
      entry.Long = TMemStreamIniFile::ParseInteger(value, n) && n != 0;
      return;
    case TPart::Sub:
      entry.SubItems.push_back(UnescapeLineBreaks(value));
      return;
  }
}

// A whole list in the writer's layout, in one walk; false for any other section.
bool ReadInWritersLayout(const TMemStreamIniFile& doc, const std::string& section, int bound,
                         std::vector<ListEntry>& entries) {
  const bool read = WalkWritersLayout(
      doc, section, bound, [&](size_t count) { entries.reserve(count); },
      [&](size_t i, size_t subs) { entries[i].SubItems.reserve(subs); },
      [&](TPart part, size_t i, size_t, std::string_view value) {
        if (part == TPart::Text) entries.emplace_back();
        TakePart(entries[i], part, value);
      });
  if (!read) entries.clear();
  return read;
}

// One pass over a list section in any layout: the count and, of the items wanted (all when
// wanted is null), the first entry of each of their keys, as a lookup finds them.
struct TListScan {
  std::optional<std::string_view> Count;
  std::vector<TRawItem> Items;
};

TListScan ScanList(const TMemStreamIniFile& doc, const std::string& section, int bound,
                   const std::vector<bool>* wanted) {
  TListScan scan;
  doc.ForEachEntry(section, [&](std::string_view key, std::string_view value) {
    if (SameAscii(key, "Count")) {
      if (!scan.Count) scan.Count = value;
      return;
    }
    if (!TakePrefix(key, "Items")) return;
    const std::optional<size_t> i = TakeIndex(key);
    if (!i || *i >= size_t(bound) || (wanted && (*i >= wanted->size() || !(*wanted)[*i]))) return;
    if (scan.Items.size() <= *i) scan.Items.resize(*i + 1);
    TRawItem& item = scan.Items[*i];
    auto first = [value](std::optional<std::string_view>& slot) {
      if (!slot) slot = value;
    };
    if (SameAscii(key, "_Text")) return first(item.Text);
    if (SameAscii(key, "_Count")) return first(item.Count);
    if (SameAscii(key, "_Dlha")) return first(item.Dlha);
    if (!TakePrefix(key, "_Sub")) return;
    const std::optional<size_t> j = TakeIndex(key);
    if (!j || *j >= size_t(bound) || !SameAscii(key, "_Text")) return;
    if (item.Subs.size() <= *j) item.Subs.resize(*j + 1);
    first(item.Subs[*j]);
  });
  return scan;
}

ListEntry EntryOf(const TRawItem& item, int bound) {
  ListEntry e;
  if (item.Text) e.Caption = UnescapeLineBreaks(*item.Text);
  int dlha = 0;
  e.Long = item.Dlha && TMemStreamIniFile::ParseInteger(*item.Dlha, dlha) && dlha != 0;
  e.SubItems.resize(static_cast<size_t>(CountOf(item.Count, bound)));
  for (size_t j = 0; j < e.SubItems.size() && j < item.Subs.size(); ++j)
    if (item.Subs[j]) e.SubItems[j] = UnescapeLineBreaks(*item.Subs[j]);
  return e;
}

// Counts are bounded by the section's entries: a broken file must not fill memory with
// empty rows or columns.
int EntryBound(const TMemStreamIniFile& doc, const std::string& section) {
  return static_cast<int>(std::min<size_t>(doc.EntryCount(section), INT32_MAX));
}

}  // namespace

std::vector<ListEntry> ReadListEntries(const TMemStreamIniFile& doc, const std::string& section) {
  const int bound = EntryBound(doc, section);
  if (std::vector<ListEntry> entries; ReadInWritersLayout(doc, section, bound, entries))
    return entries;
  const TListScan scan = ScanList(doc, section, bound, nullptr);
  std::vector<ListEntry> entries(static_cast<size_t>(CountOf(scan.Count, bound)));
  for (size_t i = 0; i < entries.size() && i < scan.Items.size(); ++i)
    entries[i] = EntryOf(scan.Items[i], bound);
  return entries;
}

std::vector<ListEntry> ReadListEntries(const TMemStreamIniFile& doc, const std::string& section,
                                       const std::vector<size_t>& positions) {
  const int bound = EntryBound(doc, section);
  std::vector<bool> wanted;
  for (size_t i : positions) {
    if (i >= wanted.size()) wanted.resize(i + 1);
    wanted[i] = true;
  }
  const TListScan scan = ScanList(doc, section, bound, &wanted);
  const size_t count = static_cast<size_t>(CountOf(scan.Count, bound));
  std::vector<ListEntry> entries;
  entries.reserve(positions.size());
  for (size_t i : positions)
    if (i < count)
      entries.push_back(i < scan.Items.size() ? EntryOf(scan.Items[i], bound) : ListEntry{});
  return entries;
}

std::vector<std::string_view> ReadListCaptions(const TMemStreamIniFile& doc,
                                               const std::string& section) {
  const int bound = EntryBound(doc, section);
  std::optional<std::string_view> countText;
  std::vector<std::optional<std::string_view>> texts;
  doc.ForEachEntry(section, [&](std::string_view key, std::string_view value) {
    if (SameAscii(key, "Count")) {
      if (!countText) countText = value;
      return;
    }
    // Most keys of a list are no caption's: "_Count", "_Dlha" end otherwise.
    if (key.size() < 11 || !SameAscii(key.substr(key.size() - 5), "_Text") ||
        !TakePrefix(key, "Items"))
      return;
    const std::optional<size_t> i = TakeIndex(key);
    if (!i || *i >= size_t(bound) || !SameAscii(key, "_Text")) return;
    if (texts.size() <= *i) texts.resize(*i + 1);
    if (!texts[*i]) texts[*i] = value;
  });
  std::vector<std::string_view> captions(static_cast<size_t>(CountOf(countText, bound)));
  for (size_t i = 0; i < captions.size() && i < texts.size(); ++i)
    if (texts[i]) captions[i] = *texts[i];
  return captions;
}

namespace {

// Where each entry of a list in the writer's layout begins, and its number of texts.
struct TLaidOutList {
  std::vector<std::string_view> Captions;
  std::vector<size_t> Starts, SubCounts;
};

// The entries at these positions of a list in the writer's layout, in this order, found by
// their parts' ordinals in one walk.
std::vector<ListEntry> ReadLaidOutEntries(const TMemStreamIniFile& doc, const std::string& section,
                                          const TLaidOutList& list,
                                          const std::vector<size_t>& chosen) {
  std::vector<size_t> byStart(chosen.size());  // indexes into chosen, by where they begin
  std::iota(byStart.begin(), byStart.end(), size_t{0});
  std::sort(byStart.begin(), byStart.end(),
            [&](size_t a, size_t b) { return chosen[a] < chosen[b]; });
  std::vector<ListEntry> entries(chosen.size());
  for (size_t k = 0; k < chosen.size(); ++k) entries[k].SubItems.reserve(list.SubCounts[chosen[k]]);
  size_t done = 0, ordinal = 0;  // byStart[0..done) lie behind the walk
  doc.ForEachEntry(section, [&](std::string_view, std::string_view value) {
    const size_t at = ordinal++;
    for (size_t k = done; k < byStart.size(); ++k) {
      const size_t entry = chosen[byStart[k]];
      const size_t first = list.Starts[entry], end = first + 3 + list.SubCounts[entry];
      if (at < first) break;
      if (at >= end) {
        if (k == done) ++done;
        continue;
      }
      // An entry's parts: its text, its number of texts, its long flag, then its texts.
      const size_t part = at - first;
      if (part == 1) continue;
      TakePart(entries[byStart[k]],
               part == 0   ? TPart::Text
               : part == 2 ? TPart::Long
                           : TPart::Sub,
               value);
    }
  });
  return entries;
}

}  // namespace

std::vector<ListEntry> ReadChosenListEntries(
    const TMemStreamIniFile& doc, const std::string& section,
    const std::function<std::vector<size_t>(const std::vector<std::string_view>&)>& choose) {
  TLaidOutList list;
  const bool laidOut = WalkWritersLayout(
      doc, section, EntryBound(doc, section),
      [&](size_t count) {
        list.Captions.reserve(count);
        list.Starts.reserve(count);
        list.SubCounts.reserve(count);
      },
      [&](size_t, size_t subs) { list.SubCounts.push_back(subs); },
      [&](TPart part, size_t, size_t at, std::string_view value) {
        if (part != TPart::Text) return;
        list.Captions.push_back(value);
        list.Starts.push_back(at);
      });
  if (!laidOut) return ReadListEntries(doc, section, choose(ReadListCaptions(doc, section)));
  std::vector<size_t> chosen = choose(list.Captions);
  std::erase_if(chosen, [&](size_t i) { return i >= list.Captions.size(); });
  return ReadLaidOutEntries(doc, section, list, chosen);
}

void WriteListEntries(TMemStreamIniFile& doc, const std::string& section,
                      const std::vector<ListEntry>& entries) {
  TMemStreamIniFile::TSectionText text;
  size_t bytes = 16, lines = 1;
  for (const ListEntry& e : entries) {
    bytes += 48 + e.Caption.size();
    for (const std::string& sub : e.SubItems) bytes += 24 + sub.size();
    lines += 3 + e.SubItems.size();
  }
  text.Reserve(bytes, lines);
  text.AddInteger("Count", static_cast<long long>(entries.size()));
  char key[48];
  std::string escaped;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ListEntry& e = entries[i];
    escaped.clear();
    AppendEscapedLineBreaks(escaped, e.Caption);
    text.Add(ItemKey(key, i, "_Text"), escaped);
    text.AddInteger(ItemKey(key, i, "_Count"), static_cast<long long>(e.SubItems.size()));
    text.Add(ItemKey(key, i, "_Dlha"), e.Long ? "1" : "0");
    for (size_t j = 0; j < e.SubItems.size(); ++j) {
      escaped.clear();
      AppendEscapedLineBreaks(escaped, e.SubItems[j]);
      text.Add(SubKey(key, i, j), escaped);
    }
  }
  doc.ReplaceSection(section, std::move(text));
}

bool AddHistoryToProfile(const std::string& profileName, const ListEntry& entry) {
  return ChangeProfile(profileName, [&entry](TMemStreamIniFile& doc) {
           std::vector<ListEntry> history = ReadListEntries(doc, "History");
           history.insert(history.begin(), entry);
           WriteListEntries(doc, "History", history);
           return true;
         }) != TChangeOutcome::Failed;
}

TMergeMark ListEntryMark(const ListEntry& entry) {
  TMergeHash hash;
  hash.Add(entry.Caption).Add(int64_t(entry.Long)).Add(int64_t(entry.SubItems.size()));
  for (const std::string& sub : entry.SubItems) hash.Add(sub);
  return {hash.Value(), hash.Value()};
}

std::vector<ListEntry> MergeListEntries(const std::vector<TMergeMark>& base,
                                        const std::vector<ListEntry>& mine,
                                        const std::vector<ListEntry>& theirs) {
  return MergeItems(base, mine, theirs, ListEntryMark);
}
