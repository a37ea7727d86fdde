#pragma once
// The one boundary between the program's Windows-1250 texts and Qt's Unicode strings.

#include <QString>
#include <string>
#include <string_view>

// Windows-1250 bytes to Unicode.
QString FromCp1250(std::string_view text);
// Unicode to Windows-1250 bytes; a character the code page cannot hold becomes "?".
std::string ToCp1250(const QString& text);
// Shorthands for UTF-8 literals and streams (source files and the terminal are UTF-8).
std::string Utf8ToCp1250(std::string_view utf8);
std::string Cp1250ToUtf8(std::string_view text);
// A text of the system or a library (strerror, libcurl's messages) in the locale's encoding,
// as the program's Windows-1250 text: every such text is converted here, once, as it enters.
std::string SystemToCp1250(const char* text);
// A program text (Windows-1250, CR LF between lines) for a widget (LF), and a widget's text
// back with every line break (CR LF, CR or LF) as CR LF.
QString ToWidgetText(const std::string& text);
std::string FromWidgetText(const QString& text);
