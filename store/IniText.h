#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace flowtally::store {

// The INI subset of flowtally.ini, as Qt's INI files hold it: "[Section]"
// headers, "key=value" lines, comment lines starting with ';' or '#'; the
// lines before any header belong to [General]. Blanks around a key and its
// value do not count; a value in double quotes is taken without them, and an
// unquoted one ends at a ';'. Lines may end in LF or CR LF.

// The value of `key` in [General] (the last, when the key is there twice);
// none where [General] does not hold it.
std::optional<std::string> GeneralValue(std::string_view text, std::string_view key);

// `text` with `key` set to `value` in [General]: each line of the key there
// becomes "key=value"; without one, the line is added after the section's
// last key, in a [General] section made at the top when there is none.
// Every other line stays byte for byte, comments and unknown keys included.
std::string WithGeneralValue(std::string_view text, std::string_view key, std::string_view value);

}  // namespace flowtally::store
