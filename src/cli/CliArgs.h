#pragma once
// The command line of poslik-cli: global options, the command, its options and operands.
// Texts are UTF-8 as the shell hands them over.

#include <optional>
#include <string>
#include <vector>

// The exit statuses of poslik-cli.
enum TExitStatus {
  kExitSuccess = 0,  // status read, or every recipient sent
  kExitRefused = 1,  // the service refused, or the outcome is unknown
  kExitUsage = 2,    // usage and input errors
  kExitFailed = 3,   // a request failed
  // Cancelled by a signal (Ctrl+C): 128 + the signal's number, as a shell reports it.
  kExitSignalBase = 128,
};

enum class TCommand {
  None,
  Profiles,
  Accounts,
  AccountsAdd,
  AccountsRemove,
  Status,
  Send,
  History,
  Contacts,
  ContactsAdd,
  ContactsRemove,
  Templates,
  UpdateCheck,
  // "export ..." and "import ..." without the item
  Exchange,
  ExportProfile,
  ExportContacts,
  ExportHistory,
  ExportTemplates,
  ImportProfile,
  ImportContacts,
  ImportHistory,
  ImportTemplates
};

struct TCliArgs {
  bool Help = false;
  bool Version = false;
  bool Log = false;
  bool Demo = false;  // the demo's services, data folder and profile
  std::optional<std::string> Profile;
  TCommand Command = TCommand::None;
  // accounts add: NAME TYPE LOGIN; send: ACCOUNT TEXT; contacts add: NAME NUMBER; ...
  std::vector<std::string> Operands;
  // send
  std::string To;
  bool Flash = false;
  bool Long = false;
  bool Archive = false;
  bool DeliveryReport = false;
  // history: at most this many entries
  std::optional<int> Limit;
  // contacts add: the contact's group
  std::string Group;
  // export: replace an existing file; export contacts: vCard 2.1 for a ".vcf" file
  bool Force = false;
  bool VCard21 = false;
  // import profile: replace the profile without asking
  bool Yes = false;
};

struct TParsedArgs {
  TCliArgs Args;
  std::string Error;  // UTF-8; empty when the command line is well-formed
};

// Parses the arguments after the program's name.
TParsedArgs ParseArgs(const std::vector<std::string>& arguments);

// The help text (UTF-8), with the account types of the registry.
std::string UsageText();
// The short reminder that follows a usage error.
std::string UsageHint();
