/*
 * Turns the published properties and FilesToProcess into an argument vector, calls the entry point
 * of the zip or unzip library, and turns the library's callbacks into events. Each library is
 * opened with dlopen on its first call and stays open until the instance is destroyed or
 * SetLibraryFiles names other files. CallLibrary passes `this` as the user pointer, and
 * XcdComponentCallback routes every callback through HandleCallback to Dispatch. State shared by
 * all instances: the kept block, and the flag that refuses a second operation while one runs. An
 * exception thrown by a handler is held until the library returns and is then rethrown.
 */
#include "components/XcdZip32.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/Progress.h"

namespace ov {
namespace {

// The password handed back to the library is cut to this many characters before it is copied into
// the record.
constexpr std::size_t kMaxPassword = 80;
// 255 is also the largest length the record's one-byte length field can hold.
constexpr std::size_t kMaxComment = 255;

// The block the library keeps between calls (callbacks 130 and 140): one
// for every instance, emptied whenever an instance is created.
std::array<uint8_t, XCD_KEPT_BLOCK_CAPACITY> keptBlock;
// Zero means nothing is kept, so a give-back request then receives a length of 0.
uint16_t keptLength = 0;

// Archive operations do not nest: an event handler that starts another one
// while a library call runs is refused, on any instance.
bool operationRunning = false;

// The flag is cleared when the scope ends, also when that happens through an exception, so a
// failed call cannot leave every instance busy.
class RunningFlag {
 public:
  RunningFlag() { operationRunning = true; }
  ~RunningFlag() { operationRunning = false; }
};

// The list is cleared on every way out of an operation: a normal return, a refusal, or an
// exception rethrown by CallLibrary.
class ClearOnExit {
 public:
  explicit ClearOnExit(std::vector<std::string>& list) : list_(list) {}
  ~ClearOnExit() { list_.clear(); }

 private:
  std::vector<std::string>& list_;
};

// Only ASCII letters change; every other byte passes through, for example "PKT\xC4.ZIP" becomes
// "pkt\xC4.zip".
std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Text(const char* text) { return text ? text : ""; }

// {"*.pkt", "*.txt"} gives "*.pkt;*.txt"; an empty list gives an empty string.
std::string JoinedMasks(const std::vector<std::string>& masks) {
  std::string joined;
  for (const auto& mask : masks) joined += (joined.empty() ? "" : ";") + mask;
  return joined;
}

// At most capacity-1 bytes are copied and a terminator is always written; with capacity 4,
// "abcdef" becomes "abc". A null buffer or zero capacity writes nothing.
void CopyTerminated(const std::string& text, char* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return;
  std::size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

// Without a Qt application the folder comes from /proc/self/exe; if that link cannot be read the
// result is empty, and LibraryPath then leaves a relative name unchanged.
std::string ProgramFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path().string();
}

// Days since 1970-01-01; only differences of two results are used.
int64_t DaysFromCivil(int year, unsigned month, unsigned day) {
  return std::chrono::sys_days(std::chrono::year{year} / std::chrono::month{month} /
                               std::chrono::day{day}).time_since_epoch().count();
}

// Attributes keeps the low six bits, one for each xcdAttr flag. The comment is copied with its
// stated length, so it need not be terminated.
TXcdFileStats ToFileStats(const XcdEntryRecord& record) {
  TXcdFileStats stats;
  stats.FileName = LowerCase(Text(record.name));
  stats.Size = record.size;
  stats.CompressedSize = record.compressedSize;
  stats.BytesDone = record.bytesDone;
  stats.Attributes = record.attributes & 0x3F;
  stats.DateTime = DosDateTimeToDateTime(record.dosDateTime);
  stats.Extra = record.extra;
  stats.Ratio = record.ratio;
  stats.Percent = record.percent;
  stats.ExtraByte = record.extraByte;
  stats.ExtraFlag = record.extraFlag != 0;
  if (record.comment) stats.Comment.assign(record.comment, record.commentLength);
  return stats;
}

}  // namespace

// Worked example: 0x58A16000 has date 0x58A1 (year 1980+44=2024, month 5, day 1) and time 0x6000
// (12:00:00), which gives 45413 days plus 0.5. Seconds are stored halved, so the result is always
// an even second. Month 0 or day 0 fails ok() and gives 0.
double DosDateTimeToDateTime(uint32_t dosDateTime) {
  unsigned date = dosDateTime >> 16, time = dosDateTime & 0xFFFF;
  unsigned day = date & 31, month = (date >> 5) & 15;
  int year = 1980 + static_cast<int>(date >> 9);
  unsigned hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
  std::chrono::year_month_day ymd{std::chrono::year{year} / std::chrono::month{month} /
                                  std::chrono::day{day}};
  if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) return 0;
  int64_t days = DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30);
  return static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// `user` is the `this` that CallLibrary passes to the entry point.
