// The reader's small windows: input box, search input, about box, progress
// windows and logo.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "components/Animate.h"
#include "components/Gauge95.h"
#include "components/Label3D.h"
#include "components/SingleLineEdit.h"
#include "packet/PacketState.h"
#include "reader/Aboutdlg.h"
#include "reader/SearchProgressWindow.h"
#include "reader/Inputdlg.h"
#include "reader/PacketProgressWindow.h"
#include "reader/Ovlogo.h"
#include "reader/ReaderDialogService.h"
#include "reader/SearchTextDialog.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

// Every label of the window shows its whole text: as wide as its text asks
// (or wrapping it within its width) and as high.
void ExpectNoLabelCut(QWidget* window) {
  // Shows the window and processes events so the layouts assign real geometry, then skips hidden
  // or empty labels. A wrapping label must be as tall as heightForWidth at its current width; any
  // other label must meet its full sizeHint. Each label's rectangle, mapped into window
  // coordinates, must lie inside the window.
  window->show();
  QApplication::processEvents();
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
    const QSize needed = label->sizeHint();
    const int height = label->wordWrap() ? label->heightForWidth(label->width()) : needed.height();
    if (!label->wordWrap()) {
      EXPECT_GE(label->width(), needed.width()) << label->text().toStdString();
    }
    EXPECT_GE(label->height(), height) << label->text().toStdString();
    EXPECT_TRUE(window->rect().contains(QRect(label->mapTo(window, QPoint()), label->size())))
        << label->text().toStdString();
  }
  window->hide();
}

class SmallWindowsTest : public ::testing::Test {
 protected:
  // packetState is global, and the search input stores its text there, so it is reset on both
  // sides of each test.
  void SetUp() override { packetState() = PacketState{}; }
  void TearDown() override { packetState() = PacketState{}; }
};

TEST_F(SmallWindowsTest, InputBoxEnablesOkOnceAndKeepsTheFirstLineOfAPaste) {
  TInbox box;
  // OK is Button2. It starts disabled, becomes enabled on the first keystroke and stays enabled
  // even after the edit is emptied again.
  EXPECT_FALSE(box.Button2->isEnabled());
  QTest::keyClicks(box.inputEdit, "x");
  EXPECT_TRUE(box.Button2->isEnabled());
  QTest::keyClick(box.inputEdit, Qt::Key_Backspace);
  EXPECT_TRUE(box.Button2->isEnabled()) << "never disabled again";

  box.inputEdit->setText("ab");
  box.inputEdit->setCursorPosition(1);
  // Pasting CRLF text inserts only its first line at the cursor, so "ab" with the cursor at 1
  // becomes "a" + "KEYWORD ONE" + "b".
  QApplication::clipboard()->setText("KEYWORD ONE\r\nKEYWORD TWO");
  box.inputEdit->paste();
  EXPECT_EQ(box.inputEdit->text(), "aKEYWORD ONEb");
}

TEST_F(SmallWindowsTest, ReaderDialogServiceAsksThroughTheInputBox) {
  ReaderDialogService service(test::dialogs());
  test::answerModal<TInbox>([](TInbox* box) {
    EXPECT_EQ(box->windowTitle(), "Post in conference");
    EXPECT_EQ(box->InputPrompt->text(), "Conference number ");
    EXPECT_EQ(box->inputEdit->text(), "12") << "only the first line of the text given";
    box->inputEdit->setText("120");
    box->Button2->click();
  });
  // The request gives the title, the prompt, the default text and 255. Of the default "12\n34",
  // only "12" is shown. Button2 returns the edited text and Button1 returns nullopt.
  EXPECT_EQ(service.inputText({"Post in conference", "Conference number ", "12\n34", 255}),
            std::optional<std::string>("120"));

  test::answerModal<TInbox>([](TInbox* box) { box->Button1->click(); });
  EXPECT_EQ(service.inputText({"Post in conference", "Conference number ", "", 255}), std::nullopt);
}

// A prompt of several lines (the boards of the New Reply Packet question)
// shows whole, the edit below it.
TEST_F(SmallWindowsTest, TheInputBoxGrowsWithItsPrompt) {
  TInbox box;
  QString prompt = "BBS ID of the board to reply to:";
  for (const char* board : {"The Lighthouse Point BBS  (LPOINT)", "Harbour Lights  (HARBOUR)",
                            "Night Owl Online Systems  (NIGHTOWL)", "Sample Board  (OVRIK)",
                            "A Board With A Rather Long Name Indeed  (LONGNAME)"})
    prompt += QString("\n    ") + board;
  // Five indented board lines follow the first line of the prompt. The prompt label must show
  // whole, with the edit below its bottom edge and the edit and Button1 inside the window.
  box.SetPrompt(prompt);
  ExpectNoLabelCut(&box);
  EXPECT_GE(box.inputEdit->y(), box.InputPrompt->geometry().bottom());
  EXPECT_TRUE(box.rect().contains(box.inputEdit->geometry()));
  EXPECT_TRUE(box.rect().contains(box.Button1->geometry()));
}

