#pragma once
// TPrintStatusDlg: the small "Print" window shown while a message goes to
// the printer, by the viewer and the editor alike. Its size is fixed.
#include <QDialog>

class QLabel;

namespace ov {

class TPrintStatusDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 94;

  explicit TPrintStatusDlg(QWidget* parent = nullptr);

  QLabel* Panel1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace ov
