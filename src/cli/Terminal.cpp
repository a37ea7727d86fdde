#include "cli/Terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace term {

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void Out(const std::string& utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void Err(const std::string& utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

void ErrLine(const std::string& utf8) { Err(utf8 + "\n"); }

bool ReadLine(std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::getchar()) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool ReadSecret(const std::string& prompt, std::string& line) {
  termios saved{};
  const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  }
  // Only now: what is typed once the prompt shows is neither echoed nor flushed away.
  Err(prompt);
  const bool read = ReadLine(line);
  if (quiet) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  Err("\n");  // the typed line break was not echoed
  return read;
}

std::string ReadAll() {
  std::string all;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) all.append(buffer, n);
  return all;
}

}  // namespace term
