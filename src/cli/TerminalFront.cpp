#include "cli/TerminalFront.h"

#include "cli/Terminal.h"
#include "core/CodePage.h"
#include "store/Ciphers.h"
#include "store/ListStore.h"

namespace {

// The pane's colours in the terminal's own palette, which the user's theme keeps readable:
// navy as blue, maroon as red, red as bright red.
const char* StyleStart(TLogStyle style) {
  switch (style) {
    case TLogStyle::Plain:
      return "";
    case TLogStyle::BoldNavy:
      return "\x1b[1;34m";
    case TLogStyle::BoldMaroon:
      return "\x1b[1;31m";
    case TLogStyle::BoldGreen:
      return "\x1b[1;32m";
    case TLogStyle::Grey:
      return "\x1b[90m";
    case TLogStyle::BoldRed:
      return "\x1b[1;91m";
    case TLogStyle::Red:
      return "\x1b[91m";
    case TLogStyle::BoldBlack:  // bold in the terminal's own text colour
    case TLogStyle::Bold:
      return "\x1b[1m";
    case TLogStyle::BoldGrey:
      return "\x1b[1;90m";
  }
  return "";
}
constexpr const char* kStyleEnd = "\x1b[0m";

// CR LF, as the pane breaks its lines, becomes the terminal's line break.
std::string TerminalLines(const std::string& cp1250) {
  std::string utf8 = Cp1250ToUtf8(cp1250);
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    out += utf8[i];
  }
  return out;
}

}  // namespace

TTerminalFront::TTerminalFront(TNetEngine& net, std::string profile, TSetupValues settings,
                               TPKonto account, std::string text, TRecipientFields recipients,
                               TSendOptions options)
    : net_(net),
      profile_(std::move(profile)),
      settings_(std::move(settings)),
      account_(std::move(account)),
      text_(std::move(text)),
      recipients_(std::move(recipients)),
      options_(options) {}

void TTerminalFront::AppendLog(const std::string& text, TLogStyle style) {
  pane_.push_back({text, style});
}

void TTerminalFront::OperationFinished(TOutcome outcome) {
  if (outcome_) return;
  outcome_ = outcome;
  if (OnFinished) OnFinished();
}

void TTerminalFront::AddHistoryEntry(const ListEntry& entry) {
  AddHistoryToProfile(profile_, entry);  // a failure has been told by the profile store
}

std::string TTerminalFront::PaneText(bool terminal) const {
  std::string out;
  for (const TRun& run : pane_) {
    const std::string lines = TerminalLines(run.Text);
    const std::string text = terminal ? term::Visible(lines) : lines;
    const char* start = terminal ? StyleStart(run.Style) : "";
    out += *start ? start + text + kStyleEnd : text;
  }
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

platform::Answer TTerminalDialogs::message(const std::string& heading, const std::string& text,
                                           platform::MsgKind, platform::Buttons buttons) {
  using platform::Answer;
  using platform::Buttons;
  // The program's own title heads the input checks and adds nothing on its command line.
  const std::string line =
      Cp1250ToUtf8(heading == "Poslik" || heading.empty() ? text : heading + ": " + text);
  if (buttons == Buttons::Ok) {
    term::ErrLine(line);
    return Answer::Ok;
  }
  const Answer refusal = buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
  const Answer consent = buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
  if (!term::StdinIsTerminal()) {
    term::ErrLine(line);
    term::ErrLine("(bez terminálu na štandardnom vstupe: odpoveď Nie)");
    return refusal;
  }
  term::Err(line + " [a/n] ");
  std::string answer;
  term::ReadLine(answer);
  const QString a = QString::fromUtf8(answer).trimmed().toLower();
  const bool yes = a == QStringLiteral("a") || a == QStringLiteral("áno") ||
                   a == QStringLiteral("ano") || a == QStringLiteral("y") ||
                   a == QStringLiteral("yes");
  return yes ? consent : refusal;
}

bool TTerminalDialogs::inputBox(const std::string& caption, const std::string& prompt,
                                std::string& value) {
  if (!term::StdinIsTerminal()) {
    value.clear();  // as the input box answers when it is cancelled
    return false;
  }
  term::ErrLine(Cp1250ToUtf8(caption));
  term::Err(Cp1250ToUtf8(prompt) + " ");
  std::string typed;
  if (!term::ReadLine(typed)) {
    value.clear();
    return false;
  }
  value = Utf8ToCp1250(typed);
  return true;
}

bool TTerminalDialogs::passwordBox(const std::string& caption, const std::string& prompt,
                                   std::string& value) {
  std::string typed;
  if (!term::StdinIsTerminal()) return false;
  term::ErrLine(Cp1250ToUtf8(caption));
  if (!term::ReadSecret(Cp1250ToUtf8(prompt) + " ", typed)) return false;
  value = Utf8ToCp1250(typed);
  Wipe(typed);
  return true;
}

bool TTerminalDialogs::openUrl(const std::string& url) {
  if (!platform::IsWebAddress(url)) return false;
  term::ErrLine(Cp1250ToUtf8(url));
  return true;
}
