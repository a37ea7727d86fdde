// The engine registry, every engine's constants and texts, and the engines' own plumbing.

#include <gtest/gtest.h>

#include <QThread>
#include <chrono>
#include <map>

#include "core/Config.h"
#include "core/EngineThread.h"
#include "gateways/Registry.h"
#include "gateways/smsFishText.h"
#include "gateways/smsGoSMS.h"
#include "gateways/smsO2SK.h"
#include "gateways/smsOrangeportal.h"
#include "gateways/smsSMSBrana.h"
#include "gateways/smsTelekom.h"
#include "gateways/smsThree.h"
#include "support/TestSupport.h"

namespace {

TEST(EngineRegistry, HoldsTheSevenEnginesInTheirFixedOrder) {
  BuildEngineRegistry();
  const TEngineList& registry = EngineRegistry();
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "Orangeportal"},    {2, "Telekom"}, {4, "Three.ie"},     {5, "GoSMS.sk"},
      {6, W("SMS-Brána.sk")}, {7, "O2 SK"},   {8, "FishText.com"},
  };
  ASSERT_EQ(registry.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(registry[i]->GetTypeID(), expected[i].first) << i;
    EXPECT_EQ(registry[i]->GetName(), expected[i].second) << i;
    auto* engine = dynamic_cast<TBaseEngine*>(registry[i].get());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->Net(), nullptr) << "registry engines never talk to a service";
    EXPECT_EQ(engine->State, esNone);
  }

  const ISMSEngine* first = registry.front().get();
  BuildEngineRegistry();
  EXPECT_EQ(EngineRegistry().size(), expected.size());
  EXPECT_EQ(EngineRegistry().front().get(), first) << "a second build changes nothing";
}

TEST(EngineRegistry, FindEngineByTypeId) {
  for (int unused : {1, 3, -1, 9}) EXPECT_EQ(FindEngine(unused), nullptr) << unused;
  const auto gosms = FindEngine(5);
  ASSERT_NE(gosms, nullptr);
  EXPECT_EQ(gosms->GetName(), "GoSMS.sk");
  EXPECT_NE(dynamic_cast<TGoSMSEngine*>(gosms.get()), nullptr);
  for (const auto& engine : EngineRegistry())
    EXPECT_EQ(FindEngine(engine->GetTypeID()), engine) << engine->GetTypeID();
}

