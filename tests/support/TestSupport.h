#pragma once
// Shared bits of the tests: a fresh data folder per test, and waiting on the event loop.

#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>

// Points POSLIK_DATA_DIR at a fresh temporary folder for the life of the object.
class ScopedDataDir {
 public:
  ScopedDataDir();
  ~ScopedDataDir();
  QString path() const;  // with a trailing "/"

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
  bool hadPrevious_;
};

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 5000);

// A file's whole content as bytes ("<unreadable>" when it cannot be read), and writing a
// file's whole content; false when it could not be written.
std::string FileBytes(const QString& path);
bool WriteFileBytes(const QString& path, const std::string& bytes);

// Converts a UTF-8 literal of a test to the program's Windows-1250 bytes.
std::string W(const char* utf8);

// A UTF-8 text in that character set ("UTF-16LE", "ISO-8859-2"), as a service may send it.
std::string Encoded(const std::string& utf8, const char* charset);

// The request logs that the HTTP engine wrote below dataDir ("logs"), joined. It is a test
// failure when there is none, or when a file's name does not start with namePrefix (the
// request name and "_").
std::string ReadRequestLogs(const QString& dataDir, const QString& namePrefix);

// Switches the C and the Qt default locale to one with a decimal comma for its lifetime.
class ScopedCommaLocale {
 public:
  // The Slovak locale first (install-deps generates it), so that the system's messages are
  // Slovak too.
  ScopedCommaLocale();
  ~ScopedCommaLocale();
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

  const std::optional<std::string>& name() const { return name_; }

 private:
  const std::string savedC_;
  const QLocale savedQt_;
  std::optional<std::string> name_;
};
