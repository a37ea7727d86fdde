#include "store/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/Platform.h"
#include "core/PrivateFiles.h"
#include "store/Ciphers.h"
#include "store/ProfileSeal.h"

namespace {

constexpr long kFileNameMax = 255;  // bytes of one file name, when the system does not say
constexpr const char* kProfileExtension = ".dat";
// Beside the profile's file: the lock file, and the save's temporary file.
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kTempSuffix = ".tmp";

FatalExitHandler& ExitHandler() {
  static FatalExitHandler handler;
  return handler;
}

void RunFatalExit() {
  if (const FatalExitHandler& handler = ExitHandler())
    handler();
  else
    std::exit(EXIT_FAILURE);
}

void ShowError(const char* headingUtf8, const char* textUtf8) {
  platform::dialogs().message(Utf8ToCp1250(headingUtf8), Utf8ToCp1250(textUtf8),
                              platform::MsgKind::Error, platform::Buttons::Ok);
}

void ShowLoadError() {
  ShowError("Načítavanie profilu", "Nepodarilo sa načítať súbor profilu s nastaveniami!");
}

void ShowSaveError() {
  ShowError("Ukladanie profilu", "Nepodarilo sa uložiť súbor profilu s nastaveniami!");
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The profiles folder, made when missing (one level). When it can be neither found nor
// made, shows the fatal message, runs the fatal exit and returns false.
bool EnsureProfilesDir(QString& dir) {
  dir = DataDir() + QStringLiteral("profiles/");
  if (QFileInfo(dir).isDir()) {
    NarrowToPrivateDir(dir);
    return true;
  }
  if (::mkdir(Native(dir).constData(), 0700) == 0 || QFileInfo(dir).isDir()) return true;
  const std::string text =
      Utf8ToCp1250("Chyba pri vytváraní adresára určeného pre profily programu!\r\n(") +
      ToCp1250(dir) + Utf8ToCp1250(")\r\nAplikácia bude ukončená.");
  platform::dialogs().message("Poslik", text, platform::MsgKind::Plain, platform::Buttons::Ok);
  RunFatalExit();
  return false;
}

QString FileNameIn(const QString& dir, const std::string& name) {
  return dir + FromCp1250(name) + QLatin1String(kProfileExtension);
}

// The profile's path after the checks every routine makes: a refused name or a missing
// profiles folder fail (with the load message when forLoad; a save says its own).
bool ProfilePath(const std::string& name, QString& path, bool forLoad) {
  QString dir;
  if (!IsValidProfileName(name)) {
    if (forLoad)
      ShowLoadError();
    else
      ShowSaveError();
    return false;
  }
  if (!EnsureProfilesDir(dir)) return false;  // the fatal message was shown
  path = FileNameIn(dir, name);
  return true;
}

// The profile's lock: an exclusive flock on a lock file beside it. The kernel drops it with
// the process, so a crash leaves nothing locked. The holder removes the file as it unlocks;
// a waiter that then finds it locked the removed file tries the one now at the path.
class TProfileLock {
 public:
  explicit TProfileLock(const QString& profilePath) : path_(Native(profilePath) + kLockSuffix) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kProfileLockWaitMs);
    for (;;) {
      const int fd = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd < 0) return;
      int pause = 1;
      while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
          ::close(fd);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        pause = std::min(pause * 2, 16);
      }
      struct stat held {};
      struct stat named {};
      if (::fstat(fd, &held) == 0 && ::stat(path_.constData(), &named) == 0 &&
          held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        fd_ = fd;
        return;
      }
      ::close(fd);
    }
  }
  ~TProfileLock() {
    if (fd_ < 0) return;
    ::unlink(path_.constData());
    ::close(fd_);
  }
  TProfileLock(const TProfileLock&) = delete;
  TProfileLock& operator=(const TProfileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  const QByteArray path_;
  int fd_ = -1;
};

// Reads to the end: one byte more than expected shows the end without growing the buffer,
// which would copy the whole of it.
bool ReadAll(int fd, std::string& data, size_t expected) {
  data.clear();
  data.resize(expected + 1);
  size_t filled = 0;
  for (;;) {
    if (filled == data.size()) data.resize(data.size() * 2);  // the file grew meanwhile
    const ssize_t got = ::read(fd, data.data() + filled, data.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    filled += size_t(got);
  }
  data.resize(filled);
  return true;
}

// The file at path open for reading when it is a regular file, and its size; -1 otherwise
// (errno as the open left it, EINVAL for a FIFO, a folder and the like). A FIFO in a
// profile's place is never waited on.
int OpenRegularFile(const QString& path, size_t& size) {
  const int fd = ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    size = size_t(std::max<off_t>(info.st_size, 0));
    return fd;
  }
  ::close(fd);
  errno = EINVAL;
  return -1;
}

