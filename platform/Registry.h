#pragma once
// A registry of keys and typed values kept in one file. Key paths use "\" as
// the separator and, like value names, are compared without regard to case.
// Every operation takes a lock on the file, re-reads it when another process
// has changed it, and a write saves the whole file atomically, so the reader,
// the explorer library and the installer can use it at the same time.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ov {

enum class RegRoot { LocalMachine, CurrentUser };
enum class RegDataType { None, String, Integer, Binary };

class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Registry {
 public:
  // The store named by OVQWK_REGISTRY, else a file in the user's config folder.
  Registry();
  explicit Registry(std::string filePath);

  static std::string defaultFilePath();
  const std::string& filePath() const { return filePath_; }

  void setRootKey(RegRoot root) { root_ = root; }

  // Makes the key current; with canCreate a missing key (and its parents) is
  // created. False when the key does not exist and may not be created, or the
  // store cannot be written.
  bool openKey(const std::string& key, bool canCreate);
  bool keyExists(const std::string& key);
  bool deleteKey(const std::string& key);       // the key and all below it
  std::vector<std::string> getKeyNames();       // children of the current key
  std::vector<std::string> getValueNames();     // values of the current key

  bool valueExists(const std::string& name);
  RegDataType getDataType(const std::string& name);
  bool deleteValue(const std::string& name);

  // Readers throw ERegistryException "Invalid data type for '<name>'" when the
  // value holds another type, and answer the empty value when it is missing.
  std::string readString(const std::string& name);
  int32_t readInteger(const std::string& name);
  bool readBool(const std::string& name);  // an integer, true when non-zero
  std::vector<uint8_t> readBinaryData(const std::string& name);

  // Writers answer false (nothing written) when there is no open key or the
  // store could not be saved.
  bool writeString(const std::string& name, const std::string& value);
  bool writeInteger(const std::string& name, int32_t value);
  bool writeBool(const std::string& name, bool value);  // the integer 0 or 1
  bool writeBinaryData(const std::string& name, const std::vector<uint8_t>& value);

 private:
  std::string fullKey(const std::string& key) const;
  std::string filePath_;
  RegRoot root_ = RegRoot::LocalMachine;
  std::string current_;  // full path of the open key, empty when none
};

// Holds the store file locked and read once for a run of operations (all
// the settings at start or at the end): every Registry on that file uses
// this one reading until the batch ends, and what they write is saved once,
// when the batch ends or commits. Other processes wait for the file
// meanwhile, so a batch is kept short. A batch opened while one is in force
// on the same file joins it.
class RegistryBatch {
 public:
  RegistryBatch();  // the store of Registry::defaultFilePath()
  explicit RegistryBatch(const std::string& filePath);
  ~RegistryBatch();
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;

  // Saves what was written so far; false when the save failed.
  bool commit();

 private:
  struct State;
  std::unique_ptr<State> state_;  // empty when joining the batch in force
};

}  // namespace ov
