// Every race-list command beside its limits, in one run: "limit" is a bare
// loop of POSIX calls doing the I/O of the command's steps one record at a
// time, for ranking the whole file sorted in memory by std::stable_sort and
// written back, and "copy" a plain copy of the file's bytes; each flushed to
// the disk where the command flushes.
//   race_list_bench            the full table (a few minutes)
//   race_list_bench --tiny     tiny sizes, each benchmark once (a smoke test)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "racelist/race_list.h"
#include "racelist/record.h"

namespace zorvely::bench {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t R = kDelkaZaznamu;

// Random points from a small range, so that ties are common, or points
// rising through the file, the reverse of the ranked order.
enum class Poradi { nahodne, obracene };

std::string folder() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/zorvely-bench-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr)
      std::abort();
    return templ;
  }();
  return path;
}

Bytes records(std::size_t n, Poradi poradi) {
  std::mt19937 random(42);
  Bytes out;
  for (std::size_t i = 0; i < n; ++i) {
    Tzaznam z;
    z.jmeno.nastav("Jméno" + std::to_string(i));
    z.prijmeni.nastav("Příjmení");
    z.body = poradi == Poradi::nahodne ? static_cast<std::int32_t>(random() % 100)
                                       : static_cast<std::int32_t>(i);
    const auto b = z.bajty();
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// Writes the file and flushes it, so that no measured flush pays for it.
void put(const std::string& name, const Bytes& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fsync(fd) != 0) {
    std::abort();
  }
  ::close(fd);
}

int openRw(const std::string& name, int flags = 0) {
  const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC | flags, 0666);
  if (fd < 0)
    std::abort();
  return fd;
}

std::uint64_t countOf(int fd) {
  struct stat st;
  ::fstat(fd, &st);
  return static_cast<std::uint64_t>(st.st_size) / R;
}

void preadAll(int fd, void* to, std::size_t size, std::uint64_t at) {
  if (::pread(fd, to, size, static_cast<off_t>(at)) != static_cast<ssize_t>(size))
    std::abort();
}
void pwriteAll(int fd, const void* from, std::size_t size, std::uint64_t at) {
  if (::pwrite(fd, from, size, static_cast<off_t>(at)) != static_cast<ssize_t>(size))
    std::abort();
}

std::int32_t bodyAt(const std::uint8_t* z) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i)
    u = u << 8 | z[44 + i];
  return static_cast<std::int32_t>(u);
}

void dataSync(int fd) {
  if (::fdatasync(fd) != 0)
    std::abort();
}

void syncFolder(const std::string& path) {
  const int dir = ::open(path.substr(0, path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir < 0 || ::fsync(dir) != 0)
    std::abort();
  ::close(dir);
}

// A plain copy of a file in 64 KiB blocks, flushed to the disk.
void copyFile(const std::string& from, const std::string& to) {
  std::vector<std::uint8_t> buffer(65536);
  const int in = openRw(from);
  const int out = openRw(to, O_CREAT | O_TRUNC);
  for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;) {
    if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got)
      std::abort();
  }
  if (::fsync(out) != 0)
    std::abort();
  syncFolder(to);
  ::close(in);
  ::close(out);
}

// A file of n records for one benchmark, with its original bytes to restore.
struct Soubor {
  Soubor(const std::string& name, std::size_t n, Poradi poradi, const std::string& in = folder())
      : path(in + "/" + name + ".dat"), bytes(records(n, poradi)) {
    put(path, bytes);
  }
  void restore(benchmark::State& state) {
    state.PauseTiming();
    put(path, bytes);
    state.ResumeTiming();
  }
  std::string path;
  Bytes bytes;
};

using Body = std::function<void(benchmark::State&)>;

void add(const std::string& name, Body body, int repetitions) {
  auto* b =
      benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) { body(state); });
  b->UseRealTime()->Unit(benchmark::kMillisecond);
  repeat(b, repetitions);
  if (repetitions == 1)
    b->Iterations(1);
}

