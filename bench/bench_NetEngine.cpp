// What the HTTP engine costs over a bare libcurl request of the same loopback page: a
// small page and a 1 MB page, each fetched with a fresh handle per request by both.
// Prints the engine/bare ratio of each page at the end.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

#include "core/NetEngine.h"
#include "fakes/FakeHttpServer.h"

namespace {

using fakes::Reply;

std::string Page(size_t size, const std::string& filler) {
  std::string page = "<html><body>";
  while (page.size() + filler.size() + 14 <= size) page += filler;
  page.resize(size - 14, '.');
  return page + "</body></html>";
}

// The server and the pages, made once for the whole run.
struct Site {
  fakes::FakeHttpServer server;
  Site() {
    const std::string small = Page(2 * 1024, "<p>Kredit: 12.50 EUR</p>\n");
    const std::string big = Page(1024 * 1024, "<tr><td>0901 234 567</td><td>OK</td></tr>\n");
    const std::string bigSlovak = Page(1024 * 1024, "<p>Spr\xC3\xA1va bola odoslan\xC3\xA1</p>\n");
    const std::string type = "text/html; charset=utf-8";
    server.onGet("/small", [=](const fakes::RecordedRequest&) { return Reply::Text(small, type); });
    server.onGet("/big", [=](const fakes::RecordedRequest&) { return Reply::Text(big, type); });
    server.onGet("/big-utf8",
                 [=](const fakes::RecordedRequest&) { return Reply::Text(bigSlovak, type); });
  }
  std::string url(const char* path) const { return server.baseUrl() + path; }
};

Site& TheSite() {
  static Site site;
  return site;
}

const char* PathOf(int64_t page) {
  switch (page) {
    case 0:
      return "/small";
    case 1:
      return "/big";
    default:
      return "/big-utf8";
  }
}

void BM_EnginePerform(benchmark::State& state) {
  static QTemporaryDir dir;
  TNetEngine engine(dir.path(), false);
  const std::string url = TheSite().url(PathOf(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    TNetAction* a = engine.NewGet("bench", url);
    std::string reply;
    if (!engine.Perform(a, reply)) state.SkipWithError(a->ErrorText.c_str());
    bytes += reply.size();
    engine.ReleaseRequest(a);
  }
  state.SetBytesProcessed(int64_t(bytes));
}

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// The same request as the engine's: the headers it sends, a fresh handle each time.
void BM_BareCurl(benchmark::State& state) {
  const std::string url = TheSite().url(PathOf(state.range(0)));
  curl_slist* headers = nullptr;
  for (const std::string& line : {std::string("User-Agent: ") + TNetEngine::kDefaultUserAgent,
                                  std::string("Accept: ") + TNetEngine::kAccept,
                                  std::string("Accept-Language: ") + TNetEngine::kAcceptLanguage,
                                  std::string("Connection: keep-alive"), std::string("Expect:")})
    headers = curl_slist_append(headers, line.c_str());
  size_t bytes = 0;
  for (auto _ : state) {
    CURL* easy = curl_easy_init();
    std::string reply;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("bare request failed");
    curl_easy_cleanup(easy);
    bytes += reply.size();
  }
  curl_slist_free_all(headers);
  state.SetBytesProcessed(int64_t(bytes));
}

BENCHMARK(BM_EnginePerform)->Arg(0)->Arg(1)->Arg(2)->ArgName("page")->UseRealTime();
BENCHMARK(BM_BareCurl)->Arg(0)->Arg(1)->ArgName("page")->UseRealTime();

// The console output, plus the time per request of every benchmark for the ratios: the
// median of the repetitions when there are several, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      const double seconds = run.real_accumulated_time / double(run.iterations);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[name] = seconds;
      else if (run.run_type == Run::RT_Iteration)
        singles_[name] = seconds;
    }
  }
  void PrintRatio(const char* what, const std::string& engine, const std::string& bare) const {
    const double e = Seconds(engine), b = Seconds(bare);
    if (e <= 0 || b <= 0) return;
    std::printf("%s: engine %.1f us, bare libcurl %.1f us, ratio %.3f\n", what, e * 1e6, b * 1e6,
                e / b);
  }

 private:
  double Seconds(const std::string& name) const {
    if (auto m = medians_.find(name); m != medians_.end()) return m->second;
    auto s = singles_.find(name);
    return s == singles_.end() ? 0 : s->second;
  }
  std::map<std::string, double> medians_, singles_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Repeated and interleaved by default, so that a load change on the machine shifts both
  // sides of a ratio alike; flags given on the command line come later and win.
  std::vector<char*> args(argv, argv + argc);
  const char* defaults[] = {"--benchmark_repetitions=10",
                            "--benchmark_enable_random_interleaving=true",
                            "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2"};
  args.insert(args.begin() + 1, const_cast<char**>(std::begin(defaults)),
              const_cast<char**>(std::end(defaults)));
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("small page (2 kB)", "BM_EnginePerform/page:0/real_time",
                      "BM_BareCurl/page:0/real_time");
  reporter.PrintRatio("1 MB page", "BM_EnginePerform/page:1/real_time",
                      "BM_BareCurl/page:1/real_time");
  benchmark::Shutdown();
  return 0;
}
