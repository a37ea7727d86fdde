#pragma once
// At most one running Poslik per user. The first start listens on a local socket in the
// user's private runtime folder; a later start connects, hands over its command line and
// ends. A socket left behind by a crashed instance answers nobody and is removed.

#include <QLocalServer>
#include <QObject>
#include <QStringList>

class TSingleInstance : public QObject {
  Q_OBJECT
 public:
  // name: a full socket path, or a plain name that Qt places in the temporary folder.
  explicit TSingleInstance(QString name = DefaultName(), QObject* parent = nullptr);

  // The per-user socket path: the user's runtime folder (private to the user) + "Poslik".
  static QString DefaultName();

  // True when this is the first instance, which now listens for later starts. False when a
  // running instance took the arguments: the caller should end.
  bool Start(const QStringList& arguments, int timeoutMs = 1000);

  bool IsListening() const { return server_.isListening(); }

 Q_SIGNALS:
  // A later start handed over its command line.
  void AnotherStarted(const QStringList& arguments);

 private:
  bool HandOver(const QStringList& arguments, int timeoutMs);
  void Accept();

  QString name_;
  QLocalServer server_;
};
