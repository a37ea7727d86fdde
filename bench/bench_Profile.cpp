// The cost of one profile load and one save on a large profile (20,000 history entries,
// 2,000 contacts, 500 templates), beside the same content kept through QSettings' INI
// format and beside the bare cost of reading and deciphering the file; and the list
// reader and writer on it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QSettings>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProfileContent.h"
#include "core/CodePage.h"
#include "store/ListStore.h"
#include "store/Profile.h"
#include "support/TestSupport.h"

namespace {

const char kProfile[] = "Velky";

struct Fixture {
  ScopedDataDir data;
  TMemStreamIniFile doc;
  std::string text;  // the document's text form
  QString profilePath;
  QString iniPath;
  // The same content as QSettings keeps it: group, key, value.
  struct Value {
    QString group, key, value;
  };
  std::vector<Value> values;
  std::vector<ListEntry> history;  // the history rows, made once
};
Fixture* fixture = nullptr;

void BuildFixture(Fixture& f) {
  // 20,000 history entries, 2,000 contacts, 500 templates.
  f.doc = bench::ProfileDocument(20000);
  f.history = ReadListEntries(f.doc, "History");
  f.text = f.doc.SaveToStream();
  f.profilePath = GetProfileFileName(kProfile);
  f.iniPath = f.data.path() + QStringLiteral("qsettings.ini");

  // The QSettings copy holds every entry, as Unicode, under its section as group.
  QString group;
  for (const std::string& line : f.doc.GetStrings()) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      group = FromCp1250(line.substr(1, line.size() - 2));
      continue;
    }
    const size_t eq = line.find('=');
    f.values.push_back({group, FromCp1250(line.substr(0, eq)), FromCp1250(line.substr(eq + 1))});
  }
}

void WriteQSettings(const QString& path) {
  QFile::remove(path);
  QSettings ini(path, QSettings::IniFormat);
  QString group;
  for (const Fixture::Value& v : fixture->values) {
    if (v.group != group) {
      if (!group.isEmpty()) ini.endGroup();
      ini.beginGroup(v.group);
      group = v.group;
    }
    ini.setValue(v.key, v.value);
  }
  ini.endGroup();
  ini.sync();
}

void BM_LoadProfile(benchmark::State& state) {
  SaveProfile(kProfile, fixture->doc);
  for (auto _ : state) {
    auto doc = LoadProfile(kProfile);
    benchmark::DoNotOptimize(doc.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture->text.size()));
}

void BM_SaveProfile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SaveProfile(kProfile, fixture->doc));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture->text.size()));
}

void BM_QSettingsLoad(benchmark::State& state) {
  WriteQSettings(fixture->iniPath);
  for (auto _ : state) {
    QSettings ini(fixture->iniPath, QSettings::IniFormat);
    size_t chars = 0;
    for (const QString& key : ini.allKeys()) chars += size_t(ini.value(key).toString().size());
    benchmark::DoNotOptimize(chars);
  }
}

void BM_QSettingsSave(benchmark::State& state) {
  for (auto _ : state) WriteQSettings(fixture->iniPath);
}

void BM_ReadAndDecipher(benchmark::State& state) {
  SaveProfile(kProfile, fixture->doc);
  for (auto _ : state) {
    QFile file(fixture->profilePath);
    if (!file.open(QIODevice::ReadOnly)) {
      state.SkipWithError("the profile file cannot be read");
      break;
    }
    std::string data(size_t(file.size()), '\0');
    file.read(data.data(), qint64(data.size()));
    ApplyProfileCipher(data, MakeProfileKey());
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture->text.size()));
}

void BM_Parse(benchmark::State& state) {
  for (auto _ : state) {
    TMemStreamIniFile doc;
    doc.LoadFromStream(fixture->text);
    benchmark::DoNotOptimize(&doc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture->text.size()));
}

void BM_Serialise(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fixture->doc.SaveToStream());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture->text.size()));
}

// Rewriting the history as the list writer does it, on a loaded document.
void BM_RewriteHistory(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TMemStreamIniFile doc;
    doc.LoadFromStream(fixture->text);
    state.ResumeTiming();
    WriteListEntries(doc, "History", fixture->history);
    benchmark::DoNotOptimize(&doc);
  }
}

// Reading the history list out of a loaded document.
void BM_ReadHistory(benchmark::State& state) {
  TMemStreamIniFile doc;
  doc.LoadFromStream(fixture->text);
  for (auto _ : state) benchmark::DoNotOptimize(ReadListEntries(doc, "History"));
}

#define POSLIK_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()
POSLIK_BENCH(BM_LoadProfile);
POSLIK_BENCH(BM_SaveProfile);
POSLIK_BENCH(BM_QSettingsLoad);
POSLIK_BENCH(BM_QSettingsSave);
POSLIK_BENCH(BM_ReadAndDecipher);
POSLIK_BENCH(BM_Parse);
POSLIK_BENCH(BM_Serialise);
POSLIK_BENCH(BM_RewriteHistory);
POSLIK_BENCH(BM_ReadHistory);

// Keeps each benchmark's time per iteration (ms) for the ratios printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        ms[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Fixture f;
  BuildFixture(f);
  fixture = &f;
  std::printf("profile: %zu bytes of text, %zu entries\n", f.text.size(), f.values.size());

  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto& t = reporter.ms;
  auto has = [&t](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (!t.count(n)) return false;
    return true;
  };
  if (has({"BM_LoadProfile/real_time", "BM_SaveProfile/real_time", "BM_QSettingsLoad/real_time",
           "BM_QSettingsSave/real_time"}))
    std::printf("load+save / QSettings load+save: %.3f (target at most 0.5)\n",
                (t["BM_LoadProfile/real_time"] + t["BM_SaveProfile/real_time"]) /
                    (t["BM_QSettingsLoad/real_time"] + t["BM_QSettingsSave/real_time"]));
  if (has({"BM_Parse/real_time", "BM_Serialise/real_time", "BM_ReadAndDecipher/real_time"}))
    std::printf("parse+serialise / read+decipher: %.3f (target at most 2)\n",
                (t["BM_Parse/real_time"] + t["BM_Serialise/real_time"]) /
                    t["BM_ReadAndDecipher/real_time"]);
  return 0;
}
