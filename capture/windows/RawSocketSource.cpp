#include "capture/windows/RawSocketSource.h"

#include <winsock2.h>
#include <mstcpip.h>

#include <vector>

#include "capture/windows/ReceivedDatagrams.h"

namespace flowtally::capture {

namespace {

// Enough for the largest IPv4 datagram (65535 bytes).
constexpr size_t kReceiveBuffer = 66000;
// Read per call at most, so that a flood never keeps the reader from its
// stop; a receive with datagrams left sets the event again.
constexpr int kMaxPerRead = 1024;

class RawSocketSource final : public DatagramSource {
 public:
  RawSocketSource() : m_buffer(kReceiveBuffer) {}
  ~RawSocketSource() override {
    if (m_socket != INVALID_SOCKET) ::closesocket(m_socket);
    if (m_event != WSA_INVALID_EVENT) ::WSACloseEvent(m_event);
    if (m_started) ::WSACleanup();
  }
  RawSocketSource(const RawSocketSource&) = delete;
  RawSocketSource& operator=(const RawSocketSource&) = delete;

  int Open(uint32_t localAddress) override {
    WSADATA version{};
    if (const int error = ::WSAStartup(MAKEWORD(2, 2), &version); error != 0) return error;
    m_started = true;
    m_socket = ::WSASocketW(AF_INET, SOCK_RAW, IPPROTO_IP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (m_socket == INVALID_SOCKET) return ::WSAGetLastError();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = localAddress;
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return ::WSAGetLastError();
    DWORD receiveAll = RCVALL_ON;
    DWORD returned = 0;
    if (::WSAIoctl(m_socket, SIO_RCVALL, &receiveAll, sizeof receiveAll, nullptr, 0, &returned, nullptr, nullptr) != 0) {
      if (const int error = ::WSAGetLastError(); error != WSAEOPNOTSUPP) return error;
    }
    // The event is set while datagrams wait; the socket no longer blocks.
    m_event = ::WSACreateEvent();
    if (m_event == WSA_INVALID_EVENT) return ::WSAGetLastError();
    if (::WSAEventSelect(m_socket, m_event, FD_READ) != 0) return ::WSAGetLastError();
    return 0;
  }

  SourceWaitable Descriptor() const override { return m_event; }
  std::optional<CaptureBackend> Backend() const override { return CaptureBackend::RawSocket; }

  void ReadAvailable(DatagramSink& sink) override {
    // Cleared before the reads: a datagram that comes meanwhile sets it again.
    ::WSAResetEvent(m_event);
    for (int i = 0; i < kMaxPerRead; ++i) {
      const int received = ::recv(m_socket, reinterpret_cast<char*>(m_buffer.data()), static_cast<int>(m_buffer.size()), 0);
      if (received < 0) return;  // WSAEWOULDBLOCK: nothing more waits; anything else: the next read tries again
      HandOverReceived(m_buffer.data(), static_cast<size_t>(received), sink);
    }
  }

 private:
  bool m_started = false;
  SOCKET m_socket = INVALID_SOCKET;
  WSAEVENT m_event = WSA_INVALID_EVENT;
  std::vector<uint8_t> m_buffer;
};

}  // namespace

std::unique_ptr<DatagramSource> MakeRawSocketSource() { return std::make_unique<RawSocketSource>(); }

}  // namespace flowtally::capture
