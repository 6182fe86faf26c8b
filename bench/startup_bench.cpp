// From starting the program to its main window shown, beside a minimal Qt
// Widgets program built the same way, whose window is empty or shows one
// line of text; all on Qt's offscreen platform, or on the platform named
// (xcb: a real X server, whose own start then weighs on all three). The
// three are started in random turns, one repetition at a time, so that a
// machine that slows down or speeds up during the run weighs on each of them
// alike.
//   startup_bench [--tiny] [--platform=NAME]
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_table.h"

extern char** environ;

namespace zorvely::bench {
namespace {

std::string platforma = "offscreen";

// Seconds from spawning the probe to its byte on the pipe (window shown).
double startOnce(const char* probe, const char* arg) {
  int pipefd[2];
  if (::pipe(pipefd) != 0)
    std::abort();
  std::vector<std::string> env = {"QT_QPA_PLATFORM=" + platforma,
                                  "ZORVELY_PROBE_FD=" + std::to_string(pipefd[1])};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("ZORVELY_PROBE_FD=", 0) != 0) {
      env.push_back(entry);
    }
  }
  std::vector<char*> envp;
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(probe), const_cast<char*>(arg), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (::posix_spawn(&pid, probe, nullptr, nullptr, argv, envp.data()) != 0)
    std::abort();
  ::close(pipefd[1]);
  char byte;
  if (::read(pipefd[0], &byte, 1) != 1)
    std::abort();
  const auto shown = std::chrono::steady_clock::now();
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::abort();
  return std::chrono::duration<double>(shown - start).count();
}

void add(const char* name, const char* probe, int reps, const char* arg = nullptr) {
  auto* b = benchmark::RegisterBenchmark(name, [probe, arg](benchmark::State& state) {
    for (auto _ : state)
      state.SetIterationTime(startOnce(probe, arg));
  });
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(reps > 1 ? 2 : 1);
  repeat(b, reps);
}

}  // namespace
}  // namespace zorvely::bench

int main(int argc, char** argv) {
  using namespace zorvely::bench;
  const int reps = parseTiny(argc, argv) ? 1 : 25;
  constexpr std::string_view kPlatforma = "--platform=";
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with(kPlatforma)) {
      platforma = argv[i] + kPlatforma.size();
      std::copy(argv + i + 1, argv + argc, argv + i);
      --argc;
      break;
    }
  }
  add("start-up/command/1", ZORVELY_STARTUP_PROBE, reps);
  add("start-up/limit/1", ZORVELY_MINIMAL_PROBE, reps);
  add("start-up/text/1", ZORVELY_MINIMAL_PROBE, reps, "--text");
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable({"command", "limit", "text"});
  std::printf(
      "(command: Zorvely to its main window shown; limit: a minimal Qt Widgets window; text: the "
      "same window with one line of text)\n");
  benchmark::Shutdown();
  return 0;
}
