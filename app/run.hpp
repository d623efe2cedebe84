// The whole program behind the entry point, so that a test build can wrap it.
#pragma once

#include <string>
#include <vector>

namespace app {

// Answers --help and --version, or creates the application and its windows and
// runs the event loop until the main window closes. Returns the process exit
// code: 0 after a close, 1 when start-up failed or the display went away, 2
// for a command line it does not know.
int run(const std::vector<std::string>& arguments);

}  // namespace app
