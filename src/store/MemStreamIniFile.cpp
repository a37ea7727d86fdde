#include "store/MemStreamIniFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

bool TMemStreamIniFile::ParseInteger(std::string_view text, int& value) {
  return ParseInt(text, value);
}

// --- Storage -----------------------------------------------------------------------------

TMemStreamIniFile::~TMemStreamIniFile() = default;
TMemStreamIniFile::TMemStreamIniFile(TMemStreamIniFile&&) noexcept = default;
TMemStreamIniFile& TMemStreamIniFile::operator=(TMemStreamIniFile&&) noexcept = default;

TMemStreamIniFile::TMemStreamIniFile(const TMemStreamIniFile& other) { copyFrom(other); }

TMemStreamIniFile& TMemStreamIniFile::operator=(const TMemStreamIniFile& other) {
  if (this != &other) {
    clearContent();
    copyFrom(other);
  }
  return *this;
}

// Each section's texts go into one string of its own; the loaded text is not shared.
void TMemStreamIniFile::copyFrom(const TMemStreamIniFile& other) {
  for (const Section& from : other.sections_) {
    appendSection(from.name, true);
    Section& to = sections_.back();
    size_t size = 0;
    for (const Entry& e : from.entries) size += e.keyLen + e.valueLen;
    auto text = std::make_unique<std::string>();
    text->reserve(size);
    to.entries.reserve(from.entries.size());
    for (const Entry& e : from.entries) {
      const size_t at = text->size();
      text->append(e.Key()).append(e.Value());
      to.entries.push_back(Entry{text->data() + at,
                                 e.HasValue() ? text->data() + at + e.keyLen : nullptr, e.keyLen,
                                 e.valueLen});
    }
    to.storage.push_back(std::move(text));
  }
  changed_ = other.changed_;
  loadFailed_ = other.loadFailed_;
}

std::string_view TMemStreamIniFile::Section::Keep(std::string_view a, std::string_view b) {
  const size_t size = a.size() + b.size();
  if (size > left) {
    const size_t block = std::max<size_t>(size, 4096);
    blocks.push_back(std::make_unique<char[]>(block));
    free = blocks.back().get();
    left = block;
  }
  char* at = free;
  if (!a.empty()) std::memcpy(at, a.data(), a.size());
  if (!b.empty()) std::memcpy(at + a.size(), b.data(), b.size());
  for (size_t i = 0; i < size; ++i)
    if (at[i] == '\r' || at[i] == '\n' || at[i] == '\0') at[i] = ' ';
  free += size;
  left -= size;
  return std::string_view(at, size);
}

void TMemStreamIniFile::clearContent() {
  sections_.clear();
  sectionIndex_.clear();
  text_.reset();
  loaded_ = false;
}

// --- Lookups -----------------------------------------------------------------------------

int64_t TMemStreamIniFile::sectionPos(std::string_view name) const {
  return sectionIndex_.find(name, [this](uint32_t p) { return sections_[p].name; });
}

const TMemStreamIniFile::Section* TMemStreamIniFile::findSection(std::string_view name) const {
  const int64_t pos = sectionPos(name);
  return pos < 0 ? nullptr : &sections_[size_t(pos)];
}

const TMemStreamIniFile::NameIndex& TMemStreamIniFile::keyIndex(const Section& s) {
  if (!s.indexed) {
    s.indexed = true;
    auto keyOf = [&s](uint32_t p) { return s.entries[p].Key(); };
    for (size_t i = 0; i < s.entries.size(); ++i)
      if (s.entries[i].HasValue()) s.keys.add(s.entries[i].Key(), static_cast<uint32_t>(i), keyOf);
  }
  return s.keys;
}

int64_t TMemStreamIniFile::keyPos(const Section& s, std::string_view key) {
  return keyIndex(s).find(key, [&s](uint32_t p) { return s.entries[p].Key(); });
}

const TMemStreamIniFile::Entry* TMemStreamIniFile::findEntry(std::string_view section,
                                                             std::string_view key) const {
  const Section* s = findSection(section);
  if (!s) return nullptr;
  const int64_t pos = keyPos(*s, key);
  return pos < 0 ? nullptr : &s->entries[size_t(pos)];
}

std::string TMemStreamIniFile::ReadString(std::string_view section, std::string_view key,
                                          std::string_view def) const {
  const Entry* e = findEntry(section, key);
  return std::string(e ? e->Value() : def);
}

int TMemStreamIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const Entry* e = findEntry(section, key);
  int value = 0;
  return e && ParseInt(e->Value(), value) ? value : def;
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

void TMemStreamIniFile::ForEachEntry(
    std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& visit) const {
  const Section* s = findSection(section);
  if (!s) return;
  for (const Entry& e : s->entries)
    if (e.HasValue()) visit(e.Key(), e.Value());
}

