#include "DisplayProxy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

// The abstract socket an X client tries first for display `number`: nothing
// is left on disk, and it is gone with the descriptor.
std::pair<sockaddr_un, socklen_t> XSocketAddress(const std::string& number) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "/tmp/.X11-unix/X" + number;
  std::memcpy(address.sun_path + 1, name.c_str(), name.size());
  return {address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())};
}

int ConnectToServer(const std::string& display) {
  const std::string number = display.substr(display.rfind(':') + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  auto [address, length] = XSocketAddress(number);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return fd;
  // The server's socket file, where it listens on no abstract socket.
  sockaddr_un file{};
  file.sun_family = AF_UNIX;
  std::strncpy(file.sun_path, ("/tmp/.X11-unix/X" + number).c_str(), sizeof file.sun_path - 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&file), sizeof file) == 0) return fd;
  close(fd);
  return -1;
}

// Moves what `from` has to `to`; false once `from` has ended.
bool Pass(int from, int to) {
  char buffer[65536];
  const ssize_t got = read(from, buffer, sizeof buffer);
  if (got <= 0) return false;
  for (ssize_t sent = 0; sent < got;) {
    const ssize_t written = write(to, buffer + sent, static_cast<std::size_t>(got - sent));
    if (written <= 0) return false;
    sent += written;
  }
  return true;
}

}  // namespace

DisplayProxy::DisplayProxy(const std::string& server) : m_server(server) {
  if (pipe2(m_wake, O_CLOEXEC) != 0) return;
  // A number far above the ones X servers take for themselves, free on this machine.
  for (int number = 600 + getpid() % 300; number < 1000 && m_display.empty(); ++number) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto [address, length] = XSocketAddress(std::to_string(number));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && listen(fd, 8) == 0) {
      m_listener = fd;
      m_display = ":" + std::to_string(number);
    } else {
      close(fd);
    }
  }
  if (m_listener >= 0) m_thread = std::thread(&DisplayProxy::PassOn, this);
}

DisplayProxy::~DisplayProxy() {
  End();
  if (m_listener >= 0) close(m_listener);
  if (m_wake[0] >= 0) close(m_wake[0]);
  if (m_wake[1] >= 0) close(m_wake[1]);
}

void DisplayProxy::CutOff() {
  m_cutOff = true;
  const std::lock_guard lock(m_mutex);
  for (const auto& [client, server] : m_connections) shutdown(client, SHUT_RD);
}

void DisplayProxy::End() {
  if (m_thread.joinable()) {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = write(m_wake[1], &stop, 1);
    m_thread.join();
  }
  const std::lock_guard lock(m_mutex);
  for (const auto& [client, server] : m_connections) {
    close(client);
    close(server);
  }
  m_connections.clear();
}

void DisplayProxy::PassOn() {
  for (;;) {
    std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
    {
      const std::lock_guard lock(m_mutex);
      if (!m_cutOff) {
        for (const auto& [client, server] : m_connections) {
          watched.push_back({client, POLLIN, 0});
          watched.push_back({server, POLLIN, 0});
        }
      }
    }
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) return;
    if (watched[1].revents & POLLIN) {
      const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = client >= 0 ? ConnectToServer(m_server) : -1;
      const std::lock_guard lock(m_mutex);
      if (server >= 0) {
        m_connections.emplace_back(client, server);
      } else if (client >= 0) {
        close(client);
      }
    }
    const std::lock_guard lock(m_mutex);
    if (m_cutOff) continue;
    for (std::size_t i = 2; i + 1 < watched.size(); i += 2) {
      const pollfd& client = watched[i];
      const pollfd& server = watched[i + 1];
      const bool open = (!(client.revents & (POLLIN | POLLHUP | POLLERR)) || Pass(client.fd, server.fd)) &&
                        (!(server.revents & (POLLIN | POLLHUP | POLLERR)) || Pass(server.fd, client.fd));
      if (open) continue;
      // One side ended: so does the other.
      std::erase(m_connections, std::pair{client.fd, server.fd});
      close(client.fd);
      close(server.fd);
    }
  }
}
