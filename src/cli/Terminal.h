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
// The rest of standard input.
std::string ReadAll();

}  // namespace term
