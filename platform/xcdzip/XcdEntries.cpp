// The two entries of the zip library, with C linkage. Nothing thrown inside
// ever leaves them: every failure becomes a result code.
#include <atomic>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/xcdzip/XcdArgs.h"
#include "platform/xcdzip/XcdCompress.h"
#include "platform/xcdzip/XcdExtract.h"
#include "platform/xcdzip/XcdSession.h"
#include "platform/xcdzip/XcdZipApi.h"

// Gives the two entries C linkage and default visibility, so they are exported by name from the
// library.
#define XCD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One operation at a time: a call made from inside a callback is refused.
std::atomic_flag running = ATOMIC_FLAG_INIT;

// Enters only when the shared flag was clear; the destructor clears it only in that case, so a
// refused nested call leaves the outer call's hold in place.
class RunningGuard {
 public:
  RunningGuard() : entered_(!running.test_and_set()) {}
  ~RunningGuard() {
    if (entered_) running.clear();
  }
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

// A null argument pointer becomes an empty string rather than ending the list.
std::vector<std::string> Arguments(int32_t argc, char** argv) {
  std::vector<std::string> args;
  for (int32_t i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return args;
}

template <typename Work>
int32_t Guarded(int32_t function, int32_t argc, char** argv, Work work) {
  // Checked before the guard, so a malformed call is refused without taking the flag.
  if (function != XCD_FUNCTION_RUN || argc < 1 || !argv) return XCD_BAD_ARGUMENTS;
  RunningGuard guard;
  if (!guard.entered()) return XCD_BUSY;
  // Any exception ends as a result code: bad_alloc as out of memory, every other one as file
  // access.
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return XCD_OUT_OF_MEMORY;
  } catch (const std::filesystem::filesystem_error&) {
    return XCD_FILE_ACCESS;
  } catch (...) {
    return XCD_FILE_ACCESS;
  }
}

}  // namespace

XCD_EXPORT int32_t xcdzip(int32_t function, int32_t argc, char** argv, XcdCallback callback,
                          void* user) {
  return Guarded(function, argc, argv, [&]() -> int32_t {
    auto request = xcd::ParseZipArgs(Arguments(argc, argv));
    if (!request) return XCD_BAD_ARGUMENTS;
    xcd::Session session(callback, user);
    return xcd::RunZip(*request, session);
  });
}

XCD_EXPORT int32_t xcdunzip(int32_t function, int32_t argc, char** argv, XcdCallback callback,
                            void* user) {
  return Guarded(function, argc, argv, [&]() -> int32_t {
    xcd::Session session(callback, user);
    // Here argv[0] holds the raw bytes of an int32 entry number, not text, and argv[1] is the
    // archive path.
    if (argc == 1) {  // entry query: a number and the archive name
      if (!argv[0] || !argv[1]) return XCD_BAD_ARGUMENTS;
      int32_t which = *reinterpret_cast<const int32_t*>(argv[0]);
      return xcd::RunEntryQuery(which, argv[1], session);
    }
    auto request = xcd::ParseUnzipArgs(Arguments(argc, argv));
    if (!request) return XCD_BAD_ARGUMENTS;
    return xcd::RunUnzip(*request, session);
  });
}
