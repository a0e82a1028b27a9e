// The order of the pages from their answers, and what each page shows and
// does with the engine's state.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "installer/DestinationPage.h"
#include "installer/ExitPage.h"
#include "installer/FinishedPage.h"
#include "installer/PageSequence.h"
#include "installer/SetupWizard.h"
#include "installer/SummaryPage.h"
#include "installer/WelcomePage.h"
#include "tests/installer/InstallerFixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// One-letter aliases for the page kinds keep the answer scripts below short.
constexpr PageKind S = PageKind::Splash, W = PageKind::Welcome, L = PageKind::License,
                   R = PageKind::Readme, D = PageKind::Destination, M = PageKind::Summary,
                   X = PageKind::Exit;
constexpr int Next = kPageNext, Cancel = kPageCancel, Back = kPageBack;
// On the exit page, Back resumes at the page that was cancelled and Next leaves setup.
constexpr int Resume = kPageBack, Leave = kPageNext;  // the exit page's buttons

struct SequenceCase {
  const char* name;
  // kBoot flags that add the optional splash, licence and read-me pages.
  unsigned flags;
  std::vector<std::pair<PageKind, int>> answers;  // each page shown and the button pressed
  std::vector<bool> listings;                     // results of listing install.lib
  std::vector<int> destDirs;                      // results of MakeDestDir
  // Whether the sequence reaches the install step.
  bool installed;
  int notCreated = 0;  // "problem creating" messages
};

TEST(PageSequence, PagesFollowTheirAnswers) {
  // Each case lists every page shown with its answer. Listing install.lib comes after Next on the
  // destination page and before MakeDestDir: in "listing fails" no MakeDestDir result is used, the
  // exit page follows at once, and resuming returns to the destination. In "destination asked
  // again" MakeDestDir returns 1, then 2, then 0; each nonzero result shows the destination again,
  // and only one of them counts as a not-created message.
  const SequenceCase cases[] = {
      {"plain", 0, {{W, Next}, {D, Next}, {M, Next}}, {true}, {0}, true},
      {"back through every page",
       kBootSplash | kBootLicense | kBootReadMe,
       {{S, Next}, {W, Back}, {S, Next}, {W, Next}, {L, Back}, {W, Next}, {L, Next}, {R, Back},
        {L, Next}, {R, Next}, {D, Back}, {R, Next}, {D, Next}, {M, Back}, {D, Next}, {M, Next}},
       {true, true}, {0, 0}, true},
      {"destination back to licence", kBootLicense, {{W, Next}, {L, Next}, {D, Back}, {L, Next}, {D, Next}, {M, Next}},
       {true}, {0}, true},
      {"read-me back to welcome", kBootReadMe, {{W, Next}, {R, Back}, {W, Next}, {R, Next}, {D, Back}, {R, Next}, {D, Next}, {M, Next}},
       {true}, {0}, true},
      {"cancel and resume show the same page",
       kBootSplash | kBootLicense,
       {{S, Cancel}, {X, Resume}, {S, Next}, {W, Cancel}, {X, Resume}, {W, Next}, {L, Cancel},
        {X, Resume}, {L, Next}, {D, Cancel}, {X, Resume}, {D, Next}, {M, Cancel}, {X, Resume}, {M, Next}},
       {true}, {0}, true},
      {"no to the licence", kBootLicense, {{W, Next}, {L, Cancel}, {X, Leave}}, {}, {}, false},
      {"exit from the summary", 0, {{W, Next}, {D, Next}, {M, Cancel}, {X, Leave}}, {true}, {0}, false},
      {"listing fails, resume, fails again, exit", 0,
       {{W, Next}, {D, Next}, {X, Resume}, {D, Next}, {X, Leave}}, {false, false}, {}, false},
      {"destination asked again", 0, {{W, Next}, {D, Next}, {D, Next}, {D, Next}, {M, Next}},
       {true, true, true}, {1, 2, 0}, true, 1},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t page = 0, listing = 0, destDir = 0;
    int notCreated = 0;
    bool installedStep = false;
    PageSteps steps;
    // Answers each page in turn from the script; past its end it records a failure and answers
    // Cancel so the sequence can still end.
    steps.ShowPage = [&](PageKind kind) {
      if (page >= c.answers.size()) {
        ADD_FAILURE() << "one page too many: " << PageName(kind);
        return Cancel;
      }
      const auto [expected, answer] = c.answers[page++];
      EXPECT_EQ(PageName(kind), std::string(PageName(expected))) << "page " << page;
      return answer;
    };
    // at() throws when a step is called more often than scripted, which fails the case.
    steps.ListInstallArchive = [&] { return c.listings.at(listing++); };
    steps.MakeDestDir = [&] { return c.destDirs.at(destDir++); };
    steps.DestDirNotCreated = [&] { ++notCreated; };
    steps.Install = [&] { installedStep = true; };
    // RunPageSequence returns whether it installed, and Install must have run in exactly those
    // cases.
    EXPECT_EQ(RunPageSequence(c.flags, steps), c.installed);
    EXPECT_EQ(installedStep, c.installed);
    // Every scripted answer, listing result and folder result must have been used.
    EXPECT_EQ(page, c.answers.size());
    EXPECT_EQ(listing, c.listings.size());
    EXPECT_EQ(destDir, c.destDirs.size());
    EXPECT_EQ(notCreated, c.notCreated);
  }
}

