// The Three.ie gateway: its reply readers by tables, and the engine through the real HTTP engine
// against the fake messaging and account web sites on 127.0.0.1.

#include <gtest/gtest.h>

#include <optional>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeThree.h"
#include "fakes/RawSocketServer.h"
#include "fakes/ScopedConfig.h"
#include "gateways/smsThree.h"
#include "support/EngineRun.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

using fakes::FakeThree;
using fakes::RecordedRequest;
using fakes::Reply;
using Call = fakes::FakeThree::Call;

namespace {

const std::string kMegabytes(5 * 1024 * 1024, 'x');

std::string Counter(const std::string& shown) {
  return "<span id=\"spn_WebtextFree\">" + shown + "</span>";
}

// ---- Reply readers ---------------------------------------------------------------------

TEST(ThreeReaders, RecipientFieldWritesNumbersInInternationalForm) {
  const struct {
    std::vector<std::string> numbers;
    std::string field;
  } cases[] = {
      {{"+421905123456", "0905111222", "+447700900123"},
       "00421905123456%2C00421905111222%2C00447700900123"},
      {{"0871234567"}, "0871234567"},  // Irish national number: as typed
      {{"0906123456"}, "0906123456"},  // no Slovak operator's prefix
      {{"090512345"}, "090512345"},    // nine characters
      {{"0905 111 222"}, "0905%20111%20222"},
      {{"+"}, "00"},
      {{"0905111222", ""}, "00421905111222%2C"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(smsThree::RecipientField(c.numbers), c.field);
}

TEST(ThreeReaders, FormFieldsFramesAndSIDs) {
  using smsThree::FrameSource;
  using smsThree::RequestId;
  using smsThree::SIDOf;
  EXPECT_EQ(RequestId("<form><input type=\"hidden\" name=\"request_id\" value=\"-7001\">"),
            "-7001");
  EXPECT_EQ(RequestId("<INPUT TYPE=\"HIDDEN\" NAME=\"REQUEST_ID\" VALUE=\"r1\">"), "r1");
  EXPECT_EQ(RequestId("<input type=\"hidden\" name=\"request_id\" value=\"\">"), "");
  EXPECT_EQ(RequestId("<input type='hidden' name='request_id' value='r1'>"), "");
  EXPECT_EQ(RequestId(""), "");

  EXPECT_EQ(FrameSource("<frameset><frame name=\"frame_top\" src=\"top.osp\">"
                        "<frame name=\"frame_content\" src=\"smscenter_new.osp?SID=1&amp;x\">"),
            "smscenter_new.osp?SID=1&amp;x");
  EXPECT_EQ(FrameSource("<frame name=\"frame_content\" src=\"unterminated"), "");

  const std::pair<const char*, const char*> sids[] = {
      {"smscenter_new.osp?SID=12345&MsgContentID=-1", "12345"},
      {"smscenter_new.osp?MsgContentID=-1&SID=9a7", "9a7"},
      {"smscenter_new.osp?MsgContentID=-1", ""},
      {"x?SID=7&y", ""},  // a digit and at least one more character
      {"x?SID=abc&y", ""},
      {"x?sid=42&y", "42"},  // matched without regard to case
  };
  for (const auto& [source, sid] : sids) EXPECT_EQ(SIDOf(source), sid) << source;
}

TEST(ThreeReaders, LoginPagesAreReadByTheirMarkersInOrder) {
  const std::string wrongCode =
      "We're sorry but the security code you entered did not match the code we sent to your "
      "mobile phone.";
  const std::string noCode = "You did not submit a security code.";
  const auto attempts = [](const std::string& n) {
    return "You have <span style='color:#990000'>" + n + "</span> attempt(s) left.";
  };
  const std::string refused =
      "Incorrect Username or Password.Account will be locked after 5 incorrect attempts";
  const struct {
    const char* what;
    std::string page;
    bool securityProcess;
    bool loggedIn;
    int remaining;
  } cases[] = {
      {"wrong code, 2 left", "<h1>Webtext Security Process</h1>" + wrongCode + attempts("2"), false,
       false, -102},
      {"no code, none left", noCode + attempts(" 0 "), false, false, -100},
      {"wrong code without the attempts", wrongCode, false, false, -100},
      {"attempts not a number", wrongCode + attempts("two"), false, false, -100},
      {"security process", "<title>Webtext Security Process</title>", true, false, -1},
      {"service down", "My O2 is currently un-available. Please try again later." + Counter("5"),
       false, false, -2},
      {"login refused", "<p>" + refused + "</p>", false, false, -3},
      {"refusal with a blank after the full stop",
       "Incorrect Username or Password. Account will be locked after 5 incorrect attempts", false,
       false, -1},
      {"locked", "You have reached the maximum number of login attempts permitted by O2.", false,
       false, -4},
      {"refused before locked",
       refused + "You have reached the maximum number of login "
                 "attempts permitted by O2.",
       false, false, -3},
      {"57 free texts", "<div>" + Counter("57") + "</div>", false, true, 57},
      {"blanks around the count", Counter(" 57\r\n"), false, true, 57},
      {"no texts left", Counter("0"), false, true, 0},
      {"count not a number", Counter("fifty"), false, false, -1},
      {"negative count", Counter("-3"), false, false, -1},
      {"count too big for a number", Counter("99999999999"), false, false, -1},
      {"empty count", Counter(""), false, false, -1},
      {"count cut off", "<span id=\"spn_WebtextFree\">57", false, false, -1},
      {"markers are case-sensitive", "webtext security process" + Counter("3"), false, true, 3},
      {"no marker", "<html>maintenance</html>", false, false, -1},
      {"empty page", "", false, false, -1},
      {"megabytes before the count", kMegabytes + Counter("12"), false, true, 12},
      {"megabytes without markers", kMegabytes, false, false, -1},
      {"a count of megabytes", Counter(std::string(5 * 1024 * 1024, '7')), false, false, -1},
  };
  for (const auto& c : cases) {
    const smsThree::TLoginReply r = smsThree::ReadLoginReply(c.page);
    EXPECT_EQ(r.SecurityProcess, c.securityProcess) << c.what;
    EXPECT_EQ(r.LoggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.Remaining, c.remaining) << c.what;
  }
}

TEST(ThreeReaders, SendRepliesAreReadByTheirMarkers) {
  const std::string quota = FakeThree::kQuotaMarker;
  const struct {
    const char* what;
    std::string page;
    std::string marker;
    std::uint8_t status;
    int remaining;
  } cases[] = {
      {"sent", "var r = { isSuccess : true };" + Counter("56"), quota, ssSent, 56},
      {"no blanks around the colon", "{isSuccess:true}" + Counter("56"), quota, ssFailed, 56},
      {"not sent", "{ isSuccess : false }", quota, ssFailed, -1},
      {"quota before success", quota + " isSuccess : true" + Counter("0"), quota, ssNoCredit, 0},
      {"another wording", quota + " { isSuccess : false }", "No free texts", ssFailed, -1},
      {"no known marker", "{ isSuccess : true }", "", ssSent, -1},
      {"no known marker, not sent", "{ isSuccess : false }", "", ssFailed, -1},
      {"empty reply", "", quota, ssFailed, -1},
      {"megabytes", kMegabytes + "isSuccess : true", quota, ssSent, -1},
  };
  for (const auto& c : cases) {
    const smsThree::TSendReply r = smsThree::ReadSendReply(c.page, c.marker);
    EXPECT_EQ(int(r.SendStatus), int(c.status)) << c.what;
    EXPECT_EQ(r.Remaining, c.remaining) << c.what;
  }
}

// ---- The engine against the fake sites -------------------------------------------------

struct LoginOutcome : RequestOutcome {
  bool loggedIn = false;
  int remaining = 0;
  auto Handled() { return std::tie(success, code, error, loggedIn, remaining); }
};

struct SendOutcome : RequestOutcome {
  std::uint8_t status = 255;
  int remaining = 0;
  auto Handled() { return std::tie(success, code, error, status, remaining); }
};

// An input box that leaves a typed value behind when it is cancelled.
class CancelWithValueDialogs : public ScriptedDialogs {
 public:
  bool inputBox(const std::string& caption, const std::string& prompt,
                std::string& value) override {
    ScriptedDialogs::inputBox(caption, prompt, value);
    value = "999";
    return false;
  }
};

class ThreeTest : public ::testing::Test {
 protected:
  static constexpr const char* kLogin = "0871234567";

  ThreeTest() {
    smsThree::ThreeSID().clear();
    three_.setAccount(kLogin, "heslo");
    three_.setSecurityCode("4711");
    three_.setFreeTexts(57);
  }
  ~ThreeTest() override { EXPECT_TRUE(WaitForWorkers(10000)); }

  // The user types code into the next security-code box.
  void Type(const std::string& code) { platform_.dialogs().inputs.push_back({true, code}); }
  std::vector<DialogCall> InputBoxes() {
    std::vector<DialogCall> boxes;
    for (const DialogCall& c : platform_.dialogs().calls)
      if (c.what == "input") boxes.push_back(c);
    return boxes;
  }

  LoginOutcome StatusCheck(TNetEngine& net, const std::string& login = kLogin,
                           const std::string& password = "heslo") {
    TThreeEngine engine(&net);
    LoginOutcome r;
    engine.OnLoginResult = Recorder(engine, r);
    engine.Login(login, password);
    EXPECT_TRUE(WaitFor([&] { return r.calls > 0; }, 10000)) << "no login result";
    EXPECT_TRUE(WaitForWorkers(10000));
    WaitFor([] { return false; }, 150);
    EXPECT_EQ(r.calls, 1) << "one login result";
    return r;
  }
  LoginOutcome StatusCheck() { return StatusCheck(net_); }

  // A login and, from its handler as the send button does, the send.
  std::pair<LoginOutcome, SendOutcome> LoginAndSend(const std::string& text,
                                                    const std::vector<std::string>& numbers) {
    TThreeEngine engine(&net_);
    LoginOutcome l;
    SendOutcome s;
    engine.OnSendResult = Recorder(engine, s);
    engine.OnLoginResult = Recorder(engine, l, [&](const LoginOutcome& r, TThreeEngine& sender) {
      if (r.success && r.loggedIn) sender.Send(text, numbers);
    });
    engine.Login(kLogin, "heslo");
    EXPECT_TRUE(WaitFor([&] { return l.calls > 0; }, 10000)) << "no login result";
    if (l.loggedIn) {
      EXPECT_TRUE(WaitFor([&] { return s.calls > 0; }, 10000)) << "no send result";
    }
    EXPECT_TRUE(WaitForWorkers(10000));
    return {l, s};
  }

  size_t CountOf(Call call) const {
    const std::vector<Call> all = three_.calls();
    return size_t(std::count(all.begin(), all.end(), call));
  }

  ScopedDataDir data_;
  ScopedScriptedPlatform platform_;
  FakeThree three_;
  TNetEngine net_{data_.path(), false};
};

TEST_F(ThreeTest, FirstLoginGoesThroughTheSignOnAndTheSecurityCode) {
  three_.setAccount(kLogin, W("tajné heslo&1"));
  Type("4711");
  const LoginOutcome r = StatusCheck(net_, kLogin, W("tajné heslo&1"));
  EXPECT_TRUE(r.success) << r.error;
  EXPECT_TRUE(r.loggedIn);
  EXPECT_EQ(r.remaining, 57);
  EXPECT_EQ(smsThree::ThreeSID(), "12345");

  const std::vector<DialogCall> boxes = InputBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, W("Zadajte overovací SMS kód (Security code)"));
  EXPECT_EQ(boxes[0].text, W("SMS kód:"));
  EXPECT_EQ(three_.codesSent(), 1);

  EXPECT_EQ(three_.calls(), (std::vector<Call>{Call::SsoStart, Call::SignOnPage, Call::SignOnSubmit,
                                               Call::SecurityPage, Call::SendCode, Call::CodeForm,
                                               Call::SubmitCode, Call::SsoStart, Call::SignOnPage,
                                               Call::SignOnSubmit, Call::SsoReturn, Call::Frame}))
      << "no logout after a status check";
  const std::vector<RecordedRequest> sent = three_.requests();
  const std::string web = three_.webBaseUrl();
  const std::string messaging = three_.messagingBaseUrl();

  EXPECT_EQ(sent[0].target,
            "/ssomanager.osp?APIID=AUTH-WEBSSO&amp;TargetApp=o2om_smscenter_new.osp%3FMsgContentID%"
            "3D-1%26SID%3D_");
  EXPECT_FALSE(sent[0].hasHeader("Referer"));

  const RecordedRequest& signOn = sent[2];
  EXPECT_EQ(signOn.header("Referer"), web + "/oam/server/obrareq.cgi?wh=webtext&wu=smscenter");
  EXPECT_EQ(signOn.header("Content-Type"), "application/x-www-form-urlencoded");
  const std::string requestId = signOn.formField("request_id");
  ASSERT_FALSE(requestId.empty());
  EXPECT_EQ(signOn.body,
            "username=0871234567&password=tajn%E9%20heslo%261&request_id=" + requestId);

  EXPECT_EQ(sent[4].header("Referer"), web + FakeThree::kSecurityDir);

  const RecordedRequest& code = sent[6];
  EXPECT_EQ(code.method, "POST");
  EXPECT_EQ(code.body, "SecurityCode=4711&");
  EXPECT_EQ(code.header("Referer"),
            web + "/web/my-3/webtext-security-process/security-code-verification.php?4");

  EXPECT_EQ(sent[9].header("Referer"), web + "/oam/server/obrareq.cgi?wh=webtext&wu=smscenter");
  EXPECT_EQ(sent[11].target, "/smscenter_new.osp?SID=12345&MsgContentID=-1");
  EXPECT_EQ(
      sent[11].header("Referer").rfind(messaging + "/ssomanager.osp?APIID=AUTH-WEBSSO&ticket=", 0),
      0u)
      << sent[11].header("Referer");

  EXPECT_FALSE(net_.CookieJar(std::string("Three.ie") + kLogin).Cookies().empty())
      << "the account's own cookie jar";
}

TEST_F(ThreeTest, KeptCookiesSkipTheSignOnAndTheCode) {
  Type("4711");
  ASSERT_EQ(StatusCheck().remaining, 57);
  const size_t before = three_.calls().size();

  three_.setFreeTexts(41);
  const LoginOutcome again = StatusCheck();
  EXPECT_TRUE(again.loggedIn);
  EXPECT_EQ(again.remaining, 41);
  const std::vector<Call> calls = three_.calls();
  EXPECT_EQ(std::vector<Call>(calls.begin() + long(before), calls.end()),
            (std::vector<Call>{Call::SsoStart, Call::Frame}));
  EXPECT_EQ(InputBoxes().size(), 1u) << "no second question";

  // Another account's jar has no session: its login starts at the sign-on.
  three_.setAccount("0870000000", "heslo");
  three_.setAskForCode(false);
  EXPECT_EQ(StatusCheck(net_, "0870000000").remaining, 41);
  EXPECT_EQ(CountOf(Call::SignOnSubmit), 3u);
}

TEST_F(ThreeTest, WrongEmptyAndCancelledCodesEndTheLogin) {
  const struct {
    const char* what;
    std::optional<std::string> typed;  // none: the box is cancelled
    bool pageStatesAttempts;
    std::string posted;
    int remaining;
  } cases[] = {
      {"wrong code", "1111", true, "SecurityCode=1111&", -102},
      {"empty code", "", true, "SecurityCode=&", -102},
      {"cancelled box", std::nullopt, true, "SecurityCode=&", -102},
      {"code with signs", W("12 3+á"), true, "SecurityCode=12%203%2B%E1&", -102},
      {"page without the attempts", "1111", false, "SecurityCode=1111&", -100},
  };
  for (const auto& c : cases) {
    TNetEngine net(data_.path(), false);  // a fresh session
    if (c.typed)
      Type(*c.typed);
    else
      platform_.dialogs().inputs.push_back({false, ""});
    if (!c.pageStatesAttempts)
      three_.replaceReply(Call::SubmitCode,
                          Reply::Html("<h1>Webtext Security Process</h1><p>We're sorry but the "
                                      "security code you entered did not match the code we "
                                      "sent to your mobile phone.</p>"));
    const LoginOutcome r = StatusCheck(net);
    three_.restoreReply(Call::SubmitCode);
    EXPECT_TRUE(r.success) << c.what << ": " << r.error;
    EXPECT_FALSE(r.loggedIn) << c.what;
    EXPECT_EQ(r.remaining, c.remaining) << c.what;
    EXPECT_EQ(three_.requests().back().body, c.posted) << c.what;
    EXPECT_EQ(three_.calls().back(), Call::SubmitCode) << c.what << ": the login ends there";
  }
}

TEST_F(ThreeTest, ACodeThatLeadsBackIntoTheSecurityProcessEndsTheLogin) {
  three_.replaceReply(Call::SubmitCode,
                      Reply::Html("<h1>Webtext Security Process</h1><p>Send me a code</p>"));
  Type("4711");
  Type("4711");
  const LoginOutcome r = StatusCheck();
  EXPECT_TRUE(r.success);
  EXPECT_FALSE(r.loggedIn);
  EXPECT_EQ(r.remaining, -1);
  EXPECT_EQ(InputBoxes().size(), 1u) << "asked once";
  EXPECT_EQ(three_.codesSent(), 1);
  EXPECT_EQ(three_.calls().back(), Call::SubmitCode);
}

TEST_F(ThreeTest, ACancelledBoxSubmitsNothingItLeftBehind) {
  platform::setDialogs(std::make_shared<CancelWithValueDialogs>());
  const LoginOutcome r = StatusCheck();
  EXPECT_EQ(r.remaining, -102);
  EXPECT_EQ(three_.requests().back().body, "SecurityCode=&");
}

TEST_F(ThreeTest, AfterAWrongCodeTheNextLoginAsksAgain) {
  Type("1111");
  EXPECT_EQ(StatusCheck().remaining, -102);
  Type("4711");
  const LoginOutcome right = StatusCheck();
  EXPECT_TRUE(right.loggedIn);
  EXPECT_EQ(right.remaining, 57);
  EXPECT_EQ(InputBoxes().size(), 2u);
  EXPECT_EQ(three_.codesSent(), 2) << "the operator sent a new code";
}

TEST_F(ThreeTest, TheOperatorsRefusals) {
  three_.setAskForCode(false);
  const struct {
    const char* what;
    std::string password;
    bool serviceDown;
    int remaining;
  } cases[] = {
      {"wrong password", "zle", false, THREE_LOGIN_REFUSED},
      {"service down", "heslo", true, THREE_SERVICE_DOWN},
      {"right password", "heslo", false, 57},
  };
  for (const auto& c : cases) {
    three_.setServiceDown(c.serviceDown);
    TNetEngine net(data_.path(), false);
    const LoginOutcome r = StatusCheck(net, kLogin, c.password);
    EXPECT_TRUE(r.success) << c.what << ": " << r.error;
    EXPECT_EQ(r.loggedIn, c.remaining >= 0) << c.what;
    EXPECT_EQ(r.remaining, c.remaining) << c.what;
  }

  // Five wrong passwords lock the account; the fifth refusal already says so.
  three_.setServiceDown(false);
  three_.setAccount(kLogin, "heslo");  // forgets the wrong attempt above
  for (int i = 1; i <= 5; ++i) {
    TNetEngine net(data_.path(), false);
    EXPECT_EQ(StatusCheck(net, kLogin, "zle").remaining,
              i < 5 ? THREE_LOGIN_REFUSED : THREE_ACCOUNT_LOCKED)
        << "attempt " << i;
  }
  EXPECT_TRUE(three_.locked());
  EXPECT_EQ(StatusCheck().remaining, THREE_ACCOUNT_LOCKED) << "also with the right password";
}

TEST_F(ThreeTest, AFailedRequestEndsTheLoginWithItsFailure) {
  const struct {
    const char* what;
    Call call;
    std::optional<Reply> reply;  // none: the connection is closed before the reply is complete
    bool askForCode;
    std::string error;
  } cases[] = {
      {"entry closed", Call::SsoStart, std::nullopt, false, "Connection Closed Gracefully."},
      {"sign-on 500", Call::SignOnSubmit, Reply::Status(500), false,
       "HTTP/1.1 500 Internal Server Error"},
      {"frame closed", Call::Frame, std::nullopt, false, "Connection Closed Gracefully."},
      {"frame 503", Call::Frame, Reply::Status(503), false, "HTTP/1.1 503 Service Unavailable"},
      {"code not sent", Call::SendCode, Reply::Status(500), true,
       "HTTP/1.1 500 Internal Server Error"},
      {"code submission closed", Call::SubmitCode, std::nullopt, true,
       "Connection Closed Gracefully."},
  };
  for (const auto& c : cases) {
    three_.setAskForCode(c.askForCode);
    if (c.reply)
      three_.replaceReply(c.call, *c.reply);
    else
      three_.hangUpOn(c.call);
    const size_t boxesBefore = InputBoxes().size();
    if (c.call == Call::SubmitCode) Type("4711");
    TNetEngine net(data_.path(), false);
    const LoginOutcome r = StatusCheck(net);
    three_.restoreReply(c.call);
    EXPECT_FALSE(r.success) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_FALSE(r.loggedIn) << c.what;
    EXPECT_EQ(r.remaining, -1) << c.what;
    EXPECT_EQ(three_.calls().back(), c.call) << c.what << ": nothing is sent after the failure";
    EXPECT_EQ(InputBoxes().size() - boxesBefore, c.call == Call::SubmitCode ? 1u : 0u)
        << c.what << ": no question without a code sent";
  }
}

TEST_F(ThreeTest, AnUnreachableSiteIsARefusedConnection) {
  fakes::ScopedConfig nowhere("ThreeMessagingBaseURL",
                              "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()));
  const LoginOutcome r = StatusCheck();
  EXPECT_FALSE(r.success);
  EXPECT_EQ(r.code, kErrConnRefused);
  EXPECT_NE(r.error, "");
  EXPECT_TRUE(three_.calls().empty());
}

TEST_F(ThreeTest, BadMessagingPagesEndAsUnknown) {
  three_.setAskForCode(false);
  const QString wide = QString::fromUtf8("<p>Zostáva: " + Counter("42") + "</p>");
  const std::string utf16(reinterpret_cast<const char*>(wide.utf16()), size_t(wide.size()) * 2);
  const struct {
    const char* what;
    Call call;
    Reply reply;
    bool loggedIn;
    int remaining;
  } cases[] = {
      {"empty page", Call::Frame, Reply::Html(""), false, -1},
      {"count not a number", Call::Frame, Reply::Html(Counter("n/a")), false, -1},
      {"page cut off", Call::Frame, Reply::Html("<span id=\"spn_WebtextFree\">57"), false, -1},
      {"megabytes then the count", Call::Frame, Reply::Html(kMegabytes + Counter("12")), true, 12},
      {"megabytes of nothing", Call::Frame, Reply::Html(kMegabytes), false, -1},
      {"declared as UTF-16", Call::Frame, Reply::Html(utf16, "UTF-16LE"), true, 42},
      {"entry page empty", Call::SsoStart, Reply::Html(""), false, -1},
      {"entry page of megabytes", Call::SsoStart, Reply::Html(kMegabytes), false, -1},
  };
  for (const auto& c : cases) {
    three_.replaceReply(c.call, c.reply);
    TNetEngine net(data_.path(), false);
    const LoginOutcome r = StatusCheck(net);
    three_.restoreReply(c.call);
    EXPECT_TRUE(r.success) << c.what << ": " << r.error;
    EXPECT_EQ(r.loggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.remaining, c.remaining) << c.what;
  }
  EXPECT_TRUE(InputBoxes().empty());
}

TEST_F(ThreeTest, AHugeFrameSourceFailsOrEndsUnknown) {
  three_.setAskForCode(false);
  three_.setFrameSource("smscenter_new.osp?SID=1" + kMegabytes);
  const LoginOutcome r = StatusCheck();
  EXPECT_FALSE(r.loggedIn);
  EXPECT_EQ(r.remaining, -1);
}

TEST_F(ThreeTest, SendPostsTheFormAndLowersTheFreeTexts) {
  three_.setAskForCode(false);
  const auto [l, s] =
      LoginAndSend(W("Ahoj\r\nčau!"), {"+421905123456", "0905111222", "+447700900123"});
  ASSERT_TRUE(l.loggedIn) << l.error;
  EXPECT_TRUE(s.success) << s.error;
  EXPECT_EQ(s.status, ssSent);
  EXPECT_EQ(s.remaining, 54);
  EXPECT_EQ(three_.freeTexts(), 54);

  const std::vector<FakeThree::SentText> texts = three_.sentTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].recipients,
            (std::vector<std::string>{"00421905123456", "00421905111222", "00447700900123"}));
  EXPECT_EQ(texts[0].text, W("Ahoj\r\nčau!"));

  const RecordedRequest send = three_.requests().back();
  EXPECT_EQ(three_.calls().back(), Call::Send) << "no logout after a send";
  EXPECT_EQ(send.header("Referer"), three_.messagingBaseUrl() + "/ssomanager.osp");
  EXPECT_EQ(send.body,
            "SID=12345&MsgContentID=-1&FlagDLR=1&RepeatStartDate=2008%2C12%2C02%2C20%2C45%2C00"
            "&RepeatEndDate=2008%2C12%2C02%2C20%2C45%2C00&RepeatType=0&RepeatEndType=0&FolderID=0"
            "&SMSToNormalized=&FID=&RURL=&REF=&SMSTo=00421905123456%2C00421905111222%"
            "2C00447700900123&SMSText=Ahoj%0D%0A%E8au!&Frequency=5&StartDateDay=02"
            "&StartDateMonth=12&StartDateYear=2008&StartDateHour=20&StartDateMin=45"
            "&EndDateDay=02&EndDateMonth=12&EndDateYear=2008&EndDateHour=20&EndDateMin=45");
}

TEST_F(ThreeTest, UsedUpFreeTextsAndUnconfirmedSends) {
  three_.setAskForCode(false);
  {
    three_.setFreeTexts(1);
    const SendOutcome s = LoginAndSend("x", {"0871111111", "0872222222"}).second;
    EXPECT_TRUE(s.success);
    EXPECT_EQ(s.status, ssNoCredit);
    EXPECT_EQ(s.remaining, 1);
    EXPECT_TRUE(three_.sentTexts().empty());
  }
  {
    // The marker is the configured wording, not a built-in one.
    three_.setQuotaMarker("Your monthly allowance is used up.");
    const SendOutcome unknown = LoginAndSend("x", {"0871111111", "0872222222"}).second;
    EXPECT_EQ(unknown.status, ssFailed) << "a wording the configuration does not name";
    fakes::ScopedConfig wording("ThreeNoFreeTextsMarker", "Your monthly allowance is used up.");
    const SendOutcome known = LoginAndSend("x", {"0871111111", "0872222222"}).second;
    EXPECT_EQ(known.status, ssNoCredit);
  }
  {
    // The operator ended the session between the login and the send: it answers with its
    // sign-on page.
    three_.setFreeTexts(10);
    TThreeEngine engine(&net_);
    SendOutcome s;
    engine.OnSendResult = Recorder(engine, s);
    three_.endSessions();
    smsThree::ThreeSID() = "12345";
    engine.LoginName = kLogin;  // the account's jar, whose cookies name the ended session
    engine.Send("x", {"0871111111"});
    ASSERT_TRUE(WaitFor([&] { return s.calls > 0; }, 10000));
    EXPECT_TRUE(s.success) << s.error;
    EXPECT_EQ(s.status, ssFailed);
    EXPECT_EQ(s.remaining, -1);
    EXPECT_TRUE(three_.sentTexts().empty());
  }
  {
    three_.hangUpOn(Call::Send);
    const SendOutcome s = LoginAndSend("x", {"0871111111"}).second;
    EXPECT_FALSE(s.success);
    EXPECT_EQ(s.error, "Connection Closed Gracefully.");
    EXPECT_EQ(s.status, ssFailed);
    EXPECT_EQ(s.remaining, -1);
  }
}

TEST_F(ThreeTest, TheSIDIsKeptAcrossEnginesUntilALoginFindsAnother) {
  three_.setAskForCode(false);
  ASSERT_EQ(StatusCheck().remaining, 57);
  EXPECT_EQ(smsThree::ThreeSID(), "12345");

  // A frame source without a SID leaves the previous one, and the next send posts it.
  three_.setFrameSource("smscenter_new.osp?MsgContentID=-1");
  three_.endSessions();
  const auto [l, s] = LoginAndSend("x", {"0871111111"});
  EXPECT_TRUE(l.loggedIn);
  EXPECT_EQ(smsThree::ThreeSID(), "12345");
  EXPECT_EQ(s.status, ssSent);
  EXPECT_EQ(three_.requests().back().body.rfind("SID=12345&MsgContentID=-1&", 0), 0u);

  three_.setSID("67890");
  three_.setFrameSource("");
  three_.endSessions();
  EXPECT_EQ(StatusCheck().remaining, 56);
  EXPECT_EQ(smsThree::ThreeSID(), "67890");
}

TEST_F(ThreeTest, CancelledOperationsDeliverNothing) {
  {
    // During the sign-on: the login still runs to its end, but asks nothing and reports nothing.
    three_.delayCall(Call::SignOnSubmit, 300);
    TThreeEngine engine(&net_);
    int results = 0;
    engine.OnLoginResult = [&](TThreeEngine*, bool, int, std::string, bool, int) { ++results; };
    engine.Login(kLogin, "heslo");
    engine.Cancel();
    EXPECT_TRUE(three_.waitForCall(Call::SendCode, 10000)) << "the login went on";
    ASSERT_TRUE(WaitForWorkers(10000));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(results, 0);
    EXPECT_TRUE(InputBoxes().empty()) << "no question for a cancelled login";
    EXPECT_EQ(CountOf(Call::SubmitCode), 0u);
    three_.delayCall(Call::SignOnSubmit, 0);
  }
  {
    // During the send.
    three_.setAskForCode(false);
    three_.delayCall(Call::Send, 300);
    TThreeEngine engine(&net_);
    int results = 0;
    engine.OnSendResult = [&](TThreeEngine*, bool, int, std::string, std::uint8_t, int) {
      ++results;
    };
    engine.OnLoginResult = [&](TThreeEngine* sender, bool, int, std::string, bool loggedIn, int) {
      if (loggedIn) sender->Send("x", {"0871111111"});
    };
    engine.Login(kLogin, "heslo");
    ASSERT_TRUE(WaitFor([&] { return CountOf(Call::Send) > 0; }, 10000));
    engine.Cancel();
    ASSERT_TRUE(WaitForWorkers(10000));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(three_.sentTexts().size(), 1u) << "the send itself went out";
  }
}

TEST_F(ThreeTest, LogoutEndsTheSessionWithoutAResult) {
  three_.setAskForCode(false);
  TThreeEngine engine(&net_);
  int results = 0;
  engine.OnLoginResult = [&](TThreeEngine*, bool, int, std::string, bool, int) { ++results; };
  engine.Login(kLogin, "heslo");
  ASSERT_TRUE(WaitFor([&] { return results > 0; }, 10000));
  EXPECT_TRUE(engine.LoggedIn);

  engine.Logout();
  ASSERT_TRUE(WaitFor([&] { return !engine.LoggedIn; }, 10000));
  ASSERT_TRUE(WaitForWorkers(10000));
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(results, 1);
  const RecordedRequest logout = three_.requests().back();
  EXPECT_EQ(three_.calls().back(), Call::Logout);
  EXPECT_EQ(logout.header("Referer"), three_.messagingBaseUrl() + "/ssomanager.osp");

  const size_t before = CountOf(Call::SignOnSubmit);
  EXPECT_EQ(StatusCheck().remaining, 57);
  EXPECT_EQ(CountOf(Call::SignOnSubmit), before + 1) << "the session had ended";
}

TEST_F(ThreeTest, RequestLogHoldsNoPassword) {
  const std::string password = W("tajné heslo+1");
  three_.setAccount(kLogin, password);
  Type("4711");
  TNetEngine logged(data_.path(), true);
  ASSERT_EQ(StatusCheck(logged, kLogin, password).remaining, 57);

  const std::string log = ReadRequestLogs(data_.path(), QStringLiteral("Three.ie0871234567_"));
  EXPECT_NE(log.find("auth_cred_submit"), std::string::npos) << "the sign-on was logged";
  for (const std::string& secret :
       {password, std::string("tajn%E9%20heslo%2B1"), Cp1250ToUtf8(password)})
    EXPECT_EQ(log.find(secret), std::string::npos) << "logged: " << secret;
}

}  // namespace
