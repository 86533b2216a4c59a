#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/LockedPacketSocket.h"

namespace flowtally::capture {

// flowtally-capture as the meter finds it: beside the meter's own executable
// (a build folder), else in the installed libexec folder beside the meter's
// bin folder (`<prefix>/libexec/flowtally`); empty when the meter's own path
// cannot be read.
std::filesystem::path FindCaptureHelper();

// The packet socket the helper opened, close-on-exec, with the kernel's
// counter's maps when it was asked for them; `error` is the helper's exit
// status when it failed.
using HandedOverSocket = LockedPacketSocket;

// Runs `helper` with `arguments` (the watched address, the options) and no
// environment, and receives what it opened; the helper's messages go to this
// process's standard error. Blocks until the helper has ended, a few
// milliseconds.
HandedOverSocket SocketFromCaptureHelper(const std::filesystem::path& helper,
                                         const std::vector<std::string>& arguments);

// The helper's argument for the watched address: its dotted form.
std::string Ipv4Text(uint32_t address);

}  // namespace flowtally::capture
