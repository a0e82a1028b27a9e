#include "bench/MsgListRuns.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QToolButton>

#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/ViewerRuns.h"
#include "packet/ListCaches.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/Settings.h"
#include "reader/MainWindow.h"
#include "reader/MenuRules.h"
#include "reader/Msglist.h"
#include "reader/ReaderHooks.h"
#include "reader/TabListView.h"

namespace fs = std::filesystem;

namespace ov::bench {
namespace {

// Counts the paint events of the message list's rows, wherever the list is:
// the window is made inside the timed run, so the counter watches the whole
// application and picks out the list's viewport by its parent.
class ListPaintCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      if (auto* list = qobject_cast<TabListView*>(watched->parent()))
        if (list->objectName() == QLatin1String("MsgListBox1") && watched == list->viewport())
          ++paints;
    return false;
  }
  int paints = 0;
};

// The reference: the whole file with one read into a buffer of its size
// (read again only after a short read), as the list's model loads it.
bool ReadCacheOnce(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t read = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (read <= 0) break;
    done += static_cast<std::size_t>(read);
  }
  ::close(fd);
  return done == bytes.size();
}

double TimeCacheRead(const std::string& path, bool& ok) {
  std::string bytes;
  bool read = false;
  const double seconds = SecondsOf([&] { read = ReadCacheOnce(path, bytes); });
  ok = ok && read && !bytes.empty();
  return seconds;
}

// What the list window does with the cache before any view is involved:
// one read of the file and the offsets of its lines.
double TimeModelLoad(const std::string& path, int32_t rows, bool& ok) {
  MessageListModel model;  // a new one: a model reads a file only when it changed
  MessageListModel::LoadResult loaded{};
  const double seconds = SecondsOf([&] { loaded = model.Load(path); });
  ok = ok && loaded == MessageListModel::LoadResult::Loaded && model.rowCount() == rows;
  return seconds;
}

// The main window's "Messages" button, clicked as the user does; then the
// events that opening the window queued run, which paint it. Should they
// not have painted the list, it is painted at once.
double TimeListWindow(TMainForm& form, QToolButton& button, const ListPaintCounter& painted,
                      int32_t rows, bool& ok) {
  QPointer<TMsgForm> list;
  const double seconds = SecondsOf([&] {
    button.click();
    list = qobject_cast<TMsgForm*>(form.ChildForm(ChildKind::MsgList));
    QCoreApplication::processEvents();
    if (list && painted.paints == 0) list->MsgListBox1->viewport()->repaint();
  });
  ok = ok && list && list->Model()->rowCount() == rows && painted.paints > 0;
  return seconds;
}

// Closes the list with the main window's command and lets the closed window
// go, so that the next run makes a new one.
void CloseListWindow(TMainForm& form, bool& ok) {
  QPointer<QWidget> list = form.ChildForm(ChildKind::MsgList);
  form.CloseConf1Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  ok = ok && list.isNull() && !form.ChildForm(ChildKind::MsgList);
}

}  // namespace

MsgListFigures MeasureMsgList(const BenchWorld& world, const fs::path& packet, int runs) {
  MsgListFigures figures;
  const int boxesBefore = world.messageBoxes();
  // The main window reads its settings from the registry: the bench's own
  // are written there first, so that it asks for nothing. A work folder it
  // finds is taken for one left by a reader that ended abnormally, so it
  // makes the folder itself.
  PacketState& state = packetState();
  SaveSettings(state.Settings,
               WindowPlacement{WindowShowState::Normal, 0, 0, kMainHeight, kMainWidth});
  std::error_code error;
  fs::remove_all(world.work(), error);

  ReaderHooks hooks = DefaultReaderHooks();
  hooks.LoadExplorerLibrary = [] { return true; };
  auto form = std::make_unique<TMainForm>(hooks);
  world.applyEngineSettings();
  form->resize(kMainWidth, kMainHeight);
  form->show();
  form->activateWindow();
  QCoreApplication::processEvents();

  ListPaintCounter painted;
  if (OpenPacket(packet.string())) {
    const Conference conference = LargestConference(state);
    figures.rows = conference.index.count();
    std::string cache;
    if (conference.position > 0) {
      state.Position.CurrentConference = conference.position;
      state.Position.CurrentMessage = 1;
      cache = ListCachePath(FirstWord(
          state.Packet.MailConferences[static_cast<std::size_t>(conference.position - 1)]));
    }
    // The menus and buttons follow the state once the event loop turns.
    form->UpdateMenuItems();
    QCoreApplication::processEvents();
    auto* button = qobject_cast<QToolButton*>(form->Control(MenuItem::MsgButton));
    figures.ok = !cache.empty() && button && button->isEnabled();
    if (figures.ok) {
      QApplication::instance()->installEventFilter(&painted);
      // Untimed: the first list window of the process, with the style's and
      // the font's first use, which writes the conference's cache.
      TimeListWindow(*form, *button, painted, figures.rows, figures.ok);
      CloseListWindow(*form, figures.ok);
      figures.cacheBytes = FileBytes(cache);
      figures.ok = figures.ok && figures.cacheBytes > 0;

      // Both sides run warm: the first window has just written the cache,
      // so the read and the list find it in the page cache alike, and from the
      // second run on the read's buffer is memory the process already holds
      // (a buffer kept across runs reads no faster). The first, cold, runs
      // lose to the best of the others.
      BestTime list, read, model;
      for (int run = 0; run < runs && figures.ok; ++run) {
        read.add(TimeCacheRead(cache, figures.ok));
        model.add(TimeModelLoad(cache, figures.rows, figures.ok));
        painted.paints = 0;
        list.add(TimeListWindow(*form, *button, painted, figures.rows, figures.ok));
        figures.paintsPerRun = painted.paints;
        CloseListWindow(*form, figures.ok);
      }
      QApplication::instance()->removeEventFilter(&painted);
      figures.listSeconds = list.seconds();
      figures.readSeconds = read.seconds();
      figures.modelSeconds = model.seconds();
    }
    ClosePacket();
  } else {
    figures.ok = false;
  }
  form.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  world.applyEngineSettings();
  figures.ok = figures.ok && world.messageBoxes() == boxesBefore;
  return figures;
}

}  // namespace ov::bench
