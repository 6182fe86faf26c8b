#pragma once

#include <functional>

namespace zorvely {

// The program's start-up: the application object, Czech texts, the main
// window (its FormCreate runs), the print preview created hidden, then the
// event loop until the main window closes. poZobrazeni, if given, runs once
// the main window has been shown (the start-up benchmark ends there).
int spustProgram(int& argc, char** argv, const std::function<void()>& poZobrazeni = {});

}  // namespace zorvely
