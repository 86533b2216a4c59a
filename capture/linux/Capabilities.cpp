#include "capture/linux/Capabilities.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace flowtally::capture {

namespace {

struct CapabilitySets {
  CapabilityMask effective = 0;
  CapabilityMask permitted = 0;
  CapabilityMask inheritable = 0;
};

// capget and capset without libcap: the raw calls take two 32-bit halves.
int ReadSets(CapabilitySets& sets) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct halves[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, halves) != 0) return errno;
  const auto join = [](uint32_t low, uint32_t high) { return CapabilityMask{high} << 32 | low; };
  sets.effective = join(halves[0].effective, halves[1].effective);
  sets.permitted = join(halves[0].permitted, halves[1].permitted);
  sets.inheritable = join(halves[0].inheritable, halves[1].inheritable);
  return 0;
}

int WriteSets(const CapabilitySets& sets) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct halves[_LINUX_CAPABILITY_U32S_3]{};
  for (int half = 0; half < 2; ++half) {
    const int shift = 32 * half;
    halves[half].effective = static_cast<uint32_t>(sets.effective >> shift);
    halves[half].permitted = static_cast<uint32_t>(sets.permitted >> shift);
    halves[half].inheritable = static_cast<uint32_t>(sets.inheritable >> shift);
  }
  return syscall(SYS_capset, &header, halves) == 0 ? 0 : errno;
}

CapabilityMask AmbientCapabilities() {
  CapabilityMask ambient = 0;
  for (int capability = 0; capability <= CAP_LAST_CAP; ++capability) {
    if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_IS_SET, capability, 0, 0) == 1) {
      ambient |= CapabilityBit(capability);
    }
  }
  return ambient;
}

}  // namespace

CapabilityMask HeldCapabilities() {
  CapabilitySets sets;
  if (ReadSets(sets) != 0) return 0;
  return sets.effective | sets.permitted | sets.inheritable | AmbientCapabilities();
}

int KeepOnlyCapabilities(CapabilityMask kept) {
  // The ambient set first: it may only hold what stays permitted and inheritable.
  if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL) {
    return errno;
  }
  CapabilitySets sets;
  if (const int error = ReadSets(sets); error != 0) return error;
  sets.effective &= kept;
  sets.permitted &= kept;
  sets.inheritable &= kept;
  return WriteSets(sets);
}

CapabilityMask DropCapabilitiesOfTheMeter(std::FILE* errors) {
  if (getuid() == 0 && geteuid() == 0) return 0;
  const CapabilityMask held = HeldCapabilities();
  if (held == 0) return 0;
  const int error = KeepOnlyCapabilities(0);
  char program[4096] = "flowtally";
  if (const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1); length > 0) {
    program[length] = '\0';
  }
  std::fprintf(errors,
               "flowtally: started with capabilities (mask %#llx) that the meter never needs; %s. "
               "Only flowtally-capture needs CAP_NET_RAW: take the right off the meter with "
               "sudo setcap -r %s\n",
               static_cast<unsigned long long>(held),
               error == 0 ? "dropped them" : "they could not be dropped", program);
  return error == 0 ? held : 0;
}

}  // namespace flowtally::capture