// The bytes of the file at path as they are (a sealed file is told by them); false when it
// is missing, no regular file or cannot be read.
bool ReadFileBytes(const QString& path, std::string& data) {
  size_t size = 0;
  const int fd = OpenRegularFile(path, size);
  if (fd < 0) return false;
  const bool read = ReadAll(fd, data, size);
  ::close(fd);
  return read;
}

// Whether the file at path is a sealed one: its header tells, so only that much is read.
bool IsSealedAt(const QString& path) {
  size_t size = 0;
  const int fd = OpenRegularFile(path, size);
  if (fd < 0) return false;
  std::string header(kSealHeaderSize, '\0');
  ssize_t got = -1;
  do got = ::pread(fd, header.data(), header.size(), 0);
  while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got < 0) return false;
  header.resize(size_t(got));
  return IsSealedFile(header);
}

// Profile text starts with a section line (every document that holds anything writes one
// first) and holds no NUL: a file deciphered with another key, or not a profile at all,
// gives bytes that pass neither.
bool IsProfileText(std::string_view text, const TMemStreamIniFile& parsed) {
  return text.empty() || (text.find('\0') == std::string_view::npos && parsed.SectionCount() > 0);
}

// Reads the profile's file; one that only looks (at what another process wrote) says nothing
// and creates no missing file.
std::unique_ptr<TMemStreamIniFile> ReadProfileFile(const QString& path, bool looking = false) {
  auto doc = std::make_unique<TMemStreamIniFile>();
  auto failed = [&doc, looking]() {
    if (!looking) ShowLoadError();
    doc = std::make_unique<TMemStreamIniFile>();
    doc->MarkLoadFailed();
    return std::move(doc);
  };
  size_t size = 0;
  int fd = OpenRegularFile(path, size);
  if (fd < 0) {
    struct stat link {};
    if (looking || errno != ENOENT || ::lstat(Native(path).constData(), &link) == 0)
      return failed();
    // A new profile: an empty file is a valid, empty profile.
    fd = OpenPrivateFile(path, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) return failed();
    ::close(fd);
    return doc;
  }
  std::string data;
  const bool read = ReadAll(fd, data, size);
  ::close(fd);
  if (!read || !DecodeProfileFile(path, data)) return failed();
  doc->LoadOwned(std::move(data));
  if (!IsProfileText(doc->LoadedText(), *doc)) return failed();
  return doc;
}

bool WriteAllTo(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data.remove_prefix(size_t(put));
  }
  return true;
}

// Replaces the profile's file by the enciphered text; the caller holds the lock. The text
// goes to a fresh temporary file beside the file (a symbolic link's target is replaced, not
// the link), reaches the disk and is renamed over the file, so the old file stays whole
// until the new one is complete.
bool WriteProfileFile(const QString& path, std::string text) {
  if (!EncodeProfileFile(path, text)) return false;
  QByteArray target = Native(path);
  if (const QFileInfo info(path); info.isSymLink()) {
    const QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty()) return false;
    target = Native(resolved);
  }
  const QByteArray temp = target + kTempSuffix;
  ::unlink(temp.constData());  // what a killed save left behind
  const int fd = OpenPrivateFile(QFile::decodeName(temp), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (fd < 0) return false;
  bool ok = WriteAllTo(fd, text) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.constData(), target.constData()) == 0;
  if (!ok) {
    ::unlink(temp.constData());
    return false;
  }
  ProfileFileWritten(path);
  // The rename itself reaches the disk with the folder.
  const QByteArray folder = Native(QFileInfo(QFile::decodeName(target)).absolutePath());
  if (const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

// count characters from the 1-based index (positions as the layout describes them), fewer at the
// end.
std::string Copy(std::string_view s, size_t index, size_t count) {
  if (index == 0 || index > s.size()) return {};
  return std::string(s.substr(index - 1, count));
}

std::string ListKey(int index, const char* field) {
  return "Items" + std::to_string(index) + "_" + field;
}

void ConvertAddressBook(TMemStreamIniFile& doc) {
  const int count = doc.ReadCount("Adresar", "Pocet");
  doc.WriteInteger("Kontakty", "Count", count);
  for (int i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    const std::string name = doc.ReadString("Adresar", "Item" + index, "");
    const std::string number = doc.ReadString("Adresar", "ItemC" + index, "");
    const std::string formatted =
        Copy(number, 1, 4) + " " + Copy(number, 5, 3) + " " + Copy(number, 8, 3);
    doc.WriteString("Kontakty", ListKey(i, "Text"), name);
    doc.WriteInteger("Kontakty", ListKey(i, "Count"), 2);
    doc.WriteString("Kontakty", ListKey(i, "Sub0_Text"), formatted);
    doc.WriteString("Kontakty", ListKey(i, "Sub1_Text"), "");
  }
  doc.EraseSection("Adresar");
}

// The older history put the time before the date: "hh:nn:ss dd.mm.yyyy".
void ConvertHistoryDates(TMemStreamIniFile& doc) {
  const int count = doc.ReadCount("History", "Count");
  for (int i = 0; i < count; ++i) {
    const std::string key = ListKey(i, "Text");
    const std::string entry = doc.ReadString("History", key, "");
    if (entry.size() >= 3 && entry[2] == ':')
      doc.WriteString("History", key, Copy(entry, 10, 10) + " " + Copy(entry, 1, 8));
  }
}

}  // namespace

