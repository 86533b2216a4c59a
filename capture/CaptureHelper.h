#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/UniqueFd.h"

namespace flowtally::capture {

// flowtally-capture as the meter finds it: beside the meter's own executable
// (a build folder), else in the installed libexec folder beside the meter's
// bin folder (`<prefix>/libexec/flowtally`); empty when the meter's own path
// cannot be read.
std::filesystem::path FindCaptureHelper();

struct HandedOverSocket {
  int error = 0;  // errno of the failure, the helper's exit status when it failed
  UniqueFd socket;  // a packet socket, close-on-exec
};

// Runs `helper` with `arguments` (the watched address) and no environment,
// and receives the packet socket it opened; the helper's messages go to this
// process's standard error. Blocks until the helper has ended, a few
// milliseconds.
HandedOverSocket SocketFromCaptureHelper(const std::filesystem::path& helper,
                                         const std::vector<std::string>& arguments);

// The helper's argument for the watched address: its dotted form.
std::string Ipv4Text(uint32_t address);

}  // namespace flowtally::capture
