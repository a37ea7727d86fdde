#include "support/ScriptedPlatform.h"

using platform::Answer;
using platform::Buttons;

Answer ScriptedDialogs::message(const std::string& heading, const std::string& text,
                                platform::MsgKind kind, Buttons buttons) {
  calls.push_back({"message", heading, text, kind, buttons});
  if (!answers.empty()) {
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::YesNo:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

bool ScriptedDialogs::inputBox(const std::string& caption, const std::string& prompt,
                               std::string& value) {
  calls.push_back({"input", caption, prompt, platform::MsgKind::Plain, Buttons::OkCancel});
  if (inputs.empty()) return false;
  const Input in = inputs.front();
  inputs.pop_front();
  if (in.accept) value = in.value;
  return in.accept;
}

static bool nextFile(std::deque<QString>& names, QString& path) {
  if (names.empty() || names.front().isEmpty()) {
    if (!names.empty()) names.pop_front();
    return false;
  }
  path = names.front();
  names.pop_front();
  return true;
}

bool ScriptedDialogs::openFileName(const std::string& caption, const QString&, QString& path) {
  calls.push_back({"open", caption, {}, platform::MsgKind::Plain, Buttons::OkCancel});
  return nextFile(fileNames, path);
}

bool ScriptedDialogs::saveFileName(const std::string& caption, const QString&, QString& path) {
  calls.push_back({"save", caption, {}, platform::MsgKind::Plain, Buttons::OkCancel});
  return nextFile(fileNames, path);
}

bool ScriptedDialogs::openUrl(const std::string& url) {
  calls.push_back({"url", {}, url, platform::MsgKind::Plain, Buttons::Ok});
  if (!platform::IsWebAddress(url) || noBrowser) return false;
  openedUrls.push_back(url);
  return true;
}

std::vector<DialogCall> ScriptedDialogs::messages() const {
  std::vector<DialogCall> out;
  for (const auto& c : calls)
    if (c.what == "message") out.push_back(c);
  return out;
}

ScopedScriptedPlatform::ScopedScriptedPlatform()
    : dialogs_(std::make_shared<ScriptedDialogs>()), facts_(std::make_shared<ScriptedFacts>()) {
  platform::setDialogs(dialogs_);
  platform::setFacts(facts_);
}

ScopedScriptedPlatform::~ScopedScriptedPlatform() {
  platform::setDialogs(std::make_shared<platform::ConsoleDialogs>());
  platform::setFacts(std::make_shared<platform::HostFacts>());
}
