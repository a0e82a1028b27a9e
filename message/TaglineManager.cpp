/*
 * A modal dialog that loads the tagline file into a list, lets the user add, edit and remove
 * entries, and writes the list back when the dialog finishes. The constructor loads the file
 * through FormCreate. done() calls FormClose once however the dialog ends, and FormClose saves
 * unless the file was unreadable. Add and Edit rebuild the whole list through SortedUnique and
 * ShowEntries, which sets changed_; Remove changes the list in place.
 */
#include "message/TaglineManager.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "message/TaglineFile.h"
#include "packet/ReaderUtils.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// This is the ordering for every sort here; stable_sort with it keeps entries that differ only in
// case in their existing order.
bool LessNoCase(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// The entries sorted without regard to case, each once (a sorted list that
// ignores duplicates).
QStringList SortedUnique(QStringList entries) {
  // Entries that are equal apart from case end up next to each other, so comparing with the last
  // kept entry is enough to drop them; of "Tag" then "tag", the first in the input survives.
  std::stable_sort(entries.begin(), entries.end(), LessNoCase);
  QStringList unique;
  for (const QString& entry : entries)
    if (unique.isEmpty() || QString::compare(unique.last(), entry, Qt::CaseInsensitive) != 0)
      unique << entry;
  return unique;
}

qsizetype IndexNoCase(const QStringList& entries, const QString& text) {
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (QString::compare(entries[i], text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

std::optional<QString> AskTagline(const char* caption, const QString& text) {
  std::string answer = text.toStdString();
  // Cancelling gives no value, so the callers leave the list as it was; kShortStringMax is passed
  // as the answer's length limit.
  if (!AskForText(caption, "Tagline", answer, static_cast<int>(kShortStringMax)))
    return std::nullopt;
  return QString::fromStdString(answer);
}

}  // namespace

TTagMan::TTagMan(QWidget* parent) : QDialog(parent) {
  setObjectName("TagMan");
  setWindowTitle("Tagline Manager");
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  Button1 = Button(this, "Button1", "&Add");
  Button2 = Button(this, "Button2", "&Edit");
  Button3 = Button(this, "Button3", "&Remove");
  Button4 = Button(this, "Button4", "&Close");

  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {Button1, Button2, Button3}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(Button4);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(ListBox1, 1);
  layout->addLayout(buttons);
  resize(520, 300);

  connect(Button1, &QPushButton::clicked, this, &TTagMan::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TTagMan::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TTagMan::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TTagMan::Button4Click);
  FormCreate();
}

void TTagMan::FormCreate() {
  BusyCursor busy;
  fileName_ = TaglineFilePath();
  std::vector<std::string> lines;
  // A missing file is not an error: the list starts empty and is written on close. Only an
  // unreadable file sets unreadable_, which blocks saving.
  if (LoadTaglines(fileName_, lines) == TaglineRead::Unreadable) {
    unreadable_ = true;
    showError("Could not read file " + fileName_);
  }
  QStringList entries;
  for (const std::string& line : lines) entries << FromCp437(line);
  // Entries are sorted on load, but duplicates from the file stay until the first Add or Edit
  // rebuilds the list.
  std::stable_sort(entries.begin(), entries.end(), LessNoCase);
  ListBox1->addItems(entries);
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
}

// A file that could not be read is never replaced: what it holds would be
// lost for the entries of this run.
void TTagMan::FormClose() {
  BusyCursor busy;
  if (unreadable_) {
    if (changed_)
      showError("The taglines were not saved: " + fileName_ + " could not be read.");
    return;
  }
  std::vector<std::string> lines;
  for (const QString& entry : Entries()) lines.push_back(ToCp437(entry));
  SaveTaglines(fileName_, lines);
}

void TTagMan::done(int result) {
  // done() is reached by Close, by Escape and by the window's close button, so closed_ makes sure
  // the file is handled only once.
  if (!closed_) {
    closed_ = true;
    FormClose();
  }
  QDialog::done(result);
}

QStringList TTagMan::Entries() const {
  QStringList entries;
  for (int i = 0; i < ListBox1->count(); ++i) entries << ListBox1->item(i)->text();
  return entries;
}

void TTagMan::ShowEntries(QStringList entries, const QString& select) {
  std::stable_sort(entries.begin(), entries.end(), LessNoCase);
  ListBox1->clear();
  ListBox1->addItems(entries);
  const qsizetype index = IndexNoCase(entries, select);
  if (index >= 0) ListBox1->setCurrentRow(static_cast<int>(index));
  changed_ = true;
}

void TTagMan::Button1Click() {
  QStringList work = SortedUnique(Entries());
  const auto text = AskTagline("Add tagline", QString());
  if (!text) return;
  // Text that is already present, ignoring case, adds nothing, and the existing entry is selected
  // instead.
  if (IndexNoCase(work, *text) < 0) work << *text;
  ShowEntries(work, *text);
}

void TTagMan::Button2Click() {
  const QListWidgetItem* selected = ListBox1->currentItem();
  if (!selected) return;
  const QString old = selected->text();
  QStringList work = SortedUnique(Entries());
  const auto text = AskTagline("Edit tagline", old);
  if (!text) return;
  // The old entry is replaced only when the new text is not in the list yet; otherwise the list
  // stays as it is and the matching entry is selected.
  if (IndexNoCase(work, *text) < 0) {
    const qsizetype at = IndexNoCase(work, old);
    if (at >= 0) work[at] = *text;
  }
  ShowEntries(work, *text);
}

void TTagMan::Button3Click() {
  const int position = ListBox1->currentRow();
  if (position < 0) return;
  const std::string tagline = ListBox1->item(position)->text().toStdString();
  if (!askYesNo("Delete tagline \r\n" + tagline + "\r\nfrom taglines.")) return;
  delete ListBox1->takeItem(position);
  changed_ = true;
  // After the removal, the same row holds the next entry; removing the last row leaves nothing
  // selected.
  if (position < ListBox1->count())
    ListBox1->setCurrentRow(position);
  else
    ListBox1->clearSelection();
}

void ShowTaglineManager(QWidget* parent) {
  TTagMan form(parent);
  form.exec();
}

}  // namespace ov
