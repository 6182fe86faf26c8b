/*
 * Hands the command line to spustProgram and returns its exit code.
 */
#include "app/startup.h"

int main(int argc, char* argv[]) {
  return zorvely::spustProgram(argc, argv);
}
