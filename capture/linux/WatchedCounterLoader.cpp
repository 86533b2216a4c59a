#include "capture/linux/WatchedCounterLoader.h"

#include <bpf/bpf.h>
#include <bpf/libbpf.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "capture/linux/WatchedCounter.skel.h"

namespace flowtally::capture {

namespace {

// libbpf's messages (a page of the verifier's log, in its own terms) stay
// off standard error; one of a load's warnings is kept, so that a program
// the kernel refuses leaves one line saying why: the program's own failure
// ("prog '...': BPF program load failed: ..."), else the first error, else
// the first warning.
thread_local std::string t_warning;
thread_local int t_warningRank = 0;

int Rank(const std::string& warning) {
  if (warning.find("prog '") != std::string::npos && warning.find("failed") != std::string::npos) return 3;
  if (warning.find("Error") != std::string::npos) return 2;
  return 1;
}

int KeepWarning(libbpf_print_level level, const char* format, va_list arguments) {
  if (level != LIBBPF_WARN) return 0;
  char text[256] = {};
  std::vsnprintf(text, sizeof text, format, arguments);
  std::string warning = text;
  warning.erase(std::min(warning.find('\n'), warning.size()));
  if (const int rank = Rank(warning); rank > t_warningRank) {
    t_warningRank = rank;
    t_warning = std::move(warning);
  }
  return 0;
}

// Said by the program that loads (the capture helper, or the meter run as
// root), under its own name. Without CAP_BPF (EPERM) the packet ring counts
// instead, as it should: no word of it.
int Refused(int error) {
  if (error == EPERM) return error;
  const std::string why = t_warning.empty() ? "" : " (" + t_warning + ")";
  std::fprintf(stderr, "%s: capture: the kernel refused its counting program%s: %s\n",
               program_invocation_short_name, why.c_str(), std::strerror(error));
  return error;
}

// The skeleton's objects, destroyed with it.
struct Skeleton {
  Skeleton() : loaded(watched_counter__open()) {}
  ~Skeleton() { watched_counter__destroy(loaded); }
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;
  watched_counter* loaded;
};

// A descriptor of our own for one the skeleton closes when it goes.
util::UniqueFd Kept(int descriptor) { return util::UniqueFd(fcntl(descriptor, F_DUPFD_CLOEXEC, 0)); }

}  // namespace

LoadedCounter LoadWatchedCounter() {
  libbpf_set_print(KeepWarning);
  t_warning.clear();
  t_warningRank = 0;
  LoadedCounter counter;
  const int slots = CounterSlots();
  if (slots == 0) {
    counter.error = ENODEV;
    return counter;
  }
  Skeleton skeleton;
  if (skeleton.loaded == nullptr) {
    counter.error = Refused(errno);
    return counter;
  }
  if (const int error = bpf_map__set_max_entries(skeleton.loaded->maps.counters, static_cast<__u32>(slots));
      error != 0) {
    counter.error = Refused(-error);
    return counter;
  }
  if (const int error = watched_counter__load(skeleton.loaded); error != 0) {
    counter.error = Refused(-error);
    return counter;
  }
  // Nobody writes the counters from user space from now on, not even with
  // this descriptor: only the program adds to them. Frozen, the map still
  // maps for reading; mappings for writing and updates fail (EPERM).
  if (bpf_map_freeze(bpf_map__fd(skeleton.loaded->maps.counters)) != 0) {
    counter.error = errno;
    return counter;
  }
  counter.program = Kept(bpf_program__fd(skeleton.loaded->progs.CountWatched));
  counter.counters = Kept(bpf_map__fd(skeleton.loaded->maps.counters));
  counter.watched = Kept(bpf_map__fd(skeleton.loaded->maps.watched));
  if (!counter.program.Valid() || !counter.counters.Valid() || !counter.watched.Valid()) {
    counter.error = errno;
    counter.program.Reset();
    counter.counters.Reset();
    counter.watched.Reset();
  }
  return counter;
}

int CounterSlots() {
  const int possible = libbpf_num_possible_cpus();
  return possible > 0 ? possible : 0;
}

}  // namespace flowtally::capture
