#include "core/Funkcie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString withSlash(QString dir) {
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

}  // namespace

QString AppDir() {
  if (QCoreApplication::instance()) return withSlash(QCoreApplication::applicationDirPath());
  // Before the application object exists (configuration read early), ask the kernel.
  return withSlash(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2));
}

QString DataDir() {
  const QString env = qEnvironmentVariable("POSLIK_DATA_DIR");
  if (!env.isEmpty()) return withSlash(QDir(env).absolutePath());
  return AppDir();
}
