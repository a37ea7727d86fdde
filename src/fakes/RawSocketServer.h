#pragma once
// Misbehaving peers on 127.0.0.1 for the failure paths of the HTTP engine: a server that
// accepts and never answers, one that closes at once, one that resets the connection, one
// that answers with fixed bytes (a broken reply) and closes, and one whose reply trickles.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fakes {

class RawSocketServer {
 public:
  enum class Mode {
    Silent,             // accepts, reads, never writes; holds the connection open
    CloseAtOnce,        // ends each connection as soon as it is accepted (no reply, no reset)
    ResetAfterRequest,  // reads the request head, then resets the connection (RST)
    ReplyThenClose,     // reads the request head, writes the given bytes, closes
    // Reads the request head, writes the given bytes (a reply's head), then "x" without end,
    // one byte every kTricklePauseMs, until the client goes or the server ends.
    Trickle,
  };
  static constexpr int kTricklePauseMs = 100;

  explicit RawSocketServer(Mode mode, std::string reply = {});
  ~RawSocketServer();
  RawSocketServer(const RawSocketServer&) = delete;
  RawSocketServer& operator=(const RawSocketServer&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const;  // "http://127.0.0.1:PORT"
  int connectionCount() const { return connections_; }

 private:
  void Serve();
  void Handle(int fd);

  Mode mode_;
  std::string reply_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};  // a pipe that ends the serving thread
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::vector<int> held_;  // connections a silent server keeps open
  std::thread thread_;
};

// A loopback port whose connections never complete, as with a host that does not answer:
// it listens but never accepts, and its one-place queue is already taken.
class BlackHolePort {
 public:
  BlackHolePort();
  ~BlackHolePort();
  BlackHolePort(const BlackHolePort&) = delete;
  BlackHolePort& operator=(const BlackHolePort&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const;  // "http://127.0.0.1:PORT"

 private:
  int listener_ = -1;
  int filler_ = -1;
  int port_ = 0;
};

// A loopback port on which nothing listens (a connection to it is refused).
int UnusedLoopbackPort();

}  // namespace fakes
