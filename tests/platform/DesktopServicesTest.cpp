// The Qt side of the services as a program with windows has them: the real
// message box, the cursor over it, and what windows that stay on top learn.
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFontDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/BusyCursor.h"
#include "platform/DialogService.h"
#include "platform/DesktopServices.h"
#include "platform/MessageService.h"
#include "platform/ModalWatch.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

Qt::CursorShape ShownCursor() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// The box of the default service, while an operation holds the hourglass:
// the system's CR line breaks are line breaks, the normal cursor shows over
// the box, windows on top are told it is up, and the hourglass comes back.
TEST(DesktopServices, AMessageBoxBreaksLinesAndShowsTheNormalCursor) {
  setMessageService(nullptr);  // the Qt message box
  QSignalSpy modal(&ModalWatch::instance(), &ModalWatch::modalChanged);
  QString text;
  Qt::CursorShape overBox = Qt::BlankCursor;
  {
    BusyCursor busy;
    EXPECT_EQ(ShownCursor(), Qt::WaitCursor);
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      text = box->text();
      overBox = ShownCursor();
      box->accept();
    });
    messageDlg("Temp mail work directory already exists\rAttempting to recover\r\nerror.",
               MsgKind::Error, MsgButtons::Ok);
    EXPECT_EQ(ShownCursor(), Qt::WaitCursor) << "the operation goes on";
  }
  setMessageService(&test::messages());
  EXPECT_EQ(text, "Temp mail work directory already exists\nAttempting to recover\nerror.");
  EXPECT_EQ(overBox, Qt::ArrowCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "nothing left after the operation";
  ASSERT_EQ(modal.count(), 2);
  EXPECT_TRUE(modal[0][0].toBool());
  EXPECT_FALSE(modal[1][0].toBool());
}

// Just after a dialog closes no window is active (the window manager gives
// the activation back later): the next box still opens over the program's
// main window, not alone in the middle of the screen. Its default button is
// the one asked for.
TEST(DesktopServices, ABoxAfterADialogClosedOpensOverTheMainWindowWithItsDefault) {
  setMessageService(nullptr);
  QMainWindow main;
  main.setGeometry(20, 20, 400, 300);
  main.show();
  {
    QDialog dialog(&main);
    dialog.show();
    dialog.hide();
  }
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  QWidget* parent = nullptr;
  QString enterPresses;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    parent = box->parentWidget();
    enterPresses = box->defaultButton() ? box->defaultButton()->text() : QString();
    box->close();
  });
  // A question whose Yes throws work away: Enter answers No.
  askYesNoEnterNo("Do you wish to delete the old replies?");
  setMessageService(&test::messages());
  EXPECT_EQ(parent, &main);
  EXPECT_EQ(enterPresses.remove('&'), "No");
  EXPECT_EQ(DialogParent(), &main);
}

// The font dialog opens on the font it is given, its style included: a
// family whose styles are not listed normal first ("Oblique" before "Book")
// keeps its plain style, and Ok without a change answers the same font.
TEST(DesktopServices, TheFontDialogOpensOnTheGivenStyle) {
  struct Case {
    const char* family;
    bool bold;
    bool italic;
    bool fixedPitchOnly;
  } cases[] = {{"DejaVu Sans Mono", false, false, true}, {"DejaVu Sans Mono", true, false, true},
               {"DejaVu Sans Mono", false, true, true},  {"DejaVu Sans Mono", true, true, false},
               {"DejaVu Sans", false, false, false},     {"DejaVu Serif", false, true, false}};
  setDialogService(nullptr);  // the Qt dialogs
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
    const FontChoice current{c.family, 11, c.bold, c.italic};
    QFont shown;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      shown = dialog->currentFont();
      dialog->accept();
    });
    const auto chosen = dialogService().pickFont({current, c.fixedPitchOnly});
    EXPECT_EQ(shown.family(), c.family);
    EXPECT_EQ(shown.bold(), c.bold) << shown.styleName().toStdString();
    EXPECT_EQ(shown.italic(), c.italic) << shown.styleName().toStdString();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, current);
  }
  setDialogService(&test::dialogs());
}

}  // namespace
}  // namespace ov
