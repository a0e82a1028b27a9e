/*
 * Implements the folder tree and the folder list on QTreeWidget, both built from NamespaceItem
 * values held in FolderNode items. The tree loads its root through RootItem and enumerates a
 * node's children only when it is expanded. It watches the current node's folder with a
 * QFileSystemWatcher and passes the current folder to an attached list through ShowFolder. Child
 * nodes keep no path; it is rebuilt from the chain of parents, so a rename moves every descendant
 * at once. Both views rename in place through NameEditDelegate and share the context-menu builder
 * and folder removal.
 */
#include "components/SystemTreeView.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyledItemDelegate>

#include <functional>

#include "platform/BusyCursor.h"
#include "platform/MessageService.h"
#include "platform/ShellFileOps.h"

namespace ov {
namespace {

// Marks the items that carry FolderData; folderDataOf relies on its static_cast only when the type
// matches.
constexpr int kFolderNodeType = QTreeWidgetItem::UserType + 1;

class FolderNode : public QTreeWidgetItem {
 public:
  explicit FolderNode(NamespaceItem item) : QTreeWidgetItem(kFolderNodeType) {
    // The FolderData belongs to the node and goes away with it.
    data.item = std::move(item);
  }
  FolderData data;
};

// Answers nullptr for a null node and for items of any other type, such as a plain header item.
FolderData* folderDataOf(QTreeWidgetItem* node) {
  if (!node || node->type() != kFolderNodeType) return nullptr;
  return &static_cast<FolderNode*>(node)->data;
}

// Hands the text of a finished in-place edit to the view, which renames
// the item and sets the text only when the rename succeeded.
class NameEditDelegate : public QStyledItemDelegate {
 public:
  using Commit = std::function<void(const QModelIndex&, const QString&)>;
  NameEditDelegate(QObject* parent, Commit commit)
      : QStyledItemDelegate(parent), commit_(std::move(commit)) {}

  // Never writes into the model itself: the new text appears only when the commit callback's
  // rename sets it.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && commit_) commit_(index, line->text());
  }

  // An editor still open while its view is destroyed is dropped, not
  // committed: the items are already going.
  void disarm() { commit_ = nullptr; }

