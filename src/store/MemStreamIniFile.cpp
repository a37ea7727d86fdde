#include "store/MemStreamIniFile.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/Funkcie.h"

namespace {

// Lower-case form of every Windows-1250 byte: ASCII letters and the code page's capitals.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[size_t(c)] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[size_t(c)] = static_cast<unsigned char>(c + 32);
  // Š Ś Ť Ž Ź, Ł Ą Ş Ż Ľ, and the block À..Þ except ×.
  constexpr std::array<std::pair<int, int>, 10> pairs{{{0x8A, 0x9A},
                                                       {0x8C, 0x9C},
                                                       {0x8D, 0x9D},
                                                       {0x8E, 0x9E},
                                                       {0x8F, 0x9F},
                                                       {0xA3, 0xB3},
                                                       {0xA5, 0xB9},
                                                       {0xAA, 0xBA},
                                                       {0xAF, 0xBF},
                                                       {0xBC, 0xBE}}};
  for (auto [upper, lower] : pairs) t[size_t(upper)] = static_cast<unsigned char>(lower);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) t[size_t(c)] = static_cast<unsigned char>(c + 32);
  return t;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

unsigned char Fold(char c) { return kFold[static_cast<unsigned char>(c)]; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

uint32_t FoldedHash(std::string_view s) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : s) h = (h ^ Fold(c)) * 16777619u;
  return h;
}

bool ParseInt(std::string_view text, int& out) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

constexpr std::string_view kCrLf = "\r\n";

}  // namespace

// --- NameIndex ---------------------------------------------------------------------------

template <class NameOf>
int64_t TMemStreamIniFile::NameIndex::find(std::string_view name, NameOf nameOf) const {
  if (slots_.empty()) return -1;
  const uint32_t h = FoldedHash(name);
  const size_t mask = slots_.size() - 1;
  for (size_t i = h & mask; slots_[i].pos1 != 0; i = (i + 1) & mask)
    if (slots_[i].hash == h && SameText(nameOf(slots_[i].pos1 - 1), name))
      return slots_[i].pos1 - 1;
  return -1;
}

template <class NameOf>
void TMemStreamIniFile::NameIndex::add(std::string_view name, uint32_t pos, NameOf nameOf) {
  if ((used_ + 1) * 2 > slots_.size()) grow();
  const uint32_t h = FoldedHash(name);
  const size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  for (; slots_[i].pos1 != 0; i = (i + 1) & mask)
    if (slots_[i].hash == h && SameText(nameOf(slots_[i].pos1 - 1), name)) return;
  slots_[i] = {h, pos + 1};
  ++used_;
}

void TMemStreamIniFile::NameIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.pos1 == 0) continue;
    size_t i = s.hash & mask;
    while (slots_[i].pos1 != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void TMemStreamIniFile::NameIndex::clear() {
  slots_.clear();
  used_ = 0;
}

// --- Lookups -----------------------------------------------------------------------------

int64_t TMemStreamIniFile::sectionPos(std::string_view name) const {
  return sectionIndex_.find(name,
                            [this](uint32_t p) { return std::string_view(sections_[p].name); });
}

const TMemStreamIniFile::Section* TMemStreamIniFile::findSection(std::string_view name) const {
  const int64_t pos = sectionPos(name);
  return pos < 0 ? nullptr : &sections_[size_t(pos)];
}

const TMemStreamIniFile::Entry* TMemStreamIniFile::findEntry(std::string_view section,
                                                             std::string_view key) const {
  const Section* s = findSection(section);
  if (!s) return nullptr;
  const int64_t pos = s->keys.find(key, [s](uint32_t p) { return s->entries[p].key(); });
  return pos < 0 ? nullptr : &s->entries[size_t(pos)];
}

std::string TMemStreamIniFile::ReadString(std::string_view section, std::string_view key,
                                          std::string_view def) const {
  const Entry* e = findEntry(section, key);
  return std::string(e ? std::string_view(e->line).substr(e->eq + 1) : def);
}

int TMemStreamIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const Entry* e = findEntry(section, key);
  int value = 0;
  return e && ParseInt(std::string_view(e->line).substr(e->eq + 1), value) ? value : def;
}

bool TMemStreamIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TMemStreamIniFile::SectionExists(std::string_view section) const {
  return findSection(section) != nullptr;
}

size_t TMemStreamIniFile::EntryCount(std::string_view section) const {
  const Section* s = findSection(section);
  return s ? s->entries.size() : 0;
}

int TMemStreamIniFile::ReadCount(std::string_view section, std::string_view key) const {
  const auto entries = static_cast<int>(std::min<size_t>(EntryCount(section), INT32_MAX));
  return std::clamp(ReadInteger(section, key, 0), 0, entries);
}

