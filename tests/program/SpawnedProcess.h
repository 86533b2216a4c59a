#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A program started with this process's environment plus `env` (an empty
// value unsets the variable), its standard error in `errorFile` when given,
// and `extraFd` (when not -1) as its descriptor 3. Killed, if still running,
// when the object goes.
class SpawnedProcess {
 public:
  SpawnedProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                 const std::filesystem::path& errorFile = {}, int extraFd = -1);
  ~SpawnedProcess();
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }
  bool Running();
  void Signal(int number) const;
  // True once the program has a handler of its own for `number`.
  bool Catches(int number) const;
  // The exit status once it ended within `limit` (-1: ended by a signal);
  // nothing while it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);

 private:
  pid_t m_pid = -1;
  std::optional<int> m_status;
};

// Polls `done` every 20 ms for up to `limit`; true once it held.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);
