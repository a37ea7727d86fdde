#include "cli/CliExchange.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

#include "cli/CliProfile.h"
#include "cli/Terminal.h"
#include "core/CodePage.h"
#include "store/ImportExport.h"
#include "store/ListRules.h"
#include "store/ListStore.h"
#include "store/Profile.h"

namespace {

// A message of the window for the terminal: UTF-8, one line break per line.
std::string TerminalText(const std::string& cp1250) {
  QString text = FromCp1250(cp1250);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.toStdString();
}

void Tell(const std::string& cp1250, bool success) {
  if (success)
    term::Out(TerminalText(cp1250) + "\n");
  else
    term::ErrLine(TerminalText(cp1250));
}

// A file named on the command line, in the file system's encoding.
QString PathOf(const std::string& operand) {
  return QFile::decodeName(QByteArray::fromStdString(operand));
}

TExportItem ItemOf(TCommand command) {
  switch (command) {
    case TCommand::ExportContacts:
    case TCommand::ImportContacts:
      return TExportItem::Contacts;
    case TCommand::ExportHistory:
    case TCommand::ImportHistory:
      return TExportItem::History;
    case TCommand::ExportTemplates:
    case TCommand::ImportTemplates:
      return TExportItem::Templates;
    default:  // the whole profile
      return TExportItem::Profile;
  }
}

TListKind KindOf(TExportItem item) {
  return item == TExportItem::History     ? TListKind::History
         : item == TExportItem::Templates ? TListKind::Templates
                                          : TListKind::Contacts;
}

bool IsExport(TCommand command) {
  return command == TCommand::ExportProfile || command == TCommand::ExportContacts ||
         command == TCommand::ExportHistory || command == TCommand::ExportTemplates;
}

int RunExport(const TCliArgs& args, const TOpenedProfile& profile) {
  const QString path = PathOf(args.Operands[0]);
  const QFileInfo target(path);
  if ((target.exists() || target.isSymLink()) && !args.Force) {
    term::ErrLine("Súbor " + args.Operands[0] +
                  " už existuje; export ho prepíše iba s voľbou --force.");
    return kExitUsage;
  }
  const TExportItem item = ItemOf(args.Command);
  TExchangeResult result;
  if (item == TExportItem::Profile) {
    result = ExportProfileBackup(profile.Name, path);
  } else {
    const TContactFormat format = item == TExportItem::Contacts
                                      ? ContactExportFormat(path, args.VCard21)
                                      : TContactFormat::Csv;
    result = ExportListFile(item, ReadListEntries(*profile.Doc, ListSection(KindOf(item))), path,
                            format);
  }
  Tell(result.Message, result.Ok);
  return result.Ok ? kExitSuccess : kExitFailed;
}

int RunImportList(const TCliArgs& args, const TOpenedProfile& profile) {
  const QString path = PathOf(args.Operands[0]);
  const TExportItem item = ItemOf(args.Command);
  const char* section = ListSection(KindOf(item));
  const TContactFormat format =
      item == TExportItem::Contacts ? ContactImportFormat(path) : TContactFormat::Csv;
  // Into the list as the file holds it now, under the profile's lock.
  TExchangeResult result;
  const TChangeOutcome outcome = ChangeProfile(profile.Name, [&](TMemStreamIniFile& doc) {
    std::vector<ListEntry> entries = ReadListEntries(doc, section);
    result = ImportListFile(item, entries, path, format);
    if (!result.Ok || result.Count == 0) return false;
    WriteListEntries(doc, section, entries);
    return true;
  });
  if (outcome == TChangeOutcome::Failed) return kExitFailed;  // the store has told why
  if (!result.Ok) {
    Tell(result.Message, false);
    return kExitUsage;
  }
  Tell(result.Message, true);
  return kExitSuccess;
}

// The password of a protected profile's backup: as a protected profile's, from the
// environment, else typed on the terminal.
bool BackupPassword(std::string& password) {
  if (qEnvironmentVariableIsSet("POSLIK_PROFILE_PASSWORD")) {
    password = Utf8ToCp1250(qgetenv("POSLIK_PROFILE_PASSWORD").toStdString());
    return true;
  }
  if (AskBackupPassword(password)) return true;
  term::ErrLine(
      "Záloha je chránená heslom profilu: zadajte ho v premennej POSLIK_PROFILE_PASSWORD.");
  return false;
}

int RunImportProfile(const TCliArgs& args, const std::string& profileName) {
  const TBackupImportResult result = ImportProfileBackup(
      profileName, PathOf(args.Operands[0]),
      [&args] {
        if (args.Yes) return true;
        if (ConfirmProfileOverwrite()) return true;
        if (!term::StdinIsTerminal())
          term::ErrLine("Import profilu bez terminálu potrebuje voľbu --yes.");
        return false;
      },
      BackupPassword);
  switch (result.Outcome) {
    case TBackupImport::Imported:
      Tell(result.Message, true);
      return kExitSuccess;
    case TBackupImport::Declined:
      term::ErrLine("Profil zostal nezmenený.");
      return kExitUsage;
    case TBackupImport::Refused:
      Tell(result.Message, false);
      return kExitUsage;
    case TBackupImport::CopyFailed:
      Tell(result.Message, false);
      return kExitFailed;
  }
  return kExitFailed;
}

}  // namespace

bool IsExchangeCommand(TCommand command) {
  return IsExport(command) || command == TCommand::ImportProfile ||
         command == TCommand::ImportContacts || command == TCommand::ImportHistory ||
         command == TCommand::ImportTemplates;
}

int RunExchange(const TCliArgs& args, TNetEngine& net) {
  // A backup may bring back a profile that is gone: a named profile without a file takes it
  // without being opened first.
  if (args.Command == TCommand::ImportProfile && args.Profile) {
    const std::string name = Utf8ToCp1250(*args.Profile);
    if (IsValidProfileName(name) && !QFileInfo::exists(GetProfileFileName(name)))
      return RunImportProfile(args, name);
  }
  const std::optional<TOpenedProfile> profile = OpenProfile(args.Profile, false, net);
  if (!profile) return kExitUsage;
  if (IsExport(args.Command)) return RunExport(args, *profile);
  if (args.Command == TCommand::ImportProfile) return RunImportProfile(args, profile->Name);
  return RunImportList(args, *profile);
}
