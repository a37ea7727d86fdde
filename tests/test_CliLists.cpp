// poslik-cli's address book and templates, and contact names as recipients: the built
// program in its own process on a fresh data folder, GoSMS.sk pointed at the fake API on
// 127.0.0.1.
#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "core/Config.h"
#include "fakes/FakeGoSMS.h"
#include "store/ListStore.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"
#include "support/CliTest.h"

namespace {

QStringList Args(std::initializer_list<const char*> args) {
  QStringList list;
  for (const char* a : args) list.append(QString::fromUtf8(a));
  return list;
}

class CliLists : public CliTest {
 protected:
  void SetUp() override {
    api.setAccount("jano", "tajne");
    api.setToken("t0ken");
    WriteConfig("GoSMSBaseURL=" + api.baseUrl() + "\nGoSMSDigestPrefix=" +
                Cfg("GoSMSDigestPrefix") + "\nGoSMSDigestSuffix=" + Cfg("GoSMSDigestSuffix"));
  }

  // The profile "Jano" with a GoSMS.sk account and these lists.
  void MakeLists(const std::vector<ListEntry>& contacts,
                 const std::vector<ListEntry>& templates = {}) {
    MakeProfile("Jano", {{"Go", "jano", "tajne", 5}}, [&](TMemStreamIniFile& doc) {
      WriteListEntries(doc, "Kontakty", contacts);
      WriteListEntries(doc, "Sablony", templates);
    });
  }
  std::vector<ListEntry> Contacts() { return ReadListEntries(*LoadProfile("Jano"), "Kontakty"); }

  fakes::FakeGoSMS api;
};

const std::vector<ListEntry> kBook = {
    {"Jano", {"0905 123 456", "Rodina"}},
    {"Mara", {"+ 421 905 000 000"}},
    {W("Bez čísla"), {}},
    {"Tab\tmeno", {"0940 111 111", ""}},
};

TEST_F(CliLists, ContactsAreListedInStoredOrder) {
  MakeLists(kBook);
  const Outcome o = Run(Args({"contacts"}));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "Jano\t0905 123 456\tRodina\n"
            "Mara\t+ 421 905 000 000\t\n"
            "Bez čísla\t\t\n"
            "Tab\\tmeno\t0940 111 111\t\n");
  EXPECT_EQ(o.err, "");
}

TEST_F(CliLists, ContactsAddMakesTheEditorsChecksInItsOrder) {
  MakeLists(kBook);
  const struct {
    std::initializer_list<const char*> args;
    const char* message;
  } refused[] = {
      {{"Jano", "0911 111 111"}, "Kontakt s týmto menom už existuje!"},
      {{"Jano", "0905 123 456"}, "Kontakt s týmto menom už existuje!"},
      {{"Iny", "0905123456"}, "Kontakt s týmto číslom už existuje!"},
      {{"Iny", "+421 905 000 000"}, "Kontakt s týmto číslom už existuje!"},
      {{"", "0911 111 111"}, "Musíte zadať meno a číslo!"},
      {{"Iny", " "}, "Musíte zadať meno a číslo!"},
      {{"Iny", "12345"}, "Nesprávne zadané číslo!"},
      {{"Iny", "0911-111-111"}, "Nesprávne zadané číslo!"},
      {{"Iny", "0911111111,0911222222"}, "Nesprávne zadané číslo!"},
  };
  for (const auto& c : refused) {
    const Outcome o =
        Run(QStringList{QStringLiteral("contacts"), QStringLiteral("add")} + Args(c.args));
    EXPECT_EQ(o.exitCode, 2) << c.message << "\n" << o;
    EXPECT_EQ(o.err, std::string(c.message) + "\n") << o;
    EXPECT_EQ(o.out, "");
  }
  EXPECT_EQ(Contacts(), kBook) << "nothing stored";

  EXPECT_EQ(Run(Args({"contacts", "add", "jano", "0911 111 111"})).exitCode, 0);
  EXPECT_EQ(Run(Args({"contacts", "add", "Ďuro", "+420 123 456", "--group", "Práca"})).exitCode, 0);
  EXPECT_EQ(Run(Args({"contacts", "add", "--group=Rodina", "Eva", "0948000000"})).exitCode, 0);
  std::vector<ListEntry> expected = kBook;
  expected.push_back({"jano", {"0911 111 111", ""}});
  expected.push_back({W("Ďuro"), {"+ 420 123 456", W("Práca")}});
  expected.push_back({"Eva", {"0948 000 000", "Rodina"}});
  EXPECT_EQ(Contacts(), expected);
}

