#pragma once
// Small shared routines of the gateways and the windows. Texts are Windows-1250 bytes.
// Compiling and matching regular expressions lives in core/Regex.h.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- Text and encoding ---

// Whether part occurs in text; an empty part always does.
bool Contains(std::string_view text, std::string_view part);
// The text without the blanks and control characters (bytes up to " ") at its ends.
std::string_view TrimBlanks(std::string_view text);
// ASCII letters in lower case; every other byte as it is.
std::string LowerAscii(std::string_view text);

// The text between the first prefix and the first suffix after it; "" when either is missing
// (an empty prefix or suffix counts as missing). With trim, blanks and control characters are
// removed from both ends of the result.
std::string ExtractBetween(std::string_view prefix, std::string_view suffix, std::string_view text,
                           bool trim);
// Byte by byte: 0-9 A-Z a-z and -_.!~*'() stay, every other byte becomes %XX (no UTF-8).
std::string URLEncode(std::string_view text);
// The encoder for query values: blanks, control characters, characters above 0x7F and
// * < > # % " { } | \ ^ [ ] ` become the %XX of their UTF-8 bytes; everything else stays.
std::string QueryParamEncode(std::string_view text);
// Replaces the Czech and Slovak accented letters by their plain letters.
std::string RemoveDiacritics(std::string_view text);
// Empties list and fills it with the items of text (rules beside the definition).
void SplitList(char delimiter, const std::string& text, std::vector<std::string>& list);
// The items with the separator between each two of them.
std::string JoinList(const std::vector<std::string>& items, std::string_view separator);

// --- Phone numbers ---

bool IsTelekomNumber(std::string_view number);
bool IsOrangeNumber(std::string_view number);
bool IsO2Number(std::string_view number);
// One of the three Slovak operators by prefix, 10 or 13 characters long.
bool IsSlovakMobile(std::string_view number);
// "+" followed by at least one character.
bool IsInternational(std::string_view number);
bool IsValidNumber(std::string_view number);
// The known country prefix an international number starts with ("+421"), else "".
std::string CountryPrefix(std::string_view number);
// An international number without its known country prefix, else "".
std::string StripCountryPrefix(std::string_view number);
// Display form: "0901 234 567" for a Slovak 10-character number, else groups of three from
// the right, each followed by a blank ("+ 421 901 234 567 ").
std::string FormatNumber(std::string_view number);
// FormatNumber of every item of a comma-separated list, joined by ",".
std::string FormatNumberList(std::string_view list);
std::string RemoveSpaces(std::string_view text);

// A number list is numbers joined by "," without blanks; a "," at the very end adds no item.
int CountNumbers(std::string_view list);
int CountTelekomNumbers(std::string_view list);
int CountOrangeNumbers(std::string_view list);
int CountO2Numbers(std::string_view list);
// The items that fail IsValidNumber, joined by CR LF; "" when all pass.
std::string InvalidNumbers(std::string_view list);
// True when no item of the list (split with SplitList at ",") occurs twice, case ignored.
bool NoDuplicateNumbers(const std::string& list);

// --- Numbers in replies ---

// Reads a decimal number with "." as the decimal point, whatever the locale: an optional
// sign, digits, an optional exponent. False for empty text, anything left over, or a value
// that is not finite or out of range; value is then unchanged.
bool ParseDecimal(const std::string& text, long double& value);
// The number ParseDecimal reads from the text without the blanks and control characters at
// its ends; fallback when it reads none.
long double DecimalOr(std::string_view text, long double fallback);
// A whole number in decimal, an optional "-" and digits, that is the whole text and fits an
// int; fallback for anything else.
int WholeNumberOr(std::string_view text, int fallback);

// --- Colours (Windows values 0x00BBGGRR; the high byte is ignored; percent 0..100) ---

// Each channel c becomes c - c * percent / 100, rounded half upward.
uint32_t DarkenColor(uint32_t color, int percent);
// Each channel c becomes c + (255 - c) * percent / 100, rounded half upward.
uint32_t LightenColor(uint32_t color, int percent);

// --- Folders and connection ---

// The folder of the program file, with a trailing "/".
QString AppDir();
// The file whose presence tells a program in appDir that it is installed: the install step
// writes it into the data folder of the prefix (PREFIX/share/poslik/installed for a program
// in PREFIX/bin). A portable copy or a build tree has none.
QString InstallMarkFor(const QString& appDir);
// Whether the program in appDir is installed (its install mark is a file).
bool IsInstalledIn(const QString& appDir);
// The XDG base folder that variable names, with a trailing "/"; ~/underHome when the
// variable is unset, empty or relative.
QString XdgBaseDir(const char* variable, const char* underHome);
// The folder for the data of a program in appDir (profiles, settings.xml, request logs),
// with a trailing "/": POSLIK_DATA_DIR when it is set; for an installed program
// $XDG_DATA_HOME/poslik (~/.local/share/poslik when the variable is unset or relative), made
// when missing and readable by the user only; else appDir itself (a portable copy).
QString DataDirFor(const QString& appDir);
// DataDirFor(AppDir()).
QString DataDir();
// Whether the system reports an Internet connection.
bool IsOnline();
