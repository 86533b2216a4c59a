#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/DataFolder.h"
#include "store/UserSettings.h"

namespace flowtally::store {

// The one place that knows what a save leaves beside the file it saves, so
// that the start-up sweep removes what a killed save left there and nothing
// else. A saver that makes a new kind of file, or a new file saved this way,
// is added here.

// A save of `target` writes a temporary beside it named a dot, the file's
// name, a dot, six letters or digits chosen at random and ".saving":
// ".stats.dat.Ab3xY9.saving". The ending tells it from a user's own file of
// a like name (".stats.dat.backup").
inline constexpr std::size_t kTemporaryLetters = 6;
inline constexpr std::string_view kTemporaryEnding = ".saving";

// A save of a long daily log writes its tail in place after a journal of it,
// ".stats.dat.journal" for stats.dat: a dot, the file's name and this ending.
// No temporary: a crash leaves it for the next reading of the log to finish
// the tail from, so the sweep leaves it alone.
inline constexpr std::string_view kJournalEnding = ".journal";

// The journal of `target` (the log's own file, links followed) beside it. It
// is there only while a tail is being written, or after a crash during one.
std::filesystem::path TailJournalOf(const std::filesystem::path& target);

// The data folder's files that are saved through temporaries.
inline constexpr std::array<const char*, 3> kFilesSavedThroughTemporaries = {kSettingsFileName, kDayLogFileName,
                                                                              kUserSettingsFileName};

// The name of `target`'s temporary with these letters ("XXXXXX" gives the
// template mkostemps fills in).
std::string TemporaryName(const std::filesystem::path& target, std::string_view letters);

// What in `target`'s folder is named as one of its temporaries. Whether a
// file so named is one a save left is for the sweep to tell (its kind,
// owner and age).
std::vector<std::filesystem::path> NamedAsTemporariesOf(const std::filesystem::path& target);

// Removes what killed saves of the data folder's files left in `folder`
// before this program started (RemoveStaleTemporaries of each). Only the
// folder's owning meter may do it, once the folder is its own.
void SweepDataFolder(const std::filesystem::path& folder);

}  // namespace flowtally::store
