#include "bench/ViewerRuns.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "bench/BenchSupport.h"
#include "message/MessageLoader.h"
#include "message/Msgview.h"
#include "message/ViewerHost.h"
#include "packet/FileNames.h"
#include "packet/ConferenceIndexStore.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/Cp437.h"

namespace fs = std::filesystem;

namespace ov::bench {
namespace {

// The main window's side of the viewer: the benchmark has no menus, status
// line or other windows, so every request is accepted and ignored.
class QuietHost : public ViewerHost {
 public:
  void nextMessage() override {}
  void previousMessage() override {}
  void nextConference() override {}
  void previousConference() override {}
  void replyToMessage() override {}
  void newMessage() override {}
  void printMessage() override {}
  void deleteMessage() override {}
  void searchMessages() override {}
  void openPacket() override {}
  void closePacket() override {}
  void exitReader() override {}
  void mailToAddress(const QString&) override {}
  bool canStepMessage(bool) const override { return true; }
  void updateMenuItems() override {}
  void setStatusText(const QString&) override {}
  void setInfoPanelAlert(bool) override {}
  void setPaperclipEnabled(bool) override {}
  void viewerClosed() override {}
  void viewerReloaded() override {}
};

// Counts the paint events a widget receives: proof that each message was
// drawn, not only loaded.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

}  // namespace

Conference LargestConference(const PacketState& state) {
  Conference largest;
  for (std::size_t i = 0; i < state.Packet.MailConferences.size(); ++i) {
    const auto index = ConferenceIndex(FirstWord(state.Packet.MailConferences[i]), false);
    if (!index) continue;
    if (largest.position == 0 || index->count() > largest.index.count()) {
      largest.position = static_cast<int32_t>(i) + 1;
      largest.index = *index;
    }
  }
  return largest;
}

namespace {

// Records 1, 1 + step, 1 + 2 step, ...: the count spread over the whole
// conference, so that the reads cover all of messages.dat.
std::vector<int32_t> SpreadRecords(int32_t records, int count) {
  const int32_t shown = std::min<int32_t>(records, count);
  const int32_t step = shown > 0 ? std::max<int32_t>(1, records / shown) : 1;
  std::vector<int32_t> picked;
  for (int32_t i = 0; i < shown; ++i) picked.push_back(1 + i * step);
  return picked;
}

// Reads the header at the block and the body blocks it states (kept within
// the file and the viewer's display limit) with pread; answers the bytes
// read, 0 when a read failed.
uint64_t ReadMessageDirectly(int fd, uint64_t fileSize, int32_t block, std::vector<char>& body) {
  if (block < 2) return 0;
  QwkHeader header;
  const uint64_t headerOffset = static_cast<uint64_t>(block - 1) * kBlockSize;
  if (pread(fd, header.data(), kBlockSize, static_cast<off_t>(headerOffset)) !=
      static_cast<ssize_t>(kBlockSize))
    return 0;
  const uint64_t bodyOffset = headerOffset + kBlockSize;
  uint64_t bodyBytes =
      static_cast<uint64_t>(std::max(HeaderBlockCount(header) - 1, 0)) * kBlockSize;
  bodyBytes = std::min({bodyBytes, fileSize > bodyOffset ? fileSize - bodyOffset : 0,
                        static_cast<uint64_t>(body.size())});
  if (bodyBytes > 0 && pread(fd, body.data(), bodyBytes, static_cast<off_t>(bodyOffset)) !=
                           static_cast<ssize_t>(bodyBytes))
    return 0;
  return kBlockSize + bodyBytes;
}

double TimeDirectReads(const std::string& messagesDat, const IndexFile& index,
                       const std::vector<int32_t>& records, uint64_t& bytes, bool& ok) {
  const int fd = ::open(messagesDat.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) {
    if (fd >= 0) ::close(fd);
    ok = false;
    return 0;
  }
  const uint64_t fileSize = static_cast<uint64_t>(status.st_size);
  std::vector<char> body(kViewerBodyLimit);
  uint64_t total = 0;
  bool all = true;
  const double seconds = SecondsOf([&] {
    for (int32_t record : records) {
      const uint64_t read = ReadMessageDirectly(fd, fileSize, index.block(record), body);
      all = all && read > 0;
      total += read;
    }
  });
  ::close(fd);
  bytes = total;
  ok = ok && all;
  return seconds;
}

// What the viewer does for each message before any widget is touched: find
// the block in the conference's index and load the header and text lines.
double TimeLoading(const IndexFile& index, int32_t conference, const std::vector<int32_t>& records,
                   bool& ok) {
  const PacketState& state = packetState();
  const std::string& mailLine =
      state.Packet.MailConferences[static_cast<std::size_t>(conference - 1)];
  MessageLoader loader;
  // The index is loaded before the clock starts.
  loader.locate(state.Settings.WorkDir, mailLine, 1);
  bool all = true;
  const double seconds = SecondsOf([&] {
    for (int32_t record : records) {
      const MessagePosition where = loader.locate(state.Settings.WorkDir, mailLine, record);
      const LoadedMessage message =
          MessageLoader::load(state.Packet.MessagesFile, where.block, state.Packet.QwkeMode);
      all = all && where.block == index.block(record) && message.result == MessageLoad::Ok;
    }
  });
  ok = ok && all;
  return seconds;
}

// The texts of the messages as the viewer shows them, made ready before the
// floor's clock starts.
std::vector<QString> MessageTexts(const IndexFile& index, const std::vector<int32_t>& records) {
  const PacketState& state = packetState();
  std::vector<QString> texts;
  for (int32_t record : records) {
    const LoadedMessage message =
        MessageLoader::load(state.Packet.MessagesFile, index.block(record), state.Packet.QwkeMode);
    QStringList lines;
    for (const std::string& line : message.text.lines) lines << FromCp437(line);
    texts.push_back(lines.join(QLatin1Char('\n')));
  }
  return texts;
}

// The floor: the same texts into a plain text widget of the viewer's size,
// drawn at once, the events it queued handled.
double TimePlainText(QPlainTextEdit& edit, const std::vector<QString>& texts) {
  return SecondsOf([&] {
    for (const QString& text : texts) {
      edit.setPlainText(text);
      edit.repaint();
      QCoreApplication::processEvents();
    }
  });
}

// Shows each message as the main window does when it pages, then has the
// window drawn at once and the events that showing it queued handled.
double TimeViewer(TMsgDisplayForm& form, const IndexFile& index,
                  const std::vector<int32_t>& records, bool& ok) {
  PacketState& state = packetState();
  bool all = true;
  const double seconds = SecondsOf([&] {
    for (int32_t record : records) {
      state.Position.CurrentMessage = record;
      form.ReadNextMsg();
      form.repaint();
      QCoreApplication::processEvents();
      all = all && form.ShownBlock() != 0 && form.ShownBlock() == index.block(record);
    }
  });
  ok = ok && all;
  return seconds;
}

}  // namespace

ViewerFigures MeasureViewer(const BenchWorld& world, const fs::path& packet, int messages,
                            int runs) {
  ViewerFigures figures;
  MakeEmptyFolder(world.work());
  if (!OpenPacket(packet.string())) {
    figures.ok = false;
    return figures;
  }
  const int boxesBefore = world.messageBoxes();
  PacketState& state = packetState();
  const Conference conference = LargestConference(state);
  const std::vector<int32_t> records = SpreadRecords(conference.index.count(), messages);
  figures.messages = static_cast<int>(records.size());
  figures.conferenceMessages = conference.index.count();
  if (conference.position == 0 || records.empty()) {
    figures.ok = false;
    ClosePacket();
    return figures;
  }
  const std::string messagesDat = FindFileNoCase(state.Settings.WorkDir, kMessagesFileName);

  QuietHost host;
  PaintCounter painted;
  {
    auto form = std::make_unique<TMsgDisplayForm>(host);
    form->setAttribute(Qt::WA_DeleteOnClose, false);  // owned here
    form->Memo1->viewport()->installEventFilter(&painted);
    state.Windows.ViewerOpen = true;
    state.Position.CurrentConference = conference.position;
    // Untimed: the window is shown and laid out, and the viewer loads the
    // conference's index, with the last message, which no run shows first.
    form->resize(kViewerWidth, kViewerHeight);
    form->show();
    state.Position.CurrentMessage = conference.index.count();
    form->ReadNextMsg();
    form->repaint();
    QCoreApplication::processEvents();

    // The floor: a plain text widget as large as the viewer, in the
    // viewer's font.
    const std::vector<QString> texts = MessageTexts(conference.index, records);
    QPlainTextEdit plain;
    plain.setReadOnly(true);
    plain.setFont(form->Memo1->font());
    plain.resize(kViewerWidth, kViewerHeight);
    plain.show();
    PaintCounter plainPainted;
    plain.viewport()->installEventFilter(&plainPainted);
    QCoreApplication::processEvents();

    BestTime viewer, floor, read, load;
    for (int run = 0; run < runs; ++run) {
      read.add(
          TimeDirectReads(messagesDat, conference.index, records, figures.bytesPerRun, figures.ok));
      load.add(TimeLoading(conference.index, conference.position, records, figures.ok));
      plainPainted.paints = 0;
      floor.add(TimePlainText(plain, texts));
      figures.plainPaintsPerRun = plainPainted.paints;
      painted.paints = 0;
      viewer.add(TimeViewer(*form, conference.index, records, figures.ok));
      figures.paintsPerRun = painted.paints;
    }
    figures.viewerSeconds = viewer.seconds();
    figures.plainSeconds = floor.seconds();
    figures.readSeconds = read.seconds();
    figures.loadSeconds = load.seconds();
    plain.viewport()->removeEventFilter(&plainPainted);
    form->Memo1->viewport()->removeEventFilter(&painted);
    state.Windows.ViewerOpen = false;
  }
  // Every message painted at least once, and no error box on the way.
  figures.ok =
      figures.ok && figures.paintsPerRun >= figures.messages && world.messageBoxes() == boxesBefore;
  ClosePacket();
  return figures;
}

namespace {

constexpr double kViewerBudget = 1.5;

// The time of one message, in microseconds.
std::string PerMessage(double seconds, int messages) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f us per message", 1e6 * seconds / std::max(messages, 1));
  return text;
}

}  // namespace

