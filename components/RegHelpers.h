#pragma once
// Typed registry values read and written in one call each. Every call opens
// the key with creation allowed, as the readers of the settings expect.
#include <cstdint>
#include <string>

#include "platform/Registry.h"

namespace ov {

// Writers answer true only when the value was stored.
bool WriteRegInteger(RegRoot root, const std::string& key, const std::string& name, int32_t value);
bool WriteRegString(RegRoot root, const std::string& key, const std::string& name,
                    const std::string& value);
bool WriteRegBool(RegRoot root, const std::string& key, const std::string& name, bool value);
// Removes the value when it exists; true when it is gone afterwards.
bool DeleteRegValue(RegRoot root, const std::string& key, const std::string& name);

// Readers answer the default unless the value exists; a value of another type
// throws ERegistryException "Invalid data type for '<name>'".
int32_t ReadRegInteger(RegRoot root, const std::string& key, const std::string& name,
                       int32_t defaultValue);
std::string ReadRegString(RegRoot root, const std::string& key, const std::string& name,
                          const std::string& defaultValue);  // cut to 255 characters
bool ReadRegBool(RegRoot root, const std::string& key, const std::string& name, bool defaultValue);

}  // namespace ov
