#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <clocale>

#include "core/CodePage.h"
#include "core/EngineThread.h"

ScopedDataDir::ScopedDataDir()
    : previous_(qgetenv("POSLIK_DATA_DIR")),
      hadPrevious_(qEnvironmentVariableIsSet("POSLIK_DATA_DIR")) {
  qputenv("POSLIK_DATA_DIR", dir_.path().toLocal8Bit());
}

ScopedDataDir::~ScopedDataDir() {
  if (hadPrevious_)
    qputenv("POSLIK_DATA_DIR", previous_);
  else
    qunsetenv("POSLIK_DATA_DIR");
}

QString ScopedDataDir::path() const { return dir_.path() + QLatin1Char('/'); }

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
  return RunEventsUntil(pred, timeoutMs);
}

std::string FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  const QByteArray all = file.readAll();
  return std::string(all.constData(), size_t(all.size()));
}

bool WriteFileBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

std::string W(const char* utf8) { return Utf8ToCp1250(utf8); }

ScopedCommaLocale::ScopedCommaLocale() : savedC_(std::setlocale(LC_ALL, nullptr)) {
  for (const char* name : {"sk_SK.UTF-8", "de_DE.UTF-8"}) {
    if (std::setlocale(LC_ALL, name)) {
      name_ = name;
      QLocale::setDefault(QLocale(QString::fromLatin1(name).left(5)));
      return;
    }
  }
}

ScopedCommaLocale::~ScopedCommaLocale() {
  std::setlocale(LC_ALL, savedC_.c_str());
  QLocale::setDefault(savedQt_);
}

std::string Encoded(const std::string& utf8, const char* charset) {
  QStringEncoder encode(charset);
  const QByteArray bytes = encode(QString::fromStdString(utf8));
  return bytes.toStdString();
}

std::string ReadRequestLogs(const QString& dataDir, const QString& namePrefix) {
  const QDir folder(dataDir + QStringLiteral("logs"));
  const QStringList files = folder.entryList(QDir::Files);
  EXPECT_FALSE(files.isEmpty()) << "no request log in " << folder.path().toStdString();
  std::string log;
  for (const QString& name : files) {
    EXPECT_TRUE(name.startsWith(namePrefix)) << name.toStdString();
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    log += file.readAll().toStdString();
  }
  return log;
}
