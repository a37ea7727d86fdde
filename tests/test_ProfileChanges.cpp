// Changes of one profile by several processes and threads at once, and what the store does
// with files that are not what a profile should be.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "store/ListStore.h"
#include "store/Profile.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

namespace {

class ProfileChange : public ::testing::Test {
 protected:
  QString profilesDir() const { return data_.path() + QStringLiteral("profiles/"); }
  QString fileOf(const std::string& name) const { return GetProfileFileName(name); }
  QStringList folder() const {
    return QDir(profilesDir())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
  static QByteArray Raw(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }
  static timespec ModifiedAt(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mtim;
  }
  void MakeProfile(const std::string& name) {
    TMemStreamIniFile doc;
    doc.WriteString("Setup", "Version", "41");
    ASSERT_TRUE(SaveProfile(name, doc));
  }
  // One history entry of writer w, number i.
  static ListEntry Entry(int w, int i) {
    return {std::to_string(w) + "." + std::to_string(i), {"0905 123 456", "text"}, false};
  }
  void ExpectEveryEntry(int writers, int each) {
    std::set<std::string> captions;
    for (const ListEntry& e : ReadListEntries(*LoadProfile("Jano"), "History"))
      captions.insert(e.Caption);
    EXPECT_EQ(captions.size(), size_t(writers * each)) << "an entry was lost";
    for (int w = 0; w < writers; ++w)
      for (int i = 0; i < each; ++i)
        EXPECT_TRUE(captions.count(Entry(w, i).Caption)) << Entry(w, i).Caption;
  }

  ScopedDataDir data_;
  ScopedScriptedPlatform platform_;
};

}  // namespace

// Every process reads the file as it is at the moment it holds the lock: no change is lost.
TEST_F(ProfileChange, ChangesOfSeveralProcessesAtOnceAllLand) {
  MakeProfile("Jano");
  constexpr int kWriters = 4, kEach = 40;
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool all = true;
      for (int i = 0; i < kEach; ++i) all = AddHistoryToProfile("Jano", Entry(w, i)) && all;
      _exit(all ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a change reported a failure";
  }
  ExpectEveryEntry(kWriters, kEach);
  EXPECT_EQ(folder(), QStringList{QStringLiteral("Jano.dat")}) << "no lock or temporary file";
  EXPECT_TRUE(platform_.dialogs().messages().empty());
}

// Threads of one process each hold their own lock file open: they exclude each other as
// processes do (and ThreadSanitizer sees the store's state while they run).
TEST_F(ProfileChange, ChangesOfSeveralThreadsAtOnceAllLand) {
  MakeProfile("Jano");
  constexpr int kWriters = 4, kEach = 25;
  std::vector<std::thread> threads;
  std::vector<int> failures(kWriters, 0);
  for (int w = 0; w < kWriters; ++w)
    threads.emplace_back([w, &failures] {
      for (int i = 0; i < kEach; ++i)
        if (!AddHistoryToProfile("Jano", Entry(w, i))) ++failures[size_t(w)];
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
  ExpectEveryEntry(kWriters, kEach);
}

TEST_F(ProfileChange, AChangeThatAltersNothingWritesNothing) {
  TMemStreamIniFile doc;
  doc.WriteString("Setup", "Version", "41");
  doc.WriteString("Setup", "Konto", "Jano");
  WriteListEntries(doc, "History", {Entry(0, 0), Entry(0, 1)});
  ASSERT_TRUE(SaveProfile("Jano", doc));
  const QByteArray before = Raw(fileOf("Jano"));
  const timespec written = ModifiedAt(fileOf("Jano"));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a write would show in the time

  struct Case {
    const char* what;
    std::function<bool(TMemStreamIniFile&)> change;
  };
  const Case cases[] = {
      {"abandoned",
       [](TMemStreamIniFile& d) {
         d.WriteString("Setup", "Konto", "x");
         return false;
       }},
      {"nothing done", [](TMemStreamIniFile&) { return true; }},
      {"the value it holds",
       [](TMemStreamIniFile& d) {
         d.WriteString("Setup", "Konto", "Jano");
         d.WriteInteger("Setup", "Version", 41);
         return true;
       }},
      {"the list it holds",
       [](TMemStreamIniFile& d) {
         WriteListEntries(d, "History", ReadListEntries(d, "History"));
         return true;
       }},
      {"changed and changed back",
       [](TMemStreamIniFile& d) {
         d.WriteString("Setup", "Konto", "Fero");
         d.WriteString("Setup", "Konto", "Jano");
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChangeProfile("Jano", c.change), TChangeOutcome::Unchanged);
    EXPECT_EQ(Raw(fileOf("Jano")), before);
    const timespec now = ModifiedAt(fileOf("Jano"));
    EXPECT_TRUE(now.tv_sec == written.tv_sec && now.tv_nsec == written.tv_nsec);
  }
  EXPECT_EQ(ChangeProfile("Jano",
                          [](TMemStreamIniFile& d) {
                            d.WriteString("Setup", "Konto", "Fero");
                            return true;
                          }),
            TChangeOutcome::Saved);
  EXPECT_EQ(LoadProfile("Jano")->ReadString("Setup", "Konto", ""), "Fero");
  EXPECT_EQ(folder(), QStringList{QStringLiteral("Jano.dat")});
  EXPECT_TRUE(platform_.dialogs().messages().empty());
}

// The lock lives as long as the process that holds it.
TEST_F(ProfileChange, AProcessThatDiesInTheMiddleOfAChangeLeavesNothingLocked) {
  MakeProfile("Jano");
  const QByteArray before = Raw(fileOf("Jano"));
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ChangeProfile("Jano", [](TMemStreamIniFile& d) -> bool {
      d.WriteString("Setup", "Konto", "never saved");
      _exit(7);  // killed while it holds the lock
    });
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
  EXPECT_EQ(Raw(fileOf("Jano")), before);

  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(ChangeProfile("Jano",
                          [](TMemStreamIniFile& d) {
                            d.WriteString("Setup", "Konto", "after");
                            return true;
                          }),
            TChangeOutcome::Saved);
  EXPECT_LT(std::chrono::steady_clock::now() - started,
            std::chrono::milliseconds(kProfileLockWaitMs))
      << "it did not wait for the dead process's lock to time out";
  EXPECT_EQ(LoadProfile("Jano")->ReadString("Setup", "Konto", ""), "after");
}

TEST_F(ProfileChange, ATemporaryFileLeftByAKilledSaveIsNeverListedAndGoesAtTheNextSave) {
  MakeProfile("Jano");
  const QString left = fileOf("Jano") + QStringLiteral(".tmp");
  {
    QFile f(left);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("half a profile");
  }
  EXPECT_EQ(ListProfiles(profilesDir(), QStringLiteral("*.dat")), std::vector<std::string>{"Jano"});
  EXPECT_EQ(FindAutoProfile(), "Jano");
  EXPECT_EQ(ChangeProfile("Jano",
                          [](TMemStreamIniFile& d) {
                            d.WriteString("Setup", "Konto", "x");
                            return true;
                          }),
            TChangeOutcome::Saved);
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_EQ(folder(), QStringList{QStringLiteral("Jano.dat")});
}

TEST_F(ProfileChange, AFifoOrAFolderInAProfilesPlaceIsRefusedWithoutWaiting) {
  ASSERT_TRUE(QDir().mkpath(profilesDir()));
  ASSERT_EQ(
      ::mkfifo(QFile::encodeName(profilesDir() + QStringLiteral("Rura.dat")).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkdir(profilesDir() + QStringLiteral("Priecinok.dat")));
  EXPECT_TRUE(ListProfiles(profilesDir(), QStringLiteral("*.dat")).empty())
      << "only regular files are profiles";
  for (const char* name : {"Rura", "Priecinok"}) {
    SCOPED_TRACE(name);
    platform_.dialogs().calls.clear();
    EXPECT_TRUE(LoadProfile(name)->LoadFailed());  // returns: nothing writes into the FIFO
    EXPECT_EQ(ChangeProfile(name, [](TMemStreamIniFile&) { return true; }), TChangeOutcome::Failed);
    ASSERT_EQ(platform_.dialogs().messages().size(), 2u);
  }
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(profilesDir() + QStringLiteral("Rura.dat")).constData(), &st),
            0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
}

TEST_F(ProfileChange, NamesUpToTheLimitOfTheirFilesSaveAndLongerOnesAreRefused) {
  const size_t most = MaxProfileNameBytes();
  ASSERT_GT(most, 200u);
  const std::string longest(most, 'a');
  MakeProfile(longest);
  EXPECT_EQ(ChangeProfile(longest,
                          [](TMemStreamIniFile& d) {
                            d.WriteString("Setup", "Konto", "x");
                            return true;
                          }),
            TChangeOutcome::Saved);
  EXPECT_EQ(LoadProfile(longest)->ReadString("Setup", "Konto", ""), "x");
  // Two-byte letters count twice: the limit is in bytes of the file's name.
  const std::string wide(most / 2 + 1, '\xe1');  // á
  for (const std::string& name : {std::string(most + 1, 'a'), wide}) {
    EXPECT_EQ(ProfileNameProblem(name), TProfileNameProblem::TooLong);
    EXPECT_TRUE(LoadProfile(name)->LoadFailed());
  }
  EXPECT_EQ(folder(), QStringList{QString::fromStdString(longest) + QStringLiteral(".dat")});
}

TEST(ProfileNames, ATypedNameMustSurviveTheCodePageUnchanged) {
  using P = TProfileNameProblem;
  const struct {
    const char* typed;
    P problem;
  } cases[] = {
      {"Jano", P::None},
      {"Žofia Ľubá", P::None},
      {"a?b", P::None},
      {"中国", P::NotInCodePage},
      {"日本", P::NotInCodePage},
      {"Zuza 😀", P::NotInCodePage},
      {"", P::Empty},
      {"..", P::NotAFileName},
      {"a/b", P::NotAFileName},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProfileNameProblem(QString::fromUtf8(c.typed)), c.problem) << c.typed;
}

TEST_F(ProfileChange, FilesAreTheUsersOnly) {
  MakeProfile("Jano");
  EXPECT_EQ(QFileInfo(profilesDir()).permissions() & 0x0077, 0) << "the folder";
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther;
  EXPECT_FALSE(QFileInfo(fileOf("Jano")).permissions() & others);
  LoadProfile("Neu");  // created on first use
  EXPECT_FALSE(QFileInfo(fileOf("Neu")).permissions() & others);
}
