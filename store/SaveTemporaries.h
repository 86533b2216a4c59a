#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace flowtally::store {

// The temporary files a save of `target` writes beside it: a dot, the
// file's name, a dot and this many letters or digits.
inline constexpr std::size_t kTemporarySuffixLength = 6;

// The start of a temporary's name: ".stats.dat." for stats.dat.
std::string TemporaryPrefix(const std::filesystem::path& target);

// What in `target`'s folder is named as one of its temporaries, of any kind.
std::vector<std::filesystem::path> NamedAsTemporariesOf(const std::filesystem::path& target);

}  // namespace flowtally::store
