#pragma once
// TXceedZip: the archive component. It does no compression itself: it turns
// its properties and FilesToProcess into the argument vector of the zip
// libraries (loaded at run time from the program's folder), calls them and
// turns their callbacks into events. Result codes are those of
// platform/xcdzip/XcdZipApi.h: 0 success, 130 refused in multidisk mode,
// 240 library or entry missing, 180 refused while another archive operation
// runs, any other the library's own.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xcdzip/XcdZipApi.h"

namespace ov {

class TXceedZip;

using TXcdCompressionLevel = int;  // 0..9; values outside are held at the nearer end
enum TXcdOverwrite { xowAsk, xowNever, xowAlways };

// Kinds of Zip and Unzip.
constexpr int xcdKindAdd = 0;      // Zip: add; Unzip: extract
constexpr int xcdKindFreshen = 1;
constexpr int xcdKindUpdate = 2;

// Flags of TXcdFileStats::Attributes (bit i is flag i).
constexpr uint8_t xcdAttrReadOnly = XCD_ATTR_READONLY;
constexpr uint8_t xcdAttrHidden = XCD_ATTR_HIDDEN;
constexpr uint8_t xcdAttrSystem = XCD_ATTR_SYSTEM;
constexpr uint8_t xcdAttrVolume = XCD_ATTR_VOLUME;
constexpr uint8_t xcdAttrFolder = XCD_ATTR_FOLDER;
constexpr uint8_t xcdAttrArchive = XCD_ATTR_ARCHIVE;

struct TXcdFileStats {
  std::string FileName;  // lower-cased
  int32_t Size = 0;
  int32_t CompressedSize = 0;
  int32_t BytesDone = 0;
  uint8_t Attributes = 0;  // six flags, xcdAttr*
  double DateTime = 0;     // days since 30 December 1899, local time
  int32_t Extra = 0;
  uint8_t Ratio = 0;
  uint8_t Percent = 0;
  uint8_t ExtraByte = 0;
  bool ExtraFlag = false;
  std::string Comment;  // at most 255 characters
};

struct TXcdReplace {
  std::string FileName;
  std::string NewName;  // empty on entry
  bool Replace = false;  // in: the library's value; true replaces, false skips
};

struct TXcdPwdQuery {
  std::string FileName;
  std::string Password;  // empty on entry; at most 80 characters are passed on
  uint8_t Answer = 0;    // in: the library's value (XCD_PASSWORD_*)
};

struct TXcdSkipping {
  std::string FileName;  // lower-cased
  uint8_t Reason = 0;    // XCD_SKIP_*
};

// An entry that Unzip read into memory (ExtractToMemory), whole and checked.
// Bytes is valid during the event only.
struct TXcdEntryData {
  std::string FileName;  // the name its file would have had
  std::string_view Bytes;
};

struct TXcdFileComment {
  std::string FileName;
  std::string Comment;  // empty on entry; at most 255 characters are passed on
};

using TXcdFileStatsEvent = std::function<void(TXceedZip& XceedZip, const TXcdFileStats& FileStats)>;
using TXcdFileNameEvent = std::function<void(TXceedZip& XceedZip, const std::string& FileName)>;
using TXcdFileCommentEvent = std::function<void(TXceedZip& XceedZip, TXcdFileComment& FileComment)>;
using TXcdReplaceEvent = std::function<void(TXceedZip& XceedZip, TXcdReplace& Replace)>;
using TXcdPwdQueryEvent = std::function<void(TXceedZip& XceedZip, TXcdPwdQuery& PwdQuery)>;
using TXcdSkippingEvent = std::function<void(TXceedZip& XceedZip, const TXcdSkipping& Skipping)>;
using TXcdNewdiskEvent = std::function<void(TXceedZip& XceedZip, int32_t Disknumber)>;
using TXcdEntryDataEvent = std::function<void(TXceedZip& XceedZip, const TXcdEntryData& EntryData)>;

// The library's DOS date (high word) and time (low word) as a date-time;
// 0 for an impossible date.
double DosDateTimeToDateTime(uint32_t dosDateTime);

class TXceedZip {
 public:
  TXceedZip();
  ~TXceedZip();
  TXceedZip(const TXceedZip&) = delete;
  TXceedZip& operator=(const TXceedZip&) = delete;

