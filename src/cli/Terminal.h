#pragma once
// The terminal side of poslik-cli: UTF-8 on standard output and standard error, lines and
// passwords from standard input.

#include <string>

namespace term {

bool StdinIsTerminal();
bool StdoutIsTerminal();

// UTF-8 text, written as it is.
void Out(const std::string& utf8);
void Err(const std::string& utf8);
// One line on standard error, with its line break.
void ErrLine(const std::string& utf8);

// One line of standard input without its line break (LF or CR LF); false at the end of the
// input when nothing was read.
bool ReadLine(std::string& line);
// The prompt on standard error, then one line typed on the terminal without echo.
bool ReadSecret(const std::string& prompt, std::string& line);
// Standard input up to its end, but at most maxChars characters (UTF-8; CR LF counts as one,
// as in a message): more says whether the input went on after them, which is left unread.
std::string ReadAtMost(size_t maxChars, bool& more);

}  // namespace term