 private:
  Commit commit_;
};

// One provider for the whole program, built on first use.
const QFileIconProvider& iconProvider() {
  static const QFileIconProvider provider;
  return provider;
}

QIcon iconFor(const NamespaceItem& item, const QString& path, const QStyle* style) {
  if (item.virtualFolder == VirtualFolder::Desktop)
    return iconProvider().icon(QAbstractFileIconProvider::Desktop);
  if (item.virtualFolder == VirtualFolder::Computer)
    return iconProvider().icon(QAbstractFileIconProvider::Computer);
  if (item.kind == ItemKind::Volume) return iconProvider().icon(QAbstractFileIconProvider::Drive);
  if (item.kind == ItemKind::File) return iconProvider().icon(QFileInfo(path));
  // Folders also get the style's open-folder pixmaps in Selected mode, so the selected folder
  // looks opened.
  QIcon folder = iconProvider().icon(QAbstractFileIconProvider::Folder);
  const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
  for (const QSize& size : open.availableSizes()) folder.addPixmap(open.pixmap(size), QIcon::Selected);
  return folder;
}

// Refuses empty names, ".", ".." and any name containing "/", so a rename stays inside the same
// parent.
bool isValidName(const QString& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/');
}

bool within(const QString& path, const QString& base) {
  // Everything is within "/". Otherwise the prefix must end at a separator, so "/home/ab" is not
  // within "/home/a".
  return path == base || base == "/" || path.startsWith(base + '/');
}

// The one question before a folder is removed.
bool confirmDelete() {
  return messageDlg(kDeleteFolderQuestion, MsgKind::Confirmation, MsgButtons::YesNo) ==
         MsgResult::Yes;
}

bool removeFolder(const QString& path, bool showErrors) {
  QString reason;
  if (RemoveEmptyFolder(path, &reason)) return true;
  if (showErrors)
    showError("Cannot remove folder " + QFileInfo(path).fileName().toStdString() + ": " +
              reason.toStdString());
  return false;
}

bool renameOnDisk(const QString& oldPath, const QString& newName, bool showErrors) {
  if (!isValidName(newName)) {
    if (showErrors)
      showError("Cannot rename " + QFileInfo(oldPath).fileName().toStdString() + ": \"" +
                newName.toStdString() + "\" is not a valid name.");
    return false;
  }
  // Only the last component changes; the item stays in its parent folder.
  const QString newPath = ChildPath(QFileInfo(oldPath).path(), newName);
  ShellOptions options;
  options.confirm = false;
  options.showErrors = showErrors;
  return ShellFileRename(oldPath.toStdString(), newPath.toStdString(), options) ==
         ShellResult::Done;
}

QMenu* menuOf(const NamespaceItem& item, bool inTree, QWidget* parent,
              const std::function<void(FolderCommand)>& run) {
  auto* menu = new QMenu(parent);
  for (const ContextCommand& command : ContextCommands(item, inTree)) {
    QAction* action = menu->addAction(command.text);
    action->setEnabled(command.enabled);
    // Each action captures its own command. The menu is the context object, so the connection ends
    // when the menu is deleted.
    QObject::connect(action, &QAction::triggered, menu, [run, which = command.command] { run(which); });
  }
  return menu;
}

bool execMenu(QMenu* menu, const QPoint& screenPoint) {
  if (!menu) return false;
  menu->exec(screenPoint);
  // exec is modal and emits triggered before returning, so the handler has already run when the
  // menu is deleted.
  delete menu;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- tree

TSystemTreeView::TSystemTreeView(QWidget* parent)
    : QTreeWidget(parent), watcher_(new QFileSystemWatcher(this)) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  // Editing starts on a click on the selected node or on the edit key, not on a double click,
  // which stays free for expanding.
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  // Every finished edit goes to CommitRename, which renames on disk before the node's text
  // changes.
  setItemDelegate(new NameEditDelegate(this, [this](const QModelIndex& index, const QString& name) {
    CommitRename(itemFromIndex(index), name);
  }));
  connect(this, &QTreeWidget::itemExpanded, this, &TSystemTreeView::NodeExpanded);
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { SelectionChanged(current); });
  // The watcher holds at most one folder, the one of watchedNode_.
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &TSystemTreeView::FolderChanged);
  Reload();
}

TSystemTreeView::~TSystemTreeView() {
  // Disarmed first, so an editor still open during destruction is not committed into nodes that
  // are going away.
  static_cast<NameEditDelegate*>(itemDelegate())->disarm();
  StopWatching();
}

int TSystemTreeView::EnumFlags() const { return TreeEnumFlags(showHiddenDirs_, showFiles_); }

void TSystemTreeView::setRootFolder(TRootFolder root) {
  // Each setter reloads only on a real change, because Reload discards every opened branch.
  if (root == rootFolder_) return;
  rootFolder_ = root;
  Reload();
}

void TSystemTreeView::setCustomDir(const QString& dir) {
  if (dir == customDir_) return;
  customDir_ = dir;
  Reload();
}

void TSystemTreeView::setCustomDirCaption(const QString& caption) {
  if (caption == customDirCaption_) return;
  customDirCaption_ = caption;
  // Applied to the existing top node at once, without a reload.
  if (QTreeWidgetItem* first = topLevelItem(0)) first->setText(0, caption);
}

void TSystemTreeView::setShowFiles(bool show) {
  if (show == showFiles_) return;
  showFiles_ = show;
  Reload();
}

void TSystemTreeView::setListView(TSystemListView* list) {
  listView_ = list;
  QTreeWidgetItem* node = currentItem();
  // A list attached later is filled with the current folder at once.
  if (listView_ && folderDataOf(node)) listView_->ShowFolder(node);
}