  // Published properties.
  std::vector<std::string> FilesToProcess;  // names or masks; "<" excludes, ">" includes
  TXcdCompressionLevel Compression = 6;
  bool ClearDisks = false;
  bool MoveFiles = false;
  bool MultidiskMode = false;
  std::string ExtractDirectory;
  bool IncludeHiddenFiles = false;
  bool IncludeDirectoryEntries = false;
  bool IncludeVolumeLabel = false;
  TXcdOverwrite Overwrite = xowAsk;
  bool Recurse = false;
  std::string Password;
  std::string StoredExtensions = ".ZIP;.LZH;.ARC;.ARJ;.ZOO";
  std::string TempPath;
  bool UsePaths = true;
  // Extracted files are written under lower-case names (the work folder
  // holds packet files in lower case, whatever case the board used).
  bool LowerCaseNames = false;
  bool UseTempFile = true;
  std::string ZipFileName;
  // Masks of the entries that Unzip hands to OnEntryData instead of writing
  // them (each at most its declared size); empty: every entry is written.
  std::vector<std::string> ExtractToMemory;

  // Published events.
  TXcdFileStatsEvent OnAdding;
  TXcdFileNameEvent OnDeleting;
  TXcdFileStatsEvent OnExtracting;
  TXcdFileCommentEvent OnFileComment;
  TXcdFileNameEvent OnFixing;
  TXcdFileStatsEvent OnListing;
  TXcdReplaceEvent OnReplace;
  TXcdPwdQueryEvent OnPwdQuery;
  TXcdFileStatsEvent OnTesting;
  TXcdFileStatsEvent OnUpdating;
  TXcdSkippingEvent OnSkippingFile;
  TXcdFileStatsEvent OnStatus;
  TXcdNewdiskEvent OnNewdisk;
  TXcdEntryDataEvent OnEntryData;

  // Set by an event handler to stop the running operation.
  bool Abort = false;

  // Operations. Zip, Delete, Unzip and List clear FilesToProcess when they
  // end, also when an event handler's exception passes through them (it is
  // rethrown once the library has returned).
  int Zip(int Kind);
  int Delete();
  int Unzip(int Kind);
  int List();
  int32_t GetEntryCount();
  void GetEntryInfo(int32_t Index, TXcdFileStats& FileStats);

  // File names of the two libraries, found in the program's folder unless
  // absolute; libxcdzip32.so and libxcdunz32.so until changed.
  void SetLibraryFiles(const std::string& zipLibrary, const std::string& unzipLibrary);
  // Their paths as they are loaded (LibraryPreload can load them early).
  std::vector<std::string> LibraryPaths() const;

 private:
  struct Library {
    std::string file;
    const char* entryName;
    void* handle = nullptr;
    XcdEntryPoint entry = nullptr;
  };

  std::vector<std::string> ZipArguments(int Kind) const;
  std::vector<std::string> DeleteArguments() const;
  std::vector<std::string> UnzipArguments(int Kind) const;
  std::vector<std::string> ListArguments() const;
  void AppendFileList(std::vector<std::string>& args, bool inclusionsAllowed) const;

  int Refused();
  int RunOperation(Library& library, const std::vector<std::string>& args);
  int CallQuery(int32_t which);
  int CallLibrary(Library& library, int32_t argc, char** argv);
  static std::string LibraryPath(const Library& library);
  static bool Load(Library& library);
  static void Unload(Library& library);

  friend int32_t XcdComponentCallback(int32_t code, void* data, void* user);
  int32_t HandleCallback(int32_t code, void* data);
  void Dispatch(int32_t code, void* data);
  void FireStats(const TXcdFileStatsEvent& event, const void* data);

  Library zipLibrary_{XCD_ZIP_LIBRARY_FILE, XCD_ZIP_ENTRY_NAME};
  Library unzipLibrary_{XCD_UNZIP_LIBRARY_FILE, XCD_UNZIP_ENTRY_NAME};
  std::chrono::year_month_day dateBound_;
  int32_t entryCount_ = 0;
  TXcdFileStats entryInfo_;
  std::exception_ptr handlerException_;
};

}  // namespace ov
