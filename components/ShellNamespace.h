#pragma once
// The file-system namespace that the folder tree and list show, without
// widgets: the desktop's entries (home folder, desktop folder, the file
// system's root, mounted volumes), the special root folders, folder
// enumeration with the hidden and files switches, the list's columns and
// cell texts, the context-menu commands and the folder operations.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <Qt>
#include <optional>
#include <vector>

namespace ov {

// The folder a tree starts from; the order is the stored order.
enum class TRootFolder {
  rfDesktop, rfRecycleBin, rfControlPanel, rfDesktopDir, rfDrives, rfFavoriteURLs, rfFonts,
  rfNetHood, rfNetHoodDir, rfDocumentDir, rfPrinters, rfPrograms, rfRecentDir, rfSendTo,
  rfStartMenu, rfStartup, rfTemplates, rfCustom
};

enum class ItemKind { Virtual, Volume, Folder, File };
// The virtual folders: the desktop, and the computer with its volumes.
enum class VirtualFolder { None, Desktop, Computer };

// One item of the namespace. An entry of the desktop or a root is named by
// its absolute path; an item inside a folder only by its file name, so
// that its path follows its parent's when the parent is renamed.
struct NamespaceItem {
  QString displayName;
  ItemKind kind = ItemKind::Virtual;
  VirtualFolder virtualFolder = VirtualFolder::None;
  QString path;      // entries named by path; empty otherwise
  QString fileName;  // items inside a folder
  bool hasChildren = false;  // entries named by path; a folder's items are asked when shown
  bool canRename = false;
  bool canDelete = false;

  bool namedByPath() const { return fileName.isEmpty(); }
};

// Enumeration switches, as bits.
enum EnumFlag { efFolders = 32, efNonFolders = 64, efHidden = 128 };
int TreeEnumFlags(bool showHidden, bool showFiles);
int ListEnumFlags(bool showHidden);

// The item's file-system path: its own for entries named by path, else
// its file name inside parentPath; empty for virtual items.
QString ItemPath(const NamespaceItem& item, const QString& parentPath);
QString ChildPath(const QString& parentPath, const QString& name);

// The root item of a tree; nothing when the root has no counterpart here or
// a custom folder does not exist.
std::optional<NamespaceItem> RootItem(TRootFolder root, const QString& customDir);
// The children of an item whose path is itemPath: the desktop's entries,
// the computer's volumes, or the folder's contents (folders first, then
// files, each by name without regard to case).
std::vector<NamespaceItem> ChildItems(const NamespaceItem& item, const QString& itemPath,
                                      int flags);
std::vector<NamespaceItem> EnumerateFolder(const QString& path, int flags);
bool HasChildren(const QString& path, int flags);
QStringList ChildNames(const QString& path, int flags);

// The list's columns for a kind of folder (0: file-system folders).
struct ListColumn {
  const char* title;
  int widthIndex;  // which of the list's four widths
  Qt::Alignment alignment;
};
std::vector<ListColumn> ListColumns(int kind);
// The texts beside an item's name in the list.
QStringList ListCells(const NamespaceItem& item, const QString& itemPath);
// Whole kilobytes, rounded up, followed by "KB".
QString KilobyteText(qint64 bytes);
// The user's short date, a blank and the user's short time.
QString ModifiedText(const QDateTime& when);

enum class FolderCommand { NewFolder, Rename, Delete };
struct ContextCommand {
  FolderCommand command;
  const char* text;
  bool enabled;
};
// The commands of an item's context menu; a new folder only in the tree.
std::vector<ContextCommand> ContextCommands(const NamespaceItem& item, bool inTree);

// Creates one folder (not its parents; an existing one is a failure).
bool MakeFolder(const QString& path);
// Removes a folder only when it is empty; *reason says why not.
bool RemoveEmptyFolder(const QString& path, QString* reason);

}  // namespace ov
