#include "flow/Composer.h"

#include <algorithm>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/IsmsGate.h"

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

TOperatorLogo LogoOf(std::string_view prefix) {
  if (IsTelekomNumber(prefix)) return TOperatorLogo::Telekom;
  if (IsOrangeNumber(prefix)) return TOperatorLogo::Orange;
  if (IsO2Number(prefix)) return TOperatorLogo::O2;
  return TOperatorLogo::None;
}

}  // namespace

int MessageLength(std::string_view text) {
  int length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++length;
  }
  return length;
}

int MessageLimit(const ISMSEngine* engine, bool flash, bool longSms) {
  if (!engine) return 160;
  if (engine->CanFlash() && flash) return engine->GetFlashSMSLength();
  if (engine->CanLongSMS() && longSms) return engine->GetLongSMSLength();
  return engine->GetSMSLength();
}

std::string MessageRefusal(std::string_view text) {
  if (text.find('\0') == std::string_view::npos) return {};
  return Utf8ToCp1250("Text správy nesmie obsahovať znak NUL!");
}

TSmsCount CountSms(const ISMSEngine* engine, int length) {
  if (!engine) return {};
  const int single = engine->GetSMSLength();
  if (length <= single) return {1, length == single ? 0 : single - length % std::max(single, 1)};
  const int part = std::max(engine->GetPartLength(), 1);
  return {(length + part - 1) / part, length % part == 0 ? 0 : part - length % part};
}

std::string JoinLines(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  for (char c : text)
    if (!IsLineBreak(c)) joined += c;
  return joined;
}

bool CutToLimit(std::string& text, int limit) {
  std::string joined = JoinLines(text);
  if (static_cast<int>(joined.size()) <= limit) return false;
  joined.resize(static_cast<size_t>(std::max(limit, 0)));
  text = std::move(joined);
  return true;
}

std::string Squeeze(std::string_view text) {
  const std::string s = JoinLines(text);
  std::string out;
  out.reserve(s.size());
  bool capitalise = true;  // the first character, and the one after a run of blanks
  for (char c : s) {
    if (c == ' ') {
      capitalise = true;
      continue;
    }
    out += capitalise ? UpperAscii(c) : c;
    capitalise = false;
  }
  return out;
}

TComposerCounters ComposerCounters(const TComposerInput& in) {
  TComposerCounters c;
  c.Length = MessageLength(in.Text);
  c.Sms = CountSms(in.Engine, c.Length);
  const int count = c.Sms.Count;
  if (in.Bulk) {
    c.Recipients = CountNumbers(in.BulkNumbers);
    const int slovak = CountTelekomNumbers(in.BulkNumbers) + CountOrangeNumbers(in.BulkNumbers) +
                       CountO2Numbers(in.BulkNumbers);
    c.Tzk = (5 * c.Recipients - 2 * slovak) * count;
  } else {
    c.Logo = LogoOf(in.Prefix);
    c.Tzk = 3 * count;
  }
  c.SmsLabel = Utf8ToCp1250("Počet SMS: ") + std::to_string(count);
  if (in.Bulk && c.Recipients > 1) c.SmsLabel += "x" + std::to_string(c.Recipients);
  c.CharsLabel = Utf8ToCp1250("Ostáva znakov: ") + std::to_string(in.MaxLength - c.Length);
  if (in.LongSms) c.CharsLabel += " / " + std::to_string(c.Sms.Rest);
  c.TzkLabel = Utf8ToCp1250("Počet TZK: ") + std::to_string(c.Tzk);
  return c;
}
