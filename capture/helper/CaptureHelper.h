#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "capture/rules/CaptureOptions.h"
#include "capture/rules/DatagramSource.h"
#include "util/UniqueFd.h"

namespace flowtally::capture {

// flowtally-capture as the meter finds it: beside the meter's own executable
// (a build folder), else in the installed libexec folder beside the meter's
// bin folder (`<prefix>/libexec/flowtally`); empty when the meter's own path
// cannot be read.
std::filesystem::path FindCaptureHelper();

// flowtally-capture's arguments after the address: IPv6 too, and which
// backend it reads (kBackendArgument followed by its name).
inline constexpr const char* kCountIpv6Argument = "--ipv6";
inline constexpr const char* kBackendArgument = "--backend=";

// Its command line for counting `localAddress` (network byte order) with
// `backend`, as `options` ask.
std::vector<std::string> CaptureHelperArguments(uint32_t localAddress, CaptureBackend backend,
                                                const CaptureOptions& options);

// flowtally-capture started for this process: it keeps the packet socket
// and hands over counts only (capture/helper/CountsPage.h, and the kernel's
// counters). It ends when this object goes (or this thread ends).
class RunningCaptureHelper {
 public:
  // The longest the helper may take to answer.
  static constexpr int kAnswerWaitMs = 5000;

  // Runs `helper` with `arguments` and no environment, its messages going to
  // this process's standard error (what it says as it fails, only when the
  // helper started before did not say the same), and waits for its answer: at most
  // kAnswerWaitMs, and no longer than until `stopDescriptor` polls readable
  // (-1: no stop).
  RunningCaptureHelper(const std::filesystem::path& helper, const std::vector<std::string>& arguments,
                       int stopDescriptor = -1);
  ~RunningCaptureHelper();
  RunningCaptureHelper(const RunningCaptureHelper&) = delete;
  RunningCaptureHelper& operator=(const RunningCaptureHelper&) = delete;

  // 0 once it answered with counts; else why not: its exit status (the
  // errno of what failed), ECANCELED (stopped), ETIMEDOUT (no answer in
  // time) or EPROTO (it ended otherwise, or answered with something else).
  int Error() const { return m_error; }
  // What it handed over, close-on-exec: the counts page, then, when it
  // counts in the kernel, the kernel's counters.
  std::vector<util::UniqueFd>& Handed() { return m_handed; }
  // The meter's end of the socket pair: polls hung up once the helper ended.
  int Channel() const { return m_channel.Get(); }
  pid_t Pid() const { return m_pid; }
  // True once the helper ended.
  bool Ended() const;
  // Asks it to count what it still holds and end (the meter's end of the
  // pair closed for writing); waits for that, a moment at most.
  void Finish();

 private:
  int WaitForAnswer(int stopDescriptor);
  void Reap();

  int m_error = 0;
  util::UniqueFd m_channel;
  pid_t m_pid = -1;  // until reaped
  util::UniqueFd m_process;  // a pidfd: polls readable once the helper ended
  std::vector<util::UniqueFd> m_handed;
};

// The counts of `backend`, read by flowtally-capture (as `options` ask) on
// the socket it opened and keeps, and handed over as counts only.
std::unique_ptr<DatagramSource> MakeHelperCountingSource(std::filesystem::path helper, CaptureBackend backend,
                                                         CaptureOptions options);

// The helper's argument for the watched address: its dotted form.
std::string Ipv4Text(uint32_t address);

}  // namespace flowtally::capture
