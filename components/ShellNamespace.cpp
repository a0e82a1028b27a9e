/*
 * Builds the namespace model, without widgets, that the folder tree and list display. RootItem
 * picks a tree's root: a virtual desktop or computer item, or a real folder. ChildItems expands an
 * item into the desktop's entries, the mounted volumes or a folder's contents, filtered by the
 * efFolders, efNonFolders and efHidden bits. Entries of the desktop and computer carry absolute
 * paths, while a folder's contents carry only file names, so ItemPath rebuilds a path from the
 * parent's. Column layouts, cell texts, context commands and folder creation and removal complete
 * the set.
 */
#include "components/ShellNamespace.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStorageInfo>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace ov {
namespace {

// Each switch bit adds its QDir filter, and "." and ".." are always left out.
QDir::Filters filtersFor(int flags) {
  QDir::Filters filters = QDir::NoDotAndDotDot;
  if (flags & efFolders) filters |= QDir::Dirs;
  if (flags & efNonFolders) filters |= QDir::Files;
  if (flags & efHidden) filters |= QDir::Hidden;
  return filters;
}

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Entries built here leave fileName empty, which makes namedByPath true. Each one checks the disk
// once for subfolders, so the tree can show an expander without enumerating.
NamespaceItem entryNamedByPath(const QString& displayName, const QString& path, ItemKind kind) {
  NamespaceItem item;
  item.displayName = displayName;
  item.kind = kind;
  item.path = path;
  item.hasChildren = HasChildren(path, efFolders);
  return item;
}

// Virtual items have no path and always claim children, so the tree offers to expand them.
NamespaceItem virtualItem(const QString& displayName, VirtualFolder folder) {
  NamespaceItem item;
  item.displayName = displayName;
  item.virtualFolder = folder;
  item.hasChildren = true;
  return item;
}

// The file system's root, then every other mounted volume that is a folder.
std::vector<NamespaceItem> computerEntries() {
  // The root is added first and marked as seen, so a mounted volume whose root path is "/" is not
  // listed twice.
  std::vector<NamespaceItem> entries{entryNamedByPath("File System", "/", ItemKind::Volume)};
  std::set<QString> seen{"/"};
  QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
  // Sorting by root path gives a stable order, and the seen set also drops repeated mounts of the
  // same root.
  std::sort(volumes.begin(), volumes.end(),
            [](const QStorageInfo& a, const QStorageInfo& b) { return a.rootPath() < b.rootPath(); });
  for (const QStorageInfo& volume : volumes) {
    const QString root = volume.rootPath();
    // Skips volumes that are not valid or not ready, whose root is not a folder, or that are
    // already listed.
    if (!volume.isValid() || !volume.isReady() || !isFolder(root) || !seen.insert(root).second)
      continue;
    entries.push_back(entryNamedByPath(volume.displayName(), root, ItemKind::Volume));
  }
  return entries;
}

std::vector<NamespaceItem> desktopEntries() {
  std::vector<NamespaceItem> entries;
  const QString home = QDir::homePath();
  if (isFolder(home)) entries.push_back(entryNamedByPath("Home", home, ItemKind::Folder));
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // Comparing QDir objects catches a desktop location that is the home folder itself, so it is not
  // shown twice.
  if (isFolder(desktop) && QDir(desktop) != QDir(home))
    entries.push_back(entryNamedByPath("Desktop", desktop, ItemKind::Folder));
  for (NamespaceItem& entry : computerEntries()) entries.push_back(std::move(entry));
  return entries;
}

// The folders the special roots stand for here; empty where there is none.
QString specialFolder(TRootFolder root) {
  auto location = [](QStandardPaths::StandardLocation where) {
    return QStandardPaths::writableLocation(where);
  };
  switch (root) {
    // Uses the freedesktop trash layout: the trashed entries live in the files subfolder of Trash
    // under the generic data folder.
    case TRootFolder::rfRecycleBin:
      return location(QStandardPaths::GenericDataLocation) + "/Trash/files";
    case TRootFolder::rfDesktopDir: return location(QStandardPaths::DesktopLocation);
    case TRootFolder::rfFonts: return location(QStandardPaths::FontsLocation);
    case TRootFolder::rfDocumentDir: return location(QStandardPaths::DocumentsLocation);
    // Programs and the start menu both map to the applications folder.
    case TRootFolder::rfPrograms:
    case TRootFolder::rfStartMenu: return location(QStandardPaths::ApplicationsLocation);
    case TRootFolder::rfStartup:
      return location(QStandardPaths::GenericConfigLocation) + "/autostart";
    case TRootFolder::rfTemplates: return QDir::home().filePath("Templates");
    // Roots with no counterpart here, such as the control panel or printers, answer empty, and
    // RootItem turns that into nothing.
    default: return {};
  }
}

QString folderDisplayName(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  // Only the root "/" has no file name, and it takes the same "File System" name that the
  // computer's entries use.
  return name.isEmpty() ? QStringLiteral("File System") : name;
}

QString typeName(const QFileInfo& info) {
  // One static database serves every call. An unknown type, the default one, gives an empty cell
  // rather than its generic comment.
  static const QMimeDatabase mimes;
  const QMimeType type = mimes.mimeTypeForFile(info);
  return type.isDefault() ? QString() : type.comment();
}

}  // namespace

