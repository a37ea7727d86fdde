// poslik-bench-tool: the helper of scripts/bench-profiles.sh.
//   make DATADIR NAME ENTRIES  writes profile NAME with ENTRIES history entries (contacts and
//                              templates in proportion) into DATADIR/profiles
//   serve                      runs the GoSMS.sk fake on 127.0.0.1 until standard input ends;
//                              prints its base address and the two requests of a status check
//                              (token, credit) as curl would make them
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "ProfileContent.h"
#include "core/Config.h"
#include "fakes/FakeGoSMS.h"
#include "store/Ciphers.h"
#include "store/Profile.h"

namespace {

int Make(const char* dataDir, const char* name, int entries) {
  qputenv("POSLIK_DATA_DIR", QByteArray(dataDir) + "/");
  const TMemStreamIniFile doc = bench::ProfileDocument(entries);
  return SaveProfile(name, doc) ? 0 : 1;
}

int Serve() {
  fakes::FakeGoSMS api;
  api.setAccount("jano", "tajne");
  api.setToken("t0ken");
  api.setCreditReply("CREDIT=12.5\n");
  const std::string digest = fakes::FakeGoSMS::Digest("t0ken", "tajne");
  std::printf("%s\n%s?login=jano\n%s?login=jano&auth=%s&command=credit\n%s\n%s\n",
              api.baseUrl().c_str(), api.apiUrl().c_str(), api.apiUrl().c_str(), digest.c_str(),
              Cfg("GoSMSDigestPrefix").c_str(), Cfg("GoSMSDigestSuffix").c_str());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "make" && argc == 5) return Make(argv[2], argv[3], std::atoi(argv[4]));
  if (command == "serve" && argc == 2) return Serve();
  std::fprintf(stderr, "usage: %s make DATADIR NAME ENTRIES | serve\n", argv[0]);
  return 2;
}
