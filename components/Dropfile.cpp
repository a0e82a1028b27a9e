/*
 * Collects local files from drops and from the program's arguments. TDropFile filters its owner's
 * events: while active it accepts drags that carry local files. A drop stores the names in files_,
 * while the first show or activation stores the arguments instead; either way it then calls
 * OnDropFile with the filter itself.
 */
#include "components/Dropfile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace ov {

QStringList DroppedLocalFiles(const QMimeData* data) {
  QStringList names;
  // Non-file URLs are skipped; null data or data without URLs gives an empty list.
  if (!data || !data->hasUrls()) return names;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) names.push_back(url.toLocalFile());
  return names;
}

TDropFile::TDropFile(QWidget* owner, QStringList arguments)
    : QObject(owner), owner_(owner), arguments_(std::move(arguments)) {
  owner->installEventFilter(this);
  setActive(true);
}

TDropFile::~TDropFile() {
  // Undoes the constructor so the owner stops taking drops.
  if (owner_) {
    owner_->removeEventFilter(this);
    owner_->setAcceptDrops(false);
  }
}

QString TDropFile::About() const {
  return QStringLiteral("Receives files dropped on its window and the program's arguments.");
}

void TDropFile::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (owner_) owner_->setAcceptDrops(active);
}

bool TDropFile::eventFilter(QObject* watched, QEvent* event) {
  if (watched != owner_) return false;
  switch (event->type()) {
    // A window manager may show the window without activating it, so the
    // first of the two hands over the arguments.
    case QEvent::Show:
    case QEvent::WindowActivate:
      // handFirstArguments clears the flag even for empty arguments, so they are handed over at
      // most once.
      if (firstActivation_) handFirstArguments();
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      // Returning false lets the owner handle a drag that carries no local files.
      if (!acceptsDrag(event)) return false;
      static_cast<QDropEvent*>(event)->acceptProposedAction();
      return true;
    case QEvent::Drop:
      readDrop(event);
      return true;
    default:
      return false;
  }
}

void TDropFile::handFirstArguments() {
  firstActivation_ = false;
  if (arguments_.isEmpty()) return;
  files_ = arguments_;
  if (OnDropFile) OnDropFile(this);
}

bool TDropFile::acceptsDrag(QEvent* event) const {
  return active_ && !DroppedLocalFiles(static_cast<QDropEvent*>(event)->mimeData()).isEmpty();
}

void TDropFile::readDrop(QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  // The drop is still consumed by the filter when inactive or without a handler.
  if (!OnDropFile || !active_) return;
  const QStringList names = DroppedLocalFiles(drop->mimeData());
  if (names.isEmpty()) return;
  drop->acceptProposedAction();
  files_ = names;
  OnDropFile(this);
}

}  // namespace ov