void TSystemTreeView::Reload() {
  // Watching stops before clear() deletes the nodes, so watchedNode_ is not left pointing at a
  // deleted node.
  StopWatching();
  clearSelection();
  clear();
  const std::optional<NamespaceItem> root = RootItem(rootFolder_, customDir_);
  if (!root) return;
  QTreeWidgetItem* node = AddFolderNode(*root, nullptr);
  // The root is opened right away when expandRoot_ is set and roots show expanders.
  if (expandRoot_ && rootIsDecorated()) ExpandNode(node);
}

QTreeWidgetItem* TSystemTreeView::AddFolderNode(const NamespaceItem& item, QTreeWidgetItem* parent) {
  // Items without a display name are skipped, and nullptr comes back.
  if (item.displayName.isEmpty()) return nullptr;
  auto* node = new FolderNode(item);
  if (parent) parent->addChild(node);
  else addTopLevelItem(node);
  // The node is attached before its path is asked for, because a child's path is built through its
  // parent.
  const QString path = GetNodePath(node);
  QString text = item.displayName;
  if (!parent && rootFolder_ == TRootFolder::rfCustom && !customDirCaption_.isEmpty())
    text = customDirCaption_;
  node->setText(0, text);
  node->setIcon(0, iconFor(item, path, style()));
  if (item.canRename) node->setFlags(node->flags() | Qt::ItemIsEditable);
  // Entries named by path and virtual items bring their own hasChildren. An item inside a folder
  // checks the disk now, and a file never has children.
  const bool children = item.namedByPath() || item.kind == ItemKind::Virtual
                            ? item.hasChildren
                            : item.kind != ItemKind::File && HasChildren(path, EnumFlags());
  node->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                         : QTreeWidgetItem::DontShowIndicator);
  return node;
}

FolderData* TSystemTreeView::GetFolderData(QTreeWidgetItem* node) const {
  if (FolderData* data = folderDataOf(node)) return data;
  // Without ShowErrors, a node lacking FolderData throws ENoFolderData. With it, the user sees a
  // message and nullptr comes back.
  if (!ShowErrors) throw ENoFolderData();
  showError(kNoFolderDataText);
  return nullptr;
}

QString TSystemTreeView::GetNodePath(QTreeWidgetItem* node) const {
  const FolderData* data = folderDataOf(node);
  if (!data) return {};
  // The recursion stops at the first ancestor that is named by path or virtual. For example, root
  // "/home/u" with child "mail" and grandchild "in" gives "/home/u/mail/in".
  if (data->item.namedByPath() || data->item.kind == ItemKind::Virtual)
    return ItemPath(data->item, {});
  return ItemPath(data->item, GetNodePath(node->parent()));
}

void TSystemTreeView::EnumerateChildren(QTreeWidgetItem* node) {
  FolderData* data = folderDataOf(node);
  // Enumerated makes a node list its children only once, until RefreshNode clears the flag.
  if (!data || data->Enumerated) return;
  BusyCursor busy;
  // Repaints are held off while many children are added, and turned back on at the end.
  setUpdatesEnabled(false);
  data->Enumerated = true;
  const std::vector<NamespaceItem> children = ChildItems(data->item, GetNodePath(node), EnumFlags());
  for (const NamespaceItem& child : children) AddFolderNode(child, node);
  // An empty folder loses its expander once it has been listed.
  if (node->childCount() == 0) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  setUpdatesEnabled(true);
}

void TSystemTreeView::ExpandNode(QTreeWidgetItem* node) {
  if (!node) return;
  EnumerateChildren(node);
  // Only a node that has children is expanded, so an empty folder does not show as an open, empty
  // branch.
  if (node->childCount() > 0) node->setExpanded(true);
}

void TSystemTreeView::NodeExpanded(QTreeWidgetItem* node) {
  EnumerateChildren(node);
  // A node found empty after the user expanded it is folded again and loses its expander.
  if (node->childCount() == 0) {
    node->setExpanded(false);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  }
}

void TSystemTreeView::SelectionChanged(QTreeWidgetItem* current) {
  if (!current) return;
  // The list ignores items without FolderData, and the watch moves to the newly current node.
  if (listView_ && folderDataOf(current)) listView_->ShowFolder(current);
  WatchNode(current);
}