TProfileNameProblem ProfileNameProblem(const std::string& name) {
  using P = TProfileNameProblem;
  if (name.empty()) return P::Empty;
  if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return P::NotAFileName;
  const QString text = FromCp1250(name);
  // Covers NUL, the other C0 controls, DEL and the C1 controls of the undefined bytes.
  if (std::any_of(text.begin(), text.end(),
                  [](QChar c) { return c.category() == QChar::Other_Control; }))
    return P::NotAFileName;
  if (size_t(text.toUtf8().size()) > MaxProfileNameBytes()) return P::TooLong;
  return P::None;
}

TProfileNameProblem ProfileNameProblem(const QString& typed) {
  const std::string name = ToCp1250(typed);
  const TProfileNameProblem problem = ProfileNameProblem(name);
  if (problem == TProfileNameProblem::None && FromCp1250(name) != typed)
    return TProfileNameProblem::NotInCodePage;
  return problem;
}

size_t MaxProfileNameBytes() {
  long limit = pathconf(QFile::encodeName(DataDir()).constData(), _PC_NAME_MAX);
  if (limit <= 0) limit = kFileNameMax;
  const size_t suffixes =
      std::strlen(kProfileExtension) + std::max(std::strlen(kTempSuffix), std::strlen(kLockSuffix));
  return size_t(limit) > suffixes ? size_t(limit) - suffixes : 0;
}

bool IsValidProfileName(const std::string& name) {
  return ProfileNameProblem(name) == TProfileNameProblem::None;
}

QString GetProfilesDir() {
  QString dir;
  EnsureProfilesDir(dir);
  return dir;
}

QString GetProfileFileName(const std::string& name) {
  if (!IsValidProfileName(name)) return {};
  return FileNameIn(GetProfilesDir(), name);
}

std::unique_ptr<TMemStreamIniFile> LoadProfile(const std::string& name) {
  QString path;
  if (!ProfilePath(name, path, true)) {
    auto doc = std::make_unique<TMemStreamIniFile>();
    doc->MarkLoadFailed();
    return doc;
  }
  return ReadProfileFile(path);
}

std::unique_ptr<TMemStreamIniFile> LoadProfileQuietly(const std::string& name) {
  if (!IsValidProfileName(name)) {
    auto doc = std::make_unique<TMemStreamIniFile>();
    doc->MarkLoadFailed();
    return doc;
  }
  return ReadProfileFile(FileNameIn(DataDir() + QStringLiteral("profiles/"), name), true);
}

