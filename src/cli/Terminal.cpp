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

std::string ReadAtMost(size_t maxChars, bool& more) {
  std::string text;
  size_t chars = 0;
  int c = 0;
  more = false;
  while ((c = std::getchar()) != EOF) {
    const bool continues =
        (c & 0xC0) == 0x80 || (c == '\n' && !text.empty() && text.back() == '\r');
    if (!continues && chars == maxChars) {
      std::ungetc(c, stdin);
      more = true;
      break;
    }
    if (!continues) ++chars;
    text += static_cast<char>(c);
  }
  return text;
}

}  // namespace term
