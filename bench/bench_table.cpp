/*
 * Gathers benchmark times and prints them side by side for each row and size. ReportRuns keeps the
 * usual console output and stores one time in seconds per row, size and kind; PrintTable and
 * Median read that store, so they have results only after the benchmarks have run. parseTiny and
 * repeat belong to the set-up before the run.
 */
#include "bench/bench_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zorvely::bench {
namespace {

std::string formatSeconds(double s) {
  char buffer[32];
  if (s >= 1) {
    std::snprintf(buffer, sizeof buffer, "%.2f s", s);
  } else if (s >= 1e-3) {
    std::snprintf(buffer, sizeof buffer, "%.2f ms", s * 1e3);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f µs", s * 1e6);
  }
  return buffer;
}

}  // namespace

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // With repetitions only the median aggregate counts; a benchmark run once has no aggregates,
    // so its single run is taken instead.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single) {
      continue;
    }
    const std::string name = run.run_name.function_name;
    const auto first = name.find('/');
    const auto second = name.find('/', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
      continue;
    }
    // "points/limit/1000" gives the row {points, 1000} and the kind "limit"; std::stol throws if
    // no number follows the second slash.
    const std::pair<std::string, long> row{name.substr(0, first),
                                           std::stol(name.substr(second + 1))};
    // The map sorts its keys, so order_ remembers the order in which rows first appeared.
    if (!medians_.count(row)) {
      order_.push_back(row);
    }
    // Times come in the benchmark's own unit: 250 ms is divided by 1000 and stored as 0.25.
    medians_[row][name.substr(first + 1, second - first - 1)] =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
}

void TableReporter::PrintTable(const std::vector<std::string>& columns) const {
  std::printf("\n| benchmark | size |");
  for (const auto& c : columns)
    std::printf(" %s |", c.c_str());
  std::printf(" command / limit |\n|---|---:|");
  for (std::size_t i = 0; i < columns.size(); ++i)
    std::printf("---:|");
  std::printf("---:|\n");
  for (const auto& row : order_) {
    const auto& cells = medians_.at(row);
    std::printf("| %s | %ld |", row.first.c_str(), row.second);
    for (const auto& c : columns) {
      const auto it = cells.find(c);
      std::printf(" %s |", it == cells.end() ? "" : formatSeconds(it->second).c_str());
    }
    const auto command = cells.find("command");
    const auto limit = cells.find("limit");
    // The ratio needs both times and a divisor above zero; otherwise its cell stays empty.
    if (command != cells.end() && limit != cells.end() && limit->second > 0) {
      std::printf(" %.2f |\n", command->second / limit->second);
    } else {
      std::printf(" |\n");
    }
  }
}

double TableReporter::Median(const std::string& row, long size, const std::string& kind) const {
  const auto cells = medians_.find({row, size});
  if (cells == medians_.end())
    return -1;
  const auto cell = cells->second.find(kind);
  return cell == cells->second.end() ? -1 : cell->second;
}

// Kept arguments move down over the flag: {prog, --tiny, x} becomes {prog, x} with argc 2.
bool parseTiny(int& argc, char** argv) {
  bool tiny = false;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tiny") == 0) {
      tiny = true;
    } else {
      argv[out++] = argv[i];
    }
  }
  argc = out;
  return tiny;
}

void repeat(benchmark::internal::Benchmark* b, int repetitions) {
  if (repetitions > 1)
    b->Repetitions(repetitions)->ReportAggregatesOnly(true);
}

}  // namespace zorvely::bench
