// The main window's three lists on a large profile (20,000 history entries, 2,000 contacts,
// 500 templates): opening the profile into the window's lists, sorting the history by date,
// and saving the lists, each beside loading (or saving) the same profile without the window.
// The ratios to the load without the window are printed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "BenchReporter.h"
#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "mainwindow/AppStart.h"
#include "mainwindow/ListEntries.h"
#include "mainwindow/Main.h"
#include "store/Accounts.h"
#include "store/ListRules.h"
#include "store/Profile.h"
#include "support/TestSupport.h"

namespace {

const char kProfile[] = "Velky";
constexpr TListKind kKinds[] = {TListKind::Templates, TListKind::History, TListKind::Contacts};

struct Fixture {
  QTemporaryDir runtime;
  ScopedDataDir data;
  std::vector<ListEntry> history, contacts, templates;
  std::unique_ptr<TfrMain> frMain;
  QTreeWidget* lvHistory = nullptr;
};
Fixture* fixture = nullptr;

std::string Num(int i) { return std::to_string(i); }

// Sends over three years in no order, a few hundred seconds apart at most; some entries of
// an import carry no valid time.
void MakeLists(Fixture& f) {
  std::mt19937 random(18);
  for (int i = 0; i < 20000; ++i) {
    char when[32];
    std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d:%02d", 1 + int(random() % 28),
                  1 + int(random() % 12), 2008 + int(random() % 3), int(random() % 24),
                  int(random() % 60), int(random() % 60));
    f.history.push_back(
        {i % 500 == 0 ? std::string("import") : std::string(when),
         {"0905 " + Num(100 + i % 900) + " " + Num(100 + (i * 7) % 900),
          i % 3 ? "Telekom" : "GoSMS",
          Utf8ToCp1250("Ahoj, dnes večer o siedmej pred kinom?\r\nĎakujem. ") + Num(i)}});
  }
  for (int i = 0; i < 2000; ++i)
    f.contacts.push_back({Utf8ToCp1250("Ján Novák ") + Num(i),
                          {"0911 " + Num(100 + i % 900) + " " + Num(100 + (i * 3) % 900),
                           Utf8ToCp1250(i % 4 ? "Rodina" : "Práca")}});
  for (int i = 0; i < 500; ++i)
    f.templates.push_back({i % 2 ? "0901 234 567" : "",
                           {Utf8ToCp1250("Prídem neskôr, som na ceste. Šablóna ") + Num(i)}});
}

bool Open(Fixture& f) {
  qputenv("XDG_RUNTIME_DIR", f.runtime.path().toLocal8Bit());
  auto doc = LoadProfile(kProfile);
  WriteAccounts(*doc, {{"GoSMS", "user", "password", 5}});
  WriteListEntries(*doc, "Kontakty", f.contacts);
  WriteListEntries(*doc, "History", f.history);
  WriteListEntries(*doc, "Sablony", f.templates);
  if (!SaveProfile(kProfile, *doc)) return false;
  f.frMain = StartPoslik({QStringLiteral("poslik")}, [](TfrProfile&) { return false; });
  if (!f.frMain) return false;
  f.lvHistory = f.frMain->findChild<QTreeWidget*>(QStringLiteral("lvHistory"));
  return f.lvHistory && f.lvHistory->topLevelItemCount() == 20000;
}

// What a front without the window does to have the lists: load, decipher, parse, read.
void BM_LoadWithoutWindow(benchmark::State& state) {
  for (auto _ : state) {
    const auto doc = LoadProfile(kProfile);
    size_t entries = 0;
    for (TListKind kind : kKinds) entries += ReadListEntries(*doc, ListSection(kind)).size();
    benchmark::DoNotOptimize(entries);
  }
}

// The same profile into the window's three lists (LoadAll).
void BM_LoadIntoWindowLists(benchmark::State& state) {
  for (auto _ : state) {
    const auto doc = LoadProfile(kProfile);
    fixture->frMain->LoadAll(*doc);
  }
  if (fixture->lvHistory->topLevelItemCount() != 20000) state.SkipWithError("lists not loaded");
}

// The history's first click on the date column: newest first, from the stored order.
void BM_SortHistoryByDate(benchmark::State& state) {
  fixture->frMain->Sort[1] = {0, false};
  for (auto _ : state) {
    state.PauseTiming();
    SetListEntries(fixture->lvHistory, fixture->history);
    state.ResumeTiming();
    fixture->frMain->SortList(1);
  }
  fixture->frMain->Sort[1] = {-1, false};
  const auto first = HistoryMoment(ListItemEntry(fixture->lvHistory->topLevelItem(0)).Caption);
  const auto last = HistoryMoment(ListItemEntry(fixture->lvHistory->topLevelItem(19999)).Caption);
  if (!first || last) state.SkipWithError("not newest first with the undated entries last");
}

// The store's part of that sort alone (what poslik-cli's history does).
void BM_SortHistoryInStore(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(SortedOrder(fixture->history, TListKind::History, 0, false));
}

// Saving the lists without the window: load, rewrite the three sections, save.
void BM_SaveWithoutWindow(benchmark::State& state) {
  for (auto _ : state) {
    const auto doc = LoadProfile(kProfile);
    WriteListEntries(*doc, "Sablony", fixture->templates);
    WriteListEntries(*doc, "History", fixture->history);
    WriteListEntries(*doc, "Kontakty", fixture->contacts);
    benchmark::DoNotOptimize(SaveProfile(kProfile, *doc));
  }
}

// The window's save of its lists (SaveAllPlus).
void BM_SaveFromWindowLists(benchmark::State& state) {
  const auto doc = LoadProfile(kProfile);
  fixture->frMain->LoadAll(*doc);
  for (auto _ : state) fixture->frMain->SaveAllPlus();
}

#define POSLIK_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()
POSLIK_BENCH(BM_LoadWithoutWindow);
POSLIK_BENCH(BM_LoadIntoWindowLists);
POSLIK_BENCH(BM_SortHistoryByDate);
POSLIK_BENCH(BM_SortHistoryInStore);
POSLIK_BENCH(BM_SaveWithoutWindow);
POSLIK_BENCH(BM_SaveFromWindowLists);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Fixture f;
  fixture = &f;
  MakeLists(f);
  if (!Open(f)) {
    std::fprintf(stderr, "the profile did not open into the window\n");
    return 1;
  }
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto& t = reporter.times;
  const char* base = "BM_LoadWithoutWindow/real_time";
  if (t.count(base) && t[base] > 0) {
    std::printf("times in ms, and as a multiple of loading without the window (%.2f ms):\n",
                t[base]);
    for (const char* name :
         {"BM_LoadIntoWindowLists", "BM_SortHistoryByDate", "BM_SortHistoryInStore",
          "BM_SaveWithoutWindow", "BM_SaveFromWindowLists"}) {
      const std::string key = std::string(name) + "/real_time";
      if (t.count(key)) std::printf("  %-24s %8.2f ms  %5.2fx\n", name, t[key], t[key] / t[base]);
    }
    const std::string lists = "BM_LoadIntoWindowLists/real_time";
    if (t.count(lists))
      std::printf("the window's lists add %.2fx to the load (target at most 2x)\n",
                  (t[lists] - t[base]) / t[base]);
    const std::string sort = "BM_SortHistoryByDate/real_time";
    if (t.count(sort))
      std::printf("sorting 20,000 history entries by date: %.2f ms (target under 50 ms)\n",
                  t[sort]);
  }
  f.frMain.reset();
  WaitForWorkers(5000);
  benchmark::Shutdown();
  return 0;
}
