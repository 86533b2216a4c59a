#pragma once

#include <bpf/bpf.h>
#include <linux/bpf.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "support/CraftedDatagram.h"

// Runs the kernel's counter (its program's descriptor `program`) once on
// `datagram`, as the kernel would run it on a packet of link protocol
// `protocol` and segment size `segmentSize` arriving on loopback; 0 or errno.
inline int RunCounterOn(int program, const std::vector<uint8_t>& datagram, uint16_t protocol,
                        uint16_t segmentSize = 0) {
  // To this host: the kernel's test run takes the frame for loopback's.
  std::vector<uint8_t> frame(14, 0);
  frame[12] = static_cast<uint8_t>(protocol >> 8);
  frame[13] = static_cast<uint8_t>(protocol & 0xFF);
  frame = Joined(frame, datagram);
  __sk_buff packet{};
  packet.gso_size = segmentSize;
  bpf_test_run_opts run{};
  run.sz = sizeof run;
  run.data_in = frame.data();
  run.data_size_in = static_cast<__u32>(frame.size());
  run.ctx_in = &packet;
  run.ctx_size_in = sizeof packet;
  run.repeat = 1;
  return bpf_prog_test_run_opts(program, &run) == 0 ? 0 : errno;
}
