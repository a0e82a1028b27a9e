/*
 * Measures reply handling against external zip and unzip. MeasurePosting times posting replies
 * into an opened packet. MeasureClose times ClosePacket, with replies taken up from an older reply
 * packet, against zip of a copy of the reply file. MeasureTakeUp times ReadReplyPacket against
 * unzip. Each keeps the best run with BestTime and empties its folders afterwards. RunCloseBench
 * calls them in order on the QWKE case, writes the old and the crafted reply packets before the
 * runs that need them, and throws on the first failed measurement.
 */
#include "bench/CloseBench.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "packet/ReplyPacketTakeUp.h"
#include "tools/PacketBuilder.h"
#include "tools/PacketGenerator.h"

namespace fs = std::filesystem;

namespace ov::bench {
namespace {

constexpr int kPostedReplies = 1000;
constexpr int kClosedReplies = 10000;
// Close may take at most 1.5 times zip's time; the budget is checked inclusively.
constexpr double kCloseBudget = 1.5;
constexpr double kTakeUpBudget = 2.0;
// Number of local headers with data descriptors added to the crafted reply packet.
constexpr int kCraftedHeaders = 100000;

// zip stores the bare file name (-j), as the reply packet does.
double TimeZip(const fs::path& file, const fs::path& archive, bool& ok) {
  std::error_code error;
  // An existing archive is removed first, because zip would otherwise update it instead of writing
  // a new one.
  fs::remove(archive, error);
  int code = 0;
  const double seconds = SecondsOf([&] {
    code = RunQuiet("zip -q -j " + ShellQuoted(archive.string()) + " " +
                    ShellQuoted(file.string()));
  });
  // ok is only ever cleared, so one failed zip in any run marks the whole figures as failed.
  ok = ok && code == 0;
  return seconds;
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
  // The compose state is filled before BuildReplyHeader and SetReplyReference build the header
  // from it.
  state.Compose.ReplyConf = conference;
  state.Compose.ReplyTo = addressee;
  state.Compose.ReplySubject = "Benchmark " + std::to_string(reply);
  state.Compose.OrigRecipient = kNewMessageRecipient;
  QwkHeader header{};
  BuildReplyHeader(header);
  SetReplyReference(header);
  return PostReply(ReplyText(reply), {}, false, header);
}

// A reply packet of the generated board ("BENCH") with the replies.
void WriteOldReplies(const fs::path& repFile, int replies) {
  builder::ReplyPacket reply;
  // The board name matches the generated packet's, so the engine treats the file as that board's
  // replies.
  reply.bbsId = "BENCH";
  // The replies are numbered from 1 and carry the same text as the ones PostOneReply writes.
  for (int i = 1; i <= replies; ++i)
    reply.replies.push_back({.conference = 1,
                             .to = "ALL",
                             .from = "JOHN READER",
                             .subject = "Benchmark " + std::to_string(i),
                             .lines = ReplyText(i)});
  builder::writeRep(reply, repFile);
}

void WriteCraftedPacket(const fs::path& from, const fs::path& crafted) {
  // An unreadable source becomes an empty string here rather than an error.
  const std::string zip = builder::withCraftedLocalHeaders(
      ReadWholeFile(from.string()).value_or(std::string()), kCraftedHeaders);
  std::ofstream out(crafted, std::ios::binary);
  out.write(zip.data(), static_cast<std::streamsize>(zip.size()));
  // Testing the flushed stream catches a failed open as well as a failed write.
  if (!out.flush()) throw std::runtime_error("could not write " + crafted.string());
}

void ReportTakeUp(BenchContext& context, const std::string& what, const TakeUpFigures& figures) {
  BenchReport& report = context.report();
  report.seconds("take-up of " + what + " (ReadReplyPacket)", figures.takeUpSeconds,
                 context.how());
  report.seconds("unzip of the same packet (unzip -qq -o)", figures.unzipSeconds, context.how());
  // Example: a take-up of 0.30 s against an unzip of 0.20 s gives 1.5x, within the 2.0x budget.
  const double ratio = figures.takeUpSeconds / figures.unzipSeconds;
  report.ratio("take-up/unzip", ratio, "budget <= 2.0x");
  report.budget("take-up of " + what + " vs unzip", ratio, kTakeUpBudget, "x", true);
}

}  // namespace

TakeUpFigures MeasureTakeUp(const BenchWorld& world, const fs::path& replyPacket, int runs) {
  TakeUpFigures figures;
  // The size is taken before the runs and is reported for the crafted packet.
  figures.packetBytes = FileBytes(replyPacket);
  BestTime takeUp, unzip;
  const fs::path takenUp = world.reference() / "taken-up";
  const fs::path unzipped = world.reference() / "unzipped";
  for (int run = 0; run < runs && figures.ok; ++run) {
    // Each take-up starts in an empty folder, so a bench.msg found afterwards can only come from
    // this run.
    MakeEmptyFolder(takenUp);
    ReplyPacketReading reading;
    takeUp.add(SecondsOf([&] { reading = ReadReplyPacket(replyPacket.string(), "BENCH",
                                                         takenUp.string()); }));
    // A run counts only if the reading was whole and produced a nonempty bench.msg. ok was true on
    // entering the loop body, so replacing it loses nothing.
    figures.ok = reading.whole() && FileBytes(takenUp / "bench.msg") > 0;
    MakeEmptyFolder(unzipped);
    int code = 0;
    // The unzip runs right after the take-up in the same run, so both see the same state of the
    // machine.
    unzip.add(SecondsOf([&] {
      code = RunQuiet("unzip -qq -o " + ShellQuoted(replyPacket.string()) + " -d " +
                      ShellQuoted(unzipped.string()));
    }));
    figures.ok = figures.ok && code == 0;
  }
  // Emptying the reference folder removes both targets together with the files of the last run.
  MakeEmptyFolder(world.reference());
  figures.takeUpSeconds = takeUp.seconds();
  figures.unzipSeconds = unzip.seconds();
  return figures;
}

PostingFigures MeasurePosting(const BenchWorld& world, const fs::path& packet, int replies,
                              int runs) {
  PostingFigures figures;
  figures.replies = replies;
  BestTime post;
  for (int run = 0; run < runs; ++run) {
    // Both folders are emptied in each run, so every open starts without the reply file or reply
    // packet of the previous close.
    MakeEmptyFolder(world.work());
    MakeEmptyFolder(world.replies());
    // On a failed open the figures return at once, with ok false and postSeconds still 0.
    if (!OpenPacket(packet.string())) {
      figures.ok = false;
      return figures;
    }
    bool posted = true;
    post.add(SecondsOf([&] {
      // PostOneReply is evaluated first, so every reply is posted even after one has failed.
      for (int reply = 1; reply <= replies; ++reply) posted = PostOneReply(reply) && posted;
    }));
    figures.ok = figures.ok && posted && ClosePacket();
  }
  MakeEmptyFolder(world.replies());
  figures.postSeconds = post.seconds();
  return figures;
}

CloseFigures MeasureClose(const BenchWorld& world, const fs::path& packet,
                          const fs::path& oldReplies, int replies, int runs) {
  CloseFigures figures;
  figures.replies = replies;
  BestTime close, zip;
  const fs::path aside = world.reference() / "aside";
  PacketState& state = packetState();
  // The world's setting is saved and restored after the loop, including after a break, so later
  // sections keep it.
  const int handling = state.Settings.HandleReplies;
  state.Settings.HandleReplies = 1;  // the old replies are taken up
  for (int run = 0; run < runs && figures.ok; ++run) {
    MakeEmptyFolder(world.work());
    MakeEmptyFolder(world.replies());
    // The old reply packet waits in the replies folder as BENCH.REP, where OpenPacket takes up its
    // replies.
    fs::copy_file(oldReplies, world.replies() / "BENCH.REP");
    if (!OpenPacket(packet.string())) {
      figures.ok = false;
      break;
    }
    MakeEmptyFolder(aside);
    const fs::path replyFile = ReplyFilePath();
    const fs::path copy = aside / replyFile.filename();
    // The copy is taken before the close, which empties the work folder, so zip packs the same
    // reply file the close packs.
    fs::copy_file(replyFile, copy);
    figures.replyFileBytes = FileBytes(copy);
    const fs::path replyPacket = ReplyPacketTarget();  // names the BBS, which the close forgets
    bool closed = false;
    close.add(SecondsOf([&] { closed = ClosePacket(); }));
    figures.replyPacketBytes = FileBytes(replyPacket);
    // Untimed: the reply packet must be one that any unzip reads whole.
    figures.ok = figures.ok && RunQuiet("unzip -tqq " + ShellQuoted(replyPacket.string())) == 0;
    // zip runs right after the close in each run, so both see the same state of the machine.
    zip.add(TimeZip(copy, aside / "reference.zip", figures.ok));
    // A run fails if the close failed or left no reply packet.
    figures.ok = figures.ok && closed && figures.replyPacketBytes > 0;
  }
  state.Settings.HandleReplies = handling;
  MakeEmptyFolder(world.reference());
  MakeEmptyFolder(world.replies());
  figures.closeSeconds = close.seconds();
  figures.zipSeconds = zip.seconds();
  return figures;
}

void RunCloseBench(BenchContext& context) {
  BenchReport& report = context.report();
  const BenchWorld& world = context.world();
  // The QWKE packet is generated here only if no earlier section has already made it.
  const fs::path packet = context.packet(kCaseQwke);
  const int runs = context.options().runs;
  report.note("\n== Replies on packet " + std::string(kCaseQwke.label));

  const PostingFigures posting = MeasurePosting(world, packet, kPostedReplies, runs);
  if (!posting.ok) throw std::runtime_error("posting replies failed");
  report.seconds("posting " + Grouped(kPostedReplies) + " replies (PostReply)", posting.postSeconds,
                 context.how());

  const fs::path oldReplies = world.packets() / "old-replies.rep";
  // One file of 10,000 replies serves both the close, which copies it, and the first take-up.
  WriteOldReplies(oldReplies, kClosedReplies);
  const CloseFigures figures = MeasureClose(world, packet, oldReplies, kClosedReplies, runs);
  if (!figures.ok) throw std::runtime_error("closing with replies failed");
  const std::string count = Grouped(kClosedReplies);
  report.note("reply file of " + count + " replies " + SizeText(figures.replyFileBytes) +
              ", reply packet " + SizeText(figures.replyPacketBytes));
  report.seconds("close with " + count + " replies (ClosePacket)", figures.closeSeconds,
                 context.how());
  report.seconds("zip of the same reply file (zip -q -j)", figures.zipSeconds, context.how());
  // Example: a close of 0.90 s against a zip of 0.60 s gives 1.5x, which still passes because the
  // budget is inclusive.
  const double ratio = figures.closeSeconds / figures.zipSeconds;
  report.ratio("close/zip", ratio, "budget <= 1.5x");
  report.budget("close with " + count + " replies vs zip", ratio, kCloseBudget, "x", true);

  const TakeUpFigures takeUp = MeasureTakeUp(world, oldReplies, runs);
  if (!takeUp.ok) throw std::runtime_error("taking up the reply packet failed");
  ReportTakeUp(context, "a reply packet of " + count + " replies", takeUp);
  const fs::path crafted = world.packets() / "crafted-replies.rep";
  // The crafted packet is built from the same reply packet, so the two take-ups differ only in the
  // added headers.
  WriteCraftedPacket(oldReplies, crafted);
  const TakeUpFigures craftedTakeUp = MeasureTakeUp(world, crafted, runs);
  if (!craftedTakeUp.ok) throw std::runtime_error("taking up the crafted reply packet failed");
  report.note("reply packet with " + Grouped(kCraftedHeaders) + " crafted headers " +
              SizeText(craftedTakeUp.packetBytes));
  ReportTakeUp(context, "it with crafted headers", craftedTakeUp);
}

}  // namespace ov::bench
