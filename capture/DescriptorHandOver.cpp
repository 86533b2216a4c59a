#include "capture/DescriptorHandOver.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace flowtally::capture {

namespace {

// Room for the control message of exactly one descriptor.
union DescriptorControl {
  char bytes[CMSG_SPACE(sizeof(int))];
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

int SendDescriptor(int channel, int descriptor) {
  char byte = 0;
  iovec data{&byte, 1};
  DescriptorControl control{};
  msghdr message = DescriptorMessage(data, control);
  cmsghdr* rights = CMSG_FIRSTHDR(&message);
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(rights), &descriptor, sizeof descriptor);
  ssize_t sent;
  do {
    sent = sendmsg(channel, &message, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent == 1 ? 0 : errno;
}

ReceivedDescriptor ReceiveDescriptor(int channel) {
  char byte = 0;
  iovec data{&byte, 1};
  DescriptorControl control{};
  msghdr message = DescriptorMessage(data, control);
  ssize_t received;
  do {
    received = recvmsg(channel, &message, MSG_CMSG_CLOEXEC);
  } while (received < 0 && errno == EINTR);
  if (received < 0) return {errno, UniqueFd()};
  const cmsghdr* rights = CMSG_FIRSTHDR(&message);
  if (received == 0 || rights == nullptr || rights->cmsg_level != SOL_SOCKET ||
      rights->cmsg_type != SCM_RIGHTS || rights->cmsg_len != CMSG_LEN(sizeof(int))) {
    return {EPROTO, UniqueFd()};
  }
  int descriptor;
  std::memcpy(&descriptor, CMSG_DATA(rights), sizeof descriptor);
  return {0, UniqueFd(descriptor)};
}

}  // namespace flowtally::capture