TProfileStamp ProfileStampOf(const std::string& name) {
  struct stat st {};
  if (!IsValidProfileName(name) ||
      ::stat(Native(FileNameIn(DataDir() + QStringLiteral("profiles/"), name)).constData(), &st) !=
          0)
    return {};
  return {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
          int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool SaveProfile(const std::string& name, const TMemStreamIniFile& doc) {
  QString path;
  // A document whose load failed holds nothing of the stored profile: never write it over.
  if (doc.LoadFailed()) {
    ShowSaveError();
    return false;
  }
  if (!ProfilePath(name, path, false)) return false;
  const TProfileLock lock(path);
  if (!lock.Held() || !WriteProfileFile(path, doc.SaveToStream())) {
    ShowSaveError();
    return false;
  }
  return true;
}

namespace {

// ChangeProfile; with rewrite the file is written even when its text stays the same (a
// protected profile of the older form is then sealed).
TChangeOutcome ChangeProfileFile(const std::string& name,
                                 const std::function<bool(TMemStreamIniFile&)>& change,
                                 TProfileStamp* stamp, bool rewrite) {
  QString path;
  if (!ProfilePath(name, path, false)) return TChangeOutcome::Failed;
  const TProfileLock lock(path);
  if (!lock.Held()) {
    ShowSaveError();
    return TChangeOutcome::Failed;
  }
  const auto outcome = [&] {
    const std::unique_ptr<TMemStreamIniFile> doc = ReadProfileFile(path);
    if (doc->LoadFailed()) return TChangeOutcome::Failed;  // the load message was shown
    if (!change(*doc) || (!rewrite && !doc->Changed())) return TChangeOutcome::Unchanged;
    std::string text = doc->SaveToStream();
    if (!rewrite && text == doc->LoadedText()) return TChangeOutcome::Unchanged;
    if (!WriteProfileFile(path, std::move(text))) {
      ShowSaveError();
      return TChangeOutcome::Failed;
    }
    return TChangeOutcome::Saved;
  }();
  if (stamp) *stamp = ProfileStampOf(name);
  return outcome;
}

}  // namespace

TChangeOutcome ChangeProfile(const std::string& name,
                             const std::function<bool(TMemStreamIniFile&)>& change,
                             TProfileStamp* stamp) {
  return ChangeProfileFile(name, change, stamp, false);
}

std::vector<std::string> ListProfiles(const QString& folder, const QString& mask) {
  std::vector<std::string> names;
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QStringList{mask}, QDir::Files | QDir::Hidden, QDir::Unsorted);
  for (const QFileInfo& entry : entries) {
    const QString fileName = entry.fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || fileName.mid(dot).toLower() != QStringLiteral(".dat")) continue;
    const QString base = fileName.left(dot);
    const std::string name = ToCp1250(base);
    // Only names that lead back to this very file.
    if (FromCp1250(name) == base && IsValidProfileName(name)) names.push_back(name);
  }
  return names;
}

bool ProfilePasswordMatches(const std::string& storedCipher, const std::string& typed) {
  return EncryptPassword(typed) == storedCipher;
}

bool ProfilePasswordMatches(const TMemStreamIniFile& doc, const std::string& typed) {
  return ProfilePasswordMatches(doc.ReadString("Setup", "Pass", ""), typed);
}

namespace {

// Whether a profile file of today's form asks for its password, deciphered only as far as its
// first "Setup" section reaches: the lines up to the next section line hold that section
// whole, and a lookup there finds what it finds in the whole text. Nullopt when that cannot be
// told from the first kPrefixLimit bytes (the whole load decides, and tells of a damaged file).
std::optional<bool> SecurityFromStart(const QString& path) {
  constexpr size_t kPrefixLimit = 1 << 20;
  size_t size = 0;
  const int fd = OpenRegularFile(path, size);
  if (fd < 0) return std::nullopt;
  std::optional<bool> security;
  TProfileCipher cipher(MakeProfileKey());
  if (cipher.Valid()) {
    std::string text;
    size_t scanned = 0;  // the complete lines looked at so far end here
    char buffer[16384];
    while (!security && text.size() < kPrefixLimit) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // the end, or a failed read: the whole load tells
      cipher.Apply(buffer, size_t(got));
      text.append(buffer, size_t(got));
      if (std::memchr(buffer, '\0', size_t(got))) break;
      // Each complete line that opens a section ends what stands before it.
      for (size_t brk;
           !security && (brk = text.find_first_of("\r\n", scanned)) != std::string::npos;
           scanned = brk + 1) {
        const std::string_view line(text.data() + scanned, brk - scanned);
        if (!TMemStreamIniFile::IsSectionLine(line)) continue;
        TMemStreamIniFile before;
        before.LoadFromStream(std::string_view(text.data(), scanned));
        if (before.SectionExists("Setup")) security = before.ReadBool("Setup", "Security", false);
      }
    }
  }
  ::close(fd);
  return security;
}

}  // namespace

bool IsProfileProtected(const std::string& name) {
  if (!IsValidProfileName(name)) return false;
  if (IsProfileSealed(name)) return true;
  if (const std::optional<bool> security = SecurityFromStart(GetProfileFileName(name)))
    return *security;
  return LoadProfile(name)->ReadBool("Setup", "Security", false);
}

bool IsProfileSealed(const std::string& name) {
  return IsValidProfileName(name) && IsSealedAt(GetProfileFileName(name));
}

