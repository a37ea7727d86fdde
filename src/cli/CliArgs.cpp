#include "cli/CliArgs.h"

#include <QString>
#include <cstdint>
#include <map>

#include "core/CodePage.h"
#include "demo/Demo.h"
#include "gateways/Registry.h"

namespace {

struct TCommandShape {
  TCommand Command;
  size_t Operands;
  const char* Synopsis;
};

// Each command by its words, with its number of operands.
const std::map<std::string, TCommandShape>& Commands() {
  static const std::map<std::string, TCommandShape> commands = {
      {"profiles", {TCommand::Profiles, 0, "profiles"}},
      {"accounts", {TCommand::Accounts, 0, "accounts"}},
      {"accounts add", {TCommand::AccountsAdd, 3, "accounts add NÁZOV TYP MENO"}},
      {"accounts remove", {TCommand::AccountsRemove, 1, "accounts remove NÁZOV"}},
      {"status", {TCommand::Status, 1, "status KONTO"}},
      {"send", {TCommand::Send, 2, "send KONTO --to ČÍSLA [voľby] TEXT"}},
      {"history", {TCommand::History, 0, "history [--limit N]"}},
      {"contacts", {TCommand::Contacts, 0, "contacts"}},
      {"contacts add", {TCommand::ContactsAdd, 2, "contacts add MENO ČÍSLO [--group SKUPINA]"}},
      {"contacts remove", {TCommand::ContactsRemove, 1, "contacts remove MENO"}},
      {"templates", {TCommand::Templates, 0, "templates"}},
      {"update-check", {TCommand::UpdateCheck, 0, "update-check"}},
      // Never complete without the item: the synopsis tells the items.
      {"export", {TCommand::Exchange, SIZE_MAX, "export profile|contacts|history|templates SÚBOR"}},
      {"import", {TCommand::Exchange, SIZE_MAX, "import profile|contacts|history|templates SÚBOR"}},
      {"export profile", {TCommand::ExportProfile, 1, "export profile SÚBOR [--force]"}},
      {"export contacts",
       {TCommand::ExportContacts, 1, "export contacts SÚBOR [--vcard21] [--force]"}},
      {"export history", {TCommand::ExportHistory, 1, "export history SÚBOR [--force]"}},
      {"export templates", {TCommand::ExportTemplates, 1, "export templates SÚBOR [--force]"}},
      {"import profile", {TCommand::ImportProfile, 1, "import profile SÚBOR [--yes]"}},
      {"import contacts", {TCommand::ImportContacts, 1, "import contacts SÚBOR"}},
      {"import history", {TCommand::ImportHistory, 1, "import history SÚBOR"}},
      {"import templates", {TCommand::ImportTemplates, 1, "import templates SÚBOR"}},
  };
  return commands;
}

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeValue(const std::string& name, const std::vector<std::string>& args, size_t& i,
               std::string& value, std::string& error) {
  const std::string& arg = args[i];
  if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= args.size()) {
    error = "Voľba " + name + " potrebuje hodnotu.";
    return false;
  }
  value = args[++i];
  return true;
}

bool IsOption(const std::string& arg, const char* name) {
  const std::string n = name;
  return arg == n || arg.rfind(n + "=", 0) == 0;
}

bool ParseLimit(const std::string& text, int& limit) {
  bool ok = false;
  const QString digits = QString::fromStdString(text);
  limit = digits.toInt(&ok);
  return ok && limit >= 0 && !digits.startsWith(QLatin1Char('+'));
}

bool IsExport(TCommand command) {
  return command == TCommand::ExportProfile || command == TCommand::ExportContacts ||
         command == TCommand::ExportHistory || command == TCommand::ExportTemplates;
}