// The limit of correction and points: read-modify-write of one record in
// the middle.
Body oneRecord(std::shared_ptr<Soubor> file, std::size_t n, bool flush) {
  return [file, n, flush](benchmark::State& state) {
    std::uint8_t z[R];
    for (auto _ : state) {
      const int fd = openRw(file->path);
      const std::uint64_t at = countOf(fd) > n / 2 ? (n / 2) * R : 0;
      preadAll(fd, z, R, at);
      pwriteAll(fd, z, R, at);
      if (flush)
        dataSync(fd);
      ::close(fd);
    }
  };
}

// Points for the competitor in the middle of the file, beside the limit.
void registerPoints(const std::string& row, std::shared_ptr<Soubor> file, std::size_t n, int reps) {
  const std::string size = "/" + std::to_string(n);
  add(
      row + "/command" + size,
      [file, n](benchmark::State& state) {
        Tseznam s;
        s.Otevrit(file->path);
        for (auto _ : state)
          s.Bodovat(static_cast<std::int64_t>(n / 2 + 1), "12");
      },
      reps);
  add(row + "/limit" + size, oneRecord(file, n, true), reps);
  add(row + "/unflushed" + size, oneRecord(file, n, false), reps);
}

void registerCommands(std::size_t n, int reps) {
  const std::string size = "/" + std::to_string(n);
  auto file = std::make_shared<Soubor>("list" + std::to_string(n), n, Poradi::nahodne);
  const std::string other = folder() + "/kopie" + std::to_string(n) + ".dat";

  add(
      "listing/command" + size,
      [file](benchmark::State& state) {
        Tseznam s;
        s.Otevrit(file->path);
        std::size_t chars = 0;
        for (auto _ : state) {
          s.Radky([](std::uint64_t) {}, [&](const std::string& line) { chars += line.size(); });
        }
        benchmark::DoNotOptimize(chars);
      },
      reps);
  add(
      "listing/limit" + size,
      [file](benchmark::State& state) {
        std::uint8_t z[R];
        for (auto _ : state) {
          const int fd = openRw(file->path);
          const std::uint64_t count = countOf(fd);
          for (std::uint64_t p = 0; p < count; ++p)
            preadAll(fd, z, R, p * R);
          ::close(fd);
        }
      },
      reps);

  add(
      "append/command" + size,
      [file](benchmark::State& state) {
        Tseznam s;
        s.Otevrit(file->path);
        for (auto _ : state) {
          s.Pridat("Jan", "Novák");
          state.PauseTiming();
          ::truncate(file->path.c_str(), static_cast<off_t>(file->bytes.size()));
          state.ResumeTiming();
        }
      },
      reps);
  // The limits of the writing commands flush as the commands do; the
  // "unflushed" column is the same limit without the flush, so that the two
  // differ by what a flush costs on this disk.
  for (const bool flush : {true, false}) {
    add(
        std::string("append/") + (flush ? "limit" : "unflushed") + size,
        [file, flush](benchmark::State& state) {
          const auto z = Tzaznam{}.bajty();
          for (auto _ : state) {
            const int fd = openRw(file->path);
            pwriteAll(fd, z.data(), R, countOf(fd) * R);
            if (flush)
              dataSync(fd);
            ::close(fd);
            state.PauseTiming();
            ::truncate(file->path.c_str(), static_cast<off_t>(file->bytes.size()));
            state.ResumeTiming();
          }
        },
        reps);
  }

  add(
      "correction/command" + size,
      [file, n](benchmark::State& state) {
        Tseznam s;
        s.Otevrit(file->path);
        for (auto _ : state)
          s.Prejmenovat(static_cast<std::int64_t>(n / 2 + 1), "Jana", "Nováková");
      },
      reps);
  add("correction/limit" + size, oneRecord(file, n, true), reps);
  add("correction/unflushed" + size, oneRecord(file, n, false), reps);
  registerPoints("points", file, n, reps);

  add(
      "delete first/command" + size,
      [file](benchmark::State& state) {
        Tseznam s;
        s.Otevrit(file->path);
        for (auto _ : state) {
          s.Odebrat(1);
          file->restore(state);
        }
      },
      reps);
  // Deletion writes the other records into a new file and flushes it: a
  // plain copy of the file, flushed, is its limit.
  add(
      "delete first/limit" + size,
      [file, other](benchmark::State& state) {
        for (auto _ : state) {
          copyFile(file->path, other);
        }
      },
      reps);

  add(
      "save as/command" + size,
      [file, other](benchmark::State& state) {
        Tseznam s;
        for (auto _ : state) {
          s.Otevrit(file->path);
          s.UlozitJako(other);
        }
      },
      reps);
  for (const bool flush : {true, false}) {
    add(
        std::string("save as/") + (flush ? "limit" : "unflushed") + size,
        [file, other, flush](benchmark::State& state) {
          std::uint8_t z[R];
          for (auto _ : state) {
            const int to = openRw(other, O_CREAT | O_TRUNC);
            const int from = openRw(file->path);
            const std::uint64_t count = countOf(from);
            for (std::uint64_t p = 0; p < count; ++p) {
              preadAll(from, z, R, p * R);
              pwriteAll(to, z, R, p * R);
            }
            ::close(from);
            if (flush) {
              dataSync(to);
              syncFolder(other);
            }
            ::close(to);
          }
        },
        reps);
  }
}

