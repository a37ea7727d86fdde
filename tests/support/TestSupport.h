#pragma once
// Shared bits of the tests: a fresh data folder per test, and waiting on the event loop.

#include <QString>
#include <QTemporaryDir>
#include <functional>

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

// Converts a UTF-8 literal of a test to the program's Windows-1250 bytes.
std::string W(const char* utf8);
