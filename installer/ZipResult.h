#pragma once
// ReportZipResult: the installer's words for an archive result code.
#include <string>

namespace ov {

// The text shown for the code; empty when none is shown.
std::string ZipResultText(int code, const std::string& operation, const std::string& productName);

// Shows the code's message box (information for 40 and 190, error for the
// rest) and answers its severity: 0 success, 1 a warning (10, 30, 40, 140),
// 2 a failure.
int ReportZipResult(int code, const std::string& operation, const std::string& productName);

}  // namespace ov
