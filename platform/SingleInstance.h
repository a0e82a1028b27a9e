#pragma once
// One running reader per user and data folder. The first instance holds a
// lock on a lock file and listens on a local socket named after the same
// key; a later instance finds the lock taken, connects and sends a message
// number to the first one, then ends. The lock is taken atomically, so two
// instances started at the same moment never both run as the first; it goes
// with its holder, however that ends, and a socket left by an instance that
// ended abnormally is taken over. The socket is a plain local socket in the
// temporary folder (where Qt's local sockets put a name without a path), so
// the reader does not load a network library to start.
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QSocketNotifier;

namespace ov {

class FileLock;

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The message a later instance sends when it has written "Current".
  static constexpr int kOpenPacketMessage = 1124;

  // The key of the instance group: the user and the canonical data folder.
  static QString keyFor(const QString& dataDir);

  explicit SingleInstance(QString key, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the first place when it is free and starts listening; false while
  // a live instance holds it.
  bool tryBecomeFirst();

  // From a later instance: sends the message to the first one, waiting for
  // it to listen at most timeoutMs. False when no first instance answered.
  bool sendToFirst(int message, int timeoutMs = 5000);

  const QString& key() const { return key_; }
  QString lockFilePath() const;
  QString socketPath() const;

 signals:
  void messageReceived(int message);

 private:
  struct Client;
  void listen();
  void acceptConnections();
  void readMessages(int fd);

  QString key_;
  bool first_ = false;
  std::unique_ptr<FileLock> lock_;
  int server_ = -1;
  std::unique_ptr<QSocketNotifier> serverNotifier_;
  std::map<int, std::unique_ptr<Client>> clients_;
};

}  // namespace ov