std::string_view TMemStreamIniFile::LoadedText() const {
  return text_ && loaded_ ? std::string_view(*text_) : std::string_view();
}

// --- Changes -----------------------------------------------------------------------------

TMemStreamIniFile::Section& TMemStreamIniFile::sectionForWrite(std::string_view name) {
  const int64_t pos = sectionPos(name);
  if (pos >= 0) return sections_[size_t(pos)];
  appendSection(name, true);
  changed_ = true;
  return sections_.back();
}

void TMemStreamIniFile::appendSection(std::string_view name, bool own) {
  sections_.emplace_back();
  Section& s = sections_.back();
  s.name = own ? s.Keep(name) : name;
  sectionIndex_.add(s.name, static_cast<uint32_t>(sections_.size() - 1),
                    [this](uint32_t p) { return sections_[p].name; });
}

void TMemStreamIniFile::appendEntry(Section& s, Entry e) {
  const auto pos = static_cast<uint32_t>(s.entries.size());
  s.entries.push_back(e);
  if (s.indexed && e.HasValue())
    s.keys.add(e.Key(), pos, [&s](uint32_t p) { return s.entries[p].Key(); });
}

void TMemStreamIniFile::WriteString(std::string_view section, std::string_view key,
                                    std::string_view value) {
  Section& s = sectionForWrite(section);
  const int64_t pos = keyPos(s, key);
  if (pos >= 0) {
    const Entry& old = s.entries[size_t(pos)];
    if (old.Key() == key && old.Value() == value) return;  // nothing to change
  }
  const std::string_view kept = s.Keep(key, value);
  const Entry e{kept.data(), kept.data() + key.size(), static_cast<uint32_t>(key.size()),
                static_cast<uint32_t>(value.size())};
  if (pos >= 0)
    s.entries[size_t(pos)] = e;  // the same key, so the index stays right
  else
    appendEntry(s, e);
  changed_ = true;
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
  changed_ = true;
}

void TMemStreamIniFile::rebuildSectionIndex() {
  sectionIndex_.clear();
  auto nameOf = [this](uint32_t p) { return sections_[p].name; };
  for (size_t i = 0; i < sections_.size(); ++i)
    sectionIndex_.add(sections_[i].name, static_cast<uint32_t>(i), nameOf);
}

void TMemStreamIniFile::TSectionText::Reserve(size_t bytes, size_t entries) {
  text_.reserve(bytes);
  spans_.reserve(entries);
}

void TMemStreamIniFile::TSectionText::Add(std::string_view key, std::string_view value) {
  const size_t at = text_.size();
  text_.append(key);
  const size_t valueAt = text_.size();
  text_.append(value);
  for (size_t i = valueAt; i < text_.size(); ++i)
    if (text_[i] == '\r' || text_[i] == '\n' || text_[i] == '\0') text_[i] = ' ';
  // Trimmed as the text form reads it back.
  const std::string_view trimmed = TrimBlanks(std::string_view(text_).substr(valueAt));
  const size_t start = size_t(trimmed.data() - text_.data());
  spans_.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(key.size()),
                    static_cast<uint32_t>(start), static_cast<uint32_t>(trimmed.size())});
}

void TMemStreamIniFile::TSectionText::AddInteger(std::string_view key, long long value) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  Add(key, std::string_view(digits, size_t(end - digits)));
}

void TMemStreamIniFile::ReplaceSection(std::string_view section, TSectionText entries) {
  const std::string& text = entries.text_;
  auto keyOf = [&text](const TSectionText::Span& sp) {
    return std::string_view(text).substr(sp.key, sp.keyLen);
  };
  auto valueOf = [&text](const TSectionText::Span& sp) {
    return std::string_view(text).substr(sp.value, sp.valueLen);
  };
  const int64_t pos = sectionPos(section);
  // Already the last section with these very entries: the result would be the same.
  if (pos >= 0 && size_t(pos) + 1 == sections_.size() && sections_.back().name == section) {
    const Section& s = sections_.back();
    bool same = s.entries.size() == entries.spans_.size();
    for (size_t i = 0; same && i < s.entries.size(); ++i) {
      const Entry& e = s.entries[i];
      const TSectionText::Span& sp = entries.spans_[i];
      same = e.HasValue() && e.Key() == keyOf(sp) && e.Value() == valueOf(sp);
    }
    if (same) return;
  }
  if (pos >= 0) {
    sections_.erase(sections_.begin() + pos);
    rebuildSectionIndex();
  }
  appendSection(section, true);
  Section& s = sections_.back();
  auto kept = std::make_unique<std::string>(std::move(entries.text_));
  const char* base = kept->data();
  s.entries.reserve(entries.spans_.size());
  for (const TSectionText::Span& sp : entries.spans_)
    s.entries.push_back(Entry{base + sp.key, base + sp.value, sp.keyLen, sp.valueLen});
  s.storage.push_back(std::move(kept));
  changed_ = true;
}

