#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/FileStamp.h"
#include "store/SaveTemporaries.h"  // the journal's name: TailJournalOf

namespace flowtally::store {

// The tail of the daily log that a save writes in place, and what it
// replaces, kept in a journal beside the log until the tail is on the disk: a
// crash part-way through the tail leaves the journal, and the next reading of
// the log finishes the tail from it.
struct TailJournal {
  // Which file it is for.
  uint64_t device = 0;
  uint64_t file = 0;
  uint64_t offset = 0;      // where the tail starts
  std::string before;       // the bytes just before the tail, up to kJournalContext of them
  std::string oldTail;      // the file from `offset` to its end, before the write
  std::string newTail;      // the file from `offset` on, once written
};

inline constexpr std::size_t kJournalContext = 64;

// The journal's bytes, with a checksum of them at the end.
std::string EncodeTailJournal(const TailJournal& journal);
// None for bytes that are no whole journal: a crash while it was written.
std::optional<TailJournal> DecodeTailJournal(std::string_view bytes);

// A tail shorter than the one it replaces is first written at the old length:
// its last line padded with spaces before its line end, so that the file reads
// the same before its length is cut. `newTail` is whole lines, shorter than
// `oldSize`.
std::string PaddedTail(std::string_view newTail, std::size_t oldSize);

// True when `bytes`, the whole file of `stamp`, can be what the journal's
// write left: the same file, the same bytes before the tail, and from there
// on only bytes of the old tail, of the new one (padded or not) or zeros
// (blocks a crash left unwritten), no longer than either.
bool JournalFits(const TailJournal& journal, const FileStamp& stamp, std::string_view bytes);

}  // namespace flowtally::store
