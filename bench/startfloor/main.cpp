// ovstartfloor: the floor of the reader's start-up. A bare Qt program that
// opens a main window with one multiple-document child holding a list of
// the demonstration packet's size, and writes, like ovqwk32 with
// OVQWK_STARTUP_TRACE, "ovqwk32-startup <step> <ns>" lines on the machine's
// monotonic clock: when it starts, and when the list is first painted.
#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>
#include <ctime>

namespace {

void trace(const char* step) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "ovqwk32-startup %s %lld\n", step,
               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stderr);
}

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      trace("conference list painted");
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  trace("main");
  QApplication app(argc, argv);
  trace("application");
  QMainWindow window;
  auto* area = new QMdiArea(&window);
  window.setCentralWidget(area);
  window.resize(760, 560);  // the reader's window in the benchmark
  auto* list = new QListWidget;
  for (const char* name : {"Personal", "General", "Chat", "Programming", "Files"})
    list->addItem(QString::fromLatin1(name));
  FirstPaint painted;
  list->viewport()->installEventFilter(&painted);
  QMdiSubWindow* child = area->addSubWindow(list);
  child->resize(538, 205);
  window.show();
  trace("main window shown");
  return QApplication::exec();
}
