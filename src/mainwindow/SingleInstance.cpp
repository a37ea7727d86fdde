#include "mainwindow/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

TSingleInstance::TSingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
}

QString TSingleInstance::DefaultName() {
  // Qt creates the runtime folder with mode 0700 when it has to fall back from
  // XDG_RUNTIME_DIR, so no other user can put a socket of the same name in our way.
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return QDir(dir).filePath(QStringLiteral("Poslik"));
}

bool TSingleInstance::Start(const QStringList& arguments, int timeoutMs) {
  if (HandOver(arguments, timeoutMs)) return false;
  // Nobody answered: whatever lies at the name is left over from a crash.
  QLocalServer::removeServer(name_);
  if (server_.listen(name_)) return true;
  // Another instance may have started listening between our attempts.
  if (HandOver(arguments, timeoutMs)) return false;
  // Without the socket we still run: a single-instance check must never stop the program.
  return true;
}

bool TSingleInstance::HandOver(const QStringList& arguments, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out << arguments;
  socket.write(data);
  socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

void TSingleInstance::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto read = [this, socket] {
      QDataStream in(socket);
      in.startTransaction();
      QStringList arguments;
      in >> arguments;
      if (!in.commitTransaction()) return;  // wait for the rest
      socket->disconnect(this);
      Q_EMIT AnotherStarted(arguments);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // Some data may have arrived with the connection already.
    if (socket->bytesAvailable() > 0) read();
  }
}
