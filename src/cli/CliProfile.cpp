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

std::string Quoted(const std::string& name) { return "„" + Cp1250ToUtf8(name) + "“"; }

std::string ProfileList() {
  std::string list;
  for (const std::string& name : SortedProfiles())
    list += (list.empty() ? "" : ", ") + Cp1250ToUtf8(name);
  return list;
}

// The name of the profile to open, or empty after telling why there is none.
std::string ChosenProfile(const std::optional<std::string>& named) {
  if (named) return Utf8ToCp1250(*named);
  const std::string automatic = FindAutoProfile();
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

}  // namespace

std::vector<std::string> SortedProfiles() {
  std::vector<std::string> names = ListProfiles(GetProfilesDir(), QStringLiteral("*.dat"));
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return QString::localeAwareCompare(FromCp1250(a), FromCp1250(b)) < 0;
  });
  return names;
}

std::optional<TOpenedProfile> OpenProfile(const std::optional<std::string>& named,
                                          bool createMissing, TNetEngine& net) {
  const std::string name = ChosenProfile(named);
  if (name.empty()) return std::nullopt;
  if (!IsValidProfileName(name)) {
    term::ErrLine("Neplatný názov profilu: " + Quoted(name));
    return std::nullopt;
  }
  if (!createMissing && !QFileInfo::exists(GetProfileFileName(name))) {
    term::ErrLine("Profil " + Quoted(name) + " neexistuje. Profily: " + ProfileList());
    return std::nullopt;
  }

  const auto doc = LoadProfile(name);          // creates a missing profile
  if (doc->LoadFailed()) return std::nullopt;  // the store has told why
  if (IsProfileProtected(name)) {
    const std::optional<std::string> typed = ProfilePassword(name);
    if (!typed) return std::nullopt;
    if (!ProfilePasswordMatches(*doc, Utf8ToCp1250(*typed))) {
      term::ErrLine("Neplatné heslo!");
      return std::nullopt;
    }
  }

  ConvertSetup(*doc);
  TOpenedProfile opened{name, ReadSetup(*doc)};
  ApplyConnection(net, opened.Settings);
  SaveProfile(name, *doc);
  return opened;
}
