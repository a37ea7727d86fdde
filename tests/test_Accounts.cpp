#include <gtest/gtest.h>

#include "gateways/Registry.h"
#include "store/Accounts.h"
#include "store/Ciphers.h"
#include "store/MemStreamIniFile.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> SectionLines(const TMemStreamIniFile& doc, const std::string& section) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : doc.GetStrings()) {
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    if (inside && !line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(Accounts, WritesFourEntriesPerAccountInListOrderThenTheCount) {
  TMemStreamIniFile doc;
  doc.WriteString("Konta", "Item7", "stale");
  doc.WriteString("Setup", "Konto", "Jano");
  WriteAccounts(doc, {{W("Jano mobil"), "0905111222", W("heslo č1"), 2}, {"GoSMS", "jano", "", 5}});

  const std::string cipher = EncryptPassword(W("heslo č1"));
  ASSERT_FALSE(cipher.empty());
  EXPECT_EQ(SectionLines(doc, "Konta"),
            (std::vector<std::string>{"Item0=0905111222", "ItemP0=" + cipher,
                                      "ItemN0=" + W("Jano mobil"), "ItemT0=2", "Item1=jano",
                                      "ItemP1=", "ItemN1=GoSMS", "ItemT1=5", "Pocet=2"}));
  EXPECT_EQ(doc.ReadString("Setup", "Konto", ""), "Jano") << "other sections stay";
}

TEST(Accounts, StoredPasswordIsCipherTextThatReadsBack) {
  TMemStreamIniFile doc;
  WriteAccounts(doc, {{"A", "a", "tajne", 0}});
  const std::string stored = doc.ReadString("Konta", "ItemP0", "");
  EXPECT_NE(stored, "tajne");
  EXPECT_EQ(stored.find("tajne"), std::string::npos);
  EXPECT_EQ(DecryptPassword(stored), "tajne");
  const std::vector<TPKonto> back = ReadAccounts(doc);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Password, "tajne");
}

TEST(Accounts, ReadingFillsDefaultsAndDropsTypesWithoutAnEngine) {
  TMemStreamIniFile doc;
  doc.WriteInteger("Konta", "Pocet", 6);
  doc.WriteString("Konta", "Item0", "0905000000");  // no name, no type, no password
  doc.WriteString("Konta", "Item1", "x");
  doc.WriteInteger("Konta", "ItemT1", 3);          // id 3 has no engine
  doc.WriteString("Konta", "ItemN2", "Len meno");  // no login
  doc.WriteInteger("Konta", "ItemT2", 8);
  doc.WriteString("Konta", "Item3", "y");
  doc.WriteInteger("Konta", "ItemT3", 1);  // id 1 has no engine
  doc.WriteString("Konta", "Item4", "z");
  doc.WriteString("Konta", "ItemT4", "99");
  doc.WriteString("Konta", "Item5", "o2");
  doc.WriteString("Konta", "ItemP5", EncryptPassword("pw"));
  doc.WriteInteger("Konta", "ItemT5", 7);

  const std::vector<TPKonto> accounts = ReadAccounts(doc);
  ASSERT_EQ(accounts.size(), 3u);
  EXPECT_EQ(accounts[0].Name, "0905000000") << "the name defaults to the login";
  EXPECT_EQ(accounts[0].Login, "0905000000");
  EXPECT_EQ(accounts[0].Password, "");
  EXPECT_EQ(accounts[0].TypeID, 0) << "the type defaults to Orangeportal";
  EXPECT_EQ(accounts[1].Name, "Len meno");
  EXPECT_EQ(accounts[1].Login, "");
  EXPECT_EQ(accounts[1].TypeID, 8);
  EXPECT_EQ(accounts[2].Login, "o2");
  EXPECT_EQ(accounts[2].Password, "pw");
  EXPECT_EQ(accounts[2].TypeID, 7);
}

TEST(Accounts, WithoutACountThereAreNoAccounts) {
  TMemStreamIniFile doc;
  doc.WriteString("Konta", "Item0", "ignored");
  EXPECT_TRUE(ReadAccounts(doc).empty());
  doc.WriteInteger("Konta", "Pocet", -2);
  EXPECT_TRUE(ReadAccounts(doc).empty());
}

TEST(Accounts, RewritingDropsEntriesOfAccountsThatAreGone) {
  TMemStreamIniFile doc;
  WriteAccounts(doc, {{"A", "a", "1", 0}, {"B", "b", "2", 2}, {"C", "c", "3", 4}});
  WriteAccounts(doc, {{"B", "b", "2", 2}});
  EXPECT_EQ(doc.ReadInteger("Konta", "Pocet", -1), 1);
  EXPECT_EQ(doc.ReadString("Konta", "ItemN0", ""), "B");
  EXPECT_EQ(doc.ReadString("Konta", "Item1", "gone"), "gone");
  EXPECT_EQ(doc.ReadString("Konta", "ItemT2", "gone"), "gone");

  WriteAccounts(doc, {});
  EXPECT_EQ(SectionLines(doc, "Konta"), std::vector<std::string>{"Pocet=0"});
}

