// The export table of libOvExplr.so: the seven entry points with C linkage.
// Each copies its strings first and lets no exception out to the host.
#include <exception>
#include <string>
#include <type_traits>

#include "explorer/AFEMain.h"
#include "explorer/ExplorerApi.h"

// extern "C" keeps these names unmangled, and default visibility keeps them in the library's
// exported symbols even when other symbols are built hidden.
#define OVEXPLR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A null pointer from the host becomes an empty string, so the ov functions never receive null;
// Copied(nullptr) gives "".
std::string Copied(const char* text) { return text ? std::string(text) : std::string(); }

template <typename Body>
void Guarded(Body body) noexcept {
  // Catching everything stops any exception from unwinding into the C caller; a failure is
  // swallowed, and the caller gets no sign of it.
  try {
    body();
  } catch (...) {
  }
}

}  // namespace

OVEXPLR_EXPORT void CreateAFExplorer(void* hostWindow, const char* bbsName, const char* packetPath) {
  // The copies live until Guarded returns, which lets the lambda capture them by reference.
  const std::string name = Copied(bbsName);
  const std::string path = Copied(packetPath);
  Guarded([&] { ov::CreateAFExplorer(hostWindow, name, path); });
}

OVEXPLR_EXPORT void DestroyAFExplorer(void* /*hostWindow*/) {
  // The host window argument is ignored: the one explorer is destroyed whichever window is passed.
  Guarded([] { ov::DestroyAFExplorer(); });
}

OVEXPLR_EXPORT void IsAFExplorerValid(uint8_t* valid) {
  // This call runs outside Guarded. A null pointer means nothing is written.
  if (valid) *valid = ov::IsAFExplorerValid();
}

OVEXPLR_EXPORT void AFExplorerAddDownload(const char* fileName) {
  const std::string name = Copied(fileName);
  Guarded([&] { ov::AFExplorerAddDownload(name); });
}

OVEXPLR_EXPORT void AFExplorerAddAttachedFile(const char* msgNumber, const char* conference,
                                              const char* fileName, const char* from,
                                              const char* subject) {
  const std::string number = Copied(msgNumber);
  const std::string conferenceLine = Copied(conference);
  const std::string name = Copied(fileName);
  const std::string fromText = Copied(from);
  const std::string subjectText = Copied(subject);
  // All five copies are made before the call, in parameter order.
  Guarded([&] { ov::AFExplorerAddAttachedFile(number, conferenceLine, name, fromText, subjectText); });
}

OVEXPLR_EXPORT void AFExplorerSelect(const char* nodeName) {
  const std::string name = Copied(nodeName);
  Guarded([&] { ov::AFExplorerSelect(name); });
}

OVEXPLR_EXPORT void AFExplorerShow(void) {
  Guarded([] { ov::AFExplorerShow(); });
}

// The definitions above match the types the host calls them through.
static_assert(std::is_same_v<decltype(&CreateAFExplorer), TCreateAFExplorer>);
// A changed parameter or return type on either side stops the build here, not at the host's call.
static_assert(std::is_same_v<decltype(&DestroyAFExplorer), TDestroyAFExplorer>);
static_assert(std::is_same_v<decltype(&IsAFExplorerValid), TIsAFExplorerValid>);
static_assert(std::is_same_v<decltype(&AFExplorerAddDownload), TAFExplorerAddDownload>);
static_assert(std::is_same_v<decltype(&AFExplorerAddAttachedFile), TAFExplorerAddAttachedFile>);
static_assert(std::is_same_v<decltype(&AFExplorerSelect), TAFExplorerSelect>);
static_assert(std::is_same_v<decltype(&AFExplorerShow), TAFExplorerShow>);
