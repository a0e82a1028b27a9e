#pragma once
// The product key and its subkeys, spelled once for the reader, the explorer
// library and the installer.
#include <string>

namespace ov {

inline const std::string kProductKey =
    "SOFTWARE\\Halvorn Software Development\\OvrikQWK offline mail reader";
inline const std::string kMainKey = kProductKey + "\\Main";
inline const std::string kPacketKey = kProductKey + "\\Packet";
inline const std::string kConfigKey = kProductKey + "\\Config";

}  // namespace ov