TUnlock UnlockProfile(const std::string& name, const std::string& typed) {
  QString path;
  if (!ProfilePath(name, path, true)) return TUnlock::Damaged;
  // The file as it is under the lock decides: no other process converts it meanwhile.
  const TProfileLock lock(path);
  if (!lock.Held()) {
    ShowLoadError();
    return TUnlock::Damaged;
  }
  std::string data;
  if (ReadFileBytes(path, data) && IsSealedFile(data)) {
    const TUnlock unlocked = UnlockSealedFile(path, data, typed);
    if (unlocked == TUnlock::Damaged) ShowLoadError();
    return unlocked;
  }
  const auto doc = ReadProfileFile(path);          // creates a missing profile
  if (doc->LoadFailed()) return TUnlock::Damaged;  // the load message was shown
  if (!doc->ReadBool("Setup", "Security", false)) return TUnlock::Opened;
  if (!ProfilePasswordMatches(*doc, typed)) return TUnlock::WrongPassword;
  // A protected profile of the older form is sealed at once: its file gives the password
  // away to anyone who can read it.
  const std::string text(doc->LoadedText());
  if (IsProtectedProfileText(text) && !WriteProfileFile(path, text)) ShowSaveError();
  return TUnlock::Opened;
}

bool CheckProfilePassword(const std::string& name, const std::string& typed) {
  if (!IsValidProfileName(name)) return false;
  std::string data;
  if (ReadFileBytes(GetProfileFileName(name), data) && IsSealedFile(data))
    return IsSealPassword(data, typed);
  return ProfilePasswordMatches(*LoadProfile(name), typed);
}

std::string FindAutoProfile(std::unique_ptr<TMemStreamIniFile>* opened) {
  const std::vector<std::string> names = ListProfiles(GetProfilesDir(), QStringLiteral("*.dat"));
  if (names.size() != 1 || IsSealedAt(GetProfileFileName(names.front()))) return {};
  std::unique_ptr<TMemStreamIniFile> doc = LoadProfile(names.front());
  if (doc->ReadBool("Setup", "Security", false)) return {};
  if (opened) *opened = std::move(doc);
  return names.front();
}

std::string ReadLastProfile() {
  QFile file(DataDir() + QStringLiteral("settings.xml"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  if (!xml.readNextStartElement()) return {};  // the root element
  QString last;
  bool found = false;
  while (xml.readNextStartElement()) {
    if (!found && xml.name() == QStringLiteral("LastProfile")) {
      last = xml.readElementText();
      found = true;
    } else {
      xml.skipCurrentElement();
    }
  }
  while (!xml.atEnd()) xml.readNext();  // a damaged document counts as none
  if (xml.hasError() || !found) return {};
  const std::string name = ToCp1250(last);
  return FromCp1250(name) == last && IsValidProfileName(name) ? name : std::string();
}

void WriteLastProfile(const std::string& name) {
  if (!IsValidProfileName(name)) return;
  QSaveFile file(DataDir() + QStringLiteral("settings.xml"));
  // The new file is the temporary one, which takes the old one's place at the commit.
  if (!file.open(QIODevice::WriteOnly) || !MakePrivate(file.handle())) return;
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument(QStringLiteral("1.0"));
  xml.writeStartElement(QStringLiteral("Settings"));
  xml.writeTextElement(QStringLiteral("LastProfile"), FromCp1250(name));
  xml.writeEndElement();
  xml.writeEndDocument();
  if (xml.hasError())
    file.cancelWriting();
  else
    file.commit();
}

void AppendEscapedLineBreaks(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "|||";
      ++i;
    } else {
      out += text[i];
    }
  }
}

bool HoldsLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string EscapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedLineBreaks(out, text);
  return out;
}

std::string UnescapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0;;) {
    const size_t bars = text.find("|||", at);
    out.append(
        text.substr(at, bars == std::string_view::npos ? std::string_view::npos : bars - at));
    if (bars == std::string_view::npos) return out;
    out.append("\r\n");
    at = bars + 3;
  }
}

void ConvertSetup(TMemStreamIniFile& doc) {
  if (doc.ReadInteger("Setup", "Version", 0) == 0) {
    if (doc.SectionExists("Adresar")) ConvertAddressBook(doc);
    if (doc.SectionExists("History")) ConvertHistoryDates(doc);
  }
  doc.WriteInteger("Setup", "Version", 41);
}

FatalExitHandler SetFatalExitHandler(FatalExitHandler handler) {
  return std::exchange(ExitHandler(), std::move(handler));
}
