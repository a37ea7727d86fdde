#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <clocale>

#include "core/CodePage.h"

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
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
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
