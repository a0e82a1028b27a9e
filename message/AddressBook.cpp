/*
 * Reads and writes the per-board address book through an IniFile. Names and Entry only read
 * sections Rec1 onward. Save scans the same sections to rewrite every one holding the name, or
 * appends the name at the first free section, and then writes the whole file. Save refuses to
 * write a file that exists but could not be loaded.
 */
#include "message/AddressBook.h"

#include <filesystem>
#include <system_error>

#include "packet/PacketState.h"
#include "packet/ReplyFile.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr const char* kName = "Name";
constexpr const char* kConf = "Conf";
constexpr const char* kFrom = "From";
constexpr const char* kNet = "Net";
constexpr const char* kPriv = "Priv";

std::string WriteFailedText(const std::string& fileName) { return "Unable to write to " + fileName; }

}  // namespace

AddressBook::AddressBook(std::string fileName) : ini_(std::move(fileName)) {}

std::string AddressBook::PathOfOpenBoard() {
  const PacketState& state = packetState();
  // Without a BBS id there is no board, so there is no book; a packet without its own board folder
  // falls back to BoardFolderPath.
  if (state.Packet.BbsId.empty()) return {};
  const std::string folder =
      state.Packet.BoardFolder.empty() ? BoardFolderPath() : state.Packet.BoardFolder;
  return (fs::path(folder) / kAddressBookName).string();
}

std::string AddressBook::SectionName(int number) { return "Rec" + std::to_string(number); }

std::vector<std::string> AddressBook::Names() const {
  std::vector<std::string> names;
  for (int n = 1; n <= kAddressBookSize; ++n) {
    std::string name = ini_.ReadString(SectionName(n), kName, "");
    // The list ends at the first section without a name, so names after a gap are never listed.
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

AddressBookEntry AddressBook::Entry(int number, const AddressBookEntry& defaults) const {
  const std::string section = SectionName(number);
  AddressBookEntry entry;
  entry.Conf = ini_.ReadString(section, kConf, defaults.Conf);
  entry.From = ini_.ReadString(section, kFrom, defaults.From);
  entry.Net = ini_.ReadString(section, kNet, defaults.Net);
  // Each value the section lacks is taken from defaults, field by field.
  entry.Priv = ini_.ReadBool(section, kPriv, defaults.Priv);
  return entry;
}

void AddressBook::WriteEntry(const std::string& section, const AddressBookEntry& entry) {
  ini_.WriteString(section, kConf, entry.Conf);
  ini_.WriteString(section, kFrom, entry.From);
  ini_.WriteString(section, kNet, entry.Net);
  // Priv is written as "1" or "0" and read back through ReadBool in Entry.
  ini_.WriteString(section, kPriv, entry.Priv ? "1" : "0");
}

bool AddressBook::Unreadable() const {
  std::error_code error;
  // Unreadable means the file exists but was not loaded; saving then would overwrite its contents
  // with only what was just set.
  return !ini_.Loaded() && fs::exists(ini_.FileName(), error);
}

bool AddressBook::Save(const std::string& name, const AddressBookEntry& entry) {
  // An empty name has nothing to record and counts as success.
  if (name.empty()) return true;
  if (Unreadable()) {
    showError(WriteFailedText(FileName()));
    return false;
  }
  bool matched = false;
  int firstFree = 1;
  // The loop does not stop at a match: every section holding the name is rewritten. It ends at the
  // first empty section, or with firstFree at 101 when all 100 hold names.
  for (; firstFree <= kAddressBookSize; ++firstFree) {
    const std::string section = SectionName(firstFree);
    const std::string sectionName = ini_.ReadString(section, kName, "");
    if (sectionName.empty()) break;
    if (sectionName == name) {
      WriteEntry(section, entry);
      matched = true;
    }
  }
  if (!matched) {
    if (firstFree > kAddressBookSize) {
      messageDlg("The address book " + FileName() + " is full (" +
                     std::to_string(kAddressBookSize) + " names): " +
                     Cp437ToUtf8(name) + " was not added.",
                 MsgKind::Warning);
      return false;
    }
    const std::string section = SectionName(firstFree);
    ini_.WriteString(section, kName, name);
    WriteEntry(section, entry);
  }
  std::error_code error;
  // The board folder is created in case it does not exist yet; an error here is left for
  // UpdateFile to report.
  fs::create_directories(fs::path(FileName()).parent_path(), error);
  if (!ini_.UpdateFile()) {
    showError(WriteFailedText(FileName()));
    return false;
  }
  return true;
}

}  // namespace ov
