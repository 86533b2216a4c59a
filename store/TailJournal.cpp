#include "store/TailJournal.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace flowtally::store {

namespace {

constexpr std::string_view kMagic = "flowtally day log tail 1\n";
constexpr std::string_view kLineEnd = "\r\r\n";
constexpr std::size_t kChecksumLength = 17;  // sixteen hex digits and LF

// FNV-1a, 64 bits: a torn or foreign journal is told from a whole one.
uint64_t Checksum(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string Hex(uint64_t value) {
  char text[kChecksumLength + 1];
  std::snprintf(text, sizeof text, "%016" PRIx64 "\n", value);
  return text;
}

}  // namespace

std::string EncodeTailJournal(const TailJournal& journal) {
  char sizes[160];
  std::snprintf(sizes, sizeof sizes, "%" PRIu64 " %" PRIu64 " %" PRIu64 " %zu %zu %zu\n", journal.device,
                journal.file, journal.offset, journal.before.size(), journal.oldTail.size(), journal.newTail.size());
  std::string bytes = std::string(kMagic) + sizes + journal.before + journal.oldTail + journal.newTail;
  return bytes + Hex(Checksum(bytes));
}

std::optional<TailJournal> DecodeTailJournal(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + kChecksumLength || !bytes.starts_with(kMagic)) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - kChecksumLength);
  if (bytes.substr(body.size()) != Hex(Checksum(body))) return std::nullopt;
  const std::size_t lineEnd = body.find('\n', kMagic.size());
  if (lineEnd == std::string_view::npos) return std::nullopt;
  const std::string sizesLine(body.substr(kMagic.size(), lineEnd - kMagic.size()));
  TailJournal journal;
  std::size_t before = 0, oldTail = 0, newTail = 0;
  int consumed = 0;
  if (std::sscanf(sizesLine.c_str(), "%" SCNu64 " %" SCNu64 " %" SCNu64 " %zu %zu %zu%n", &journal.device,
                  &journal.file, &journal.offset, &before, &oldTail, &newTail, &consumed) != 6 ||
      static_cast<std::size_t>(consumed) != sizesLine.size()) {
    return std::nullopt;
  }
  std::string_view data = body.substr(lineEnd + 1);
  if (before > journal.offset || data.size() != before + oldTail + newTail) return std::nullopt;
  journal.before = data.substr(0, before);
  journal.oldTail = data.substr(before, oldTail);
  journal.newTail = data.substr(before + oldTail);
  // A tail is whole lines.
  if (!journal.newTail.ends_with(kLineEnd)) return std::nullopt;
  return journal;
}

std::string PaddedTail(std::string_view newTail, std::size_t oldSize) {
  std::string padded(newTail.substr(0, newTail.size() - kLineEnd.size()));
  padded.append(oldSize - newTail.size(), ' ');
  padded += kLineEnd;
  return padded;
}

bool JournalFits(const TailJournal& journal, const FileStamp& stamp, std::string_view bytes) {
  if (stamp.device != journal.device || stamp.file != journal.file || bytes.size() < journal.offset) return false;
  const std::size_t offset = journal.offset;
  if (bytes.substr(offset - journal.before.size(), journal.before.size()) != journal.before) return false;
  const std::string_view oldTail = journal.oldTail;
  const std::string_view newTail = journal.newTail;
  const std::string padded = newTail.size() < oldTail.size() ? PaddedTail(newTail, oldTail.size()) : std::string();
  const std::string_view tail = bytes.substr(offset);
  if (tail.size() > std::max(oldTail.size(), newTail.size())) return false;
  const auto byteOf = [](std::string_view text, std::size_t i, char c) { return i < text.size() && text[i] == c; };
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char c = tail[i];
    if (c != '\0' && !byteOf(oldTail, i, c) && !byteOf(newTail, i, c) && !byteOf(padded, i, c)) return false;
  }
  return true;
}

}  // namespace flowtally::store
