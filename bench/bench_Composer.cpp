// The cost of one run of the composer's change handler on the real main window (offscreen),
// for a 160-character and a 1404-character message of a GoSMS.sk account with long messages
// on; and of typing one accented letter (the handler strips it) into each. The ratio of the
// two lengths' times is printed at the end: for work that grows linearly it stays near
// 1404 / 160 = 8.8 or below (a fixed share of the cost does not grow at all).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/EngineThread.h"
#include "mainwindow/AppStart.h"
#include "mainwindow/Main.h"
#include "store/Accounts.h"
#include "store/Profile.h"
#include "support/TestSupport.h"

namespace {

struct Fixture {
  QTemporaryDir runtime;
  ScopedDataDir data;
  std::unique_ptr<TfrMain> frMain;
  QPlainTextEdit* memo = nullptr;
};
Fixture* fixture = nullptr;

void Open() {
  qputenv("XDG_RUNTIME_DIR", fixture->runtime.path().toLocal8Bit());
  auto doc = LoadProfile("Bench");
  WriteAccounts(*doc, {{"GoSMS", "user", "password", 5}});
  doc->WriteBool("Setup", "LongSMS", true);
  SaveProfile("Bench", *doc);
  fixture->frMain = StartPoslik({QStringLiteral("poslik")}, [](TfrProfile&) { return false; });
  fixture->memo = fixture->frMain->findChild<QPlainTextEdit*>(QStringLiteral("mSprava"));
}

// A message of that length: words of plain letters.
QString Message(int length) {
  QString text;
  while (text.size() < length) text += QStringLiteral("ahoj ako sa mas ");
  return text.left(length);
}

void BM_mSpravaChange(benchmark::State& state) {
  fixture->memo->setPlainText(Message(static_cast<int>(state.range(0))));
  for (auto _ : state) fixture->frMain->mSpravaChange();
  state.SetLabel(std::to_string(fixture->memo->toPlainText().size()) + " characters");
}

// Typing one letter with a diacritic into the middle and taking it out again: two runs of
// the handler, the first of which replaces the letter in the memo.
void BM_TypeAccented(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  fixture->memo->setPlainText(Message(length - 1));
  for (auto _ : state) {
    QTextCursor c = fixture->memo->textCursor();
    c.setPosition(length / 2);
    fixture->memo->setTextCursor(c);
    fixture->memo->insertPlainText(QString::fromUtf8("č"));
    fixture->memo->textCursor().deletePreviousChar();
  }
  if (fixture->memo->toPlainText() != Message(length - 1)) state.SkipWithError("text changed");
}

BENCHMARK(BM_mSpravaChange)->Arg(160)->Arg(1404)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAccented)->Arg(160)->Arg(1404)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Fixture f;
  fixture = &f;
  Open();
  if (!f.frMain || !f.memo) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name : {"BM_mSpravaChange", "BM_TypeAccented"}) {
    const std::string s = std::string(name) + "/160", l = std::string(name) + "/1404";
    if (reporter.times.count(s) && reporter.times.count(l) && reporter.times[s] > 0)
      std::printf("%s: 1404 characters take %.2f times as long as 160 (length ratio 8.78)\n", name,
                  reporter.times[l] / reporter.times[s]);
  }
  f.frMain.reset();
  WaitForWorkers(5000);
  benchmark::Shutdown();
  return 0;
}
