/*
 * Speaks a line protocol with a local process over one TCP socket. Connect makes the channel, Send
 * writes whole lines, and Poll gathers received bytes in in_ and cuts one answer per call from
 * them. A negative fd_ is the closed state, which Send, Poll and Close all check, and a closed
 * channel does not reopen.
 */
#include "engine/native/SocketNativeChannel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/Debug.h"

namespace engine {

std::unique_ptr<SocketNativeChannel> SocketNativeChannel::Connect(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // No object owns the descriptor yet, so this path closes it itself.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return nullptr;
  }
  // Nagle's delay is turned off so short lines leave at once. Non-blocking mode comes after
  // connect, which therefore still waits for its result.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<SocketNativeChannel>(new SocketNativeChannel(fd));
}

SocketNativeChannel::~SocketNativeChannel() { Close(); }

void SocketNativeChannel::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool SocketNativeChannel::Send(const std::string& message) {
  if (fd_ < 0) return false;
  // A break inside the message would reach the peer as two messages.
  if (message.find_first_of("\n\r") != std::string::npos) {
    Debug::LogError("Native channel: a message may not hold a line break");
    return false;
  }
  std::string line = message + "\n";
  size_t sent = 0;
  while (sent < line.size()) {
    // The kernel may take only part of the line, hence the offset. MSG_NOSIGNAL turns a write to a
    // closed connection into an error instead of a SIGPIPE that would end the process.
    ssize_t n = ::send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The peer reads slowly: wait for room, at most a second.
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 1000) > 0) continue;
    }
    Debug::LogError("Native channel: the native side is gone");
    Close();
    return false;
  }
  return true;
}

std::optional<NativeChannel::Answer> SocketNativeChannel::Poll() {
  while (fd_ >= 0) {
    // Buffered lines go first: when one read brings three answers, three calls hand them out
    // before the socket is read again.
    size_t end = in_.find('\n');
    if (end != std::string::npos) {
      std::string line = in_.substr(0, end);
      in_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t tab = line.find('\t');
      if (tab == std::string::npos) {
        Debug::LogError("Native channel: an answer without a receiver name was dropped");
        continue;
      }
      // Only the first tab separates: "a<TAB>b<TAB>c" gives receiver "a" and text "b<TAB>c".
      return Answer{line.substr(0, tab), line.substr(tab + 1)};
    }
    // Reached only when in_ has no line break, so this bounds an unfinished line.
    if (in_.size() > kMaxLine) {
      Debug::LogError("Native channel: an answer line is too long; the channel is closed");
      Close();
      break;
    }
    char buf[4096];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      in_.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // At this point in_ holds no complete line, so only an unfinished tail is lost.
    Close();  // the peer closed the connection
  }
  return std::nullopt;
}

}  // namespace engine
