// The program's own start-up, ended as soon as the main window is shown: it
// then writes one byte to the descriptor named by ZORVELY_PROBE_FD and quits.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>

#include "app/startup.h"

int main(int argc, char* argv[]) {
  const char* fd = std::getenv("ZORVELY_PROBE_FD");
  return zorvely::spustProgram(argc, argv, [fd] {
    if (fd != nullptr && ::write(std::atoi(fd), "x", 1) != 1)
      std::abort();
    QCoreApplication::quit();
  });
}
