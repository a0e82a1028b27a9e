/*
 * Keeps the explorer's data in owning vectors: a TAttachedFileList owns one TAttachlist per tree
 * node, and each list owns the TAttachItem entries built from packet records. Callers hold raw
 * pointers, which stay valid until their entry is deleted by index.
 */
#include "explorer/AFObj.h"

#include <algorithm>

namespace ov {
namespace {

template <typename List, typename T>
int PositionOf(const List& list, const T* wanted) {
  // Matches by address, not by content, and gives -1 when the object is not held.
  const auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& held) { return held.get() == wanted; });
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

TAttachItem::TAttachItem(const AttachDataRec& record)
    : Name(record[0]), Details{record[1], record[2], record[5], record[3], record[4]} {}

TAttachlist::TAttachlist(QTreeWidgetItem* node, QTreeWidgetItem* parent, uint8_t kind)
    : node_(node), parent_(parent), kind_(kind) {}

TAttachItem* TAttachlist::Add(const AttachDataRec& record) {
  items_.push_back(std::make_unique<TAttachItem>(record));
  return items_.back().get();
}

void TAttachlist::Delete(int index) {
  // An out-of-range index is ignored; erasing destroys the item, so pointers to it dangle.
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
}

int TAttachlist::IndexOf(const TAttachItem* item) const { return PositionOf(items_, item); }

TAttachlist* TAttachedFileList::Add(QTreeWidgetItem* node, QTreeWidgetItem* parent, uint8_t kind) {
  lists_.push_back(std::make_unique<TAttachlist>(node, parent, kind));
  return lists_.back().get();
}

void TAttachedFileList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  lists_.erase(lists_.begin() + index);
}

int TAttachedFileList::IndexOf(const TAttachlist* list) const { return PositionOf(lists_, list); }

}  // namespace ov
