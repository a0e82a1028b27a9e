#pragma once
// The calling contract of the printing library (libOvPrint.so). The Qt
// printer needs the toolkit's print support, a library with a long list of
// symbols to bind: the reader loads it at its first print, not at its start.
#include "platform/PrintService.h"

class QWidget;

namespace ov {

inline constexpr const char* kPrintLibraryFile = "libOvPrint.so";

// The dialogs' parent, asked when a dialog opens.
using DialogParentFunction = QWidget* (*)();

extern "C" {
// A service printing on the Qt printer; the caller owns it.
using OvPrintCreateServiceFunction = PrintService* (*)(DialogParentFunction dialogParent);
// A job laid out into a PDF file; nullptr when the file cannot be written.
using OvPrintBeginPdfJobFunction = TextPrintJob* (*)(const TextPrintRequest* request,
                                                     const char* pdfPath);
}

inline constexpr const char* kCreateServiceEntry = "OvPrintCreateService";
inline constexpr const char* kBeginPdfJobEntry = "OvPrintBeginPdfJob";

}  // namespace ov
