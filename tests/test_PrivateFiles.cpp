// The files that hold what the user keeps to themself are the user's alone, whatever the umask:
// request logs, settings.xml and the profiles, with their folders.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "core/NetEngine.h"
#include "fakes/FakeHttpServer.h"
#include "store/Profile.h"
#include "store/ProfileSeal.h"
#include "support/CliTest.h"
#include "support/TestSupport.h"

using fakes::FakeHttpServer;
using fakes::Reply;

namespace {

// Sets the process's umask for the life of the object.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  const mode_t saved_;
};

// The permission bits of path; -1 when it does not exist.
int Mode(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
  return int(info.st_mode & 07777);
}

void MakeWide(const QString& path, bool folder) {
  if (folder) {
    ASSERT_TRUE(QDir().mkpath(path));
  } else {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
  }
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), folder ? 0755 : 0644), 0);
}

// The usual umask, and none at all.
const auto kUmasks = ::testing::Values(mode_t(022), mode_t(0));

std::string UmaskName(const ::testing::TestParamInfo<mode_t>& info) {
  char name[16];
  std::snprintf(name, sizeof name, "umask%03o", unsigned(info.param));
  return name;
}

class PrivateFiles : public ::testing::TestWithParam<mode_t> {
 protected:
  ScopedUmask umask_{GetParam()};
  ScopedDataDir data_;
};

INSTANTIATE_TEST_SUITE_P(Umasks, PrivateFiles, kUmasks, UmaskName);

TEST_P(PrivateFiles, RequestLogsAndTheirFolderAreTheUsersAlone) {
  FakeHttpServer http;
  http.onGet("/", [](const auto&) { return Reply::Html("ok"); });
  // The data folder itself is missing: the log makes it as well.
  const QString base = data_.path() + QStringLiteral("data/");
  TNetEngine logged(base, true);
  TNetAction* a = logged.NewGet("new", http.baseUrl() + "/");
  std::string reply;
  ASSERT_TRUE(logged.Perform(a, reply)) << a->ErrorText;
  logged.ReleaseRequest(a);
  const QString logs = base + QStringLiteral("logs");
  EXPECT_EQ(Mode(base), 0700);
  EXPECT_EQ(Mode(logs), 0700);
  const QStringList files = QDir(logs).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(Mode(logs + QLatin1Char('/') + files.front()), 0600);
}

TEST_P(PrivateFiles, AnOldLogFolderAndTheLogAppendedToAreNarrowed) {
  FakeHttpServer http;
  http.onGet("/", [](const auto&) { return Reply::Html("ok"); });
  const QString logs = data_.path() + QStringLiteral("logs");
  MakeWide(logs, true);
  // The files of the coming seconds exist already, as an earlier run left them.
  const QDateTime start = QDateTime::currentDateTime();
  QStringList old;
  for (int s = 0; s < 5; ++s) {
    old << logs + QStringLiteral("/old_") +
               start.addSecs(s).toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) +
               QStringLiteral(".txt");
    MakeWide(old.back(), false);
  }
  TNetEngine logged(data_.path(), true);
  TNetAction* a = logged.NewGet("old", http.baseUrl() + "/");
  std::string reply;
  ASSERT_TRUE(logged.Perform(a, reply)) << a->ErrorText;
  logged.ReleaseRequest(a);
  EXPECT_EQ(Mode(logs), 0700);
  int appended = 0;
  for (const QString& path : old) {
    if (QFileInfo(path).size() == 0) continue;
    ++appended;
    EXPECT_EQ(Mode(path), 0600) << path.toStdString();
  }
  EXPECT_EQ(appended, 1);
}

TEST_P(PrivateFiles, SettingsXmlIsTheUsersAloneAndNarrowedWhenRewritten) {
  const QString settings = data_.path() + QStringLiteral("settings.xml");
  WriteLastProfile("Domov");
  EXPECT_EQ(Mode(settings), 0600);
  ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0644), 0);
  WriteLastProfile("Praca");
  EXPECT_EQ(Mode(settings), 0600);
  EXPECT_EQ(ReadLastProfile(), "Praca");
}

TEST_P(PrivateFiles, ProfilesAndTheirFolderAreTheUsersAlone) {
  const QString folder = data_.path() + QStringLiteral("profiles");
  ASSERT_FALSE(LoadProfile("Novy")->LoadFailed());  // made empty
  EXPECT_EQ(Mode(folder), 0700);
  EXPECT_EQ(Mode(GetProfileFileName("Novy")), 0600);

  TMemStreamIniFile doc;
  doc.WriteString("Setup", "ProxyServer", "proxy.local");
  ASSERT_TRUE(SaveProfile("Ulozeny", doc));
  EXPECT_EQ(Mode(GetProfileFileName("Ulozeny")), 0600);
  doc.WriteBool("Setup", "Security", true);
  doc.WriteString("Setup", "Pass", EncryptPassword("heslo"));
  ASSERT_TRUE(SaveProfile("Chraneny", doc));
  EXPECT_EQ(Mode(GetProfileFileName("Chraneny")), 0600);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3)
      << "no temporary file stays beside them";
  ForgetProfileKeys();
}

TEST_P(PrivateFiles, AnOldProfilesFolderAndAProfileWrittenAreNarrowed) {
  const QString folder = data_.path() + QStringLiteral("profiles");
  MakeWide(folder, true);
  const QString path = folder + QStringLiteral("/Stary.dat");
  MakeWide(path, false);  // an empty file is an empty profile
  const auto doc = LoadProfile("Stary");
  ASSERT_FALSE(doc->LoadFailed());
  EXPECT_EQ(Mode(folder), 0700);
  doc->WriteString("Setup", "ProxyServer", "proxy.local");
  ASSERT_TRUE(SaveProfile("Stary", *doc));
  EXPECT_EQ(Mode(path), 0600);
}

// poslik-cli makes its profile as the store does, whatever the umask it was started with.
class PrivateFilesCli : public CliTest, public ::testing::WithParamInterface<mode_t> {};

INSTANTIATE_TEST_SUITE_P(Umasks, PrivateFilesCli, kUmasks, UmaskName);

TEST_P(PrivateFilesCli, ItsNewProfileIsTheUsersAlone) {
  WriteConfig({});
  const ScopedUmask umask(GetParam());
  const Outcome o = Run(
      {QStringLiteral("--profile"), QStringLiteral("Novy"), QStringLiteral("accounts"),
       QStringLiteral("add"), QStringLiteral("Go"), QStringLiteral("5"), QStringLiteral("jano")},
      "heslo\n");
  ASSERT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(Mode(data.path() + QStringLiteral("profiles")), 0700);
  EXPECT_EQ(Mode(GetProfileFileName("Novy")), 0600);
}

}  // namespace
