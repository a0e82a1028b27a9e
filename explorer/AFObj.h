#pragma once
// The attachment data model behind the explorer's tree: one file entry
// (TAttachItem), the file entries of one tree node (TAttachlist) and every
// node's list (TAttachedFileList). Each container owns what it holds and
// frees an entry as soon as it is deleted. Texts are packet bytes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QTreeWidgetItem;

namespace ov {

// Field 1 is the entry's name inside the packet archive; fields 2 to 6 are
// kept with the entry (the explorer passes them empty).
using AttachDataRec = std::array<std::string, 6>;

// The kinds of tree node a per-node list belongs to.
enum AttachListKind : uint8_t {
  kConferenceNode = 1,
  kMessageNode = 2,
  kFolderNode = 3,  // the root "Mail Packet" and "Attached"
  kDownloadsNode = 4,
};

class TAttachItem {
 public:
  explicit TAttachItem(const AttachDataRec& record);

  std::string Name;
  // Fields 2 to 6 of the record, in the order 2, 3, 6, 4, 5.
  std::vector<std::string> Details;
};

class TAttachlist {
 public:
  using ItemList = std::vector<std::unique_ptr<TAttachItem>>;

  TAttachlist(QTreeWidgetItem* node, QTreeWidgetItem* parent, uint8_t kind);

  TAttachItem* Add(const AttachDataRec& record);
  void Delete(int index);  // an index out of range deletes nothing
  int Count() const { return static_cast<int>(items_.size()); }
  TAttachItem* Item(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
  // The position of the item, -1 when this list does not hold it.
  int IndexOf(const TAttachItem* item) const;
  const ItemList& GetList() const { return items_; }

  QTreeWidgetItem* Node() const { return node_; }
  QTreeWidgetItem* Parent() const { return parent_; }
  uint8_t Kind() const { return kind_; }

  // Of a message node; the window writes them.
  std::string From;
  std::string Subject;

 private:
  QTreeWidgetItem* node_;
  QTreeWidgetItem* parent_;
  uint8_t kind_;
  ItemList items_;
};

class TAttachedFileList {
 public:
  using ListList = std::vector<std::unique_ptr<TAttachlist>>;

  TAttachlist* Add(QTreeWidgetItem* node, QTreeWidgetItem* parent, uint8_t kind);
  void Delete(int index);  // an index out of range deletes nothing
  int Count() const { return static_cast<int>(lists_.size()); }
  TAttachlist* Item(int index) const { return lists_.at(static_cast<std::size_t>(index)).get(); }
  int IndexOf(const TAttachlist* list) const;
  const ListList& GetList() const { return lists_; }

 private:
  ListList lists_;
};

}  // namespace ov
