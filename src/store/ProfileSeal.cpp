#include "store/ProfileSeal.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/Funkcie.h"
#include "store/Ciphers.h"
#include "store/MemStreamIniFile.h"

namespace {

constexpr std::string_view kSetup = "setup";
constexpr std::string_view kPassKey = "pass";

// The key of a sealed file, with the password it came from, so that a later save under the
// same password keeps the key and one under another makes a new one.
struct THeld {
  std::string Password;
  TSealKey Key;
  ~THeld() { Wipe(Password); }
};

std::mutex& HeldMutex() {
  static std::mutex mutex;
  return mutex;
}

using THeldKeys = std::map<QString, std::unique_ptr<THeld>>;

// By the file's path. The keys are wiped as the program ends.
THeldKeys& Held() {
  static THeldKeys held;
  return held;
}

// The keys of files being written, held once they are.
THeldKeys& Pending() {
  static THeldKeys pending;
  return pending;
}

void Hold(THeldKeys& keys, const QString& path, std::string_view password, const TSealKey& key) {
  auto entry = std::make_unique<THeld>();
  entry->Password.assign(password);
  entry->Key = key;
  const std::lock_guard lock(HeldMutex());
  keys[path] = std::move(entry);
}

// One line of a profile text and where it lies.
struct TLine {
  size_t From;            // first byte
  size_t End;             // after its line end
  std::string_view Text;  // trimmed, without the line end
};

// The lines of a text as the document splits them: at CR LF, CR or LF; up to the first NUL.
std::vector<TLine> Lines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<TLine> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find_first_of("\r\n", at);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    if (end == std::string_view::npos)
      end = text.size();
    else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      end += 2;
    else
      end += 1;
    lines.push_back({at, end, TrimBlanks(text.substr(at, stop - at))});
    at = end;
  }
  return lines;
}

bool IsSectionLine(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool IsSetupSection(std::string_view line) {
  return IsSectionLine(line) && LowerAscii(TrimBlanks(line.substr(1, line.size() - 2))) == kSetup;
}

bool IsPassEntry(std::string_view line) {
  const size_t eq = line.find('=');
  return !line.empty() && line.front() != ';' && eq != std::string_view::npos &&
         LowerAscii(TrimBlanks(line.substr(0, eq))) == kPassKey;
}

// The first "Setup" section of the text alone, as the document reads it.
TMemStreamIniFile SetupOf(const std::vector<TLine>& lines, std::string_view text) {
  TMemStreamIniFile setup;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!IsSetupSection(lines[i].Text)) continue;
    size_t end = i + 1;
    while (end < lines.size() && !IsSectionLine(lines[end].Text)) ++end;
    const size_t to = end < lines.size() ? lines[end].From : text.size();
    setup.LoadFromStream(text.substr(lines[i].From, to - lines[i].From));
    break;
  }
  return setup;
}

// The password of a protected profile's text; nothing for any other text.
std::optional<std::string> ProtectingPassword(std::string_view text) {
  const TMemStreamIniFile setup = SetupOf(Lines(text), text);
  if (!setup.ReadBool("Setup", "Security", false)) return std::nullopt;
  std::string password = DecryptPassword(setup.ReadString("Setup", "Pass", ""));
  if (password.empty()) return std::nullopt;
  return password;
}

// The text with the value of every "Pass" entry of its "Setup" sections emptied.
std::string WithoutPassword(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inSetup = false;
  for (const TLine& line : Lines(text)) {
    const std::string_view raw = text.substr(line.From, line.End - line.From);
    if (IsSectionLine(line.Text)) inSetup = IsSetupSection(line.Text);
    if (inSetup && IsPassEntry(line.Text)) {
      out.append(raw.substr(0, raw.find('=') + 1));
      out.append(raw.substr(raw.find_last_not_of("\r\n") + 1));
    } else {
      out.append(raw);
    }
  }
  return out;
}