void TSystemTreeView::StopWatching() {
  const QStringList watched = watcher_->directories();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  // watchedNode_ is the node whose folder the watcher holds; it is null while nothing is watched.
  watchedNode_ = nullptr;
}

void TSystemTreeView::WatchNode(QTreeWidgetItem* node) {
  StopWatching();
  const QString path = GetNodePath(node);
  // Virtual nodes, files and folders that have vanished are not watched.
  if (path.isEmpty() || !QFileInfo(path).isDir()) return;
  watchedNode_ = node;
  watcher_->addPath(path);
}

void TSystemTreeView::ForgetWatchWithin(QTreeWidgetItem* subtree) {
  // Walks up from the watched node. If the subtree contains it, the watch ends before the subtree
  // can be deleted.
  for (QTreeWidgetItem* node = watchedNode_; node; node = node->parent())
    if (node == subtree) {
      StopWatching();
      return;
    }
}

// The watched folder changed outside. Only a change of the names shown
// rebuilds the node, so that files written into the folder do not fold up
// the branches the user opened.
void TSystemTreeView::FolderChanged() {
  QTreeWidgetItem* node = watchedNode_;
  const QString path = GetNodePath(node);
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  if (info.isDir()) {
    FolderData* data = folderDataOf(node);
    QStringList shown;
    for (int i = 0; i < node->childCount(); ++i)
      shown << folderDataOf(node->child(i))->item.fileName;
    // With children listed, the names on disk are compared in order with the names shown.
    // Otherwise the check is only whether the presence of any child differs from the expander
    // shown.
    const bool changed = data->Enumerated ? ChildNames(path, EnumFlags()) != shown
                                          : HasChildren(path, EnumFlags()) !=
                                                (node->childIndicatorPolicy() ==
                                                 QTreeWidgetItem::ShowIndicator);
    if (changed) RefreshNode(node);
    // The watch is renewed on the same node, whose children may have been rebuilt.
    WatchNode(node);
  } else if (info.exists()) {
    // The path now names something that is not a folder, so the watch moves to the parent node.
    WatchNode(node->parent());
  } else if (QTreeWidgetItem* parent = node->parent()) {
    // The folder is gone: its parent is rebuilt, made current and watched.
    StopWatching();
    RefreshNode(parent);
    setCurrentItem(parent);
    WatchNode(parent);
  } else {
    // A root that has vanished leaves nothing to watch.
    StopWatching();
  }
}

void TSystemTreeView::RefreshNode(QTreeWidgetItem* node) {
  FolderData* data = folderDataOf(node);
  if (!node) return;
  const bool expanded = node->isExpanded();
  // True when the current node is a descendant of node. If so, node becomes current before the
  // children are deleted, so the current item does not go with them.
  const bool currentWithin = [&] {
    for (QTreeWidgetItem* at = currentItem(); at && at != node; at = at->parent())
      if (at->parent() == node) return true;
    return false;
  }();
  // Watches inside the children end before the children are deleted.
  for (int i = 0; i < node->childCount(); ++i) ForgetWatchWithin(node->child(i));
  if (currentWithin) setCurrentItem(node);
  qDeleteAll(node->takeChildren());
  if (data) {
    data->Enumerated = false;
    // Virtual nodes keep their expander; other nodes check the disk again.
    const bool children = data->item.kind == ItemKind::Virtual ||
                          HasChildren(GetNodePath(node), EnumFlags());
    node->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                           : QTreeWidgetItem::DontShowIndicator);
  }
  // A node that was expanded is listed again at once, so its branch stays open.
  if (expanded) ExpandNode(node);
  // The list is refreshed only when it is showing this node.
  if (listView_ && data && currentItem() == node) listView_->ShowFolder(node);
}