TEST_F(SmallWindowsTest, SearchInputKeepsTheTextWhateverClosesIt) {
  test::answerModal<TSearchForm>([](TSearchForm* form) {
    form->SearchEdit->setText("cancelled text");
    form->Button1->click();
  });
  // Cancel returns nullopt but still stores the typed text in Settings.SearchText, and the next
  // input starts with that text.
  EXPECT_EQ(AskSearchText(), std::nullopt);
  EXPECT_EQ(packetState().Settings.SearchText, "cancelled text");

  test::answerModal<TSearchForm>([](TSearchForm* form) {
    EXPECT_EQ(form->SearchEdit->text(), "cancelled text") << "the last text comes back";
    form->SearchEdit->setText("lighthouse");
    // Return accepts like the OK button, and the accepted text is stored as well.
    QTest::keyClick(form->SearchEdit, Qt::Key_Return);
  });
  EXPECT_EQ(AskSearchText(), std::optional<std::string>("lighthouse"));
  EXPECT_EQ(packetState().Settings.SearchText, "lighthouse");
}

TEST_F(SmallWindowsTest, AboutBoxShowsTheHistoryOrSaysItIsMissing) {
  TLmAboutDlg missing(nullptr, QString::fromStdString(test::tempDir().string()));
  // A folder without history.txt gives the memo a message preceded by two blank lines.
  EXPECT_EQ(missing.Memo1->toPlainText(), "\n\nCould not find history.txt file.");
  EXPECT_EQ(missing.Version->text(), "OvrikQWK v1.0 32bit");
  EXPECT_EQ(missing.windowTitle(), "OvrikQWK");
  QStringList tabs;
  for (int i = 0; i < missing.TabSet->count(); ++i) tabs << missing.TabSet->tabText(i);
  EXPECT_EQ(tabs, QStringList({"Program Info", "Whats New", "Thanks"}));
  // Choosing a tab switches the Notebook page: tab 1 shows the page named "Whats New".
  missing.TabSet->setCurrentIndex(1);
  EXPECT_EQ(missing.Notebook->currentWidget()->objectName(), "Whats New");

  test::writeFileBytes(test::tempDir() / "history.txt", "v1.0 first release\n");
  TLmAboutDlg present(nullptr, QString::fromStdString(test::tempDir().string()));
  EXPECT_EQ(present.Memo1->toPlainText(), "v1.0 first release\n");
  ExpectNoLabelCut(&present);
}

// Each progress window installs itself as progressView() on construction and gives the view back
// on destruction. Nesting goes from the previous view to open, then glass, then back.
TEST_F(SmallWindowsTest, ProgressWindowsAreTheEngineViewWhileTheyExist) {
  ProgressView* before = &progressView();
  {
    TMailOpenDlg open;
    EXPECT_EQ(&progressView(), &open);
    progressView().setCaption("Reading Conference List - LPOINT.QWK");
    progressView().setPrompt("Processing... 4 total conferences.");
    progressView().setFilePercent(50);
    // 150 is clamped, so the total gauge shows 100.
    progressView().setTotalPercent(150);
    progressView().showProgress();
    // showProgress only schedules the window: it counts as shown at once but becomes visible only
    // after the event loop has run.
    EXPECT_TRUE(open.isShown());
    EXPECT_FALSE(open.isVisible()) << "work that ends at once never flashes the window";
    EXPECT_TRUE(test::eventually([&] { return open.isVisible(); }));
    EXPECT_TRUE(packetState().Operation.ProgressWindowShown);
    EXPECT_EQ(open.windowTitle(), "Reading Conference List - LPOINT.QWK");
    EXPECT_EQ(open.Promptlabel->text(), "Processing... 4 total conferences.");
    EXPECT_EQ(open.Gauge951->Progress(), 50);
    EXPECT_EQ(open.StatusTotal->Progress(), 100);
    EXPECT_EQ(open.minimumSize(), open.maximumSize()) << "no sizing";
    {
      TGlassForm glass;
      EXPECT_EQ(&progressView(), &glass);
      glass.setPrompt("Searching for messages containing the text \" keeper \" in all conferences.");
      glass.setTotalPercent(30);
      glass.showProgress();
      EXPECT_TRUE(glass.Animated1->Play());
      EXPECT_TRUE(glass.Animated1->TimerRunning());
      const QImage frame = glass.Animated1->FrameImage();
      // Scans every pixel of the animation frame for pure red.
      bool red = false;
      for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) red = red || frame.pixelColor(x, y) == Qt::red;
      EXPECT_FALSE(red) << "the strip's red shows the window's colour";
      EXPECT_EQ(glass.GlassGauge->Progress(), 30);
      EXPECT_EQ(glass.windowTitle(), "Message Search");
      EXPECT_EQ(glass.minimumSize(), glass.maximumSize());
    }
    EXPECT_EQ(&progressView(), &open) << "the search window gives the view back";
    // Hiding also clears the shared ProgressWindowShown flag.
    progressView().hideProgress();
    EXPECT_FALSE(open.isVisible());
    EXPECT_FALSE(packetState().Operation.ProgressWindowShown);

    // Hiding before the delayed show has fired cancels the pending show.
    progressView().showProgress();
    progressView().hideProgress();
    EXPECT_FALSE(open.isShown()) << "work that ended before the delay leaves no show pending";
    test::runQueuedEvents();
    EXPECT_FALSE(open.isVisible()) << "work that ended before the delay shows nothing";
  }
  EXPECT_EQ(&progressView(), before);
}