void ReportViewer(BenchReport& report, const std::string& label, const ViewerFigures& figures,
                  const std::string& how) {
  const std::string count = std::to_string(figures.messages);
  report.note("viewer on " + label + ": " + count + " of the " +
              std::to_string(figures.conferenceMessages) +
              " messages of its conference, evenly spread, window " +
              std::to_string(kViewerWidth) + "x" + std::to_string(kViewerHeight) +
              " offscreen, " + SizeText(figures.bytesPerRun) +
              " of headers and bodies, text area painted " + std::to_string(figures.paintsPerRun) +
              " times, the plain text widget " + std::to_string(figures.plainPaintsPerRun));
  report.seconds("stepping through " + count + " messages of " + label +
                     " in the viewer (ReadNextMsg + repaint + events)",
                 figures.viewerSeconds, how + ", " + PerMessage(figures.viewerSeconds, figures.messages));
  report.seconds("the same texts into a plain QPlainTextEdit (setPlainText + repaint + events)",
                 figures.plainSeconds, how + ", " + PerMessage(figures.plainSeconds, figures.messages));
  report.seconds("  of the viewer: loading them without widgets (MessageLoader)", figures.loadSeconds,
                 how + ", " + PerMessage(figures.loadSeconds, figures.messages));
  report.seconds("  reading their bytes directly (index in memory, pread)", figures.readSeconds,
                 how + ", " + PerMessage(figures.readSeconds, figures.messages));
  const double ratio = figures.viewerSeconds / figures.plainSeconds;
  report.ratio("viewer/plain text widget " + label, ratio, "budget <= 1.5x");
  report.budget("message step " + label + " vs a plain text widget", ratio, kViewerBudget, "x",
                true);
}

}  // namespace ov::bench
