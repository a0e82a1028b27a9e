// A Qt plugin that the end-to-end test loads into a reader it starts
// (QT_QPA_GENERIC_PLUGINS=ovreadersmoke): it waits until the main window
// shows an open packet, says so on standard output, closes the main window
// as a user would (which closes the packet) and lets the reader end. A box
// or dialog that would wait for a user ends the reader with code 3 after
// printing its text; no open packet within a minute ends it with code 4.
#include <QApplication>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPollMs = 50;
constexpr qint64 kPatienceMs = 60000;

class ReaderDriver : public QObject {
 public:
  ReaderDriver() {
    clock_.start();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ReaderDriver::Poll);
    timer->start(kPollMs);
  }

 private:
  static void Fail(int code, const QString& why) {
    std::fprintf(stderr, "reader smoke: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(code);
  }

  static QWidget* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "MainForm") return widget;
    return nullptr;
  }

  void Poll() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      Fail(3, QString("a window waits for the user: %1 %2")
                  .arg(modal->windowTitle(), box ? box->text() : modal->metaObject()->className()));
    }
    if (clock_.elapsed() > kPatienceMs) Fail(4, "no packet was opened");
    QWidget* main = MainWindow();
    if (!main || !main->windowTitle().contains(" - ")) return;
    if (!opened_) {
      std::printf("opened: %s\n", main->windowTitle().toLocal8Bit().constData());
      std::fflush(stdout);
      opened_ = true;
    }
    if (main->close()) {
      std::printf("closed\n");
      std::fflush(stdout);
    }
  }

  QElapsedTimer clock_;
  bool opened_ = false;
};

}  // namespace

class ReaderSmokePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ReaderSmokePlugin.json")

 public:
  QObject* create(const QString& key, const QString&) override {
    return key == "ovreadersmoke" ? new ReaderDriver : nullptr;
  }
};

#include "ReaderSmokePlugin.moc"
