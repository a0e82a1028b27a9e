#pragma once
// Showing messages in the message viewer against reading the same messages'
// bytes from messages.dat directly. The viewer run loads, lays out and paints
// every message in a shown (offscreen) window; the reference reads each
// message's index record from the index held in memory, then its header and
// body blocks with pread. Between them, for where the time goes: the viewer's
// own loading of the same messages without any widget. Each figure is the
// best of the given number of runs; the three take turns.
#include <cstdint>
#include <filesystem>

#include "bench/BenchWorld.h"
#include "packet/IndexFile.h"

namespace ov {
struct PacketState;
}

namespace ov::bench {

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
  double readSeconds = 0;          // index record + pread of header and body, all messages
  double loadSeconds = 0;          // MessageLoader::locate + load, no widget, all messages
  uint64_t bytesPerRun = 0;        // header and body bytes the reference read in one run
  int paintsPerRun = 0;            // paint events of the text area in the last viewer run
  bool ok = true;                  // the packet opened and every message was shown and read
};

// Opens the packet, picks its conference with the most messages and steps
// through the given number of its messages, spread evenly over it.
ViewerFigures MeasureViewer(const BenchWorld& world, const std::filesystem::path& packet,
                            int messages, int runs);

}  // namespace ov::bench
