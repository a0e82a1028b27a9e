/*
 * Wraps the platform Registry in typed readers and writers that each take one call. Every call
 * holds a RegistryBatch for its whole run and opens the key at the given root through openedAt,
 * with creation allowed. Writers then commit the batch. Readers fall back to the caller's default
 * when the key or value is missing, and string reads are cut to kShortStringMax characters.
 */
#include "components/RegHelpers.h"

namespace ov {
namespace {

// The longest string a reader returns. For example, 300 stored characters come back as the first
// 255.
constexpr std::size_t kShortStringMax = 255;

// Each helper reads or writes in one locked reading of the store.
Registry openedAt(RegRoot root, const std::string& key, bool& opened) {
  Registry reg;
  reg.setRootKey(root);
  opened = reg.openKey(key, true);
  return reg;
}

template <typename Write>
bool writeWith(RegRoot root, const std::string& key, Write write) {
  RegistryBatch batch;
  bool opened = false;
  Registry reg = openedAt(root, key, opened);
  // The write runs only when the key opened. The batch is committed either way, and the answer is
  // true only when both the commit and the write succeeded.
  const bool written = opened && write(reg);
  return batch.commit() && written;
}

template <typename Read, typename T>
T readWith(RegRoot root, const std::string& key, const std::string& name, T defaultValue,
           Read read) {
  RegistryBatch batch;
  bool opened = false;
  Registry reg = openedAt(root, key, opened);
  // A missing key or value is not an error: the caller's default comes back unchanged.
  if (!opened || !reg.valueExists(name)) return defaultValue;
  return read(reg);
}

}  // namespace

bool WriteRegInteger(RegRoot root, const std::string& key, const std::string& name,
                     int32_t value) {
  return writeWith(root, key, [&](Registry& reg) { return reg.writeInteger(name, value); });
}

bool WriteRegString(RegRoot root, const std::string& key, const std::string& name,
                    const std::string& value) {
  return writeWith(root, key, [&](Registry& reg) { return reg.writeString(name, value); });
}

bool WriteRegBool(RegRoot root, const std::string& key, const std::string& name, bool value) {
  return writeWith(root, key, [&](Registry& reg) { return reg.writeBool(name, value); });
}

bool DeleteRegValue(RegRoot root, const std::string& key, const std::string& name) {
  RegistryBatch batch;
  Registry reg;
  reg.setRootKey(root);
  // The key is opened without creation, so deleting from an absent key creates nothing. A value
  // that is already absent counts as deleted and answers true before commit is ever called.
  if (!reg.openKey(key, false) || !reg.valueExists(name)) return true;
  const bool deleted = reg.deleteValue(name);
  return batch.commit() && deleted;
}

int32_t ReadRegInteger(RegRoot root, const std::string& key, const std::string& name,
                       int32_t defaultValue) {
  return readWith(root, key, name, defaultValue,
                  [&](Registry& reg) { return reg.readInteger(name); });
}

std::string ReadRegString(RegRoot root, const std::string& key, const std::string& name,
                          const std::string& defaultValue) {
  return readWith(root, key, name, defaultValue, [&](Registry& reg) {
    std::string text = reg.readString(name);
    if (text.size() > kShortStringMax) text.resize(kShortStringMax);
    return text;
  });
}

bool ReadRegBool(RegRoot root, const std::string& key, const std::string& name,
                 bool defaultValue) {
  return readWith(root, key, name, defaultValue, [&](Registry& reg) { return reg.readBool(name); });
}

}  // namespace ov
