// The program's command line, read the GNU way: long options in full or abbreviated
// as long as they stay unambiguous, their value as "--name VALUE", "--name=VALUE" or,
// as X programs take it, "-name VALUE".
#pragma once

#include <string>
#include <vector>

namespace platform {

struct CommandLine {
    enum class Action { Run, Help, Version, Misuse };
    Action action = Action::Run;
    std::string display;   // the X display to open; empty: the default
    std::string problem;   // what was wrong, in one line, for Misuse
};

// The arguments after the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace platform
