// Listing the race file into the main window's list, on Qt's offscreen
// platform, beside producing the same lines without a window; and "Tisk",
// which appends the same lines to the print preview, beside a bare text edit.
//   window_bench [--tiny]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QListView>
#include <QTextEdit>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "racelist/race_list.h"
#include "racelist/record.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/application_setup.h"

namespace zorvely::bench {
namespace {

std::string makeFile(std::size_t n) {
  const std::string name =
      "/tmp/zorvely-window-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".dat";
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < n; ++i) {
    Tzaznam z;
    z.jmeno.nastav("Jméno" + std::to_string(i));
    z.prijmeni.nastav("Příjmení");
    z.body = static_cast<std::int32_t>(i % 100);
    const auto b = z.bajty();
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return name;
}

// Resident memory of this process in KiB: the peak and now.
std::pair<long, long> memoryKiB() {
  std::ifstream status("/proc/self/status");
  long peak = 0, now = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0)
      peak = std::stol(line.substr(6));
    if (line.rfind("VmRSS:", 0) == 0)
      now = std::stol(line.substr(6));
  }
  return {peak, now};
}

void registerSize(std::size_t n, int reps, Tuvod& uvod) {
  const std::string file = makeFile(n);
  const std::string size = "/" + std::to_string(n);
  auto* listing = benchmark::RegisterBenchmark(
      ("window listing/command" + size).c_str(), [file, &uvod](benchmark::State& state) {
        uvod.otevriSoubor(QString::fromStdString(file));
        for (auto _ : state) {
          uvod.vypis();
          // what Qt does before the list is on the screen: layout and paint
          QApplication::processEvents();
        }
        state.counters["rows"] = uvod.findChild<QListView*>("ListBox1")->model()->rowCount();
      });
  auto* lines = benchmark::RegisterBenchmark(
      ("window listing/limit" + size).c_str(), [file](benchmark::State& state) {
        Tseznam s;
        s.Otevrit(file);
        for (auto _ : state) {
          std::vector<std::string> out;
          s.Radky([&](std::uint64_t count) { out.reserve(count); },
                  [&](const std::string& line) { out.push_back(line); });
          benchmark::DoNotOptimize(out.data());
        }
      });
  for (auto* b : {listing, lines}) {
    b->UseRealTime()->Unit(benchmark::kMillisecond);
    repeat(b, reps);
  }
}

// "Tisk" into an empty preview, beside a bare text edit of the same size and
// font receiving the same lines in one go, and beside listing them into the
// main window. Each run starts from an empty text; emptying it is not timed.
void registerTisk(std::size_t n, int reps, Tuvod& uvod, Tjmena& jmena) {
  const std::string file = makeFile(n);
  const std::string size = "/" + std::to_string(n);
  auto* tisk = benchmark::RegisterBenchmark(
      ("tisk/command" + size).c_str(), [file, &uvod, &jmena](benchmark::State& state) {
        uvod.otevriSoubor(QString::fromStdString(file));
        for (auto _ : state) {
          state.PauseTiming();
          jmena.text()->clear();
          QApplication::processEvents();
          state.ResumeTiming();
          uvod.tiskClick();
          QApplication::processEvents();  // laid out and painted
        }
        state.counters["lines"] = jmena.text()->document()->blockCount();
      });
  auto* bare = benchmark::RegisterBenchmark(
      ("tisk/limit" + size).c_str(), [file, &jmena](benchmark::State& state) {
        QTextEdit edit;
        edit.setFont(jmena.text()->font());
        edit.resize(jmena.text()->size());
        edit.show();
        Tseznam s;
        s.Otevrit(file);
        for (auto _ : state) {
          state.PauseTiming();
          edit.clear();
          QApplication::processEvents();
          state.ResumeTiming();
          QStringList lines;
          s.Radky([&](std::uint64_t count) { lines.reserve(static_cast<qsizetype>(count)); },
                  [&](const std::string& line) { lines.append(QString::fromStdString(line)); });
          edit.setPlainText(lines.join(u'\n'));
          QApplication::processEvents();
        }
        state.counters["lines"] = edit.document()->blockCount();
      });
  auto* listing = benchmark::RegisterBenchmark(("tisk/listing" + size).c_str(),
                                               [file, &uvod](benchmark::State& state) {
                                                 uvod.otevriSoubor(QString::fromStdString(file));
                                                 for (auto _ : state) {
                                                   uvod.vypis();
                                                   QApplication::processEvents();
                                                 }
                                               });
  for (auto* b : {tisk, bare, listing}) {
    b->UseRealTime()->Unit(benchmark::kMillisecond);
    repeat(b, reps);
  }
}

}  // namespace
}  // namespace zorvely::bench

int main(int argc, char** argv) {
  using namespace zorvely::bench;
  const bool tiny = parseTiny(argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  zorvely::nastavProstredi();
  QApplication app(argc, argv);
  zorvely::nastavAplikaci();
  zorvely::Tuvod uvod;
  zorvely::Tjmena jmena(uvod.seznam(), &uvod);
  uvod.pripojTisk(&jmena);
  uvod.show();
  QApplication::processEvents();

  const std::vector<std::size_t> sizes =
      tiny ? std::vector<std::size_t>{10} : std::vector<std::size_t>{10000, 100000};
  for (std::size_t n : sizes)
    registerSize(n, tiny ? 1 : 5, uvod);
  for (std::size_t n : sizes)
    registerTisk(n, tiny ? 1 : 5, uvod, jmena);
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable({"command", "limit", "listing"});
  std::printf(
      "(window listing: limit is the same lines made without a window;\n"
      " tisk: limit is a bare text edit receiving the same lines in one go, listing is the\n"
      " main window's listing of the same file)\n");

  // The list of the largest size is still shown: the program's memory now.
  const auto [peak, now] = memoryKiB();
  std::printf("\nmemory with %zu competitors listed: %.1f MiB resident, %.1f MiB at peak\n",
              sizes.back(), now / 1024.0, peak / 1024.0);
  benchmark::Shutdown();
  std::system("rm -f /tmp/zorvely-window-bench-*.dat");
  return 0;
}