// Folders are always enumerated; hidden entries and files only on request. For example, showHidden
// without showFiles gives 32|128 = 160.
int TreeEnumFlags(bool showHidden, bool showFiles) {
  return efFolders | (showHidden ? efHidden : 0) | (showFiles ? efNonFolders : 0);
}

int ListEnumFlags(bool showHidden) { return efFolders | efNonFolders | (showHidden ? efHidden : 0); }

QString ChildPath(const QString& parentPath, const QString& name) {
  // Avoids a doubled separator under the root: "/" and "tmp" give "/tmp", not "//tmp".
  if (parentPath.endsWith('/')) return parentPath + name;
  return parentPath + '/' + name;
}

QString ItemPath(const NamespaceItem& item, const QString& parentPath) {
  if (item.kind == ItemKind::Virtual) return {};
  if (item.namedByPath()) return item.path;
  // A child whose parent has no path gets no path either.
  return parentPath.isEmpty() ? QString() : ChildPath(parentPath, item.fileName);
}

std::optional<NamespaceItem> RootItem(TRootFolder root, const QString& customDir) {
  if (root == TRootFolder::rfDesktop) return virtualItem("Desktop", VirtualFolder::Desktop);
  if (root == TRootFolder::rfDrives) return virtualItem("Computer", VirtualFolder::Computer);
  // A custom folder is used as given, and every other root maps through specialFolder. Either one
  // must exist as a folder.
  QString path = root == TRootFolder::rfCustom ? customDir : specialFolder(root);
  if (!isFolder(path)) return std::nullopt;
  // Made absolute and cleaned so that later path comparisons match. For example, "docs/../mail/"
  // with working directory "/home/u" becomes "/home/u/mail".
  path = QDir::cleanPath(QDir(path).absolutePath());
  // Only the root itself counts as a volume.
  return entryNamedByPath(folderDisplayName(path), path,
                          path == "/" ? ItemKind::Volume : ItemKind::Folder);
}

std::vector<NamespaceItem> ChildItems(const NamespaceItem& item, const QString& itemPath,
                                      int flags) {
  // Only the virtual folders have fixed children; every other item is listed from disk at
  // itemPath.
  switch (item.virtualFolder) {
    case VirtualFolder::Desktop: return desktopEntries();
    case VirtualFolder::Computer: return computerEntries();
    default: return EnumerateFolder(itemPath, flags);
  }
}

