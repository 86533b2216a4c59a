#pragma once

#include <sys/types.h>

#include <cstdint>

#include <string>
#include <vector>

// What a process holds, as another process of the same user can find out.

// The descriptors of this process that are packet sockets: their
// /proc/self/fd links whose inode /proc/self/net/packet lists.
std::vector<std::string> HeldPacketSockets();

// What of this process's eBPF maps and shared pages can be written: one line
// per descriptor of either that is not frozen, read-only or sealed for
// writing, or that maps or writes all the same. Empty when none can.
std::vector<std::string> WritableCountDescriptors();

// The children of this process (of each of its threads) whose command name
// is `name`.
std::vector<pid_t> ChildrenNamed(const std::string& name);

// The capability lines of /proc/PID/status ("CapInh:", "CapPrm:", "CapEff:",
// "CapAmb:"), without the bounding set.
std::vector<std::string> CapabilityLinesOf(pid_t process);

// Each way this process tries to reach into `process`'s memory or
// descriptors (ptrace, pidfd_getfd, /proc/PID/fd) that worked: empty when
// none did.
std::vector<std::string> WaysIntoProcess(pid_t process);

// Tries to send a frame of link protocol `protocol` to everyone on
// interface `interfaceIndex` through every descriptor this process holds,
// as a packet socket would send it and as a connected socket would.
void SendFrameThroughEveryDescriptor(int interfaceIndex, uint16_t protocol);
