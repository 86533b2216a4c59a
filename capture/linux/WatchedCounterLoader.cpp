#include "capture/linux/WatchedCounterLoader.h"

#include <bpf/bpf.h>
#include <bpf/libbpf.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

#include "capture/linux/WatchedCounter.skel.h"

namespace flowtally::capture {

namespace {

// libbpf's own messages explain failures in its terms (memory limits, kernel
// options) and would mislead here: the caller says what failed, by errno.
int Quiet(libbpf_print_level, const char*, va_list) { return 0; }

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
  libbpf_set_print(Quiet);
  LoadedCounter counter;
  const int slots = CounterSlots();
  if (slots == 0) {
    counter.error = ENODEV;
    return counter;
  }
  Skeleton skeleton;
  if (skeleton.loaded == nullptr) {
    counter.error = errno;
    return counter;
  }
  if (const int error = bpf_map__set_max_entries(skeleton.loaded->maps.counters, static_cast<__u32>(slots));
      error != 0) {
    counter.error = -error;
    return counter;
  }
  if (const int error = watched_counter__load(skeleton.loaded); error != 0) {
    counter.error = -error;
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