TEST(EngineRegistry, ConstantsOfEveryEngine) {
  struct Row {
    int id;
    TColor color, back;  // 0x00BBGGRR
    int sms, part, longSms, flash;
    bool canFlash, canLong, canBulk;
  };
  const Row rows[] = {
      {0, 0x0066FF, 0xDFECFF, 145, 154, 497, 125, true, true, true},
      {2, 0x7400E2, 0xF2E6FF, 160, 156, 468, 160, true, true, true},
      {4, 0x660000, 0xFFEAEA, 160, 153, 1000, 0, false, true, true},
      {5, 0x9F9786, 0xE6E3DF, 160, 156, 1404, 0, false, true, true},
      {6, 0xF2A991, 0xFFE8E0, 160, 153, 459, 0, false, true, true},
      {7, 0x660000, 0xFFEAEA, 160, 153, 612, 0, false, true, true},
      {8, 0xF29981, 0xFFD8D0, 160, 153, 459, 0, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const auto e = FindEngine(r.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetColor(), r.color);
    EXPECT_EQ(e->GetBackColor(), r.back);
    EXPECT_EQ(e->GetSMSLength(), r.sms);
    EXPECT_EQ(e->GetPartLength(), r.part);
    EXPECT_EQ(e->GetLongSMSLength(), r.longSms);
    EXPECT_EQ(e->GetFlashSMSLength(), r.flash);
    EXPECT_EQ(e->CanFlash(), r.canFlash);
    EXPECT_EQ(e->CanLongSMS(), r.canLong);
    EXPECT_EQ(e->CanBulk(), r.canBulk);
  }
  // Telekom's accent colour is red 226, green 0, blue 116; Orangeportal's red 255, green 102.
  EXPECT_EQ(FindEngine(2)->GetColor(), TColor(226 | 0 << 8 | 116 << 16));
  EXPECT_EQ(FindEngine(0)->GetColor(), TColor(255 | 102 << 8));
}

// Sets configuration values for one test and puts the previous ones back.
class ConfiguredTexts : public ::testing::Test {
 protected:
  void Set(const std::string& key, const std::string& value) {
    saved_.emplace(key, Cfg(key));
    ASSERT_TRUE(Config::instance().set(key, value)) << key;
  }
  void TearDown() override {
    for (const auto& [key, value] : saved_) Config::instance().set(key, value);
  }

 private:
  std::map<std::string, std::string> saved_;
};

TEST_F(ConfiguredTexts, InfoAndDescriptionCarryTheConfiguredNamesAndAddresses) {
  Set("TelekomDomain", "portal.test");
  Set("ThreeDomain", "three.test");
  Set("SMSBranaDomain", "brana.test");
  Set("SMSBranaPriceListURL", "http://brana.test/cennik");
  Set("FishTextDomain", "fish.test");
  Set("FishTextPriceListURL", "http://fish.test/coverage");

  EXPECT_EQ(FindEngine(2)->GetInfo(),
            W("K používaniu je nutné mať zriadené konto na portal.test a zakúpené kredity TZK "
              "(čo môžu iba zákazníci Telekom SK)"));
  EXPECT_EQ(FindEngine(4)->GetInfo(),
            W("K používaniu je nutné byť zákazníkom Three a mať overené telefónne čislo k "
              "registrovanému kontu na three.test. Získavate možnosť odoslať 500 správ mesačne "
              "skoro do celého sveta vrátane Slovenska."));
  EXPECT_EQ(FindEngine(6)->GetDescription(),
            W("Tento typ konta je nadstavbou nad brana.test SMS bránou."));
  EXPECT_EQ(FindEngine(6)->GetInfo(),
            W("S touto službou môžete zasielať SMS do celého sveta. Aktuálna cena jednej SMS do "
              "všetkých slovenských sietí je 0,0358€. Kompletný cenník s cenami za SMS do "
              "ostatných krajín sveta nájdete na stránke http://brana.test/cennik."));
  EXPECT_EQ(FindEngine(8)->GetDescription(),
            W("Tento typ konta je nadstavbou nad fish.test SMS bránou."));
  EXPECT_EQ(FindEngine(8)->GetInfo(),
            W("S touto službou môžete zasielať SMS do celého sveta. Aktuálna cena jednej SMS do "
              "všetkých slovenských sietí je 0,02€. Kompletný cenník s cenami za SMS do "
              "ostatných krajín sveta nájdete na stránke http://fish.test/coverage."));
}

TEST_F(ConfiguredTexts, FixedTextsAreWindows1250) {
  EXPECT_EQ(FindEngine(2)->GetDescription(),
            W("Tento typ konta je nezávislou nadstavbou nad Telekom sms bránou"))
      << "no final full stop";
  EXPECT_EQ(FindEngine(5)->GetDescription(),
            W("Tento typ konta je nezávislou nadstavbou nad GoSMS.sk SMS bránou."));
  const std::string orangeInfo = FindEngine(0)->GetInfo();
  EXPECT_EQ(orangeInfo.rfind(W("- V bezplatnej verzii získavate 10 SMS správ mesačne zadarmo do "
                               "siete Orange SK.\r\n- V prípade"),
                             0),
            0u);
  EXPECT_NE(orangeInfo.find("\x80"), std::string::npos) << "the euro sign in Windows-1250";
  for (const auto& e : EngineRegistry()) {
    EXPECT_FALSE(e->GetDescription().empty()) << e->GetTypeID();
    EXPECT_FALSE(e->GetInfo().empty()) << e->GetTypeID();
  }
}

TEST_F(ConfiguredTexts, WebSitesAreConfigured) {
  const std::pair<int, const char*> keys[] = {
      {0, "OrangePortalWebSite"}, {2, "TelekomWebSite"},  {4, "ThreeWebSite"},
      {5, "GoSMSWebSite"},        {6, "SMSBranaWebSite"}, {7, "O2SKWebSite"},
      {8, "FishTextWebSite"},
  };
  for (const auto& [id, key] : keys) Set(key, std::string("site") + std::to_string(id) + ".test");
  for (const auto& [id, key] : keys)
    EXPECT_EQ(FindEngine(id)->GetWebSite(), "site" + std::to_string(id) + ".test") << key;
}

// Whether Cancel leaves both handlers of a fresh engine of this class assigned.
template <class Engine>
bool HandlersSurviveCancel() {
  Engine engine;
  engine.OnLoginResult = [](auto&&...) {};
  engine.OnSendResult = [](auto&&...) {};
  engine.Cancel();
  EXPECT_EQ(static_cast<bool>(engine.OnLoginResult), static_cast<bool>(engine.OnSendResult));
  return static_cast<bool>(engine.OnLoginResult);
}

TEST(EnginePlumbing, CancelUnassignsTheHandlersOfThreeOrangeportalAndO2Only) {
  EXPECT_FALSE(HandlersSurviveCancel<TThreeEngine>());
  EXPECT_FALSE(HandlersSurviveCancel<TOrangeEngine>());
  EXPECT_FALSE(HandlersSurviveCancel<TO2SKEngine>());
  EXPECT_TRUE(HandlersSurviveCancel<TTelekomEngine>());
  EXPECT_TRUE(HandlersSurviveCancel<TGoSMSEngine>());
  EXPECT_TRUE(HandlersSurviveCancel<TSMSBranaEngine>());
  EXPECT_TRUE(HandlersSurviveCancel<TFishTextEngine>());
}

TEST(EnginePlumbing, TelekomAndOrangeportalSendNothingToAnEmptyList) {
  const int workers = LiveWorkerCount();
  int calls = 0;
  TTelekomEngine telekom;
  telekom.OnSendResult = [&](auto&&...) { ++calls; };
  telekom.Send("text", {}, false, false, false);
  TOrangeEngine orange;
  orange.OnSendResult = [&](auto&&...) { ++calls; };
  orange.Send("text", {}, false, false);

  EXPECT_EQ(LiveWorkerCount(), workers);
  EXPECT_EQ(telekom.State, esNone);
  EXPECT_EQ(orange.State, esNone);
  EXPECT_EQ(telekom.ResultTimer(), nullptr);
  EXPECT_EQ(orange.ResultTimer(), nullptr);
  EXPECT_EQ(calls, 0);
}

TEST(EnginePlumbing, TelekomKeepsItsOwnCopyOfTheRecipients) {
  TTelekomEngine telekom;
  {
    std::vector<std::string> numbers = {"0905111222", "0903333444"};
    telekom.Send("text", numbers, true, false, true);
  }
  ASSERT_EQ(telekom.Recipients.size(), 2u);
  EXPECT_EQ(telekom.Recipients[1].Number, "0903333444");
  EXPECT_EQ(telekom.Recipients[0].Result.Status, -1);
  EXPECT_TRUE(telekom.Flash);
  EXPECT_TRUE(telekom.DeliveryReport);
  EXPECT_EQ(telekom.State, esSend);
}

TEST(EnginePlumbing, GoSMSSendRunsOnAWorkerAndItsHandlerFiresFromTheTimer) {
  using Clock = std::chrono::steady_clock;
  TGoSMSEngine engine;
  int calls = 0;
  TGoSMSEngine* sender = nullptr;
  engine.OnSendResult = [&](TGoSMSEngine* s, auto&&...) {
    ++calls;
    sender = s;
  };
  const auto started = Clock::now();
  engine.Send("text", {"+421901111111"});
  const auto returned = Clock::now();

  EXPECT_LT(returned - started, std::chrono::milliseconds(400)) << "Send does not wait";
  EXPECT_EQ(engine.State, esSend);
  EXPECT_EQ(engine.Recipients, std::vector<std::string>{"+421901111111"});
  EXPECT_NE(engine.CurrentWorker(), nullptr) << "the worker runs after Send returned";
  EXPECT_EQ(calls, 0);

  ASSERT_TRUE(WaitFor([&] { return calls > 0; }));
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(600))
      << "the start delay and the result timer";
  EXPECT_EQ(sender, &engine);
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(calls, 1);
}

TEST(EnginePlumbing, LoginOnItsOwnThreadReachesTheLoginHandlerOnce) {
  TThreeEngine engine;
  int calls = 0;
  engine.OnLoginResult = [&](auto&&...) { ++calls; };
  engine.Login("0871234567", "secret");
  EXPECT_EQ(engine.State, esLogin);
  EXPECT_EQ(engine.LoginName, "0871234567");
  ASSERT_TRUE(WaitFor([&] { return calls > 0; }));
  EXPECT_TRUE(WaitForWorkers(2000));
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(calls, 1);
}

}  // namespace
