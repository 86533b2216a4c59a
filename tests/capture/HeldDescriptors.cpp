#include "HeldDescriptors.h"

#include <bpf/bpf.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "util/UniqueFd.h"

using flowtally::util::UniqueFd;

namespace {

namespace fs = std::filesystem;

// Every open descriptor of this process but those used to list them, with its link.
std::vector<std::pair<int, std::string>> OpenDescriptors() {
  std::vector<std::pair<int, std::string>> open;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (error) continue;  // the listing's own descriptor, closed by now
    open.emplace_back(std::stoi(entry.path().filename().string()), target);
  }
  return open;
}

std::string FdInfo(int descriptor) {
  std::ifstream file("/proc/self/fdinfo/" + std::to_string(descriptor));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The value of `field` ("flags:", "frozen:") in fdinfo text; empty when absent.
std::string Field(const std::string& info, const std::string& field) {
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(field, 0) == 0) {
      const size_t value = line.find_first_not_of(" \t", field.size());
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return "";
}

bool OpenedReadOnly(const std::string& info) {
  return (std::stoul(Field(info, "flags:"), nullptr, 8) & O_ACCMODE) == O_RDONLY;
}

// Whether a writable shared mapping of the descriptor's first page is refused.
bool RefusesWritableMapping(int descriptor) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* const mapped = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  if (mapped == MAP_FAILED) return true;
  munmap(mapped, page);
  return false;
}

}  // namespace

std::vector<std::string> HeldPacketSockets() {
  std::vector<std::string> inodes;
  std::ifstream table("/proc/self/net/packet");
  std::string line;
  std::getline(table, line);  // the heading; the inode is the last column
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string field;
    while (fields >> field) {
    }
    inodes.push_back("socket:[" + field + "]");
  }
  std::vector<std::string> held;
  for (const auto& [descriptor, target] : OpenDescriptors()) {
    if (std::find(inodes.begin(), inodes.end(), target) != inodes.end()) {
      held.push_back(std::to_string(descriptor) + " -> " + target);
    }
  }
  return held;
}

std::vector<std::string> WritableCountDescriptors() {
  std::vector<std::string> writable;
  for (const auto& [descriptor, target] : OpenDescriptors()) {
    const std::string name = std::to_string(descriptor) + " -> " + target;
    const std::string info = FdInfo(descriptor);
    if (target == "anon_inode:bpf-map") {
      if (!OpenedReadOnly(info) && Field(info, "frozen:") != "1") writable.push_back(name + ": not frozen");
      if (!RefusesWritableMapping(descriptor)) writable.push_back(name + ": maps for writing");
      const __u32 key = 0;
      std::vector<char> value(std::stoul(Field(info, "value_size:")), 0);
      if (bpf_map_update_elem(descriptor, &key, value.data(), BPF_ANY) == 0) writable.push_back(name + ": updates");
    } else if (target.rfind("/memfd:", 0) == 0) {
      if (!RefusesWritableMapping(descriptor)) writable.push_back(name + ": maps for writing");
      const char byte = 0;
      if (pwrite(descriptor, &byte, 1, 0) == 1) writable.push_back(name + ": writes");
    }
  }
  return writable;
}

std::vector<pid_t> ChildrenNamed(const std::string& name) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", error)) {
    std::ifstream list(task.path() / "children");
    for (pid_t child; list >> child;) {
      std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
      std::string command;
      std::getline(comm, command);
      // The kernel keeps 15 characters of the name.
      if (command == name.substr(0, 15)) children.push_back(child);
    }
  }
  return children;
}

std::vector<std::string> CapabilityLinesOf(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::vector<std::string> lines;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Cap", 0) == 0 && line.rfind("CapBnd", 0) != 0) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> WaysIntoProcess(pid_t process) {
  std::vector<std::string> ways;
  if (ptrace(PTRACE_ATTACH, process, nullptr, nullptr) == 0) {
    ways.emplace_back("ptrace");
    waitpid(process, nullptr, __WALL);
    ptrace(PTRACE_DETACH, process, nullptr, nullptr);
  }
  const UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, process, 0)));
  for (int descriptor = 0; descriptor < 16; ++descriptor) {
    const UniqueFd taken(static_cast<int>(syscall(SYS_pidfd_getfd, pidfd.Get(), descriptor, 0)));
    if (taken.Valid()) ways.push_back("pidfd_getfd of descriptor " + std::to_string(descriptor));
  }
  std::error_code error;
  const fs::path descriptors = "/proc/" + std::to_string(process) + "/fd";
  if (fs::directory_iterator(descriptors, error) != fs::directory_iterator()) ways.emplace_back("/proc/PID/fd listed");
  const UniqueFd opened(open((descriptors / "3").c_str(), O_RDWR | O_CLOEXEC));
  if (opened.Valid()) ways.emplace_back("/proc/PID/fd/3 opened");
  const UniqueFd memory(open(("/proc/" + std::to_string(process) + "/mem").c_str(), O_RDONLY | O_CLOEXEC));
  if (memory.Valid()) ways.emplace_back("/proc/PID/mem opened");
  return ways;
}

void SendFrameThroughEveryDescriptor(int interfaceIndex, uint16_t protocol) {
  std::vector<uint8_t> frame(60, 0);
  std::fill_n(frame.begin(), ETH_ALEN, 0xFF);  // to everyone
  frame[12] = static_cast<uint8_t>(protocol >> 8);
  frame[13] = static_cast<uint8_t>(protocol & 0xFF);
  sockaddr_ll to{};
  to.sll_family = AF_PACKET;
  to.sll_protocol = htons(protocol);
  to.sll_ifindex = interfaceIndex;
  to.sll_halen = ETH_ALEN;
  std::fill_n(to.sll_addr, ETH_ALEN, 0xFF);
  for (const auto& [descriptor, target] : OpenDescriptors()) {
    if (descriptor <= STDERR_FILENO) continue;
    sendto(descriptor, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
           reinterpret_cast<const sockaddr*>(&to), sizeof to);
    send(descriptor, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  }
}