// An option of the command line; false with error set when it is unknown or malformed.
bool TakeOption(const std::vector<std::string>& args, size_t& i, TCliArgs& out,
                std::string& error) {
  const std::string& arg = args[i];
  const bool send = out.Command == TCommand::Send;
  if (arg == "-h" || arg == "--help") {
    out.Help = true;
  } else if (arg == "--version") {
    out.Version = true;
  } else if (arg == "--log") {
    out.Log = true;
  } else if (arg == "--demo") {
    out.Demo = true;
  } else if (IsOption(arg, "--profile")) {
    std::string name;
    if (!TakeValue("--profile", args, i, name, error)) return false;
    out.Profile = name;
  } else if (send && IsOption(arg, "--to")) {
    return TakeValue("--to", args, i, out.To, error);
  } else if (send && arg == "--flash") {
    out.Flash = true;
  } else if (send && arg == "--long") {
    out.Long = true;
  } else if (send && arg == "--archive") {
    out.Archive = true;
  } else if (send && arg == "--delivery-report") {
    out.DeliveryReport = true;
  } else if (out.Command == TCommand::History && IsOption(arg, "--limit")) {
    std::string value;
    int limit = 0;
    if (!TakeValue("--limit", args, i, value, error)) return false;
    if (!ParseLimit(value, limit)) {
      error = "Voľba --limit potrebuje celé číslo 0 alebo väčšie: " + value;
      return false;
    }
    out.Limit = limit;
  } else if (out.Command == TCommand::ContactsAdd && IsOption(arg, "--group")) {
    return TakeValue("--group", args, i, out.Group, error);
  } else if (arg == "--force" && IsExport(out.Command)) {
    out.Force = true;
  } else if (arg == "--vcard21" && out.Command == TCommand::ExportContacts) {
    out.VCard21 = true;
  } else if (arg == "--yes" && out.Command == TCommand::ImportProfile) {
    out.Yes = true;
  } else {
    error = "Neznáma voľba: " + arg;
    return false;
  }
  return true;
}

}  // namespace

TParsedArgs ParseArgs(const std::vector<std::string>& args) {
  TParsedArgs parsed;
  TCliArgs& out = parsed.Args;
  std::string& error = parsed.Error;
  const TCommandShape* shape = nullptr;
  std::string words;  // the command's words so far
  bool optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" alone is an operand (the message from standard input); "--" ends the options.
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
      if (!TakeOption(args, i, out, error)) return parsed;
    } else if (!shape) {
      const auto found = Commands().find(arg);
      if (found == Commands().end()) {
        error = "Neznámy príkaz: " + arg;
        return parsed;
      }
      shape = &found->second;
      words = arg;
    } else if (out.Operands.empty() && Commands().count(words + " " + arg)) {
      words += " " + arg;  // "accounts add", "contacts remove", ...
      shape = &Commands().at(words);
    } else {
      out.Operands.push_back(arg);
    }
    if (shape) out.Command = shape->Command;
  }
  if (out.Help || out.Version) return parsed;
  if (!shape)
    error = "Chýba príkaz.";
  else if (out.Operands.size() != shape->Operands)
    error = "Použitie: poslik-cli [--profile NÁZOV] [--log] " + std::string(shape->Synopsis);
  return parsed;
}

