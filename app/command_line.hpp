// The command line: no arguments but the conventional few a user tries.
#pragma once

#include <string>
#include <vector>

namespace app {

struct CommandLine {
    enum class Action { Run, Help, Version, Misuse };
    Action action = Action::Run;
    std::string display;   // the X display to open; empty: the default
    std::string problem;   // what was wrong, for Misuse
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The short usage text, ending with a line feed.
std::string usageText(const std::string& program);

}  // namespace app
