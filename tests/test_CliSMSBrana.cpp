// SMS-Brana.sk through poslik-cli: the built program in its own process, with a poslik.conf
// that points both of the service's hosts at the fake API on 127.0.0.1.

#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "core/IsmsGate.h"
#include "fakes/FakeSMSBrana.h"
#include "support/CliTest.h"

using fakes::FakeSMSBrana;

namespace {

class CliSMSBrana : public CliTest {
 protected:
  void SetUp() override {
    api.setAccount("brana", "heslo");
    api.setCredit("12.5");
    WriteConfig("SMSBranaCreditBaseURL=" + api.creditBaseUrl() +
                "\nSMSBranaSendBaseURL=" + api.sendBaseUrl());
    MakeProfile("Jano", {{W("Moja brána"), "brana", "heslo", gwSMSBrana}});
    commandAccount = "Moja brána";
  }

  FakeSMSBrana api;
};

TEST_F(CliSMSBrana, StatusShowsTheCredit) {
  const Outcome o = RunStatus();
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "SMS-Brana.sk konto: Moja brána\n\nAktuálny stav kreditu: 12,5\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(api.creditRequests().size(), 1u);
  EXPECT_TRUE(api.sendRequests().empty());
}

TEST_F(CliSMSBrana, StatusWithAWrongPasswordShowsTheServicesReason) {
  api.setAccount("brana", "ine");
  const Outcome o = RunStatus();
  EXPECT_EQ(o.exitCode, 1) << o;
  EXPECT_EQ(o.out,
            "SMS-Brana.sk konto: Moja brána\n\nNepodarilo sa zistiť stav!\n\n"
            "Nesprávne prihlasovacie meno alebo heslo\n");
}

TEST_F(CliSMSBrana, AFailedMiddleRecipientIsReportedBetweenTheOthersWhichAreSent) {
  api.hangUpOnSendTo("0905222222");
  const Outcome o = RunSend("0905111111,0905222222,+421905333333", "Ďakujem");
  EXPECT_EQ(o.exitCode, 3) << o;
  EXPECT_EQ(o.out,
            "SMS-Brana.sk konto: Moja brána\n\nText:\nDakujem\n\n"
            "Tel. číslo: 0905111111\nSpráva bola úspešne odoslaná!\n\n"
            "Cena SMS správy [v kreditoch]:0,0358\n\n"
            "Tel. číslo: 0905222222\n"
            "Nastala chyba v spojení so serverom! (Server neočakávane prerušil spojenie)\n\n"
            "Tel. číslo: +421905333333\nSpráva bola úspešne odoslaná!\n\n"
            "Cena SMS správy [v kreditoch]:0,0358\n\n")
      << o;
  ASSERT_EQ(api.messages().size(), 2u);
  EXPECT_EQ(api.messages()[1].number, "+421905333333");

  const std::vector<ListEntry> history = History("Jano");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].SubItems[0], "+ 421 905 333 333");  // the profile drops the last blank
  EXPECT_EQ(history[1].SubItems[0], "0905 111 111");
  for (const ListEntry& row : history) {
    EXPECT_EQ(row.SubItems[1], W("Moja brána"));
    EXPECT_EQ(row.SubItems[2], "Dakujem");
  }
}

TEST_F(CliSMSBrana, ARefusedSendGivesStatusOneAndIsStillRecorded) {
  api.setCredit("0.01");
  const Outcome o = RunSend("0905111111", "Ahoj");
  EXPECT_EQ(o.exitCode, 1) << o;
  EXPECT_EQ(o.out,
            "SMS-Brana.sk konto: Moja brána\n\nText:\nAhoj\n\n"
            "Tel. číslo: 0905111111\nSMS správa nebola odoslaná.\nNedostatok kreditu\n\n"
            "Cena SMS správy [v kreditoch]:0\nZostavajúci kredit: 0\n\n")
      << o;
  EXPECT_EQ(History("Jano").size(), 1u);
}

}  // namespace
