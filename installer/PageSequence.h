#pragma once
// The order of the installer's pages, decided from each page's modal
// result. Cancel (or No on the licence page) always shows the exit page
// first: Resume shows the same page again, Exit ends setup.
#include <functional>

namespace ov {

enum class PageKind { Splash, Welcome, License, Readme, Destination, Summary, Exit, Finished };

// Modal results of the pages.
inline constexpr int kPageNext = 1;    // Next, Yes, Install, Update, Exit
inline constexpr int kPageCancel = 2;  // Cancel, No
inline constexpr int kPageBack = 4;    // Back, Resume

const char* PageName(PageKind kind);

// What the sequence asks of the installer.
struct PageSteps {
  std::function<int(PageKind)> ShowPage;        // the page's modal result
  std::function<bool()> ListInstallArchive;     // after Next on the destination page
  std::function<int()> MakeDestDir;             // 0 ready, 1 ask again, 2 creation failed
  std::function<void()> DestDirNotCreated;      // says so before the destination page returns
  std::function<void()> Install;                // after Install on the summary page
};

// Runs the pages from the splash (when its flag is set) or the welcome page
// to the installation. True when the installation ran; false when the user
// left setup on the exit page.
bool RunPageSequence(unsigned bootFlags, const PageSteps& steps);

}  // namespace ov
