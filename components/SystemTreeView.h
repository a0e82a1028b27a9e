#pragma once
// The folder tree (TSystemTreeView) and the folder list (TSystemListView)
// over the file-system namespace: lazy expansion, in-place renaming, a
// context menu, folder creation and removal, and a watcher that refreshes
// the selected folder when its contents change outside.
#include <QTreeWidget>
#include <stdexcept>

#include "components/ShellNamespace.h"

class QFileSystemWatcher;
class QMenu;

namespace ov {

class TSystemListView;

inline constexpr const char* kNoFolderDataText = "Could not get folder data.";
inline constexpr const char* kNewFolderName = "New Folder";
inline constexpr const char* kAddFolderFailedText = "Could not add folder.";
inline constexpr const char* kDeleteFolderQuestion =
    "Are you sure you want to delete this?\rIt will be permanently removed from your system.";

class ENoFolderData : public std::runtime_error {
 public:
  ENoFolderData() : std::runtime_error(kNoFolderDataText) {}
};

// What every node of the tree and item of the list knows about its item.
struct FolderData {
  NamespaceItem item;
  bool Enumerated = false;  // the node's children have been read (tree only)
};

class TSystemTreeView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TSystemTreeView(QWidget* parent = nullptr);
  ~TSystemTreeView() override;

  TRootFolder RootFolder() const { return rootFolder_; }
  void setRootFolder(TRootFolder root);
  QString CustomDir() const { return customDir_; }
  void setCustomDir(const QString& dir);
  QString CustomDirCaption() const { return customDirCaption_; }
  void setCustomDirCaption(const QString& caption);
  bool ShowFiles() const { return showFiles_; }
  void setShowFiles(bool show);
  bool ShowHiddenDirs() const { return showHiddenDirs_; }
  // Takes effect at the next enumeration.
  void setShowHiddenDirs(bool show) { showHiddenDirs_ = show; }
  bool ExpandRoot() const { return expandRoot_; }
  void setExpandRoot(bool expand) { expandRoot_ = expand; }
  TSystemListView* ListView() const { return listView_; }
  void setListView(TSystemListView* list);

  // Errors appear in message boxes; when false, ENoFolderData is raised
  // and the other failures only answer false.
  bool ShowErrors = true;

  void Reload();
  void RefreshNode(QTreeWidgetItem* node);
  // The node's file-system path, computed from its ancestors; empty for a
  // virtual item.
  QString GetNodePath(QTreeWidgetItem* node) const;
  bool RenameNode(QTreeWidgetItem* node, const QString& name);
  // Removes the node's folder when it is empty, then the node.
  bool DeleteFolder(QTreeWidgetItem* node);
  bool CreateFolder(QTreeWidgetItem* node, const QString& name, bool select);
  void WatchNode(QTreeWidgetItem* node);
  FolderData* GetFolderData(QTreeWidgetItem* node) const;
  void DeleteNode(QTreeWidgetItem* node);

  // Reads the node's children unless they were read; then expands it when
  // it has any.
  void ExpandNode(QTreeWidgetItem* node);
  // The deepest node on the way to the folder at path (expanding its
  // ancestors), or none when no root holds it.
  QTreeWidgetItem* NodeForPath(const QString& path);
  QTreeWidgetItem* WatchedNode() const { return watchedNode_; }

  // The commands that act on the selected folder, as the context menu and
  // the folder picker's keys call them: a "New Folder" under the node,
  // selected and opened for renaming ("Could not add folder." when it
  // cannot be made); removal after the user confirms.
  bool NewFolderCommand(QTreeWidgetItem* node);
  bool DeleteFolderCommand(QTreeWidgetItem* node);

  // The node's context menu (the caller owns it); none for the desktop.
  QMenu* BuildContextMenu(QTreeWidgetItem* node, QWidget* parent = nullptr);
  bool ShowContextMenu(QTreeWidgetItem* node, const QPoint& screenPoint);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QTreeWidgetItem* AddFolderNode(const NamespaceItem& item, QTreeWidgetItem* parent);
  void EnumerateChildren(QTreeWidgetItem* node);
  void NodeExpanded(QTreeWidgetItem* node);
  void SelectionChanged(QTreeWidgetItem* current);
  void FolderChanged();
  void CommitRename(QTreeWidgetItem* node, const QString& name);
  void StopWatching();
  void ForgetWatchWithin(QTreeWidgetItem* subtree);
  int EnumFlags() const;

  TRootFolder rootFolder_ = TRootFolder::rfDesktop;
  QString customDir_;
  QString customDirCaption_;
  bool showFiles_ = false;
  bool showHiddenDirs_ = true;
  bool expandRoot_ = true;
  TSystemListView* listView_ = nullptr;
  QFileSystemWatcher* watcher_;
  QTreeWidgetItem* watchedNode_ = nullptr;
};

// The contents of one tree node's folder with detail columns.
class TSystemListView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TSystemListView(QWidget* parent = nullptr);
  ~TSystemListView() override;

  bool ShowHiddenFiles = true;
  bool ShowErrors = true;

  void ShowFolder(QTreeWidgetItem* treeNode);
  void SetupColumns(int kind);
  void SetColumnWidths(int w1, int w2, int w3, int w4);
  QString FolderPath() const { return folderPath_; }
  FolderData* GetFolderData(QTreeWidgetItem* item) const;
  QString ItemPath(QTreeWidgetItem* item) const;
  bool RenameItem(QTreeWidgetItem* item, const QString& name);

  QMenu* BuildContextMenu(QTreeWidgetItem* item, QWidget* parent = nullptr);
  bool ShowContextMenu(QTreeWidgetItem* item, const QPoint& screenPoint);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void AddItem(const NamespaceItem& item);
  void CommitRename(QTreeWidgetItem* item, const QString& name);

  int widths_[4] = {120, 60, 120, 120};
  QString folderPath_;
};

}  // namespace ov
