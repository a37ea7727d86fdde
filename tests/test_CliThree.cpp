// poslik-cli with a Three.ie account against the fake sites: the security code is typed on the
// program's terminal (a pseudo terminal here), or answered empty without one.

#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "fakes/FakeThree.h"
#include "fakes/TestPki.h"
#include "support/CliTest.h"

using fakes::FakeThree;
using Call = fakes::FakeThree::Call;

namespace {

const char kCodePrompt[] = "Zadajte overovací SMS kód (Security code)\r\nSMS kód: ";

class CliThree : public CliTest {
 protected:
  void SetUp() override {
    three.setAccount("0871234567", "heslo");
    three.setSecurityCode("4711");
    three.setFreeTexts(57);
    WriteConfig("ThreeMessagingBaseURL=" + three.messagingBaseUrl() + "\nThreeWebBaseURL=" +
                three.webBaseUrl() + "\nCAFile=" + fakes::TestPki::instance().caFile);
    MakeProfile("Jano", {{"Moje Three", "0871234567", "heslo", 4}});
    commandAccount = "Moje Three";
  }

  FakeThree three;
};

TEST_F(CliThree, TheCodeIsTypedOnTheTerminal) {
  const Outcome o = RunOnTerminal(StatusArgs(), {{kCodePrompt, "4711\n"}});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "Počet zostavajúcich správ pre tento mesiac: \x1b[1;34m57\x1b[0m"))
      << o;
  EXPECT_EQ(three.requests().at(6).body, "SecurityCode=4711&");
}

TEST_F(CliThree, AWrongCodeOnTheTerminalIsRefusedWithTheAttemptsLeft) {
  const Outcome o = RunOnTerminal(StatusArgs(), {{kCodePrompt, "1111\n"}});
  EXPECT_EQ(o.exitCode, 1) << o;
  EXPECT_TRUE(Contains(o.out, "Nesprávne zadaný Security Code.\r\nPočet zostávajúcich pokusov: 2"))
      << o;
}

TEST_F(CliThree, WithoutATerminalTheCodeIsEmptyAsACancelledBox) {
  const Outcome o = RunStatus();
  EXPECT_EQ(o.exitCode, 1) << o;
  EXPECT_EQ(o.out,
            "Three.ie konto: Moje Three\n\n"
            "Nepodarilo sa prihlásiť!\n\n"
            "Nesprávne zadaný Security Code.\n"
            "Počet zostávajúcich pokusov: 2\n");
  EXPECT_EQ(three.calls().back(), Call::SubmitCode);
  EXPECT_EQ(three.requests().back().body, "SecurityCode=&");
}

TEST_F(CliThree, SendWithTheCodeReportsAndRecords) {
  const Outcome o = RunOnTerminal(SendArgs("+421905123456,0871234567", "Ahoj, čo robíš?"),
                                  {{kCodePrompt, "4711\n"}});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "Správa bola úspešne odoslaná!")) << o;
  ASSERT_EQ(three.sentTexts().size(), 1u);
  EXPECT_EQ(three.sentTexts()[0].recipients,
            (std::vector<std::string>{"00421905123456", "0871234567"}));
  EXPECT_EQ(three.sentTexts()[0].text, "Ahoj, co robis?");
  EXPECT_EQ(three.freeTexts(), 55);
  const std::vector<ListEntry> history = History("Jano");
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].SubItems.at(2), "Ahoj, co robis?") << "as the composer holds it";
}

}  // namespace
