#include "cli/Terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace term {

namespace {

void Write(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

std::string Visible(const std::string& utf8) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const bool lineBreak =
        c == '\n' || c == '\t' || (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n');
    if ((c < 0x20 || c == 0x7f) && !lineBreak) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c == 0xc2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9f) {
      const auto code = static_cast<unsigned char>(utf8[++i]);  // U+0080 to U+009F
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void Out(const std::string& utf8) { Write(stdout, StdoutIsTerminal() ? Visible(utf8) : utf8); }

void Err(const std::string& utf8) {
  Write(stderr, isatty(STDERR_FILENO) == 1 ? Visible(utf8) : utf8);
}

void OutFormatted(const std::string& text) { Write(stdout, text); }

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
