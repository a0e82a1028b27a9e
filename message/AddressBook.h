#pragma once
// The per-board address book "OvAddr.qbk": a profile file in the board
// folder with one section "Rec<n>" (n = 1 to 100, without gaps) per
// recipient, holding the recipient as typed ("Name") and what the compose
// dialog had chosen for it ("Conf", "From", "Net", "Priv"). Readers stop at
// the first section without a Name. Texts are code page 437 bytes, kept
// exactly as typed (commas, semicolons and blanks included).
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace ov {

inline constexpr const char* kAddressBookName = "OvAddr.qbk";
constexpr int kAddressBookSize = 100;

struct AddressBookEntry {
  std::string Conf;  // an all-conference line
  std::string From;
  std::string Net;   // Fido netmail address
  bool Priv = false;
};

class AddressBook {
 public:
  // Reads the book; a missing file is an empty book.
  explicit AddressBook(std::string fileName);

  // "OvAddr.qbk" in the board folder of the open packet; empty while no
  // board is known.
  static std::string PathOfOpenBoard();

  const std::string& FileName() const { return ini_.FileName(); }

  // The names of "Rec1", "Rec2", ... up to the first section without one:
  // name i belongs to section i + 1.
  std::vector<std::string> Names() const;

  // The values of section "Rec<number>"; a value the section lacks (or a
  // section that does not exist, such as "Rec0") gives the default.
  AddressBookEntry Entry(int number, const AddressBookEntry& defaults) const;

  // Records the choices for the recipient: every section with that exact
  // Name is rewritten; without one the recipient takes the first free
  // section. A full book, or a file that could not be written (or exists but
  // could not be read, so it is never overwritten), is reported; false then.
  bool Save(const std::string& name, const AddressBookEntry& entry);

 private:
  static std::string SectionName(int number);
  void WriteEntry(const std::string& section, const AddressBookEntry& entry);
  bool Unreadable() const;

  IniFile ini_;
};

}  // namespace ov