TEST_F(CliLists, ContactsRemoveTakesTheContactWithExactlyThatName) {
  MakeLists(kBook);
  Outcome o = Run(Args({"contacts", "remove", "jano"}));
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_EQ(o.err, "Kontakt „jano“ v profile „Jano“ nie je.\n");
  EXPECT_EQ(Contacts(), kBook);

  o = Run(Args({"contacts", "remove", "Bez čísla"}));
  EXPECT_EQ(o.exitCode, 0) << o;
  std::vector<ListEntry> expected = kBook;
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(Contacts(), expected);
}

TEST_F(CliLists, TemplatesAreListedWithTheirTextsEscaped) {
  MakeLists({}, {{"0905 123 456", {W("Ahoj\r\nJano")}},
                 {"", {"tab\tand \\ back"}},
                 {"0901 111 111,0902 222 222", {}}});
  const Outcome o = Run(Args({"templates"}));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "Ahoj\\nJano\t0905 123 456\n"
            "tab\\tand \\\\ back\t\n"
            "\t0901 111 111,0902 222 222\n");
}

TEST_F(CliLists, ContactNamesStandForTheirNumbersInSendTo) {
  MakeLists(kBook);
  Outcome o = Run(Args({"send", "Go", "--to", "Jano, 0901 111 111,Mara", "Ahoj"}));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "\nTel. číslo: \n0905123456 , 0901111111 , +421905000000\n\n")) << o;
  std::vector<ListEntry> history = ReadListEntries(*LoadProfile("Jano"), "History");
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].SubItems.at(0), "0905 123 456,0901 111 111,+ 421 905 000 000");

  // One contact with a Slovak number is the single-recipient mode.
  o = Run(Args({"send", "Go", "--to", "Jano", "Ahoj"}));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "\nTel. číslo: \n0905123456\n\n")) << o;
  const size_t requests = api.requests().size();

  const struct {
    const char* to;
    const char* message;
  } refused[] = {
      {"Jano,Nikto", "„Nikto“ nie je ani meno kontaktu."},
      {"jano", "„jano“ nie je ani meno kontaktu."},
      {"0901-111-111", "Čísla môžu obsahovať iba číslice, \"+\" a \",\"; „0901-111-111“"},
      {"Bez čísla", "Kontakt „Bez čísla“ nemá číslo, na ktoré možno poslať správu."},
  };
  for (const auto& c : refused) {
    o = Run(Args({"send", "Go", "--to", c.to, "Ahoj"}));
    EXPECT_EQ(o.exitCode, 2) << c.to << "\n" << o;
    EXPECT_TRUE(Contains(o.err, c.message)) << c.to << "\n" << o;
    EXPECT_EQ(o.out, "");
  }
  EXPECT_EQ(api.requests().size(), requests) << "nothing sent";
  EXPECT_EQ(ReadListEntries(*LoadProfile("Jano"), "History").size(), 2u);
}

TEST_F(CliLists, TheNewCommandsAreInTheHelpAndTheirUsageIsChecked) {
  MakeLists(kBook);
  const Outcome help = Run(Args({"--help"}));
  for (const char* part : {"contacts ", "contacts add MENO ČÍSLO [--group SKUPINA]",
                           "contacts remove MENO", "templates "})
    EXPECT_TRUE(Contains(help.out, part)) << part;
  const struct {
    std::initializer_list<const char*> args;
    const char* message;
  } cases[] = {
      {{"contacts", "add", "Iny"}, "contacts add MENO ČÍSLO [--group SKUPINA]"},
      {{"contacts", "remove"}, "contacts remove MENO"},
      {{"contacts", "add", "Iny", "0911111111", "--group"}, "Voľba --group potrebuje hodnotu."},
      {{"contacts", "--group", "X"}, "Neznáma voľba: --group"},
      {{"templates", "navyse"}, "Použitie: poslik-cli [--profile NÁZOV] [--log] templates"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(Args(c.args));
    EXPECT_EQ(o.exitCode, 2) << c.message << "\n" << o;
    EXPECT_TRUE(Contains(o.err, c.message)) << c.message << "\n" << o;
  }
  EXPECT_EQ(Contacts(), kBook);
}

}  // namespace
