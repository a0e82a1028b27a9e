#pragma once
// The calling contract of the attached-file explorer library (libOvExplr.so)
// shared by the library and the reader that loads it: the names and C
// signatures of its seven entry points, and what the host lends it.
//
// Strings are NUL-terminated; the library copies each one before it does
// anything else and never keeps the pointer. Texts taken from a packet (BBS
// name, conference line, file names, From, Subject) are its bytes in code
// page 437; the packet path is UTF-8. No entry point returns a value or lets
// an exception out.
#include <stdint.h>

extern "C" {

// hostWindow: the host's main window (a QWidget*), or null.
typedef void (*TCreateAFExplorer)(void* hostWindow, const char* bbsName, const char* packetPath);
typedef void (*TDestroyAFExplorer)(void* hostWindow);
// Writes 1 while the explorer window exists and is open, else 0.
typedef void (*TIsAFExplorerValid)(uint8_t* valid);
typedef void (*TAFExplorerAddDownload)(const char* fileName);
// msgNumber in decimal; conference as its number, one blank and its name.
typedef void (*TAFExplorerAddAttachedFile)(const char* msgNumber, const char* conference,
                                           const char* fileName, const char* from,
                                           const char* subject);
// "Downloads" or a message number.
typedef void (*TAFExplorerSelect)(const char* nodeName);
typedef void (*TAFExplorerShow)(void);

// What the host lends the library: its message boxes, folder picker,
// desktop opener and help, so that the explorer window asks the user the way
// the host does (and a host's test can answer). The host publishes the
// address of one such record, which lives as long as the process, as the
// application property kOvExplrHostProperty; the library takes it up at each
// creation of its window and falls back to its own defaults without it.
struct OvExplrHost {
  uint32_t size;  // sizeof(struct OvExplrHost)
  // kind, buttons and the answer are the values of ov::MsgKind,
  // ov::MsgButtons and ov::MsgResult; caption may be empty.
  int32_t (*messageBox)(const char* text, int32_t kind, int32_t buttons, const char* caption);
  // 1 with the folder in chosen (NUL-terminated), 0 when cancelled or when
  // the folder does not fit into capacity bytes.
  int32_t (*pickFolder)(const char* prompt, const char* initialDir, char* chosen,
                        uint32_t capacity);
  // 1 when the desktop took the document.
  int32_t (*openDocument)(const char* path);
  // command is the value of ov::HelpCommand.
  void (*help)(int32_t command, const char* file, int32_t context);
};

}  // extern "C"

namespace ov {

inline constexpr const char* kCreateAFExplorer = "CreateAFExplorer";
inline constexpr const char* kDestroyAFExplorer = "DestroyAFExplorer";
inline constexpr const char* kIsAFExplorerValid = "IsAFExplorerValid";
inline constexpr const char* kAFExplorerAddDownload = "AFExplorerAddDownload";
inline constexpr const char* kAFExplorerAddAttachedFile = "AFExplorerAddAttachedFile";
inline constexpr const char* kAFExplorerSelect = "AFExplorerSelect";
inline constexpr const char* kAFExplorerShow = "AFExplorerShow";

// Every entry point, in the order of the library's export table.
inline constexpr const char* kExplorerEntryPoints[] = {
    kCreateAFExplorer,          kDestroyAFExplorer, kIsAFExplorerValid, kAFExplorerAddDownload,
    kAFExplorerAddAttachedFile, kAFExplorerSelect,  kAFExplorerShow};

inline constexpr const char* kOvExplrHostProperty = "OvExplrHost";

// The folder a picked path must fit in, terminator included.
inline constexpr uint32_t kOvExplrPathCapacity = 4096;

}  // namespace ov
