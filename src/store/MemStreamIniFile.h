#pragma once
// The in-memory document of one profile: an ordered list of sections, each an ordered list of
// "key=value" entries. Texts are Windows-1250 bytes. Section names and keys are compared
// without regard to letter case (ASCII and the Windows-1250 letters); a lookup finds the first
// matching section and in it the first matching key.
//
// A loaded text is kept whole, once: the entries point into it, so loading costs no
// allocation per line, and a section's key index is only built when a key of it is first
// looked up. Lookups and appends cost constant time, so a list section of many thousand
// entries is rewritten in linear time. A document is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TMemStreamIniFile {
 public:
  TMemStreamIniFile() = default;
  ~TMemStreamIniFile();
  TMemStreamIniFile(TMemStreamIniFile&&) noexcept;
  TMemStreamIniFile& operator=(TMemStreamIniFile&&) noexcept;
  // A copy holds the same sections and entries in storage of its own.
  TMemStreamIniFile(const TMemStreamIniFile& other);
  TMemStreamIniFile& operator=(const TMemStreamIniFile& other);

  // The text after the first "=" of the entry, or def when the section or key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // The entry as a decimal integer; def when missing or not an integer.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // The entry read as an integer (default 1 or 0); true for any non-zero value.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Replaces the first matching entry in place (as key + "=" + value) or appends it at the
  // end of the section; a missing section is appended at the end of the document. A value
  // holds no line break (stored texts go through EscapeLineBreaks): a CR, LF or NUL that
  // reaches the document anyway is stored as a blank, so that no value can change the
  // document's structure.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The entries of a section as they go into the text form, collected for ReplaceSection.
  class TSectionText {
   public:
    // One "key=value" entry; the value is trimmed as a reload would trim it, and a CR, LF or
    // NUL in it becomes a blank. Keys are the program's own (no "=", not empty).
    void Add(std::string_view key, std::string_view value);
    void AddInteger(std::string_view key, long long value);
    void Reserve(size_t bytes, size_t entries);

   private:
    friend class TMemStreamIniFile;
    std::string text_;
    struct Span {
      uint32_t key, keyLen, value, valueLen;
    };
    std::vector<Span> spans_;
  };
  // Removes the first section of that name and appends it anew at the end of the document
  // with these entries: what erasing it, appending its lines to the text form and reading
  // that back gives, without reading the rest of the document again.
  void ReplaceSection(std::string_view section, TSectionText entries);

  // Removes the first section of that name with all its entries.
  void EraseSection(std::string_view section);
  bool SectionExists(std::string_view section) const;
  size_t SectionCount() const { return sections_.size(); }
  // The number of entry lines of the first section of that name (0 when missing).
  size_t EntryCount(std::string_view section) const;
  // A stored count of items ("Pocet", "Count"), default 0, bounded by the section's number of
  // entries: a larger count is damage and would only make a reader loop over empty items.
  int ReadCount(std::string_view section, std::string_view key) const;
  // Every entry with "=" of the first section of that name, in order: key and value.
  void ForEachEntry(
      std::string_view section,
      const std::function<void(std::string_view key, std::string_view value)>& visit) const;

  // The text form: per section "[name]", its entry lines, one empty line; every line ends
  // with CR LF. An empty document is an empty text.
  std::string SaveToStream() const;
  // Replaces the whole content from a text form: lines end at CR LF, CR or LF, the text at
  // its first NUL; lines are trimmed; empty lines, ";" comments and lines before the first
  // section are skipped; a repeated section name opens a second, unreachable section; a line
  // without "=" is kept but never found.
  void LoadFromStream(std::string_view text);
  // The same, keeping the text itself as the document's storage.
  void LoadOwned(std::string text);
  // The text the document was last loaded from (empty when it was not loaded).
  std::string_view LoadedText() const;

  // The text form as lines (without line ends), and replacing the whole content from such
  // lines, parsed as by LoadFromStream.
  std::vector<std::string> GetStrings() const;
  void SetStrings(const std::vector<std::string>& lines);

  // The integer rule of ReadInteger: decimal, an optional sign ("+7" too), nothing else.
  static bool ParseInteger(std::string_view text, int& value);
  // Whether a line of the text form opens a section: trimmed, "[" name "]".
  static bool IsSectionLine(std::string_view line);

  // Whether a write, an erase or a replacement altered the content since it was last loaded
  // (or created). Writing a value an entry already holds alters nothing.
  bool Changed() const { return changed_; }

  // Set by LoadProfile when the profile's file could not be read: such a document is never
  // saved over the stored profile. Replacing the content does not clear it.
  bool LoadFailed() const { return loadFailed_; }
  void MarkLoadFailed() { loadFailed_ = true; }

 private:
  // Case-insensitive hash index from a name to the position of its first holder.
  class NameIndex {
   public:
    template <class NameOf>
    int64_t find(std::string_view name, NameOf nameOf) const;
    // Records position pos under its name unless an earlier holder has that name.
    template <class NameOf>
    void add(std::string_view name, uint32_t pos, NameOf nameOf);
    void clear();
    bool empty() const { return used_ == 0; }

   private:
    struct Slot {
      uint32_t hash = 0;
      uint32_t pos1 = 0;  // position + 1; 0 = free
    };
    void grow();
    std::vector<Slot> slots_;
    uint32_t used_ = 0;
  };

  // One line of a section: "key=value", or a line without "=" (value null) that no lookup
  // finds. The texts lie in the loaded text or in the section's own storage.
  struct Entry {
    const char* key = nullptr;
    const char* value = nullptr;
    uint32_t keyLen = 0;
    uint32_t valueLen = 0;
    std::string_view Key() const { return {key, keyLen}; }
    std::string_view Value() const { return {value, valueLen}; }
    bool HasValue() const { return value != nullptr; }
  };

  struct Section {
    std::string_view name;
    std::vector<Entry> entries;
    // Built on the first lookup; entries appended later are added to it.
    mutable NameIndex keys;
    mutable bool indexed = false;
    // Texts written into this section: small ones share blocks, a bulk text keeps its own.
    std::vector<std::unique_ptr<std::string>> storage;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* free = nullptr;
    size_t left = 0;
    // A copy of a + b in the section's storage, with CR, LF and NUL as blanks.
    std::string_view Keep(std::string_view a, std::string_view b = {});
  };

  int64_t sectionPos(std::string_view name) const;
  const Section* findSection(std::string_view name) const;
  Section& sectionForWrite(std::string_view name);
  void appendSection(std::string_view name, bool own);
  static const NameIndex& keyIndex(const Section& s);
  static int64_t keyPos(const Section& s, std::string_view key);
  const Entry* findEntry(std::string_view section, std::string_view key) const;
  static void appendEntry(Section& s, Entry e);
  void rebuildSectionIndex();
  void clearContent();
  // Splits text (which stays alive as long as the content) into lines and parses them.
  void parse(std::string_view text);
  void parseLine(std::string_view line);
  static void FitEntries(Section& s);
  void copyFrom(const TMemStreamIniFile& other);

  std::unique_ptr<std::string> text_;  // the parsed text; entries point into it
  bool loaded_ = false;                // text_ is a text loaded as it was given
  std::vector<Section> sections_;
  NameIndex sectionIndex_;
  size_t linesLeft_ = 0;  // while parsing: the lines not yet parsed
  bool changed_ = false;
  bool loadFailed_ = false;
};
