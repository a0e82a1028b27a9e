#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/FileLock.h"

namespace ov {
namespace {

constexpr int kRetryPauseMs = 50;
constexpr int kBacklog = 8;

QString canonicalFolder(const QString& dir) {
  const QString canonical = QFileInfo(dir).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QDir(dir).absolutePath()) : canonical;
}

// The address of the socket file; nothing when the path is too long for it.
std::optional<sockaddr_un> addressOf(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  return address;
}

int localSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

}  // namespace

// A connected later instance: what it sent so far, read as it arrives.
struct SingleInstance::Client {
  explicit Client(int fd) : fd(fd), notifier(fd, QSocketNotifier::Read) {}
  ~Client() { ::close(fd); }
  int fd;
  QSocketNotifier notifier;
  QByteArray pending;
};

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
  clients_.clear();
  serverNotifier_.reset();
  if (server_ >= 0) {
    ::close(server_);
    ::unlink(QFile::encodeName(socketPath()).constData());
  }
}

QString SingleInstance::lockFilePath() const { return QDir::temp().filePath(key_ + ".lock"); }

QString SingleInstance::socketPath() const { return QDir::temp().filePath(key_); }

bool SingleInstance::tryBecomeFirst() {
  if (first_) return true;
  lock_ = std::make_unique<FileLock>(QFile::encodeName(lockFilePath()).toStdString());
  if (!lock_->lock(0)) {
    lock_.reset();
    return false;
  }
  first_ = true;
  listen();
  return true;
}

// Only the holder of the lock gets here: a socket file under the name was
// left by an instance that ended abnormally and is replaced. The file is
// the user's alone before anyone can connect.
void SingleInstance::listen() {
  const QByteArray path = QFile::encodeName(socketPath());
  const std::optional<sockaddr_un> address = addressOf(socketPath());
  const int fd = localSocket();
  ::unlink(path.constData());
  if (!address || fd < 0 ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, kBacklog) != 0) {
    qWarning("ovqwk32: cannot listen for other instances: %s", std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  server_ = fd;
  serverNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(serverNotifier_.get(), &QSocketNotifier::activated, this,
          &SingleInstance::acceptConnections);
}

bool SingleInstance::sendToFirst(int message, int timeoutMs) {
  const std::optional<sockaddr_un> address = addressOf(socketPath());
  if (!address) return false;
  QDeadlineTimer deadline(timeoutMs);
  // The first instance may hold the lock but not listen yet.
  while (true) {
    const int fd = localSocket();
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
      const QByteArray line = QByteArray::number(message) + '\n';
      const bool written = ::send(fd, line.constData(), static_cast<std::size_t>(line.size()),
                                  MSG_NOSIGNAL) == line.size();
      ::close(fd);
      return written;
    }
    ::close(fd);
    if (deadline.hasExpired()) return false;
    QThread::msleep(kRetryPauseMs);
  }
}

void SingleInstance::acceptConnections() {
  while (true) {
    const int fd = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    auto client = std::make_unique<Client>(fd);
    connect(&client->notifier, &QSocketNotifier::activated, this,
            [this, fd] { readMessages(fd); });
    clients_[fd] = std::move(client);
    readMessages(fd);
  }
}

// Each message is a number on a line; a client that has said all it had
// to say (or failed) is let go.
void SingleInstance::readMessages(int fd) {
  const auto found = clients_.find(fd);
  if (found == clients_.end()) return;
  Client& client = *found->second;
  char buffer[256];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) client.pending.append(buffer, got);
  const bool ended = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  qsizetype end = 0;
  while ((end = client.pending.indexOf('\n')) >= 0) {
    bool ok = false;
    const int message = client.pending.left(end).trimmed().toInt(&ok);
    client.pending.remove(0, end + 1);
    if (ok) emit messageReceived(message);
  }
  if (!ended) return;
  // Let go once its notifier has returned: this may run inside its signal.
  client.notifier.setEnabled(false);
  QMetaObject::invokeMethod(this, [this, fd] { clients_.erase(fd); }, Qt::QueuedConnection);
}

}  // namespace ov
