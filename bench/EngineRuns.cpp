/*
 * Times the engine's open and reply handling against unzip and zip of the same data. MeasureOpen
 * alternates unzip of the packet with OpenPacket and records how far the resident size rises
 * during the open. MeasureReplies opens the packet, posts replies and closes it, alternating with
 * zip of a copy of the reply file. Each time is the best of the runs, and a failure clears ok for
 * good.
 */
#include "bench/EngineRuns.h"

#include <malloc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/ReplyFile.h"

namespace fs = std::filesystem;

namespace ov::bench {
namespace {

double TimeUnzip(const fs::path& packet, const fs::path& target, bool& ok) {
  // The folder is emptied before and after the unzip, so the unzip writes into an empty folder and
  // its files do not remain on disk during the open that follows.
  MakeEmptyFolder(target);
  int code = 0;
  const double seconds = SecondsOf([&] {
    code = RunQuiet("unzip -qq -o " + ShellQuoted(packet.string()) + " -d " +
                    ShellQuoted(target.string()));
  });
  // ok is only ever cleared, so a single failed unzip marks the open figures as failed.
  ok = ok && code == 0;
  MakeEmptyFolder(target);
  return seconds;
}

// zip stores the bare file name (-j), as the reply packet does.
double TimeZip(const fs::path& file, const fs::path& archive, bool& ok) {
  std::error_code error;
  // Without this removal zip would update an archive left by the previous run.
  fs::remove(archive, error);
  int code = 0;
  const double seconds = SecondsOf([&] {
    code = RunQuiet("zip -q -j " + ShellQuoted(archive.string()) + " " +
                    ShellQuoted(file.string()));
  });
  ok = ok && code == 0;
  return seconds;
}

bool OpenIntoEmptyWorkFolder(const BenchWorld& world, const fs::path& packet) {
  // The folder is emptied first, so the open starts without files from the previous run.
  MakeEmptyFolder(world.work());
  return OpenPacket(packet.string());
}

// Eight lines of about 60 characters, different for every reply.
std::vector<std::string> ReplyText(int reply) {
  std::vector<std::string> lines;
  for (int line = 1; line <= 8; ++line)
    lines.push_back("Reply " + std::to_string(reply) + " line " + std::to_string(line) +
                    ": the quick brown fox jumps over the lazy sysop's modem.");
  return lines;
}

// New messages to ALL in conference 1, as the editor posts them.
bool PostOneReply(int reply) {
  static const std::string conference = "1", addressee = "ALL";
  PacketState& state = packetState();
  state.Compose.ReplyConf = conference;
  state.Compose.ReplyTo = addressee;
  state.Compose.ReplySubject = "Benchmark " + std::to_string(reply);
  state.Compose.OrigRecipient = kNewMessageRecipient;
  QwkHeader header{};
  BuildReplyHeader(header);
  SetReplyReference(header);
  return PostReply(ReplyText(reply), {}, false, header);
}

bool PostReplies(int count) {
  bool all = true;
  // PostOneReply runs first, so every reply is still posted after one fails, and all stays false
  // from then on.
  for (int reply = 1; reply <= count; ++reply) all = PostOneReply(reply) && all;
  return all;
}

}  // namespace

OpenFigures MeasureOpen(const BenchWorld& world, const fs::path& packet, int runs) {
  OpenFigures figures;
  BestTime open, unzip;
  for (int run = 0; run < runs; ++run) {
    // The unzip and the open take turns within each run, so both see nearly the same state of the
    // machine.
    unzip.add(TimeUnzip(packet, world.reference(), figures.ok));
    MakeEmptyFolder(world.work());
    // Freed heap (the generator's, the last open's) goes back to the system
    // first, so that the open cannot hide its own memory in it.
    malloc_trim(0);
    // The resident size just before the open; the peak minus this is the growth the open causes.
    // Example: 50,000 KiB before and a peak of 180,000 KiB give 130,000 KiB.
    const int64_t before = StatusKiB("VmRSS");
    // One failed reset keeps peakWasReset false; the peak read may then be the whole process's,
    // from before this open.
    figures.peakWasReset = ResetPeakResident() && figures.peakWasReset;
    bool opened = false;
    open.add(SecondsOf([&] { opened = OpenPacket(packet.string()); }));
    // max keeps the highest growth over all runs, which need not belong to the fastest run.
    figures.peakAboveStartKiB = std::max(figures.peakAboveStartKiB, StatusKiB("VmHWM") - before);
    figures.ok = figures.ok && opened;
    // Each run's packet is closed, so the next open finds nothing open.
    ClosePacket();
  }
  figures.openSeconds = open.seconds();
  figures.unzipSeconds = unzip.seconds();
  return figures;
}

ReplyFigures MeasureReplies(const BenchWorld& world, const fs::path& packet, int replies,
                            int runs) {
  ReplyFigures figures;
  figures.replies = replies;
  BestTime post, close, zip;
  const fs::path aside = world.reference() / "aside";
  for (int run = 0; run < runs; ++run) {
    // A failed open returns at once, leaving the times of earlier runs unreported.
    if (!OpenIntoEmptyWorkFolder(world, packet)) {
      figures.ok = false;
      return figures;
    }
    bool posted = false;
    post.add(SecondsOf([&] { posted = PostReplies(replies); }));
    MakeEmptyFolder(aside);
    const fs::path replyFile = ReplyFilePath();
    const fs::path copy = aside / replyFile.filename();
    // The copy is made before the close empties the work folder, so zip packs the same file the
    // close packs.
    fs::copy_file(replyFile, copy);
    figures.replyFileBytes = FileBytes(copy);
    const fs::path replyPacket = ReplyPacketTarget();  // names the BBS, which the close forgets
    bool closed = false;
    close.add(SecondsOf([&] { closed = ClosePacket(); }));
    figures.replyPacketBytes = FileBytes(replyPacket);
    zip.add(TimeZip(copy, aside / "reference.zip", figures.ok));
    // A run fails if the zip, the posting or the close failed.
    figures.ok = figures.ok && posted && closed;
  }
  // Removes the aside folder with its reply file copies and zip archives.
  MakeEmptyFolder(world.reference());
  figures.postSeconds = post.seconds();
  figures.closeSeconds = close.seconds();
  figures.zipSeconds = zip.seconds();
  return figures;
}

}  // namespace ov::bench