bool TSystemTreeView::RenameNode(QTreeWidgetItem* node, const QString& name) {
  FolderData* data = GetFolderData(node);
  // Empty names and items that cannot be renamed are refused before anything changes on disk.
  if (!data || name.isEmpty() || !data->item.canRename) return false;
  if (!renameOnDisk(GetNodePath(node), name, ShowErrors)) return false;
  // Descendants' paths are rebuilt from fileName, so they follow the new name at once.
  data->item.fileName = name;
  data->item.displayName = name;
  node->setText(0, name);
  // The node's path and its descendants' follow at once; the watcher and
  // the list are pointed at the new paths.
  for (QTreeWidgetItem* at = watchedNode_; at; at = at->parent())
    if (at == node) {
      // The same node is watched again under its new path. The argument is copied before
      // StopWatching clears watchedNode_.
      WatchNode(watchedNode_);
      break;
    }
  // The list is refilled when its folder lies at or below the renamed node, since its path
  // changed.
  for (QTreeWidgetItem* at = currentItem(); listView_ && at; at = at->parent())
    if (at == node) {
      listView_->ShowFolder(currentItem());
      break;
    }
  return true;
}

void TSystemTreeView::CommitRename(QTreeWidgetItem* node, const QString& name) {
  // An edit that keeps the old text changes nothing on disk.
  if (node && name != node->text(0)) RenameNode(node, name);
}

bool TSystemTreeView::DeleteFolder(QTreeWidgetItem* node) {
  FolderData* data = GetFolderData(node);
  if (!data || !data->item.canDelete) return false;
  if (!removeFolder(GetNodePath(node), ShowErrors)) return false;
  // The node goes only after the folder is gone from disk.
  DeleteNode(node);
  return true;
}

void TSystemTreeView::DeleteNode(QTreeWidgetItem* node) {
  if (!node) return;
  ForgetWatchWithin(node);
  QTreeWidgetItem* parent = node->parent();
  delete node;
  // A parent left without children loses its expander.
  if (parent && parent->childCount() == 0)
    parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

bool TSystemTreeView::CreateFolder(QTreeWidgetItem* node, const QString& name, bool select) {
  const QString path = GetNodePath(node);
  if (path.isEmpty() || !isValidName(name)) return false;
  QTreeWidgetItem* watched = watchedNode_;
  // The watch is suspended while the folder is made and comes back unchanged if mkdir fails, for
  // example because the name is taken.
  StopWatching();
  if (!MakeFolder(ChildPath(path, name))) {
    WatchNode(watched);
    return false;
  }
  // Rebuilding the parent shows the new folder in its sorted place.
  RefreshNode(node);
  QTreeWidgetItem* created = nullptr;
  if (select) {
    ExpandNode(node);
    // The new node is found by its shown text among the rebuilt children.
    for (int i = 0; i < node->childCount() && !created; ++i)
      if (node->child(i)->text(0) == name) created = node->child(i);
  }
  if (created) setCurrentItem(created);  // which watches it
  else WatchNode(watched ? watched : node);
  return true;
}

QTreeWidgetItem* TSystemTreeView::NodeForPath(const QString& path) {
  QTreeWidgetItem* root = topLevelItem(0);
  if (!root || path.isEmpty()) return nullptr;
  // Made absolute and cleaned so that its prefix can be compared with node paths.
  const QString target = QDir::cleanPath(QDir(path).absolutePath());
  QList<QTreeWidgetItem*> anchors{root};
  // A virtual root has no path, so its children (home, desktop, volumes) serve as anchors instead.
  if (GetNodePath(root).isEmpty()) {
    EnumerateChildren(root);
    anchors.clear();
    for (int i = 0; i < root->childCount(); ++i) anchors << root->child(i);
  }
  QTreeWidgetItem* node = nullptr;
  QString nodePath;
  for (QTreeWidgetItem* anchor : anchors) {
    const QString anchorPath = GetNodePath(anchor);
    if (!anchorPath.isEmpty() && within(target, anchorPath) &&
        (!node || anchorPath.size() > nodePath.size())) {
      node = anchor;
      nodePath = anchorPath;
    }
  }
  if (!node) return nullptr;
  // The rest of the target is split into names and walked one level at a time, listing each level
  // as it goes.
  const QStringList names = target.mid(nodePath.size()).split('/', Qt::SkipEmptyParts);
  for (const QString& name : names) {
    EnumerateChildren(node);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < node->childCount() && !next; ++i)
      if (folderDataOf(node->child(i))->item.fileName == name) next = node->child(i);
    // A name that is not shown, such as a hidden folder while hidden ones are off, stops the walk,
    // and the deepest node reached is returned.
    if (!next) break;
    node->setExpanded(true);
    node = next;
  }
  return node;
}

