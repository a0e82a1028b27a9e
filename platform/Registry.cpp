/*
 * Keeps a registry of keys and typed values in one JSON file, matched without regard to case but
 * keeping the spelling first written. Each Registry call runs in a StoreSession: it takes a lock
 * file beside the store and reads the whole file, taking the parse from LastStore when the bytes
 * are unchanged. It edits that copy and writes the whole file back through SafeReplaceFile. While
 * a RegistryBatch is in force on the same path, calls share its session, and their saves wait for
 * its commit or end.
 */
#include "platform/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/FileLock.h"
#include "platform/safefiles/SafeReplace.h"

namespace ov {
namespace {

// The store in memory: full key path (lower case) -> key.
struct StoredValue {
  std::string name;  // as first written
  // type picks which of text, number and bytes holds the value; each value built here leaves the
  // other two at their defaults.
  RegDataType type = RegDataType::None;
  std::string text;                 // String
  int32_t number = 0;               // Integer
  std::vector<uint8_t> bytes;       // Binary
};

// Keys are stored flat: a key's children are found only by the path prefix "<path>\", not by
// links.
struct StoredKey {
  std::string path;  // as first created
  std::map<std::string, StoredValue> values;  // lower-case name -> value
};

using Store = std::map<std::string, StoredKey>;

// Folds case byte by byte. The length never changes, so a prefix length measured on a lower-case
// path also cuts the stored spelling.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Example: "Software//App/" becomes "Software\App". Slashes turn into backslashes, a backslash at
// the start or after another is dropped, and trailing ones are cut.
std::string normaliseKey(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '/') c = '\\';
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

std::string parentOf(const std::string& path) {
  const auto cut = path.rfind('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Any type but String and Integer, None included, is written as binary, with the bytes as a
// lower-case hex string.
QJsonObject valueToJson(const StoredValue& v) {
  QJsonObject o;
  o["name"] = QString::fromStdString(v.name);
  switch (v.type) {
    case RegDataType::String:
      o["type"] = "string";
      o["value"] = QString::fromStdString(v.text);
      break;
    case RegDataType::Integer:
      o["type"] = "integer";
      o["value"] = v.number;
      break;
    default:
      o["type"] = "binary";
      o["value"] = QString::fromLatin1(
          QByteArray(reinterpret_cast<const char*>(v.bytes.data()),
                     static_cast<qsizetype>(v.bytes.size())).toHex());
      break;
  }
  return o;
}

// A missing or unknown type is read as binary; an integer is cut to 32 bits.
StoredValue valueFromJson(const QJsonObject& o) {
  StoredValue v;
  v.name = o["name"].toString().toStdString();
  const QString type = o["type"].toString();
  if (type == "string") {
    v.type = RegDataType::String;
    v.text = o["value"].toString().toStdString();
  } else if (type == "integer") {
    v.type = RegDataType::Integer;
    v.number = static_cast<int32_t>(o["value"].toInteger());
  } else {
    v.type = RegDataType::Binary;
    const QByteArray raw = QByteArray::fromHex(o["value"].toString().toLatin1());
    v.bytes.assign(raw.begin(), raw.end());
  }
  return v;
}

// Data that is not a JSON object, an empty file among them, gives an empty store.
Store parse(const QByteArray& data) {
  Store store;
  const QJsonArray keys = QJsonDocument::fromJson(data).object()["keys"].toArray();
  for (const auto& item : keys) {
    const QJsonObject k = item.toObject();
    StoredKey key;
    key.path = k["path"].toString().toStdString();
    for (const auto& val : k["values"].toArray()) {
      StoredValue v = valueFromJson(val.toObject());
      key.values[lower(v.name)] = v;
    }
    store[lower(key.path)] = std::move(key);
  }
  return store;
}

// Keys and values come out in the order of their lower-case paths and names, so the file's order
// does not depend on the order of writes.
QByteArray serialise(const Store& store) {
  QJsonArray keys;
  for (const auto& [lowerPath, key] : store) {
    QJsonObject k;
    k["path"] = QString::fromStdString(key.path);
    QJsonArray values;
    for (const auto& [lowerName, v] : key.values) values.append(valueToJson(v));
    k["values"] = values;
    keys.append(k);
  }
  QJsonObject root;
  root["keys"] = keys;
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The lock of the store: a file lock beside it, held for a session.
class StoreLock {
 public:
  explicit StoreLock(const QString& storePath)
      : lock_(QFile::encodeName(storePath + ".lock").toStdString()) {
    // Waits up to ten seconds. If the lock is not got, the session still reads, but save()
    // refuses.
    lock_.lock(kWaitMs);
  }
  bool locked() const { return lock_.locked(); }

 private:
  static constexpr int kWaitMs = 10000;
  FileLock lock_;
};

// The last store read or saved, with its file's bytes: a start reads the
// settings many times and parsing is what costs, so the same bytes are
// parsed once. The file is still read every time, so a change by another
// process is always seen.
class LastStore {
 public:
  // Returns a copy, so edits in a session reach the cache only through remember() after a save.
  // The mutex lets sessions on several threads share it.
  Store storeOf(const QString& path, const QByteArray& data) {
    std::lock_guard guard(mutex_);
    if (path != path_ || data != data_) keep(path, data, parse(data));
    return store_;
  }
  void remember(const QString& path, const QByteArray& data, const Store& store) {
    std::lock_guard guard(mutex_);
    keep(path, data, store);
  }

 private:
  void keep(const QString& path, const QByteArray& data, Store store) {
    path_ = path;
    data_ = data;
    store_ = std::move(store);
  }
  std::mutex mutex_;
  QString path_;
  QByteArray data_;
  Store store_;
};

LastStore& lastStore() {
  static LastStore last;
  return last;
}

// One locked session on the store file: read on entry, saved on request.
class StoreSession {
 public:
  // path_ is declared before lock_, so it is built first and makeFolder can create the folder the
  // lock file goes into. An unopenable file leaves the store empty.
  explicit StoreSession(const std::string& path)
      : path_(QString::fromStdString(path)), lock_(makeFolder(path_)) {
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly)) store = lastStore().storeOf(path_, file.readAll());
  }
  // The cache learns the written bytes only after the file was replaced, so a later session
  // reading the same bytes skips the parse.
  bool save() {
    if (!lock_.locked()) return false;
    const QByteArray data = serialise(store);
    const std::string_view bytes(data.constData(), static_cast<std::size_t>(data.size()));
    if (!SafeReplaceFile(path_.toStdString(), bytes).ok) return false;
    lastStore().remember(path_, data, store);
    return true;
  }
  Store store;

 private:
  static const QString& makeFolder(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
  }
  QString path_;
  StoreLock lock_;
};

// The session of the batch in force (RegistryBatch), if any.
struct ActiveBatch {
  std::string path;
  StoreSession* session = nullptr;
  bool dirty = false;
};
ActiveBatch* activeBatch = nullptr;

// The session an operation works in: the batch's when one is in force on
// the same file, else one of its own. A save in a batch is kept for the
// batch's end.
class SessionFor {
 public:
  // Paths are compared as the strings given, so only a call naming the batch's exact path shares
  // its session.
  explicit SessionFor(const std::string& path) {
    if (activeBatch && activeBatch->path == path) {
      session_ = activeBatch->session;
      batch_ = activeBatch;
    } else {
      own_.emplace(path);
      session_ = &*own_;
    }
  }
  Store& store() { return session_->store; }
  // Inside a batch nothing is written: the batch is marked dirty and success is reported.
  bool save() {
    if (!batch_) return session_->save();
    batch_->dirty = true;
    return true;
  }

 private:
  std::optional<StoreSession> own_;
  StoreSession* session_ = nullptr;
  ActiveBatch* batch_ = nullptr;
};

StoredKey* findKey(Store& store, const std::string& fullPath) {
  auto it = store.find(lower(fullPath));
  return it == store.end() ? nullptr : &it->second;
}

// Example: "HKEY_CURRENT_USER\A\B" makes sure "…\A\B", "…\A" and "HKEY_CURRENT_USER" exist; a key
// already there keeps its spelling.
void createKeyWithParents(Store& store, const std::string& fullPath) {
  for (std::string path = fullPath; !path.empty(); path = parentOf(path)) {
    auto& key = store[lower(path)];
    if (key.path.empty()) key.path = path;
  }
}

[[noreturn]] void invalidType(const std::string& name) {
  throw ERegistryException("Invalid data type for '" + name + "'");
}

}  // namespace

Registry::Registry() : Registry(defaultFilePath()) {}

Registry::Registry(std::string filePath) : filePath_(std::move(filePath)) {}

// A non-empty OVQWK_REGISTRY names the file; otherwise it lies in a fixed folder under the user's
// generic configuration location.
std::string Registry::defaultFilePath() {
  if (const char* env = std::getenv("OVQWK_REGISTRY"); env && *env) return env;
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return (dir + "/OvrikQWK/registry.json").toStdString();
}

// Any root other than LocalMachine maps to HKEY_CURRENT_USER. Example: "Software//X/" gives
// "HKEY_CURRENT_USER\Software\X", and an empty key gives the root name alone.
std::string Registry::fullKey(const std::string& key) const {
  // Every key path is taken from the root, whatever key is open: callers
  // always name the whole path, so no call depends on an earlier one.
  const std::string rootName =
      root_ == RegRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
  const std::string relative = normaliseKey(key);
  return relative.empty() ? rootName : rootName + "\\" + relative;
}

// An existing key is opened under its stored spelling without a save. A new one is saved first,
// with its parents; if that fails, current_ is left as it was.
bool Registry::openKey(const std::string& key, bool canCreate) {
  const std::string path = fullKey(key);
  SessionFor session(filePath_);
  if (StoredKey* existing = findKey(session.store(), path)) {
    current_ = existing->path;
    return true;
  }
  if (!canCreate) return false;
  createKeyWithParents(session.store(), path);
  if (!session.save()) return false;
  current_ = path;
  return true;
}


bool Registry::keyExists(const std::string& key) {
  SessionFor session(filePath_);
  return findKey(session.store(), fullKey(key)) != nullptr;
}

// Removes the key and every key below it. Matching on the prefix plus "\" keeps "…\AB" when "…\A"
// is deleted. If nothing is found there is no save, and the result is false.
bool Registry::deleteKey(const std::string& key) {
  const std::string path = lower(fullKey(key));
  SessionFor session(filePath_);
  bool found = false;
  for (auto it = session.store().begin(); it != session.store().end();) {
    if (it->first == path || it->first.rfind(path + "\\", 0) == 0) {
      it = session.store().erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  return found && session.save();
}

// Only direct children count: with current_ "…\A", "…\A\B" gives "B" while "…\A\B\C" is skipped.
// Names keep their stored spelling.
std::vector<std::string> Registry::getKeyNames() {
  std::vector<std::string> names;
  if (current_.empty()) return names;
  SessionFor session(filePath_);
  const std::string prefix = lower(current_) + "\\";
  for (const auto& [lowerPath, key] : session.store()) {
    if (lowerPath.rfind(prefix, 0) == 0 && lowerPath.find('\\', prefix.size()) == std::string::npos)
      names.push_back(key.path.substr(prefix.size()));
  }
  return names;
}

std::vector<std::string> Registry::getValueNames() {
  std::vector<std::string> names;
  if (current_.empty()) return names;
  SessionFor session(filePath_);
  if (StoredKey* key = findKey(session.store(), current_))
    for (const auto& [lowerName, v] : key->values) names.push_back(v.name);
  return names;
}

bool Registry::valueExists(const std::string& name) {
  return getDataType(name) != RegDataType::None;
}

// None when no key is open, the open key has since been deleted, or the value is missing.
RegDataType Registry::getDataType(const std::string& name) {
  if (current_.empty()) return RegDataType::None;
  SessionFor session(filePath_);
  StoredKey* key = findKey(session.store(), current_);
  if (!key) return RegDataType::None;
  auto it = key->values.find(lower(name));
  return it == key->values.end() ? RegDataType::None : it->second.type;
}

bool Registry::deleteValue(const std::string& name) {
  if (current_.empty()) return false;
  SessionFor session(filePath_);
  StoredKey* key = findKey(session.store(), current_);
  if (!key || key->values.erase(lower(name)) == 0) return false;
  return session.save();
}

namespace {
// A missing key or value gives Result{}: "", 0 or no bytes. A value of another type throws
// ERegistryException, so readInteger on a string value throws.
template <typename Pick>
auto readTyped(const std::string& file, const std::string& keyPath, const std::string& name,
               RegDataType wanted, Pick pick) -> decltype(pick(StoredValue{})) {
  using Result = decltype(pick(StoredValue{}));
  if (keyPath.empty()) return Result{};
  SessionFor session(file);
  StoredKey* key = findKey(session.store(), keyPath);
  if (!key) return Result{};
  auto it = key->values.find(lower(name));
  if (it == key->values.end()) return Result{};
  if (it->second.type != wanted) invalidType(name);
  return pick(it->second);
}
}  // namespace

std::string Registry::readString(const std::string& name) {
  return readTyped(filePath_, current_, name, RegDataType::String,
                   [](const StoredValue& v) { return v.text; });
}

int32_t Registry::readInteger(const std::string& name) {
  return readTyped(filePath_, current_, name, RegDataType::Integer,
                   [](const StoredValue& v) { return v.number; });
}

bool Registry::readBool(const std::string& name) { return readInteger(name) != 0; }

std::vector<uint8_t> Registry::readBinaryData(const std::string& name) {
  return readTyped(filePath_, current_, name, RegDataType::Binary,
                   [](const StoredValue& v) { return v.bytes; });
}

namespace {
// The key and its parents are created again if the key was deleted since it was opened, so key is
// never null. Writing "WIDTH" over "Width" keeps "Width" as the stored name.
bool writeValue(const std::string& file, const std::string& keyPath, StoredValue value) {
  if (keyPath.empty()) return false;
  SessionFor session(file);
  createKeyWithParents(session.store(), keyPath);
  StoredKey* key = findKey(session.store(), keyPath);
  auto& slot = key->values[lower(value.name)];
  if (!slot.name.empty()) value.name = slot.name;  // keep the first spelling
  slot = std::move(value);
  return session.save();
}
}  // namespace

bool Registry::writeString(const std::string& name, const std::string& value) {
  StoredValue v{name, RegDataType::String, value, 0, {}};
  return writeValue(filePath_, current_, std::move(v));
}

bool Registry::writeInteger(const std::string& name, int32_t value) {
  StoredValue v{name, RegDataType::Integer, {}, value, {}};
  return writeValue(filePath_, current_, std::move(v));
}

bool Registry::writeBool(const std::string& name, bool value) {
  return writeInteger(name, value ? 1 : 0);
}

bool Registry::writeBinaryData(const std::string& name, const std::vector<uint8_t>& value) {
  StoredValue v{name, RegDataType::Binary, {}, 0, value};
  return writeValue(filePath_, current_, std::move(v));
}

// session is declared before batch, which points at it. previous records the batch in force before
// the constructor replaces it.
struct RegistryBatch::State {
  StoreSession session;
  ActiveBatch batch;
  ActiveBatch* previous;
  explicit State(const std::string& path)
      : session(path), batch{path, &session, false}, previous(activeBatch) {}
};

RegistryBatch::RegistryBatch(const std::string& filePath) {
  // A joining batch has no state_: its destructor and commit do nothing, and the outer batch does
  // the save.
  if (activeBatch && activeBatch->path == filePath) return;  // joins the batch in force
  state_ = std::make_unique<State>(filePath);
  activeBatch = &state_->batch;
}

RegistryBatch::RegistryBatch() : RegistryBatch(Registry::defaultFilePath()) {}

RegistryBatch::~RegistryBatch() {
  if (!state_) return;
  commit();
  // Batches on different files must end in the reverse order of their start, since each puts back
  // the one it found.
  activeBatch = state_->previous;
}

// dirty is cleared before saving, so after a commit the destructor saves again only if more
// changes came. A clean batch writes nothing.
bool RegistryBatch::commit() {
  if (!state_ || !state_->batch.dirty) return true;
  state_->batch.dirty = false;
  return state_->session.save();
}

}  // namespace ov
