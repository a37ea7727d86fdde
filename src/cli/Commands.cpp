#include "cli/Commands.h"

#include <QDateTime>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <functional>

#include "cli/CliProfile.h"
#include "cli/Terminal.h"
#include "cli/TerminalFront.h"
#include "core/CodePage.h"
#include "core/Config.h"
#include "core/EngineThread.h"
#include "core/Funkcie.h"
#include "flow/Composer.h"
#include "gateways/Registry.h"
#include "store/Accounts.h"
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

// Changes the profile's accounts as they are in the file now, under its lock. change returns
// the exit status; anything but success leaves the file alone.
int ChangeAccounts(const std::string& profile,
                   const std::function<int(std::vector<TPKonto>& accounts)>& change) {
  int status = kExitSuccess;
  const TChangeOutcome outcome = ChangeProfile(profile, [&](TMemStreamIniFile& doc) {
    std::vector<TPKonto> accounts = ReadAccounts(doc);
    status = change(accounts);
    if (status != kExitSuccess) return false;
    WriteAccounts(doc, accounts);
    return true;
  });
  return outcome == TChangeOutcome::Failed ? kExitUsage : status;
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

// ---- history ------------------------------------------------------------------------------

// One field of a history line: tabs and line breaks written as \t and \n, "\" as "\\".
std::string HistoryField(const std::string& cp1250) {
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

QDateTime HistoryTime(const ListEntry& entry) {
  return QDateTime::fromString(FromCp1250(entry.Caption), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

int RunHistory(const TCliArgs& args, const TOpenedProfile& profile) {
  std::vector<ListEntry> history = ReadListEntries(*profile.Doc, "History");
  // The list may have been saved sorted by another column; entries without a time go last.
  std::stable_sort(history.begin(), history.end(), [](const ListEntry& a, const ListEntry& b) {
    const QDateTime ta = HistoryTime(a), tb = HistoryTime(b);
    if (ta.isValid() != tb.isValid()) return ta.isValid();
    return ta.isValid() && ta > tb;
  });
  const size_t shown = std::min(history.size(), size_t(args.Limit.value_or(INT32_MAX)));
  for (size_t i = 0; i < shown; ++i) {
    const ListEntry& e = history[i];
    std::string line = HistoryField(e.Caption);
    for (size_t column = 0; column < 3; ++column)
      line += "\t" + (column < e.SubItems.size() ? HistoryField(e.SubItems[column]) : "");
    term::Out(line + "\n");
  }
  return kExitSuccess;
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

// Runs a status check or a send through the flow up to its final handler, prints the pane
// and lets the engines finish what the flow started after it.
int RunFlow(TTerminalFront& front, bool sending) {
  TSendFlow flow(front);
  QEventLoop loop;
  front.OnFinished = [&loop] { loop.quit(); };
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
  if (stuck) {
    term::ErrLine("Operácia neskončila včas; jej výsledok nie je známy.");
    flow.CancelAll();
    WaitForWorkers(RequestBoundMs());
    return kExitRefused;
  }
  term::Out(front.PaneText(term::StdoutIsTerminal()));
  WaitForWorkers(RequestBoundMs());
  return ExitStatusOf(front.Outcome());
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

// NUMBERS as the recipient fields take them. Blanks are dropped and so are empty items (the
// bulk field swallows a comma at its start or after another); any other character than a
// digit, "+" or "," is refused. One Slovak mobile number of ten digits is the prefix and
// the number of single-recipient mode, anything else the bulk field.
std::optional<TRecipientFields> RecipientFields(const std::string& utf8) {
  std::string field;
  for (char c : utf8) {
    if (c == ' ' || c == '\t') continue;
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == ',')) {
      term::ErrLine("Čísla môžu obsahovať iba číslice, \"+\" a \",\": " + utf8);
      return std::nullopt;
    }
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
  const std::optional<TRecipientFields> recipients = RecipientFields(args.To);
  if (!recipients) return kExitUsage;

  TTerminalFront front(net, profile.Name, profile.Settings, *account, text, *recipients,
                       {args.Flash, args.Archive, args.DeliveryReport});
  return RunFlow(front, true);
}

}  // namespace

int RunCommand(const TCliArgs& args, TNetEngine& net) {
  if (args.Command == TCommand::Profiles) return RunProfiles();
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
    case TCommand::Profiles:
    case TCommand::None:
      break;
  }
  return kExitUsage;
}
