#include "fakes/RawSocketServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fakes {
namespace {

// A socket bound to 127.0.0.1 on an ephemeral port; returns the port through *port.
int BoundLoopbackSocket(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::perror("raw socket server");
    std::abort();
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

// Reads until the end of a request head, the peer's close, or two seconds of silence.
void ReadRequestHead(int fd) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) return;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    head.append(buffer, size_t(n));
  }
}

}  // namespace

RawSocketServer::RawSocketServer(Mode mode, std::string reply)
    : mode_(mode), reply_(std::move(reply)) {
  listener_ = BoundLoopbackSocket(&port_);
  if (listen(listener_, 16) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    std::perror("raw socket server");
    std::abort();
  }
  thread_ = std::thread([this] { Serve(); });
}

RawSocketServer::~RawSocketServer() {
  const char stop = 1;
  (void)!write(wake_[1], &stop, 1);
  thread_.join();
  for (int fd : held_) close(fd);
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
}

std::string RawSocketServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void RawSocketServer::Serve() {
  while (true) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    Handle(fd);
  }
}

void RawSocketServer::Handle(int fd) {
  switch (mode_) {
    case Mode::Silent:
      held_.push_back(fd);
      return;
    case Mode::CloseAtOnce:
      // The end of the stream goes out at once; what the client still sends is read, so
      // that closing does not turn into a reset.
      shutdown(fd, SHUT_WR);
      ReadRequestHead(fd);
      break;
    case Mode::ResetAfterRequest: {
      ReadRequestHead(fd);
      const linger hard{1, 0};  // closing with a zero linger time sends RST
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      break;
    }
    case Mode::ReplyThenClose:
      ReadRequestHead(fd);
      (void)!write(fd, reply_.data(), reply_.size());
      break;
    case Mode::Trickle:
      ReadRequestHead(fd);
      (void)!send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      for (;;) {
        if (send(fd, "x", 1, MSG_NOSIGNAL) != 1) break;  // the client has gone
        pollfd stop{wake_[0], POLLIN, 0};
        if (poll(&stop, 1, kTricklePauseMs) > 0) break;  // the server ends
      }
      break;
  }
  close(fd);
}

BlackHolePort::BlackHolePort() {
  listener_ = BoundLoopbackSocket(&port_);
  filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(uint16_t(port_));
  // With a backlog of 0 the queue holds one connection; later handshakes are dropped.
  if (listen(listener_, 0) != 0 || filler_ < 0 ||
      connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    std::perror("black hole port");
    std::abort();
  }
}

BlackHolePort::~BlackHolePort() {
  close(filler_);
  close(listener_);
}

std::string BlackHolePort::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

int UnusedLoopbackPort() {
  int port = 0;
  const int fd = BoundLoopbackSocket(&port);
  close(fd);  // bound but never listening: nothing accepts on the port now
  return port;
}

}  // namespace fakes
