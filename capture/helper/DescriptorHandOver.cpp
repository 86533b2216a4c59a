#include "capture/helper/DescriptorHandOver.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace flowtally::capture {

namespace {

// Room for the control message of the most descriptors a hand-over carries.
union DescriptorControl {
  char bytes[CMSG_SPACE(sizeof(int) * kMostHandedOver)];
  cmsghdr alignment;
};

// A message of one byte, `data` (a message must carry data for its control
// part to travel), with `control` as its control part.
msghdr DescriptorMessage(iovec& data, DescriptorControl& control) {
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control.bytes;
  message.msg_controllen = sizeof control.bytes;
  return message;
}

}  // namespace

int SendDescriptors(int channel, std::span<const int> descriptors) {
  if (descriptors.empty() || descriptors.size() > kMostHandedOver) return EINVAL;
  char byte = 0;
  iovec data{&byte, 1};
  DescriptorControl control{};
  msghdr message = DescriptorMessage(data, control);
  message.msg_controllen = CMSG_SPACE(descriptors.size_bytes());
  cmsghdr* rights = CMSG_FIRSTHDR(&message);
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(descriptors.size_bytes());
  std::memcpy(CMSG_DATA(rights), descriptors.data(), descriptors.size_bytes());
  ssize_t sent;
  do {
    sent = sendmsg(channel, &message, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent == 1 ? 0 : errno;
}

ReceivedDescriptors ReceiveDescriptors(int channel) {
  char byte = 0;
  iovec data{&byte, 1};
  DescriptorControl control{};
  msghdr message = DescriptorMessage(data, control);
  ssize_t received;
  do {
    received = recvmsg(channel, &message, MSG_CMSG_CLOEXEC);
  } while (received < 0 && errno == EINTR);
  if (received < 0) return {errno, {}};
  const cmsghdr* rights = CMSG_FIRSTHDR(&message);
  if (received == 0 || rights == nullptr || rights->cmsg_level != SOL_SOCKET ||
      rights->cmsg_type != SCM_RIGHTS || rights->cmsg_len <= CMSG_LEN(0)) {
    return {EPROTO, {}};
  }
  const size_t count = (rights->cmsg_len - CMSG_LEN(0)) / sizeof(int);
  ReceivedDescriptors descriptors;
  for (size_t i = 0; i < count; ++i) {
    int descriptor;
    std::memcpy(&descriptor, CMSG_DATA(rights) + i * sizeof(int), sizeof descriptor);
    descriptors.descriptors.emplace_back(descriptor);
  }
  // More than fit: the kernel cut the message and closed the rest.
  if ((message.msg_flags & MSG_CTRUNC) != 0) descriptors.error = EPROTO;
  return descriptors;
}

}  // namespace flowtally::capture