TEST_F(SmallWindowsTest, LogoClosesByItsTimerOnceStarted) {
  // ShowLogo returns the form that OvLogoForm() reports, and it prefixes the version with "v".
  TOvLogoForm* logo = ShowLogo("1.0");
  ASSERT_EQ(OvLogoForm(), logo);
  EXPECT_EQ(logo->VersionLabel->text(), "v1.0");
  EXPECT_TRUE(logo->windowFlags() & Qt::WindowStaysOnTopHint);
  logo->SetTopmost(false);
  EXPECT_FALSE(logo->windowFlags() & Qt::WindowStaysOnTopHint);
  logo->SetTopmost(true);
  EXPECT_TRUE(logo->isVisible()) << "the flags change without hiding the logo";

  // Any modal box or dialog shown meanwhile comes above it: the logo leaves
  // the top band while the dialog is up, and comes back after.
  bool topmostUnderDialog = true;
  QDialog dialog;
  // Fires inside dialog.exec's loop, so the logo's flag is sampled while the dialog is modal
  // before the dialog is accepted.
  QTimer::singleShot(0, [&] {
    topmostUnderDialog = logo->windowFlags() & Qt::WindowStaysOnTopHint;
    dialog.accept();
  });
  dialog.exec();
  EXPECT_FALSE(topmostUnderDialog);
  EXPECT_TRUE(logo->windowFlags() & Qt::WindowStaysOnTopHint);

  // A 20 ms interval lets the timer close the logo well within the 2000 ms wait. The activation
  // event stands for a click on the logo.
  logo->Timer1->setInterval(20);
  logo->StartTimer();
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(logo, &activate);  // a click on it keeps it no longer
  ASSERT_TRUE(QTest::qWaitFor([] { return OvLogoForm() == nullptr; }, 2000));
}

TEST_F(SmallWindowsTest, AWaitingLogoIsBlankUntilItsPicturesAreShown) {
  // Exact colour match over every pixel.
  const auto hasColour = [](const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == colour) return true;
    return false;
  };
  TOvLogoForm* logo = ShowLogo("1.0", true);
  // With the second argument true, the logo waits for its pictures: no yellow in the image and no
  // white in the version until ShowLogoPictures.
  EXPECT_FALSE(hasColour(logo->Image1->pixmap().toImage(), Qt::yellow)) << "blank until drawn";
  EXPECT_FALSE(hasColour(logo->VersionLabel->grab().toImage(), Qt::white));

  // The icon's cache key before drawing shows that ShowLogoPictures installs a new window icon.
  const qint64 emblem = QApplication::windowIcon().cacheKey();
  ShowLogoPictures(DrawLogoPictures("1.0"));
  EXPECT_NE(QApplication::windowIcon().cacheKey(), emblem) << "the product picture as the icon";
  EXPECT_TRUE(hasColour(logo->Image1->pixmap().toImage(), Qt::yellow)) << "the product name";
  EXPECT_TRUE(hasColour(logo->VersionLabel->grab().toImage(), Qt::white)) << "the version";
  logo->close();
}

// A box shown at start-up (the first run, a left work folder) while the
// logo still waits for its pictures finds the logo drawn, not blank.
TEST_F(SmallWindowsTest, ALogoWaitingForItsPicturesIsDrawnWhenABoxComesUp) {
  TOvLogoForm* logo = ShowLogo("1.0", true);
  // Snapshot of the blank logo. Under the box, the logo must hold a pixmap and render differently
  // from this snapshot.
  const QImage blank = logo->grab().toImage();
  bool drawnUnderBox = false;
  QDialog box;
  QTimer::singleShot(0, [&] {
    drawnUnderBox = !logo->Image1->pixmap().isNull() && logo->grab().toImage() != blank;
    box.accept();
  });
  box.exec();
  EXPECT_TRUE(drawnUnderBox);
  logo->close();
}

}  // namespace
}  // namespace ov
