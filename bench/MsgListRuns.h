#pragma once
// Opening the message list window of the biggest conference in the reader's
// main window against reading that conference's list cache (<nnn>.lst)
// once. The window run clicks the main window's "Messages" button, as the
// user does, and stops when the list has painted once; the window is closed
// again, untimed, after every run. The reference reads the whole cache file
// with one read into a buffer of its size, as the list's model does.
// Between them, for where the time goes: the list's model loading the same
// file without any view. Each figure is the best of the given number of
// runs; the three take turns.
#include <cstdint>
#include <filesystem>

#include "bench/BenchWorld.h"

namespace ov::bench {

// The size of the main window the list opens in.
constexpr int kMainWidth = 900;
constexpr int kMainHeight = 600;

struct MsgListFigures {
  int32_t rows = 0;         // rows of the list: messages of the conference
  uint64_t cacheBytes = 0;  // size of the list cache
  double listSeconds = 0;   // button click to the list's first paint
  double readSeconds = 0;   // one read of the whole cache file
  double modelSeconds = 0;  // MessageListModel::Load of the cache, no view
  int paintsPerRun = 0;     // paints of the list's rows in the last window run
  bool ok = true;           // the packet opened, every list showed all rows and painted
};

// Opens the packet with the reader's main window up, makes its biggest
// conference current and opens and closes the message list.
MsgListFigures MeasureMsgList(const BenchWorld& world, const std::filesystem::path& packet,
                              int runs);

}  // namespace ov::bench
