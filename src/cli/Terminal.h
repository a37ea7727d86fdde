#pragma once
// The terminal side of poslik-cli: UTF-8 on standard output and standard error, lines and
// passwords from standard input. What goes to a terminal is shown as text: a control
// character in a stored name, a message or a service's reply appears as a visible escape
// (ESC as "\x1b"), so that it can neither move the cursor, recolour, retitle the window nor
// answer for the user. Through a pipe or into a file the text goes as it is.

#include <string>

namespace term {

bool StdinIsTerminal();
bool StdoutIsTerminal();

// The text with every control character written as a visible escape: C0 controls and DEL
// as "\xNN", the C1 controls U+0080 to U+009F as "\uNNNN". Line breaks (LF, and CR LF) and
// tabs stay.
std::string Visible(const std::string& utf8);

// UTF-8 text; on a terminal as Visible() shows it.
void Out(const std::string& utf8);
void Err(const std::string& utf8);
// Text made for the terminal: the program's own colour sequences around text that has been
// made Visible() already. Written as it is.
void OutFormatted(const std::string& text);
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
