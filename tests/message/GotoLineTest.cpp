// The "Goto line" dialog as the user meets it: preset with the caret's line,
// selected, so that the number typed takes its place.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "message/Gotodlg.h"
#include "message/Lmedit.h"
#include "tests/support/TestSupport.h"

namespace ov::test {
namespace {

TEST(GotoLine, TheNumberTypedReplacesThePresetLine) {
  TLmeditor memo;
  memo.setPlainText("one\ntwo\nthree\nfour\nfive");
  memo.show();
  QString preset;
  answerModal<TForm4>([&preset](TForm4* dialog) {
    preset = dialog->Edit1->text();
    QTest::keyClicks(dialog->Edit1, "4");
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
  });
  GotoLineWithDialog(memo, &memo);
  EXPECT_EQ(preset, "1");
  EXPECT_EQ(memo.CurrY(), 4) << "not line 14, which does not exist";
}

}  // namespace
}  // namespace ov::test
