#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "racelist/race_list.h"
#include "racelist/record_file.h"

namespace zorvely::test {

// What a child process tells the test that started it: one word at a time,
// each a point it has reached.
class ToParent {
 public:
  explicit ToParent(int fd) : fd_(fd) {}
  void say() const;

 private:
  int fd_;
};

// Another program: `body` runs in a child process (fork) and the child ends
// with body's result as its exit code, or 1 when body throws; it never
// returns into the test. A child still running when the object goes is
// killed (SIGKILL) and reaped.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<int(const ToParent&)>& body);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits for the child's next word; false when it ended without one.
  bool heard();
  // Ends the child at once, as a desktop's "force quit" does.
  void kill();
  // Waits for the child to end; its exit code, or 128 plus the signal that
  // ended it, as a shell says it.
  int wait();

 private:
  pid_t pid_;
  int fromChild_;
  bool reaped_ = false;
};

// The user an unprivileged child runs as (nobody).
constexpr uid_t kNikdo = 65534;

// Runs check in a child process as kNikdo, without root's privileges, which
// would let it past every permission; returns its exit code (0 where check
// held). Fails the test when the child cannot give them up.
int asUnprivileged(const std::function<bool()>& check);

// Runs command with the race file `name` opened in another program and waits
// for it; the test fails when the command fails.
void inAnotherProgram(const std::string& name, const std::function<void(Tseznam&)>& command);

// Another program that holds the race file's lock from construction on:
// shared for reading, exclusive for writing. It runs then() and exits, which
// releases the lock; by default it holds it until the object goes.
class LockHolder {
 public:
  LockHolder(const std::string& name, Pristup pristup, const std::function<void()>& then = {});

 private:
  ChildProcess child_;
};

}  // namespace zorvely::test