int32_t XcdComponentCallback(int32_t code, void* data, void* user) {
  return static_cast<TXceedZip*>(user)->HandleCallback(code, data);
}

// The kept block is shared by all instances, so creating any instance empties it for every one.
// 1980-01-01 is later formatted as "-t 010180".
TXceedZip::TXceedZip()
    : dateBound_(std::chrono::year{1980} / std::chrono::January / std::chrono::day{1}) {
  keptLength = 0;
}

TXceedZip::~TXceedZip() {
  Unload(zipLibrary_);
  Unload(unzipLibrary_);
}

// Unloading first makes the next call open the newly named files.
void TXceedZip::SetLibraryFiles(const std::string& zipLibrary, const std::string& unzipLibrary) {
  Unload(zipLibrary_);
  Unload(unzipLibrary_);
  zipLibrary_.file = zipLibrary;
  unzipLibrary_.file = unzipLibrary;
}

// ---------------------------------------------------------------- vectors

void TXceedZip::AppendFileList(std::vector<std::string>& args, bool inclusionsAllowed) const {
  std::vector<std::string> inclusions, exclusions;
  bool anyPlain = false;
  for (const auto& line : FilesToProcess) {
    if (line.empty()) continue;
    // A leading '<' marks an exclusion and '>' an inclusion. When inclusions are not allowed, a
    // '>' line is passed on as a plain name with its '>'.
    if (line[0] == '<') {
      exclusions.push_back(line.substr(1));
    } else if (line[0] == '>' && inclusionsAllowed) {
      inclusions.push_back(line.substr(1));
    } else {
      args.push_back(line);
      anyPlain = true;
    }
  }
  // Without any plain name the -i and -x lists are dropped as well; {"*.pkt", "<a.pkt"} gives
  // "*.pkt -x a.pkt", while {"<a.pkt"} adds nothing.
  if (!anyPlain) return;
  if (!inclusions.empty()) {
    args.push_back("-i");
    args.insert(args.end(), inclusions.begin(), inclusions.end());
  }
  if (!exclusions.empty()) {
    args.push_back("-x");
    args.insert(args.end(), exclusions.begin(), exclusions.end());
  }
}

std::vector<std::string> TXceedZip::ZipArguments(int Kind) const {
  // The first slot always holds the password, even when empty; options follow it, then the archive
  // name, then the file list.
  std::vector<std::string> args{Password};
  if (Kind == xcdKindFreshen) args.push_back("-f");
  if (Kind == xcdKindUpdate) args.push_back("-u");
  if (!Password.empty()) args.push_back("-e");
  // Out-of-range levels are clamped: 12 gives "-9" and -3 gives "-0".
  args.push_back({'-', static_cast<char>('0' + std::clamp(Compression, 0, 9))});
  if (MoveFiles) args.push_back("-m");
  if (Kind != xcdKindFreshen && IncludeHiddenFiles) args.push_back("-S");
  if (Kind != xcdKindFreshen && UsePaths && IncludeDirectoryEntries) args.push_back("-D");
  if (Kind == xcdKindAdd && IncludeVolumeLabel) args.push_back("-$");
  if (Recurse) args.push_back("-r");
  if (!UsePaths) args.push_back("-j");
  // Multidisk mode always writes without a temporary file.
  if (!UseTempFile || MultidiskMode) args.push_back("-g");
  if (!TempPath.empty()) args.insert(args.end(), {"-b", TempPath});
  if (!StoredExtensions.empty()) args.insert(args.end(), {"-n", StoredExtensions});
  if (MultidiskMode) args.push_back("-!");
  if (ClearDisks) args.push_back("-&");
  // The bound is written as MMDDYY: 1 January 1980 gives "010180".
  char date[16];
  std::snprintf(date, sizeof date, "%02u%02u%02d", static_cast<unsigned>(dateBound_.month()),
                static_cast<unsigned>(dateBound_.day()), static_cast<int>(dateBound_.year()) % 100);
  args.insert(args.end(), {"-t", date});
  args.push_back(ZipFileName);
  AppendFileList(args, true);
  return args;
}