// The text with the password's stored form in the first "Pass" entry of its first "Setup"
// section, where the document reads it.
std::string WithPassword(std::string_view text, std::string_view password) {
  const std::string stored = EncryptPassword(password);
  const std::vector<TLine> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!IsSetupSection(lines[i].Text)) continue;
    for (size_t j = i + 1; j < lines.size() && !IsSectionLine(lines[j].Text); ++j) {
      if (!IsPassEntry(lines[j].Text)) continue;
      const std::string_view raw = text.substr(lines[j].From, lines[j].End - lines[j].From);
      std::string out(text.substr(0, lines[j].From));
      out.append(raw.substr(0, raw.find('=') + 1));
      out += stored;
      out.append(raw.substr(raw.find_last_not_of("\r\n") + 1));
      out.append(text.substr(lines[j].End));
      return out;
    }
    break;
  }
  return std::string(text);  // sealed without an entry: nothing to put back
}

// The key for the sealed file bytes at path: the held one when it was made with the file's
// parameters, else one derived from the held password with them (fresh).
std::optional<TSealKey> HeldKeyFor(const QString& path, std::string_view bytes,
                                   std::string& password, bool& fresh) {
  fresh = false;
  TSealParams params;
  if (!ReadSealParams(bytes, params)) return std::nullopt;
  TSealKey key;
  {
    const std::lock_guard lock(HeldMutex());
    const auto it = Held().find(path);
    if (it == Held().end()) return std::nullopt;
    password = it->second->Password;
    if (it->second->Key.Params() == params) return it->second->Key;
  }
  // Another process sealed the file anew: under this password still, if the key fits.
  if (!key.Derive(password, params)) return std::nullopt;
  fresh = true;
  return key;
}

}  // namespace

void ProfileFileWritten(const QString& path) {
  const std::lock_guard lock(HeldMutex());
  const auto it = Pending().find(path);
  if (it == Pending().end()) return;
  Held()[path] = std::move(it->second);
  Pending().erase(it);
}

void ForgetProfileKeys() {
  const std::lock_guard lock(HeldMutex());
  Held().clear();
  Pending().clear();
}

bool IsProtectedProfileText(std::string_view text) {
  std::optional<std::string> password = ProtectingPassword(text);
  if (password) Wipe(*password);
  return password.has_value();
}

bool DecodeProfileFile(const QString& path, std::string& bytes) {
  if (!IsSealedFile(bytes)) return ApplyProfileCipher(bytes, MakeProfileKey());
  std::string password;
  bool fresh = false;
  const std::optional<TSealKey> key = HeldKeyFor(path, bytes, password, fresh);
  std::string text;
  const bool opened = key && UnsealProfile(bytes, *key, text) == TUnseal::Opened;
  if (opened) {
    if (fresh) Hold(Held(), path, password, *key);
    bytes = WithPassword(text, password);
    Wipe(text);
  }
  Wipe(password);
  return opened;
}

bool EncodeProfileFile(const QString& path, std::string& text) {
  std::optional<std::string> password = ProtectingPassword(text);
  if (!password) return ApplyProfileCipher(text, MakeProfileKey());
  std::optional<TSealKey> key;
  {
    const std::lock_guard lock(HeldMutex());
    const auto it = Held().find(path);
    if (it != Held().end() && it->second->Password == *password) key = it->second->Key;
  }
  bool ok = true;
  if (!key) {
    key.emplace();
    ok = key->Derive(*password, NewSealParams());
    if (ok) Hold(Pending(), path, *password, *key);
  }
  Wipe(*password);
  std::string plain = WithoutPassword(text);
  std::string file;
  ok = ok && SealProfile(plain, *key, file);
  Wipe(plain);
  if (!ok) return false;
  Wipe(text);
  text = std::move(file);
  return true;
}

TUnlock UnlockSealedFile(const QString& path, std::string_view bytes, const std::string& typed) {
  TSealParams params;
  if (!ReadSealParams(bytes, params)) return TUnlock::Damaged;
  TSealKey key;
  if (!key.Derive(typed, params)) return TUnlock::Damaged;
  std::string text;
  switch (UnsealProfile(bytes, key, text)) {
    case TUnseal::Opened:
      Wipe(text);
      Hold(Held(), path, typed, key);
      return TUnlock::Opened;
    case TUnseal::WrongKey:
      return TUnlock::WrongPassword;
    case TUnseal::Damaged:
      break;
  }
  return TUnlock::Damaged;
}

bool IsSealPassword(std::string_view bytes, const std::string& typed) {
  TSealParams params;
  TSealKey key;
  std::string text;
  return ReadSealParams(bytes, params) && key.Derive(typed, params) &&
         UnsealProfile(bytes, key, text) != TUnseal::WrongKey;
}
