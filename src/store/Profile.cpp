#include "store/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/Platform.h"
#include "core/PrivateFiles.h"
#include "store/Ciphers.h"
#include "store/ProfileSeal.h"

namespace {

constexpr int kFileNameMax = 255;  // bytes of one file name on Linux file systems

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

// The profiles folder, made when missing (one level). When it can be neither found nor
// made, shows the fatal message, runs the fatal exit and returns false.
bool EnsureProfilesDir(QString& dir) {
  dir = DataDir() + QStringLiteral("profiles/");
  if (QFileInfo(dir).isDir()) {
    NarrowToPrivateDir(dir);
    return true;
  }
  if (::mkdir(QFile::encodeName(dir).constData(), 0700) == 0 || QFileInfo(dir).isDir()) return true;
  const std::string text =
      Utf8ToCp1250("Chyba pri vytváraní adresára určeného pre profily programu!\r\n(") +
      ToCp1250(dir) + Utf8ToCp1250(")\r\nAplikácia bude ukončená.");
  platform::dialogs().message("Poslik", text, platform::MsgKind::Plain, platform::Buttons::Ok);
  RunFatalExit();
  return false;
}

QString FileNameIn(const QString& dir, const std::string& name) {
  return dir + FromCp1250(name) + QStringLiteral(".dat");
}

bool ReadWholeFile(QFile& file, std::string& data) {
  data.clear();
  data.resize(size_t(std::max<qint64>(file.size(), 0)));
  size_t filled = 0;
  for (;;) {
    if (filled == data.size()) data.resize(data.size() + 65536);
    const qint64 got = file.read(data.data() + filled, qint64(data.size() - filled));
    if (got < 0) return false;
    if (got == 0) break;
    filled += size_t(got);
  }
  data.resize(filled);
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

bool IsValidProfileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\") != std::string::npos) return false;
  const QString text = FromCp1250(name);
  // Covers NUL, the other C0 controls, DEL and the C1 controls of the undefined bytes.
  if (std::any_of(text.begin(), text.end(),
                  [](QChar c) { return c.category() == QChar::Other_Control; }))
    return false;
  return (text + QStringLiteral(".dat")).toUtf8().size() <= kFileNameMax;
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
  auto doc = std::make_unique<TMemStreamIniFile>();
  auto failed = [&doc](bool showMessage) {
    if (showMessage) ShowLoadError();
    doc->MarkLoadFailed();
    return std::move(doc);
  };
  if (!IsValidProfileName(name)) return failed(true);
  QString dir;
  if (!EnsureProfilesDir(dir)) return failed(false);  // the fatal message was shown

  QFile file(FileNameIn(dir, name));
  const QFileInfo info(file.fileName());
  if (!info.exists() && !info.isSymLink()) {
    // A new profile: an empty file is a valid, empty profile.
    const int fd = OpenPrivateFile(file.fileName(), O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) return failed(true);
    ::close(fd);
    return doc;
  }
  std::string data;
  if (!file.open(QIODevice::ReadOnly) || !ReadWholeFile(file, data) ||
      !DecodeProfileFile(file.fileName(), data))
    return failed(true);
  doc->LoadFromStream(data);
  return doc;
}

bool SaveProfile(const std::string& name, const TMemStreamIniFile& doc) {
  // A document whose load failed holds nothing of the stored profile: never write it over.
  if (!IsValidProfileName(name) || doc.LoadFailed()) {
    ShowSaveError();
    return false;
  }
  QString dir;
  if (!EnsureProfilesDir(dir)) return false;  // the fatal message was shown

  std::string data = doc.SaveToStream();
  // The new content goes to a temporary file beside the old one and replaces it only when
  // complete, so a failing write leaves the stored profile whole.
  QSaveFile file(FileNameIn(dir, name));
  if (!EncodeProfileFile(file.fileName(), data) || !file.open(QIODevice::WriteOnly) ||
      !MakePrivate(file.handle()) ||
      file.write(data.data(), qint64(data.size())) != qint64(data.size()) || !file.commit()) {
    file.cancelWriting();
    ShowSaveError();
    return false;
  }
  ProfileFileWritten(file.fileName());
  return true;
}

std::vector<std::string> ListProfiles(const QString& folder, const QString& mask) {
  std::vector<std::string> names;
  const QFileInfoList entries = QDir(folder).entryInfoList(
      QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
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

bool IsProfileProtected(const std::string& name) {
  if (!IsValidProfileName(name)) return false;
  QFile file(GetProfileFileName(name));
  if (file.open(QIODevice::ReadOnly) && IsSealedFile(file.read(kSealHeaderSize).toStdString()))
    return true;
  return LoadProfile(name)->ReadBool("Setup", "Security", false);
}

TUnlock UnlockProfile(const std::string& name, const std::string& typed) {
  if (!IsValidProfileName(name)) {
    ShowLoadError();
    return TUnlock::Damaged;
  }
  QFile file(GetProfileFileName(name));
  std::string data;
  if (file.open(QIODevice::ReadOnly) && ReadWholeFile(file, data) && IsSealedFile(data)) {
    const TUnlock unlocked = UnlockSealedFile(file.fileName(), data, typed);
    if (unlocked == TUnlock::Damaged) ShowLoadError();
    return unlocked;
  }
  const auto doc = LoadProfile(name);
  if (doc->LoadFailed()) return TUnlock::Damaged;  // the load message was shown
  if (!doc->ReadBool("Setup", "Security", false)) return TUnlock::Opened;
  if (!ProfilePasswordMatches(*doc, typed)) return TUnlock::WrongPassword;
  // A protected profile of the older form is sealed at once: its file gives the password
  // away to anyone who can read it.
  if (IsProtectedProfileText(doc->SaveToStream())) SaveProfile(name, *doc);
  return TUnlock::Opened;
}

bool CheckProfilePassword(const std::string& name, const std::string& typed) {
  if (!IsValidProfileName(name)) return false;
  QFile file(GetProfileFileName(name));
  std::string data;
  if (file.open(QIODevice::ReadOnly) && ReadWholeFile(file, data) && IsSealedFile(data))
    return IsSealPassword(data, typed);
  return ProfilePasswordMatches(*LoadProfile(name), typed);
}

std::string FindAutoProfile() {
  const std::vector<std::string> names = ListProfiles(GetProfilesDir(), QStringLiteral("*.dat"));
  if (names.size() == 1 && !IsProfileProtected(names.front())) return names.front();
  return {};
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

std::string EscapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "|||";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string UnescapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == "|||") {
      out += "\r\n";
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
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
