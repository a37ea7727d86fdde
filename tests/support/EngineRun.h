#pragma once
// A gateway's engine in its own tests: result handlers that record what they received, a
// status check, and a login whose handler starts the send as the send button's handler does.
//
// An outcome is a test's struct for one handler: `calls` counts the handler's calls, and
// Handled() ties the members that take the handler's values after the engine, in the
// handler's order (std::tie). Members outside Handled() keep what they hold.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "support/TestSupport.h"

// The head of an outcome whose handler starts with the request's outcome, as every handler
// does but those with one result per recipient.
struct RequestOutcome {
  int calls = 0;
  bool success = false;  // the request that decides the outcome completed
  int code = -1;         // its socket error number
  std::string error;
};

// Whether the request completed without an error: success, no error number, no error text.
template <class Outcome>
::testing::AssertionResult Completed(const Outcome& r) {
  if (r.success && r.code == 0 && r.error.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "success " << r.success << ", error number " << r.code
                                       << ", error text \"" << r.error << "\"";
}

// Nothing more to note after a handler's call.
struct NoMore {
  template <class... Any>
  void operator()(Any&&...) const {}
};

// A result handler of engine: checks that the engine is the sender, counts the call in r,
// keeps the values in r.Handled(), then lets then(r, sender) note more.
template <class Outcome, class Engine, class Then = NoMore>
auto Recorder(Engine& engine, Outcome& r, Then then = {}) {
  return [&engine, &r, then](Engine* sender, auto... values) {
    EXPECT_EQ(sender, &engine);
    ++r.calls;
    r.Handled() = std::forward_as_tuple(std::move(values)...);
    then(r, *sender);
  };
}

// Whether a login's outcome lets the send follow: the login completed and let the user in, or
// what the outcome's own ReadyToSend() says.
template <class Login>
bool ReadyToSend(const Login& l) {
  if constexpr (requires { l.ReadyToSend(); })
    return l.ReadyToSend();
  else
    return l.success && l.loggedIn;
}

// A status check to its handler: engine.Login(args...), then the wait for its result.
template <class Login, class Engine, class... Args>
Login StatusCheckOn(Engine& engine, const Args&... args) {
  Login r;
  engine.OnLoginResult = Recorder(engine, r);
  engine.Login(args...);
  EXPECT_TRUE(WaitFor([&] { return r.calls > 0; }, 10000)) << "no login result";
  return r;
}

// A login, engine.Login(args...), and from its handler the send: startSend(engine, s) once the
// login is ready to send (ReadyToSend), s being the send's outcome. The send's handler records
// into s and lets thenSend(s, engine) note more. Waits for the login's result and, when it was
// ready, for the send's.
template <class Login, class Send, class Engine, class StartSend, class ThenSend, class... Args>
std::pair<Login, Send> LoginAndSendOn(Engine& engine, StartSend startSend, ThenSend thenSend,
                                      const Args&... args) {
  Login l;
  Send s;
  engine.OnSendResult = Recorder(engine, s, thenSend);
  engine.OnLoginResult = Recorder(engine, l, [&](const Login& login, Engine& sender) {
    if (ReadyToSend(login)) startSend(sender, s);
  });
  engine.Login(args...);
  EXPECT_TRUE(WaitFor([&] { return l.calls > 0; }, 10000)) << "no login result";
  if (ReadyToSend(l)) {
    EXPECT_TRUE(WaitFor([&] { return s.calls > 0; }, 10000)) << "no send result";
  }
  return {l, s};
}
