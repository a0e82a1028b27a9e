/*
 * Runs the installer's pages as a loop over the current PageKind. Each page's modal result and the
 * boot flags choose the next page; Back goes to the nearest earlier page whose flag is set. Cancel
 * anywhere asks the exit page first. Next on the destination page lists install.lib and creates
 * the folder before the summary, and Install on the summary runs the installation and ends the
 * loop with true.
 */
#include "installer/PageSequence.h"

#include "installer/SetupInf.h"

namespace ov {
namespace {

class Sequence {
 public:
  Sequence(unsigned flags, const PageSteps& steps) : flags_(flags), steps_(steps) {}

  bool Run() {
    PageKind page = Has(kBootSplash) ? PageKind::Splash : PageKind::Welcome;
    for (;;) {
      const int result = steps_.ShowPage(page);
      if (result == kPageCancel) {
        // Resume continues without changing page, so the same page is shown again.
        if (Resumed()) continue;
        return false;
      }
      const bool back = result == kPageBack;
      switch (page) {
        case PageKind::Splash: page = PageKind::Welcome; break;
        case PageKind::Welcome: page = back && Has(kBootSplash) ? PageKind::Splash : AfterWelcome(); break;
        case PageKind::License: page = back ? PageKind::Welcome : AfterLicense(); break;
        case PageKind::Readme: page = back ? BeforeReadme() : PageKind::Destination; break;
        case PageKind::Destination:
          if (back) {
            page = BeforeDestination();
          } else if (!steps_.ListInstallArchive()) {
            if (!Resumed()) return false;
          } else {
            page = AfterDestination();
          }
          break;
        case PageKind::Summary:
          if (back) {
            page = PageKind::Destination;
            break;
          }
          steps_.Install();
          return true;
        // Exit and Finished are never assigned to page in this loop; the default case ends setup
        // with false.
        default: return false;
      }
    }
  }

 private:
  bool Has(BootFlag flag) const { return (flags_ & flag) != 0; }
  // The exit page is shown here; only its kPageBack answer counts as Resume.
  bool Resumed() const { return steps_.ShowPage(PageKind::Exit) == kPageBack; }

  PageKind AfterWelcome() const {
    return Has(kBootLicense) ? PageKind::License : AfterLicense();
  }
  PageKind AfterLicense() const { return Has(kBootReadMe) ? PageKind::Readme : PageKind::Destination; }
  PageKind BeforeReadme() const { return Has(kBootLicense) ? PageKind::License : PageKind::Welcome; }
  PageKind BeforeDestination() const {
    // For example, with only kBootLicense set, Back from the destination goes through BeforeReadme
    // to the licence page.
    return Has(kBootReadMe) ? PageKind::Readme : BeforeReadme();
  }
  PageKind AfterDestination() const {
    switch (steps_.MakeDestDir()) {
      case 0: return PageKind::Summary;
      // Result 2 reports the failed creation before the destination page returns; 1 and any other
      // value return to it without a further call.
      case 2: steps_.DestDirNotCreated(); return PageKind::Destination;
      default: return PageKind::Destination;
    }
  }

  unsigned flags_;
  const PageSteps& steps_;
};

}  // namespace

const char* PageName(PageKind kind) {
  switch (kind) {
    case PageKind::Splash: return "splash";
    case PageKind::Welcome: return "welcome";
    case PageKind::License: return "license";
    case PageKind::Readme: return "readme";
    case PageKind::Destination: return "destination";
    case PageKind::Summary: return "summary";
    case PageKind::Exit: return "exit";
    case PageKind::Finished: return "finished";
  }
  return "?";
}

bool RunPageSequence(unsigned bootFlags, const PageSteps& steps) {
  return Sequence(bootFlags, steps).Run();
}

}  // namespace ov
