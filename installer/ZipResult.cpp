/*
 * Turns a result code from the archive library into the installer's message text and a severity.
 * ReportZipResult gets the text from ZipResultText, shows it as information or as an error, and
 * then classifies the code on its own, so a code can count as a warning while showing no message.
 * The operation and product name are put into the texts that mention them.
 */
#include "installer/ZipResult.h"

#include "platform/MessageService.h"
#include "platform/xcdzip/XcdZipApi.h"

namespace ov {

std::string ZipResultText(int code, const std::string& operation, const std::string& productName) {
  // These three codes have no text, but ReportZipResult still counts them as warnings.
  switch (code) {
    case XCD_NO_MATCH:
    case XCD_NOTHING_CHANGED:
    case XCD_BAD_ARGUMENTS: return {};
    case XCD_FILES_SKIPPED: return "Some files were skipped while " + operation + ".";
    case XCD_ARCHIVE_NOT_FOUND:
      return "Could not find required file \"KVBWIZ.LIB\" for " + productName + " setup.";
    case XCD_ARCHIVE_CORRUPT:
    case XCD_ENTRY_CORRUPT: return "Required file \"KVBWIZ.lib is corrupted.";
    case XCD_OUT_OF_MEMORY: return "Ran out of memory while " + operation + ".";
    case XCD_DISK_FULL: return "Disk full while " + operation + ".";
    case XCD_BUSY:
      return "Another application is currently performing a similar task. Wait until the other "
             "application has completed its operation.";
    case XCD_ABORTED: return "The " + operation + " operation was aborted.";
    case XCD_TEST_FAILED: return "Test failed - Errors in the \"KVBWIZ.LIB\".";
    case XCD_NOTHING_TESTED: return "No files ended up being tested in the archive.";
    case XCD_LIBRARY_MISSING:
      return "The XCDUNZ32.DLL file could not be found.\n\nSetup requires this file to be in the "
             "same directory";
    case XCD_TEMP_FILE_ERROR: return "Problem with the temporary file.";
    case XCD_REMOVE_PARENT: return "Attempt to remove parent directory.";
    case XCD_DUPLICATE_NAMES: return "Names repeated in archive after discarding pathnames.";
    case XCD_FILE_ACCESS:
      return "Could not access a required file while " + operation + " the specified files.";
    case XCD_MULTIDISK_ARCHIVE:
      return "Attempt to work with a multiple-disk setup, but not in multidisk mode.";
    default:
      // Codes below 1 mean success and have no text; any other code not listed gets the generic
      // text naming the operation.
      if (code < 1) return {};
      return "An unknown error occured while " + operation + " the specified files.";
  }
}

int ReportZipResult(int code, const std::string& operation, const std::string& productName) {
  // Success returns before any message is shown, so no dialog appears for it.
  if (code < 1) return 0;
  const std::string text = ZipResultText(code, operation, productName);
  if (!text.empty()) {
    // Skipped files and an aborted operation are shown as information; every other code with a
    // text is shown as an error.
    const bool information = code == XCD_FILES_SKIPPED || code == XCD_ABORTED;
    messageDlg(text, information ? MsgKind::Information : MsgKind::Error);
  }
  // The severity depends only on the code: the three silent codes and skipped files give 1, and
  // everything else, including unknown codes, gives 2.
  switch (code) {
    case XCD_NO_MATCH:
    case XCD_NOTHING_CHANGED:
    case XCD_BAD_ARGUMENTS:
    case XCD_FILES_SKIPPED: return 1;
    default: return 2;
  }
}

}  // namespace ov
