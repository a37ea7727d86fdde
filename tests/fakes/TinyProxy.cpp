#include "fakes/TinyProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <chrono>
#include <fstream>
#include <thread>

#include "fakes/RawSocketServer.h"

extern char** environ;

namespace fakes {
namespace {

QString ProgramPath() { return QStandardPaths::findExecutable(QStringLiteral("tinyproxy")); }

bool Listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(uint16_t(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

}  // namespace

TinyProxy::TinyProxy(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)) {
  if (!Available()) {
    problem_ = "tinyproxy is not installed";
    return;
  }
  // Another program may take the free port first; then try another.
  for (int attempt = 0; attempt < 3 && !Started(); ++attempt) StartOn(UnusedLoopbackPort());
}

TinyProxy::~TinyProxy() { Stop(); }

bool TinyProxy::Available() { return !ProgramPath().isEmpty(); }

bool TinyProxy::StartOn(int port) {
  const std::string dir = dir_.path().toStdString();
  const std::string conf = dir + "/tinyproxy.conf";
  {
    std::ofstream out(conf, std::ios::trunc);
    out << "Port " << port << "\n"
        << "Listen 127.0.0.1\n"
        << "Timeout 30\n"
        << "MaxClients 32\n"
        << "Allow 127.0.0.1\n"
        << "BasicAuth " << user_ << " " << password_ << "\n"
        << "DisableViaHeader Yes\n"
        << "LogLevel Info\n"
        << "LogFile \"" << dir << "/tinyproxy.log\"\n";
  }
  const std::string program = ProgramPath().toStdString();
  const char* argv[] = {program.c_str(), "-d", "-c", conf.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string output = dir + "/tinyproxy.out";
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                             const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    problem_ = "cannot start tinyproxy";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::ifstream in(output);
      problem_ = "tinyproxy ended at start: " +
                 std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      return false;
    }
    if (Listening(port)) {
      pid_ = pid;
      port_ = port;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  problem_ = "tinyproxy did not listen within 5 s";
  return false;
}

void TinyProxy::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace fakes
