#include "cli/Commands.h"

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <functional>

#include "cli/CliExchange.h"
#include "cli/CliProfile.h"
#include "cli/Interrupt.h"
#include "cli/Terminal.h"
#include "cli/TerminalFront.h"
#include "core/CodePage.h"
#include "core/Config.h"
#include "core/EngineThread.h"
#include "core/Funkcie.h"
#include "core/Version.h"
#include "flow/Composer.h"
#include "flow/Updater.h"
#include "gateways/Registry.h"
#include "store/Accounts.h"
#include "store/ListRules.h"
#include "store/ListStore.h"
#include "store/Profile.h"

namespace {

std::string TypeName(int typeId) {
  const auto engine = FindEngine(typeId);
  return engine ? Cp1250ToUtf8(engine->GetName()) : std::to_string(typeId);
}

// How long a request may take at most; the engines' requests are bounded by it.
int RequestBoundMs() { return Config::instance().intValue("RequestTimeout"); }

// The account of that name (exact case, as names are unique), or none after telling so.
std::optional<TPKonto> AccountNamed(const TOpenedProfile& profile, const std::string& utf8) {
  const std::string name = Utf8ToCp1250(utf8);
  for (const TPKonto& account : ReadAccounts(*profile.Doc))
    if (account.Name == name) return account;
  term::ErrLine("Konto " + Quoted(name) + " v profile " + Quoted(profile.Name) + " nie je.");
  return std::nullopt;
}

// Changes one part of the profile as it is in the file now, under the profile's lock: read
// takes it out of the document, change has its say and gives the exit status (anything but
// success leaves the file alone), write puts it back.
template <class T>
int ChangeStored(const std::string& profile, const std::function<T(const TMemStreamIniFile&)>& read,
                 const std::function<void(TMemStreamIniFile&, const T&)>& write,
                 const std::function<int(T&)>& change) {
  int status = kExitSuccess;
  const TChangeOutcome outcome = ChangeProfile(profile, [&](TMemStreamIniFile& doc) {
    T part = read(doc);
    status = change(part);
    if (status != kExitSuccess) return false;
    write(doc, part);
    return true;
  });
  return outcome == TChangeOutcome::Failed ? kExitUsage : status;
}

int ChangeAccounts(const std::string& profile,
                   const std::function<int(std::vector<TPKonto>& accounts)>& change) {
  return ChangeStored<std::vector<TPKonto>>(profile, ReadAccounts, WriteAccounts, change);
}

// The engine of a type given by its id or its name (letter case and diacritics ignored).
std::shared_ptr<ISMSEngine> EngineOfType(const std::string& utf8) {
  bool isNumber = false;
  const int id = QString::fromUtf8(utf8).toInt(&isNumber);
  if (isNumber) return FindEngine(id);
  const QString wanted = FromCp1250(RemoveDiacritics(Utf8ToCp1250(utf8)));
  for (const auto& engine : EngineRegistry())
    if (FromCp1250(RemoveDiacritics(engine->GetName())).compare(wanted, Qt::CaseInsensitive) == 0)
      return engine;
  return nullptr;
}

// ---- profiles and accounts --------------------------------------------------------------

int RunProfiles() {
  for (const std::string& name : SortedProfiles()) term::Out(Cp1250ToUtf8(name) + "\n");
  return kExitSuccess;
}

int RunAccounts(const TOpenedProfile& profile) {
  for (const TPKonto& account : ReadAccounts(*profile.Doc))
    term::Out(Cp1250ToUtf8(account.Name) + "\t" + TypeName(account.TypeID) + "\t" +
              Cp1250ToUtf8(account.Login) + "\n");
  return kExitSuccess;
}

// The account's password: one line of standard input, typed without echo on a terminal.
std::string AccountPassword() {
  std::string typed;
  if (term::StdinIsTerminal())
    term::ReadSecret("Heslo konta: ", typed);
  else
    term::ReadLine(typed);
  return Utf8ToCp1250(typed);
}

int RunAccountsAdd(const TCliArgs& args, const TOpenedProfile& profile) {
  const auto engine = EngineOfType(args.Operands[1]);
  if (!engine) {
    term::ErrLine("Neznámy typ konta: " + args.Operands[1] + ". " + UsageHint());
    return kExitUsage;
  }
  // The password is read before the profile is locked: nobody waits on a typing user.
  const std::string password = AccountPassword();
  return ChangeAccounts(profile.Name, [&](std::vector<TPKonto>& accounts) {
    TPKonto account{Utf8ToCp1250(args.Operands[0]), Utf8ToCp1250(args.Operands[2]), password,
                    engine->GetTypeID()};
    const TAccountRefusal refusal = CheckAccount(accounts, account, -1);
    if (!refusal.Message.empty()) {
      term::ErrLine(Cp1250ToUtf8(refusal.Message));
      return int(kExitUsage);
    }
    accounts.push_back(std::move(account));
    return int(kExitSuccess);
  });
}

int RunAccountsRemove(const TCliArgs& args, const TOpenedProfile& profile) {
  const std::string name = Utf8ToCp1250(args.Operands[0]);
  return ChangeAccounts(profile.Name, [&](std::vector<TPKonto>& accounts) {
    const auto it = std::find_if(accounts.begin(), accounts.end(),
                                 [&](const TPKonto& a) { return a.Name == name; });
    if (it == accounts.end()) {
      term::ErrLine("Konto " + Quoted(name) + " v profile " + Quoted(profile.Name) + " nie je.");
      return int(kExitUsage);
    }
    accounts.erase(it);
    return int(kExitSuccess);
  });
}

// ---- history, contacts and templates ------------------------------------------------------

// One field of a listing: tabs and line breaks written as \t and \n, "\" as "\\".
std::string ListField(const std::string& cp1250) {
  std::string out;
  for (size_t i = 0; i < cp1250.size(); ++i) {
    const char c = cp1250[i];
    if (c == '\r' && i + 1 < cp1250.size() && cp1250[i + 1] == '\n') continue;
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n' || c == '\r')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return Cp1250ToUtf8(out);
}

// A list's entries as rows of fields: for each column, the caption (-1) or a sub-text.
void PrintRows(const std::vector<ListEntry>& entries, std::initializer_list<int> columns,
               size_t limit = SIZE_MAX) {
  for (size_t i = 0; i < std::min(limit, entries.size()); ++i) {
    const ListEntry& e = entries[i];
    std::string line;
    for (int column : columns) {
      const size_t j = static_cast<size_t>(column);
      if (column != *columns.begin()) line += "\t";
      line += ListField(column < 0 ? e.Caption : j < e.SubItems.size() ? e.SubItems[j] : "");
    }
    term::Out(line + "\n");
  }
}

std::vector<ListEntry> StoredList(const TOpenedProfile& profile, TListKind kind) {
  return ReadListEntries(*profile.Doc, ListSection(kind));
}

int RunHistory(const TCliArgs& args, const TOpenedProfile& profile) {
  // Newest first, as the window's first click on the date column shows it: the list may
  // have been saved sorted by another column. Only the entries shown are read whole.
  const size_t limit = args.Limit ? size_t(*args.Limit) : SIZE_MAX;
  PrintRows(NewestHistory(*profile.Doc, limit), {-1, 0, 1, 2});
  return kExitSuccess;
}

int RunContacts(const TOpenedProfile& profile) {
  PrintRows(StoredList(profile, TListKind::Contacts), {-1, 0, 1});
  return kExitSuccess;
}

int RunTemplates(const TOpenedProfile& profile) {
  PrintRows(StoredList(profile, TListKind::Templates), {0, -1});
  return kExitSuccess;
}

// Rewrites the address book as it is in the file now, under the profile's lock, after change
// has had its say (false: nothing to store, change has told why).
int ChangeContacts(const TOpenedProfile& profile,
                   const std::function<bool(std::vector<ListEntry>&)>& change) {
  const char* section = ListSection(TListKind::Contacts);
  return ChangeStored<std::vector<ListEntry>>(
      profile.Name,
      [section](const TMemStreamIniFile& doc) { return ReadListEntries(doc, section); },
      [section](TMemStreamIniFile& doc, const std::vector<ListEntry>& contacts) {
        WriteListEntries(doc, section, contacts);
      },
      [&change](std::vector<ListEntry>& contacts) {
        return change(contacts) ? int(kExitSuccess) : int(kExitUsage);
      });
}

int RunContactsAdd(const TCliArgs& args, const TOpenedProfile& profile) {
  TContactInput input;
  input.Name = Utf8ToCp1250(args.Operands[0]);
  input.Number = RemoveSpaces(Utf8ToCp1250(args.Operands[1]));
  input.Group = Utf8ToCp1250(args.Group);
  return ChangeContacts(profile, [&](std::vector<ListEntry>& contacts) {
    const std::string refusal = CheckContact(contacts, input, -1);
    if (!refusal.empty()) {
      term::ErrLine(Cp1250ToUtf8(refusal));
      return false;
    }
    StoreContact(contacts.emplace_back(), input);
    return true;
  });
}

int RunContactsRemove(const TCliArgs& args, const TOpenedProfile& profile) {
  const std::string name = Utf8ToCp1250(args.Operands[0]);
  return ChangeContacts(profile, [&](std::vector<ListEntry>& contacts) {
    const int at = FindContactNamed(contacts, name);
    if (at < 0) {
      term::ErrLine("Kontakt " + Quoted(name) + " v profile " + Quoted(profile.Name) + " nie je.");
      return false;
    }
    contacts.erase(contacts.begin() + at);
    return true;
  });
}

// ---- status and send --------------------------------------------------------------------

int ExitStatusOf(TOutcome outcome) {
  switch (outcome) {
    case TOutcome::Success:
      return kExitSuccess;
    case TOutcome::Refused:
      return kExitRefused;
    case TOutcome::RequestFailed:
      return kExitFailed;
  }
  return kExitRefused;
}

// What the window's log pane would show: coloured on a terminal, plain text otherwise.
void PrintPane(const TTerminalFront& front) {
  if (term::StdoutIsTerminal())
    term::OutFormatted(front.PaneText(true));
  else
    term::Out(front.PaneText(false));
}

// Whether the gateway of that type still reports an operation that "Zrušiť" cancelled.
bool ReportsAfterCancel(int typeId) {
  const auto engine = std::dynamic_pointer_cast<TBaseEngine>(FindEngine(typeId));
  return engine && !engine->Facts().CancelUnassigns;
}

// Runs a status check or a send through the flow up to its final handler, prints the pane
// and lets the engines finish what the flow started after it. Ctrl+C cancels as "Zrušiť"
// does in the window: the request under way completes, and a gateway that still reports a
// cancelled operation is waited for and printed.
int RunFlow(TTerminalFront& front, bool sending) {
  TSendFlow flow(front);
  QEventLoop loop;
  front.OnFinished = [&loop] { loop.quit(); };
  const bool reports =
      front.SelectedAccount() && ReportsAfterCancel(front.SelectedAccount()->TypeID);
  TInterrupt interrupt([&](int) {
    term::ErrLine("Zrušené; požiadavka, ktorá práve prebieha, sa dokončí.");
    flow.CancelAll();
    if (!reports) loop.quit();
  });
  const bool started = sending ? flow.Send() : flow.StatusCheck();
  // A refused input check, and a gateway without handlers, have been told by the flow.
  if (!started) return kExitUsage;
  // Every request ends within its time-outs; a flow that still has not finished long after
  // is stuck, and its outcome unknown.
  bool stuck = false;
  QTimer::singleShot(20 * RequestBoundMs(), &loop, [&] {
    stuck = true;
    loop.quit();
  });
  loop.exec();
  if (interrupt.Signal() && !front.Finished()) {
    WaitForWorkers(RequestBoundMs());
    return kExitSignalBase + interrupt.Signal();
  }
  if (stuck) {
    term::ErrLine("Operácia neskončila včas; jej výsledok nie je známy.");
    flow.CancelAll();
    WaitForWorkers(RequestBoundMs());
    return kExitRefused;
  }
  PrintPane(front);
  WaitForWorkers(RequestBoundMs());
  return interrupt.Signal() ? kExitSignalBase + interrupt.Signal() : ExitStatusOf(front.Outcome());
}

int RunStatus(const TCliArgs& args, const TOpenedProfile& profile, TNetEngine& net) {
  const std::optional<TPKonto> account = AccountNamed(profile, args.Operands[0]);
  if (!account) return kExitUsage;
  TTerminalFront front(net, profile.Name, profile.Settings, *account);
  return RunFlow(front, false);
}

// The message as the memo would hold it: line breaks as CR LF, Windows-1250, no diacritics.
// From standard input a single final line break is dropped.
std::string MessageText(const std::string& utf8, bool fromStdin) {
  std::string text = FromWidgetText(QString::fromUtf8(utf8));
  if (fromStdin && text.ends_with("\r\n")) text.resize(text.size() - 2);
  return RemoveDiacritics(text);
}

bool IsNumberChar(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == ',';
}

// The numbers of LIST: each item between commas is a number or the exact name of a contact,
// which stands for the contact's number without blanks. Blanks in numbers are dropped; an
// item of digits and "+" alone is a number even when a contact has it as its name. None
// after telling which item is neither.
std::optional<std::string> ResolveRecipients(const std::string& utf8,
                                             const std::vector<ListEntry>& contacts) {
  std::string numbers;
  for (const QString& item : QString::fromUtf8(utf8).split(QLatin1Char(','))) {
    std::string number = Utf8ToCp1250(item.toStdString());
    std::erase_if(number, [](char c) { return c == ' ' || c == '\t'; });
    if (!std::all_of(number.begin(), number.end(), IsNumberChar)) {
      const std::string name = Utf8ToCp1250(item.trimmed().toStdString());
      const int at = FindContactNamed(contacts, name);
      if (at < 0) {
        term::ErrLine("Čísla môžu obsahovať iba číslice, \"+\" a \",\"; " + Quoted(name) +
                      " nie je ani meno kontaktu.");
        return std::nullopt;
      }
      number = RemoveSpaces(ContactNumber(contacts[size_t(at)]));
      if (number.empty() || !std::all_of(number.begin(), number.end(), IsNumberChar)) {
        term::ErrLine("Kontakt " + Quoted(name) + " nemá číslo, na ktoré možno poslať správu.");
        return std::nullopt;
      }
    }
    numbers += (numbers.empty() ? "" : ",") + number;
  }
  return numbers;
}

// The numbers as the recipient fields take them. Empty items are dropped (the bulk field
// swallows a comma at its start or after another). One Slovak mobile number of ten digits
// is the prefix and the number of single-recipient mode, anything else the bulk field.
TRecipientFields RecipientFields(const std::string& numbers) {
  std::string field;
  for (char c : numbers) {
    if (c == ',' && (field.empty() || field.back() == ',')) continue;
    field += c;
  }
  if (!field.empty() && field.back() == ',') field.pop_back();
  TRecipientFields fields;
  const bool single =
      field.size() == 10 &&
      std::all_of(field.begin(), field.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
      IsSlovakMobile(field);
  if (single) {
    fields.Prefix = field.substr(0, 4);
    fields.Number = field.substr(4);
  } else {
    fields.Bulk = true;
    fields.BulkNumbers = field;
  }
  return fields;
}

// The composer's options as the window offers them for the account's gateway.
bool OptionsOffered(const TCliArgs& args, const ISMSEngine& engine) {
  const std::string type = Cp1250ToUtf8(engine.GetName());
  auto refuse = [&](const char* option) {
    term::ErrLine("Konto typu " + type + " nemá voľbu " + option + ".");
    return false;
  };
  if (args.Flash && !engine.CanFlash()) return refuse("--flash");
  if (args.Long && !engine.CanLongSMS()) return refuse("--long");
  const bool telekom = engine.GetTypeID() == 2;  // the window shows these for Telekom only
  if (args.Archive && !telekom) return refuse("--archive");
  if (args.DeliveryReport && !telekom) return refuse("--delivery-report");
  if (args.Flash && args.Long) {
    term::ErrLine("Voľby --flash a --long sa vylučujú.");
    return false;
  }
  return true;
}

int RunSend(const TCliArgs& args, const TOpenedProfile& profile, TNetEngine& net) {
  const std::optional<TPKonto> account = AccountNamed(profile, args.Operands[0]);
  if (!account) return kExitUsage;
  const auto engine = FindEngine(account->TypeID);
  if (!engine || !OptionsOffered(args, *engine)) return kExitUsage;

  const int limit = MessageLimit(engine.get(), args.Flash, args.Long);
  const std::string most = " s týmito voľbami prijme najviac " + std::to_string(limit) + ".";
  const bool fromStdin = args.Operands[1] == "-";
  std::string typed = args.Operands[1];
  if (fromStdin) {
    // No more than the longest message with its final line break: the rest is refused
    // unread, however much of it there is.
    bool more = false;
    typed = term::ReadAtMost(size_t(limit) + 1, more);
    if (more) {
      term::ErrLine("Správa má viac ako " + std::to_string(limit + 1) + " znakov; konto typu " +
                    TypeName(account->TypeID) + most + " Nič nebolo odoslané.");
      return kExitUsage;
    }
  }
  const std::string text = MessageText(typed, fromStdin);
  if (const std::string refusal = MessageRefusal(text); !refusal.empty()) {
    term::ErrLine(Cp1250ToUtf8(refusal) + " Nič nebolo odoslané.");
    return kExitUsage;
  }
  const int length = MessageLength(text);
  if (length > limit) {
    term::ErrLine("Správa má " + std::to_string(length) + " znakov; konto typu " +
                  TypeName(account->TypeID) + most + " Nič nebolo odoslané.");
    return kExitUsage;
  }
  const std::optional<std::string> numbers =
      ResolveRecipients(args.To, StoredList(profile, TListKind::Contacts));
  if (!numbers) return kExitUsage;

  TTerminalFront front(net, profile.Name, profile.Settings, *account, text,
                       RecipientFields(*numbers), {args.Flash, args.Archive, args.DeliveryReport});
  return RunFlow(front, true);
}

// ---- update check ---------------------------------------------------------------------------

// What the window would show of the reply: the newer release, or that there is none.
int ReportUpdate(const TUpdater& updater) {
  if (!updater.Success()) {
    QString why = FromCp1250(updater.ErrorText());
    why.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    term::ErrLine(why.toStdString());
    return kExitFailed;
  }
  const std::optional<TNewRelease> release = ReadUpdateDescription(updater.Reply());
  if (!release) {
    term::Out("Používate najnovšiu verziu.\n");
    return kExitSuccess;
  }
  term::Out("Bola najdená novšia verzia aplikácie: " + Cp1250ToUtf8(release->Name) + " " +
            Cp1250ToUtf8(release->Version) + "\nAktuálna verzia: " + kVersionText + "\n" +
            Cp1250ToUtf8(release->URL) + "\n");
  return kExitSuccess;
}

// The window's check, asked for: no look at the connection state first, and every outcome
// is told.
int RunUpdateCheck(TNetEngine& net) {
  QEventLoop loop;
  int status = kExitFailed;
  auto* updater = new TUpdater(net);
  updater->OnDone = [&](TUpdater* sender, bool, const std::string&) {
    status = ReportUpdate(*sender);
    loop.quit();
  };
  updater->Start();
  loop.exec();
  WaitForUpdaters(RequestBoundMs());
  return status;
}

}  // namespace

int RunCommand(const TCliArgs& args, TNetEngine& net) {
  if (args.Version) {
    term::Out(std::string("poslik-cli ") + kVersion + "\n");
    return kExitSuccess;
  }
  if (args.Command == TCommand::Profiles) return RunProfiles();
  // The update check needs no profile; a named one lends its connection settings.
  if (args.Command == TCommand::UpdateCheck && !args.Profile) return RunUpdateCheck(net);
  if (IsExchangeCommand(args.Command)) return RunExchange(args, net);
  const std::optional<TOpenedProfile> profile =
      OpenProfile(args.Profile, args.Command == TCommand::AccountsAdd, net);
  if (!profile) return kExitUsage;
  switch (args.Command) {
    case TCommand::Accounts:
      return RunAccounts(*profile);
    case TCommand::AccountsAdd:
      return RunAccountsAdd(args, *profile);
    case TCommand::AccountsRemove:
      return RunAccountsRemove(args, *profile);
    case TCommand::Status:
      return RunStatus(args, *profile, net);
    case TCommand::Send:
      return RunSend(args, *profile, net);
    case TCommand::History:
      return RunHistory(args, *profile);
    case TCommand::Contacts:
      return RunContacts(*profile);
    case TCommand::ContactsAdd:
      return RunContactsAdd(args, *profile);
    case TCommand::ContactsRemove:
      return RunContactsRemove(args, *profile);
    case TCommand::Templates:
      return RunTemplates(*profile);
    case TCommand::UpdateCheck:
      return RunUpdateCheck(net);
    case TCommand::Profiles:
    case TCommand::None:
    case TCommand::Exchange:
    case TCommand::ExportProfile:
    case TCommand::ExportContacts:
    case TCommand::ExportHistory:
    case TCommand::ExportTemplates:
    case TCommand::ImportProfile:
    case TCommand::ImportContacts:
    case TCommand::ImportHistory:
    case TCommand::ImportTemplates:
      break;
  }
  return kExitUsage;
}
