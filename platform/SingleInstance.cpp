#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

#include <algorithm>

#include "platform/FileLock.h"

namespace ov {
namespace {

constexpr int kConnectAttemptMs = 100;
constexpr int kRetryPauseMs = 50;

QString canonicalFolder(const QString& dir) {
  const QString canonical = QFileInfo(dir).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QDir(dir).absolutePath()) : canonical;
}

}  // namespace

QString SingleInstance::keyFor(const QString& dataDir) {
  const QByteArray identity =
      QByteArray::number(static_cast<qulonglong>(::getuid())) + '\n' +
      canonicalFolder(dataDir).toUtf8();
  const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex();
  return QStringLiteral("ovqwk32-") + QString::fromLatin1(hash.left(20));
}

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::lockFilePath() const { return QDir::temp().filePath(key_ + ".lock"); }

bool SingleInstance::tryBecomeFirst() {
  if (first_) return true;
  lock_ = std::make_unique<FileLock>(QFile::encodeName(lockFilePath()).toStdString());
  if (!lock_->lock(0)) {
    lock_.reset();
    return false;
  }
  first_ = true;
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(key_);  // a socket left by a crashed first instance
  connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
  if (!server_->listen(key_))
    qWarning("ovqwk32: cannot listen for other instances: %s",
             qPrintable(server_->errorString()));
  return true;
}

bool SingleInstance::sendToFirst(int message, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  // The first instance may hold the lock but not listen yet.
  while (true) {
    socket.connectToServer(key_);
    if (socket.waitForConnected(kConnectAttemptMs)) break;
    socket.abort();
    if (deadline.hasExpired()) return false;
    QThread::msleep(kRetryPauseMs);
  }
  socket.write(QByteArray::number(message) + '\n');
  const bool written = socket.waitForBytesWritten(static_cast<int>(
      std::max<qint64>(deadline.remainingTime(), kConnectAttemptMs)));
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectAttemptMs);
  return written;
}

void SingleInstance::acceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessages(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      readMessages(socket);
      socket->deleteLater();
    });
    readMessages(socket);
  }
}

void SingleInstance::readMessages(QLocalSocket* socket) {
  while (socket->canReadLine()) {
    bool ok = false;
    const int message = socket->readLine().trimmed().toInt(&ok);
    if (ok) emit messageReceived(message);
  }
}

}  // namespace ov
