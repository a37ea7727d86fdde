#pragma once
// The composer's rules, shared by the main window and the command line: how long a message
// is, how many SMS it makes and what is left in the last one, how long it may be, cutting it
// to that length, squeezing it, and the counter texts. Texts are Windows-1250 bytes with
// CR LF line breaks.

#include <string>
#include <string_view>

class ISMSEngine;

// The length of a text with every line break (CR LF, or a lone CR or LF) counted as one.
int MessageLength(std::string_view text);

// The maximum length of a message for the engine and the two options; 160 without an engine.
int MessageLimit(const ISMSEngine* engine, bool flash, bool longSms);
// Why a message (Windows-1250) can be neither sent nor recorded as it stands, or empty: a NUL
// in it, which no profile can hold. Its line breaks are kept by the stored texts' escaping.
std::string MessageRefusal(std::string_view text);

// How many SMS a text of that length makes and how many characters are left in the last
// one; without an engine count 0 and rest -1.
struct TSmsCount {
  int Count = 0;
  int Rest = -1;
  bool operator==(const TSmsCount&) const = default;
};
TSmsCount CountSms(const ISMSEngine* engine, int length);

// The lines of a text joined without their line breaks.
std::string JoinLines(std::string_view text);

// A text whose lines hold more than limit characters together becomes one line: its lines
// joined and cut to limit. Returns whether the text changed.
bool CutToLimit(std::string& text, int limit);

// The lines joined, every run of blanks removed and the letter after it, and the first
// character, in upper case (a to z only): "ahoj  ako sa mas?" becomes "AhojAkoSaMas?".
std::string Squeeze(std::string_view text);

// The operator whose logo stands beside the counters in single-recipient mode.
enum class TOperatorLogo { None, Telekom, Orange, O2 };

// What the counters are computed from.
struct TComposerInput {
  const ISMSEngine* Engine = nullptr;  // of the selected account; null without one
  std::string Text;
  int MaxLength = 160;      // the limit in force (MessageLimit when it was last applied)
  bool LongSms = false;     // the long-message box is on
  bool Bulk = false;        // several-recipients mode
  std::string BulkNumbers;  // the bulk field: numbers separated by ","
  std::string Prefix;       // the selected prefix of single-recipient mode
};

// The counters and their texts (Windows-1250).
struct TComposerCounters {
  int Length = 0;
  TSmsCount Sms;
  int Recipients = 1;                        // bulk mode: the numbers of the bulk field; else 1
  int Tzk = 0;                               // Telekom's credit units for the send
  TOperatorLogo Logo = TOperatorLogo::None;  // single-recipient mode only
  std::string SmsLabel;                      // "Počet SMS: 2" or "Počet SMS: 2x3"
  std::string CharsLabel;                    // "Ostáva znakov: 1243" [+ " / 151"]
  std::string TzkLabel;                      // "Počet TZK: 6"
};
TComposerCounters ComposerCounters(const TComposerInput& in);