class PagesTest : public InstallerTest {
 protected:
  // Each page is built on an engine that has read the fixture's setup.inf and loaded the program
  // groups.
  void SetUp() override {
    InstallerTest::SetUp();
    WriteSetupInf();
    engine = std::make_unique<SetupEngine>(folders);
    ASSERT_TRUE(engine->ReadSetupInf());
    engine->LoadProgramGroups();
  }

  template <typename Page>
  std::unique_ptr<Page> Make() {
    return std::make_unique<Page>(*engine, nullptr);
  }

  // A missing label yields a "<no name>" placeholder, so the comparison fails showing the name
  // instead of crashing.
  static QString Text(QWidget& page, const char* name) {
    QLabel* label = page.findChild<QLabel*>(name);
    return label ? label->text() : QString("<no %1>").arg(name);
  }

  std::unique_ptr<SetupEngine> engine;
};

TEST_F(PagesTest, WelcomeShowsTheProductAndGoesBackOnlyToASplash) {
  auto page = Make<TWelcomeDlg>();
  EXPECT_EQ(page->windowTitle(), "Welcome");
  EXPECT_EQ(Text(*page, "WizTitle"), "OvrikQWK 1.0");
  EXPECT_EQ(Text(*page, "SetupType1"), "Installation");
  EXPECT_EQ(Text(*page, "AuthorLabel"), "Ann Author");
  EXPECT_FALSE(page->ButtonFor(kPageBack)->isEnabled());
  EXPECT_TRUE(page->ButtonFor(kPageNext)->isEnabled());
  // Back is enabled only when a splash page comes first; the page reads this from the engine's
  // boot flags, so a new page is built after the change.
  engine->Inf.BootFlags |= kBootSplash;
  EXPECT_TRUE(Make<TWelcomeDlg>()->ButtonFor(kPageBack)->isEnabled());
}

TEST_F(PagesTest, PickingAFolderAppendsTheProductUnlessItHoldsTheProgram) {
  auto page = Make<TWizard>();
  EXPECT_EQ(page->InstallEdit->text().toStdString(), destDir().string());
  EXPECT_EQ(page->GroupEdit->currentText(), "Mail Tools");
  EXPECT_EQ(page->GroupEdit->count(), 1);

  // std::nullopt stands for a cancelled folder dialog, and the destination text stays unchanged.
  dialogs().expect(ScriptedDialogService::Kind::PickFolder, std::nullopt);
  page->Button1->click();
  EXPECT_EQ(page->InstallEdit->text().toStdString(), destDir().string());
  EXPECT_EQ(dialogs().requests().at(0).title, "Select Install Directory");
  EXPECT_EQ(dialogs().requests().at(0).caption, "Select Directory");
  EXPECT_EQ(dialogs().requests().at(0).initial, destDir().string());

  const fs::path chosen = tempDir() / "apps";
  // A chosen folder that lacks the main program gets the product name appended, and the engine's
  // destination follows the edit.
  dialogs().expect(ScriptedDialogService::Kind::PickFolder, chosen.string());
  page->Button1->click();
  EXPECT_EQ(page->InstallEdit->text().toStdString(), (chosen / "OvrikQWK").string());
  EXPECT_EQ(engine->DestDir, (chosen / "OvrikQWK").string());
  EXPECT_EQ(engine->InstallMode, kInstallMode);

  // Putting the main program into the chosen folder turns the same choice into an update of that
  // folder itself.
  writeFileBytes(chosen / "ovqwk32", "program");
  dialogs().expect(ScriptedDialogService::Kind::PickFolder, chosen.string());
  page->Button1->click();
  EXPECT_EQ(page->InstallEdit->text().toStdString(), chosen.string());
  // A folder that holds the main program means an update, and stays.
  EXPECT_EQ(engine->InstallMode, kUpdateMode);
  EXPECT_EQ(Text(*page, "SetupType1"), "Update");
  EXPECT_FALSE(page->InstallEdit->isEnabled());
  EXPECT_FALSE(page->Button1->isEnabled());

  page->GroupEdit->setEditText("Other Group");
  page->done(kPageBack);  // any close takes both texts
  EXPECT_EQ(engine->ProgGroup, "Other Group");
  EXPECT_EQ(engine->DestDir, chosen.string());
}

