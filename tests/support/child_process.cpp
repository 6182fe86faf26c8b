/*
 * Runs parts of a test in forked processes, which report back through a pipe and their exit
 * status. The child writes a byte for each point it reaches and heard() reads it in the parent;
 * wait() reaps the child and turns its status into one number. The functions and the lock holder
 * further down are built on this.
 */
#include "tests/support/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace zorvely::test {

namespace {
constexpr char kWord = 'w';
}

void ToParent::say() const {
  [[maybe_unused]] const ssize_t ignored = ::write(fd_, &kWord, 1);
}

ChildProcess::ChildProcess(const std::function<int(const ToParent&)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_ = ::fork();
  if (pid_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    ::close(fds[0]);
    int code = 1;
    try {
      code = body(ToParent(fds[1]));
    } catch (...) {
    }
    // Not exit(): the test's own atexit work and buffers belong to the parent.
    ::_exit(code);
  }
  ::close(fds[1]);
  // With the parent's write end closed, a read here meets end of file once the child has gone,
  // rather than blocking for good.
  fromChild_ = fds[0];
}

ChildProcess::~ChildProcess() {
  if (!reaped_) {
    // Killed first, since a child sitting in pause() would keep wait() from returning.
    kill();
    wait();
  }
  ::close(fromChild_);
}

bool ChildProcess::heard() {
  char word = 0;
  ssize_t n;
  do {
    n = ::read(fromChild_, &word, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1;
}

void ChildProcess::kill() {
  // Once reaped, the pid may belong to another process.
  if (!reaped_) {
    ::kill(pid_, SIGKILL);
  }
}

int ChildProcess::wait() {
  if (reaped_) {
    throw std::logic_error("the child was waited for already");
  }
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, 0);
  } while (r < 0 && errno == EINTR);
  reaped_ = true;
  // A child ended by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int asUnprivileged(const std::function<bool()>& check) {
  ChildProcess child([&](const ToParent&) {
    // The group goes first: after setuid the process may no longer change it.
    if (::geteuid() == 0 && (::setgid(kNikdo) != 0 || ::setuid(kNikdo) != 0)) {
      return 10;
    }
    if (::geteuid() == 0) {
      return 11;
    }
    return check() ? 0 : 1;
  });
  const int exitCode = child.wait();
  EXPECT_LT(exitCode, 128) << "ended by a signal";
  EXPECT_NE(exitCode, 10) << "could not drop to an unprivileged user";
  EXPECT_NE(exitCode, 11) << "still root after dropping privileges";
  return exitCode;
}

void inAnotherProgram(const std::string& name, const std::function<void(Tseznam&)>& command) {
  ChildProcess other([&](const ToParent&) {
    Tseznam s;
    s.Otevrit(name);
    command(s);
    return 0;
  });
  EXPECT_EQ(other.wait(), 0) << "the other program failed";
}

LockHolder::LockHolder(const std::string& name, Pristup pristup, const std::function<void()>& then)
    : child_([&](const ToParent& parent) {
        auto file = posixFileSystem().open(name, pristup);
        // Said only once open() has returned, so the constructor does not finish before that.
        parent.say();
        if (then) {
          then();
        } else {
          ::pause();
        }
        return 0;
      }) {
  EXPECT_TRUE(child_.heard()) << "the other program did not take the lock";
}

}  // namespace zorvely::test