std::vector<NamespaceItem> EnumerateFolder(const QString& path, int flags) {
  std::vector<NamespaceItem> items;
  // An empty path yields no items; QDir("") would otherwise list the working directory.
  if (path.isEmpty()) return items;
  const QFileInfoList entries =
      QDir(path).entryInfoList(filtersFor(flags), QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
  items.reserve(static_cast<size_t>(entries.size()));
  for (const QFileInfo& entry : entries) {
    NamespaceItem item;
    item.displayName = entry.fileName();
    item.fileName = entry.fileName();
    item.kind = entry.isDir() ? ItemKind::Folder : ItemKind::File;
    // Every enumerated item may be renamed, but only folders may be deleted, through
    // RemoveEmptyFolder. hasChildren stays false; the tree checks it when the item is shown.
    item.canRename = true;
    item.canDelete = entry.isDir();
    items.push_back(std::move(item));
  }
  return items;
}

bool HasChildren(const QString& path, int flags) {
  if (path.isEmpty()) return false;
  // Only the first match matters, so an iterator avoids listing the whole folder.
  QDirIterator it(path, filtersFor(flags));
  return it.hasNext();
}

QStringList ChildNames(const QString& path, int flags) {
  QStringList names;
  // The names come in EnumerateFolder's order (folders first, then by name), which is the order a
  // node's children are shown in.
  for (const NamespaceItem& item : EnumerateFolder(path, flags)) names << item.fileName;
  return names;
}

// Each column names which of the four stored widths it uses. Unknown kinds, such as the 6 the list
// uses, get the name column alone.
std::vector<ListColumn> ListColumns(int kind) {
  const Qt::Alignment left = Qt::AlignLeft;
  const Qt::Alignment right = Qt::AlignRight;
  switch (kind) {
    case 0: return {{"Name", 0, left}, {"Size", 1, right}, {"Type", 2, left}, {"Modified", 3, left}};
    case 1:
      return {{"Name", 0, left}, {"Type", 1, left}, {"Total Size", 2, right},
              {"Free Space", 3, right}};
    case 2: return {{"Name", 0, left}, {"Description", 1, left}};
    case 3:
      return {{"Name", 0, left}, {"Documents", 1, Qt::AlignHCenter}, {"Status", 2, left},
              {"Comment", 3, left}};
    case 4: return {{"Entry name", 0, left}, {"Phone #", 1, right}, {"Device name", 2, left}};
    case 5: return {{"Name", 0, left}, {"Comment", 1, left}};
    default: return {{"Name", 0, left}};
  }
}

QStringList ListCells(const NamespaceItem& item, const QString& itemPath) {
  switch (item.kind) {
    // Volumes show only a type text, and virtual items get no cells.
    case ItemKind::Volume: return {"Computer"};
    case ItemKind::Virtual: return {};
    default: break;
  }
  const QFileInfo info(itemPath);
  // An item that has vanished since enumeration shows no cells.
  if (!info.exists()) return {};
  // A folder's own size says nothing about its contents; it counts as 0.
  const qint64 size = info.isDir() ? 0 : info.size();
  return {KilobyteText(size), typeName(info), ModifiedText(info.lastModified())};
}

QString KilobyteText(qint64 bytes) {
  // Negative sizes count as 0, and any partial kilobyte rounds up: 0 bytes gives "0KB", 1 gives
  // "1KB", 1024 gives "1KB" and 1025 gives "2KB".
  return QString::number((std::max<qint64>(bytes, 0) + 1023) / 1024) + "KB";
}

QString ModifiedText(const QDateTime& when) {
  const QDateTime local = when.toLocalTime();
  const QLocale locale;
  return locale.toString(local.date(), QLocale::ShortFormat) + ' ' +
         locale.toString(local.time(), QLocale::ShortFormat);
}

std::vector<ContextCommand> ContextCommands(const NamespaceItem& item, bool inTree) {
  std::vector<ContextCommand> commands;
  if (inTree)
    commands.push_back({FolderCommand::NewFolder, "New &Folder", item.kind != ItemKind::Virtual &&
                                                                     item.kind != ItemKind::File});
  commands.push_back({FolderCommand::Rename, "Re&name", item.canRename});
  commands.push_back({FolderCommand::Delete, "&Delete", item.canDelete});
  return commands;
}

// A relative path resolves against the working directory.
bool MakeFolder(const QString& path) { return QDir().mkdir(path); }

bool RemoveEmptyFolder(const QString& path, QString* reason) {
  // rmdir fails on a folder that is not empty, so contents are never removed. On failure, the text
  // for errno becomes the reason.
  if (::rmdir(QFile::encodeName(path).constData()) == 0) return true;
  if (reason) *reason = QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

}  // namespace ov