// --- Text form ---------------------------------------------------------------------------

std::string TMemStreamIniFile::SaveToStream() const {
  size_t size = 0;
  for (const Section& s : sections_) {
    size += s.name.size() + 6;
    for (const Entry& e : s.entries) size += e.keyLen + e.valueLen + 3;
  }
  std::string out;
  out.reserve(size);
  for (const Section& s : sections_) {
    out.append(1, '[').append(s.name).append("]\r\n");
    for (const Entry& e : s.entries) {
      out.append(e.Key());
      if (e.HasValue()) out.append(1, '=').append(e.Value());
      out.append(kCrLf);
    }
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
    lines.push_back("[" + std::string(s.name) + "]");
    for (const Entry& e : s.entries) {
      std::string line(e.Key());
      if (e.HasValue()) line.append(1, '=').append(e.Value());
      lines.push_back(std::move(line));
    }
    lines.emplace_back();
  }
  return lines;
}

bool TMemStreamIniFile::IsSectionLine(std::string_view raw) {
  const std::string_view line = TrimBlanks(raw);
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

void TMemStreamIniFile::parseLine(std::string_view raw) {
  const std::string_view line = TrimBlanks(raw);
  if (line.empty() || line.front() == ';') return;
  if (IsSectionLine(line)) {
    if (!sections_.empty()) FitEntries(sections_.back());
    appendSection(TrimBlanks(line.substr(1, line.size() - 2)), false);
    sections_.back().entries.reserve(linesLeft_);
    return;
  }
  if (sections_.empty()) return;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    appendEntry(sections_.back(), Entry{line.data(), nullptr, uint32_t(line.size()), 0});
    return;
  }
  const std::string_view key = TrimBlanks(line.substr(0, eq));
  const std::string_view value = TrimBlanks(line.substr(eq + 1));
  // An empty value still has its place: just after the "=".
  const char* valueAt = value.empty() ? line.data() + eq + 1 : value.data();
  appendEntry(sections_.back(),
              Entry{key.data(), valueAt, uint32_t(key.size()), uint32_t(value.size())});
}

namespace {

// The number of LF in [p, end).
size_t CountLineFeeds(const char* p, const char* end) {
  size_t count = 0;
#if defined(__SSE2__)
  // Each match subtracts -1 from its byte; the bytes are summed before any can overflow.
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    __m128i sums = _mm_setzero_si128();
    for (int round = 0; round < 255 && end - p >= 16; ++round, p += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(chunk, lf));
    }
    const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
    count += size_t(_mm_cvtsi128_si32(total)) + size_t(_mm_extract_epi16(total, 4));
  }
#endif
  for (; p < end; ++p) count += *p == '\n';
  return count;
}

// The first CR or LF in [p, end), or end.
const char* NextBreak(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

}  // namespace

void TMemStreamIniFile::parse(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  if (const void* nul = std::memchr(p, '\0', text.size())) end = static_cast<const char*>(nul);
  // Each section reserves room for every line left, so that a list section of a million
  // entries is never copied as its vector grows; untouched room costs no memory, and what a
  // section did not use goes when the next one opens.
  linesLeft_ = CountLineFeeds(p, end) + 1;
  while (p < end) {
    const char* brk = NextBreak(p, end);
    parseLine(std::string_view(p, size_t(brk - p)));
    if (linesLeft_ > 0) --linesLeft_;
    if (brk == end) break;
    p = brk + 1;
    if (*brk == '\r' && p < end && *p == '\n') ++p;
  }
  if (!sections_.empty()) FitEntries(sections_.back());
  linesLeft_ = 0;
}

void TMemStreamIniFile::FitEntries(Section& s) {
  if (s.entries.capacity() > 2 * s.entries.size() + 64) s.entries.shrink_to_fit();
}

void TMemStreamIniFile::LoadFromStream(std::string_view text) { LoadOwned(std::string(text)); }

void TMemStreamIniFile::LoadOwned(std::string text) {
  clearContent();
  text_ = std::make_unique<std::string>(std::move(text));
  parse(*text_);
  loaded_ = true;
  changed_ = false;
}

void TMemStreamIniFile::SetStrings(const std::vector<std::string>& lines) {
  clearContent();
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  // The lines as one text, each ended by LF: a NUL in one of them ends the whole text.
  text_ = std::make_unique<std::string>();
  text_->reserve(size);
  for (const std::string& line : lines) text_->append(line).append(1, '\n');
  parse(*text_);
  loaded_ = false;
  changed_ = true;
}
