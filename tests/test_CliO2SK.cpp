// An O2 SK account through poslik-cli: the built program in its own process, on a fresh data
// folder, with a poslik.conf that points the portal and the authentication service at the fake
// pair on 127.0.0.1.

#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "fakes/FakeO2SK.h"
#include "support/CliTest.h"
#include "support/TestSupport.h"

using fakes::FakeO2SK;
using Call = fakes::FakeO2SK::Call;

namespace {

class CliO2SK : public CliTest {
 protected:
  void SetUp() override {
    o2.setAccount("jano", "tajne");
    WriteConfig("O2SKPortalBaseURL=" + o2.portalUrl() + "\nO2SKAuthBaseURL=" + o2.authUrl() + "\n");
    MakeProfile("Jano", {{W("Moje O2"), "jano", "tajne", 7}});
    commandAccount = "Moje O2";
  }

  FakeO2SK o2;
};

TEST_F(CliO2SK, StatusSignsOnAndShowsTheService) {
  const Outcome o = RunStatus();
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "O2 SK konto: Moje O2\n\n"
            "Na Vašom konte je služba eSMS neobmedzene aktivovaná, SMS možete odosielať.\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o2.calls().front(), Call::SmsPage);
  EXPECT_EQ(o2.calls().back(), Call::SmsPage);
  EXPECT_TRUE(o2.consentRemembered());
}

TEST_F(CliO2SK, StatusRefusalsGiveStatusOneAndFailuresThree) {
  const struct {
    const char* what;
    void (*setUp)(FakeO2SK&);
    int exitCode;
    const char* out;
  } cases[] = {
      {"wrong password", [](FakeO2SK& f) { f.setAccount("jano", "ine"); }, 1,
       "O2 SK konto: Moje O2\n\n"
       "Nepodarilo sa prihlásiť! Zadali ste nesprávne prihlasovacie meno alebo heslo.\n"},
      {"eSMS not active", [](FakeO2SK& f) { f.setEsmsActive(false); }, 1,
       "O2 SK konto: Moje O2\n\nNa Vašom konte nie je aktivovaná služba eSMS neobmedzene.\n"},
      {"the service fails",
       [](FakeO2SK& f) { f.override(Call::CommonAuth, fakes::Reply::Status(503)); }, 3,
       "Nastala chyba v spojení so serverom! (ErrorMsg: HTTP/1.1 503 Service Unavailable)\n"},
  };
  for (const auto& c : cases) {
    o2.setAccount("jano", "tajne");
    o2.clearOverride(Call::CommonAuth);
    c.setUp(o2);
    const Outcome o = RunStatus();
    EXPECT_EQ(o.exitCode, c.exitCode) << c.what << "\n" << o;
    EXPECT_EQ(o.out, c.out) << c.what;
  }
}

TEST_F(CliO2SK, ASendToTwoNumbersReportsAndRecordsEach) {
  const Outcome o = RunSend("0905123456, +420601234567", "Ahoj, čo robíš?");
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "O2 SK konto: Moje O2\n\n"
            "Text:\nAhoj, co robis?\n\n"
            "Tel. číslo: +421905123456\nSpráva bola úspešne odoslaná!\n\n"
            "Tel. číslo: +420601234567\nSpráva bola úspešne odoslaná!\n\n");
  const std::vector<FakeO2SK::Message> outbox = o2.outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].numbers, (std::vector<std::string>{"+421905123456", "+420601234567"}));
  EXPECT_EQ(outbox[0].text, "Ahoj, co robis?");

  const std::vector<ListEntry> history = History("Jano");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].SubItems.at(0), "+ 420 601 234 567");
  EXPECT_EQ(history[1].SubItems.at(0), "+ 421 905 123 456");
  for (const ListEntry& entry : history) EXPECT_EQ(entry.SubItems.at(1), W("Moje O2"));
}

TEST_F(CliO2SK, AnInvalidNumberGivesStatusOneAndStillTwoEntries) {
  const Outcome o = RunSend("0905123456,+4219", "Ahoj");
  EXPECT_EQ(o.exitCode, 1) << o;
  EXPECT_EQ(o.out,
            "O2 SK konto: Moje O2\n\n"
            "Text:\nAhoj\n\n"
            "Tel. číslo: +421905123456\nSMS správa nebola odosielaná.\n\n"
            "Tel. číslo: +4219\nZadané telefónne číslo je neplatné!\n\n");
  EXPECT_EQ(History("Jano").size(), 2u);
  EXPECT_TRUE(o2.outbox().empty());
}

TEST_F(CliO2SK, AFailedSendRequestGivesStatusThreeAndNoEntry) {
  o2.hangUpOn(Call::SendSms);
  const Outcome o = RunSend("0905123456", "Ahoj");
  EXPECT_EQ(o.exitCode, 3) << o;
  EXPECT_TRUE(Contains(o.out,
                       "Tel. číslo: +421905123456\nNastala chyba v spojení so serverom! "
                       "(Server neočakávane prerušil spojenie)"))
      << o;
  EXPECT_TRUE(History("Jano").empty());
}

}  // namespace
