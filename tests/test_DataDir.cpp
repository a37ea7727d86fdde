// The data folder and the configuration file of a portable copy, of an installed program and
// under the environment variables that name them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <optional>
#include <string_view>

#include "core/Config.h"
#include "core/Funkcie.h"

namespace {

// Sets or unsets environment variables for its lifetime.
class ScopedEnvironment {
 public:
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        qputenv(name.c_str(), *value);
      else
        qunsetenv(name.c_str());
    }
  }
  void Set(const char* name, const std::optional<QString>& value) {
    if (!saved_.count(name))
      saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    if (value)
      qputenv(name, value->toLocal8Bit());
    else
      qunsetenv(name);
  }

 private:
  std::map<std::string, std::optional<QByteArray>> saved_;
};

void WriteFile(const QString& path) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

}  // namespace

TEST(DataDir, FollowsTheInstallMarkAndTheEnvironment) {
  enum class Mark { None, File, Folder };
  enum class Expect { AppDir, DataEnv, Xdg, Home };
  struct Case {
    const char* what;
    Mark mark;
    bool dataEnv;     // POSLIK_DATA_DIR set to a folder of its own
    const char* xdg;  // XDG_DATA_HOME: nullptr unset, "abs" an absolute folder, else as given
    Expect expected;
  };
  const Case cases[] = {
      {"portable copy", Mark::None, false, "abs", Expect::AppDir},
      {"installed", Mark::File, false, "abs", Expect::Xdg},
      {"installed, XDG_DATA_HOME unset", Mark::File, false, nullptr, Expect::Home},
      {"installed, XDG_DATA_HOME empty", Mark::File, false, "", Expect::Home},
      {"installed, XDG_DATA_HOME relative", Mark::File, false, "relative/share", Expect::Home},
      {"installed, POSLIK_DATA_DIR set", Mark::File, true, "abs", Expect::DataEnv},
      {"portable, POSLIK_DATA_DIR set", Mark::None, true, "abs", Expect::DataEnv},
      {"a folder where the mark belongs", Mark::Folder, false, "abs", Expect::AppDir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path() + QLatin1Char('/');
    const QString appDir = root + QStringLiteral("prefix/bin/");
    ASSERT_TRUE(QDir().mkpath(appDir));
    if (c.mark == Mark::File) WriteFile(InstallMarkFor(appDir));
    if (c.mark == Mark::Folder) {
      ASSERT_TRUE(QDir().mkpath(InstallMarkFor(appDir)));
    }

    ScopedEnvironment env;
    env.Set("HOME", root + QStringLiteral("home"));
    env.Set("POSLIK_DATA_DIR",
            c.dataEnv ? std::optional(root + QStringLiteral("data")) : std::nullopt);
    const QString xdgAbs = root + QStringLiteral("xdg");
    std::optional<QString> xdg;
    if (c.xdg) xdg = std::string_view(c.xdg) == "abs" ? xdgAbs : QString::fromUtf8(c.xdg);
    env.Set("XDG_DATA_HOME", xdg);

    const std::map<Expect, QString> folders = {
        {Expect::AppDir, appDir},
        {Expect::DataEnv, root + QStringLiteral("data/")},
        {Expect::Xdg, xdgAbs + QStringLiteral("/poslik/")},
        {Expect::Home, root + QStringLiteral("home/.local/share/poslik/")},
    };
    const QString expected = folders.at(c.expected);
    EXPECT_EQ(DataDirFor(appDir).toStdString(), expected.toStdString());

    // Only the installed program's own folder is made, private to the user; no other is.
    for (const auto& [kind, folder] : folders) {
      if (kind == Expect::AppDir || kind == Expect::DataEnv) continue;
      EXPECT_EQ(QFileInfo(folder).isDir(), kind == c.expected) << folder.toStdString();
    }
    if (c.expected == Expect::Xdg || c.expected == Expect::Home) {
      const QFile::Permissions p = QFile::permissions(expected);
      EXPECT_TRUE(p.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
      EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("relative"))));
  }
}

TEST(DataDir, ABuildTreeIsPortable) {
  ScopedEnvironment env;
  env.Set("POSLIK_DATA_DIR", std::nullopt);
  EXPECT_EQ(DataDir().toStdString(), AppDir().toStdString());
}

TEST(DataDir, TheConfigurationFileFollowsTheInstallMarkAndTheEnvironment) {
  struct Case {
    const char* what;
    bool installed;
    const char* named;  // POSLIK_CONFIG: nullptr unset, else as given
    const char* xdg;    // XDG_CONFIG_HOME: nullptr unset, "abs" an absolute folder, else as given
    const char* expected;  // below the temporary root
  };
  const Case cases[] = {
      {"portable copy", false, nullptr, "abs", "prefix/bin/poslik.conf"},
      {"installed", true, nullptr, "abs", "xdg/poslik/poslik.conf"},
      {"installed, XDG_CONFIG_HOME unset", true, nullptr, nullptr,
       "home/.config/poslik/poslik.conf"},
      {"installed, XDG_CONFIG_HOME relative", true, nullptr, "rel",
       "home/.config/poslik/poslik.conf"},
      {"installed, POSLIK_CONFIG set", true, "named.conf", "abs", "named.conf"},
      {"portable, POSLIK_CONFIG set", false, "named.conf", "abs", "named.conf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path() + QLatin1Char('/');
    const QString appDir = root + QStringLiteral("prefix/bin/");
    if (c.installed) WriteFile(InstallMarkFor(appDir));
    ScopedEnvironment env;
    env.Set("HOME", root + QStringLiteral("home"));
    env.Set("POSLIK_CONFIG",
            c.named ? std::optional(root + QString::fromUtf8(c.named)) : std::nullopt);
    std::optional<QString> xdg;
    if (c.xdg)
      xdg = std::string_view(c.xdg) == "abs" ? QString(root + QStringLiteral("xdg"))
                                             : QString::fromUtf8(c.xdg);
    env.Set("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(ConfigFileFor(appDir).toStdString(),
              QString(root + QString::fromUtf8(c.expected)).toStdString());
  }
}
