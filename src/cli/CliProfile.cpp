#include "cli/CliProfile.h"

#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>

#include "cli/Terminal.h"
#include "core/CodePage.h"
#include "flow/Connection.h"
#include "store/Ciphers.h"
#include "store/Profile.h"

namespace {

std::string ProfileList() {
  std::string list;
  for (const std::string& name : SortedProfiles())
    list += (list.empty() ? "" : ", ") + Cp1250ToUtf8(name);
  return list;
}

// Why a name given on the command line names no profile, or empty.
std::string NameRefusal(const std::string& utf8) {
  std::string why;
  switch (ProfileNameProblem(QString::fromUtf8(utf8))) {
    case TProfileNameProblem::None:
      return {};
    case TProfileNameProblem::Empty:
      why = "názov je prázdny";
      break;
    case TProfileNameProblem::NotAFileName:
      why = "názov nesmie byť „.“ ani „..“ a nesmie obsahovať „/“, „\\“ ani riadiace znaky";
      break;
    case TProfileNameProblem::TooLong:
      why = "názov má viac ako " + std::to_string(MaxProfileNameBytes()) + " bajtov v UTF-8";
      break;
    case TProfileNameProblem::NotInCodePage:
      why = "názov obsahuje znaky, ktoré kódovanie Windows-1250 nepozná";
      break;
  }
  return "Neplatný názov profilu „" + utf8 + "“: " + why + ".";
}

// The name of the profile to open, or empty after telling why there is none. The automatic
// choice hands over the document it read to decide.
std::string ChosenProfile(const std::optional<std::string>& named,
                          std::unique_ptr<TMemStreamIniFile>& doc) {
  if (named) {
    if (const std::string refusal = NameRefusal(*named); !refusal.empty()) {
      term::ErrLine(refusal);
      return {};
    }
    return Utf8ToCp1250(*named);
  }
  const std::string automatic = FindAutoProfile(&doc);
  if (!automatic.empty()) return automatic;
  const std::string list = ProfileList();
  term::ErrLine(
      list.empty()
          ? "Nie je žiadny profil; založte ho príkazom accounts add s voľbou --profile NÁZOV."
          : "Zvoľte profil voľbou --profile NÁZOV. Profily: " + list);
  return {};
}

// The typed password of a protected profile: from the environment, else from the terminal.
std::optional<std::string> ProfilePassword(const std::string& name) {
  if (qEnvironmentVariableIsSet("POSLIK_PROFILE_PASSWORD"))
    return qgetenv("POSLIK_PROFILE_PASSWORD").toStdString();
  std::string typed;
  if (term::StdinIsTerminal() && term::ReadSecret("Heslo profilu " + Quoted(name) + ": ", typed))
    return typed;
  term::ErrLine("Profil " + Quoted(name) +
                " je chránený heslom: zadajte ho v premennej POSLIK_PROFILE_PASSWORD.");
  return std::nullopt;
}

// Asks for the password of the protected profile and opens it for this run; false after
// telling why it did not open (a damaged file has been told by the store).
bool Unlocked(const std::string& name) {
  std::optional<std::string> typed = ProfilePassword(name);
  if (!typed) return false;
  std::string password = Utf8ToCp1250(*typed);
  Wipe(*typed);
  const TUnlock unlocked = UnlockProfile(name, password);
  Wipe(password);
  if (unlocked == TUnlock::WrongPassword) term::ErrLine("Neplatné heslo!");
  return unlocked == TUnlock::Opened;
}

}  // namespace

std::string Quoted(const std::string& cp1250) { return "„" + Cp1250ToUtf8(cp1250) + "“"; }

std::vector<std::string> SortedProfiles() {
  std::vector<std::string> names = ListProfiles(GetProfilesDir(), QStringLiteral("*.dat"));
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return QString::localeAwareCompare(FromCp1250(a), FromCp1250(b)) < 0;
  });
  return names;
}

std::optional<TOpenedProfile> OpenProfile(const std::optional<std::string>& named,
                                          bool createMissing, TNetEngine& net) {
  TOpenedProfile opened;
  bool sealed = false;
  opened.Name = ChosenProfile(named, opened.Doc);
  const std::string& name = opened.Name;
  if (name.empty()) return std::nullopt;
  if (!opened.Doc) {
    if (!createMissing && !QFileInfo::exists(GetProfileFileName(name))) {
      term::ErrLine("Profil " + Quoted(name) + " neexistuje. Profily: " + ProfileList());
      return std::nullopt;
    }
    // A sealed file reads only once its password has been given.
    sealed = IsProfileSealed(name);
    if (sealed && !Unlocked(name)) return std::nullopt;
    opened.Doc = LoadProfile(name);  // creates a missing profile
  }
  TMemStreamIniFile& doc = *opened.Doc;
  if (doc.LoadFailed()) return std::nullopt;  // the store has told why
  // A protected profile of the older form is checked, and sealed, now that it has been read.
  if (!sealed && doc.ReadBool("Setup", "Security", false) && !Unlocked(name)) return std::nullopt;

  // The conversion reaches the file as at the window's start; a converted profile is not
  // written. Should it fail, the store has said so and the command goes on.
  ConvertSetup(doc);
  if (doc.Changed())
    ChangeProfile(name, [](TMemStreamIniFile& stored) {
      ConvertSetup(stored);
      return true;
    });
  opened.Settings = ReadSetup(doc);
  ApplyConnection(net, opened.Settings);
  return opened;
}