bool TSystemTreeView::NewFolderCommand(QTreeWidgetItem* node) {
  // Creates and selects kNewFolderName; the message appears only with ShowErrors.
  if (!CreateFolder(node, kNewFolderName, true)) {
    if (ShowErrors) showError(kAddFolderFailedText);
    return false;
  }
  // The new node opens for in-place naming only when it became current under node.
  if (QTreeWidgetItem* created = currentItem(); created && created->parent() == node)
    editItem(created);
  return true;
}

bool TSystemTreeView::DeleteFolderCommand(QTreeWidgetItem* node) {
  // The user is asked before anything is removed.
  if (!folderDataOf(node) || !confirmDelete()) return false;
  return DeleteFolder(node);
}

QMenu* TSystemTreeView::BuildContextMenu(QTreeWidgetItem* node, QWidget* parent) {
  const FolderData* data = folderDataOf(node);
  // The virtual desktop node and items without FolderData get no menu, and execMenu then answers
  // false.
  if (!data || data->item.virtualFolder == VirtualFolder::Desktop) return nullptr;
  return menuOf(data->item, true, parent, [this, node](FolderCommand command) {
    switch (command) {
      case FolderCommand::NewFolder: NewFolderCommand(node); break;
      // Rename only opens the editor; the disk rename happens when the edit is committed.
      case FolderCommand::Rename: editItem(node); break;
      case FolderCommand::Delete: DeleteFolderCommand(node); break;
    }
  });
}

bool TSystemTreeView::ShowContextMenu(QTreeWidgetItem* node, const QPoint& screenPoint) {
  return execMenu(BuildContextMenu(node, this), screenPoint);
}

void TSystemTreeView::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* node = itemAt(event->pos());
  if (!node) return;
  // The clicked node becomes current first, so the list and the watch follow it before the menu
  // runs.
  setCurrentItem(node);
  ShowContextMenu(node, event->globalPos());
}

// ---------------------------------------------------------------- list

TSystemListView::TSystemListView(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setItemDelegate(new NameEditDelegate(this, [this](const QModelIndex& index, const QString& name) {
    CommitRename(itemFromIndex(index), name);
  }));
  // Starts with the file-system columns.
  SetupColumns(0);
}

TSystemListView::~TSystemListView() { static_cast<NameEditDelegate*>(itemDelegate())->disarm(); }

// The four widths are kept for later column setups and applied now to the columns present.
void TSystemListView::SetColumnWidths(int w1, int w2, int w3, int w4) {
  widths_[0] = w1;
  widths_[1] = w2;
  widths_[2] = w3;
  widths_[3] = w4;
  for (int column = 0; column < columnCount() && column < 4; ++column)
    setColumnWidth(column, widths_[column]);
}

// Rebuilds the header for kind; each column takes the stored width that its widthIndex names.
void TSystemListView::SetupColumns(int kind) {
  const std::vector<ListColumn> columns = ListColumns(kind);
  setColumnCount(static_cast<int>(columns.size()));
  auto* header = new QTreeWidgetItem;
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    header->setText(i, columns[i].title);
    header->setTextAlignment(i, columns[i].alignment | Qt::AlignVCenter);
  }
  setHeaderItem(header);
  for (int i = 0; i < static_cast<int>(columns.size()); ++i)
    setColumnWidth(i, widths_[columns[i].widthIndex]);
}