std::string UsageText() {
  std::string types;
  for (const auto& engine : EngineRegistry())
    types +=
        "  " + std::to_string(engine->GetTypeID()) + "  " + Cp1250ToUtf8(engine->GetName()) + "\n";
  return "Použitie: poslik-cli [--profile NÁZOV] [--log] [--demo] PRÍKAZ ...\n"
         "\n"
         "Príkazy:\n"
         "  profiles                    vypíše profily, jeden na riadok\n"
         "  accounts                    vypíše kontá: názov, typ, prihlasovacie meno\n"
         "  accounts add NÁZOV TYP MENO pridá konto; TYP je číslo alebo názov typu; heslo sa\n"
         "                              číta zo štandardného vstupu (jeden riadok), na\n"
         "                              termináli sa vypýta bez zobrazenia\n"
         "  accounts remove NÁZOV       zmaže konto\n"
         "  status KONTO                zistí stav konta (kredit, voľné SMS)\n"
         "  send KONTO --to ČÍSLA [--flash] [--long] [--archive] [--delivery-report] TEXT\n"
         "                              odošle správu; ČÍSLA sú oddelené čiarkou; TEXT \"-\"\n"
         "                              číta správu zo štandardného vstupu; TEXT, ktorý\n"
         "                              začína znakom \"-\", sa píše za \"--\"\n"
         "  history [--limit N]         vypíše históriu, najnovšie správy prvé\n"
         "  contacts                    vypíše adresár: meno, číslo, skupina\n"
         "  contacts add MENO ČÍSLO [--group SKUPINA]\n"
         "                              pridá kontakt (kontroly editora kontaktov)\n"
         "  contacts remove MENO        zmaže kontakt s presne týmto menom\n"
         "  templates                   vypíše šablóny: text, čísla\n"
         "  update-check                zistí, či je k dispozícii novšia verzia; s voľbou\n"
         "                              --profile cez proxy a User-Agent profilu\n"
         "  export profile SÚBOR        záloha celého profilu (kópia jeho súboru)\n"
         "  export contacts SÚBOR [--vcard21]\n"
         "                              adresár: vCard 3.0 do súboru .vcf (2.1 s voľbou\n"
         "                              --vcard21), inak CSV\n"
         "  export history SÚBOR        história do CSV\n"
         "  export templates SÚBOR      šablóny do CSV\n"
         "                              existujúci SÚBOR prepíše export iba s voľbou --force\n"
         "  import profile SÚBOR [--yes]\n"
         "                              nahradí profil zálohou; na termináli sa najprv\n"
         "                              opýta (\"a\" pokračuje), inak potrebuje --yes;\n"
         "                              predošlý profil ostane ako NÁZOV.dat.bak\n"
         "  import contacts SÚBOR       pridá do adresára kontakty zo súboru .vcf alebo .csv\n"
         "  import history SÚBOR        pridá do histórie správy zo súboru CSV\n"
         "  import templates SÚBOR      pridá šablóny zo súboru CSV\n"
         "                              položky, ktoré už v zozname sú, sa preskočia\n"
         "\n"
         "V --to môže byť namiesto čísla presné meno kontaktu z adresára.\n"
         "\n"
         "Výpisy oddeľujú stĺpce tabulátorom; history píše čas, čísla, konto a text. V textoch\n"
         "je zlom riadka \"\\n\", tabulátor \"\\t\" a \"\\\" \"\\\\\".\n"
         "\n"
         "Voľby:\n"
         "  --profile NÁZOV  profil; bez voľby jediný profil, ak nie je chránený heslom\n"
         "  --log            záznam požiadaviek do priečinka \"logs\" v priečinku údajov\n"
         "  --demo           ukážka bez kont: ukážkové služby všetkých brán na tomto\n"
         "                   počítači, priečinok \"demo\" v priečinku údajov a profil\n"
         "                   \"Demo\" (overovací kód Three.ie je " +
         std::string(TDemo::kThreeSecurityCode) +
         ")\n"
         "  -h, --help       táto pomoc\n"
         "  --version        verzia programu\n"
         "\n"
         "Typy kont:\n" +
         types +
         "\n"
         "Prostredie: POSLIK_DATA_DIR (priečinok údajov), POSLIK_CONFIG (konfigurácia),\n"
         "POSLIK_PROFILE_PASSWORD (heslo chráneného profilu).\n"
         "\n"
         "Návratový kód: 0 úspech, 1 služba odmietla alebo výsledok nie je známy,\n"
         "2 chyba zadania, 3 požiadavka zlyhala, 130 zrušené klávesmi Ctrl+C (ako „Zrušiť“\n"
         "v okne).\n";
}

std::string UsageHint() { return "Pomoc: poslik-cli --help"; }
