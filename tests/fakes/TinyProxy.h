#pragma once
// A real HTTP proxy for the tests: tinyproxy with basic authentication, started in the
// foreground on a free loopback port with its configuration in a temporary folder, and
// ended when the object goes away.
//
//   fakes::TinyProxy proxy("puser", "ppass");
//   if (!fakes::TinyProxy::Available()) GTEST_SKIP() << "tinyproxy is not installed";
//   ASSERT_TRUE(proxy.Started()) << proxy.Problem();

#include <sys/types.h>

#include <QTemporaryDir>
#include <string>

namespace fakes {

class TinyProxy {
 public:
  TinyProxy(std::string user, std::string password);
  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  // Whether the tinyproxy program is installed.
  static bool Available();

  bool Started() const { return pid_ > 0; }
  std::string Problem() const { return problem_; }  // why it did not start
  int port() const { return port_; }

 private:
  bool StartOn(int port);
  void Stop();

  std::string user_, password_;
  QTemporaryDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string problem_;
};

}  // namespace fakes
