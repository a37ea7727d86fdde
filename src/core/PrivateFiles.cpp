#include "core/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kDirMode = 0700;

}  // namespace

bool MakePrivateDir(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  if (QFileInfo(clean).isDir()) {
    NarrowToPrivateDir(clean);
    return true;
  }
  const QString parent = QFileInfo(clean).path();
  if (parent != clean && !QFileInfo(parent).isDir() && !MakePrivateDir(parent)) return false;
  // mkdir's mode passes the umask, which may only take bits away from 0700.
  if (::mkdir(QFile::encodeName(clean).constData(), kDirMode) != 0 && errno != EEXIST) return false;
  return QFileInfo(clean).isDir();
}

void NarrowToPrivateDir(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
      info.st_uid == ::geteuid() && (info.st_mode & 07777) != kDirMode)
    ::chmod(native.constData(), kDirMode);
}

int OpenPrivateFile(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, kFileMode);
  if (fd >= 0 && !MakePrivate(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool MakePrivate(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  return (info.st_mode & 07777) == kFileMode || ::fchmod(fd, kFileMode) == 0;
}
