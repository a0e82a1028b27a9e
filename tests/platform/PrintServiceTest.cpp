#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <memory>

#include "platform/PrintLibrary.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

// The Qt printer's service of the printing library, as the reader loads it.
std::unique_ptr<PrintService> QtService() {
  static QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(kPrintLibraryFile));
  const auto create =
      reinterpret_cast<OvPrintCreateServiceFunction>(library.resolve(kCreateServiceEntry));
  return std::unique_ptr<PrintService>(create ? create(nullptr) : nullptr);
}

// A print to file goes into the file the print dialog chose, with or
// without a printer on the machine.
TEST(QtPrintService, AJobThatNamesAFileIsLaidOutIntoIt) {
  const std::unique_ptr<PrintService> service = QtService();
  ASSERT_NE(service, nullptr);
  TextPrintRequest request;
  request.title = "A message";
  request.outputFile = (test::tempDir() / "message.pdf").string();
  const std::unique_ptr<TextPrintJob> job = service->beginTextJob(request);
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(job->printLine("     Date: 01-15-24 (12:00)"));
  EXPECT_TRUE(job->finish());
  EXPECT_EQ(test::readFileBytes(request.outputFile).substr(0, 5), "%PDF-");

  request.outputFile = (test::tempDir() / "no-such-folder" / "message.pdf").string();
  EXPECT_EQ(service->beginTextJob(request), nullptr) << "a file that cannot be made";
}

}  // namespace
}  // namespace ov
