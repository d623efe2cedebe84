// The whole program behind the entry point, so that a test build can wrap it.
#pragma once

namespace app {

// Creates the application and its windows and runs the event loop until the
// main window closes. Returns the process exit code.
int run();

}  // namespace app
