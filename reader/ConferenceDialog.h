#pragma once
// The conference dialog "Configure Conference" of the add-conference
// command: the conference to add (a line of the board's conference list)
// and what the door should send from it. It proposes the current
// conference, or the conference of the current message when the current
// one is a pseudo-conference, and in a QWKE packet shows the flags that
// toreader.ext gives the conference in the box, from the start and
// whenever it changes.
#include <QDialog>
#include <array>
#include <string>

#include "packet/ControlMessages.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ov {

class TAreaForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 8701;
  explicit TAreaForm(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QGroupBox* msgtype = nullptr;
  std::array<QRadioButton*, 3> msgtypeItems{};
  QGroupBox* Extras = nullptr;
  QCheckBox* yours = nullptr;
  QCheckBox* key = nullptr;
  QCheckBox* fil = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* Button1 = nullptr;

  // The item index of "Include message types"; -1 when none is chosen.
  int messageTypes() const;
  void setMessageTypes(int index);
  // The four inputs, as the add command reads them.
  ConferenceChoice choice() const;

  void ComboBox1Exit();
  void BitBtn1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void ProposeCurrentMessagesConference();
  // Sets the boxes to the conference's flags (QWKE only).
  void ShowAreaFlags(const QString& conferenceText);

  std::string flagsShownFor_;  // the padded number whose flags the boxes show
};

}  // namespace ov