// Inclusions and exclusions are passed to the library just as they are for Zip.
std::vector<std::string> TXceedZip::DeleteArguments() const {
  std::vector<std::string> args{Password, "-d"};
  if (!TempPath.empty()) args.insert(args.end(), {"-b", TempPath});
  args.push_back(ZipFileName);
  AppendFileList(args, true);
  return args;
}

// '>' lines are not treated as inclusions here, and the extract folder follows the file list.
std::vector<std::string> TXceedZip::UnzipArguments(int Kind) const {
  std::vector<std::string> args{Password};
  if (Kind == xcdKindFreshen) args.push_back("-f");
  if (Kind == xcdKindUpdate) args.push_back("-u");
  if (!UsePaths) args.push_back("-j");
  if (LowerCaseNames) args.push_back("-L");
  if (MultidiskMode) args.push_back("-!");
  if (Overwrite == xowNever) args.push_back("-n");
  if (Overwrite == xowAlways) args.push_back("-o");
  // The masks travel as one argument joined with ';'.
  if (!ExtractToMemory.empty()) args.insert(args.end(), {"-M", JoinedMasks(ExtractToMemory)});
  args.push_back(ZipFileName);
  AppendFileList(args, false);
  if (!ExtractDirectory.empty()) args.insert(args.end(), {"-d", ExtractDirectory});
  return args;
}

std::vector<std::string> TXceedZip::ListArguments() const {
  std::vector<std::string> args{Password, "-v"};
  if (MultidiskMode) args.push_back("-!");
  args.push_back(ZipFileName);
  AppendFileList(args, false);
  return args;
}

// ------------------------------------------------------------- operations

int TXceedZip::Zip(int Kind) {
  // Refusals happen before any library is loaded, yet the file list is still cleared.
  ClearOnExit clear(FilesToProcess);
  if (MultidiskMode && (Kind == xcdKindFreshen || Kind == xcdKindUpdate)) return Refused();
  return RunOperation(zipLibrary_, ZipArguments(Kind));
}

int TXceedZip::Delete() {
  ClearOnExit clear(FilesToProcess);
  if (MultidiskMode) return Refused();
  return RunOperation(zipLibrary_, DeleteArguments());
}

int TXceedZip::Unzip(int Kind) {
  ClearOnExit clear(FilesToProcess);
  if (MultidiskMode && (Kind == xcdKindFreshen || Kind == xcdKindUpdate)) return Refused();
  return RunOperation(unzipLibrary_, UnzipArguments(Kind));
}

// Abort is reset so that a value left over from an earlier handler cannot stop the next operation.
int TXceedZip::Refused() {
  Abort = false;
  return XCD_REFUSED_MULTIDISK;
}

int TXceedZip::List() {
  ClearOnExit clear(FilesToProcess);
  return RunOperation(unzipLibrary_, ListArguments());
}

int32_t TXceedZip::GetEntryCount() {
  // Zeroed first so that a stale count from an earlier query is never returned.
  entryCount_ = 0;
  int result = CallQuery(MultidiskMode ? XCD_QUERY_COUNT_MULTIDISK : 0);
  return result == XCD_OK ? entryCount_ : 0;
}

void TXceedZip::GetEntryInfo(int32_t Index, TXcdFileStats& FileStats) {
  FileStats = TXcdFileStats{};
  // Queries start at 1 because query value 0 asks for the count; Index INT32_MAX is rejected
  // because adding 1 to it would overflow. Index 0 sends query 1.
  if (Index < 0 || Index == INT32_MAX) return;
  entryInfo_ = TXcdFileStats{};
  if (CallQuery(Index + 1) == XCD_OK) FileStats = entryInfo_;
}

