#pragma once
// Stepping through messages in the message viewer against the floor of a
// bare text widget: the viewer run loads, shows and paints every message in
// a shown (offscreen) window; the floor puts the same texts, made ready
// beforehand, into a plain QPlainTextEdit of the same size and repaints it.
// For where the time goes: the viewer's own loading of the same messages
// without any widget, and reading their bytes from messages.dat directly
// (index held in memory, pread). Each figure is the best of the given number
// of runs; the four take turns.
#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/BenchWorld.h"
#include "packet/IndexFile.h"

namespace ov {
struct PacketState;
}

namespace ov::bench {

class BenchReport;

struct Conference {
  int32_t position = 0;  // 1-based in MailConferences; 0: none has an index
  IndexFile index;
};

// The with-mail conference of the open packet whose index holds the most
// records.
Conference LargestConference(const PacketState& state);

// The size of the viewer window while it shows the messages.
constexpr int kViewerWidth = 800;
constexpr int kViewerHeight = 600;

struct ViewerFigures {
  int messages = 0;                // messages shown per run
  int32_t conferenceMessages = 0;  // records of the conference stepped through
  double viewerSeconds = 0;        // ReadNextMsg + repaint + pending events, all messages
  double plainSeconds = 0;         // setPlainText + repaint + pending events, same texts
  double readSeconds = 0;          // index record + pread of header and body, all messages
  double loadSeconds = 0;          // MessageLoader::locate + load, no widget, all messages
  uint64_t bytesPerRun = 0;        // header and body bytes the reference read in one run
  int paintsPerRun = 0;            // paint events of the text area in the last viewer run
  int plainPaintsPerRun = 0;       // the same for the plain text widget
  bool ok = true;                  // the packet opened and every message was shown and read
};

// Opens the packet, picks its conference with the most messages and steps
// through the given number of its messages, spread evenly over it.
ViewerFigures MeasureViewer(const BenchWorld& world, const std::filesystem::path& packet,
                            int messages, int runs);
// Prints the figures and records the budget: viewer <= 1.5x the plain
// text widget.
void ReportViewer(BenchReport& report, const std::string& label, const ViewerFigures& figures,
                  const std::string& how);

}  // namespace ov::bench