void TSystemListView::ShowFolder(QTreeWidgetItem* treeNode) {
  // Only nodes of a TSystemTreeView that carry FolderData are shown, since the folder's path comes
  // from that tree.
  auto* tree = qobject_cast<TSystemTreeView*>(treeNode ? treeNode->treeWidget() : nullptr);
  const FolderData* data = folderDataOf(treeNode);
  if (!tree || !data) return;
  clearSelection();
  clear();
  folderPath_ = tree->GetNodePath(treeNode);
  // Folders with a path and a top node without one use the file-system columns. A node without a
  // path further down uses kind 6, the name column alone.
  SetupColumns(!folderPath_.isEmpty() || !treeNode->parent() ? 0 : 6);
  BusyCursor busy;
  setUpdatesEnabled(false);
  // The list uses its own ShowHiddenFiles switch and always lists files as well as folders.
  for (const NamespaceItem& item : ChildItems(data->item, folderPath_, ListEnumFlags(ShowHiddenFiles)))
    AddItem(item);
  setUpdatesEnabled(true);
}

void TSystemListView::AddItem(const NamespaceItem& item) {
  if (item.displayName.isEmpty()) return;
  auto* row = new FolderNode(item);
  row->setText(0, item.displayName);
  const QString path = ov::ItemPath(item, folderPath_);
  const QStringList cells = ListCells(item, path);
  // Cell alignment always follows the file-system layout, whatever columns are shown.
  const std::vector<ListColumn> columns = ListColumns(0);
  // Cells beyond the shown columns are dropped; under the name-only layout, none of the three
  // cells is set.
  for (int i = 0; i < cells.size() && i + 1 < columnCount(); ++i) {
    row->setText(i + 1, cells[i]);
    if (static_cast<size_t>(i + 1) < columns.size())
      row->setTextAlignment(i + 1, columns[static_cast<size_t>(i + 1)].alignment | Qt::AlignVCenter);
  }
  row->setIcon(0, iconFor(item, path, style()));
  if (item.canRename) row->setFlags(row->flags() | Qt::ItemIsEditable);
  addTopLevelItem(row);
}

FolderData* TSystemListView::GetFolderData(QTreeWidgetItem* item) const {
  if (FolderData* data = folderDataOf(item)) return data;
  if (!ShowErrors) throw ENoFolderData();
  showError(kNoFolderDataText);
  return nullptr;
}

QString TSystemListView::ItemPath(QTreeWidgetItem* item) const {
  const FolderData* data = folderDataOf(item);
  // Paths are relative to folderPath_, the folder shown last.
  return data ? ov::ItemPath(data->item, folderPath_) : QString();
}

bool TSystemListView::RenameItem(QTreeWidgetItem* item, const QString& name) {
  FolderData* data = GetFolderData(item);
  if (!data || name.isEmpty() || !data->item.canRename) return false;
  // The row changes only when the rename on disk succeeded.
  if (!renameOnDisk(ItemPath(item), name, ShowErrors)) return false;
  data->item.fileName = name;
  data->item.displayName = name;
  item->setText(0, name);
  return true;
}

void TSystemListView::CommitRename(QTreeWidgetItem* item, const QString& name) {
  if (item && name != item->text(0)) RenameItem(item, name);
}

QMenu* TSystemListView::BuildContextMenu(QTreeWidgetItem* item, QWidget* parent) {
  const FolderData* data = folderDataOf(item);
  if (!data) return nullptr;
  return menuOf(data->item, false, parent, [this, item](FolderCommand command) {
    if (command == FolderCommand::Rename) {
      editItem(item);
    } else if (command == FolderCommand::Delete && confirmDelete() &&
               removeFolder(ItemPath(item), ShowErrors)) {
      delete item;
    }
  });
}

bool TSystemListView::ShowContextMenu(QTreeWidgetItem* item, const QPoint& screenPoint) {
  return execMenu(BuildContextMenu(item, this), screenPoint);
}

void TSystemListView::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* item = itemAt(event->pos());
  if (!item) return;
  setCurrentItem(item);
  ShowContextMenu(item, event->globalPos());
}

}  // namespace ov