TEST_F(PagesTest, TheDestinationOfAnEarlierInstallationIsShownAsSuch) {
  // A program already in the default destination puts the page in update mode from the start.
  writeFileBytes(destDir() / "ovqwk32", "program");
  auto page = Make<TWizard>();
  EXPECT_EQ(engine->InstallMode, kUpdateMode);
  EXPECT_FALSE(page->InstallEdit->isEnabled());
  EXPECT_EQ(Text(*page, "Label5"), "Previous installation directory");
  EXPECT_EQ(Text(*page, "InfoLabel"),
            "Setup has detected a previous installation of the OvrikQWK. Files will be installed or "
            "update in the following directory.");
  EXPECT_FALSE(page->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(PagesTest, SummaryRefusesToInstallWithoutTheSpace) {
  // 3048 bytes are shown as 2 Kb: the size is divided by 1024 and the remainder dropped.
  engine->TotalSize = 2 * 1024 + 1000;
  auto page = Make<TSummery>();
  EXPECT_EQ(Text(*page, "info1"), "Installation reguires 2 Kb of disk space.");
  EXPECT_TRUE(Text(*page, "info2").startsWith("There is "));
  EXPECT_EQ(Text(*page, "Label3"), "OvrikQWK icons will be installed into the following group folder");
  EXPECT_EQ(Text(*page, "GrouLabel"), "Mail Tools");
  EXPECT_EQ(page->InstallBtn->text(), "&Install");
  EXPECT_TRUE(page->InstallBtn->isEnabled());

  // A size 1 GiB above the free space disables Install, while Back and Cancel stay usable. The
  // long destination is shortened to at most 35 characters and keeps its end.
  engine->TotalSize = FreeSpaceFor(tempDir().string()) + (int64_t{1} << 30);
  engine->ProgGroup.clear();
  engine->InstallMode = kUpdateMode;
  engine->DestDir = (tempDir() / "a" / "long" / "way" / "down" / "to" / "the" / "reader").string();
  page = Make<TSummery>();
  EXPECT_FALSE(page->InstallBtn->isEnabled());
  EXPECT_TRUE(page->ButtonFor(kPageBack)->isEnabled());
  EXPECT_TRUE(page->ButtonFor(kPageCancel)->isEnabled());
  EXPECT_EQ(page->InstallBtn->text(), "&Update");
  EXPECT_EQ(Text(*page, "Label2"), "Click Update to continue setup or click Cancel to exit Setup");
  EXPECT_EQ(Text(*page, "Label3"), "No group folder was selected so no icons for OvrikQWK will be created.");
  EXPECT_LE(Text(*page, "Destlabel").size(), 35);
  EXPECT_TRUE(Text(*page, "Destlabel").endsWith("/reader"));
}

// The main screen is still small in its corner when the first page comes.
TEST_F(PagesTest, EveryPageIsCentredOnTheScreenWithoutWindowButtons) {
  TOvrikWizard wizard(folders, pages);
  // Each page must be centred within 12 pixels on the screen's available area, not on the small
  // wizard window, and have no system menu, minimise, maximise or close button.
  wizard.setGeometry(0, 0, 200, 150);
  wizard.show();
  const QPoint centre = wizard.screen()->availableGeometry().center();
  const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                  Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
  for (PageKind kind : {S, W, L, R, D, M, X, PageKind::Finished}) {
    SCOPED_TRACE(PageName(kind));
    std::unique_ptr<TWizardPage> page = wizard.MakePage(kind);
    page->show();
    // The frame is placed: its margins move the page a little.
    EXPECT_LE((page->geometry().center() - centre).manhattanLength(), 12);
    EXPECT_FALSE(page->windowFlags() & buttons);
  }
}

TEST_F(PagesTest, EscapeLeavesTheExitPageOpen) {
  auto page = Make<TExitDlg>();
  EXPECT_EQ(Text(*page, "WarnLabel"),
            "WARNING   Setup is not complete. If you exit Setup, OvrikQWK will not be installed correctly.");
  // reject(), which Escape calls on a dialog, must leave the result untouched; only the Back
  // button sets one.
  page->setResult(-1);
  page->reject();
  EXPECT_EQ(page->result(), -1);
  page->ButtonFor(kPageBack)->click();
  EXPECT_EQ(page->result(), kPageBack);
}

TEST_F(PagesTest, FinishedSaysFinishedOnlyWhenNothingFailed) {
  auto page = Make<TFinnishedForm>();
  EXPECT_EQ(page->FinishLabel->text(), "Setup is finnished installing OvrikQWK on your system.");
  EXPECT_FALSE(page->Button2->isEnabled());  // nothing to run here

  // The failures are listed one per line under the failure text.
  engine->Failures = {"Could not write x", "Could not create y"};
  page = Make<TFinnishedForm>();
  EXPECT_EQ(page->FinishLabel->text(),
            "Setup could not finish installing OvrikQWK on your system. These steps failed:");
  EXPECT_EQ(Text(*page, "FailureList"), "Could not write x\nCould not create y");

  // Button2Click is called directly because the button is disabled; it shows the scripted error
  // and leaves the result at kPageCancel.
  messages().expect(MsgResult::Ok, "Error:2 executing OvrikQWK");
  page->Button2Click();
  EXPECT_EQ(page->result(), kPageCancel);
}

}  // namespace
}  // namespace ov::test