int TXceedZip::RunOperation(Library& library, const std::vector<std::string>& args) {
  // The library needs mutable char* arguments; argv ends in a null pointer that argc does not
  // count.
  std::vector<std::string> copies = args;  // each argument its own string, freed at the end
  std::vector<char*> argv;
  for (auto& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return CallLibrary(library, static_cast<int32_t>(copies.size()), argv.data());
}

int TXceedZip::CallQuery(int32_t which) {
  std::string archive = ZipFileName;
  // The first slot carries a pointer to the int32 itself, not to text.
  char* argv[2] = {reinterpret_cast<char*>(&which), archive.data()};
  return CallLibrary(unzipLibrary_, 1, argv);
}

int TXceedZip::CallLibrary(Library& library, int32_t argc, char** argv) {
  // The busy check comes before Load, so a nested call neither opens a library nor touches Abort.
  if (operationRunning) return XCD_BUSY;  // Abort stays as the running operation's handler set it
  if (!Load(library)) {
    Abort = false;
    return XCD_LIBRARY_MISSING;
  }
  int32_t result = 0;
  {
    RunningFlag running;
    Abort = false;
    handlerException_ = nullptr;
    result = library.entry(XCD_FUNCTION_RUN, argc, argv, XcdComponentCallback, this);
    // Abort is reset after the call as well, so a handler's request never carries over to the next
    // operation.
    Abort = false;
  }
  // The rethrow happens after RunningFlag has been destroyed, so code that catches the exception
  // can start a new operation. Only the low 16 bits of the library's result are returned.
  if (handlerException_) std::rethrow_exception(std::exchange(handlerException_, nullptr));
  return result & 0xFFFF;
}

std::vector<std::string> TXceedZip::LibraryPaths() const {
  return {LibraryPath(zipLibrary_), LibraryPath(unzipLibrary_)};
}

std::string TXceedZip::LibraryPath(const Library& library) {
  std::filesystem::path file(library.file);
  // Relative names are resolved against the program's folder, never against the current folder.
  if (file.is_relative()) file = std::filesystem::path(ProgramFolder()) / file;
  return file.string();
}

bool TXceedZip::Load(Library& library) {
  if (library.entry) return true;
  library.handle = ::dlopen(LibraryPath(library).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library.handle) return false;
  library.entry = reinterpret_cast<XcdEntryPoint>(::dlsym(library.handle, library.entryName));
  // A library lacking its entry point is closed again, so the next call retries from scratch.
  if (!library.entry) Unload(library);
  return library.entry != nullptr;
}

void TXceedZip::Unload(Library& library) {
  if (library.handle) ::dlclose(library.handle);
  library.handle = nullptr;
  library.entry = nullptr;
}

// --------------------------------------------------------------- callback

// Runs inside the library call. Exceptions of a handler stop here: the
// library is told to abort and CallLibrary rethrows once it has returned.
int32_t TXceedZip::HandleCallback(int32_t code, void* data) {
  // Once a handler has thrown, later callbacks run no handlers and always answer abort.
  if (!handlerException_) {
    try {
      letPendingEventsRun();
      Dispatch(code, data);
    } catch (...) {
      handlerException_ = std::current_exception();
    }
  }
  return (Abort || handlerException_) ? XCD_ANSWER_ABORT : XCD_ANSWER_CONTINUE;
}

void TXceedZip::FireStats(const TXcdFileStatsEvent& event, const void* data) {
  if (event && data) event(*this, ToFileStats(*static_cast<const XcdEntryRecord*>(data)));
}

void TXceedZip::Dispatch(int32_t code, void* data) {
  // A null record skips every code, including the counts and the name-only events.
  if (!data) return;
  switch (code) {
    case XCD_CB_REPLACE: {
      auto* record = static_cast<XcdReplaceRecord*>(data);
      TXcdReplace replace{Text(record->name), "", record->replace != 0};
      if (OnReplace) OnReplace(*this, replace);
      // The new name is copied back even when empty, which leaves an empty terminated string in
      // the record.
      CopyTerminated(replace.NewName, record->newName, XCD_NEW_NAME_CAPACITY);
      record->replace = replace.Replace ? 1 : 0;
      break;
    }
    case XCD_CB_TESTING: FireStats(OnTesting, data); break;
    case XCD_CB_EXTRACTING: FireStats(OnExtracting, data); break;
    case XCD_CB_COUNT: entryCount_ = static_cast<XcdValueRecord*>(data)->value; break;
    case XCD_CB_LISTING: FireStats(OnListing, data); break;
    case XCD_CB_ENTRY_INFO: entryInfo_ = ToFileStats(*static_cast<XcdEntryRecord*>(data)); break;
    case XCD_CB_PASSWORD: {
      auto* record = static_cast<XcdPasswordRecord*>(data);
      TXcdPwdQuery query{Text(record->name), Password, XCD_PASSWORD_ALL_FILES};
      // A preset Password answers without asking the handler, with the all-files answer; otherwise
      // the handler starts from the library's answer.
      if (Password.empty()) {
        query.Answer = record->answer;
        if (OnPwdQuery) OnPwdQuery(*this, query);
      }
      CopyTerminated(query.Password.substr(0, kMaxPassword), record->password, XCD_PASSWORD_CAPACITY);
      record->answer = query.Answer;
      break;
    }
    case XCD_CB_NEW_DISK:
      if (OnNewdisk) OnNewdisk(*this, static_cast<XcdValueRecord*>(data)->value);
      break;
    case XCD_CB_FILE_COMMENT: {
      auto* record = static_cast<XcdCommentRecord*>(data);
      TXcdFileComment comment{Text(record->name), ""};
      if (OnFileComment) OnFileComment(*this, comment);
      // The comment is copied without a terminator; the length field carries its size, and is 0
      // when the record has no buffer.
      std::size_t length = std::min(comment.Comment.size(), kMaxComment);
      if (record->comment) std::memcpy(record->comment, comment.Comment.data(), length);
      record->length = record->comment ? static_cast<uint8_t>(length) : 0;
      break;
    }
    case XCD_CB_KEEP_BLOCK: {
      auto* record = static_cast<XcdBlockRecord*>(data);
      // The length is clipped to the block's capacity; a null buffer forgets whatever was kept.
      keptLength = record->buffer ? std::min<uint16_t>(record->length, XCD_KEPT_BLOCK_CAPACITY) : 0;
      if (keptLength) std::memcpy(keptBlock.data(), record->buffer, keptLength);
      break;
    }
    case XCD_CB_GIVE_BACK_BLOCK: {
      auto* record = static_cast<XcdBlockRecord*>(data);
      if (record->buffer && keptLength) std::memcpy(record->buffer, keptBlock.data(), keptLength);
      record->length = record->buffer ? keptLength : 0;
      record->word = 1;
      break;
    }
    case XCD_CB_UPDATING: FireStats(OnUpdating, data); break;
    case XCD_CB_ADDING: FireStats(OnAdding, data); break;
    case XCD_CB_DELETING:
      if (OnDeleting) OnDeleting(*this, Text(static_cast<const char*>(data)));
      break;
    case XCD_CB_STATUS: FireStats(OnStatus, data); break;
    case XCD_CB_SKIPPING:
      if (OnSkippingFile) {
        auto* record = static_cast<XcdSkippingRecord*>(data);
        OnSkippingFile(*this, TXcdSkipping{LowerCase(Text(record->name)), record->reason});
      }
      break;
    case XCD_CB_FIXING:
      if (OnFixing) OnFixing(*this, Text(static_cast<const char*>(data)));
      break;
    case XCD_CB_ENTRY_DATA:
      if (OnEntryData) {
        auto* record = static_cast<XcdEntryDataRecord*>(data);
        const auto* bytes = reinterpret_cast<const char*>(record->data);
        // A null data pointer gives an empty view, whatever size the record states.
        const std::size_t size = bytes ? static_cast<std::size_t>(record->size) : 0;
        OnEntryData(*this, TXcdEntryData{Text(record->name), std::string_view(bytes, size)});
      }
      break;
    default: break;
  }
}

}  // namespace ov
