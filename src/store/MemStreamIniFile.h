#pragma once
// The in-memory document of one profile: an ordered list of sections, each an ordered list of
// "key=value" entries. Texts are Windows-1250 bytes. Section names and keys are compared
// without regard to letter case (ASCII and the Windows-1250 letters); a lookup finds the first
// matching section and in it the first matching key. Lookups and appends cost constant time,
// so a list section of many thousand entries is rewritten in linear time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMemStreamIniFile {
 public:
  TMemStreamIniFile() = default;

  // The text after the first "=" of the entry, or def when the section or key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // The entry as a decimal integer; def when missing or not an integer.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // The entry read as an integer (default 1 or 0); true for any non-zero value.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Replaces the first matching entry in place (as key + "=" + value) or appends it at the
  // end of the section; a missing section is appended at the end of the document. A value
  // holds no line break (stored texts go through EscapeLineBreaks).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Removes the first section of that name with all its entries.
  void EraseSection(std::string_view section);
  bool SectionExists(std::string_view section) const;
  // The number of entry lines of the first section of that name (0 when missing).
  size_t EntryCount(std::string_view section) const;
  // A stored count of items ("Pocet", "Count"), default 0, bounded by the section's number of
  // entries: a larger count is damage and would only make a reader loop over empty items.
  int ReadCount(std::string_view section, std::string_view key) const;

  // The text form: per section "[name]", its entry lines, one empty line; every line ends
  // with CR LF. An empty document is an empty text.
  std::string SaveToStream() const;
  // Replaces the whole content from a text form: lines end at CR LF, CR or LF, the text at
  // its first NUL; lines are trimmed; empty lines, ";" comments and lines before the first
  // section are skipped; a repeated section name opens a second, unreachable section; a line
  // without "=" is kept but never found.
  void LoadFromStream(std::string_view text);

  // The text form as lines (without line ends), and replacing the whole content from such
  // lines, parsed as by LoadFromStream. Used to rewrite a list section in bulk.
  std::vector<std::string> GetStrings() const;
  void SetStrings(const std::vector<std::string>& lines);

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

   private:
    struct Slot {
      uint32_t hash = 0;
      uint32_t pos1 = 0;  // position + 1; 0 = free
    };
    void grow();
    std::vector<Slot> slots_;
    uint32_t used_ = 0;
  };

  struct Entry {
    std::string line;      // "key=value", or a line without "=" that no lookup finds
    uint32_t eq = kNoKey;  // position of the first "="
    std::string_view key() const { return std::string_view(line).substr(0, eq); }
  };
  static constexpr uint32_t kNoKey = UINT32_MAX;

  struct Section {
    std::string name;
    std::vector<Entry> entries;
    NameIndex keys;
  };

  int64_t sectionPos(std::string_view name) const;
  const Section* findSection(std::string_view name) const;
  Section& sectionForWrite(std::string_view name);
  void appendSection(std::string_view name);
  const Entry* findEntry(std::string_view section, std::string_view key) const;
  static void appendEntry(Section& s, Entry e);
  void rebuildSectionIndex();
  void beginParse();
  // Parses one line (it holds no line break) into the last section.
  void parseLine(std::string_view line);
  // Splits text into lines and parses them; false once a NUL ended the text.
  bool parseText(std::string_view text);

  std::vector<Section> sections_;
  NameIndex sectionIndex_;
  bool loadFailed_ = false;
};