// The limit of ranking: the whole file read, its records sorted by
// std::stable_sort, written back and flushed to the disk.
void rankInMemory(const std::string& path) {
  struct Zaznam {
    std::uint8_t bajty[R];
  };
  const int fd = openRw(path);
  std::vector<Zaznam> zaznamy(countOf(fd));
  preadAll(fd, zaznamy.data(), zaznamy.size() * R, 0);
  std::stable_sort(zaznamy.begin(), zaznamy.end(), [](const Zaznam& a, const Zaznam& b) {
    return bodyAt(a.bajty) > bodyAt(b.bajty);
  });
  pwriteAll(fd, zaznamy.data(), zaznamy.size() * R, 0);
  if (::fsync(fd) != 0)
    std::abort();
  ::close(fd);
}

// Points given to a race file that lies among many other files, as in a
// crowded documents folder: every command that writes looks through the
// folder for new files a killed command left behind.
void registerCrowdedFolder(std::size_t others, std::size_t n, int reps) {
  const std::string crowded = folder() + "/crowded";
  if (::mkdir(crowded.c_str(), 0700) != 0)
    std::abort();
  // Empty and unflushed: only their names count, and the run's start need
  // not wait for ten thousand flushes.
  for (std::size_t i = 0; i < others; ++i) {
    const std::string other = crowded + "/dokument" + std::to_string(i) + ".txt";
    const int fd = ::open(other.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
      std::abort();
    ::close(fd);
  }
  auto file = std::make_shared<Soubor>("zavod", n, Poradi::nahodne, crowded);
  registerPoints("points among " + std::to_string(others) + " files", file, n, reps);
}

void registerRanking(std::size_t n, Poradi poradi, int reps) {
  const std::string row = poradi == Poradi::obracene ? "ranking reversed" : "ranking random";
  const std::string size = "/" + std::to_string(n);
  auto file = std::make_shared<Soubor>(row.substr(8) + std::to_string(n), n, poradi);
  add(
      row + "/command" + size,
      [file](benchmark::State& state) {
        Tseznam s;
        s.Otevrit(file->path);
        for (auto _ : state) {
          s.Seradit();
          file->restore(state);
        }
      },
      reps);
  add(
      row + "/limit" + size,
      [file](benchmark::State& state) {
        for (auto _ : state) {
          rankInMemory(file->path);
          file->restore(state);
        }
      },
      reps);
}

}  // namespace
}  // namespace zorvely::bench

int main(int argc, char** argv) {
  using namespace zorvely::bench;
  const bool tiny = parseTiny(argc, argv);
  const int reps = tiny ? 1 : 5;
  const std::vector<std::size_t> sizes =
      tiny ? std::vector<std::size_t>{10} : std::vector<std::size_t>{1000, 10000, 100000, 1000000};
  for (std::size_t n : sizes) {
    registerCommands(n, reps);
  }
  registerCrowdedFolder(tiny ? 10 : 10000, sizes.front(), reps);
  for (Poradi poradi : {Poradi::obracene, Poradi::nahodne}) {
    for (std::size_t n : sizes) {
      registerRanking(n, poradi, reps);
    }
  }
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable({"command", "limit", "unflushed"});
  benchmark::Shutdown();
  std::system(("rm -rf " + folder()).c_str());
  return 0;
}