TEST(Accounts, EveryRegisteredTypeSurvivesAWriteAndARead) {
  std::vector<TPKonto> accounts;
  for (const auto& engine : EngineRegistry())
    accounts.push_back({"N" + engine->GetName(), "L", "P", engine->GetTypeID()});
  TMemStreamIniFile doc;
  WriteAccounts(doc, accounts);
  TMemStreamIniFile reread;
  reread.LoadFromStream(doc.SaveToStream());
  const std::vector<TPKonto> back = ReadAccounts(reread);
  ASSERT_EQ(back.size(), accounts.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].Name, accounts[i].Name);
    EXPECT_EQ(back[i].TypeID, accounts[i].TypeID);
  }
}

}  // namespace

TEST(Accounts, ADamagedCountReadsOnlyWhatTheSectionHolds) {
  TMemStreamIniFile doc;
  doc.WriteString("Konta", "Item0", "jano");
  doc.WriteInteger("Konta", "ItemT0", 5);
  doc.WriteString("Konta", "Pocet", "2000000000");
  const std::vector<TPKonto> accounts = ReadAccounts(doc);
  // Three entries bound the count at three: the first account and two of defaults only.
  ASSERT_EQ(accounts.size(), 3u);
  EXPECT_EQ(accounts[0].Login, "jano");
  EXPECT_EQ(accounts[0].TypeID, 5);
  doc.WriteString("Konta", "Pocet", "-4");
  EXPECT_TRUE(ReadAccounts(doc).empty());
}

TEST(Accounts, CheckTrimsThenRefusesABreakADuplicateNameThenAnEmptyEntryInThatOrder) {
  using F = TAccountRefusal::Field;
  const std::vector<TPKonto> accounts = {{"Jano", "jano", "h1", 5}, {"Fero", "fero", "h2", 2}};
  const struct {
    TPKonto account;
    int except;
    F focus;
    const char* message;  // UTF-8; "" = accepted
  } cases[] = {
      {{"Jano", "x", "y", 5}, -1, F::None, "Konto s takýmto názvom už existuje!"},
      {{"Jano", "", "", 5}, -1, F::None, "Konto s takýmto názvom už existuje!"},
      {{"jano", "x", "y", 5}, -1, F::None, ""},  // other letter case is another name
      {{"Jano", "x", "y", 5}, 0, F::None, ""},   // a changed account keeps its own name
      {{"Jano", "x", "y", 5}, 1, F::None, "Konto s takýmto názvom už existuje!"},
      {{"", "", "", 5}, -1, F::Name, "Musíte zadať názov konta!"},
      {{"Nové", "", "", 5}, -1, F::Login, "Musíte zadať prihlasovacie meno!"},
      {{"Nové", "x", "", 5}, -1, F::Password, "Musíte zadať prihlasovacie heslo!"},
      // What the profile reads back is what the checks see: blanks at the ends go.
      {{" Jano\t", "x", "y", 5}, -1, F::None, "Konto s takýmto názvom už existuje!"},
      {{" ", "x", "y", 5}, -1, F::Name, "Musíte zadať názov konta!"},
      {{"Nové", " \r\n", "y", 5}, -1, F::Login, "Musíte zadať prihlasovacie meno!"},
      {{"Nové", "x", " ", 5}, -1, F::None, ""},  // a password is taken as typed
      // A break or NUL inside would change the profile's structure.
      {{"Zuza\nPocet=0", "x", "y", 5},
       -1,
       F::Name,
       "Názov konta nesmie obsahovať zlom riadka ani znak NUL!"},
      {{"Jano\rX", "", "", 5},
       -1,
       F::Name,
       "Názov konta nesmie obsahovať zlom riadka ani znak NUL!"},
      {{std::string("Zu\0za", 5), "x", "y", 5},
       -1,
       F::Name,
       "Názov konta nesmie obsahovať zlom riadka ani znak NUL!"},
      {{"Nové", "ja\r\nno", "y", 5},
       -1,
       F::Login,
       "Prihlasovacie meno nesmie obsahovať zlom riadka ani znak NUL!"},
      {{"Nové", "x", std::string("h\0\r\n", 4), 5}, -1, F::None, ""},  // enciphered as it is
  };
  for (const auto& c : cases) {
    TPKonto account = c.account;
    const TAccountRefusal refusal = CheckAccount(accounts, account, c.except);
    EXPECT_EQ(refusal.Message, W(c.message)) << c.account.Name << " except " << c.except;
    EXPECT_EQ(refusal.Focus, c.focus) << c.account.Name << " except " << c.except;
  }
  TPKonto padded{W("  Nové konto \t"), "\tjano ", " heslo ", 5};
  EXPECT_EQ(CheckAccount(accounts, padded, -1).Message, "");
  EXPECT_EQ(padded.Name, W("Nové konto"));
  EXPECT_EQ(padded.Login, "jano");
  EXPECT_EQ(padded.Password, " heslo ");
}
