#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A display of its own in front of a real X server: X clients that connect
// to Display() talk to that server through it, until CutOff makes the end of
// the server reach them in the worst order (their writes fail while their
// reads still wait) and End closes their connections.
class DisplayProxy {
 public:
  // `server`: the display (":N") the connections go on to.
  explicit DisplayProxy(const std::string& server);
  ~DisplayProxy();
  DisplayProxy(const DisplayProxy&) = delete;
  DisplayProxy& operator=(const DisplayProxy&) = delete;

  // ":N", or empty when no display number could be had.
  const std::string& Display() const { return m_display; }
  // Stops passing anything on; what a client writes now fails (EPIPE), and
  // it reads nothing, not even the end of the connection.
  void CutOff();
  // Closes every connection: the clients read their end.
  void End();

 private:
  void PassOn();

  std::string m_server;
  std::string m_display;
  int m_listener = -1;
  int m_wake[2] = {-1, -1};
  std::mutex m_mutex;
  std::vector<std::pair<int, int>> m_connections;  // client, server
  std::atomic<bool> m_cutOff{false};
  std::thread m_thread;
};
