/*
 * Runs one zip or unzip library call from a command line and reports it on the console. RunLibrary
 * builds a null-terminated argument vector and passes it with ConsoleCallback, which prints each
 * entry the library reports and answers password and replace questions itself. The masked result
 * then goes to ResultText for a message and to ExitStatus for the process status.
 */
#include "platform/pkzip/PkCommon.h"

#include <cstdio>

#include "platform/xcdzip/XcdZipApi.h"

// Both entries take a function code, an argument count and vector, a callback and a pointer handed
// back to that callback; RunLibrary picks one by Entry.
extern "C" int32_t xcdzip(int32_t, int32_t, char**, XcdCallback, void*);
extern "C" int32_t xcdunzip(int32_t, int32_t, char**, XcdCallback, void*);

namespace pk {
namespace {

// Any reason not listed here still prints as plain skipped.
const char* SkipReasonText(uint8_t reason) {
  switch (reason) {
    case XCD_SKIP_UNSAFE_NAME: return "unsafe name";
    case XCD_SKIP_LINK: return "link or special file";
    case XCD_SKIP_CORRUPT: return "damaged (CRC or data error)";
    case XCD_SKIP_PASSWORD: return "encrypted, no password";
    case XCD_SKIP_CANNOT_WRITE: return "cannot be written";
    case XCD_SKIP_UNSUPPORTED: return "method not supported";
    case XCD_SKIP_CANNOT_READ: return "cannot be read";
    default: return "skipped";
  }
}

void PrintEntry(const char* verb, const void* data) {
  const auto* record = static_cast<const XcdEntryRecord*>(data);
  std::printf("  %s: %s\n", verb, record->name);
}

void PrintListLine(const void* data) {
  const auto* record = static_cast<const XcdEntryRecord*>(data);
  // The high 16 bits hold the DOS date (years since 1980 from bit 9, month in bits 5-8, day in
  // 0-4) and the low 16 the time (hours from bit 11, minutes in bits 5-10); the seconds field is
  // not printed.
  unsigned date = record->dosDateTime >> 16, time = record->dosDateTime & 0xFFFF;
  std::printf("%10d %10d %3u%% %04u-%02u-%02u %02u:%02u  %s\n", record->size,
              record->compressedSize, record->ratio, 1980 + (date >> 9), (date >> 5) & 15,
              date & 31, time >> 11, (time >> 5) & 63, record->name);
}

// Never aborts; a password request without one on the command line skips
// the entry, as nobody can answer at a hidden console.
int32_t ConsoleCallback(int32_t code, void* data, void*) {
  switch (code) {
    case XCD_CB_ADDING: PrintEntry("adding", data); break;
    case XCD_CB_UPDATING: PrintEntry("updating", data); break;
    case XCD_CB_EXTRACTING: PrintEntry("extracting", data); break;
    case XCD_CB_TESTING: PrintEntry("testing", data); break;
    case XCD_CB_LISTING: PrintListLine(data); break;
    // Here the data is the bare name string, not an entry record.
    case XCD_CB_DELETING: std::printf("  deleting: %s\n", static_cast<const char*>(data)); break;
    case XCD_CB_SKIPPING: {
      const auto* record = static_cast<const XcdSkippingRecord*>(data);
      std::fprintf(stderr, "  skipped: %s (%s)\n", record->name, SkipReasonText(record->reason));
      break;
    }
    case XCD_CB_PASSWORD: static_cast<XcdPasswordRecord*>(data)->answer = XCD_PASSWORD_SKIP; break;
    case XCD_CB_REPLACE: static_cast<XcdReplaceRecord*>(data)->replace = 0; break;
    default: break;
  }
  return XCD_ANSWER_CONTINUE;
}

}  // namespace

int32_t RunLibrary(Entry entry, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers point into args, which lives through the call; the trailing null ends the vector,
  // and the count passed leaves it out.
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  auto call = entry == Entry::Zip ? xcdzip : xcdunzip;
  int32_t result = call(XCD_FUNCTION_RUN, static_cast<int32_t>(args.size()), argv.data(),
                        ConsoleCallback, nullptr);
  std::fflush(stdout);
  // Only the low 16 bits are the result code that ResultText and ExitStatus read.
  return result & 0xFFFF;
}

std::string ResultText(int32_t result) {
  switch (result) {
    case XCD_OK: return {};
    case XCD_NO_MATCH: return "no file matched";
    case XCD_NOTHING_CHANGED: return "nothing to do";
    case XCD_FILES_SKIPPED: return "some files were skipped";
    case XCD_ARCHIVE_NOT_FOUND: return "archive not found";
    case XCD_ARCHIVE_CORRUPT: return "archive is corrupt";
    case XCD_OUT_OF_MEMORY: return "out of memory";
    case XCD_BAD_ARGUMENTS: return "bad arguments";
    case XCD_DISK_FULL: return "disk full";
    case XCD_ENTRY_CORRUPT: return "damaged entries were not extracted";
    case XCD_ABORTED: return "aborted";
    case XCD_TEST_FAILED: return "the test found errors";
    case XCD_NOTHING_TESTED: return "no files were tested";
    case XCD_TEMP_FILE_ERROR: return "problem with the temporary file";
    case XCD_DUPLICATE_NAMES: return "names repeated after discarding paths";
    case XCD_FILE_ACCESS: return "a required file could not be accessed";
    default: return "error " + std::to_string(result);
  }
}

// A result of 30 exits 3, and any failure code below 10 exits 1, so a failure never exits 0.
int ExitStatus(int32_t result) { return result == XCD_OK ? 0 : (result / 10 > 0 ? result / 10 : 1); }

int UsageError(const char* program, const char* usage) {
  std::fprintf(stderr, "usage: %s %s\n", program, usage);
  // Bad usage exits with the same status as the library's bad-arguments result.
  return ExitStatus(XCD_BAD_ARGUMENTS);
}

}  // namespace pk