// --- Changes -----------------------------------------------------------------------------

TMemStreamIniFile::Section& TMemStreamIniFile::sectionForWrite(std::string_view name) {
  const int64_t pos = sectionPos(name);
  if (pos >= 0) return sections_[size_t(pos)];
  appendSection(name);
  return sections_.back();
}

void TMemStreamIniFile::appendSection(std::string_view name) {
  sections_.push_back(Section{std::string(name), {}, {}});
  sectionIndex_.add(sections_.back().name, static_cast<uint32_t>(sections_.size() - 1),
                    [this](uint32_t p) { return std::string_view(sections_[p].name); });
}

void TMemStreamIniFile::appendEntry(Section& s, Entry e) {
  const auto pos = static_cast<uint32_t>(s.entries.size());
  s.entries.push_back(std::move(e));
  const Entry& added = s.entries.back();
  if (added.eq != kNoKey)
    s.keys.add(added.key(), pos, [&s](uint32_t p) { return s.entries[p].key(); });
}

void TMemStreamIniFile::WriteString(std::string_view section, std::string_view key,
                                    std::string_view value) {
  Section& s = sectionForWrite(section);
  std::string line;
  line.reserve(key.size() + 1 + value.size());
  line.append(key).append(1, '=').append(value);
  const int64_t pos = s.keys.find(key, [&s](uint32_t p) { return s.entries[p].key(); });
  if (pos >= 0)
    s.entries[size_t(pos)] = Entry{std::move(line), static_cast<uint32_t>(key.size())};
  else
    appendEntry(s, Entry{std::move(line), static_cast<uint32_t>(key.size())});
}

void TMemStreamIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TMemStreamIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TMemStreamIniFile::EraseSection(std::string_view section) {
  const int64_t pos = sectionPos(section);
  if (pos < 0) return;
  sections_.erase(sections_.begin() + pos);
  rebuildSectionIndex();
}

void TMemStreamIniFile::rebuildSectionIndex() {
  sectionIndex_.clear();
  auto nameOf = [this](uint32_t p) { return std::string_view(sections_[p].name); };
  for (size_t i = 0; i < sections_.size(); ++i)
    sectionIndex_.add(sections_[i].name, static_cast<uint32_t>(i), nameOf);
}

// --- Text form ---------------------------------------------------------------------------

std::string TMemStreamIniFile::SaveToStream() const {
  size_t size = 0;
  for (const Section& s : sections_) {
    size += s.name.size() + 6;
    for (const Entry& e : s.entries) size += e.line.size() + 2;
  }
  std::string out;
  out.reserve(size);
  for (const Section& s : sections_) {
    out.append(1, '[').append(s.name).append("]\r\n");
    for (const Entry& e : s.entries) out.append(e.line).append(kCrLf);
    out.append(kCrLf);
  }
  return out;
}

std::vector<std::string> TMemStreamIniFile::GetStrings() const {
  std::vector<std::string> lines;
  size_t count = 0;
  for (const Section& s : sections_) count += s.entries.size() + 2;
  lines.reserve(count);
  for (const Section& s : sections_) {
    lines.push_back("[" + s.name + "]");
    for (const Entry& e : s.entries) lines.push_back(e.line);
    lines.emplace_back();
  }
  return lines;
}

void TMemStreamIniFile::beginParse() {
  sections_.clear();
  sectionIndex_.clear();
}

void TMemStreamIniFile::parseLine(std::string_view raw) {
  const std::string_view line = TrimBlanks(raw);
  if (line.empty() || line.front() == ';') return;
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
    appendSection(TrimBlanks(line.substr(1, line.size() - 2)));
    return;
  }
  if (sections_.empty()) return;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    appendEntry(sections_.back(), Entry{std::string(line), kNoKey});
    return;
  }
  const std::string_view key = TrimBlanks(line.substr(0, eq));
  const std::string_view value = TrimBlanks(line.substr(eq + 1));
  std::string text;
  text.reserve(key.size() + 1 + value.size());
  text.append(key).append(1, '=').append(value);
  appendEntry(sections_.back(), Entry{std::move(text), static_cast<uint32_t>(key.size())});
}

bool TMemStreamIniFile::parseText(std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n' && c != '\0') continue;
    parseLine(text.substr(start, i - start));
    if (c == '\0') return false;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) parseLine(text.substr(start));
  return true;
}

void TMemStreamIniFile::LoadFromStream(std::string_view text) {
  beginParse();
  parseText(text);
}

void TMemStreamIniFile::SetStrings(const std::vector<std::string>& lines) {
  beginParse();
  for (const std::string& line : lines)
    if (!parseText(line)) break;
}
