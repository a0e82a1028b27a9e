/*
 * Sets up one shared world for the fuzz targets: a temporary folder tree, scripted message and
 * dialog services and the environment variables the reader reads, all made once on the first call
 * to world(). Each input then starts with freshInput, which closes the packet files, resets the
 * packet state, empties every folder and points the settings at them again. A packet input is
 * either a zip taken byte for byte (starting "PK") or "@@FILE <name>" sections that are split and
 * zipped. The remaining helpers check what the folders hold, read conference messages through
 * MessageLoader, and list the replies that were taken up from the replies index in the work
 * folder.
 */
#include "fuzz/support/FuzzWorld.h"

#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "message/MessageLoader.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketState.h"
#include "packet/ReplyFile.h"
#include "platform/DialogService.h"
#include "platform/MessageService.h"
#include "tools/PacketBuilder.h"

namespace fs = std::filesystem;

namespace ov::fuzz {
namespace {

// A section begins with this mark at the start of the input or after a newline; its name runs to
// the end of that line and its bytes run to the next "\n@@FILE ".
constexpr std::string_view kFileMark = "@@FILE ";

// Removes the folder tree when the target ends normally (a crash leaves it
// for a look at what the input wrote).
struct World {
  Folders folders;
  ScriptedMessageService messages;
  ScriptedDialogService dialogs;
  ~World() {
    std::error_code ignored;
    fs::remove_all(folders.root, ignored);
  }
};

World& makeWorld() {
  static World world;
  // A target that drives windows has made its QApplication already.
  static int argc = 1;
  static char name[] = "ovfuzz";
  static char* argv[] = {name, nullptr};
  // Made only when no instance exists, so an application a target made first is kept; the one made
  // here is never deleted.
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

  // Every input empties and fills these folders: in memory that costs
  // microseconds, on a busy disk milliseconds.
  const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                        : fs::temp_directory_path();
  // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed; without
  // a root folder no input can run, so a failure aborts.
  std::string pattern = (base / "ovfuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  Folders& f = world.folders;
  f.root = pattern;
  f.data = f.root / "data";
  // The work folder lies inside data, so emptying data also removes work; freshInput therefore
  // recreates work after data.
  f.work = f.data / "ovmail";
  f.packets = f.root / "packets";
  f.replies = f.root / "replies";
  f.attached = f.root / "attached";
  f.scratch = f.root / "scratch";
  setenv("OVQWK_DATA", f.data.c_str(), 1);
  setenv("OVQWK_REGISTRY", (f.root / "registry").c_str(), 1);

  // Failures the scripted services report are dropped here; the targets look at what was shown
  // instead.
  auto quiet = [](const std::string&) {};
  world.messages.setFailureHandler(quiet);
  world.dialogs.setFailureHandler(quiet);
  setMessageService(&world.messages);
  setDialogService(&world.dialogs);
  SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");
  return world;
}

// The reference is bound once, so makeWorld, with its mkdtemp and setenv calls, runs only on the
// first call.
World& world() {
  static World& instance = makeWorld();
  return instance;
}

// Errors are ignored on both steps, so a folder that cannot be made is simply missing and later
// checks such as isEmptyFolder report false for it.
void emptyFolder(const fs::path& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder, ignored);
}

}  // namespace

const Folders& folders() { return world().folders; }

ScriptedMessageService& messages() { return world().messages; }

void freshInput() {
  World& w = world();
  PacketState& state = packetState();
  // Both files are closed before the state is replaced, so no open handle is dropped with the old
  // state.
  state.Packet.MessagesFile.close();
  state.Packet.ReplyFile.close();
  state = PacketState{};
  ResetPacketState();
  // data comes before work in this list; see the folder layout in makeWorld.
  for (const fs::path& folder : {w.folders.data, w.folders.work, w.folders.packets,
                                 w.folders.replies, w.folders.attached, w.folders.scratch})
    emptyFolder(folder);
  state.Settings.WorkDir = w.folders.work.string();
  state.Settings.PacketsDir = w.folders.packets.string();
  state.Settings.RepliesDir = w.folders.replies.string();
  state.Settings.AttachedDir = w.folders.attached.string();
  state.Settings.InternalZip = true;
  state.Settings.HandleReplies = 1;
  state.Settings.ManagerAction = 0;
  w.messages.clear();
  w.dialogs.clear();
}

// No bytes are copied: the view is valid only while the fuzzer's buffer lives.
std::string_view bytesOf(const uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

builder::Packet samplePacket() {
  builder::Packet packet;
  packet.board.bbsId = "OVRIK";
  packet.conferences = {{0, "Main Board"}, {1, "General Chat"}, {2, "Internet Mail"}};
  packet.messages = {
      {.conference = 1, .number = 10, .to = "ALL", .from = "SAM", .subject = "Hello",
       .lines = {"First message", "> quoted", "begin 644 a.txt", "#86)C", "`", "end"}},
      {.conference = 1, .number = 11, .to = "JOHN READER", .from = "ANN", .subject = "For you",
       .lines = {"To: John Reader <john@example.org>", "From: Ann", "Subject: A long subject",
                 "", "Personal text"},
       .personal = true},
      {.conference = 2, .number = 12, .to = "ALL", .from = "BOB", .subject = "Net",
       .lines = {"* Original message from: Carol", "Content-Type: application/octet-stream; "
                 "name=\"b.bin\"", "", "QUJD", "--boundary--"}},
      {.conference = 2, .number = 13, .subject = "Gone", .lines = {"killed"}, .active = false},
  };
  packet.toReaderExt = {builder::areaLine(1, "aF"), builder::areaLine(2, "aIp&"),
                        builder::attachLine("ATTACH.TXT", 1, 10), "FILE NEWS.TXT",
                        "KEYWORD OVRIK", "FILTER spam", "TWIT Mallory"};
  packet.doorId = {{"DOOR", "TestDoor"},
                   {"VERSION", "1.0"},
                   {"SYSTEM", "Ovrik BBS"},
                   {"CONTROLNAME", "QMAIL"},
                   {"CONTROLTYPE", "ADD"},
                   {"CONTROLTYPE", "DROP"},
                   {"CONTROLTYPE", "MAXKEYWORDS 10"},
                   {"RECEIPT", ""}};
  packet.attachments = {{.name = "ATTACH.TXT", .bytes = "attached\r\n"}};
  return packet;
}

// Builds the input form that splitPacketFiles reads back: files A with "x" and B with "y" give
// "@@FILE A\nx\n@@FILE B\ny", with no newline after the last bytes.
std::string joinPacketFiles(const std::vector<builder::PacketFile>& files) {
  std::string input;
  for (const auto& file : files) {
    if (!input.empty()) input += '\n';
    input += std::string(kFileMark) + file.name + '\n' + file.bytes;
  }
  return input;
}

std::vector<builder::PacketFile> splitPacketFiles(std::string_view input) {
  std::vector<builder::PacketFile> files;
  // Any text before the first mark is dropped, and an input with no mark gives no files.
  std::size_t mark = input.starts_with(kFileMark) ? 0 : input.find("\n" + std::string(kFileMark));
  // A mark found after a newline points at that newline, so this steps past it onto the "@".
  if (mark != 0 && mark != std::string_view::npos) ++mark;
  while (mark != std::string_view::npos) {
    const std::size_t nameStart = mark + kFileMark.size();
    // A name line without a newline runs to the end of the input, and that file gets empty bytes.
    const std::size_t nameEnd = std::min(input.find('\n', nameStart), input.size());
    const std::size_t bytesStart = std::min(nameEnd + 1, input.size());
    const std::size_t next = input.find("\n" + std::string(kFileMark), bytesStart);
    const std::size_t bytesEnd = next == std::string_view::npos ? input.size() : next;
    // Tracing "@@FILE A\nx\n@@FILE B\ny": the name is 7..8 ("A"), the bytes start at 9, the next
    // mark is found at 10, so the bytes are "x" and the loop goes on from 11.
    files.push_back({.name = std::string(input.substr(nameStart, nameEnd - nameStart)),
                     .bytes = std::string(input.substr(bytesStart, bytesEnd - bytesStart))});
    mark = next == std::string_view::npos ? next : next + 1;
  }
  return files;
}

void broken(const char* target, const char* promise) {
  std::fprintf(stderr, "%s: %s\n", target, promise);
  // Aborting makes the fuzzer record the input as a crash, and the folder tree is left in place.
  std::abort();
}

bool isEmptyFolder(const fs::path& folder) {
  std::error_code error;
  // A missing or unreadable folder sets the error and counts as not empty.
  return fs::is_empty(folder, error) && !error;
}

bool writePacketInput(std::string_view input, const fs::path& packet) {
  if (input.starts_with("PK")) {
    writeFile(packet, input);
    return true;
  }
  try {
    // Names keep the case they were given, so names that differ only in case both reach the
    // archive; level 0 stores the bytes uncompressed.
    builder::writeZip(splitPacketFiles(input), packet,
                      {.names = builder::NameCase::AsGiven, .compressionLevel = 0});
  } catch (const builder::BuildError&) {
    // A section set the builder rejects makes the target skip the input.
    return false;
  }
  return true;
}

bool freshPacketInput(const uint8_t* data, std::size_t size, const fs::path& packet) {
  freshInput();
  return writePacketInput(bytesOf(data, size), packet);
}

bool onlyReaderFoldersAtRoot() {
  const Folders& f = folders();
  for (const auto& entry : fs::directory_iterator(f.root)) {
    const fs::path path = entry.path();
    // The registry is matched by prefix rather than by path, so files beside it whose names begin
    // with "registry" also pass.
    if (path != f.data && path != f.packets && path != f.replies && path != f.attached &&
        path != f.scratch && !path.filename().string().starts_with("registry"))
      return false;
  }
  return true;
}

void readConferenceMessages(int32_t limit) {
  const PacketState& state = packetState();
  MessageLoader loader;
  for (const std::string& line : state.Packet.MailConferences) {
    // A limit of 0 reads every message; otherwise message numbers 1 to limit are read, stopping
    // early at the first number with no record.
    for (int32_t number = 1; limit == 0 || number <= limit; ++number) {
      const MessagePosition position = loader.locate(state.Settings.WorkDir, line, number);
      if (!position.recordFound) break;
      // A record found with block 0 has no message to load and is skipped.
      if (position.block > 0)
        MessageLoader::load(state.Packet.MessagesFile, position.block, state.Packet.QwkeMode);
    }
  }
}

std::vector<TakenUpReply> takenUpReplies(const char* target) {
  PacketState& state = packetState();
  std::vector<TakenUpReply> replies;
  const std::string index = FindFileNoCase(state.Settings.WorkDir, kRepliesIndexName);
  IndexFile records;
  // With no replies index, or one that does not load, the list is empty, which matches a packet
  // holding no replies.
  if (index.empty() || !records.load(index)) return replies;
  // Index records are numbered from 1 to count().
  for (int32_t i = 1; i <= records.count(); ++i) {
    QwkHeader header{};
    int32_t blocks = 0;
    if (ReadHeaderAt(state.Packet.MessagesFile, records.block(i), header, blocks) != HeaderRead::Ok)
      broken(target, "a reply that was taken up cannot be read");
    TakenUpReply reply;
    reply.header.assign(header.begin(), header.end());
    reply.killed = IsKilled(header);
    ReadMessageBody(state.Packet.MessagesFile, records.block(i), blocks, reply.body);
    replies.push_back(std::move(reply));
  }
  return replies;
}

}  // namespace ov::fuzz
