#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zorvely::bench {

// Collects the median of every benchmark named "row/kind/size" (kind being
// "command", "limit", "copy" or any other column) and prints them as one
// Markdown table, each row with the ratio of its command to its limit.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void PrintTable(const std::vector<std::string>& columns) const;
  // The median in seconds, or a negative value when it was not measured.
  double Median(const std::string& row, long size, const std::string& kind) const;

 private:
  // row and size -> kind -> seconds
  std::map<std::pair<std::string, long>, std::map<std::string, double>> medians_;
  std::vector<std::pair<std::string, long>> order_;
};

// Median over repetitions unless --tiny; returns true for --tiny, which
// keeps only the smallest sizes and runs each benchmark once.
bool parseTiny(int& argc, char** argv);

// Runs b that many times and reports the aggregates, whose median the table
// takes; once, it reports the single run.
void repeat(benchmark::internal::Benchmark* b, int repetitions);

}  // namespace zorvely::bench
